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
// A load reads the file through LockedFile, under its lock; the bytes of a
// save go to the disk through FileSaver, which reads the file under its
// lock for the save, keeps the file as its user made it (owner, mode, ACL,
// links), writes none its user may not write, and writes nothing over a
// change another program made since the save read the file: the save then
// reads and composes again. Often it writes the file in place, with its old
// text copied first and a note of the save left; a save that fails leaves
// the old file intact or says where its old text is, and one that was
// stopped is found by the next start and by a load of the file
// (StoppedSaves). GUI thread.
#include "platform/FileOutcome.h"
#include "platform/StateFolder.h"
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
class StoppedSaveNotice;
class wxConfigBase;
class wxFileConfig;

// Why a save failed, for the user: the writer's kind (FileSaver, through
// to the editor's message), or the kind of the save's own refusal of a
// text (ExistingRefused, NewTooLarge, NewReadsOtherwise).
struct SettingsSaveProblem {
    FileOutcome::Kind kind = FileOutcome::Kind::Done;
    // ConsentNeeded: what the save would do without; reason then says why
    // (a line for each place no copy could go, or the lock file).
    SaveConsent asked;
    // Written into the file itself (another user's file, one with hard
    // links, one in a folder the user may not write), the write failed and
    // the old text could not be put back: the file may hold part of each
    // text.
    bool partlyWritten = false;
    // Where the old text was kept then (beside the file or in the user's
    // state folder); empty when no copy could be made anywhere.
    wxString oldTextCopy;
    // The system's reason for the call that failed, or what is wrong with
    // the existing file or the new text; empty when there is nothing to add.
    wxString reason;

    // Load refuses what is there (a folder, a file that cannot be read, is
    // too large, or is not text it can parse): it was left as it is rather
    // than replaced by one that would lose what it holds, as start-up said.
    bool ExistingKept() const;
};

class SettingsFile {
public:
    // The largest file read, in bytes.
    static constexpr std::uintmax_t kMaxFileSize = 1024 * 1024;

    // How many times a save reads the file again after another program
    // changed it under the save.
    static constexpr int kSaveAttempts = 3;

    // stateFolder: where a save in place keeps the old text when the file's
    // own folder takes no copy, and its note (StateFolder::OfThisUser()).
    SettingsFile(const wxString& path, StateFolder stateFolder) : path(path), stateFolder(std::move(stateFolder)) {}

    // Reads the file under its lock, shared: a save of this program under
    // way is waited for (at most FileSaver::kLockWait) and never read half
    // way. A missing file changes nothing and counts as success; false when
    // an existing file cannot be read, is too large, is still being saved,
    // or cannot be decoded or parsed (nothing changes then; problem, when
    // given, says why in a line for the user). refused, when given, gets the
    // keys whose values the fields did not take; stopped, when given, the
    // saves of this file that stopped half way, found under the same lock.
    bool Load(CommonVariables& settings, wxString* problem = nullptr, RefusedKeys* refused = nullptr,
              StoppedSaveNotice* stopped = nullptr) const;
    // False when the existing file cannot be read back (or is refused as Load
    // refuses it), the new text is larger than Load takes or would not read
    // back as written, another save or program keeps the file busy or
    // changing, the save would need what consent does not give (a write in
    // place without a copy, a write nothing keeps other saves out of), or
    // the new text cannot be written or put in its place; problem, when
    // given, then says why. The existing file is left as it was whenever
    // Save fails, unless problem->partlyWritten.
    bool Save(const CommonVariables& settings, SettingsSaveProblem* problem = nullptr,
              SaveConsent consent = SaveConsent()) const;
    // Every stopped save stateFolder's notes tell of, whatever the file,
    // each decided under its file's lock, added to notice.
    static void AddEveryStoppedSave(const StateFolder& stateFolder, StoppedSaveNotice& notice);

    // Every record's keys, in writer order; lines, when given, the text
    // config was parsed from, for the report to say where a value is.
    static void ReadAll(wxConfigBase& config, CommonVariables& settings, RefusedKeys* refused = nullptr,
                        const ConfigLines* lines = nullptr);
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
    StateFolder stateFolder;
};
