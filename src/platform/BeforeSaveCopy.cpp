#include "platform/BeforeSaveCopy.h"

#include "platform/FileNames.h"
#include "platform/FolderEntries.h"
#include "platform/SiblingFile.h"
#include "platform/StateFolder.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t kOwnOnlyMode = 0600;
// "." and eight hexadecimal digits.
constexpr std::size_t kHashTail = 9;

std::string Tag(int serial) {
    return serial == 1 ? std::string(".before-save") : ".before-save-" + std::to_string(serial);
}

// place: a path whose folder holds the copy and whose name it bears.
std::string CopyName(const std::string& place, int serial, std::size_t keptTail, std::size_t limit) {
    return FileNames::InFolder(FileNames::FolderOf(place),
                               FileNames::Tagged(FileNames::NameOf(place), Tag(serial), limit, keptTail));
}

// The file's path from the root, its folder's links followed, as both the
// save and the start-up find it.
std::string FullPath(const std::string& target) {
    const std::string folder = FileNames::FolderOf(target);
    if (char* real = ::realpath(folder.c_str(), nullptr)) {
        const std::string full = FileNames::InFolder(real, FileNames::NameOf(target));
        std::free(real);
        return full;
    }
    if (!target.empty() && target[0] == '/')
        return target;
    char here[PATH_MAX];
    return ::getcwd(here, sizeof here) != nullptr ? FileNames::InFolder(here, target) : target;
}

// FNV-1a: short, and the same in every build.
std::string ShortHash(const std::string& text) {
    std::uint32_t hash = 2166136261u;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(hash));
    return digits;
}

// Where the copy of target goes in copyFolder: named by the file and its
// full path's hash.
std::string InCopyFolder(const std::string& target, const std::string& copyFolder) {
    return FileNames::InFolder(copyFolder, FileNames::NameOf(target) + "." + ShortHash(FullPath(target)));
}

}  // namespace

bool BeforeSaveCopy::Make(const std::string& target, const std::string& bytes, const std::string& copyFolder,
                          int& error) {
    path.clear();
    const int besideRefusal = FolderEntries::NameChangeRefusal(FileNames::FolderOf(target));
    if (besideRefusal == 0 && MakeAs(target, 0, bytes, error))
        return true;
    if (besideRefusal != 0)
        error = besideRefusal;
    if (copyFolder.empty() || !StateFolder::Make(copyFolder, error))
        return false;
    if (const int refusal = FolderEntries::NameChangeRefusal(copyFolder)) {
        error = refusal;
        return false;
    }
    return MakeAs(InCopyFolder(target, copyFolder), kHashTail, bytes, error);
}

bool BeforeSaveCopy::MakeAs(const std::string& place, std::size_t keptTail, const std::string& bytes, int& error) {
    SiblingFile whole;
    if (!whole.CreateTemporary(place, kOwnOnlyMode, error) || !whole.Write(bytes.data(), bytes.size(), error) ||
        !whole.SyncAndClose(error))
        return false;
    const std::size_t limit = FileNames::NameLimitOf(FileNames::FolderOf(place));
    for (int serial = 1; serial <= kMaxCopies; ++serial) {
        const std::string name = CopyName(place, serial, keptTail, limit);
        if (whole.Place(name, false, error)) {
            path = name;
            // Named on the disk before the file is touched.
            int unsynced = 0;
            FolderEntries::SyncFolderOf(path, unsynced);
            return true;
        }
        if (error != EEXIST)
            return false;
    }
    return false;
}

bool BeforeSaveCopy::Remove() {
    if (path.empty())
        return true;
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return false;
    int unsynced = 0;
    FolderEntries::SyncFolderOf(path, unsynced);
    path.clear();
    return true;
}

std::vector<std::string> BeforeSaveCopy::Left(const std::string& target, const std::string& copyFolder) {
    std::vector<std::string> found;
    const auto lookIn = [&found](const std::string& place, std::size_t keptTail) {
        const std::size_t limit = FileNames::NameLimitOf(FileNames::FolderOf(place));
        for (int serial = 1; serial <= kMaxCopies; ++serial) {
            const std::string name = CopyName(place, serial, keptTail, limit);
            struct stat info;
            if (::lstat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode))
                found.push_back(name);
        }
    };
    lookIn(target, 0);
    if (!copyFolder.empty())
        lookIn(InCopyFolder(target, copyFolder), kHashTail);
    return found;
}
