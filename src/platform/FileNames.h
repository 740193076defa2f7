#pragma once
// The parts of a path and the names of the files a writer makes beside a
// user's file: the file's own name with a tag after it that says what the
// new file holds, cut where the whole would pass the folder's limit on
// names, so that a file whose name the system takes always gets one. Any
// thread.
#include <cstddef>
#include <string>

namespace FileNames {

// The longest name a folder takes when the system cannot say (NAME_MAX).
constexpr std::size_t kDefaultNameLimit = 255;

// The folder part of a path: "." for a bare name, "/" for the root.
std::string FolderOf(const std::string& path);
// The name part of a path.
std::string NameOf(const std::string& path);
// name in folder, as FolderOf and NameOf split it.
std::string InFolder(const std::string& folder, const std::string& name);
// The folder's limit on a name's bytes, never above NAME_MAX.
std::size_t NameLimitOf(const std::string& folder);

// name with tag after it, in at most limit bytes: where that is too long,
// name loses bytes before its last keptTail bytes (a page's "_001.csv"),
// cut at a character boundary, or from its end when it has no more before
// them.
std::string Tagged(const std::string& name, const std::string& tag, std::size_t limit, std::size_t keptTail = 0);

// Whether two names are one to a file system that ignores case (FAT, exFAT
// keep a name as typed and find it in any case): the same characters but
// for their case, taken a code point at a time as those file systems' upcase
// tables do (Unicode's simple upper case where both are UTF-8, ASCII's
// letters otherwise).
bool SameButForCase(const std::string& one, const std::string& other);

}  // namespace FileNames
