// The program's help: one small API over the help window and the compiled
// help files of the program folder (kestrun.qhc / kestrun.qch). Screens ask
// for a topic by number (HelpTopics.h); the desktop sets help up at start.
#pragma once

#include <QString>
#include <QUrl>

class QWidget;
class QHelpEngine;

namespace kestrun {

class HelpWindow;

class Help {
  public:
    // Binds help to the folder of its files; the owner (the desktop window)
    // parents the help window. Runs once per start; a second call rebinds.
    // Without mayWrite (the shipped files of an install) the collection is
    // only read, never registered again.
    static void setUp(QWidget* owner, const QString& programDir, bool mayWrite = true);
    // The collection file of a program folder.
    static QString helpFileName(const QString& programDir);

    // Each returns false (after telling the user) when help cannot be shown.
    static bool showTopic(int topic);
    static bool showPopupTopic(int topic);
    static bool showFixedTopic();
    static bool contents();
    // The help topics window, on its index.
    static bool finder();
    static bool helpOnHelp();
    // The index filtered by the keyword (trimmed); a single match opens its
    // page. An empty keyword opens the index for typing.
    static bool keywordSearch(const QString& keyword = {});
    static void placeWindow(int left, int top, int width, int height);
    static void close();

    // The page of a topic, empty when the help files do not know it.
    static QUrl pageOfTopic(int topic);
    static HelpWindow* window();
    static QWidget* popup();
    static QHelpEngine* engine();
    // Drops the help window and engine (tests, and the end of the program).
    static void tearDown();
};

}  // namespace kestrun
