#pragma once
// The one way from the configuration editor and the display settings dialog
// to the running system: the live settings they copy and overwrite, the
// size of the sample store, and what must follow once edited settings are
// live (labels, buttons, dials and knobs shown again, the screen redrawn,
// the control bytes sent again). The dialogs say what changed; whoever
// hands them a host decides how to show it, so no dialog reaches a window
// of the main screen. Every call comes from the GUI thread.
class ApplTitle;
class CommonVariables;

class ConfigHost {
public:
    virtual ~ConfigHost() = default;

    // The application's live settings object.
    virtual CommonVariables& GetLiveSettings() = 0;
    // Samples per channel the sample store can hold (the largest low-speed count).
    virtual int GetSampleCapacity() const = 0;

    // After edited settings went live:
    // the title and version labels show the custom or the built-in texts;
    virtual void ApplyTitles(const ApplTitle& titles) = 0;
    // the channel's coupling buttons show this coupling code;
    virtual void ShowCoupling(int channel, int coupling) = 0;
    // both range dials repaint from their live range records;
    virtual void RedrawRangeDials() = 0;
    // both timebase knobs (A, then B) derive their sample period again and repaint;
    virtual void UpdateSamplePeriods() = 0;
    // the next start sends the range and coupling control bytes again;
    virtual void SetRangeSwitchNeeded() = 0;
    // the screen is erased and redrawn.
    virtual void RequestEraseRedraw() = 0;
};
