/*
 * Holds the timebase knob's definition. The constructor takes the four period limits from fixed
 * period-table codes and sets the dial geometry. Read loads the seven stored fields from the
 * "TimebaseControl/" group and then recomputes the geometry from the loaded NumPosition. Write
 * stores those same seven fields and never the drawing fields. Copy assignment is deleted, so
 * copies go through Assign.
 */
#include "settings/TimebaseControlDefs.h"

#include "settings/ConfigKey.h"
#include "settings/PeriodTable.h"

namespace {

const char* const kGroup = "TimebaseControl/";
// Each code is looked up with FindOrNone, so a code missing from the table leaves the none entry
// rather than failing.
constexpr int kSlowSpeedMaxCode = 94;    // 500 S
constexpr int kFastSpeedStartCode = 86;  // 5 uS
constexpr int kSlowestPeriodCode = 91;   // 500 mS
constexpr int kFastestPeriodCode = 38;   // 2 uS
// Up to this many positions the scale numbers fit in the larger font.
constexpr int kLargeScaleFontPositions = 14;

}  // namespace

TimebaseControlDefs::TimebaseControlDefs()
    : SlowSpeedMax(PeriodTable::FindOrNone(kSlowSpeedMaxCode)),
      FastSpeedStart(PeriodTable::FindOrNone(kFastSpeedStartCode)),
      SlowestPeriod(PeriodTable::FindOrNone(kSlowestPeriodCode)),
      FastestPeriod(PeriodTable::FindOrNone(kFastestPeriodCode)) {
    // UpdateDialGeometry sets ScaleFontSize to 9 or 8. The next line then sets it to 10, so a new
    // object keeps 10 until the next UpdateDialGeometry, for example through Read.
    UpdateDialGeometry();
    ScaleFontSize = 10;
}

// A self-assignment returns at once. StepAngle and StartAngle are copied as they stand rather than
// recomputed, so the copy matches the source even if the source's geometry is out of date.
TimebaseControlDefs& TimebaseControlDefs::Assign(const TimebaseControlDefs& source) {
    if (this == &source)
        return *this;
    ChangeEnable = source.ChangeEnable;
    ContiguousEnable = source.ContiguousEnable;
    NumPosition = source.NumPosition;
    SlowSpeedMax = source.SlowSpeedMax;
    FastSpeedStart = source.FastSpeedStart;
    SlowestPeriod = source.SlowestPeriod;
    FastestPeriod = source.FastestPeriod;
    ScaleFontSize = source.ScaleFontSize;
    UnitFontSize = source.UnitFontSize;
    ValueFontSize = source.ValueFontSize;
    PeriodFontSize = source.PeriodFontSize;
    UnitArcColour = source.UnitArcColour;
    FastPageColour = source.FastPageColour;
    SlowPageColour = source.SlowPageColour;
    SelectedColour = source.SelectedColour;
    UnitArcScale = source.UnitArcScale;
    CentreLift = source.CentreLift;
    DialScale = source.DialScale;
    InnerScale = source.InnerScale;
    LabelScale = source.LabelScale;
    StepAngle = source.StepAngle;
    StartAngle = source.StartAngle;
    return *this;
}

void TimebaseControlDefs::UpdateDialGeometry() {
    // NumPosition + 1 is never 0 for a loaded value; guard hand-set ones.
    const int sectors = NumPosition + 1 > 0 ? NumPosition + 1 : 1;
    StepAngle = 360.0 / sectors;
    StartAngle = -(90 - StepAngle);
    ScaleFontSize = NumPosition <= kLargeScaleFontPositions ? 9 : 8;
}

void TimebaseControlDefs::Read(ConfigReader& config) {
    const wxString group(kGroup);
    ConfigKey::Bool(config, group + "ChangeEnable", ChangeEnable);
    ConfigKey::Bool(config, group + "ContiguousEnable", ContiguousEnable);
    // The key is read with kMinPositions and kMaxPositions as its bounds.
    ConfigKey::Index(config, group + "NumPosition", NumPosition, kMinPositions, kMaxPositions);
    ConfigKey::Period(config, group + "SlowestPeriod", SlowestPeriod);
    ConfigKey::Period(config, group + "FastestPeriod", FastestPeriod);
    ConfigKey::Period(config, group + "SlowSpeedMax", SlowSpeedMax);
    ConfigKey::Period(config, group + "FastSpeedStart", FastSpeedStart);
    // The dial geometry must follow the NumPosition just read; without this call the angles would
    // keep the old position count.
    UpdateDialGeometry();
}

// Keys and order match Read, so whatever Write stores, Read takes back.
void TimebaseControlDefs::Write(wxConfigBase& config) const {
    const wxString group(kGroup);
    ConfigKey::WriteBool(config, group + "ChangeEnable", ChangeEnable);
    ConfigKey::WriteBool(config, group + "ContiguousEnable", ContiguousEnable);
    ConfigKey::WriteInt(config, group + "NumPosition", NumPosition);
    ConfigKey::WritePeriod(config, group + "SlowestPeriod", SlowestPeriod);
    ConfigKey::WritePeriod(config, group + "FastestPeriod", FastestPeriod);
    ConfigKey::WritePeriod(config, group + "SlowSpeedMax", SlowSpeedMax);
    ConfigKey::WritePeriod(config, group + "FastSpeedStart", FastSpeedStart);
}
