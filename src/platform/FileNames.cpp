/*
 * Paths are split at their last slash and joined back. A name gets a tag within a byte limit, cut
 * only at character boundaries. Two names are compared the way a file system that ignores case
 * compares them. FolderOf, NameOf and InFolder undo one another: "a/b" splits into "a" and "b",
 * "/x" into "/" and "x", and "x" into "." and "x", and each pair joins back to its path.
 */
#include "platform/FileNames.h"

#include "platform/Utf8Text.h"

#include <glib.h>

#include <cerrno>
#include <strings.h>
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
    // -1 (no limit, or the call failed) and 0 both fall back to 255.
    if (limit <= 0)
        return kDefaultNameLimit;
    return std::min<std::size_t>(static_cast<std::size_t>(limit), kDefaultNameLimit);
}

std::string Tagged(const std::string& name, const std::string& tag, std::size_t limit, std::size_t keptTail) {
    // Example: name "report_001.csv" (14 bytes), tag ".tmp", limit 16, keptTail 8. 18 bytes pass
    // the limit, so kept is "_001.csv" and reserved is 12. The head "report" is cut to 4 bytes,
    // which gives "repo_001.csv.tmp", 16 bytes.
    if (name.size() + tag.size() <= limit)
        return name + tag;
    const std::size_t tail = std::min(keptTail, name.size());
    const std::string kept = name.substr(name.size() - tail);
    const std::size_t reserved = tag.size() + kept.size();
    // With the same name and tag but limit 10, reserved 12 leaves no room for the head. The name
    // keeps its first 6 bytes instead, giving "report.tmp".
    if (limit <= reserved || tail == 0) {
        // Nothing before the tail can go: the name's own end goes.
        const std::size_t room = limit > tag.size() ? limit - tag.size() : 0;
        return name.substr(0, Utf8Text::BoundaryAtOrBefore(name, room)) + tag;
    }
    const std::string head = name.substr(0, name.size() - tail);
    return head.substr(0, Utf8Text::BoundaryAtOrBefore(head, limit - reserved)) + kept + tag;
}

bool SameButForCase(const std::string& one, const std::string& other) {
    const bool utf8 = g_utf8_validate(one.data(), static_cast<gssize>(one.size()), nullptr) &&
                      g_utf8_validate(other.data(), static_cast<gssize>(other.size()), nullptr);
    // A name that is not valid UTF-8 is compared byte for byte with strncasecmp, so only names of
    // equal byte length can match.
    if (!utf8)
        return one.size() == other.size() && ::strncasecmp(one.c_str(), other.c_str(), one.size()) == 0;
    std::size_t at = 0;
    std::size_t otherAt = 0;
    while (at < one.size() && otherAt < other.size()) {
        const char32_t mine = Utf8Text::Next(one, at);
        const char32_t theirs = Utf8Text::Next(other, otherAt);
        // Equal code points pass without a case look-up. Otherwise each is raised to its simple
        // upper case: "é" and "É" match.
        if (mine != theirs && g_unichar_toupper(mine) != g_unichar_toupper(theirs))
            return false;
    }
    // Both names must end together: "ab" against "abc" passes the loop and then fails here.
    return at == one.size() && otherAt == other.size();
}

}  // namespace FileNames
