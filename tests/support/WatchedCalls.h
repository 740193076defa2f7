#pragma once
// The system calls a supervised child is watched at, and the seccomp filter
// program that sends them, and no others, to the supervisor. A call is
// named by its own name or its family (SystemCallTable), so that a set
// holds the same calls on every architecture. The test's thread.
#include <linux/filter.h>

#include <string>
#include <vector>

struct SystemCallInfo;

class WatchedCalls {
public:
    enum class When {
        Always,
        // The open family: only with O_WRONLY, O_RDWR, O_CREAT or O_TRUNC
        // (creat always; openat2 always, its flags are out of the
        // filter's reach).
        OpensForWriting,
        // A call with a file descriptor: only on one above 2, so that the
        // standard streams (and what a sanitizer writes to them) pass.
        FdAbove2,
        // fcntl: only the commands that set a lock (F_SETLK, F_SETLKW,
        // F_OFD_SETLK, F_OFD_SETLKW).
        SetsLocks,
    };

    // Watches nothing.
    WatchedCalls() = default;

    // The calls that change a file or a folder: open, openat, creat and
    // openat2 for writing or creating; write, pwrite64, writev, pwritev,
    // pwritev2, sendfile and copy_file_range to a descriptor above 2;
    // truncate, ftruncate, fallocate; fsync, fdatasync, sync_file_range,
    // syncfs, sync; the rename, unlink, rmdir, link, symlink, mkdir, mknod,
    // chmod and chown families with fchmod and fchown; setxattr, lsetxattr,
    // fsetxattr, removexattr, lremovexattr, fremovexattr; flock, and fcntl
    // where it sets a lock. Not seen: writes through a shared mapping, and
    // ioctl.
    static WatchedCalls FileWriting();

    // Adds the call of that name, or every call of that family; a name
    // this architecture carries out no call for is passed over. A name
    // not known, or a When that does not suit the call, is kept in
    // Problem().
    WatchedCalls& Add(const std::string& name, When when = When::Always);

    // What Add() refused; empty when nothing.
    const std::string& Problem() const { return problem; }
    // The filter program: the architecture first (a call of another one
    // runs unwatched), then each watched call's number and condition.
    std::vector<sock_filter> Filter() const;

private:
    struct Entry {
        const SystemCallInfo* call;
        When when;
    };
    bool AddOne(const SystemCallInfo& call, When when);

    std::vector<Entry> entries;
    std::string problem;
};
