// "Report Options": prints or previews one of the six reports of the current
// logbook, following the Data tab's search and sort.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class PrintOpt;
}

namespace kestrun {

struct Lists;
struct Session;
class DesktopApi;
class ReportEngine;
struct ReportInfo;

class PrintOpt : public QDialog {
    Q_OBJECT
  public:
    PrintOpt(const Session& session, Lists& lists, DesktopApi& desktop, QWidget* parent = nullptr);
    ~PrintOpt() override;

    ReportEngine& report() { return *report_; }

  private:
    const ReportInfo* chosenReport() const;
    // Points the report component at the chosen report and the current
    // search; false when no report is chosen.
    bool prepareReport();
    void runReport(int destination);

    const Session& session_;
    Lists& lists_;
    DesktopApi& desktop_;
    std::unique_ptr<Ui::PrintOpt> ui_;
    ReportEngine* report_;
    bool clearedSearch_ = false;  // the report prepared last cleared the list's search
};

}  // namespace kestrun
