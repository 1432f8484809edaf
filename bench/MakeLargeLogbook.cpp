// Makes (or finds) the large logbook of a size and prints its path, for the
// start-up timing of whole program folders.
#include "LargeLogbook.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20000;
    if (runs <= 0) {
        std::fprintf(stderr, "usage: make_large_logbook RUNS\n");
        return 2;
    }
    std::printf("%s\n", qPrintable(kestrun::bench::largeLogbook(runs)));
    return 0;
}
