#pragma once
// One save's ground for the tests that run the settings save in a child
// program under the call supervisor: the user's folder with the settings
// file laid out for each way a save takes, the user's state folder, the
// child's operations on them, and what they leave.
#include "settings/CommonVariables.h"
#include "settings/SettingsFile.h"
#include "settings/StoppedSaveNotice.h"
#include "support/ActAsUser.h"
#include "support/CallSupervisor.h"
#include "support/ScratchFolder.h"
#include "support/Toolkit.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

inline const std::string kOld = "; the lab's settings\r\n[DeviceConf]\r\nComportName=COM1:\r\n[Tool]\r\nKey=1\r\n";
inline const char* const kPort = "COM3:";

inline ino_t InodeOf(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The copies of file's stopped saves that a load of it names, as the
// start's load and "ファイルから読込" find them.
inline std::vector<std::string> StoppedOnLoad(const std::string& file, const StateFolder& stateFolder) {
    CommonVariables settings;
    StoppedSaveNotice stopped;
    SettingsFile(wxString::FromUTF8(file), stateFolder).Load(settings, nullptr, nullptr, &stopped);
    return stopped.Copies();
}

// The ways a save takes, by how the file and its folder are laid out.
enum class Way { Rename, InPlaceCopyBeside, InPlaceCopyInTheUsersFolder };

inline const char* Named(Way way) {
    switch (way) {
    case Way::Rename:
        return "by a rename";
    case Way::InPlaceCopyBeside:
        return "in place (a second name), the copy beside";
    case Way::InPlaceCopyInTheUsersFolder:
        return "in place (a folder the user may not write), the copy in the user's folder";
    }
    return "?";
}

// One save's ground: the user's folder with the settings file, and the
// user's state folder. A run as root saves as an ordinary user where the
// folder's rights must decide.
class SaveGround {
public:
    explicit SaveGround(Way way, const std::string& old = kOld) : way(way) {
        EXPECT_EQ(0, ::mkdir(Folder().c_str(), 0755));
        EXPECT_EQ(0, ::mkdir(scratch.File("state").c_str(), 0755));
        ScratchFolder::Write(File(), old);
        EXPECT_EQ(0, ::chmod(File().c_str(), 0666));
        if (way == Way::InPlaceCopyBeside) {
            EXPECT_EQ(0, ::link(File().c_str(), SecondName().c_str()));
        }
        if (AsUser()) {
            for (const std::string& path : {scratch.path, Folder(), File(), scratch.File("state")})
                EXPECT_EQ(0, ::chown(path.c_str(), ActAsUser::kUser, ActAsUser::kUserGroup));
        }
        if (way == Way::InPlaceCopyInTheUsersFolder) {
            EXPECT_EQ(0, ::chmod(Folder().c_str(), 0555));
        }
    }
    ~SaveGround() { ::chmod(Folder().c_str(), 0755); }

    std::string Folder() const { return scratch.File("home"); }
    std::string File() const { return scratch.File("home/Quorvelix.ini"); }
    std::string SecondName() const { return scratch.File("home/second-name.ini"); }
    std::string CopyFolder() const { return scratch.File("state/quorvelix"); }
    std::string StateHome() const { return scratch.File("state"); }
    bool AsUser() const { return way == Way::InPlaceCopyInTheUsersFolder && ActAsUser::Available(); }
    // Lets other users reach the folder and the state folder's home (to
    // save the file as another user would).
    void OpenToOthers() const { EXPECT_EQ(0, ::chmod(scratch.path.c_str(), 0755)); }

    // The child's operation: a save of the built-in settings with port.
    std::vector<std::string> Save(const char* port = kPort) const {
        if (AsUser())
            return {"settings-save-as", std::to_string(ActAsUser::kUser), std::to_string(ActAsUser::kUserGroup),
                    File(), CopyFolder(), port};
        return {"settings-save", File(), CopyFolder(), port};
    }
    // What the next start names of the file.
    std::vector<std::string> Unfinished() const { return StoppedOnLoad(File(), CopyFolder()); }
    // What the next start names of every note in the state folder.
    std::vector<std::string> Everywhere() const {
        StoppedSaveNotice notice;
        SettingsFile::AddEveryStoppedSave(CopyFolder(), notice);
        return notice.Copies();
    }
    // The copies and notes in the folder and the user's copy folder, by
    // name: what a kill leaves besides its temporary files.
    std::vector<std::string> Kept() const {
        std::vector<std::string> kept;
        for (const std::string& name : Beside())
            if (Contains(name, ".before-save") || Contains(name, ".save-note"))
                kept.push_back(name);
        return kept;
    }
    // The files the folder holds besides the settings file (and its second
    // name), and those in the user's copy folder.
    std::vector<std::string> Beside() const {
        std::vector<std::string> names;
        for (const std::string& name : ScratchFolder::EntriesOf(Folder()))
            if (name != "Quorvelix.ini" && name != "second-name.ini")
                names.push_back(name);
        for (const std::string& name : ScratchFolder::EntriesOf(CopyFolder()))
            names.push_back("quorvelix/" + name);
        return names;
    }

private:
    Way way;
    ScratchFolder scratch;
};

// Every key of this program's with blanks after its value, which a load
// passes over and a save drops: the new text is shorter than the old, so a
// write in place stopped before its cut leaves the old text's end behind
// the new one.
inline std::string LongerOldText() {
    const ScratchFolder scratch;
    const std::string file = scratch.File("built-in.ini");
    CommonVariables settings;
    settings.GetDeviceConf().ComportName = "COM1:";
    EXPECT_TRUE(SettingsFile(wxString::FromUTF8(file), std::string()).Save(settings));
    std::string padded = "; the lab's settings\r\n";
    const std::string text = ScratchFolder::Read(file);
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find("\r\n", start);
        const std::string line = text.substr(start, end - start);
        padded += line + (line[0] == '[' ? "" : std::string(40, ' ')) + "\r\n";
        start = end + 2;
    }
    return padded + "[Tool]\r\nKey=1\r\n";
}

class SupervisedSaveTest : public ::testing::Test {
protected:
    // Skips the test where the system cannot watch a child's calls.
    bool Supervised(const SupervisedRun& run) {
        if (!run.unavailable.empty()) {
            skipped = run.unavailable;
            return false;
        }
        return true;
    }

    ToolkitScope toolkit{Toolkit::Mode::Gui};  // as the other tests in this program
    CallSupervisor supervisor{WatchedCalls::FileWriting()};
    std::string skipped;
};

