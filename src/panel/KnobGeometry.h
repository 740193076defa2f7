#pragma once
// Geometry of a timebase knob for one canvas size and the knob's drawing
// settings: centre, dial square, pointer, scale-number places, unit-arc
// groups and the click test. Window-free so it can be tested without
// drawing; TimeControl builds one on the GUI thread per painting and click.
#include "panel/DialMath.h"

#include <array>
#include <vector>

#include <wx/string.h>

struct KnobParams {
    int numPositions = 20;          // NumPosition (N)
    double stepAngle = 360.0 / 21;  // StepAngle
    double startAngle = -(90 - 360.0 / 21);  // StartAngle
    int centreLift = 24;            // CentreLift
    double unitArcScale = 0.9;      // UnitArcScale
    double dialScale = 0.75;        // DialScale
    double innerScale = 0.23;       // InnerScale
    double labelScale = 0.31;       // LabelScale
};

// One unit group of the scale: its arc and its name.
struct KnobUnitGroup {
    wxString name;
    double arcStart = 0;
    double arcEnd = 0;
};

class KnobGeometry {
public:
    enum class HitKind { Centre, Sector, None };
    struct Hit {
        HitKind kind = HitKind::None;
        int sector = -1;  // valid for HitKind::Sector
    };

    static constexpr double kPointerTipFactor = 1.6;
    // Unit arcs stop this many degrees short of their group's ends.
    static constexpr double kUnitArcInset = 8;
    // A click this close to the centre (as a fraction of the disc radius) flips the page.
    static constexpr double kCentreClickFactor = 0.8;
    // LabelScale by position count.
    static double LabelScaleFor(int numPositions) { return numPositions <= 16 ? 0.29 : 0.31; }
    // Left edge of the "History" caption under the dial: 40 pixels from the
    // right, moved left when the font makes it wider, so it is never clipped.
    static int HistoryTextX(int canvasWidth, int textWidth);

    KnobGeometry(int width, int height, const KnobParams& params);

    int Cx() const { return cx; }
    int Cy() const { return cy; }
    int UnitArcDiameter() const { return unitD; }  // D
    int DialDiameter() const { return dialD; }     // d
    int DialX0() const { return cx - dialD / 2; }
    int DialY0() const { return cy - dialD / 2; }
    int CentreRadius() const { return centreR; }
    double PointerRadius() const { return params.innerScale * dialD; }
    double LabelRadius() const { return params.labelScale * width; }
    const KnobParams& Params() const { return params; }

    double SectorAngle(int i) const { return params.startAngle + i * params.stepAngle; }
    double FullArcStart() const { return params.startAngle - params.stepAngle / 2; }
    double FullArcEnd() const {
        return params.startAngle + (2 * params.numPositions - 1) * params.stepAngle / 2;
    }
    double BoundaryOuterRadius() const { return dialD / 2.0; }
    double BoundaryInnerRadius() const { return params.innerScale * dialD / 2; }

    DialPoint PointAt(double angleDeg, double radius) const;
    std::array<DialPoint, 5> Pointer(int i) const;
    DialPoint ScaleLabelOrigin(int i, int tw, int th) const;
    DialPoint UnitNameOrigin(double m, int tw, int th) const;

    // The unit groups of a page whose first value has table index pageStartIndex.
    std::vector<KnobUnitGroup> UnitGroups(int pageStartIndex) const;

    Hit HitTest(int x, int y) const;

private:
    int width;
    int height;
    KnobParams params;
    int cx;
    int cy;
    int unitD;
    int dialD;
    int centreR;
};
