#include "settings/SettingsFile.h"

#include "platform/FileSaver.h"
#include "settings/CommonVariables.h"
#include "settings/ConfigEntries.h"
#include "settings/ConfigReader.h"
#include "settings/ConfigTextCheck.h"
#include "settings/FileTextLocale.h"
#include "settings/KeptLines.h"
#include "settings/OwnKeys.h"
#include "settings/SettingsText.h"

#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/stream.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace {

const wxString kChannelGroups[CommonVariables::kChannels] = {"Channel_1/", "Channel_2/"};

struct FileRead {
    // Unreadable: a folder, a path that cannot be looked at, or a file that
    // cannot be read.
    // Unnamed: a path that has no name in the system's encoding.
    enum class Outcome { Missing, Read, Unreadable, TooLarge, Unnamed } outcome;
    int error = 0;            // errno of the call that failed, 0 when none did
    std::uintmax_t size = 0;  // of a file too large
};

// The size is checked before anything is read, and the read stops past the
// limit in case the file grows meanwhile.
FileRead ReadBytes(const wxString& path, std::string& bytes) {
    using Outcome = FileRead::Outcome;
    // A failed conversion gives an empty name, which is no file at all.
    const wxCharBuffer native = path.fn_str();
    if (!native.data() || (native.length() == 0 && !path.empty()))
        return {Outcome::Unnamed};
    struct stat info;
    if (::stat(native.data(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return {Outcome::Missing};
        return {Outcome::Unreadable, errno};
    }
    if (S_ISDIR(info.st_mode))
        return {Outcome::Unreadable, EISDIR};
    if (!S_ISREG(info.st_mode))
        return {Outcome::Unreadable};
    const std::uintmax_t size = static_cast<std::uintmax_t>(info.st_size);
    if (size > SettingsFile::kMaxFileSize)
        return {Outcome::TooLarge, 0, size};
    FILE* file = std::fopen(native.data(), "rb");
    if (!file)
        return {Outcome::Unreadable, errno};
    char buffer[65536];
    size_t count;
    while (bytes.size() <= SettingsFile::kMaxFileSize && (count = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, count);
    const int error = std::ferror(file) != 0 ? (errno != 0 ? errno : EIO) : 0;
    std::fclose(file);
    if (error != 0)
        return {Outcome::Unreadable, error};
    if (bytes.size() > SettingsFile::kMaxFileSize)
        return {Outcome::TooLarge, 0, std::max<std::uintmax_t>(size, bytes.size())};
    return {Outcome::Read};
}

// The system's words for an errno, as the port dialog shows them.
wxString SystemReason(int error) {
    return error != 0 ? wxString(std::strerror(error), wxConvLibc) : wxString();
}

// A size in bytes against the limit that Load and Save share.
wxString SizeAndLimit(std::uintmax_t size) {
    return wxString::Format(wxString::FromUTF8("%llu バイト、上限は %llu バイト"), static_cast<unsigned long long>(size),
                            static_cast<unsigned long long>(SettingsFile::kMaxFileSize));
}

// Collects what is written in one string that grows by doubling: a memory
// stream grows its buffer by exactly each write, and a save writes a line at
// a time, so a large file would be copied once per line.
class ByteStringOutputStream : public wxOutputStream {
public:
    explicit ByteStringOutputStream(std::string& target) : bytes(target) {}

protected:
    size_t OnSysWrite(const void* buffer, size_t size) override {
        bytes.append(static_cast<const char*>(buffer), size);
        return size;
    }

private:
    std::string& bytes;
};

// The configuration's text as the toolkit writes it, with LF line ends.
bool SaveText(wxFileConfig& config, std::string& text) {
    ByteStringOutputStream stream(text);
    return config.Save(stream, wxConvUTF8);
}

std::unique_ptr<wxFileConfig> ConfigFromUtf8(const std::string& utf8) {
    wxMemoryInputStream stream(utf8.data(), utf8.size());
    auto config = std::make_unique<wxFileConfig>(stream, wxConvUTF8);
    // A title "$HOME" must come back as written.
    config->SetExpandEnvVars(false);
    return config;
}

// For the user: the key whose value a save would not find again, by the
// path the records read it with.
wxString DescribeDifference(const ConfigEntries::Difference& difference) {
    const wxString key = ConfigTextCheck::Shown(difference.path.substr(1));
    const wxString written = ConfigTextCheck::Shown(difference.aValue);
    const wxString read = ConfigTextCheck::Shown(difference.bValue);
    if (!difference.inB)
        return wxString::Format(wxString::FromUTF8("キー %s: 書き込んだ値を次に読み込めません。"), key);
    if (!difference.inA)
        return wxString::Format(wxString::FromUTF8("キー %s: 書き込まない値「%s」が次に読み込まれます。"), key, read);
    return wxString::Format(wxString::FromUTF8("キー %s: 書き込む値「%s」が、次に読み込むと「%s」になります。"), key,
                            written, read);
}

// Appends the text of the groups a save adds to the file's text, without
// the headers the toolkit wrote on the way to them for groups the file has
// already (RangeControl above a new RangeControl/Channel_2): a group must
// not be named twice. Both texts end their lines with LF.
void AppendNewGroups(const ConfigLines* existing, const std::string& addedText, std::string& text) {
    if (existing == nullptr) {
        text += addedText;
        return;
    }
    const ConfigLines added(addedText);
    for (const ConfigLines::Line& line : added.Lines()) {
        if (line.kind == ConfigLines::Kind::Header && line.group != ConfigLines::kRootGroup &&
            existing->FindGroup(added.GroupKey(line.group)) >= 0)
            continue;
        text.append(added.TextOf(line)).append("\n");
    }
}

}  // namespace

std::unique_ptr<SettingsFile::Parsed> SettingsFile::Parse(const std::string& bytes, wxString* problem) {
    wxLogNull quiet;  // what the parser would warn of, the checks refuse or a save keeps
    const FileTextLocale fileLocale;
    if (!fileLocale.IsOk()) {
        if (problem != nullptr)
            *problem = FileTextLocale::Problem();
        return nullptr;
    }
    std::string utf8;
    if (!SettingsText::Decode(bytes, utf8, problem))
        return nullptr;
    auto parsed = std::make_unique<Parsed>(Parsed{ConfigLines(std::move(utf8)), nullptr});
    // The file-config parser must never meet a line it would read otherwise
    // than it looks, assert on or pass over.
    if (!ConfigTextCheck::Check(parsed->lines, Own(), problem))
        return nullptr;
    parsed->config = ConfigFromUtf8(parsed->lines.Text());
    return parsed;
}

bool SettingsFile::Compose(Parsed* existing, const CommonVariables& settings, std::string& bytes,
                           SettingsSaveProblem& problem) {
    wxLogNull quiet;  // a write the file keeps read-only: the read-back names it
    const FileTextLocale fileLocale;
    if (!fileLocale.IsOk()) {
        problem.reason = FileTextLocale::Problem();
        return false;
    }
    const std::vector<ConfigEntries::Entry> stored = StoredEntries(settings);
    const auto headed = [existing](const wxString& path) {
        return existing != nullptr &&
               existing->lines.FindGroup(OwnKeys::GroupKeyOfPath(std::string(path.utf8_str()))) >= 0;
    };
    // Keys of a group the file has go where the toolkit puts them, among
    // the group's own lines; new groups go after the file's last line. The
    // toolkit would put those after the last key of the file's last group,
    // in front of the comments that close it, which would then belong to
    // the new group.
    const std::unique_ptr<wxFileConfig> added = ConfigFromUtf8(std::string());
    for (const ConfigEntries::Entry& entry : stored)
        (headed(entry.first) ? *existing->config : *added).Write(entry.first, entry.second);
    std::string lfText;
    std::string addedText;
    if ((existing != nullptr && !SaveText(*existing->config, lfText)) || !SaveText(*added, addedText))
        return false;
    AppendNewGroups(existing != nullptr ? &existing->lines : nullptr, addedText, lfText);
    bytes = SettingsText::WithCrLf(lfText);
    // The file grows on a save (CR LF line ends, keys the file did not
    // hold): one that the next Load would refuse is not written.
    if (bytes.size() > kMaxFileSize) {
        problem.tooLargeToLoad = true;
        problem.reason = wxString::FromUTF8("書き込む内容が大きすぎます (") + SizeAndLimit(bytes.size()) +
                         wxString::FromUTF8(")。");
        return false;
    }
    if (!ReadsBackAsWritten(existing != nullptr ? &existing->lines : nullptr, stored, bytes, problem.reason)) {
        problem.readBackDiffers = true;
        return false;
    }
    return true;
}

bool SettingsFile::ReadsBackAsWritten(const ConfigLines* before, const std::vector<ConfigEntries::Entry>& stored,
                                      const std::string& bytes, wxString& why) {
    wxString problem;
    const std::unique_ptr<Parsed> reread = Parse(bytes, &problem);
    if (!reread) {
        why = wxString::FromUTF8("書き込む内容の ") + problem;
        return false;
    }
    // Every line of other programs, and the user's comments, where it was;
    // and the records take the settings back as they were (the toolkit
    // ignores a write to a key the file keeps read-only, a reader may refuse
    // a value or bring it into its limits).
    static const ConfigLines none{std::string()};
    if (!KeptLines::Same(before != nullptr ? *before : none, reread->lines, Own(), &why))
        return false;
    CommonVariables next;
    ReadAll(*reread->config, next);
    const ConfigEntries::Difference difference = ConfigEntries::FirstDifference(stored, StoredEntries(next));
    if (!difference.Any())
        return true;
    why = DescribeDifference(difference);
    return false;
}

std::vector<ConfigEntries::Entry> SettingsFile::StoredEntries(const CommonVariables& settings) {
    return ConfigEntries::Written([&settings](wxConfigBase& config) { WriteAll(config, settings); });
}

const OwnKeys& SettingsFile::Own() {
    static const OwnKeys own = [] {
        std::vector<std::string> paths;
        for (const ConfigEntries::Entry& entry : StoredEntries(CommonVariables()))
            paths.emplace_back(entry.first.utf8_str());
        return OwnKeys(paths);
    }();
    return own;
}

SettingsFile::ReadResult SettingsFile::ReadExisting(std::unique_ptr<Parsed>& parsed, wxString& problem) const {
    std::string bytes;
    const FileRead read = ReadBytes(path, bytes);
    switch (read.outcome) {
    case FileRead::Outcome::Missing:
        return ReadResult::Missing;
    case FileRead::Outcome::Unnamed:
        problem = wxString::FromUTF8("ファイル名をこのシステムの文字に変換できません。");
        return ReadResult::Refused;
    case FileRead::Outcome::Unreadable:
        problem = wxString::FromUTF8("ファイルを読み出せません。");
        if (read.error != 0)
            problem += " (" + SystemReason(read.error) + ")";
        return ReadResult::Refused;
    case FileRead::Outcome::TooLarge:
        problem = wxString::FromUTF8("ファイルが大きすぎます (") + SizeAndLimit(read.size) + wxString::FromUTF8(")。");
        return ReadResult::Refused;
    case FileRead::Outcome::Read:
        break;
    }
    parsed = Parse(bytes, &problem);
    return parsed ? ReadResult::Read : ReadResult::Refused;
}

bool SettingsFile::Load(CommonVariables& settings, wxString* problem, RefusedKeys* refused) const {
    wxLogNull quiet;  // the caller decides how to tell the user
    const FileTextLocale fileLocale;  // the parser reads names in it
    std::unique_ptr<Parsed> parsed;
    wxString why;
    switch (ReadExisting(parsed, why)) {
    case ReadResult::Missing:
        return true;
    case ReadResult::Refused:
        if (problem != nullptr)
            *problem = why;
        return false;
    case ReadResult::Read:
        break;
    }
    ReadAll(*parsed->config, settings, refused);
    return true;
}

bool SettingsFile::Save(const CommonVariables& settings, SettingsSaveProblem* problem) const {
    wxLogNull quiet;
    SettingsSaveProblem unused;
    SettingsSaveProblem& failure = problem != nullptr ? *problem : unused;
    failure = SettingsSaveProblem();
    // Start from what the file holds, so comments and foreign groups survive;
    // whatever Load refuses (and start-up said it keeps) is kept rather than
    // replaced without them.
    const FileTextLocale fileLocale;
    std::unique_ptr<Parsed> parsed;
    wxString why;
    switch (ReadExisting(parsed, why)) {
    case ReadResult::Refused:
        failure.existingKept = true;
        failure.reason = why;
        return false;
    case ReadResult::Missing:
    case ReadResult::Read:
        break;
    }
    std::string bytes;
    if (!Compose(parsed.get(), settings, bytes, failure))
        return false;
    FileSaver::Outcome written;
    if (!FileSaver::Replace(path, bytes, written)) {
        failure.reason = SystemReason(written.error);
        failure.partlyWritten = written.partlyWritten;
        failure.oldTextCopy = written.oldTextCopy;
        return false;
    }
    return true;
}

void SettingsFile::ReadAll(wxConfigBase& file, CommonVariables& settings, RefusedKeys* refused) {
    RefusedKeys unreported;
    ConfigReader config(file, refused != nullptr ? *refused : unreported);
    settings.applTitle.Read(config);
    settings.dispControl.Read(config);
    for (int ch = 0; ch < CommonVariables::kChannels; ++ch)
        settings.inputSwitchControl[ch].Read(config, "InputControl/" + kChannelGroups[ch]);
    for (int ch = 0; ch < CommonVariables::kChannels; ++ch)
        settings.rangeControl[ch].Read(config, "RangeControl/" + kChannelGroups[ch]);
    for (int ch = 0; ch < CommonVariables::kChannels; ++ch)
        settings.rangeControlDefs[ch].Read(config, "RangeControlDefs/" + kChannelGroups[ch]);
    settings.timebaseControlDefs.Read(config);
    settings.deviceConf.Read(config);
}

void SettingsFile::WriteAll(wxConfigBase& config, const CommonVariables& settings) {
    settings.applTitle.Write(config);
    settings.dispControl.Write(config);
    for (int ch = 0; ch < CommonVariables::kChannels; ++ch)
        settings.inputSwitchControl[ch].Write(config, "InputControl/" + kChannelGroups[ch]);
    for (int ch = 0; ch < CommonVariables::kChannels; ++ch)
        settings.rangeControl[ch].Write(config, "RangeControl/" + kChannelGroups[ch]);
    for (int ch = 0; ch < CommonVariables::kChannels; ++ch)
        settings.rangeControlDefs[ch].Write(config, "RangeControlDefs/" + kChannelGroups[ch]);
    settings.timebaseControlDefs.Write(config);
    settings.deviceConf.Write(config);
}
