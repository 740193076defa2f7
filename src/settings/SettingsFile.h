#pragma once
// Reads and writes the settings file of one CommonVariables: every group and
// key in writer order over wxFileConfig. Text is UTF-8 with CR LF line ends
// (a line that is not valid UTF-8 is read as CP932, so that files written on
// Windows with Japanese texts still load: SettingsText), read and written
// with the same character types whatever the process's locale
// (FileTextLocale); no environment-variable expansion. A text with a line
// the parser would read otherwise than it looks is refused whole
// (ConfigTextCheck). A save writes only a text that reads back as written:
// the next start gets the settings that were saved, and every other line of
// the file stays, in its group (KeptLines). Groups the file lacks go at its
// end, where no comment changes group. A file larger than kMaxFileSize is
// refused before it is read: a real one holds some 40 KB, and parsing a huge
// one would hold the program for many seconds; a save whose text would be
// larger is refused too, so that the next start can read what was saved.
// The bytes go to the disk through FileSaver, which reads the file under
// its lock for the save, keeps the file as its user made it (owner, mode,
// ACL, links), writes none its user may not write, and writes nothing over
// a change another program made since the save read the file: the save then
// reads and composes again. Often it writes the file in place, with its old
// text copied first; a save that fails leaves the old file intact or says
// where its old text is, and one that was stopped is found at the next
// start (UnfinishedSaves). GUI thread.
#include "settings/ConfigEntries.h"
#include "settings/ConfigLines.h"

#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CommonVariables;
class OwnKeys;
class RefusedKeys;
class wxConfigBase;
class wxFileConfig;

// Why a save failed, for the user.
struct SettingsSaveProblem {
    // Load refuses what is there (a folder, a file that cannot be read, is
    // too large, or is not text it can parse): it was left as it is rather
    // than replaced by one that would lose what it holds, as start-up said.
    bool existingKept = false;
    // The text to write is larger than Load takes (kMaxFileSize), so the
    // next start would refuse the file: the existing file was left as it is.
    bool tooLargeToLoad = false;
    // The text to write would not read back as written (a key the file
    // keeps read-only, a value the next load would not take): the next start
    // would read other settings, so the existing file was left as it is.
    bool readBackDiffers = false;
    // Another save of the file (this program's, in another instance) went
    // on for all the time a save waits for it: nothing was written.
    bool busy = false;
    // Another program changed the file each time the save read it, before
    // the new text could take its place: its change stands, nothing was
    // written.
    bool changedMeanwhile = false;
    // Written into the file itself (another user's file, one with hard
    // links, one in a folder the user may not write), the write failed and
    // the old text could not be put back: the file may hold part of each
    // text.
    bool partlyWritten = false;
    // Where the old text was kept then (beside the file or in the user's
    // copy folder); empty when no copy could be made anywhere.
    wxString oldTextCopy;
    // One line: the system's reason for the call that failed, or what is
    // wrong with the existing file; empty when there is nothing to add.
    wxString reason;
};

class SettingsFile {
public:
    // The largest file read, in bytes.
    static constexpr std::uintmax_t kMaxFileSize = 1024 * 1024;

    // How many times a save reads the file again after another program
    // changed it under the save.
    static constexpr int kSaveAttempts = 3;

    // copyFolder: where a save in place keeps the old text when the file's
    // own folder takes no copy (StateFolder::OfThisUser()); empty: none.
    SettingsFile(const wxString& path, std::string copyFolder) : path(path), copyFolder(std::move(copyFolder)) {}

    // A missing file changes nothing and counts as success; false when an
    // existing file cannot be read, is too large, or cannot be decoded or
    // parsed (nothing changes then; problem, when given, says why in a line
    // for the user). refused, when given, gets the keys whose values the
    // fields did not take.
    bool Load(CommonVariables& settings, wxString* problem = nullptr, RefusedKeys* refused = nullptr) const;
    // False when the existing file cannot be read back (or is refused as Load
    // refuses it), the new text is larger than Load takes or would not read
    // back as written, another save or program keeps the file busy or
    // changing, or the new text cannot be written or put in its place;
    // problem, when given, then says why. The existing file is left as it
    // was whenever Save fails, unless problem->partlyWritten.
    bool Save(const CommonVariables& settings, SettingsSaveProblem* problem = nullptr) const;
    // The copies of the file's old text that saves in place made and did
    // not remove (a save stopped half way: the file may hold part of the
    // new text), while no save of the file is under way; empty when none.
    std::vector<wxString> UnfinishedSaves() const;

    // Every record's keys, in writer order.
    static void ReadAll(wxConfigBase& config, CommonVariables& settings, RefusedKeys* refused = nullptr);
    static void WriteAll(wxConfigBase& config, const CommonVariables& settings);
    // Every key WriteAll writes, with its text, as a new file holds them:
    // two objects that store the same entries read back the same.
    static std::vector<ConfigEntries::Entry> StoredEntries(const CommonVariables& settings);
    // The groups and keys WriteAll writes.
    static const OwnKeys& Own();

    // A file's text as Load reads it: decoded, its lines, and the
    // configuration the toolkit's parser made of it.
    struct Parsed {
        ConfigLines lines;
        std::unique_ptr<wxFileConfig> config;
    };
    // Load's reading of a file's bytes: decoded line by line, checked and
    // parsed. Null when refused; problem, when given, then names the line.
    static std::unique_ptr<Parsed> Parse(const std::string& bytes, wxString* problem);
    // The bytes Save writes, as UTF-8 with CR LF: existing (the file as
    // Parse read it; null for none) with every key of settings written into
    // the groups it has, and the groups it lacks after its last line.
    // existing's configuration takes the keys. False when the bytes are
    // larger than Load takes or would not read back as written; problem then
    // says why.
    static bool Compose(Parsed* existing, const CommonVariables& settings, std::string& bytes,
                        SettingsSaveProblem& problem);

private:
    // True when bytes, read as Load reads them, hold the lines of before (if
    // any) that a save keeps, as it holds them, and the records read back
    // from them the entries stored; otherwise why names the line or key.
    static bool ReadsBackAsWritten(const ConfigLines* before, const std::vector<ConfigEntries::Entry>& stored,
                                   const std::string& bytes, wxString& why);

    wxString path;
    std::string copyFolder;
};
