// The import window `ImportRuns`: one row per run found in the watch files
// given to it, read on a thread of their own while a bar shows the progress;
// the runner ticks the rows, fixes course, type and shoes, and imports.
#pragma once

#include "logbook/ImportRuns.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QTableWidgetItem;
class QTimer;

namespace Ui {
class ImportRuns;
}

namespace kestrun {

struct Session;
class DesktopApi;

class ImportRuns : public QDialog {
    Q_OBJECT
  public:
    enum Column {
        ColImport,
        ColFile,
        ColDate,
        ColStart,
        ColDistance,
        ColTime,
        ColPace,
        ColLaps,
        ColCourse,
        ColType,
        ColShoes,
        ColStatus,
        ColumnCount
    };

    ImportRuns(Session& state, DesktopApi& desktop, QWidget* parent = nullptr);
    ~ImportRuns() override;

    // Reads the files (watch files, .gz, .zip) and lists their runs below
    // those already listed.
    void addFiles(const QStringList& paths);
    bool isReading() const;

    const std::vector<importing::ImportRow>& rows() const { return rows_; }

    // The file dialog for several watch files; empty when none was chosen.
    static QStringList chooseFiles(QWidget* parent);
    // Tests choose the files instead of the dialog; an empty chooser
    // restores the dialog.
    static void setFileChooser(std::function<QStringList(QWidget*)> chooser);
    static QString fileFilter();

  signals:
    void readingFinished();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    struct Reading;

    void startReading();
    void readingDone();
    void showProgress();
    void appendRows(size_t from);
    void showRecorded(int row);
    void cellChanged(QTableWidgetItem* item);
    void syncRow(int row);
    void updateSummary();
    void importTicked();
    void stopReading();

    Session& state_;
    DesktopApi& desktop_;
    std::unique_ptr<Ui::ImportRuns> ui_;
    importing::ImportSettings settings_;
    std::vector<importing::ImportRow> rows_;
    QStringList pending_;
    std::shared_ptr<Reading> reading_;
    QTimer* progressTimer_ = nullptr;
    bool filling_ = false;
};

}  // namespace kestrun
