#include "platform/FileNames.h"

#include "platform/Utf8Text.h"

#include <cerrno>
#include <unistd.h>

#include <algorithm>

namespace FileNames {

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string InFolder(const std::string& folder, const std::string& name) {
    if (folder == ".")
        return name;
    return folder == "/" ? "/" + name : folder + "/" + name;
}

std::size_t NameLimitOf(const std::string& folder) {
    errno = 0;
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (limit <= 0)
        return kDefaultNameLimit;
    return std::min<std::size_t>(static_cast<std::size_t>(limit), kDefaultNameLimit);
}

std::string Tagged(const std::string& name, const std::string& tag, std::size_t limit, std::size_t keptTail) {
    if (name.size() + tag.size() <= limit)
        return name + tag;
    const std::size_t tail = std::min(keptTail, name.size());
    const std::string kept = name.substr(name.size() - tail);
    const std::size_t reserved = tag.size() + kept.size();
    if (limit <= reserved || tail == 0) {
        // Nothing before the tail can go: the name's own end goes.
        const std::size_t room = limit > tag.size() ? limit - tag.size() : 0;
        return name.substr(0, Utf8Text::BoundaryAtOrBefore(name, room)) + tag;
    }
    const std::string head = name.substr(0, name.size() - tail);
    return head.substr(0, Utf8Text::BoundaryAtOrBefore(head, limit - reserved)) + kept + tag;
}

}  // namespace FileNames
