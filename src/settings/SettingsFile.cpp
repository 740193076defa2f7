#include "settings/SettingsFile.h"

#include "platform/BeforeSaveCopy.h"
#include "platform/FileSaver.h"
#include "platform/LockedFile.h"
#include "platform/StoppedSaves.h"
#include "settings/CommonVariables.h"
#include "settings/ConfigEntries.h"
#include "settings/ConfigReader.h"
#include "settings/ConfigTextCheck.h"
#include "settings/FileTextLocale.h"
#include "settings/KeptLines.h"
#include "settings/LockFileNotice.h"
#include "settings/OwnKeys.h"
#include "settings/SettingsText.h"
#include "settings/StoppedSaveNotice.h"

#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/stream.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace {

const wxString kChannelGroups[CommonVariables::kChannels] = {"Channel_1/", "Channel_2/"};

// strerror's words for an errno, in the encoding of the process's locale
// (the program runs in "C": English).
wxString SystemReason(int error) {
    return error != 0 ? wxString(std::strerror(error), wxConvLibc) : wxString();
}

// A size in bytes against the limit that Load and Save share.
wxString SizeAndLimit(std::uintmax_t size) {
    return wxString::Format(wxString::FromUTF8("%llu バイト、上限は %llu バイト"), static_cast<unsigned long long>(size),
                            static_cast<unsigned long long>(SettingsFile::kMaxFileSize));
}

// What a path names when it is no plain file: a link to a pipe or to
// /dev/null reads nothing a settings file holds.
wxString NotPlainReason(mode_t type) {
    const char* what = nullptr;
    switch (type) {
    case S_IFIFO:
        what = "名前付きパイプ";
        break;
    case S_IFCHR:
    case S_IFBLK:
        what = "デバイス";
        break;
    case S_IFSOCK:
        what = "ソケット";
        break;
    default:
        return wxString::FromUTF8("通常のファイルではありません");
    }
    return wxString::FromUTF8("通常のファイルではなく") + wxString::FromUTF8(what) + wxString::FromUTF8("です");
}

// A line for the user: why the reader (a load, or a save's read) did not
// get the file's text, or why the writer did not put the new one in place.
wxString Describe(const FileOutcome& outcome) {
    using Kind = FileOutcome::Kind;
    switch (outcome.kind) {
    case Kind::NoName:
        return wxString::FromUTF8("ファイル名をこのシステムの文字に変換できません。");
    case Kind::TooLarge:
        return wxString::FromUTF8("ファイルが大きすぎます (") + SizeAndLimit(outcome.size) + wxString::FromUTF8(")。");
    case Kind::NotPlain:
        return wxString::FromUTF8("ファイルを読み出せません。 (") + NotPlainReason(outcome.type) + ")";
    case Kind::Busy: {
        const wxString text =
            LockFileNotice::LeftBehind(outcome.keptOutBy)
                ? wxString::FromUTF8("このファイルのロックを取れませんでした。")
                : wxString::Format(
                      wxString::FromUTF8("別のプログラムがこのファイルを保存しています (%lld 秒待っても終わりませんでした)。"),
                      static_cast<long long>(
                          std::chrono::duration_cast<std::chrono::seconds>(FileSaver::kLockWait).count()));
        const wxString lockFile = LockFileNotice::Text(outcome.keptOutBy);
        return lockFile.empty() ? text : text + "\n" + lockFile.BeforeLast('\n');
    }
    case Kind::Changed:
        return wxString::FromUTF8("保存する間に、別のプログラムがファイルを変更し続けました。");
    case Kind::Refused:
        return SystemReason(outcome.error);
    case Kind::ConsentNeeded: {
        // One line for each place: the question says what they are.
        wxString lines;
        const auto line = [&lines](const wxString& text) { lines += (lines.empty() ? "" : "\n") + text; };
        if (outcome.asked.withoutLock)
            line(wxString(outcome.lockFile.c_str(), *wxConvFileName) + " (" + SystemReason(outcome.error) + ")");
        for (const FileOutcome::Place& place : outcome.noCopy) {
            const wxString folder(place.folder.c_str(), *wxConvFileName);
            switch (place.why) {
            case FileOutcome::Place::Why::kNoneNamed:
                line(wxString::FromUTF8("状態フォルダー: 環境変数 XDG_STATE_HOME にも HOME にも絶対パスがありません"));
                break;
            case FileOutcome::Place::Why::kHomeIsRoot:
                line(wxString::FromUTF8("状態フォルダー: 環境変数 HOME がルートフォルダー (") + folder +
                     wxString::FromUTF8(") です"));
                break;
            case FileOutcome::Place::Why::kRefused:
                line(folder + " (" + SystemReason(place.error) + ")");
                break;
            }
        }
        return lines;
    }
    case Kind::Unreadable:
    case Kind::Done:
    case Kind::ExistingRefused:
    case Kind::NewTooLarge:
    case Kind::NewReadsOtherwise:
        break;
    }
    wxString text = wxString::FromUTF8("ファイルを読み出せません。");
    if (outcome.error != 0)
        text += " (" + SystemReason(outcome.error) + ")";
    return text;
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
    // Keys of a group the file has go where the toolkit puts them, among
    // the group's own lines; new groups go after the file's last line. The
    // toolkit would put those after the last key of the file's last group,
    // in front of the comments that close it, which would then belong to
    // the new group.
    const std::unique_ptr<wxFileConfig> added = ConfigFromUtf8(std::string());
    // The entries come group by group: each group is looked up in the file
    // once, and the configuration it goes to is moved to it once. A write
    // of a key in the configuration's group moves it nowhere, where a write
    // of each full path would move it there and back.
    wxString group;
    wxFileConfig* into = nullptr;
    for (const ConfigEntries::Entry& entry : stored) {
        const wxString entryGroup = entry.first.BeforeLast('/');
        if (into == nullptr || entryGroup != group) {
            group = entryGroup;
            const std::string groupKey = OwnKeys::GroupKeyOfPath(std::string(entry.first.utf8_str()));
            const bool headed = existing != nullptr && existing->lines.FindGroup(groupKey) >= 0;
            into = headed ? existing->config.get() : added.get();
            into->SetPath(group.empty() ? wxString("/") : group);
        }
        into->Write(entry.first, entry.second);
    }
    for (wxFileConfig* config : {existing != nullptr ? existing->config.get() : nullptr, added.get()})
        if (config != nullptr)
            config->SetPath("/");
    std::string lfText;
    std::string addedText;
    if ((existing != nullptr && !SaveText(*existing->config, lfText)) || !SaveText(*added, addedText))
        return false;
    AppendNewGroups(existing != nullptr ? &existing->lines : nullptr, addedText, lfText);
    bytes = SettingsText::WithCrLf(lfText);
    // The file grows on a save (CR LF line ends, keys the file did not
    // hold): one that the next Load would refuse is not written.
    if (bytes.size() > kMaxFileSize) {
        problem.kind = FileOutcome::Kind::NewTooLarge;
        problem.reason = wxString::FromUTF8("書き込む内容が大きすぎます (") + SizeAndLimit(bytes.size()) +
                         wxString::FromUTF8(")。");
        return false;
    }
    if (!ReadsBackAsWritten(existing != nullptr ? &existing->lines : nullptr, stored, bytes, problem.reason)) {
        problem.kind = FileOutcome::Kind::NewReadsOtherwise;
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

bool SettingsSaveProblem::ExistingKept() const {
    using Kind = FileOutcome::Kind;
    return kind == Kind::NoName || kind == Kind::Unreadable || kind == Kind::NotPlain || kind == Kind::TooLarge ||
           kind == Kind::ExistingRefused;
}

bool SettingsFile::Load(CommonVariables& settings, wxString* problem, RefusedKeys* refused,
                        StoppedSaveNotice* stopped) const {
    wxLogNull quiet;  // the caller decides how to tell the user
    const FileTextLocale fileLocale;  // the parser reads names in it
    LockedFile file(LockedFile::Use::kRead, FileSaver::kLockWait);
    FileOutcome outcome;
    std::string bytes;
    const bool read = file.Open(path, kMaxFileSize, outcome) && file.Read(bytes, outcome);
    // Under the lock: a save of the file that stopped half way may be why
    // it reads as it does. One still holding the lock is under way.
    if (stopped != nullptr && outcome.kind != FileOutcome::Kind::Busy && !file.Target().empty())
        stopped->Add(StoppedSaves::Of(BeforeSaveCopy::FullPath(file.Target()), file.Fd(), stateFolder));
    if (read && !file.Exists())
        return true;
    // Replaced at every look (Changed): there was no one file to read.
    if (outcome.kind == FileOutcome::Kind::Changed)
        outcome.kind = FileOutcome::Kind::Unreadable;
    wxString why;
    std::unique_ptr<Parsed> parsed;
    if (!read)
        why = Describe(outcome);
    else
        parsed = Parse(bytes, &why);
    if (!parsed) {
        if (problem != nullptr)
            *problem = why;
        return false;
    }
    ReadAll(*parsed->config, settings, refused, &parsed->lines);
    return true;
}

namespace {

// Why the writer did not put the text in the file's place, for the user.
bool Refuse(const FileOutcome& outcome, SettingsSaveProblem& failure) {
    failure.kind = outcome.kind;
    failure.reason = Describe(outcome);
    failure.asked = outcome.asked;
    failure.partlyWritten = outcome.partlyWritten;
    if (!outcome.oldTextCopy.empty())
        failure.oldTextCopy = wxString(outcome.oldTextCopy.c_str(), *wxConvFileName);
    return false;
}

}  // namespace

bool SettingsFile::Save(const CommonVariables& settings, SettingsSaveProblem* problem, SaveConsent consent) const {
    wxLogNull quiet;
    SettingsSaveProblem unused;
    SettingsSaveProblem& failure = problem != nullptr ? *problem : unused;
    failure = SettingsSaveProblem();
    const FileTextLocale fileLocale;
    for (int attempt = 1;; ++attempt) {
        // Read under the file's lock, so no save of this program writes it
        // between this read and this write.
        FileSaver saver(path, stateFolder, consent);
        if (!saver.Open(kMaxFileSize))
            return Refuse(saver.Result(), failure);
        // Start from what the file holds, so comments and foreign groups
        // survive; whatever Load refuses (and start-up said it keeps) is kept
        // rather than replaced without them.
        std::unique_ptr<Parsed> parsed;
        if (saver.Exists()) {
            wxString why;
            parsed = Parse(saver.Bytes(), &why);
            if (!parsed) {
                failure.kind = FileOutcome::Kind::ExistingRefused;
                failure.reason = why;
                return false;
            }
        }
        std::string bytes;
        if (!Compose(parsed.get(), settings, bytes, failure))
            return false;
        if (saver.Save(bytes))
            return true;
        // Another program's change stands: the text is made again from it.
        if (saver.Result().kind != FileOutcome::Kind::Changed || attempt == kSaveAttempts)
            return Refuse(saver.Result(), failure);
    }
}

void SettingsFile::AddEveryStoppedSave(const StateFolder& stateFolder, StoppedSaveNotice& notice) {
    notice.Add(::StoppedSaves::Everywhere(stateFolder, FileSaver::kLockWait));
}

void SettingsFile::ReadAll(wxConfigBase& file, CommonVariables& settings, RefusedKeys* refused,
                           const ConfigLines* lines) {
    RefusedKeys unreported;
    ConfigReader config(file, refused != nullptr ? *refused : unreported, lines);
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
