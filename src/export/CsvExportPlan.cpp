#include "export/CsvExportPlan.h"

#include "platform/FileNames.h"
#include "platform/SiblingFile.h"

#include <wx/filename.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <unistd.h>

const char* const CsvExportPlan::kRecordTag = ".export-in-progress";
const char* const CsvExportPlan::kLockTag = ".export-lock";

namespace {

const char* const kNewTag = ".new-";
const char* const kAsideTag = ".earlier-";
// No export writes more pages, nor finds an earlier page past this.
constexpr int kMaxPageNumber = 1000000;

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

}  // namespace

CsvExportPlan::CsvExportPlan(std::string chosen, std::string id) : chosen(std::move(chosen)), id(std::move(id)) {}

std::string CsvExportPlan::NewFilePath(int number) const
{
    return SiblingFile::PathFor(PagePath(number), kNewTag + id, PageTailFor(chosen, number).size());
}

std::string CsvExportPlan::AsidePath(int number, const std::string& own) const
{
    const std::size_t tail = std::min(PageTailFor(chosen, number).size(), FileNames::NameOf(own).size());
    return SiblingFile::PathFor(own, kAsideTag + id, tail);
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
    return pages;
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

std::string CsvExportPlan::RecordPathFor(const std::string& chosen)
{
    return SiblingFile::PathFor(chosen, kRecordTag, ExtensionLength(chosen));
}

std::string CsvExportPlan::LockPathFor(const std::string& chosen)
{
    return SiblingFile::PathFor(chosen, kLockTag, ExtensionLength(chosen));
}

std::size_t CsvExportPlan::ExtensionLength(const std::string& chosen)
{
    const std::string name = FileNames::NameOf(chosen);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? 0 : name.size() - dot;
}

std::string CsvExportPlan::NewId()
{
    static std::string last;
    static int repeats = 0;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char stamp[32] = "00000000-000000";
    if (::localtime_r(&now, &local) != nullptr) {
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    }
    const std::string made = std::string(stamp) + "-" + std::to_string(::getpid());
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
