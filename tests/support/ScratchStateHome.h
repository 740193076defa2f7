#pragma once
// While it lives, the user's state folder (XDG_STATE_HOME), where a save in
// place keeps the old text's copy when the file's own folder takes none, is
// a scratch folder of the test's own: no test writes into the real home.
// Process-wide (the environment); the test's thread.
#include "support/ScratchFolder.h"

#include <cstdlib>
#include <string>

class ScratchStateHome {
public:
    ScratchStateHome()
    {
        if (const char* old = std::getenv("XDG_STATE_HOME")) {
            hadOne = true;
            previous = old;
        }
        ::setenv("XDG_STATE_HOME", folder.path.c_str(), 1);
    }
    ~ScratchStateHome()
    {
        if (hadOne)
            ::setenv("XDG_STATE_HOME", previous.c_str(), 1);
        else
            ::unsetenv("XDG_STATE_HOME");
    }
    ScratchStateHome(const ScratchStateHome&) = delete;
    ScratchStateHome& operator=(const ScratchStateHome&) = delete;

    // Where the program keeps its copies under it.
    std::string CopyFolder() const { return folder.File("quorvelix"); }

    ScratchFolder folder;

private:
    bool hadOne = false;
    std::string previous;
};
