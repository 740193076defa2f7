// The settings file's save and load, and the next start's look at a file,
// for the tests that stop a save at its system calls. A save reports on
// standard output "saved", or "refused" and what it told its caller, one
// line each; a load "loaded", the port it read, or "refused" and why, then
// the copies of the file's stopped saves.
//
// settings-save FILE STATE-FOLDER PORT [without-copy] [without-lock]: saves
// the built-in settings with the port PORT into FILE as the configuration
// editor does, the old text's copy going to STATE-FOLDER when FILE's own
// folder takes none, and the save's note there ("-": no such folder); with
// the consent named.
// settings-save-as UID GID FILE STATE-FOLDER PORT [...]: the same as that
// user (for a root run: an ordinary user's rights decide), taken before the
// watch begins.
// settings-load FILE STATE-FOLDER: loads FILE as the editor's
// "ファイルから読込" does.
// settings-stopped FILE STATE-FOLDER: what the next start names of FILE, a
// copy a line.
#include "child/ChildOperations.h"
#include "settings/CommonVariables.h"
#include "settings/RefusedKeys.h"
#include "settings/SettingsFile.h"
#include "settings/StoppedSaveNotice.h"
#include "support/SupervisionChannel.h"

#include <wx/init.h>

#include <grp.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int Usage(const char* usage)
{
    std::fprintf(stderr, "usage: %s\n", usage);
    return SupervisionChannel::kUsage;
}

StateFolder StateFolderOf(const std::string& argument)
{
    return StateFolder(argument == "-" ? std::string() : argument);
}

std::string Utf8(const wxString& text) { return std::string(text.utf8_str()); }

const char* KindName(FileOutcome::Kind kind)
{
    using Kind = FileOutcome::Kind;
    switch (kind) {
    case Kind::Done: return "Done";
    case Kind::NoName: return "NoName";
    case Kind::Unreadable: return "Unreadable";
    case Kind::NotPlain: return "NotPlain";
    case Kind::TooLarge: return "TooLarge";
    case Kind::ExistingRefused: return "ExistingRefused";
    case Kind::NewTooLarge: return "NewTooLarge";
    case Kind::NewReadsOtherwise: return "NewReadsOtherwise";
    case Kind::Refused: return "Refused";
    case Kind::Busy: return "Busy";
    case Kind::Changed: return "Changed";
    case Kind::ConsentNeeded: return "ConsentNeeded";
    }
    return "?";
}

int Save(const std::vector<std::string>& arguments, WatchStart& watch)
{
    const wxInitializer toolkit;
    const std::string& file = arguments[0];
    CommonVariables settings;
    settings.GetDeviceConf().ComportName = wxString::FromUTF8(arguments[2]);
    SaveConsent consent;
    for (std::size_t i = 3; i < arguments.size(); ++i) {
        if (arguments[i] == "without-copy")
            consent.withoutCopy = true;
        else if (arguments[i] == "without-lock")
            consent.withoutLock = true;
        else
            return Usage("settings-save FILE STATE-FOLDER PORT [without-copy] [without-lock]");
    }
    const SettingsFile settingsFile(wxString::FromUTF8(file), StateFolderOf(arguments[1]));
    if (!watch.Begin())
        return SupervisionChannel::kWatchRefused;
    SettingsSaveProblem problem;
    const bool saved = settingsFile.Save(settings, &problem, consent);
    if (saved) {
        std::printf("saved\n");
        return 0;
    }
    std::printf("refused\nkind %s\nreason %s\n", KindName(problem.kind), Utf8(problem.reason).c_str());
    if (problem.asked.withoutCopy)
        std::printf("asks without-copy\n");
    if (problem.asked.withoutLock)
        std::printf("asks without-lock\n");
    if (problem.partlyWritten)
        std::printf("partlyWritten\n");
    if (!problem.oldTextCopy.empty())
        std::printf("oldTextCopy %s\n", Utf8(problem.oldTextCopy).c_str());
    return 1;
}

int SettingsSave(const std::vector<std::string>& arguments, WatchStart& watch)
{
    if (arguments.size() < 3)
        return Usage("settings-save FILE STATE-FOLDER PORT [without-copy] [without-lock]");
    return Save(arguments, watch);
}

int SettingsSaveAs(const std::vector<std::string>& arguments, WatchStart& watch)
{
    if (arguments.size() < 5)
        return Usage("settings-save-as UID GID FILE STATE-FOLDER PORT [without-copy] [without-lock]");
    const uid_t uid = static_cast<uid_t>(std::stoul(arguments[0]));
    const gid_t gid = static_cast<gid_t>(std::stoul(arguments[1]));
    if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 || ::setresuid(uid, uid, uid) != 0) {
        std::perror("settings-save-as: taking the user's part");
        return 1;
    }
    return Save(std::vector<std::string>(arguments.begin() + 2, arguments.end()), watch);
}

int SettingsLoad(const std::vector<std::string>& arguments, WatchStart& watch)
{
    if (arguments.size() != 2)
        return Usage("settings-load FILE STATE-FOLDER");
    const wxInitializer toolkit;
    const SettingsFile settingsFile(wxString::FromUTF8(arguments[0]), StateFolderOf(arguments[1]));
    CommonVariables settings;
    if (!watch.Begin())
        return SupervisionChannel::kWatchRefused;
    wxString problem;
    RefusedKeys refused;
    StoppedSaveNotice stopped;
    if (settingsFile.Load(settings, &problem, &refused, &stopped))
        std::printf("loaded %s\n", Utf8(settings.GetDeviceConf().ComportName).c_str());
    else
        std::printf("refused %s\n", Utf8(problem).c_str());
    for (const std::string& copy : stopped.Copies())
        std::printf("stopped %s\n", copy.c_str());
    return 0;
}

int SettingsStopped(const std::vector<std::string>& arguments, WatchStart& watch)
{
    if (arguments.size() != 2)
        return Usage("settings-stopped FILE STATE-FOLDER");
    const wxInitializer toolkit;
    const SettingsFile settingsFile(wxString::FromUTF8(arguments[0]), StateFolderOf(arguments[1]));
    CommonVariables settings;
    StoppedSaveNotice stopped;
    if (!watch.Begin())
        return SupervisionChannel::kWatchRefused;
    // As the start looks: by its load of the file, under the file's lock.
    settingsFile.Load(settings, nullptr, nullptr, &stopped);
    for (const std::string& copy : stopped.Copies())
        std::printf("%s\n", copy.c_str());
    return 0;
}

[[maybe_unused]] const bool registered = ChildOperations::Register("settings-save", SettingsSave) &&
                                         ChildOperations::Register("settings-save-as", SettingsSaveAs) &&
                                         ChildOperations::Register("settings-load", SettingsLoad) &&
                                         ChildOperations::Register("settings-stopped", SettingsStopped);

}  // namespace
