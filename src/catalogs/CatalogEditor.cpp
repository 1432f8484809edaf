/*
 * Runs one dialog for four catalog kinds (courses, milestones, run types and shoes), taking the
 * form, the window titles and the list of statistic boxes from the kind's EditorSpec. The
 * constructor calls build, which sets up that kind's generated form and copies the controls it
 * needs into the shared members, then load, which fills the boxes from the stored item or prepares
 * an empty add. Members for the extra parts of a form (map, colour, picture, date, shoe use) stay
 * null for kinds without them, so later steps test them before use. save gathers the boxes into
 * CatalogBoxes, passes them to catalogItemToSave and saveCatalogItem, and closes the dialog only
 * after a successful write.
 */
#include "catalogs/CatalogEditor.h"

#include "logbook/Calendar.h"
#include "logbook/Catalogs.h"
#include "logbook/Clock.h"
#include "logbook/Logbook.h"
#include "logbook/MultiLine.h"
#include "logbook/ShoeLimits.h"
#include "logbook/Values.h"
#include "ui/AppState.h"
#include "ui/DesktopApi.h"
#include "ui/EnterAsTab.h"
#include "ui/Failures.h"
#include "ui/MessageBox.h"
#include "ui/Pictures.h"
#include "ui/Product.h"
#include "ui/TypingLimit.h"
#include "ui_Info_Courses.h"
#include "ui_Info_Milestones.h"
#include "ui_Info_Shoes.h"
#include "ui_Info_Types.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace kestrun {

namespace {

// Fill for every statistic box once build ends; load repaints them white or grey when the editor
// is opened from the list.
const QColor kPaleYellow(255, 255, 192);  // statistics kept by the program
// Used by load for statistics that stay disabled even when opened from the list.
const QColor kGrey(224, 224, 224);        // shown but not corrected

// In the order of the Type form's Option1 to Option6 buttons; chooseColour stores the name at the
// clicked index in colour_, and colourOf turns that name into the swatch colour.
const char* const kColourNames[] = {"Yellow", "Red", "Green", "Blue", "Orange", "Purple"};

// The stats order must match the order in which build fills stats_, because load and save pair
// stats_[i] with stats[i] by index. Any kind not listed falls through to the shoe spec.
EditorSpec makeSpec(CatalogKind kind) {
    switch (kind) {
        case CatalogKind::Course:
            return {kind,
                    "Courses",
                    "Add a new COURSE",
                    "Edit an existing COURSE",
                    {{"Distance", true},
                     {"NoRuns", true},
                     {"LastPace", false},
                     {"LastTime", false},
                     {"BestTime", true},
                     {"WorstTime", true}}};
        case CatalogKind::Milestone:
            return {kind,
                    "Milestones",
                    "Add a new MILESTONE",
                    "Edit an existing MILESTONE",
                    {{"Distance", true},
                     {"NoRuns", true},
                     {"LastTime", false},
                     {"BestTime", true},
                     {"WorstTime", true}}};
        case CatalogKind::Type:
            return {kind,
                    "Types",
                    "Add a new TYPE of Run",
                    "Edit an existing TYPE of Run",
                    {{"Distance", true},
                     {"NoRuns", true},
                     {"TotalTime", false},
                     {"BestPace", true},
                     {"WorstPace", true}}};
        case CatalogKind::Shoe:
        default:
            return {CatalogKind::Shoe,
                    "Shoes",
                    "Add a new pair of SHOES",
                    "Edit an existing pair of SHOES",
                    {{"Distance", true},
                     {"NoRuns", true},
                     {"TotalTime", false},
                     {"BestPace", true},
                     {"WorstPace", true}}};
    }
}

// NoRuns is a number and is formatted here; any other name is looked up through catalogTextField,
// which gives a pointer to a CatalogItem member. A name it does not know gives empty text.
QString statText(const CatalogItem& item, const QString& field) {
    if (field == QLatin1String("NoRuns")) return QString::number(item.noRuns);
    const CatalogTextField* f = catalogTextField(field);
    return f ? item.*(f->item) : QString();
}

// The reverse of statText: a field without a box member in CatalogBoxes (null f->box) is dropped,
// so its typed text is not saved.
void setStat(CatalogBoxes& boxes, const QString& field, const QString& text) {
    if (field == QLatin1String("NoRuns")) boxes.noRuns = text;
    if (const CatalogTextField* f = catalogTextField(field); f && f->box) boxes.*(f->box) = text;
}

// Setting Base, Button and Window lets line edits, buttons and group boxes all take the colour;
// auto-fill makes widgets that draw no background of their own show it.
void paint(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, colour);
    p.setColor(QPalette::Button, colour);
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// The named colour has no alpha byte, and OR-ing in 0xFF000000 makes it opaque, e.g. 0x00FF00
// becomes 0xFF00FF00. kNoColour gives an invalid QColor, which load tests before painting.
QColor colourOf(const QString& name) {
    const calendar::Rgb rgb = calendar::namedColour(name);
    return rgb == calendar::kNoColour ? QColor() : QColor::fromRgb(QRgb(rgb | 0xFF000000u));
}

// Picture 0 is "None": an empty square with the word.
QPixmap pictureOf(int index, int size) {
    // Every index outside 1..kCalendarPictures, including 0 and -1, gives a null pixmap.
    if (index >= 1 && index <= kCalendarPictures) return calendarPicture(index, size);
    return {};
}

// One chooser shared by all editors and set through setMapChooser; while it is empty, pickMap
// falls back to the file dialog.
CatalogEditor::MapChooser& mapChooser() {
    static CatalogEditor::MapChooser chooser;
    return chooser;
}

}  // namespace

// Built on first call and kept for the life of the program, so spec_ can hold a reference into it.
// Indexing by the enum's value relies on Course, Milestone, Type and Shoe being 0 to 3 in that
// order.
const EditorSpec& editorSpec(CatalogKind kind) {
    static const std::array<EditorSpec, 4> specs{
        makeSpec(CatalogKind::Course), makeSpec(CatalogKind::Milestone),
        makeSpec(CatalogKind::Type), makeSpec(CatalogKind::Shoe)};
    return specs[static_cast<int>(kind)];
}

void CatalogEditor::setMapChooser(MapChooser chooser) {
    mapChooser() = std::move(chooser);
}

// build must come before load, which uses the control pointers build sets. layout() is the one
// setupUi installs, so the size constraint can only follow build; it comes after load so the fixed
// size fits the filled form.
CatalogEditor::CatalogEditor(const CatalogRequest& request, Session& state, DesktopApi& desktop,
                             QWidget* parent)
    : QDialog(parent),
      spec_(editorSpec(request.kind)),
      state_(state),
      desktop_(desktop),
      request_(request) {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    build();
    EnterAsTab::install(this);
    load();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

CatalogEditor::~CatalogEditor() = default;

// A template because the four generated form classes are unrelated types that share the member
// names Frame1, Default, cmdSave and cmdExit.
template <typename Form>
void CatalogEditor::takeCommon(const Form& f) {
    fields_ = f.Frame1;
    default_ = f.Default;
    save_ = f.cmdSave;
    exit_ = f.cmdExit;
}

// Exactly one form pointer becomes non-null. In each case the stats_ list follows the field order
// of that kind in makeSpec.
void CatalogEditor::build() {
    switch (spec_.kind) {
        case CatalogKind::Course: {
            courseForm_ = std::make_unique<Ui::Info_Courses>();
            Ui::Info_Courses& f = *courseForm_;
            f.setupUi(this);
            takeCommon(f);
            stats_ = {f.Distance, f.NoRuns, f.LastPace, f.LastTime, f.BestTime, f.WorstTime};
            name_ = f.Course;
            description_ = f.RouteInfo;
            map_ = f.Map;
            seeMap_ = f.cmdSeeMap;
            mapImage_ = f.Image1;
            connectCourseMap(f.cmdPickMap);
            break;
        }
        case CatalogKind::Milestone: {
            milestoneForm_ = std::make_unique<Ui::Info_Milestones>();
            Ui::Info_Milestones& f = *milestoneForm_;
            f.setupUi(this);
            takeCommon(f);
            stats_ = {f.Distance, f.NoRuns, f.LastTime, f.BestTime, f.WorstTime};
            name_ = f.Milestone;
            description_ = f.RouteInfo;
            break;
        }
        case CatalogKind::Type: {
            typeForm_ = std::make_unique<Ui::Info_Types>();
            Ui::Info_Types& f = *typeForm_;
            f.setupUi(this);
            takeCommon(f);
            stats_ = {f.Distance, f.NoRuns, f.TotalTime, f.BestPace, f.WorstPace};
            name_ = f.Types;
            description_ = f.Remarks;
            displayColor_ = f.DisplayColor;
            image_ = f.Image1;
            frmColors_ = f.frmColors;
            frmImages_ = f.frmImages;
            connectTypePictures(f);
            break;
        }
        case CatalogKind::Shoe:
        default: {
            shoeForm_ = std::make_unique<Ui::Info_Shoes>();
            Ui::Info_Shoes& f = *shoeForm_;
            f.setupUi(this);
            takeCommon(f);
            stats_ = {f.Distance, f.NoRuns, f.TotalTime, f.BestPace, f.WorstPace};
            name_ = f.Shoes;
            description_ = f.Remarks;
            date_ = f.Date;
            date_->setDisplayFormat(values::shortDateFormat());
            shoeUsed_ = f.lblShoeUsed;
            break;
        }
    }
    limitTypingOfAll(this);
    // Applied before load, which may repaint these boxes.
    for (QLineEdit* box : stats_) paint(box, kPaleYellow);
    // Caps the description at 255 characters on every change. setPlainText raises textChanged
    // again, but the second text is within the limit, so the handler stops there.
    connect(description_, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = description_->toPlainText();
        if (text.size() > 255) description_->setPlainText(text.left(255));
    });
    connect(save_, &QPushButton::clicked, this, &CatalogEditor::save);
    // Exit rejects, so saved() stays empty.
    connect(exit_, &QPushButton::clicked, this, &QDialog::reject);
}

void CatalogEditor::connectCourseMap(QPushButton* pick) {
    connect(pick, &QPushButton::clicked, this, &CatalogEditor::pickMap);
    connect(seeMap_, &QPushButton::clicked, this, &CatalogEditor::seeMap);
}

// All six colour buttons get their colour and index, but only picture buttons 0..kCalendarPictures
// are connected out of the 48. That requires kCalendarPictures to be at most 47. Pic_0 is left
// without an icon because it stands for "None".
void CatalogEditor::connectTypePictures(const Ui::Info_Types& f) {
    QRadioButton* const options[] = {f.Option1, f.Option2, f.Option3,
                                     f.Option4, f.Option5, f.Option6};
    for (int i = 0; i < 6; ++i) {
        QRadioButton* option = options[i];
        paint(option, colourOf(QLatin1String(kColourNames[i])));
        connect(option, &QRadioButton::clicked, this, [this, i] { chooseColour(i); });
    }
    QToolButton* const pictures[] = {
        f.Pic_0,  f.Pic_1,  f.Pic_2,  f.Pic_3,  f.Pic_4,  f.Pic_5,  f.Pic_6,  f.Pic_7,
        f.Pic_8,  f.Pic_9,  f.Pic_10, f.Pic_11, f.Pic_12, f.Pic_13, f.Pic_14, f.Pic_15,
        f.Pic_16, f.Pic_17, f.Pic_18, f.Pic_19, f.Pic_20, f.Pic_21, f.Pic_22, f.Pic_23,
        f.Pic_24, f.Pic_25, f.Pic_26, f.Pic_27, f.Pic_28, f.Pic_29, f.Pic_30, f.Pic_31,
        f.Pic_32, f.Pic_33, f.Pic_34, f.Pic_35, f.Pic_36, f.Pic_37, f.Pic_38, f.Pic_39,
        f.Pic_40, f.Pic_41, f.Pic_42, f.Pic_43, f.Pic_44, f.Pic_45, f.Pic_46, f.Pic_47};
    for (int i = 0; i <= kCalendarPictures; ++i) {
        if (i > 0) pictures[i]->setIcon(calendarPicture(i, 32));
        connect(pictures[i], &QToolButton::clicked, this, [this, i] { choosePicture(i); });
    }
    // The frames are shown over the form; choosing a colour or a picture hides its frame again,
    // and the images frame also has its own exit button.
    connect(f.cmdColor, &QPushButton::clicked, this, [this] { placeFrame(frmColors_); });
    connect(f.cmdImage, &QPushButton::clicked, this, [this] { placeFrame(frmImages_); });
    connect(f.cmdImageExit, &QPushButton::clicked, frmImages_, &QWidget::hide);
}

// Centres the frame in the dialog, clamped at 0: for a 400-wide dialog a 300-wide frame lands at x
// 50, and a 500-wide one at 0 rather than -50. raise puts it above the form's other children.
void CatalogEditor::placeFrame(QWidget* frame) {
    frame->adjustSize();
    frame->move(qMax(0, (width() - frame->width()) / 2), qMax(0, (height() - frame->height()) / 2));
    frame->show();
    frame->raise();
}

// From the list, the name and editable statistics are enabled on white, and the rest stay disabled
// on grey. The date is set to today first, so a shoe with no valid stored date keeps today.
void CatalogEditor::load() {
    fromList_ = request_.fromList;
    adding_ = !request_.EditId;
    if (fromList_) {
        name_->setEnabled(true);
        for (size_t i = 0; i < stats_.size(); ++i) {
            if (spec_.stats[i].editable) {
                stats_[i]->setEnabled(true);
                paint(stats_[i], Qt::white);
            } else {
                paint(stats_[i], kGrey);
            }
        }
    }
    if (date_) date_->setDate(Clock::today());
    if (adding_) {
        setWindowTitle(QLatin1String(spec_.addCaption));
        name_->setEnabled(true);
        paint(name_, Qt::white);
        // -1 shows "None" with an empty tag; colour_ stays empty for a new type.
        if (image_) choosePicture(-1);
        return;
    }
    setWindowTitle(QLatin1String(spec_.editCaption));
    // A failed read is reported and leaves item empty, as does a missing logbook; both end with
    // Save disabled.
    std::optional<CatalogItem> item;
    try {
        if (state_.LogDb) item = state_.LogDb->catalogItem(spec_.kind, request_.EditId->value);
    } catch (const Error& e) {
        tellFailure(this, e);
    }
    if (!item) {
        // Nothing to edit: saving would write nowhere.
        save_->setEnabled(false);
        return;
    }
    // loaded_ goes to catalogItemToSave with the boxes, and nameAtLoad_ goes to saveCatalogItem
    // with the item.
    loaded_ = *item;
    nameAtLoad_ = item->name;
    name_->setText(item->name);
    default_->setChecked(item->isDefault);
    for (size_t i = 0; i < stats_.size(); ++i)
        stats_[i]->setText(statText(*item, QLatin1String(spec_.stats[i].field)));
    // Courses and milestones keep their text in route, types and shoes in remarks.
    const bool timed = spec_.kind == CatalogKind::Course || spec_.kind == CatalogKind::Milestone;
    description_->setPlainText(fromStoredText(timed ? item->route : item->remarks));
    if (map_) map_->setText(item->map);
    if (date_ && item->date.isValid()) date_->setDate(item->date);
    // Shown in the runner's unit. Only DbError is caught here, and it leads to a warning while the
    // dialog stays usable.
    if (shoeUsed_) {
        try {
            shoeUsed_->setText(progress::shoeUsedText(
                state_.LogDb->db(), item->id,
                state_.UseKilometres ? values::Unit::Kilometres : values::Unit::Miles));
        } catch (const DbError& e) {
            MessageBox::warning(this, product::kName, e.message());
        }
    }
    // An empty image tag becomes -1, so no tag is written back on save. An unknown colour name
    // leaves the swatch unpainted, but colour_ still keeps the name.
    if (image_) {
        const TypeDisplay d = parseTypeDisplay(item->display);
        colour_ = d.colour;
        const QColor c = colourOf(colour_);
        if (c.isValid()) paint(displayColor_, c);
        choosePicture(d.imageTag.isEmpty() ? -1 : d.picture());
    }
}

void CatalogEditor::chooseColour(int option) {
    colour_ = QLatin1String(kColourNames[option]);
    paint(displayColor_, colourOf(colour_));
    frmColors_->hide();
}

// -1 shows the "None" picture without a tag (a Display with no "/").
void CatalogEditor::choosePicture(int index) {
    const QPixmap pixmap = pictureOf(index, 40);
    if (pixmap.isNull()) {
        image_->setPixmap({});
        image_->setText(QStringLiteral("None"));
    } else {
        image_->setText({});
        image_->setPixmap(pixmap);
    }
    imageTag_ = index >= 0 ? QString::number(index) : QString();
    image_->setProperty("tag", imageTag_);
    frmImages_->hide();
}

// An empty result means the choice was cancelled. The path is kept with native separators and
// shown at once.
void CatalogEditor::pickMap() {
    const QString file =
        mapChooser() ? mapChooser()(this)
                     : QFileDialog::getOpenFileName(this, QStringLiteral("Pick Map Image"),
                                                    state_.ProgramDir, QStringLiteral("*.*"));
    if (file.isEmpty()) return;
    map_->setText(QDir::toNativeSeparators(file));
    showMap(true);
}

// Toggles between the map and the fields. The path rewritten for the sample logbook stays in the
// box, so save would store it.
void CatalogEditor::seeMap() {
    if (map_->text().isEmpty()) return;
    // The sample logbook's courses all show the map that comes with the program.
    if (state_.CurrentLogFile.compare(QLatin1String("Sample.mdb"), Qt::CaseInsensitive) == 0)
        map_->setText(QDir::toNativeSeparators(state_.resourcePath(QStringLiteral("map.bmp"))));
    showMap(!mapImage_->isVisible());
}

// The map takes the fields frame's place and size. If the picture cannot be loaded, a warning is
// shown and the fields, as well as the button text, stay as they were.
void CatalogEditor::showMap(bool show) {
    if (!show) {
        mapImage_->hide();
        fields_->show();
        seeMap_->setText(QStringLiteral("Display Map"));
        return;
    }
    const QPixmap picture(QDir::fromNativeSeparators(map_->text()));
    if (picture.isNull()) {
        MessageBox::warning(this, product::kName,
                            QStringLiteral("The map picture %1 cannot be shown: the file is "
                                           "missing or is not a picture.")
                                .arg(map_->text()));
        return;
    }
    mapImage_->setPixmap(picture);
    mapImage_->setFixedSize(fields_->size());
    fields_->hide();
    mapImage_->show();
    seeMap_->setText(QStringLiteral("Close Map"));
}

void CatalogEditor::save() {
    // Adding with an empty name closes the dialog like Exit, and nothing is written.
    if (adding_ && name_->text().isEmpty()) {
        reject();
        return;
    }
    if (!state_.LogDb) return;
    CatalogBoxes boxes;
    boxes.name = name_->text();
    for (size_t i = 0; i < stats_.size(); ++i)
        setStat(boxes, QLatin1String(spec_.stats[i].field), stats_[i]->text());
    boxes.description = description_->toPlainText();
    if (map_) boxes.map = map_->text();
    boxes.colour = colour_;
    boxes.imageTag = imageTag_;
    if (date_) boxes.date = date_->date();
    boxes.isDefault = default_->isChecked();
    // On any Error the dialog stays open with the boxes as typed, and saved_ is not set.
    try {
        const CatalogItem item = catalogItemToSave(spec_.kind, adding_, loaded_, boxes);
        const qint64 id = saveCatalogItem(*state_.LogDb, item, adding_, nameAtLoad_);
        saved_ = CatalogId(id);
    } catch (const Error& e) {
        // The boxes stay as typed.
        tellFailure(this, e, {QStringLiteral("Nothing was written.")});
        return;
    }
    // Only type saves tell the desktop, marking type colours as changed.
    if (spec_.kind == CatalogKind::Type) desktop_.logbookChanged({.typeColours = true});
    accept();
}

}  // namespace kestrun
