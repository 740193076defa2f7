#pragma once
// The names of every file one export may make, rename or remove, made here
// and nowhere else, from the chosen name and the export's id: its pages
// (<base>_001.<ext>, ...), each new page's own file until it takes the
// page's name ("<page>.new-<id>"), each earlier page's name as the folder
// holds it and its aside name ("<that name>.earlier-<id>"), the name each
// of these goes under just before it is removed ("<its name>.removing",
// CheckedRemoval), its record ("<chosen>.export-in-progress", and
// ".removing" after that) and, where the file system keeps no locks, the
// record's lock file ("<chosen>.export-lock"); and the one limit on page
// numbers. A name longer than the folder's limit is cut before the page's
// number and the extension, and a short hash of the whole chosen name takes
// the cut's place: two chosen names that differ only in what the cut takes
// (near the end of a long name) still give two records, two lock files and
// two sets of page files, so that neither export takes the other's record
// for its own or for a stranger's. A record read back (from a stopped
// export, or from elsewhere: a hand edit, a copied folder, an archive) is
// acted on only when every name it holds is the one this plan makes for its
// page: an export never touches a file by a name that a record alone gives.
// Any thread.
#include "export/CsvPage.h"
#include "platform/FolderEntries.h"

#include <string>
#include <vector>

class CsvExportPlan {
public:
    // No export writes more pages, nor looks an earlier page up past this,
    // nor reads a page number past it from a record.
    static constexpr int kMaxPageNumber = 1000000;

    // chosen: the native path the user chose; id: the export's (NewId).
    CsvExportPlan(std::string chosen, std::string id);

    const std::string& Chosen() const { return chosen; }
    const std::string& Id() const { return id; }

    // Page `number`'s files.
    std::string PagePath(int number) const { return PagePathFor(chosen, number); }
    std::string NewFilePath(int number) const;
    // An earlier page's aside name, for the name the folder holds it by.
    std::string AsidePath(int number, const std::string& own) const;

    // Pages 1 to newPages, each with its new page, and the earlier pages
    // the look-up found (number, own name, mark), each with its aside name;
    // by number, with their going names.
    std::vector<CsvPage> Pages(int newPages, const std::vector<CsvPage>& earlier) const;
    // The names each page's files go under just before they are removed.
    void GiveGoingNames(std::vector<CsvPage>& pages) const;

    // Whether a record's id, chosen name and pages (their names as paths in
    // the record's folder) are this plan's: an id NewId could give, the
    // chosen name, each new page's names the ones made for its number, each
    // earlier page's own name the page's name but for case and its aside
    // name the one made from it (a record cut before its id or chosen name
    // lists no page). Otherwise false, with the first name (or id) that is
    // not, as the record holds it.
    bool Accepts(const std::string& chosenName, const std::vector<CsvPage>& pages, std::string& stranger) const;

    // The path of page `number` (from 1) for the chosen path: folder, base
    // name, "_%03d", and the chosen extension when there is one.
    static std::string PagePathFor(const std::string& chosen, int number);
    // The end of page `number`'s name that a cut of a longer name spares:
    // "_%03d" and the chosen extension.
    static std::string PageTailFor(const std::string& chosen, int number);
    // The name the folder's list (listing) holds the page found at page
    // by (FolderEntries::OwnName), in its folder.
    static std::string OwnPathFor(const std::string& page, const std::vector<FolderEntries::Entry>& listing);
    static std::string RecordPathFor(const std::string& chosen);
    // Where the record goes just before it is removed.
    static std::string RecordGoingPathFor(const std::string& chosen);
    static std::string LockPathFor(const std::string& chosen);

    // An id for a new export: its start time and this process's id
    // ("20261216-105335-4030"), with a serial after it when this process
    // gave the same one before.
    static std::string NewId();
    // Whether text is an id NewId could give.
    static bool IsId(const std::string& text);

private:
    std::string chosen;
    std::string id;
};
