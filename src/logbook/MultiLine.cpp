/*
 * Converts typed multi-line text to its stored form and back; typed "\r\n" and lone "\r" first
 * become "\n", so each break widens to " \n " once.
 */
#include "logbook/MultiLine.h"

namespace kestrun {

QString toStoredText(const QString& typed) {
    QString t = typed;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1String("\n"), QLatin1String(" \n "));
    return t;
}

QString fromStoredText(const QString& stored) {
    QString out;
    out.reserve(stored.size());
    const qsizetype n = stored.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (stored[i] == QLatin1Char('\n')) {
            // The character before was already copied: take it back.
            if (!out.isEmpty() && i > 0 && stored[i - 1] != QLatin1Char('\n')) out.chop(1);
            out += QLatin1Char('\n');
            if (i + 1 < n && stored[i + 1] != QLatin1Char('\n')) ++i;  // skip the one after
        } else if (stored[i] != QLatin1Char('\r')) {
            out += stored[i];
        }
    }
    return out;
}

}  // namespace kestrun
