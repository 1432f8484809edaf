// A desktop that records what a screen asks of it, and a run to fill a small
// logbook with: shared by the tests of the screens that ask the desktop.
#pragma once

#include "logbook/Rows.h"
#include "ui/DesktopApi.h"

#include <QDate>
#include <QString>

#include <functional>
#include <ostream>
#include <set>
#include <vector>

namespace kestrun::test {

class RecordingDesktop : public DesktopApi {
  public:
    std::set<Screen> missing;  // screens that do not exist yet
    bool headerMenu = false;
    std::vector<Screen> opened;
    std::vector<HeaderClick> headerClicks;
    std::vector<bool> mainWindow;
    int lifetime = 0;
    std::function<void(Screen)> onOpen;  // sees AppState as the screen would
    std::function<void(const HeaderClick&)> onHeaderMenu;

    bool hasScreen(Screen s) const override { return !missing.count(s); }
    void openScreen(Screen s) override {
        opened.push_back(s);
        if (onOpen) onOpen(s);
    }
    bool hasHeaderMenu() const override { return headerMenu; }
    void showHeaderMenu(const HeaderClick& click) override {
        headerClicks.push_back(click);
        if (onHeaderMenu) onHeaderMenu(click);
    }
    void lifetimeTotals() override { ++lifetime; }
    void SetMon() override {}
    void SetYr() override {}
    void setruns() override {}
    void showMainWindow(bool visible) override { mainWindow.push_back(visible); }
    std::vector<QDate> clearedDays;
    void clearYearDay(const QDate& date) override { clearedDays.push_back(date); }
};

inline kestrun::Run makeRun(int runNo, QDate date, const QString& course, double dist) {
    kestrun::Run r;
    r.runNo = runNo;
    r.date = date;
    r.time = QStringLiteral("07:30:00");
    r.temp = 60;
    r.course = course;
    r.disttot = dist;
    r.totalTime = QStringLiteral("   30:00");
    r.paceTot = QStringLiteral("   9:40");
    r.type = QStringLiteral("Easy");
    r.shoe = QStringLiteral("Trainers");
    return r;
}

}  // namespace kestrun::test

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
