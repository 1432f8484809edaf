// A run to fill a small logbook with, and readable QString values in
// failure messages: shared by the tests of the screens.
#pragma once

#include "logbook/Rows.h"

#include <QDate>
#include <QString>

#include <ostream>

namespace kestrun::test {

inline kestrun::Run makeRun(int runNo, QDate date, const QString& course, double dist) {
    kestrun::Run r;
    r.runNo = runNo;
    r.date = date;
    r.time = QStringLiteral("07:30:00");
    r.temp = 60;
    r.course = course;
    r.disttot = dist;
    r.totalTime = QStringLiteral("   30:00");
    r.paceTot = QStringLiteral("   9:40");
    r.type = QStringLiteral("Easy");
    r.shoe = QStringLiteral("Trainers");
    return r;
}

}  // namespace kestrun::test

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
