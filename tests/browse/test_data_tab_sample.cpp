// The Data tab on the demonstration logbook: every list reads without a
// complaint. Set KESTRUN_SHOT_DIR to keep a picture of each list.
#include "BrowseFixture.h"

#include "logbook/Runners.h"
#include "support/ProgramFolder.h"

#include <QDir>
#include <QPixmap>

using namespace kestrun;
using namespace kestrun::test;

namespace {

// The Data tab over a copy of the demonstration logbook, boxes answered.
class DataTabSample : public ::testing::Test {
  protected:
    DataTabSample() {
        app.LogDb = std::make_unique<Logbook>(folder.file(QStringLiteral("sample.mdb")));
    }

    ProgramFolder folder;
    AppState app;
    FakeDesktop desktop;
    DataTab tab{app, app, desktop};
};

}  // namespace

TEST_F(DataTabSample, EveryListOfTheSampleLogbookReads) {
    tab.resize(1280, 640);
    RunnersFile runners(folder.file(QStringLiteral("preferences.mdb")));
    if (const auto runner = runners.runner(1)) tab.setOptionalColumns(*runner);
    tab.show();

    const QString shots = qEnvironmentVariable("KESTRUN_SHOT_DIR");
    for (ListId list : allLists()) {
        app.ListMode = listInfo(list).mode;
        tab.displayList(list);
        EXPECT_EQ(tab.caption(), listInfo(list).searchCaption);
        EXPECT_EQ(tab.model(list)->rowCount(),
                  readList(app.LogDb->db(), list,
                           QStringLiteral("SELECT * FROM ") + listInfo(list).table)
                      .rowCount());  // every row listed
        if (!shots.isEmpty())
            tab.grab().save(QDir(shots).filePath(listInfo(list).grid + QStringLiteral(".png")));
        // The last rows read as well as the first.
        tab.grid(list)->scrollToBottom();
        tab.grab();
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(MessageBox::shown().empty());
}

// Rows that cannot be read as they come on screen (the file changed under
// the list) leave the cells empty and are told once, not at every painting.
TEST_F(DataTabSample, ARowsReadThatFailsIsToldOnce) {
    tab.resize(1100, 600);
    tab.show();
    tab.displayList(ListId::Runs);
    ASSERT_GT(tab.model(ListId::Runs)->rowCount(), 400);
    EXPECT_FALSE(tab.model(ListId::Runs)->cellText(0, 1).isEmpty());
    app.LogDb->db().exec(QStringLiteral("ALTER TABLE runs RENAME TO elsewhere"));

    QTableView* grid = tab.grid(ListId::Runs);
    grid->scrollToBottom();
    tab.grab();
    grid->scrollTo(tab.model(ListId::Runs)->index(300, 1));
    tab.grab();
    QCoreApplication::processEvents();
    EXPECT_TRUE(tab.model(ListId::Runs)->cellText(420, 1).isEmpty());
    ASSERT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_TRUE(MessageBox::shown()[0].text.contains(QStringLiteral("elsewhere")) ||
                MessageBox::shown()[0].text.contains(QStringLiteral("runs")))
        << MessageBox::shown()[0].text.toStdString();
}
