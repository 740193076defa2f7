#include "platform/StateFolder.h"

#include "platform/FileNames.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

namespace StateFolder {

namespace {

constexpr mode_t kPrivateFolder = 0700;
constexpr const char* kProgramFolder = "quorvelix";

}  // namespace

std::string OfThisUser() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/')
        return FileNames::InFolder(state, kProgramFolder);
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return FileNames::InFolder(FileNames::InFolder(home, ".local/state"), kProgramFolder);
    return std::string();
}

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
    if (::mkdir(folder.c_str(), kPrivateFolder) != 0 && errno != EEXIST) {
        error = errno;
        return false;
    }
    return true;
}

}  // namespace StateFolder
