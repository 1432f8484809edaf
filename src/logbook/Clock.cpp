/*
 * Gives the program's current date and time, taken from the system clock unless setNow has fixed a
 * valid moment.
 */
#include "logbook/Clock.h"

namespace kestrun {

namespace {
QDateTime& fixedNow() {
    static QDateTime value;
    return value;
}
}  // namespace

QDate Clock::today() {
    return now().date();
}

QDateTime Clock::now() {
    const QDateTime& f = fixedNow();
    return f.isValid() ? f : QDateTime::currentDateTime();
}

void Clock::setNow(const QDateTime& fixed) {
    fixedNow() = fixed;
}

}  // namespace kestrun
