#pragma once
// A settings text's lines as the toolkit's file-config parser reads them,
// with the file's character types (FileTextLocale, which the caller holds
// or not: the blanks and cases here come from it explicitly). For each line:
// where it is (a line ends at CR LF, a lone CR or a lone LF), what it is, and
// the group it is in. Group names are resolved as the parser resolves them
// (a backslash makes the next character literal; ".", ".." and repeated
// slashes as its path splitting takes them; case does not count), and so are
// entry names (a leading "!", which makes a key read-only, set aside). The
// text checks and the save's read-back work on these lines; the parser still
// builds the configuration. Any thread.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class ConfigLines {
public:
    enum class Kind : unsigned char {
        // Nothing, or characters that show nothing (IsUnseen): the parser
        // passes over such a line, as a blank one or as one without '='.
        Blank,
        Comment,         // ';' or '#' first
        Header,          // "[group]", perhaps with more after its ']'
        Entry,           // "key=value"
        UnclosedHeader,  // '[' without its ']': the parser skips the line
        NotAnEntry,      // no '=': the parser skips the line
    };
    struct Line {
        std::size_t number;  // from 1
        std::size_t begin;   // the line's first byte in the text
        std::size_t end;     // one past its last, before the line end
        std::size_t start;   // its first character that is not a blank
        std::size_t mark;    // Header: its ']'; Entry: its '='; else end
        int group;           // the group it is in; a header's, the one it opens
        Kind kind;
    };
    static constexpr int kRootGroup = 0;

    // text: UTF-8, as SettingsText decodes a file.
    explicit ConfigLines(std::string text);

    const std::string& Text() const { return text; }
    const std::vector<Line>& Lines() const { return lines; }
    std::string_view TextOf(const Line& line) const { return View(line.begin, line.end); }

    int GroupCount() const { return static_cast<int>(groups.size()); }
    // The group's path as the parser resolves it, in lower case: "" for the
    // root, "/a/b" below it.
    const std::string& GroupKey(int group) const { return groups[static_cast<std::size_t>(group)].key; }
    // The group as its first header writes it, between the brackets.
    const std::string& GroupName(int group) const { return groups[static_cast<std::size_t>(group)].name; }
    // The group of that key, or -1 when no header opens it.
    int FindGroup(const std::string& key) const;

    // A header's name as written, between its brackets.
    std::string_view HeaderName(const Line& line) const { return View(line.start + 1, line.mark); }
    // What follows a header's ']' other than characters that show nothing
    // (IsUnseen) and a comment (empty when nothing does): the parser passes
    // it over.
    std::string_view AfterHeader(const Line& line) const;
    // An entry's key as written, from its first character to its '='.
    std::string_view KeyText(const Line& line) const { return View(line.start, line.mark); }
    // The entry's name as the parser keys it: blanks after it trimmed as it
    // trims them, unescaped, without a leading "!", in lower case.
    std::string EntryKey(const Line& line) const;
    // The key as the parser reads it, before the '!' is set aside and case
    // folded; empty for a key with no name.
    std::string EntryName(const Line& line) const;
    // The number of the line that holds the key path names ("Group/Key", as
    // the records read it; the last such line, which the parser keeps); 0
    // when no line does.
    std::size_t LineOfKey(std::string_view path) const;

    // Whether a character is a blank to the parser (its wxIsspace).
    static bool IsBlank(char32_t character);
    // Whether an editor shows a character as a blank or not at all: the
    // parser's blanks, and Unicode's blanks and the characters that show
    // nothing (UnicodeBlank), U+00A0, U+200B and U+FE0F among them, which
    // the parser takes for part of a name.
    static bool IsUnseen(char32_t character);
    // The text in lower case, character by character, as the parser
    // compares names.
    static std::string Folded(std::string_view utf8);
    // What the parser keeps of a name as written: each backslash dropped and
    // the character after it taken as it is (one at the end dropped alone).
    static std::string Unescaped(std::string_view name);
    // The group a path names (unescaped: a header's name, or a key's path
    // without the key) as the parser resolves it, in lower case: "" for
    // the root, "/a/b" below it. The one way to a group's key.
    static std::string GroupKeyOf(std::string_view path);

private:
    struct Group {
        std::string key;
        std::string name;
    };

    std::string_view View(std::size_t from, std::size_t to) const {
        return std::string_view(text).substr(from, to - from);
    }
    void Read();
    Line Classify(std::size_t begin, std::size_t end, std::size_t number, int& group);
    int GroupOf(std::string_view name);

    std::string text;
    std::vector<Line> lines;
    std::vector<Group> groups;
    std::unordered_map<std::string, int> groupIndex;
};
