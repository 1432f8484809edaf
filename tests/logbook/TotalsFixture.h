// A fresh logbook on disk with one item in each catalog, and runs made the
// way the entry screen collects them.
#pragma once

#include "logbook/Logbook.h"
#include "logbook/SaveRun.h"
#include "logbook/Values.h"

#include <QTemporaryDir>

#include <memory>

namespace kestrun::test {

class TotalsBook {
  public:
    // The book is created and opened from the temporary directory's file. One milestone and two
    // each of courses, types and shoes are added, and their ids go into the public fields used by
    // newRun.
    TotalsBook() {
        path_ = dir_.filePath(QStringLiteral("log.mdb"));
        book_ = std::make_unique<Logbook>(Logbook::create(path_));
        courseId = add(CatalogKind::Course, QStringLiteral("Park Loop"));
        otherCourseId = add(CatalogKind::Course, QStringLiteral("Hill Road"));
        milestoneId = add(CatalogKind::Milestone, QStringLiteral("Bridge"));
        typeId = add(CatalogKind::Type, QStringLiteral("Easy"));
        otherTypeId = add(CatalogKind::Type, QStringLiteral("Tempo"));
        shoeId = add(CatalogKind::Shoe, QStringLiteral("Blue Trainers"));
        otherShoeId = add(CatalogKind::Shoe, QStringLiteral("Racers"));
    }

    Logbook& book() { return *book_; }
    const QString& path() const { return path_; }
    QString dir() const { return dir_.path(); }
    // After close, book(), add and the other helpers must not be used until reopen opens the same
    // file again.
    void close() { book_.reset(); }
    void reopen() { book_ = std::make_unique<Logbook>(path_); }

    qint64 add(CatalogKind kind, const QString& name) {
        return book_->insertCatalogItem(CatalogItem::blank(kind, name));
    }
    // The result of catalogItem is dereferenced unchecked, so the id must name an existing item of
    // that kind.
    CatalogItem item(CatalogKind kind, qint64 id) { return *book_->catalogItem(kind, id); }

    // A run of one lap on the course, type and shoes, as the screen hands it.
    RunSave newRun(const QDate& date, double miles, int h, int m, int s) const {
        RunSave save;
        Run& r = save.run;
        r.date = date;
        r.time = QStringLiteral("06:30:00");
        r.course = QStringLiteral("Park Loop");
        r.courseId = courseId;
        r.milestone = QStringLiteral(" ");
        r.type = QStringLiteral("Easy");
        r.typeId = typeId;
        r.shoe = QStringLiteral("Blue Trainers");
        r.shoeId = shoeId;
        r.disttot = miles;
        r.hrstot = h;
        r.mintot = m;
        r.sectot = s;
        // When paceSeconds gives no value, the run's pace is the blank time text and the lap's
        // pace is left empty.
        const auto pace = values::paceSeconds(h * 3600.0 + m * 60 + s, miles);
        r.paceTot = pace ? values::runPaceText(*pace) : values::kBlankTime;
        // A single lap covers the whole distance and time, with its hours, minutes and seconds
        // held as doubles.
        save.laps.push_back(Lap{0, 0, miles, double(h), double(m), double(s),
                                pace ? values::lapPaceText(*pace) : QString()});
        return save;
    }
    // The same run loaded again for editing.
    RunSave edit(qint64 id) const {
        // The run is reloaded with its laps, and atLoad records its item names as they were at
        // load time. The id must exist, because run(id) is dereferenced.
        RunSave save;
        save.run = *book_->run(id);
        save.laps = book_->laps(id);
        save.atLoad = itemNamesOf(*book_, save.run);
        return save;
    }

    qint64 courseId = 0, otherCourseId = 0, milestoneId = 0, typeId = 0, otherTypeId = 0,
           shoeId = 0, otherShoeId = 0;

  private:
    // Members are destroyed in reverse order, so book_ closes the file before dir_ removes the
    // directory.
    QTemporaryDir dir_;
    QString path_;
    std::unique_ptr<Logbook> book_;
};

}  // namespace kestrun::test
