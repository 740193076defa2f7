#include "platform/LockFile.h"

#include "platform/FileBytes.h"
#include "platform/FileIdentity.h"
#include "platform/FolderEntries.h"
#include "platform/SiblingFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

namespace {

constexpr mode_t kLockFileMode = 0644;  // others read the mark; narrowed by the umask
constexpr std::chrono::milliseconds kRetryPause{10};
// A mark is one short line; a larger file under the name is no lock file
// of ours, but is not removed for that: it stays live until the grace ends,
// then is stale like any file without a mark.
constexpr std::size_t kMaxMarkBytes = 1024;

}  // namespace

LockFile::LockFile(std::string path) : path(std::move(path)) {}

LockFile::~LockFile() { Release(); }

bool LockFile::Make(int& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kLockFileMode);
    if (fd < 0) {
        error = errno;
        return false;
    }
    made = Seen();
    made.text = ProcessMark::OfThisProcess().Text() + "\n";
    int ignored = 0;
    // A mark that cannot be written leaves a file that the grace makes
    // stale in time; the lock is taken all the same.
    if (!FileBytes::WriteAt(fd, made.text.data(), made.text.size(), 0, ignored))
        made.text.clear();
    const bool known = ::fstat(fd, &made.info) == 0;
    ::close(fd);
    if (!known) {
        ::unlink(path.c_str());
        error = EIO;
        return false;
    }
    held = true;
    return true;
}

LockFile::Outcome LockFile::Take(std::chrono::milliseconds wait, int& error) {
    Release();
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        int made = 0;
        if (Make(made))
            return Outcome::kTaken;
        if (made != EEXIST) {
            error = made;
            return Outcome::kFailed;
        }
        Seen seen;
        switch (Look(path, nullptr, seen)) {
        case Found::kNone:
            continue;  // let go meanwhile
        case Found::kStale:
            Break(seen);
            continue;
        case Found::kLive:
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            error = EWOULDBLOCK;
            return Outcome::kBusy;
        }
        std::this_thread::sleep_for(kRetryPause);
    }
}

bool LockFile::Read(const std::string& path, Seen& seen, int& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    const bool read = ::fstat(fd, &seen.info) == 0 && FileBytes::ReadUpTo(fd, kMaxMarkBytes, seen.text, error);
    if (!read && error == 0)
        error = errno;
    ::close(fd);
    return read;
}

bool LockFile::Seen::SameAs(const Seen& other) const {
    // The inode alone does not tell: a file made after one was removed may
    // be given its number.
    return FileIdentity::Same(info, other.info) && info.st_mtim.tv_sec == other.info.st_mtim.tv_sec &&
           info.st_mtim.tv_nsec == other.info.st_mtim.tv_nsec && text == other.text;
}

LockFile::Found LockFile::Look(const std::string& path, ProcessMark* mark, Seen& seen) {
    int error = 0;
    if (!Read(path, seen, error))
        return error == ENOENT ? Found::kNone : Found::kLive;
    const std::string& text = seen.text;
    ProcessMark holder;
    const std::size_t end = text.find('\n');
    if (end != std::string::npos && ProcessMark::Parse(text.substr(0, end), holder)) {
        if (mark != nullptr)
            *mark = holder;
        return holder.Now() == ProcessMark::State::kEnded ? Found::kStale : Found::kLive;
    }
    const auto age = std::chrono::system_clock::now() - std::chrono::system_clock::from_time_t(seen.info.st_mtime);
    return age < kUnmarkedGrace ? Found::kLive : Found::kStale;
}

void LockFile::Break(const Seen& seen) const {
    // Moved aside first: what is under the name may be another taker's new
    // lock by now, and only the file looked at goes.
    const std::string aside = SiblingFile::PathFor(path, ".stale-" + std::to_string(::getpid()));
    if (::rename(path.c_str(), aside.c_str()) != 0)
        return;
    Seen moved;
    int error = 0;
    if (Read(aside, moved, error) && moved.SameAs(seen)) {
        ::unlink(aside.c_str());
        return;
    }
    // A live lock: back under its name. Where a third taker has the name by
    // now, the lock moved is no longer its holder's, who finds that out
    // (StillHeld) before it writes.
    if (!FolderEntries::RenameWithoutReplacing(aside, path, error))
        ::unlink(aside.c_str());
}

bool LockFile::StillHeld() const {
    Seen now;
    int error = 0;
    return held && Read(path, now, error) && now.SameAs(made);
}

void LockFile::Release() {
    if (StillHeld())
        ::unlink(path.c_str());
    held = false;
}

bool LockFile::Held(const std::string& path, ProcessMark* mark) {
    Seen seen;
    return Look(path, mark, seen) == Found::kLive;
}
