#pragma once
// The file a path names once its symbolic links are followed, whether that
// file is made yet or not: a link to a file not made yet names where the file
// is to be, so that a save makes it there and the link stays a link. Only
// the last part of the path is followed here; the system follows the
// folders. Any thread.
#include <string>

class LinkTarget {
public:
    // As many links in a row as Linux follows itself.
    static constexpr int kMaxLinks = 40;

    // False, with error holding the errno, when the path cannot be followed
    // (ENOTDIR, EACCES, ELOOP for a longer chain or a loop).
    static bool Resolve(const std::string& path, std::string& target, int& error);
};
