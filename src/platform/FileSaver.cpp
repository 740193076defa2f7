#include "platform/FileSaver.h"

#include "platform/AttributeCopy.h"
#include "platform/BeforeSaveCopy.h"
#include "platform/FileBytes.h"
#include "platform/FileIdentity.h"
#include "platform/FileLock.h"
#include "platform/FileNames.h"
#include "platform/FileSizeSignal.h"
#include "platform/FolderEntries.h"
#include "platform/InPlaceWriter.h"
#include "platform/LinkTarget.h"
#include "platform/SiblingFile.h"

#include <wx/strconv.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask
// The new text until it takes the old file's mode.
constexpr mode_t kOwnOnlyMode = 0600;
// Times the file may be found replaced between its open and its lock (each
// save of this program replaces it) before Open gives up.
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

}  // namespace

FileSaver::FileSaver(const wxString& path, std::string copyFolder) : path(path), copyFolder(std::move(copyFolder)) {}

FileSaver::~FileSaver() { Close(); }

void FileSaver::Close() {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

bool FileSaver::Fail(Outcome::Kind kind, int error) {
    outcome.kind = kind;
    outcome.error = error;
    return false;
}

bool FileSaver::Open(std::uintmax_t maxBytes) {
    using Kind = Outcome::Kind;
    Close();
    outcome = Outcome();
    opened = exists = false;
    oldText.clear();
    const wxCharBuffer native = path.fn_str();
    if (!native.data() || !*native.data())
        return Fail(Kind::NoName, 0);
    // A file-size limit must fail the write, not end the program half way.
    IgnoreFileSizeSignal();
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        int error = 0;
        if (!LinkTarget::Resolve(native.data(), target, error))
            return Fail(error == ENOENT || error == ENOTDIR ? Kind::Refused : Kind::Unreadable, error);
        // Looked at before it is opened: a pipe or a device is not opened.
        struct stat there;
        if (::lstat(target.c_str(), &there) != 0) {
            if (errno == ENOENT) {
                opened = true;
                return true;
            }
            return Fail(errno == ENOTDIR ? Kind::Refused : Kind::Unreadable, errno);
        }
        if (S_ISLNK(there.st_mode))
            continue;  // made a link meanwhile: followed afresh
        if (S_ISDIR(there.st_mode))
            return Fail(Kind::Unreadable, EISDIR);
        if (!S_ISREG(there.st_mode)) {
            outcome.type = there.st_mode & S_IFMT;
            return Fail(Kind::NotPlain, 0);
        }
        if (static_cast<std::uintmax_t>(there.st_size) > maxBytes) {
            outcome.size = static_cast<std::uintmax_t>(there.st_size);
            return Fail(Kind::TooLarge, 0);
        }
        fd = ::open(target.c_str(), O_RDWR | kOpenFlags);
        if (fd < 0) {
            error = errno;
            if (error == ENOENT || error == ELOOP)
                continue;  // gone, or made a link, meanwhile
            return Fail(error == EACCES && !Readable(target) ? Kind::Unreadable : Kind::Refused, error);
        }
        if (::fstat(fd, &info) != 0)
            return Fail(Kind::Unreadable, errno);
        if (!S_ISREG(info.st_mode)) {
            outcome.type = info.st_mode & S_IFMT;
            return Fail(Kind::NotPlain, 0);
        }
        switch (lock.Take(fd, FileLock::Mode::kExclusive, kLockWait, error)) {
        case FileLock::Outcome::kTaken:
        case FileLock::Outcome::kUnguarded:
            break;
        case FileLock::Outcome::kBusy:
            return Fail(Kind::Busy, error);
        case FileLock::Outcome::kFailed:
            return Fail(Kind::Refused, error);
        }
        // The save that held the lock may have put a new file in its place.
        if (!SameFileAtPath()) {
            Close();
            continue;
        }
        if (!FileBytes::ReadUpTo(fd, maxBytes, oldText, error))
            return Fail(Kind::Unreadable, error);
        if (oldText.size() > maxBytes) {
            outcome.size = oldText.size();
            return Fail(Kind::TooLarge, 0);
        }
        opened = exists = true;
        return true;
    }
    return Fail(Kind::Changed, 0);
}

bool FileSaver::SameFileAtPath() const { return FileIdentity::StillAt(fd, target); }

bool FileSaver::Unchanged() const {
    if (!SameFileAtPath())
        return false;
    std::string now;
    int error = 0;
    return FileBytes::ReadUpTo(fd, oldText.size(), now, error) && now == oldText;
}

bool FileSaver::Save(const std::string& bytes) {
    // Only a file read whole, or none, is written: its text is what the new
    // one is made from, and what goes back if the write fails.
    if (!opened)
        return false;
    outcome = Outcome();
    const SaveRoute::Found found{exists, exists ? info.st_nlink : 0,
                                 FolderEntries::NameChangeRefusal(FileNames::FolderOf(target))};
    switch (SaveRoute::First(found)) {
    case SaveRoute::Way::NewFile:
        return SaveNew(bytes);
    case SaveRoute::Way::Fail:
        return Fail(Outcome::Kind::Refused, found.folderRefusal);
    case SaveRoute::Way::InPlace:
        return SaveInPlace(bytes);
    case SaveRoute::Way::Rename:
        break;
    }
    SaveRoute::Step step = SaveRoute::Step::CreateTemporary;
    int error = 0;
    switch (SaveByRename(bytes, step, error)) {
    case Renamed::Done:
        return true;
    case Renamed::Changed:
        return Fail(Outcome::Kind::Changed, 0);
    case Renamed::Failed:
        break;
    }
    if (SaveRoute::After(step, error) != SaveRoute::Way::InPlace)
        return Fail(Outcome::Kind::Refused, error);
    return SaveInPlace(bytes);
}

bool FileSaver::SaveNew(const std::string& bytes) {
    SiblingFile fresh;
    int error = 0;
    if (!fresh.CreateTemporary(target, kNewFileMode, error) || !fresh.Write(bytes.data(), bytes.size(), error) ||
        !fresh.SyncAndClose(error))
        return Fail(Outcome::Kind::Refused, error);
    // A file that came meanwhile is someone else's: never replaced.
    if (!fresh.Place(target, false, error))
        return Fail(error == EEXIST ? Outcome::Kind::Changed : Outcome::Kind::Refused, error);
    int unsynced = 0;
    FolderEntries::SyncFolderOf(target, unsynced);
    return true;
}

FileSaver::Renamed FileSaver::SaveByRename(const std::string& bytes, SaveRoute::Step& step, int& error) {
    using Step = SaveRoute::Step;
    SiblingFile fresh;
    step = Step::CreateTemporary;
    if (!fresh.CreateTemporary(target, kOwnOnlyMode, error))
        return Renamed::Failed;
    step = Step::GiveAttributes;
    if (!AttributeCopy::Give(fd, info, fresh.Fd())) {
        error = EPERM;
        return Renamed::Failed;
    }
    step = Step::WriteTemporary;
    if (!fresh.Write(bytes.data(), bytes.size(), error) || !fresh.SyncAndClose(error))
        return Renamed::Failed;
    if (!Unchanged())
        return Renamed::Changed;
    step = Step::Rename;
    if (!fresh.Place(target, true, error))
        return Renamed::Failed;
    // The save is done; a folder that cannot be flushed does not undo it.
    int unsynced = 0;
    FolderEntries::SyncFolderOf(target, unsynced);
    return Renamed::Done;
}

bool FileSaver::SaveInPlace(const std::string& bytes) {
    // Without a copy anywhere the old text is kept in memory alone, for a
    // write that fails.
    BeforeSaveCopy copy;
    int copyError = 0;
    static_cast<void>(copy.Make(target, oldText, copyFolder, copyError));
    // Just before the write: under the lock no save of this program writes
    // the file meanwhile, another program may have.
    if (!Unchanged()) {
        copy.Remove();
        return Fail(Outcome::Kind::Changed, 0);
    }
    InPlaceWriter::Failure failure;
    if (InPlaceWriter::Write(fd, bytes, oldText, failure)) {
        copy.Remove();
        return true;
    }
    if (failure.partlyWritten) {
        outcome.partlyWritten = true;
        outcome.oldTextCopy = copy.Path();
    } else {
        copy.Remove();
    }
    return Fail(Outcome::Kind::Refused, failure.error);
}

std::vector<std::string> FileSaver::UnfinishedSaves(const wxString& path, const std::string& copyFolder) {
    const wxCharBuffer native = path.fn_str();
    std::string target;
    int error = 0;
    if (!native.data() || !*native.data() || !LinkTarget::Resolve(native.data(), target, error))
        return {};
    std::vector<std::string> copies = BeforeSaveCopy::Left(target, copyFolder);
    if (copies.empty())
        return copies;
    // A copy of a save that is under way now, in another instance, is no
    // sign of one that stopped. Only a plain file is opened to ask.
    struct stat there;
    const int file = ::lstat(target.c_str(), &there) == 0 && S_ISREG(there.st_mode)
                         ? ::open(target.c_str(), O_RDONLY | kOpenFlags)
                         : -1;
    if (file >= 0) {
        const bool saving = FileLock::HeldElsewhere(file, std::string());
        ::close(file);
        if (saving)
            return {};
    }
    return copies;
}
