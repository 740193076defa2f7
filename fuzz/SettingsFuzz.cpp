// libFuzzer target: arbitrary bytes as a settings file, loaded, saved with
// settings of the fuzzer's own and read again. A text the checks let through
// must never trip one of the file-config parser's assertions, and a save
// that Compose lets through must write what the design fixes and keep what
// the file held, as the toolkit's parser and a reading a line at a time find
// it in the saved bytes (a failed check aborts):
// - every line is UTF-8 and ends with CR LF (the load would take CP932
//   lines and bare line ends alike, so its reading cannot tell);
// - the settings set here are there, by path, as set;
// - every other entry is there with its value, and no other entry;
// - under each header, every line but this program's keys stays as it was,
//   in order, repeated ones too.
// None of these asks the save's own read-back (Parse, KeptLines, the
// records read back). Seeds: fuzz/corpus/settings.
// Most of an input's time goes to writing the 920 keys into the
// configuration object, which every input needs.
#include "settings/CommonVariables.h"
#include "settings/FileTextLocale.h"
#include "settings/SettingsFile.h"
#include "support/SettingsRoundTrip.h"

#include <wx/fileconf.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using SettingsRoundTrip::Printable;

void AbortOnAssertion(const wxString& file, int line, const wxString& function, const wxString& condition,
                      const wxString&)
{
    std::fprintf(stderr, "toolkit assertion %s:%d %s: %s\n", static_cast<const char*>(file.utf8_str()), line,
                 static_cast<const char*>(function.utf8_str()), static_cast<const char*>(condition.utf8_str()));
    std::abort();
}

[[noreturn]] void Fail(const std::string& what, const std::string& saved)
{
    std::fprintf(stderr, "a save %s\nsaved: %s\n", what.c_str(), Printable(saved).c_str());
    std::abort();
}

struct Toolkit {
    Toolkit()
    {
        wxSetAssertHandler(&AbortOnAssertion);
        wxLog::EnableLogging(false);
    }
    wxInitializer initializer;
};

// This program's keys: what its writer puts into an empty configuration,
// looked up as the toolkit looks up the keys a save writes (without regard
// to case). Held while the locale is.
class WrittenKeys {
public:
    WrittenKeys() : config(SettingsRoundTrip::ParsedUtf8(std::string()))
    {
        SettingsFile::WriteAll(*config, CommonVariables());
    }

    // group: as the toolkit lists it, "" for the root.
    bool Has(const std::string& group, const std::string& name)
    {
        const wxString path = wxString::FromUTF8(group);
        if (group.empty() || name.find('/') != std::string::npos || !config->HasGroup(path))
            return false;
        config->SetPath(path);
        const bool has = config->HasEntry(wxString::FromUTF8(name));
        config->SetPath("/");
        return has;
    }

private:
    std::unique_ptr<wxFileConfig> config;
};

// The lines under each header that a save keeps as they are: all but those
// that hold one of this program's keys. Two texts for the parser find which
// those are: each header with a key of its own, for the group it opens, and
// each line under a header of its own, for the key it holds.
SettingsRoundTrip::Blocks KeptLines(const std::string& text, WrittenKeys& keys)
{
    SettingsRoundTrip::Blocks blocks = SettingsRoundTrip::BlocksOf(text);
    std::string headers;  // the root's ("") sorts first: its key comes before any header
    std::string lines;
    std::size_t headerCount = 0;
    std::size_t lineCount = 0;
    for (const auto& [header, under] : blocks) {
        headers += header + "\nheader" + std::to_string(headerCount++) + "=\n";
        for (const std::string& line : under)
            lines += "[" + std::to_string(lineCount++) + "]\n" + line + "\n";
    }
    std::map<std::string, std::string> groupOf;  // by probe key
    for (const SettingsRoundTrip::Entry& entry : SettingsRoundTrip::Entries(*SettingsRoundTrip::ParsedUtf8(headers)))
        groupOf[entry.name] = entry.group;
    std::map<std::string, std::string> keyOn;  // by the line's own group
    for (const SettingsRoundTrip::Entry& entry : SettingsRoundTrip::Entries(*SettingsRoundTrip::ParsedUtf8(lines)))
        keyOn[entry.group] = entry.name;

    headerCount = 0;
    lineCount = 0;
    for (auto& [header, under] : blocks) {
        const std::string& group = groupOf["header" + std::to_string(headerCount++)];
        std::vector<std::string> kept;
        for (std::string& line : under) {
            const auto key = keyOn.find("/" + std::to_string(lineCount++));
            if (key == keyOn.end() || !keys.Has(group, key->second))
                kept.push_back(std::move(line));
        }
        under = std::move(kept);
    }
    return blocks;
}

// Every entry but this program's keys, by group and name, with its value.
std::map<std::pair<std::string, std::string>, std::string> OtherEntries(wxFileConfig& config, WrittenKeys& keys)
{
    std::map<std::pair<std::string, std::string>, std::string> others;
    for (SettingsRoundTrip::Entry& entry : SettingsRoundTrip::Entries(config))
        if (!keys.Has(entry.group, entry.name))
            others[{entry.group, entry.name}] = entry.value.value_or("(a path)");
    return others;
}

// What is wrong with a text that should be UTF-8 (RFC 3629: no overlong
// form, no surrogate, nothing past U+10FFFF) with every line ended by CR LF;
// null when nothing is.
const char* NotUtf8WithCrLf(const std::string& text)
{
    for (std::size_t at = 0; at < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[at]);
        if (lead == '\r') {
            if (at + 1 == text.size() || text[at + 1] != '\n')
                return "with a carriage return alone";
            at += 2;
            continue;
        }
        if (lead == '\n')
            return "ended by a line feed alone";
        std::size_t length = 1;
        unsigned long code = lead;
        if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0x80) {
            return "that is not UTF-8 (a stray byte)";
        }
        if (at + length > text.size())
            return "that is not UTF-8 (a character cut short)";
        for (std::size_t i = 1; i < length; ++i) {
            const unsigned char next = static_cast<unsigned char>(text[at + i]);
            if ((next & 0xC0) != 0x80)
                return "that is not UTF-8 (a stray byte)";
            code = (code << 6) | (next & 0x3F);
        }
        static const unsigned long kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return "that is not UTF-8 (an overlong form, a surrogate or past U+10FFFF)";
        at += length;
    }
    if (text.empty() || text.back() != '\n')
        return "at the end without its CR LF";
    return nullptr;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string joined;
    for (const std::string& line : lines)
        joined += "\n  " + Printable(line);
    return joined;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Toolkit toolkit;
    if (size > SettingsFile::kMaxFileSize)
        return 0;  // refused on its size alone
    const std::unique_ptr<SettingsFile::Parsed> file =
        SettingsFile::Parse(std::string(reinterpret_cast<const char*>(data), size), nullptr);
    if (!file)
        return 0;
    const std::string before = file->lines.Text();
    CommonVariables settings;
    SettingsFile::ReadAll(*file->config, settings);

    // Settings of the fuzzer's own, and the text each key must then hold.
    static const char* const kTitles[] = {
        "Scope", " padded ", "C:\\dir\\", "\"quoted\"", "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88;#", "$HOME",
    };
    const std::string title = kTitles[size % std::size(kTitles)];
    const int gridX = static_cast<int>(1 + size % 100);
    const std::string port = "COM" + std::to_string(1 + size % 16) + ":";
    const double vref = 0.5 + static_cast<double>(size % 1000) / 7;
    settings.applTitle.TitleChangeEnable = true;
    settings.applTitle.Title = wxString::FromUTF8(title);
    settings.dispControl.GridX = gridX;
    settings.deviceConf.ComportName = port;
    settings.rangeControl[1].Vref = vref;
    const std::pair<const char*, std::string> set[] = {
        {"/ApplicationTitle/TitleChangeEnable", "1"},
        {"/ApplicationTitle/Title", title},
        {"/DisplayControl/GridX", std::to_string(gridX)},
        {"/DeviceConf/ComportName", port},
        {"/RangeControl/Channel_2/Vref", SettingsRoundTrip::Utf8(wxString::Format("%g", vref))},
    };

    std::string saved;
    SettingsSaveProblem problem;
    if (!SettingsFile::Compose(file.get(), settings, saved, problem))
        return 0;  // refused with a reason: nothing would be written
    if (const char* wrong = NotUtf8WithCrLf(saved))
        Fail(std::string("wrote a line ") + wrong, saved);

    {
        const FileTextLocale fileLocale;
        static WrittenKeys keys;
        const auto read = SettingsRoundTrip::ParsedUtf8(saved);
        for (const auto& [path, value] : set) {
            const std::string found = SettingsRoundTrip::ValueAt(*read, path).value_or("(none)");
            if (found != value)
                Fail(std::string("left ") + path + " [" + found + "], not [" + value + "]", saved);
        }

        const auto entriesBefore = OtherEntries(*SettingsRoundTrip::ParsedUtf8(before), keys);
        const auto entriesAfter = OtherEntries(*read, keys);
        for (const auto& [key, value] : entriesBefore) {
            const auto found = entriesAfter.find(key);
            if (found == entriesAfter.end() || found->second != value)
                Fail("lost [" + key.first + "] " + key.second + "=" + value +
                         (found == entriesAfter.end() ? std::string() : ", now " + found->second),
                     saved);
        }
        for (const auto& [key, value] : entriesAfter)
            if (entriesBefore.count(key) == 0)
                Fail("added [" + key.first + "] " + key.second + "=" + value, saved);

        SettingsRoundTrip::Blocks linesBefore = KeptLines(before, keys);
        SettingsRoundTrip::Blocks linesAfter = KeptLines(saved, keys);
        for (const auto& [header, lines] : linesAfter)
            linesBefore[header];  // a header only the save wrote: nothing of the file's under it
        for (const auto& [header, lines] : linesBefore)
            if (linesAfter[header] != lines)
                Fail("changed the lines under " + (header.empty() ? std::string("no header") : Printable(header)) +
                         ":" + Joined(lines) + "\nto:" + Joined(linesAfter[header]),
                     saved);
    }
    return 0;
}
