// One Data tab list as a table model over the row ids of its query. The rows
// are read a page at a time as the view asks for them, and a cell is
// formatted only when it is shown, so only the rows on screen cost anything
// beyond the ids.
#pragma once

#include "logbook/ListQuery.h"

#include <QAbstractTableModel>

#include <functional>
#include <map>
#include <vector>

namespace kestrun {

class ListModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    explicit ListModel(ListId list, QObject* parent = nullptr);

    ListId list() const { return list_; }
    const std::vector<ListColumn>& columns() const { return columns_; }
    // Captions may change (the runs list's optional columns); the number of
    // columns never does.
    void setColumns(std::vector<ListColumn> columns);
    // The file the rows are read from as they are shown; null when none is
    // open.
    using DatabaseSource = std::function<const Database*()>;
    // The list's ordered ids, their rows read from the database `source`
    // gives (the one the ids were read from).
    void setRows(ListPages pages, DatabaseSource source);
    void clear();
    // A row's stored values (empty or 0 outside the list).
    qint64 integer(int row, int column) const;
    QString text(int row, int column) const;
    // Time of day as "Short Time" (24-hour) instead of "Medium Time".
    void setUse24Hour(bool on);
    // The shoes list's "Used" column after the list's own columns: each
    // pair's share of its distance limit, by shoe id. It is not a field of
    // the table, so the header menu, the query and the reports never see it.
    void setShoeShares(std::map<qint64, double> shares);
    int addedColumn() const { return list_ == ListId::Shoes ? int(columns_.size()) : -1; }

    // The text a cell shows.
    QString cellText(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  signals:
    // Reading rows for the view failed; told once, after the painting.
    void readFailed(const QString& message);

  private:
    enum class Shape { Plain, Number, Date, TimeOfDay, MultiLine };

    // The row's cells, read if need be; no page when the row cannot be read.
    ListPages::Row rowAt(int row, int column) const;

    ListId list_;
    std::vector<ListColumn> columns_;
    std::vector<Shape> shapes_;
    mutable ListPages pages_;
    DatabaseSource source_;
    const Database* readFrom_ = nullptr;
    QString readFromPath_;
    mutable bool failed_ = false;
    bool use24Hour_ = false;
    std::map<qint64, double> shares_;
};

}  // namespace kestrun
