#include "platform/FileLock.h"

#include <cerrno>
#include <sys/file.h>

#include <thread>

namespace {

constexpr std::chrono::milliseconds kRetryPause{10};

bool NoLocksHere(int error) { return error == ENOLCK || error == EOPNOTSUPP || error == EINVAL; }

// A reader that may not make a file in the folder waits while a live
// holder's lock file is there, then reads: the best it can do.
bool ReadOnlyFolder(int error) { return error == EACCES || error == EPERM || error == EROFS; }

}  // namespace

FileLock::FileLock(std::string lockFileWithoutLocks) : lockFilePath(std::move(lockFileWithoutLocks)) {}

FileLock::~FileLock() { Release(); }

FileLock::Outcome FileLock::Take(int fd, Mode mode, std::chrono::milliseconds wait, int& error) {
    Release();
    keptOutBy.clear();
    const auto deadline = std::chrono::steady_clock::now() + wait;
    const int operation = (mode == Mode::kExclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    for (;;) {
        if (::flock(fd, operation) == 0)
            return Outcome::kTaken;
        const int failed = errno;
        if (failed == EINTR)
            continue;
        if (NoLocksHere(failed))
            break;
        if (failed != EWOULDBLOCK) {
            error = failed;
            return Outcome::kFailed;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            error = EWOULDBLOCK;
            return Outcome::kBusy;
        }
        std::this_thread::sleep_for(kRetryPause);
    }
    if (lockFilePath.empty()) {
        error = ENOLCK;
        return Outcome::kUnguarded;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    auto taking = std::make_unique<LockFile>(lockFilePath);
    switch (taking->Take(std::max(left, std::chrono::milliseconds(0)), error)) {
    case LockFile::Outcome::kTaken:
        lockFile = std::move(taking);
        return Outcome::kTaken;
    case LockFile::Outcome::kBusy:
        keptOutBy = lockFilePath;
        return Outcome::kBusy;
    case LockFile::Outcome::kFailed:
        break;
    }
    if (mode == Mode::kExclusive || !ReadOnlyFolder(error))
        return Outcome::kUnguarded;
    for (;;) {
        if (!LockFile::Held(lockFilePath))
            return Outcome::kTaken;
        if (std::chrono::steady_clock::now() >= deadline) {
            error = EWOULDBLOCK;
            keptOutBy = lockFilePath;
            return Outcome::kBusy;
        }
        std::this_thread::sleep_for(kRetryPause);
    }
}

bool FileLock::StillHeld() const { return lockFile == nullptr || lockFile->StillHeld(); }

void FileLock::Release() { lockFile.reset(); }

bool FileLock::HeldElsewhere(int fd, const std::string& lockFileWithoutLocks) {
    if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
        static_cast<void>(::flock(fd, LOCK_UN));
        return false;
    }
    if (errno == EWOULDBLOCK)
        return true;
    return NoLocksHere(errno) && !lockFileWithoutLocks.empty() && LockFile::Held(lockFileWithoutLocks);
}
