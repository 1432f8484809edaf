// A small logbook for the calendar computations: types with colours, runs
// and special events added by the test.
#pragma once

#include "logbook/Calendar.h"
#include "logbook/Logbook.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

namespace kestrun::test {

class CalendarLogbook : public ::testing::Test {
  protected:
    // SetUp makes a fresh logbook file in the temporary directory and only then opens it, so each
    // test starts from an empty book.
    void SetUp() override {
        path = dir.filePath(QStringLiteral("log.mdb"));
        Logbook::create(path);
        log = std::make_unique<Logbook>(path);
    }

    // Returns the id insertCatalogItem assigns. Tests pass display texts such as "Green/Easy run"
    // or "Magenta", and the calendar takes a type's colour from that text.
    qint64 addType(const QString& name, const QString& display) {
        CatalogItem item = CatalogItem::blank(CatalogKind::Type, name);
        item.display = display;
        return log->insertCatalogItem(item);
    }

    // A run of `dist` in h:m:s; the total time text as the run entry writes it.
    qint64 addRun(const QDate& date, double dist, int h, int m, int s, qint64 typeId = 0,
                  const QString& type = QString(), int picture = 0) {
        kestrun::Run r;
        // The counter lives in the fixture, so the first run of every test is number 1, the next
        // 2, and so on.
        r.runNo = ++runNo;
        r.date = date;
        r.disttot = dist;
        r.hrstot = h;
        r.mintot = m;
        r.sectot = s;
        // The text is built from h, m and s with space-padded leading fields. For example, 0:45:30
        // gives "   45:30", 0:05:30 gives "    5:30" and 1:00:00 gives " 1:00:00".
        r.totalTime = h > 0 ? QStringLiteral("%1:%2:%3")
                                  .arg(h, 2)
                                  .arg(m, 2, 10, QLatin1Char('0'))
                                  .arg(s, 2, 10, QLatin1Char('0'))
                            : QStringLiteral("   %1:%2").arg(m, 2).arg(s, 2, 10, QLatin1Char('0'));
        r.typeId = typeId;
        r.type = type;
        r.imageNo = picture;
        return log->insertRun(r);
    }

    qint64 addEvent(const QDate& date, int kind, bool repeat, const QString& l1,
                    const QString& l2 = QString(), const QString& l3 = QString()) {
        // The kind is clamped to 1..4 only to pick the display name, so kind 1 is "Calendar" and
        // kind 4 is "Goal". The colour field below keeps the kind as given.
        static const char* const kDisplays[] = {"Calendar", "Special", "Race", "Goal"};
        SpecialEvent e;
        e.date = date;
        e.month = date.month();
        e.repeat = repeat;
        e.specialEvent = l1;
        e.display = QString::fromLatin1(kDisplays[qBound(1, kind, 4) - 1]);
        e.color = kind;
        e.line1 = l1;
        e.line2 = l2;
        e.line3 = l3;
        return log->insertEvent(e);
    }

    // The colours are rebuilt from the catalog on every call, and month() calls this each time, so
    // types added earlier in a test are always seen.
    calendar::TypeColors colours() {
        calendar::TypeColors c;
        calendar::BuildTypeColors(*log, c);
        return c;
    }

    calendar::MonthView month(int y, int m, calendar::MonthOptions options = {}) {
        return calendar::SetMon(*log, QDate(y, m, 1), colours(), options);
    }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<Logbook> log;
    // This is the last run number handed out by addRun. It starts at 0 for each test.
    int runNo = 0;
};

}  // namespace kestrun::test
