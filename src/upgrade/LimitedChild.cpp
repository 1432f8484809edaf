#include "upgrade/LimitedChild.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kestrun::upgrade {

namespace {

using Clock = std::chrono::steady_clock;

// The address space the program uses now; the child's limit comes on top,
// since a fork starts with all of it.
qint64 addressSpaceInUse() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long pages = 0;
    if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
    std::fclose(f);
    return static_cast<qint64>(pages) * ::sysconf(_SC_PAGESIZE);
}

[[noreturn]] void childMain(const std::function<int()>& work, const ChildLimits& limits,
                            qint64 inUse) {
    // A damaged file can make a library print without end.
    const int quiet = ::open("/dev/null", O_RDWR);
    if (quiet >= 0) {
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
    }
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) == 0) {
        const auto wanted = static_cast<rlim_t>(inUse + limits.memoryBytes);
        limit.rlim_cur =
            limit.rlim_max == RLIM_INFINITY || wanted < limit.rlim_max ? wanted : limit.rlim_max;
        ::setrlimit(RLIMIT_AS, &limit);
    }
    // The parent stops a child that outlives the limit in any case; the
    // alarm only ends it sooner from inside.
    ::signal(SIGALRM, SIG_DFL);
    sigset_t alarmOnly;
    sigemptyset(&alarmOnly);
    sigaddset(&alarmOnly, SIGALRM);
    ::sigprocmask(SIG_UNBLOCK, &alarmOnly, nullptr);
    ::alarm(static_cast<unsigned>(limits.seconds));
    int status = 3;
    try {
        status = work();
    } catch (...) {
        status = 3;
    }
    ::_exit(status);
}

bool writeAll(int out, const char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(out, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Exit statuses of the child beyond 0.
constexpr int kCouldNotWrite = 4;

// Runs `work` (its exit status) in a child; what it writes to the pipe it is
// given comes back in `bytes`.
ChildResult runChild(const std::function<int(int pipe)>& work, const ChildLimits& limits);

}  // namespace

ChildResult runLimited(const std::function<std::string()>& work, const ChildLimits& limits) {
    return runChild(
        [&work](int pipe) {
            const std::string bytes = work();
            return writeAll(pipe, bytes.data(), bytes.size()) ? 0 : kCouldNotWrite;
        },
        limits);
}

ChildResult runLimitedInto(int file, const std::function<bool(int file)>& work,
                           const ChildLimits& limits) {
    ChildResult result =
        runChild([&work, file](int) { return work(file) ? 0 : kCouldNotWrite; }, limits);
    result.bytes.clear();
    return result;
}

namespace {

ChildResult runChild(const std::function<int(int pipe)>& work, const ChildLimits& limits) {
    ChildResult result;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return result;
    const qint64 inUse = addressSpaceInUse();
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return result;
    }
    if (pid == 0) {
        ::close(fds[0]);
        const int out = fds[1];
        childMain([&work, out] { return work(out); }, limits, inUse);
    }
    ::close(fds[1]);

    // A little beyond the child's own alarm.
    const Clock::time_point deadline =
        Clock::now() + std::chrono::seconds(limits.seconds) + std::chrono::seconds(2);
    const auto msLeft = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())
            .count();
    };
    bool timedOut = false;
    char buffer[65536];
    // Read while the child writes, so a full pipe never stops it.
    for (;;) {
        const auto left = msLeft();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, INT_MAX)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) break;
        if (ready == 0) continue;
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // the end of the output: the child has finished or died
        result.bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fds[0]);

    int status = 0;
    bool reaped = false;
    for (;;) {
        if (timedOut) ::kill(pid, SIGKILL);
        const pid_t w = ::waitpid(pid, &status, timedOut ? 0 : WNOHANG);
        if (w == pid) {
            reaped = true;
            break;
        }
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) break;  // reaped elsewhere: the output alone tells
        // The output has ended but the child has not: it gets until the deadline.
        if (msLeft() <= 0) {
            timedOut = true;
        } else {
            ::usleep(5000);
        }
    }
    if (timedOut || (reaped && WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)) {
        result.outcome = ChildResult::Outcome::TimedOut;
    } else if (!reaped || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
        result.outcome = ChildResult::Outcome::Finished;
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == kCouldNotWrite) {
        result.outcome = ChildResult::Outcome::NoRoom;
    } else {
        result.outcome = ChildResult::Outcome::Failed;
    }
    if (result.outcome != ChildResult::Outcome::Finished) result.bytes.clear();
    return result;
}

}  // namespace

}  // namespace kestrun::upgrade
