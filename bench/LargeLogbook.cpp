#include "LargeLogbook.h"

#include "logbook/Logbook.h"
#include "logbook/Values.h"

#include <QDir>
#include <QFile>

namespace kestrun::bench {

QString largeLogbook(int runs, int lapsPerRun) {
    const QString path =
        QDir::temp().filePath(QStringLiteral("kestrun-bench-%1x%2.mdb").arg(runs).arg(lapsPerRun));
    if (QFile::exists(path)) return path;
    const QString tmp = path + QStringLiteral(".new");
    QFile::remove(tmp);
    {
        Logbook book = Logbook::create(tmp);
        Transaction tx(book.db());
        qint64 ids[4][8];
        const CatalogKind kinds[] = {CatalogKind::Course, CatalogKind::Milestone, CatalogKind::Type,
                                     CatalogKind::Shoe};
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i < 8; ++i)
                ids[k][i] = book.insertCatalogItem(CatalogItem::blank(
                    kinds[k], QStringLiteral("%1 %2").arg(catalogTable(kinds[k])).arg(i + 1)));
        quint32 seed = 7;
        auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
        // About 55 years of near-daily running.
        QDate day(1971, 1, 1);
        for (int n = 1; n <= runs; ++n) {
            day = day.addDays(1);
            Run r;
            r.runNo = n;
            r.date = day;
            r.time = QStringLiteral("06:30:00");
            r.temp = 40 + next() % 50;
            const int c = next() % 8;
            r.course = QStringLiteral("Courses %1").arg(c + 1);
            r.courseId = ids[0][c];
            r.type = QStringLiteral("Types %1").arg(c % 5 + 1);
            r.typeId = ids[2][c % 5];
            r.shoe = QStringLiteral("Shoes %1").arg(n / 2500 % 8 + 1);
            r.shoeId = ids[3][n / 2500 % 8];
            std::vector<Lap> laps;
            double secs = 0, dist = 0;
            for (int l = 0; l < lapsPerRun; ++l) {
                const int s = 420 + next() % 120;
                laps.push_back(
                    Lap{0, l, 1.0, 0, double(s / 60), double(s % 60), values::lapPaceText(s)});
                secs += s;
                dist += 1.0;
            }
            const values::TimeParts t = values::splitSeconds(secs);
            r.disttot = dist;
            r.hrstot = t.hours;
            r.mintot = t.minutes;
            r.sectot = t.seconds;
            r.totalTime = values::runTimeText(t.hours, t.minutes, t.seconds);
            r.paceTot = values::storedPaceText(secs / dist);
            r.comments = n % 7 == 0 ? QStringLiteral("Windy \n and cold") : QString();
            r.weight = 150 + next() % 10;
            const qint64 id = book.insertRun(r);
            book.replaceLaps(id, laps);
        }
        for (int y = 1971; y < 2026; ++y) {
            SpecialEvent e;
            e.date = QDate(y, 6, 14);
            e.color = 1;
            e.display = QStringLiteral("Calendar");
            e.specialEvent = QStringLiteral("Birthday");
            book.insertEvent(e);
        }
        tx.commit();
    }
    QFile::rename(tmp, path);
    return path;
}

}  // namespace kestrun::bench
