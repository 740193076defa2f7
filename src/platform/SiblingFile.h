#pragma once
// A new file beside a user's file: the text that takes the file's place once
// whole (a settings save, a page of the CSV export), or a copy of what the
// file held, kept while the file itself is written. Created with
// O_CREAT|O_EXCL|O_NOFOLLOW under a name of the file's own with a tag that
// says what it holds (FileNames::Tagged, within the folder's limit), so it
// is never a file that was there already, nor a link that someone placed
// under the name; whoever made it is the only one to remove it. This object
// removes it when it goes, unless it took a name or was kept; a process
// killed before then leaves it, under that name. One object, one thread.
#include <sys/types.h>

#include <cstddef>
#include <string>

class SiblingFile {
public:
    SiblingFile() = default;
    ~SiblingFile();
    SiblingFile(const SiblingFile&) = delete;
    SiblingFile& operator=(const SiblingFile&) = delete;

    // Creates target's name with tag after it, in target's folder (which
    // itself need not exist), open for writing only, close-on-exec, with
    // mode narrowed by the umask. keptTail: the bytes at the end of the name
    // that a cut spares (FileNames::Tagged). False, with error holding the
    // errno, when the folder refuses or the name is taken (EEXIST).
    bool Create(const std::string& target, const std::string& tag, mode_t mode, int& error,
                std::size_t keptTail = 0);
    // The path Create gives the new file for target, tag and keptTail.
    static std::string PathFor(const std::string& target, const std::string& tag, std::size_t keptTail = 0);
    // The same under a path that PathFor gave before (a writer that names
    // its files in one place, and writes them down before it makes them).
    bool CreateAt(const std::string& path, mode_t mode, int& error);
    // The same under the first free name of ".tmp<pid>_0", "_1", ...
    bool CreateTemporary(const std::string& target, mode_t mode, int& error);

    // Open until SyncAndClose; -1 after it.
    int Fd() const { return fd; }
    // Empty once the file took a name or is removed.
    const std::string& Path() const { return path; }

    // Appends size bytes after what this object wrote; false with error
    // holding the errno.
    bool Write(const char* data, std::size_t size, int& error);
    // Starts the bytes' way to the disk without waiting for them, so that
    // several files reach it together rather than one after the other.
    void StartWriteBack();
    // Waits until the bytes are on the disk, then closes the file (a network
    // file system may report a failed write only here); false with error
    // holding the errno of the first call that failed.
    bool SyncAndClose(int& error);

    // Gives the file the name target: replace lets a file already there go,
    // otherwise one there makes it fail with EEXIST. The folder is not
    // synced here. False with error holding the errno; the file is then
    // still this object's.
    bool Place(const std::string& target, bool replace, int& error);
    // Leaves the file where it is when this object goes.
    void Keep();
    // Closes and removes the file now; false with error holding the errno
    // when the name could not be removed (the file then stays).
    bool Remove(int& error);

private:
    void Close();

    int fd = -1;
    std::string path;
    off_t written = 0;
    bool kept = false;
};
