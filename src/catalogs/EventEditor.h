// The special events editor `Info_Events`: adds or changes one dated entry
// of the calendars (holiday, special event, future race, training goal), and
// turns a race or goal into a new run on its date.
#pragma once

#include "logbook/Rows.h"
#include "ui/DesktopApi.h"

#include <QDialog>

#include <array>
#include <memory>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace Ui {
class Info_Events;
}

namespace kestrun {

struct Session;
class DesktopApi;

class EventEditor : public QDialog {
    Q_OBJECT
  public:
    EventEditor(const EventRequest& request, Session& state, DesktopApi& desktop,
                QWidget* parent = nullptr);
    ~EventEditor() override;

    // Index of the kind chosen (0 calendar .. 3 goal), -1 for none.
    int kind() const { return kind_; }
    // The id of the event saved; none until a save.
    std::optional<EventId> saved() const { return saved_; }

  private:
    void build();
    void load();
    void chooseKind(int index);
    SpecialEvent collect() const;
    bool write(bool noneWhenEmpty);
    void save();
    void convert();

    Session& state_;
    DesktopApi& desktop_;
    EventRequest request_;
    std::optional<EventId> saved_;
    bool adding_ = false;
    bool fromRunEntry_ = false;
    qint64 id_ = 0;
    int kind_ = -1;
    int colorNumber_ = 0;

    std::unique_ptr<Ui::Info_Events> ui_;
    std::array<QRadioButton*, 4> options_{};
    std::array<QLabel*, 3> lineLabels_{};
    std::array<QLineEdit*, 3> lines_{};
};

}  // namespace kestrun
