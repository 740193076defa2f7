#include "platform/LockFile.h"

#include "platform/FileBytes.h"
#include "platform/FolderEntries.h"
#include "platform/OwnFile.h"
#include "platform/SiblingFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t kLockFileMode = 0644;  // others read the mark; narrowed by the umask
// A mark is one short line; a larger file under the name is no lock file
// of ours, but is not removed for that: it stays live until the grace ends,
// then is stale like any file without a mark.
constexpr std::size_t kMaxMarkBytes = 1024;
// Looks within one take: a lock file let go or broken between a make and a
// look is tried again at once, a few times, before the take says who has it.
constexpr int kLooksPerTake = 3;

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
    struct stat info;
    const bool known = ::fstat(fd, &info) == 0;
    ::close(fd);
    if (!known) {
        ::unlink(path.c_str());
        error = EIO;
        return false;
    }
    made.file = FileIdentity::Facts::Of(info);
    made.known = true;
    held = true;
    return true;
}

LockFile::Outcome LockFile::Take(int& error) {
    Release();
    holder = LockHolder();
    for (int look = 0; look < kLooksPerTake; ++look) {
        int failed = 0;
        if (Make(failed))
            return Outcome::kTaken;
        if (failed != EEXIST) {
            error = failed;
            return Outcome::kFailed;
        }
        Seen seen;
        holder = LookAt(path, seen);
        if (holder.kind == LockHolder::Kind::kNone)
            continue;  // let go meanwhile
        if (holder.kind != LockHolder::Kind::kStale)
            return Outcome::kHeld;
        int refused = 0;
        if (!Break(seen, refused)) {
            holder.kind = LockHolder::Kind::kUnbreakable;
            holder.breakError = refused;
            return Outcome::kHeld;
        }
    }
    // The name changed hands at every look: another taker is at it.
    return Outcome::kHeld;
}

LockFile::Seen LockFile::Read(const std::string& lockFile, int& error) {
    Seen seen;
    struct stat info = {};
    const OwnFile::Reading reading = OwnFile::Read(lockFile, kMaxMarkBytes, seen.text, info, error);
    if (reading == OwnFile::Reading::kMissing)
        return seen;
    if (reading == OwnFile::Reading::kUnreadable && ::lstat(lockFile.c_str(), &info) != 0) {
        error = errno;  // gone meanwhile, or its folder cannot be searched
        return seen;
    }
    seen.file = FileIdentity::Facts::Of(info);
    seen.known = reading == OwnFile::Reading::kRead || reading == OwnFile::Reading::kTooLarge;
    return seen;
}

bool LockFile::Seen::SameAs(const Seen& other) const {
    return known && other.known && FileIdentity::Same(file, other.file, FileIdentity::Match::kWrittenOnce) &&
           text == other.text;
}

LockHolder LockFile::LookAt(const std::string& lockFile, Seen& seen) {
    int error = 0;
    seen = Read(lockFile, error);
    LockHolder found;
    found.lockFile = lockFile;
    found.file = seen.file;
    if (seen.file.type == 0) {
        const bool none = error == ENOENT || error == ENOTDIR;
        found.kind = none ? LockHolder::Kind::kNone : LockHolder::Kind::kUnmarked;
        return found;
    }
    if (!seen.known) {
        found.kind = LockHolder::Kind::kUnmarked;  // no lock file of ours, or none this user may read
        return found;
    }
    const std::size_t end = seen.text.find('\n');
    if (end != std::string::npos && ProcessMark::Parse(seen.text.substr(0, end), found.mark)) {
        switch (found.mark.Now()) {
        case ProcessMark::State::kRunning:
            found.kind = LockHolder::Kind::kRunning;
            break;
        case ProcessMark::State::kEnded:
            found.kind = LockHolder::Kind::kStale;
            break;
        case ProcessMark::State::kElsewhere:
            found.kind = LockHolder::Kind::kElsewhere;
            break;
        case ProcessMark::State::kUnknown:
            found.kind = LockHolder::Kind::kHidden;
            break;
        }
        return found;
    }
    const auto age = std::chrono::system_clock::now() - std::chrono::system_clock::from_time_t(seen.file.written.tv_sec);
    found.kind = age < kUnmarkedGrace ? LockHolder::Kind::kUnmarked : LockHolder::Kind::kStale;
    return found;
}

bool LockFile::Break(const Seen& seen, int& error) const {
    // Moved aside first: what is under the name may be another taker's new
    // lock by now, and only the file looked at goes.
    const std::string aside = SiblingFile::PathFor(path, ".stale-" + std::to_string(::getpid()));
    if (::rename(path.c_str(), aside.c_str()) != 0) {
        error = errno;
        return error == ENOENT;  // broken by another taker meanwhile
    }
    int unread = 0;
    if (Read(aside, unread).SameAs(seen)) {
        ::unlink(aside.c_str());
        return true;
    }
    // A live lock: back under its name. Where a third taker has the name by
    // now, the lock moved is no longer its holder's, who finds that out
    // (StillHeld) before it writes.
    if (!FolderEntries::RenameWithoutReplacing(aside, path, unread))
        ::unlink(aside.c_str());
    return true;
}

bool LockFile::StillHeld() const {
    int error = 0;
    return held && Read(path, error).SameAs(made);
}

void LockFile::Release() {
    if (StillHeld())
        ::unlink(path.c_str());
    held = false;
}

LockHolder LockFile::Look(const std::string& lockFile) {
    Seen seen;
    return LookAt(lockFile, seen);
}
