#pragma once
// What one preview dial of the timebase page shows, worked out without a
// window: the knob's geometry (shared with the front panel's knob), the
// period of every position, the unit groups, the centre texts and where a
// click or a wheel turn moves the dial's cursor. Built afresh for each
// painting, click and wheel event from the working copy's timebase
// definition; the paint code only strokes what this returns. Periods that
// fall outside the period table (a hand-edited settings file) are missing:
// no label, no unit groups without a first position, "---" in the centre.
// Window-free, GUI thread.
#include "panel/KnobGeometry.h"
#include "settings/SamplingPeriodRule.h"

#include <array>
#include <utility>
#include <vector>

#include <wx/string.h>

class TimebaseControlDefs;

class TimebaseDialModel {
public:
    // Size factors of the preview dial, not taken from the settings.
    static constexpr double kScaleRingFactor = 0.9;
    static constexpr double kFaceFactor = 0.75;
    static constexpr double kInnerFactor = 0.23;
    static constexpr double kLabelFactor = 0.31;
    static constexpr const char* kMissingText = "---";

    // width x height: the dial panel's client size. deviceLimits: the box's
    // slowest and fastest period (the timebase limits are taken from defs).
    TimebaseDialModel(int width, int height, const TimebaseControlDefs& defs, bool fast, int cursor,
                      int samplesPerDivIndex, const SamplingLimits& deviceLimits);

    int NumPositions() const { return n; }
    double StepAngle() const { return geometry.Params().stepAngle; }
    double StartAngle() const { return geometry.Params().startAngle; }
    // Centre angle of position p (degrees, counterclockwise from 3 o'clock).
    double Angle(int p) const { return geometry.SectorAngle(p); }
    const KnobGeometry& Geometry() const { return geometry; }
    // The stored cursor as the drawing shows it: within 0 .. n - 1.
    int DrawnCursor() const { return drawnCursor; }

    // Ring of the unit arcs and the dial face: top-left corner and diameter.
    DialPoint RingOrigin() const;
    int RingDiameter() const { return geometry.UnitArcDiameter(); }
    DialPoint FaceOrigin() const;
    int FaceDiameter() const { return geometry.DialDiameter(); }
    // Radius of the centre disc (follows the panel's width).
    int CentreRadius() const { return geometry.CentreRadius(); }

    // The period of position 0, or nullptr when it is missing.
    const PeriodValue* Base() const;
    // The period of position p, or nullptr when it is missing.
    const PeriodValue* PeriodAt(int p) const;
    // The number shown at position p ("5", "0.1", "500"); empty when missing.
    wxString LabelAt(int p) const;
    // Runs of positions whose numbers share a unit; none without a base.
    std::vector<KnobUnitGroup> UnitGroups() const;

    // The five corners of the pointer at the drawn cursor (the last equals the first).
    std::array<DialPoint, 5> Pointer() const { return geometry.Pointer(drawnCursor); }
    // The boundary line before position i (0 .. n): outer end, inner end.
    std::pair<DialPoint, DialPoint> Boundary(int i) const;
    DialPoint LabelOrigin(int p, int textWidth, int textHeight) const {
        return geometry.ScaleLabelOrigin(p, textWidth, textHeight);
    }
    DialPoint UnitNameOrigin(const KnobUnitGroup& group, int textWidth, int textHeight) const {
        return geometry.UnitNameOrigin((group.arcStart + group.arcEnd) / 2, textWidth, textHeight);
    }

    // Text A: the time per division at the cursor ("5uS"); "---" when missing.
    wxString CentreTextA() const;
    // Text B: the sample period the front panel derives from it; "---" when
    // the cursor's period is missing.
    wxString CentreTextB() const;
    // The derived sample period itself, nullptr when the cursor's period is missing.
    const PeriodValue* DerivedSamplePeriod() const;

    // The position under (x, y), or -1: a miss in the inner half of the
    // centre disc, outside the panel's inscribed circle and in the right half
    // of the empty bottom step; the left half of that step gives n, which the
    // drawing shows as the last position.
    int HitTest(int x, int y) const;
    // The cursor after one wheel event: one position up for a turn towards
    // the user (negative rotation), one down for a turn away, kept within
    // 0 .. n - 1 on the side it moves to; unchanged for zero rotation.
    static int WheelCursor(int cursor, int rotation, int numPositions);

private:
    static KnobParams Params(int numPositions);

    int width;
    int height;
    int n;
    KnobGeometry geometry;
    int baseIndex = -1;  // table index of position 0, -1 when missing
    int drawnCursor = 0;
    int samplesPerDivIndex;
    SamplingLimits limits;
};
