#include "platform/FileSaver.h"

#include "platform/AttributeCopy.h"
#include "platform/FileSizeSignal.h"
#include "platform/FolderEntries.h"
#include "platform/InPlaceWriter.h"
#include "platform/LinkTarget.h"
#include "platform/SiblingFile.h"

#include <wx/strconv.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask
// The new text until it takes the old file's mode, or the old text's copy.
constexpr mode_t kOwnOnlyMode = 0600;

// The file to save over, opened as a plain write opens it, without following
// a link nor waiting for a pipe's reader; read too where the user may, for a
// write in place. error: ENOENT when there is none, ENOTSUP for what is no
// plain file (a pipe, a device).
class OpenedFile {
public:
    explicit OpenedFile(const std::string& path) {
        constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
        fd = ::open(path.c_str(), O_RDWR | kFlags);
        if (fd < 0 && errno == EACCES) {
            readError = EACCES;
            fd = ::open(path.c_str(), O_WRONLY | kFlags);
        }
        if (fd < 0 || ::fstat(fd, &info) != 0)
            error = errno;
        else if (!S_ISREG(info.st_mode))
            error = ENOTSUP;
    }
    ~OpenedFile() {
        if (fd >= 0)
            ::close(fd);
    }
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;

    int fd = -1;
    struct stat info = {};
    int error = 0;
    int readError = 0;
};

bool Fill(SiblingFile& file, const std::string& bytes, int& error) {
    return file.Write(bytes.data(), bytes.size(), error) && file.SyncAndClose(error);
}

bool TakePlaceOf(SiblingFile& file, const std::string& target, bool replace, int& error) {
    if (!file.Place(target, replace, error))
        return false;
    // The save is done; a folder that cannot be flushed does not undo it.
    int ignored = 0;
    FolderEntries::SyncFolderOf(target, ignored);
    return true;
}

bool SaveNew(const std::string& target, const std::string& bytes, int& error) {
    SiblingFile fresh;
    return fresh.CreateTemporary(target, kNewFileMode, error) && Fill(fresh, bytes, error) &&
           TakePlaceOf(fresh, target, false, error);
}

// A new file takes the old one's place only where it can be all the old one
// was, and no other name shares the old one; otherwise the text goes into
// the file itself.
bool SaveOver(const OpenedFile& existing, const std::string& target, const std::string& bytes,
              FileSaver::Outcome& outcome) {
    if (existing.info.st_nlink == 1) {
        SiblingFile fresh;
        if (!fresh.CreateTemporary(target, kOwnOnlyMode, outcome.error))
            return false;
        if (AttributeCopy::Give(existing.fd, existing.info, fresh.Fd()))
            return Fill(fresh, bytes, outcome.error) && TakePlaceOf(fresh, target, true, outcome.error);
    }
    if (existing.readError != 0) {
        outcome.error = existing.readError;  // the old text could not be kept
        return false;
    }
    SiblingFile copy;
    if (!copy.CreateTemporary(target, kOwnOnlyMode, outcome.error))
        return false;
    InPlaceWriter::Failure failure;
    if (InPlaceWriter::Write(existing.fd, copy, bytes, failure))
        return true;
    outcome.error = failure.error;
    outcome.partlyWritten = failure.partlyWritten;
    outcome.oldTextCopy = wxString(failure.oldTextCopy.c_str(), *wxConvFileName);
    return false;
}

}  // namespace

bool FileSaver::Replace(const wxString& path, const std::string& bytes, Outcome& outcome) {
    outcome = Outcome();
    const wxCharBuffer native = path.fn_str();
    if (!native.data() || !*native.data()) {
        outcome.error = ENOENT;
        return false;
    }
    // A file-size limit must fail the write, not end the program half way.
    IgnoreFileSizeSignal();
    std::string target;
    if (!LinkTarget::Resolve(native.data(), target, outcome.error))
        return false;
    const OpenedFile existing(target);
    if (existing.error == ENOENT)
        return SaveNew(target, bytes, outcome.error);
    if (existing.error != 0) {
        outcome.error = existing.error;
        return false;
    }
    return SaveOver(existing, target, bytes, outcome);
}
