#pragma once
// One save as the settings file makes it, for the writer's tests: the file
// opened, locked and read, then the new text written.
#include "platform/FileSaver.h"

#include <string>

inline bool SaveOnce(const std::string& path, const std::string& bytes, FileSaver::Outcome& outcome,
                     const StateFolder& stateFolder = StateFolder(), SaveConsent consent = SaveConsent())
{
    FileSaver saver(wxString::FromUTF8(path), stateFolder, consent);
    const bool saved = saver.Open(1 << 20) && saver.Save(bytes);
    outcome = saver.Result();
    return saved;
}
