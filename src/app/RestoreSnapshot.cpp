/*
 * Lets the user pick one of the current logbook's snapshots in a modal table and put it back in
 * place of the logbook file. restoreFromSnapshot checks that a writable logbook is open and lists
 * its snapshots. It runs the RestoreSnapshot dialog and asks for confirmation. It then takes the
 * lock alone, drops the program's own database handle, restores and reopens. The dialog keeps its
 * own vector of snapshots, and its table rows match that vector's indices one to one.
 */
#include "app/RestoreSnapshot.h"

#include "logbook/Database.h"
#include "ui/AppState.h"
#include "ui/Failures.h"
#include "ui/MessageBox.h"
#include "ui/Product.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kestrun {

namespace {

const QString kTitle = QStringLiteral("Restore from Snapshot");

}  // namespace

RestoreSnapshot::RestoreSnapshot(std::vector<Snapshot> snapshots, QWidget* parent)
    : QDialog(parent), snapshots_(std::move(snapshots)) {
    setObjectName(QStringLiteral("RestoreSnapshot"));
    setWindowTitle(kTitle);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(
        QStringLiteral("Snapshots are taken before Reset Totals, an upgrade and an import.\n"
                       "Choose the one to put back in place of the logbook:"),
        this);
    label->setObjectName(QStringLiteral("lblSnapshots"));
    layout->addWidget(label);

    list_ = new QTableWidget(static_cast<int>(snapshots_.size()), 2, this);
    list_->setObjectName(QStringLiteral("Snapshots"));
    list_->setHorizontalHeaderLabels({QStringLiteral("Taken"), QStringLiteral("Runs")});
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->verticalHeader()->hide();
    list_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    list_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    const QLocale locale;
    for (int row = 0; row < list_->rowCount(); ++row) {
        const Snapshot& s = snapshots_[row];
        list_->setItem(
            row, 0,
            new QTableWidgetItem(locale.toString(s.taken.toLocalTime(), QLocale::LongFormat)));
        auto* runs = new QTableWidgetItem(QString::number(s.runs));
        runs->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        list_->setItem(row, 1, runs);
    }
    layout->addWidget(list_);

    auto* buttons = new QDialogButtonBox(this);
    restore_ = buttons->addButton(QStringLiteral("&Restore"), QDialogButtonBox::AcceptRole);
    restore_->setObjectName(QStringLiteral("cmdRestore"));
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Restore is enabled only while a row is actually selected, so Accept cannot be pressed with
    // nothing chosen.
    connect(list_, &QTableWidget::itemSelectionChanged, this,
            [this] { restore_->setEnabled(chosen() != nullptr); });
    connect(list_, &QTableWidget::cellDoubleClicked, this, [this] { accept(); });
    if (!snapshots_.empty()) list_->selectRow(0);
    // Sets the starting state: with a non-empty list row 0 is selected and Restore is on; with an
    // empty one Restore stays off.
    restore_->setEnabled(chosen() != nullptr);
    resize(480, 360);
}

const Snapshot* RestoreSnapshot::chosen() const {
    // The current row alone is not enough, because it can stay set after its selection is cleared,
    // so the row must also be selected; a row outside the vector also gives null.
    const int row = list_->currentRow();
    if (row < 0 || row >= static_cast<int>(snapshots_.size()) ||
        !list_->selectionModel()->isRowSelected(row, {}))
        return nullptr;
    return &snapshots_[row];
}

bool restoreFromSnapshot(AppState& state, QWidget* parent) {
    // A non-empty ReadOnlyReason is shown as it stands; otherwise a missing lock means no logbook
    // is open.
    if (!state.ReadOnlyReason.isEmpty() || !state.LogLock) {
        MessageBox::information(parent, kTitle,
                                state.ReadOnlyReason.isEmpty()
                                    ? QStringLiteral("The logbook is not open.")
                                    : state.ReadOnlyReason);
        return false;
    }
    const QString path = state.filePath(state.CurrentLogFile);
    std::vector<Snapshot> snapshots = listSnapshots(path);
    if (snapshots.empty()) {
        MessageBox::information(
            parent, kTitle,
            QStringLiteral("There are no snapshots of the logbook \"%1\" yet.\n\nKestrun takes one "
                           "before Reset Totals, an upgrade and an import.")
                .arg(state.CurrentLogFile));
        return false;
    }
    RestoreSnapshot dialog(std::move(snapshots), parent);
    // Cancel, closing the window, or accepting with no selected row all end the command with
    // nothing changed.
    if (dialog.exec() != QDialog::Accepted || !dialog.chosen()) return false;
    const Snapshot chosen = *dialog.chosen();
    const QLocale locale;
    // The first arg call fills %1 and %2 together and the second fills %3, e.g. the logbook name,
    // the long local date of the snapshot, then 12 runs.
    if (!MessageBox::question(
            parent, kTitle,
            QStringLiteral("Replace the logbook \"%1\" by its snapshot of %2 (%3 runs)?\n\nA "
                           "snapshot of the logbook as it is now is taken first.")
                .arg(state.CurrentLogFile,
                     locale.toString(chosen.taken.toLocalTime(), QLocale::LongFormat))
                .arg(chosen.runs))) {
        return false;
    }
    // Checked only after confirmation; when another window holds the logbook nothing has been
    // touched yet and the database handle is still open.
    if (!state.LogLock->holdAlone()) {
        MessageBox::warning(parent, kTitle,
                            QStringLiteral("The logbook is open in another window of Kestrun. "
                                           "Close it there, then restore the snapshot."));
        return false;
    }
    // This program's own handles go too: the file is replaced underneath.
    state.LogDb.reset();
    QString problem;
    try {
        restoreSnapshot(path, chosen);
    } catch (const Error& e) {
        problem = failureText(e, QStringLiteral("The logbook is unchanged."));
    }
    // The lock is released and the logbook reopened whether or not the restore succeeded, so the
    // program is left with an open logbook either way.
    state.LogLock->releaseAlone();
    try {
        state.LogDb = std::make_unique<Logbook>(path);
    } catch (const Error& e) {
        // Failures of both steps are joined by a blank line into one message; a failed restore
        // followed by a good reopen shows only the restore text with its unchanged note.
        problem += (problem.isEmpty() ? QString() : QStringLiteral("\n\n")) + failureText(e);
    }
    // Any failure, even a reopen failure after a successful restore, returns false, so the caller
    // does not treat the logbook as replaced.
    if (!problem.isEmpty()) {
        MessageBox::critical(parent, product::kName, problem);
        return false;
    }
    return true;
}

}  // namespace kestrun
