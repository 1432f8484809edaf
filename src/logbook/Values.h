// Text shapes and arithmetic of times, distances and paces.
//
// Every time, pace and distance text the program stores or shows is made
// here, so all screens and both programs produce identical texts. Nobody
// formats a time or a pace anywhere else.
#pragma once

#include <QDate>
#include <QString>
#include <QTime>

#include <optional>
#include <string_view>
#include <vector>

namespace kestrun::values {

// "   00:00": a time that has never been set.
inline const QString kBlankTime = QStringLiteral("   00:00");
// A best or worst time or pace not set yet: "   00:00", or empty where an
// item was made without one.
inline bool isUnsetTime(const QString& text) {
    return text == kBlankTime || text.trimmed().isEmpty();
}

// ---------------------------------------------------------------- reading

// Lenient numeric reading of typed text: the leading number of the text
// (sign, digits, one decimal point), 0 when there is none or it is empty.
// Leading blanks are skipped; a number too large for a double reads as 0.
double leadingNumber(const QString& text);
// The same of UTF-8 bytes, without making a text when they are plain ASCII.
double leadingNumber(std::string_view utf8);

// Rounds half away from zero to the given decimals, on the number's 15
// significant digits, so binary noise (59.49999999999999) cannot turn a
// half down. Not-a-number and infinities give 0.
double roundHalfAway(double value, int decimals = 0);
// Rounds half away from zero to an int, saturating at the int range; 0 for
// not-a-number.
int roundToInt(double value);

// Plain decimal text of a number: up to 15 significant digits, no trailing
// zeros, no exponent below 1e15 ("3.3" for 1.1 + 2.2, "12", "-0.5").
QString plainNumberText(double value);
// The same with a blank in front of a number that is not negative (" 5.5").
QString signSpacedNumberText(double value);

// ---------------------------------------------------------------- masks

// Formats a number with a numeric mask: "0" a digit always shown, "#" a digit
// shown only when significant, "," thousands grouping, "." the decimal point,
// anything else literal. Rounds half away from zero to the mask's decimals.
// "#####0.##" leaves "12." on whole numbers, "##.00" gives ".45", "00" pads,
// " 0" and "    0" keep their literal spaces. Digits beyond the mask's places
// go to its leftmost digit place ("#:00" of 1845 is "18:45"). The separators
// are always "." and ",": these texts are stored and read back. Not-a-number
// and infinities format as 0; an empty mask gives the plain number text.
QString formatMask(double value, const QString& mask);

// ---------------------------------------------------------------- time parts

struct TimeParts {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    double totalSeconds() const { return hours * 3600.0 + minutes * 60.0 + seconds; }
};

// Sums hours, minutes and seconds parts with carries: seconds 0-59, minutes
// 0-59 after carrying, the rest into hours. Fractions are cut; hours saturate
// at the int range; not-a-number sums count as 0.
TimeParts carryTimeParts(double hoursSum, double minutesSum, double secondsSum);
// Splits a number of seconds into whole hours, minutes and seconds (the
// fraction is cut). A negative number gives negative parts.
TimeParts splitSeconds(double seconds);

// ---------------------------------------------------------------- paces

// Seconds per unit of distance; none for a distance of 0 or not a number
// (also none for a negative distance or time).
std::optional<double> paceSeconds(double seconds, double distance);
// Whole minutes and rounded seconds of a pace; seconds rounding to 60 carry.
struct PaceParts {
    int minutes = 0;
    int seconds = 0;
};
PaceParts paceParts(double paceSeconds);

QString lapPaceText(double paceSeconds);     // "7:30", "12:05"
QString runPaceText(double paceSeconds);     // " 7:30", "12:05"
QString storedPaceText(double paceSeconds);  // "   7:30", "  12:05": first colon at position 5
// Stored pace text of a run pace text: spaces in front until its first colon
// stands at position 5; texts whose colon is already there or later are kept.
QString padPaceText(const QString& runPaceText);
// Stored pace text rebuilt from the parts of a stored text: minutes "   0"
// below 10, else "  00", ":", seconds "00" ("7:5" -> "   7:05").
QString rebuildPaceText(const QString& paceText);
// Speed (distance per hour) for a pace, mask "0.00".
QString speedText(double paceSeconds);

// ---------------------------------------------------------------- time texts

// " 1:05:09", "12:00:00", "    5:09", "   35:09": 8 characters below 100 hours.
QString runTimeText(int hours, int minutes, int seconds);
// Catalog total time: hours right-aligned in 5, else as the run time text.
QString catalogTimeText(int hours, int minutes, int seconds);
// As the catalog total time, but without hours the minutes take 8 characters
// ("      35:00"), as the rebuilt totals of the types write it.
QString wideCatalogTimeText(int hours, int minutes, int seconds);
// Split text: "5:09" without hours, "1:05:09" with (hours as entered).
QString splitText(const QString& hoursAsEntered, int minutes, int seconds);
// Lifetime time text: hours "###,##0" then ":mm:ss" ("1,234:05:09", "0:35:09").
QString lifetimeTimeText(double seconds);
// Lifetime pace text: whole minutes, ":", seconds "00" ("8:05").
QString lifetimePaceText(double paceSeconds);
// Mean of paces: seconds "00", 60 or more carried into the minutes. A count
// below 1 counts as 1.
QString averagePaceText(double paceSecondsSum, int count);

// Period texts of the calendars' summary rows. Seconds are rounded to whole
// seconds first, so a rounded 60 carries into the minutes and hours.
// Clock text: "41:10" below an hour, "1:05:09" from an hour.
QString clockText(double seconds);
// Long clock text: always with hours ("0:45:30").
QString longClockText(double seconds);
// Period pace text: whole minutes, ":", seconds "00" ("5:09").
QString periodPaceText(double paceSeconds);
// The chart's time text: as the clock text, but the minutes without a
// leading zero below an hour ("7:03", "45:09", "1:05:09").
QString chartTimeText(double seconds);

// ---------------------------------------------------------------- comparing

// Digits value: colons removed, read as a number (" 1:05:09" -> 10509).
double digitsValue(const QString& timeText);
// Minutes value: colons become points, hours folded into minutes
// (" 1:05:09" -> 65.09, "7:30" -> 7.30).
double minutesValue(const QString& timeText);
// minutesValue of the text "M:SS" of whole minutes and seconds, without
// making the text.
double minutesValueOf(int minutes, int seconds);

// ---------------------------------------------------------------- distances

enum class Unit { Miles, Kilometres };

// Total distance in the other unit, mask "0.00".
QString convertedDistanceText(double distance, Unit unit);
// "Miles" / "Kilometers"; "Miles/hr" / "KMs/hr"; the other unit "KMs" / "Miles".
QString distanceCaption(Unit unit);
QString speedCaption(Unit unit);
QString otherUnitCaption(Unit unit);
// Short unit caption of the period panels and calendar days: "Miles" / "KMs".
QString shortUnitCaption(Unit unit);
// Pedometer distance: steps x stride / 5280 (miles) or / 1000 (km), "##.00".
QString pedometerDistanceText(double steps, double stride, Unit unit);

// ---------------------------------------------------------------- other

// Temperature typed: mask "##0"; an empty result becomes "70". Text without
// any number counts as empty.
QString temperatureText(const QString& typed);

// Time of day typed: "7" -> 7:00, "730" -> 7:30, "1845" -> 18:45, "6:45 PM",
// "18:45". Invalid text gives an invalid QTime.
QTime parseTimeOfDay(const QString& typed);
// Shown as "Short Time" (24-hour) when use24Hour, else "Medium Time"
// (12-hour with AM/PM), in the default locale. An invalid time gives "".
QString timeOfDayText(const QTime& time, bool use24Hour);

// Dates as the runner reads them: the locale's short date, with the year
// always in four digits so a text read back never lands in the wrong century.
QString shortDateText(const QDate& date);
// The format of those texts, for date pickers.
QString shortDateFormat();
// Reads a text made by shortDateText (or the locale's own short date);
// invalid when it is not a date. A two-digit year is read into the century
// around today (fifty years either way): "3/1/01" is 1 March 2001.
QDate parseShortDate(const QString& text);

// Calories burned for a run: minutes x weight x factor by pace band.
int calories(double weight, int hours, int minutes, int seconds, const QString& runPaceText,
             Unit unit);

}  // namespace kestrun::values
