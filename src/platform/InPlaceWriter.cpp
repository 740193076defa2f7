#include "platform/InPlaceWriter.h"

#include "platform/FileBytes.h"
#include "platform/FolderEntries.h"
#include "platform/SiblingFile.h"

#include <cerrno>
#include <unistd.h>

namespace {

bool WriteWhole(int fd, const std::string& text, int& error) {
    if (!FileBytes::WriteAt(fd, text.data(), text.size(), 0, error))
        return false;
    if (::ftruncate(fd, static_cast<off_t>(text.size())) != 0 || ::fsync(fd) != 0) {
        error = errno;
        return false;
    }
    return true;
}

}  // namespace

bool InPlaceWriter::Write(int fd, SiblingFile& copy, const std::string& bytes, Failure& failure) {
    failure = Failure();
    std::string old;
    if (!FileBytes::ReadWhole(fd, old, failure.error) || !copy.Write(old.data(), old.size(), failure.error) ||
        !copy.SyncAndClose(failure.error))
        return false;
    // Named in its folder before the file is touched: a program ended part
    // way through leaves the old text there too.
    int unsynced = 0;
    FolderEntries::SyncFolderOf(copy.Path(), unsynced);
    if (WriteWhole(fd, bytes, failure.error))
        return true;
    // The copy took the whole old text under the same file-size limit: the
    // file takes it back.
    int ignored = 0;
    if (WriteWhole(fd, old, ignored))
        return false;
    copy.Keep();
    failure.partlyWritten = true;
    failure.oldTextCopy = copy.Path();
    return false;
}
