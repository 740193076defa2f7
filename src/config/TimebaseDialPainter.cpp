/*
 * Paint fills the whole context with the panel colour and then draws five layers in a fixed order:
 * unit arcs and their names, the face with its rim, sectors and boundary lines, the pointer with
 * the centre disc, the position numbers, and the centre texts. Later layers paint over earlier
 * ones where they overlap, so the centre texts end up on top of the disc. All positions and sizes
 * come from the model, and colours and font sizes come from the definition. Every font is derived
 * from baseFont through SetFontSize.
 */
#include "config/TimebaseDialPainter.h"

#include "config/TimebaseDialModel.h"
#include "settings/TimebaseControlDefs.h"

#include <wx/dc.h>

#include <vector>

namespace {

// Fill colour for every sector that is not under the drawn cursor.
const wxColour kLightGrey(192, 192, 192);

// Copies the five pointer corners into toolkit points, shifted diagonally by offset on both axes;
// with offset -1 the corner (50, 40) becomes (49, 39).
std::vector<wxPoint> Moved(const std::array<DialPoint, 5>& corners, int offset) {
    std::vector<wxPoint> points;
    for (const DialPoint& p : corners)
        points.emplace_back(p.x + offset, p.y + offset);
    return points;
}

}  // namespace

// The painter keeps references to the context, the model and the definition, so all three must
// outlive it. A font that is not IsOk is replaced by the toolkit's normal font, so SetFontSize
// always has a valid face and size to copy.
TimebaseDialPainter::TimebaseDialPainter(wxDC& context, const TimebaseDialModel& dialModel,
                                         const TimebaseControlDefs& definition, bool fastDial,
                                         const wxColour& panelColour, const wxFont& font)
    : dc(context), model(dialModel), defs(definition), fast(fastDial), background(panelColour),
      baseFont(font.IsOk() ? font : *wxNORMAL_FONT) {}

void TimebaseDialPainter::Paint() {
    // The text colour and font are saved before any layer changes them, so Paint can restore them
    // at the end.
    const wxColour savedText = dc.GetTextForeground();
    const wxFont savedFont = dc.GetFont();

    const wxSize size = dc.GetSize();
    // A pen in the background colour keeps the clearing rectangle from leaving an outline in
    // another colour.
    dc.SetBrush(wxBrush(background));
    dc.SetPen(wxPen(background, 1, wxPENSTYLE_SOLID));
    dc.DrawRectangle(0, 0, size.x, size.y);

    DrawScale();
    DrawFace();
    DrawPointer();
    DrawLabels();
    DrawCentre();

    dc.SetTextForeground(savedText);
    // If the context had no valid font on entry, it is left with baseFont rather than an invalid
    // one.
    dc.SetFont(savedFont.IsOk() ? savedFont : baseFont);
}

// Copies baseFont's face. A size of zero or less keeps the base size, and the style is forced
// upright. For example, SetFontSize(0, true) gives the panel font at its own size in bold.
void TimebaseDialPainter::SetFontSize(int points, bool bold) {
    wxFont font(baseFont);
    font.SetPointSize(points > 0 ? points : baseFont.GetPointSize());
    font.SetWeight(bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
    font.SetStyle(wxFONTSTYLE_NORMAL);
    dc.SetFont(font);
}

// Draws one thick arc of the ring per unit group and that group's name at the group's middle
// angle. When the model has no unit groups (base period missing), nothing is drawn here. The
// background brush keeps the filled part of each elliptic arc invisible, so only the wide pen
// stroke shows.
void TimebaseDialPainter::DrawScale() {
    SetFontSize(kUnitPoints, false);
    dc.SetBrush(wxBrush(background));
    dc.SetPen(wxPen(defs.UnitArcColour, kScalePenWidth, wxPENSTYLE_SOLID));
    const DialPoint ring = model.RingOrigin();
    const int d = model.RingDiameter();
    for (const KnobUnitGroup& group : model.UnitGroups()) {
        dc.DrawEllipticArc(ring.x, ring.y, d, d, group.arcStart, group.arcEnd);
        const wxSize text = dc.GetTextExtent(group.name);
        const DialPoint at = model.UnitNameOrigin(group, text.x, text.y);
        dc.DrawText(group.name, at.x, at.y);
    }
}

// The rim spans from half a step before position 0 to half a step after position n - 1. It is
// drawn as a white arc shifted one pixel one way and a grey arc shifted one pixel the other way.
// The sectors are then drawn unshifted on top, so a one-pixel edge of each rim arc stays visible.
void TimebaseDialPainter::DrawFace() {
    const DialPoint face = model.FaceOrigin();
    const int f = model.FaceDiameter();
    const int n = model.NumPositions();
    const double half = model.StepAngle() / 2;
    const double rimStart = model.Angle(0) - half;
    const double rimEnd = model.Angle(n - 1) + half;
    dc.SetPen(*wxWHITE_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawEllipticArc(face.x + 1, face.y + 1, f, f, rimStart, rimEnd);
    dc.SetPen(*wxMEDIUM_GREY_PEN);
    dc.SetBrush(*wxMEDIUM_GREY_BRUSH);
    dc.DrawEllipticArc(face.x - 1, face.y - 1, f, f, rimStart, rimEnd);

    dc.SetPen(*wxBLACK_PEN);
    const wxBrush cursorBrush(defs.SelectedColour, wxBRUSHSTYLE_SOLID);
    const wxBrush sectorBrush(kLightGrey, wxBRUSHSTYLE_SOLID);
    // The loop runs to n inclusive: n sectors need n + 1 boundary lines, so the last pass draws
    // only the line that closes sector n - 1. For example, 8 positions give 8 sectors and 9 lines.
    for (int i = 0; i <= n; ++i) {
        dc.SetBrush(i == model.DrawnCursor() ? cursorBrush : sectorBrush);
        const double a = model.Angle(i);
        if (i < n)
            dc.DrawEllipticArc(face.x, face.y, f, f, a - half, a + half);
        const auto line = model.Boundary(i);
        dc.DrawLine(line.first.x, line.first.y, line.second.x, line.second.y);
    }
}

// Each of the three layers draws the pointer polygon and the centre disc. The highlight is shifted
// one pixel up-left, the shadow one pixel down-right, and the coloured layer is drawn last at the
// true position, so only a one-pixel rim of the first two remains. The fill colour depends on
// whether this is the fast or the slow page.
void TimebaseDialPainter::DrawPointer() {
    const wxColour& colour = fast ? defs.FastPageColour : defs.SlowPageColour;
    const int cx = model.Geometry().Cx();
    const int cy = model.Geometry().Cy();
    const int r = model.CentreRadius();
    const auto corners = model.Pointer();
    struct Layer {
        wxPen pen;
        wxBrush brush;
        int offset;
    };
    // A white highlight up-left and a grey shadow down-right under the disc.
    const Layer layers[] = {{*wxWHITE_PEN, *wxWHITE_BRUSH, -1},
                            {*wxMEDIUM_GREY_PEN, *wxMEDIUM_GREY_BRUSH, +1},
                            {wxPen(colour, 1, wxPENSTYLE_SOLID), wxBrush(colour, wxBRUSHSTYLE_SOLID), 0}};
    for (const Layer& layer : layers) {
        dc.SetPen(layer.pen);
        dc.SetBrush(layer.brush);
        const std::vector<wxPoint> points = Moved(corners, layer.offset);
        dc.DrawPolygon(static_cast<int>(points.size()), points.data(), 0, 0, wxODDEVEN_RULE);
        dc.DrawEllipse(cx + layer.offset - r, cy + layer.offset - r, 2 * r, 2 * r);
    }
}

// Positions whose period is missing return an empty label and are skipped. Each label is measured
// first because LabelOrigin places it from its width and height.
void TimebaseDialPainter::DrawLabels() {
    SetFontSize(defs.ScaleFontSize, false);
    for (int p = 0; p < model.NumPositions(); ++p) {
        const wxString text = model.LabelAt(p);
        if (text.empty())
            continue;
        const wxSize extent = dc.GetTextExtent(text);
        const DialPoint at = model.LabelOrigin(p, extent.x, extent.y);
        dc.DrawText(text, at.x, at.y);
    }
}

// Text A is centred horizontally, with its bottom edge one pixel above cy; text B starts three
// pixels below cy, under the line at cy + 2. For example, with cx = 100 and a text 40 pixels wide,
// the text starts at x = 80. The text colour stays white until Paint restores it.
void TimebaseDialPainter::DrawCentre() {
    const int cx = model.Geometry().Cx();
    const int cy = model.Geometry().Cy();
    SetFontSize(kTimebasePoints, true);
    dc.SetPen(*wxWHITE_PEN);
    dc.SetTextForeground(*wxWHITE);
    const wxString a = model.CentreTextA();
    const wxSize extentA = dc.GetTextExtent(a);
    dc.DrawText(a, cx - extentA.x / 2, cy - extentA.y + 1);

    SetFontSize(defs.PeriodFontSize, false);
    const wxString b = model.CentreTextB();
    const wxSize extentB = dc.GetTextExtent(b);
    dc.DrawText(b, cx - extentB.x / 2, cy + 3);
    dc.DrawLine(cx - kCentreLineHalf, cy + 2, cx + kCentreLineHalf, cy + 2);
}
