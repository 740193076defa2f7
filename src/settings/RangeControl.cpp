/*
 * Implements the range dial record: copying between records, looking up the volts-per-division
 * rows its positions show, scaling a position to full-scale volts, taking the box's reference
 * voltage, laying out the dial and loading and saving through ConfigKey. Read fills the fields and
 * then calls KeepIndicesInTable, so the limits that tie fields together use the NumPosition just
 * loaded. The constructor lays the dial out for kMaxPositions positions.
 */
#include "settings/RangeControl.h"

#include "settings/ConfigKey.h"

#include <algorithm>

namespace {

// The dial spans 300 degrees, centred on the top.
constexpr int kDialSweepDegrees = 300;
constexpr double kDialHalfSweepDegrees = 60;

}  // namespace

RangeControl::RangeControl() { SetDialPositions(kMaxPositions); }

RangeControl& RangeControl::Assign(const RangeControl& source) {
    if (this == &source)
        return *this;
    ControlType = source.ControlType;
    FixedType = source.FixedType;
    NumPosition = source.NumPosition;
    RangeType = source.RangeType;
    for (int p = 0; p < kMaxPositions; ++p)
        Elements[p].Assign(source.Elements[p]);
    // The two atomics are copied with a load and a store each; the dial drawing fields are left as
    // they are.
    VrefModified.store(source.VrefModified.load());
    Vref.store(source.Vref.load());
    AssignType = source.AssignType;
    return *this;
}

const RangeTypeParam& RangeControl::GetRangeParam(int position) const {
    // The row is clamped, not the position: with RangeType 5, position -7 gives row 0 rather than
    // an out-of-table index.
    return RangeTypeTable()[std::clamp(RangeType + position, 0, kRangeTypeCount - 1)];
}

int RangeControl::FindPosition(int microVolts) const {
    // Stops at NumPosition as well as at kMaxPositions and skips rows RangeTypeRow reports
    // missing; when two positions show the same value, the lower one is returned.
    for (int p = 0; p < NumPosition && p < kMaxPositions; ++p) {
        const RangeTypeParam* row = RangeTypeRow(RangeType + p);
        if (row && row->MicroVolts == microVolts)
            return p;
    }
    return -1;
}

int RangeControl::PositionOnDial(int position) const {
    // Example: NumPosition 8 and position 15 give 7; NumPosition 0 is taken as 1, so every
    // position gives 0.
    return std::clamp(position, 0, std::clamp(NumPosition, 1, kMaxPositions) - 1);
}

double RangeControl::FullScale(int position) const {
    // Example: Vref 2.5 V, attenuation product 10 and gain product 2 give 2.5 x 10 / 2 = 12.5 V.
    return FullScale(GetVref(), Elements[std::clamp(position, 0, kMaxPositions - 1)]);
}

double RangeControl::FullScale(double vref, const RangeControlElement& element) {
    return vref * element.GetAttnProduct() / element.GetGainProduct();
}

bool RangeControl::AdoptDeviceVref(double aref) {
    // VrefModified is tested first, so a user override always keeps its Vref; aref exactly 0.1 is
    // refused by the <= test, while 3.3 is taken.
    if (VrefModified.load() || !IsValidVref(aref) || aref <= kLowestDeviceVref)
        return false;
    Vref.store(aref);
    return true;
}

// Example: 12 positions give 300 / 12 = 25 degrees, 7 give 300 / 7 truncated to 42; count 0 is
// taken as 1.
double RangeControl::DialStepAngleFor(unsigned count) {
    // Whole degrees: the sweep divided as integers.
    return static_cast<double>(kDialSweepDegrees / static_cast<int>(count == 0 ? 1 : count));
}

double RangeControl::DialStartAngleFor(unsigned count) {
    // Half a step minus kDialHalfSweepDegrees: 12 positions give 12.5 - 60 = -47.5, the header's
    // default start angle.
    return DialStepAngleFor(count) * 0.5 - kDialHalfSweepDegrees;
}

void RangeControl::SetDialPositions(unsigned count) {
    // Zero is stored as one position, so DialPositions is never 0.
    if (count == 0)
        count = 1;
    DialPositions = count;
    DialStepAngle = DialStepAngleFor(count);
    DialStartAngle = DialStartAngleFor(count);
    // The scales and group count are reset to these constants on every call, whatever the count.
    DialOuterScale = 0.98;
    DialGroupCount = 2;
    DialKnobScale = 0.8;
    DialCentreScale = 0.18;
    DialLabelScale = 0.27;
}

void RangeControl::Read(ConfigReader& config, const wxString& prefix) {
    // The ranges handed to ConfigKey here limit each field on its own; KeepIndicesInTable below
    // ties RangeType and FixedType to NumPosition.
    ConfigKey::Int(config, prefix + "ControlType", ControlType, kControlFixed, kControlFromPc);
    ConfigKey::Index(config, prefix + "FixedType", FixedType, 0, kMaxPositions - 1);
    ConfigKey::Index(config, prefix + "NumPosition", NumPosition, kMinPositions, kMaxPositions);
    ConfigKey::Index(config, prefix + "RangeType", RangeType, 0, kRangeTypeCount - 1);
    ConfigKey::Bool(config, prefix + "VrefModified", VrefModified);
    ConfigKey::Real(config, prefix + "Vref", Vref, IsValidVref);
    ConfigKey::Int(config, prefix + "AssignType", AssignType, kManualAssign, kBitFieldAssign);
    RangeControlElement::ReadGroups(config, prefix, Elements, kMaxPositions);
    // Must come after the reads of NumPosition, RangeType and FixedType, which it narrows.
    KeepIndicesInTable();
}

void RangeControl::KeepIndicesInTable() {
    // Every dial position must show a table row and the fixed one must exist.
    const int positions = std::clamp(NumPosition, 1, kMaxPositions);
    // Example: a table of 20 rows with 12 positions keeps RangeType in 0..8, so position 11 still
    // shows row 19 at most.
    RangeType = std::clamp(RangeType, 0, kRangeTypeCount - positions);
    FixedType = std::clamp(FixedType, 0, positions - 1);
}

void RangeControl::Write(wxConfigBase& config, const wxString& prefix) const {
    // Writes the fields as held, without clamping; the dial drawing fields are not stored.
    ConfigKey::WriteInt(config, prefix + "ControlType", ControlType);
    ConfigKey::WriteInt(config, prefix + "FixedType", FixedType);
    ConfigKey::WriteInt(config, prefix + "NumPosition", NumPosition);
    ConfigKey::WriteInt(config, prefix + "RangeType", RangeType);
    ConfigKey::WriteBool(config, prefix + "VrefModified", VrefModified);
    ConfigKey::WriteReal(config, prefix + "Vref", Vref);
    ConfigKey::WriteInt(config, prefix + "AssignType", AssignType);
    RangeControlElement::WriteGroups(config, prefix, Elements, kMaxPositions);
}
