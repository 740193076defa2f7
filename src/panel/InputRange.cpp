/*
 * Draws one channel's range dial and handles its input. Every paint and every hit test rebuilds a
 * RangeDialGeometry from the channel's RangeControl in the live settings and from the dial area's
 * current size, so the dial follows changes in the number of positions. A click on a position
 * sector, or a wheel step, selects a range through SelectRange. SelectRange writes the settings
 * under the exclusive lock and, for PC-controlled ranges, asks the owner for a range switch. Range
 * changes need an owner and either History mode or PC control, while the gain slider and the
 * centre disc change only the gain ratio mirrored into PanelState.
 */
#include "panel/InputRange.h"

#include "panel/PanelLook.h"
#include "panel/PanelOwner.h"
#include "panel/VariableGain.h"
#include "settings/CommonVariables.h"
#include "store/PanelState.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/sizer.h>
#include <wx/slider.h>

#include <algorithm>
#include <vector>

namespace {
const wxWindowID ID_RANGEDIAL = wxWindow::NewControlId();
const wxWindowID ID_X2 = wxWindow::NewControlId();
const wxWindowID ID_GAIN = wxWindow::NewControlId();
const wxWindowID ID_X1 = wxWindow::NewControlId();

constexpr int kPanelSize = 140;
constexpr int kButtonWidth = 20;
constexpr int kButtonHeight = 18;
constexpr int kGainSliderWidth = 100;
constexpr int kGainSliderHeight = 18;
// The bottom strip of the dial area is left as it is when the dial is cleared.
constexpr int kUnclearedBottom = 20;
constexpr int kUnitArcPenWidth = 13;
constexpr int kBodyFontSize = 10;
constexpr int kFactorFontSize = 10;
constexpr int kLiftWithFactor = 7;
constexpr int kFactorGap = 3;
// Leaving through the bottom strip hands the focus to the gain slider;
// otherwise the side decides between the two position sliders.
constexpr int kLeaveBottomStrip = 10;
constexpr int kLeaveSideX = 50;
constexpr int kFewPositions = 9;
const char* const kUnitNames[2] = {"mV", " V"};

// The offsets let the same pointer be drawn shifted for the embossed layers in DrawDialBody.
wxPoint ToPoint(const DialPoint& p, int dx = 0, int dy = 0) { return wxPoint(p.x + dx, p.y + dy); }

// Returns the five points of the closed pointer polygon in order, each moved by (dx, dy), in the
// form DrawPolygon takes.
std::vector<wxPoint> ToPoints(const std::array<DialPoint, 5>& pts, int dx, int dy) {
    std::vector<wxPoint> out;
    for (const DialPoint& p : pts)
        out.push_back(ToPoint(p, dx, dy));
    return out;
}
}  // namespace

InputRange::InputRange(wxWindow* parent, PanelState& panelState, CommonVariables& liveSettings, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxSize(kPanelSize, kPanelSize), wxTAB_TRAVERSAL),
      state(panelState),
      settings(liveSettings) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    // The dial area has a fixed kDialWidth x kDialHeight size; the min and max sizes set below pin
    // it so the sizer never stretches it.
    dialArea = new wxPanel(this, ID_RANGEDIAL, wxDefaultPosition, wxSize(kDialWidth, kDialHeight),
                           wxTRANSPARENT_WINDOW);
    dialArea->SetMinSize(wxSize(kDialWidth, kDialHeight));
    dialArea->SetMaxSize(wxSize(kDialWidth, kDialHeight));
    column->Add(dialArea, 0, wxALIGN_CENTER_HORIZONTAL);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    x5Button = PanelLook::MakeButton(this, ID_X2, "x5", wxSize(kButtonWidth, kButtonHeight));
    // The gain slider starts at its minimum, kGainMin, which the x1 button also restores.
    gainSlider = new wxSlider(this, ID_GAIN, kGainMin, kGainMin, kGainMax, wxDefaultPosition,
                              wxSize(kGainSliderWidth, kGainSliderHeight), wxSL_HORIZONTAL | wxSL_INVERSE);
    x1Button = PanelLook::MakeButton(this, ID_X1, "x1", wxSize(kButtonWidth, kButtonHeight));
    PanelLook::GrowToContent(gainSlider);  // GTK's sliders are thicker than designed
    row->Add(x5Button, 0, wxALIGN_CENTER_VERTICAL);
    row->Add(gainSlider, 0, wxALIGN_CENTER_VERTICAL);
    row->Add(x1Button, 0, wxALIGN_CENTER_VERTICAL);
    column->Add(row, 1, wxALIGN_CENTER_HORIZONTAL);
    SetSizer(column);
    column->SetSizeHints(this);

    dialArea->Bind(wxEVT_PAINT, &InputRange::OnPaint, this);
    dialArea->Bind(wxEVT_LEFT_DOWN, &InputRange::OnDialClick, this);
    // LEFT_DCLICK is bound as well, so a quick second click still counts as a click instead of
    // being taken only as a double-click.
    dialArea->Bind(wxEVT_LEFT_DCLICK, &InputRange::OnDialClick, this);
    dialArea->Bind(wxEVT_ENTER_WINDOW, &InputRange::OnDialEnterWindow, this);
    dialArea->Bind(wxEVT_LEAVE_WINDOW, &InputRange::OnDialLeaveWindow, this);
    dialArea->Bind(wxEVT_MOUSEWHEEL, &InputRange::OnDialWheel, this);
    x5Button->Bind(wxEVT_BUTTON, &InputRange::OnX5Click, this);
    x1Button->Bind(wxEVT_BUTTON, &InputRange::OnX1Click, this);
    gainSlider->Bind(wxEVT_SCROLL_THUMBTRACK, &InputRange::OnGainTrack, this);
    gainSlider->Bind(wxEVT_SCROLL_CHANGED, &InputRange::OnGainChanged, this);
}

void InputRange::SetChannel(int newChannel) {
    // The channel is kept as an unsigned char and indexes the PanelState and settings arrays. The
    // current gain is copied into the new channel's gainRatio at once.
    channel = static_cast<unsigned char>(newChannel);
    state.gainRatio[channel] = GetGainRatio();
}

void InputRange::SetFocusTargets(wxWindow* displayPositionSlider, wxWindow* regPositionSlider) {
    displayPositionTarget = displayPositionSlider;
    regPositionTarget = regPositionSlider;
}

bool InputRange::SelectRange(int position) {
    // Positions outside 0..NumPosition-1 are rejected without touching the settings. For example,
    // with 12 positions, both 12 and -1 return false.
    const RangeControl& rc = settings.GetRangeControl(channel);
    if (position < 0 || position >= rc.NumPosition)
        return false;
    {
        // The settings reply may write the pair meanwhile (shared lock).
        auto guard = settings.LockExclusive();
        settings.SetRangePosition(channel, position);
    }
    // Only a PC-controlled range gets a switch request; the position is written to the settings
    // either way.
    if (rc.ControlType == kControlFromPc && owner != nullptr)
        owner->SetRangeSwitchNeeded();
    return true;
}

void InputRange::SelectRangeByValue(int microVolts) {
    // A value that matches no position gives a negative position and is ignored. This method does
    // not repaint the dial.
    const int position = settings.GetRangeControl(channel).FindPosition(microVolts);
    if (position >= 0)
        SelectRange(position);
}

void InputRange::Redraw() {
    // Refresh(false) skips erasing the background, because DrawDial clears its own area. Update
    // then paints right away instead of waiting for the event loop.
    dialArea->Refresh(false);
    dialArea->Update();
}

int InputRange::GetPositionMicroVolts(int position) const {
    return settings.GetRangeParam(channel, position).MicroVolts;
}

wxString InputRange::GetPositionText(int position) const {
    return settings.GetRangeParam(channel, position).NumberText;
}

// The ratio depends on the slider's minimum and current value. DrawDialBody treats any ratio below
// 1 as gain in use.
double InputRange::GetGainRatio() const { return VariableGain::Ratio(gainSlider->GetMin(), gainSlider->GetValue()); }

RangeDialGeometry InputRange::MakeGeometry() const {
    const RangeControl& rc = settings.GetRangeControl(channel);
    // At least one position is assumed, so the sector angles stay defined even when the range
    // control reports none.
    const int n = std::max(rc.NumPosition, 1);
    RangeDialParams params;
    params.numPositions = n;
    params.stepAngle = RangeControl::DialStepAngleFor(static_cast<unsigned>(n));
    params.startAngle = RangeControl::DialStartAngleFor(static_cast<unsigned>(n));
    params.outerScale = rc.DialOuterScale;
    params.knobScale = rc.DialKnobScale;
    params.centreScale = rc.DialCentreScale;
    params.labelScale = rc.DialLabelScale;
    // The client size can be zero before layout; in that case the designed dial size is used.
    const wxSize size = dialArea->GetClientSize();
    return RangeDialGeometry(size.x > 0 ? size.x : kDialWidth, size.y > 0 ? size.y : kDialHeight, params);
}

bool InputRange::MayChangeRange() const {
    // Without an owner, no range change is allowed. Otherwise the dial accepts range changes in
    // History mode or when the range is controlled from the PC. In realtime with any other control
    // type, clicks on sectors and wheel steps are ignored.
    if (owner == nullptr)
        return false;
    return state.displayMode.load() == DisplayMode::kHistory ||
           settings.GetRangeControl(channel).ControlType == kControlFromPc;
}

bool InputRange::HitTestDial(int x, int y) {
    const RangeDialGeometry geometry = MakeGeometry();
    const RangeDialGeometry::Hit hit = geometry.HitTest(x, y);
    // The centre disc is checked before the range permission and needs no owner, so a click on it
    // always steps the gain.
    if (hit.kind == RangeDialGeometry::HitKind::CentreDisc) {
        gainSlider->SetValue(VariableGain::NextCentreClickValue(gainSlider->GetValue(), gainSlider->GetMin(),
                                                                gainSlider->GetMax()));
        GainChanged();
        return true;
    }
    // A click outside the sectors, or one made without permission, changes nothing and returns
    // false.
    if (!MayChangeRange() || hit.kind != RangeDialGeometry::HitKind::Position)
        return false;
    if (!SelectRange(hit.position))
        return false;
    Redraw();
    RequestEraseRedraw();
    return true;
}

bool InputRange::WheelStep(int rotation) {
    if (!MayChangeRange())
        return false;
    // A rotation of zero or below steps to the next higher position, and a positive one steps to
    // the next lower; from position 3, a rotation of 120 selects 2. Stepping past either end fails
    // in SelectRange and leaves the dial as it is.
    const int next = settings.RangePosition[channel] + (rotation <= 0 ? 1 : -1);
    if (!SelectRange(next))
        return false;
    Redraw();
    RequestEraseRedraw();
    return true;
}

void InputRange::GainChanged() {
    // The ratio is stored for the drawing side, the dial is repainted to show the new factor, and
    // a scope redraw is requested.
    state.gainRatio[channel] = GetGainRatio();
    Redraw();
    RequestEraseRedraw();
}

void InputRange::RequestEraseRedraw() {
    if (owner != nullptr)
        owner->RequestEraseRedraw();
}

void InputRange::OnX1Click(wxCommandEvent&) {
    // SetValue on the slider raises no scroll event, so GainChanged is called by hand. x1 puts the
    // slider at its minimum and x5 at its maximum.
    gainSlider->SetValue(gainSlider->GetMin());
    GainChanged();
}

void InputRange::OnX5Click(wxCommandEvent&) {
    gainSlider->SetValue(gainSlider->GetMax());
    GainChanged();
}

void InputRange::OnGainTrack(wxScrollEvent&) { GainChanged(); }
void InputRange::OnGainChanged(wxScrollEvent&) { GainChanged(); }

// The event coordinates are in the dial area's client space, the same space whose size
// MakeGeometry uses.
void InputRange::OnDialClick(wxMouseEvent& event) { HitTestDial(event.GetX(), event.GetY()); }

void InputRange::OnDialWheel(wxMouseEvent& event) { WheelStep(event.GetWheelRotation()); }

void InputRange::OnDialEnterWindow(wxMouseEvent& event) {
    // The dial takes the keyboard focus when the mouse enters it; Skip passes the event on.
    dialArea->SetFocus();
    event.Skip();
}

void InputRange::OnDialLeaveWindow(wxMouseEvent& event) {
    const wxSize size = dialArea->GetClientSize();
    wxWindow* target = nullptr;
    // The bottom strip is tested first. In a 100-pixel-high area, leaving at y 95 goes to the gain
    // slider whatever the x. Leaving at y 40 goes to the display-position slider at x 80 and to
    // the register-position slider at x 20.
    if (event.GetY() > size.y - kLeaveBottomStrip)
        target = gainSlider;
    else if (event.GetX() > kLeaveSideX)
        target = displayPositionTarget;
    else
        target = regPositionTarget;
    // Both targets stay null until SetFocusTargets runs, and in that case the focus is left alone.
    if (target != nullptr)
        target->SetFocus();
    event.Skip();
}

void InputRange::OnPaint(wxPaintEvent&) {
    // A wxPaintDC is the device context a paint handler must create for the window it paints.
    wxPaintDC dc(dialArea);
    DrawDial(dc);
}

void InputRange::DrawDial(wxDC& dc) {
    const RangeDialGeometry geometry = MakeGeometry();
    const wxBrush background(dialArea->GetBackgroundColour());
    dc.SetBackground(background);
    dc.SetBrush(background);
    // The pen and brush are both in the background colour, so the cleared rectangle has no visible
    // outline.
    dc.SetPen(wxPen(background.GetColour(), 1, wxPENSTYLE_SOLID));
    dc.DrawRectangle(0, 0, geometry.Width(), geometry.Height() - kUnclearedBottom);
    // The position labels are drawn after the body, so they sit on top of it.
    DrawDialBody(dc, geometry);
    DrawPositionLabels(dc, geometry);
}

void InputRange::DrawDialBody(wxDC& dc, const RangeDialGeometry& g) {
    const RangeControl& rc = settings.GetRangeControl(channel);
    const int n = g.Params().numPositions;
    const int cur = settings.MicroVoltsPerDiv[channel];
    const int cx = g.Cx();
    const int cy = g.Cy();

    // The DC's font is used when it has one, else the panel's. Its size and weight are restored at
    // the end so that each draw starts from the same base.
    wxFont font = dc.GetFont().IsOk() ? dc.GetFont() : GetFont();
    const int savedPointSize = font.GetPointSize();
    font.SetPointSize(kBodyFontSize);
    dc.SetFont(font);

    // Unit arcs over the millivolt and the volt positions.
    const int outerD = g.OuterDiameter();
    // The millivolt count comes from position 0's parameters, and the remaining positions are volt
    // positions. With 12 positions and 5 millivolt rows, one arc covers positions 0..4 labelled
    // "mV" and another covers 5..11 labelled " V"; no arcs are drawn unless both groups are
    // non-empty.
    const int mv = settings.GetRangeParam(channel, 0).MilliVoltRows;
    const int v = n - mv;
    if (mv > 0 && v > 0) {
        // The pie part of each arc is filled with the background brush, so only the 13-pixel-wide
        // pen stroke shows.
        dc.SetBrush(dc.GetBackground());
        dc.SetPen(wxPen(rc.DialColour1, kUnitArcPenWidth, wxPENSTYLE_SOLID));
        // The group count is capped at two because kUnitNames has two entries.
        const int groupCount = std::min(rc.DialGroupCount, 2);
        for (int group = 0; group < groupCount; ++group) {
            const int first = group == 0 ? 0 : mv;
            const int count = group == 0 ? mv : v;
            const double a1 = g.UnitArcStart(first);
            const double a2 = g.UnitArcEnd(first, count);
            dc.DrawEllipticArc(cx - outerD / 2, cy - outerD / 2, outerD, outerD, a1, a2);
            const wxString name = kUnitNames[group];
            const wxSize ext = dc.GetTextExtent(name);
            const DialPoint at = g.UnitNameOrigin((a1 + a2) / 2, ext.x, ext.y);
            dc.DrawText(name, at.x, at.y);
        }
    }

    // Knob edge, light above and dark below.
    const int knobD = g.KnobDiameter();
    const int kx = cx - knobD / 2;
    const int ky = cy - knobD / 2;
    dc.SetPen(*wxWHITE_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    // The white arc is shifted one pixel to +x,+y and the grey one to -x,-y. The sectors are then
    // drawn unshifted over both, leaving a thin light and dark rim.
    dc.DrawEllipticArc(kx + 1, ky + 1, knobD, knobD, g.SectorStart(0), g.SectorStart(n));
    dc.SetPen(*wxMEDIUM_GREY_PEN);
    dc.SetBrush(*wxMEDIUM_GREY_BRUSH);
    dc.DrawEllipticArc(kx - 1, ky - 1, knobD, knobD, g.SectorStart(0), g.SectorStart(n));

    // Sectors with the selected one highlighted, and their boundaries.
    bool havePointer = false;
    std::array<DialPoint, 5> pointer{};
    dc.SetPen(*wxBLACK_PEN);
    // The loop runs to n inclusive because n sectors have n + 1 boundary lines, the last one at
    // the end of sector n-1.
    for (int i = 0; i <= n; ++i) {
        if (i < n) {
            // A position is selected when its microvolts equal the channel's current
            // MicroVoltsPerDiv. If none matches, no sector is highlighted and no pointer is drawn;
            // if several match, the pointer follows the last one.
            const bool selected = GetPositionMicroVolts(i) == cur;
            if (selected) {
                dc.SetBrush(wxBrush(rc.DialColour4, wxBRUSHSTYLE_SOLID));
                pointer = g.Pointer(i);
                havePointer = true;
            } else {
                dc.SetBrush(*wxLIGHT_GREY_BRUSH);
            }
            dc.DrawEllipticArc(kx, ky, knobD, knobD, g.SectorStart(i), g.SectorStart(i + 1));
        }
        const DialPoint outer = g.PointAt(g.SectorStart(i), g.BoundaryOuterRadius());
        const DialPoint inner = g.PointAt(g.SectorStart(i), g.BoundaryInnerRadius());
        dc.DrawLine(outer.x, outer.y, inner.x, inner.y);
    }

    // Pointer and centre disc, embossed.
    const int rcR = g.CentreRadius();
    const double ratio = GetGainRatio();
    const bool gainInUse = ratio < 1.0;
    struct Layer {
        wxPen pen;
        wxBrush brush;
        int offset;
    };
    const wxColour discColour = gainInUse ? rc.DialColour3 : rc.DialColour2;
    // Each layer draws both the pointer and the disc: white shifted by -1, grey by +1, then the
    // disc colour unshifted on top, which embosses them. The disc colour is DialColour3 while the
    // gain is in use, else DialColour2.
    const Layer layers[3] = {{*wxWHITE_PEN, *wxWHITE_BRUSH, -1},
                             {*wxMEDIUM_GREY_PEN, *wxMEDIUM_GREY_BRUSH, +1},
                             {wxPen(discColour, 1, wxPENSTYLE_SOLID), wxBrush(discColour), 0}};
    for (const Layer& layer : layers) {
        dc.SetPen(layer.pen);
        dc.SetBrush(layer.brush);
        if (havePointer) {
            const std::vector<wxPoint> pts = ToPoints(pointer, layer.offset, layer.offset);
            dc.DrawPolygon(static_cast<int>(pts.size()), pts.data());
        }
        dc.DrawEllipse(cx + layer.offset - rcR, cy + layer.offset - rcR, 2 * rcR, 2 * rcR);
    }

    // Centre texts: the range, and the gain factor when the gain is turned.
    const wxColour savedText = dc.GetTextForeground();
    font.SetPointSize(rc.DialCentreFontSize);
    font.SetWeight(wxFONTWEIGHT_BOLD);
    dc.SetFont(font);
    dc.SetTextForeground(*wxWHITE);
    // With the gain in use, the range label moves up 7 pixels and the factor is centred 10 pixels
    // below the centre, that is 7 plus the 3-pixel gap.
    const int yoff = gainInUse ? kLiftWithFactor : 0;
    const wxString label = CommonVariables::GetRangeLabel(cur);
    wxSize ext = dc.GetTextExtent(label);
    dc.DrawText(label, cx - ext.x / 2, cy - yoff - ext.y / 2);
    if (gainInUse) {
        font.SetPointSize(kFactorFontSize);
        font.SetWeight(wxFONTWEIGHT_NORMAL);
        dc.SetFont(font);
        // The factor shown is the inverse of the ratio, so a ratio of 0.5 prints "x 2.00".
        const wxString factor = wxString::Format("x %3.2f", 1.0 / ratio);
        ext = dc.GetTextExtent(factor);
        dc.DrawText(factor, cx - ext.x / 2, cy + yoff + kFactorGap - ext.y / 2);
    }
    // The text colour, size and weight are restored so that DrawPositionLabels starts from normal
    // text.
    dc.SetTextForeground(savedText);
    font.SetPointSize(savedPointSize);
    font.SetWeight(wxFONTWEIGHT_NORMAL);
    dc.SetFont(font);
}

void InputRange::DrawPositionLabels(wxDC& dc, const RangeDialGeometry& g) {
    const RangeControl& rc = settings.GetRangeControl(channel);
    const int n = g.Params().numPositions;
    wxFont font = dc.GetFont().IsOk() ? dc.GetFont() : GetFont();
    // Dials with 9 positions or fewer get labels one point larger than the range control's label
    // size.
    font.SetPointSize(n <= kFewPositions ? rc.DialLabelFontSize + 1 : rc.DialLabelFontSize);
    dc.SetFont(font);
    for (int p = 0; p < n; ++p) {
        const wxString text = GetPositionText(p);
        const wxSize ext = dc.GetTextExtent(text);
        // Each label is placed by LabelOrigin from its measured text size, so it stays centred on
        // its position whatever the font.
        const DialPoint at = g.LabelOrigin(p, ext.x, ext.y);
        dc.DrawText(text, at.x, at.y);
    }
}
