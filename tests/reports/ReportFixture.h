// A program folder with the report templates and a small logbook of known
// runs, courses and laps, and helpers to print a report to PDF and read it.
#pragma once

#include "logbook/Logbook.h"
#include "logbook/Runners.h"
#include "support/FakeDesktop.h"
#include "support/ProgramFolder.h"

#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

namespace kestrun::test {

// Only the number, date, course, distance and time vary; time of day, temperature, pace, type and
// shoe are the same for every run.
inline Run reportRun(int runNo, QDate date, const QString& course, double dist, int mins,
                     int secs) {
    Run r;
    r.runNo = runNo;
    r.date = date;
    r.time = QStringLiteral("06:45:00");
    r.temp = 55;
    r.course = course;
    r.disttot = dist;
    r.mintot = mins;
    r.sectot = secs;
    // Three leading spaces, then minutes, then seconds padded to two digits: 24 and 8 give "
    // 24:08".
    r.totalTime = QStringLiteral("   %1:%2").arg(mins).arg(secs, 2, 10, QLatin1Char('0'));
    r.paceTot = QStringLiteral("   8:00");
    r.type = QStringLiteral("Easy");
    r.shoe = QStringLiteral("Trail Blazers");
    return r;
}

class ReportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        logPath = folder.file(QStringLiteral("log.mdb"));
        Logbook::create(logPath);
        // Opened once after creation and used for every insert below.
        Logbook log(logPath);
        RunnersFile runners = RunnersFile::create(folder.file(QStringLiteral("runners-test.mdb")));
        Runner me;
        me.runner = QStringLiteral("Pat O'Brien");
        me.logName = QStringLiteral("log.mdb");
        me.starttab = 3;
        runners.insertRunner(me);
        // Copies the runner into the logbook after the runner is inserted into the runners file.
        runners.copyRunnerToLogbook(me.runner, logPath);

        for (const auto& [name, dist] : {std::pair{"Park Loop", "3.10"},
                                         {"O'Malley's Hill", "5.00"},
                                         {"River Path", "6.20"}}) {
            // Each course gets its distance as text and a run count of 2.
            CatalogItem c = CatalogItem::blank(CatalogKind::Course, QString::fromUtf8(name));
            c.distance = QString::fromUtf8(dist);
            c.noRuns = 2;
            log.insertCatalogItem(c);
        }
        kestrun::Run a = reportRun(1, QDate(2001, 3, 1), QStringLiteral("Park Loop"), 3.1, 24, 48);
        a.comments = QStringLiteral("Windy start");
        const qint64 first = log.insertRun(a);
        // Laps are kept from 0, as the run entry screen saves them.
        log.replaceLaps(first, {Lap{first, 0, 1.55, 0, 12, 30, QStringLiteral("8:04")},
                                Lap{first, 1, 1.55, 0, 12, 18, QStringLiteral("7:56")}});
        log.insertRun(
            reportRun(2, QDate(2001, 3, 3), QStringLiteral("O'Malley's Hill"), 5.0, 45, 0));
        log.insertRun(reportRun(3, QDate(2001, 3, 7), QStringLiteral("Park Loop"), 3.1, 25, 10));
        log.insertRun(reportRun(4, QDate(2001, 4, 2), QStringLiteral("River Path"), 6.2, 52, 5));
    }

    // The text of a PDF, as pdftotext reads it with its layout kept.
    static QString pdfText(const QString& pdf) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // Waits up to a minute; if pdftotext cannot be started or prints nothing, the result is an
        // empty string.
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    ProgramFolder folder;
    QString logPath;
};

}  // namespace kestrun::test

// Lets gtest print QString values in failure messages as quoted text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
