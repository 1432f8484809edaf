/*
 * Reads one run's recorded track and shows it in a top-level window that owns the decoded
 * RecordedRun, builds every widget first and only then fills them, so fill() can rely on all the
 * pointers set in build(). The map and the profiles get pointers into the owned series, which
 * lives exactly as long as the window. Hovering the profiles moves the map's marker, dragging over
 * them highlights the stretch on the map and writes its figures, and turning tiles on in the map
 * is written back to the runners' settings.
 */
#include "recorded/RecordedRunWindow.h"

#include "logbook/HeartRateZones.h"
#include "logbook/MapTiles.h"
#include "logbook/RecordedTexts.h"
#include "recorded/Profiles.h"
#include "recorded/RouteMap.h"
#include "ui/AppState.h"
#include "ui/Failures.h"
#include "ui/MessageBox.h"
#include "ui/Product.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kestrun {

namespace {

// The share column of the zones: a bar as long as the share, the
// percentage written beside it.
class ShareBar : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Paints the zone share as a bar filling part of the cell, with the percentage text at the
    // right; the share comes from Qt::UserRole as a fraction, set in fillZones().
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The cell's background and selection, without its text.
        QStyleOptionViewItem cellOption = option;
        // initStyleOption copies the item's text into the option; keeping it aside and clearing it
        // lets the style draw background and selection without the text under the bar.
        initStyleOption(&cellOption, index);
        const QString text = cellOption.text;
        cellOption.text.clear();
        const QWidget* view = option.widget;
        QStyle* style = view ? view->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cellOption, painter, view);
        const double share = index.data(Qt::UserRole).toDouble();
        const QRect cell = option.rect.adjusted(4, 4, -4, -4);
        // Room is kept for the widest label, "100 %", plus 8 px. With a 312 px cell and a 40 px
        // label, the bar may use 312 − 48 = 264 px, so a share of 0.25 draws 66 px.
        const int textWidth = option.fontMetrics.horizontalAdvance(QStringLiteral("100 %")) + 8;
        QRect bar = cell.adjusted(0, 0, -textWidth, 0);
        // qMax keeps the width from going negative when the cell is narrower than the reserved
        // text room.
        bar.setWidth(qMax(0, qRound(bar.width() * share)));
        painter->save();
        painter->fillRect(bar, QColor(214, 69, 65));
        painter->setPen(option.palette.color(QPalette::Text));
        painter->drawText(cell, Qt::AlignRight | Qt::AlignVCenter, text);
        painter->restore();
    }
};

// Read-only tables with whole-row selection and no row numbers; each row is the font height plus 8
// px.
QTableWidget* makeTable(const QString& name) {
    auto* table = new QTableWidget;
    table->setObjectName(name);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    table->setAlternatingRowColors(true);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 8);
    return table;
}

values::Unit unitOf(const AppState& state) {
    return state.UseKilometres ? values::Unit::Kilometres : values::Unit::Miles;
}

}  // namespace

// A false result from tryOrTell, or a run with nothing recorded, gives nullptr. The window deletes
// itself on close, so the returned pointer is only good until then.
RecordedRunWindow* RecordedRunWindow::open(AppState& state, RunId run, QWidget* parent) {
    if (!state.LogDb) return nullptr;
    const values::Unit unit = unitOf(state);
    std::unique_ptr<RecordedRun> recorded;
    QString caption;
    const bool read = tryOrTell(parent, [&] {
        std::optional<ZoneLimits> zones;
        // Zone limits are read only when there is a runners database and a current runner;
        // otherwise no zones are passed and the zones tab later asks for heart-rate settings.
        if (state.RunnersDb && state.CurrentRunnerId)
            zones = zoneLimits(readHeartRateSettings(state.RunnersDb->db(), state.CurrentRunnerId));
        auto loaded = loadRecordedRun(state.LogDb->db(), run, unit, zones);
        // An empty result leaves `recorded` null, which the check below turns into the
        // not-imported message rather than a failure.
        if (!loaded) return;
        recorded = std::make_unique<RecordedRun>(std::move(*loaded));
        const std::optional<Run> row = state.LogDb->run(run.value);
        // Without a log row the caption still gets built, from an invalid date and a distance of
        // 0.
        caption = recorded::windowCaption(row ? row->date : QDate(), row ? row->disttot : 0, unit);
    });
    if (!read) return nullptr;
    if (!recorded) {
        MessageBox::information(parent, product::kName,
                                QStringLiteral("This run was not imported from a watch file, so "
                                               "there is no recorded data to show."));
        return nullptr;
    }
    auto* window = new RecordedRunWindow(state, std::move(recorded), caption, parent);
    window->show();
    return window;
}

RecordedRunWindow::RecordedRunWindow(AppState& state, std::unique_ptr<RecordedRun> recorded,
                                     const QString& caption, QWidget* parent)
    : QWidget(parent, Qt::Window),
      state_(state),
      unit_(unitOf(state)),
      recorded_(std::move(recorded)) {
    // Qt::Window in the constructor makes this a separate window even with a parent;
    // WA_DeleteOnClose frees it, and with it the recorded run, when closed.
    setObjectName(QStringLiteral("RecordedRun"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption);
    build();
    fill();
}

RecordedRunWindow::~RecordedRunWindow() = default;

void RecordedRunWindow::build() {
    auto* layout = new QVBoxLayout(this);
    summary_ = new QLabel;
    summary_->setObjectName(QStringLiteral("lblRecordedSummary"));
    summary_->setWordWrap(true);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont strong = summary_->font();
    strong.setBold(true);
    summary_->setFont(strong);
    layout->addWidget(summary_);

    map_ = new RouteMap;
    map_->setObjectName(QStringLiteral("RouteMap"));
    profiles_ = new Profiles;
    profiles_->setObjectName(QStringLiteral("Profiles"));

    // Side by side on a wide screen, the map above the profiles otherwise.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen, 1366 × 768 is assumed, which lays the map beside the profiles.
    const QSize available = screen ? screen->availableSize() : QSize(1366, 768);
    auto* top = new QSplitter(available.width() >= 1000 ? Qt::Horizontal : Qt::Vertical);
    top->setChildrenCollapsible(false);
    top->addWidget(map_);
    top->addWidget(profiles_);
    // The map takes two parts of the split and the profiles three.
    top->setStretchFactor(0, 2);
    top->setStretchFactor(1, 3);

    stretch_ = new QLabel(QStringLiteral("Drag over the profiles to see a stretch's figures."));
    stretch_->setObjectName(QStringLiteral("lblStretch"));

    tabs_ = new QTabWidget;
    tabs_->setObjectName(QStringLiteral("tabRecorded"));
    splits_ = makeTable(QStringLiteral("tblSplits"));
    laps_ = makeTable(QStringLiteral("tblRecordedLaps"));
    zones_ = makeTable(QStringLiteral("tblZones"));
    // Column 3 of the zones table is the share, drawn as a bar by ShareBar.
    zones_->setItemDelegateForColumn(3, new ShareBar(zones_));
    auto* zonesPage = new QWidget;
    auto* zonesLayout = new QVBoxLayout(zonesPage);
    zonesHeading_ = new QLabel;
    zonesHeading_->setObjectName(QStringLiteral("lblZonesHeading"));
    zonesHeading_->setWordWrap(true);
    zonesLayout->addWidget(zonesHeading_);
    zonesLayout->addWidget(zones_);
    tabs_->addTab(splits_, QStringLiteral("&Splits"));
    tabs_->addTab(laps_, QStringLiteral("&Laps"));
    tabs_->addTab(zonesPage, QStringLiteral("Heart Rate &Zones"));

    auto* bottom = new QWidget;
    auto* bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->addWidget(stretch_);
    bottomLayout->addWidget(tabs_);

    auto* body = new QSplitter(Qt::Vertical);
    body->setChildrenCollapsible(false);
    body->addWidget(top);
    body->addWidget(bottom);
    body->setStretchFactor(0, 3);
    body->setStretchFactor(1, 2);
    layout->addWidget(body, 1);

    // A hovered index goes straight to the map; -1 from the profiles clears the map marker, since
    // the map finds no positioned point for a negative index.
    connect(profiles_, &Profiles::pointHovered, map_, &RouteMap::setMarker);
    connect(profiles_, &Profiles::stretchSelected, this, &RecordedRunWindow::showStretch);
    connect(map_, &RouteMap::tilesTurnedOn, this, &RecordedRunWindow::storeTilesOn);

    // At most 1280 × 760, leaving room at the screen edges; on 1366 × 768 this gives 1280 × 708.
    const QSize wanted(qMin(available.width() - 40, 1280), qMin(available.height() - 60, 760));
    resize(wanted);
}

void RecordedRunWindow::fill() {
    const RecordedRun& run = *recorded_;
    summary_->setText(recorded::summaryText(run, unit_));
    if (state_.RunnersDb) {
        // A failure reading tile settings does not stop the rest of the window from filling; the
        // map keeps whatever settings it had.
        tryOrTell(this,
                  [&] { map_->setTileSettings(readMapTileSettings(state_.RunnersDb->db())); });
    }
    map_->setTrack(&run.series, unit_);
    profiles_->setSeries(&run.series, unit_);

    const recorded::TableTexts splits = recorded::splitsTable(run, unit_);
    fillTable(splits_, splits.headers, splits.rows);
    const recorded::TableTexts laps = recorded::lapsTable(run, unit_);
    fillTable(laps_, laps.headers, laps.rows);
    // With no laps, any rows lapsTable produced are dropped and the Laps tab explains why through
    // its tool tip.
    if (run.laps.empty()) {
        laps_->setRowCount(0);
        tabs_->setTabToolTip(1, QStringLiteral("The file has no laps."));
    }
    fillZones();
}

void RecordedRunWindow::fillTable(QTableWidget* table, const QStringList& headers,
                                  const std::vector<QStringList>& rows) {
    // The column count comes from the headers; the first column is left-aligned and every other
    // one right-aligned, as numbers.
    table->setColumnCount(int(headers.size()));
    table->setHorizontalHeaderLabels(headers);
    table->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        for (int c = 0; c < int(rows[size_t(r)].size()); ++c) {
            auto* item = new QTableWidgetItem(rows[size_t(r)][c]);
            item->setTextAlignment(Qt::AlignVCenter | (c == 0 ? Qt::AlignLeft : Qt::AlignRight));
            table->setItem(r, c, item);
        }
    }
    table->resizeColumnsToContents();
}

void RecordedRunWindow::fillZones() {
    const RecordedRun& run = *recorded_;
    // Three outcomes: no heart rate recorded, heart rate but no zone limits, or the filled table;
    // the first two hide the table and leave only the heading.
    if (!run.series.hasHeartRate) {
        zonesHeading_->setText(QStringLiteral("This run was recorded without heart rate."));
        zones_->hide();
        return;
    }
    if (!run.zones) {
        zonesHeading_->setText(
            QStringLiteral("Enter your maximum and resting heart rate, or your own zone limits, "
                           "under Heart Rate in Preferences to see the time in each zone."));
        zones_->hide();
        return;
    }
    zonesHeading_->setText(run.zones->limits.heading);
    std::vector<QStringList> rows;
    const std::vector<recorded::ZoneRow> zoneRows = recorded::zoneRows(*run.zones);
    for (const recorded::ZoneRow& z : zoneRows)
        rows.push_back({z.zone, z.range, z.time, QString::number(qRound(z.share * 100)) + " %"});
    fillTable(zones_,
              {QStringLiteral("Zone"), QStringLiteral("Heart rate"), QStringLiteral("Time"),
               QStringLiteral("Share")},
              rows);
    // The exact share goes into UserRole after fillTable, which creates the items; ShareBar reads
    // it to size the bar.
    for (int r = 0; r < int(zoneRows.size()); ++r)
        zones_->item(r, 3)->setData(Qt::UserRole, zoneRows[size_t(r)].share);
    zones_->setColumnWidth(3, 320);
    // The five zones whole, without a scroll bar.
    int height = zones_->horizontalHeader()->sizeHint().height() + 2 * zones_->frameWidth();
    for (int r = 0; r < zones_->rowCount(); ++r) height += zones_->rowHeight(r);
    zones_->setMinimumHeight(height);
}

void RecordedRunWindow::showStretch(int from, int to) {
    // The map highlight is set even for -1, -1, which is how a cleared selection removes it from
    // the map.
    map_->setHighlight(from, to);
    if (from < 0 || to < from) {
        stretch_->setText(QStringLiteral("Drag over the profiles to see a stretch's figures."));
        return;
    }
    stretch_->setText(
        recorded::stretchText(stretchFigures(recorded_->series, size_t(from), size_t(to)), unit_));
}

void RecordedRunWindow::storeTilesOn() {
    if (!state_.RunnersDb) return;
    tryOrTell(this, [&] {
        Database& db = state_.RunnersDb->db();
        // The stored settings are read fresh and only tilesOn changed, so every other stored tile
        // setting is written back as it was.
        MapTileSettings settings = readMapTileSettings(db);
        settings.tilesOn = true;
        writeMapTileSettings(db, settings);
    });
}

}  // namespace kestrun
