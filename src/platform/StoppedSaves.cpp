#include "platform/StoppedSaves.h"

#include "platform/BeforeSaveCopy.h"
#include "platform/CheckedRemoval.h"
#include "platform/FileBytes.h"
#include "platform/FolderEntries.h"
#include "platform/LockedFile.h"
#include "platform/SaveNote.h"
#include "platform/SiblingFile.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using State = StoppedSaves::Save::State;

// What a readable note comes to, with its copy looked at now, under its
// name or under the name a retire moves it to.
enum class Verdict { kStopped, kSpent, kRetiring, kNotItsCopy, kAsideNotItsCopy, kCopyUnseen };

// The name a retire gives a copy before it removes it: a stop between the
// two leaves the copy there, for the next look.
std::string AsideOf(const std::string& copy) { return SiblingFile::PathFor(copy, ".retired"); }

Verdict Judge(const SaveNote::Content& content, const StateFolder& stateFolder, struct stat& copy, int& error) {
    const bool named = BeforeSaveCopy::IsNameFor(content.file, content.copy, stateFolder);
    if (::lstat(content.copy.c_str(), &copy) == 0)
        return named && content.copyIs.Of(copy) ? Verdict::kStopped : Verdict::kNotItsCopy;
    error = errno;
    if (error != ENOENT)
        return Verdict::kCopyUnseen;
    if (!named)
        return Verdict::kSpent;
    if (::lstat(AsideOf(content.copy).c_str(), &copy) == 0)
        return content.copyIs.Of(copy) ? Verdict::kRetiring : Verdict::kAsideNotItsCopy;
    error = errno;
    return error == ENOENT ? Verdict::kSpent : Verdict::kCopyUnseen;
}

// Removes the copy the note recorded, and only that file, this user's
// (CheckedRemoval: moved aside first and looked at there); one a retire
// that stopped moved aside is removed from there. False, with error, when
// it stays.
bool RemoveCopy(const SaveNote::Content& content, int& error) {
    const std::string aside = AsideOf(content.copy);
    const CheckedRemoval::IsIt recorded = [&content](const struct stat& there) {
        return content.copyIs.Of(there) && there.st_uid == ::geteuid();
    };
    CheckedRemoval::Result result = CheckedRemoval::Remove(content.copy, aside, recorded);
    if (result.outcome == CheckedRemoval::Outcome::kAbsent)
        result = CheckedRemoval::Remove(aside, aside, recorded);
    switch (result.outcome) {
    case CheckedRemoval::Outcome::kRemoved:
        return FolderEntries::SyncFolderOf(aside, error);
    case CheckedRemoval::Outcome::kAbsent:
        error = ENOENT;
        return false;
    case CheckedRemoval::Outcome::kNotIt:
    case CheckedRemoval::Outcome::kNotItAside:
        // Not the copy recorded, or not this user's: where yet another file
        // took the name meanwhile, it stays aside, whole, and the next look
        // names it.
        error = EPERM;
        return false;
    case CheckedRemoval::Outcome::kStayed:
    case CheckedRemoval::Outcome::kKept:
    case CheckedRemoval::Outcome::kKeptAside:
        break;
    }
    error = result.error;
    return false;
}

// What the file (fd, open on it; -1: none) holds against what the stopped
// save wrote: the old text is whole in the copy. Where nothing can be read,
// nothing tells that it was written since.
State StateOf(const SaveNote::Content& content, int fd) {
    std::string now;
    std::string old;
    int error = 0;
    const std::uintmax_t longer = std::max<std::uintmax_t>(content.written.Size(), content.copyIs.size);
    if (fd < 0 || longer >= std::numeric_limits<std::size_t>::max() ||
        !FileBytes::ReadUpTo(fd, static_cast<std::size_t>(longer), now, error) ||
        !BeforeSaveCopy::ReadText(content.copy, content.copyIs, old))
        return State::kStopped;
    return content.written.Of(now, old) == TextBlocks::Holding::kOther ? State::kWrittenSince : State::kStopped;
}

void Decide(const std::string& note, const SaveNote::Content& content, const StateFolder& stateFolder, int fd,
            StoppedSaves::Found& found) {
    using Why = StoppedSaves::Unread::Why;
    struct stat copy;
    int error = 0;
    const Verdict verdict = Judge(content, stateFolder, copy, error);
    switch (verdict) {
    case Verdict::kStopped:
        found.saves.push_back({StateOf(content, fd), content.file, content.copy});
        break;
    case Verdict::kSpent:
        // The save went as far as removing its copy (or the user removed
        // it): nothing is left to tell.
        SaveNote::RemoveSpent(note);
        break;
    case Verdict::kRetiring:
        // A whole save retired it, and stopped: the retire is finished.
        if (RemoveCopy(content, error))
            SaveNote::RemoveSpent(note);
        else
            found.unread.push_back({Why::kAsideNotRemoved, note, error, AsideOf(content.copy)});
        break;
    case Verdict::kNotItsCopy:
        found.unread.push_back({Why::kNotItsCopy, note, 0, std::string()});
        break;
    case Verdict::kAsideNotItsCopy:
        found.unread.push_back({Why::kAsideNotItsCopy, note, 0, AsideOf(content.copy)});
        break;
    case Verdict::kCopyUnseen:
        found.unread.push_back({Why::kUnreadable, note, error, std::string()});
        break;
    }
    // Another file a retire moved aside and could not move back.
    struct stat aside;
    if ((verdict == Verdict::kStopped || verdict == Verdict::kNotItsCopy) &&
        ::lstat(AsideOf(content.copy).c_str(), &aside) == 0)
        found.unread.push_back({Why::kAsideNotItsCopy, note, 0, AsideOf(content.copy)});
}

}  // namespace

void StoppedSaves::Found::Add(const Found& more) {
    for (const Save& save : more.saves) {
        bool known = false;
        for (const Save& here : saves)
            known = known || (here.file == save.file && here.copy == save.copy);
        if (!known)
            saves.push_back(save);
    }
    for (const Unread& note : more.unread) {
        bool known = false;
        for (const Unread& here : unread)
            known = known || here.note == note.note;
        if (!known)
            unread.push_back(note);
    }
}

StoppedSaves::Found StoppedSaves::Of(const std::string& target, int fd, const StateFolder& stateFolder) {
    Found found;
    struct stat file;
    const bool open = fd >= 0 && ::fstat(fd, &file) == 0;
    // The copies this file's notes record: none of them is one no note records.
    std::vector<std::string> recorded;
    for (const std::string& note : SaveNote::List(stateFolder)) {
        SaveNote::Content content;
        int error = 0;
        // A note that cannot be read names no file: the start-up names it.
        if (SaveNote::Read(note, content, error) != SaveNote::Reading::kRead)
            continue;
        // Under this name, or this file under another name: a live file's
        // inode is its own, so the file recorded is this one, or gone (then
        // what this file holds tells that it was written since).
        if (content.file != target && !(open && content.fileIs.Is(file)))
            continue;
        recorded.push_back(content.copy);
        Decide(note, content, stateFolder, fd, found);
    }
    // A copy under a name of the file's own that no note of it records.
    for (const std::string& copy : BeforeSaveCopy::Left(target, stateFolder))
        if (std::find(recorded.begin(), recorded.end(), copy) == recorded.end())
            found.saves.push_back({State::kUnrecorded, target, copy});
    return found;
}

StoppedSaves::Found StoppedSaves::Everywhere(const StateFolder& stateFolder, std::chrono::milliseconds wait) {
    Found found;
    for (const std::string& note : SaveNote::List(stateFolder)) {
        SaveNote::Content content;
        int error = 0;
        switch (SaveNote::Read(note, content, error)) {
        case SaveNote::Reading::kRead:
            break;
        case SaveNote::Reading::kUnreadable:
            found.unread.push_back({Unread::Why::kUnreadable, note, error, std::string()});
            continue;
        case SaveNote::Reading::kMalformed:
            found.unread.push_back({Unread::Why::kMalformed, note, 0, std::string()});
            continue;
        case SaveNote::Reading::kEarlierForm:
            found.unread.push_back({Unread::Why::kEarlierForm, note, 0, std::string()});
            continue;
        }
        LockedFile file(LockedFile::Use::kRead, wait);
        FileOutcome outcome;
        // A file that cannot be opened is decided all the same: no save
        // writes it either.
        if (!file.Open(content.file, std::numeric_limits<std::uintmax_t>::max(), outcome) &&
            outcome.kind == FileOutcome::Kind::Busy)
            continue;
        Decide(note, content, stateFolder, file.Fd(), found);
    }
    return found;
}

void StoppedSaves::Retire(const std::string& target, const struct stat& read, const StateFolder& stateFolder) {
    for (const std::string& note : SaveNote::List(stateFolder)) {
        SaveNote::Content content;
        int error = 0;
        // This file: the one read, under target (which a rename gave a new
        // file now) or under a name that still gives it.
        if (SaveNote::Read(note, content, error) != SaveNote::Reading::kRead || !content.fileIs.Is(read) ||
            (content.file != target && !content.fileIs.At(content.file)))
            continue;
        struct stat copy;
        switch (Judge(content, stateFolder, copy, error)) {
        case Verdict::kStopped:
        case Verdict::kRetiring:
            if (copy.st_uid == ::geteuid() && RemoveCopy(content, error))
                SaveNote::RemoveSpent(note);
            break;
        case Verdict::kSpent:
            SaveNote::RemoveSpent(note);
            break;
        case Verdict::kNotItsCopy:
        case Verdict::kAsideNotItsCopy:
        case Verdict::kCopyUnseen:
            break;
        }
    }
}
