#pragma once
// The one removal of a file of ours from a folder where others may put a
// file under any name at any moment. A look at a name and an unlink of it are
// two calls, and a file put under the name between them would go; so the file
// is first moved aside under a name its caller gives (a rename that never
// replaces a file, FolderEntries::RenameWithoutReplacing), looked at there by
// the caller's test (what tells the file: its identity, its marks, its owner),
// and removed only when it is the one asked for. Another file goes back under
// its name, or, where yet another took that name meanwhile, stays under the
// aside name. The outcome says which, so that the caller can name where the
// file is. A removal stopped between the move and the unlink (a kill) leaves
// the file under the aside name, which is the caller's own: the caller that
// finds it there removes it there (path and aside the same). The folder is
// not synced here: a caller syncs once for all its removals.
//
// A caller that removes a copy of a settings text it recorded:
//
//     const CheckedRemoval::Result result = CheckedRemoval::Remove(
//         copy, copy + ".retired-<pid>",
//         [&](const struct stat& aside) { return recorded.Of(aside) && aside.st_uid == ::geteuid(); });
//     return result.outcome == CheckedRemoval::Outcome::kRemoved && FolderEntries::SyncFolderOf(copy, error);
//
// Any thread; isIt is called on the thread that removes (several at once in
// RemoveEach).
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

namespace CheckedRemoval {

// Whether the file under the aside name (lstat: a link is not followed) is
// the one to remove.
using IsIt = std::function<bool(const struct stat& aside)>;

enum class Outcome {
    kRemoved,     // the file asked for: gone
    kAbsent,      // nothing under the name
    kNotIt,       // another file: under the name as it was
    kNotItAside,  // another file, which could not go back (error): under the aside name
    kStayed,      // not moved aside (error): under the name as it was
    kKept,        // the file asked for, which could not be removed (error): back under the name
    kKeptAside,   // the file asked for, neither removed nor back (error): under the aside name
};

struct Result {
    Outcome outcome = Outcome::kStayed;
    int error = 0;
    // Whether the file under the name stays under the aside name.
    bool Aside() const { return outcome == Outcome::kNotItAside || outcome == Outcome::kKeptAside; }
};

// Removes the file at path, moved aside to aside first, when isIt says it is
// the one asked for. path == aside: the file is already aside.
Result Remove(const std::string& path, const std::string& aside, const IsIt& isIt);

struct Request {
    std::string path;
    std::string aside;
    IsIt isIt;
};

// Each request as Remove does it, several at once: a file system frees a
// large file's blocks in the unlink, which the other removals can overlap.
// Results in the requests' order.
std::vector<Result> RemoveEach(const std::vector<Request>& requests);

}  // namespace CheckedRemoval
