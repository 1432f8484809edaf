// A child for the crash tests: writes to a logbook in a loop until it is
// killed, and reports on stdout each write that has returned.
//
//   kestrun_kill_child save LOGBOOK RUNNERS-FILE   saves new runs
//   kestrun_kill_child reset LOGBOOK RUNNERS-FILE  saves a run, resets totals, again
//   kestrun_kill_child lock LOGBOOK                 holds the logbook's lock, says
//                                                   "writer" or "reader", waits
//   kestrun_kill_child hold LOGBOOK RUNNERS-FILE   saves new runs on one handle
//       kept open, as a second window does; a failed save is reported
//       ("failed" and why) and the next one tried
#include "logbook/Logbook.h"
#include "logbook/LogbookLock.h"
#include "logbook/ResetTotals.h"
#include "logbook/SaveRun.h"
#include "logbook/Values.h"

#include <QCoreApplication>

#include <QThread>

#include <cstdio>

using namespace kestrun;

namespace {

// A run of 1-4 laps on one of the catalog items 1-2, as the entry screen
// hands it over.
RunSave runNumber(int i) {
    RunSave s;
    Run& r = s.run;
    r.date = QDate(2020, 1, 1).addDays((i * 37) % 900);
    r.temp = i;
    r.course = QStringLiteral("Course %1").arg(i % 2 + 1);
    r.courseId = i % 2 + 1;
    r.milestone = QStringLiteral(" ");
    r.type = QStringLiteral("Type 1");
    r.typeId = 1;
    r.shoe = QStringLiteral("Shoe 1");
    r.shoeId = 1;
    const int laps = i % 4 + 1;
    double seconds = 0;
    for (int l = 0; l < laps; ++l) {
        const int sec = 400 + (i * 13 + l * 7) % 200;
        s.laps.push_back(Lap{0, l, 1.0, 0, double(sec / 60), double(sec % 60), QString()});
        seconds += sec;
    }
    const values::TimeParts t = values::splitSeconds(seconds);
    r.disttot = laps;
    r.hrstot = t.hours;
    r.mintot = t.minutes;
    r.sectot = t.seconds;
    r.paceTot = values::runPaceText(seconds / laps);
    s.last.temp = QString::number(i);
    s.last.time = QStringLiteral("06:00:00");
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 3 && QLatin1String(argv[1]) == QLatin1String("lock")) {
        const LogbookLock lock(QString::fromLocal8Bit(argv[2]));
        std::printf("%s\n", lock.isWriter() ? "writer" : "reader");
        std::fflush(stdout);
        for (;;) QThread::sleep(1);
    }
    if (argc != 4) return 2;
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString path = QString::fromLocal8Bit(argv[2]);
    const QString runners = QString::fromLocal8Bit(argv[3]);
    if (mode == QLatin1String("hold")) {
        try {
            Logbook book(path);
            for (int i = 1;; ++i) {
                try {
                    RunSave s = runNumber(static_cast<int>(book.highestRunNo()) + i);
                    s.runnersFile = runners;
                    s.runnerId = 1;
                    const SaveResult r = saveRun(book, s);
                    std::printf("saved %lld %zu\n", static_cast<long long>(r.run), s.laps.size());
                } catch (const DbError& e) {
                    std::printf("failed %s\n", e.what());
                }
                std::fflush(stdout);
            }
        } catch (const DbError& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
    }
    try {
        for (int i = 1;; ++i) {
            {
                Logbook book(path);
                RunSave s = runNumber(static_cast<int>(book.highestRunNo()) + i);
                s.runnersFile = runners;
                s.runnerId = 1;
                const SaveResult r = saveRun(book, s);
                std::printf("saved %lld %zu\n", static_cast<long long>(r.run), s.laps.size());
                std::fflush(stdout);
            }
            if (mode == QLatin1String("reset")) {
                resetTotals(path, ResetChoice::All);
                std::printf("reset\n");
                std::fflush(stdout);
            }
        }
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
