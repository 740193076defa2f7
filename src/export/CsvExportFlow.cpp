#include "export/CsvExportFlow.h"

#include "export/CsvExportProblem.h"
#include "export/CsvExporter.h"
#include "export/CsvSeries.h"
#include "store/GraphControl.h"

#include <wx/filename.h>

#include <algorithm>
#include <vector>

wxString CsvExportFlow::ReplaceSeriesText(const wxString& firstPage, std::size_t pages)
{
    return wxString::Format(wxString::FromUTF8("このファイル名で保存したデータ（%s など）が既に %zu ページあります。\n\n"
                                               "保存すると、これらのページはすべて削除され、新しいデータのページだけが残ります。\n"
                                               "上書きしますか？"),
                            wxFileName(firstPage).GetFullName(), pages);
}

void CsvExportFlow::Run(GraphControl& store, const wxString& chosenPath, const Ask& ask, const Show& show)
{
    const int pages = CsvExporter::PagesFor(std::max(store.GetHighWater(0), store.GetHighWater(1)));
    // The folder is to hold one export per name: the pages of an earlier one
    // go, beyond the new page count too, but only when the user says so.
    CsvSeries series(chosenPath);
    CsvExportProblem problem;
    if (!series.LookUp(problem) || !series.LeavesRoomFor(pages, problem)) {
        show(problem.Text(), true);
        return;
    }
    // What became of an export of this name that was stopped half way.
    const wxString& notice = series.GetRecoveryNotice();
    const std::vector<CsvSeries::EarlierPage>& earlier = series.GetEarlierPages();
    if (earlier.empty()) {
        if (!notice.empty()) {
            show(notice, false);
        }
    } else {
        const wxString question = ReplaceSeriesText(earlier.front().path, earlier.size());
        if (!ask(notice.empty() ? question : notice + "\n\n" + question)) {
            return;
        }
    }
    CsvExporter exporter(store);
    if (!exporter.Export(series)) {
        show(exporter.GetError(), true);
    }
}
