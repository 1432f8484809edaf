// The one base of the errors the program tells its user about: a database
// failure, a condition that cannot be read, a report that cannot be made, an
// old file that cannot be read, an import that failed. Screens catch this one
// type and show message(); what() keeps the technical text.
#pragma once

#include <QString>

#include <stdexcept>

namespace kestrun {

class Error : public std::runtime_error {
  public:
    explicit Error(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    Error(const std::string& technical, const QString& message)
        : std::runtime_error(technical), message_(message) {}

    // What went wrong in plain words, ready for a message box.
    const QString& message() const { return message_; }

  private:
    QString message_;
};

}  // namespace kestrun
