/*
 * Builds the import dialog, in which watch files are read into rows that the runner can tick, edit
 * and import into the logbook. addFiles queues paths. startReading hands one batch to a worker
 * thread that fills a shared Reading object, and a 50 ms timer polls its counter for the progress
 * bar. When the thread finishes, readingDone moves the results into rows_, has the logbook check
 * them, adds them to the table and starts any batch queued in the meantime. Edits to the table
 * flow back into rows_ through cellChanged and syncRow, with filling_ muting that path while the
 * code itself writes cells. importTicked saves the ticked rows, then tells the desktop and the
 * runner what changed.
 */
#include "importing/ImportRuns.h"

#include "logbook/Clock.h"
#include "logbook/Database.h"
#include "logbook/Pickers.h"
#include "logbook/SaveNotes.h"
#include "logbook/Snapshots.h"
#include "ui/AppState.h"
#include "ui/DesktopApi.h"
#include "ui/Failures.h"
#include "ui/MessageBox.h"
#include "ui/Product.h"
#include "ui/RecordNews.h"
#include "ui_ImportRuns.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QThread>
#include <QTimer>

#include <atomic>

namespace kestrun {

using importing::ImportRow;
using importing::RowState;

namespace {

// The chooser is a function-local static shared by every dialog. While it is empty, chooseFiles
// falls back to the file dialog.
std::function<QStringList(QWidget*)>& fileChooser() {
    static std::function<QStringList(QWidget*)> chooser;
    return chooser;
}

// The first name the typed text begins (ignoring case), as the entry
// screen's pickers highlight it.
QString highlightedName(const QStringList& names, const QString& typed) {
    // An empty typed text matches nothing, rather than matching the first name. Names are tried in
    // list order, so with "Park" and "Parkway" listed, typing "par" gives "Park".
    if (typed.isEmpty()) return {};
    for (const QString& name : names) {
        if (name.startsWith(typed, Qt::CaseInsensitive)) return name;
    }
    return {};
}

// Course, type and shoe cells: the catalog's names to pick from, a typed
// prefix completing to the name it begins; a new name stays and makes the
// item when the runs are imported.
class CatalogDelegate : public QStyledItemDelegate {
  public:
    CatalogDelegate(QStringList names, QObject* parent)
        : QStyledItemDelegate(parent), names_(std::move(names)) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        auto* box = new QComboBox(parent);
        box->setEditable(true);
        // NoInsert keeps a typed new name out of the combo's list, so it lives only in the cell
        // until the import creates the item.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->addItems(names_);
        box->completer()->setCaseSensitivity(Qt::CaseInsensitive);
        box->completer()->setCompletionMode(QCompleter::PopupCompletion);
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* box = static_cast<QComboBox*>(editor);
        box->setCurrentText(index.data(Qt::EditRole).toString());
        box->lineEdit()->selectAll();
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        const QString typed = static_cast<QComboBox*>(editor)->currentText();
        model->setData(index, completed(typed), Qt::EditRole);
    }
    QString completed(const QString& typed) const {
        // When isNoItem accepts the trimmed text, the cell is stored empty. Otherwise the typed
        // text goes to completeTyped together with the first catalog name it begins.
        if (isNoItem(typed.trimmed())) return QString();
        return completeTyped(typed, highlightedName(names_, typed));
    }

  private:
    QStringList names_;
};

// The time cell is left empty when hours, minutes and seconds are all zero, rather than showing a
// zero time.
QString timeOfRow(const ImportRow& row) {
    return row.run.hrstot || row.run.mintot || row.run.sectot ? row.run.totalTime.trimmed()
                                                              : QString();
}

}  // namespace

// Shared by the dialog and the worker thread through a shared_ptr, so it outlives whichever of the
// two goes first. The thread writes results[i] and then raises done to i + 1, so the results of
// every index below done are complete. cancel is checked between files and also passed into
// readRows. thread is cleared once the thread has finished.
struct ImportRuns::Reading {
    QStringList paths;
    importing::ImportSettings settings;
    std::vector<std::vector<ImportRow>> results;
    std::atomic<int> done{0};
    std::atomic_bool cancel{false};
    QThread* thread = nullptr;
};

ImportRuns::ImportRuns(Session& state, DesktopApi& desktop, QWidget* parent)
    : QDialog(parent), state_(state), desktop_(desktop), ui_(std::make_unique<Ui::ImportRuns>()) {
    ui_->setupUi(this);
    QTableWidget* list = ui_->ImportList;
    list->setColumnCount(ColumnCount);
    list->setHorizontalHeaderLabels(
        {QStringLiteral("Import"), QStringLiteral("File"), QStringLiteral("Date"),
         QStringLiteral("Start"), QStringLiteral("Distance"), QStringLiteral("Time"),
         QStringLiteral("Pace"), QStringLiteral("Laps"), QStringLiteral("Course"),
         QStringLiteral("Type"), QStringLiteral("Shoes"), QStringLiteral("Status")});
    list->verticalHeader()->hide();
    list->horizontalHeader()->setStretchLastSection(true);
    list->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    ui_->ReadingFrame->hide();

    // The unit is taken from the session before any logbook access, so it is set even if reading
    // the settings fails.
    const values::Unit unit = state_.UseKilometres ? values::Unit::Kilometres : values::Unit::Miles;
    Runner runner;
    // If the logbook cannot be read, the failure is shown and the dialog still opens with default
    // settings and without the picker delegates.
    try {
        if (state_.RunnersDb) {
            if (auto r = state_.RunnersDb->runner(state_.CurrentRunnerId)) runner = *r;
        }
        if (state_.LogDb) {
            settings_ = importing::readSettings(*state_.LogDb, unit, runner);
            list->setItemDelegateForColumn(
                ColCourse,
                new CatalogDelegate(readPickerList(*state_.LogDb, CatalogKind::Course).PickerNames,
                                    this));
            list->setItemDelegateForColumn(
                ColType, new CatalogDelegate(
                             readPickerList(*state_.LogDb, CatalogKind::Type).PickerNames, this));
            list->setItemDelegateForColumn(
                ColShoes, new CatalogDelegate(
                              readPickerList(*state_.LogDb, CatalogKind::Shoe).PickerNames, this));
        }
    } catch (const Error& e) {
        tellFailure(this, e);
    }
    // This overrides whatever unit readSettings stored, so the session's choice always wins.
    settings_.unit = unit;

    progressTimer_ = new QTimer(this);
    progressTimer_->setInterval(50);
    connect(progressTimer_, &QTimer::timeout, this, &ImportRuns::showProgress);
    connect(list, &QTableWidget::itemChanged, this, &ImportRuns::cellChanged);
    connect(list, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { showRecorded(row); });
    connect(ui_->cmdImport, &QPushButton::clicked, this, &ImportRuns::importTicked);
    connect(ui_->cmdCancel, &QPushButton::clicked, this, &ImportRuns::reject);
    connect(ui_->cmdStopReading, &QPushButton::clicked, this, &ImportRuns::stopReading);
    updateSummary();
}

ImportRuns::~ImportRuns() {
    // Not waited for: the reader stops at its next look at the cancel and
    // then deletes itself, with what it read.
    stopReading();
}

QString ImportRuns::fileFilter() {
    return QStringLiteral(
        "Watch files (*.fit *.tcx *.gpx *.fit.gz *.tcx.gz *.gpx.gz *.zip);;All files (*)");
}

QStringList ImportRuns::chooseFiles(QWidget* parent) {
    if (fileChooser()) return fileChooser()(parent);
    return QFileDialog::getOpenFileNames(parent, QStringLiteral("Import Runs"), QString(),
                                         fileFilter());
}

void ImportRuns::setFileChooser(std::function<QStringList(QWidget*)> chooser) {
    fileChooser() = std::move(chooser);
}

// ------------------------------------------------------------------ reading

void ImportRuns::addFiles(const QStringList& paths) {
    // While a batch is being read, the new paths only wait in pending_. readingDone starts them
    // when the current batch ends.
    pending_ += paths;
    if (!isReading()) startReading();
}

bool ImportRuns::isReading() const {
    // readingDone clears thread and moves reading_ out, so this is true only between startReading
    // and the thread's finished signal.
    return reading_ && reading_->thread;
}

void ImportRuns::startReading() {
    if (pending_.isEmpty()) return;
    auto reading = std::make_shared<Reading>();
    reading->paths = pending_;
    pending_.clear();
    reading->settings = settings_;
    // The results are sized to the number of paths before the thread starts, so the worker writes
    // only by index and the vector never reallocates under it.
    reading->results.resize(size_t(reading->paths.size()));
    // The readers are pure functions of the file's bytes: they run on a
    // thread of their own, and only this window's thread touches the logbook.
    // The thread holds its reading, so that the window can go away first.
    reading->thread = QThread::create([r = reading] {
        // Cancelling ends the loop before the next file. Files not reached leave done below their
        // index, and readingDone lists them as not read.
        for (qsizetype i = 0; i < r->paths.size(); ++i) {
            if (r->cancel.load()) break;
            r->results[size_t(i)] = importing::readRows(r->paths[i], r->settings, &r->cancel);
            r->done.store(int(i + 1), std::memory_order_release);
        }
    });
    reading_ = reading;
    // Both connections are made before start so the finished signal cannot be missed. The second
    // is delivered on the dialog's thread, because the dialog lives there.
    connect(reading->thread, &QThread::finished, reading->thread, &QObject::deleteLater);
    connect(reading->thread, &QThread::finished, this, &ImportRuns::readingDone);
    ui_->ReadProgress->setRange(0, int(reading->paths.size()));
    ui_->ReadProgress->setValue(0);
    ui_->ReadingFrame->show();
    // Import stays disabled while reading, so rows_ is not imported while it is still growing.
    ui_->cmdImport->setEnabled(false);
    progressTimer_->start();
    reading->thread->start();
}

void ImportRuns::showProgress() {
    if (!reading_) return;
    // The acquire load pairs with the worker's release store. The bar can lag the worker by up to
    // one timer tick.
    const int done = reading_->done.load(std::memory_order_acquire);
    ui_->ReadProgress->setValue(done);
    ui_->lblReading->setText(
        QStringLiteral("Reading the files… %1 of %2").arg(done).arg(reading_->paths.size()));
}

void ImportRuns::stopReading() {
    if (reading_) reading_->cancel.store(true);
}

void ImportRuns::readingDone() {
    progressTimer_->stop();
    // Moving reading_ out makes isReading false, and stops later stopReading calls from touching a
    // batch that has already ended.
    std::shared_ptr<Reading> reading = std::move(reading_);
    reading->thread = nullptr;  // it deletes itself
    const size_t from = rows_.size();
    const int done = reading->done.load(std::memory_order_acquire);
    for (qsizetype i = 0; i < reading->paths.size(); ++i) {
        // For example, with five paths cancelled after two files, the first two contribute
        // whatever rows their readers returned (one file may give several runs), and the last
        // three get one unusable row each.
        if (i < done) {
            for (ImportRow& row : reading->results[size_t(i)]) rows_.push_back(std::move(row));
        } else {
            // Every file given gets a row, also one that was not read.
            rows_.push_back(importing::unusableRow(QFileInfo(reading->paths[i]).fileName(),
                                                   watch::cancelledText()));
        }
    }
    if (state_.LogDb) {
        try {
            // Only the rows added by this batch, from index from onward, are checked. Rows listed
            // earlier keep their earlier state.
            importing::checkRows(*state_.LogDb, rows_, from);
        } catch (const Error& e) {
            tellFailure(this, e);
        }
    }
    appendRows(from);
    ui_->ReadingFrame->hide();
    ui_->cmdImport->setEnabled(true);
    // Queued files start straight away, and readingFinished is emitted only once nothing is left
    // to read.
    if (!pending_.isEmpty()) {
        startReading();
        return;
    }
    emit readingFinished();
}

// --------------------------------------------------------------------- rows

void ImportRuns::appendRows(size_t from) {
    QTableWidget* list = ui_->ImportList;
    // filling_ makes cellChanged ignore the itemChanged signals fired while cells are created.
    // Table row r always mirrors rows_[r].
    filling_ = true;
    list->setRowCount(int(rows_.size()));
    for (size_t i = from; i < rows_.size(); ++i) {
        const ImportRow& row = rows_[i];
        const int r = int(i);
        const bool usable = row.canTick();
        const bool hasRun = !row.laps.empty();
        const auto cell = [&](int column, const QString& text,
                              Qt::Alignment align = Qt::AlignLeft) {
            auto* item = new QTableWidgetItem(text);
            item->setTextAlignment(align | Qt::AlignVCenter);
            Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
            // Only usable rows get editable course, type and shoe cells. All other cells are
            // read-only.
            if (usable && (column == ColCourse || column == ColType || column == ColShoes))
                flags |= Qt::ItemIsEditable;
            item->setFlags(flags);
            list->setItem(r, column, item);
            return item;
        };
        auto* tick = cell(ColImport, QString(), Qt::AlignHCenter);
        if (usable) {
            tick->setFlags(tick->flags() | Qt::ItemIsUserCheckable);
        } else {
            // Without ItemIsEnabled the tick shows greyed and cannot be changed, while its check
            // state still shows row.ticked.
            tick->setFlags(Qt::ItemIsSelectable);  // cannot be ticked
        }
        tick->setCheckState(row.ticked ? Qt::Checked : Qt::Unchecked);
        cell(ColFile, row.file);
        cell(ColDate, row.run.date.isValid() ? values::shortDateText(row.run.date) : QString());
        cell(ColStart, row.run.time);
        const Qt::Alignment right = Qt::AlignRight;
        cell(ColDistance,
             hasRun ? values::formatMask(row.run.disttot, QStringLiteral("0.00")) : QString(),
             right);
        cell(ColTime, hasRun ? timeOfRow(row) : QString(), right);
        cell(ColPace, hasRun ? row.run.paceTot.trimmed() : QString(), right);
        cell(ColLaps, hasRun ? QString::number(row.laps.size()) : QString(), right);
        cell(ColCourse, row.run.course);
        cell(ColType, row.run.type);
        cell(ColShoes, row.run.shoe);
        cell(ColStatus, row.status);
        // Pauses are not running time; the wall-clock time shows on request.
        const qint64 elapsed = qint64(values::roundHalfAway(row.elapsedSeconds()));
        const qint64 timer = qint64(values::roundHalfAway(row.record.timerSeconds));
        // The tip appears only when the rounded elapsed and timer seconds differ. For example, an
        // elapsed time of 3725.4 s rounds to 3725 and a timer time of 3600 s gives a tip on every
        // cell of the row.
        if (hasRun && elapsed != timer && elapsed > 0) {
            const values::TimeParts t = values::splitSeconds(double(elapsed));
            const QString tip =
                QStringLiteral("Elapsed time %1, pauses included")
                    .arg(values::runTimeText(t.hours, t.minutes, t.seconds).trimmed());
            for (int c = 0; c < ColumnCount; ++c) list->item(r, c)->setToolTip(tip);
        }
    }
    filling_ = false;
    list->resizeColumnsToContents();
    for (int c : {ColCourse, ColType, ColShoes})
        list->setColumnWidth(c, qMax(list->columnWidth(c), 130));
    updateSummary();
}

// A row whose activity is in the logbook already shows what the watch recorded.
void ImportRuns::showRecorded(int row) {
    if (row < 0 || size_t(row) >= rows_.size() || !state_.LogDb) return;
    const ImportRecord& record = rows_[size_t(row)].record;
    // Only a row with a file digest can be matched to a run in the logbook. For other rows, a
    // double click does nothing.
    if (record.sha256.isEmpty()) return;
    std::optional<qint64> run;
    // When the lookup fails, tryOrTell has already shown the failure and nothing is opened. If no
    // run matches, the call succeeds but run stays empty.
    if (!tryOrTell(this,
                   [&] { run = importedRunOf(state_.LogDb->db(), record.sha256, record.session); }))
        return;
    if (run) desktop_.openRecordedRun(RunId(*run));
}

void ImportRuns::cellChanged(QTableWidgetItem* item) {
    if (filling_) return;
    const int column = item->column();
    // Ticking a box also arrives here, through the ColImport column. It skips the spreading and
    // only syncs its own row.
    if (column == ColCourse || column == ColType || column == ColShoes) {
        // A name given to one of several selected rows goes to all of them.
        QTableWidget* list = ui_->ImportList;
        // setText below fires itemChanged again, and filling_ turns those nested calls into
        // no-ops. That is why each copied row is synced by hand.
        filling_ = true;
        const QModelIndexList selected = list->selectionModel()->selectedRows();
        bool inSelection = false;
        for (const QModelIndex& index : selected) inSelection |= index.row() == item->row();
        // The name spreads only when the edited row is itself selected. Editing an unselected row
        // leaves the selection alone.
        if (inSelection) {
            for (const QModelIndex& index : selected) {
                const int r = index.row();
                if (r == item->row() || !rows_[size_t(r)].canTick()) continue;
                list->item(r, column)->setText(item->text());
                syncRow(r);
            }
        }
        filling_ = false;
    }
    syncRow(item->row());
    updateSummary();
}

void ImportRuns::syncRow(int r) {
    QTableWidget* list = ui_->ImportList;
    ImportRow& row = rows_[size_t(r)];
    // Rows that cannot be ticked never change in rows_, whatever their cells show.
    if (!row.canTick()) return;
    row.ticked = list->item(r, ColImport)->checkState() == Qt::Checked;
    row.run.course = list->item(r, ColCourse)->text();
    row.run.type = list->item(r, ColType)->text();
    row.run.shoe = list->item(r, ColShoes)->text();
}

void ImportRuns::updateSummary() {
    int ticked = 0;
    for (const ImportRow& row : rows_) ticked += row.ticked ? 1 : 0;
    ui_->lblSummary->setText(
        QStringLiteral("%1 rows listed, %2 ticked for import").arg(rows_.size()).arg(ticked));
}

// ------------------------------------------------------------------- import

namespace {
// An import of this many runs or more is risky work: a snapshot comes first.
constexpr size_t kSnapshotFromRuns = 3;
}  // namespace

void ImportRuns::importTicked() {
    if (isReading() || !state_.LogDb) return;
    // The pointers point into rows_, which nothing changes between here and the end of the import.
    std::vector<const ImportRow*> ticked;
    for (const ImportRow& row : rows_) {
        if (row.ticked && row.canTick()) ticked.push_back(&row);
    }
    if (ticked.empty()) {
        MessageBox::information(this, product::kName,
                                QStringLiteral("No run is ticked for import."));
        return;
    }
    if (const QStringList missing = importing::rowsWithoutCourse(ticked); !missing.isEmpty()) {
        MessageBox::warning(
            this, product::kName,
            QStringLiteral("Every run needs a course. Pick one for these before importing:\n\n") +
                missing.join(u'\n'));
        return;
    }
    // Several runs at once: first a snapshot the runner can go back to.
    if (ticked.size() >= kSnapshotFromRuns) {
        try {
            takeSnapshot(state_.LogDb->path());
        } catch (const Error& e) {
            tellFailure(this, e,
                        {QStringLiteral("Nothing was imported: no snapshot of the logbook could "
                                        "be taken first."),
                         QMessageBox::Critical});
            return;
        }
    }
    importing::ImportOptions options;
    if (state_.RunnersDb) {
        options.runnersFile = state_.RunnersDb->path();
        options.runnerId = state_.CurrentRunnerId;
    }
    options.today = Clock::today();
    importing::ImportOutcome outcome;
    const values::Unit unit = state_.UseKilometres ? values::Unit::Kilometres : values::Unit::Miles;
    try {
        // prepareRecordNews runs before the runs are saved, with the logbook as it is before this
        // import.
        prepareRecordNews(this, *state_.LogDb, unit);
        outcome = importing::importRows(*state_.LogDb, ticked, options);
    } catch (const Error& e) {
        tellFailure(this, e, {{}, QMessageBox::Critical});
        return;
    }
    // The new runs show everywhere an ordinary run shows.
    desktop_.logbookChanged({.runs = true, .typeColours = outcome.createdItems});
    QStringList told{outcome.runs.size() == 1
                         ? QStringLiteral("1 run imported.")
                         : QStringLiteral("%1 runs imported.").arg(outcome.runs.size())};
    try {
        // Only a DbError is caught here. The runs are already saved by then, so the import still
        // counts as done and the dialog is accepted.
        told << progress::importNotes(state_.LogDb->db(), unit, outcome.runs);
    } catch (const DbError& e) {
        // The runs are saved; only the news of records and worn shoes is missing.
        told << QStringLiteral("New records and worn shoes could not be looked for: %1")
                    .arg(e.message());
    }
    MessageBox::information(this, product::kName, told.join(u'\n'));
    accept();
}

void ImportRuns::reject() {
    // Stopping the reader first means a cancelled dialog leaves no thread reading for it.
    stopReading();
    QDialog::reject();
}

void ImportRuns::closeEvent(QCloseEvent* event) {
    stopReading();
    QDialog::closeEvent(event);
}

}  // namespace kestrun
