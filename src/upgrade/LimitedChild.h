// Runs a piece of work in a child process under a time and a memory limit
// and brings back the bytes it produced. For code that is not safe against
// its input (a library that loops or crashes on a damaged file): whatever it
// does, the calling program goes on.
#pragma once

#include <QtGlobal>

#include <functional>
#include <string>

namespace kestrun::upgrade {

struct ChildLimits {
    int seconds = 20;
    qint64 memoryBytes = qint64(1) << 30;  // on top of what the program uses already
};

struct ChildResult {
    enum class Outcome {
        Finished,  // the work returned; `bytes` is what it produced
        TimedOut,  // stopped at the time limit
        Failed,    // crashed, ran out of memory, or could not be started
        NoRoom,    // its output could not be written (the disk is full)
    };
    Outcome outcome = Outcome::Failed;
    std::string bytes;
};

// The work runs in a fork of this process, so it must only touch what it
// brings itself (no windows, no locks another thread may hold); its output
// on stdout and stderr is discarded.
ChildResult runLimited(const std::function<std::string()>& work, const ChildLimits& limits);

// The same for work whose output may be large: it writes to `file` (open
// for writing, read by the caller afterwards) as it goes, so neither process
// holds it whole, and returns false when a write fails. `bytes` stays empty.
ChildResult runLimitedInto(int file, const std::function<bool(int file)>& work,
                           const ChildLimits& limits);

}  // namespace kestrun::upgrade
