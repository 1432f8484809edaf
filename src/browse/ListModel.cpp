#include "browse/ListModel.h"

#include "logbook/Database.h"
#include "logbook/Logbook.h"
#include "logbook/MultiLine.h"
#include "logbook/ShoeLimits.h"
#include "logbook/Values.h"

#include <QLocale>
#include <QTime>

namespace kestrun {

ListModel::ListModel(ListId list, QObject* parent) : QAbstractTableModel(parent), list_(list) {
    setColumns(listInfo(list).columns);
}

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
    if (!columns_.empty())
        emit headerDataChanged(Qt::Horizontal, 0, static_cast<int>(columns_.size()) - 1);
}

void ListModel::setRows(ListPages pages, DatabaseSource source) {
    beginResetModel();
    pages_ = std::move(pages);
    source_ = std::move(source);
    readFrom_ = source_ ? source_() : nullptr;
    readFromPath_ = readFrom_ ? readFrom_->path() : QString();
    failed_ = false;
    endResetModel();
}

void ListModel::clear() {
    setRows({}, {});
}

void ListModel::setUse24Hour(bool on) {
    if (use24Hour_ == on) return;
    use24Hour_ = on;
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void ListModel::setShoeShares(std::map<qint64, double> shares) {
    shares_ = std::move(shares);
    const int added = addedColumn();
    if (added >= 0 && rowCount() > 0)
        emit dataChanged(index(0, added), index(rowCount() - 1, added));
}

ListPages::Row ListModel::rowAt(int row, int column) const {
    if (row < 0 || row >= pages_.rowCount() || column < 0 || column >= pages_.columnCount() ||
        failed_ || !source_)
        return {};
    // The ids belong to the file they were read from; another file opened
    // since shows nothing until the list is read again.
    const Database* db = source_();
    if (!db || db != readFrom_ || db->path() != readFromPath_) return {};
    try {
        return pages_.row(*db, row);
    } catch (const Error& e) {
        failed_ = true;
        // Not from inside a paint: the message box waits for the event loop.
        auto* self = const_cast<ListModel*>(this);
        QMetaObject::invokeMethod(
            self, [self, message = e.message()] { emit self->readFailed(message); },
            Qt::QueuedConnection);
        return {};
    }
}

qint64 ListModel::integer(int row, int column) const {
    const ListPages::Row r = rowAt(row, column);
    return r.page ? r.page->integer(r.row, column) : 0;
}

QString ListModel::text(int row, int column) const {
    const ListPages::Row r = rowAt(row, column);
    return r.page ? r.page->text(r.row, column) : QString();
}

QString ListModel::cellText(int row, int column) const {
    if (column >= 0 && column == addedColumn()) {
        if (row < 0 || row >= rowCount()) return {};
        const auto it = shares_.find(text(row, listInfo(list_).idColumn).trimmed().toLongLong());
        return it == shares_.end() ? QString() : progress::shareText(it->second);
    }
    const ListPages::Row r = rowAt(row, column);
    if (!r.page) return {};
    const ListRows& rows = *r.page;
    row = r.row;
    if (rows.isNull(row, column)) return {};
    switch (shapes_[column]) {
        case Shape::Number: {
            if (rows.type(row, column) == ListRows::Type::Text) return rows.text(row, column);
            QLocale locale;
            locale.setNumberOptions(QLocale::OmitGroupSeparator);
            return locale.toString(rows.real(row, column), 'f', QLocale::FloatingPointShortest);
        }
        case Shape::Date: {
            const QString stored = rows.text(row, column);
            const QDate date = dateFromStored(stored);
            return date.isValid() ? values::shortDateText(date) : stored;
        }
        case Shape::TimeOfDay: {
            const QString stored = rows.text(row, column);
            const QTime time = QTime::fromString(stored, Qt::ISODate);
            return time.isValid() ? values::timeOfDayText(time, use24Hour_) : stored;
        }
        case Shape::MultiLine:
            // One line per row in the grid; the editors show the line breaks.
            return fromStoredText(rows.text(row, column))
                .replace(QLatin1Char('\n'), QLatin1Char(' '));
        case Shape::Plain:
            break;
    }
    return rows.text(row, column);
}

int ListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : pages_.rowCount();
}

int ListModel::columnCount(const QModelIndex& parent) const {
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
            if (index.column() == addedColumn())
                return QVariant::fromValue(alignmentOf(ColumnAlign::Right));
            return QVariant::fromValue(alignmentOf(columns_[index.column()].align));
        default:
            return {};
    }
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && section == addedColumn()) {
        if (role == Qt::DisplayRole) return QStringLiteral("Used");
        if (role == Qt::ToolTipRole)
            return QStringLiteral("Share of the distance limit set on the Progress tab");
    }
    if (orientation != Qt::Horizontal || section < 0 ||
        section >= static_cast<int>(columns_.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole) return columns_[section].caption;
    return QAbstractTableModel::headerData(section, orientation, role);
}

}  // namespace kestrun
