// The import window on a fresh logbook in kilometres with a runner, and the
// watch files of the fixtures, also packed as .gz and .zip in the test.
#pragma once

#include "importing/ImportRuns.h"
#include "logbook/Clock.h"
#include "logbook/Database.h"
#include "logbook/Logbook.h"
#include "logbook/Runners.h"
#include "logbook/SaveRun.h"
#include "support/FakeDesktop.h"
#include "support/Printers.h"
#include "ui/AppState.h"
#include "ui/MessageBox.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace kestrun::test {

// String-literal concatenation joins the KESTRUN_WATCH_FIXTURES macro with "/", so the macro must
// expand to a string literal.
inline QString fixture(const QString& name) {
    return QStringLiteral(KESTRUN_WATCH_FIXTURES "/") + name;
}

class ImportFixture : public ::testing::Test {
  protected:
    // The clock is fixed at 06:30 on 4 July 2024, so anything derived from "now" repeats from run
    // to run. The logbook gets two courses, keeping the id of the first, a default run type, a
    // default shoe and a second, non-default shoe. The runner's logName is relative and matches
    // log.mdb in the same temporary folder.
    void SetUp() override {
        desktop.onlyScreens({});
        Clock::setNow(QDateTime(QDate(2024, 7, 4), QTime(6, 30)));
        logPath = dir.filePath(QStringLiteral("log.mdb"));
        {
            Logbook book = Logbook::create(logPath);
            courseId = addCourse(book, QStringLiteral("Track 2.4K"), QStringLiteral("2.4"));
            addCourse(book, QStringLiteral("River 5K"), QStringLiteral("5"));
            CatalogItem type = CatalogItem::blank(CatalogKind::Type, QStringLiteral("Easy"));
            type.isDefault = true;
            book.insertCatalogItem(type);
            CatalogItem shoe =
                CatalogItem::blank(CatalogKind::Shoe, QStringLiteral("Blue Trainers"));
            shoe.isDefault = true;
            book.insertCatalogItem(shoe);
            book.insertCatalogItem(
                CatalogItem::blank(CatalogKind::Shoe, QStringLiteral("Red Racers")));
        }
        runnersPath = dir.filePath(QStringLiteral("preferences.mdb"));
        RunnersFile runners = RunnersFile::create(runnersPath);
        Runner r;
        r.runner = QStringLiteral("Pat");
        r.logName = QStringLiteral("log.mdb");
        r.starttab = 8;  // kilometres
        r.calStart = true;
        runnerId = runners.insertRunner(r);
    }
    // The window goes before LogDb because it was built on app. The static file chooser and clock
    // are reset so later tests do not inherit them.
    void TearDown() override {
        window.reset();
        app.LogDb.reset();
        ImportRuns::setFileChooser({});
        Clock::setNow({});
    }
    static qint64 addCourse(Logbook& book, const QString& name, const QString& distance) {
        CatalogItem c = CatalogItem::blank(CatalogKind::Course, name);
        c.distance = distance;
        return book.insertCatalogItem(c);
    }

    // Drops any earlier window and reopens both files, so each open sees what earlier imports
    // wrote.
    ImportRuns& open() {
        window.reset();
        app.LogDb = std::make_unique<Logbook>(logPath);
        app.RunnersDb = std::make_unique<RunnersFile>(runnersPath);
        app.CurrentRunnerId = runnerId;
        app.UseKilometres = true;
        window = std::make_unique<ImportRuns>(app, desktop);
        window->resize(1300, 500);
        window->show();
        return *window;
    }
    // Opens the window on the files and waits until they are read.
    ImportRuns& read(const QStringList& files) {
        open();
        QSignalSpy done(window.get(), &ImportRuns::readingFinished);
        window->addFiles(files);
        EXPECT_TRUE(done.wait(20000));
        return *window;
    }
    QTableWidget* list() { return window->findChild<QTableWidget*>(QStringLiteral("ImportList")); }
    QString cell(int row, int column) { return list()->item(row, column)->text(); }
    // from lets a caller find a later row for the same file name. A miss records a failure and
    // returns -1.
    int rowOf(const QString& file, int from = 0) {
        for (int r = from; r < list()->rowCount(); ++r)
            if (cell(r, ImportRuns::ColFile) == file) return r;
        ADD_FAILURE() << "no row for " << file.toStdString();
        return -1;
    }
    bool ticked(int row) {
        return list()->item(row, ImportRuns::ColImport)->checkState() == Qt::Checked;
    }
    // Types into a course, type or shoe cell's editor and presses Enter.
    void editCell(int row, int column, const QString& typed) {
        QTableWidgetItem* item = list()->item(row, column);
        list()->setCurrentItem(item, QItemSelectionModel::NoUpdate);
        list()->editItem(item);
        QApplication::processEvents();
        QComboBox* editor = nullptr;
        for (QComboBox* box : list()->findChildren<QComboBox*>())
            if (box->isVisible()) editor = box;
        ASSERT_NE(editor, nullptr);
        editor->lineEdit()->selectAll();
        QTest::keyClicks(editor->lineEdit(), typed);
        QTest::keyClick(editor->lineEdit(), Qt::Key_Return);
        QApplication::processEvents();  // the view commits after the key
    }
    void clickImport() {
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdImport")),
                          Qt::LeftButton);
    }
    // Returns an empty string when no message has been shown.
    QString lastMessage() const {
        return MessageBox::shown().empty() ? QString() : MessageBox::shown().back().text;
    }
    // The logbook file read afresh.
    Logbook book() const { return Logbook(logPath); }

    // A .gz of a fixture, written with zlib's gzip framing.
    QString gzipOf(const QString& name) {
        QFile in(fixture(name));
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        const QString path = dir.filePath(name + QStringLiteral(".gz"));
        gzFile out = gzopen(QFile::encodeName(path).constData(), "wb");
        gzwrite(out, bytes.constData(), unsigned(bytes.size()));
        gzclose(out);
        return path;
    }
    // A .zip holding the fixtures.
    QString zipOf(const QString& zipName, const QStringList& names) {
        const QString path = dir.filePath(zipName);
        archive* a = archive_write_new();
        archive_write_set_format_zip(a);
        archive_write_open_filename(a, QFile::encodeName(path).constData());
        for (const QString& name : names) {
            QFile in(fixture(name));
            EXPECT_TRUE(in.open(QIODevice::ReadOnly));
            const QByteArray bytes = in.readAll();
            archive_entry* e = archive_entry_new();
            archive_entry_set_pathname(e, name.toUtf8().constData());
            archive_entry_set_size(e, bytes.size());
            archive_entry_set_filetype(e, AE_IFREG);
            archive_entry_set_perm(e, 0644);
            archive_write_header(a, e);
            archive_write_data(a, bytes.constData(), size_t(bytes.size()));
            archive_entry_free(e);
        }
        archive_write_close(a);
        archive_write_free(a);
        return path;
    }

    // Declared first, so it is destroyed last, after the window and the logbook handles.
    QTemporaryDir dir;
    QString logPath;
    QString runnersPath;
    qint64 runnerId = 0;
    qint64 courseId = 0;
    AppState app;
    FakeDesktop desktop;
    std::unique_ptr<ImportRuns> window;
};

}  // namespace kestrun::test

// Lets gtest print a QString as quoted UTF-8 text in failure messages, instead of raw bytes.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
