/*
 * Writes a whole copy of a file's text under a SiblingFile temporary name, syncs it, records its
 * Identity and picks the first free copy name. The caller then saves What() and calls Place(),
 * which renames the copy into that name without replacing a file and syncs the folder; Remove()
 * undoes either stage. Left, IsNameFor and ReadText build the same candidate names from PlacesOf
 * and NamesIn. This lets the writer and a later start-up agree on where copies are without listing
 * any folder.
 */
#include "platform/BeforeSaveCopy.h"

#include "platform/FileIdentity.h"
#include "platform/FileNames.h"
#include "platform/FolderEntries.h"
#include "platform/OwnFile.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// The temporary file and the copy are readable and writable only by their owner.
constexpr mode_t kOwnOnlyMode = 0600;

// Serial 1 gives ".before-save", serial 2 gives ".before-save-2", and so on up to kMaxCopies.
std::string Tag(int serial) {
    return serial == 1 ? std::string(".before-save") : ".before-save-" + std::to_string(serial);
}

// place: a path whose folder holds the copy and whose name it bears.
std::string CopyName(const std::string& place, int serial, std::size_t keptTail, std::size_t limit) {
    // limit is the name-length limit of the copy's folder; keptTail is how much of the name's end
    // a cut must spare.
    return FileNames::InFolder(FileNames::FolderOf(place),
                               FileNames::Tagged(FileNames::NameOf(place), Tag(serial), limit, keptTail));
}

// FNV-1a: short, and the same in every build.
std::string ShortHash(const std::string& text) {
    // Each byte is XORed in unsigned and then multiplied in. The 32-bit result is printed as eight
    // zero-padded lowercase hex digits, which with the dot make up kStateNameTail.
    std::uint32_t hash = 2166136261u;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(hash));
    return digits;
}

// Every name a copy of target's text takes in the place given.
std::vector<std::string> NamesIn(const std::string& place, std::size_t keptTail) {
    // The limit is fetched once per place, so every serial is cut to the same limit; names[serial
    // - 1] holds that serial's name.
    const std::size_t limit = FileNames::NameLimitOf(FileNames::FolderOf(place));
    std::vector<std::string> names;
    for (int serial = 1; serial <= BeforeSaveCopy::kMaxCopies; ++serial)
        names.push_back(CopyName(place, serial, keptTail, limit));
    return names;
}

// The places a copy of target's text may be in, with the tail their names
// keep when cut.
std::vector<std::pair<std::string, std::size_t>> PlacesOf(const std::string& target, const StateFolder& stateFolder) {
    // The place beside the target comes first, with tail 0, then each present state folder in
    // Present() order; Left reports copies in this order.
    std::vector<std::pair<std::string, std::size_t>> places{{target, 0}};
    for (const std::string& folder : stateFolder.Present())
        places.emplace_back(BeforeSaveCopy::InStateFolder(target, folder), BeforeSaveCopy::kStateNameTail);
    return places;
}

}  // namespace

// The recorded fields, as a regular file, are compared with the stat's facts under the
// kWrittenOnce match.
bool BeforeSaveCopy::Identity::Of(const struct stat& info) const {
    return FileIdentity::Same({S_IFREG, device, inode, size, modified}, FileIdentity::Facts::Of(info),
                              FileIdentity::Match::kWrittenOnce);
}

BeforeSaveCopy::Identity BeforeSaveCopy::Identity::From(const struct stat& info) {
    Identity identity;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    identity.size = info.st_size;
    identity.modified = info.st_mtim;
    return identity;
}

// Only the folder is resolved, so a link named by target itself is not followed. If the folder
// cannot be resolved, an absolute target is returned as it is; a relative one is joined to the
// working folder, or returned unchanged if getcwd fails.
std::string BeforeSaveCopy::FullPath(const std::string& target) {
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

std::string BeforeSaveCopy::InStateFolder(const std::string& target, const std::string& folder) {
    // The full-path hash gives same-named files from different folders different names, and is the
    // same whether target was given relative or absolute.
    return FileNames::InFolder(folder, FileNames::NameOf(target) + "." + ShortHash(FullPath(target)));
}

bool BeforeSaveCopy::Write(const std::string& target, const std::string& bytes, const StateFolder& stateFolder,
                           std::vector<FileOutcome::Place>& refusals) {
    // Name() and Path() are cleared first, so a failed Write leaves both empty.
    path.clear();
    name.clear();
    // Resetting place, keptTail and serial makes FindFreeName start at serial 1 for this place.
    // The Identity is taken by fstat after the whole write and before the descriptor is closed.
    const auto writeAs = [this, &bytes](const std::string& at, std::size_t tail, int& error) {
        place = at;
        keptTail = tail;
        serial = 0;
        struct stat info;
        if (!whole.CreateTemporary(place, kOwnOnlyMode, error) || !whole.Write(bytes.data(), bytes.size(), error))
            return false;
        if (::fstat(whole.Fd(), &info) != 0) {
            error = errno;
            return false;
        }
        identity = Identity::From(info);
        if (!whole.SyncAndClose(error))
            return false;
        // Having every one of the kMaxCopies names taken is reported as EEXIST.
        if (!FindFreeName()) {
            error = EEXIST;
            return false;
        }
        return true;
    };
    const std::string besideFolder = FileNames::FolderOf(target);
    // The copy is written beside the target only when its folder lets names change; otherwise that
    // refusal is recorded and the state folder is tried.
    int error = FolderEntries::NameChangeRefusal(besideFolder);
    if (error == 0 && writeAs(target, 0, error))
        return true;
    refusals.push_back({besideFolder, error});
    int ignored = 0;
    // Its error is ignored because the state-folder attempt follows either way.
    static_cast<void>(whole.Remove(ignored));  // what the failed write left beside
    const std::string folder = stateFolder.Usable(refusals);
    if (folder.empty())
        return false;
    error = 0;
    if (writeAs(InStateFolder(target, folder), kStateNameTail, error))
        return true;
    refusals.push_back({folder, error});
    return false;
}

bool BeforeSaveCopy::FindFreeName() {
    const std::vector<std::string> names = NamesIn(place, keptTail);
    // Counting resumes after the last serial tried, so after an EEXIST from Place the taken name
    // is skipped. A name counts as free only when lstat reports ENOENT, so a dangling link or any
    // other lstat error passes over that name.
    for (++serial; serial <= kMaxCopies; ++serial) {
        struct stat info;
        if (::lstat(names[serial - 1].c_str(), &info) != 0 && errno == ENOENT) {
            name = names[serial - 1];
            return true;
        }
    }
    name.clear();
    return false;
}

std::string BeforeSaveCopy::Folder() const { return FileNames::FolderOf(place); }

bool BeforeSaveCopy::Place(int& error) {
    if (name.empty()) {
        error = EEXIST;
        return false;
    }
    // The false argument forbids replacing a file; on EEXIST the next free name is looked up for a
    // retry.
    if (!whole.Place(name, false, error)) {
        if (error == EEXIST)
            static_cast<void>(FindFreeName());  // none left: Name() empties
        return false;
    }
    // path is set so that unlink can use it; if the folder sync fails it is cleared again, so
    // Path() names no copy.
    path = name;
    // A name the folder may not hold after a power cut is no copy to rely on.
    if (!FolderEntries::SyncFolderOf(path, error)) {
        ::unlink(path.c_str());
        path.clear();
        return false;
    }
    return true;
}

bool BeforeSaveCopy::Remove() {
    int error = 0;
    // Not yet placed: only the temporary file is removed.
    if (path.empty())
        return whole.Remove(error);
    // On failure path is kept, so Path() still names the copy that stays.
    if (!FolderEntries::RemoveDurably(path, error))
        return false;
    path.clear();
    return true;
}

std::vector<std::string> BeforeSaveCopy::Left(const std::string& target, const StateFolder& stateFolder) {
    std::vector<std::string> found;
    for (const auto& [at, tail] : PlacesOf(target, stateFolder))
        for (const std::string& copy : NamesIn(at, tail)) {
            struct stat info;
            // lstat with S_ISREG means a link or folder under a copy name is not reported.
            if (::lstat(copy.c_str(), &info) == 0 && S_ISREG(info.st_mode))
                found.push_back(copy);
        }
    return found;
}

bool BeforeSaveCopy::ReadText(const std::string& copy, const Identity& is, std::string& text) {
    struct stat info;
    int error = 0;
    // A negative recorded size is refused before the cast. The read is bounded by the recorded
    // size, and then both the Identity and the length must match, so a replaced or shortened file
    // is refused.
    return is.size >= 0 &&
           OwnFile::Read(copy, static_cast<std::size_t>(is.size), text, info, error) == OwnFile::Reading::kRead &&
           is.Of(info) && text.size() == static_cast<std::size_t>(is.size);
}

bool BeforeSaveCopy::IsNameFor(const std::string& target, const std::string& candidate,
                               const StateFolder& stateFolder) {
    // Checks the same names Left looks for, by exact string equality, so candidate must be spelled
    // as these names are built.
    for (const auto& [at, tail] : PlacesOf(target, stateFolder))
        for (const std::string& copy : NamesIn(at, tail))
            if (copy == candidate)
                return true;
    return false;
}
