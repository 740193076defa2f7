#include "platform/StateFolder.h"

#include "platform/FileNames.h"
#include "platform/FolderEntries.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

namespace {

constexpr mode_t kPrivateFolder = 0700;
constexpr const char* kProgramFolder = "quorvelix";

// Whether path is the root folder, however written ("/", "//", "/.", a
// link to it).
bool IsRootFolder(const std::string& path) {
    struct stat named;
    struct stat root;
    return ::stat(path.c_str(), &named) == 0 && ::stat("/", &root) == 0 && named.st_dev == root.st_dev &&
           named.st_ino == root.st_ino;
}

bool IsFolder(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Makes folder and each folder above it that is missing. A folder made is
// a new name in the one above: that one is synced, so that the copy made
// in it is found after a power cut (a name on the disk under a folder
// whose own name is not is lost with it).
bool Make(const std::string& folder, int& error) {
    struct stat info;
    if (::stat(folder.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return true;
        error = ENOTDIR;
        return false;
    }
    if (errno != ENOENT) {
        error = errno;
        return false;
    }
    const std::string above = FileNames::FolderOf(folder);
    if (above != folder && !Make(above, error))
        return false;
    if (::mkdir(folder.c_str(), kPrivateFolder) != 0) {
        if (errno == EEXIST && IsFolder(folder))
            return true;  // made by another meanwhile, who syncs it
        error = errno;
        return false;
    }
    return FolderEntries::SyncFolderOf(folder, error);
}

}  // namespace

StateFolder StateFolder::OfThisUser() {
    std::vector<std::string> found;
    // The rules ask for an absolute path and pass over any other.
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/')
        found.push_back(FileNames::InFolder(state, kProgramFolder));
    const char* home = std::getenv("HOME");
    std::string rootAsHome;
    if (home != nullptr && home[0] == '/' && IsRootFolder(home)) {
        rootAsHome = home;
    } else if (home != nullptr && home[0] == '/') {
        const std::string fallback =
            FileNames::InFolder(FileNames::InFolder(home, ".local/state"), kProgramFolder);
        if (found.empty() || found[0] != fallback)
            found.push_back(fallback);
    }
    StateFolder stateFolder(std::move(found));
    stateFolder.rootAsHome = rootAsHome;
    return stateFolder;
}

StateFolder::StateFolder(std::string folder) {
    if (!folder.empty())
        candidates.push_back(std::move(folder));
}

StateFolder::StateFolder(std::vector<std::string> candidates) : candidates(std::move(candidates)) {}

std::string StateFolder::Usable(std::vector<FileOutcome::Place>& refusals) const {
    using Why = FileOutcome::Place::Why;
    for (const std::string& folder : candidates) {
        int error = 0;
        if (!Make(folder, error)) {
            refusals.push_back({folder, error});
            continue;
        }
        if (const int refusal = FolderEntries::NameChangeRefusal(folder)) {
            refusals.push_back({folder, refusal});
            continue;
        }
        return folder;
    }
    if (!rootAsHome.empty())
        refusals.push_back({rootAsHome, 0, Why::kHomeIsRoot});
    else if (candidates.empty())
        refusals.push_back({std::string(), 0, Why::kNoneNamed});
    return std::string();
}

std::vector<std::string> StateFolder::Present() const {
    std::vector<std::string> present;
    for (const std::string& folder : candidates)
        if (IsFolder(folder))
            present.push_back(folder);
    return present;
}
