#pragma once
// What tells one file of an export from another that its name may hold
// later: its kind (a plain file, a link, anything else), its size and the
// time it was last written, as lstat gives them. They go with the file
// through a rename and hold on every file system the export writes to,
// where inode numbers do not (exFAT over FUSE gives each spelling of a name
// an inode of its own); a file put under the name afterwards (another
// program's, another user's) differs in them. A copy made with its times (an
// archive, `cp -p`) is taken for the file: it holds what the file held. Any
// thread.
#include <sys/stat.h>

#include <string>

class CsvFileMark {
public:
    // The mark of the file path names now (a link not followed); false with
    // error holding the errno when it cannot be looked up.
    static bool Of(const std::string& path, CsvFileMark& mark, int& error);
    static CsvFileMark From(const struct stat& info);

    // False for a mark not taken yet (a new page before it is whole).
    bool Known() const { return known; }
    // Whether path names a file of this mark now.
    bool IsAt(const std::string& path) const;
    bool Matches(const struct stat& info) const;

    // One word of the export's record: "f:<size>:<seconds>.<nanoseconds>".
    std::string Text() const;
    // False for a word that is no mark.
    static bool Parse(const std::string& word, CsvFileMark& mark);

    bool operator==(const CsvFileMark& other) const;
    bool operator!=(const CsvFileMark& other) const { return !(*this == other); }

private:
    bool known = false;
    char kind = '?';
    long long size = 0;
    long long seconds = 0;
    long nanoseconds = 0;
};
