// Opening the run entry screen: prefills, personal fields, events,
// pictures, stored runs and closing.
#include "RunEntryFixture.h"

#include "logbook/ImportRecord.h"
#include "logbook/MultiLine.h"
#include "support/PlainLabels.h"

#include <QDateEdit>
#include <QGroupBox>

using namespace kestrun;
using namespace kestrun::test;

using Opening = RunEntryTest;

namespace {

// Stores run number 7 on 2024-06-30 at 18:45 with temperature 71, after set has changed what it
// needs, and returns the new id.
qint64 addRun(Logbook& log, const std::function<void(Run&)>& set) {
    kestrun::Run run;
    run.runNo = 7;
    run.date = QDate(2024, 6, 30);
    run.time = QStringLiteral("18:45:00");
    run.temp = 71;
    set(run);
    return log.insertRun(run);
}

}  // namespace

TEST_F(Opening, NewRunIsPrefilledFromTheRunnerAndTheDefaults) {
    addCourse(QStringLiteral("River Path"), QStringLiteral("5"));
    const qint64 park =
        addItem(CatalogKind::Course, QStringLiteral("Park Loop"), [](CatalogItem& c) {
            c.isDefault = true;
            c.distance = QStringLiteral("3.1");
            c.mins = QStringLiteral("24");
            c.secs = QStringLiteral("5");
            c.lastPace = QStringLiteral("7:45");
            c.bestTime = QStringLiteral("   23:40");
            c.worstTime = QStringLiteral("   27:00");
            c.noRuns = 12;
        });
    addItem(CatalogKind::Type, QStringLiteral("Easy"), [](CatalogItem& t) {
        t.isDefault = true;
        t.display = QStringLiteral("Green/12");
    });
    addItem(CatalogKind::Shoe, QStringLiteral("Trainers"), [](CatalogItem& s) {
        s.isDefault = true;
        s.distance = QStringLiteral("212.5");
    });
    // The stored run numbered 41 is why the new run gets number 42.
    kestrun::Run old;
    old.runNo = 41;
    old.date = QDate(2024, 7, 1);
    log->insertRun(old);

    RunLog& s = open();
    EXPECT_EQ(s.windowTitle(), QStringLiteral("Logbook: Pat O'Neil"));
    // The fixture's date 2024-07-04 is a Thursday.
    EXPECT_EQ(w<QGroupBox>(QStringLiteral("fraWhen"))->title(), QStringLiteral("Day: Thursday"));
    EXPECT_EQ(text("Weight"), QStringLiteral("150"));
    EXPECT_EQ(text("txtTemp"), QStringLiteral("65"));
    EXPECT_EQ(text("txtTime"), QStringLiteral("6:15"));
    // The default course: its statistics and lap 1 with its distance and last time.
    EXPECT_EQ(text("Where"), QStringLiteral("Park Loop"));
    EXPECT_EQ(s.picker(CatalogKind::Course).chosenId(), park);
    EXPECT_EQ(text("WhereDist"), QStringLiteral("3.1"));
    EXPECT_EQ(text("CourseNo"), QStringLiteral("12"));
    EXPECT_EQ(text("WhereBest"), QStringLiteral("   23:40"));
    EXPECT_EQ(text("WhereWorst"), QStringLiteral("   27:00"));
    EXPECT_EQ(text("LapDisp_0"), QStringLiteral("1"));
    EXPECT_EQ(text("RunDist_0"), QStringLiteral("3.1"));
    EXPECT_EQ(text("Min_0"), QStringLiteral("24"));
    // The course's seconds "5" are shown padded as "05".
    EXPECT_EQ(text("Sec_0"), QStringLiteral("05"));
    // Lap 1 shows the course's last pace 7:45 as stored, while the collected total below is worked
    // out anew.
    EXPECT_EQ(text("RunPace_0"), QStringLiteral("7:45"));
    EXPECT_EQ(text("TotalLaps"), QStringLiteral("1"));
    // The default type: colour and picture.
    EXPECT_EQ(text("Types"), QStringLiteral("Easy"));
    EXPECT_EQ(text("Color"), QStringLiteral("Green"));
    // The Color label's background is the light green expected for the "Green" type.
    EXPECT_EQ(w(QStringLiteral("Color"))->palette().color(QPalette::Window), QColor(192, 255, 192));
    EXPECT_EQ(s.pictureNumber(), 12);
    EXPECT_FALSE(w<QLabel>(QStringLiteral("Image1"))->pixmap().isNull());
    EXPECT_EQ(text("ShoeDist"), QStringLiteral("212.5"));
    EXPECT_TRUE(text("Milestones").isEmpty());
    // Miles logbook captions.
    EXPECT_EQ(text("lbperhr"), QStringLiteral("Miles/hr"));
    EXPECT_EQ(text("lbAltDist"), QStringLiteral("KMs"));
    for (const char* name : {"lblDistance", "lbDist_C", "lbDist_S", "lbDist_M"})
        EXPECT_EQ(text(QString::fromLatin1(name)), QStringLiteral("Miles")) << name;

    const RunOnScreen run = s.collectRun();
    EXPECT_EQ(run.run.runNo, 42);
    EXPECT_EQ(run.run.date, QDate(2024, 7, 4));
    // The runner's last time "6:15" is stored padded with seconds as "06:15:00".
    EXPECT_EQ(run.run.time, QStringLiteral("06:15:00"));
    EXPECT_EQ(run.run.courseId, park);
    EXPECT_EQ(run.run.course, QStringLiteral("Park Loop"));
    EXPECT_EQ(run.run.imageNo, 12);
    EXPECT_EQ(run.run.totalTime, QStringLiteral("   24:05"));
    // 24:05 is 1445 seconds; over 3.1 that is about 466 seconds, a 7:46 pace, one second slower
    // than the course's last pace.
    EXPECT_EQ(run.run.paceTot, QStringLiteral("   7:46"));
    EXPECT_TRUE(run.run.milestone.isEmpty());
    ASSERT_EQ(run.laps.size(), 1u);
    EXPECT_EQ(run.laps[0].dist, 3.1);
}

TEST_F(Opening, KilometreRunnerGetsKilometreCaptions) {
    // The fixture's runner has starttab 3 and gets miles; starttab 5 gives kilometres and reversed
    // captions.
    runner.starttab = 5;
    open();
    EXPECT_EQ(app.UseKilometres, 1);
    EXPECT_EQ(text("lbperhr"), QStringLiteral("KMs/hr"));
    EXPECT_EQ(text("lbAltDist"), QStringLiteral("Miles"));
    EXPECT_EQ(text("lbDist_C"), QStringLiteral("Kilometers"));
}

// use5 relabels the weight box, useWeight off hides the calories, use1 shows the pulse with the
// runner's average 58, and the pedometer fields follow usePedometer.
TEST_F(Opening, PersonalFieldsFollowTheRunnersFlags) {
    runner.useWeight = false;
    runner.use5 = true;
    runner.field5 = QStringLiteral("Body fat");
    runner.use1 = true;
    runner.field1 = QStringLiteral("Resting HR");
    runner.usePedometer = true;
    runner.stride = 2.8;
    open();
    EXPECT_TRUE(w(QStringLiteral("Weight"))->isVisible());
    EXPECT_EQ(text("lblWeight"), QStringLiteral("Body fat"));
    EXPECT_FALSE(w(QStringLiteral("calories"))->isVisible());
    EXPECT_FALSE(w(QStringLiteral("lblCal"))->isVisible());
    EXPECT_FALSE(w(QStringLiteral("OptFld3"))->isVisible());
    EXPECT_TRUE(w(QStringLiteral("Pulse"))->isVisible());
    EXPECT_EQ(text("lblPulse"), QStringLiteral("Resting HR"));
    EXPECT_EQ(text("Pulse"), QStringLiteral("58"));
    EXPECT_TRUE(w(QStringLiteral("PedDist"))->isVisible());
    EXPECT_EQ(text("Stride"), QStringLiteral("2.8"));
    typeAndLeave(box(QStringLiteral("Pedometer")), QStringLiteral("5000"));
    // 5000 steps of 2.8 make 14000, which over 5280 a mile matches the 2.65 shown.
    EXPECT_EQ(text("PedDist"), QStringLiteral("2.65"));
    typeAndLeave(box(QStringLiteral("Weight")), QStringLiteral("22"));
    const kestrun::Run run = screen->collectRun().run;
    EXPECT_EQ(run.weight, 22);
    EXPECT_EQ(run.steps, 5000);
    EXPECT_DOUBLE_EQ(run.pedDist, 2.65);
    EXPECT_EQ(run.pulse, 58);
}

// The first height is measured with no optional text; the second screen shows that text and its
// comments box must come out shorter.
TEST_F(Opening, CommentsBoxIsTallerWithoutTheOptionalText) {
    open();
    screen->adjustSize();
    screen->resize(980, 700);
    QApplication::processEvents();
    const int tall = w(QStringLiteral("txtComments"))->height();
    EXPECT_FALSE(w(QStringLiteral("OptionalText"))->isVisible());
    screen.reset();

    runner.useText = true;
    runner.optionalText = QStringLiteral("Weather");
    open();
    screen->resize(980, 700);
    QApplication::processEvents();
    EXPECT_TRUE(w(QStringLiteral("OptionalText"))->isVisible());
    EXPECT_EQ(text("OptTextLabel"), QStringLiteral("Weather"));
    EXPECT_LT(w(QStringLiteral("txtComments"))->height(), tall);
}

// The event is on 2024-07-04; a run on the day before gets the pale button and no event to edit, a
// run on the day itself the red button, the event's id and the "?" caption.
TEST_F(Opening, EventOfTheDayTurnsTheEventButtonRed) {
    SpecialEvent e;
    e.date = QDate(2024, 7, 4);
    e.month = 7;
    e.specialEvent = QStringLiteral("Holiday");
    e.display = QStringLiteral("Calendar");
    const qint64 id = log->insertEvent(e);
    open(0, QDate(2024, 7, 3));
    EXPECT_EQ(w(QStringLiteral("cmdEvent"))->palette().color(QPalette::Button),
              QColor(255, 224, 192));
    EXPECT_FALSE(screen->request().EditEventId);
    screen.reset();
    open(0, QDate(2024, 7, 4));
    EXPECT_EQ(w(QStringLiteral("cmdEvent"))->palette().color(QPalette::Button), QColor(255, 0, 0));
    EXPECT_EQ(screen->request().EditEventId, EventId(id));
    EXPECT_EQ(text("cmdEvent"), QStringLiteral("?"));
}

TEST_F(Opening, ARaceTurnedIntoARunBringsItsTargets) {
    SpecialEvent race;
    race.date = QDate(2024, 9, 15);
    race.month = 9;
    race.specialEvent = QStringLiteral("City Half");
    race.display = QStringLiteral("Race");
    race.color = 3;
    race.line1 = QStringLiteral("13.1 miles");
    race.line2 = QStringLiteral("7:30");
    race.line3 = QStringLiteral("1:38:00");
    race.remarks = QStringLiteral("Start at the bridge");
    // The run comes from the race, so its remarks and its three lines become the comments, one per
    // line.
    open(RunRequest::fromEvent(EventId(log->insertEvent(race)), QDate(2024, 9, 15)));
    EXPECT_EQ(text("txtComments"), QStringLiteral("Start at the bridge\nCity Half: 13.1 miles\n"
                                                  "Target pace: 7:30\nTarget time: 1:38:00"));
    EXPECT_EQ(w(QStringLiteral("cmdEvent"))->palette().color(QPalette::Button), QColor(255, 0, 0));
}

TEST_F(Opening, AStoredRunLoadsWithItsCommentsAndItems) {
    const qint64 park = addCourse(QStringLiteral("Park Loop"), QStringLiteral("3.1"));
    addCourse(QStringLiteral("River Path"), QStringLiteral("5"), true);
    const qint64 easy = addItem(CatalogKind::Type, QStringLiteral("Easy"),
                                [](CatalogItem& t) { t.display = QStringLiteral("Blue"); });
    QString longComment;
    // Five lines of 48 letters and a line break make 245 characters, and "end" brings it to 248.
    for (int i = 0; i < 5; ++i) longComment += QString(48, QChar(u'a' + i)) + u'\n';
    longComment += QStringLiteral("end");
    const qint64 id = addRun(*log, [&](kestrun::Run& r) {
        r.course = QStringLiteral("Park Loop");
        r.courseId = park;
        r.type = QStringLiteral("Easy");
        r.typeId = easy;
        r.disttot = 3.1;
        r.mintot = 24;
        r.sectot = 5;
        r.paceTot = QStringLiteral("   7:46");
        r.comments = toStoredText(QStringLiteral("Windy\nfelt good\nnew shoes"));
        r.imageNo = 7;
        r.weight = 149;
    });
    RunLog& s = open(id);
    EXPECT_EQ(text("txtComments"), QStringLiteral("Windy\nfelt good\nnew shoes"));
    EXPECT_EQ(text("Where"), QStringLiteral("Park Loop"));
    EXPECT_EQ(text("WhereDist"), QStringLiteral("3.1"));
    EXPECT_EQ(s.picker(CatalogKind::Course).chosenId(), park);
    EXPECT_EQ(text("Types"), QStringLiteral("Easy"));
    EXPECT_EQ(text("Color"), QStringLiteral("Blue"));
    EXPECT_EQ(s.pictureNumber(), 7) << "the run keeps its own picture";
    // The stored time "18:45:00" is shown without its seconds.
    EXPECT_EQ(text("txtTime"), QStringLiteral("18:45"));
    EXPECT_EQ(text("txtTemp"), QStringLiteral("71"));
    EXPECT_EQ(text("Weight"), QStringLiteral("149"));
    EXPECT_EQ(text("TotalPace"), QStringLiteral("   7:46"));
    EXPECT_EQ(text("TotalMin"), QStringLiteral("24"));
    EXPECT_EQ(text("totsec"), QStringLiteral("05"));
    EXPECT_EQ(s.collectRun().run.runNo, 7);
    EXPECT_EQ(s.collectRun().run.run, id);
    EXPECT_EQ(fromStoredText(s.collectRun().run.comments),
              QStringLiteral("Windy\nfelt good\nnew shoes"));

    // A 255-character comment with line breaks is kept whole; more is cut.
    auto* comments = w<QPlainTextEdit>(QStringLiteral("txtComments"));
    comments->setPlainText(longComment);
    ASSERT_EQ(longComment.size(), 248);
    comments->moveCursor(QTextCursor::End);
    // Of the ten keys only seven fit: 248 + 7 is 255 characters, line breaks counted.
    QTest::keyClicks(comments, QStringLiteral("1234567890"));
    EXPECT_EQ(comments->toPlainText(), longComment + QStringLiteral("1234567"));
    EXPECT_EQ(fromStoredText(s.collectRun().run.comments).size(), 255);
}

// A new course on a stored run changes the run's course name and id but leaves its lap and the
// shown course distance as they were.
TEST_F(Opening, ChoosingACourseOnAStoredRunKeepsItsLaps) {
    const qint64 park = addCourse(QStringLiteral("Park Loop"), QStringLiteral("3.1"));
    addCourse(QStringLiteral("River Path"), QStringLiteral("5"));
    const qint64 id = addRun(*log, [&](kestrun::Run& r) {
        r.course = QStringLiteral("Park Loop");
        r.courseId = park;
        r.disttot = 3;
    });
    Lap lap;
    lap.dist = 3;
    lap.min = 21;
    lap.pace = QStringLiteral("7:00");
    log->replaceLaps(id, {lap});
    RunLog& s = open(id);
    typeAndLeave(w(QStringLiteral("Where")), QStringLiteral("River Path"));
    EXPECT_EQ(text("RunDist_0"), QStringLiteral("3"));
    EXPECT_EQ(text("WhereDist"), QStringLiteral("3.1"));
    EXPECT_EQ(text("Where"), QStringLiteral("River Path"));
    EXPECT_EQ(s.collectRun().run.course, QStringLiteral("River Path"));
    EXPECT_NE(s.collectRun().run.courseId, park);
}

// The picture chooser is hidden until cmdImage; Pic_47 picks picture 47 and closes it,
// cmdImageExit closes it without a change, and Pic_0 ("None") sets 0 and clears the picture.
TEST_F(Opening, PictureChooserSetsTheRunsPicture) {
    RunLog& s = open();
    auto* images = w(QStringLiteral("frmImages"));
    EXPECT_FALSE(images->isVisible());
    QTest::mouseClick(w<QPushButton>(QStringLiteral("cmdImage")), Qt::LeftButton);
    EXPECT_TRUE(images->isVisible());
    EXPECT_EQ(text("Pic_0"), QStringLiteral("None"));
    QTest::mouseClick(w<QPushButton>(QStringLiteral("Pic_47")), Qt::LeftButton);
    EXPECT_FALSE(images->isVisible());
    EXPECT_EQ(s.pictureNumber(), 47);
    EXPECT_FALSE(w<QLabel>(QStringLiteral("Image1"))->pixmap().isNull());
    QTest::mouseClick(w<QPushButton>(QStringLiteral("cmdImage")), Qt::LeftButton);
    QTest::mouseClick(w<QPushButton>(QStringLiteral("cmdImageExit")), Qt::LeftButton);
    EXPECT_FALSE(images->isVisible());
    EXPECT_EQ(s.pictureNumber(), 47);
    QTest::mouseClick(w<QPushButton>(QStringLiteral("cmdImage")), Qt::LeftButton);
    QTest::mouseClick(w<QPushButton>(QStringLiteral("Pic_0")), Qt::LeftButton);
    EXPECT_EQ(s.pictureNumber(), 0);
    EXPECT_TRUE(w<QLabel>(QStringLiteral("Image1"))->pixmap().isNull());
}

TEST_F(Opening, CommandsWithoutTheirScreensAreDisabled) {
    // SetUp allows no other screen, so every command that opens one is disabled and only Exit
    // works.
    open();
    for (const char* name :
         {"cmdDelete", "cmdRoute", "cmdMilestone", "cmdTypes", "cmdShoes", "Command1", "cmdEvent"})
        EXPECT_FALSE(w(QString::fromLatin1(name))->isEnabled()) << name;
    EXPECT_TRUE(w(QStringLiteral("Exit"))->isEnabled());
    screen.reset();
    desktop.onlyScreens({Screen::Calculator, Screen::CourseEditor, Screen::EventEditor});
    open();
    EXPECT_TRUE(w(QStringLiteral("Command1"))->isEnabled());
    EXPECT_TRUE(w(QStringLiteral("cmdRoute"))->isEnabled());
    EXPECT_TRUE(w(QStringLiteral("cmdEvent"))->isEnabled());
    EXPECT_FALSE(w(QStringLiteral("cmdTypes"))->isEnabled());
    QTest::mouseClick(w<QPushButton>(QStringLiteral("Command1")), Qt::LeftButton);
    QTest::mouseClick(w<QPushButton>(QStringLiteral("cmdRoute")), Qt::LeftButton);
    // The desktop records the screens opened in the order they were clicked.
    EXPECT_EQ(desktop.opened, (std::vector<Screen>{Screen::Calculator, Screen::CourseEditor}));
    EXPECT_FALSE(desktop.catalogRequests.back().EditId) << "no course chosen: the editor adds one";
}

// Exit returns to the list on the run's date, not the fixture's clock date.
TEST_F(Opening, CancelGoesBackToTheListAtTheRunsDate) {
    const qint64 id = addRun(*log, [](kestrun::Run&) {});
    open(id);
    QTest::mouseClick(w<QPushButton>(QStringLiteral("Exit")), Qt::LeftButton);
    EXPECT_FALSE(screen->isVisible());
    EXPECT_EQ(screen->request().CurrentRunId, RunId());
    EXPECT_EQ(app.MonthDate, QDate(2024, 6, 30));
    EXPECT_EQ(app.YearDate, QDate(2024, 6, 30));
    // The desktop is asked once to show the main window.
    EXPECT_EQ(desktop.mainWindow, std::vector<bool>{true});
    EXPECT_EQ(log->runCount(), 1) << "cancel writes nothing";
    EXPECT_TRUE(desktop.changes.empty()) << "and changes nothing to draw again";
}

TEST_F(Opening, AFourteenLapRunShowsItsFirstLapsAndTotals) {
    runner.useText = true;
    runner.optionalText = QStringLiteral("Weather");
    runner.use1 = true;
    runner.field1 = QStringLiteral("Pulse");
    const qint64 park =
        addItem(CatalogKind::Course, QStringLiteral("Reservoir Loop"), [](CatalogItem& c) {
            c.distance = QStringLiteral("7");
            c.noRuns = 31;
            c.bestTime = QStringLiteral("   52:10");
            c.worstTime = QStringLiteral(" 1:04:30");
        });
    const qint64 bridge =
        addItem(CatalogKind::Milestone, QStringLiteral("Dam Bridge"), [](CatalogItem& m) {
            m.distance = QStringLiteral("3.5");
            m.noRuns = 12;
            m.bestTime = QStringLiteral("26:02");
            m.worstTime = QStringLiteral("31:15");
        });
    const qint64 tempo = addItem(CatalogKind::Type, QStringLiteral("Interval"),
                                 [](CatalogItem& t) { t.display = QStringLiteral("Orange/26"); });
    const qint64 shoes = addItem(CatalogKind::Shoe, QStringLiteral("Racing Flats"),
                                 [](CatalogItem& s) { s.distance = QStringLiteral("143.5"); });
    const qint64 id = addRun(*log, [&](kestrun::Run& r) {
        r.course = QStringLiteral("Reservoir Loop");
        r.courseId = park;
        r.milestone = QStringLiteral("Dam Bridge");
        r.milestoneId = bridge;
        r.msMins = 27;
        r.msSecs = 40;
        r.type = QStringLiteral("Interval");
        r.typeId = tempo;
        r.shoe = QStringLiteral("Racing Flats");
        r.shoeId = shoes;
        r.disttot = 7;
        r.mintot = 55;
        r.sectot = 3;
        r.paceTot = QStringLiteral("   7:52");
        r.comments = toStoredText(QStringLiteral("14 x 0.5 mile repeats\nwindy on the dam"));
        r.weight = 152;
        r.calories = 873;
        r.pulse = 54;
        r.optText = QStringLiteral("Sunny, 64F");
        r.imageNo = 26;
    });
    std::vector<Lap> laps;
    // Lap seconds cycle 50, 52, 54, and each lap's pace is its time over 0.5; lap 1 is 230 seconds
    // over 0.5, 460 seconds, 7:40.
    for (int i = 0; i < 14; ++i) {
        Lap l;
        l.run = id;
        l.lap = i;
        l.dist = 0.5;
        l.min = 3;
        l.sec = 50 + (i % 3) * 2;
        l.pace = values::lapPaceText((l.min * 60 + l.sec) / 0.5);
        laps.push_back(l);
    }
    log->replaceLaps(id, laps);
    RunLog& s = open(id);
    s.adjustSize();
    QApplication::processEvents();
    EXPECT_EQ(text("TotalLaps"), QStringLiteral("14"));
    EXPECT_EQ(text("LapDisp_0"), QStringLiteral("1"));
    // Of the 14 laps the view starts on laps 1 to 5.
    EXPECT_EQ(text("LapDisp_4"), QStringLiteral("5"));
    EXPECT_EQ(text("RunPace_0"), QStringLiteral("7:40"));
    EXPECT_EQ(text("MsTimeMin"), QStringLiteral("27"));
    EXPECT_EQ(text("MsTimeSec"), QStringLiteral("40"));
    EXPECT_EQ(text("Color"), QStringLiteral("Orange"));
    EXPECT_EQ(text("OptionalText"), QStringLiteral("Sunny, 64F"));
    EXPECT_EQ(text("calories"), QStringLiteral("873"));
    // Grabbing renders the whole screen, so its layout with every field filled is drawn at least
    // once.
    const QPixmap shot = s.grab();
    EXPECT_FALSE(shot.isNull());
    // Set KESTRUN_SCREENSHOTS to a folder to look at the screen.
    const QString folder = qEnvironmentVariable("KESTRUN_SCREENSHOTS");
    if (!folder.isEmpty()) {
        shot.save(folder + QStringLiteral("/runlog-14-laps.png"));
        QTest::mouseClick(w<QPushButton>(QStringLiteral("cmdImage")), Qt::LeftButton);
        s.grab().save(folder + QStringLiteral("/runlog-images.png"));
    }
}

// Return in a line edit moves the focus on; in the comments box it puts a line break in the text.
TEST_F(Opening, EnterMovesOnExceptInTheComments) {
    open();
    QLineEdit* temp = box(QStringLiteral("txtTemp"));
    temp->setFocus();
    QApplication::processEvents();
    QTest::keyClick(temp, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(temp->hasFocus());
    auto* comments = w<QPlainTextEdit>(QStringLiteral("txtComments"));
    comments->setFocus();
    QTest::keyClicks(comments, QStringLiteral("one"));
    QTest::keyClick(comments, Qt::Key_Return);
    QTest::keyClicks(comments, QStringLiteral("two"));
    EXPECT_TRUE(comments->hasFocus());
    EXPECT_EQ(comments->toPlainText(), QStringLiteral("one\ntwo"));
}

TEST_F(Opening, ClosingForgetsTheDaysEventAndTheEventButtonProposesTheDateShown) {
    SpecialEvent race;
    race.date = QDate(2024, 7, 4);
    race.month = 7;
    race.specialEvent = QStringLiteral("Lakeshore 20K");
    race.display = QStringLiteral("Race");
    race.color = 3;
    log->insertEvent(race);
    desktop.onlyScreens({Screen::EventEditor});
    QString proposed;
    // When the event editor opens, the date the request proposes is kept for the check at the end.
    desktop.onOpen = [&](Screen s) {
        if (s == Screen::EventEditor)
            proposed = values::shortDateText(desktop.eventRequests.back().NewRunDate);
    };
    open(0, QDate(2024, 7, 4));
    // The race on the run's day gives the screen an event to edit.
    ASSERT_FALSE(!screen->request().EditEventId);
    QTest::mouseClick(w<QPushButton>(QStringLiteral("Exit")), Qt::LeftButton);
    EXPECT_TRUE(!screen->request().EditEventId) << "the next new run starts without the race";

    // A day without an event: "?" adds one on the date the run has now.
    screen.reset();
    open(0, QDate(2024, 7, 5));
    // The date is changed after opening, so the proposal has to follow the date box, not the date
    // the screen was opened on.
    w<QDateEdit>(QStringLiteral("RunDate"))->setDate(QDate(2024, 12, 20));
    QTest::mouseClick(w<QPushButton>(QStringLiteral("cmdEvent")), Qt::LeftButton);
    EXPECT_FALSE(desktop.eventRequests.back().EditEventId);
    EXPECT_EQ(proposed, values::shortDateText(QDate(2024, 12, 20)));
}

// The course's times carry markup, and the labels must show it as plain characters.
TEST_F(Opening, FiguresFromTheFileAreShownAsWritten) {
    addItem(CatalogKind::Course, QStringLiteral("Park Loop"), [](CatalogItem& c) {
        c.isDefault = true;
        c.distance = QStringLiteral("3.1");
        c.bestTime = QStringLiteral("<h1>23:40</h1>");
        c.worstTime = QStringLiteral("<b>27:00</b>");
    });
    open();
    const auto* best = w<QLabel>(QStringLiteral("WhereBest"));
    EXPECT_EQ(best->text(), QStringLiteral("<h1>23:40</h1>"));
    EXPECT_TRUE(showsTextAsWritten(best));
    EXPECT_TRUE(showsTextAsWritten(w<QLabel>(QStringLiteral("WhereWorst"))));
}

TEST_F(Opening, RecordedDataOpensOnlyForAnImportedRun) {
    const qint64 typed = addRun(*log, [](kestrun::Run&) {});
    const qint64 imported = addRun(*log, [](kestrun::Run& r) { r.date = QDate(2024, 7, 1); });
    // The import table is made and the record ties the second run to a file, so only that run
    // counts as imported.
    ensureImportTable(log->db());
    ImportRecord record;
    record.run = imported;
    record.fileName = QStringLiteral("morning.fit");
    record.format = QStringLiteral("FIT");
    insertImportRecord(log->db(), record);

    // A new run and a run typed by hand have none, and say why.
    open(RunRequest::newRun(QDate(2024, 7, 2)));
    auto* button = w<QPushButton>(QStringLiteral("cmdRecorded"));
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(button->toolTip().contains(QStringLiteral("imported"))) << button->toolTip().toStdString();
    open(RunRequest::existing(RunId(typed), QDate(2024, 6, 30)));
    button = w<QPushButton>(QStringLiteral("cmdRecorded"));
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(button->toolTip().contains(QStringLiteral("by hand"))) << button->toolTip().toStdString();

    // An imported run's button is on and asks for that run.
    open(RunRequest::existing(RunId(imported), QDate(2024, 7, 1)));
    button = w<QPushButton>(QStringLiteral("cmdRecorded"));
    EXPECT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    // The desktop records the run whose recorded data was asked for.
    EXPECT_EQ(desktop.recordedRuns, std::vector<RunId>{RunId(imported)});
}
