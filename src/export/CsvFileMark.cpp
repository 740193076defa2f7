/*
 * Takes a file's mark from lstat (kind letter, size, modification time to the nanosecond),
 * compares it with what a path holds now, and turns it into one word of the export's record and
 * back. Of and IsAt look a path up without following a link, while From and Matches work on a stat
 * already taken. Text writes "kind:size:seconds.fraction" with a nine-digit fraction, and Parse
 * accepts only that shape, so a word read back gives the mark written. A mark not taken stays
 * unknown and matches no file.
 */
#include "export/CsvFileMark.h"

#include "platform/FileIdentity.h"
#include "platform/RecordText.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

// The fraction's fixed width: 5000 ns is written "000005000".
constexpr int kNanosecondDigits = 9;

char KindOf(mode_t mode)
{
    if (S_ISREG(mode)) {
        return 'f';
    }
    // A directory, device or anything else not a plain file or link becomes 'o'.
    return S_ISLNK(mode) ? 'l' : 'o';
}

bool Digits(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

bool CsvFileMark::Of(const std::string& path, CsvFileMark& mark, int& error)
{
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0) {
        error = errno;
        return false;
    }
    mark = From(info);
    return true;
}

CsvFileMark CsvFileMark::From(const struct stat& info)
{
    CsvFileMark mark;
    mark.known = true;
    mark.kind = KindOf(info.st_mode);
    mark.size = static_cast<long long>(info.st_size);
    mark.seconds = static_cast<long long>(info.st_mtim.tv_sec);
    mark.nanoseconds = static_cast<long>(info.st_mtim.tv_nsec);
    return mark;
}

bool CsvFileMark::IsAt(const std::string& path) const
{
    struct stat info;
    return known && ::lstat(path.c_str(), &info) == 0 && Matches(info);
}

bool CsvFileMark::Matches(const struct stat& info) const
{
    const mode_t type = kind == 'f' ? S_IFREG : kind == 'l' ? S_IFLNK : 0;
    // Only type, size and modification time come from the mark; the other facts are zero, and the
    // match leaves out the inode.
    const FileIdentity::Facts marked{type, 0, 0, static_cast<off_t>(size), {static_cast<time_t>(seconds), nanoseconds}};
    return known && FileIdentity::Same(marked, FileIdentity::Facts::Of(info), FileIdentity::Match::kWithoutInode);
}

std::string CsvFileMark::Text() const
{
    std::string fraction = std::to_string(nanoseconds);
    fraction.insert(0, kNanosecondDigits - fraction.size(), '0');
    return std::string(1, kind) + ":" + std::to_string(size) + ":" + std::to_string(seconds) + "." + fraction;
}

bool CsvFileMark::Parse(const std::string& word, CsvFileMark& mark)
{
    // f:<size>:<seconds>.<nanoseconds>, times before 1970 not among them
    if (word.size() < 2 || (word[0] != 'f' && word[0] != 'l' && word[0] != 'o') || word[1] != ':') {
        return false;
    }
    // The search starts at 2, past the kind letter and its colon already checked.
    const std::size_t colon = word.find(':', 2);
    const std::size_t dot = colon == std::string::npos ? std::string::npos : word.find('.', colon + 1);
    if (dot == std::string::npos) {
        return false;
    }
    // Caps size and seconds so the casts to long long below cannot overflow.
    constexpr auto kMax = static_cast<std::uintmax_t>(std::numeric_limits<long long>::max());
    std::uintmax_t size = 0;
    std::uintmax_t seconds = 0;
    // The fraction keeps its leading zeros: nine digits, a number of its own.
    const std::string fraction = word.substr(dot + 1);
    // "f:20:3.000000005" gives size 20, seconds 3 and 5 nanoseconds.
    if (!RecordText::Number(word.substr(2, colon - 2), kMax, size) ||
        !RecordText::Number(word.substr(colon + 1, dot - colon - 1), kMax, seconds) ||
        fraction.size() != kNanosecondDigits || !Digits(fraction)) {
        return false;
    }
    CsvFileMark parsed;
    parsed.known = true;
    parsed.kind = word[0];
    parsed.size = static_cast<long long>(size);
    parsed.seconds = static_cast<long long>(seconds);
    // At most nine digits, so the value fits a long.
    parsed.nanoseconds = std::strtol(fraction.c_str(), nullptr, 10);
    // Assigned only here, so a word that fails leaves mark as it was.
    mark = parsed;
    return true;
}

bool CsvFileMark::operator==(const CsvFileMark& other) const
{
    return known == other.known && kind == other.kind && size == other.size && seconds == other.seconds &&
           nanoseconds == other.nanoseconds;
}
