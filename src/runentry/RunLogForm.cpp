// Building the controls of the run entry screen.
#include "runentry/RunLogForm.h"

#include "ui/Pictures.h"
#include "ui/TypingLimit.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace kestrun {

namespace {

class FocusHook : public QObject {
  public:
    FocusHook(QWidget* w, std::function<void()> in, std::function<void()> out)
        : QObject(w), in_(std::move(in)), out_(std::move(out)) {
        setObjectName(QStringLiteral("focusHook"));
    }
    bool eventFilter(QObject*, QEvent* event) override {
        const auto reason = [event] { return static_cast<QFocusEvent*>(event)->reason(); };
        if (event->type() == QEvent::FocusIn && in_) {
            if (reason() != Qt::PopupFocusReason) in_();
        } else if (event->type() == QEvent::FocusOut && out_) {
            if (reason() != Qt::PopupFocusReason) out_();
        }
        return false;
    }

  private:
    std::function<void()> in_;
    std::function<void()> out_;
};

template <typename W>
W* named(W* w, const QString& name, const QString& tip = {}) {
    w->setObjectName(name);
    if (!tip.isEmpty()) w->setToolTip(tip);
    return w;
}

QLineEdit* box(QWidget* parent, const QString& name, int maxLength, const QString& tip = {},
               int width = 0) {
    auto* edit = named(new QLineEdit(parent), name, tip);
    limitTyping(edit, maxLength);
    if (width > 0) edit->setFixedWidth(width);
    return edit;
}

QLineEdit* lockedBox(QWidget* parent, const QString& name, const QString& tip = {}, int width = 0) {
    QLineEdit* edit = box(parent, name, 32767, tip, width);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setAlignment(Qt::AlignRight);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    edit->setPalette(palette);
    return edit;
}

QLabel* label(QWidget* parent, const QString& name, const QString& caption,
              const QString& tip = {}) {
    // Figures and names come from the logbook: shown as written, never as markup.
    auto* l = named(new QLabel(caption, parent), name, tip);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// A statistics label: sunken, right-aligned, wide enough for a time text.
QLabel* figure(QWidget* parent, const QString& name, const QString& tip) {
    QLabel* l = label(parent, name, QString(), tip);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(64);
    return l;
}

QLabel* caption(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QComboBox* pickerBox(QWidget* parent, const QString& name, CatalogKind kind) {
    auto* c = named(new QComboBox(parent), name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setCompleter(nullptr);
    c->setMinimumWidth(220);
    auto* model = new QStandardItemModel(0, int(pickerColumns(kind).size()), c);
    c->setModel(model);
    auto* view = new QTableView(c);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->hide();
    view->setShowGrid(false);
    view->setWordWrap(false);
    c->setView(view);
    c->setModelColumn(0);
    return c;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text,
                    const QString& tip = {}) {
    auto* b = named(new QPushButton(text, parent), name, tip);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

void dropFocusHandlers(QWidget* screen) {
    // Found by name: the hooks have no meta-object of their own to cast to.
    qDeleteAll(screen->findChildren<QObject*>(QStringLiteral("focusHook")));
}

void onFocus(QWidget* widget, std::function<void()> gotFocus, std::function<void()> lostFocus) {
    widget->installEventFilter(new FocusHook(widget, std::move(gotFocus), std::move(lostFocus)));
}

void RunLog::buildForm() {
    setObjectName(QStringLiteral("RunLog"));
    setWindowTitle(QStringLiteral("Log Book Entry "));
    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    grid->addWidget(buildWhen(), 0, 0);
    grid->addWidget(buildWhere(), 0, 1, 1, 2);
    grid->addWidget(buildMilestone(), 1, 0, 1, 2);
    grid->addWidget(buildTypeAndShoes(), 1, 2);
    grid->addWidget(buildPerformance(), 2, 0, 2, 2);
    grid->addWidget(buildPersonal(), 2, 2);
    grid->addWidget(buildPicture(), 3, 2);
    grid->addWidget(buildComments(), 4, 0, 1, 3);
    grid->addWidget(buildCommands(), 5, 0, 1, 3);
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(1, 1);
    buildPictureChooser();
}

QWidget* RunLog::buildWhen() {
    Form& f = *ui_;
    f.fraWhen = named(new QGroupBox(QStringLiteral("Day: "), this), QStringLiteral("fraWhen"));
    auto* g = new QGridLayout(f.fraWhen);
    f.RunDate = named(new QDateEdit(f.fraWhen), QStringLiteral("RunDate"),
                      QStringLiteral("Enter date of run or click arrow to see calender"));
    f.RunDate->setCalendarPopup(true);
    f.RunDate->setDisplayFormat(QStringLiteral("M/d/yyyy"));
    f.txtTime = box(f.fraWhen, QStringLiteral("txtTime"), 8,
                    QStringLiteral("Enter Time of Day as HH:MM"), 80);
    f.txtTemp =
        box(f.fraWhen, QStringLiteral("txtTemp"), 3, QStringLiteral("Tempature in degrees"), 40);
    f.cmdEvent = button(f.fraWhen, QStringLiteral("cmdEvent"), QStringLiteral("?"),
                        QStringLiteral("See Special Event also for this date"));
    f.cmdEvent->setFixedWidth(28);
    g->addWidget(caption(f.fraWhen, QStringLiteral("Date")), 0, 0);
    g->addWidget(f.RunDate, 0, 1, 1, 2);
    g->addWidget(f.cmdEvent, 0, 3);
    g->addWidget(caption(f.fraWhen, QStringLiteral("Time")), 1, 0);
    g->addWidget(f.txtTime, 1, 1);
    g->addWidget(caption(f.fraWhen, QStringLiteral("Temp")), 1, 2);
    g->addWidget(f.txtTemp, 1, 3);
    return f.fraWhen;
}

QWidget* RunLog::buildWhere() {
    Form& f = *ui_;
    f.fraWhere = named(new QGroupBox(QStringLiteral("Where"), this), QStringLiteral("fraWhere"));
    auto* g = new QGridLayout(f.fraWhere);
    f.Where = pickerBox(f.fraWhere, QStringLiteral("Where"), CatalogKind::Course);
    f.cmdRoute = button(f.fraWhere, QStringLiteral("cmdRoute"), QStringLiteral("Route?"),
                        QStringLiteral("See full COURSE record, route info and map"));
    f.WhereDist = figure(f.fraWhere, QStringLiteral("WhereDist"),
                         QStringLiteral("Total distance of this course"));
    f.CourseNo = figure(f.fraWhere, QStringLiteral("CourseNo"),
                        QStringLiteral("The number of runs you made on this course"));
    f.WhereBest = figure(f.fraWhere, QStringLiteral("WhereBest"),
                         QStringLiteral("Best recorded time for this course"));
    f.WhereWorst = figure(f.fraWhere, QStringLiteral("WhereWorst"),
                          QStringLiteral("Slowest recorded time for this course"));
    f.lbDist_C = label(f.fraWhere, QStringLiteral("lbDist_C"), QStringLiteral("Miles"));
    g->addWidget(f.Where, 0, 0, 1, 5);
    g->addWidget(f.cmdRoute, 0, 5);
    g->addWidget(f.lbDist_C, 1, 0);
    g->addWidget(caption(f.fraWhere, QStringLiteral("Runs")), 1, 2);
    g->addWidget(caption(f.fraWhere, QStringLiteral("Best")), 1, 3);
    g->addWidget(caption(f.fraWhere, QStringLiteral("Worst")), 1, 4);
    g->addWidget(f.WhereDist, 2, 0);
    g->addWidget(f.CourseNo, 2, 2);
    g->addWidget(f.WhereBest, 2, 3);
    g->addWidget(f.WhereWorst, 2, 4);
    g->setColumnStretch(1, 1);
    return f.fraWhere;
}

QWidget* RunLog::buildMilestone() {
    Form& f = *ui_;
    f.fraMileStone =
        named(new QGroupBox(QStringLiteral("Milestone"), this), QStringLiteral("fraMileStone"));
    auto* g = new QGridLayout(f.fraMileStone);
    f.Milestones = pickerBox(f.fraMileStone, QStringLiteral("Milestones"), CatalogKind::Milestone);
    f.cmdMilestone =
        button(f.fraMileStone, QStringLiteral("cmdMilestone"), QStringLiteral("Route?"),
               QStringLiteral("See full MILESTONE record and route info"));
    f.MsDist = box(f.fraMileStone, QStringLiteral("MsDist"), 8,
                   QStringLiteral("Total distance to this MILESTONE"), 56);
    const QString measured = QStringLiteral("Measured time to this place");
    f.MsTimeHr = box(f.fraMileStone, QStringLiteral("MsTimeHr"), 2, measured, 30);
    f.MsTimeMin = box(f.fraMileStone, QStringLiteral("MsTimeMin"), 2, measured, 30);
    f.MsTimeSec = box(f.fraMileStone, QStringLiteral("MsTimeSec"), 2, measured, 30);
    f.MilestoneNo = figure(f.fraMileStone, QStringLiteral("MilestoneNo"), QString());
    f.MSBest = figure(f.fraMileStone, QStringLiteral("MSBest"),
                      QStringLiteral("Best recorded time for this milestone"));
    f.MSWorst = figure(f.fraMileStone, QStringLiteral("MSWorst"),
                       QStringLiteral("Slowest recorded time for this milestone"));
    f.lbDist_M = label(f.fraMileStone, QStringLiteral("lbDist_M"), QStringLiteral("Miles"));
    g->addWidget(f.Milestones, 0, 0, 1, 6);
    g->addWidget(f.cmdMilestone, 0, 6);
    g->addWidget(f.lbDist_M, 1, 0);
    g->addWidget(caption(f.fraMileStone, QStringLiteral("Split")), 1, 1, 1, 3);
    g->addWidget(caption(f.fraMileStone, QStringLiteral("Runs")), 1, 4);
    g->addWidget(caption(f.fraMileStone, QStringLiteral("Best")), 1, 5);
    g->addWidget(caption(f.fraMileStone, QStringLiteral("Worst")), 1, 6);
    g->addWidget(f.MsDist, 2, 0);
    g->addWidget(f.MsTimeHr, 2, 1);
    g->addWidget(f.MsTimeMin, 2, 2);
    g->addWidget(f.MsTimeSec, 2, 3);
    g->addWidget(f.MilestoneNo, 2, 4);
    g->addWidget(f.MSBest, 2, 5);
    g->addWidget(f.MSWorst, 2, 6);
    return f.fraMileStone;
}

QWidget* RunLog::buildTypeAndShoes() {
    Form& f = *ui_;
    f.frame10 = named(new QGroupBox(QStringLiteral("Type of Run and Shoes"), this),
                      QStringLiteral("frame10"));
    auto* g = new QGridLayout(f.frame10);
    f.Types = pickerBox(f.frame10, QStringLiteral("Types"), CatalogKind::Type);
    f.Shoes = pickerBox(f.frame10, QStringLiteral("Shoes"), CatalogKind::Shoe);
    f.cmdTypes = button(f.frame10, QStringLiteral("cmdTypes"), QStringLiteral("?"),
                        QStringLiteral("See full TYPE OF RUN record and change color"));
    f.cmdShoes = button(f.frame10, QStringLiteral("cmdShoes"), QStringLiteral("?"),
                        QStringLiteral("See full SHOE record"));
    f.cmdTypes->setFixedWidth(28);
    f.cmdShoes->setFixedWidth(28);
    f.TypesNo = figure(f.frame10, QStringLiteral("TypesNo"), QString());
    f.ShoeDist = figure(f.frame10, QStringLiteral("ShoeDist"),
                        QStringLiteral("The total distance ran in these shoes so far"));
    f.lbDist_S = label(f.frame10, QStringLiteral("lbDist_S"), QStringLiteral("Miles"));
    g->addWidget(f.Types, 0, 0);
    g->addWidget(f.cmdTypes, 0, 1);
    g->addWidget(caption(f.frame10, QStringLiteral("Runs")), 0, 2);
    g->addWidget(f.TypesNo, 0, 3);
    g->addWidget(f.Shoes, 1, 0);
    g->addWidget(f.cmdShoes, 1, 1);
    g->addWidget(f.lbDist_S, 1, 2);
    g->addWidget(f.ShoeDist, 1, 3);
    return f.frame10;
}

QWidget* RunLog::buildPerformance() {
    Form& f = *ui_;
    f.fraRunStats =
        named(new QGroupBox(QStringLiteral("Performance"), this), QStringLiteral("fraRunStats"));
    auto* g = new QGridLayout(f.fraRunStats);
    g->setHorizontalSpacing(4);
    f.lblDistance = label(f.fraRunStats, QStringLiteral("lblDistance"), QStringLiteral("Miles"));
    const QString heads[] = {QStringLiteral("Lap"), QString(),
                             QStringLiteral("Hrs"), QStringLiteral("Min"),
                             QStringLiteral("Sec"), QStringLiteral("Pace")};
    for (int c = 0; c < 6; ++c) {
        if (c == 1) {
            g->addWidget(f.lblDistance, 0, c, Qt::AlignHCenter);
            continue;
        }
        auto* head = new QLabel(heads[c], f.fraRunStats);
        head->setAlignment(Qt::AlignHCenter);
        g->addWidget(head, 0, c);
    }
    const QString distTip = QStringLiteral("Distance for this lap");
    const QString timeTip = QStringLiteral("measured time for this lap");
    for (int i = 0; i < LapSheet::kRows; ++i) {
        const QString n = QStringLiteral("_%1").arg(i);
        f.LapDisp[size_t(i)] = label(f.fraRunStats, QStringLiteral("LapDisp") + n, QString());
        f.LapDisp[size_t(i)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        f.LapDisp[size_t(i)]->setMinimumWidth(28);
        f.RunDist[size_t(i)] = box(f.fraRunStats, QStringLiteral("RunDist") + n, 8, distTip, 70);
        f.Hrs[size_t(i)] = box(f.fraRunStats, QStringLiteral("Hrs") + n, 2, timeTip, 34);
        f.Min[size_t(i)] = box(f.fraRunStats, QStringLiteral("Min") + n, 2, timeTip, 34);
        f.Sec[size_t(i)] = box(f.fraRunStats, QStringLiteral("Sec") + n, 2, timeTip, 34);
        f.RunPace[size_t(i)] = lockedBox(f.fraRunStats, QStringLiteral("RunPace") + n,
                                         QStringLiteral("Calculated pace for this lap"), 64);
        for (QLineEdit* e :
             {f.RunDist[size_t(i)], f.Hrs[size_t(i)], f.Min[size_t(i)], f.Sec[size_t(i)]})
            e->setAlignment(Qt::AlignRight);
        g->addWidget(f.LapDisp[size_t(i)], i + 1, 0);
        g->addWidget(f.RunDist[size_t(i)], i + 1, 1);
        g->addWidget(f.Hrs[size_t(i)], i + 1, 2);
        g->addWidget(f.Min[size_t(i)], i + 1, 3);
        g->addWidget(f.Sec[size_t(i)], i + 1, 4);
        g->addWidget(f.RunPace[size_t(i)], i + 1, 5);
    }
    f.LapScroll = named(new QScrollBar(Qt::Vertical, f.fraRunStats), QStringLiteral("LapScroll"));
    g->addWidget(f.LapScroll, 1, 6, 5, 1);

    auto* line = new QFrame(f.fraRunStats);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    g->addWidget(line, 6, 0, 1, 7);
    f.TotalLaps = lockedBox(f.fraRunStats, QStringLiteral("TotalLaps"), QString(), 28);
    f.TotalDist = lockedBox(f.fraRunStats, QStringLiteral("TotalDist"), QString(), 70);
    f.TotalHrs = lockedBox(f.fraRunStats, QStringLiteral("TotalHrs"), QString(), 34);
    f.TotalMin = lockedBox(f.fraRunStats, QStringLiteral("TotalMin"), QString(), 34);
    f.totsec = lockedBox(f.fraRunStats, QStringLiteral("totsec"), QString(), 34);
    f.TotalPace = lockedBox(f.fraRunStats, QStringLiteral("TotalPace"),
                            QStringLiteral("Average pace for this run"), 64);
    QFont bold = f.TotalDist->font();
    bold.setBold(true);
    for (QLineEdit* e : {f.TotalLaps, f.TotalDist, f.TotalHrs, f.TotalMin, f.totsec, f.TotalPace})
        e->setFont(bold);
    g->addWidget(f.TotalLaps, 7, 0);
    g->addWidget(f.TotalDist, 7, 1);
    g->addWidget(f.TotalHrs, 7, 2);
    g->addWidget(f.TotalMin, 7, 3);
    g->addWidget(f.totsec, 7, 4);
    g->addWidget(f.TotalPace, 7, 5);
    f.AltDist = lockedBox(f.fraRunStats, QStringLiteral("AltDist"), QString(), 70);
    f.PerHr = lockedBox(f.fraRunStats, QStringLiteral("PerHr"), QString(), 64);
    f.lbAltDist = label(f.fraRunStats, QStringLiteral("lbAltDist"), QStringLiteral("KMs"));
    f.lbperhr = label(f.fraRunStats, QStringLiteral("lbperhr"), QStringLiteral("Miles/hr"));
    f.lbperhr->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->addWidget(f.AltDist, 8, 1);
    g->addWidget(f.lbAltDist, 8, 2, 1, 2);
    g->addWidget(f.lbperhr, 8, 3, 1, 2);
    g->addWidget(f.PerHr, 8, 5);
    g->setRowStretch(9, 1);
    return f.fraRunStats;
}

QWidget* RunLog::buildPersonal() {
    Form& f = *ui_;
    f.fraPersonal =
        named(new QGroupBox(QStringLiteral("Personal"), this), QStringLiteral("fraPersonal"));
    auto* g = new QGridLayout(f.fraPersonal);
    f.lblWeight = label(f.fraPersonal, QStringLiteral("lblWeight"), QStringLiteral("Weight"));
    f.Weight = box(f.fraPersonal, QStringLiteral("Weight"), 8, QString(), 70);
    f.lblPulse = label(f.fraPersonal, QStringLiteral("lblPulse"), QStringLiteral("Pulse"));
    f.Pulse = box(f.fraPersonal, QStringLiteral("Pulse"), 8, QString(), 70);
    f.lblOpt3 = label(f.fraPersonal, QStringLiteral("lblOpt3"), QStringLiteral("Optional 3"));
    f.OptFld3 = box(f.fraPersonal, QStringLiteral("OptFld3"), 32767, QString(), 70);
    f.lblSteps =
        label(f.fraPersonal, QStringLiteral("lblSteps"), QStringLiteral("Pedometer Steps"));
    f.Pedometer = box(f.fraPersonal, QStringLiteral("Pedometer"), 8, QString(), 70);
    f.lblOpt2 = label(f.fraPersonal, QStringLiteral("lblOpt2"), QStringLiteral("Optional 2"));
    f.OptFld2 = box(f.fraPersonal, QStringLiteral("OptFld2"), 32767, QString(), 70);
    f.lblPedDist = label(f.fraPersonal, QStringLiteral("lblPedDist"), QStringLiteral("Stride"));
    f.Stride = lockedBox(f.fraPersonal, QStringLiteral("Stride"), QString(), 70);
    f.Label2 = label(f.fraPersonal, QStringLiteral("Label2"), QStringLiteral("Distance"));
    f.PedDist = lockedBox(f.fraPersonal, QStringLiteral("PedDist"),
                          QStringLiteral("Calculated distance"), 70);
    f.lblCal = label(f.fraPersonal, QStringLiteral("lblCal"), QStringLiteral("Calories burned"));
    f.calories = figure(f.fraPersonal, QStringLiteral("calories"), QString());
    const std::pair<QLabel*, QWidget*> rows[] = {
        {f.lblWeight, f.Weight},  {f.lblCal, f.calories},    {f.lblPulse, f.Pulse},
        {f.lblOpt3, f.OptFld3},   {f.lblSteps, f.Pedometer}, {f.lblOpt2, f.OptFld2},
        {f.lblPedDist, f.Stride}, {f.Label2, f.PedDist},
    };
    int r = 0;
    for (const auto& [l, w] : rows) {
        g->addWidget(l, r, 0);
        g->addWidget(w, r, 1);
        ++r;
    }
    g->setRowStretch(r, 1);
    for (QWidget* hidden : {static_cast<QWidget*>(f.Pulse), static_cast<QWidget*>(f.OptFld3),
                            static_cast<QWidget*>(f.OptFld2), static_cast<QWidget*>(f.Stride),
                            static_cast<QWidget*>(f.PedDist), static_cast<QWidget*>(f.calories)})
        hidden->hide();
    for (QLabel* hidden : {f.lblPulse, f.lblOpt3, f.lblOpt2, f.lblPedDist, f.Label2, f.lblCal})
        hidden->hide();
    return f.fraPersonal;
}

QWidget* RunLog::buildComments() {
    Form& f = *ui_;
    f.fraComments =
        named(new QGroupBox(QStringLiteral("Comments"), this), QStringLiteral("fraComments"));
    auto* g = new QGridLayout(f.fraComments);
    f.txtComments = named(new QPlainTextEdit(f.fraComments), QStringLiteral("txtComments"));
    f.txtComments->setTabChangesFocus(true);
    f.txtComments->setMinimumHeight(60);
    f.OptTextLabel =
        label(f.fraComments, QStringLiteral("OptTextLabel"), QStringLiteral("Optional Text"));
    f.OptionalText = box(f.fraComments, QStringLiteral("OptionalText"), 50);
    g->addWidget(f.txtComments, 0, 0, 1, 2);
    g->addWidget(f.OptTextLabel, 1, 0);
    g->addWidget(f.OptionalText, 1, 1);
    f.OptTextLabel->hide();
    f.OptionalText->hide();
    return f.fraComments;
}

QWidget* RunLog::buildPicture() {
    Form& f = *ui_;
    f.Frame2 = named(new QGroupBox(QStringLiteral("Calendar"), this), QStringLiteral("Frame2"));
    auto* g = new QGridLayout(f.Frame2);
    f.Color = label(f.Frame2, QStringLiteral("Color"), QString(),
                    QStringLiteral("Color assigned by TYPE OF RUN for Monthly Calendar"));
    f.Color->setAlignment(Qt::AlignCenter);
    f.Color->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    f.Color->setAutoFillBackground(true);
    f.Color->setMinimumWidth(70);
    f.Image1 = label(f.Frame2, QStringLiteral("Image1"), QString());
    f.Image1->setFixedSize(40, 40);
    f.Image1->setAlignment(Qt::AlignCenter);
    f.Image1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    f.cmdImage = button(f.Frame2, QStringLiteral("cmdImage"), QStringLiteral("Pick &Image"));
    g->addWidget(f.Color, 0, 0);
    g->addWidget(f.Image1, 0, 1, 2, 1);
    g->addWidget(f.cmdImage, 1, 0);
    return f.Frame2;
}

QWidget* RunLog::buildCommands() {
    Form& f = *ui_;
    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    f.cmdSave = button(row, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    f.Exit = button(row, QStringLiteral("Exit"), QStringLiteral("&Cancel"));
    f.cmdDelete = button(row, QStringLiteral("cmdDelete"), QStringLiteral("&Delete"));
    f.cmdPrev = button(row, QStringLiteral("cmdPrev"), QStringLiteral("<&Prev"));
    f.cmdNext = button(row, QStringLiteral("cmdNext"), QStringLiteral("&Next>"));
    f.Command1 = button(row, QStringLiteral("Command1"), QStringLiteral("Runner's Calculator"));
    h->addWidget(f.Command1);
    h->addStretch(1);
    for (QPushButton* b : {f.cmdPrev, f.cmdNext, f.cmdDelete, f.Exit, f.cmdSave}) h->addWidget(b);
    return row;
}

void RunLog::buildPictureChooser() {
    Form& f = *ui_;
    f.frmImages = named(new QGroupBox(QStringLiteral("Images"), this), QStringLiteral("frmImages"));
    f.frmImages->setAutoFillBackground(true);
    // It lies over the screen: a clear edge sets it apart from what is below.
    f.frmImages->setStyleSheet(QStringLiteral(
        "QGroupBox#frmImages { border: 1px solid palette(dark); border-radius: 3px;"
        " background: palette(window); margin-top: 0px; padding-top: 22px; }"
        "QGroupBox#frmImages::title { subcontrol-origin: padding; left: 8px; top: 4px; }"));
    auto* g = new QGridLayout(f.frmImages);
    g->setSpacing(2);
    for (int i = 0; i < 48; ++i) {
        QPushButton* b = button(f.frmImages, QStringLiteral("Pic_%1").arg(i), QString());
        b->setFixedSize(40, 40);
        if (i == 0) {
            b->setText(QStringLiteral("None"));
        } else {
            b->setIcon(QIcon(calendarPicture(i, 28)));
            b->setIconSize(QSize(28, 28));
        }
        f.Pic[size_t(i)] = b;
        g->addWidget(b, i / 8, i % 8);
    }
    f.cmdImageExit = button(f.frmImages, QStringLiteral("cmdImageExit"), QStringLiteral("Cancel"));
    g->addWidget(f.cmdImageExit, 6, 6, 1, 2);
    f.frmImages->adjustSize();
    f.frmImages->hide();
}

}  // namespace kestrun
