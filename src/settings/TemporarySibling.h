#pragma once
// A new file beside a file being saved (SiblingFile), to hold its new text
// until it takes the file's place, or a copy of its old text while the file
// is written in place. Removed when this object goes unless it took the
// file's place or was kept, so that no failure leaves it behind. Any thread;
// one object, one thread.
#include <sys/types.h>

#include <string>

class TemporarySibling {
public:
    TemporarySibling() = default;
    ~TemporarySibling();
    TemporarySibling(const TemporarySibling&) = delete;
    TemporarySibling& operator=(const TemporarySibling&) = delete;

    // Makes the file beside target, open for writing, with mode narrowed by
    // the umask; false, with error holding the errno, when the folder
    // refuses it.
    bool Create(const std::string& target, mode_t mode, int& error);
    // Open until Fill.
    int Fd() const { return fd; }
    const std::string& Path() const { return path; }

    // Writes bytes, flushes them to disk and closes the file; false with
    // error holding the errno of the first call that failed.
    bool Fill(const std::string& bytes, int& error);
    // Renames the file over target (replace: a file already there may go)
    // and makes the rename durable; false with error holding the errno.
    bool TakePlaceOf(const std::string& target, bool replace, int& error);
    // Leaves the file where it is when this object goes.
    void Keep();

private:
    bool Close(int& error);

    int fd = -1;
    std::string path;
    bool stays = false;
};
