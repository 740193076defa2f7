#pragma once
// Gives a new file what its user made of an existing one: owner, group, mode
// and every extended attribute (an ACL among them), and nothing more, so
// that the new file can take the old one's place unnoticed. Any thread.
#include <sys/stat.h>

class AttributeCopy {
public:
    // from: the existing file, fromInfo its fstat; to: the new file, which
    // this process owns. False as soon as something cannot be given (only
    // root gives a file to another user, a user only groups of their own; a
    // file system without extended attributes, a security label the rules
    // keep): the new file would differ from the old.
    static bool Give(int from, const struct stat& fromInfo, int to);
};
