#pragma once
// The timebase knobs' definition: pages, positions, the sample-period limits
// and the knob's drawing parameters (never stored). GUI thread.
#include "settings/PeriodValue.h"

#include <wx/colour.h>

class ConfigReader;
class wxConfigBase;

class TimebaseControlDefs {
public:
    // Limits kept on load.
    static constexpr int kMinPositions = 10;
    static constexpr int kMaxPositions = 20;

    TimebaseControlDefs();
    TimebaseControlDefs(const TimebaseControlDefs&) = delete;
    TimebaseControlDefs& operator=(const TimebaseControlDefs&) = delete;

    // Copies every field, the drawing fields included.
    TimebaseControlDefs& Assign(const TimebaseControlDefs& source);

    // StepAngle, StartAngle and ScaleFontSize from NumPosition.
    void UpdateDialGeometry();

    // Group "TimebaseControl/"; Read ends with UpdateDialGeometry.
    void Read(ConfigReader& config);
    void Write(wxConfigBase& config) const;

    bool ChangeEnable = true;
    bool ContiguousEnable = false;
    int NumPosition = 20;
    PeriodValue SlowSpeedMax;    // 500 S
    PeriodValue FastSpeedStart;  // 5 uS
    PeriodValue SlowestPeriod;   // 500 mS
    PeriodValue FastestPeriod;   // 2 uS

    // Knob drawing.
    int ScaleFontSize = 10;
    int UnitFontSize = 10;
    int ValueFontSize = 12;
    int PeriodFontSize = 10;
    wxColour UnitArcColour{184, 184, 255};
    wxColour FastPageColour{40, 160, 40};
    wxColour SlowPageColour{40, 40, 172};
    wxColour SelectedColour{255, 192, 192};
    double UnitArcScale = 0.9;
    int CentreLift = 24;
    double DialScale = 0.75;
    double InnerScale = 0.23;
    double LabelScale = 0.31;
    double StepAngle = 360.0 / 21;
    double StartAngle = -(90 - 360.0 / 21);
};
