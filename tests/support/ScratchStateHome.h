#pragma once
// While it lives, the user's state folder (XDG_STATE_HOME), where a save in
// place keeps the old text's copy when the file's own folder takes none and
// its note, is a scratch folder of the test's own, and so is HOME, the
// folder the program falls back to when XDG_STATE_HOME cannot be used: no
// test writes into the real home. Process-wide (the environment; the
// toolkit read HOME when it started); the test's thread.
#include "support/EnvironmentVariable.h"
#include "support/ScratchFolder.h"

#include <string>

class ScratchStateHome {
public:
    ScratchStateHome() = default;
    ScratchStateHome(const ScratchStateHome&) = delete;
    ScratchStateHome& operator=(const ScratchStateHome&) = delete;

    // Where the program keeps its copies and notes under it.
    std::string CopyFolder() const { return folder.File("quorvelix"); }
    // Where it keeps them when XDG_STATE_HOME cannot be used.
    std::string HomeCopyFolder() const { return homeFolder.File(".local/state/quorvelix"); }

    ScratchFolder folder;
    ScratchFolder homeFolder;

private:
    EnvironmentVariable state{"XDG_STATE_HOME", folder.path.c_str()};
    EnvironmentVariable home{"HOME", homeFolder.path.c_str()};
};
