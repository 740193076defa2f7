#pragma once
// The names of every file one export may make, rename or remove, made here
// and nowhere else, from the chosen name and the export's id: its pages
// (<base>_001.<ext>, ...), each new page's own file until it takes the
// page's name ("<page>.new-<id>"), each earlier page's aside name ("<the
// name the folder holds it by>.earlier-<id>"), its record
// ("<chosen>.export-in-progress") and, where the file system keeps no locks,
// the record's lock file ("<chosen>.export-lock"). Each name is cut within
// the folder's limit, sparing the page's number and the extension. A record
// read back (from a stopped export, or from elsewhere: a hand edit, a copied
// folder, an archive) is acted on only when every name it holds is the one
// this plan makes for its page: an export never touches a file by a name
// that a record alone gives. Any thread.
#include "export/CsvPage.h"

#include <string>
#include <vector>

class CsvExportPlan {
public:
    static const char* const kRecordTag;
    static const char* const kLockTag;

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
    // by number.
    std::vector<CsvPage> Pages(int newPages, const std::vector<CsvPage>& earlier) const;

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
    static std::string RecordPathFor(const std::string& chosen);
    static std::string LockPathFor(const std::string& chosen);
    // The end of the chosen name that a cut of the record's name spares: its
    // extension, so that the record still tells its kind.
    static std::size_t ExtensionLength(const std::string& chosen);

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
