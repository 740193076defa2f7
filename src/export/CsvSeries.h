#pragma once
// The page files that an export to one chosen name writes: <base>_NNN beside
// it, with the chosen extension when there is one, NNN the page number as the
// export spells it (CsvExportPlan). Finds what an earlier export left there
// by looking each page's name up, as the export's own writes will find it: a
// folder the user may enter but not list is searched too, and a file system
// that ignores case (FAT, exFAT) finds DATA_001.CSV for data_001.csv, which
// is then named by the name the folder's list holds it under (where the
// folder can be read). Each page found keeps its mark (CsvFileMark), so
// that the export can tell, under its record's lock, that the pages it is
// about to replace are the ones the user was asked about. GUI thread.
#include "export/CsvPage.h"

#include <wx/filename.h>
#include <wx/string.h>

#include <string>
#include <vector>

class CsvExportProblem;

class CsvSeries {
public:
    // Every page an export of the sample store can write.
    static const int kStorePages;

    explicit CsvSeries(const wxString& chosenPath);

    const wxFileName& GetChosen() const { return chosen; }
    // The chosen path as the system takes it.
    const std::string& ChosenPath() const { return chosenPath; }

    // Puts right an export of this name that was stopped half way
    // (CsvInterruptedExport), which renames and removes that export's
    // files, then looks up (LookUp). False, with the problem set, when the
    // stopped export could not be put right or the look-up failed.
    bool PutRightAndLookUp(CsvExportProblem& problem);
    // Looks up pages 1 to kStorePages and on while one is found (up to the
    // plan's limit), and changes nothing. Anything there but a folder is an earlier page (a
    // link too: the export replaces the link, never what it points at).
    // False, with the problem set, when a name cannot be looked up for
    // another reason than its absence (the folder cannot be entered, the
    // name is too long): the export cannot tell what it would replace.
    bool LookUp(CsvExportProblem& problem);

    // What the look-up did about a stopped export, for the user; empty when
    // it found none.
    const wxString& GetRecoveryNotice() const { return recoveryNotice; }
    // The earlier pages the last look-up found, by page number: each its
    // number, its page name, the name the folder holds it by and its mark.
    const std::vector<CsvPage>& GetEarlierPages() const { return earlier; }
    // False, with the problem set, when a folder bears the name of one of
    // pages 1 to `pages`: a page cannot replace it.
    bool LeavesRoomFor(int pages, CsvExportProblem& problem) const;
    // Whether another look-up of the name found the same: the same pages
    // under the same names, each the same file, and the same folders.
    bool FoundAsIn(const CsvSeries& other) const;

private:
    // A folder that cannot be searched, said of the first page's name.
    bool FolderSearchable(CsvExportProblem& problem) const;
    // Each earlier page by the name the folder holds it under.
    void UseOwnNames();

    wxFileName chosen;
    std::string chosenPath;
    wxString recoveryNotice;
    std::vector<CsvPage> earlier;
    std::vector<int> folders;
};
