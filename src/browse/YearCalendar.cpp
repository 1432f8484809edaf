/*
 * Paints a year as twelve month blocks under a title strip and turns mouse, key and accessibility
 * requests into dates. Every position comes from geometry(), recomputed from the widget's size and
 * font on each paint or hit test, through monthRect and dayCell, so painting and hit-testing
 * agree. The selected date is kept within calendar::firstYearDate..lastYearDate. Choosing a date
 * in another year switches the shown year through changeYear, which emits yearShown only when the
 * year really changes.
 */
#include "browse/YearCalendar.h"

#include "logbook/Calendar.h"
#include "logbook/Clock.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

namespace kestrun {

namespace {

const QColor kTitle(165, 247, 198);
const QColor kSelected(20, 80, 170);

QDate clampDate(const QDate& date) {
    if (date < calendar::firstYearDate()) return calendar::firstYearDate();
    if (date > calendar::lastYearDate()) return calendar::lastYearDate();
    return date;
}

}  // namespace

YearCalendar::YearCalendar(QWidget* parent) : QWidget(parent) {
    installCalendarAccessibility();
    setObjectName(QStringLiteral("SSYear1"));
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(QStringLiteral("DoubleClick on a day to edit or add new run (DEL to delete)"));
    setMinimumSize(480, 360);
    // Today may lie outside the supported range, so it is clamped before its year becomes the
    // shown year.
    selected_ = clampDate(Clock::today());
    year_ = selected_.year();
}

void YearCalendar::setMondayFirst(bool mondayFirst) {
    mondayFirst_ = mondayFirst;
    update();
}

void YearCalendar::setStyleColour(const QString& style, const QColor& colour) {
    styles_.insert(style, colour);
    update();
}

void YearCalendar::setDayStyle(const QDate& date, const QString& style) {
    if (!date.isValid()) return;
    dayStyles_.insert(date, style);
    update();
}

void YearCalendar::clearDayStyle(const QDate& date) {
    dayStyles_.remove(date);
    update();
}

void YearCalendar::showYear(int year) {
    year = qBound(calendar::firstYearDate().year(), year, calendar::lastYearDate().year());
    year_ = year;
    // In another year the selection keeps its month, with the day cut to that month's length: 29
    // February 2024 becomes 28 February 2023. clampDate then pulls it back inside when the first
    // or last year is only partly supported.
    if (selected_.year() != year) {
        const QDate first(year, selected_.month(), 1);
        selected_ =
            clampDate(QDate(year, selected_.month(), qMin(selected_.day(), first.daysInMonth())));
    }
    update();
}

void YearCalendar::setSelectedDate(const QDate& date) {
    if (!date.isValid()) return;
    selected_ = clampDate(date);
    // changeYear repaints through showYear and emits yearShown, so only the same-year case needs
    // its own update here.
    if (selected_.year() != year_) {
        changeYear(selected_.year());
        return;
    }
    update();
}

void YearCalendar::changeYear(int year) {
    const int before = year_;
    showYear(year);
    // Comparing with the old year keeps the signal quiet when showYear clamps the request back to
    // the same year, as with the previous arrow on the first supported year.
    if (year_ != before) emit yearShown(year_);
}

int YearCalendar::firstColumn(const QDate& first) const {
    // dayOfWeek is 1 for Monday through 7 for Sunday. With Sunday first, % 7 sends Sunday to
    // column 0 and Monday to column 1.
    return mondayFirst_ ? first.dayOfWeek() - 1 : first.dayOfWeek() % 7;
}

YearCalendar::Geometry YearCalendar::geometry() const {
    Geometry g;
    const QFontMetrics fm(font());
    const int titleHeight = fm.height() * 2;
    g.title = QRect(0, 0, width(), titleHeight);
    g.prev = QRect(4, 0, titleHeight, titleHeight);
    g.next = QRect(width() - 4 - titleHeight, 0, titleHeight, titleHeight);
    // Four months across on a wide window, three on a narrow one.
    const bool wide = width() * 3 >= (height() - titleHeight) * 4;
    g.columns = wide ? 4 : 3;
    g.rows = wide ? 3 : 4;
    g.top = titleHeight + 2;
    g.monthWidth = width() / double(g.columns);
    g.monthHeight = (height() - g.top) / double(g.rows);
    return g;
}

QRect YearCalendar::monthRect(const Geometry& g, int month) const {
    const int index = month - 1;
    const int c = index % g.columns;
    const int r = index / g.columns;
    // Each edge is rounded from a fractional multiple, and the width is the next edge minus this
    // one. Neighbouring blocks therefore meet without gaps or overlap before the margins are taken
    // off.
    const int x0 = qRound(c * g.monthWidth);
    const int y0 = g.top + qRound(r * g.monthHeight);
    return QRect(x0, y0, qRound((c + 1) * g.monthWidth) - x0,
                 g.top + qRound((r + 1) * g.monthHeight) - y0)
        .adjusted(4, 2, -4, -2);
}

// A month: its name, a row of day initials, then six rows of days.
QRect YearCalendar::dayCell(const Geometry& g, const QDate& date) const {
    const QRect m = monthRect(g, date.month());
    const double cellWidth = m.width() / 7.0;
    const double cellHeight = m.height() / 8.0;
    // Row 0 holds the month name and row 1 the weekday initials, so days start at row 2 of eight.
    // A month starting in column 3 puts day 10 at index 12, which is row 3, column 5. The largest
    // possible index, 6 + 30 = 36, lands on row 7, the last row.
    const int index = firstColumn(QDate(date.year(), date.month(), 1)) + date.day() - 1;
    const int row = index / 7 + 2;
    const int column = index % 7;
    const int x0 = m.left() + qRound(column * cellWidth);
    const int y0 = m.top() + qRound(row * cellHeight);
    return QRect(x0, y0, m.left() + qRound((column + 1) * cellWidth) - x0,
                 m.top() + qRound((row + 1) * cellHeight) - y0);
}

QRect YearCalendar::dayRect(const QDate& date) const {
    if (!date.isValid() || date.year() != year_) return {};
    return dayCell(geometry(), date);
}

QDate YearCalendar::dateAt(const QPoint& pos) const {
    const Geometry g = geometry();
    for (int m = 1; m <= 12; ++m) {
        // Only the block containing the point is searched day by day. A point on a month name,
        // weekday row, margin or empty cell gives an invalid date.
        if (!monthRect(g, m).contains(pos)) continue;
        const int days = QDate(year_, m, 1).daysInMonth();
        for (int d = 1; d <= days; ++d) {
            const QDate date(year_, m, d);
            if (dayCell(g, date).contains(pos)) return date;
        }
    }
    return {};
}

void YearCalendar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const Geometry g = geometry();
    painter.fillRect(g.title, kTitle);
    QFont titleFont = font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(font().pointSizeF() * 1.3);
    painter.setFont(titleFont);
    painter.setPen(Qt::black);
    painter.drawText(g.title, Qt::AlignCenter, QString::number(year_));
    painter.drawText(g.prev, Qt::AlignCenter, QStringLiteral("\u2039"));
    painter.drawText(g.next, Qt::AlignCenter, QStringLiteral("\u203A"));
    for (int m = 1; m <= 12; ++m) paintMonth(painter, monthRect(g, m), m);
}

void YearCalendar::paintMonth(QPainter& painter, const QRect& area, int month) const {
    const QLocale locale;
    const double cellWidth = area.width() / 7.0;
    const double cellHeight = area.height() / 8.0;
    painter.setPen(QColor(200, 200, 200));
    painter.drawRect(area.adjusted(0, 0, -1, -1));

    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(Qt::black);
    painter.drawText(QRect(area.left(), area.top(), area.width(), qRound(cellHeight)),
                     Qt::AlignCenter, locale.monthName(month));
    QFont small = font();
    small.setPointSizeF(font().pointSizeF() * 0.85);
    painter.setFont(small);
    painter.setPen(QColor(90, 90, 90));
    for (int c = 0; c < 7; ++c) {
        const int weekday = mondayFirst_ ? c + 1 : (c == 0 ? 7 : c);
        const QRect r(area.left() + qRound(c * cellWidth), area.top() + qRound(cellHeight),
                      qRound(cellWidth), qRound(cellHeight));
        painter.drawText(r, Qt::AlignCenter, locale.dayName(weekday, QLocale::NarrowFormat));
    }

    // paintMonth receives only the block, so it recomputes the geometry so that dayCell places
    // days exactly as hit-testing does.
    const Geometry g = geometry();
    painter.setFont(font());
    const int days = QDate(year_, month, 1).daysInMonth();
    for (int d = 1; d <= days; ++d) {
        const QDate date(year_, month, d);
        const QRect cell = dayCell(g, date);
        const bool inRange = date >= calendar::firstYearDate() && date <= calendar::lastYearDate();
        // The date's style name is looked up first, then that style's colour. An invalid colour
        // leaves the cell white.
        const QColor back = styles_.value(dayStyles_.value(date));
        if (back.isValid()) painter.fillRect(cell.adjusted(1, 1, -1, -1), back);
        painter.setPen(inRange ? Qt::black : QColor(180, 180, 180));
        painter.drawText(cell, Qt::AlignCenter, QString::number(d));
        if (date == selected_) {
            painter.setPen(QPen(kSelected, hasFocus() ? 2 : 1));
            painter.drawRect(cell.adjusted(1, 1, -2, -2));
        }
    }
}

void YearCalendar::mousePressEvent(QMouseEvent* event) {
    setFocus();
    const Geometry g = geometry();
    const QPoint pos = event->position().toPoint();
    if (g.prev.contains(pos)) return changeYear(year_ - 1);
    if (g.next.contains(pos)) return changeYear(year_ + 1);
    const QDate date = dateAt(pos);
    if (date.isValid()) setSelectedDate(date);
}

void YearCalendar::mouseDoubleClickEvent(QMouseEvent* event) {
    const QDate date = dateAt(event->position().toPoint());
    if (!date.isValid()) return;
    setSelectedDate(date);
    emit dayActivated(selected_);
}

void YearCalendar::contextMenuEvent(QContextMenuEvent* event) {
    QDate date = selected_;
    // A keyboard request uses the selected date. A mouse request uses the date under the pointer
    // and does nothing when the pointer is not on a day.
    if (event->reason() == QContextMenuEvent::Mouse) date = dateAt(event->pos());
    if (!date.isValid()) return;
    setSelectedDate(date);
    emit dayMenuRequested(date, event->globalPos());
}

void YearCalendar::keyPressEvent(QKeyEvent* event) {
    if (!dayKeyPressed(*this, *event)) QWidget::keyPressEvent(event);
}

void YearCalendar::activateSelectedDay() {
    emit dayActivated(selected_);
}

void YearCalendar::deleteSelectedDay() {
    emit deletePressed(selected_);
}

// A year a page, with Ctrl or without.
void YearCalendar::turnPage(int step, bool) {
    changeYear(year_ + step);
}

void YearCalendar::moveSelection(int days) {
    // Moving past 31 December or a range edge is handled by setSelectedDate. It clamps the date
    // and switches the shown year when needed, so one day after 31 December shows the next year.
    setSelectedDate(selected_.addDays(days));
}

int YearCalendar::accessibleDayCount() const {
    return QDate(year_, 1, 1).daysInYear();
}

QDate YearCalendar::accessibleDate(int index) const {
    return QDate(year_, 1, 1).addDays(index);
}

QString YearCalendar::accessibleDayText(int index) const {
    // A day's accessible text is its style name.
    return dayStyle(accessibleDate(index));
}

bool YearCalendar::accessibleDaySelected(int index) const {
    return accessibleDate(index) == selected_;
}

QRect YearCalendar::accessibleDayRect(int index) const {
    return dayRect(accessibleDate(index));
}

}  // namespace kestrun
