// Row ids of the logbook in types of their own, so a run's id cannot be
// handed where a course's or an event's is meant. The value is the row's
// INTEGER PRIMARY KEY; 0 is no row.
#pragma once

#include <QtGlobal>

#include <compare>

namespace kestrun {

template <typename Tag>
struct RowId {
    qint64 value = 0;

    constexpr RowId() = default;
    constexpr explicit RowId(qint64 v) : value(v) {}
    constexpr explicit operator bool() const { return value != 0; }
    constexpr auto operator<=>(const RowId&) const = default;
};

using RunId = RowId<struct RunIdTag>;
using CatalogId = RowId<struct CatalogIdTag>;
using EventId = RowId<struct EventIdTag>;

}  // namespace kestrun
