// The ways into the import window: the File menu, files dropped on the
// program, and the command line.
#include "AppFixture.h"

#include "app/Startup.h"
#include "importing/ImportRuns.h"
#include "logbook/ImportRecord.h"
#include "ui/CommandLine.h"

#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace kestrun;
using kestrun::test::AppFixture;

namespace {

QString fixture(const char* name) {
    // KESTRUN_WATCH_FIXTURES is a string literal joined at compile time with a slash, and the file
    // name is added after it.
    return QStringLiteral(KESTRUN_WATCH_FIXTURES "/") + QString::fromLatin1(name);
}

class ImportWays : public AppFixture {
  protected:
    void TearDown() override {
        // Clears the static file chooser, so a stub set by one test cannot answer the file dialog
        // in a later test.
        ImportRuns::setFileChooser({});
        AppFixture::TearDown();
    }
    // The import window once it has read its files.
    ImportRuns* readWindow() {
        ImportRuns* w = desk->importWindow();
        // Returns null when no import window is open, so callers can assert on it.
        if (!w) return nullptr;
        // While the window is still reading, waits up to 20 seconds for readingFinished; a timeout
        // is recorded as a failure, but the window is still returned.
        if (w->isReading()) {
            QSignalSpy done(w, &ImportRuns::readingFinished);
            EXPECT_TRUE(done.wait(20000));
        }
        return w;
    }
};

}  // namespace

TEST_F(ImportWays, FileMenuItemChoosesFilesAndImportsThem) {
    // Starts from an empty logbook, so the run count after the import is exactly the number of
    // runs imported.
    useEmptyLogbook();
    ASSERT_TRUE(start());
    QAction* item = desk->mainWindow()->findChild<QAction*>(QStringLiteral("mnImport"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->shortcut(), QKeySequence(QStringLiteral("Ctrl+I")));
    EXPECT_TRUE(item->isEnabled());

    // Choosing no file opens nothing.
    ImportRuns::setFileChooser([](QWidget*) { return QStringList(); });
    item->trigger();
    EXPECT_EQ(desk->importWindow(), nullptr);

    ImportRuns::setFileChooser([](QWidget*) {
        return QStringList{fixture("laps.fit"), fixture("midnight.fit")};
    });
    item->trigger();
    ImportRuns* w = readWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    ASSERT_EQ(w->rows().size(), 2u);
    // The sample's courses are near neither run: one course for both.
    auto* list = w->findChild<QTableWidget*>(QStringLiteral("ImportList"));
    // Both rows get the same course name before cmdImport is pressed.
    for (int r = 0; r < 2; ++r)
        list->item(r, ImportRuns::ColCourse)->setText(QStringLiteral("Imported"));
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdImport")), Qt::LeftButton);
    // Then the records the two runs set on the sample logbook.
    const QStringList told = lastMessage().split(u'\n');
    EXPECT_EQ(told.value(0), QStringLiteral("2 runs imported."));
    for (qsizetype i = 1; i < told.size(); ++i)
        EXPECT_TRUE(told[i].startsWith(QStringLiteral("New record: "))) << told[i].toStdString();
    // Pending events are processed so the closed window has really been deleted before the check.
    QApplication::processEvents();
    EXPECT_EQ(desk->importWindow(), nullptr);  // closed and gone
    EXPECT_EQ(state.LogDb->runCount(), 2);
    EXPECT_EQ(importRecords(state.LogDb->db()).size(), 2u);
}

TEST_F(ImportWays, FilesDroppedOnTheProgramOpenTheWindow) {
    useEmptyLogbook();
    ASSERT_TRUE(start());
    QMimeData mime;
    mime.setUrls(
        {QUrl::fromLocalFile(fixture("pause.fit")), QUrl::fromLocalFile(fixture("laps.tcx"))});
    const QPoint at(desk->width() / 3, desk->height() / 2);
    // The drag-enter is sent and checked before the drop, the same order the window system uses.
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(desk.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(desk.get(), &drop);
    QApplication::processEvents();
    ImportRuns* w = readWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->rows().size(), 2u);
    // The rows keep the order of the dropped URLs and hold only the bare file name.
    EXPECT_EQ(w->rows()[0].file, QStringLiteral("pause.fit"));
    EXPECT_EQ(w->rows()[1].file, QStringLiteral("laps.tcx"));

    // Asked again while it is open (a second "Open with"), it adds to its list.
    desk->openImport({fixture("midnight.fit")});
    // The same window is returned, and its list grows from two rows to three.
    EXPECT_EQ(readWindow(), w);
    EXPECT_EQ(w->rows().size(), 3u);
}

TEST(ImportArguments, FilesAfterTheOptionWithFullPaths) {
    QTemporaryDir here;
    // Moves into an empty temporary folder so the relative name resolves to a known absolute path.
    ASSERT_TRUE(QDir::setCurrent(here.path()));
    // Neither no option nor the option with nothing after it yields any files.
    EXPECT_TRUE(importArguments({"kestrun"}).isEmpty());
    EXPECT_TRUE(importArguments({"kestrun", "--import"}).isEmpty());
    // An absolute path is kept as given; the relative name, space included, is made absolute
    // against the current folder.
    EXPECT_EQ(importArguments({"kestrun", "--import", "/data/a.fit", "week 2.zip"}),
              QStringList({"/data/a.fit", QDir::current().absoluteFilePath("week 2.zip")}));
    // "Open with Kestrun" on watch files names them alone; a logbook is opened, not imported.
    EXPECT_EQ(importArguments({"kestrun", "/data/Runner.mdb", "/data/b.FIT", "/data/c.gpx.gz",
                               "--style", "/data/notes.txt"}),
              QStringList({"/data/b.FIT", "/data/c.gpx.gz"}));
}

TEST(CommandLine, HelpAndVersionAnswerWithoutStarting) {
    // A plain logbook argument gets no answer, and neither does --help placed after --, where
    // option parsing ends.
    EXPECT_FALSE(commandLineAnswer({"kestrun", "/data/Runner.mdb"}, "kestrun"));
    EXPECT_FALSE(commandLineAnswer({"kestrun", "--", "--help"}, "kestrun"));
    EXPECT_EQ(commandLineAnswer({"kestrun", "--version"}, "kestrun"),
              QStringLiteral("kestrun 3.3\n"));
    // The usage text must begin with the program name that is passed in, which is checked for two
    // different names.
    for (const char* program : {"kestrun", "ferrox3"}) {
        const auto help = commandLineAnswer({program, "-h"}, program);
        ASSERT_TRUE(help);
        EXPECT_TRUE(help->startsWith(QStringLiteral("Usage: ") + program)) << help->toStdString();
    }
}

TEST_F(ImportWays, CommandLineFilesOpenTheWindowAfterStartUp) {
    useEmptyLogbook();
    ASSERT_TRUE(start());
    // The argument list is built from a command line and then given to openImport once start-up
    // has finished.
    desk->openImport(importArguments({"kestrun", "--import", fixture("midnight.fit")}));
    ImportRuns* w = readWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->rows().size(), 1u);
    EXPECT_EQ(w->rows()[0].run.date, QDate(2023, 12, 31));
}
