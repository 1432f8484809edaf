/*
 * Lets print commands fall back to a PDF file. askFile takes a file name from a save dialog or, in
 * tests, from a queue filled by setNextFile, and records every suggested name for suggestedFiles.
 * save paints the pages through the caller's PaintPages onto a printer that setUp turns into a PDF
 * writer with the paper's page layout; it writes to a scratch file that replaces the target only
 * after painting succeeds. printerOrPdf is the check run before printing: it passes when a printer
 * or an output file exists, and otherwise offers save.
 */
#include "ui/PdfOutput.h"

#include "logbook/FileReplace.h"
#include "ui/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QStringList>

#include <deque>

namespace kestrun::pdf {

namespace {
// Shared by askFile and the test hooks: queued answers are taken front first, and every suggested
// name is appended and never cleared here.
struct TestSeam {
    std::deque<QString> answers;
    QStringList suggested;
};
TestSeam& seam() {
    static TestSeam s;
    return s;
}
}  // namespace

bool printerInstalled() {
    return !QPrinterInfo::availablePrinters().isEmpty();
}

QString askFile(QWidget* parent, const QString& suggested) {
    TestSeam& s = seam();
    s.suggested.append(suggested);
    QString file;
    // A queued test answer replaces the dialog but still goes through the ".pdf" rule below, so an
    // empty answer cancels just as the dialog would.
    if (!s.answers.empty()) {
        file = s.answers.front();
        s.answers.pop_front();
    } else {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        file = QFileDialog::getSaveFileName(parent, QStringLiteral("Save as PDF"),
                                            QDir(folder).filePath(suggested),
                                            QStringLiteral("PDF files (*.pdf)"));
    }
    // The suffix is compared without case: "run.PDF" stays as it is, "run" becomes "run.pdf" and
    // "run.txt" becomes "run.txt.pdf".
    if (!file.isEmpty() &&
        QFileInfo(file).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0)
        file += QStringLiteral(".pdf");
    return file;
}

void setUp(QPrinter& pdf, const QPrinter& paper, const QString& file) {
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(file);
    pdf.setPageLayout(paper.pageLayout());
    pdf.setDocName(QFileInfo(file).completeBaseName());
}

bool save(QWidget* parent, const QPrinter& paper, const QString& suggested,
          const PaintPages& paint) {
    const QString file = askFile(parent, suggested);
    if (file.isEmpty()) return false;
    // The pages go to a scratch name beside the file and take its name only
    // when complete: a file of that name stays whole until then, and a crash
    // or a cancel never leaves a half-written PDF under the runner's name.
    const QString part = file + QStringLiteral(".part");
    // Clears a scratch file left by an earlier attempt before painting into that name.
    QFile::remove(part);
    bool painted = false;
    try {
        QPrinter pdf(QPrinter::HighResolution);
        setUp(pdf, paper, part);
        // setUp named the document after the ".part" file; this names it after the file the runner
        // chose.
        pdf.setDocName(QFileInfo(file).completeBaseName());
        painted = paint(&pdf);
    } catch (...) {
        QFile::remove(part);
        throw;
    }
    QString failure;
    if (painted) {
        // An empty text means the scratch file now holds the chosen name; any other text says why
        // the replace failed.
        failure = replaceFileWith(file, part);
        if (failure.isEmpty()) return true;
    }
    // Reached when painting returned false or the replace failed: either way the scratch file is
    // removed.
    QFile::remove(part);
    if (!failure.isEmpty()) {
        MessageBox::warning(parent, QStringLiteral("Save as PDF"),
                            QStringLiteral("The PDF file %1 could not be written: %2")
                                .arg(QDir::toNativeSeparators(file), failure));
        return false;
    }
    // Painting itself failed, so there is no reason to give beyond a folder that may not be
    // writable.
    MessageBox::warning(parent, QStringLiteral("Save as PDF"),
                        QStringLiteral("The PDF file %1 could not be written. Choose a folder "
                                       "you can write to.")
                            .arg(QDir::toNativeSeparators(file)));
    return false;
}

bool printerOrPdf(QWidget* parent, const QPrinter& paper, const QString& what,
                  const QString& suggested, const PaintPages& paint) {
    // With no printer Qt's printer falls back to PDF output without a file,
    // which cannot print: only a file chosen for it counts.
    if (!paper.outputFileName().isEmpty() || printerInstalled()) return true;
    // The result of save is dropped: whether or not the PDF was written, false tells the caller
    // not to print.
    if (MessageBox::question(parent, QStringLiteral("Print"),
                             QStringLiteral("No printer is installed on this computer, so %1 "
                                            "cannot be printed. Save it as a PDF file instead?")
                                 .arg(what)))
        save(parent, paper, suggested, paint);
    return false;
}

void setNextFile(const QString& file) {
    seam().answers.push_back(file);
}

const QStringList& suggestedFiles() {
    return seam().suggested;
}

}  // namespace kestrun::pdf
