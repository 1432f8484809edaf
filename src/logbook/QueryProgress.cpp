#include "logbook/QueryProgress.h"

#include "logbook/Database.h"

#include <QElapsedTimer>

#include <sqlite3.h>

namespace kestrun {

namespace {

// Virtual machine steps between two questions: about a thousand are a tenth
// of a millisecond, so the callback costs nothing, a cancel takes effect at
// once, and even a read of a few columns is asked about while it runs.
constexpr int kStepsPerTick = 1000;

qint64 monotonicMs() {
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

}  // namespace

ProgressWatch::ProgressWatch(const Database& db, QueryProgress progress)
    : db_(db), progress_(std::move(progress)), started_(monotonicMs()) {
    if (progress_ && db_.isOpen())
        sqlite3_progress_handler(db_.handle(), kStepsPerTick, &ProgressWatch::tick, this);
}

ProgressWatch::~ProgressWatch() {
    if (progress_ && db_.isOpen()) sqlite3_progress_handler(db_.handle(), 0, nullptr, nullptr);
}

WorkWatch::WorkWatch(QueryProgress progress)
    : progress_(std::move(progress)), started_(monotonicMs()) {}

void WorkWatch::step() {
    if (!cancelled_ && progress_ && !progress_(monotonicMs() - started_)) cancelled_ = true;
    if (cancelled_) throw QueryCancelled();
}

int ProgressWatch::tick(void* self) {
    auto* watch = static_cast<ProgressWatch*>(self);
    if (!watch->cancelled_ && !watch->progress_(monotonicMs() - watch->started_))
        watch->cancelled_ = true;
    return watch->cancelled_ ? 1 : 0;
}

}  // namespace kestrun
