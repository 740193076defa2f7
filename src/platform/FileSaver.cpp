#include "platform/FileSaver.h"

#include "platform/AttributeCopy.h"
#include "platform/BeforeSaveCopy.h"
#include "platform/FileBytes.h"
#include "platform/FileNames.h"
#include "platform/FileSizeSignal.h"
#include "platform/FolderEntries.h"
#include "platform/InPlaceWriter.h"
#include "platform/SaveNote.h"
#include "platform/SiblingFile.h"
#include "platform/StoppedSaves.h"

#include <cerrno>

namespace {

constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask
// The new text until it takes the old file's mode.
constexpr mode_t kOwnOnlyMode = 0600;

}  // namespace

FileSaver::FileSaver(const wxString& path, StateFolder stateFolder, SaveConsent consent)
    : path(path),
      stateFolder(std::move(stateFolder)),
      consent(consent),
      file(LockedFile::Use::kWrite, kLockWait, consent.withoutLock) {}

FileSaver::~FileSaver() = default;

bool FileSaver::Fail(Outcome::Kind kind, int error) {
    outcome.kind = kind;
    outcome.error = error;
    return false;
}

bool FileSaver::Open(std::uintmax_t maxBytes) {
    outcome = Outcome();
    opened = false;
    oldText.clear();
    // A file-size limit must fail the write, not end the program half way.
    IgnoreFileSizeSignal();
    if (!file.Open(path, maxBytes, outcome) || !file.Read(oldText, outcome))
        return false;
    target = file.Target();
    fullTarget = BeforeSaveCopy::FullPath(target);
    opened = true;
    return true;
}

bool FileSaver::Unchanged() const {
    // A lock file someone broke for stale is a lock another save may hold
    // now: nothing is written under it.
    if (!file.StillAt() || !file.StillHeld())
        return false;
    std::string now;
    int error = 0;
    return FileBytes::ReadUpTo(file.Fd(), oldText.size(), now, error) && now == oldText;
}

bool FileSaver::Save(const std::string& bytes) {
    // Only a file read whole, or none, is written: its text is what the new
    // one is made from, and what goes back if the write fails.
    if (!opened)
        return false;
    outcome = Outcome();
    const SaveRoute::Found found{file.Exists(), file.Exists() ? file.Info().st_nlink : 0,
                                 FolderEntries::NameChangeRefusal(FileNames::FolderOf(target))};
    switch (SaveRoute::First(found)) {
    case SaveRoute::Way::NewFile:
        return SaveNew(bytes);
    case SaveRoute::Way::Fail:
        return Fail(Outcome::Kind::Refused, found.folderRefusal);
    case SaveRoute::Way::InPlace:
        return SaveInPlace(bytes);
    case SaveRoute::Way::Rename:
        break;
    }
    SaveRoute::Step step = SaveRoute::Step::CreateTemporary;
    int error = 0;
    switch (SaveByRename(bytes, step, error)) {
    case Renamed::Done:
        return Done();
    case Renamed::Changed:
        return Fail(Outcome::Kind::Changed, 0);
    case Renamed::Failed:
        break;
    }
    if (SaveRoute::After(step, error) != SaveRoute::Way::InPlace)
        return Fail(Outcome::Kind::Refused, error);
    return SaveInPlace(bytes);
}

bool FileSaver::Done() {
    // Under the lock still: no save of the file is under way but this one,
    // so what earlier saves left is of saves that stopped. A file made new
    // had none that this save can tell for its own.
    if (file.Exists())
        StoppedSaves::Retire(fullTarget, file.Info(), stateFolder);
    return true;
}

bool FileSaver::SaveNew(const std::string& bytes) {
    SiblingFile fresh;
    int error = 0;
    if (!fresh.CreateTemporary(target, kNewFileMode, error) || !fresh.Write(bytes.data(), bytes.size(), error) ||
        !fresh.SyncAndClose(error))
        return Fail(Outcome::Kind::Refused, error);
    // A file that came meanwhile is someone else's: never replaced.
    if (!fresh.Place(target, false, error))
        return Fail(error == EEXIST ? Outcome::Kind::Changed : Outcome::Kind::Refused, error);
    // The save is done; a folder that cannot be flushed does not undo it.
    int unsynced = 0;
    static_cast<void>(FolderEntries::SyncFolderOf(target, unsynced));
    return Done();
}

FileSaver::Renamed FileSaver::SaveByRename(const std::string& bytes, SaveRoute::Step& step, int& error) {
    using Step = SaveRoute::Step;
    SiblingFile fresh;
    step = Step::CreateTemporary;
    if (!fresh.CreateTemporary(target, kOwnOnlyMode, error))
        return Renamed::Failed;
    step = Step::GiveAttributes;
    if (!AttributeCopy::Give(file.Fd(), file.Info(), fresh.Fd())) {
        error = EPERM;
        return Renamed::Failed;
    }
    step = Step::WriteTemporary;
    if (!fresh.Write(bytes.data(), bytes.size(), error) || !fresh.SyncAndClose(error))
        return Renamed::Failed;
    if (!Unchanged())
        return Renamed::Changed;
    step = Step::Rename;
    if (!fresh.Place(target, true, error))
        return Renamed::Failed;
    // The save is done; a folder that cannot be flushed does not undo it.
    int unsynced = 0;
    static_cast<void>(FolderEntries::SyncFolderOf(target, unsynced));
    return Renamed::Done;
}

bool FileSaver::NoteAndName(BeforeSaveCopy& copy, SaveNote& note, const std::string& bytes,
                            std::vector<FileOutcome::Place>& refusals) {
    // A copy no note records is one that no start in another folder names:
    // without a state folder there is none.
    const std::string folder = stateFolder.Usable(refusals);
    if (folder.empty())
        return false;
    SaveNote::Content content;
    content.file = fullTarget;
    content.fileIs = SaveNote::FileIs::Of(file.Info());
    content.written = TextBlocks(bytes, oldText.size());
    content.copyIs = copy.What();
    // Each turn follows a name another took meanwhile: at most one a name.
    for (;;) {
        int error = 0;
        content.copy = copy.Name();
        if (!note.Write(content, folder, error)) {
            refusals.push_back({folder, error});
            return false;
        }
        if (copy.Place(error))
            return true;
        note.Remove();
        if (error != EEXIST || copy.Name().empty()) {
            refusals.push_back({copy.Folder(), error});
            return false;
        }
    }
}

bool FileSaver::SaveInPlace(const std::string& bytes) {
    BeforeSaveCopy copy;
    SaveNote note;
    std::vector<FileOutcome::Place> refusals;
    const bool copied =
        copy.Write(fullTarget, oldText, stateFolder, refusals) && NoteAndName(copy, note, bytes, refusals);
    // Without a copy anywhere, and its note, the old text is kept in memory
    // alone, for a write that fails; a stop half way would lose it.
    if (!copied) {
        static_cast<void>(copy.Remove());
        if (!consent.withoutCopy) {
            outcome.asked.withoutCopy = true;
            outcome.noCopy = refusals;
            return Fail(Outcome::Kind::ConsentNeeded, 0);
        }
    }
    // Just before the write: under the lock no save of this program writes
    // the file meanwhile, another program may have.
    if (!Unchanged()) {
        if (copy.Remove())
            note.Remove();
        return Fail(Outcome::Kind::Changed, 0);
    }
    InPlaceWriter::Failure failure;
    if (InPlaceWriter::Write(file.Fd(), bytes, oldText, failure)) {
        // The file is synced whole: the copy goes, then the note that names it.
        if (copy.Remove())
            note.Remove();
        return Done();
    }
    if (failure.partlyWritten) {
        // Both stay: the next start names the copy, as the outcome does now.
        outcome.partlyWritten = true;
        outcome.oldTextCopy = copy.Path();
    } else if (copy.Remove()) {
        note.Remove();
    }
    return Fail(Outcome::Kind::Refused, failure.error);
}
