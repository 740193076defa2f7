#pragma once
// The CSV export run in the test child (csv-export: the export as the panel
// runs it, each message it shows written out), under the call supervisor or
// beside another: the exports the tests lay out and compare against (an
// earlier one of five pages, a stopped one of four, the next of three), the
// messages the child showed, the export's id in a name or a message, and
// the calls of a run told apart whatever its folder and id.
#include "export/CsvExportFlow.h"

#include "support/CallSupervisor.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <wx/string.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <utility>
#include <string>
#include <vector>

// What an export holds: samples per channel and the pattern of values.
struct Series {
    const char* what;
    unsigned samples;
    int pattern;
    int pages;
};
inline const Series kEarlier{"the earlier export", 45000, 1, 5};
inline const Series kStopped{"the stopped export", 35000, 2, 4};
inline const Series kNext{"the next export", 25000, 3, 3};

inline const char* const kRecordTag = ".export-in-progress";
inline constexpr std::size_t kNameLimit = 255;

inline std::string PageName(const std::string& base, int page)
{
    char number[16];
    std::snprintf(number, sizeof number, "_%03d", page);
    return base + number + ".csv";
}

// The record's name, for a chosen name within the folder's limit.
inline std::string RecordName(const std::string& base)
{
    return base + ".csv" + kRecordTag;
}

// What a name cut for length keeps of the bytes it lost: "~" and eight
// hexadecimal digits before the end it spares.
inline bool EndsInCutMark(const std::string& text)
{
    return text.size() >= 9 && text[text.size() - 9] == '~' &&
           text.find_first_not_of("0123456789abcdef", text.size() - 8) == std::string::npos;
}

// Whether head is base itself, or base cut for length: a beginning of it
// and the cut's mark.
inline bool IsBaseOrCut(const std::string& head, const std::string& base)
{
    if (head == base) {
        return true;
    }
    return EndsInCutMark(head) && base.compare(0, head.size() - 9, head, 0, head.size() - 9) == 0;
}

// name without the tag a file takes just before it is removed, and
// whether it had it.
inline std::string WithoutGoingTag(const std::string& name, bool& going)
{
    const std::string tag = ".removing";
    going = name.size() > tag.size() && name.compare(name.size() - tag.size(), tag.size(), tag) == 0;
    return going ? name.substr(0, name.size() - tag.size()) : name;
}

// Whether name is base.csv's record, under its own name or the one it
// takes just before it is removed, cut as the export cuts a long name.
inline bool IsRecordName(const std::string& name, const std::string& base)
{
    bool going = false;
    const std::string record = WithoutGoingTag(name, going);
    const std::string tail = std::string(".csv") + kRecordTag;
    return record.size() > tail.size() && record.compare(record.size() - tail.size(), tail.size(), tail) == 0 &&
           IsBaseOrCut(record.substr(0, record.size() - tail.size()), base);
}

inline std::string Listing(const std::string& folder)
{
    std::string text;
    for (const std::string& name : ScratchFolder::EntriesOf(folder)) {
        struct stat info {};
        ::lstat((folder + "/" + name).c_str(), &info);
        text += "  " + name + " (" + std::to_string(ScratchFolder::Read(folder + "/" + name).size()) + " bytes, inode " +
                std::to_string(info.st_ino) + ", written " + std::to_string(info.st_mtim.tv_sec) + "." +
                std::to_string(info.st_mtim.tv_nsec) + ")\n";
    }
    return text;
}

// A message the child showed: "question", "notice" or "error", and its text.
struct Shown {
    std::string kind;
    std::string text;
};

inline std::vector<Shown> MessagesOf(const std::string& output)
{
    std::vector<Shown> shown;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos) {
            end = output.size();
        }
        const std::string line = output.substr(start, end - start);
        if (line == "[question]" || line == "[notice]" || line == "[error]") {
            shown.push_back(Shown{line.substr(1, line.size() - 2), ""});
        } else if (!shown.empty()) {
            shown.back().text += (shown.back().text.empty() ? "" : "\n") + line;
        }
        start = end + 1;
    }
    return shown;
}

inline std::string Utf8(const wxString& text)
{
    return std::string(text.utf8_str());
}

inline std::string U(const char* text)
{
    return text;
}

inline bool Digits(const std::string& text, std::size_t from, std::size_t count)
{
    if (from + count > text.size() || count == 0) {
        return false;
    }
    for (std::size_t i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    return true;
}

// The length of an export's id at text[from]: "YYYYMMDD-HHMMSS-<pid>" and
// a serial "-<n>" after it; 0 for none.
inline std::size_t IdLength(const std::string& text, std::size_t from)
{
    if (!Digits(text, from, 8) || text.compare(from + 8, 1, "-") != 0 || !Digits(text, from + 9, 6) ||
        text.compare(from + 15, 1, "-") != 0 || !Digits(text, from + 16, 1)) {
        return 0;
    }
    const auto digitsFrom = [&text](std::size_t at) {
        while (Digits(text, at, 1)) {
            ++at;
        }
        return at;
    };
    std::size_t end = digitsFrom(from + 16);
    if (text.compare(end, 1, "-") == 0 && Digits(text, end + 1, 1)) {
        end = digitsFrom(end + 1);
    }
    return end - from;
}

// The id after the first tag (".new-", ".earlier-") in text; "" for none.
inline std::string IdAfter(const std::string& text, const std::string& tag)
{
    for (std::size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + 1)) {
        const std::size_t length = IdLength(text, at + tag.size());
        if (length > 0) {
            return text.substr(at + tag.size(), length);
        }
    }
    return "";
}

// The id of the export whose files a run named; "" for none.
inline std::string IdOfRun(const SupervisedRun& run)
{
    for (const WatchedCall& call : run.calls) {
        for (const std::string& path : call.paths) {
            const std::string id = IdAfter(path, ".new-");
            if (!id.empty()) {
                return id;
            }
        }
    }
    return IdAfter(run.output, ".new-");
}

class CsvExportChildTest : public ::testing::Test {
public:
    // The page bytes an export of series writes (they do not depend on the
    // name): its own export into a folder of its own.
    const std::vector<std::string>& PagesOf(const Series& series)
    {
        std::vector<std::string>& pages = references[{series.pattern, series.samples}];
        if (pages.empty()) {
            ScratchFolder own(ScratchFolder::Where::kMemory);
            const SupervisedRun run = Export(own.path, "ref", series, true);
            EXPECT_TRUE(run.Succeeded()) << run.Describe();
            for (int page = 1; page <= series.pages; ++page) {
                pages.push_back(ScratchFolder::Read(own.File(PageName("ref", page))));
            }
            EXPECT_EQ(static_cast<std::size_t>(series.pages), ScratchFolder::EntriesOf(own.path).size());
        }
        return pages;
    }

    // The child exports series as base.csv in folder, answering the
    // question as told, its calls decided by plan.
    SupervisedRun Export(const std::string& folder, const std::string& base, const Series& series, bool yes,
                         CallPlan plan = CallPlan(), WatchedCalls watched = WatchedCalls()) const
    {
        return CallSupervisor(std::move(watched)).Run(Arguments(folder, base, series, yes ? "yes" : "no"), std::move(plan));
    }

    // The child exports series as base.csv in folder, answering yes, and is
    // killed as it places the new page whose own file's name holds newFile
    // (its first such call).
    SupervisedRun ExportKilledAsPlacing(const std::string& folder, const std::string& base, const Series& series,
                                        const std::string& newFile) const;

    // The child's operation: series exported as base.csv in folder, the
    // questions answered in turn (the child's ANSWERS).
    static std::vector<std::string> Arguments(const std::string& folder, const std::string& base, const Series& series,
                                              const std::string& answers)
    {
        return {"csv-export", folder + "/" + base + ".csv", std::to_string(series.samples),
                std::to_string(series.pattern), answers};
    }

    // The pages of series under their names in folder.
    void Lay(const std::string& folder, const std::string& base, const Series& series)
    {
        const std::vector<std::string>& pages = PagesOf(series);
        for (int page = 1; page <= series.pages; ++page) {
            ScratchFolder::Write(folder + "/" + PageName(base, page), pages[page - 1]);
        }
    }

    // Whether the folder holds series under its page names and nothing else.
    bool HoldsOnly(const std::string& folder, const std::string& base, const Series& series)
    {
        std::vector<std::string> expected;
        for (int page = 1; page <= series.pages; ++page) {
            expected.push_back(PageName(base, page));
        }
        if (ScratchFolder::EntriesOf(folder) != expected) {
            return false;
        }
        for (int page = 1; page <= series.pages; ++page) {
            if (ScratchFolder::Read(folder + "/" + PageName(base, page)) != PagesOf(series)[page - 1]) {
                return false;
            }
        }
        return true;
    }

    std::string Question(const std::string& folder, const std::string& base, const Series& series) const
    {
        return Utf8(CsvExportFlow::ReplaceSeriesText(wxString::FromUTF8(folder + "/" + PageName(base, 1)),
                                                     static_cast<std::size_t>(series.pages)));
    }

    // By pattern and length: series of one pattern differ in their pages.
    std::map<std::pair<int, unsigned>, std::vector<std::string>> references;
};

// The index (order) of the first call of run that match accepts, after
// skipping `skip` such calls; 0 for none.
inline int OrderOf(const SupervisedRun& run, const std::function<bool(const WatchedCall&)>& match, int skip = 0)
{
    for (const WatchedCall& call : run.calls) {
        if (match(call) && skip-- == 0) {
            return call.order;
        }
    }
    return 0;
}

inline bool IsRename(const WatchedCall& call, const std::string& fromPart, const std::string& toPart)
{
    return call.Is("rename") && call.paths.size() == 2 && call.paths[0].find(fromPart) != std::string::npos &&
           call.paths[1].find(toPart) != std::string::npos;
}

// An expected text or name with the run's folder for "FOLDER" and its
// export's id for "-ID".
inline std::string Filled(std::string text, const std::string& folder, const std::string& id)
{
    for (std::size_t at; (at = text.find("FOLDER")) != std::string::npos;) {
        text.replace(at, 6, folder);
    }
    for (std::size_t at; (at = text.find("-ID")) != std::string::npos;) {
        text.replace(at, 3, "-" + id);
    }
    return text;
}

inline std::string NameOf(const std::string& path)
{
    return path.substr(path.rfind('/') + 1);
}

// Placing a new page: a rename from its ".new-" file to the page's name.
inline bool IsPlacing(const WatchedCall& call)
{
    return call.Is("rename") && call.paths.size() == 2 && call.paths[0].find(".new-") != std::string::npos &&
           NameOf(call.paths[1]).find(".new-") == std::string::npos;
}

inline SupervisedRun CsvExportChildTest::ExportKilledAsPlacing(const std::string& folder, const std::string& base,
                                                              const Series& series, const std::string& newFile) const
{
    return Export(folder, base, series, true,
                  CallPlan().On([newFile](const WatchedCall& call) { return IsPlacing(call) && call.Touches(newFile); },
                                1, CallVerdict::Kill()),
                  WatchedCalls::FileWriting());
}

// A call told apart from the others of a run by what it does and names,
// whatever the run's folder and the export's id (its start time and
// process): the nth call with that key. Calls on pipes (a sanitizer's, the
// toolkit's) come and go from run to run and are no place to stop.
struct CallKey {
    std::string key;
    int nth;
    std::string describe;
};

inline std::string KeyOf(const WatchedCall& call, const std::string& folder)
{
    const auto normal = [&folder](std::string path) {
        if (path.compare(0, folder.size(), folder) == 0) {
            path = "FOLDER" + path.substr(folder.size());
        }
        for (const std::string tag : {".new-", ".earlier-"}) {
            const std::string id = IdAfter(path, tag);
            if (!id.empty()) {
                path.replace(path.find(tag + id), tag.size() + id.size(), tag + "ID");
            }
        }
        // A long name loses as many bytes as the id is long (its process's
        // number has more digits or fewer from run to run).
        const std::size_t run = path.find(std::string(20, 'r'));
        if (run != std::string::npos) {
            path.replace(run, path.find_first_not_of('r', run) - run, "LONG");
        }
        return path;
    };
    std::string key = call.family;
    for (const std::string& path : call.paths) {
        key += " " + normal(path);
    }
    if (!call.fdPath.empty()) {
        key += " fd " + normal(call.fdPath);
    }
    return key;
}

inline bool OnAPipe(const WatchedCall& call)
{
    return call.fdPath.compare(0, 5, "pipe:") == 0 || call.fdPath.compare(0, 7, "socket:") == 0;
}

inline std::vector<CallKey> KeysOf(const SupervisedRun& run, const std::string& folder)
{
    std::vector<CallKey> keys;
    std::map<std::string, int> seen;
    for (const WatchedCall& call : run.calls) {
        if (OnAPipe(call)) {
            continue;
        }
        const std::string key = KeyOf(call, folder);
        keys.push_back(CallKey{key, ++seen[key], call.Describe()});
    }
    return keys;
}

// Kills the child before the call of that key in a run in folder.
inline CallPlan KillAt(const CallKey& at, const std::string& folder)
{
    const std::string key = at.key;
    return CallPlan().On([key, folder](const WatchedCall& call) { return !OnAPipe(call) && KeyOf(call, folder) == key; },
                         at.nth, CallVerdict::Kill());
}

inline std::string LongBase()
{
    return std::string(243, 'r');  // with ".csv" the 247-byte name a user may type
}

// The kinds of call (WatchedCall::Is) of which run met none, e.g. "open
// rename"; empty when it met each. A run that watched nothing meets none.
inline std::string KindsNotMet(const SupervisedRun& run, const std::vector<std::string>& kinds)
{
    std::string missing;
    for (const std::string& kind : kinds) {
        if (run.Named(kind).empty()) {
            missing += (missing.empty() ? "" : " ") + kind;
        }
    }
    return missing;
}

// Every kind of call an export over an earlier one makes: its record and
// pages made, locked, written and synced, the pages moved, the earlier ones
// removed.
inline const std::vector<std::string>& ExportCallKinds()
{
    static const std::vector<std::string> kinds = {"open", "flock", "write", "fsync", "rename", "unlink"};
    return kinds;
}
