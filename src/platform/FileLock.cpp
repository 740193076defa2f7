#include "platform/FileLock.h"

#include <cerrno>
#include <sys/file.h>

#include <algorithm>
#include <thread>

namespace {

constexpr std::chrono::milliseconds kRetryPause{10};

bool NoLocksHere(int error) { return error == ENOLCK || error == EOPNOTSUPP || error == EINVAL; }

// The folder takes no new file from this user.
bool ReadOnlyFolder(int error) { return error == EACCES || error == EPERM || error == EROFS; }

}  // namespace

FileLock::FileLock(std::string lockFileWithoutLocks) : lockFilePath(std::move(lockFileWithoutLocks)) {}

FileLock::~FileLock() { Release(); }

FileLock::Outcome FileLock::Take(int fd, Mode mode, std::chrono::milliseconds wait, int& error) {
    Release();
    keptOutBy = LockHolder();
    const auto deadline = std::chrono::steady_clock::now() + wait;
    bool byFlock = true;
    for (;;) {
        switch (byFlock ? TryFlock(fd, mode, error) : TryLockFile(mode, error)) {
        case Step::kTaken:
            return Outcome::kTaken;
        case Step::kNoFlock:
            if (lockFilePath.empty()) {
                error = ENOLCK;
                return Outcome::kUnguarded;
            }
            byFlock = false;
            continue;  // once: the lock file is tried at once
        case Step::kUnguarded:
            return Outcome::kUnguarded;
        case Step::kFailed:
            return Outcome::kFailed;
        case Step::kWait:
            break;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            error = EWOULDBLOCK;
            return Outcome::kBusy;
        }
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(kRetryPause, deadline - now));
    }
}

FileLock::Step FileLock::TryFlock(int fd, Mode mode, int& error) {
    const int operation = (mode == Mode::kExclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    if (::flock(fd, operation) == 0)
        return Step::kTaken;
    const int failed = errno;
    if (NoLocksHere(failed))
        return Step::kNoFlock;
    if (failed == EWOULDBLOCK || failed == EINTR)
        return Step::kWait;
    error = failed;
    return Step::kFailed;
}

FileLock::Step FileLock::TryLockFile(Mode mode, int& error) {
    auto taking = std::make_unique<LockFile>(lockFilePath);
    int failed = 0;
    switch (taking->Take(failed)) {
    case LockFile::Outcome::kTaken:
        lockFile = std::move(taking);
        return Step::kTaken;
    case LockFile::Outcome::kHeld:
        keptOutBy = taking->Holder();
        // A reader reads past a lock file whose holder ended, even where it
        // cannot break it: nobody holds the lock.
        return mode == Mode::kShared && keptOutBy.kind == LockHolder::Kind::kUnbreakable ? Step::kTaken : Step::kWait;
    case LockFile::Outcome::kFailed:
        break;
    }
    if (mode == Mode::kExclusive || !ReadOnlyFolder(failed)) {
        error = failed;
        return Step::kUnguarded;
    }
    // A reader that may not make a file in the folder waits while a live
    // holder's lock file is there, then reads.
    keptOutBy = LockFile::Look(lockFilePath);
    return keptOutBy.Live() ? Step::kWait : Step::kTaken;
}

bool FileLock::StillHeld() const { return lockFile == nullptr || lockFile->StillHeld(); }

void FileLock::Release() { lockFile.reset(); }
