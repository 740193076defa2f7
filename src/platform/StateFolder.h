#pragma once
// The folder of this user's own where the settings writer keeps what a
// save in place must leave for a stop half way (the old text's copy when
// the file's own folder takes no new name, the save's note): as the XDG
// rules have it, $XDG_STATE_HOME/quorvelix, and where that is not set, not
// an absolute path or cannot be used, ~/.local/state/quorvelix. A HOME that
// names the root folder (root's, where a service or a container gives it no
// other) gives none: nothing of this program's goes into the root folder.
// The only place the program reads its environment. Any thread.
#include "platform/FileOutcome.h"

#include <string>
#include <vector>

class StateFolder {
public:
    // This user's candidates, in order, from the environment.
    static StateFolder OfThisUser();

    // folder alone (a test's own); none when empty.
    StateFolder(std::string folder = std::string());
    explicit StateFolder(std::vector<std::string> candidates);

    // The folders tried, in order.
    const std::vector<std::string>& Candidates() const { return candidates; }
    // The first candidate that is there or can be made (0700, as the XDG
    // rules ask, with the folders above it that are missing; each one made
    // is synced into the folder holding it) and whose names may change.
    // Empty when none: refusals then gets each candidate with its errno,
    // then HOME where it names the root folder (kHomeIsRoot), or one Place
    // without a folder (kNoneNamed) where nothing is named at all.
    std::string Usable(std::vector<FileOutcome::Place>& refusals) const;
    // The candidates that are folders now: where earlier saves may have
    // left something.
    std::vector<std::string> Present() const;

private:
    std::vector<std::string> candidates;
    // HOME, where it names the root folder and so gave no candidate.
    std::string rootAsHome;
};
