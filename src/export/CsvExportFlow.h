#pragma once
// One CSV export as the user makes it once the file name is chosen, without
// a window: an export of that name stopped half way is put right first, the
// user is asked before the pages of an earlier export are replaced (and told
// what was put right), the pages are written, and what failed is shown.
// Where the earlier pages change between the question and the export (two
// instances asked at once, one of them saved first), or another export of
// that name stopped meanwhile (which is put right first, as at the start),
// the user is asked again about the folder as it is then: an answer
// replaces only the pages it was about. The settings panel runs it with its
// message boxes. GUI thread.
#include <wx/string.h>

#include <cstddef>
#include <functional>

class GraphControl;

class CsvExportFlow {
public:
    // Looks at the folder (and questions) for one export at most, each after
    // the pages changed or another export of that name stopped meanwhile:
    // past them the pages kept changing, and nothing is written.
    static constexpr int kMaxQuestions = 3;

    // Asks a yes/no question; true for yes.
    using Ask = std::function<bool(const wxString& question)>;
    // Shows a message: an error, or a notice of what was put right.
    using Show = std::function<void(const wxString& text, bool error)>;

    // Exports the store's samples under chosenPath (the caller has stopped
    // the acquisition; the store holds samples).
    static void Run(GraphControl& store, const wxString& chosenPath, const Ask& ask, const Show& show);

    // The question before an export replaces the pages of an earlier one.
    static wxString ReplaceSeriesText(const wxString& firstPage, std::size_t pages);
    // Said before the question asked again.
    static wxString ChangedSinceAskedText();
};
