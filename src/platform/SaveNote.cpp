#include "platform/SaveNote.h"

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
constexpr const char* kFirstLine = "quorvelix save note 1";
// A note is a few lines; a larger file under such a name is none.
constexpr std::size_t kMaxNoteBytes = 16384;
constexpr int kMaxNotes = 100;

std::string Tag(int serial) { return serial == 1 ? std::string(kTag) : kTag + ("-" + std::to_string(serial)); }

// A full path as one word of a line; false for a word no note holds.
bool Unescaped(const std::string& word, std::string& path) {
    return RecordText::Unescaped(word, path) && !path.empty() && path[0] == '/' &&
           path.find('\0') == std::string::npos;
}

bool IsNoteName(const std::string& name) {
    const std::size_t at = name.rfind(kTag);
    if (at == std::string::npos || at == 0)
        return false;
    const std::string rest = name.substr(at + std::string(kTag).size());
    if (rest.empty())
        return true;
    if (rest[0] != '-' || rest.size() < 2)
        return false;
    for (std::size_t i = 1; i < rest.size(); ++i)
        if (rest[i] < '0' || rest[i] > '9')
            return false;
    return true;
}

}  // namespace

std::string SaveNote::Text(const Content& content) {
    const BeforeSaveCopy::Identity& is = content.copyIs;
    return std::string(kFirstLine) + "\n" + "file " + RecordText::Escaped(content.file) + "\n" + "copy " +
           RecordText::Escaped(content.copy) + "\n" + "copy-is " +
           std::to_string(static_cast<std::uintmax_t>(is.device)) + " " +
           std::to_string(static_cast<std::uintmax_t>(is.inode)) + " " +
           std::to_string(static_cast<std::uintmax_t>(is.size)) + " " +
           std::to_string(static_cast<std::uintmax_t>(is.modified.tv_sec)) + " " +
           std::to_string(static_cast<std::uintmax_t>(is.modified.tv_nsec)) + "\n";
}

bool SaveNote::Parse(const std::string& text, Content& content) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            return false;  // cut short
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (lines.size() != 4 || lines[0] != kFirstLine || lines[1].rfind("file ", 0) != 0 ||
        lines[2].rfind("copy ", 0) != 0 || lines[3].rfind("copy-is ", 0) != 0)
        return false;
    Content read;
    if (!Unescaped(lines[1].substr(5), read.file) || !Unescaped(lines[2].substr(5), read.copy))
        return false;
    const std::vector<std::string> words = RecordText::Words(lines[3].substr(8));
    std::uintmax_t values[5];
    if (words.size() != 5)
        return false;
    for (int i = 0; i < 5; ++i)
        if (!RecordText::Number(words[i], UINTMAX_MAX, values[i]))
            return false;
    read.copyIs.device = static_cast<dev_t>(values[0]);
    read.copyIs.inode = static_cast<ino_t>(values[1]);
    read.copyIs.size = static_cast<off_t>(values[2]);
    read.copyIs.modified.tv_sec = static_cast<time_t>(values[3]);
    read.copyIs.modified.tv_nsec = static_cast<long>(values[4]);
    if (static_cast<std::uintmax_t>(read.copyIs.device) != values[0] ||
        static_cast<std::uintmax_t>(read.copyIs.inode) != values[1] || read.copyIs.size < 0 ||
        static_cast<std::uintmax_t>(read.copyIs.size) != values[2] || values[4] >= 1000000000u)
        return false;
    content = read;
    return true;
}

bool SaveNote::Write(const Content& content, const std::string& folder, int& error) {
    path.clear();
    const std::string place = BeforeSaveCopy::InStateFolder(content.file, folder);
    const std::string text = Text(content);
    SiblingFile note;
    if (!note.CreateTemporary(place, kOwnOnlyMode, error) || !note.Write(text.data(), text.size(), error) ||
        !note.SyncAndClose(error))
        return false;
    const std::size_t limit = FileNames::NameLimitOf(folder);
    for (int serial = 1; serial <= kMaxNotes; ++serial) {
        const std::string name = FileNames::InFolder(
            folder, FileNames::Tagged(FileNames::NameOf(place), Tag(serial), limit, BeforeSaveCopy::kStateNameTail));
        if (note.Place(name, false, error)) {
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
    if (!path.empty() && !FolderEntries::RemoveDurably(path, error))
        return false;
    path.clear();
    return true;
}

std::vector<std::string> SaveNote::List(const StateFolder& stateFolder) {
    std::vector<std::string> notes;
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
        return Parse(text, content) ? Reading::kRead : Reading::kMalformed;
    case OwnFile::Reading::kMissing:
    case OwnFile::Reading::kUnreadable:
        return Reading::kUnreadable;
    case OwnFile::Reading::kNotPlain:
    case OwnFile::Reading::kTooLarge:
        break;
    }
    return Reading::kMalformed;
}

void SaveNote::RemoveSpent(const std::string& notePath) {
    struct stat info;
    if (::lstat(notePath.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
        return;
    int error = 0;
    static_cast<void>(FolderEntries::RemoveDurably(notePath, error));
}
