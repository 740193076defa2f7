/*
 * Writes, lists, reads and removes the notes a save leaves in a state folder. Each note names the
 * saved file with its device and inode, the words of what was written, and a copy with its
 * identity. Write syncs the text under a temporary name, then places it under the first free
 * serial name, syncs the folder and keeps the path for Remove. List matches notes by name alone.
 * Read caps and checks what it finds as input, and an earlier four-line form is recognised but
 * yields no content.
 */
#include "platform/SaveNote.h"

#include "platform/FileIdentity.h"
#include "platform/FileNames.h"
#include "platform/FolderEntries.h"
#include "platform/OwnFile.h"
#include "platform/RecordText.h"
#include "platform/SiblingFile.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t kOwnOnlyMode = 0600;
constexpr const char* kTag = ".save-note";
constexpr const char* kFirstLine = "quorvelix save note 2";
// The earlier form: the file by its path alone, no word of the new text.
constexpr const char* kEarlierFirstLine = "quorvelix save note 1";
// A note is a few lines, one word for each 4 KiB of the new text (a few
// kilobytes for a settings file of a megabyte); a larger file under such a
// name is none.
constexpr std::size_t kMaxNoteBytes = 1024 * 1024;
constexpr int kMaxNotes = 100;

// Serial 1 is the bare tag and later ones add a number: serial 3 gives ".save-note-3", a name
// IsNoteName accepts.
std::string Tag(int serial) { return serial == 1 ? std::string(kTag) : kTag + ("-" + std::to_string(serial)); }

// A full path as one word of a line; false for a word no note holds.
bool Unescaped(const std::string& word, std::string& path) {
    // A path word must unescape, be absolute and hold no NUL byte, so an escaped %00 is refused.
    return RecordText::Unescaped(word, path) && !path.empty() && path[0] == '/' &&
           path.find('\0') == std::string::npos;
}

bool IsNoteName(const std::string& name) {
    const std::size_t at = name.rfind(kTag);
    // The tag at the very start leaves no file name before it, so such a name is no note.
    if (at == std::string::npos || at == 0)
        return false;
    const std::string rest = name.substr(at + std::string(kTag).size());
    if (rest.empty())
        return true;
    // After the tag comes nothing, or a dash and digits: "x.save-note-12" passes, while
    // "x.save-note-" and "x.save-note-a" do not.
    if (rest[0] != '-' || rest.size() < 2)
        return false;
    for (std::size_t i = 1; i < rest.size(); ++i)
        if (rest[i] < '0' || rest[i] > '9')
            return false;
    return true;
}

}  // namespace

SaveNote::FileIs SaveNote::FileIs::Of(const struct stat& info) {
    FileIs is;
    is.device = info.st_dev;
    is.inode = info.st_ino;
    return is;
}

// Only a plain file counts, compared by the recorded device and inode.
bool SaveNote::FileIs::Is(const struct stat& info) const {
    FileIdentity::Facts recorded;
    recorded.device = device;
    recorded.inode = inode;
    return S_ISREG(info.st_mode) &&
           FileIdentity::Same(recorded, FileIdentity::Facts::Of(info), FileIdentity::Match::kInode);
}

bool SaveNote::FileIs::At(const std::string& path) const {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 && Is(info);
}

namespace {

std::string Number(std::uintmax_t value) { return std::to_string(value); }

// Each line of text, each ended by a line feed; false for a text cut short.
bool Lines(const std::string& text, std::vector<std::string>& lines) {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        // A last line without its line feed means the text was cut short, so the whole note is
        // refused.
        if (end == std::string::npos)
            return false;
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return true;
}

// The rest of line after key and a blank; false when it is not key's.
bool After(const std::string& line, const std::string& key, std::string& rest) {
    // Compares the key plus a blank, so "file-is 1 2" is not taken for key "file": its fifth byte
    // is '-', not a blank.
    if (line.compare(0, key.size() + 1, key + " ") != 0)
        return false;
    rest = line.substr(key.size() + 1);
    return true;
}

// Words as numbers, each at most what its type holds.
bool Numbers(const std::string& line, std::vector<std::uintmax_t>& values) {
    for (const std::string& word : RecordText::Words(line)) {
        std::uintmax_t value = 0;
        if (!RecordText::Number(word, UINTMAX_MAX, value))
            return false;
        values.push_back(value);
    }
    return true;
}

// A file's device and inode, the first two of values; false where either
// does not fit its type.
bool DeviceAndInode(const std::vector<std::uintmax_t>& values, dev_t& device, ino_t& inode) {
    // Casting and comparing back catches a number too large for dev_t or ino_t, which would
    // otherwise wrap to another file's value.
    device = static_cast<dev_t>(values[0]);
    inode = static_cast<ino_t>(values[1]);
    return static_cast<std::uintmax_t>(device) == values[0] && static_cast<std::uintmax_t>(inode) == values[1];
}

bool CopyIs(const std::string& line, BeforeSaveCopy::Identity& is) {
    std::vector<std::uintmax_t> values;
    if (!Numbers(line, values) || values.size() != 5)
        return false;
    is.size = static_cast<off_t>(values[2]);
    is.modified.tv_sec = static_cast<time_t>(values[3]);
    is.modified.tv_nsec = static_cast<long>(values[4]);
    // Each value must survive its cast unchanged, the size must not be negative, and the
    // nanoseconds must stay below one second.
    return DeviceAndInode(values, is.device, is.inode) && is.size >= 0 &&
           static_cast<std::uintmax_t>(is.size) == values[2] &&
           static_cast<std::uintmax_t>(is.modified.tv_sec) == values[3] && values[4] < 1000000000u;
}

bool FileIsOf(const std::string& line, SaveNote::FileIs& is) {
    std::vector<std::uintmax_t> values;
    return Numbers(line, values) && values.size() == 2 && DeviceAndInode(values, is.device, is.inode);
}

// A note of the earlier form: the file, the copy and what the copy is.
bool EarlierForm(const std::vector<std::string>& lines) {
    std::string file;
    std::string copy;
    std::string copyIs;
    std::string path;
    BeforeSaveCopy::Identity is;
    // The paths are checked but thrown away: the earlier form is only recognised, never used.
    return lines.size() == 4 && After(lines[1], "file", file) && Unescaped(file, path) &&
           After(lines[2], "copy", copy) && Unescaped(copy, path) && After(lines[3], "copy-is", copyIs) &&
           CopyIs(copyIs, is);
}

}  // namespace

std::string SaveNote::Text(const Content& content) {
    const BeforeSaveCopy::Identity& is = content.copyIs;
    return std::string(kFirstLine) + "\n" + "file " + RecordText::Escaped(content.file) + "\n" + "file-is " +
           Number(content.fileIs.device) + " " + Number(content.fileIs.inode) + "\n" + "written " +
           content.written.Words() + "\n" + "copy " + RecordText::Escaped(content.copy) + "\n" + "copy-is " +
           Number(is.device) + " " + Number(is.inode) + " " + Number(static_cast<std::uintmax_t>(is.size)) + " " +
           Number(static_cast<std::uintmax_t>(is.modified.tv_sec)) + " " +
           Number(static_cast<std::uintmax_t>(is.modified.tv_nsec)) + "\n";
}

SaveNote::Reading SaveNote::Parse(const std::string& text, Content& content) {
    std::vector<std::string> lines;
    if (!Lines(text, lines) || lines.empty())
        return Reading::kMalformed;
    // The earlier form is told apart by its first line and checked, but gives no content.
    if (lines[0] == kEarlierFirstLine)
        return EarlierForm(lines) ? Reading::kEarlierForm : Reading::kMalformed;
    // Each part is parsed into this local Content, so content changes only when the whole note
    // parses.
    Content read;
    std::string file;
    std::string fileIs;
    std::string written;
    std::string copy;
    std::string copyIs;
    if (lines.size() != 6 || lines[0] != kFirstLine || !After(lines[1], "file", file) ||
        !After(lines[2], "file-is", fileIs) || !After(lines[3], "written", written) || !After(lines[4], "copy", copy) ||
        !After(lines[5], "copy-is", copyIs))
        return Reading::kMalformed;
    if (!Unescaped(file, read.file) || !FileIsOf(fileIs, read.fileIs) ||
        !TextBlocks::FromWords(RecordText::Words(written), read.written) || !Unescaped(copy, read.copy) ||
        !CopyIs(copyIs, read.copyIs))
        return Reading::kMalformed;
    content = read;
    return Reading::kRead;
}

bool SaveNote::Write(const Content& content, const std::string& folder, int& error) {
    path.clear();
    const std::string place = BeforeSaveCopy::InStateFolder(content.file, folder);
    const std::string text = Text(content);
    // One the reader would refuse is none.
    if (text.size() > kMaxNoteBytes) {
        error = EFBIG;
        return false;
    }
    SiblingFile note;
    // The whole text is written and synced before the note gets a note name.
    if (!note.CreateTemporary(place, kOwnOnlyMode, error) || !note.Write(text.data(), text.size(), error) ||
        !note.SyncAndClose(error))
        return false;
    const std::size_t limit = FileNames::NameLimitOf(folder);
    for (int serial = 1; serial <= kMaxNotes; ++serial) {
        const std::string name = FileNames::InFolder(
            folder, FileNames::Tagged(FileNames::NameOf(place), Tag(serial), limit, BeforeSaveCopy::kStateNameTail));
        // A name already in use fails with EEXIST and the next serial is tried; any other error
        // stops Write.
        if (note.Place(name, false, error)) {
            // A note whose folder entry could not be synced is removed again, so Write fails
            // without leaving that note behind.
            if (!FolderEntries::SyncFolderOf(name, error)) {
                ::unlink(name.c_str());
                return false;
            }
            path = name;
            return true;
        }
        if (error != EEXIST)
            return false;
    }
    return false;
}

bool SaveNote::Remove() {
    int error = 0;
    // With no path recorded there is nothing to remove and Remove succeeds; on failure path is
    // kept, so Remove can be called again.
    if (!path.empty() && !FolderEntries::RemoveDurably(path, error))
        return false;
    path.clear();
    return true;
}

std::vector<std::string> SaveNote::List(const StateFolder& stateFolder) {
    std::vector<std::string> notes;
    // A folder that cannot be read is skipped; entries are matched by name only, leaving type and
    // owner to Read and RemoveSpent.
    for (const std::string& folder : stateFolder.Present()) {
        std::vector<FolderEntries::Entry> entries;
        int error = 0;
        if (!FolderEntries::ReadFolder(folder, entries, error))
            continue;
        for (const FolderEntries::Entry& entry : entries)
            if (IsNoteName(entry.name))
                notes.push_back(FileNames::InFolder(folder, entry.name));
    }
    return notes;
}

SaveNote::Reading SaveNote::Read(const std::string& notePath, Content& content, int& error) {
    std::string text;
    struct stat info;
    switch (OwnFile::Read(notePath, kMaxNoteBytes, text, info, error)) {
    case OwnFile::Reading::kRead:
        return Parse(text, content);
    case OwnFile::Reading::kMissing:
    case OwnFile::Reading::kUnreadable:
        return Reading::kUnreadable;
    // A pipe, a folder or an oversized file under a note name is reported as malformed, apart from
    // missing or unreadable notes.
    case OwnFile::Reading::kNotPlain:
    case OwnFile::Reading::kTooLarge:
        break;
    }
    return Reading::kMalformed;
}

void SaveNote::RemoveSpent(const std::string& notePath) {
    struct stat info;
    // Only a plain file owned by this user is removed; a link, a folder or another user's file
    // under a note name stays, and a failed removal is ignored.
    if (::lstat(notePath.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
        return;
    int error = 0;
    static_cast<void>(FolderEntries::RemoveDurably(notePath, error));
}
