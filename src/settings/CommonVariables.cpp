/*
 * Builds, copies and queries the settings object. The constructor sets the channel state and the
 * colour set, then applies the V2 preset. Assign copies member by member, because the copy
 * constructor and assignment are deleted. The range helpers read each channel's RangeControl, and
 * Load and Save hand the work to a SettingsFile bound to the user's state folder.
 */
#include "settings/CommonVariables.h"

#include "platform/StateFolder.h"
#include "settings/BuiltinPresets.h"
#include "settings/SettingsFile.h"

#include <wx/settings.h>

const char* const CommonVariables::kDefaultFileName = "Quorvelix.ini";

namespace {

constexpr int kInitialRangePosition = 8;
constexpr int kCentre = 128;

}  // namespace

CommonVariables::CommonVariables() {
    for (int ch = 0; ch < kChannels; ++ch) {
        Coupling[ch] = kCouplingDC;
        // This runs before ApplyV2Defaults, so it reads rangeControl[ch] as that member's own
        // constructor left it.
        SetRangePosition(ch, kInitialRangePosition);
        VerticalPosition[ch] = kCentre;
    }
    TriggerLevel = kCentre;

    // Slots 9 to 11 (button, entry and panel) are left unset here.
    Colours[kTraceColour1] = wxColour(0, 190, 60);
    Colours[kTraceColour2] = wxColour(100, 100, 220);
    Colours[kPartColour3] = wxColour(200, 100, 240);
    Colours[kPartColour4] = wxColour(180, 255, 28);
    Colours[kAddTraceColour] = wxColour(128, 64, 192);
    Colours[kXyTraceColour] = wxColour(0, 128, 128);
    // GTK 3 reports a black tooltip background; keep the classic light yellow.
    Colours[kInfoBackColour] = wxColour(255, 255, 225);
    Colours[kHighlightColour] = wxColour(0, 0, 255);
    Colours[kSelectedButtonColour] = wxColour(192, 224, 240);
    // The button face is asked of the system on first use (GetButtonColour):
    // GTK cannot answer before it runs, and settings objects exist without it.
    // Entry and panel backgrounds stay unset until SetEntryAndPanelColours.

    ApplyV2Defaults(*this);
}

// The self-check stops a copy onto itself. Each atomic is copied with its own load and store, and
// no lock is taken here, so the exclusive lock the header describes is the caller's job.
CommonVariables& CommonVariables::Assign(const CommonVariables& source) {
    if (this == &source)
        return *this;
    for (int ch = 0; ch < kChannels; ++ch) {
        RangePosition[ch].store(source.RangePosition[ch].load());
        MicroVoltsPerDiv[ch].store(source.MicroVoltsPerDiv[ch].load());
        VerticalPosition[ch].store(source.VerticalPosition[ch].load());
        Coupling[ch].store(source.Coupling[ch].load());
    }
    TriggerLevel.store(source.TriggerLevel.load());
    applTitle.Assign(source.applTitle);
    dispControl.Assign(source.dispControl);
    for (int ch = 0; ch < kChannels; ++ch)
        inputSwitchControl[ch].Assign(source.inputSwitchControl[ch]);
    for (int ch = 0; ch < kChannels; ++ch)
        rangeControl[ch].Assign(source.rangeControl[ch]);
    for (int ch = 0; ch < kChannels; ++ch)
        rangeControlDefs[ch].Assign(source.rangeControlDefs[ch]);
    timebaseControlDefs.Assign(source.timebaseControlDefs);
    deviceConf.Assign(source.deviceConf);
    for (int c = 0; c < kColourCount; ++c)
        Colours[c] = source.Colours[c];
    return *this;
}

// The row is looked up before either store, so a bad position fails before anything is written.
// The two stores are separate atomics, so the pair is not updated as one unit.
void CommonVariables::SetRangePosition(int channel, int position) {
    const RangeTypeParam& row = GetRangeParam(channel, position);
    RangePosition[channel] = position;
    MicroVoltsPerDiv[channel] = row.MicroVolts;
}

// The fixed range's FixedType is used as a position: FixedType 4, as both presets set it, gives
// position 4.
bool CommonVariables::ApplyFixedRangePosition(int channel) {
    const RangeControl& range = rangeControl[channel];
    if (range.ControlType != kControlFixed)
        return false;
    SetRangePosition(channel, range.FixedType);
    return true;
}

const RangeTypeParam& CommonVariables::GetRangeParam(int channel, int position) const {
    return rangeControl[channel].GetRangeParam(position);
}

// An unset colour fails IsOk and falls back to the system button face. The result is returned by
// value, so the set itself stays unset.
wxColour CommonVariables::GetButtonColour() const {
    const wxColour& colour = Colours[kButtonColour];
    return colour.IsOk() ? colour : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
}

// The entry background copies the info colour, which the constructor sets to (255, 255, 225).
void CommonVariables::SetEntryAndPanelColours() {
    Colours[kEntryBackColour] = Colours[kInfoBackColour];
    Colours[kPanelBackColour] = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
}

// A linear scan over all kRangeTypeCount rows; the first row with an equal value wins. The
// returned pointer points into the static table.
const RangeTypeParam* CommonVariables::FindRangeParam(int microVolts) {
    for (int row = 0; row < kRangeTypeCount; ++row)
        if (RangeTypeTable()[row].MicroVolts == microVolts)
            return &RangeTypeTable()[row];
    return nullptr;
}

wxString CommonVariables::GetRangeLabel(int microVolts) {
    const RangeTypeParam* row = FindRangeParam(microVolts);
    return row ? row->Label : wxString();
}

bool CommonVariables::Load(const wxString& fileName, wxString* problem, RefusedKeys* refused,
                           StoppedSaveNotice* stopped) {
    // An empty name is replaced by kDefaultFileName before a temporary SettingsFile is built for
    // the single call.
    return SettingsFile(fileName.empty() ? wxString(kDefaultFileName) : fileName, StateFolder::OfThisUser())
        .Load(*this, problem, refused, stopped);
}

bool CommonVariables::Save(const wxString& fileName, SettingsSaveProblem* problem, SaveConsent consent) const {
    return SettingsFile(fileName.empty() ? wxString(kDefaultFileName) : fileName, StateFolder::OfThisUser())
        .Save(*this, problem, consent);
}
