#pragma once
// Reads and writes the settings file of one CommonVariables: every group and
// key in writer order over wxFileConfig. Text is UTF-8 with CR LF line ends
// (a file that is not valid UTF-8 is read as CP932, as the original platform
// wrote it); no environment-variable expansion. Saving keeps comments and
// foreign groups of the existing file and replaces it through a temporary
// file in the same folder, so a failed save leaves the old file intact.
// GUI thread.
#include <wx/string.h>

#include <memory>
#include <string>

class CommonVariables;
class RefusedKeys;
class wxConfigBase;
class wxFileConfig;

class SettingsFile {
public:
    explicit SettingsFile(const wxString& path) : path(path) {}

    // A missing file changes nothing and counts as success; false when an
    // existing file cannot be read, decoded or parsed (nothing changes then;
    // problem, when given, says why in a line for the user). refused, when
    // given, gets the keys whose values the fields did not take.
    bool Load(CommonVariables& settings, wxString* problem = nullptr, RefusedKeys* refused = nullptr) const;
    // False when the file cannot be read back, written or replaced.
    bool Save(const CommonVariables& settings) const;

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
    enum class ReadResult { Missing, Read, Failed };
    ReadResult ReadExisting(std::unique_ptr<wxFileConfig>& config, wxString* problem) const;

    wxString path;
};
