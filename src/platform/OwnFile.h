#pragma once
// The one reader of the small files this program keeps of its own work (a
// lock file, a save's note, an export's record). What it reads back is input
// like any other: the name may hold a link, a pipe, a folder or a file far
// larger than any of ours, put there by someone else. So the name's last
// part is not followed, opening never waits (a pipe), only a plain file is
// read, and never more than the caller's cap. Any thread.
#include <sys/stat.h>

#include <cstddef>
#include <string>

namespace OwnFile {

enum class Reading {
    kRead,
    kMissing,     // no file under the name (ENOENT, ENOTDIR)
    kUnreadable,  // a call failed: error (ELOOP for a link under the name)
    kNotPlain,    // a pipe, a folder, a device: info says which
    kTooLarge,    // more than the cap: no file of ours (error EFBIG)
};

// Opens the file path names to read it, or where writable to read and
// write it where this user may (else to read: a file the caller locks and
// appends to, as an export's record); kRead: fd is open on a plain file
// and info holds its facts; otherwise fd is -1 (info holds the facts of
// what is there, for kNotPlain).
Reading Open(const std::string& path, bool writable, int& fd, struct stat& info, int& error);
// Reads the file path names whole into text, with info its facts when it
// could be looked at.
Reading Read(const std::string& path, std::size_t maxBytes, std::string& text, struct stat& info, int& error);
// The same for a file the caller holds open (and may lock): fd's text from
// its start, at most maxBytes.
Reading ReadOpen(int fd, std::size_t maxBytes, std::string& text, int& error);

}  // namespace OwnFile
