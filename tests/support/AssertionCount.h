#pragma once
// Counts the toolkit's assertions while it lives (silent in a release build of
// the toolkit, a debug-alert box in a debug build).
#include <wx/debug.h>
#include <wx/string.h>

class AssertionCount {
public:
    AssertionCount() : previous(wxSetAssertHandler(&Record)) { Count() = 0; }
    ~AssertionCount() { wxSetAssertHandler(previous); }
    AssertionCount(const AssertionCount&) = delete;
    AssertionCount& operator=(const AssertionCount&) = delete;
    int Seen() const { return Count(); }

private:
    static int& Count() {
        static int count = 0;
        return count;
    }
    static void Record(const wxString&, int, const wxString&, const wxString&, const wxString&) { ++Count(); }
    wxAssertHandler_t previous;
};
