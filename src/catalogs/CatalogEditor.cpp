#include "catalogs/CatalogEditor.h"

#include "logbook/Calendar.h"
#include "logbook/Catalogs.h"
#include "logbook/Clock.h"
#include "logbook/Logbook.h"
#include "logbook/MultiLine.h"
#include "logbook/Values.h"
#include "ui/AppState.h"
#include "ui/DesktopApi.h"
#include "ui/EnterAsTab.h"
#include "ui/Failures.h"
#include "ui/MessageBox.h"
#include "ui/Pictures.h"
#include "ui/Product.h"
#include "ui/TypingLimit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace kestrun {

namespace {

const QColor kPaleYellow(255, 255, 192);  // statistics kept by the program
const QColor kGrey(224, 224, 224);        // shown but not corrected

// The pick frames open over the fields: opaque, with a border.
const QString kFrameStyle = QStringLiteral(
    "QGroupBox { background-color: palette(window); border: 1px solid #808080; "
    "border-radius: 3px; margin-top: 0px; padding-top: 18px; }"
    "QGroupBox::title { subcontrol-origin: padding; left: 8px; top: 3px; font-weight: bold; }");

const char* const kColourNames[] = {"Yellow", "Red", "Green", "Blue", "Orange", "Purple"};

QString note(const char* thing, const char* verb) {
    return QStringLiteral(
               "If default is clicked, this %1 is %2 first on lists and preselected "
               "when adding a new run.")
        .arg(QLatin1String(thing), QLatin1String(verb));
}

EditorSpec makeSpec(CatalogKind kind) {
    switch (kind) {
        case CatalogKind::Course:
            return {kind,
                    "Info_Courses",
                    "Courses",
                    "Course Information",
                    "Add a new COURSE",
                    "Edit an existing COURSE",
                    "Course",
                    "Course Name",
                    "COURSE",
                    {{"Distance", "Course's Distance", true},
                     {"NoRuns", "# of Runs", true},
                     {"LastPace", "Last Pace", false},
                     {"LastTime", "Last Time", false},
                     {"BestTime", "Fastest Time", true},
                     {"WorstTime", "Slowest Time", true}},
                    "RouteInfo",
                    "Route's Description"};
        case CatalogKind::Milestone:
            return {kind,
                    "Info_Milestones",
                    "Milestones",
                    "Milestone Information",
                    "Add a new MILESTONE",
                    "Edit an existing MILESTONE",
                    "Milestone",
                    "Milestone Name",
                    "MILESTONE",
                    {{"Distance", "Distance to Milestone", true},
                     {"NoRuns", "# of Runs", true},
                     {"LastTime", "Last Time", false},
                     {"BestTime", "Fastest Time", true},
                     {"WorstTime", "Slowest Time", true}},
                    "RouteInfo",
                    "Route's Description"};
        case CatalogKind::Type:
            return {kind,
                    "Info_Types",
                    "Types",
                    "Type of Run Information",
                    "Add a new TYPE of Run",
                    "Edit an existing TYPE of Run",
                    "Types",
                    "Type of Run",
                    "TYPE",
                    {{"Distance", "   Total Distance", true},
                     {"NoRuns", "# of Runs", true},
                     {"TotalTime", "Total Time", false},
                     {"BestPace", "Fastest Pace", true},
                     {"WorstPace", "Slowest Pace", true}},
                    "Remarks",
                    "Description of TYPE of run"};
        case CatalogKind::Shoe:
        default:
            return {CatalogKind::Shoe,
                    "Info_Shoes",
                    "Shoes",
                    "Shoes Information",
                    "Add a new pair of SHOES",
                    "Edit an existing pair of SHOES",
                    "Shoes",
                    "Shoe Name",
                    "SHOE",
                    {{"Distance", "Distance         ran in", true},
                     {"NoRuns", "# of Runs", true},
                     {"TotalTime", "Total Time", false},
                     {"BestPace", "Fastest Pace", true},
                     {"WorstPace", "Slowest Pace", true}},
                    "Remarks",
                    "Shoe's Description"};
    }
}

QString statText(const CatalogItem& item, const QString& field) {
    if (field == QLatin1String("NoRuns")) return QString::number(item.noRuns);
    const CatalogTextField* f = catalogTextField(field);
    return f ? item.*(f->item) : QString();
}

void setStat(CatalogBoxes& boxes, const QString& field, const QString& text) {
    if (field == QLatin1String("NoRuns")) boxes.noRuns = text;
    if (const CatalogTextField* f = catalogTextField(field); f && f->box) boxes.*(f->box) = text;
}

void paint(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, colour);
    p.setColor(QPalette::Button, colour);
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

QColor colourOf(const QString& name) {
    const calendar::Rgb rgb = calendar::namedColour(name);
    return rgb == calendar::kNoColour ? QColor() : QColor::fromRgb(QRgb(rgb | 0xFF000000u));
}

// Picture 0 is "None": an empty square with the word.
QPixmap pictureOf(int index, int size) {
    if (index >= 1 && index <= kCalendarPictures) return calendarPicture(index, size);
    return {};
}

CatalogEditor::MapChooser& mapChooser() {
    static CatalogEditor::MapChooser chooser;
    return chooser;
}

}  // namespace

const EditorSpec& editorSpec(CatalogKind kind) {
    static const std::array<EditorSpec, 4> specs{
        makeSpec(CatalogKind::Course), makeSpec(CatalogKind::Milestone),
        makeSpec(CatalogKind::Type), makeSpec(CatalogKind::Shoe)};
    return specs[static_cast<int>(kind)];
}

void CatalogEditor::setMapChooser(MapChooser chooser) {
    mapChooser() = std::move(chooser);
}

CatalogEditor::CatalogEditor(CatalogKind kind, AppState& state, DesktopApi& desktop,
                             QWidget* parent)
    : QDialog(parent), spec_(editorSpec(kind)), state_(state), desktop_(desktop) {
    setObjectName(QLatin1String(spec_.form));
    setWindowTitle(QLatin1String(spec_.caption));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    build();
    EnterAsTab::install(this);
    load();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

CatalogEditor::~CatalogEditor() = default;

QString& CatalogEditor::editId() const {
    switch (spec_.kind) {
        case CatalogKind::Course:
            return state_.EditCourseId;
        case CatalogKind::Milestone:
            return state_.EditMilestoneId;
        case CatalogKind::Type:
            return state_.EditTypeId;
        case CatalogKind::Shoe:
        default:
            return state_.EditShoeId;
    }
}

void CatalogEditor::build() {
    auto* outer = new QVBoxLayout(this);
    fields_ = new QWidget(this);
    fields_->setObjectName(QStringLiteral("Frame1"));
    outer->addWidget(fields_);
    auto* grid = new QGridLayout(fields_);
    grid->setContentsMargins(0, 0, 0, 0);

    auto* nameLabel = new QLabel(QLatin1String(spec_.nameLabel), fields_);
    name_ = new QLineEdit(fields_);
    name_->setObjectName(QLatin1String(spec_.nameBox));
    limitTyping(name_, 50);
    name_->setEnabled(false);
    nameLabel->setBuddy(name_);
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(name_, 0, 1, 1, 3);

    default_ = new QCheckBox(QStringLiteral("Default"), fields_);
    default_->setObjectName(QStringLiteral("Default"));
    auto* noteLabel = new QLabel(
        note(spec_.note, spec_.kind == CatalogKind::Milestone ? "shown" : "displayed"), fields_);
    noteLabel->setObjectName(QStringLiteral("lblDefault"));
    noteLabel->setWordWrap(true);
    grid->addWidget(default_, 1, 0);
    grid->addWidget(noteLabel, 1, 1, 1, 3);

    auto* stats = new QGroupBox(QStringLiteral("Maintained by Kestrun"), fields_);
    stats->setObjectName(QStringLiteral("fraStats"));
    auto* statGrid = new QGridLayout(stats);
    int i = 0;
    for (const EditorSpec::Stat& s : spec_.stats) {
        auto* box = new QLineEdit(stats);
        box->setObjectName(QLatin1String(s.field));
        const QString field = QLatin1String(s.field);
        limitTyping(box, field == QLatin1String("LastTime") || field == QLatin1String("TotalTime")
                             ? 16
                             : 8);
        box->setAlignment(Qt::AlignRight);
        box->setEnabled(false);
        paint(box, kPaleYellow);
        auto* label = new QLabel(QLatin1String(s.label), stats);
        label->setBuddy(box);
        statGrid->addWidget(label, i / 2, (i % 2) * 2);
        statGrid->addWidget(box, i / 2, (i % 2) * 2 + 1);
        stats_.push_back(box);
        ++i;
    }
    grid->addWidget(stats, 2, 0, 1, 4);

    int row = 3;
    if (spec_.kind == CatalogKind::Type) {
        buildTypePictures(fields_);
        row = 4;
    }
    if (spec_.kind == CatalogKind::Shoe) {
        auto* label = new QLabel(QStringLiteral("Date Bought"), fields_);
        date_ = new QDateEdit(fields_);
        date_->setObjectName(QStringLiteral("Date"));
        date_->setCalendarPopup(true);
        date_->setDisplayFormat(values::shortDateFormat());
        date_->setToolTip(QStringLiteral("Enter date of run or click arrow to see calender"));
        label->setBuddy(date_);
        grid->addWidget(label, 3, 0);
        grid->addWidget(date_, 3, 1);
        row = 4;
    }

    auto* descLabel = new QLabel(QLatin1String(spec_.descriptionLabel), fields_);
    description_ = new QPlainTextEdit(fields_);
    description_->setObjectName(QLatin1String(spec_.descriptionBox));
    description_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    description_->setTabChangesFocus(true);
    description_->setFixedHeight(90);
    connect(description_, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = description_->toPlainText();
        if (text.size() > 255) description_->setPlainText(text.left(255));
    });
    descLabel->setBuddy(description_);
    grid->addWidget(descLabel, row, 0, 1, 4);
    grid->addWidget(description_, row + 1, 0, 1, 4);

    if (spec_.kind == CatalogKind::Course) buildCourseMap(this);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    save_ = new QPushButton(QStringLiteral("&Save"), this);
    save_->setObjectName(QStringLiteral("cmdSave"));
    exit_ = new QPushButton(QStringLiteral("&Cancel"), this);
    exit_->setObjectName(QStringLiteral("cmdExit"));
    buttons->addWidget(save_);
    buttons->addWidget(exit_);
    outer->addLayout(buttons);
    connect(save_, &QPushButton::clicked, this, &CatalogEditor::save);
    connect(exit_, &QPushButton::clicked, this, &QDialog::reject);
}

// The map row stays below the fields, so the map can be closed again.
void CatalogEditor::buildCourseMap(QWidget* fields) {
    auto* outer = static_cast<QBoxLayout*>(layout());
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Map Path/Image"), fields);
    map_ = new QLineEdit(fields);
    map_->setObjectName(QStringLiteral("Map"));
    map_->setReadOnly(true);
    limitTyping(map_, 50);
    label->setBuddy(map_);
    auto* pick = new QPushButton(QStringLiteral("&Pick Map Image"), fields);
    pick->setObjectName(QStringLiteral("cmdPickMap"));
    seeMap_ = new QPushButton(QStringLiteral("&Display Map"), fields);
    seeMap_->setObjectName(QStringLiteral("cmdSeeMap"));
    row->addWidget(label);
    row->addWidget(map_, 1);
    row->addWidget(pick);
    row->addWidget(seeMap_);
    outer->addLayout(row);
    // The map takes the place of the fields while it is shown.
    mapImage_ = new QLabel(this);
    mapImage_->setObjectName(QStringLiteral("Image1"));
    mapImage_->setScaledContents(true);
    mapImage_->hide();
    outer->insertWidget(0, mapImage_);
    connect(pick, &QPushButton::clicked, this, &CatalogEditor::pickMap);
    connect(seeMap_, &QPushButton::clicked, this, &CatalogEditor::seeMap);
}

void CatalogEditor::buildTypePictures(QWidget* fields) {
    auto* grid = static_cast<QGridLayout*>(fields->layout());
    auto* row = new QHBoxLayout;
    displayColor_ = new QLineEdit(fields);
    displayColor_->setObjectName(QStringLiteral("DisplayColor"));
    displayColor_->setEnabled(false);
    displayColor_->setFixedWidth(70);
    auto* pickColour = new QPushButton(QStringLiteral("Pick Color"), fields);
    pickColour->setObjectName(QStringLiteral("cmdColor"));
    image_ = new QLabel(fields);
    image_->setObjectName(QStringLiteral("Image1"));
    image_->setToolTip(QStringLiteral("Selected image for the Monthly Calendar"));
    image_->setFixedSize(44, 44);
    image_->setFrameShape(QFrame::Box);
    image_->setAlignment(Qt::AlignCenter);
    auto* pickImage = new QPushButton(QStringLiteral("Pick &Image"), fields);
    pickImage->setObjectName(QStringLiteral("cmdImage"));
    pickImage->setToolTip(
        QStringLiteral("Pick an image to display on Monthly Calendar for this run"));
    row->addWidget(displayColor_);
    row->addWidget(pickColour);
    row->addSpacing(16);
    row->addWidget(image_);
    row->addWidget(pickImage);
    row->addStretch(1);
    grid->addLayout(row, 3, 0, 1, 4);

    // The two frames open over the fields, as small pick lists.
    frmColors_ = new QGroupBox(QStringLiteral("Colors"), this);
    frmColors_->setObjectName(QStringLiteral("frmColors"));
    auto* colours = new QVBoxLayout(frmColors_);
    for (int i = 0; i < 6; ++i) {
        auto* option = new QRadioButton(QLatin1String(kColourNames[i]), frmColors_);
        option->setObjectName(QStringLiteral("Option%1").arg(i + 1));
        paint(option, colourOf(QLatin1String(kColourNames[i])));
        colours->addWidget(option);
        connect(option, &QRadioButton::clicked, this, [this, i] { chooseColour(i); });
    }
    frmColors_->setStyleSheet(kFrameStyle);
    frmColors_->hide();

    frmImages_ = new QGroupBox(QStringLiteral("Images"), this);
    frmImages_->setObjectName(QStringLiteral("frmImages"));
    auto* images = new QGridLayout(frmImages_);
    images->setSpacing(2);
    auto* hint = new QLabel(QStringLiteral("Click on an image to pick for this TYPE"), frmImages_);
    images->addWidget(hint, 0, 0, 1, 8);
    for (int i = 0; i <= kCalendarPictures; ++i) {
        auto* pic = new QToolButton(frmImages_);
        pic->setObjectName(QStringLiteral("Pic_%1").arg(i));
        pic->setFixedSize(40, 40);
        if (i == 0) {
            pic->setText(QStringLiteral("None"));
        } else {
            pic->setIcon(calendarPicture(i, 32));
            pic->setIconSize(QSize(32, 32));
        }
        images->addWidget(pic, 1 + i / 8, i % 8);
        connect(pic, &QToolButton::clicked, this, [this, i] { choosePicture(i); });
    }
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), frmImages_);
    cancel->setObjectName(QStringLiteral("cmdImageExit"));
    images->addWidget(cancel, 8, 6, 1, 2);
    frmImages_->setStyleSheet(kFrameStyle);
    frmImages_->hide();

    connect(pickColour, &QPushButton::clicked, this, [this] { placeFrame(frmColors_); });
    connect(pickImage, &QPushButton::clicked, this, [this] { placeFrame(frmImages_); });
    connect(cancel, &QPushButton::clicked, frmImages_, &QWidget::hide);
}

void CatalogEditor::placeFrame(QWidget* frame) {
    frame->adjustSize();
    frame->move(qMax(0, (width() - frame->width()) / 2), qMax(0, (height() - frame->height()) / 2));
    frame->show();
    frame->raise();
}

void CatalogEditor::load() {
    fromList_ = state_.ListMode == QLatin1String(spec_.listMode);
    adding_ = state_.EditMode == QLatin1String("Add") ||
              (spec_.kind == CatalogKind::Shoe && state_.EditShoeId.trimmed().isEmpty());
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
        if (image_) choosePicture(-1);
        return;
    }
    setWindowTitle(QLatin1String(spec_.editCaption));
    std::optional<CatalogItem> item;
    try {
        if (state_.LogDb)
            item = state_.LogDb->catalogItem(spec_.kind, editId().trimmed().toLongLong());
    } catch (const Error& e) {
        tellFailure(this, e);
    }
    if (!item) {
        // Nothing to edit: saving would write nowhere.
        save_->setEnabled(false);
        return;
    }
    loaded_ = *item;
    nameAtLoad_ = item->name;
    name_->setText(item->name);
    default_->setChecked(item->isDefault);
    for (size_t i = 0; i < stats_.size(); ++i)
        stats_[i]->setText(statText(*item, QLatin1String(spec_.stats[i].field)));
    const bool timed = spec_.kind == CatalogKind::Course || spec_.kind == CatalogKind::Milestone;
    description_->setPlainText(fromStoredText(timed ? item->route : item->remarks));
    if (map_) map_->setText(item->map);
    if (date_ && item->date.isValid()) date_->setDate(item->date);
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

void CatalogEditor::pickMap() {
    const QString file =
        mapChooser() ? mapChooser()(this)
                     : QFileDialog::getOpenFileName(this, QStringLiteral("Pick Map Image"),
                                                    state_.ProgramDir, QStringLiteral("*.*"));
    if (file.isEmpty()) return;
    map_->setText(QDir::toNativeSeparators(file));
    showMap(true);
}

void CatalogEditor::seeMap() {
    if (map_->text().isEmpty()) return;
    // The sample logbook's courses all show the map that comes with the program.
    if (state_.CurrentLogFile.compare(QLatin1String("Sample.mdb"), Qt::CaseInsensitive) == 0)
        map_->setText(QDir::toNativeSeparators(state_.resourcePath(QStringLiteral("map.bmp"))));
    showMap(!mapImage_->isVisible());
}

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
    try {
        const CatalogItem item = catalogItemToSave(spec_.kind, adding_, loaded_, boxes);
        const qint64 id = saveCatalogItem(*state_.LogDb, item, adding_, nameAtLoad_);
        editId() = QString::number(id);
    } catch (const Error& e) {
        // The boxes stay as typed.
        tellFailure(this, e, {QStringLiteral("Nothing was written.")});
        return;
    }
    if (spec_.kind == CatalogKind::Type) desktop_.BuildTypeColors();
    accept();
}

}  // namespace kestrun
