#include "export/CsvExportPlan.h"

#include "platform/FileNames.h"

#include <wx/filename.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>
#include <unistd.h>

namespace {

const char* const kNewTag = ".new-";
const char* const kAsideTag = ".earlier-";
const char* const kGoingTag = ".removing";
const char* const kRecordTag = ".export-in-progress";
const char* const kLockTag = ".export-lock";

wxFileName NameAlone(const std::string& chosen)
{
    return wxFileName(wxString(FileNames::NameOf(chosen).c_str(), *wxConvFileName));
}

std::string Native(const wxString& path)
{
    return std::string(path.fn_str());
}

bool DigitsAt(const std::string& text, std::size_t from, std::size_t count)
{
    if (from + count > text.size()) {
        return false;
    }
    for (std::size_t i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    return true;
}

// The number of digits from text[from] on.
std::size_t DigitRun(const std::string& text, std::size_t from)
{
    std::size_t end = from;
    while (DigitsAt(text, end, 1)) {
        ++end;
    }
    return end - from;
}

// "~" and eight hexadecimal digits of the chosen name's FNV-1a hash: what
// a cut name keeps of the bytes it lost.
std::string CutMark(const std::string& chosen)
{
    std::uint32_t hash = 2166136261u;
    for (const char c : FileNames::NameOf(chosen)) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    char digits[16];
    std::snprintf(digits, sizeof digits, "~%08x", static_cast<unsigned>(hash));
    return digits;
}

// target's name with tag after it, in target's folder, within the folder's
// limit: where the whole is longer, the name loses bytes before its last
// keptTail (FileNames::Tagged), and the chosen name's cut mark stands just
// before them.
std::string Named(const std::string& chosen, const std::string& target, const std::string& tag, std::size_t keptTail)
{
    const std::string folder = FileNames::FolderOf(target);
    const std::string name = FileNames::NameOf(target);
    const std::size_t limit = FileNames::NameLimitOf(folder);
    if (name.size() + tag.size() <= limit) {
        return FileNames::InFolder(folder, name + tag);
    }
    const std::string mark = CutMark(chosen);
    const std::size_t tail = std::min(keptTail, name.size());
    const std::size_t reserved = tag.size() + tail + mark.size();
    if (limit <= reserved) {
        return FileNames::InFolder(folder, FileNames::Tagged(name, tag, limit, keptTail));
    }
    const std::string head = FileNames::Tagged(name.substr(0, name.size() - tail), std::string(), limit - reserved);
    return FileNames::InFolder(folder, head + mark + name.substr(name.size() - tail) + tag);
}

// The end of the chosen name that a cut of the record's name spares: its
// extension, so that the record still tells its kind.
std::size_t ExtensionLength(const std::string& chosen)
{
    const std::string name = FileNames::NameOf(chosen);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? 0 : name.size() - dot;
}

}  // namespace

CsvExportPlan::CsvExportPlan(std::string chosen, std::string id) : chosen(std::move(chosen)), id(std::move(id)) {}

std::string CsvExportPlan::NewFilePath(int number) const
{
    return Named(chosen, PagePath(number), kNewTag + id, PageTailFor(chosen, number).size());
}

std::string CsvExportPlan::AsidePath(int number, const std::string& own) const
{
    const std::size_t tail = std::min(PageTailFor(chosen, number).size(), FileNames::NameOf(own).size());
    return Named(chosen, own, kAsideTag + id, tail);
}

std::vector<CsvPage> CsvExportPlan::Pages(int newPages, const std::vector<CsvPage>& earlier) const
{
    std::map<int, CsvPage> byNumber;
    for (int number = 1; number <= newPages; ++number) {
        CsvPage& page = byNumber[number];
        page.number = number;
        page.page = PagePath(number);
        page.hasNew = true;
        page.newFile = NewFilePath(number);
    }
    for (const CsvPage& found : earlier) {
        CsvPage& page = byNumber[found.number];
        page.number = found.number;
        page.page = PagePath(found.number);
        page.hasEarlier = true;
        page.own = found.own;
        page.earlierMark = found.earlierMark;
        page.aside = AsidePath(found.number, found.own);
    }
    std::vector<CsvPage> pages;
    for (const auto& entry : byNumber) {
        pages.push_back(entry.second);
    }
    GiveGoingNames(pages);
    return pages;
}

void CsvExportPlan::GiveGoingNames(std::vector<CsvPage>& pages) const
{
    // Made as the names they follow are, the tag after the id: a cut spares
    // the page's number and the extension, and the going name still tells
    // the file's page and export.
    for (CsvPage& page : pages) {
        const std::size_t tail = PageTailFor(chosen, page.number).size();
        if (page.hasNew) {
            page.newGoing = Named(chosen, PagePath(page.number), kNewTag + id + kGoingTag, tail);
        }
        if (page.hasEarlier) {
            const std::size_t kept = std::min(tail, FileNames::NameOf(page.own).size());
            page.earlierGoing = Named(chosen, page.own, kAsideTag + id + kGoingTag, kept);
        }
    }
}

bool CsvExportPlan::Accepts(const std::string& chosenName, const std::vector<CsvPage>& pages,
                            std::string& stranger) const
{
    // A record cut before its names were whole may lack them; one that lists
    // pages has both.
    if (!id.empty() && !IsId(id)) {
        stranger = id;
        return false;
    }
    if (!chosenName.empty() && chosenName != FileNames::NameOf(chosen)) {
        stranger = chosenName;
        return false;
    }
    for (const CsvPage& page : pages) {
        if (id.empty() || chosenName.empty() || page.number < 1 || page.number > kMaxPageNumber) {
            stranger = FileNames::NameOf(page.hasNew ? page.newFile : page.own);
            return false;
        }
        const std::string made = PagePath(page.number);
        if (page.hasNew) {
            if (page.page != made) {
                stranger = FileNames::NameOf(page.page);
                return false;
            }
            if (page.newFile != NewFilePath(page.number)) {
                stranger = FileNames::NameOf(page.newFile);
                return false;
            }
        }
        if (page.hasEarlier) {
            if (FileNames::FolderOf(page.own) != FileNames::FolderOf(made) ||
                !FileNames::SameButForCase(FileNames::NameOf(page.own), FileNames::NameOf(made))) {
                stranger = FileNames::NameOf(page.own);
                return false;
            }
            if (page.aside != AsidePath(page.number, page.own)) {
                stranger = FileNames::NameOf(page.aside);
                return false;
            }
        }
    }
    return true;
}

std::string CsvExportPlan::PagePathFor(const std::string& chosen, int number)
{
    // The name alone is the toolkit's to split into base and extension; the
    // folder is joined as every other name of the export's is.
    const wxFileName given = NameAlone(chosen);
    wxFileName name(given);
    name.SetName(given.GetName() + wxString::Format("_%03d", number));
    return FileNames::InFolder(FileNames::FolderOf(chosen), Native(name.GetFullName()));
}

std::string CsvExportPlan::PageTailFor(const std::string& chosen, int number)
{
    const wxFileName given = NameAlone(chosen);
    wxString tail = wxString::Format("_%03d", number);
    if (given.HasExt()) {
        tail += "." + given.GetExt();
    }
    return Native(tail);
}

std::string CsvExportPlan::OwnPathFor(const std::string& page, const std::vector<FolderEntries::Entry>& listing)
{
    return FileNames::InFolder(FileNames::FolderOf(page), FolderEntries::OwnName(FileNames::NameOf(page), listing));
}

std::string CsvExportPlan::RecordPathFor(const std::string& chosen)
{
    return Named(chosen, chosen, kRecordTag, ExtensionLength(chosen));
}

std::string CsvExportPlan::RecordGoingPathFor(const std::string& chosen)
{
    return Named(chosen, chosen, std::string(kRecordTag) + kGoingTag, ExtensionLength(chosen));
}

std::string CsvExportPlan::LockPathFor(const std::string& chosen)
{
    return Named(chosen, chosen, kLockTag, ExtensionLength(chosen));
}

std::string CsvExportPlan::NewId()
{
    // Two exports of one process in one second (on any thread) get two ids.
    static std::mutex guard;
    static std::string last;
    static int repeats = 0;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char stamp[32] = "00000000-000000";
    if (::localtime_r(&now, &local) != nullptr) {
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    }
    const std::string made = std::string(stamp) + "-" + std::to_string(::getpid());
    const std::lock_guard<std::mutex> held(guard);
    if (made == last) {
        return made + "-" + std::to_string(++repeats + 1);
    }
    last = made;
    repeats = 0;
    return made;
}

bool CsvExportPlan::IsId(const std::string& text)
{
    // YYYYMMDD-HHMMSS-<pid>[-<serial>]
    constexpr std::size_t kMaxNumber = 10;
    if (!DigitsAt(text, 0, 8) || text.compare(8, 1, "-") != 0 || !DigitsAt(text, 9, 6) ||
        text.compare(15, 1, "-") != 0) {
        return false;
    }
    std::size_t at = 16;
    const std::size_t pid = DigitRun(text, at);
    if (pid == 0 || pid > kMaxNumber) {
        return false;
    }
    at += pid;
    if (at == text.size()) {
        return true;
    }
    if (text[at] != '-') {
        return false;
    }
    const std::size_t serial = DigitRun(text, at + 1);
    return serial > 0 && serial <= kMaxNumber && at + 1 + serial == text.size();
}
