// Dates and row ids show as themselves in a failed comparison, not as bytes.
#include "support/Printers.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kestrun;

TEST(Printers, DatesAndIdsReadAsWhatTheyAre) {
    EXPECT_EQ(::testing::PrintToString(QDate(2024, 2, 29)), "2024-02-29");
    EXPECT_EQ(::testing::PrintToString(QDate()), "no date");
    EXPECT_EQ(::testing::PrintToString(RunId(7)), "run 7");
    EXPECT_EQ(::testing::PrintToString(CatalogId(3)), "catalog item 3");
    EXPECT_EQ(::testing::PrintToString(EventId()), "event 0");
    // Inside a container, as a failed list comparison shows them.
    EXPECT_EQ(::testing::PrintToString(std::vector<QDate>{QDate(2025, 1, 5)}), "{ 2025-01-05 }");
}
