/*
 * Lets the user pick the old installation's log file and name the new logbook, then checks both
 * before the upgrade may start. The path in `file1` is looked up whenever the field gains or loses
 * focus, after Browse, and again on Proceed. A lookup opens the old user file through the shared
 * state's opener and fills the runner name and a suggested short name. Proceed emits `proceed()`
 * only once a runner was found and the name passes every check, and Cancel hands over to the main
 * program. All findings go into the `UpgradeState` the form shares with its desktop.
 */
#include "upgrade/UpgradeStart.h"

#include "ui_UpgradeStart.h"

#include "logbook/Error.h"
#include "logbook/LogbookFiles.h"
#include "ui/EnterAsTab.h"
#include "ui/MessageBox.h"
#include "ui/SystemActions.h"
#include "versiontwo/UpgradeRules.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>

namespace kestrun::upgrade {

namespace {

const QString kTitle = QStringLiteral("Kestrun 3.1 ");

// A function-local static, so it exists on first use. An empty chooser means the real file dialog,
// and setFileChooser replaces it for every later Browse.
UpgradeStart::FileChooser& chooser() {
    static UpgradeStart::FileChooser c;
    return c;
}

// A chooser set by a test wins. Otherwise the dialog opens in the pattern's folder and filters by
// its file name: for "/data/abc*.mdb" it starts in "/data" with the filter "Kestrun files
// (abc*.mdb)".
QString chooseFile(QWidget* parent, const QString& pattern) {
    if (chooser()) return chooser()(parent, pattern);
    const QFileInfo info(pattern);
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Browse to find 'kestrun.mdb'"),
                                        info.path(),
                                        QStringLiteral("Kestrun files (%1)").arg(info.fileName()));
}

}  // namespace

void UpgradeStart::setFileChooser(FileChooser c) {
    chooser() = std::move(c);
}

UpgradeStart::UpgradeStart(UpgradeState& state, QWidget* parent)
    : QWidget(parent), state_(state), ui_(std::make_unique<Ui::UpgradeStart>()) {
    ui_->setupUi(this);
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    resize(440, 400);
    // The suggestion reads as two lines, parted where its run of blanks
    // stands: the label is as wide as its first part, whatever the font.
    const QString suggestion = ui_->Label7->text();
    // No run of three blanks, or one at the very start, leaves the label's width unlimited. For
    // "Line one   line two" the width is that of "Line one", plus two blanks, plus both margins.
    const qsizetype blanks = suggestion.indexOf(QStringLiteral("   "));
    if (blanks > 0) {
        const QFontMetrics metrics(ui_->Label7->font());
        ui_->Label7->setMaximumWidth(metrics.horizontalAdvance(suggestion.left(blanks)) +
                                     metrics.horizontalAdvance(QStringLiteral("  ")) +
                                     2 * ui_->Label7->margin());
    }
    EnterAsTab::install(this);
    // Prefilled with the old log file's name in the data folder, where the old files are looked
    // for at first, so a focus change can find the runner without Browse.
    ui_->file1->setText(QDir(state_.ProgramDir).filePath(kOldLogFile));
    ui_->file1->installEventFilter(this);
    connect(ui_->Command1, &QPushButton::clicked, this, &UpgradeStart::browse);
    connect(ui_->cmdProceed, &QPushButton::clicked, this, &UpgradeStart::onProceed);
    connect(ui_->cmdCancel, &QPushButton::clicked, this, &UpgradeStart::onCancel);
}

UpgradeStart::~UpgradeStart() = default;

// Both entering and leaving the field trigger a lookup, so a path typed by hand is read once focus
// moves on. The event still goes on to the base filter.
bool UpgradeStart::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->file1 &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        lookup();
    }
    return QWidget::eventFilter(watched, event);
}

void UpgradeStart::lookup() {
    const QString path = ui_->file1->text();
    // A path that names no existing file changes nothing, so the folder and runner from an earlier
    // lookup stay.
    if (!QFileInfo(path).isFile()) return;
    // When no folder can be taken from the path, OldFolder keeps the value of an earlier lookup.
    if (const auto folder = oldFolderOf(path)) state_.OldFolder = *folder;
    if (state_.OldFolder.isEmpty() || !state_.open) return;
    std::vector<OldRow> rows;
    try {
        // Any Error from opening or reading the user file, OldDataError included, ends the lookup
        // quietly with no runner set.
        const auto user = state_.open(oldFilePath(state_.OldFolder, kOldUserFile));
        rows = user->rows(QStringLiteral("Preferences"));
    } catch (const Error&) {
        // No user file there: nothing is found, and Proceed says what to choose.
        return;
    }
    // An empty Preferences table means there is no version-2 data to convert: the user is told and
    // the whole application quits.
    if (rows.empty()) {
        MessageBox::information(
            this, kTitle, QStringLiteral("Kestrun Version 2.x not installed, Upgrade not needed"));
        SystemActions::current().quit();
        return;
    }
    const QString runner = runnerNameFromStored(rows.front().text(QStringLiteral("UserName")));
    // The suggestion is offered for a runner newly found; a short name the
    // user typed for the runner already shown stays as typed.
    if (runner == state_.UpgradeRunner && ui_->RunnerName->text() == runner) return;
    state_.UpgradeRunner = runner;
    ui_->RunnerName->setText(runner);
    ui_->FileName->setText(suggestedShortName(runner));
}

// The pattern takes the first three characters of the old log file's name followed by "*.mdb",
// inside the data folder. A cancelled dialog returns an empty path and leaves the field as it was.
// The chosen path is looked up at once, since no focus change follows.
void UpgradeStart::browse() {
    const QString pattern =
        QDir(state_.ProgramDir).filePath(kOldLogFile.left(3) + QStringLiteral("*.mdb"));
    const QString chosen = chooseFile(this, pattern);
    if (chosen.isEmpty()) return;
    ui_->file1->setText(QDir::toNativeSeparators(chosen));
    lookup();
}

// Control characters (below 32) and the characters Windows refuses in file names are rejected
// first. The name must then not be one of the program's own files, nor start with a dot.
bool UpgradeStart::nameIsUsable(const QString& shortName) {
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    for (const QChar c : shortName) {
        if (forbidden.contains(c) || c.unicode() < 32) {
            MessageBox::warning(this, kTitle,
                                QStringLiteral("A logbook name cannot hold any of the characters "
                                               "/ \\ : * ? \" < > |"));
            return false;
        }
    }
    // The new logbook replaces a file of its name: never one of the program's own.
    if (logbooks::isProgramFile(shortName + QStringLiteral(".mdb")) ||
        shortName.startsWith(QLatin1Char('.'))) {
        MessageBox::warning(this, kTitle,
                            QStringLiteral("'%1.mdb' is a file of Kestrun itself. "
                                           "Please assign another name for your new logbook.")
                                .arg(shortName));
        return false;
    }
    return true;
}

// Looks the path up again first, so a path typed without leaving the field still counts. The
// checks run in order (runner found, name given, name usable, existing file confirmed), and each
// failure returns without emitting proceed. NewLogFile is stored before the replace question is
// asked.
void UpgradeStart::onProceed() {
    lookup();
    if (state_.UpgradeRunner.isEmpty()) {
        MessageBox::information(this, kTitle,
                                QStringLiteral("You must select the DRIVE and PATH\n"
                                               "where the old copy of Kestrun is installed\n"
                                               "(looking for the file named 'kestrun.mdb')"));
        return;
    }
    const QString shortName = ui_->FileName->text();
    if (shortName.isEmpty()) {
        MessageBox::information(this, kTitle,
                                QStringLiteral("You must assign a name for your new logbook"));
        return;
    }
    if (!nameIsUsable(shortName)) {
        ui_->FileName->setFocus();
        return;
    }
    state_.NewLogFile = shortName + QStringLiteral(".mdb");
    const QString target = QDir(state_.ProgramDir).filePath(state_.NewLogFile);
    if (QFileInfo::exists(target)) {
        // Defaults to No, so pressing Enter keeps the existing logbook and returns focus to the
        // name.
        const auto answer = MessageBox::show(
            this, QMessageBox::Critical, QStringLiteral("Logbook name already in use"),
            QStringLiteral("There is already a logbook named '") +
                QDir::toNativeSeparators(target) +
                QStringLiteral("'\nDo you want to replace it with the older data about to be "
                               "upgraded?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes) {
            ui_->FileName->setFocus();
            return;
        }
    }
    emit proceed();
}

// Cancel does not convert anything: it starts the main program on the same data folder and ends
// this tool.
void UpgradeStart::onCancel() {
    startMainProgramAndEnd(state_.executableFolder(), state_.ProgramDir, this);
}

// The tool quits only after a successful start. If the start fails, an error is shown and the
// upgrade window stays open.
void startMainProgramAndEnd(const QString& programsDir, const QString& dataDir, QWidget* parent) {
    const QString program = QDir(programsDir).filePath(QStringLiteral("kestrun"));
    if (!SystemActions::current().startDetached(program, dataDir)) {
        MessageBox::critical(parent, kTitle,
                             QStringLiteral("The program \"%1\" could not be started.")
                                 .arg(QDir::toNativeSeparators(program)));
        return;
    }
    SystemActions::current().quit();
}

}  // namespace kestrun::upgrade
