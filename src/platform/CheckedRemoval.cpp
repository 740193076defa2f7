#include "platform/CheckedRemoval.h"

#include "platform/FolderEntries.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <system_error>
#include <thread>

namespace CheckedRemoval {

namespace {

// Removals under way at once: past this the file system's journal, not the
// freeing of blocks, is the limit.
constexpr std::size_t kRemovalThreads = 4;

// The file under aside back under path, never over a file that came there.
Result Back(const std::string& aside, const std::string& path, Outcome back, Outcome stays, int error) {
    if (aside == path)
        return Result{back, error};
    int code = 0;
    if (FolderEntries::RenameWithoutReplacing(aside, path, code))
        return Result{back, error};
    return Result{stays, error != 0 ? error : code};
}

}  // namespace

Result Remove(const std::string& path, const std::string& aside, const IsIt& isIt) {
    int code = 0;
    if (aside != path && !FolderEntries::RenameWithoutReplacing(path, aside, code))
        return Result{code == ENOENT ? Outcome::kAbsent : Outcome::kStayed, code == ENOENT ? 0 : code};
    struct stat there;
    if (::lstat(aside.c_str(), &there) != 0) {
        // Gone from the aside name meanwhile: nothing of it is left to name.
        return errno == ENOENT ? Result{Outcome::kAbsent, 0} : Back(aside, path, Outcome::kStayed, Outcome::kNotItAside, errno);
    }
    if (!isIt(there))
        return Back(aside, path, Outcome::kNotIt, Outcome::kNotItAside, 0);
    if (::unlink(aside.c_str()) == 0 || errno == ENOENT)
        return Result{Outcome::kRemoved, 0};
    return Back(aside, path, Outcome::kKept, Outcome::kKeptAside, errno);
}

std::vector<Result> RemoveEach(const std::vector<Request>& requests) {
    std::vector<Result> results(requests.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i; (i = next++) < requests.size();)
            results[i] = Remove(requests[i].path, requests[i].aside, requests[i].isIt);
    };
    std::vector<std::thread> helpers;
    const std::size_t wanted = std::min(kRemovalThreads, requests.size());
    for (std::size_t helper = 1; helper < wanted; ++helper) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // fewer helpers: the calling thread removes the rest
        }
    }
    work();
    for (std::thread& helper : helpers)
        helper.join();
    return results;
}

}  // namespace CheckedRemoval
