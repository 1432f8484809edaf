/*
 * Edits one runner's settings, or sets up a new runner and logbook, in a dialog. load picks the
 * values to show (a new runner's defaults or the stored row, with the current runner's font and
 * picture offsets in both cases) and fills the widgets through fillFromRunner and fillHeartRate.
 * The toggle handlers keep dependent boxes enabled, visible and labelled to match, and showZones
 * re-checks the heart-rate group as the runner types. save validates everything, opens or creates
 * the logbook, writes the runner row and heart-rate settings in one transaction, and makes the
 * runner current. finish and closeEvent share finished_ so that the main window is shown at most
 * once.
 */
#include "runners/Preference.h"

#include "logbook/Clock.h"
#include "logbook/LogbookFiles.h"
#include "logbook/Values.h"
#include "ui/AppState.h"
#include "ui/DesktopApi.h"
#include "ui/EnterAsTab.h"
#include "ui/Failures.h"
#include "ui/MessageBox.h"
#include "ui/Product.h"
#include "ui/TypingLimit.h"
#include "ui_Preference.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontDialog>
#include <QLocale>
#include <QMdiSubWindow>
#include <QRegularExpressionValidator>

namespace kestrun {

namespace {

// The date picker shows this date as empty.
const QDate kNoDate(1752, 9, 14);

// The short locale format is widened to a four-digit year, e.g. "d/M/yy" becomes "d/M/yyyy"; a
// format that already has "yyyy" is left as it is.
QString shortDateFormat() {
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy"))) format.replace(QLatin1String("yy"), "yyyy");
    return format;
}

}  // namespace

Preference::Preference(LogbookMode mode, Session& state, DesktopApi& desktop, QWidget* parent)
    : QDialog(parent),
      state_(state),
      desktop_(desktop),
      mode_(mode),
      ui_(std::make_unique<Ui::Preference>()) {
    ui_->setupUi(this);
    limitTypingOfAll(this);
    EnterAsTab::install(this);
    // With kNoDate as the minimum and a blank special-value text, the picker shows an empty field
    // whenever it holds kNoDate; readInto turns that date back into an invalid QDate.
    ui_->WatchDate->setMinimumDate(kNoDate);
    ui_->WatchDate->setSpecialValueText(QStringLiteral(" "));
    ui_->WatchDate->setDisplayFormat(shortDateFormat());
    // The default chooser uses the font dialog; it changes `font` only on OK and returns whether
    // OK was pressed, which is the contract setFontChooser replacements must keep.
    chooseFont_ = [this](QFont& font) {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, font, this);
        if (ok) font = chosen;
        return ok;
    };
    // These line edits get the focus handling in eventFilter: label boxes are trimmed and the
    // others select all, and RunnerName also proposes a file name when it loses focus.
    for (QWidget* w :
         {static_cast<QWidget*>(ui_->Stride), static_cast<QWidget*>(ui_->RunnerName),
          static_cast<QWidget*>(ui_->PictX), static_cast<QWidget*>(ui_->PictY),
          static_cast<QWidget*>(ui_->TextTop), static_cast<QWidget*>(ui_->FldLabel_0),
          static_cast<QWidget*>(ui_->FldLabel_1), static_cast<QWidget*>(ui_->FldLabel_3),
          static_cast<QWidget*>(ui_->FldLabel_4), static_cast<QWidget*>(ui_->FldLabel_5),
          static_cast<QWidget*>(ui_->FldLabel_6)}) {
        w->installEventFilter(this);
    }
    connectLinks();
    connectHeartRate();
    // load runs last, so the links and validators are already in place when it fills the controls.
    load();
}

Preference::~Preference() = default;

void Preference::setFontChooser(std::function<bool(QFont&)> chooser) {
    chooseFont_ = std::move(chooser);
}

void Preference::connectLinks() {
    // Pairs of which exactly one is ticked.
    auto exclusive = [](QCheckBox* a, QCheckBox* b) {
        // The equality guard stops the ping-pong: ticking Miles unticks Kilometers, whose
        // toggled(false) finds Miles already ticked and does nothing. Unticking Miles ticks
        // Kilometers, so one box of each pair is always ticked.
        connect(a, &QCheckBox::toggled, b, [b](bool on) {
            if (b->isChecked() == on) b->setChecked(!on);
        });
        connect(b, &QCheckBox::toggled, a, [a](bool on) {
            if (a->isChecked() == on) a->setChecked(!on);
        });
    };
    exclusive(ui_->Miles, ui_->Kilometers);
    exclusive(ui_->DefaultToday, ui_->DefaultLast);
    connect(ui_->UseWatch, &QCheckBox::toggled, this, &Preference::watchChanged);
    connect(ui_->UseWeight, &QCheckBox::toggled, this, &Preference::weightChanged);
    connect(ui_->UsePedometer, &QCheckBox::toggled, this, &Preference::pedometerChanged);
    connect(ui_->PickFont, &QPushButton::clicked, this, &Preference::pickFont);
    // The lambda drops save's bool result so the button's clicked signal can call it.
    connect(ui_->cmdSave, &QPushButton::clicked, this, [this] { save(); });
    connect(ui_->cmdCancel, &QPushButton::clicked, this, &Preference::cancel);
}

// ---------------------------------------------------------------- opening

void Preference::load() {
    // adding_ is fixed here from the mode and steers fillFromRunner, proposeFileName and save from
    // then on.
    adding_ = mode_ == LogbookMode::Add;
    // The month calendar shows the current runner's font and offsets.
    std::optional<Runner> current;
    // A read failure is reported and leaves `current` empty. Edit mode then shows a
    // default-constructed Runner and no stored heart-rate settings.
    try {
        if (state_.RunnersDb) current = state_.RunnersDb->runner(state_.CurrentRunnerId);
    } catch (const Error& e) {
        tellFailure(this, e);
    }
    Runner shown;
    if (adding_) {
        // A new runner's defaults.
        shown.runner.clear();
        shown.logName.clear();
        shown.starttab = 1;
        shown.stride = 2.8;
        shown.calStart = false;
        shown.defaultToday = true;
        shown.defaultLast = false;
        shown.useWatch = false;
        shown.watchDesc = QStringLiteral(" ");
        shown.use1 = true;
        shown.field1 = QStringLiteral("Pulse");
        shown.usePedometer = true;
        shown.useWeight = true;
        shown.useText = true;
        shown.optionalText = QStringLiteral("Person ran with");
    } else if (current) {
        shown = *current;
    }
    // Add mode also takes these from the current runner, so a new runner starts with the same
    // display font and offsets.
    if (current) {
        shown.font = current->font;
        shown.fontSize = current->fontSize;
        shown.pictX = current->pictX;
        shown.pictY = current->pictY;
        shown.textTop = current->textTop;
    }
    fillFromRunner(shown);

    HeartRateSettings heartRate;
    try {
        // A new runner starts with default HeartRateSettings. `current` being set implies
        // RunnersDb was present when it was read.
        if (!adding_ && current) {
            heartRate = readHeartRateSettings(state_.RunnersDb->db(), current->id);
        }
    } catch (const Error& e) {
        tellFailure(this, e);
    }
    fillHeartRate(heartRate);
}

void Preference::fillFromRunner(const Runner& r) {
    ui_->RunnerName->setText(r.runner);
    ui_->FileName->setText(r.logName);
    ui_->Stride->setText(values::plainNumberText(r.stride));
    // starttab packs the start page and the unit. page.page counts from 1, so Month is 1 and Graph
    // is 4.
    const logbooks::StartPage page = logbooks::startPage(r.starttab);
    QRadioButton* pages[] = {ui_->Month, ui_->Year, ui_->List, ui_->Graph};
    pages[page.page - 1]->setChecked(true);
    ui_->Kilometers->setChecked(page.kilometres);
    ui_->Miles->setChecked(!page.kilometres);

    ui_->UseWatch->setChecked(r.useWatch);
    // setChecked emits toggled only when the state changes, so the handler is called directly to
    // set the enabled state even when the box was already in that state.
    watchChanged(r.useWatch);
    if (r.useWatch) {
        // An invalid stored date is shown as today rather than blank while the watch is in use.
        ui_->WatchDate->setDate(r.watchDate.isValid() ? r.watchDate : Clock::today());
        ui_->WatchDesc->setText(r.watchDesc);
    } else {
        ui_->WatchDate->setDate(kNoDate);
        ui_->WatchDesc->setText(adding_ ? QStringLiteral(" ") : r.watchDesc);
    }

    ui_->DefaultLast->setChecked(r.defaultLast);
    // DefaultToday is set as the opposite of defaultLast; the stored defaultToday value is not
    // read here.
    ui_->DefaultToday->setChecked(!r.defaultLast);
    ui_->CalStart->setChecked(r.calStart);
    ui_->UsePedometer->setChecked(r.usePedometer);
    // As with the watch, the handlers are called directly because setChecked may not emit toggled.
    pedometerChanged(r.usePedometer);
    ui_->UseWeight->setChecked(r.useWeight);
    weightChanged(r.useWeight);

    // These run after pedometerChanged and weightChanged, so in Edit mode the stored ticks and
    // names replace what those handlers set. In Add mode the handlers' fixed names and unticked
    // boxes stay.
    if (!adding_) {
        ui_->Use_3->setChecked(r.use3);
        ui_->Use_4->setChecked(r.use4);
        ui_->Use_5->setChecked(r.use5);
        ui_->Use_6->setChecked(r.use6);
        ui_->FldLabel_3->setText(logbooks::shownFieldName(r.field3));
        ui_->FldLabel_4->setText(logbooks::shownFieldName(r.field4));
        ui_->FldLabel_5->setText(logbooks::shownFieldName(r.field5));
        ui_->FldLabel_6->setText(logbooks::shownFieldName(r.field6));
    }
    ui_->Use_0->setChecked(r.use1);
    ui_->Use_1->setChecked(r.useText);
    ui_->FldLabel_0->setText(logbooks::shownFieldName(r.field1));
    ui_->FldLabel_1->setText(logbooks::shownFieldName(r.optionalText));

    const QFont app = QApplication::font();
    // An empty family or a size of zero or less falls back to the application font.
    showFont(r.font.isEmpty() ? app.family() : r.font,
             r.fontSize > 0 ? r.fontSize : app.pointSizeF());
    ui_->PictX->setText(values::plainNumberText(r.pictX));
    ui_->PictY->setText(values::plainNumberText(r.pictY));
    ui_->TextTop->setText(values::plainNumberText(r.textTop));
}

// ---------------------------------------------------------------- links

void Preference::watchChanged(bool on) {
    ui_->WatchDate->setEnabled(on);
    ui_->WatchDesc->setEnabled(on);
    // Switching the watch on while the picker is blank puts today in it, so a blank date is not
    // saved for an active watch.
    if (on && ui_->WatchDate->date() == kNoDate) ui_->WatchDate->setDate(Clock::today());
}

void Preference::weightChanged(bool on) {
    // With weight on, fields 5 and 6 become the fixed Weight and Calories columns: their use boxes
    // are hidden and unticked and their labels locked. With weight off, the labels are blanked for
    // the runner to name.
    ui_->Use_5->setVisible(!on);
    ui_->Use_6->setVisible(!on);
    ui_->FldLabel_5->setEnabled(!on);
    ui_->FldLabel_6->setEnabled(!on);
    if (on) {
        ui_->Use_5->setChecked(false);
        ui_->Use_6->setChecked(false);
        ui_->FldLabel_5->setText(QStringLiteral("Weight"));
        ui_->FldLabel_6->setText(QStringLiteral("Calories"));
    } else {
        // The single blank is removed by eventFilter's trim when the label box gets focus.
        ui_->FldLabel_5->setText(QStringLiteral(" "));
        ui_->FldLabel_6->setText(QStringLiteral(" "));
    }
}

void Preference::pedometerChanged(bool on) {
    ui_->Use_3->setVisible(!on);
    ui_->Use_4->setVisible(!on);
    ui_->FldLabel_3->setEnabled(!on);
    ui_->FldLabel_4->setEnabled(!on);
    // The stride is only editable while the pedometer is used; otherwise the same hide-and-lock
    // logic as weightChanged applies to fields 3 and 4.
    ui_->Stride->setEnabled(on);
    if (on) {
        ui_->Use_3->setChecked(false);
        ui_->Use_4->setChecked(false);
        ui_->FldLabel_3->setText(QStringLiteral("Steps"));
        ui_->FldLabel_4->setText(QStringLiteral("Pedometer Distance"));
    } else {
        ui_->FldLabel_3->setText(QStringLiteral(" "));
        ui_->FldLabel_4->setText(QStringLiteral(" "));
    }
}

void Preference::showFont(const QString& family, double size) {
    QFont font(family);
    // A size of zero or less keeps the family's default size, but the size label still shows that
    // number.
    if (size > 0) font.setPointSizeF(size);
    ui_->lbl_FontName->setText(family);
    ui_->lbl_FontName->setFont(font);
    ui_->lbl_FontSize->setText(values::plainNumberText(size));
    ui_->lbl_FontSize->setFont(font);
}

void Preference::pickFont() {
    // The dialog starts from the font currently shown on the name label, not from any stored
    // value.
    QFont font = ui_->lbl_FontName->font();
    // An empty chooser or a cancelled choice leaves the shown font unchanged.
    if (chooseFont_ && chooseFont_(font)) showFont(font.family(), font.pointSizeF());
}

void Preference::proposeFileName() {
    // Only a new runner with a non-blank name gets a proposal, and it replaces whatever FileName
    // holds each time.
    if (!adding_ || ui_->RunnerName->text().trimmed().isEmpty()) return;
    ui_->FileName->setText(logbooks::proposedFileName(ui_->RunnerName->text()));
}

bool Preference::eventFilter(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit && event->type() == QEvent::FocusIn) {
        // Label boxes are trimmed instead of selected so the " " placeholder disappears and typing
        // starts in an empty box.
        if (edit->objectName().startsWith(QLatin1String("FldLabel_"))) {
            edit->setText(edit->text().trimmed());
        } else {
            edit->selectAll();
        }
    } else if (edit == ui_->RunnerName && event->type() == QEvent::FocusOut) {
        proposeFileName();
    }
    // The event is always passed on and never consumed here.
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- heart rate

QLineEdit* Preference::heartRateBox(int field) const {
    QLineEdit* const boxes[] = {ui_->txtMaxHeartRate, ui_->txtRestingHeartRate,
                                ui_->txtZoneLimit_1,  ui_->txtZoneLimit_2,
                                ui_->txtZoneLimit_3,  ui_->txtZoneLimit_4};
    // Field 0 is the maximum rate, 1 the resting rate and 2 to 5 the four zone limits. Indexes
    // outside 0 to 5 are clamped, e.g. 7 gives the fourth zone limit and -1 the maximum.
    return boxes[qBound(0, field, 5)];
}

void Preference::connectHeartRate() {
    // Whole beats per minute: digits only; the range is checked on saving.
    static const QRegularExpression digits(QStringLiteral("[0-9]*"));
    for (int field = 0; field < 6; ++field) {
        QLineEdit* box = heartRateBox(field);
        // The validator is parented to its box and is deleted with it.
        box->setValidator(new QRegularExpressionValidator(digits, box));
        // The filter gives these boxes select-all on focus, the same as the other non-label edits.
        box->installEventFilter(this);
        connect(box, &QLineEdit::textChanged, this, &Preference::showZones);
    }
    connect(ui_->chkCustomZones, &QCheckBox::toggled, this, [this](bool on) {
        // Only the four zone limits follow the checkbox; the maximum and resting boxes stay
        // editable.
        for (int field = 2; field < 6; ++field) heartRateBox(field)->setEnabled(on);
        showZones();
    });
}

void Preference::fillHeartRate(const HeartRateSettings& s) {
    // Absent or zero rates show as an empty box rather than "0".
    const auto text = [](int rate) { return rate > 0 ? QString::number(rate) : QString(); };
    ui_->txtMaxHeartRate->setText(text(s.maxHeartRate.value_or(0)));
    ui_->txtRestingHeartRate->setText(text(s.restingHeartRate.value_or(0)));
    for (int k = 0; k < 4; ++k) heartRateBox(2 + k)->setText(text(s.customLimits[k]));
    ui_->chkCustomZones->setChecked(s.custom);
    // Enabled directly, because setChecked does not emit toggled when the box is already in that
    // state.
    for (int field = 2; field < 6; ++field) heartRateBox(field)->setEnabled(s.custom);
    showZones();
}

HeartRateSettings Preference::readHeartRate() const {
    const auto rate = [this](int field) {
        bool ok = false;
        const int value = heartRateBox(field)->text().trimmed().toInt(&ok);
        // Empty or unparsable text counts as 0, which readHeartRate treats as "not entered".
        return ok ? value : 0;
    };
    HeartRateSettings s;
    if (const int max = rate(0); max > 0) s.maxHeartRate = max;
    if (const int rest = rate(1); rest > 0) s.restingHeartRate = rest;
    s.custom = ui_->chkCustomZones->isChecked();
    for (int k = 0; k < 4; ++k) {
        const int limit = rate(2 + k);
        // Limits not in use are kept only when they could be used later.
        const bool usable = limit >= kLowestHeartRate && limit <= kHighestHeartRate;
        // With custom zones on, every limit is kept as typed. With them off, a limit outside
        // kLowestHeartRate to kHighestHeartRate is stored as 0.
        s.customLimits[k] = s.custom || usable ? limit : 0;
    }
    return s;
}

void Preference::showZones() {
    const HeartRateSettings s = readHeartRate();
    QString text;
    // A problem message takes precedence over the zones; the hint appears only when the settings
    // are valid but give no zones.
    if (const auto problem = heartRateProblem(s)) {
        text = problem->message;
    } else if (const auto zones = zoneLimits(s)) {
        text = zoneStartsText(*zones);
    } else {
        text = QStringLiteral(
            "No zones: enter your maximum and resting heart rate, or your "
            "own zone limits.");
    }
    ui_->lblZones->setText(text);
}

// ---------------------------------------------------------------- saving

void Preference::readInto(Runner& r) const {
    r.runner = ui_->RunnerName->text();
    r.logName = ui_->FileName->text();
    // leadingNumber reads the number at the start of the text.
    r.stride = values::leadingNumber(ui_->Stride->text());
    const QRadioButton* pages[] = {ui_->Month, ui_->Year, ui_->List, ui_->Graph};
    logbooks::StartPage page;
    // If no page button is ticked, page.page keeps StartPage's default.
    for (int i = 0; i < 4; ++i) {
        if (pages[i]->isChecked()) page.page = i + 1;
    }
    page.kilometres = ui_->Kilometers->isChecked();
    r.starttab = logbooks::startTabValue(page);
    r.useWatch = ui_->UseWatch->isChecked();
    if (r.useWatch) {
        // The blank picker date becomes an invalid QDate. With the watch off, the date and
        // description keep the values r already had.
        r.watchDate = ui_->WatchDate->date() == kNoDate ? QDate() : ui_->WatchDate->date();
        // An empty description keeps r's previous one instead of clearing it.
        if (!ui_->WatchDesc->text().isEmpty()) r.watchDesc = ui_->WatchDesc->text();
    }
    r.defaultToday = ui_->DefaultToday->isChecked();
    r.defaultLast = ui_->DefaultLast->isChecked();
    r.useWeight = ui_->UseWeight->isChecked();
    r.usePedometer = ui_->UsePedometer->isChecked();
    r.use1 = ui_->Use_0->isChecked();
    r.useText = ui_->Use_1->isChecked();
    r.use3 = ui_->Use_3->isChecked();
    r.use4 = ui_->Use_4->isChecked();
    r.use5 = ui_->Use_5->isChecked();
    r.use6 = ui_->Use_6->isChecked();
    // storedFieldName turns the shown label back into what is stored, the reverse of
    // shownFieldName in fillFromRunner.
    r.field1 = logbooks::storedFieldName(ui_->FldLabel_0->text());
    r.optionalText = logbooks::storedFieldName(ui_->FldLabel_1->text());
    r.field3 = logbooks::storedFieldName(ui_->FldLabel_3->text());
    r.field4 = logbooks::storedFieldName(ui_->FldLabel_4->text());
    r.field5 = logbooks::storedFieldName(ui_->FldLabel_5->text());
    r.field6 = logbooks::storedFieldName(ui_->FldLabel_6->text());
    r.calStart = ui_->CalStart->isChecked();
    r.font = ui_->lbl_FontName->text();
    // The font and size are read back from the labels that showFont filled.
    r.fontSize = values::leadingNumber(ui_->lbl_FontSize->text());
    r.pictX = values::leadingNumber(ui_->PictX->text());
    r.pictY = values::leadingNumber(ui_->PictY->text());
    r.textTop = values::leadingNumber(ui_->TextTop->text());
}

void Preference::backToName() {
    ui_->RunnerName->setFocus();
}

// The new runner's logbook: made from the template, or an existing file the
// runner chose to keep. False (after saying why) when the screen stays open.
bool Preference::addLogbook(QString* path, bool* created) {
    // save has already rejected a blank name, so this proposal always runs in Add mode and fills
    // the box.
    if (ui_->FileName->text().isEmpty()) proposeFileName();
    const QString fileName = ui_->FileName->text();
    const auto where = logbooks::logbookPath(state_.ProgramDir, fileName);
    // logbookPath gives nothing when the name would resolve outside ProgramDir.
    if (!where) {
        MessageBox::warning(this, product::kName,
                            QStringLiteral("The logbook file name \"%1\" would lie outside the "
                                           "program folder. Please choose another name.")
                                .arg(fileName));
        return false;
    }
    // The template, the sample or the runners file would become this
    // runner's logbook and be emptied or deleted with it.
    if (logbooks::isProgramFile(fileName)) {
        MessageBox::warning(this, product::kName,
                            QStringLiteral("'%1' is a file of %2 itself. Please choose another "
                                           "name for this runner.")
                                .arg(fileName, product::kName));
        return false;
    }
    *path = *where;
    *created = false;
    // For an existing file, Yes keeps it untouched with created false, and No keeps the screen
    // open. The default button is No.
    if (QFileInfo::exists(*where)) {
        const auto answer = MessageBox::show(
            this, QMessageBox::Critical, QStringLiteral("Logbook name already in use"),
            QStringLiteral("There is already a logbook named '") + *where +
                QStringLiteral("'\nDo you want to use it and NOT clear the data?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        return answer == QMessageBox::Yes;
    }
    logbooks::createLogbook(state_.filePath(logbooks::kTemplateLogbook), *where);
    *created = true;
    return true;
}

bool Preference::save() {
    // Without a runners file nothing can be saved, and the screen stays open without a message.
    if (!state_.RunnersDb) return false;
    RunnersFile& runners = *state_.RunnersDb;
    // Checked before anything is written, a new logbook included.
    const HeartRateSettings heartRate = readHeartRate();
    if (const auto problem = heartRateProblem(heartRate)) {
        MessageBox::warning(this, product::kName, problem->message);
        // Focus goes to the box the problem names, so the runner can correct it straight away.
        QLineEdit* box = heartRateBox(problem->field);
        box->setFocus();
        box->selectAll();
        return false;
    }
    const QString name = ui_->RunnerName->text();
    QString path;
    bool created = false;
    QString told;
    try {
        Runner r;
        if (adding_) {
            if (name.trimmed().isEmpty()) {
                MessageBox::warning(this, product::kName,
                                    QStringLiteral("You must provide a name for this runner"));
                backToName();
                return false;
            }
            // A name already used by any runner is refused in Add mode.
            if (runners.runnerByName(name)) {
                MessageBox::warning(this, product::kName,
                                    QStringLiteral("There is already a runner named \"%1\". "
                                                   "Please choose another name.")
                                        .arg(name));
                backToName();
                return false;
            }
            if (!addLogbook(&path, &created)) {
                backToName();
                return false;
            }
            // A new runner's running values start as text "0" and "12:00 am"; readInto does not
            // touch them.
            r.currentWeight = r.avePulse = r.lastTemp = QStringLiteral("0");
            r.lastTime = QStringLiteral("12:00 am");
        } else {
            const auto row = runners.runner(state_.CurrentRunnerId);
            if (!row) {
                MessageBox::warning(this, product::kName,
                                    QStringLiteral("The runner is no longer in the runners file."));
                return false;
            }
            // Starting from the stored row keeps every column that this screen does not edit.
            r = *row;
            const auto same = runners.runnerByName(name);
            // The runner may keep its own name; only a blank name or a name used by a different id
            // is refused.
            if (name.trimmed().isEmpty() || (same && same->id != r.id)) {
                MessageBox::warning(
                    this, product::kName,
                    name.trimmed().isEmpty()
                        ? QStringLiteral("You must provide a name for this runner")
                        : QStringLiteral("There is already a runner named \"%1\". Please "
                                         "choose another name.")
                              .arg(name));
                backToName();
                return false;
            }
            // The path comes from the stored logName, read before readInto overwrites r.
            const auto where = logbooks::logbookPath(state_.ProgramDir, r.logName);
            if (!where) {
                MessageBox::warning(this, product::kName,
                                    QStringLiteral("The logbook file name \"%1\" lies outside "
                                                   "the program folder; it is not used.")
                                        .arg(r.logName));
                return false;
            }
            path = *where;
        }
        // readInto copies only the fields this screen edits onto the row or the new-runner values.
        readInto(r);

        // The logbook opens before the runner is written, so a file that
        // fails leaves the runners file as it was.
        auto log = logbooks::openLogbook(path);
        // The runner's row and heart-rate settings are written together.
        try {
            Transaction tx(runners.db());
            if (adding_) {
                r.id = runners.insertRunner(r);
            } else {
                runners.updateRunner(r);
            }
            writeHeartRateSettings(runners.db(), r.id, heartRate);
            tx.commit();
        } catch (...) {
            // A logbook file made in this call is removed on any failure, and the exception is
            // rethrown to the outer handler or beyond.
            if (created) QFile::remove(path);
            throw;
        }
        // The id is read back by name after the write.
        if (const auto stored = runners.runnerByName(r.runner)) r.id = stored->id;
        // log is moved into the session here. Any text returned is shown after the work is done,
        // before the screen closes.
        told = state_.makeRunnerCurrent(r, r.logName, std::move(log));
        if (state_.DefaultsDb) {
            logbooks::rememberForNextStart(*state_.DefaultsDb, r.logName, r.id);
        }
        // An existing logbook that another window writes keeps its own copy.
        if (state_.ReadOnlyReason.isEmpty()) runners.copyRunnerToLogbook(r.runner, path);
    } catch (const Error& e) {
        tellFailure(this, e);
        return false;
    }
    // The warning comes before finish so it appears over this screen.
    if (!told.isEmpty()) MessageBox::warning(this, product::kName, told);
    finish();
    return true;
}

void Preference::cancel() {
    finish();
}

// Closes the screen; the main window comes back (at start-up the start-up
// itself shows it).
void Preference::finish() {
    // finished_ is set before closing because close() triggers closeEvent, which would otherwise
    // show the main window a second time.
    if (finished_) return;
    finished_ = true;
    // Inside an MDI sub-window the sub-window is closed; as a plain dialog it ends Accepted and
    // closes.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->close();
    } else {
        done(QDialog::Accepted);
        close();
    }
    // Before start-up is done, the start-up shows the main window itself.
    if (state_.StartupDone) desktop_.showMainWindow(true);
}

void Preference::closeEvent(QCloseEvent* event) {
    QDialog::closeEvent(event);
    // This covers closing through the window frame: the main window is shown once, and only when
    // the close was accepted.
    if (event->isAccepted() && !finished_) {
        finished_ = true;
        if (state_.StartupDone) desktop_.showMainWindow(true);
    }
}

}  // namespace kestrun
