#pragma once
// A new file beside a file about to be written, to hold the text that takes
// the file's place once it is whole (a settings save, a page of the CSV
// export). Its name is the file's own with ".tmp<pid>_<serial>" added, the
// file's name cut short where that would pass the folder's limit on names:
// a file whose name the system takes always gets one. Created with
// O_CREAT|O_EXCL|O_NOFOLLOW, so it is never a file that was there already,
// nor a link that someone placed under the name; whoever made it is the only
// one to remove it. Any thread.
#include <sys/types.h>

#include <cstddef>
#include <string>

class SiblingFile {
public:
    // The longest name a folder takes when the system cannot say (NAME_MAX).
    static constexpr std::size_t kDefaultNameLimit = 255;

    // Creates the file in the folder of target (which itself need not
    // exist), open for writing only, close-on-exec, with mode narrowed by the
    // umask. False, with error holding the errno, when the folder refuses or
    // every name tried is taken (EEXIST).
    static bool Create(const std::string& target, mode_t mode, int& fd, std::string& path, int& error);

    // The name tried for a serial number: targetName with
    // ".tmp<pid>_<serial>", its own part cut at a character boundary so that
    // the whole takes at most limit bytes.
    static std::string NameFor(const std::string& targetName, unsigned long serial, std::size_t limit);
    // The serial number the next name tried takes.
    static unsigned long NextSerial();

    // The folder part of a path: "." for a bare name, "/" for the root.
    static std::string FolderOf(const std::string& path);
    // The name part of a path.
    static std::string NameOf(const std::string& path);
    // Gives the file at from the name to, never replacing a file that has
    // it (one that came meanwhile is someone else's): EEXIST then. False with
    // error holding the errno.
    static bool RenameWithoutReplacing(const std::string& from, const std::string& to, int& error);
    // Makes the folder's list of names durable (after a rename or an unlink
    // in it); false with error (when given) holding the errno. A folder that
    // cannot be opened (mode 0300) fails here; what was written in it is
    // on the disk all the same.
    static bool SyncFolderOf(const std::string& path, int* error = nullptr);
};
