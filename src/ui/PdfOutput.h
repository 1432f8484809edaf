// Printing when there may be no printer: every print command can save its
// pages as a PDF file instead, and says so when no printer is installed.
#pragma once

#include <QString>

#include <functional>

class QPrinter;
class QWidget;

namespace kestrun::pdf {

// Paints the pages on the printer; false when the printer could not start.
using PaintPages = std::function<bool(QPrinter*)>;

// True when the system has at least one printer installed.
bool printerInstalled();

// Asks where to save the PDF (suggested: a file name without folder). Empty
// when the runner cancels. Names without ".pdf" get it.
QString askFile(QWidget* parent, const QString& suggested);

// Sets `pdf` up to write a PDF file with the page layout of `paper`, so the
// file has the same pages as the paper copy.
void setUp(QPrinter& pdf, const QPrinter& paper, const QString& file);

// "Save as PDF...": asks for the file and writes the pages there. False when
// cancelled or the file could not be written (the runner is told).
bool save(QWidget* parent, const QPrinter& paper, const QString& suggested,
          const PaintPages& paint);

// Before printing on `paper`: true when it can print (a printer is installed
// or it already writes to a chosen file). Otherwise tells the runner that no printer
// is installed, offers the PDF instead and returns false.
bool printerOrPdf(QWidget* parent, const QPrinter& paper, const QString& what,
                  const QString& suggested, const PaintPages& paint);

// Tests: the next file dialogs answer with these names instead of being
// shown (an empty name cancels); the names they suggested are kept.
void setNextFile(const QString& file);
const QStringList& suggestedFiles();

}  // namespace kestrun::pdf
