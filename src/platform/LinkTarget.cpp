/*
 * Follows the path's last part link by link with lstat and readlink, stopping at the first name
 * that is no link or is not there yet.
 */
#include "platform/LinkTarget.h"

#include "platform/FileNames.h"

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

bool ReadLink(const std::string& link, std::string& content, int& error) {
    // A result that fills the whole buffer may have been cut short, so it counts as too long;
    // readlink adds no terminating zero.
    std::vector<char> buffer(PATH_MAX);
    const ssize_t size = ::readlink(link.c_str(), buffer.data(), buffer.size());
    if (size < 0) {
        error = errno;
        return false;
    }
    if (static_cast<size_t>(size) == buffer.size()) {
        error = ENAMETOOLONG;
        return false;
    }
    content.assign(buffer.data(), static_cast<size_t>(size));
    return true;
}

// A relative link is read from the folder that holds it, as the system reads
// it.
std::string Follow(const std::string& link, const std::string& content) {
    // Never empty here: Resolve refuses an empty link before following it.
    if (content[0] == '/')
        return content;
    return FileNames::InFolder(FileNames::FolderOf(link), content);
}

}  // namespace

bool LinkTarget::Resolve(const std::string& path, std::string& target, int& error) {
    error = 0;
    target = path;
    for (int links = 0;; ++links) {
        struct stat info;
        if (::lstat(target.c_str(), &info) != 0) {
            if (errno == ENOENT)
                return true;  // not made yet: this is where it goes
            error = errno;
            return false;
        }
        if (!S_ISLNK(info.st_mode))
            return true;
        // After kMaxLinks links are followed, a name that is still a link gives ELOOP; a loop ends
        // the same way.
        if (links == kMaxLinks) {
            error = ELOOP;
            return false;
        }
        std::string content;
        if (!ReadLink(target, content, error))
            return false;
        if (content.empty()) {
            error = ENOENT;
            return false;
        }
        target = Follow(target, content);
    }
}
