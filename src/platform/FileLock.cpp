#include "platform/FileLock.h"

#include <cerrno>
#include <sys/file.h>

#include <thread>

namespace FileLock {

namespace {

constexpr std::chrono::milliseconds kRetryPause{10};

bool Unsupported(int error) { return error == ENOLCK || error == EOPNOTSUPP || error == EINVAL; }

}  // namespace

bool Take(int fd, std::chrono::milliseconds wait, int& error) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        const int failed = errno;
        if (failed == EINTR)
            continue;
        if (Unsupported(failed))
            return true;
        if (failed != EWOULDBLOCK) {
            error = failed;
            return false;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            error = EWOULDBLOCK;
            return false;
        }
        std::this_thread::sleep_for(kRetryPause);
    }
}

bool HeldElsewhere(int fd) {
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0)
        return errno == EWOULDBLOCK;
    static_cast<void>(::flock(fd, LOCK_UN));
    return false;
}

}  // namespace FileLock
