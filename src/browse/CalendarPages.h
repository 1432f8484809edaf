// The Month and Year pages of the main window: the two calendars, the month
// toolbar, and what their days open. The main window owns them and asks
// them to draw (SetMon, SetYr); they hand the period rows on to the
// summary panel through periodShown.
#pragma once

#include "logbook/Calendar.h"
#include "logbook/Periods.h"

#include <QDate>
#include <QObject>

#include <optional>

class QBoxLayout;
class QComboBox;
class QPrinter;
class QPushButton;

namespace kestrun {

struct CalendarPosition;
struct Lists;
struct Session;
class DesktopApi;
class MonthCalendar;
class YearCalendar;
struct Runner;

class MonthPage : public QObject {
    Q_OBJECT
  public:
    // Adds its buttons around `display` in `toolbar` and its calendar to `page`.
    MonthPage(Session& session, Lists& lists, CalendarPosition& calendars, DesktopApi& desktop,
              const calendar::TypeColors& colors, QBoxLayout* toolbar, QComboBox* display,
              QBoxLayout* page, QObject* parent);

    MonthCalendar* calendar() const { return calendar_; }
    // The runner's week start, font and picture layout.
    void applyRunner(const Runner& runner);
    void updateCommands();

    // Draws the month holding the date and fills the weekly rows. False when
    // the runner cancelled a long read: the month drawn before stays.
    bool SetMon(const QDate& date);
    // Double-click or Enter on a day of the month shown.
    void openDay(int day);
    // Delete key and "Delete Run": the selected day's first run, else its event.
    void delrecordmon();
    // False when the printer could not start.
    bool printMonth(QPrinter& printer) const;

  signals:
    void periodShown(const kestrun::PeriodPanel& panel);
    // A day's run or event was opened for editing.
    void dayOpened(const QDate& date);

  private:
    void monthChanged(int year, int month);
    void newRun(const QDate& date);
    void addEvent();
    void print();
    void savePdf();

    Session& session_;
    Lists& lists_;  // the Data tab turns to the events list
    CalendarPosition& calendars_;
    DesktopApi& desktop_;
    const calendar::TypeColors& colors_;
    QComboBox* display_;
    MonthCalendar* calendar_;
    QPushButton* btNewRun_;
    QPushButton* btDelRun_;
    QPushButton* btAddEvent_;
    QPushButton* btPrtCal_;
    QPushButton* btPdfCal_;
    QPushButton* bt1Calc_;
    bool drawn_ = false;
    // The month last drawn in full, shown again after a cancel.
    struct Shown {
        calendar::MonthView view;
        QDate selected;
        int filter = 0;
        bool mondayFirst = false;
    };
    std::optional<Shown> shown_;
};

class YearPage : public QObject {
    Q_OBJECT
  public:
    YearPage(Session& session, Lists& lists, CalendarPosition& calendars, DesktopApi& desktop,
             QBoxLayout* page, QObject* parent);

    YearCalendar* calendar() const { return calendar_; }
    void applyRunner(const Runner& runner);
    // The style sets of the event kinds and the types.
    void applyStyles(const calendar::TypeColors& colors);

    // Paints the year and fills the monthly rows. False when the runner
    // cancelled a long read: the year painted before stays.
    bool SetYr(int year);
    // Double-click or Enter on a date.
    void openDay(const QDate& date);
    // Delete key: the date's first run, else its event.
    void delrecordyr(const QDate& date);
    void clearDay(const QDate& date);

  signals:
    void periodShown(const kestrun::PeriodPanel& panel);

  private:
    Session& session_;
    Lists& lists_;  // the Data tab turns to the events list
    CalendarPosition& calendars_;
    DesktopApi& desktop_;
    YearCalendar* calendar_;
    struct Shown {
        calendar::YearView view;
        QDate selected;
    };
    std::optional<Shown> shown_;
};

}  // namespace kestrun
