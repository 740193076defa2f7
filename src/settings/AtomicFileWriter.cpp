/*
 * Replaces a file's contents by writing them to a new temporary file beside the target, syncing it
 * and renaming it over the target, so a reader sees either the old file or the whole new one. A
 * symbolic link is followed so that the file it names is replaced. The temporary takes the old
 * file's permission bits. On any failure the temporary is removed and errno goes out through the
 * optional error.
 */
#include "settings/AtomicFileWriter.h"

#include "platform/FileSizeSignal.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

namespace {

constexpr int kNameAttempts = 100;
constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask

bool WriteAll(int fd, const std::string& bytes) {
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0) {
            errno = ENOSPC;  // no progress: never loop for ever
            return false;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

std::string ResolveLink(const std::string& path) {
    struct stat info;
    // When realpath fails, as for a dangling link, the path itself is returned and the rename
    // replaces the link.
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            std::string resolved(real);
            std::free(real);
            return resolved;
        }
    }
    return path;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // "/x" gives "/", and a bare "name" gives ".".
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool AtomicFileWriter::Replace(const wxString& path, const std::string& bytes, int* error) {
    int ignored;
    // failure binds to the caller's int or to a local, so every exit can set it alike.
    int& failure = error != nullptr ? *error : ignored;
    failure = 0;
    const wxCharBuffer native = path.fn_str();
    if (!native.data() || !*native.data()) {
        failure = ENOENT;
        return false;
    }
    const std::string target = ResolveLink(native.data());
    // A file-size limit must fail the write, not end the program with the
    // temporary file left behind.
    IgnoreFileSizeSignal();

    static std::atomic<unsigned> counter{0};
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < kNameAttempts && fd < 0; ++attempt) {
        // The pid and a per-process counter make each name; O_EXCL fails on a name that exists,
        // and the next count is tried, up to kNameAttempts times. Any error other than EEXIST
        // stops at once.
        temporary = target + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
        if (fd < 0 && errno != EEXIST) {
            failure = errno;
            return false;
        }
    }
    if (fd < 0) {
        failure = EEXIST;
        return false;
    }

    // Keep the permissions of the file being replaced.
    struct stat old;
    // With no old file to stat, the mode stays 0666 narrowed by the umask.
    if (::stat(target.c_str(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777);

    // The first call that fails gives the reason.
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    if (!ok)
        failure = errno;
    // A close error counts only when all before it succeeded, so the first error is the one kept.
    if (::close(fd) != 0 && ok) {
        failure = errno;
        ok = false;
    }
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
        failure = errno;
        ok = false;
    }
    // The rename did not happen, so the target is untouched, and only the temporary goes.
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    // Make the rename itself durable; failure here does not undo the save.
    const int folder = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}
