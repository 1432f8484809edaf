// "Today" and "now" for the whole program, replaceable in tests.
#pragma once

#include <QDate>
#include <QDateTime>

namespace kestrun {

class Clock {
  public:
    static QDate today();
    static QDateTime now();
    // Fixes the clock at the given moment; an invalid value restores the real clock.
    static void setNow(const QDateTime& fixed);
};

}  // namespace kestrun
