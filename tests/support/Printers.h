// How GoogleTest shows dates and row ids in a failure, so tests compare them
// directly instead of through their text or their number.
#pragma once

#include "logbook/Ids.h"

#include <QDate>

#include <ostream>

inline void PrintTo(const QDate& date, std::ostream* os) {
    *os << (date.isValid() ? date.toString(Qt::ISODate).toStdString() : std::string("no date"));
}

namespace kestrun {

inline void PrintTo(RunId id, std::ostream* os) {
    *os << "run " << id.value;
}
inline void PrintTo(CatalogId id, std::ostream* os) {
    *os << "catalog item " << id.value;
}
inline void PrintTo(EventId id, std::ostream* os) {
    *os << "event " << id.value;
}

}  // namespace kestrun
