// The call supervisor's own operations, for its tests: a file written
// beside its target and renamed over it, files removed, locks taken, a file
// made at the program's exit, and a child that never ends. Each reports on standard output; a failed step
// says which on standard error and leaves what it made behind, as a kill
// would.
#include "child/ChildOperations.h"
#include "support/SupervisionChannel.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int Usage(const char* usage)
{
    std::fprintf(stderr, "usage: %s\n", usage);
    return SupervisionChannel::kUsage;
}

int Failed(const char* operation, const char* step)
{
    std::fprintf(stderr, "%s: %s: %s\n", operation, step, std::strerror(errno));
    return 1;
}

bool WriteWhole(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

// write-file TARGET TEXT: TEXT into the new file TARGET.new, a write a
// line, synced; renamed over TARGET; the folder synced.
int WriteFile(const std::vector<std::string>& arguments, WatchStart& watch)
{
    if (arguments.size() != 2)
        return Usage("write-file TARGET TEXT");
    const std::string& target = arguments[0];
    const std::string fresh = target + ".new";
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    if (!watch.Begin())
        return SupervisionChannel::kWatchRefused;

    const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return Failed("write-file", "open");
    const std::string& text = arguments[1];
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size() - 1) + 1;
        if (!WriteWhole(fd, text.substr(start, end - start)))
            return Failed("write-file", "write");
        start = end;
    }
    if (::fsync(fd) != 0)
        return Failed("write-file", "fsync");
    ::close(fd);
    if (::rename(fresh.c_str(), target.c_str()) != 0)
        return Failed("write-file", "rename");
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0 || ::fsync(folderFd) != 0)
        return Failed("write-file", "folder sync");
    ::close(folderFd);
    std::printf("written %s\n", target.c_str());
    std::fprintf(stderr, "write-file: done\n");
    return 0;
}

// write-file-undumpable TARGET TEXT: write-file by a process that no other
// process of its user may read (PR_SET_DUMPABLE 0).
int WriteFileUndumpable(const std::vector<std::string>& arguments, WatchStart& watch)
{
    if (::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0)
        return Failed("write-file-undumpable", "PR_SET_DUMPABLE");
    return WriteFile(arguments, watch);
}

// remove-files PATH...: unlinks each, saying "PATH: removed" or why not.
int RemoveFiles(const std::vector<std::string>& arguments, WatchStart& watch)
{
    if (arguments.empty())
        return Usage("remove-files PATH...");
    if (!watch.Begin())
        return SupervisionChannel::kWatchRefused;
    int status = 0;
    for (const std::string& path : arguments) {
        if (::unlink(path.c_str()) == 0) {
            std::printf("%s: removed\n", path.c_str());
        } else {
            std::printf("%s: %s\n", path.c_str(), std::strerror(errno));
            status = 1;
        }
    }
    return status;
}

// lock-file PATH: takes a read lock on PATH with each kind of lock, asking
// the descriptor's flags and the lock before and between.
int LockFile(const std::vector<std::string>& arguments, WatchStart& watch)
{
    if (arguments.size() != 1)
        return Usage("lock-file PATH");
    const int fd = ::open(arguments[0].c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Failed("lock-file", "open");
    if (!watch.Begin())
        return SupervisionChannel::kWatchRefused;
    struct flock whole = {};
    whole.l_type = F_RDLCK;
    whole.l_whence = SEEK_SET;
    if (::fcntl(fd, F_GETFL) < 0)
        return Failed("lock-file", "F_GETFL");
    if (::fcntl(fd, F_SETLK, &whole) != 0)
        return Failed("lock-file", "F_SETLK");
    struct flock asked = whole;
    if (::fcntl(fd, F_GETLK, &asked) != 0)
        return Failed("lock-file", "F_GETLK");
    if (::fcntl(fd, F_OFD_SETLK, &whole) != 0)
        return Failed("lock-file", "F_OFD_SETLK");
    if (::flock(fd, LOCK_SH) != 0)
        return Failed("lock-file", "flock");
    std::printf("locked %s\n", arguments[0].c_str());
    return 0;
}

// create-at-exit PATH: begins its watch and returns; PATH is created as the
// program exits, as a sanitizer's report would be.
std::string createdAtExit;

int CreateAtExit(const std::vector<std::string>& arguments, WatchStart& watch)
{
    if (arguments.size() != 1)
        return Usage("create-at-exit PATH");
    createdAtExit = arguments[0];
    std::atexit([] { ::close(::open(createdAtExit.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644)); });
    if (!watch.Begin())
        return SupervisionChannel::kWatchRefused;
    return 0;
}

// hang: begins its watch and never ends.
int Hang(const std::vector<std::string>&, WatchStart& watch)
{
    if (!watch.Begin())
        return SupervisionChannel::kWatchRefused;
    std::printf("hanging\n");
    std::fflush(stdout);
    for (;;)
        ::pause();
}

[[maybe_unused]] const bool registered = ChildOperations::Register("write-file", WriteFile) &&
                                         ChildOperations::Register("write-file-undumpable", WriteFileUndumpable) &&
                                         ChildOperations::Register("remove-files", RemoveFiles) &&
                                         ChildOperations::Register("lock-file", LockFile) &&
                                         ChildOperations::Register("create-at-exit", CreateAtExit) &&
                                         ChildOperations::Register("hang", Hang);

}  // namespace
