/*
 * A dialog that lists the runners from the runners database with their logbook names and ids, and
 * lets one be picked. Picking opens that runner's logbook file, makes the runner current and
 * records the choice for the next start, then accepts. Delete removes another runner with their
 * logbook. New and Preferences accept and then hand over to the desktop's preferences screen, and
 * Upgrade runs a callback given through setUpgrade. fill must run before selectRunner, which
 * searches the list that fill reads.
 */
#include "runners/List_Logs.h"

#include "logbook/LogbookFiles.h"
#include "ui/AppState.h"
#include "ui/DesktopApi.h"
#include "ui/EnterAsTab.h"
#include "ui/Failures.h"
#include "ui/MessageBox.h"
#include "ui/Product.h"
#include "ui_List_Logs.h"

#include <QHeaderView>
#include <QTableWidgetItem>

namespace kestrun {

List_Logs::List_Logs(Session& state, DesktopApi& desktop, QWidget* parent)
    : QDialog(parent), state_(state), desktop_(desktop), ui_(std::make_unique<Ui::List_Logs>()) {
    ui_->setupUi(this);
    EnterAsTab::install(this);
    // Three columns: runner, logbook name and the id, which is right-aligned.
    ui_->Grid->setColumnCount(3);
    ui_->Grid->setHorizontalHeaderLabels(
        {QStringLiteral("Runner's Name"), QStringLiteral("Logbook Name"), QStringLiteral("id")});
    ui_->Grid->verticalHeader()->setVisible(false);
    ui_->Grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    ui_->Grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    ui_->Grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    ui_->GridCaption->setStyleSheet(QStringLiteral(
        "background: palette(highlight); color: palette(highlighted-text); padding: 3px;"));

    connect(ui_->Grid, &QTableWidget::cellDoubleClicked, this, [this] { pick(); });
    connect(ui_->ctPick, &QPushButton::clicked, this, [this] { pick(); });
    connect(ui_->NewLog, &QPushButton::clicked, this, &List_Logs::newLogbook);
    connect(ui_->Preferences, &QPushButton::clicked, this, &List_Logs::preferences);
    connect(ui_->DelLog, &QPushButton::clicked, this, &List_Logs::deleteLogbook);
    connect(ui_->Upgrade, &QPushButton::clicked, this, &List_Logs::upgrade);
    connect(ui_->ctCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Upgrade stays disabled until setUpgrade supplies a callback.
    ui_->NewLog->setEnabled(desktop_.hasScreen(Screen::Preferences));
    ui_->Preferences->setEnabled(desktop_.hasScreen(Screen::Preferences));
    ui_->Upgrade->setEnabled(false);
    fill();
    selectRunner(state_.CurrentRunnerId);
    // Never narrower than its row of buttons needs with the font in use.
    resize(QSize(520, 320).expandedTo(sizeHint()));
    // The size is fixed at what was reached above.
    setFixedSize(size());
}

List_Logs::~List_Logs() = default;

void List_Logs::setUpgrade(std::function<bool(QWidget*)> upgrade) {
    upgrade_ = std::move(upgrade);
    // An empty function disables the button again.
    ui_->Upgrade->setEnabled(static_cast<bool>(upgrade_));
}

void List_Logs::fill() {
    runners_.clear();
    try {
        // With no runners database, or when reading it fails (the failure is told), the grid is
        // left with no rows.
        if (state_.RunnersDb) runners_ = state_.RunnersDb->allRunners();
    } catch (const Error& e) {
        tellFailure(this, e);
    }
    ui_->Grid->setRowCount(static_cast<int>(runners_.size()));
    for (int row = 0; row < static_cast<int>(runners_.size()); ++row) {
        const Runner& r = runners_[row];
        ui_->Grid->setItem(row, 0, new QTableWidgetItem(r.runner));
        ui_->Grid->setItem(row, 1, new QTableWidgetItem(r.logName));
        auto* id = new QTableWidgetItem(QString::number(r.id));
        id->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ui_->Grid->setItem(row, 2, id);
    }
    // The first row is the default selection. The constructor then moves it to the current runner
    // if that runner is listed.
    if (!runners_.empty()) ui_->Grid->selectRow(0);
}

void List_Logs::selectRunner(qint64 id) {
    for (int row = 0; row < static_cast<int>(runners_.size()); ++row) {
        // With no matching id the selection stays where fill left it. With a repeated id the last
        // match wins.
        if (runners_[row].id == id) ui_->Grid->selectRow(row);
    }
}

std::optional<Runner> List_Logs::selected() const {
    const int row = ui_->Grid->currentRow();
    // No current row, or a row beyond the list, gives no runner.
    if (row < 0 || row >= static_cast<int>(runners_.size())) return std::nullopt;
    return runners_[row];
}

bool List_Logs::pick() {
    const auto runner = selected();
    if (!runner) return false;
    const auto path = logbooks::logbookPath(state_.ProgramDir, runner->logName);
    // logbookPath gives nothing for a logbook name that is not a file of the program folder. Such
    // a logbook is refused before anything changes.
    if (!path) {
        MessageBox::warning(this, product::kName,
                            QStringLiteral("The logbook of %1, \"%2\", is not a file of the "
                                           "program folder, so it is not opened.")
                                .arg(runner->runner, runner->logName));
        return false;
    }
    // The logbook is opened before anything changes: a file that fails
    // leaves the current runner in place.
    std::unique_ptr<Logbook> log;
    try {
        log = logbooks::openLogbook(*path);
    } catch (const Error& e) {
        tellFailure(this, e);
        return false;
    }
    // The runner is already current when a message comes back. The message is shown, and picking
    // goes on.
    if (const QString told = state_.makeRunnerCurrent(*runner, runner->logName, std::move(log));
        !told.isEmpty()) {
        MessageBox::warning(this, product::kName, told);
    }
    try {
        if (state_.DefaultsDb) {
            logbooks::rememberForNextStart(*state_.DefaultsDb, runner->logName, runner->id);
        }
    } catch (const Error& e) {
        // Failing to remember the choice does not undo it: the dialog still accepts below.
        tellFailure(this, e,
                    {QStringLiteral("The logbook is open now, but the next start opens the "
                                    "previous one.")});
    }
    chosen_ = *runner;
    accept();
    return true;
}

// The dialog is accepted before the preferences screen opens, so it does not stay open behind it.
void List_Logs::openPreferences(LogbookMode mode) {
    accept();
    desktop_.openPreferences(mode);
}

void List_Logs::newLogbook() {
    openPreferences(LogbookMode::Add);
}

void List_Logs::preferences() {
    openPreferences(LogbookMode::Edit);
}

void List_Logs::deleteLogbook() {
    const auto runner = selected();
    if (!runner) return;
    // The current runner is refused when matched either by name, ignoring case, or by id.
    if (runner->runner.compare(state_.RunnerName, Qt::CaseInsensitive) == 0 ||
        runner->id == state_.CurrentRunnerId) {
        MessageBox::warning(this, product::kName,
                            QStringLiteral("Can't delete the Logbook you currently have selected"));
        return;
    }
    const auto answer = MessageBox::show(
        this, QMessageBox::Question, QStringLiteral("Logbook about to be permanently removed"),
        QStringLiteral("OK to delete ") + runner->runner + QStringLiteral("'s Log (") +
            runner->logName + QStringLiteral(")?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes) return;
    try {
        // With no runners database the dialog stays open without deleting anything.
        if (!state_.RunnersDb) return;
        logbooks::deleteRunnerAndLogbook(*state_.RunnersDb, state_.ProgramDir, *runner);
    } catch (const Error& e) {
        tellFailure(this, e);
        // After a failure the grid is read again from the database, and the dialog stays open.
        fill();
        return;
    }
    reject();
}

void List_Logs::upgrade() {
    // The dialog closes only when the callback reports true.
    if (upgrade_ && upgrade_(this)) reject();
}

}  // namespace kestrun
