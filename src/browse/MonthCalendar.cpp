/*
 * Draws one month as a grid of day cells and lets the user move through it with the mouse and
 * keys. It handles keys as a DayKeys. layoutFor computes every rectangle from a given area, and
 * painting, hit testing with dayAt and printing all share it, so clicks land on the cells that
 * were painted. days_ is indexed directly by the day of the month, and a value of navigation true
 * adds the arrows and the selection frame that a printed page leaves out. User actions come out as
 * the signals dayActivated, deletePressed, dayMenuRequested and monthChanged. The accessibility
 * methods number the days from zero.
 */
#include "browse/MonthCalendar.h"

#include "logbook/Clock.h"
#include "ui/Pictures.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QToolTip>

namespace kestrun {

namespace {

QColor toColour(calendar::Rgb rgb) {
    // QRgb keeps alpha in its top byte, so that byte is set to make the colour fully opaque.
    return QColor::fromRgb(QRgb(rgb | 0xFF000000u));
}

const QColor kGridLine(170, 170, 170);
const QColor kOutside(236, 236, 236);
const QColor kSelected(20, 80, 170);

}  // namespace

MonthCalendar::MonthCalendar(QWidget* parent) : QWidget(parent) {
    installCalendarAccessibility();
    setObjectName(QStringLiteral("ctMonth1"));
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(QStringLiteral("DoubleClick on a day to edit or add new run (DEL to delete)"));
    // Seven columns of about eight characters, six weeks of a few lines.
    setMinimumSize(fontMetrics().averageCharWidth() * 60, fontMetrics().height() * 20);
    dayFont_ = font();
    const QDate today = Clock::today();
    // The calendar opens on the current month with today selected.
    setMonth(today.year(), today.month(), today.day());
}

void MonthCalendar::setMondayFirst(bool mondayFirst) {
    mondayFirst_ = mondayFirst;
    update();
}

void MonthCalendar::setDayLayout(const QFont& font, int textTop, int pictX, int pictY) {
    dayFont_ = font;
    textTop_ = textTop;
    pictX_ = pictX;
    pictY_ = pictY;
    update();
}

void MonthCalendar::setTitleColour(const QColor& colour) {
    titleColour_ = colour;
    update();
}

void MonthCalendar::setMonth(int year, int month, int selectedDay) {
    year_ = year;
    month_ = qBound(1, month, 12);
    // The selected day is clamped to the month's length. For example, day 31 moved to February
    // 2023 becomes 28.
    selected_ = qBound(1, selectedDay, QDate(year_, month_, 1).daysInMonth());
    update();
}

void MonthCalendar::setSelectedDay(int day) {
    selected_ = qBound(1, day, QDate(year_, month_, 1).daysInMonth());
    update();
}

void MonthCalendar::setDays(const std::array<calendar::DayCell, 32>& days) {
    days_ = days;
    update();
}

void MonthCalendar::clearDays() {
    days_ = {};
    update();
}

int MonthCalendar::firstColumn() const {
    // This gives the column of day 1. If the 1st is a Sunday (7), it goes in column 6 when Monday
    // comes first, and in column 0 (7 % 7) otherwise.
    const int dow = QDate(year_, month_, 1).dayOfWeek();  // Monday 1 ... Sunday 7
    return mondayFirst_ ? dow - 1 : dow % 7;
}

QFont MonthCalendar::pixelFont(const QFont& font, double scale) const {
    // Pixel sizes, so the month prints at the same proportions as it shows.
    QFont f = font;
    // A font with no point size, such as a pixel-sized one, is treated as 9 points. Points become
    // pixels at 96 per inch: for example, 9 points times 1.3 gives 15.6, which rounds to 16
    // pixels, and the result is never below 6.
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : 9.0;
    f.setPixelSize(qMax(6, qRound(points * 96.0 / 72.0 * scale)));
    return f;
}

MonthCalendar::Layout MonthCalendar::layoutFor(const QRect& area, bool navigation) const {
    Layout l;
    const QFontMetrics fm(pixelFont(font()));
    // The title is two lines tall, and each arrow box is a square of that height. From the left
    // edge inward come the previous-year and previous-month boxes, and from the right edge inward
    // come the next-year and next-month boxes, each set 4 pixels in from its side.
    const int titleHeight = fm.height() * 2;
    l.title = QRect(area.left(), area.top(), area.width(), titleHeight);
    if (navigation) {
        const int w = titleHeight;
        l.prevYear = QRect(l.title.left() + 4, l.title.top(), w, titleHeight);
        l.prevMonth = l.prevYear.translated(w, 0);
        l.nextYear = QRect(l.title.right() - 4 - w, l.title.top(), w, titleHeight);
        l.nextMonth = l.nextYear.translated(-w, 0);
    }
    l.names = QRect(area.left(), l.title.bottom() + 1, area.width(), fm.height() + 6);
    l.grid =
        QRect(area.left(), l.names.bottom() + 1, area.width(), area.bottom() - l.names.bottom());
    const int days = QDate(year_, month_, 1).daysInMonth();
    // This is the number of week rows, rounded up. A 31-day month that starts in column 5 needs (5
    // + 31 + 6) / 7 = 6 rows, while a 28-day month that starts in column 0 needs 4.
    l.rows = (firstColumn() + days + 6) / 7;
    // Cell sizes are fractional. cellRect rounds each edge on its own, so neighbouring cells share
    // edges with no gaps between them.
    l.cellWidth = l.grid.width() / 7.0;
    l.cellHeight = l.grid.height() / double(l.rows);
    return l;
}

QRect MonthCalendar::cellRect(const Layout& l, int day) const {
    const int index = firstColumn() + day - 1;
    const int row = index / 7;
    const int column = index % 7;
    const int x0 = l.grid.left() + qRound(column * l.cellWidth);
    const int x1 = l.grid.left() + qRound((column + 1) * l.cellWidth);
    const int y0 = l.grid.top() + qRound(row * l.cellHeight);
    const int y1 = l.grid.top() + qRound((row + 1) * l.cellHeight);
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

QRect MonthCalendar::dayRect(int day) const {
    // A day outside the month gives an empty rectangle.
    if (day < 1 || day > QDate(year_, month_, 1).daysInMonth()) return {};
    return cellRect(layoutFor(rect(), true), day);
}

int MonthCalendar::dayAt(const QPoint& pos) const {
    // Hit testing uses the on-screen layout and scans the days in order. It returns 0 for the
    // header and for the grey cells of other months.
    const Layout l = layoutFor(rect(), true);
    const int days = QDate(year_, month_, 1).daysInMonth();
    for (int d = 1; d <= days; ++d)
        if (cellRect(l, d).contains(pos)) return d;
    return 0;
}

void MonthCalendar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The screen is painted with navigation on and with no extra title.
    paintMonth(painter, rect(), true, QString());
}

void MonthCalendar::paintMonth(QPainter& painter, const QRect& area, bool navigation,
                               const QString& title) const {
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(area, Qt::white);
    const Layout l = layoutFor(area, navigation);
    const QLocale locale;

    // Title strip: the month and year, with the arrows on screen.
    painter.fillRect(l.title, titleColour_);
    QFont titleFont = pixelFont(font(), 1.3);
    titleFont.setBold(true);
    painter.setFont(titleFont);
    painter.setPen(Qt::black);
    QString heading = locale.monthName(month_) + QLatin1Char(' ') + QString::number(year_);
    // A printed title comes before the month and year.
    if (!title.isEmpty()) heading = title + QStringLiteral(" - ") + heading;
    painter.drawText(l.title, Qt::AlignCenter, heading);
    if (navigation) {
        painter.drawText(l.prevYear, Qt::AlignCenter, QStringLiteral("\u00AB"));
        painter.drawText(l.prevMonth, Qt::AlignCenter, QStringLiteral("\u2039"));
        painter.drawText(l.nextMonth, Qt::AlignCenter, QStringLiteral("\u203A"));
        painter.drawText(l.nextYear, Qt::AlignCenter, QStringLiteral("\u00BB"));
    }

    // Day names.
    QFont namesFont = pixelFont(font());
    namesFont.setBold(true);
    painter.setFont(namesFont);
    painter.fillRect(l.names, QColor(245, 245, 245));
    const QStringList names = weekdayNames(painter.fontMetrics(), l);
    for (int c = 0; c < 7; ++c) {
        const QRect r(l.grid.left() + qRound(c * l.cellWidth), l.names.top(), qRound(l.cellWidth),
                      l.names.height());
        painter.drawText(r, Qt::AlignCenter, names[c]);
    }

    // Cells: the days of other months are grey.
    for (int row = 0; row < l.rows; ++row) {
        for (int c = 0; c < 7; ++c) {
            const QRect r(l.grid.left() + qRound(c * l.cellWidth),
                          l.grid.top() + qRound(row * l.cellHeight), qRound(l.cellWidth),
                          qRound(l.cellHeight));
            // Every cell is filled grey first. Then the month's own days are painted over it, so
            // only the cells of other months stay grey.
            painter.fillRect(r, kOutside);
        }
    }
    const int days = QDate(year_, month_, 1).daysInMonth();
    for (int d = 1; d <= days; ++d) paintDay(painter, cellRect(l, d), d);

    painter.setPen(kGridLine);
    for (int row = 0; row <= l.rows; ++row) {
        const int y = l.grid.top() + qRound(row * l.cellHeight);
        painter.drawLine(l.grid.left(), y, l.grid.right(), y);
    }
    for (int c = 0; c <= 7; ++c) {
        // The last vertical line is clamped to the grid's right edge so that it stays inside the
        // area.
        const int x = qMin(l.grid.right(), l.grid.left() + qRound(c * l.cellWidth));
        painter.drawLine(x, l.grid.top(), x, l.grid.bottom());
    }

    if (navigation) {
        // The selection frame is drawn last so it sits above the grid lines. It is inset by 2
        // pixels and is thicker while the widget has focus.
        const QRect sel = cellRect(l, selected_).adjusted(1, 1, -1, -1);
        painter.setPen(QPen(kSelected, hasFocus() ? 3 : 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(sel.adjusted(1, 1, -1, -1));
    }
}

void MonthCalendar::paintDay(QPainter& painter, const QRect& cell, int day) const {
    // Indexing by the day number means the array slots run from 1 to the month's length.
    const calendar::DayCell& d = days_[day];
    painter.fillRect(cell,
                     d.colour == calendar::kNoColour ? QColor(Qt::white) : toColour(d.colour));
    const int pad = cellPadding(cell);

    QFont numberFont = pixelFont(dayFont_, 1.1);
    numberFont.setBold(true);
    painter.setFont(numberFont);
    painter.setPen(Qt::black);
    const QFontMetrics numberMetrics(numberFont);
    painter.drawText(cell.adjusted(pad, pad, -pad, 0), Qt::AlignLeft | Qt::AlignTop,
                     QString::number(day));

    if (d.picture >= 1) {
        // The picture is sized to a quarter of the cell's width or a third of its height,
        // whichever is smaller, and kept between 12 and 48. For example, a 160×90 cell gives a
        // size of 30.
        const int size = qBound(12, qMin(cell.width() / 4, cell.height() / 3), 48);
        // As many pixels as it covers on the device, scaled page or screen.
        const qreal ratio = painter.device()->devicePixelRatio() *
                            qMax(painter.worldTransform().m11(), painter.worldTransform().m22());
        const QPixmap picture = calendarPicture(d.picture, size, ratio);
        // The picture is anchored at the top right inside the padding and shifted by the offsets
        // from setDayLayout.
        painter.drawPixmap(cell.right() - pad - size + pictX_, cell.top() + pad + pictY_, picture);
    }

    const QFont textFont = pixelFont(dayFont_);
    painter.setFont(textFont);
    const QFontMetrics fm(textFont);
    // The text lines start below the day number, plus the extra gap set by setDayLayout.
    int y = cell.top() + pad + numberMetrics.height() + textTop_;
    const QStringList lines = shownLines(d, fm, cell);
    painter.save();
    painter.setClipRect(cell.adjusted(1, 1, -1, -1));
    for (const QString& line : lines) {
        // Drawing stops once a line would overrun the cell's bottom by more than half a line. The
        // clip keeps a partly fitting last line inside the cell.
        if (y + fm.height() > cell.bottom() + fm.height() / 2) break;
        painter.drawText(QRect(cell.left() + pad, y, cell.width() - 2 * pad, fm.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, line);
        y += fm.height();
    }
    painter.restore();
}

int MonthCalendar::cellPadding(const QRect& cell) {
    // The padding is a fortieth of the cell's width, and never less than 2 pixels.
    return qMax(2, cell.width() / 40);
}

QStringList MonthCalendar::shownLines(const calendar::DayCell& d, const QFontMetrics& fm,
                                      const QRect& cell) const {
    // Each of the three lines is shortened to fit the cell's width between the paddings, so the
    // result always holds three entries, some of which may be empty.
    const int room = cell.width() - 2 * cellPadding(cell);
    const auto fits = [&](const QString& text) { return fm.horizontalAdvance(text) <= room; };
    QStringList lines;
    for (const QString& line : {d.line1, d.line2, d.line3})
        lines << calendar::shortenDayLine(line, fits);
    return lines;
}

QStringList MonthCalendar::weekdayNames(const QFontMetrics& fm, const Layout& l) const {
    // All long, all short or all narrow: never a mix in one header.
    const QLocale locale;
    const int room = qRound(l.cellWidth) - 4;
    // The formats are tried in turn, and the first one whose seven names all fit within the cell
    // width minus 4 is used. The narrow form is used even when it does not fit.
    for (const QLocale::FormatType format :
         {QLocale::LongFormat, QLocale::ShortFormat, QLocale::NarrowFormat}) {
        QStringList names;
        bool fit = true;
        for (int c = 0; c < 7; ++c) {
            // With Sunday first, column 0 is weekday 7 (Sunday) and column c is weekday c.
            const int weekday = mondayFirst_ ? c + 1 : (c == 0 ? 7 : c);
            names << locale.dayName(weekday, format);
            fit = fit && fm.horizontalAdvance(names.back()) <= room;
        }
        if (fit || format == QLocale::NarrowFormat) return names;
    }
    return {};
}

QStringList MonthCalendar::weekdayHeaders() const {
    QFont namesFont = pixelFont(font());
    namesFont.setBold(true);
    // These are the same names that the screen paints, measured against the widget's own layout.
    return weekdayNames(QFontMetrics(namesFont), layoutFor(rect(), true));
}

bool MonthCalendar::event(QEvent* e) {
    // A day whose texts were shortened shows them whole on hovering.
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        if (const int d = dayAt(help->pos())) {
            const calendar::DayCell& cell = days_[d];
            const QStringList whole{cell.line1, cell.line2, cell.line3};
            if (shownLines(cell, QFontMetrics(pixelFont(dayFont_)), dayRect(d)) != whole) {
                QStringList lines;
                for (const QString& line : whole)
                    if (!line.isEmpty()) lines << line;
                QToolTip::showText(help->globalPos(), lines.join(QLatin1Char('\n')), this,
                                   dayRect(d));
                return true;
            }
        }
    }
    return QWidget::event(e);
}

bool MonthCalendar::print(QPrinter& printer, const QString& title) const {
    QPainter painter;
    // If the printer cannot be started, the function returns false and nothing is drawn.
    if (!painter.begin(&printer)) return false;
    // A fixed logical page, scaled onto the paper, keeps the proportions of
    // the screen whatever the printer's resolution.
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    // The logical page is 1000 units wide, and its height keeps the paper's shape. For example, a
    // 4800×6600 paper area gives a height of 1375, and the month then takes min(1375, 720) units
    // of it.
    const QSize logical(1000, qRound(1000.0 * page.height() / qMax(1, page.width())));
    painter.scale(page.width() / double(logical.width()), page.height() / double(logical.height()));
    const int monthHeight = qMin(logical.height(), qRound(logical.width() * 0.72));
    // With navigation off, the printed month has no arrows and no selection frame.
    paintMonth(painter, QRect(QPoint(0, 0), QSize(logical.width(), monthHeight)), false, title);
    return painter.end();
}

void MonthCalendar::mousePressEvent(QMouseEvent* event) {
    // A click takes the focus, so the arrow keys then reach this calendar.
    setFocus();
    const Layout l = layoutFor(rect(), true);
    const QPoint pos = event->position().toPoint();
    // The arrow boxes are checked before the days. The outer ones move a whole year.
    if (l.prevYear.contains(pos)) return moveMonth(-12);
    if (l.prevMonth.contains(pos)) return moveMonth(-1);
    if (l.nextMonth.contains(pos)) return moveMonth(1);
    if (l.nextYear.contains(pos)) return moveMonth(12);
    if (const int d = dayAt(pos)) setSelectedDay(d);
}

void MonthCalendar::mouseDoubleClickEvent(QMouseEvent* event) {
    const int d = dayAt(event->position().toPoint());
    if (d == 0) return;
    setSelectedDay(d);
    emit dayActivated(d);
}

void MonthCalendar::contextMenuEvent(QContextMenuEvent* event) {
    int d = selected_;
    // A menu opened from the keyboard uses the selected day. One opened by the mouse uses the day
    // under the pointer and does nothing over a non-day.
    if (event->reason() == QContextMenuEvent::Mouse) d = dayAt(event->pos());
    if (d == 0) return;
    setSelectedDay(d);
    emit dayMenuRequested(QDate(year(), month(), d), event->globalPos());
}

void MonthCalendar::keyPressEvent(QKeyEvent* event) {
    // Keys that are not calendar keys go to QWidget's own handling.
    if (!dayKeyPressed(*this, *event)) QWidget::keyPressEvent(event);
}

void MonthCalendar::activateSelectedDay() {
    emit dayActivated(selected_);
}

void MonthCalendar::deleteSelectedDay() {
    emit deletePressed(selected_);
}

void MonthCalendar::turnPage(int step, bool wide) {
    // With Ctrl held, a page turn moves twelve months.
    moveMonth(wide ? 12 * step : step);
}

void MonthCalendar::moveMonth(int months) {
    const QDate target = QDate(year_, month_, 1).addMonths(months);
    // Targets outside the years 1 to 9999 are ignored. Otherwise the selected day is carried over,
    // and setMonth clamps it.
    if (target.year() < 1 || target.year() > 9999) return;
    setMonth(target.year(), target.month(), selected_);
    emit monthChanged(year_, month_);
}

void MonthCalendar::moveSelection(int days) {
    const QDate target = selectedDate().addDays(days);
    // A move that stays inside the month only reselects a day. Otherwise the month changes to show
    // the target, so moving 31 January forward one day gives February with the 1st selected.
    if (target.month() == month_ && target.year() == year_) {
        setSelectedDay(target.day());
        return;
    }
    setMonth(target.year(), target.month(), target.day());
    emit monthChanged(year_, month_);
}

int MonthCalendar::accessibleDayCount() const {
    return QDate(year_, month_, 1).daysInMonth();
}

QDate MonthCalendar::accessibleDate(int index) const {
    // Accessible indices start at 0 for day 1.
    return QDate(year_, month_, index + 1);
}

QString MonthCalendar::accessibleDayText(int index) const {
    // The non-empty lines are joined by newlines, as in the tooltip.
    const calendar::DayCell& d = day(index + 1);
    QStringList lines;
    for (const QString& line : {d.line1, d.line2, d.line3})
        if (!line.isEmpty()) lines << line;
    return lines.join(QLatin1Char('\n'));
}

bool MonthCalendar::accessibleDaySelected(int index) const {
    return index + 1 == selected_;
}

QRect MonthCalendar::accessibleDayRect(int index) const {
    return dayRect(index + 1);
}

}  // namespace kestrun
