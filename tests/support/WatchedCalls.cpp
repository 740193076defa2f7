/*
 * Builds a set of watched calls from names or families looked up in SystemCallTable, each with a
 * condition, and turns the set into a classic BPF program for seccomp. Add resolves a name to its
 * calls and notes refusals in problem; AddOne checks that the condition suits the call and keeps
 * one entry per call. Filter emits an architecture check, then for each entry a compare of the
 * call number followed by the condition's test, each test ending in a return of notify or allow.
 */
#include "support/WatchedCalls.h"

#include "support/SystemCallTable.h"

#include <fcntl.h>
#include <linux/seccomp.h>

#include <cstddef>
#include <cstring>

namespace {

// Any of these bits in the open flags counts as opening for writing; O_RDONLY is zero, so a
// read-only open never matches.
constexpr std::uint32_t kWritingOpenFlags = O_WRONLY | O_RDWR | O_CREAT | O_TRUNC;

// The low 32 bits of an argument: a flag word, a descriptor or a command.
constexpr std::uint32_t LowWordOf(int argument)
{
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // Each argument is a 64-bit slot, 8 bytes apart; on little-endian the low word starts the
    // slot, on big-endian it is 4 bytes in. Argument 2 on little-endian: offsetof args plus 16.
    return static_cast<std::uint32_t>(offsetof(seccomp_data, args) + 8 * argument);
#else
    return static_cast<std::uint32_t>(offsetof(seccomp_data, args) + 8 * argument + 4);
#endif
}

sock_filter Statement(std::uint16_t code, std::uint32_t k)
{
    return BPF_STMT(code, k);
}

sock_filter Jump(std::uint16_t code, std::uint32_t k, std::uint8_t ifTrue, std::uint8_t ifFalse)
{
    return BPF_JUMP(code, k, ifTrue, ifFalse);
}

// Notify hands the call to the supervisor in user space and holds it there; allow lets it run
// unchanged.
const sock_filter kNotify = Statement(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF);
const sock_filter kAllow = Statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW);

// Where the open family keeps its flags; -1: out of the filter's reach.
int FlagsArgumentOf(const SystemCallInfo& call)
{
    // Only these two keep their flags at an index the filter can load; creat and openat2 give -1
    // and so fall to an unconditional notify in Filter.
    if (std::strcmp(call.name, "open") == 0)
        return 1;
    if (std::strcmp(call.name, "openat") == 0)
        return 2;
    return -1;
}

}  // namespace

WatchedCalls WatchedCalls::FileWriting()
{
    WatchedCalls set;
    set.Add("open", When::OpensForWriting);
    for (const char* name : {"write", "sendfile", "copy_file_range"})
        set.Add(name, When::FdAbove2);
    for (const char* name : {"truncate", "ftruncate", "fallocate", "fsync", "fdatasync", "sync_file_range",
                             "syncfs", "sync", "rename", "unlink", "rmdir", "link", "symlink", "mkdir", "mknod",
                             "chmod", "fchmod", "chown", "fchown", "setxattr", "lsetxattr", "fsetxattr",
                             "removexattr", "lremovexattr", "fremovexattr", "flock"})
        set.Add(name);
    set.Add("fcntl", When::SetsLocks);
    return set;
}

WatchedCalls& WatchedCalls::Add(const std::string& name, When when)
{
    // An unknown name is only noted, so a chain of Add calls goes on and a test checks Problem()
    // once at the end.
    if (!SystemCallTable::Known(name)) {
        problem += "no system call or family is named \"" + name + "\"; ";
        return *this;
    }
    // Each call the name resolves to is tried on its own, and each one the condition does not suit
    // adds its own problem.
    for (const SystemCallInfo* call : SystemCallTable::Named(name))
        if (!AddOne(*call, when))
            problem += std::string("the condition given does not suit ") + call->name + "; ";
    return *this;
}

bool WatchedCalls::AddOne(const SystemCallInfo& call, When when)
{
    switch (when) {
    case When::Always:
        break;
    case When::OpensForWriting:
        if (std::strcmp(call.family, "open") != 0)
            return false;
        break;
    case When::FdAbove2:
        // call.fd is the index of the descriptor argument; Filter loads that argument's low word,
        // so a negative index means no descriptor.
        if (call.fd < 0)
            return false;
        break;
    case When::SetsLocks:
        if (std::strcmp(call.name, "fcntl") != 0)
            return false;
        break;
    }
    // The first condition given for a call stands (unlinkat is both in
    // the unlink and the rmdir family).
    for (const Entry& entry : entries)
        if (entry.call == &call)
            return true;
    entries.push_back({&call, when});
    return true;
}

std::vector<sock_filter> WatchedCalls::Filter() const
{
    // The arch field is loaded first: a match jumps over the allow; a call of another architecture
    // is allowed at once, since its numbers would mean other calls.
    std::vector<sock_filter> program = {
        Statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        Jump(BPF_JMP | BPF_JEQ | BPF_K, SystemCallTable::AuditArch(), 1, 0),
        kAllow,
    };
    for (const Entry& entry : entries) {
        // Each call's test ends in a return, so the number is loaded anew.
        std::vector<sock_filter> test;
        const int flags = FlagsArgumentOf(*entry.call);
        if (entry.when == When::OpensForWriting && flags >= 0) {
            // JSET jumps when flags & kWritingOpenFlags is nonzero: then jt 0 falls to notify,
            // otherwise jf 1 skips to allow.
            test = {Statement(BPF_LD | BPF_W | BPF_ABS, LowWordOf(flags)),
                    Jump(BPF_JMP | BPF_JSET | BPF_K, kWritingOpenFlags, 0, 1), kNotify, kAllow};
        } else if (entry.when == When::FdAbove2) {
            // Descriptors 0 to 2 are allowed; for fd 5, 5 > 2 falls through to notify.
            test = {Statement(BPF_LD | BPF_W | BPF_ABS, LowWordOf(entry.call->fd)),
                    Jump(BPF_JMP | BPF_JGT | BPF_K, 2, 0, 1), kNotify, kAllow};
        } else if (entry.when == When::SetsLocks) {
            const std::uint32_t commands[] = {F_SETLK, F_SETLKW, F_OFD_SETLK, F_OFD_SETLKW};
            constexpr std::uint8_t kCount = sizeof commands / sizeof commands[0];
            test.push_back(Statement(BPF_LD | BPF_W | BPF_ABS, LowWordOf(1)));
            for (std::uint8_t i = 0; i < kCount; ++i)
                test.push_back(Jump(BPF_JMP | BPF_JEQ | BPF_K, commands[i], static_cast<std::uint8_t>(kCount - i), 0));
            test.push_back(kAllow);
            test.push_back(kNotify);
        } else {
            test = {kNotify};
        }
        program.push_back(Statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
        // On a match jt 0 enters this entry's test; otherwise jf skips test.size() instructions to
        // the next entry's load. BPF jump offsets are 8 bits, so a test must stay under 256
        // instructions.
        program.push_back(Jump(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(entry.call->number), 0,
                               static_cast<std::uint8_t>(test.size())));
        program.insert(program.end(), test.begin(), test.end());
    }
    // Reached only when no entry's number matched: the call runs unwatched.
    program.push_back(kAllow);
    return program;
}
