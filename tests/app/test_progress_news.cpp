// Records told after an import whether or not the Progress page was ever
// shown, and the page in view following what was imported.
#include "AppFixture.h"

#include "app/ShowRuns.h"
#include "importing/ImportRuns.h"
#include "progress/ProgressTab.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace kestrun;
using kestrun::test::AppFixture;

namespace {

// A TCX of 6 km from `start`, a distance every 5 s: 4 m/s with 2 km at
// `fast` m/s from 2 km on.
QString tcxRun(const QDateTime& start, double fast) {
    QString points;
    double m = 0, s = 0;
    while (m <= 6000) {
        points += QStringLiteral(
                      "<Trackpoint><Time>%1</Time><DistanceMeters>%2</DistanceMeters>"
                      "</Trackpoint>")
                      .arg(start.addSecs(qint64(s)).toString(Qt::ISODate))
                      .arg(m, 0, 'f', 1);
        m += 5 * ((m >= 2000 && m < 4000) ? fast : 4);
        s += 5;
    }
    return QStringLiteral(
               "<?xml version=\"1.0\"?><TrainingCenterDatabase xmlns=\"http://www.garmin.com/"
               "xmlschemas/TrainingCenterDatabase/v2\"><Activities><Activity Sport=\"Running\">"
               "<Id>%1</Id><Lap StartTime=\"%1\"><TotalTimeSeconds>%3</TotalTimeSeconds>"
               "<DistanceMeters>6000</DistanceMeters><Track>%2</Track></Lap></Activity>"
               "</Activities></TrainingCenterDatabase>")
        .arg(start.toString(Qt::ISODate), points)
        .arg(s);
}

class ProgressNews : public AppFixture {
  protected:
    // Imports one TCX run through the File menu's window, on a new course.
    void importRun(const QDateTime& start, double fast) {
        const QString file = files.filePath(start.toString(QStringLiteral("yyyyMMdd")) + ".tcx");
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(tcxRun(start, fast).toUtf8());
        f.close();
        desk->openImport({file});
        ImportRuns* w = desk->importWindow();
        ASSERT_NE(w, nullptr);
        if (w->isReading()) {
            QSignalSpy done(w, &ImportRuns::readingFinished);
            ASSERT_TRUE(done.wait(20000));
        }
        ASSERT_EQ(w->rows().size(), 1u);
        w->findChild<QTableWidget*>(QStringLiteral("ImportList"))
            ->item(0, ImportRuns::ColCourse)
            ->setText(QStringLiteral("Imported"));
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdImport")), Qt::LeftButton);
        QApplication::processEvents();
    }
    QString boardTime(const QString& distance) {
        auto* board = desk->mainWindow()->progressTab()->findChild<QTableWidget*>(
            QStringLiteral("tblRecords"));
        for (int r = 0; board && r < board->rowCount(); ++r)
            if (board->item(r, 0) && board->item(r, 0)->text() == distance)
                return board->item(r, 1) ? board->item(r, 1)->text() : QString();
        return {};
    }

    QTemporaryDir files;
};

}  // namespace

TEST_F(ProgressNews, ImportsTellRecordsAndTheBoardInViewFollows) {
    Clock::setNow(QDateTime(QDate(2026, 12, 1), QTime(12, 0)));
    ASSERT_TRUE(start());
    // The page was never shown: the record is told all the same.
    importRun(QDateTime(QDate(2026, 11, 20), QTime(8, 0), Qt::UTC), 5);
    EXPECT_TRUE(lastMessage().contains(
        QStringLiteral("New record: 5 km in 19:10, 2:10 faster than 3 May 2026")))
        << lastMessage().toStdString();

    // With the page in view, the board follows the next import at once.
    auto* tabs = desk->mainWindow()->findChild<QTabWidget*>(QStringLiteral("rTab"));
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentIndex(ShowRuns::Progress - 1);
    EXPECT_EQ(boardTime(QStringLiteral("5 km")), QStringLiteral("19:10"));
    importRun(QDateTime(QDate(2026, 11, 25), QTime(8, 0), Qt::UTC), 8);
    // 2 km at 8 m/s and 3 km at 4 m/s.
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("New record: 5 km in 16:40")))
        << lastMessage().toStdString();
    EXPECT_EQ(boardTime(QStringLiteral("5 km")), QStringLiteral("16:40"));
}
