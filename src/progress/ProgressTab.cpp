/*
 * Runs the Progress tab: the personal record board with its filters, the shoe limits, the per-type
 * record and race marks with default shoes, the year's goal with a cumulative distance chart, and
 * the race predictions. load() refills all of these from the session's logbook. Every table or
 * combo refill sets filling_, so the change signals that the refill itself fires are ignored by
 * the edit handlers. Edits go through write(), which reports a failure and reloads everything from
 * the database so the screen never shows an unsaved value. Writing and table creation happen only
 * while the session has no ReadOnlyReason.
 */
#include "progress/ProgressTab.h"

#include "logbook/Clock.h"
#include "logbook/Goals.h"
#include "logbook/ProgressStore.h"
#include "logbook/ProgressTexts.h"
#include "logbook/RecordBoard.h"
#include "logbook/ShoeLimits.h"
#include "ui/AppState.h"
#include "ui/BusyDialog.h"
#include "ui/Failures.h"
#include "ui_ProgressTab.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHeaderView>
#include <QLegendMarker>
#include <QLineSeries>
#include <QTableWidget>
#include <QValueAxis>

#include <set>

namespace kestrun {

namespace {

void fillTable(QTableWidget* table, const QStringList& headers,
               const std::vector<QStringList>& lines) {
    // Rows shorter than the header list leave their remaining cells empty; the table takes
    // ownership of every item created here.
    table->clearContents();
    table->setColumnCount(int(headers.size()));
    table->setHorizontalHeaderLabels(headers);
    table->setRowCount(int(lines.size()));
    for (int r = 0; r < int(lines.size()); ++r)
        for (int c = 0; c < int(lines[size_t(r)].size()); ++c)
            table->setItem(r, c, new QTableWidgetItem(lines[size_t(r)][c]));
    table->resizeColumnsToContents();
}

QTableWidgetItem* checkItem(bool on) {
    auto* item = new QTableWidgetItem;
    // The item is checkable but has no editable text, so toggling it fires cellChanged on its
    // column.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    return item;
}

QTableWidgetItem* fixedItem(const QString& text, qint64 id = 0) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    // The catalog id is kept in UserRole; shoeEdited and typeEdited read it back from column 0 to
    // know which row was changed.
    item->setData(Qt::UserRole, id);
    return item;
}

}  // namespace

ProgressTab::ProgressTab(Session& state, QWidget* parent)
    : QWidget(parent), state_(state), ui_(std::make_unique<Ui::ProgressTab>()) {
    ui_->setupUi(this);
    chart_ = new QChartView(new QChart, this);
    chart_->setObjectName(QStringLiteral("chartYearToDate"));
    chart_->setRenderHint(QPainter::Antialiasing);
    chart_->setMinimumHeight(160);
    ui_->ytdLayout->addWidget(chart_, 1);
    ui_->tblShoes->setEditTriggers(QAbstractItemView::DoubleClicked |
                                   QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed);
    for (QComboBox* c : {ui_->cmbRecType, ui_->cmbRecCourse, ui_->cmbRecYear})
        connect(c, &QComboBox::currentIndexChanged, this, [this] {
            // The guard stops fillFilters' own clear() and addItem() calls from running a query
            // for every change.
            if (!filling_) tryOrTell(this, [this] { showRecords(); });
        });
    connect(ui_->tblShoes, &QTableWidget::cellChanged, this, &ProgressTab::shoeEdited);
    connect(ui_->tblTypes, &QTableWidget::cellChanged, this, &ProgressTab::typeEdited);
    connect(ui_->cmdSaveGoal, &QPushButton::clicked, this, &ProgressTab::saveGoal);
}

ProgressTab::~ProgressTab() = default;

values::Unit ProgressTab::unit() const {
    return state_.UseKilometres ? values::Unit::Kilometres : values::Unit::Miles;
}

bool ProgressTab::canWrite() const {
    return state_.ReadOnlyReason.isEmpty();
}

bool ProgressTab::write(const QString& what, const std::function<void()>& work) {
    // tryOrTell gives true when the work ran through. Otherwise, after the message, load()
    // rebuilds every section from the database so the edited cell goes back to its stored value.
    if (tryOrTell(this, work,
                  {QStringLiteral("The %1 was not saved; nothing was changed.").arg(what)}))
        return true;
    load();
    return false;
}

void ProgressTab::load() {
    if (!state_.LogDb) return;
    tryOrTell(this, [this] {
        // Tables are only created on a writable logbook; on a read-only one showRecords finds them
        // missing and shows a note instead.
        if (canWrite()) progress::addTables(*state_.LogDb);
        // The filters are filled before showRecords, which reads the current data of all three
        // combos.
        fillFilters();
        showRecords();
        showShoes();
        showTypes();
        showGoal();
        showPredictions();
    });
}

void ProgressTab::fillFilters() {
    const Logbook& book = *state_.LogDb;
    filling_ = true;
    const auto keep = [](QComboBox* c) { return c->currentData(); };
    // The choices are saved by their data, not their index, and restored by findData after the
    // refill; a choice that no longer exists, such as a deleted type, falls back to index 0.
    const QVariant type = keep(ui_->cmbRecType), course = keep(ui_->cmbRecCourse),
                   year = keep(ui_->cmbRecYear);
    ui_->cmbRecType->clear();
    ui_->cmbRecType->addItem(QStringLiteral("Counting types"), 0);
    // Data 0 is "Counting types", -1 is "All types" and any other value is a type id; showRecords
    // turns these into the filter.
    ui_->cmbRecType->addItem(QStringLiteral("All types"), -1);
    for (const CatalogItem& t : book.catalogItems(CatalogKind::Type))
        ui_->cmbRecType->addItem(t.name, t.id);
    ui_->cmbRecCourse->clear();
    ui_->cmbRecCourse->addItem(QStringLiteral("All courses"), 0);
    for (const CatalogItem& c : book.catalogItems(CatalogKind::Course))
        ui_->cmbRecCourse->addItem(c.name, c.id);
    ui_->cmbRecYear->clear();
    ui_->cmbRecYear->addItem(QStringLiteral("All years"), 0);
    // std::greater lists the years newest first, right after "All years".
    std::set<int, std::greater<>> years;
    for (const progress::DayTotal& d : progress::dayTotals(book.db())) years.insert(d.date.year());
    for (int y : years) ui_->cmbRecYear->addItem(QString::number(y), y);
    for (auto [combo, value] :
         {std::pair{ui_->cmbRecType, type}, {ui_->cmbRecCourse, course}, {ui_->cmbRecYear, year}}) {
        const int at = combo->findData(value);
        combo->setCurrentIndex(at < 0 ? 0 : at);
    }
    filling_ = false;
}

void ProgressTab::showRecords() {
    const Database& db = state_.LogDb->db();
    ui_->lblRecNote->clear();
    // The board works from prepared data kept per unit, so switching between miles and kilometres
    // may need a fresh preparation.
    if (!progress::recordsReady(db, unit())) {
        if (!canWrite() || !progress::hasTables(db)) {
            ui_->tblRecords->setRowCount(0);
            ui_->lblRecNote->setText(
                QStringLiteral("The records are worked out when the logbook can be written."));
            return;
        }
        // The first fill reads every run (over a second at 100,000 runs).
        BusyDialog busy(this, QStringLiteral("Working out the records…"));
        try {
            progress::prepareRecords(db, unit(), busy.progress());
        } catch (const QueryCancelled&) {
            busy.hide();
            ui_->tblRecords->setRowCount(0);
            ui_->lblRecNote->setText(
                QStringLiteral("The records were not worked out: stopped. They are worked out "
                               "again when the board is next shown."));
            return;
        }
    }
    progress::RecordFilter f;
    const qint64 type = ui_->cmbRecType->currentData().toLongLong();
    // Combo data -1 sets allTypes with typeId 0, 0 keeps typeId 0 without allTypes, and an id such
    // as 7 gives typeId 7. Course and year pass 0 for their "All" entries.
    f.allTypes = type < 0;
    f.typeId = std::max<qint64>(type, 0);
    f.courseId = ui_->cmbRecCourse->currentData().toLongLong();
    f.year = ui_->cmbRecYear->currentData().toInt();
    fillTable(ui_->tblRecords, progress::boardHeaders(unit()),
              progress::boardLines(progress::recordBoard(db, unit(), f), unit()));
}

void ProgressTab::showShoes() {
    const Database& db = state_.LogDb->db();
    const auto limits = progress::shoeLimits(db);
    const auto used = progress::shoeDistances(db);
    const auto shoes = state_.LogDb->catalogItems(CatalogKind::Shoe);
    filling_ = true;
    QTableWidget* t = ui_->tblShoes;
    t->clearContents();
    t->setColumnCount(5);
    t->setHorizontalHeaderLabels({QStringLiteral("Shoes"), values::distanceCaption(unit()),
                                  QStringLiteral("Limit"), QStringLiteral("Used"),
                                  QStringLiteral("Retired")});
    t->setRowCount(int(shoes.size()));
    for (int r = 0; r < int(shoes.size()); ++r) {
        const CatalogItem& s = shoes[size_t(r)];
        const auto l = limits.find(s.id);
        // A shoe with no stored limit gets 0, which shows as a blank cell; a shoe with no runs
        // gets distance 0.
        const double limit = l == limits.end() ? 0 : l->second.limit;
        const double distance = used.count(s.id) ? used.at(s.id) : 0;
        t->setItem(r, 0, fixedItem(s.name, s.id));
        t->setItem(r, 1, fixedItem(progress::distanceText(distance)));
        auto* limitItem =
            new QTableWidgetItem(limit > 0 ? values::plainNumberText(limit) : QString());
        // Only the limit cell is editable, and only on a writable logbook; the retired box is
        // disabled completely when read-only.
        limitItem->setFlags(canWrite() ? Qt::ItemIsEnabled | Qt::ItemIsEditable
                                       : Qt::ItemIsEnabled);
        t->setItem(r, 2, limitItem);
        t->setItem(r, 3, fixedItem(progress::shareText(progress::shoeShare(distance, limit))));
        auto* retired = checkItem(l != limits.end() && l->second.retired);
        if (!canWrite()) retired->setFlags(Qt::NoItemFlags);
        t->setItem(r, 4, retired);
    }
    t->resizeColumnsToContents();
    filling_ = false;
}

void ProgressTab::shoeEdited(int row, int column) {
    if (filling_ || (column != 2 && column != 4)) return;
    QTableWidget* t = ui_->tblShoes;
    progress::ShoeLimit l;
    l.shoeId = t->item(row, 0)->data(Qt::UserRole).toLongLong();
    // All three cells are read, so one write stores both the limit and the retired mark whichever
    // of the two was changed; a negative number is stored as 0.
    l.limit = std::max(0.0, values::leadingNumber(t->item(row, 2)->text()));
    l.retired = t->item(row, 4)->checkState() == Qt::Checked;
    if (write(QStringLiteral("shoe limit"),
              [&] { progress::writeShoeLimit(state_.LogDb->db(), l); }))
        showShoes();
}

void ProgressTab::showTypes() {
    const Database& db = state_.LogDb->db();
    const auto marks = progress::typeMarks(db);
    const auto defaults = progress::typeDefaultShoes(db);
    const auto types = state_.LogDb->catalogItems(CatalogKind::Type);
    const auto shoes = state_.LogDb->catalogItems(CatalogKind::Shoe);
    filling_ = true;
    QTableWidget* t = ui_->tblTypes;
    t->clearContents();
    t->setColumnCount(4);
    t->setHorizontalHeaderLabels({QStringLiteral("Type"), QStringLiteral("Counts for records"),
                                  QStringLiteral("Race"), QStringLiteral("Default shoes")});
    t->setRowCount(int(types.size()));
    for (int r = 0; r < int(types.size()); ++r) {
        const CatalogItem& type = types[size_t(r)];
        const auto m = marks.find(type.id);
        t->setItem(r, 0, fixedItem(type.name, type.id));
        // Without a stored mark a type counts for records and is not a race.
        t->setItem(r, 1, checkItem(m == marks.end() || !m->second.notCounting));
        t->setItem(r, 2, checkItem(m != marks.end() && m->second.race));
        auto* pick = new QComboBox(t);
        pick->setObjectName(QStringLiteral("cmbDefaultShoe_%1").arg(type.id));
        pick->addItem(QString(), 0);
        for (const CatalogItem& s : shoes) pick->addItem(s.name, s.id);
        const auto d = defaults.find(type.id);
        // A blank entry with data 0 means no default. When the stored shoe is no longer listed,
        // findData gives -1 and the blank entry is chosen.
        pick->setCurrentIndex(d == defaults.end() ? 0 : std::max(0, pick->findData(d->second)));
        pick->setEnabled(canWrite());
        // The id is copied because the lambda outlives the loop's reference to type.
        const qint64 typeId = type.id;
        // The index is set above before this connection exists, so building the combo never
        // writes; the write itself is made on every pick, and a failure reloads the tab.
        connect(pick, &QComboBox::currentIndexChanged, this, [this, pick, typeId] {
            if (filling_) return;
            const qint64 shoe = pick->currentData().toLongLong();
            write(QStringLiteral("default shoes"),
                  [&] { progress::writeTypeDefaultShoe(state_.LogDb->db(), typeId, shoe); });
        });
        t->setCellWidget(r, 3, pick);
        if (!canWrite()) {
            t->item(r, 1)->setFlags(Qt::NoItemFlags);
            t->item(r, 2)->setFlags(Qt::NoItemFlags);
        }
    }
    t->resizeColumnsToContents();
    filling_ = false;
}

void ProgressTab::typeEdited(int row, int column) {
    if (filling_ || (column != 1 && column != 2)) return;
    QTableWidget* t = ui_->tblTypes;
    progress::TypeMark m;
    m.typeId = t->item(row, 0)->data(Qt::UserRole).toLongLong();
    m.notCounting = t->item(row, 1)->checkState() != Qt::Checked;
    m.race = t->item(row, 2)->checkState() == Qt::Checked;
    if (write(QStringLiteral("type's setting"),
              [&] { progress::writeTypeMark(state_.LogDb->db(), m); })) {
        showRecords();
        showPredictions();
    }
}

void ProgressTab::showGoal() {
    const Database& db = state_.LogDb->db();
    const QDate today = Clock::today();
    // A year with no stored goal shows an empty goal for this year, so both inputs are blank.
    const progress::Goal goal =
        progress::goal(db, today.year()).value_or(progress::Goal{today.year()});
    const auto days = progress::dayTotals(db);
    const auto lines = progress::yearLines(days, today);
    const auto texts =
        progress::goalTexts(goal, progress::goalFigures(goal, days, today), lines, unit());
    ui_->lblGoalYear->setText(QStringLiteral("Goal for %1").arg(today.year()));
    ui_->txtGoalDistance->setText(goal.distance > 0 ? values::plainNumberText(goal.distance)
                                                    : QString());
    ui_->txtGoalRuns->setText(goal.runs > 0 ? QString::number(goal.runs) : QString());
    ui_->txtGoalDistance->setReadOnly(!canWrite());
    ui_->txtGoalRuns->setReadOnly(!canWrite());
    ui_->cmdSaveGoal->setEnabled(canWrite());
    ui_->cmdSaveGoal->setToolTip(state_.ReadOnlyReason);
    ui_->lblGoalDone->setText(texts.done);
    ui_->lblGoalLeft->setText(texts.left);
    ui_->lblGoalPerWeek->setText(texts.perWeek);
    ui_->lblGoalRunCount->setText(texts.runs);
    ui_->lblYearAhead->setText(texts.versusLastYear);

    QChart* chart = chart_->chart();
    chart->removeAllSeries();
    // removeAxis hands the axis back to us rather than deleting it.
    for (QAbstractAxis* a : chart->axes()) {
        chart->removeAxis(a);
        delete a;
    }
    auto* x = new QValueAxis;
    x->setRange(1, 366);
    x->setLabelFormat(QStringLiteral("%d"));
    x->setTitleText(QStringLiteral("Day of the year"));
    auto* y = new QValueAxis;
    y->setTitleText(values::distanceCaption(unit()));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    double top = 0;
    for (const progress::YearLine& line : lines) {
        auto* series = new QLineSeries;
        series->setName(QString::number(line.year));
        QList<QPointF> points;
        points.reserve(qsizetype(line.cumulative.size()));
        for (size_t i = 0; i < line.cumulative.size(); ++i)
            points.append(QPointF(double(i + 1), line.cumulative[i]));
        if (!line.cumulative.empty()) top = std::max(top, line.cumulative.back());
        series->replace(points);
        const bool current = line.year == today.year();
        const bool last = line.year == today.year() - 1;
        // This year is drawn red at width 3, last year blue at width 2 and every older year grey
        // at width 1.
        QPen pen(current ? QColor(200, 30, 30)
                 : last  ? QColor(30, 90, 200)
                         : QColor(170, 170, 170));
        pen.setWidthF(current ? 3 : last ? 2 : 1);
        series->setPen(pen);
        chart->addSeries(series);
        series->attachAxis(x);
        series->attachAxis(y);
        // Older years are the background; the legend names this year and the last.
        if (!current && !last)
            for (QLegendMarker* m : chart->legend()->markers(series)) m->setVisible(false);
    }
    // The top covers the highest yearly total and the goal distance so the target fits, and it
    // never falls below 1, so an empty logbook still gets an axis from 0 to 1.
    y->setRange(0, std::max(1.0, std::max(top, goal.distance)));
    y->applyNiceNumbers();
    chart->legend()->setAlignment(Qt::AlignRight);
}

void ProgressTab::saveGoal() {
    progress::Goal goal;
    // The goal is always saved for the current year, whatever year the inputs were loaded for.
    goal.year = Clock::today().year();
    goal.distance = std::max(0.0, values::leadingNumber(ui_->txtGoalDistance->text()));
    // The runs are rounded to a whole number, and negative entries for either field are stored as
    // 0.
    goal.runs = std::max(0, values::roundToInt(values::leadingNumber(ui_->txtGoalRuns->text())));
    if (write(QStringLiteral("goal"), [&] { progress::writeGoal(state_.LogDb->db(), goal); }))
        showGoal();
}

void ProgressTab::showPredictions() {
    // Only races from the last twelve months feed the predictions.
    const QDate from = Clock::today().addMonths(-12);
    const auto set = predictions::predict(progress::races(state_.LogDb->db(), unit(), from),
                                          predictions::raceDistances());
    fillTable(ui_->tblPredictions, progress::predictionHeaders(set),
              progress::predictionLines(set, unit()));
    ui_->lblExponent->setText(progress::exponentText(set));
    fillTable(ui_->tblRaces, progress::raceHeaders(unit()), progress::raceLines(set, unit()));
}

}  // namespace kestrun
