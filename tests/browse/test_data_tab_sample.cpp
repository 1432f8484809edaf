// The Data tab on the demonstration logbook: every list reads without a
// complaint. Set KESTRUN_SHOT_DIR to keep a picture of each list.
#include "BrowseFixture.h"

#include "logbook/Runners.h"
#include "support/ProgramFolder.h"

#include <QDir>
#include <QPixmap>

using namespace kestrun;
using namespace kestrun::test;

TEST(DataTabSample, EveryListOfTheSampleLogbookReads) {
    MessageBox::setAutoAnswer(true);
    MessageBox::clearShown();
    ProgramFolder folder;
    AppState app;
    app.LogDb = std::make_unique<Logbook>(folder.file(QStringLiteral("sample.mdb")));
    FakeDesktop desktop;
    DataTab tab(app, desktop);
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
                  tab.model(list)->rows().rowCount());  // every row read
        if (!shots.isEmpty())
            tab.grab().save(QDir(shots).filePath(listInfo(list).grid + QStringLiteral(".png")));
    }
    EXPECT_TRUE(MessageBox::shown().empty());
    MessageBox::setAutoAnswer(false);
}
