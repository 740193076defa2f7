#include "export/CsvExportFlow.h"

#include "export/CsvExportPlan.h"
#include "export/CsvExportProblem.h"
#include "export/CsvExporter.h"
#include "export/CsvPageCount.h"
#include "export/CsvSeries.h"
#include "store/GraphControl.h"

#include <wx/filename.h>

#include <algorithm>
#include <memory>
#include <vector>

wxString CsvExportFlow::ReplaceSeriesText(const wxString& firstPage, std::size_t pages)
{
    return wxString::Format(wxString::FromUTF8("このファイル名で保存したデータ（%s など）が既に %zu ページあります。\n\n"
                                               "保存すると、これらのページはすべて削除され、新しいデータのページだけが残ります。\n"
                                               "上書きしますか？"),
                            wxFileName(firstPage).GetFullName(), pages);
}

wxString CsvExportFlow::ChangedSinceAskedText()
{
    return wxString::FromUTF8("質問に答えている間に、このファイル名のページがほかの保存などで変わりました。"
                              "今あるページについて、もう一度お尋ねします。");
}

void CsvExportFlow::Run(GraphControl& store, const wxString& chosenPath, const Ask& ask, const Show& show)
{
    const int pages = CsvPageCount::For(std::max(store.GetHighWater(0), store.GetHighWater(1)));
    // The pages the user agreed to replace; none while nothing was asked.
    std::unique_ptr<CsvSeries> agreed;
    for (int attempt = 0; attempt < kMaxQuestions; ++attempt) {
        // The folder is to hold one export per name: the pages of an earlier
        // one go, beyond the new page count too, but only when the user
        // says so.
        CsvSeries series(chosenPath);
        CsvExportProblem problem;
        if (!series.PutRightAndLookUp(problem) || !series.LeavesRoomFor(pages, problem)) {
            show(problem.Text(), true);
            return;
        }
        // What became of an export of this name that was stopped half way.
        const wxString& notice = series.GetRecoveryNotice();
        const std::vector<CsvPage>& earlier = series.GetEarlierPages();
        // An answer holds for the pages it was about, found again after a
        // stopped export was put right meanwhile.
        if (earlier.empty() || (agreed && series.FoundAsIn(*agreed))) {
            if (!notice.empty()) {
                show(notice, false);
            }
        } else {
            wxString text = ReplaceSeriesText(wxString(earlier.front().own.c_str(), *wxConvFileName), earlier.size());
            if (agreed) {
                text = ChangedSinceAskedText() + "\n\n" + text;
            }
            if (!ask(notice.empty() ? text : notice + "\n\n" + text)) {
                return;
            }
            agreed.reset(new CsvSeries(series));
        }
        CsvExporter exporter(store);
        switch (exporter.Export(series)) {
        case CsvExporter::Result::kSaved:
            return;
        case CsvExporter::Result::kFailed:
            show(exporter.GetError(), true);
            return;
        case CsvExporter::Result::kFolderChanged:
            break;
        }
    }
    CsvExportProblem problem;
    problem.Set(CsvExportProblem::Step::kChangedAgain,
                wxString(CsvExportPlan::PagePathFor(std::string(chosenPath.fn_str()), 1).c_str(), *wxConvFileName), 0);
    show(problem.Text(), true);
}
