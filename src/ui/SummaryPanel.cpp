#include "ui/SummaryPanel.h"

#include "logbook/LifetimeTotals.h"
#include "ui/AppState.h"

#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrun {

namespace {

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text,
                  const QString& tip = {}, Qt::Alignment align = Qt::AlignLeft) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // Figures and captions come from the logbook: shown as written, never as markup.
    label->setTextFormat(Qt::PlainText);
    label->setToolTip(tip);
    label->setAlignment(align | Qt::AlignVCenter);
    // Empty rows keep their height, so the table keeps its shape.
    label->setMinimumHeight(label->fontMetrics().height());
    return label;
}

// One line of the lifetime frame: caption label, value label, value tooltip.
struct FrameLine {
    const char* captionName;
    const char* caption;
    const char* valueName;
    const char* tip;
    bool hidden;
};

const FrameLine kFrameLines[] = {
    {"TltRunsLbl", " Total  Runs:", "totruns", "Total records on file", false},
    {"TltDistLbl", " Total Dist:", "totmiles", "Total lifetime distance ran", false},
    {"TltTimeLbl", " Total Time:", "runtime", "Total lifetime hours ran", false},
    {"DistAveLbl", "  Average Run:", "DistAve", "(total distance / total # runs)", false},
    {"DistBestLbl", "  Longest Run:", "DistBest", "", false},
    {"DistWorstLbl", "  Shortest Run:", "DistWorst", "", false},
    {"PaceAveLbl", "  Ave Pace:", "PaceAve", "(total pace / total # runs)", false},
    {"PaceBestLbl", "  Fastest Pace:", "PaceBest", "", false},
    {"PaceWorstLbl", "  Slowest Pace:", "PaceWorst", "", false},
    {"Label11", "  Low/Hi Weight:", "weight", "", true},
    {"Label12", "  Ave Calories used:", "TotalCalories", "Total calories burned by running", true},
    {"Label4", "  Watch:", "Shoes", "", true},
};

}  // namespace

SummaryPanel::SummaryPanel(AppState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setObjectName(QStringLiteral("SummaryPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(6);
    buildFrame();
    buildPeriodPanel();
    layout->addWidget(frame_);
    // The period panel is 60 twips narrower than the frame: a small inset.
    auto* inset = new QHBoxLayout;
    inset->setContentsMargins(2, 0, 2, 0);
    inset->addWidget(pic_);
    layout->addLayout(inset);
    layout->addStretch(1);
    // The window may be shorter than the panel: the Resize rule then hides
    // the period panel instead of the panel holding the window tall.
    setMinimumHeight(1);
    paintButtons();
}

void SummaryPanel::buildFrame() {
    frame_ = new QGroupBox(QStringLiteral("Totals for: All Records"), this);
    frame_->setObjectName(QStringLiteral("Frame1"));
    auto* grid = new QGridLayout(frame_);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);
    int row = 0;
    for (const FrameLine& line : kFrameLines) {
        QLabel* caption = makeLabel(frame_, QString::fromLatin1(line.captionName),
                                    QString::fromLatin1(line.caption));
        QLabel* value = makeLabel(frame_, QString::fromLatin1(line.valueName), QString(),
                                  QString::fromLatin1(line.tip), Qt::AlignRight);
        caption->setHidden(line.hidden);
        value->setHidden(line.hidden);
        // Wide enough for decades of figures from the start, so the panel
        // does not have to grow (or cut them) when they arrive.
        const QFontMetrics fm = value->fontMetrics();
        int room = 0;
        for (const char* sample : {"99,999:59:59", "999.9 / 999.9", "9,999,999.00"}) {
            room = qMax(room, fm.horizontalAdvance(QString::fromLatin1(sample)));
        }
        value->setMinimumWidth(room + 4);
        grid->addWidget(caption, row, 0);
        grid->addWidget(value, row, 1);
        ++row;
    }
    grid->setColumnStretch(1, 1);
}

void SummaryPanel::buildPeriodPanel() {
    pic_ = new QFrame(this);
    pic_->setObjectName(QStringLiteral("Pic"));
    pic_->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(pic_);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(1);
    const Qt::Alignment right = Qt::AlignRight;
    // The caption names the period shown ("Weekly Totals: 'March2001'").
    auto* caption = makeLabel(pic_, QStringLiteral("PicCaption"), QString());
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    caption->setWordWrap(true);
    grid->addWidget(caption, 0, 0, 1, 5);
    const int head = 1;
    // Columns wide enough for their longest texts, so the panel keeps its
    // width whichever period it shows.
    const QFontMetrics metrics(pic_->font());
    const char* const widest[] = {"wks ", "Runs ", "00000.0 ", "000:00:00 ", "00:00"};
    for (int c = 0; c < 5; ++c)
        grid->setColumnMinimumWidth(c, metrics.horizontalAdvance(QString::fromLatin1(widest[c])));
    grid->addWidget(makeLabel(pic_, QStringLiteral("LblWeek"), QStringLiteral(" Wk")), head, 0);
    grid->addWidget(makeLabel(pic_, QStringLiteral("LblRuns"), QStringLiteral("Runs"), {}, right),
                    head, 1);
    grid->addWidget(makeLabel(pic_, QStringLiteral("Distance"), QStringLiteral("Miles"), {}, right),
                    head, 2);
    grid->addWidget(makeLabel(pic_, QStringLiteral("LblTime"), QStringLiteral("Time"), {}, right),
                    head, 3);
    grid->addWidget(makeLabel(pic_, QStringLiteral("AvePace"), QStringLiteral("Pace"), {}, right),
                    head, 4);
    for (int i = 0; i < kPeriodRows; ++i) {
        const QString n = QString::number(i);
        const int row = head + i + 1;
        grid->addWidget(makeLabel(pic_, QStringLiteral("Period_") + n, {}), row, 0);
        grid->addWidget(makeLabel(pic_, QStringLiteral("PeriodNo_") + n, {},
                                  QStringLiteral("# runs in period"), right),
                        row, 1);
        grid->addWidget(makeLabel(pic_, QStringLiteral("PeriodTlt_") + n, {},
                                  QStringLiteral("total distance for period"), right),
                        row, 2);
        grid->addWidget(makeLabel(pic_, QStringLiteral("PeriodHrs_") + n, {},
                                  QStringLiteral("total time for period"), right),
                        row, 3);
        grid->addWidget(makeLabel(pic_, QStringLiteral("PeriodAve_") + n, {},
                                  QStringLiteral("average pace for period"), right),
                        row, 4);
    }
    const int totalRow = head + kPeriodRows + 1;
    auto* line = new QFrame(pic_);
    line->setObjectName(QStringLiteral("TotalLine"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    grid->addWidget(line, totalRow, 0, 1, 5);
    grid->addWidget(makeLabel(pic_, QStringLiteral("LblTotal"), QStringLiteral("Total")),
                    totalRow + 1, 0);
    grid->addWidget(makeLabel(pic_, QStringLiteral("NoTotal"), {},
                              QStringLiteral("Total runs in period displayed"), right),
                    totalRow + 1, 1);
    grid->addWidget(makeLabel(pic_, QStringLiteral("PerTotal"), {},
                              QStringLiteral("Total distance for period displayed"), right),
                    totalRow + 1, 2);
    grid->addWidget(makeLabel(pic_, QStringLiteral("HrsTotal"), {},
                              QStringLiteral("Total time for period displayed"), right),
                    totalRow + 1, 3);
    grid->addWidget(makeLabel(pic_, QStringLiteral("AveTotal"), {},
                              QStringLiteral("Average pace for period displayed"), right),
                    totalRow + 1, 4);

    sumTotal_ = new QPushButton(QStringLiteral("&Totals"), pic_);
    sumTotal_->setObjectName(QStringLiteral("Sum_Total"));
    sumTotal_->setToolTip(QStringLiteral("Show TOTAL distance and times"));
    sumAve_ = new QPushButton(QStringLiteral("&Average"), pic_);
    sumAve_->setObjectName(QStringLiteral("Sum_Ave"));
    sumAve_->setToolTip(QStringLiteral("Show AVERAGE distance and times"));
    for (QPushButton* b : {sumTotal_, sumAve_}) b->setAutoFillBackground(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(sumTotal_);
    buttons->addWidget(sumAve_);
    grid->addLayout(buttons, totalRow + 2, 0, 1, 5);
    grid->setColumnStretch(2, 1);

    connect(sumTotal_, &QPushButton::clicked, this,
            [this] { setSummaryMode(QStringLiteral("Total")); });
    connect(sumAve_, &QPushButton::clicked, this,
            [this] { setSummaryMode(QStringLiteral("Ave")); });
}

void SummaryPanel::setSummaryMode(const QString& mode) {
    state_.SummaryMode = mode;
    paintButtons();
    // The calendar shown fills its period rows anew in the chosen mode.
    emit summaryModeChanged();
}

void SummaryPanel::paintButtons() {
    const bool total = state_.SummaryMode != QLatin1String("Ave");
    auto paint = [](QPushButton* button, const QColor& color) {
        QPalette p = button->palette();
        p.setColor(QPalette::Button, color);
        button->setPalette(p);
    };
    paint(sumTotal_, total ? selectedColor() : otherColor());
    paint(sumAve_, total ? otherColor() : selectedColor());
}

void SummaryPanel::applyWindowHeight(int windowHeight) {
    pic_->setVisible(periodPanelFits(windowHeight, frame_->sizeHint().height()));
}

void SummaryPanel::applyRunnerFlags() {
    const bool watch = !state_.WatchDateKey.isEmpty();
    label(QStringLiteral("Label4"))->setVisible(watch);
    label(QStringLiteral("Shoes"))->setVisible(watch);
    if (watch)
        label(QStringLiteral("Label4"))->setText(QStringLiteral(" Watch:") + state_.WatchDateText);
    const bool weight = state_.TrackWeight == 1;
    for (const char* name : {"Label11", "Label12", "weight", "TotalCalories"}) {
        label(QString::fromLatin1(name))->setVisible(weight);
    }
}

void SummaryPanel::showLifetime(const LifetimeFigures& f) {
    frame_->setTitle(f.caption);
    const std::pair<const char*, const QString*> values[] = {
        {"totruns", &f.totruns}, {"totmiles", &f.totmiles},           {"runtime", &f.runtime},
        {"DistAve", &f.distAve}, {"DistBest", &f.distBest},           {"DistWorst", &f.distWorst},
        {"PaceAve", &f.paceAve}, {"PaceBest", &f.paceBest},           {"PaceWorst", &f.paceWorst},
        {"weight", &f.weight},   {"TotalCalories", &f.totalCalories}, {"Shoes", &f.watchDist}};
    for (const auto& [name, text] : values) label(QString::fromLatin1(name))->setText(*text);
    label(QStringLiteral("Label4"))->setText(f.watchCaption);
    label(QStringLiteral("Label4"))->setVisible(f.showWatch);
    label(QStringLiteral("Shoes"))->setVisible(f.showWatch);
    for (const char* name : {"Label11", "Label12", "weight", "TotalCalories"}) {
        label(QString::fromLatin1(name))->setVisible(f.showWeight);
    }
}

void SummaryPanel::showPeriod(const PeriodPanel& period) {
    label(QStringLiteral("PicCaption"))->setText(period.caption);
    label(QStringLiteral("Distance"))->setText(period.distanceHeader);
    label(QStringLiteral("TltDistLbl"))->setText(period.totalDistCaption);
    label(QStringLiteral("LblWeek"))->setVisible(period.weekColumn);
    auto put = [this](const QString& name, const QString& text, bool visible) {
        QLabel* l = label(name);
        l->setText(text);
        l->setVisible(visible);
    };
    for (int i = 0; i < kPeriodRows; ++i) {
        const PeriodRow& row = period.rows[size_t(i)];
        const QString n = QString::number(i);
        put(QStringLiteral("Period_") + n, row.period, row.visible);
        put(QStringLiteral("PeriodNo_") + n, row.count, row.visible);
        put(QStringLiteral("PeriodTlt_") + n, row.distance, row.visible);
        put(QStringLiteral("PeriodHrs_") + n, row.time, row.visible);
        put(QStringLiteral("PeriodAve_") + n, row.pace, row.visible);
    }
    const bool total = period.totalVisible;
    pic_->findChild<QFrame*>(QStringLiteral("TotalLine"))->setVisible(total);
    put(QStringLiteral("LblTotal"), QStringLiteral("Total"), total);
    put(QStringLiteral("NoTotal"), period.total.count, total);
    put(QStringLiteral("PerTotal"), period.total.distance, total);
    put(QStringLiteral("HrsTotal"), period.total.time, total);
    put(QStringLiteral("AveTotal"), period.total.pace, total);
}

QLabel* SummaryPanel::label(const QString& objectName) const {
    return findChild<QLabel*>(objectName);
}

}  // namespace kestrun
