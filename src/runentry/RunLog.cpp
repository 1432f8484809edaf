/*
 * Drives the run entry dialog. openRun loads the screen either for a new run or for a stored run
 * read with its laps. A new run is filled from the runner's last values and the default catalog
 * items. The buttons then save, delete, step to the neighbouring run by id, or leave. collectRun
 * gathers the form into a Run with its laps for the save. loadedNames_ holds each catalog name as
 * it was when the run was shown, so the save can tell which items changed. Logbook calls go
 * through guarded, whose false result makes callers stop before the screen changes. unload runs
 * once, on close or done, and sends the desktop back to the calendars at the run's date.
 */
#include "runentry/RunLog.h"

#include "logbook/Clock.h"
#include "logbook/Database.h"
#include "logbook/LogbookFiles.h"
#include "logbook/MultiLine.h"
#include "logbook/Quantities.h"
#include "logbook/RecordedRun.h"
#include "logbook/SaveNotes.h"
#include "logbook/SaveRun.h"
#include "logbook/Values.h"
#include "runentry/RunLogForm.h"
#include "ui/AppState.h"
#include "ui/DesktopApi.h"
#include "ui/EnterAsTab.h"
#include "ui/Failures.h"
#include "ui/MessageBox.h"
#include "ui/Pictures.h"
#include "ui/Product.h"
#include "ui/RecordNews.h"

#include <QCloseEvent>
#include <QLocale>
#include <QTimer>

namespace kestrun {

using values::leadingNumber;
using values::plainNumberText;

namespace {

// Sets one palette role and turns on auto-fill, so the background is painted from the palette.
void paint(QWidget* w, const QColor& colour, QPalette::ColorRole role) {
    QPalette p = w->palette();
    p.setColor(role, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// The event button is orange while no event is known for the run's date, and red once one is found
// or filled in.
const QColor kEventPlain(255, 224, 192);
const QColor kEventFound(255, 0, 0);

// The date picker shows the locale's short date with a four-digit year.
QString dateFormat() {
    // For example, a short format of "dd/MM/yy" becomes "dd/MM/yyyy"; a format that already holds
    // "yyyy" is left alone, so it never gets eight y's.
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

}  // namespace

RunLog::RunLog(Session& state, DesktopApi& desktop, QWidget* parent)
    : QDialog(parent), state_(state), desktop_(desktop), ui_(std::make_unique<Form>()) {
    ui_->setupUi(this);
    // connectHandlers needs the widgets that setupUi and setUpForm create.
    setUpForm();
    ui_->RunDate->setDisplayFormat(dateFormat());
    connectHandlers();
    EnterAsTab::install(this);
}

RunLog::~RunLog() {
    // Dropped here as well as in unload, so they are gone even when the dialog is destroyed
    // without being closed.
    dropFocusHandlers(this);
}

bool RunLog::guarded(const std::function<void()>& call) {
    // False when the call failed; callers use it to stop before touching the screen.
    return tryOrTell(this, call);
}

// ------------------------------------------------------------------ opening

void RunLog::openRun(const RunRequest& request) {
    request_ = request;
    // loading_ is true only while loadScreen fills the form.
    loading_ = true;
    loadScreen();
    loading_ = false;
    // A run that cannot be read is not shown as an empty form a save would
    // write over it.
    if (request_.CurrentRunId && !editrun(request_.CurrentRunId.value)) {
        reject();
        return;
    }
    // Only a stored run can be deleted.
    ui_->cmdDelete->setEnabled(bool(request_.CurrentRunId));
    // The recorded button depends on the run id that editrun may just have set, so it is updated
    // after loading.
    updateRecordedButton();
    show();
}

void RunLog::loadScreen() {
    Form& f = *ui_;
    setWindowTitle(QStringLiteral("Logbook: ") + state_.RunnerName);
    QDate date = request_.NewRunDate;
    // A request without a valid date opens on today.
    if (!date.isValid()) date = Clock::today();
    f.RunDate->setDate(date);
    runDate_ = date;
    f.fraWhen->setTitle(QStringLiteral("Day: ") + QLocale().toString(date, QStringLiteral("dddd")));
    // Each kind's loaded name starts as a single space, the same marker saveRun writes back for an
    // empty picker.
    loadedNames_.fill(QStringLiteral(" "));
    laps_.clear();
    // The lists are read again on every opening, before the runner's defaults are picked from them
    // below.
    for (CatalogKind kind :
         {CatalogKind::Course, CatalogKind::Milestone, CatalogKind::Type, CatalogKind::Shoe})
        fillList(kind);
    // runner_ keeps its earlier value when there is no runners file, when the read fails, or when
    // no runner has that id.
    if (state_.RunnersDb) {
        guarded([this] {
            if (auto r = state_.RunnersDb->runner(state_.CurrentRunnerId)) runner_ = *r;
        });
    }
    // Needs runner_ to be read first, because the runner's flags decide which optional boxes show.
    applyRunnerFlags();

    // A new run is prefilled from the runner's last values; openRun shows a stored run afterwards
    // through editrun.
    if (!request_.CurrentRunId) {
        setlaps(0);
        f.Weight->setText(runner_.currentWeight);
        f.txtTemp->setText(runner_.lastTemp);
        const QTime last = values::parseTimeOfDay(runner_.lastTime);
        // A last time that does not parse is shown as it was stored.
        f.txtTime->setText(last.isValid() ? values::timeOfDayText(last, runner_.calStart)
                                          : runner_.lastTime);
        f.Pulse->setText(runner_.avePulse);
        // Only a new run takes the unit from the runner's start page.
        state_.UseKilometres = logbooks::startPage(runner_.starttab).kilometres;
        for (CatalogKind kind :
             {CatalogKind::Course, CatalogKind::Milestone, CatalogKind::Type, CatalogKind::Shoe}) {
            const PickerList& list = lists_[size_t(kind)];
            // Kinds without a default name stay blank.
            if (list.defaultName.isEmpty()) continue;
            setPickerText(kind, list.defaultName);
            pick(kind);
        }
        paint(f.cmdEvent, kEventPlain, QPalette::Button);
        // A given event fills the comments; otherwise the date is searched for an event, which
        // only marks the button.
        if (request_.EditEventId) {
            fillFromEvent(request_.EditEventId->value);
        } else {
            lookForEvent(date);
        }
        // The save numbers the run again from the file; this is what it shows.
        guarded([this] { nextRunNo_ = state_.LogDb->highestRunNo() + 1; });
    }
    // Captions are set after the unit may have changed above.
    setUnitCaptions();
    f.lapGrid->form().TotalLaps->setText(QString::number(laps_.lapCount()));
}

// Most boxes are only ever shown here and never hidden, so their starting visibility comes from
// the form. The weight and calorie boxes are hidden without useWeight, and the steps pair is set
// either way.
void RunLog::applyRunnerFlags() {
    Form& f = *ui_;
    const Runner& r = runner_;
    if (r.useText) {
        f.OptTextLabel->setText(r.optionalText);
        f.OptTextLabel->show();
        f.OptionalText->show();
    }
    if (r.use1) {
        f.lblPulse->setText(r.field1);
        f.lblPulse->show();
        f.Pulse->show();
    }
    if (!r.useWeight) {
        for (QWidget* w : {static_cast<QWidget*>(f.lblWeight), static_cast<QWidget*>(f.Weight),
                           static_cast<QWidget*>(f.lblCal), static_cast<QWidget*>(f.calories)})
            w->hide();
        // Without the weight option, field 5 uses the weight box, and field 6 uses OptFld3, whose
        // value is saved as the run's calories.
        if (r.use5) {
            f.lblWeight->setText(r.field5);
            f.lblWeight->show();
            f.Weight->show();
        }
        if (r.use6) {
            f.lblOpt3->setText(r.field6);
            f.lblOpt3->show();
            f.OptFld3->show();
        }
    } else {
        f.lblCal->show();
        f.calories->show();
    }
    // The steps box only shows where its value is kept: the pedometer, or
    // optional field 3 in its place.
    f.lblSteps->setVisible(r.usePedometer || r.use3);
    f.Pedometer->setVisible(r.usePedometer || r.use3);
    // Field 4 shares pedDist with the pedometer distance, so it shows only when the runner has no
    // pedometer.
    if (!r.usePedometer) {
        if (r.use3) f.lblSteps->setText(r.field3);
        if (r.use4) {
            f.lblOpt2->setText(r.field4);
            f.lblOpt2->show();
            f.OptFld2->show();
        }
    } else {
        for (QWidget* w : {static_cast<QWidget*>(f.lblPedDist), static_cast<QWidget*>(f.Stride),
                           static_cast<QWidget*>(f.Label2), static_cast<QWidget*>(f.PedDist)})
            w->show();
        // The stride is only shown here; the steps box's focus handler works out the pedometer
        // distance from it.
        f.Stride->setText(plainNumberText(r.stride));
    }
}

void RunLog::setUnitCaptions() {
    Form& f = *ui_;
    const values::Unit unit = state_.UseKilometres ? values::Unit::Kilometres : values::Unit::Miles;
    f.lapGrid->setUnitCaptions(unit);
    // Every distance caption follows the same unit as the lap grid.
    for (QLabel* l : {f.lbDist_C, f.lbDist_S, f.lbDist_M})
        l->setText(values::distanceCaption(unit));
}

void RunLog::lookForEvent(const QDate& date) {
    std::vector<SpecialEvent> events;
    // A failed read leaves the button and the request as they were.
    if (!guarded([&] { events = state_.LogDb->eventsOnDate(date); })) return;
    if (events.empty()) return;
    // Only the first event of the day is taken, and the event button then edits that one.
    request_.EditEventId = EventId(events.front().id);
    paint(ui_->cmdEvent, kEventFound, QPalette::Button);
}

void RunLog::fillFromEvent(qint64 eventId) {
    std::optional<SpecialEvent> event;
    if (!guarded([&] { event = state_.LogDb->event(eventId); })) return;
    // Only an event whose colour is above 2 replaces the comments. The remarks come first, then
    // the event with its first line, the target pace and the target time. Once the read succeeds,
    // the button turns red even when no event has that id.
    if (event && event->color > 2) {
        const QString text = fromStoredText(event->remarks) + u'\n' + event->specialEvent +
                             QStringLiteral(": ") + event->line1 + u'\n' +
                             QStringLiteral("Target pace: ") + event->line2 + u'\n' +
                             QStringLiteral("Target time: ") + event->line3;
        ui_->txtComments->setPlainText(text);
    }
    paint(ui_->cmdEvent, kEventFound, QPalette::Button);
}

bool RunLog::editrun(qint64 id) {
    // Everything is read before the screen changes, so a failure leaves the
    // screen as it was.
    std::optional<Run> found;
    std::vector<Lap> stored;
    if (!guarded([&] {
            found = state_.LogDb->run(id);
            if (found) stored = state_.LogDb->laps(id);
        }))
        return false;
    // openRun closes the dialog after this warning.
    if (!found) {
        MessageBox::warning(this, product::kName,
                            QStringLiteral("The run is no longer in the logbook."));
        return false;
    }
    // The id is taken only once the run is known to exist.
    request_.CurrentRunId = RunId(id);
    showRun(*found, stored);
    return true;
}

void RunLog::showRun(const Run& run, const std::vector<Lap>& stored) {
    Form& f = *ui_;
    // The loaded names are reset first; only kinds with a chosen item get their name back below.
    loadedNames_.fill(QStringLiteral(" "));
    loadedRunNo_ = run.runNo;
    runDate_ = run.date;
    f.RunDate->setDate(run.date);
    // A stored time that is not in HH:mm:ss form shows as empty.
    const QTime time = QTime::fromString(run.time, QStringLiteral("HH:mm:ss"));
    f.txtTime->setText(time.isValid() ? values::timeOfDayText(time, runner_.calStart) : QString());
    f.txtTemp->setText(plainNumberText(run.temp));
    f.txtComments->setPlainText(fromStoredText(run.comments));
    // Zero hours show blank; minutes, and seconds padded by the "00" mask, show only when the run
    // has a milestone.
    f.MsTimeHr->setText(run.msHrs > 0 ? QString::number(run.msHrs) : QString());
    f.MsTimeMin->setText(run.milestone.isEmpty() ? QString() : QString::number(run.msMins));
    f.MsTimeSec->setText(
        run.milestone.isEmpty() ? QString() : values::formatMask(run.msSecs, QStringLiteral("00")));

    const Runner& r = runner_;
    // Each value goes into the box that collectRun reads it from under the same runner flags, so
    // showing and saving a run keep the fields in step.
    if (r.useWeight || r.use5) f.Weight->setText(plainNumberText(run.weight));
    if (!r.useWeight && r.use6) f.OptFld3->setText(plainNumberText(run.calories));
    if (r.usePedometer || r.use3) f.Pedometer->setText(plainNumberText(run.steps));
    if (r.usePedometer) {
        f.PedDist->setText(values::formatMask(run.pedDist, QStringLiteral("##.00")));
    } else if (r.use4) {
        f.OptFld2->setText(plainNumberText(run.pedDist));
    }
    if (r.use1) f.Pulse->setText(plainNumberText(run.pulse));
    if (r.useText) f.OptionalText->setText(run.optText);

    // The four ids are in the order course, milestone, type, shoe, because index k is cast to
    // CatalogKind below.
    const qint64 ids[] = {run.courseId, run.milestoneId, run.typeId, run.shoeId};
    for (int k = 0; k < 4; ++k) {
        PickerList& list = lists_[size_t(k)];
        // A negative position, when the id is not in the list, leaves that picker blank further
        // down.
        list.chosen = list.positionOf(ids[k]);
        // Every picker is blanked first, so a kind whose item has gone shows nothing.
        setPickerText(CatalogKind(k), QString());
    }
    setPicture(run.imageNo);
    // Picture 0 is the empty one.
    pictureSet_ = run.imageNo != 0;
    // The button is reset, then turned red again if the run's date has an event.
    paint(f.cmdEvent, kEventPlain, QPalette::Button);
    lookForEvent(run.date);

    // Each chosen item shows its statistics; the names are remembered so the
    // save can tell a changed item.
    for (int k = 0; k < 4; ++k) {
        const CatalogKind kind = CatalogKind(k);
        const PickerList& list = lists_[size_t(k)];
        if (list.chosen < 0) continue;
        setPickerText(kind, list.PickerNames.at(list.chosen));
        loadedNames_[size_t(k)] = list.PickerNames.at(list.chosen);
        showItem(kind, false);
    }
    hideRetiredShoes();
    laps_.load(stored);
    setlaps(0);
    const Ui::LapGrid& g = f.lapGrid->form();
    g.TotalLaps->setText(QString::number(laps_.lapCount()));
    // The totals as stored with the run.
    g.TotalDist->setText(plainNumberText(run.disttot));
    // Zero hours show as a single space rather than 0.
    g.TotalHrs->setText(run.hrstot > 0 ? QString::number(run.hrstot) : QStringLiteral(" "));
    g.TotalMin->setText(QString::number(run.mintot));
    g.totsec->setText(values::formatMask(run.sectot, QStringLiteral("00")));
    g.TotalPace->setText(run.paceTot);
    const values::Unit unit = state_.UseKilometres ? values::Unit::Kilometres : values::Unit::Miles;
    // Without a pace both boxes are cleared, so no figures from an earlier run stay on screen.
    if (const auto p = Pace::of(runDuration(run), run.disttot)) {
        g.PerHr->setText(values::speedText(p->seconds));
        g.AltDist->setText(values::convertedDistanceText(run.disttot, unit));
    } else {
        g.PerHr->clear();
        g.AltDist->clear();
    }
    // The calories as stored, after the totals (whose changes recompute them).
    if (r.useWeight) f.calories->setText(plainNumberText(run.calories));
}

// ----------------------------------------------------------- field handlers

void RunLog::connectHandlers() {
    Form& f = *ui_;
    connect(f.RunDate, &QDateEdit::dateChanged, this, [this](const QDate& date) {
        // An invalid date leaves runDate_ and the day title as they were.
        if (!date.isValid()) return;
        runDate_ = date;
        ui_->fraWhen->setTitle(QStringLiteral("Day: ") +
                               QLocale().toString(date, QStringLiteral("dddd")));
    });
    const auto selectAll = [](QLineEdit* e) {
        // Deferred with a zero timer, so the selection happens after the focus change and any
        // click that caused it, which would otherwise move the cursor and clear it.
        return [e] { QTimer::singleShot(0, e, [e] { e->selectAll(); }); };
    };
    // Each box selects all its text on focus, and its second handler tidies what was typed; here,
    // a time that parses is rewritten in the runner's format.
    onFocus(f.txtTime, selectAll(f.txtTime), [this] {
        const QTime t = values::parseTimeOfDay(ui_->txtTime->text());
        // A time that does not parse is left as typed.
        if (t.isValid()) ui_->txtTime->setText(values::timeOfDayText(t, runner_.calStart));
    });
    onFocus(f.txtTemp, selectAll(f.txtTemp),
            [this] { ui_->txtTemp->setText(values::temperatureText(ui_->txtTemp->text())); });
    onFocus(f.Weight, selectAll(f.Weight), [this] {
        // The weight is cut down to its leading number, and the calories follow it.
        ui_->Weight->setText(plainNumberText(leadingNumber(ui_->Weight->text())));
        recomputeCalories();
    });
    onFocus(f.Pulse, selectAll(f.Pulse),
            [this] { ui_->Pulse->setText(plainNumberText(leadingNumber(ui_->Pulse->text()))); });
    onFocus(f.Pedometer, selectAll(f.Pedometer), [this] {
        // Without a pedometer, or with a stride of zero or less, the steps box is left as typed
        // and no distance is worked out.
        if (!runner_.usePedometer || !(runner_.stride > 0)) return;
        const double steps = leadingNumber(ui_->Pedometer->text());
        ui_->Pedometer->setText(plainNumberText(steps));
        const values::Unit unit =
            state_.UseKilometres ? values::Unit::Kilometres : values::Unit::Miles;
        ui_->PedDist->setText(values::pedometerDistanceText(steps, runner_.stride, unit));
    });
    for (QLineEdit* e : {f.Stride, f.OptFld2, f.OptFld3, f.OptionalText})
        onFocus(e, selectAll(e), {});
    const Ui::LapGrid& g = f.lapGrid->form();
    for (QLineEdit* e : {g.TotalHrs, g.TotalMin, g.TotalPace})
        connect(e, &QLineEdit::textChanged, this, [this] { recomputeCalories(); });
    // The comments keep at most 255 characters, line breaks included.
    connect(f.txtComments, &QPlainTextEdit::textChanged, this, [this] {
        QPlainTextEdit* c = ui_->txtComments;
        // Pasting 300 characters, for example, keeps the first 255; the blocker stops the
        // shortened text from running this handler again.
        if (c->toPlainText().size() <= 255) return;
        const QSignalBlocker block(c);
        c->setPlainText(c->toPlainText().left(255));
        // setPlainText puts the cursor at the start, so it is moved back to the end.
        c->moveCursor(QTextCursor::End);
    });

    connect(f.cmdImage, &QPushButton::clicked, this, [this] {
        QGroupBox* images = ui_->frmImages;
        // The picture panel is sized, centred over the dialog and raised above the other widgets
        // before it shows.
        images->adjustSize();
        images->move((width() - images->width()) / 2, (height() - images->height()) / 2);
        images->raise();
        images->show();
    });
    const auto pictures = pictureButtons(f);
    for (int i = 0; i < 48; ++i) {
        connect(pictures[size_t(i)], &QPushButton::clicked, this, [this, i] {
            // Button i sets picture i, and picture 0 also clears pictureSet_.
            setPicture(i);
            pictureSet_ = i != 0;
            ui_->frmImages->hide();
        });
    }
    connect(f.cmdImageExit, &QPushButton::clicked, f.frmImages, &QWidget::hide);

    // Buttons for other screens are enabled only where the desktop has those screens.
    f.cmdEvent->setEnabled(desktop_.hasScreen(Screen::EventEditor));
    connect(f.cmdEvent, &QPushButton::clicked, this, [this] {
        // A new event is proposed on the date the run has now.
        desktop_.editEvent(EventRequest{request_.EditEventId, ui_->RunDate->date(), true});
    });
    f.Command1->setEnabled(desktop_.hasScreen(Screen::Calculator));
    connect(f.Command1, &QPushButton::clicked, this, [this] { desktop_.openCalculator(); });
    connect(f.cmdRecorded, &QPushButton::clicked, this, [this] {
        // The button does nothing for a run that is not yet stored.
        if (request_.CurrentRunId) desktop_.openRecordedRun(request_.CurrentRunId);
    });

    // A check that fails keeps the screen open with everything typed.
    connect(f.cmdSave, &QPushButton::clicked, this, [this] {
        if (saveRun()) accept();
    });
    connect(f.cmdDelete, &QPushButton::clicked, this, [this] { deleteShownRun(); });
    // Moving saves the shown run first; see moveBy.
    connect(f.cmdPrev, &QPushButton::clicked, this, [this] { moveBy(-1); });
    connect(f.cmdNext, &QPushButton::clicked, this, [this] { moveBy(1); });
    connect(f.Exit, &QPushButton::clicked, this, &QDialog::reject);

    connectLapHandlers();
    connectPickerHandlers();
}

void RunLog::recomputeCalories() {
    // Calories are worked out only when the runner uses weight, the only case in which the
    // calories box shows.
    if (!runner_.useWeight) return;
    const Form& f = *ui_;
    const Ui::LapGrid& g = f.lapGrid->form();
    const values::Unit unit = state_.UseKilometres ? values::Unit::Kilometres : values::Unit::Miles;
    // Each time box gives its leading number rounded to a whole number, so "1.6" minutes would
    // count as 2.
    const int cal = values::calories(
        leadingNumber(f.Weight->text()), values::roundToInt(leadingNumber(g.TotalHrs->text())),
        values::roundToInt(leadingNumber(g.TotalMin->text())),
        values::roundToInt(leadingNumber(g.totsec->text())), g.TotalPace->text(), unit);
    ui_->calories->setText(QString::number(cal));
}

void RunLog::setPicture(int number) {
    // A number outside 0 to kCalendarPictures falls back to 0; a stored image number of -1, for
    // example, shows no picture.
    picture_ = (number >= 0 && number <= kCalendarPictures) ? number : 0;
    ui_->Image1->setPixmap(calendarPicture(picture_, 32));
    // Picture 0 clears the label rather than keeping the pixmap drawn for it.
    if (picture_ == 0) ui_->Image1->clear();
}

void RunLog::paintColour() {
    // A colour text that calendarColour cannot read leaves the box unpainted.
    if (const auto rgb = calendarColour(ui_->Color->text()))
        paint(ui_->Color, QColor::fromRgb(QRgb(*rgb)), QPalette::Window);
}

// ------------------------------------------------------------ run on screen

RunOnScreen RunLog::collectRun() const {
    const Form& f = *ui_;
    RunOnScreen out;
    Run& r = out.run;
    r.run = request_.CurrentRunId.value;
    // For a new run the id's value is 0 and the number is the one loadScreen read; a stored run
    // keeps the number it was loaded or last saved with.
    r.runNo = !request_.CurrentRunId ? nextRunNo_ : loadedRunNo_;
    r.date = f.RunDate->date();
    const QTime time = values::parseTimeOfDay(f.txtTime->text());
    // A time that does not parse is stored as empty.
    r.time = time.isValid() ? time.toString(QStringLiteral("HH:mm:ss")) : QString();
    r.temp = leadingNumber(f.txtTemp->text());
    const auto item = [this](CatalogKind kind, QString& name, qint64& id) {
        const PickerList& list = lists_[size_t(kind)];
        // The name is the text in the box; the id is that of the list's chosen item.
        name = pickerText(kind);
        id = list.chosenId();
    };
    item(CatalogKind::Course, r.course, r.courseId);
    item(CatalogKind::Milestone, r.milestone, r.milestoneId);
    item(CatalogKind::Type, r.type, r.typeId);
    item(CatalogKind::Shoe, r.shoe, r.shoeId);
    // " " says "no milestone" on purpose (the save keeps a zero split then);
    // anything else blank is no milestone at all.
    if (isNoItem(r.milestone) && r.milestone != QLatin1String(" ")) r.milestone.clear();

    const values::Unit unit = state_.UseKilometres ? values::Unit::Kilometres : values::Unit::Miles;
    // The totals are computed from the laps, not read from the totals row; only the pace below
    // comes from the row.
    const RunTotals totals = laps_.totals(unit);
    r.disttot = totals.distance;
    r.hrstot = totals.time.hours;
    r.mintot = totals.time.minutes;
    r.sectot = totals.time.seconds;
    r.totalTime = values::runTimeText(r.hrstot, r.mintot, r.sectot);
    // The pace as the totals row shows it: empty until the laps were first computed.
    r.paceTot = values::padPaceText(f.lapGrid->form().TotalPace->text());
    // Split times are taken only when there is a milestone; otherwise they stay as the Run was
    // constructed.
    if (!r.milestone.isEmpty()) {
        r.msHrs = values::roundToInt(leadingNumber(f.MsTimeHr->text()));
        r.msMins = values::roundToInt(leadingNumber(f.MsTimeMin->text()));
        r.msSecs = values::roundToInt(leadingNumber(f.MsTimeSec->text()));
        // The hours go in as typed, and the minutes and seconds as rounded.
        r.milestoneTime = values::splitText(f.MsTimeHr->text(), r.msMins, r.msSecs);
    }
    r.comments = toStoredText(f.txtComments->toPlainText());
    const Runner& rn = runner_;
    // The same runner flags as in showRun decide which box each value comes from.
    if (rn.useWeight || rn.use5) r.weight = leadingNumber(f.Weight->text());
    if (rn.useWeight)
        r.calories = leadingNumber(f.calories->text());
    else if (rn.use6)
        r.calories = leadingNumber(f.OptFld3->text());
    if (rn.usePedometer || rn.use3) r.steps = leadingNumber(f.Pedometer->text());
    if (rn.usePedometer)
        r.pedDist = leadingNumber(f.PedDist->text());
    else if (rn.use4)
        r.pedDist = leadingNumber(f.OptFld2->text());
    if (rn.use1) r.pulse = leadingNumber(f.Pulse->text());
    if (rn.useText) r.optText = f.OptionalText->text();
    r.imageNo = picture_;
    // The laps carry the run's id, which is 0 for a new run.
    out.laps = laps_.toLaps(r.run);
    return out;
}

// ------------------------------------------------------------------ leaving

bool RunLog::saveRun() {
    const RunOnScreen shown = collectRun();
    // The check comes before anything is read or written, so a refusal leaves the screen exactly
    // as typed.
    if (!canSave(shown.run)) {
        MessageBox::warning(this, product::kName, saveCheckMessage());
        return false;
    }
    RunSave save;
    save.run = shown.run;
    save.laps = shown.laps;
    // The names at load time, in kind order, let the save tell which catalog items the run moved
    // away from.
    save.atLoad = {loadedNames_[0], loadedNames_[1], loadedNames_[2], loadedNames_[3]};
    save.milestoneDistance = ui_->MsDist->text();
    if (state_.RunnersDb) {
        save.runnersFile = state_.RunnersDb->path();
        save.runnerId = state_.CurrentRunnerId;
    }
    const Form& f = *ui_;
    // These texts are passed as typed, not parsed.
    save.last = {f.Weight->text(), f.Pulse->text(), f.txtTime->text(), f.txtTemp->text()};
    SaveResult result;
    progress::SaveNotesBefore notes;
    try {
        // Record news and the notes are taken before the save, so they describe the logbook as it
        // was; an Error from any of the three steps leaves the run unsaved.
        prepareRecordNews(this, *state_.LogDb,
                          state_.UseKilometres ? values::Unit::Kilometres : values::Unit::Miles);
        notes = progress::notesBeforeSave(state_.LogDb->db(), save.run);
        result = kestrun::saveRun(*state_.LogDb, save);
    } catch (const Error& error) {
        tellFailure(
            this, error,
            {QStringLiteral("The run was not saved; nothing was written."), QMessageBox::Critical});
        return false;
    }
    // A refusal from the save itself gets the same message as the check above.
    if (result.refused) {
        MessageBox::warning(this, product::kName, saveCheckMessage());
        return false;
    }
    // From here the run counts as stored, so a later save or move uses this id and number.
    request_.CurrentRunId = RunId(result.run);
    loadedRunNo_ = result.runNo;
    tellSaveNotes(notes, save.run.disttot);
    // Saved again from here, the items count as the run's own.
    for (int k = 0; k < 4; ++k) {
        const QString name = pickerText(CatalogKind(k));
        // An empty picker is remembered as a single space, the marker loadedNames_ uses for no
        // item.
        loadedNames_[size_t(k)] = name.isEmpty() ? QStringLiteral(" ") : name;
    }
    desktop_.logbookChanged({.runs = true});
    // A reset choice of 0 asks for no reset.
    if (result.resetChoice != 0 && desktop_.hasScreen(Screen::ResetTotals))
        desktop_.resetTotals(result.resetChoice);
    return true;
}

// A new record or worn shoes: told once the run is safely saved.
void RunLog::tellSaveNotes(const progress::SaveNotesBefore& before, double distance) {
    QStringList lines;
    // A failure here is reported but does not undo the save, which still counts as done.
    guarded([&] {
        lines = progress::notesAfterSave(
            state_.LogDb->db(),
            state_.UseKilometres ? values::Unit::Kilometres : values::Unit::Miles, before,
            request_.CurrentRunId.value, distance);
    });
    if (!lines.isEmpty()) MessageBox::information(this, product::kName, lines.join(u'\n'));
}

void RunLog::deleteShownRun() {
    const qint64 id = request_.CurrentRunId.value;
    if (id == 0) return;  // the button is disabled for a new run
    try {
        deleteRun(*state_.LogDb, id);
    } catch (const Error& error) {
        tellFailure(this, error,
                    {QStringLiteral("The run was not deleted; nothing was changed."),
                     QMessageBox::Critical});
        return;
    }
    desktop_.logbookChanged({.runs = true});
    // accept() runs the overridden done(), and so unload, before the totals screen is asked for.
    accept();
    // The statistics are brought up to date by Reset Totals only.
    if (desktop_.hasScreen(Screen::ResetTotals)) desktop_.resetTotals(std::nullopt);
}

void RunLog::moveBy(int step) {
    if (!saveRun()) return;  // the run stays on screen with everything typed
    // The neighbour is the run whose id is one above or below: from run 41, a step of -1 reads run
    // 40. When there is none, the dialog closes with the run saved.
    const qint64 id = request_.CurrentRunId.value + step;
    std::optional<Run> next;
    std::vector<Lap> stored;
    if (!guarded([&] {
            next = state_.LogDb->run(id);
            if (next) stored = state_.LogDb->laps(id);
        }))
        return;  // the saved run stays on screen
    if (!next) {
        accept();
        return;
    }
    // Clears the fields and labels that showRun may leave untouched, so nothing of the previous
    // run stays.
    clearScreen();
    request_.CurrentRunId = RunId(id);
    showRun(*next, stored);
    // openRun is not called again, so the recorded button is updated here for the new id.
    updateRecordedButton();
}

// The watch's recorded data is there for a stored run imported from a file.
void RunLog::updateRecordedButton() {
    QPushButton* button = ui_->cmdRecorded;
    bool recorded = false;
    if (request_.CurrentRunId) {
        // A failed check leaves the button disabled.
        guarded([&] { recorded = hasRecordedData(state_.LogDb->db(), request_.CurrentRunId); });
    }
    button->setEnabled(recorded);
    if (recorded) {
        button->setToolTip(
            QStringLiteral("Show the route, profiles, splits and heart-rate zones "
                           "the watch recorded for this run."));
    } else if (!request_.CurrentRunId) {
        button->setToolTip(
            QStringLiteral("A run being entered has no recorded data: only runs "
                           "imported from a watch file have."));
    } else {
        button->setToolTip(
            QStringLiteral("This run was entered by hand, not imported from a "
                           "watch file, so there is no recorded data."));
    }
}

void RunLog::clearScreen() {
    Form& f = *ui_;
    laps_.clear();
    setlaps(0);
    for (QLabel* l : {f.WhereDist, f.CourseNo, f.WhereBest, f.WhereWorst, f.MilestoneNo, f.MSBest,
                      f.MSWorst, f.TypesNo, f.ShoeDist, f.calories})
        l->clear();
    for (QLineEdit* e : {f.MsDist, f.MsTimeHr, f.MsTimeMin, f.MsTimeSec, f.Weight, f.Pulse,
                         f.Pedometer, f.PedDist, f.OptFld2, f.OptFld3, f.OptionalText})
        e->clear();
    f.MsDist->setPalette(QPalette());
    f.txtComments->clear();
    request_.EditEventId.reset();
    warnedRetired_ = 0;
}

void RunLog::closeEvent(QCloseEvent* event) {
    // Both ways of closing unload; unloaded_ keeps it to a single run.
    unload();
    QDialog::closeEvent(event);
}

void RunLog::done(int result) {
    unload();
    QDialog::done(result);
}

void RunLog::unload() {
    // Only the first of closeEvent and done gets past this.
    if (unloaded_) return;
    unloaded_ = true;
    dropFocusHandlers(this);
    hide();
    laps_.clear();
    request_.CurrentRunId = RunId();
    // The next new run starts without this run's event.
    request_.EditEventId.reset();
    // The lists and the calendars come back at the run's date, with what
    // was saved or deleted here.
    desktop_.showCalendarsAt(runDate_);
    // The main window comes back after the calendars have moved to the run's date.
    desktop_.showMainWindow(true);
}

}  // namespace kestrun
