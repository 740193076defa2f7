#include "export/CsvExportRecord.h"

#include "export/CsvExportPlan.h"
#include "platform/CheckedRemoval.h"
#include "platform/FileBytes.h"
#include "platform/FileIdentity.h"
#include "platform/FileNames.h"
#include "platform/FolderEntries.h"
#include "platform/OwnFile.h"
#include "platform/RecordText.h"
#include "platform/SiblingFile.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kFirstLine = "quorvelix csv export record 2";
// The record's format 1: names without their page numbers and no marks, so
// that nothing in it tells the files it names.
const char* const kEarlierFirstLine = "quorvelix csv export record 1";
const char* const kListed = "listed";
const char* const kWhole = "whole";
constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask
// A record that another export removes between this one's open and its lock
// is opened again under the name; past this many times something else keeps
// changing the name.
constexpr int kOpenAttempts = 3;
// A record lists each page of two exports by name: a few hundred lines. A
// file under its name far larger than that is none of ours.
constexpr std::size_t kMaxRecordBytes = 16 * 1024 * 1024;

using Phase = CsvExportRecord::Phase;

const char* PhaseWord(Phase phase)
{
    switch (phase) {
    case Phase::kWriting:
        break;
    case Phase::kBegun:
        return "begun";
    case Phase::kUndoing:
        return "undoing";
    case Phase::kUndone:
        return "undone";
    }
    return "writing";
}

// A name of the record's folder as one word of a line; false for a word
// no record holds, or a name that is not one of the folder's (empty, "."
// or "..", a '/', a NUL).
bool Unescaped(const std::string& word, std::string& name)
{
    return RecordText::Unescaped(word, name) && !name.empty() && name != "." && name != ".." &&
           name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

// A page number: 1 to the plan's limit; a larger one is no number of ours.
bool Number(const std::string& word, int& number)
{
    std::uintmax_t value = 0;
    if (!RecordText::Number(word, CsvExportPlan::kMaxPageNumber, value) || value == 0) {
        return false;
    }
    number = static_cast<int>(value);
    return true;
}

std::string Text(const CsvExportRecord::Contents& contents)
{
    std::string text = std::string(kFirstLine) + "\n";
    text += "id " + RecordText::Escaped(contents.id) + "\n";
    text += "chosen " + RecordText::Escaped(contents.chosen) + "\n";
    for (const CsvPage& page : contents.pages) {
        if (page.hasNew) {
            text += "new " + std::to_string(page.number) + " " +
                    RecordText::Escaped(FileNames::NameOf(page.newFile)) + " " +
                    RecordText::Escaped(FileNames::NameOf(page.page)) + "\n";
        }
    }
    for (const CsvPage& page : contents.pages) {
        if (page.hasEarlier) {
            text += "earlier " + std::to_string(page.number) + " " +
                    RecordText::Escaped(FileNames::NameOf(page.own)) + " " +
                    RecordText::Escaped(FileNames::NameOf(page.aside)) + " " + page.earlierMark.Text() + "\n";
        }
    }
    return text + kListed + "\n";
}

// The lines of a record as it was read: what follows "listed" and the
// pages by number, each kind at most once a number.
class RecordLines {
public:
    explicit RecordLines(const std::string& folder) : folder(folder) {}

    // One line before "listed"; false for one no record has.
    bool Listing(const std::vector<std::string>& words, CsvExportRecord::Contents& contents)
    {
        const std::string& key = words[0];
        if ((key == "id" || key == "chosen") && words.size() == 2) {
            return Unescaped(words[1], key == "id" ? contents.id : contents.chosen);
        }
        int number = 0;
        std::string first;
        std::string second;
        if ((key != "new" && key != "earlier") || words.size() < 4 || !Number(words[1], number) ||
            !Unescaped(words[2], first) || !Unescaped(words[3], second)) {
            return false;
        }
        CsvPage& page = pages[number];
        page.number = number;
        if (key == "new") {
            if (words.size() != 4 || page.hasNew) {
                return false;
            }
            page.hasNew = true;
            page.newFile = FileNames::InFolder(folder, first);
            page.page = FileNames::InFolder(folder, second);
            return true;
        }
        if (words.size() != 5 || page.hasEarlier || !CsvFileMark::Parse(words[4], page.earlierMark)) {
            return false;
        }
        page.hasEarlier = true;
        page.own = FileNames::InFolder(folder, first);
        page.aside = FileNames::InFolder(folder, second);
        return true;
    }

    // A new page's mark, after "listed" and before "begun".
    bool Whole(const std::vector<std::string>& words)
    {
        int number = 0;
        CsvFileMark mark;
        if (words.size() != 3 || !Number(words[1], number) || !CsvFileMark::Parse(words[2], mark)) {
            return false;
        }
        const auto page = pages.find(number);
        if (page == pages.end() || !page->second.hasNew || page->second.newMark.Known()) {
            return false;
        }
        page->second.newMark = mark;
        return true;
    }

    // Every new page has its mark once the record says "begun".
    bool EveryNewPageMarked() const
    {
        for (const auto& entry : pages) {
            if (entry.second.hasNew && !entry.second.newMark.Known()) {
                return false;
            }
        }
        return true;
    }

    void ForgetMarks()
    {
        for (auto& entry : pages) {
            entry.second.newMark = CsvFileMark();
        }
    }

    std::vector<CsvPage> Pages() const
    {
        std::vector<CsvPage> list;
        for (const auto& entry : pages) {
            list.push_back(entry.second);
        }
        return list;
    }

private:
    std::string folder;
    std::map<int, CsvPage> pages;
};

}  // namespace

CsvExportRecord::CsvExportRecord(const std::string& chosen)
    : chosen(chosen),
      path(CsvExportPlan::RecordPathFor(chosen)),
      going(CsvExportPlan::RecordGoingPathFor(chosen)),
      at(path),
      lock(CsvExportPlan::LockPathFor(chosen))
{
}

CsvExportRecord::~CsvExportRecord()
{
    Close();
}

bool CsvExportRecord::Create(const Contents& contents, int& error)
{
    Close();
    at = path;
    made.reset(new SiblingFile);
    if (!made->CreateAt(path, kNewFileMode, error)) {
        made.reset();
        return false;
    }
    fd = made->Fd();
    // Another export that looks at the record in the moment before the
    // lock takes it for a stopped one's, and removes it: this export then
    // says that another has the name.
    int code = 0;
    if (!Lock(code) || !StillNamed()) {
        error = code == 0 || code == EWOULDBLOCK ? EBUSY : code;
        DropMade();
        return false;
    }
    const std::string whole = Text(contents);
    if (made->Write(whole.data(), whole.size(), error) && FileBytes::Sync(fd, error) &&
        FolderEntries::SyncFolderOf(path, fd, error)) {
        made->Keep();
        return true;
    }
    DropMade();
    return false;
}

CsvExportRecord::Found CsvExportRecord::Open(int& error)
{
    // A record under its going name first: its export stopped as it removed
    // it, and a record under the name itself could not go there until it is
    // gone.
    const Found found = OpenAt(going, error);
    return found == Found::kNone ? OpenAt(path, error) : found;
}

CsvExportRecord::Found CsvExportRecord::OpenAt(const std::string& name, int& error)
{
    Close();
    at = name;
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        struct stat own;
        switch (OwnFile::Open(at, true, fd, own, error)) {
        case OwnFile::Reading::kRead:
            break;
        case OwnFile::Reading::kMissing:
            at = path;
            return Found::kNone;
        case OwnFile::Reading::kNotPlain:
            error = EBADMSG;
            return Found::kFailed;
        case OwnFile::Reading::kUnreadable:
        case OwnFile::Reading::kTooLarge:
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
    earlierVersion = false;
    // EFBIG for a file larger than any record: someone else's file.
    if (OwnFile::ReadOpen(fd, kMaxRecordBytes, text, error) != OwnFile::Reading::kRead) {
        return false;
    }
    RecordLines lines(FileNames::FolderOf(path));
    bool listed = false;
    bool first = true;
    std::size_t start = 0;
    // A line without its end was being written when the export stopped.
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = text.substr(start, end - start);
        if (first) {
            if (line != kFirstLine) {
                earlierVersion = line == kEarlierFirstLine;
                error = EBADMSG;
                return false;
            }
            first = false;
            continue;
        }
        const std::vector<std::string> words = RecordText::Words(line);
        if (!listed) {
            if (words[0] == kListed && words.size() == 1) {
                listed = true;
            } else if (!lines.Listing(words, contents)) {
                error = EBADMSG;
                return false;
            }
            continue;
        }
        bool known = false;
        if (words[0] == kWhole) {
            known = contents.phase == Phase::kWriting && lines.Whole(words);
        } else if (words.size() == 1) {
            // Each phase after the one before it, or again (an undo taken up
            // by the next export says so once more).
            for (Phase next : {Phase::kBegun, Phase::kUndoing, Phase::kUndone}) {
                const int step = static_cast<int>(next) - static_cast<int>(contents.phase);
                if (words[0] == PhaseWord(next) && (step == 1 || (step == 0 && next != Phase::kBegun))) {
                    known = next != Phase::kBegun || lines.EveryNewPageMarked();
                    contents.phase = next;
                }
            }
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
        contents.pages.clear();
        return true;
    }
    if (contents.phase == Phase::kWriting) {
        lines.ForgetMarks();  // stopped before "begun" was whole
    }
    contents.pages = lines.Pages();
    return true;
}

std::vector<std::string> CsvExportRecord::NamesHeld() const
{
    std::vector<std::string> names;
    std::size_t start = 0;
    for (std::size_t end; start < text.size(); start = end + 1) {
        end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::vector<std::string> words = RecordText::Words(text.substr(start, end - start));
        if (words[0] != "chosen" && words[0] != "new" && words[0] != "earlier") {
            continue;
        }
        for (std::size_t i = 1; i < words.size(); ++i) {
            int number = 0;
            CsvFileMark mark;
            std::string name;
            if (!Number(words[i], number) && !CsvFileMark::Parse(words[i], mark) && Unescaped(words[i], name)) {
                names.push_back(name);
            }
        }
    }
    return names;
}

bool CsvExportRecord::MarkBegun(const std::vector<CsvPage>& pages, int& error)
{
    std::string lines;
    for (const CsvPage& page : pages) {
        if (page.hasNew) {
            lines += std::string(kWhole) + " " + std::to_string(page.number) + " " + page.newMark.Text() + "\n";
        }
    }
    return Append(lines + PhaseWord(Phase::kBegun) + "\n", error);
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
    if (!RemoveOpened(error)) {
        return false;
    }
    // Where this does not reach the disk, a power cut may bring the record
    // back: the next export then finds every page where the record's last
    // phase leaves it, and does nothing but remove it.
    int unsynced = 0;
    static_cast<void>(SyncFolder(unsynced));
    Close();
    return true;
}

bool CsvExportRecord::RemoveOpened(int& error)
{
    struct stat locked;
    if (::fstat(fd, &locked) != 0) {
        error = errno;
        return false;
    }
    // Found under its going name, it may have its own name too (a move by
    // link and unlink stopped between the two): each name goes.
    std::vector<std::string> names = {at};
    if (at != path && FileIdentity::StillAt(fd, path)) {
        names.push_back(path);
    }
    for (const std::string& name : names) {
        const CheckedRemoval::Result result = CheckedRemoval::Remove(
            name, going, [locked](const struct stat& aside) {
                return FileIdentity::Same(FileIdentity::Facts::Of(locked), FileIdentity::Facts::Of(aside),
                                          FileIdentity::Match::kInode);
            });
        switch (result.outcome) {
        case CheckedRemoval::Outcome::kRemoved:
        case CheckedRemoval::Outcome::kAbsent:
        case CheckedRemoval::Outcome::kNotIt:
        case CheckedRemoval::Outcome::kNotItAside:
            // Gone, or not this record: another export's since, left as it is.
            continue;
        case CheckedRemoval::Outcome::kKeptAside:
            at = going;
            break;
        case CheckedRemoval::Outcome::kStayed:
        case CheckedRemoval::Outcome::kKept:
            at = name;
            break;
        }
        error = result.error;
        return false;
    }
    return true;
}

bool CsvExportRecord::Lock(int& error)
{
    // Without waiting: a running export holds it (EWOULDBLOCK). Where the
    // file system keeps no locks, the lock file beside the record stands in.
    const FileLock::Outcome outcome = lock.Take(fd, FileLock::Mode::kExclusive, std::chrono::milliseconds(0), error);
    if (outcome == FileLock::Outcome::kBusy) {
        error = EWOULDBLOCK;
    }
    // Without flock, the lock file could not be made: its name is what the
    // user is told.
    lockFileRefused = outcome == FileLock::Outcome::kUnguarded ? CsvExportPlan::LockPathFor(chosen) : std::string();
    return outcome == FileLock::Outcome::kTaken;
}

bool CsvExportRecord::StillNamed() const
{
    return FileIdentity::StillAt(fd, at);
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

void CsvExportRecord::DropMade()
{
    int error = 0;
    static_cast<void>(RemoveOpened(error));
    Close();
}

void CsvExportRecord::Close()
{
    if (made) {
        made->Keep();
        made.reset();  // closes it, which ends the flock
    } else if (fd >= 0) {
        ::close(fd);  // ends the flock
    }
    fd = -1;
    lock.Release();
}
