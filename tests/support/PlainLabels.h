// Whether a label shows its text as written. Markup that a label renders
// (a name such as "<h1>Hill</h1>" read from a file) lays out otherwise than
// the same characters shown as plain text in a label set up alike.
#pragma once

#include <QLabel>

namespace kestrun::test {

inline bool showsTextAsWritten(const QLabel* label) {
    // A sibling of the same name, so style sheets dress it alike.
    QLabel plain(label->parentWidget());
    plain.hide();
    plain.setObjectName(label->objectName());
    plain.setFont(label->font());
    plain.setAlignment(label->alignment());
    plain.setMinimumSize(label->minimumSize());
    plain.setFrameStyle(label->frameStyle());
    plain.setWordWrap(label->wordWrap());
    plain.setMargin(label->margin());
    plain.setIndent(label->indent());
    plain.setTextFormat(Qt::PlainText);
    plain.setText(label->text());
    plain.ensurePolished();
    return plain.sizeHint() == label->sizeHint();
}

}  // namespace kestrun::test
