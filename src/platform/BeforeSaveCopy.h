#pragma once
// The copy of a file's text that a save makes before it writes the file in
// place, so that a save stopped half way (a kill, a power cut) leaves the
// text from before it somewhere whole, and the next start can say where.
// Named after the file with ".before-save" ("-2", "-3", ... when that name
// is taken): beside the file where its folder lets names change, otherwise
// in the user's copy folder (StateFolder), where the name holds a short hash
// of the file's full path too, as files of one name in several folders
// meet there. The text is written and synced under a temporary name first
// (SiblingFile, which a kill leaves behind as it is) and takes the copy's
// name whole, never one already there: a copy found under such a name holds
// a whole text from before a save that did not remove it, and no later
// save overwrites it. The start-up check (Left) looks for the same names,
// without listing a folder. One object, one thread.
#include <string>
#include <vector>

class BeforeSaveCopy {
public:
    // Names tried in each place, and looked for.
    static constexpr int kMaxCopies = 100;

    BeforeSaveCopy() = default;
    // A copy made stays unless removed: the old text is not dropped by
    // accident.
    ~BeforeSaveCopy() = default;
    BeforeSaveCopy(const BeforeSaveCopy&) = delete;
    BeforeSaveCopy& operator=(const BeforeSaveCopy&) = delete;

    // Copies bytes, the text of the file target, beside it, else in
    // copyFolder (made 0700 when missing; empty: none). False when neither
    // took it, with error holding the errno of the last failure.
    bool Make(const std::string& target, const std::string& bytes, const std::string& copyFolder, int& error);
    // Empty when no copy was made or it is removed.
    const std::string& Path() const { return path; }
    // Removes the copy once the save it was made for is done; false when it
    // stays.
    bool Remove();

    // The copies of target's text that saves left, beside it and in
    // copyFolder, in the order of their names.
    static std::vector<std::string> Left(const std::string& target, const std::string& copyFolder);

private:
    bool MakeAs(const std::string& place, std::size_t keptTail, const std::string& bytes, int& error);

    std::string path;
};
