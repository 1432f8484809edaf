/*
 * Looks for a version or help request among the arguments and prints its answer to standard output
 * before any window starts. commandLineAnswer builds the text, and answerCommandLine converts argv
 * and prints it.
 */
#include "ui/CommandLine.h"

#include "ui/Product.h"

#include <cstdio>

namespace kestrun {

std::optional<QString> commandLineAnswer(const QStringList& arguments, const QString& program) {
    // Index 0 is the program path. The first matching option wins, so "-v -h" prints the version.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // Nothing after "--" is read as an option: "kestrun -- --help" starts as usual.
        if (a == QLatin1String("--")) break;
        if (a == QLatin1String("--version") || a == QLatin1String("-v"))
            return QStringLiteral("%1 %2\n").arg(program, product::kVersion);
        if (a == QLatin1String("--help") || a == QLatin1String("-h") || a == QLatin1String("-?")) {
            // Only "ferrox3" has its own usage; any other program name gets the kestrun usage.
            if (program == QLatin1String("ferrox3"))
                return QStringLiteral(
                    "Usage: ferrox3 [--help] [--version]\n"
                    "Upgrades the runs of a Kestrun 2 runner into a new logbook.\n"
                    "The upgrade asks for the old files in its window.\n\n"
                    "  -h, --help     show this help and exit\n"
                    "  -v, --version  show the version and exit\n");
            return QStringLiteral(
                "Usage: kestrun [LOGBOOK.mdb] [WATCH FILE...]\n"
                "       kestrun [LOGBOOK.mdb] --import WATCH FILE...\n"
                "A training logbook for runners.\n\n"
                "  LOGBOOK.mdb    open this runner's logbook\n"
                "  WATCH FILE     import runs from .fit, .tcx, .gpx (also .gz) or .zip files\n"
                "  --import       import every file named after it\n"
                "  -h, --help     show this help and exit\n"
                "  -v, --version  show the version and exit\n");
        }
    }
    // Other arguments are left to the program; "kestrun run.fit" gets nothing here.
    return std::nullopt;
}

bool answerCommandLine(int argc, char** argv, const QString& program) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const std::optional<QString> answer = commandLineAnswer(arguments, program);
    if (!answer) return false;
    // The answer goes back into the local 8-bit encoding the arguments came in.
    std::fputs(answer->toLocal8Bit().constData(), stdout);
    // Flushed so the text is out before the process exits.
    std::fflush(stdout);
    return true;
}

}  // namespace kestrun
