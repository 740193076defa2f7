#pragma once
// The note a save in place leaves in the user's StateFolder while it writes
// a file in place: which file (its full path, and the file itself: its
// device and inode, so that any of its names finds the note), what the save
// writes into it (TextBlocks: what tells the new text from any other, the
// old one being whole in the copy), and where its old text's copy is (the
// copy's full path and what it is on the disk, BeforeSaveCopy::Identity),
// so that the next start, in whatever folder, can name every save of this
// user's that stopped half way and say what the file holds now, and a later
// save of the file can tell the copy for its own. Written and synced, with
// its folder, before the copy takes its name and the file is touched;
// removed once the copy is. One short text of lines, the paths escaped, in
// a file named after the file (BeforeSaveCopy::InStateFolder) with
// ".save-note" ("-2", ... when taken); its first line names its form. What
// the program reads back of it is input like any other: it may be edited,
// copied from elsewhere, stale, or another instance's (StoppedSaves
// decides); a note of the earlier form, which named the file by its path
// alone, is told apart and never acted on. One object, one thread.
#include "platform/BeforeSaveCopy.h"
#include "platform/StateFolder.h"
#include "platform/TextBlocks.h"

#include <sys/stat.h>

#include <string>
#include <vector>

class SaveNote {
public:
    // A file on the disk: its device and inode. A live file's are its
    // own, so a file that has them now is the one recorded, or the one
    // recorded is gone.
    struct FileIs {
        dev_t device = 0;
        ino_t inode = 0;
        static FileIs Of(const struct stat& info);
        bool Is(const struct stat& info) const;
        // Whether path names that file now (its last part not followed).
        bool At(const std::string& path) const;
    };

    struct Content {
        std::string file;  // full paths
        FileIs fileIs;
        TextBlocks written;
        std::string copy;
        BeforeSaveCopy::Identity copyIs;
    };

    SaveNote() = default;
    // A note written stays unless removed: it outlives a save stopped half
    // way, which is what it is for.
    ~SaveNote() = default;
    SaveNote(const SaveNote&) = delete;
    SaveNote& operator=(const SaveNote&) = delete;

    // Writes content into folder and syncs it and the folder; false with
    // error holding the errno when it is not known to be on the disk (then
    // nothing of it stays).
    bool Write(const Content& content, const std::string& folder, int& error);
    // Removes the note and syncs its folder; false when it stays.
    bool Remove();
    // Empty when none was written, or it is removed.
    const std::string& Path() const { return path; }

    // The files in each of stateFolder's folders that are there whose names
    // are those of notes.
    static std::vector<std::string> List(const StateFolder& stateFolder);
    // Reads the note at path. kUnreadable: error holds the errno;
    // kMalformed: the text is no whole note of this program's;
    // kEarlierForm: a whole note of the earlier form (content not filled).
    enum class Reading { kRead, kUnreadable, kMalformed, kEarlierForm };
    static Reading Read(const std::string& path, Content& content, int& error);
    // Removes the note at path, found spent (its copy gone), when it is a
    // plain file of this user's; then syncs its folder.
    static void RemoveSpent(const std::string& path);

    // The note's text, and back (kRead, kMalformed or kEarlierForm).
    static std::string Text(const Content& content);
    static Reading Parse(const std::string& text, Content& content);

private:
    std::string path;
};
