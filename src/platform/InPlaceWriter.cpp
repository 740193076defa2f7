#include "platform/InPlaceWriter.h"

#include "platform/FileBytes.h"

#include <cerrno>
#include <unistd.h>

namespace {

bool WriteWhole(int fd, const std::string& text, int& error) {
    if (!FileBytes::WriteAt(fd, text.data(), text.size(), 0, error))
        return false;
    if (::ftruncate(fd, static_cast<off_t>(text.size())) != 0) {
        error = errno;
        return false;
    }
    return FileBytes::Sync(fd, error);
}

}  // namespace

bool InPlaceWriter::Write(int fd, const std::string& bytes, const std::string& old, Failure& failure) {
    failure = Failure();
    if (WriteWhole(fd, bytes, failure.error))
        return true;
    // The old text was in the file under the same file-size limit: it goes
    // back unless the disk itself fails.
    int ignored = 0;
    failure.partlyWritten = !WriteWhole(fd, old, ignored);
    return false;
}
