// The settings file's save and the next start's look at it, for the tests
// that stop a save at its system calls. A save reports on standard output
// "saved", or "refused" and what it told its caller, one line each.
//
// settings-save FILE COPY-FOLDER PORT: saves the built-in settings with the
// port PORT into FILE as the configuration editor does, the old text's copy
// going to COPY-FOLDER when FILE's own folder takes none ("-": no such
// folder).
// settings-save-as UID GID FILE COPY-FOLDER PORT: the same as that user
// (for a root run: an ordinary user's rights decide), taken before the
// watch begins.
// settings-unfinished FILE COPY-FOLDER: what the next start names, a copy
// a line.
#include "child/ChildOperations.h"
#include "settings/CommonVariables.h"
#include "settings/SettingsFile.h"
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

std::string CopyFolder(const std::string& argument) { return argument == "-" ? std::string() : argument; }

std::string Utf8(const wxString& text) { return std::string(text.utf8_str()); }

int Save(const std::string& file, const std::string& copyFolder, const std::string& port, WatchStart& watch)
{
    const wxInitializer toolkit;
    CommonVariables settings;
    settings.GetDeviceConf().ComportName = wxString::FromUTF8(port);
    const SettingsFile settingsFile(wxString::FromUTF8(file), CopyFolder(copyFolder));
    if (!watch.Begin())
        return SupervisionChannel::kWatchRefused;
    SettingsSaveProblem problem;
    const bool saved = settingsFile.Save(settings, &problem);
    if (saved) {
        std::printf("saved\n");
        return 0;
    }
    std::printf("refused\nreason %s\n", Utf8(problem.reason).c_str());
    const std::pair<const char*, bool> flags[] = {
        {"existingKept", problem.existingKept},     {"tooLargeToLoad", problem.tooLargeToLoad},
        {"readBackDiffers", problem.readBackDiffers}, {"busy", problem.busy},
        {"changedMeanwhile", problem.changedMeanwhile}, {"partlyWritten", problem.partlyWritten},
    };
    for (const auto& [name, set] : flags)
        if (set)
            std::printf("%s\n", name);
    if (!problem.oldTextCopy.empty())
        std::printf("oldTextCopy %s\n", Utf8(problem.oldTextCopy).c_str());
    return 1;
}

int SettingsSave(const std::vector<std::string>& arguments, WatchStart& watch)
{
    if (arguments.size() != 3)
        return Usage("settings-save FILE COPY-FOLDER PORT");
    return Save(arguments[0], arguments[1], arguments[2], watch);
}

int SettingsSaveAs(const std::vector<std::string>& arguments, WatchStart& watch)
{
    if (arguments.size() != 5)
        return Usage("settings-save-as UID GID FILE COPY-FOLDER PORT");
    const uid_t uid = static_cast<uid_t>(std::stoul(arguments[0]));
    const gid_t gid = static_cast<gid_t>(std::stoul(arguments[1]));
    if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 || ::setresuid(uid, uid, uid) != 0) {
        std::perror("settings-save-as: taking the user's part");
        return 1;
    }
    return Save(arguments[2], arguments[3], arguments[4], watch);
}

int SettingsUnfinished(const std::vector<std::string>& arguments, WatchStart& watch)
{
    if (arguments.size() != 2)
        return Usage("settings-unfinished FILE COPY-FOLDER");
    const wxInitializer toolkit;
    const SettingsFile settingsFile(wxString::FromUTF8(arguments[0]), CopyFolder(arguments[1]));
    if (!watch.Begin())
        return SupervisionChannel::kWatchRefused;
    for (const wxString& copy : settingsFile.UnfinishedSaves())
        std::printf("%s\n", Utf8(copy).c_str());
    return 0;
}

[[maybe_unused]] const bool registered = ChildOperations::Register("settings-save", SettingsSave) &&
                                         ChildOperations::Register("settings-save-as", SettingsSaveAs) &&
                                         ChildOperations::Register("settings-unfinished", SettingsUnfinished);

}  // namespace
