/*
 * Every message box goes through one function that tests can steer. A queue of scripted answers,
 * or the auto-answer mode, stands in for the modal box. Each box shown, real or scripted, is
 * recorded. shown() marks how far a test has read, and notLookedAt returns the recorded boxes
 * after that mark that no scripted answer met.
 */
#include "ui/MessageBox.h"

#include <algorithm>

namespace kestrun {

namespace {
struct TestSeam {
    std::deque<QMessageBox::StandardButton> answers;
    std::deque<MessageBox::Shown> shown;
    size_t lookedAt = 0;  // shown boxes a test has read
    // With no queued answer, boxes return at once instead of opening.
    bool autoAnswer = false;
};
// A function-local static: one seam for the whole process, made on first use.
TestSeam& seam() {
    static TestSeam s;
    return s;
}
}  // namespace

QMessageBox::StandardButton MessageBox::show(QWidget* parent, QMessageBox::Icon icon,
                                             const QString& title, const QString& text,
                                             QMessageBox::StandardButtons buttons,
                                             QMessageBox::StandardButton defaultButton) {
    TestSeam& s = seam();
    if (!s.answers.empty() || s.autoAnswer) {
        // answered is true only when a queued answer is used.
        s.shown.push_back({icon, title, text, !s.answers.empty()});
        if (!s.answers.empty()) {
            const auto answer = s.answers.front();
            s.answers.pop_front();
            return answer;
        }
        // Without a queued answer the given default comes back, else Ok when offered, else Yes. An
        // information box with only Ok returns Ok, and question returns its Yes default.
        if (defaultButton != QMessageBox::NoButton) return defaultButton;
        return buttons.testFlag(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::Yes;
    }
    QMessageBox box(icon, title, text, buttons, parent);
    // Messages quote file names and stored texts: never read them as markup.
    box.setTextFormat(Qt::PlainText);
    if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
    // A real box is recorded as not answered, so notLookedAt also reports it.
    s.shown.push_back({icon, title, text, false});
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void MessageBox::information(QWidget* parent, const QString& title, const QString& text) {
    show(parent, QMessageBox::Information, title, text);
}

void MessageBox::warning(QWidget* parent, const QString& title, const QString& text) {
    show(parent, QMessageBox::Warning, title, text);
}

void MessageBox::critical(QWidget* parent, const QString& title, const QString& text) {
    show(parent, QMessageBox::Critical, title, text);
}

bool MessageBox::question(QWidget* parent, const QString& title, const QString& text) {
    return show(parent, QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                QMessageBox::Yes) == QMessageBox::Yes;
}

void MessageBox::setNextAnswer(QMessageBox::StandardButton answer) {
    seam().answers.push_back(answer);
}

void MessageBox::setAutoAnswer(bool on) {
    seam().autoAnswer = on;
}

const std::deque<MessageBox::Shown>& MessageBox::shown() {
    // Reading the list moves the mark to its end.
    seam().lookedAt = seam().shown.size();
    return seam().shown;
}

void MessageBox::clearShown() {
    seam().shown.clear();
    seam().lookedAt = 0;
}

std::deque<MessageBox::Shown> MessageBox::notLookedAt() {
    const TestSeam& s = seam();
    std::deque<Shown> unexpected;
    // The mark is capped at the list's size.
    for (size_t i = std::min(s.lookedAt, s.shown.size()); i < s.shown.size(); ++i)
        if (!s.shown[i].answered) unexpected.push_back(s.shown[i]);
    return unexpected;
}

}  // namespace kestrun
