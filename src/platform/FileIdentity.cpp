/*
 * A file's stat is reduced to a Facts record, and two records are compared as far as a Match asks.
 * At, SameFile and StillAt look a path up with lstat, so a link under the name is judged as the
 * link itself. Any failed stat gives false, never a match.
 */
#include "platform/FileIdentity.h"

namespace FileIdentity {

namespace {

// A plain file, a link, or (0) anything else.
mode_t Kind(mode_t type) { return S_ISREG(type) || S_ISLNK(type) ? type & S_IFMT : 0; }

bool SameTime(const struct timespec& one, const struct timespec& other) {
    return one.tv_sec == other.tv_sec && one.tv_nsec == other.tv_nsec;
}

}  // namespace

Facts Facts::Of(const struct stat& info) {
    Facts facts;
    facts.type = info.st_mode & S_IFMT;
    facts.device = info.st_dev;
    facts.inode = info.st_ino;
    facts.size = info.st_size;
    facts.written = info.st_mtim;
    return facts;
}

bool Same(const Facts& seen, const Facts& now, Match match) {
    switch (match) {
    case Match::kInode:
        return seen.device == now.device && seen.inode == now.inode;
    case Match::kWrittenOnce:
        return seen.type == now.type && seen.device == now.device && seen.inode == now.inode &&
               seen.size == now.size && SameTime(seen.written, now.written);
    case Match::kWithoutInode:
        // Kind folds every type but a plain file and a link into 0. So a folder and a FIFO of
        // equal size and write time count here as one kind.
        return Kind(seen.type) == Kind(now.type) && seen.size == now.size && SameTime(seen.written, now.written);
    }
    // This is reached only for a Match value outside the three cases above.
    return false;
}

bool At(const std::string& path, const Facts& seen, Match match) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 && Same(seen, Facts::Of(info), match);
}

bool SameFile(const std::string& one, const std::string& other) {
    struct stat first;
    return ::lstat(one.c_str(), &first) == 0 && At(other, Facts::Of(first), Match::kInode);
}

bool StillAt(int fd, const std::string& path) {
    struct stat open;
    // A link count of 0 means the open file has no name left. That gives false before path is
    // looked up at all.
    return ::fstat(fd, &open) == 0 && open.st_nlink > 0 && At(path, Facts::Of(open), Match::kInode);
}

}  // namespace FileIdentity
