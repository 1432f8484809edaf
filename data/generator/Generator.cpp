#include "generator/Generator.h"

#include "logbook/LifetimeTotals.h"
#include "logbook/Logbook.h"
#include "logbook/ResetTotals.h"
#include "logbook/Runners.h"
#include "logbook/Values.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <stdexcept>

namespace kestrun::generator {

namespace {

// Builds into a temporary name and renames at the end, so an interrupted
// build never leaves a half-made file under the real name.
QString fresh(const QString& path) {
    const QString tmp = path + QStringLiteral(".new");
    QFile::remove(tmp);
    return tmp;
}

// rename(2) replaces the target in one step: the old file stays whole until
// the new one takes its name, and nothing is deleted first.
void publish(const QString& tmp, const QString& path) {
    if (std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(tmp);
        throw std::runtime_error("cannot write " + path.toStdString());
    }
}

void makeMap(const QString& path) {
    QImage img(480, 320, QImage::Format_RGB32);
    img.fill(QColor(236, 242, 226));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // A lake, a park and the loop around them.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(160, 200, 235));
    p.drawEllipse(QRectF(170, 110, 150, 90));
    p.setBrush(QColor(190, 222, 170));
    p.drawRoundedRect(QRectF(40, 40, 110, 80), 18, 18);
    p.setPen(QPen(QColor(200, 200, 200), 10));
    p.drawLine(0, 270, 480, 250);
    p.drawLine(400, 0, 380, 320);
    QPainterPath loop;
    loop.moveTo(60, 250);
    loop.cubicTo(40, 120, 140, 40, 250, 60);
    loop.cubicTo(380, 80, 420, 200, 340, 250);
    loop.cubicTo(260, 300, 120, 290, 60, 250);
    p.setPen(QPen(QColor(200, 40, 40), 4, Qt::DashLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(loop);
    p.setPen(QColor(40, 40, 40));
    p.setBrush(QColor(40, 140, 60));
    p.drawEllipse(QPointF(60, 250), 7, 7);
    QFont f = p.font();
    f.setPointSize(11);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QPointF(75, 245), QStringLiteral("Start / Finish"));
    p.drawText(QPointF(200, 160), QStringLiteral("Mill Lake"));
    p.drawText(QPointF(55, 85), QStringLiteral("Oak Park"));
    p.end();
    if (!img.save(path, "BMP")) throw std::runtime_error("cannot write " + path.toStdString());
}

Runner sampleRunner() {
    Runner r;
    r.runner = sampleRunnerName();
    r.logName = QStringLiteral("sample.mdb");
    r.starttab = 1;
    r.stride = 2.8;
    r.currentWeight = QStringLiteral("152");
    r.avePulse = QStringLiteral("62");
    r.lastTemp = QStringLiteral("58");
    r.lastTime = QStringLiteral("06:30:00");
    r.useWeight = true;
    r.useWatch = true;
    r.watchDate = QDate(2025, 9, 1);
    r.watchDesc = QStringLiteral("Since the new trail shoes");
    r.defaultLast = true;
    r.defaultToday = false;
    r.use1 = true;
    r.field1 = QStringLiteral("Pulse");
    r.useText = true;
    r.optionalText = QStringLiteral("Person ran with");
    return r;
}

}  // namespace

QString sampleRunnerName() {
    return QStringLiteral("Sample Runner");
}

void makeProgramData(const QString& folder, bool replace) {
    QDir().mkpath(folder);
    const QDir dir(folder);
    // Runners, logbooks and settings made in the folder are the user's: a
    // file is only written where it is missing, unless asked to replace.
    auto wanted = [&](const QString& path) { return replace || !QFileInfo::exists(path); };

    const QString runlog = dir.filePath(QStringLiteral("runlog.mdb"));
    if (wanted(runlog)) {
        const QString tmp = fresh(runlog);
        Logbook::create(tmp);
        publish(tmp, runlog);
    }

    const QString sample = dir.filePath(QStringLiteral("sample.mdb"));
    const QString runners = dir.filePath(QStringLiteral("preferences.mdb"));
    const bool makeSample = wanted(sample);
    const bool makeRunners = wanted(runners);
    if (makeSample || makeRunners) {
        const QString sampleTmp = fresh(sample);
        const QString runnersTmp = fresh(runners);
        // The sample's copy of its runner's row comes from the runners file,
        // so both are made together and only the missing ones published.
        Logbook::create(sampleTmp);
        fillSampleLogbook(sampleTmp);
        // The statistics and lifetime totals are made the way the program
        // makes them: by Reset Totals, then the totals for the sample runner.
        resetTotals(sampleTmp, ResetChoice::All);
        {
            const Runner runner = sampleRunner();
            Logbook book(sampleTmp);
            lifetimeTotals(book,
                           LifetimeSettings{runner.useWeight,
                                            runner.watchDate.toString(QStringLiteral("yyyyMMdd")),
                                            values::shortDateText(runner.watchDate)});
        }
        {
            RunnersFile file = RunnersFile::create(runnersTmp);
            const Runner r = sampleRunner();
            file.insertRunner(r);
            file.copyRunnerToLogbook(r.runner, sampleTmp);
        }
        if (makeSample)
            publish(sampleTmp, sample);
        else
            QFile::remove(sampleTmp);
        if (makeRunners)
            publish(runnersTmp, runners);
        else
            QFile::remove(runnersTmp);
    }

    const QString defaults = dir.filePath(QStringLiteral("defaults.zpx"));
    if (wanted(defaults)) {
        const QString tmp = fresh(defaults);
        {
            DefaultsFile file = DefaultsFile::create(tmp);
            file.setRow({QStringLiteral("sample.mdb"), 1});
        }
        publish(tmp, defaults);
    }

    const QString map = dir.filePath(QStringLiteral("map.bmp"));
    if (wanted(map)) {
        const QString tmp = fresh(map) + QStringLiteral(".bmp");
        makeMap(tmp);
        publish(tmp, map);
    }
}

}  // namespace kestrun::generator
