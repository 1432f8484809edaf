// A small window for a long read. It stays out of sight for half a second;
// then it says that work is going on and offers Cancel. The core's watched
// reads ask it, through progress(), whether to go on.
#pragma once

#include "logbook/QueryProgress.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace kestrun {

class BusyDialog : public QDialog {
    Q_OBJECT

  public:
    explicit BusyDialog(QWidget* parent, const QString& text = QStringLiteral("Reading the runs…"));

    // The callback for a watched read: shows this window once the read has
    // taken half a second, keeps it painted, and answers false after Cancel.
    QueryProgress progress();

    bool cancelled() const { return cancelled_; }
    // Half a second; tests show the window at once.
    static void setDelayMs(qint64 ms);

  protected:
    void reject() override;  // Escape or closing the window cancels too

  private:
    bool step(qint64 elapsedMs);

    QLabel* label_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool cancelled_ = false;
    qint64 lastEvents_ = -1;
    static qint64 delayMs_;
};

}  // namespace kestrun
