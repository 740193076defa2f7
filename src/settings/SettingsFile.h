#pragma once
// Reads and writes the settings file of one CommonVariables: every group and
// key in writer order over wxFileConfig. Text is UTF-8 with CR LF line ends
// (a file that is not valid UTF-8 is read as CP932, so that files written on
// Windows with Japanese texts still load); no environment-variable expansion.
// A file larger than kMaxFileSize is refused before it is read: a real one
// holds some 40 KB, and parsing a huge one would hold the program for many
// seconds; a save whose text would be larger is refused too, so that the next
// start can read what was saved. Saving keeps comments and foreign groups of
// the existing file and replaces it through a temporary file in the same
// folder, so a failed save leaves the old file intact. GUI thread.
#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <string>

class CommonVariables;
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
    // One line: the system's reason for the call that failed, or what is
    // wrong with the existing file; empty when there is nothing to add.
    wxString reason;
};

class SettingsFile {
public:
    // The largest file read, in bytes.
    static constexpr std::uintmax_t kMaxFileSize = 1024 * 1024;

    explicit SettingsFile(const wxString& path) : path(path) {}

    // A missing file changes nothing and counts as success; false when an
    // existing file cannot be read, is too large, or cannot be decoded or
    // parsed (nothing changes then; problem, when given, says why in a line
    // for the user). refused, when given, gets the keys whose values the
    // fields did not take.
    bool Load(CommonVariables& settings, wxString* problem = nullptr, RefusedKeys* refused = nullptr) const;
    // False when the existing file cannot be read back (or is refused as Load
    // refuses it), the new text is larger than Load takes, or the new file
    // cannot be written or put in its place; problem, when given, then says
    // why. The existing file is left as it was whenever Save fails.
    bool Save(const CommonVariables& settings, SettingsSaveProblem* problem = nullptr) const;

    // Every record's keys, in writer order.
    static void ReadAll(wxConfigBase& config, CommonVariables& settings, RefusedKeys* refused = nullptr);
    static void WriteAll(wxConfigBase& config, const CommonVariables& settings);

    // File bytes to text: UTF-8 (a byte-order mark is skipped) or else CP932;
    // false when neither decodes or the text holds a NUL character (the
    // parser would end a line there). CR LF becomes "\n".
    static bool DecodeText(const std::string& bytes, wxString& text);
    // Text to file bytes: UTF-8 with CR LF line ends.
    static std::string EncodeText(const wxString& text);

private:
    // Refused: something is there that cannot be read or used (a folder, a
    // path the system refuses, a file that is unreadable, too large or not
    // parsable text).
    enum class ReadResult { Missing, Read, Refused };
    // problem: a line for the user.
    ReadResult ReadExisting(std::unique_ptr<wxFileConfig>& config, wxString& problem) const;

    wxString path;
};
