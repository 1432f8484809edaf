// The month calendar `ctMonth1`: a painted month grid whose days carry three
// text lines, a background colour and a picture, with month and year
// navigation, a selected day, and one accessible child per day.
#pragma once

#include "browse/CalendarAccessible.h"
#include "browse/DayKeys.h"
#include "logbook/Calendar.h"

#include <QColor>
#include <QDate>
#include <QFont>
#include <QWidget>

#include <array>

class QPainter;
class QPrinter;

namespace kestrun {

class MonthCalendar : public QWidget, public AccessibleDays, private DayKeys {
    Q_OBJECT
  public:
    explicit MonthCalendar(QWidget* parent = nullptr);

    void setMondayFirst(bool mondayFirst);
    bool mondayFirst() const { return mondayFirst_; }
    // The runner's layout: text font and size, text top offset, picture
    // offsets (pixels, positive moving down or right).
    void setDayLayout(const QFont& font, int textTop, int pictX, int pictY);
    // The colour of the title strip.
    void setTitleColour(const QColor& colour);

    // Shows a month with a selected day, without a monthChanged signal.
    void setMonth(int year, int month, int selectedDay);
    int year() const { return year_; }
    int month() const { return month_; }
    int selectedDay() const { return selected_; }
    QDate selectedDate() const { return QDate(year_, month_, selected_); }
    void setSelectedDay(int day);

    // The drawing of every day; index = day of the month.
    void setDays(const std::array<calendar::DayCell, 32>& days);
    void clearDays();
    const calendar::DayCell& day(int day) const { return days_[qBound(0, day, 31)]; }

    // The cell of a day in widget coordinates (empty for a day not shown).
    QRect dayRect(int day) const;
    // The weekday names over the columns at the present width.
    QStringList weekdayHeaders() const;
    int dayAt(const QPoint& pos) const;

    // Prints the month on one page with the title above it.
    bool print(QPrinter& printer, const QString& title) const;

    // AccessibleDays: one child per day of the month.
    int accessibleDayCount() const override;
    QDate accessibleDate(int index) const override;
    QString accessibleDayText(int index) const override;
    bool accessibleDaySelected(int index) const override;
    QRect accessibleDayRect(int index) const override;

  signals:
    // The user moved to another month; the calendar already shows it.
    void monthChanged(int year, int month);
    // Double-click on a day, or Enter on the selected day.
    void dayActivated(int day);
    // A day was right-clicked (or the menu key pressed on it).
    void dayMenuRequested(const QDate& date, const QPoint& globalPos);
    void deletePressed(int day);

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    struct Layout {
        QRect title;
        QRect prevYear, prevMonth, nextMonth, nextYear;
        QRect names;
        QRect grid;
        int rows = 6;
        double cellWidth = 0;
        double cellHeight = 0;
    };
    Layout layoutFor(const QRect& area, bool navigation) const;
    QRect cellRect(const Layout& layout, int day) const;
    int firstColumn() const;
    void paintMonth(QPainter& painter, const QRect& area, bool navigation,
                    const QString& title) const;
    void paintDay(QPainter& painter, const QRect& cell, int day) const;
    static int cellPadding(const QRect& cell);
    QStringList shownLines(const calendar::DayCell& day, const QFontMetrics& fm,
                           const QRect& cell) const;
    QStringList weekdayNames(const QFontMetrics& fm, const Layout& layout) const;
    void moveMonth(int months);
    // DayKeys
    void activateSelectedDay() override;
    void deleteSelectedDay() override;
    void moveSelection(int days) override;
    void turnPage(int step, bool wide) override;
    QFont pixelFont(const QFont& font, double scale = 1.0) const;

    int year_ = 2000;
    int month_ = 1;
    int selected_ = 1;
    bool mondayFirst_ = false;
    QFont dayFont_;
    int textTop_ = 0;
    int pictX_ = 0;
    int pictY_ = 0;
    QColor titleColour_ = QColor(165, 247, 198);
    std::array<calendar::DayCell, 32> days_;
};

}  // namespace kestrun
