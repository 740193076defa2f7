#pragma once
// The copy of a file's text that a save makes before it writes the file in
// place, so that a save stopped half way (a kill, a power cut) leaves the
// text from before it somewhere whole, and the next start can say where.
// Named after the file with ".before-save" ("-2", "-3", ... when that name
// is taken): beside the file where its folder lets names change, otherwise
// in the user's StateFolder, where the name holds a short hash of the
// file's full path too, as files of one name in several folders meet there.
// The text is written and synced under a temporary name first (SiblingFile,
// which a kill leaves behind as it is); the writer then records what the
// copy is (Identity, in its SaveNote) before the copy takes its name, whole,
// never one already there; and a copy counts only once its folder is synced
// with the name in it. So a copy found under such a name holds a whole text
// from before a save that did not remove it, and no later save overwrites
// it. The start-up and a load look for the same names, without listing a
// folder. One object, one thread.
#include "platform/FileOutcome.h"
#include "platform/SiblingFile.h"
#include "platform/StateFolder.h"

#include <sys/stat.h>

#include <string>
#include <vector>

class BeforeSaveCopy {
public:
    // Names tried in each place, and looked for.
    static constexpr int kMaxCopies = 100;
    // The end of an InStateFolder name that a cut of a longer one spares:
    // "." and the hash's eight hexadecimal digits.
    static constexpr std::size_t kStateNameTail = 9;

    // What a copy is on the disk, as its writer records it: the file under
    // a copy's name is the one recorded only while all of this holds (the
    // copy is never written again, and its inode alone may be given to a
    // later file).
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        struct timespec modified = {};
        bool Of(const struct stat& info) const;
        static Identity From(const struct stat& info);
    };

    BeforeSaveCopy() = default;
    // A copy that took its name stays unless removed: the old text is not
    // dropped by accident. One that did not is removed.
    ~BeforeSaveCopy() = default;
    BeforeSaveCopy(const BeforeSaveCopy&) = delete;
    BeforeSaveCopy& operator=(const BeforeSaveCopy&) = delete;

    // Writes bytes, the text of the file target, and syncs them under a
    // temporary name beside target, else in stateFolder's usable folder.
    // False when neither takes it; refusals then says why for each place.
    bool Write(const std::string& target, const std::string& bytes, const StateFolder& stateFolder,
               std::vector<FileOutcome::Place>& refusals);
    // The name the copy is to take: the first free one of its place.
    const std::string& Name() const { return name; }
    const Identity& What() const { return identity; }
    // The folder the copy is written in.
    std::string Folder() const;
    // Gives the copy its Name(), never over a file there, and syncs the
    // folder. False with error otherwise: EEXIST when the name was taken
    // meanwhile (Name() is then the next free one, to be tried again, or
    // empty when every name is taken); another errno when the copy cannot
    // be relied on (it is then removed).
    bool Place(int& error);
    // The copy's path once it took its name; empty before, or once removed.
    const std::string& Path() const { return path; }
    // Removes the copy, whether it took its name or not: the save it was
    // made for is done, or cannot rely on it; a name it took is synced out
    // of the folder. False when it stays.
    bool Remove();

    // The copies of target's text that saves left, beside it and in each of
    // stateFolder's folders that is there, in the order of their names.
    static std::vector<std::string> Left(const std::string& target, const StateFolder& stateFolder);
    // Reads the copy at path while it is the one is describes (opened
    // without following a link); false otherwise, or when it cannot be read.
    static bool ReadText(const std::string& path, const Identity& is, std::string& text);
    // Whether path is one of the names a copy of target's text takes.
    static bool IsNameFor(const std::string& target, const std::string& path, const StateFolder& stateFolder);
    // target's file name with the hash of its full path, in folder: where
    // what concerns target goes in a state folder, with a tag after it.
    static std::string InStateFolder(const std::string& target, const std::string& folder);
    // The file's path from the root, its folder's links followed, as both a
    // save and a start-up find it.
    static std::string FullPath(const std::string& target);

private:
    bool FindFreeName();

    SiblingFile whole;
    std::string place;  // a path whose folder holds the copy and whose name it bears
    std::size_t keptTail = 0;
    int serial = 0;
    std::string name;
    Identity identity;
    std::string path;
};
