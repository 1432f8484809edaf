// Long reads that the user can follow and stop.
//
// A read over many runs (a list, a search, totals) is watched while the
// engine works: the callback is asked now and then, with the time spent so
// far, whether to go on. When it says no the engine stops the statement and
// the read throws QueryCancelled; nothing was written, and the caller keeps
// what it had before.
#pragma once

#include <QtGlobal>

#include <functional>
#include <stdexcept>

namespace kestrun {

class Database;

class QueryCancelled : public std::runtime_error {
  public:
    QueryCancelled() : std::runtime_error("the query was cancelled") {}
};

// Milliseconds since the read began; false stops it.
using QueryProgress = std::function<bool(qint64 elapsedMs)>;

// Watches the statements run on `db` while it lives. An empty callback
// watches nothing.
class ProgressWatch {
  public:
    ProgressWatch(const Database& db, QueryProgress progress);
    ProgressWatch(const ProgressWatch&) = delete;
    ProgressWatch& operator=(const ProgressWatch&) = delete;
    ~ProgressWatch();

    bool cancelled() const { return cancelled_; }

  private:
    static int tick(void* self);

    const Database& db_;
    QueryProgress progress_;
    qint64 started_ = 0;
    bool cancelled_ = false;
};

// Work of our own between the engine's reads (rows laid out, a document
// filled, pages printed) asks the same callback at each step, with the time
// since the work began; a "no" ends the work with QueryCancelled.
class WorkWatch {
  public:
    explicit WorkWatch(QueryProgress progress);

    // Asks the callback (none: nothing to ask); throws QueryCancelled once
    // it said no.
    void step();

  private:
    QueryProgress progress_;
    qint64 started_ = 0;
    bool cancelled_ = false;
};

// Runs `read` under a watch; the engine's interruption becomes QueryCancelled.
template <typename Read>
auto watched(const Database& db, const QueryProgress& progress, Read&& read) {
    ProgressWatch watch(db, progress);
    try {
        return read();
    } catch (...) {
        if (watch.cancelled()) throw QueryCancelled();
        throw;
    }
}

}  // namespace kestrun
