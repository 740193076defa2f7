/*
 * Builds the Japanese messages shown when a CSV export fails, and the notice telling what became
 * of an export found stopped half way. Set, SetPage and SetRecordHeld store the failed step, its
 * path, its errno code, the page being written and a record's names. Text picks a headline by
 * step. For steps after writing began, Text appends FolderState, which StateOf builds from the
 * series' files: new pages under their page name or their own file, earlier pages under their own
 * or aside name, strangers, an unsynced folder and a kept record. RecoveryNotice reuses the same
 * pieces, and Reason turns an errno code into text.
 */
#include "export/CsvExportProblem.h"

#include "settings/LockFileNotice.h"

#include <wx/filename.h>

#include <cstring>
#include <vector>

namespace {

using NewAt = CsvPage::NewAt;
using EarlierAt = CsvPage::EarlierAt;
using Step = CsvExportProblem::Step;

// A record's names shown at most, the rest counted.
constexpr std::size_t kRecordNamesShown = 10;

// The literals in this file are UTF-8 source text, so FromUTF8 decodes them the same whatever the
// current locale is.
wxString Utf8(const char* text)
{
    return wxString::FromUTF8(text);
}

// Paths are native byte strings; wxConvFileName decodes them in the platform's file name encoding,
// the reverse of the fn_str calls below.
wxString Native(const std::string& path)
{
    return wxString(path.c_str(), *wxConvFileName);
}

wxString NameOf(const std::string& path)
{
    return wxFileName(Native(path)).GetFullName();
}

// kNothingWritten begins with a blank line, so it always stands as its own paragraph after the
// headline before it.
const char* const kNotSaved = "データを保存できませんでした。";
const char* const kNothingWritten = "\n\n何も書き込んでいません。";

// A blank line before the next paragraph.
void Paragraph(wxString& text)
{
    // An empty text gets no separator, so a section that comes first never starts with blank
    // lines.
    if (!text.empty()) {
        text += "\n\n";
    }
}

wxString PagesSummary(const std::string& first, std::size_t count)
{
    return wxString::Format(Utf8("%s など %zu ページ"), NameOf(first), count);
}

// "<path>（<what>）", and the reason unless it is the headline's.
wxString Line(const std::string& path, const wxString& what, int error, int headlineError)
{
    // The reason is added only for a failed call (error != 0) whose code differs from the
    // headline's. For example, with an EACCES headline, a page that failed with EACCES shows no
    // reason, while one that failed with ENOSPC gets ": " and strerror's text.
    wxString line = Native(path) + Utf8("（") + what + Utf8("）");
    if (error != 0 && error != headlineError) {
        line += ": " + CsvExportProblem::Reason(error);
    }
    return line;
}

wxString NewPageWhat(int number)
{
    return wxString::Format(Utf8("新しいデータの %d ページ目"), number);
}

wxString EarlierLine(const CsvPage& page, int headlineError)
{
    const wxString what = Utf8("元の名前: ") + NameOf(page.own);
    // heldBy is the number of the new page that now holds the earlier page's original name, so the
    // earlier page could not go back to it; no reason is shown, because no call failed.
    if (page.heldBy != 0) {
        return Line(page.aside, what, 0, 0) +
               wxString::Format(Utf8(": その名前に新しいデータの %d ページ目が残っています"), page.heldBy);
    }
    if (page.ownTaken) {
        return Line(page.aside, what, 0, 0) + Utf8(": その名前にほかのファイルがあります");
    }
    // Otherwise the aside path gets the page's own error, which is dropped when it equals
    // headlineError.
    return Line(page.aside, what, page.earlierError, headlineError);
}

// Files under the export's names that it did not make, left as they are.
wxString Strangers(const CsvSeriesFiles& files)
{
    // An empty result lets callers skip the paragraph altogether.
    if (files.strangers.empty()) {
        return wxString();
    }
    wxString text = Utf8("次のファイルは、この保存が作ったものでも、質問で数えた以前のページでもないので、"
                         "そのままにしています。");
    for (const std::string& path : files.strangers) {
        text += "\n" + Native(path);
    }
    return text;
}

wxString UnsyncedFolder(int error)
{
    return Utf8("フォルダーの名前をディスクに書き込めたか確かめられませんでした: ") + CsvExportProblem::Reason(error);
}

bool IsSyncStep(Step step)
{
    // For these steps the headline already tells of the unsynced names, so StateOf does not add
    // the folder's sync paragraph again.
    return step == Step::kSync || step == Step::kNamesUnsynced;
}

// The words of a step of the switch that failed before any earlier page
// was removed.
const char* SwitchStepWords(Step step)
{
    // Only the three switch steps have words; any other step gives an empty string, and Cause then
    // holds just the path and the reason.
    switch (step) {
    case Step::kChanged:
        return "以前のページが、質問のあとでほかのプログラムに書き換えられました。";
    case Step::kMoveAside:
        return "以前のページを置き換えられませんでした。";
    case Step::kPlace:
        return "新しいページをその名前で置けませんでした。";
    default:
        break;
    }
    return "";
}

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

void CsvExportProblem::SetRecordHeld(const std::vector<std::string>& names, const std::string& first)
{
    recordNames = names;
    stranger = first;
}

wxString CsvExportProblem::Reason(int code)
{
    // strerror's text is in the C library's locale encoding, hence wxConvLibc rather than UTF-8.
    return wxString(std::strerror(code), wxConvLibc);
}

wxString CsvExportProblem::Cause(Step failed, const std::string& where, int code)
{
    // A page changed is told by its name alone: no call failed.
    wxString text = Utf8(SwitchStepWords(failed)) + "\n" + Native(where);
    // kChanged carries no failed call, so its code would give a meaningless reason.
    if (failed != Step::kChanged) {
        text += "\n" + Reason(code);
    }
    return text;
}

wxString CsvExportProblem::Text() const
{
    // Built once for every case, though kRunning, kForeignRecord, kEarlierRecord, kNotOurRecord,
    // kChangedAgain and kNewPageChanged show the path without a reason.
    const wxString where = path + "\n" + Reason(error);
    // Steps up to kChangedAgain failed before anything was written. They end with kNothingWritten,
    // or with RecordLeftAlone where a stopped record stays. Steps from kRecover on end with
    // FolderState, so the user learns where every file is. The kSync, kRemove, kNewPageChanged and
    // kRecordLeft headlines say that the data was saved.
    switch (step) {
    case Step::kNone:
        break;
    case Step::kLookUp:
        return Utf8(kNotSaved) + Utf8("保存先でページの名前を確かめられませんでした。\n") + where + Utf8(kNothingWritten);
    case Step::kFolderNamed:
        return Utf8(kNotSaved) + Utf8("ページと同じ名前のフォルダーがあります。\n") + where + Utf8(kNothingWritten);
    case Step::kRunning: {
        // LeftBehind picks between the two headlines. Of the lock file notice, only the part
        // before its last line break is shown, and nothing when the notice is empty.
        const wxString lockFile = LockFileNotice::Text(keptOutBy);
        return Utf8(kNotSaved) +
               Utf8(LockFileNotice::LeftBehind(keptOutBy) ? "同じ名前のデータのロックを取れませんでした。\n"
                                                          : "同じ名前のデータをほかの保存が書き込んでいます。\n") +
               path +
               (lockFile.empty() ? wxString() : "\n" + lockFile.BeforeLast('\n')) + Utf8(kNothingWritten);
    }
    case Step::kLockFile:
        return Utf8(kNotSaved) + Utf8("保存の記録のロックファイルを作れませんでした。\n") + where + Utf8(kNothingWritten);
    case Step::kForeignRecord:
        return Utf8(kNotSaved) + Utf8("途中で止まった保存の記録がありますが、ほかのユーザーのものです。\n") + path +
               Utf8(kNothingWritten);
    case Step::kUnreadable:
        return Utf8(kNotSaved) + Utf8("途中で止まった保存の記録を読めませんでした。\n") + where + RecordLeftAlone();
    case Step::kEarlierRecord:
        return Utf8(kNotSaved) +
               Utf8("途中で止まった保存の記録がありますが、以前の版のプログラムが書いたもので、この版では片付けられません。\n") +
               path + RecordLeftAlone();
    case Step::kNotOurRecord:
        return Utf8(kNotSaved) + Utf8("途中で止まった保存の記録がありますが、この保存のものではありません（") +
               Native(stranger) + Utf8(" は、この名前の保存が作るファイルではありません）。\n") + path +
               RecordLeftAlone();
    case Step::kChangedAgain:
        return Utf8(kNotSaved) + Utf8("質問に答えている間に、このファイル名の以前のページが何度も変わりました。\n") +
               path + Utf8(kNothingWritten);
    // stoppedId is empty when the record was cut before its id, and then no parenthesis is shown.
    case Step::kRecover:
        return Utf8(kNotSaved) + Utf8("前回途中で止まった保存") +
               (stoppedId.empty() ? wxString() : Utf8("（") + wxString::FromUTF8(stoppedId.c_str()) + Utf8("）")) +
               Utf8("を片付けられませんでした。\n") + where + "\n\n" + FolderState();
    case Step::kRecord:
        return Utf8(kNotSaved) + Utf8("保存の記録を書き込めませんでした。\n") + where + "\n\n" + FolderState();
    case Step::kWrite:
        return Utf8(kNotSaved) + wxString::Format(Utf8("%d ページ中 %d ページ目を書き込めませんでした。\n"), pages, page) +
               where + "\n\n" + FolderState();
    case Step::kNamesUnsynced:
        return Utf8(kNotSaved) + Utf8("新しいページの名前をディスクに書き込めたか確かめられませんでした。\n") + where +
               "\n\n" + FolderState();
    case Step::kChanged:
    case Step::kMoveAside:
    case Step::kPlace:
        // The path goes back to native bytes through fn_str, because Cause takes a std::string.
        return Utf8(kNotSaved) + Cause(step, std::string(path.fn_str()), error) + "\n\n" + FolderState();
    case Step::kSync:
        return Utf8("新しいデータは保存しましたが、ページの名前をディスクに書き込めたか確かめられませんでした。\n") +
               Reason(error) + "\n\n" + FolderState();
    case Step::kRemove:
        return Utf8("新しいデータは保存しましたが、以前のページを削除できませんでした。\n") + Reason(error) + "\n\n" +
               FolderState();
    case Step::kNewPageChanged:
        return Utf8("新しいデータは保存しましたが、新しいページがその名前でほかのプログラムに書き換えられたので、"
                    "以前のページを削除していません。\n") +
               path + "\n\n" + FolderState();
    case Step::kRecordLeft:
        return Utf8("新しいデータは保存しましたが、保存の記録が残っています。\n\n") + FolderState();
    case Step::kUndo:
    case Step::kDiscard:
        return Utf8(kNotSaved) + where + "\n\n" + FolderState();
    }
    // Reached for kNone and for any value outside the enum.
    return wxString();
}

wxString CsvExportProblem::RecordLeftAlone() const
{
    wxString text = Utf8(kNothingWritten) + Utf8("この名前で保存するには、この記録を確かめてから削除してください。");
    if (recordNames.empty()) {
        return text;
    }
    text += Utf8("\n記録にある名前:");
    // At most kRecordNamesShown names are listed. With 13 names, 10 are listed and a last line
    // counts the other 3.
    for (std::size_t i = 0; i < recordNames.size() && i < kRecordNamesShown; ++i) {
        text += "\n" + Native(recordNames[i]);
    }
    if (recordNames.size() > kRecordNamesShown) {
        text += wxString::Format(Utf8("\nほか %zu 個"), recordNames.size() - kRecordNamesShown);
    }
    return text;
}

wxString CsvExportProblem::FolderState() const
{
    return StateOf(files, step, error);
}

wxString CsvExportProblem::StateOf(const CsvSeriesFiles& files, Step step, int error)
{
    const auto placed = files.NewPagesAt(NewAt::kPage);
    const auto left = files.NewPagesAt(NewAt::kFile);
    const auto own = files.EarlierPagesAt(EarlierAt::kOwn);
    const auto aside = files.EarlierPagesAt(EarlierAt::kAside);
    // A saved export: its pages need no list.
    const bool allPlaced = !placed.empty() && placed.size() == files.NewPageCount();

    wxString text;
    // allPlaced means every new page took its page name. With 3 of 3 placed this section is
    // skipped; with 0 of 3 it says no page was saved; with 2 of 3 it lists the two.
    if (!allPlaced) {
        if (placed.empty()) {
            text = Utf8("新しいデータはどのページも保存していません。");
        } else {
            text = Utf8("新しいデータのうち次のページがその名前で残っています。");
            for (const CsvPage* one : placed) {
                text += "\n" + Line(one->page, NewPageWhat(one->number), one->newError, 0);
            }
        }
    }
    if (aside.empty()) {
        if (!own.empty() && !allPlaced) {
            // When no page was placed, the summary of untouched earlier pages follows the "none
            // saved" sentence in the same paragraph.
            if (!placed.empty()) {
                Paragraph(text);
            }
            text += Utf8("以前のデータ（") + PagesSummary(own.front()->own, own.size()) +
                    Utf8("）は元のまま残っています。");
        }
    } else {
        Paragraph(text);
        text += allPlaced ? Utf8("次のファイルが残っています。")
                          : Utf8("以前のデータのうち次のページは元の名前に戻せませんでした。");
        for (const CsvPage* one : aside) {
            // After a saved export the headline's error is what kept these files, so a page with
            // the same code shows none. Before that, every page's own reason is shown.
            text += "\n" + EarlierLine(*one, allPlaced ? error : 0);
        }
        if (!own.empty()) {
            text += "\n" + Utf8("ほかの以前のページ（") + PagesSummary(own.front()->own, own.size()) +
                    Utf8("）は元のまま残っています。");
        }
    }
    // The own files of new pages that never took their page's name.
    if (!left.empty()) {
        Paragraph(text);
        text += Utf8("新しいデータの次のファイルも残っています。");
        for (const CsvPage* one : left) {
            text += "\n" + Line(one->newFile, NewPageWhat(one->number), one->newError, 0);
        }
    }
    const wxString strangers = Strangers(files);
    if (!strangers.empty()) {
        Paragraph(text);
        text += strangers;
    }
    if (files.unsyncedFolder != 0 && !IsSyncStep(step)) {
        Paragraph(text);
        text += UnsyncedFolder(files.unsyncedFolder);
    }
    if (!files.keptRecord.empty()) {
        Paragraph(text);
        text += KeptRecord(files);
    }
    return text;
}

wxString CsvExportProblem::KeptRecord(const CsvSeriesFiles& files)
{
    const wxString record = Utf8("保存の記録 ") + Native(files.keptRecord);
    wxString text;
    // The first three branches exclude each other. The nextExportFinishes part is added on its
    // own, after a line break when recordError was told too.
    if (files.recordError != 0) {
        text = record + Utf8(" を削除できませんでした: ") + Reason(files.recordError);
    } else if (files.nextExportFinishes == 0 && !files.blockers.empty()) {
        // The next export meets the same files: it can do no more until the
        // user moves them.
        text = record + Utf8(" が残っています。次のファイルがあるので片付けられません。"
                             "別の名前にするか別のフォルダーに移してから、この名前でもう一度保存してください。");
        for (const std::string& blocker : files.blockers) {
            text += "\n" + Native(blocker);
        }
    } else if (files.nextExportFinishes == 0) {
        text = record + Utf8(" が残っています。次にこの名前で保存するときに、これを見て片付けます。");
    }
    // nextExportFinishes holds the errno of failing to mark the record as undone. The next export
    // of this name then finishes as recorded, and the earlier pages are deleted.
    if (files.nextExportFinishes != 0) {
        if (files.recordError != 0) {
            text += "\n";
        }
        text += record + Utf8(" に取り消したことを書き込めませんでした: ") + Reason(files.nextExportFinishes) +
                Utf8("\n次にこの名前で保存するときには、この記録のとおりに新しいデータを最後まで保存し、"
                     "以前のページは削除されます。");
    }
    return text;
}

wxString CsvExportProblem::RecoveryNotice(const std::string& id, Recovered done, const CsvSeriesFiles& files,
                                          const wxString& cause)
{
    // A record cut before its id says nothing of the export but that.
    wxString text = Utf8("前回途中で止まった保存");
    if (!id.empty()) {
        text += Utf8("（") + wxString::FromUTF8(id.c_str()) + Utf8("）");
    }
    const std::size_t removed = files.NewPagesAt(NewAt::kRemoved).size();
    const auto own = files.EarlierPagesAt(EarlierAt::kOwn);
    // Files that stayed though they were to go, and new pages' files kept.
    std::vector<wxString> left;
    std::vector<wxString> kept;
    // A new page's file with an error could not be removed, so it goes with the files that stayed.
    // One without an error was kept on purpose.
    for (const CsvPage* one : files.NewPagesAt(NewAt::kFile)) {
        (one->newError != 0 ? left : kept).push_back(Line(one->newFile, NewPageWhat(one->number), one->newError, 0));
    }
    // Earlier pages still under their aside name count among the files that stayed.
    for (const CsvPage* one : files.EarlierPagesAt(EarlierAt::kAside)) {
        left.push_back(EarlierLine(*one, 0));
    }
    switch (done) {
    case Recovered::kDiscarded:
        // No file left: it stopped before its first page, or one more
        // such look-up removed them and stopped before the record.
        text += removed > 0 ? wxString::Format(Utf8("の書きかけのファイルを %zu 個削除しました。"), removed)
                            : Utf8("の記録を片付けました。");
        text += Utf8("以前のデータはそのままです。");
        break;
    case Recovered::kFinished: {
        text += Utf8("を最後まで済ませました。");
        const CsvPage* first = files.FirstNew();
        // FirstNew can be null, and then only the finished sentence is given.
        if (first != nullptr) {
            text += Utf8("その新しいデータ（") + PagesSummary(first->page, files.NewPageCount()) +
                    Utf8("）が保存されています。");
        }
        break;
    }
    case Recovered::kUndone:
    case Recovered::kUnfinished:
    case Recovered::kUndoneAsRecorded:
        text += Utf8("を取り消しました。");
        if (!own.empty()) {
            text += Utf8("以前のデータ（") + PagesSummary(own.front()->own, own.size()) + Utf8("）は元の名前に戻っています。");
        }
        break;
    // kLeft returns early with the whole StateOf, run with kNone and error 0 so that every page's
    // reason and the unsynced folder appear. The kept, left and strangers sections below would
    // only repeat that.
    case Recovered::kLeft:
        // Neither export is whole: every file stays, and where it is is told.
        return text +
               Utf8("は、新しいデータのページが欠けていて以前のページも削除済みなので、最後まで済ませることも取り消すこともできません。"
                    "ファイルはそのままにして、記録を片付けました。\n\n") +
               StateOf(files, Step::kNone, 0);
    }
    if (!kept.empty()) {
        // Why each is kept: the only copy of its page's data, which did not
        // take its page's name.
        switch (done) {
        case Recovered::kUnfinished:
            text += Utf8("\n\n最後まで済ませられなかったので、新しいデータのページを次のファイルのまま残しています。");
            break;
        case Recovered::kUndoneAsRecorded:
            text += Utf8("\n\n前回の保存は取り消しの途中だったので、新しいデータのページを次のファイルのまま残しています。");
            break;
        default:
            text += Utf8("\n\n新しいデータのページが欠けていたので、残りのページを次のファイルのまま残しています。");
            break;
        }
        for (const wxString& line : kept) {
            text += "\n" + line;
        }
    }
    // cause is shown only for kUnfinished, where it tells why the stopped export could not be
    // finished.
    if (done == Recovered::kUnfinished && !cause.empty()) {
        text += "\n\n" + cause;
    }
    if (!left.empty()) {
        text += Utf8("\n\n次のファイルは削除できませんでした。");
        for (const wxString& line : left) {
            text += "\n" + line;
        }
    }
    const wxString strangers = Strangers(files);
    if (!strangers.empty()) {
        text += "\n\n" + strangers;
    }
    // No headline here reports syncing, so an unsynced folder is always told.
    if (files.unsyncedFolder != 0) {
        text += "\n\n" + UnsyncedFolder(files.unsyncedFolder);
    }
    return text;
}
