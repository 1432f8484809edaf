/*
 * Builds a failure box's text from an Error and its consequence and shows it through MessageBox
 * under the product name. tryOrTell wraps an operation so that a thrown Error is shown rather than
 * passed on.
 */
#include "ui/Failures.h"

#include "ui/MessageBox.h"
#include "ui/Product.h"

namespace kestrun {

QString failureText(const Error& error, const QString& consequence) {
    if (consequence.isEmpty()) return error.message();
    return error.message() + QStringLiteral("\n\n") + consequence;
}

void tellFailure(QWidget* parent, const Error& error, const Telling& how) {
    MessageBox::show(parent, how.icon, product::kName, failureText(error, how.consequence));
}

bool tryOrTell(QWidget* parent, const std::function<void()>& operation, const Telling& how) {
    try {
        operation();
        return true;
    } catch (const Error& error) {
        tellFailure(parent, error, how);
        return false;
    }
}

}  // namespace kestrun
