#pragma once
// What the user reads of the saves in place that stopped half way
// (StoppedSaves): each file, and the files that hold the text from before
// its save; the files written since their save stopped, whose copies hold
// an older text; the files under a copy's name that no note records; and
// the notes of such saves that cannot be used. Gathered from the start-up's
// look at every note and from a load of a file; shown at start-up and after
// the editor's "ファイルから読込". GUI thread.
#include "platform/StoppedSaves.h"

#include <wx/string.h>

#include <string>
#include <vector>

class StoppedSaveNotice {
public:
    void Add(const StoppedSaves::Found& found) { this->found.Add(found); }
    bool Empty() const { return found.Empty(); }

    // The copies named as holding the text from before a save that did not
    // finish, in the order found.
    std::vector<std::string> Copies() const;
    // Empty when there is nothing to tell.
    wxString Text() const;

private:
    StoppedSaves::Found found;
};
