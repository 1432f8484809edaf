// One Data tab list as a table model over the rows of its query. Rows are read
// in one query; a cell is formatted only when the view asks for it, so only
// the rows on screen cost anything beyond the read.
#pragma once

#include "logbook/ListQuery.h"

#include <QAbstractTableModel>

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
    void setRows(ListRows rows);
    const ListRows& rows() const { return rows_; }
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

  private:
    enum class Shape { Plain, Number, Date, TimeOfDay, MultiLine };

    ListId list_;
    std::vector<ListColumn> columns_;
    std::vector<Shape> shapes_;
    ListRows rows_;
    bool use24Hour_ = false;
    std::map<qint64, double> shares_;
};

}  // namespace kestrun
