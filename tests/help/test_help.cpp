/*
 * Tests the help system and two small windows. Help is a static front end that each test prepares
 * with Help::setUp(nullptr, folder) and ends with Help::tearDown(). Its calls map topic numbers
 * and keywords to pages of the kestrun help collection in the program folder and show them in a
 * shared HelpWindow or a popup. A bad topic or missing help files produce a MessageBox and a false
 * result rather than an exception. The About box and the Splash window are checked on their own,
 * without the fixture.
 */
#include "help/Aboutzpx.h"
#include "help/Help.h"
#include "help/HelpTopics.h"
#include "help/HelpWindow.h"
#include "help/Splash.h"
#include "support/ProgramFolder.h"
#include "ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QHelpEngine>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

using namespace kestrun;
using kestrun::test::ProgramFolder;

namespace {

class HelpTest : public ::testing::Test {
  protected:
    // Each test gets a fresh copy of the program folder, whose help files Help::setUp() opens.
    void SetUp() override { Help::setUp(nullptr, folder.path()); }
    void TearDown() override { Help::tearDown(); }
    // Compares only the file name of a help URL, so the scheme and namespace part of the path do
    // not matter.
    static QString pageName(const QUrl& url) { return QFileInfo(url.path()).fileName(); }

    ProgramFolder folder;
};

}  // namespace

// Joins the folder and "kestrun.qhc" with exactly one slash: "/opt/kestrun" and "/opt/kestrun/"
// both give "/opt/kestrun/kestrun.qhc".
TEST(HelpFileNameTest, ProgramFolderAndItsFileName) {
    EXPECT_EQ(Help::helpFileName(QStringLiteral("/")), QStringLiteral("/kestrun.qhc"));
    EXPECT_EQ(Help::helpFileName(QStringLiteral("/opt/kestrun")),
              QStringLiteral("/opt/kestrun/kestrun.qhc"));
    EXPECT_EQ(Help::helpFileName(QStringLiteral("/opt/kestrun/")),
              QStringLiteral("/opt/kestrun/kestrun.qhc"));
}

// Each known topic must resolve to its page and that page must hold more than 200 bytes, so an
// empty stub fails. Fixed shares the overview page, and an unknown number gives an empty URL.
TEST_F(HelpTest, EveryTopicNumberHasItsPage) {
    const std::pair<int, const char*> topics[] = {
        {help::Overview, "overview.html"},
        {help::RunEntry, "runentry.html"},
        {help::Laps, "laps.html"},
        {help::Lists, "lists.html"},
        {help::Calendars, "calendars.html"},
        {help::Charts, "charts.html"},
        {help::Search, "search.html"},
        {help::Reports, "reports.html"},
        {help::Calculator, "calculator.html"},
        {help::Catalogs, "catalogs.html"},
        {help::Events, "events.html"},
        {help::Logbooks, "logbooks.html"},
        {help::Upgrade, "upgrade.html"},
        {help::UsingHelp, "usinghelp.html"},
        {help::Totals, "totals.html"},
        {help::Fixed, "overview.html"},
    };
    for (const auto& [topic, page] : topics) {
        const QUrl url = Help::pageOfTopic(topic);
        EXPECT_EQ(pageName(url), QString::fromLatin1(page)) << topic;
        EXPECT_GT(Help::engine()->fileData(url).size(), 200) << topic;
    }
    EXPECT_TRUE(Help::pageOfTopic(9999).isEmpty());
}

// Canonical paths are compared, so a relative path or a symlink to the copied kestrun.qch still
// matches.
TEST_F(HelpTest, TheCopiedProgramFolderServesItsOwnPages) {
    QHelpEngine* engine = Help::engine();
    ASSERT_NE(engine, nullptr);
    const QString ns = QStringLiteral("org.kestrun.help");
    ASSERT_TRUE(engine->registeredDocumentations().contains(ns));
    EXPECT_EQ(QFileInfo(engine->documentationFileName(ns)).canonicalFilePath(),
              QFileInfo(folder.file(QStringLiteral("kestrun.qch"))).canonicalFilePath());
}

// An unknown topic returns false and shows one message naming the number. The page already open
// stays put.
TEST_F(HelpTest, ShowTopicOpensItsPageInTheHelpWindow) {
    ASSERT_TRUE(Help::showTopic(help::Laps));
    HelpWindow* w = Help::window();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(pageName(w->currentPage()), QStringLiteral("laps.html"));
    EXPECT_EQ(w->browser()->document()->metaInformation(QTextDocument::DocumentTitle),
              QStringLiteral("Laps and splits"));
    EXPECT_TRUE(w->browser()->toPlainText().contains(QStringLiteral("split time")));

    EXPECT_FALSE(Help::showTopic(4242));
    ASSERT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_TRUE(MessageBox::shown().front().text.contains(QStringLiteral("4242")));
    EXPECT_EQ(pageName(w->currentPage()), QStringLiteral("laps.html"));
}

// The popup is used instead of the main window, which must stay hidden.
TEST_F(HelpTest, PopupTopicShowsInPlace) {
    ASSERT_TRUE(Help::showPopupTopic(help::Calculator));
    ASSERT_NE(Help::popup(), nullptr);
    EXPECT_TRUE(Help::popup()->isVisible());
    EXPECT_FALSE(Help::window()->isVisible());
    auto* browser = Help::popup()->findChild<QTextBrowser*>(QStringLiteral("helpPopupBrowser"));
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(pageName(browser->source()), QStringLiteral("calculator.html"));
}

// Every call here drives the same HelpWindow, switching its tab or page. close() hides it without
// destroying the pointer held in w.
TEST_F(HelpTest, ContentsFinderAndHelpOnHelp) {
    ASSERT_TRUE(Help::contents());
    HelpWindow* w = Help::window();
    EXPECT_EQ(w->currentTab(), HelpWindow::Tab::Contents);
    EXPECT_EQ(pageName(w->currentPage()), QStringLiteral("overview.html"));

    ASSERT_TRUE(Help::finder());
    EXPECT_EQ(w->currentTab(), HelpWindow::Tab::Index);

    ASSERT_TRUE(Help::helpOnHelp());
    EXPECT_EQ(pageName(w->currentPage()), QStringLiteral("usinghelp.html"));

    ASSERT_TRUE(Help::showFixedTopic());
    EXPECT_EQ(pageName(w->currentPage()), QStringLiteral("overview.html"));

    Help::close();
    EXPECT_FALSE(w->isVisible());
}

// An exact keyword opens its page, with surrounding spaces ignored ("  Watch "). A non-exact word
// switches to the Index tab with that filter but keeps the current page. With no argument, the
// filter is cleared.
TEST_F(HelpTest, KeywordSearchOpensAnExactKeywordOrFiltersTheIndex) {
    ASSERT_TRUE(Help::keywordSearch(QStringLiteral("Shoes")));
    HelpWindow* w = Help::window();
    EXPECT_EQ(pageName(w->currentPage()), QStringLiteral("catalogs.html"));

    ASSERT_TRUE(Help::keywordSearch(QStringLiteral("  Watch ")));
    EXPECT_EQ(pageName(w->currentPage()), QStringLiteral("logbooks.html"));

    ASSERT_TRUE(Help::keywordSearch(QStringLiteral("Mile")));
    EXPECT_EQ(w->currentTab(), HelpWindow::Tab::Index);
    EXPECT_EQ(w->indexFilter(), QStringLiteral("Mile"));
    EXPECT_EQ(pageName(w->currentPage()), QStringLiteral("logbooks.html"));

    ASSERT_TRUE(Help::keywordSearch());
    EXPECT_EQ(w->currentTab(), HelpWindow::Tab::Index);
    EXPECT_TRUE(w->indexFilter().isEmpty());
}

// The last two arguments give the window size: 600 by 420.
TEST_F(HelpTest, PlaceWindowSetsItsGeometry) {
    Help::placeWindow(40, 50, 600, 420);
    ASSERT_NE(Help::window(), nullptr);
    EXPECT_EQ(Help::window()->size(), QSize(600, 420));
}

// Deleting kestrun.qch before a second setUp makes every call return false with a message naming
// the file, and no window is ever created.
TEST_F(HelpTest, MissingHelpFilesAreReportedNotFatal) {
    Help::tearDown();
    QFile::remove(folder.file(QStringLiteral("kestrun.qch")));
    Help::setUp(nullptr, folder.path());
    EXPECT_FALSE(Help::contents());
    EXPECT_FALSE(Help::showTopic(help::Laps));
    ASSERT_FALSE(MessageBox::shown().empty());
    EXPECT_TRUE(MessageBox::shown().front().text.contains(QStringLiteral("kestrun.qch")));
    EXPECT_EQ(Help::window(), nullptr);
}

// Runs twice, closing by the OK button and then by close(). Each way must emit finished exactly
// once and hide the box. Equal minimum and maximum sizes mean the box cannot be resized.
TEST(AboutBoxTest, ShowsTheProductAndClosesEveryWay) {
    for (const bool byButton : {true, false}) {
        Aboutzpx box;
        QSignalSpy finished(&box, &QDialog::finished);
        box.show();
        EXPECT_EQ(box.objectName(), QStringLiteral("Aboutzpx"));
        EXPECT_EQ(box.windowTitle(), QStringLiteral("About ZPX"));
        EXPECT_EQ(box.minimumSize(), box.maximumSize());
        auto* ok = box.findChild<QPushButton*>(QStringLiteral("cmdOK"));
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->text(), QStringLiteral("&OK"));
        if (byButton) {
            QTest::mouseClick(ok, Qt::LeftButton);
        } else {
            box.close();
        }
        EXPECT_EQ(finished.count(), 1);
        EXPECT_FALSE(box.isVisible());
    }
}

// Samples every seventh pixel in both directions. More than 50 distinct colours means a picture
// was drawn rather than a flat box.
TEST(SplashTest, BorderlessWithAPicture) {
    auto* splash = new Splash;
    EXPECT_EQ(splash->objectName(), QStringLiteral("splash"));
    EXPECT_TRUE(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(splash->size(), QSize(Splash::kWidth, Splash::kHeight));
    splash->showNow();
    const QImage image = splash->grab().toImage();
    // A picture, not an empty box: many different colours.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7) {
        for (int x = 0; x < image.width(); x += 7) colours.insert(image.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 50);
    splash->close();
}
