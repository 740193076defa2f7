#include "export/CsvExportRecord.h"

#include "platform/FileBytes.h"
#include "platform/FileIdentity.h"
#include "platform/FileLock.h"
#include "platform/FileNames.h"
#include "platform/FolderEntries.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kTag = ".export-in-progress";
const char* const kFirstLine = "quorvelix csv export record 1";
const char* const kListed = "listed";
constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask
// A record that another export removes while this one opens it is looked
// up again; more than this many times means something else is wrong.
constexpr int kOpenAttempts = 3;
// A record names each page of two exports by its path: a few hundred lines.
// A file under its name far larger than that is none of ours.
constexpr std::size_t kMaxRecordBytes = 16 * 1024 * 1024;

const char* PhaseWord(CsvExportRecord::Phase phase)
{
    switch (phase) {
    case CsvExportRecord::Phase::kWriting:
        break;
    case CsvExportRecord::Phase::kBegun:
        return "begun";
    case CsvExportRecord::Phase::kUndoing:
        return "undoing";
    case CsvExportRecord::Phase::kUndone:
        return "undone";
    }
    return "writing";
}

// A name as one word of a line: '%', blanks and control bytes as %XX.
std::string Escaped(const std::string& name)
{
    std::string word;
    for (const char c : name) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte <= ' ' || byte == '%' || byte == 0x7F) {
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", byte);
            word += code;
        } else {
            word += c;
        }
    }
    return word;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// A word back to the name; false for a word no record holds, or a name
// that is not one of the record's folder (empty, "." or "..", a '/').
bool Unescaped(const std::string& word, std::string& name)
{
    name.clear();
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (word[i] != '%') {
            name += word[i];
            continue;
        }
        if (i + 2 >= word.size()) {
            return false;
        }
        const int high = HexDigit(word[i + 1]);
        const int low = HexDigit(word[i + 2]);
        if (high < 0 || low < 0) {
            return false;
        }
        name += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// The words of a line, split at single blanks.
std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::size_t start = 0;
    for (;;) {
        const std::size_t blank = line.find(' ', start);
        words.push_back(line.substr(start, blank == std::string::npos ? std::string::npos : blank - start));
        if (blank == std::string::npos) {
            return words;
        }
        start = blank + 1;
    }
}

std::string Text(const CsvExportRecord::Contents& contents)
{
    std::string text = std::string(kFirstLine) + "\n";
    text += "id " + Escaped(contents.id) + "\n";
    text += "chosen " + Escaped(contents.chosen) + "\n";
    for (const CsvExportRecord::NewPage& page : contents.newPages) {
        text += "new " + Escaped(page.file) + " " + Escaped(page.page) + "\n";
    }
    for (const CsvExportRecord::EarlierPage& page : contents.earlierPages) {
        text += "earlier " + Escaped(page.own) + " " + Escaped(page.aside) + "\n";
    }
    return text + kListed + "\n";
}

}  // namespace

CsvExportRecord::~CsvExportRecord()
{
    Close();
}

std::string CsvExportRecord::PathFor(const std::string& chosen)
{
    const std::string folder = FileNames::FolderOf(chosen);
    const std::string name = FileNames::NameOf(chosen);
    // A cut spares the extension, so that the record still tells its kind.
    const std::size_t dot = name.rfind('.');
    const std::size_t extension = dot == std::string::npos || dot == 0 ? 0 : name.size() - dot;
    return FileNames::InFolder(folder,
                               FileNames::Tagged(name, kTag, FileNames::NameLimitOf(folder), extension));
}

std::string CsvExportRecord::NewId()
{
    static std::string last;
    static int repeats = 0;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char stamp[32] = "00000000-000000";
    if (::localtime_r(&now, &local) != nullptr) {
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    }
    const std::string id = std::string(stamp) + "-" + std::to_string(::getpid());
    if (id == last) {
        return id + "-" + std::to_string(++repeats + 1);
    }
    last = id;
    repeats = 0;
    return id;
}

bool CsvExportRecord::Create(const std::string& where, const Contents& contents, int& error)
{
    Close();
    fd = ::open(where.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode);
    if (fd < 0) {
        error = errno;
        return false;
    }
    path = where;
    // Another export that looks at the record in the moment before the
    // lock takes it for a stopped one's: it has it, and removes it.
    int code = 0;
    if (!Lock(code) || !StillNamed()) {
        error = code == 0 || code == EWOULDBLOCK ? EBUSY : code;
        Close();
        path.clear();
        return false;
    }
    const std::string text = Text(contents);
    if (FileBytes::WriteAt(fd, text.data(), text.size(), 0, error) && FileBytes::Sync(fd, error) &&
        FolderEntries::SyncFolderOf(path, fd, error)) {
        return true;
    }
    ::unlink(path.c_str());
    Close();
    path.clear();
    return false;
}

CsvExportRecord::Found CsvExportRecord::Open(const std::string& where, int& error)
{
    Close();
    path = where;
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && errno == EACCES) {
            fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        }
        if (fd < 0) {
            if (errno == ENOENT || errno == ENOTDIR) {
                return Found::kNone;
            }
            error = errno;
            return Found::kFailed;
        }
        struct stat own;
        if (::fstat(fd, &own) != 0) {
            error = errno;
            Close();
            return Found::kFailed;
        }
        if (!S_ISREG(own.st_mode)) {
            error = EBADMSG;
            Close();
            return Found::kFailed;
        }
        if (own.st_uid != ::geteuid()) {
            Close();
            return Found::kForeign;
        }
        int code = 0;
        if (!Lock(code)) {
            Close();
            if (code == EWOULDBLOCK) {
                return Found::kRunning;
            }
            error = code;
            return Found::kFailed;
        }
        if (StillNamed()) {
            return Found::kOpened;
        }
        Close();  // removed by its owner meanwhile: look again
    }
    error = EBUSY;
    return Found::kFailed;
}

bool CsvExportRecord::Read(Contents& contents, int& error)
{
    contents = Contents();
    std::string text;
    if (!FileBytes::ReadUpTo(fd, kMaxRecordBytes, text, error)) {
        return false;
    }
    if (text.size() > kMaxRecordBytes) {
        error = EFBIG;  // no export writes such a record: someone else's file
        return false;
    }
    bool listed = false;
    bool first = true;
    std::size_t start = 0;
    // A line without its end was being written when the export stopped.
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::vector<std::string> words = Words(text.substr(start, end - start));
        const std::string& key = words[0];
        if (first) {
            if (text.compare(start, end - start, kFirstLine) != 0) {
                error = EBADMSG;
                return false;
            }
            first = false;
            continue;
        }
        if (listed) {
            if (words.size() != 1) {
                error = EBADMSG;
                return false;
            }
            if (key == PhaseWord(Phase::kBegun)) {
                contents.phase = Phase::kBegun;
            } else if (key == PhaseWord(Phase::kUndoing)) {
                contents.phase = Phase::kUndoing;
            } else if (key == PhaseWord(Phase::kUndone)) {
                contents.phase = Phase::kUndone;
            } else {
                error = EBADMSG;
                return false;
            }
            continue;
        }
        bool known = false;
        if (key == kListed && words.size() == 1) {
            listed = known = true;
        } else if ((key == "id" || key == "chosen") && words.size() == 2) {
            known = Unescaped(words[1], key == "id" ? contents.id : contents.chosen);
        } else if (key == "new" && words.size() == 3) {
            NewPage page;
            known = Unescaped(words[1], page.file) && Unescaped(words[2], page.page);
            contents.newPages.push_back(page);
        } else if (key == "earlier" && words.size() == 3) {
            EarlierPage page;
            known = Unescaped(words[1], page.own) && Unescaped(words[2], page.aside);
            contents.earlierPages.push_back(page);
        }
        if (!known) {
            error = EBADMSG;
            return false;
        }
    }
    if (first) {
        // Stopped before its first line was whole: nothing was written.
        return true;
    }
    if (!listed) {
        // Stopped while the list was written: no page was written before
        // the whole list was on the disk.
        contents.newPages.clear();
        contents.earlierPages.clear();
    }
    return true;
}

bool CsvExportRecord::Mark(Phase phase, int& error)
{
    return Append(std::string(PhaseWord(phase)) + "\n", error);
}

bool CsvExportRecord::SyncFolder(int& error)
{
    return FolderEntries::SyncFolderOf(path, fd, error);
}

bool CsvExportRecord::Remove(int& error)
{
    if (fd < 0) {
        return true;
    }
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        error = errno;
        return false;
    }
    // Where this does not reach the disk, a power cut may bring the record
    // back: the next export then finds every step of it done, and does
    // nothing but remove it.
    int unsynced = 0;
    static_cast<void>(SyncFolder(unsynced));
    Close();
    return true;
}

bool CsvExportRecord::Lock(int& error)
{
    // No lock file stands in: a file system without locks is a failure.
    FileLock lock;
    return lock.Take(fd, FileLock::Mode::kExclusive, std::chrono::milliseconds(0), error) ==
           FileLock::Outcome::kTaken;
}

bool CsvExportRecord::StillNamed() const
{
    return FileIdentity::StillAt(fd, path);
}

bool CsvExportRecord::Append(const std::string& line, int& error)
{
    struct stat now;
    if (::fstat(fd, &now) != 0) {
        error = errno;
        return false;
    }
    return FileBytes::WriteAt(fd, line.data(), line.size(), now.st_size, error) && FileBytes::Sync(fd, error);
}

void CsvExportRecord::Close()
{
    if (fd >= 0) {
        ::close(fd);  // ends the lock
    }
    fd = -1;
}
