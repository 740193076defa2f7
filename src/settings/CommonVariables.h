#pragma once
// The one settings object: the live state of both channels and the trigger
// level, the description of the acquisition hardware, the display settings,
// the title texts, the COM port and the colour set. The application owns one
// for the whole run; the configuration editor keeps a second one as its
// working copy. Fields that worker threads write or read one at a time are
// atomic whole values; the records they read as a whole (range elements, the
// trace colours, ...) are guarded by the object's reader-writer lock: workers
// hold it shared around such reads, whoever assigns onto the live object
// holds it exclusively for the copy alone. Copies go through Assign.
#include "platform/FileOutcome.h"
#include "settings/ApplTitle.h"
#include "settings/DeviceConf.h"
#include "settings/DispControl.h"
#include "settings/InputSwitchControl.h"
#include "settings/PeriodTable.h"
#include "settings/PeriodValue.h"
#include "settings/RangeControl.h"
#include "settings/RangeControlDefs.h"
#include "settings/RangeTypeParam.h"
#include "settings/TimebaseControlDefs.h"

#include <wx/colour.h>
#include <wx/string.h>

#include <atomic>
#include <mutex>
#include <shared_mutex>

class RefusedKeys;
class StoppedSaveNotice;
struct SettingsSaveProblem;

class CommonVariables {
public:
    static constexpr int kChannels = 2;
    static constexpr int kColourCount = 12;
    // Colour set indices.
    enum ColourIndex {
        kTraceColour1 = 0, kTraceColour2, kPartColour3, kPartColour4,
        kAddTraceColour, kXyTraceColour, kInfoBackColour, kHighlightColour,
        kSelectedButtonColour, kButtonColour, kEntryBackColour, kPanelBackColour
    };
    // The file that an empty name stands for, in the current directory.
    static const char* const kDefaultFileName;  // "Quorvelix.ini"

    // Defaults, then range position 8 on both channels, then "V2 default".
    CommonVariables();
    CommonVariables(const CommonVariables&) = delete;
    CommonVariables& operator=(const CommonVariables&) = delete;

    using SharedLock = std::shared_lock<std::shared_mutex>;
    using ExclusiveLock = std::unique_lock<std::shared_mutex>;
    // Readers of non-atomic fields (short, never waiting on another thread
    // while held).
    SharedLock LockShared() const { return SharedLock(lock); }
    // Whoever assigns onto this object while other threads read it.
    ExclusiveLock LockExclusive() const { return ExclusiveLock(lock); }

    // Copies the channel state, every part record and all twelve colours.
    CommonVariables& Assign(const CommonVariables& source);

    // RangePosition[channel] := position and MicroVoltsPerDiv[channel] from
    // the table row that position shows. While workers run, the caller holds
    // the lock, so that two writers never tear the pair: the settings reply
    // (reader thread, channels whose range the box sets) shared, the GUI
    // thread exclusively (a fixed channel's position, which the reply never
    // writes, needs no lock).
    void SetRangePosition(int channel, int position);
    const RangeTypeParam& GetRangeParam(int channel, int position) const;
    // When the channel's range is fixed (ControlType 0): SetRangePosition to
    // its FixedType and true; otherwise nothing and false. GUI thread.
    bool ApplyFixedRangePosition(int channel);
    // The table row with exactly this many microvolts, nullptr when none.
    static const RangeTypeParam* FindRangeParam(int microVolts);
    // Its label, or the empty string.
    static wxString GetRangeLabel(int microVolts);

    ApplTitle& GetApplTitle() { return applTitle; }
    const ApplTitle& GetApplTitle() const { return applTitle; }
    DispControl& GetDispControl() { return dispControl; }
    const DispControl& GetDispControl() const { return dispControl; }
    InputSwitchControl& GetInputSwitchControl(int channel) { return inputSwitchControl[channel]; }
    const InputSwitchControl& GetInputSwitchControl(int channel) const { return inputSwitchControl[channel]; }
    RangeControl& GetRangeControl(int channel) { return rangeControl[channel]; }
    const RangeControl& GetRangeControl(int channel) const { return rangeControl[channel]; }
    RangeControlDefs& GetRangeControlDefs(int channel) { return rangeControlDefs[channel]; }
    const RangeControlDefs& GetRangeControlDefs(int channel) const { return rangeControlDefs[channel]; }
    TimebaseControlDefs& GetTimebaseControlDefs() { return timebaseControlDefs; }
    const TimebaseControlDefs& GetTimebaseControlDefs() const { return timebaseControlDefs; }
    DeviceConf& GetDeviceConf() { return deviceConf; }
    const DeviceConf& GetDeviceConf() const { return deviceConf; }

    wxColour& GetTraceColour1() { return Colours[kTraceColour1]; }
    wxColour& GetTraceColour2() { return Colours[kTraceColour2]; }
    wxColour& GetPartColour3() { return Colours[kPartColour3]; }
    wxColour& GetPartColour4() { return Colours[kPartColour4]; }
    wxColour& GetAddTraceColour() { return Colours[kAddTraceColour]; }
    wxColour& GetXyTraceColour() { return Colours[kXyTraceColour]; }
    wxColour& GetInfoBackColour() { return Colours[kInfoBackColour]; }
    wxColour& GetHighlightColour() { return Colours[kHighlightColour]; }
    wxColour& GetSelectedButtonColour() { return Colours[kSelectedButtonColour]; }
    // The button colour of the set; while it is unset, the system's button
    // face (GUI thread, toolkit running). Never writes the set.
    wxColour GetButtonColour() const;
    wxColour& GetEntryBackColour() { return Colours[kEntryBackColour]; }
    wxColour& GetPanelBackColour() { return Colours[kPanelBackColour]; }
    // Colours 10 and 11, which no settings file holds: the background of a
    // valid entry (the info colour the editor's entries wear) and of the
    // editor's panels (the system's button face). Set once where the live
    // settings are made, on the GUI thread with the toolkit running, before
    // any window or worker is built; the windows only read them.
    void SetEntryAndPanelColours();

    // Settings file; an empty name means "Quorvelix.ini" in the current
    // directory. Load: a missing file changes nothing; a missing, unparsable or
    // out-of-range key leaves its field (refused, when given, gets the keys
    // of the values not taken); returns false only when an existing
    // file cannot be read (problem, when given, then says why; nothing
    // changes); stopped, when given, gets the saves of the file that
    // stopped half way. Save: keeps comments and foreign groups of an
    // existing file, replaces it by a rename or writes it in place
    // (SettingsFile, with the user's state folder for the old text's copy
    // and the save's note); returns false (old file intact unless problem
    // says otherwise) when it cannot be written, the existing file cannot
    // be read, or it would need more than consent gives (problem, when
    // given, then says why).
    bool Load(const wxString& fileName, wxString* problem = nullptr, RefusedKeys* refused = nullptr,
              StoppedSaveNotice* stopped = nullptr);
    bool Save(const wxString& fileName, SettingsSaveProblem* problem = nullptr,
              SaveConsent consent = SaveConsent()) const;

    // Live channel state (index 0 = channel 1).
    std::atomic<int> RangePosition[kChannels]{{8}, {8}};
    std::atomic<int> MicroVoltsPerDiv[kChannels]{{2000000}, {2000000}};
    std::atomic<int> VerticalPosition[kChannels]{{128}, {128}};  // 0..255
    std::atomic<int> Coupling[kChannels]{{kCouplingDC}, {kCouplingDC}};
    std::atomic<int> TriggerLevel{128};  // 0..255

    ApplTitle applTitle;
    DispControl dispControl;
    InputSwitchControl inputSwitchControl[kChannels];
    RangeControl rangeControl[kChannels];
    RangeControlDefs rangeControlDefs[kChannels];
    TimebaseControlDefs timebaseControlDefs;
    DeviceConf deviceConf;
    wxColour Colours[kColourCount];

private:
    // Lock order: after the serial port's life lock (a command's act on its
    // line reads the range records), before a channel's label lock. Whoever
    // holds it takes no port lock: an apply holds it for its copy alone.
    mutable std::shared_mutex lock;
};
