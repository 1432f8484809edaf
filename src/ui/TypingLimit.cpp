#include "ui/TypingLimit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

namespace kestrun {

namespace {

const char* const kLimitProperty = "kestrunTypingLimit";

int limitOf(const QLineEdit* edit) {
    return edit->property(kLimitProperty).toInt();
}

// Refuses a key that would lengthen the text past the limit, before the box
// (or anyone listening to it) sees it. Whatever else lengthens the text by
// editing (a paste, an input method) is taken back afterwards.
class TypingLimitHook : public QObject {
  public:
    explicit TypingLimitHook(QLineEdit* edit) : QObject(edit), edit_(edit), before_(edit->text()) {
        setObjectName(QStringLiteral("typingLimit"));
        edit->installEventFilter(this);
        // textEdited comes before textChanged, so before_ still holds the
        // text as it was when an edit arrives.
        connect(edit, &QLineEdit::textEdited, this, &TypingLimitHook::edited);
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& t) { before_ = t; });
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->text().isEmpty() || !key->text().at(0).isPrint()) return false;
        const qsizetype length = edit_->text().size();
        const qsizetype after = length - edit_->selectedText().size() + key->text().size();
        if (after <= limitOf(edit_) || after <= length) return false;
        QApplication::beep();
        return true;
    }

  private:
    void edited(const QString& text) {
        const int limit = limitOf(edit_);
        if (text.size() <= limit || text.size() <= before_.size()) return;
        const int cursor = std::max(0, edit_->cursorPosition() - int(text.size() - before_.size()));
        const QString restored = before_;
        edit_->setText(restored);
        edit_->setCursorPosition(cursor);
        QApplication::beep();
    }

    QLineEdit* edit_;
    QString before_;
};

constexpr int kNoLimit = 32767;  // QLineEdit's own default maxLength

}  // namespace

void limitTyping(QLineEdit* edit, int limit) {
    edit->setMaxLength(kNoLimit);
    edit->setProperty(kLimitProperty, limit);
    if (!edit->findChild<QObject*>(QStringLiteral("typingLimit"), Qt::FindDirectChildrenOnly))
        new TypingLimitHook(edit);
}

void limitTypingOfAll(QWidget* form) {
    for (QLineEdit* edit : form->findChildren<QLineEdit*>()) {
        if (edit->maxLength() < kNoLimit) limitTyping(edit, edit->maxLength());
    }
}

}  // namespace kestrun
