#pragma once
// Geometry of a channel's range dial for one dial-area size and position
// count: centre, diameters, sector angles, pointer, label places and the
// click test. Window-free so it can be tested without drawing; the range
// dial builds one on the GUI thread for each painting and each click.
#include "panel/DialMath.h"

#include <array>

struct RangeDialParams {
    int numPositions = 12;   // NumPosition
    double stepAngle = 25;   // DialStepAngle (whole-number 300 / n)
    double startAngle = -47.5;  // DialStartAngle
    double outerScale = 0.98;   // DialOuterScale
    double knobScale = 0.8;     // DialKnobScale
    double centreScale = 0.18;  // DialCentreScale
    double labelScale = 0.27;   // DialLabelScale
};


class RangeDialGeometry {
public:
    // Where a click landed.
    enum class HitKind { CentreDisc, Position, None };
    struct Hit {
        HitKind kind = HitKind::None;
        int position = -1;  // valid for HitKind::Position
    };

    // Boundary lines run from this fraction of the knob diameter inwards.
    static constexpr double kBoundaryOuterFactor = 0.48;
    // Unit arcs stop this many degrees short of their group's ends.
    static constexpr double kUnitArcInset = 10;
    static constexpr double kPointerTipFactor = 1.6;

    RangeDialGeometry(int width, int height, const RangeDialParams& params);

    int Width() const { return width; }
    int Height() const { return height; }
    int Cx() const { return cx; }
    int Cy() const { return cy; }
    int OuterDiameter() const { return outerD; }  // D
    int KnobDiameter() const { return knobD; }    // D'
    int CentreRadius() const { return centreR; }  // rc
    const RangeDialParams& Params() const { return params; }

    // Centre angle of position p and the start angle of its sector.
    double PositionAngle(int p) const;
    double SectorStart(int p) const;
    double BoundaryOuterRadius() const { return kBoundaryOuterFactor * knobD; }
    double BoundaryInnerRadius() const { return params.centreScale * knobD; }
    double LabelRadius() const { return params.labelScale * width; }

    // (trunc(cx + r cos a), trunc(cy - r sin a)), a in degrees.
    DialPoint PointAt(double angleDeg, double radius) const;
    // The five-point pointer (last point repeats the first) around position p.
    std::array<DialPoint, 5> Pointer(int p) const;
    // Top-left corner of a label of size (tw, th) for position p.
    DialPoint LabelOrigin(int p, int tw, int th) const;
    // Angles of a unit group's arc covering count positions after first.
    double UnitArcStart(int first) const;
    double UnitArcEnd(int first, int count) const;
    // Top-left corner of a unit name of size (tw, th) centred on angle m.
    DialPoint UnitNameOrigin(double m, int tw, int th) const;

    // Click test (range selection rules by display mode are the caller's).
    Hit HitTest(int x, int y) const;

private:
    int width;
    int height;
    RangeDialParams params;
    int cx;
    int cy;
    int outerD;
    int knobD;
    int centreR;
};
