// Makes the data files of the program folder: the empty logbook template,
// the demonstration logbook, the runners file, the defaults file and the
// course map picture.
#include "generator/Generator.h"

#include "logbook/Database.h"

#include <QGuiApplication>
#include <QLocale>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // Texts stored in the sample (the watch date of its cached totals) take
    // the shapes of the program's home locale, whatever the build machine's.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const bool replace = argc == 3 && std::strcmp(argv[1], "--replace") == 0;
    if (argc != 2 && !replace) {
        std::fprintf(stderr, "usage: kestrun_makedata [--replace] PROGRAM-FOLDER\n");
        return 2;
    }
    try {
        kestrun::generator::makeProgramData(QString::fromLocal8Bit(argv[argc - 1]), replace);
    } catch (const kestrun::DbError& e) {
        std::fprintf(stderr, "kestrun_makedata: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestrun_makedata: %s\n", e.what());
        return 1;
    }
    return 0;
}
