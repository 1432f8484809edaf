// The rules that turn version-2 values into the texts of a current logbook:
// the runner's name and suggested short name, the old folder, catalog names,
// time, split and pace texts, comments, and the maps from old ids to new.
#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>

namespace kestrun::upgrade {

// Names of the three files of a version-2 installation.
inline const QString kOldLogFile = QStringLiteral("kestrun.mdb");
inline const QString kOldOptionsFile = QStringLiteral("options.mdb");
inline const QString kOldUserFile = QStringLiteral("user.mdb");

// The runner's name as stored in the old user file loses one leading blank.
QString runnerNameFromStored(const QString& stored);
// Short name suggested for the new logbook: "." and "," removed, blanks
// become "_", then one trailing "_" removed ("Hill Runner, Jr. " gives
// "Hill_Runner_Jr").
QString suggestedShortName(const QString& runnerName);
// The folder of a path naming the old logbook file (found without regard to
// case), without the separator before the file name; none when the path does
// not name that file.
std::optional<QString> oldFolderOf(const QString& path);
// The file of that name in the old folder, matched without regard to case
// (old installations come from systems that ignore it); the plain joined path
// when there is no such file.
QString oldFilePath(const QString& folder, const QString& fileName);

// Catalog item name: a name holding "*" marks the default item and is the
// text after the first "*", whole; other names are cut to 50 characters.
struct CatalogName {
    QString name;
    bool isDefault = false;
};
CatalogName catalogName(const QString& oldName);

// Catalog time text from the hours as stored, minutes and seconds:
// "   12:07:03", "   45:09", "    5:09".
QString catalogTimeText(const QString& hours, double minutes, double seconds);
// A run's total time text: " 1:05:09", "    7:03", "   35:09".
QString runTimeText(const QString& hours, double minutes, double seconds);
// A milestone split text: "1:02:30", " 5:09", "15:09".
QString milestoneTimeText(const QString& hours, double minutes, double seconds);
// A run's pace text: "7:5" gives " 7:05", "12:30" stays; a text without a
// colon is kept as it is.
QString paceText(const QString& oldPace);
// Comments in the stored form of multi-line texts, at most 255 characters.
QString commentsText(const QString& oldComments);

// Dates and times of day as the old files hold them (date/time values, or
// texts in older files); an invalid date or an empty text when there is none.
QDate dateOf(const QVariant& value);
QString timeOfDayOf(const QVariant& value);

// Maps the ids of an old table to the new rows. As with the old arrays, an
// old value of 0 or empty matches the empty entry (empty link) once the map
// has entries, and the first item of an old id wins.
class IdMap {
  public:
    struct Link {
        qint64 id = 0;
        QString name;  // empty for the empty entry
    };
    void add(qint64 oldId, qint64 newId, const QString& name = {});
    bool isEmpty() const { return map_.isEmpty(); }
    int size() const { return static_cast<int>(map_.size()); }
    // None when the map is empty or the old value is not in it.
    std::optional<Link> find(double oldValue) const;

  private:
    QHash<qint64, Link> map_;
};

}  // namespace kestrun::upgrade
