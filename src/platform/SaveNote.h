#pragma once
// The note a save in place leaves in the user's StateFolder while it writes
// a file in place: which file (its full path) and where its old text's copy
// is (the copy's full path and what it is on the disk,
// BeforeSaveCopy::Identity), so that the next start, in whatever folder,
// can name every save of this user's that stopped half way, and a later
// save of the file can tell the copy for its own. Written and synced, with
// its folder, before the copy takes its name and the file is touched;
// removed once the copy is. One short text of lines, the paths escaped, in
// a file named after the file (BeforeSaveCopy::InStateFolder) with
// ".save-note" ("-2", ... when taken). What the program reads back of it is
// input like any other: it may be edited, copied from elsewhere, stale, or
// another instance's (StoppedSaves decides). One object, one thread.
#include "platform/BeforeSaveCopy.h"
#include "platform/StateFolder.h"

#include <string>
#include <vector>

class SaveNote {
public:
    struct Content {
        std::string file;  // full paths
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
    // kMalformed: the text is no whole note of this program's.
    enum class Reading { kRead, kUnreadable, kMalformed };
    static Reading Read(const std::string& path, Content& content, int& error);
    // Removes the note at path, found spent (its copy gone), when it is a
    // plain file of this user's; then syncs its folder.
    static void RemoveSpent(const std::string& path);

    // The note's text, and back.
    static std::string Text(const Content& content);
    static bool Parse(const std::string& text, Content& content);

private:
    std::string path;
};
