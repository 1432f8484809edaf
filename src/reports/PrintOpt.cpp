/*
 * A dialog where the runner picks one report by radio button and sends it to the printer, a
 * preview window or a PDF. prepareReport() copies the logbook path, the chosen template and the
 * list's search and sort into the ReportEngine; runReport() snapshots the list state, runs the
 * report and restores the snapshot on cancel. When preparing had to clear the search, the runs
 * list and lifetime totals are read again afterwards.
 */
#include "reports/PrintOpt.h"

#include "logbook/ListQuery.h"
#include "logbook/Reports.h"
#include "reports/ReportEngine.h"
#include "ui/AppState.h"
#include "ui/DesktopApi.h"
#include "ui/Failures.h"
#include "ui/MessageBox.h"
#include "ui_PrintOpt.h"

#include <QDir>
#include <QRadioButton>

namespace kestrun {

PrintOpt::PrintOpt(const Session& session, Lists& lists, DesktopApi& desktop, QWidget* parent)
    : QDialog(parent),
      session_(session),
      lists_(lists),
      desktop_(desktop),
      ui_(std::make_unique<Ui::PrintOpt>()),
      report_(new ReportEngine(this)) {
    ui_->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The dialog keeps the size of its contents and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // The radio button for the list now shown is found by the object name in its ReportInfo; if
    // none matches, none is checked and printing asks for a choice.
    if (const ReportInfo* preselected = reportForListMode(lists_.ListMode)) {
        if (auto* option = findChild<QRadioButton*>(preselected->option)) option->setChecked(true);
    }
    connect(ui_->Print_List, &QPushButton::clicked, this,
            [this] { runReport(ReportEngine::Printer); });
    connect(ui_->PreView, &QPushButton::clicked, this, [this] { runReport(ReportEngine::Window); });
    connect(ui_->SavePdf, &QPushButton::clicked, this, [this] { runReport(ReportEngine::Pdf); });
    connect(ui_->ChgPrinter, &QPushButton::clicked, this, [this] { report_->choosePrinter(this); });
    connect(ui_->Exit, &QPushButton::clicked, this, &QDialog::reject);
}

PrintOpt::~PrintOpt() = default;

// The first checked button in reportInfos() order; null when none is checked or no button has that
// name.
const ReportInfo* PrintOpt::chosenReport() const {
    for (const ReportInfo& info : reportInfos()) {
        const auto* option = findChild<QRadioButton*>(info.option);
        if (option && option->isChecked()) return &info;
    }
    return nullptr;
}

bool PrintOpt::prepareReport() {
    const ReportInfo* chosen = chosenReport();
    if (!chosen) {
        MessageBox::information(this, windowTitle(), QStringLiteral("Pick the report to print."));
        return false;
    }
    // A relative log file name is resolved against the program directory.
    report_->dataFile = QDir(session_.ProgramDir).filePath(session_.CurrentLogFile);
    report_->reportFileName = session_.resourcePath(chosen->templateFile);
    report_->table = chosen->table;
    report_->title = chosen->title;
    // The list's search, sort and date filter become the report's formula and sort fields;
    // selection also says whether the search had to be cleared.
    const ReportSelection selection = prepareReportSelection(
        *chosen, lists_.ListMode, lists_.SearchWhere, lists_.SortCaption, lists_.SearchDateFormula);
    report_->selectionFormula = selection.formula;
    report_->sortFields = selection.sortFields;
    // The whole search goes, not only its condition: captions, the header
    // menu's flags and the panel's figures must not describe it still.
    if (selection.clearedSearch) cleartots(lists_);
    clearedSearch_ = selection.clearedSearch;
    return true;
}

void PrintOpt::runReport(int destination) {
    // Taken before prepareReport(), which may clear the search; on cancel only the ListState part
    // of lists_ is written back.
    const ListState before = lists_;
    if (!prepareReport()) return;
    report_->destination = static_cast<ReportEngine::Destination>(destination);
    try {
        report_->run(this);
    } catch (const QueryCancelled&) {
        // Cancelled: nothing printed, and the search stays as it was.
        static_cast<ListState&>(lists_) = before;
        return;
    } catch (const Error& e) {
        // Told to the user, then the run goes on below: a search cleared while preparing stays
        // cleared, so the runs list must still be read again.
        tellFailure(this, e);
    }
    // The runs list shown under a search it no longer has is read again.
    if (clearedSearch_ && lists_.ListMode == QLatin1String("Runs")) {
        desktop_.setruns();
        desktop_.lifetimeTotals();
    }
}

}  // namespace kestrun
