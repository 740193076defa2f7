/*
 * Builds the user's message about a failed CSV export from what the exporter recorded. The
 * exporter calls Set, and SetPage, SetEarlier or SetRenamed as each applies, to fill the fields.
 * Text then picks the message by the step. For kWrite, kMoveAside and kPlace, Kept adds what
 * became of the earlier export.
 */
#include "app/CsvExportProblem.h"

#include <wx/filename.h>

#include <cstring>

namespace {

wxString Utf8(const char* text)
{
    return wxString::FromUTF8(text);
}

// Opening sentence shared by every step's message except kRemove, where the new data did get
// saved.
const char* const kNotSaved = "データを保存できませんでした。";

}  // namespace

void CsvExportProblem::Set(Step failed, const wxString& where, int code)
{
    step = failed;
    path = where;
    error = code;
}

void CsvExportProblem::SetPage(int number, int count)
{
    page = number;
    pages = count;
}

void CsvExportProblem::SetEarlier(const std::vector<wxString>& earlier)
{
    earlierCount = earlier.size();
    // Only the first earlier page's file name (no folder) and the count are kept. An empty list
    // gives count 0, so Kept leaves that sentence out.
    earlierFirst = earlier.empty() ? wxString() : wxFileName(earlier.front()).GetFullName();
}

void CsvExportProblem::SetRenamed(const std::vector<Renamed>& earlier, int code)
{
    renamed = earlier;
    renamedError = code;
}

wxString CsvExportProblem::Reason(int code)
{
    // strerror's text is in the C library's locale encoding, hence wxConvLibc.
    return wxString(std::strerror(code), wxConvLibc);
}

wxString CsvExportProblem::Text() const
{
    // Built for every step, though kNone and kRemove never use it; kRemove reports renamedError,
    // not error.
    const wxString where = path + "\n" + Reason(error);
    switch (step) {
    case Step::kNone:
        break;
    case Step::kLookUp:
        return Utf8(kNotSaved) + Utf8("保存先でページの名前を確かめられませんでした。\n") + where +
               Utf8("\n\n何も書き込んでいません。");
    case Step::kFolderNamed:
        return Utf8(kNotSaved) + Utf8("ページと同じ名前のフォルダーがあります。\n") + where +
               Utf8("\n\n何も書き込んでいません。");
    case Step::kWrite:
        // The total goes before the page number, as the text's order needs: pages=5, page=3 reads
        // as page 3 of 5.
        return Utf8(kNotSaved) + wxString::Format(Utf8("%d ページ中 %d ページ目を書き込めませんでした。\n"), pages, page) +
               where + "\n\n" + Kept();
    case Step::kMoveAside:
        return Utf8(kNotSaved) + Utf8("以前のページを置き換えられませんでした。\n") + where + "\n\n" + Kept();
    case Step::kPlace:
        return Utf8(kNotSaved) + Utf8("新しいページをその名前で置けませんでした。\n") + where + "\n\n" + Kept();
    case Step::kRemove:
        return Utf8("新しいデータは保存しましたが、以前のページを削除できませんでした。\n") + Reason(renamedError) +
               Utf8("\n\n次のファイルが残っています。\n") + List(renamed);
    }
    // Reached only for kNone, which gives an empty message.
    return wxString();
}

wxString CsvExportProblem::Kept() const
{
    wxString text = Utf8("新しいデータはどのページも保存していません。");
    // Pages left under other names outrank the earlier-pages sentence; when any exist,
    // earlierCount is not mentioned.
    if (!renamed.empty()) {
        // Rare: a name freed a moment ago was taken meanwhile.
        return text + Utf8("\n\n以前のデータのうち次のページは元の名前に戻せませんでした。\n") + Reason(renamedError) +
               "\n" + List(renamed);
    }
    if (earlierCount > 0) {
        text += wxString::Format(Utf8("以前のデータ（%s など %zu ページ）は元のまま残っています。"), earlierFirst,
                                 earlierCount);
    }
    return text;
}

wxString CsvExportProblem::List(const std::vector<Renamed>& pages)
{
    wxString text;
    for (const Renamed& one : pages) {
        if (!text.empty()) {
            text += "\n";
        }
        // Each line gives the page's current name, then its own file name without the folder.
        text += one.now + Utf8("（元の名前: ") + wxFileName(one.page).GetFullName() + Utf8("）");
    }
    return text;
}
