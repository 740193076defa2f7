#include "platform/SiblingFile.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

namespace {

// Names taken by someone else are passed over; this many in a row means
// something is wrong with the folder.
constexpr int kNameAttempts = 100;

std::atomic<unsigned long> serials{0};

// The folder's limit on a name's bytes, never above NAME_MAX.
std::size_t NameLimitOf(const std::string& folder) {
    errno = 0;
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (limit <= 0)
        return SiblingFile::kDefaultNameLimit;
    return std::min<std::size_t>(static_cast<std::size_t>(limit), SiblingFile::kDefaultNameLimit);
}

// Where a cut of text at `at` bytes leaves no UTF-8 character half.
std::size_t CharacterBoundaryAtOrBefore(const std::string& text, std::size_t at) {
    while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
        --at;
    return at;
}

}  // namespace

std::string SiblingFile::NameFor(const std::string& targetName, unsigned long serial, std::size_t limit) {
    const std::string tag = ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(serial);
    if (targetName.size() + tag.size() <= limit)
        return targetName + tag;
    const std::size_t room = limit > tag.size() ? limit - tag.size() : 0;
    return targetName.substr(0, CharacterBoundaryAtOrBefore(targetName, room)) + tag;
}

unsigned long SiblingFile::NextSerial() { return serials.load(); }

std::string SiblingFile::FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string SiblingFile::NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool SiblingFile::Create(const std::string& target, mode_t mode, int& fd, std::string& path, int& error) {
    fd = -1;
    path.clear();
    error = 0;
    const std::string folder = FolderOf(target);
    const std::string name = NameOf(target);
    const std::size_t limit = NameLimitOf(folder);
    const std::string prefix = folder == "/" ? "/" : folder + "/";
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string candidate = prefix + NameFor(name, serials++, limit);
        fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) {
            path = candidate;
            return true;
        }
        if (errno != EEXIST) {
            error = errno;
            return false;
        }
    }
    error = EEXIST;
    return false;
}

bool SiblingFile::RenameWithoutReplacing(const std::string& from, const std::string& to, int& error) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        error = errno;
        return false;
    }
    // A file system without the flag: look first, as closely as it allows.
    struct stat there;
    if (::lstat(to.c_str(), &there) == 0) {
        error = EEXIST;
        return false;
    }
    if (::rename(from.c_str(), to.c_str()) != 0) {
        error = errno;
        return false;
    }
    return true;
}

bool SiblingFile::SyncFolderOf(const std::string& path, int* error) {
    int failed = 0;
    const int folder = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        failed = errno;
    } else {
        if (::fsync(folder) != 0)
            failed = errno;
        ::close(folder);
    }
    if (error != nullptr)
        *error = failed;
    return failed == 0;
}
