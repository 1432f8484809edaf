// Setting up the controls of the run entry screen.
#include "runentry/RunLogForm.h"

#include "ui/Pictures.h"
#include "ui/TypingLimit.h"

#include <QEvent>
#include <QFocusEvent>

namespace kestrun {

namespace {

// Calls in_ when the watched widget gains focus and out_ when it loses it, skipping changes caused
// by a popup opening or closing, so a combo's own dropdown does not count as leaving the box; an
// empty callback is skipped.
class FocusHook : public QObject {
  public:
    FocusHook(QWidget* w, std::function<void()> in, std::function<void()> out)
        : QObject(w), in_(std::move(in)), out_(std::move(out)) {
        setObjectName(QStringLiteral("focusHook"));
    }
    // Always returns false, so the widget still gets and handles every event itself.
    bool eventFilter(QObject*, QEvent* event) override {
        const auto reason = [event] { return static_cast<QFocusEvent*>(event)->reason(); };
        if (event->type() == QEvent::FocusIn && in_) {
            if (reason() != Qt::PopupFocusReason) in_();
        } else if (event->type() == QEvent::FocusOut && out_) {
            if (reason() != Qt::PopupFocusReason) out_();
        }
        return false;
    }

  private:
    std::function<void()> in_;
    std::function<void()> out_;
};

}  // namespace

// Deletes every hook under the screen, found by its object name; a deleted filter no longer sees
// events, so the focus callbacks stop.
void dropFocusHandlers(QWidget* screen) {
    // Found by name: the hooks have no meta-object of their own to cast to.
    qDeleteAll(screen->findChildren<QObject*>(QStringLiteral("focusHook")));
}

void onFocus(QWidget* widget, std::function<void()> gotFocus, std::function<void()> lostFocus) {
    // The hook's parent is the widget, so it is destroyed along with it.
    widget->installEventFilter(new FocusHook(widget, std::move(gotFocus), std::move(lostFocus)));
}

// The array index equals the picture number: element i is Pic_i.
std::array<QPushButton*, 48> pictureButtons(const Ui::RunLog& f) {
    return {f.Pic_0,  f.Pic_1,  f.Pic_2,  f.Pic_3,  f.Pic_4,  f.Pic_5,  f.Pic_6,  f.Pic_7,
            f.Pic_8,  f.Pic_9,  f.Pic_10, f.Pic_11, f.Pic_12, f.Pic_13, f.Pic_14, f.Pic_15,
            f.Pic_16, f.Pic_17, f.Pic_18, f.Pic_19, f.Pic_20, f.Pic_21, f.Pic_22, f.Pic_23,
            f.Pic_24, f.Pic_25, f.Pic_26, f.Pic_27, f.Pic_28, f.Pic_29, f.Pic_30, f.Pic_31,
            f.Pic_32, f.Pic_33, f.Pic_34, f.Pic_35, f.Pic_36, f.Pic_37, f.Pic_38, f.Pic_39,
            f.Pic_40, f.Pic_41, f.Pic_42, f.Pic_43, f.Pic_44, f.Pic_45, f.Pic_46, f.Pic_47};
}

void RunLog::setUpForm() {
    Form& f = *ui_;
    f.Where->setKind(CatalogKind::Course);
    f.Milestones->setKind(CatalogKind::Milestone);
    f.Types->setKind(CatalogKind::Type);
    f.Shoes->setKind(CatalogKind::Shoe);
    limitTypingOfAll(this);
    // The computed boxes look like the frame they sit on.
    for (QLineEdit* e : {f.Stride, f.PedDist}) {
        QPalette palette = e->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Window));
        e->setPalette(palette);
    }
    const auto pictures = pictureButtons(f);
    // The loop starts at 1, so button 0 gets no picture here; the others get picture i at size 28.
    for (int i = 1; i < 48; ++i) pictures[size_t(i)]->setIcon(QIcon(calendarPicture(i, 28)));
    // The frame is sized to fit its buttons once they have their icons.
    f.frmImages->adjustSize();
    // It opens over the screen.
    f.frmImages->raise();
}

}  // namespace kestrun
