// The one way a failed operation is told to the user: a box captioned with
// the product's name, the error's own plain words, and after a blank line what
// the failure means for the user ("Nothing was written.").
#pragma once

#include "logbook/Error.h"

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

namespace kestrun {

struct Telling {
    // What the failure leaves behind, told after the error; empty for none.
    QString consequence;
    QMessageBox::Icon icon = QMessageBox::Warning;
};

// The text of the box: the message, then the consequence.
QString failureText(const Error& error, const QString& consequence = {});

void tellFailure(QWidget* parent, const Error& error, const Telling& how = {});

// Runs `operation`; when it fails with one of the program's errors the user
// is told and false comes back. A cancelled read is not a failure: it passes
// through to the caller.
bool tryOrTell(QWidget* parent, const std::function<void()>& operation, const Telling& how = {});

}  // namespace kestrun
