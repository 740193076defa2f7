#pragma once
// The texts of the scope's readouts for one drawing, computed on the drawing
// thread and set into the controls on the GUI thread. A readout whose value
// cannot be computed keeps its text (has... false).
#include <wx/datetime.h>
#include <wx/string.h>

struct DrawRequest;

struct ScopeReadouts {
    bool hasRange[2] = {false, false};
    wxString range[2];
    bool hasDateTime = false;
    wxString dateTime;
    wxString period;
    wxString timebase;
    bool delayShown = false;
    wxString delay;

    bool operator==(const ScopeReadouts& other) const
    {
        return hasRange[0] == other.hasRange[0] && hasRange[1] == other.hasRange[1] && range[0] == other.range[0] &&
               range[1] == other.range[1] && hasDateTime == other.hasDateTime && dateTime == other.dateTime &&
               period == other.period && timebase == other.timebase && delayShown == other.delayShown &&
               delay == other.delay;
    }
    bool operator!=(const ScopeReadouts& other) const { return !(*this == other); }

    // "20.0 mV", "0.5 V", or with the variable gain turned "40.000 mV";
    // false when no volts-per-division row has this many microvolts.
    static bool FormatRange(double microvoltsPerDiv, double gainRatio, wxString& text);
    // "100uS x 2.50": timebase A and the delay in its divisions.
    static wxString FormatDelay(const DrawRequest& request, int gridX);
    // "%Y/%m/%d %H:%M:%S.%l" in local time.
    static wxString FormatDateTime(const wxDateTime& time);

    // Every readout of a drawing (the settings' GridX for the delay).
    static ScopeReadouts Compute(const DrawRequest& request, const wxDateTime& startTime, int gridX);
};
