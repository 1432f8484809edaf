// The desktop as a screen sees it, for tests of one screen on its own: it
// records every request and refresh, and answers the modal editors as the
// test says. Every screen is there unless the test removes it.
#pragma once

#include "ui/AppState.h"
#include "ui/DesktopApi.h"

#include <functional>
#include <initializer_list>
#include <optional>
#include <set>
#include <vector>

namespace kestrun::test {

class FakeDesktop : public DesktopApi {
  public:
    // Screens the program lacks; their commands must be disabled or say so.
    std::set<Screen> missing;
    // Leaves only these screens in the program.
    void onlyScreens(std::initializer_list<Screen> present) {
        missing.clear();
        for (int s = 0; s <= static_cast<int>(Screen::HelpContents); ++s)
            missing.insert(static_cast<Screen>(s));
        for (Screen s : present) missing.erase(s);
    }

    // Every screen opened, in order, with its typed request.
    std::vector<Screen> opened;
    std::vector<RunRequest> runRequests;
    std::vector<CatalogRequest> catalogRequests;
    std::vector<EventRequest> eventRequests;
    std::vector<int> resetKinds;
    // The kind of the list shown, for Reset Totals asked without one.
    int shownListKind = 1;
    // The calendars a screen turns to a date, as the desktop's state; none
    // when the test does not look.
    CalendarPosition* calendars = nullptr;
    std::vector<LogbookMode> preferenceModes;
    // Called as a screen is opened, before the editors answer.
    std::function<void(Screen)> onOpen;
    // What the modal editors answer: the id saved, none when cancelled.
    std::optional<qint64> editorSaves;
    // What the search dialog answers: true when it changed the search.
    bool searchChanges = false;

    // The header menu is there when the test handles it.
    std::function<void(const HeaderClick&)> onHeaderMenu;
    bool headerMenu = false;
    std::vector<HeaderClick> headerClicks;

    // What the screens said they changed, in order.
    std::vector<LogbookChange> changes;
    std::function<void(const LogbookChange&)> onChange;  // right after a change was told
    // All of them together.
    LogbookChange changed() const {
        LogbookChange all;
        for (const LogbookChange& c : changes) all |= c;
        return all;
    }

    // Views that follow what the runner looks at.
    int lifetime = 0;
    int year = 0;
    int runs = 0;
    std::vector<bool> mainWindow;
    std::vector<QStringList> imports;
    std::vector<RunId> recordedRuns;

    bool hasScreen(Screen s) const override { return !missing.count(s); }
    void openRunEntry(const RunRequest& request) override {
        runRequests.push_back(request);
        open(Screen::RunEntry);
    }
    std::optional<CatalogId> editCatalogItem(const CatalogRequest& request) override {
        catalogRequests.push_back(request);
        open(editorOf(request.kind));
        if (!editorSaves) return std::nullopt;
        return CatalogId(*editorSaves);
    }
    std::optional<EventId> editEvent(const EventRequest& request) override {
        eventRequests.push_back(request);
        open(Screen::EventEditor);
        if (!editorSaves) return std::nullopt;
        return EventId(*editorSaves);
    }
    void resetTotals(std::optional<int> ListKind) override {
        resetKinds.push_back(ListKind.value_or(shownListKind));
        open(Screen::ResetTotals);
    }
    bool searchRuns() override {
        open(Screen::Search);
        return searchChanges;
    }
    void openPrintOptions() override { open(Screen::PrintOptions); }
    void openCalculator() override { open(Screen::Calculator); }
    void openLogbookList() override { open(Screen::LogbookList); }
    void openPreferences(LogbookMode mode) override {
        preferenceModes.push_back(mode);
        open(Screen::Preferences);
    }
    void openAbout() override { open(Screen::About); }
    void openHelpContents() override { open(Screen::HelpContents); }

    bool hasHeaderMenu() const override { return headerMenu || onHeaderMenu; }
    void showHeaderMenu(const HeaderClick& click) override {
        headerClicks.push_back(click);
        if (onHeaderMenu) onHeaderMenu(click);
    }

    void lifetimeTotals() override { ++lifetime; }
    void logbookChanged(const LogbookChange& change) override {
        changes.push_back(change);
        if (onChange) onChange(change);
    }
    void SetYr() override { ++year; }
    void setruns() override { ++runs; }
    void showMainWindow(bool visible) override { mainWindow.push_back(visible); }
    void showCalendarsAt(const QDate& date) override {
        if (!calendars) return;
        calendars->MonthDate = date;
        calendars->YearDate = date;
    }
    void openImport(const QStringList& files) override { imports.push_back(files); }
    void openRecordedRun(RunId run) override { recordedRuns.push_back(run); }

  private:
    void open(Screen s) {
        opened.push_back(s);
        if (onOpen) onOpen(s);
    }
};

}  // namespace kestrun::test
