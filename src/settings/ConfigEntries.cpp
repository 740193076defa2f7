/*
 * Records what a settings writer writes without building a real configuration. EntryRecorder is a
 * wxConfigBase whose reads and enumerations find nothing and whose writes are appended with their
 * full path. Written runs the caller's function against a fresh recorder and moves the list out.
 * FirstDifference compares two such lists through a hash map keyed by path.
 */
#include "settings/ConfigEntries.h"

#include <wx/arrstr.h>
#include <wx/confbase.h>

#include <string>
#include <unordered_map>

namespace {

// Keeps each value written under its full path; holds nothing to read.
class EntryRecorder : public wxConfigBase {
public:
    std::vector<ConfigEntries::Entry> entries;

    // A relative path is joined to the current one and then rebuilt part by part. For example,
    // current "/A" with "B/C" becomes "/A/B/C". The root splits into no parts and leaves an empty
    // path, so a key written there is recorded as "/Key".
    void SetPath(const wxString& to) override {
        wxArrayString parts;
        wxSplitPath(parts, to.StartsWith("/") ? to : path + "/" + to);
        path.clear();
        for (const wxString& part : parts)
            path += "/" + part;
    }
    const wxString& GetPath() const override { return path; }

    bool GetFirstGroup(wxString&, long&) const override { return false; }
    bool GetNextGroup(wxString&, long&) const override { return false; }
    bool GetFirstEntry(wxString&, long&) const override { return false; }
    bool GetNextEntry(wxString&, long&) const override { return false; }
    size_t GetNumberOfEntries(bool) const override { return entries.size(); }
    size_t GetNumberOfGroups(bool) const override { return 0; }
    bool HasGroup(const wxString&) const override { return false; }
    bool HasEntry(const wxString&) const override { return false; }
    bool Flush(bool) override { return true; }
    bool RenameEntry(const wxString&, const wxString&) override { return false; }
    bool RenameGroup(const wxString&, const wxString&) override { return false; }
    bool DeleteEntry(const wxString&, bool) override { return false; }
    bool DeleteGroup(const wxString&) override { return false; }
    bool DeleteAll() override { return false; }

protected:
    bool DoReadString(const wxString&, wxString*) const override { return false; }
    bool DoReadLong(const wxString&, long*) const override { return false; }
    bool DoReadBinary(const wxString&, wxMemoryBuffer*) const override { return false; }
    // wxConfigBase changes the path for a key containing "/" before it calls this and restores it
    // afterwards, so key is the bare name here.
    bool DoWriteString(const wxString& key, const wxString& value) override {
        entries.emplace_back(path + "/" + key, value);
        return true;
    }
    // As the file configuration writes them ("%ld").
    bool DoWriteLong(const wxString& key, long value) override {
        // std::to_wstring gives the same decimal text as "%ld".
        return DoWriteString(key, wxString(std::to_wstring(value)));
    }
    bool DoWriteBinary(const wxString&, const wxMemoryBuffer&) override { return false; }

private:
    wxString path;
};

struct PathHash {
    // The map needs a hash for wxString keys, so the path is hashed through its std::wstring form.
    size_t operator()(const wxString& path) const { return std::hash<std::wstring>()(path.ToStdWstring()); }
};

}  // namespace

std::vector<ConfigEntries::Entry> ConfigEntries::Written(const std::function<void(wxConfigBase&)>& write) {
    EntryRecorder recorder;
    write(recorder);
    return std::move(recorder.entries);
}

// For duplicate paths in b, emplace keeps the first one. A matched path is erased, so a second
// entry in a with the same path is reported as absent from b. Example: a = {/X=1, /Y=2} and b =
// {/X=1, /Z=3} give {"/Y", "2", "", true, false}.
ConfigEntries::Difference ConfigEntries::FirstDifference(const std::vector<Entry>& a, const std::vector<Entry>& b) {
    std::unordered_map<wxString, const wxString*, PathHash> inB;
    inB.reserve(b.size());
    for (const Entry& entry : b)
        inB.emplace(entry.first, &entry.second);
    for (const Entry& entry : a) {
        const auto found = inB.find(entry.first);
        if (found == inB.end())
            return {entry.first, entry.second, wxString(), true, false};
        if (*found->second != entry.second)
            return {entry.first, entry.second, *found->second, true, true};
        inB.erase(found);
    }
    // Whatever is left is in b alone; the first of them in b's order.
    for (const Entry& entry : b)
        if (inB.count(entry.first) != 0)
            return {entry.first, wxString(), entry.second, false, true};
    // Two empty or identical lists return the default Difference, whose Any() is false.
    return {};
}
