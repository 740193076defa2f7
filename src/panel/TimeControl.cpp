/*
 * Builds the TIMEBASE panel: a title and a fixed-size canvas where the knob is painted and
 * clicked. Clicks and wheel steps use KnobPaging to pick a value, which is handed to the
 * PanelOwner via RequestValue rather than set directly. The owner answers through SetValue, which
 * stores the value, derives the sample period and mirrors both codes into PanelState. Each
 * painting first re-selects the page and may queue a correction with CallAfter, then draws the
 * unit arcs, dial, pointer, scale, centre and period texts in that order.
 */
#include "panel/TimeControl.h"

#include "panel/PanelLook.h"
#include "panel/PanelOwner.h"
#include "settings/CommonVariables.h"
#include "store/PanelState.h"

#include <wx/dcclient.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <vector>

namespace {
// Both IDs are allocated once, when the file's statics are initialised.
const wxWindowID ID_STATICTEXT1 = wxWindow::NewControlId();
const wxWindowID ID_TIMEBASE = wxWindow::NewControlId();

constexpr int kKnobSize = 200;
constexpr int kBodyFontSize = 10;
constexpr int kTitleFontSize = 14;
constexpr int kUnitArcPenWidth = 16;
// The line under the time/div value reaches this far either side of the centre.
constexpr int kValueUnderline = 25;
constexpr int kRealtimeTextX = 5;
constexpr int kRealtimeValueX = 25;
constexpr int kHistoryValueMargin = 5;

// Shifts each pointer corner by the same offset, used for the white and grey shadow copies.
std::vector<wxPoint> ToPoints(const std::array<DialPoint, 5>& pts, int offset) {
    std::vector<wxPoint> out;
    for (const DialPoint& p : pts)
        out.emplace_back(p.x + offset, p.y + offset);
    return out;
}
}  // namespace

TimeControl::TimeControl(wxWindow* parent, PanelState& panelState, const CommonVariables& liveSettings, int index,
                         wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxSize(kKnobSize, kKnobSize), wxRAISED_BORDER | wxTAB_TRAVERSAL),
      state(panelState), settings(liveSettings), knobIndex(index) {
    // The panel, the canvas and the geometry all work from this Courier body font; the title gets
    // its own larger bold font.
    SetFont(PanelLook::CourierFont(kBodyFontSize, false));
    title = new wxStaticText(this, ID_STATICTEXT1, "TIMEBASE", wxDefaultPosition, wxDefaultSize,
                             wxALIGN_CENTRE | wxST_NO_AUTORESIZE);
    title->SetFont(PanelLook::CourierFont(kTitleFontSize, true));
    PanelLook::FitCaption(title);
    canvas = new wxPanel(this, ID_TIMEBASE, wxDefaultPosition, wxSize(kCanvasWidth, kCanvasHeight), wxTAB_TRAVERSAL);
    canvas->SetFont(PanelLook::CourierFont(kBodyFontSize, false));
    // Equal minimum and maximum sizes stop the sizer from stretching the canvas, so the knob keeps
    // its designed geometry.
    canvas->SetMinSize(wxSize(kCanvasWidth, kCanvasHeight));
    canvas->SetMaxSize(wxSize(kCanvasWidth, kCanvasHeight));

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(title, 0, wxEXPAND);
    column->Add(canvas, 0, wxALIGN_CENTER_HORIZONTAL);
    SetSizer(column);
    column->SetSizeHints(this);

    canvas->Bind(wxEVT_PAINT, &TimeControl::OnPaint, this);
    canvas->Bind(wxEVT_LEFT_DOWN, &TimeControl::OnCanvasLeftDown, this);
    // A quick second click can arrive as a double-click event, so it is handled as a click too.
    canvas->Bind(wxEVT_LEFT_DCLICK, &TimeControl::OnCanvasLeftDown, this);
    canvas->Bind(wxEVT_MOUSEWHEEL, &TimeControl::OnWheel, this);
    // Focusing the canvas on entry lets wheel events reach OnWheel without an extra click.
    canvas->Bind(wxEVT_ENTER_WINDOW, &TimeControl::OnCanvasEnter, this);
}

void TimeControl::SetTitle(const wxString& text) {
    title->SetLabel(text);
    // The caption is re-fitted because the new text may be wider than the old minimum size.
    PanelLook::FitCaption(title);
}

void TimeControl::Mirror() {
    // Codes are narrowed to one byte to fit the shared PanelState arrays.
    state.timebaseCode[knobIndex] = static_cast<std::uint8_t>(value.Code());
    state.samplePeriodCode[knobIndex] = static_cast<std::uint8_t>(samplePeriod.Code());
}

int TimeControl::DisplayMode() const { return state.displayMode.load(); }

// Without an owner there is no held data, so a default PeriodValue stands for it.
PeriodValue TimeControl::HeldPeriod() const { return owner != nullptr ? owner->GetHeldSamplePeriod() : PeriodValue(); }

void TimeControl::SetSamplePeriod(const PeriodValue& period) {
    samplePeriod = period;
    Mirror();
}

void TimeControl::UpdateSamplePeriod() {
    // When the value has no sampling period in the table, the fallback is the timebase
    // definitions' fastest period, then the device's, then table entry 0. Index 0 or above means
    // the value is a table entry.
    const PeriodValue* period = value.ToSamplingPeriod(settings);
    if (period != nullptr) {
        samplePeriod = *period;
    } else if (value.Index() >= 0) {
        // Faster than the table reaches: the fastest period the limits allow.
        const PeriodValue& timebaseLimit = settings.GetTimebaseControlDefs().FastestPeriod;
        const PeriodValue& deviceLimit = settings.GetDeviceConf().FastestPeriod;
        if (timebaseLimit.Code() != PeriodValue::kNoneCode)
            samplePeriod = timebaseLimit;
        else if (deviceLimit.Code() != PeriodValue::kNoneCode)
            samplePeriod = deviceLimit;
        else
            samplePeriod = *PeriodTable::At(0);
    } else {
        samplePeriod = PeriodValue();
    }
    Mirror();
}

bool TimeControl::SetValue(const PeriodValue& newValue, bool redraw) {
    // In HISTORY, a time per division below the held sample period is refused. An unchanged value
    // is refused too, so true means something changed.
    if (DisplayMode() == DisplayMode::kHistory && newValue < HeldPeriod())
        return false;
    if (newValue == value)
        return false;
    value = newValue;
    UpdateSamplePeriod();
    if (redraw)
        Redraw();
    return true;
}

void TimeControl::Redraw() {
    // Refresh(false) skips the erase, since DrawKnob paints the whole background itself. Update
    // then paints at once instead of waiting for the event loop.
    canvas->Refresh(false);
    canvas->Update();
}

void TimeControl::RequestValue(const PeriodValue& requested, bool redraw) {
    if (owner == nullptr)
        return;
    // The owner gets a local copy, so what it changes during the call cannot alter the value it is
    // reading.
    const PeriodValue copy(requested);
    owner->OnTimeControlChanged(this, copy, redraw);
}

KnobPageSettings TimeControl::PageSettings() const {
    const TimebaseControlDefs& defs = settings.GetTimebaseControlDefs();
    KnobPageSettings s;
    s.changeEnable = defs.ChangeEnable;
    s.contiguousEnable = defs.ContiguousEnable;
    // A zero or negative NumPosition becomes 1, so page arithmetic and the dial loop always have a
    // position.
    s.numPositions = defs.NumPosition > 0 ? defs.NumPosition : 1;
    s.fastSpeedStart = defs.FastSpeedStart;
    s.slowSpeedMax = defs.SlowSpeedMax;
    return s;
}

KnobGeometry TimeControl::MakeGeometry() const {
    const TimebaseControlDefs& defs = settings.GetTimebaseControlDefs();
    KnobParams p;
    p.numPositions = defs.NumPosition > 0 ? defs.NumPosition : 1;
    p.stepAngle = defs.StepAngle;
    p.startAngle = defs.StartAngle;
    p.centreLift = defs.CentreLift;
    p.unitArcScale = defs.UnitArcScale;
    p.dialScale = defs.DialScale;
    p.innerScale = defs.InnerScale;
    // The label radius follows the raw NumPosition: 16 or fewer positions give 0.29, more give
    // 0.31.
    p.labelScale = KnobGeometry::LabelScaleFor(defs.NumPosition);
    const wxSize size = canvas->GetClientSize();
    // Before layout the client size can be zero, so the designed canvas size is used instead.
    return KnobGeometry(size.x > 0 ? size.x : kCanvasWidth, size.y > 0 ? size.y : kCanvasHeight, p);
}

void TimeControl::StepUp() {
    // A step the paging refuses requests nothing; otherwise the owner decides and redraws.
    if (const PeriodValue* r = paging.StepUp(PageSettings(), value, DisplayMode(), HeldPeriod()))
        RequestValue(*r, true);
}

void TimeControl::StepDown() {
    if (const PeriodValue* r = paging.StepDown(PageSettings(), value, DisplayMode(), HeldPeriod()))
        RequestValue(*r, true);
}

void TimeControl::OnClick(int x, int y) {
    const KnobPageSettings s = PageSettings();
    // The geometry is rebuilt from the current canvas size for each click, so hits match what was
    // last painted.
    const KnobGeometry::Hit hit = MakeGeometry().HitTest(x, y);
    if (hit.kind == KnobGeometry::HitKind::Centre) {
        if (const PeriodValue* r = paging.FlipPage(s, value))
            RequestValue(*r, true);
    } else if (hit.kind == KnobGeometry::HitKind::Sector) {
        if (const PeriodValue* r = paging.PositionValue(s, hit.sector))
            RequestValue(*r, true);
    }
}

void TimeControl::OnCanvasLeftDown(wxMouseEvent& event) { OnClick(event.GetX(), event.GetY()); }

void TimeControl::OnWheel(wxMouseEvent& event) {
    // Positive rotation steps down. Zero or negative rotation steps up.
    if (event.GetWheelRotation() > 0)
        StepDown();
    else
        StepUp();
}

void TimeControl::OnCanvasEnter(wxMouseEvent& event) {
    canvas->SetFocus();
    // Skip lets other handlers still see the enter event.
    event.Skip();
}

void TimeControl::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(canvas);
    DrawKnob(dc);
}

void TimeControl::DrawKnob(wxDC& dc) {
    const KnobPageSettings s = PageSettings();
    // The page is selected before clamping, so a value that moved onto the other page switches
    // pages instead of being pulled back.
    paging.SelectPage(s, value);
    // Never ask the owner from inside the paint handler: the correction runs
    // after it, and this painting shows the value as it is meanwhile.
    const PeriodValue* correction = paging.ClampToPage(s, value);
    // correctionPending allows only one queued correction, however often the canvas repaints
    // before it runs.
    if (correction != nullptr && owner != nullptr && !correctionPending) {
        correctionPending = true;
        const PeriodValue wanted(*correction);
        CallAfter([this, wanted]() {
            correctionPending = false;
            RequestValue(wanted, true);
        });
    }

    // These texts are kept as members because DrawCentre and DrawPeriodTexts read them. In modes
    // other than the three named, shownPeriodText keeps its previous text.
    heldPeriodText = owner != nullptr ? HeldPeriod().Label(false) : wxString();
    samplePeriodText = samplePeriod.Label(false);
    const int mode = DisplayMode();
    if (mode == DisplayMode::kRealtime || mode == DisplayMode::kSingle)
        shownPeriodText = samplePeriodText;
    else if (mode == DisplayMode::kHistory)
        shownPeriodText = heldPeriodText;

    const KnobGeometry g = MakeGeometry();
    const wxSize size = canvas->GetClientSize();
    const wxColour background = canvas->GetBackgroundColour();
    // The whole canvas is filled with the background first, because Redraw does not erase it.
    dc.SetBrush(wxBrush(background));
    dc.SetPen(wxPen(background, 1));
    dc.DrawRectangle(0, 0, size.x, size.y);

    // The drawing steps change the DC's font and text colour, so the originals are saved here and
    // restored at the end.
    wxFont font = dc.GetFont().IsOk() ? dc.GetFont() : canvas->GetFont();
    const wxFont savedFont = font;
    const wxColour savedText = dc.GetTextForeground();

    // The order sets the overlap: arcs under the dial, the pointer over the sectors, numbers on
    // top, then the centre text on the centre disc and the period texts below.
    DrawUnitArcs(dc, g, font);
    bool havePointer = false;
    std::array<DialPoint, 5> pointer{};
    DrawDial(dc, g, havePointer, pointer);
    DrawPointer(dc, g, havePointer, pointer);
    DrawScale(dc, g, font);
    DrawCentre(dc, g, font);
    DrawPeriodTexts(dc, g, font);

    dc.SetFont(savedFont);
    dc.SetTextForeground(savedText);
}

void TimeControl::DrawUnitArcs(wxDC& dc, const KnobGeometry& g, const wxFont& base) {
    const TimebaseControlDefs& defs = settings.GetTimebaseControlDefs();
    wxFont font(base);
    font.SetPointSize(defs.UnitFontSize);
    dc.SetFont(font);
    dc.SetPen(wxPen(defs.UnitArcColour, kUnitArcPenWidth, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(canvas->GetBackgroundColour()));
    const int d = g.UnitArcDiameter();
    // Groups follow the current page's first index, so the unit names change when the page flips.
    // The 16-pixel pen draws the arcs as thick bands.
    for (const KnobUnitGroup& group : g.UnitGroups(paging.PageStartIndex(PageSettings()))) {
        dc.DrawEllipticArc(g.Cx() - d / 2, g.Cy() - d / 2, d, d, group.arcStart, group.arcEnd);
        const wxSize ext = dc.GetTextExtent(group.name);
        const DialPoint at = g.UnitNameOrigin((group.arcStart + group.arcEnd) / 2, ext.x, ext.y);
        dc.DrawText(group.name, at.x, at.y);
    }
}

void TimeControl::DrawDial(wxDC& dc, const KnobGeometry& g, bool& havePointer, std::array<DialPoint, 5>& pointer) {
    const TimebaseControlDefs& defs = settings.GetTimebaseControlDefs();
    const KnobPageSettings s = PageSettings();
    const int d = g.DialDiameter();
    const int x0 = g.DialX0();
    const int y0 = g.DialY0();
    const double half = g.Params().stepAngle / 2;
    dc.SetPen(*wxWHITE_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    // A white arc offset by +1 and a grey arc offset by -1 lie under the sectors drawn at 0,
    // giving the dial a bevelled edge.
    dc.DrawEllipticArc(x0 + 1, y0 + 1, d, d, g.FullArcStart(), g.FullArcEnd());
    dc.SetPen(*wxMEDIUM_GREY_PEN);
    dc.SetBrush(*wxMEDIUM_GREY_BRUSH);
    dc.DrawEllipticArc(x0 - 1, y0 - 1, d, d, g.FullArcStart(), g.FullArcEnd());

    dc.SetPen(*wxBLACK_PEN);
    const int n = s.numPositions;
    // The loop runs to n inclusive so the boundary line after the last sector is drawn. When i
    // equals n, no sector is filled.
    for (int i = 0; i <= n; ++i) {
        const PeriodValue* vi = paging.PositionValue(s, i);
        // The sector holding the current value is filled with SelectedColour and its pointer
        // recorded. If the value is off the page, havePointer stays false.
        if (vi != nullptr && *vi == value) {
            dc.SetBrush(wxBrush(defs.SelectedColour, wxBRUSHSTYLE_SOLID));
            pointer = g.Pointer(i);
            havePointer = true;
        } else {
            dc.SetBrush(*wxLIGHT_GREY_BRUSH);
        }
        const double a = g.SectorAngle(i);
        if (i < n)
            dc.DrawEllipticArc(x0, y0, d, d, a - half, a + half);
        // Each boundary line sits at the sector's start angle and runs from the outer radius in to
        // the inner one.
        const DialPoint outer = g.PointAt(a - half, g.BoundaryOuterRadius());
        const DialPoint inner = g.PointAt(a - half, g.BoundaryInnerRadius());
        dc.DrawLine(outer.x, outer.y, inner.x, inner.y);
    }
}

void TimeControl::DrawPointer(wxDC& dc, const KnobGeometry& g, bool havePointer,
                              const std::array<DialPoint, 5>& pointer) {
    const TimebaseControlDefs& defs = settings.GetTimebaseControlDefs();
    const int r = g.CentreRadius();
    // The centre and pointer colour shows the page: the fast colour whenever paging is off or the
    // fast page is shown.
    const wxColour pageColour =
        (!defs.ChangeEnable || paging.IsFastPage()) ? defs.FastPageColour : defs.SlowPageColour;
    struct Layer {
        wxPen pen;
        wxBrush brush;
        int offset;
    };
    // A white layer at -1, a grey one at +1 and the page colour at 0 on top give the same bevel as
    // the dial. The centre circle is drawn even with no pointer.
    const Layer layers[3] = {{*wxWHITE_PEN, *wxWHITE_BRUSH, -1},
                             {*wxMEDIUM_GREY_PEN, *wxMEDIUM_GREY_BRUSH, +1},
                             {wxPen(pageColour, 1), wxBrush(pageColour, wxBRUSHSTYLE_SOLID), 0}};
    for (const Layer& layer : layers) {
        dc.SetPen(layer.pen);
        dc.SetBrush(layer.brush);
        if (havePointer) {
            const std::vector<wxPoint> pts = ToPoints(pointer, layer.offset);
            dc.DrawPolygon(static_cast<int>(pts.size()), pts.data(), 0, 0, wxODDEVEN_RULE);
        }
        dc.DrawCircle(g.Cx() + layer.offset, g.Cy() + layer.offset, r);
    }
}

void TimeControl::DrawScale(wxDC& dc, const KnobGeometry& g, const wxFont& base) {
    const TimebaseControlDefs& defs = settings.GetTimebaseControlDefs();
    const KnobPageSettings s = PageSettings();
    wxFont font(base);
    font.SetPointSize(defs.ScaleFontSize);
    dc.SetFont(font);
    for (int i = 0; i < s.numPositions; ++i) {
        const PeriodValue* vi = paging.PositionValue(s, i);
        // Positions past the table end get no number.
        if (vi == nullptr)
            break;
        const wxString text = vi->NumberText(true);
        const wxSize ext = dc.GetTextExtent(text);
        const DialPoint at = g.ScaleLabelOrigin(i, ext.x, ext.y);
        dc.DrawText(text, at.x, at.y);
    }
}

// The font is taken by reference and is left at PeriodFontSize with normal weight and style.
// DrawPeriodTexts then draws with that font.
void TimeControl::DrawCentre(wxDC& dc, const KnobGeometry& g, wxFont& font) {
    const TimebaseControlDefs& defs = settings.GetTimebaseControlDefs();
    const int cx = g.Cx();
    const int cy = g.Cy();
    font.SetPointSize(defs.ValueFontSize);
    font.SetWeight(wxFONTWEIGHT_BOLD);
    dc.SetFont(font);
    dc.SetPen(*wxWHITE_PEN);
    dc.SetTextForeground(*wxWHITE);
    const wxString label = value.Label(false);
    const wxSize ext = dc.GetTextExtent(label);
    // The value's bottom sits at cy + 1, the underline at cy + 2 and the period text starts at cy
    // + 3, so the line separates the two.
    dc.DrawText(label, cx - ext.x / 2, cy - ext.y + 1);

    font.SetStyle(wxFONTSTYLE_NORMAL);
    font.SetWeight(wxFONTWEIGHT_NORMAL);
    font.SetPointSize(defs.PeriodFontSize);
    dc.SetFont(font);
    const wxSize ext2 = dc.GetTextExtent(shownPeriodText);
    dc.DrawText(shownPeriodText, cx - ext2.x / 2, cy + 3);
    dc.DrawLine(cx - kValueUnderline, cy + 2, cx + kValueUnderline, cy + 2);
}

void TimeControl::DrawPeriodTexts(wxDC& dc, const KnobGeometry& g, const wxFont& font) {
    dc.SetFont(font);
    dc.SetTextForeground(*wxBLACK);
    const int cx = g.Cx();
    // Twice the lifted centre lies 2 × centreLift above the canvas's height midpoint doubled. The
    // three text rows start there.
    const int bottom = 2 * g.Cy();
    const int w = canvas->GetClientSize().x > 0 ? canvas->GetClientSize().x : kCanvasWidth;
    const wxSize ext = dc.GetTextExtent("Sample Period");
    dc.DrawText("Sample Period", cx - ext.x / 2, bottom);
    // The Realtime caption and its value are left-aligned at fixed x positions. The History
    // caption and the held period sit on the right.
    dc.DrawText("Realtime", kRealtimeTextX, bottom + ext.y);
    dc.DrawText(samplePeriodText, kRealtimeValueX, bottom + 2 * ext.y);
    const wxSize ext3 = dc.GetTextExtent(heldPeriodText);
    const int historyX = KnobGeometry::HistoryTextX(w, dc.GetTextExtent("History").x);
    // The History rows are spaced by the held-period text's height, not the caption's.
    dc.DrawText("History", historyX, bottom + ext3.y);
    // The held period is right-aligned 5 pixels inside the canvas edge.
    dc.DrawText(heldPeriodText, w - ext3.x - kHistoryValueMargin, bottom + 2 * ext3.y);
}
