#include "platform/AttributeCopy.h"

#include <cerrno>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr mode_t kModeBits = 07777;

// The names of a file's extended attributes; none where the file system
// keeps none.
bool NamesOf(int fd, std::vector<std::string>& names) {
    names.clear();
    const ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size <= 0)
        return size == 0 || errno == ENOTSUP;
    std::string list(static_cast<size_t>(size), '\0');
    const ssize_t got = ::flistxattr(fd, &list[0], list.size());
    if (got < 0)
        return false;
    list.resize(static_cast<size_t>(got));
    for (size_t start = 0; start < list.size();) {
        const size_t end = list.find('\0', start);
        names.push_back(list.substr(start, end - start));
        start = end == std::string::npos ? list.size() : end + 1;
    }
    return true;
}

bool ValueOf(int fd, const std::string& name, std::string& value) {
    value.clear();
    const ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
    if (size <= 0)
        return size == 0;
    value.resize(static_cast<size_t>(size));
    const ssize_t got = ::fgetxattr(fd, name.c_str(), &value[0], value.size());
    if (got < 0)
        return false;
    value.resize(static_cast<size_t>(got));
    return true;
}

bool Holds(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The new file may have some of its own (an ACL its folder hands down): they
// go, and the old file's come.
bool CopyExtendedAttributes(int from, int to) {
    std::vector<std::string> wanted;
    std::vector<std::string> present;
    if (!NamesOf(from, wanted) || !NamesOf(to, present))
        return false;
    for (const std::string& name : present)
        if (!Holds(wanted, name) && ::fremovexattr(to, name.c_str()) != 0)
            return false;
    for (const std::string& name : wanted) {
        std::string value;
        if (!ValueOf(from, name, value))
            return false;
        // An equal value needs no right to set it (a security label).
        std::string own;
        if (Holds(present, name) && ValueOf(to, name, own) && own == value)
            continue;
        if (::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0)
            return false;
    }
    return true;
}

}  // namespace

bool AttributeCopy::Give(int from, const struct stat& fromInfo, int to) {
    struct stat toInfo;
    if (::fstat(to, &toInfo) != 0)
        return false;
    if ((toInfo.st_uid != fromInfo.st_uid || toInfo.st_gid != fromInfo.st_gid) &&
        ::fchown(to, fromInfo.st_uid, fromInfo.st_gid) != 0)
        return false;
    // After the owner: a change of owner clears the set-ID bits.
    if (::fchmod(to, fromInfo.st_mode & kModeBits) != 0 || !CopyExtendedAttributes(from, to))
        return false;
    // The system may leave a bit out without a word (set-group-ID for a
    // group not the caller's) or a file system keep no owner at all.
    if (::fstat(to, &toInfo) != 0)
        return false;
    return toInfo.st_uid == fromInfo.st_uid && toInfo.st_gid == fromInfo.st_gid &&
           (toInfo.st_mode & kModeBits) == (fromInfo.st_mode & kModeBits);
}
