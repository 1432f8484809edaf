// The year calendar `SSYear1`: twelve painted months, days painted with the
// back colour of a named style set, a selected date within the valid range,
// and one accessible child per day of the year.
#pragma once

#include "browse/CalendarAccessible.h"
#include "browse/DayKeys.h"

#include <QColor>
#include <QDate>
#include <QHash>
#include <QMap>
#include <QWidget>

namespace kestrun {

class YearCalendar : public QWidget, public AccessibleDays, private DayKeys {
    Q_OBJECT
  public:
    explicit YearCalendar(QWidget* parent = nullptr);

    void setMondayFirst(bool mondayFirst);

    // Named style sets with their back colours; an invalid colour paints
    // nothing.
    void setStyleColour(const QString& style, const QColor& colour);
    QColor styleColour(const QString& style) const { return styles_.value(style); }

    // Per-day style set names; they stay until cleared, whatever year shows.
    void setDayStyle(const QDate& date, const QString& style);
    QString dayStyle(const QDate& date) const { return dayStyles_.value(date); }
    void clearDayStyle(const QDate& date);

    // Shows a year without the year-initialisation signal.
    void showYear(int year);
    int year() const { return year_; }
    QDate selectedDate() const { return selected_; }
    // Within the valid range; shows the date's year (with the signal when
    // the year changes).
    void setSelectedDate(const QDate& date);

    QRect dayRect(const QDate& date) const;
    QDate dateAt(const QPoint& pos) const;

    // AccessibleDays: one child per day of the year shown.
    int accessibleDayCount() const override;
    QDate accessibleDate(int index) const override;
    QString accessibleDayText(int index) const override;
    bool accessibleDaySelected(int index) const override;
    QRect accessibleDayRect(int index) const override;

  signals:
    // The calendar shows another year (its year-initialisation event).
    void yearShown(int year);
    void dayActivated(const QDate& date);
    // A day was right-clicked (or the menu key pressed on it).
    void dayMenuRequested(const QDate& date, const QPoint& globalPos);
    void deletePressed(const QDate& date);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    struct Geometry {
        QRect title, prev, next;
        int columns = 4;
        int rows = 3;
        double monthWidth = 0;
        double monthHeight = 0;
        int top = 0;
    };
    Geometry geometry() const;
    QRect monthRect(const Geometry& g, int month) const;
    QRect dayCell(const Geometry& g, const QDate& date) const;
    int firstColumn(const QDate& first) const;
    void paintMonth(QPainter& painter, const QRect& area, int month) const;
    // DayKeys
    void activateSelectedDay() override;
    void deleteSelectedDay() override;
    void moveSelection(int days) override;
    void turnPage(int step, bool wide) override;
    void changeYear(int year);

    int year_ = 2000;
    QDate selected_;
    bool mondayFirst_ = false;
    QHash<QString, QColor> styles_;
    QMap<QDate, QString> dayStyles_;
};

}  // namespace kestrun
