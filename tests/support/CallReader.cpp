/*
 * Read fills a WatchedCall from a notification: its arguments, its name and family from
 * SystemCallTable, the path behind its descriptor from the /proc fd link, and its path arguments,
 * read from the caller's memory by Text and made absolute by Resolved. The first refusal is kept,
 * and after it this reader reads no more descriptors or paths.
 */
#include "support/CallReader.h"

#include "support/SystemCallTable.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::size_t kPage = 4096;

bool IsRefusal(int error)
{
    return error == EPERM || error == EACCES;
}

}  // namespace

WatchedCall CallReader::Read(const seccomp_notif& notification)
{
    WatchedCall call;
    call.thread = static_cast<pid_t>(notification.pid);
    for (int i = 0; i < 6; ++i)
        call.arguments[static_cast<std::size_t>(i)] = notification.data.args[i];
    const SystemCallInfo* info = SystemCallTable::ByNumber(notification.data.nr);
    if (info == nullptr) {
        // A number missing from the table gets "#N" as both name and family, with no descriptor or
        // paths.
        call.name = call.family = "#" + std::to_string(notification.data.nr);
        return call;
    }
    call.name = info->name;
    call.family = SystemCallTable::FamilyOf(*info, call.arguments);
    if (info->fd >= 0) {
        call.fd = static_cast<int>(call.arguments[static_cast<std::size_t>(info->fd)]);
        // A negative descriptor such as AT_FDCWD has no /proc entry to read.
        if (call.fd >= 0 && refusal.empty()) {
            call.fdPath = LinkOf("/proc/" + std::to_string(call.thread) + "/fd/" + std::to_string(call.fd));
            // LinkOf leaves readlink's errno set; only EPERM or EACCES count as a refusal, while
            // any other error, such as a descriptor already closed, just leaves fdPath empty.
            if (call.fdPath.empty() && IsRefusal(errno))
                refusal = std::string("the child's descriptors may not be read (ptrace access): ") + std::strerror(errno);
        }
    }
    for (int i = 0; i < info->pathCount && refusal.empty(); ++i) {
        const SystemCallInfo::PathArgument& argument = info->paths[i];
        std::string path;
        // A caller that is gone or refused ends the list early, so paths may hold fewer entries
        // than pathCount.
        if (Text(call.thread, call.arguments[static_cast<std::size_t>(argument.path)], path) != Outcome::Read)
            break;
        if (argument.folder == SystemCallInfo::kAsWritten)
            call.paths.push_back(path);
        else if (argument.folder == SystemCallInfo::kCurrentFolder)
            call.paths.push_back(Resolved(call.thread, path, AT_FDCWD));
        else
            call.paths.push_back(
                Resolved(call.thread, path, static_cast<int>(call.arguments[static_cast<std::size_t>(argument.folder)])));
    }
    return call;
}

CallReader::Outcome CallReader::Text(pid_t pid, unsigned long long address, std::string& text)
{
    text.clear();
    if (address == 0)
        return Outcome::Read;
    // Page by page, so that a path that ends just before an unmapped page
    // is read whole.
    while (text.size() < PATH_MAX) {
        char chunk[kPage];
        // An address at 8176 gives room 8176 % 4096 = 4080 short of the page, so 16 bytes; the
        // next read starts page-aligned with a full 4096.
        const std::size_t room = kPage - static_cast<std::size_t>(address % kPage);
        iovec local = {chunk, room};
        iovec remote = {reinterpret_cast<void*>(static_cast<std::uintptr_t>(address)), room};
        ssize_t got = ::process_vm_readv(pid, &local, 1, &remote, 1, 0);
        if (got < 0 && (IsRefusal(errno) || errno == ENOSYS)) {
            // The same access, asked another way (process_vm_readv may be
            // filtered out where /proc is not).
            const int memory = ::open(("/proc/" + std::to_string(pid) + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
            if (memory < 0) {
                // An open that fails for any other reason, such as the process having ended,
                // counts as Gone.
                if (!IsRefusal(errno))
                    return Outcome::Gone;
                refusal = std::string("the child's memory may not be read (ptrace access): ") + std::strerror(errno);
                return Outcome::Refused;
            }
            got = ::pread(memory, chunk, room, static_cast<off_t>(address));
            const int error = errno;
            ::close(memory);
            if (got < 0 && IsRefusal(error)) {
                refusal = std::string("the child's memory may not be read (ptrace access): ") + std::strerror(error);
                return Outcome::Refused;
            }
        }
        // Zero bytes, or an error that is not a refusal (an unmapped address, an ended process),
        // ends the read as Gone.
        if (got <= 0)
            return Outcome::Gone;
        const char* end = static_cast<const char*>(std::memchr(chunk, '\0', static_cast<std::size_t>(got)));
        if (end != nullptr) {
            text.append(chunk, static_cast<std::size_t>(end - chunk));
            return Outcome::Read;
        }
        text.append(chunk, static_cast<std::size_t>(got));
        address += static_cast<unsigned long long>(got);
    }
    return Outcome::Read;
}

std::string CallReader::Resolved(pid_t pid, const std::string& path, int folder)
{
    if (!path.empty() && path[0] == '/')
        return path;
    const std::string proc = "/proc/" + std::to_string(pid);
    const std::string base = LinkOf(folder == AT_FDCWD ? proc + "/cwd" : proc + "/fd/" + std::to_string(folder));
    // Where the folder's link cannot be read, the relative path is kept as the call wrote it.
    if (base.empty())
        return path;
    // An empty path names the folder descriptor itself (AT_EMPTY_PATH).
    if (path.empty())
        return base;
    // Base "/" with "a.ini" gives "/a.ini" and not "//a.ini"; base "/tmp" gives "/tmp/a.ini".
    return base == "/" ? "/" + path : base + "/" + path;
}

std::string CallReader::LinkOf(const std::string& procEntry)
{
    char target[PATH_MAX];
    const ssize_t length = ::readlink(procEntry.c_str(), target, sizeof target);
    if (length < 0)
        return "";
    // readlink neither ends the text with NUL nor reports truncation, so a full buffer may be cut
    // short; it is refused with ENAMETOOLONG, which Read does not count as a refusal.
    if (static_cast<std::size_t>(length) >= sizeof target) {
        errno = ENAMETOOLONG;
        return "";
    }
    return std::string(target, static_cast<std::size_t>(length));
}
