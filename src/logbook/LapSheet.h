// The laps of the run being entered: the list of laps with its blank entry
// for the next lap, the five rows shown at a time, and the run totals that
// follow from the laps (carries, pace, speed, distance in the other unit).
#pragma once

#include "logbook/Rows.h"
#include "logbook/Values.h"

#include <array>
#include <vector>

namespace kestrun {

struct LapEntry {
    QString lapText;  // "1", "2" ...; empty for the blank entry
    double distance = 0;
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    QString pace;  // lap pace text; " " when cleared
};

// What one of the five lap rows shows.
struct LapRowText {
    QString lap;
    QString distance;
    QString hours;
    QString minutes;
    QString seconds;
    QString pace;
};

// The run totals as the totals row shows them.
struct RunTotals {
    double distance = 0;
    values::TimeParts time;  // after carries
    double seconds = 0;      // total seconds of the run, for the save
    QString distanceText;    // plain decimal text of the sum
    QString hoursText;       // " " when 0
    QString minutesText;
    QString secondsText;  // "00"
    QString paceText;     // run pace text, "   00:00" without distance
    QString speedText;    // "0.00", empty without distance
    QString otherUnitText;
};

class LapSheet {
  public:
    static constexpr int kRows = 5;

    LapSheet() { clear(); }

    // A single blank entry (a new run).
    void clear();
    // The laps of a stored run, in the order given, plus the blank entry.
    void load(const std::vector<Lap>& laps);
    // Only one lap, prefilled from a course (the blank entry follows).
    void setSingleLap(const LapEntry& lap);

    int lapCount() const { return int(entries_.size()) - 1; }
    const std::vector<LapEntry>& entries() const { return entries_; }
    LapEntry& entry(int index) { return entries_.at(size_t(index)); }
    bool hasEntry(int index) const { return index >= 0 && index < int(entries_.size()); }

    // The first entry shown in the top row and the scroll range.
    int firstShown() const { return firstShown_; }
    // Kept between 0 and the lap count - 4.
    void scrollTo(int first);
    int scrollMaximum() const;

    // Appends a blank entry; the view moves down by one from the fifth lap
    // on, so the new lap and the blank row stay visible. The former blank
    // entry becomes lap N and gets its lap text.
    void addLap();
    // Typing into a row that shows no lap before any lap exists, on the
    // second row: the list first grows to two entries.
    void growForSecondRow();

    // The five rows from the first entry shown; the blank entry is never shown.
    std::array<LapRowText, kRows> rows() const;

    // Lap pace of an entry from its time and distance: the pace text is set
    // and returned when the distance is above 0, else the entry is unchanged
    // and an empty text returned.
    QString recomputePace(int index);
    // Clears an entry's time and pace (its distance was cleared).
    void clearTime(int index);

    RunTotals totals(values::Unit unit) const;
    double totalDistance() const;

    // The laps as stored rows of the run (numbered from 0), without the blank entry.
    std::vector<Lap> toLaps(qint64 runId) const;

  private:
    std::vector<LapEntry> entries_;
    int firstShown_ = 0;
};

// Reading of typed boxes: "holds a number" (a leading number, also "12."
// while it is typed) and the values the laps take from a box.
bool holdsNumber(const QString& text);
// A distance box that counts as no distance: empty, " ", "*0" or no number.
bool isNoDistance(const QString& text);

// The split to a milestone and the best and worst shown beside it.
struct MilestoneSplit {
    QString split;
    QString best;
    QString worst;
};
// A split entered against the best and worst on screen: at or above the
// worst replaces the worst, below the best replaces the best, and a blank
// best or worst takes the split.
MilestoneSplit enterMilestoneSplit(const QString& hoursAsEntered, int minutes, int seconds,
                                   const QString& best, const QString& worst);

}  // namespace kestrun
