// The answers both programs give on the command line without starting a
// window, as command-line programs do.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace kestrun {

// What "--help" or "--version" prints for `program` ("kestrun", "ferrox3"),
// or nothing when neither is asked: the program then starts as usual.
std::optional<QString> commandLineAnswer(const QStringList& arguments, const QString& program);

// Prints the answer and returns true when the arguments ask for one; read
// before any window system is touched, so it works without a display.
bool answerCommandLine(int argc, char** argv, const QString& program);

}  // namespace kestrun
