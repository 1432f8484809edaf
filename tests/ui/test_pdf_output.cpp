// Saving as PDF never leaves a half-written file under the runner's name,
// and a file already there stays whole until the new one is complete.
#include "ui/PdfOutput.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <stdexcept>

using namespace kestrun;

namespace {

// Reads a whole file. One that cannot be opened gives an empty array, which matches none of the
// expected contents.
QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class PdfSave : public ::testing::Test {
  protected:
    // Each test starts with target holding known text, so a test can tell whether a save replaced
    // it or left it alone.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the earlier copy");
    }
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files); }

    QTemporaryDir dir;
    // Members are initialised in declaration order, so dir already exists when filePath is called
    // here.
    const QString target = dir.filePath(QStringLiteral("Month.pdf"));
    QPrinter paper;
};

// The painter callback records the printer's output name and reads target while writing. The name
// must differ from target and target must still hold the old text; after the save, target starts
// with %PDF and is the only file left.
TEST_F(PdfSave, PagesGoToAScratchNameAndReplaceTheFileWhenComplete) {
    QString writtenTo;
    QByteArray whileWriting;
    pdf::setNextFile(target);
    EXPECT_TRUE(pdf::save(nullptr, paper, QStringLiteral("Month.pdf"), [&](QPrinter* p) {
        writtenTo = p->outputFileName();
        QPainter painter(p);
        painter.drawText(100, 100, QStringLiteral("March"));
        whileWriting = contents(target);
        return painter.end();
    }));
    EXPECT_NE(writtenTo, target);
    EXPECT_EQ(whileWriting, QByteArray("the earlier copy"));
    EXPECT_TRUE(contents(target).startsWith("%PDF"));
    EXPECT_EQ(files(), QStringList{QStringLiteral("Month.pdf")});
}

// A callback that returns false makes save return false and show one box. One that throws lets the
// exception out of save. In both cases target keeps its earlier text and no scratch file remains
// in the folder.
TEST_F(PdfSave, AFailedOrStoppedSaveKeepsTheEarlierFileAndLeavesNoScratch) {
    pdf::setNextFile(target);
    EXPECT_FALSE(pdf::save(nullptr, paper, QStringLiteral("Month.pdf"), [](QPrinter* p) {
        QPainter painter(p);
        painter.drawText(100, 100, QStringLiteral("half"));
        return false;
    }));
    ASSERT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_EQ(contents(target), QByteArray("the earlier copy"));
    EXPECT_EQ(files(), QStringList{QStringLiteral("Month.pdf")});

    pdf::setNextFile(target);
    EXPECT_THROW(pdf::save(nullptr, paper, QStringLiteral("Month.pdf"),
                           [](QPrinter* p) -> bool {
                               QPainter painter(p);
                               painter.drawText(100, 100, QStringLiteral("half"));
                               throw std::runtime_error("stopped");
                           }),
                 std::runtime_error);
    EXPECT_EQ(contents(target), QByteArray("the earlier copy"));
    EXPECT_EQ(files(), QStringList{QStringLiteral("Month.pdf")});
}

}  // namespace
