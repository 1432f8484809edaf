// Typed rows of the logbook, runners and defaults files.
#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace kestrun {

// Ids of 0 stand for "none" and are stored as NULL.
struct Run {
    qint64 run = 0;
    int runNo = 0;
    QDate date;
    QString time;  // time of day "HH:MM:SS", empty when none
    double temp = 0;
    QString course;
    qint64 courseId = 0;
    double disttot = 0;
    int hrstot = 0;
    int mintot = 0;
    int sectot = 0;
    QString totalTime;
    QString paceTot;
    QString milestone;  // null when no milestone was picked
    qint64 milestoneId = 0;
    int msHrs = 0;
    int msMins = 0;
    int msSecs = 0;
    QString milestoneTime;
    QString comments;  // stored form (see MultiLine.h)
    QString type;
    qint64 typeId = 0;
    QString shoe;
    qint64 shoeId = 0;
    double weight = 0;
    double calories = 0;
    double steps = 0;
    double pedDist = 0;
    double pulse = 0;
    QString optText;
    int imageNo = 0;
};

struct Lap {
    qint64 run = 0;
    int lap = 0;
    double dist = 0;
    double hrs = 0;
    double min = 0;
    double sec = 0;
    QString pace;
};

enum class CatalogKind { Course, Milestone, Type, Shoe };

// Table name, which is also the name of its name field.
QString catalogTable(CatalogKind kind);
// The catalog of a table or list name ("Courses" ...), without regard to
// case; none for runs, events and anything else.
std::optional<CatalogKind> catalogOfTable(const QString& table);
// Field of `runs` holding the item's id ("CourseId" ...) and name ("Course" ...).
QString catalogRunIdField(CatalogKind kind);
QString catalogRunNameField(CatalogKind kind);

// One row of Courses, Milestones, Types or Shoes; fields a table lacks stay empty.
struct CatalogItem {
    CatalogKind kind = CatalogKind::Course;
    qint64 id = 0;
    QString name;
    bool isDefault = false;
    QString distance = QStringLiteral("0");
    int noRuns = 0;
    QString bestTime;   // courses, milestones
    QString worstTime;  // courses, milestones
    QString lastTime;   // courses, milestones
    QString lastPace;   // courses
    QString bestPace;   // types, shoes
    QString worstPace;  // types, shoes
    QString totalTime;  // types, shoes
    QString hrs;
    QString mins;
    QString secs;
    QString route;    // courses, milestones (stored form)
    QString map;      // courses
    QString display;  // types
    QString remarks;  // types, shoes (stored form)
    QDate date;       // shoes

    // A new item with the blank markers of an item no run has used yet.
    static CatalogItem blank(CatalogKind kind, const QString& name);
};

struct SpecialEvent {
    qint64 id = 0;
    QDate date;
    int month = 0;
    bool repeat = false;
    QString specialEvent;
    QString display;  // "Calendar", "Special", "Race", "Goal"
    int color = 1;    // 1..4, the kind number
    QString line1;
    QString line2;
    QString line3;
    QString remarks;  // stored form; "None" when left empty
};

// The cached lifetime figures ("LifeTime" row of `totals`), as stored texts.
struct TotalsRow {
    QString name = QStringLiteral("LifeTime");
    QString noRuns;
    QString totalMiles;
    QString totalTime;
    QString paceAverage;
    QString paceBest;
    QString paceWorst;
    QString distAverage;
    QString distBest;
    QString distWorst;
    QString watchDate;
    QString watchDist;
    QString weightLow;
    QString weightHigh;
    QString calories;
};

struct Runner {
    qint64 id = 0;
    QString runner;
    QString logName;
    int starttab = 3;
    double stride = 2.8;
    QString currentWeight = QStringLiteral("0");
    QString avePulse = QStringLiteral("0");
    QString lastTemp = QStringLiteral("0");
    QString lastTime;
    bool useWeight = false;
    bool usePedometer = false;
    bool useWatch = false;
    QDate watchDate;
    QString watchDesc;
    bool defaultToday = true;
    bool defaultLast = false;
    bool calStart = false;
    bool use1 = false;
    bool use3 = false;
    bool use4 = false;
    bool use5 = false;
    bool use6 = false;
    bool useText = false;
    QString field1 = QStringLiteral("Not used");
    QString field3 = QStringLiteral("Not used");
    QString field4 = QStringLiteral("Not used");
    QString field5 = QStringLiteral("Not used");
    QString field6 = QStringLiteral("Not used");
    QString optionalText = QStringLiteral("Not used");
    bool use2 = false;
    QString field2;
    QString font;
    double fontSize = 0;
    double pictX = 0;
    double pictY = 0;
    double textTop = 0;
};

// The defaults file's one row.
struct DefaultsRow {
    QString defaultFile;
    qint64 defaultRunner = 0;
};

}  // namespace kestrun
