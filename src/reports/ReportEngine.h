// The report component of the printing screen: given a template, the logbook
// file, a selection formula and signed sort fields, it prints the report to
// the chosen printer or shows it in a preview window.
#pragma once

#include <QObject>
#include <QPrinter>
#include <QString>
#include <QStringList>

class QWidget;

namespace kestrun {

class Logbook;
struct ReportRequest;

class ReportEngine : public QObject {
    Q_OBJECT
  public:
    enum Destination { Window = 0, Printer = 1, Pdf = 2 };

    explicit ReportEngine(QObject* parent = nullptr);

    QString reportFileName;  // the template, full path
    QString dataFile;        // the logbook, full path
    QString table;           // the table the formula and sort fields name
    QString title;           // heading of every page
    QString selectionFormula = QStringLiteral(" ");
    QStringList sortFields;
    Destination destination = Window;

    // The printer the reports go to; tests point it at a PDF file.
    QPrinter& printer() { return printer_; }

    // Runs the report under the busy window. Throws ReportError with a
    // sentence for the user, QueryCancelled when the runner cancelled it.
    // Returns the number of pages printed (0 for a preview or a PDF file).
    int run(QWidget* window);
    // The printer selection dialog; true when the user accepted it.
    bool choosePrinter(QWidget* parent);

  signals:
    // A preview window is about to be shown (tests close it).
    void previewOpened(QWidget* preview);

  private:
    QString pdfName() const;
    int printPages(const Logbook& logbook, const ReportRequest& request);
    void preview(QWidget* window, const Logbook& logbook, const ReportRequest& request);

    QPrinter printer_{QPrinter::HighResolution};
};

}  // namespace kestrun
