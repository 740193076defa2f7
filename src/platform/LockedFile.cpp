#include "platform/LockedFile.h"

#include "platform/FileBytes.h"
#include "platform/FileIdentity.h"
#include "platform/LinkTarget.h"
#include "platform/SiblingFile.h"

#include <wx/strconv.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Times the file may be found replaced between its open and its lock (each
// save of this program that renames replaces it) before Open gives up.
constexpr int kOpenAttempts = 5;
constexpr int kOpenFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// Whether the file could be opened to be read, as a load opens it: a file
// that can be neither written nor read is one a load refuses too.
bool Readable(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | kOpenFlags);
    if (fd < 0)
        return errno != EACCES;
    ::close(fd);
    return true;
}

bool NoSuchFolder(int error) { return error == ENOENT || error == ENOTDIR; }

}  // namespace

LockedFile::LockedFile(Use use, std::chrono::milliseconds wait, bool withoutLock)
    : use(use), wait(wait), withoutLock(withoutLock) {}

LockedFile::~LockedFile() { Close(); }

void LockedFile::Close() {
    lock.reset();
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

std::string LockedFile::LockFileOf(const std::string& target) { return SiblingFile::PathFor(target, ".lock"); }

bool LockedFile::Fail(FileOutcome& outcome, FileOutcome::Kind kind, int error) {
    Close();
    outcome.kind = kind;
    outcome.error = error;
    return false;
}

bool LockedFile::Open(const wxString& path, std::uintmax_t limit, FileOutcome& outcome) {
    // A failed conversion gives an empty name, which is no file at all.
    const wxCharBuffer native = path.fn_str();
    return Open(std::string(native.data() != nullptr ? native.data() : ""), limit, outcome);
}

bool LockedFile::Open(const std::string& native, std::uintmax_t limit, FileOutcome& outcome) {
    using Kind = FileOutcome::Kind;
    Close();
    target.clear();
    outcome = FileOutcome();
    maxBytes = limit;
    const bool writing = use == Use::kWrite;
    if (native.empty())
        return Fail(outcome, Kind::NoName, 0);
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        int error = 0;
        if (!LinkTarget::Resolve(native, target, error)) {
            if (NoSuchFolder(error) && !writing)
                return true;
            return Fail(outcome, NoSuchFolder(error) ? Kind::Refused : Kind::Unreadable, error);
        }
        // Looked at before it is opened: a pipe or a device is not opened.
        struct stat there;
        if (::lstat(target.c_str(), &there) != 0) {
            error = errno;
            if (error == ENOENT || (error == ENOTDIR && !writing))
                return true;
            return Fail(outcome, error == ENOTDIR ? Kind::Refused : Kind::Unreadable, error);
        }
        if (S_ISLNK(there.st_mode))
            continue;  // made a link meanwhile: followed afresh
        if (S_ISDIR(there.st_mode))
            return Fail(outcome, Kind::Unreadable, EISDIR);
        if (!S_ISREG(there.st_mode)) {
            outcome.type = there.st_mode & S_IFMT;
            return Fail(outcome, Kind::NotPlain, 0);
        }
        if (static_cast<std::uintmax_t>(there.st_size) > maxBytes) {
            outcome.size = static_cast<std::uintmax_t>(there.st_size);
            return Fail(outcome, Kind::TooLarge, 0);
        }
        fd = ::open(target.c_str(), (writing ? O_RDWR : O_RDONLY) | kOpenFlags);
        if (fd < 0) {
            error = errno;
            if (error == ENOENT || error == ELOOP)
                continue;  // gone, or made a link, meanwhile
            const bool refused = writing && !(error == EACCES && !Readable(target));
            return Fail(outcome, refused ? Kind::Refused : Kind::Unreadable, error);
        }
        if (::fstat(fd, &info) != 0)
            return Fail(outcome, Kind::Unreadable, errno);
        if (!S_ISREG(info.st_mode)) {  // put in the path's place meanwhile
            outcome.type = info.st_mode & S_IFMT;
            return Fail(outcome, Kind::NotPlain, 0);
        }
        lock = std::make_unique<FileLock>(LockFileOf(target));
        const FileLock::Mode mode = writing ? FileLock::Mode::kExclusive : FileLock::Mode::kShared;
        switch (lock->Take(fd, mode, wait, error)) {
        case FileLock::Outcome::kTaken:
            break;
        case FileLock::Outcome::kUnguarded:
            if (writing && !withoutLock) {
                outcome.asked.withoutLock = true;
                outcome.lockFile = LockFileOf(target);
                return Fail(outcome, Kind::ConsentNeeded, error);
            }
            break;
        case FileLock::Outcome::kBusy:
            outcome.keptOutBy = lock->KeptOutBy();
            return Fail(outcome, Kind::Busy, error);
        case FileLock::Outcome::kFailed:
            return Fail(outcome, writing ? Kind::Refused : Kind::Unreadable, error);
        }
        // The save that held the lock may have put a new file in its place.
        if (!StillAt()) {
            Close();
            continue;
        }
        return true;
    }
    return Fail(outcome, Kind::Changed, 0);
}

bool LockedFile::Read(std::string& bytes, FileOutcome& outcome) const {
    bytes.clear();
    if (fd < 0)
        return true;
    int error = 0;
    if (!FileBytes::ReadUpTo(fd, maxBytes, bytes, error)) {
        outcome.kind = FileOutcome::Kind::Unreadable;
        outcome.error = error;
        return false;
    }
    if (bytes.size() > maxBytes) {
        outcome.kind = FileOutcome::Kind::TooLarge;
        outcome.size = bytes.size();
        return false;
    }
    return true;
}

bool LockedFile::StillAt() const { return fd >= 0 && FileIdentity::StillAt(fd, target); }

bool LockedFile::StillHeld() const { return lock == nullptr || lock->StillHeld(); }
