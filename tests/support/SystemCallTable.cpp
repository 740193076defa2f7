/*
 * Holds one fixed table of the file system calls the supervisor can name on x86_64 and aarch64,
 * and answers lookups over it by number, by name or family, and by the family a call's arguments
 * make it. A call that an architecture lacks stays in the table with number -1, so Known still
 * accepts its name while ByNumber and Named skip it. On any other architecture the table holds one
 * blank entry, AuditArch returns 0, and Available reports why.
 */
#include "support/SystemCallTable.h"

#include <fcntl.h>
#include <linux/audit.h>
#include <sys/syscall.h>

#include <cstring>
#include <iterator>

namespace {

#if defined(__x86_64__) || defined(__aarch64__)

// Calls an older architecture has and a newer one carries out with their
// "at" forms.
#ifdef __NR_open
constexpr long kOpen = __NR_open;
constexpr long kCreat = __NR_creat;
constexpr long kRename = __NR_rename;
constexpr long kUnlink = __NR_unlink;
constexpr long kRmdir = __NR_rmdir;
constexpr long kLink = __NR_link;
constexpr long kSymlink = __NR_symlink;
constexpr long kMkdir = __NR_mkdir;
constexpr long kMknod = __NR_mknod;
constexpr long kChmod = __NR_chmod;
constexpr long kChown = __NR_chown;
constexpr long kLchown = __NR_lchown;
constexpr long kAccess = __NR_access;
constexpr long kReadlink = __NR_readlink;
constexpr long kStat = __NR_stat;
constexpr long kLstat = __NR_lstat;
#else
// -1 marks a call as absent, and ByNumber and Named skip it. So on aarch64 a request for "open"
// resolves only to openat and openat2, through their family.
constexpr long kOpen = -1;
constexpr long kCreat = -1;
constexpr long kRename = -1;
constexpr long kUnlink = -1;
constexpr long kRmdir = -1;
constexpr long kLink = -1;
constexpr long kSymlink = -1;
constexpr long kMkdir = -1;
constexpr long kMknod = -1;
constexpr long kChmod = -1;
constexpr long kChown = -1;
constexpr long kLchown = -1;
constexpr long kAccess = -1;
constexpr long kReadlink = -1;
constexpr long kStat = -1;
constexpr long kLstat = -1;
#endif
// Newer than some system headers; one number on every architecture.
#ifdef __NR_fchmodat2
constexpr long kFchmodat2 = __NR_fchmodat2;
#else
// The fallback keeps fchmodat2 in the chmod family even with headers that predate it, so a filter
// built from this table still covers the call.
constexpr long kFchmodat2 = 452;
#endif

// These fill the folder slot of a path argument when no descriptor argument resolves it. kCwd is
// for a path relative to the working folder, and kWritten is for a symbolic link's target, which
// is kept as written.
constexpr int kCwd = SystemCallInfo::kCurrentFolder;
constexpr int kWritten = SystemCallInfo::kAsWritten;

// For renameat, {{1, 0}, {3, 2}} says argument 1 is a path resolved from the folder descriptor in
// argument 0, and argument 3 is a path resolved from argument 2. The last field is the index of a
// descriptor argument: 2 for copy_file_range's output descriptor, and -1 when there is none.
const SystemCallInfo kCalls[] = {
    // name, number, family, paths (index, resolved from), fd
    {"open", kOpen, "open", 1, {{0, kCwd}}, -1},
    {"creat", kCreat, "open", 1, {{0, kCwd}}, -1},
    {"openat", __NR_openat, "open", 1, {{1, 0}}, -1},
    {"openat2", __NR_openat2, "open", 1, {{1, 0}}, -1},
    {"write", __NR_write, "write", 0, {}, 0},
    {"pwrite64", __NR_pwrite64, "write", 0, {}, 0},
    {"writev", __NR_writev, "write", 0, {}, 0},
    {"pwritev", __NR_pwritev, "write", 0, {}, 0},
    {"pwritev2", __NR_pwritev2, "write", 0, {}, 0},
    {"sendfile", __NR_sendfile, "sendfile", 0, {}, 0},
    {"copy_file_range", __NR_copy_file_range, "copy_file_range", 0, {}, 2},
    {"truncate", __NR_truncate, "truncate", 1, {{0, kCwd}}, -1},
    {"ftruncate", __NR_ftruncate, "ftruncate", 0, {}, 0},
    {"fallocate", __NR_fallocate, "fallocate", 0, {}, 0},
    {"fsync", __NR_fsync, "fsync", 0, {}, 0},
    {"fdatasync", __NR_fdatasync, "fdatasync", 0, {}, 0},
    {"sync_file_range", __NR_sync_file_range, "sync_file_range", 0, {}, 0},
    {"syncfs", __NR_syncfs, "syncfs", 0, {}, 0},
    {"sync", __NR_sync, "sync", 0, {}, -1},
    {"rename", kRename, "rename", 2, {{0, kCwd}, {1, kCwd}}, -1},
    {"renameat", __NR_renameat, "rename", 2, {{1, 0}, {3, 2}}, -1},
    {"renameat2", __NR_renameat2, "rename", 2, {{1, 0}, {3, 2}}, -1},
    {"unlink", kUnlink, "unlink", 1, {{0, kCwd}}, -1},
    {"unlinkat", __NR_unlinkat, "unlink", 1, {{1, 0}}, -1},
    {"rmdir", kRmdir, "rmdir", 1, {{0, kCwd}}, -1},
    {"link", kLink, "link", 2, {{0, kCwd}, {1, kCwd}}, -1},
    {"linkat", __NR_linkat, "link", 2, {{1, 0}, {3, 2}}, -1},
    {"symlink", kSymlink, "symlink", 2, {{0, kWritten}, {1, kCwd}}, -1},
    {"symlinkat", __NR_symlinkat, "symlink", 2, {{0, kWritten}, {2, 1}}, -1},
    {"mkdir", kMkdir, "mkdir", 1, {{0, kCwd}}, -1},
    {"mkdirat", __NR_mkdirat, "mkdir", 1, {{1, 0}}, -1},
    {"mknod", kMknod, "mknod", 1, {{0, kCwd}}, -1},
    {"mknodat", __NR_mknodat, "mknod", 1, {{1, 0}}, -1},
    {"chmod", kChmod, "chmod", 1, {{0, kCwd}}, -1},
    {"fchmodat", __NR_fchmodat, "chmod", 1, {{1, 0}}, -1},
    {"fchmodat2", kFchmodat2, "chmod", 1, {{1, 0}}, -1},
    {"fchmod", __NR_fchmod, "fchmod", 0, {}, 0},
    {"chown", kChown, "chown", 1, {{0, kCwd}}, -1},
    {"lchown", kLchown, "chown", 1, {{0, kCwd}}, -1},
    {"fchownat", __NR_fchownat, "chown", 1, {{1, 0}}, -1},
    {"fchown", __NR_fchown, "fchown", 0, {}, 0},
    {"setxattr", __NR_setxattr, "setxattr", 1, {{0, kCwd}}, -1},
    {"lsetxattr", __NR_lsetxattr, "lsetxattr", 1, {{0, kCwd}}, -1},
    {"fsetxattr", __NR_fsetxattr, "fsetxattr", 0, {}, 0},
    {"removexattr", __NR_removexattr, "removexattr", 1, {{0, kCwd}}, -1},
    {"lremovexattr", __NR_lremovexattr, "lremovexattr", 1, {{0, kCwd}}, -1},
    {"fremovexattr", __NR_fremovexattr, "fremovexattr", 0, {}, 0},
    {"utimensat", __NR_utimensat, "utimensat", 1, {{1, 0}}, -1},
    {"flock", __NR_flock, "flock", 0, {}, 0},
    {"fcntl", __NR_fcntl, "fcntl", 0, {}, 0},
    // Calls that write nothing, for a set of a test's own.
    {"read", __NR_read, "read", 0, {}, 0},
    {"pread64", __NR_pread64, "read", 0, {}, 0},
    {"readv", __NR_readv, "read", 0, {}, 0},
    {"close", __NR_close, "close", 0, {}, 0},
    {"lseek", __NR_lseek, "lseek", 0, {}, 0},
    {"getdents64", __NR_getdents64, "getdents64", 0, {}, 0},
    {"fstat", __NR_fstat, "fstat", 0, {}, 0},
    {"stat", kStat, "stat", 1, {{0, kCwd}}, -1},
    {"lstat", kLstat, "stat", 1, {{0, kCwd}}, -1},
    {"newfstatat", __NR_newfstatat, "stat", 1, {{1, 0}}, -1},
    {"statx", __NR_statx, "statx", 1, {{1, 0}}, -1},
    {"access", kAccess, "access", 1, {{0, kCwd}}, -1},
    {"faccessat", __NR_faccessat, "access", 1, {{1, 0}}, -1},
    {"faccessat2", __NR_faccessat2, "access", 1, {{1, 0}}, -1},
    {"readlink", kReadlink, "readlink", 1, {{0, kCwd}}, -1},
    {"readlinkat", __NR_readlinkat, "readlink", 1, {{1, 0}}, -1},
};

#if defined(__x86_64__)
constexpr std::uint32_t kArch = AUDIT_ARCH_X86_64;
#else
constexpr std::uint32_t kArch = AUDIT_ARCH_AARCH64;
#endif

#else  // another architecture: nothing is known

// A zero-length array is not valid C++, so this holds one entry. Its number -1 keeps ByNumber and
// Named from ever returning it.
const SystemCallInfo kCalls[] = {{"", -1, "", 0, {}, -1}};
constexpr std::uint32_t kArch = 0;

#endif

}  // namespace

// Decided at compile time by the same architecture test as the table, so the answer always agrees
// with whether kCalls holds real numbers.
bool SystemCallTable::Available(std::string& why)
{
#if defined(__x86_64__) || defined(__aarch64__)
    why.clear();
    return true;
#else
    why = "the call supervisor knows the system call numbers of x86_64 and aarch64 only";
    return false;
#endif
}

std::uint32_t SystemCallTable::AuditArch()
{
    return kArch;
}

// The number >= 0 test matters: a caller passing -1 would otherwise match the first absent call.
const SystemCallInfo* SystemCallTable::ByNumber(long number)
{
    for (const SystemCallInfo& call : kCalls)
        if (call.number >= 0 && call.number == number)
            return &call;
    return nullptr;
}

// Matches a call by its own name or by its family. So "rename" yields rename (where it exists),
// renameat and renameat2, while "renameat" yields only itself. Asking for "rmdir" also yields
// unlinkat, and FamilyOf later tells that call's folder removals apart from its file removals.
std::vector<const SystemCallInfo*> SystemCallTable::Named(const std::string& name)
{
    std::vector<const SystemCallInfo*> named;
    for (const SystemCallInfo& call : kCalls) {
        // unlinkat also removes folders, where rmdir is not there.
        const bool removesFolders = name == "rmdir" && std::strcmp(call.name, "unlinkat") == 0;
        if (call.number >= 0 && (name == call.name || name == call.family || removesFolders))
            named.push_back(&call);
    }
    return named;
}

// Unlike Named, this ignores the number. So a name known only on the other architecture, such as
// creat on aarch64, is still accepted here, and Named then gives it no calls.
bool SystemCallTable::Known(const std::string& name)
{
    for (const SystemCallInfo& call : kCalls)
        if (name == call.name || name == call.family)
            return true;
    return false;
}

// Only unlinkat's family depends on its arguments. With AT_REMOVEDIR in its flags (argument 2) it
// removes a folder and counts as rmdir; otherwise it stays unlink.
std::string SystemCallTable::FamilyOf(const SystemCallInfo& call, const std::array<unsigned long long, 6>& arguments)
{
    if (std::strcmp(call.name, "unlinkat") == 0 && (arguments[2] & AT_REMOVEDIR) != 0)
        return "rmdir";
    return call.family;
}
