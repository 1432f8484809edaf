/*
 * Presents one Data tab list as a flat table model over a ListRows result. setColumns gives each
 * column a Shape, and cellText uses that Shape to format a cell only when the view asks for it.
 * setRows swaps in new rows with a full model reset. The shoes list gets one extra "Used" column
 * after its own columns, filled from setShoeShares by the shoe id read out of each row.
 */
#include "browse/ListModel.h"

#include "logbook/Logbook.h"
#include "logbook/MultiLine.h"
#include "logbook/ShoeLimits.h"
#include "logbook/Values.h"

#include <QLocale>
#include <QTime>

namespace kestrun {

ListModel::ListModel(ListId list, QObject* parent) : QAbstractTableModel(parent), list_(list) {
    // The columns come from the list's ListInfo, so shapes_ is filled before any rows arrive.
    setColumns(listInfo(list).columns);
}

// The shapes are worked out once per column set, so cellText never compares field names. The
// column kind wins first. After that, field names are compared without case, and "time" counts
// only in the runs list. For example, a text column named "Route" becomes MultiLine.
void ListModel::setColumns(std::vector<ListColumn> columns) {
    columns_ = std::move(columns);
    shapes_.clear();
    for (const ListColumn& c : columns_) {
        const QString f = c.field.toLower();
        Shape shape = Shape::Plain;
        if (c.kind == kind::Date)
            shape = Shape::Date;
        else if (c.kind == kind::Number)
            shape = Shape::Number;
        else if (list_ == ListId::Runs && f == QLatin1String("time"))
            shape = Shape::TimeOfDay;
        else if (f == QLatin1String("comments") || f == QLatin1String("route") ||
                 f == QLatin1String("remarks"))
            shape = Shape::MultiLine;
        shapes_.push_back(shape);
    }
    // The notice covers only the list's own columns, not the added "Used" column. An empty column
    // set sends no notice.
    if (!columns_.empty())
        emit headerDataChanged(Qt::Horizontal, 0, static_cast<int>(columns_.size()) - 1);
}

void ListModel::setRows(ListRows rows) {
    // A full reset, because the row count and all of the cell values can change together.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void ListModel::setUse24Hour(bool on) {
    // An unchanged setting sends nothing. Otherwise every cell is reported as changed, not just
    // the time-of-day cells.
    if (use24Hour_ == on) return;
    use24Hour_ = on;
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void ListModel::setShoeShares(std::map<qint64, double> shares) {
    shares_ = std::move(shares);
    // Only the "Used" column is reported as changed, and only when the list has one and has rows.
    const int added = addedColumn();
    if (added >= 0 && rowCount() > 0)
        emit dataChanged(index(0, added), index(rowCount() - 1, added));
}

QString ListModel::cellText(int row, int column) const {
    // The added column is handled before the bounds check on rows_, because it is not a column of
    // the stored rows. The shoe id is the trimmed text of the list's id column, parsed as a whole
    // number, and a shoe with no share shows an empty cell.
    if (column >= 0 && column == addedColumn()) {
        if (row < 0 || row >= rows_.rowCount()) return {};
        const auto it =
            shares_.find(rows_.text(row, listInfo(list_).idColumn).trimmed().toLongLong());
        return it == shares_.end() ? QString() : progress::shareText(it->second);
    }
    if (row < 0 || row >= rows_.rowCount() || column < 0 || column >= rows_.columnCount())
        return {};
    if (rows_.isNull(row, column)) return {};
    switch (shapes_[column]) {
        case Shape::Number: {
            // A number stored as text is shown as it is. Otherwise the value is shown in the
            // current locale with no group separators and the shortest exact form, so 1234.5 shows
            // as 1234.5 rather than 1,234.5 in English.
            if (rows_.type(row, column) == ListRows::Type::Text) return rows_.text(row, column);
            QLocale locale;
            locale.setNumberOptions(QLocale::OmitGroupSeparator);
            return locale.toString(rows_.real(row, column), 'f', QLocale::FloatingPointShortest);
        }
        case Shape::Date: {
            const QString stored = rows_.text(row, column);
            const QDate date = dateFromStored(stored);
            // A date that does not parse shows its stored text instead of an empty cell.
            return date.isValid() ? values::shortDateText(date) : stored;
        }
        case Shape::TimeOfDay: {
            const QString stored = rows_.text(row, column);
            const QTime time = QTime::fromString(stored, Qt::ISODate);
            // The stored time must be in ISO form, such as 07:30:00; anything else is shown as
            // stored.
            return time.isValid() ? values::timeOfDayText(time, use24Hour_) : stored;
        }
        case Shape::MultiLine:
            // One line per row in the grid; the editors show the line breaks.
            return fromStoredText(rows_.text(row, column))
                .replace(QLatin1Char('\n'), QLatin1Char(' '));
        case Shape::Plain:
            break;
    }
    return rows_.text(row, column);
}

int ListModel::rowCount(const QModelIndex& parent) const {
    // The table is flat, so any valid parent has no rows or columns.
    return parent.isValid() ? 0 : rows_.rowCount();
}

int ListModel::columnCount(const QModelIndex& parent) const {
    // The shoes list reports one column more than columns_ holds.
    return parent.isValid() ? 0 : static_cast<int>(columns_.size()) + (addedColumn() >= 0 ? 1 : 0);
}

namespace {

Qt::Alignment alignmentOf(ColumnAlign align) {
    switch (align) {
        case ColumnAlign::Right:
            return Qt::AlignRight | Qt::AlignVCenter;
        case ColumnAlign::Centre:
            return Qt::AlignHCenter | Qt::AlignVCenter;
        case ColumnAlign::Left:
            break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

}  // namespace

QVariant ListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    switch (role) {
        case Qt::DisplayRole:
            return cellText(index.row(), index.column());
        case Qt::TextAlignmentRole:
            // The "Used" column is always right-aligned, while the other columns use their
            // ListColumn's alignment.
            if (index.column() == addedColumn())
                return QVariant::fromValue(alignmentOf(ColumnAlign::Right));
            return QVariant::fromValue(alignmentOf(columns_[index.column()].align));
        default:
            return {};
    }
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // For the "Used" column, roles other than display and tooltip fall through to the base class,
    // because its section lies past columns_.
    if (orientation == Qt::Horizontal && section == addedColumn()) {
        if (role == Qt::DisplayRole) return QStringLiteral("Used");
        if (role == Qt::ToolTipRole)
            return QStringLiteral("Share of the distance limit set on the Progress tab");
    }
    // Vertical headers and out-of-range sections keep the base class's numbering.
    if (orientation != Qt::Horizontal || section < 0 ||
        section >= static_cast<int>(columns_.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole) return columns_[section].caption;
    return QAbstractTableModel::headerData(section, orientation, role);
}

}  // namespace kestrun
