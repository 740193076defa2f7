/*
 * Builds the scope panel's controls and connects them to a GraphWriter drawing thread started in
 * the constructor. Requests from any thread pass through RequestDraw to the writer, whose target
 * SetOwner sets to this panel. DrawScope then composes into the off-screen screen image and
 * publishes it with its dirty rectangle and readouts through frames. A display tick on the GUI
 * thread takes the newest frame, blits the changed area, sets the readouts and lamps, and stops
 * once nothing is new until WakeDisplay restarts it. Requests are accepted only after SetOwner,
 * and StopDrawing must join the thread before the panel goes away.
 */
#include "display/Scope.h"

#include "display/DrawRequest.h"
#include "display/GraphWriter.h"
#include "display/ScopeOwner.h"
#include "platform/GuiHop.h"
#include "settings/CommonVariables.h"
#include "store/ScopeState.h"

#include <wx/graphics.h>
#include <wx/radiobut.h>
#include <wx/rawbmp.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <cairo.h>

#include <algorithm>

namespace {

// Control identifiers, allocated once from the toolkit's counter.
struct ScopeIds {
    wxWindowID ID_PANEL1 = wxWindow::NewControlId();
    wxWindowID ID_STATICTEXT1 = wxWindow::NewControlId();
    wxWindowID ID_CH1RANGE = wxWindow::NewControlId();
    wxWindowID ID_STATICTEXT6 = wxWindow::NewControlId();
    wxWindowID ID_STATICTEXT2 = wxWindow::NewControlId();
    wxWindowID ID_CH2RANGE = wxWindow::NewControlId();
    wxWindowID ID_STATICTEXT7 = wxWindow::NewControlId();
    wxWindowID ID_PANEL4 = wxWindow::NewControlId();
    wxWindowID ID_STATICTEXT5 = wxWindow::NewControlId();
    wxWindowID ID_DATETIME = wxWindow::NewControlId();
    wxWindowID ID_SCOPE_CANVAS = wxWindow::NewControlId();
    wxWindowID ID_PANEL2 = wxWindow::NewControlId();
    wxWindowID ID_PANEL3 = wxWindow::NewControlId();
    wxWindowID ID_STATICTEXT10 = wxWindow::NewControlId();
    wxWindowID ID_RADIOBUTTON2 = wxWindow::NewControlId();
    wxWindowID ID_RADIOBUTTON1 = wxWindow::NewControlId();
    wxWindowID ID_PANEL5 = wxWindow::NewControlId();
    wxWindowID ID_DELAYTITLE = wxWindow::NewControlId();
    wxWindowID ID_DELAYTIME = wxWindow::NewControlId();
    wxWindowID ID_STATICTEXT3 = wxWindow::NewControlId();
    wxWindowID ID_TIMEBASE = wxWindow::NewControlId();
    wxWindowID ID_STATICTEXT8 = wxWindow::NewControlId();
    wxWindowID ID_STATICTEXT4 = wxWindow::NewControlId();
    wxWindowID ID_PERIOD = wxWindow::NewControlId();
    wxWindowID ID_STATICTEXT9 = wxWindow::NewControlId();
};

// A function-local static, so the identifiers are allocated once on first use and shared by every
// Scope. BuildControls and BindHandlers read the same values, so the radio handlers match the
// buttons' identifiers.
const ScopeIds& Ids() {
    static const ScopeIds ids;
    return ids;
}

// Starting widths in pixels; FitWidth may widen the range and time fields beyond these, never
// narrow them.
constexpr int kRangeFieldWidth = 96;
constexpr int kDateTimeWidth = 172;
constexpr int kCanvasBorder = 4;
constexpr int kTimebaseWidth = 50;
const wxSize kDelayTitleSize(37, 14);
const wxSize kDelayFieldSize(90, 22);
const wxSize kPeriodFieldSize(52, 22);

wxTextCtrl* ReadoutField(wxWindow* parent, wxWindowID id, const wxString& text, wxSize size,
                         bool readOnly = true) {
    // Text is centred and read-only unless readOnly is false; every caller here keeps the
    // read-only default.
    return new wxTextCtrl(parent, id, text, wxDefaultPosition, size,
                          wxTE_CENTRE | (readOnly ? wxTE_READONLY : 0));
}

// The given width, or wider when the toolkit's entry needs more room for its
// longest text (GTK's padding does not leave room for "500mS" in 50 pixels).
void FitWidth(wxTextCtrl* field, int width, const wxString& longest) {
    // The needed width is the text extent of longest plus the entry's own padding. Only the
    // minimum width changes; the height keeps the existing minimum. For example, width 50 with 58
    // needed gives a minimum of 58.
    const wxSize needed = field->GetSizeFromTextSize(field->GetTextExtent(longest));
    const int best = std::max(width, needed.GetWidth());
    field->SetMinSize(wxSize(best, field->GetMinSize().GetHeight()));
}

void SetIfChanged(wxTextCtrl* field, const wxString& text) {
    // ChangeValue sets the text without a text-change event. Comparing first avoids re-setting
    // fields the display tick would otherwise rewrite on every frame.
    if (field->GetValue() != text) field->ChangeValue(text);
}

// The pixels of area of the image as a bitmap: the one conversion a frame
// goes through on its way to the screen.
wxBitmap ToBitmap(const RasterImage& image, const PixelRect& area) {
    // Copies the area into a 24-bit bitmap of the area's size, with its origin at the area's
    // corner. For example, area {10, 5, 3, 2} copies source columns 10..12 of rows 5 and 6 into
    // bitmap columns 0..2 of rows 0 and 1. If raw pixel access fails, the bitmap is returned
    // unfilled.
    wxBitmap bitmap(area.width, area.height, 24);
    wxNativePixelData data(bitmap);
    if (!data) return bitmap;
    wxNativePixelData::Iterator rowStart(data);
    for (int y = area.y; y < area.Bottom(); ++y) {
        const Rgb* row = image.Row(y);
        wxNativePixelData::Iterator out = rowStart;
        for (int x = area.x; x < area.Right(); ++x, ++out) {
            const Rgb c = row[x];
            out.Red() = static_cast<unsigned char>(RedOf(c));
            out.Green() = static_cast<unsigned char>(GreenOf(c));
            out.Blue() = static_cast<unsigned char>(BlueOf(c));
        }
        // Each output row restarts from the saved row iterator moved down by one, rather than from
        // where the previous row's iterator stopped.
        rowStart.OffsetY(data, 1);
    }
    return bitmap;
}

}  // namespace

Scope::Scope(wxWindow* parent, ScopeState& scopeState, const CommonVariables& liveSettings,
             const ClosingFlag& closingFlag, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxPanel(parent, id, pos, size, wxTAB_TRAVERSAL, "Scope"),
      state(scopeState),
      settings(liveSettings),
      closing(closingFlag),
      displayTick([this] { OnDisplayTick(); }),
      composer(scopeState.sampleStore, &closingFlag) {
    const wxColour border = wxSystemSettings::GetColour(wxSYS_COLOUR_ACTIVEBORDER);
    // The background comes from the same theme colour the canvas uses as its own background, so
    // composed frames blend with the unpainted canvas.
    background = MakeRgb(border.Red(), border.Green(), border.Blue());
    BuildControls();
    BindHandlers();
    // The laid-out canvas size is stored before the drawing thread starts, so its first
    // composition reads real dimensions rather than zeros.
    const wxSize client = canvas->GetClientSize();
    canvasWidth.store(client.GetWidth());
    canvasHeight.store(client.GetHeight());
    writer = new GraphWriter(state, settings, closing);
    // If the thread cannot start, writer stays null and RequestDraw and SetOwner then do nothing
    // with it.
    if (writer->Run() != wxTHREAD_NO_ERROR) {
        delete writer;
        writer = nullptr;
    }
}

Scope::~Scope() {
    // The tick stops first so no tick runs during teardown. StopDrawing does nothing if it already
    // ran, because it nulls writer.
    displayTick.Stop();
    StopDrawing();
}

void Scope::StopDrawing() {
    if (writer != nullptr) {
        writer->RequestStop();
        // The drawing thread never waits for the GUI thread, so a plain join
        // cannot deadlock; no events are dispatched meanwhile (the panel may
        // be half destroyed).
        writer->Wait(wxTHREAD_WAIT_BLOCK);
        delete writer;
        writer = nullptr;
    }
}

void Scope::BuildControls() {
    const ScopeIds& ids = Ids();
    // Three stacked parts: the range and time row, the canvas stretched to the remaining space,
    // and the monitor row. The initial texts stand until the first readouts arrive.
    auto* top = new wxBoxSizer(wxVERTICAL);

    rangePanel = new wxPanel(this, ids.ID_PANEL1);
    auto* rangeRow = new wxBoxSizer(wxHORIZONTAL);
    const auto addLabel = [](wxWindow* parent, wxSizer* row, wxWindowID id, const char* text) {
        // Each label is centred vertically with 3 pixels on either side.
        row->Add(new wxStaticText(parent, id, text), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 3);
    };
    addLabel(rangePanel, rangeRow, ids.ID_STATICTEXT1, "CH.1");
    ch1Range = ReadoutField(rangePanel, ids.ID_CH1RANGE, "20mV", wxSize(kRangeFieldWidth, -1));
    rangeRow->Add(ch1Range, 0, wxALIGN_CENTER_VERTICAL);
    addLabel(rangePanel, rangeRow, ids.ID_STATICTEXT6, "/DIV");
    addLabel(rangePanel, rangeRow, ids.ID_STATICTEXT2, "CH.2");
    ch2Range = ReadoutField(rangePanel, ids.ID_CH2RANGE, "500mV", wxSize(kRangeFieldWidth, -1));
    rangeRow->Add(ch2Range, 0, wxALIGN_CENTER_VERTICAL);
    addLabel(rangePanel, rangeRow, ids.ID_STATICTEXT7, "/DIV");
    // A stretching empty panel pushes TIME and its field to the right edge.
    rangeRow->Add(new wxPanel(rangePanel, ids.ID_PANEL4), 1, wxEXPAND);
    addLabel(rangePanel, rangeRow, ids.ID_STATICTEXT5, "TIME:");
    dateTime = ReadoutField(rangePanel, ids.ID_DATETIME, "2008/04/01 12:34:56.123", wxSize(kDateTimeWidth, -1));
    FitWidth(dateTime, kDateTimeWidth, "0000/00/00 00:00:00.000");
    rangeRow->Add(dateTime, 0, wxALIGN_CENTER_VERTICAL);
    rangePanel->SetSizer(rangeRow);
    top->Add(rangePanel, 0, wxEXPAND);

    // With wxBG_STYLE_PAINT no erase happens, so OnCanvasPaint must cover every pixel it is asked
    // for; it fills with the background colour when the frame does not match the canvas size.
    canvas = new wxPanel(this, ids.ID_SCOPE_CANVAS, wxDefaultPosition, wxSize(400, 300), wxWANTS_CHARS);
    canvas->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_ACTIVEBORDER));
    canvas->SetBackgroundStyle(wxBG_STYLE_PAINT);
    top->Add(canvas, 1, wxEXPAND | wxALL, kCanvasBorder);

    monitorPanel = new wxPanel(this, ids.ID_PANEL2);
    auto* bottomRow = new wxBoxSizer(wxHORIZONTAL);
    auto* portBox = new wxPanel(monitorPanel, ids.ID_PANEL3, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN);
    auto* portRow = new wxBoxSizer(wxHORIZONTAL);
    addLabel(portBox, portRow, ids.ID_STATICTEXT10, "Comm Port Monitor");
    // Each indicator is a group of its own with a hidden partner: GTK cannot
    // switch off a radio button except by switching on another of its group.
    sendIndicator = new wxRadioButton(portBox, ids.ID_RADIOBUTTON2, "SEND", wxDefaultPosition,
                                      wxDefaultSize, wxRB_GROUP);
    // Selecting the hidden partner is the only way to clear its group's visible button;
    // SetIfChanged-style checks in SetSendIndicator and SetReceiveIndicator rely on this.
    sendOff = new wxRadioButton(portBox, wxID_ANY, wxEmptyString);
    receiveIndicator = new wxRadioButton(portBox, ids.ID_RADIOBUTTON1, "RECIEVE", wxDefaultPosition,
                                         wxDefaultSize, wxRB_GROUP);
    receiveOff = new wxRadioButton(portBox, wxID_ANY, wxEmptyString);
    sendOff->Hide();
    receiveOff->Hide();
    // Both indicators start unlit because their hidden partners start selected.
    sendOff->SetValue(true);
    receiveOff->SetValue(true);
    portRow->Add(sendIndicator, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    portRow->Add(receiveIndicator, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    portBox->SetSizer(portRow);
    bottomRow->Add(portBox, 0, wxALIGN_CENTER_VERTICAL);
    bottomRow->Add(new wxPanel(monitorPanel, ids.ID_PANEL5), 1, wxEXPAND);
    delayTitle = new wxStaticText(monitorPanel, ids.ID_DELAYTITLE, "DELAY", wxDefaultPosition,
                                  kDelayTitleSize, wxALIGN_RIGHT);
    bottomRow->Add(delayTitle, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 3);
    delayTime = ReadoutField(monitorPanel, ids.ID_DELAYTIME, "500mS", kDelayFieldSize);
    // The delay field is sized for the longest delay text, which carries a multiplier.
    FitWidth(delayTime, kDelayFieldSize.GetWidth(), "500mS x 10.00");
    bottomRow->Add(delayTime, 0, wxALIGN_CENTER_VERTICAL);
    addLabel(monitorPanel, bottomRow, ids.ID_STATICTEXT3, "TIMEBASE");
    timebase = ReadoutField(monitorPanel, ids.ID_TIMEBASE, "500mS", wxSize(kTimebaseWidth, -1));
    FitWidth(timebase, kTimebaseWidth, "5000S");
    bottomRow->Add(timebase, 0, wxALIGN_CENTER_VERTICAL);
    addLabel(monitorPanel, bottomRow, ids.ID_STATICTEXT8, "/DIV");
    addLabel(monitorPanel, bottomRow, ids.ID_STATICTEXT4, "Sample Period");
    period = ReadoutField(monitorPanel, ids.ID_PERIOD, "500mS", kPeriodFieldSize);
    FitWidth(period, kPeriodFieldSize.GetWidth(), "500mS");
    bottomRow->Add(period, 0, wxALIGN_CENTER_VERTICAL);
    addLabel(monitorPanel, bottomRow, ids.ID_STATICTEXT9, "/Sample");
    monitorPanel->SetSizer(bottomRow);
    top->Add(monitorPanel, 0, wxEXPAND);

    // Every child is created before the sizer lays them out, so the canvas client size read in the
    // constructor is the laid-out one.
    SetSizer(top);
    Layout();
    // GTK repaints the panel and the canvas at every display tick. The panel
    // has no use for an erase event (whose context asks the theme for the
    // default font and colours each time); the canvas's paint context gets
    // its font and text colour set (the same), not looked up.
    SetBackgroundStyle(wxBG_STYLE_SYSTEM);
    canvas->SetFont(GetFont());
    canvas->SetForegroundColour(GetForegroundColour());
}

void Scope::BindHandlers() {
    const ScopeIds& ids = Ids();
    // Paint, size, wheel and enter events are bound on the child windows themselves. The radio
    // events are bound on the panel by identifier, since command events travel up from portBox.
    canvas->Bind(wxEVT_PAINT, &Scope::OnCanvasPaint, this);
    canvas->Bind(wxEVT_SIZE, &Scope::OnCanvasSize, this);
    canvas->Bind(wxEVT_MOUSEWHEEL, &Scope::OnCanvasWheel, this);
    canvas->Bind(wxEVT_ENTER_WINDOW, &Scope::OnCanvasEnter, this);
    monitorPanel->Bind(wxEVT_ENTER_WINDOW, &Scope::OnMonitorPanelEnter, this);
    rangePanel->Bind(wxEVT_ENTER_WINDOW, &Scope::OnRangePanelEnter, this);
    Bind(wxEVT_RADIOBUTTON, &Scope::OnSendClicked, this, ids.ID_RADIOBUTTON2);
    Bind(wxEVT_RADIOBUTTON, &Scope::OnRecieveClicked, this, ids.ID_RADIOBUTTON1);
}

void Scope::SetOwner(ScopeOwner* newOwner) {
    // The release store pairs with the acquire loads in RequestDraw and DrawScope, so a thread
    // that sees the owner also sees what was set before. A null owner also clears the writer's
    // target.
    owner.store(newOwner, std::memory_order_release);
    if (writer != nullptr) writer->SetTarget(newOwner != nullptr ? this : nullptr);
}

void Scope::RequestDraw(bool partial, int startX, int length) {
    // Requests are dropped while closing, before an owner exists, or when the thread never
    // started.
    if (closing.IsSet() || owner.load(std::memory_order_acquire) == nullptr || writer == nullptr) return;
    writer->PostRequest(partial, startX, length);
}

void Scope::DrawOnCanvas(const DrawRequest& request) { DrawScope(request); }

void Scope::DrawScope(const DrawRequest& request) {
    // A drawing is skipped with no owner or while startPending is set. Nothing is published and
    // the draw count does not rise.
    if (owner.load(std::memory_order_acquire) == nullptr || state.startPending.load()) return;
    // The canvas size may be one resize old here; OnCanvasSize stores the new size before posting
    // the redraw that follows it.
    const ScreenComposer::Result result =
        composer.Compose(screen, canvasWidth.load(), canvasHeight.load(), request, settings, background);
    // Publish comes before the count increment and the wake, so a reader that sees the new count
    // or a woken tick finds the frame already waiting.
    frames.Publish(screen, result.dirty, result.readouts);
    drawCount.fetch_add(1, std::memory_order_acq_rel);
    WakeDisplay();
}

void Scope::OnFrameSent() {
    // The monitor records the activity first, so the tick started by the wake finds it.
    monitor.FrameSent();
    WakeDisplay();
}

void Scope::OnFrameReceived() {
    monitor.FrameReceived();
    WakeDisplay();
}

// News first, then the flag (both sequentially consistent): either the tick
// that is about to rest sees the news, or this sees it resting and starts it.
void Scope::WakeDisplay() {
    // exchange returns the previous value, so only the caller that finds the tick resting posts a
    // start; later callers return at once.
    if (displayAwake.exchange(true)) return;
    // GuiHop hands StartDisplayTick to the GUI thread, because the ticker is started there.
    GuiHop::Run(*this, closing, [this] { StartDisplayTick(); });
}

void Scope::StartDisplayTick() {
    // A start can arrive while the tick already runs, for example after OnDisplayTick restarted
    // itself, so Start is not repeated.
    if (!displayTick.IsRunning()) displayTick.Start(kDisplayFrameMilliseconds);
}

void Scope::OnDisplayTick() {
    // The lamps are updated before the frame check, so a tick that shows no frame still lets lit
    // lamps time out.
    TickIndicators(std::chrono::steady_clock::now());
    const bool shown = ShowNewFrame();
    if (shown || monitor.AnyLit()) return;
    // Nothing changed and the lamps are out: rest until a worker has news.
    displayTick.Stop();
    // Stopping, clearing the flag and then looking for news closes the gap with WakeDisplay. A
    // worker that posted news while the flag was still true returned without a wake, so this check
    // catches its news and restarts the tick.
    displayAwake.store(false);
    if (monitor.HasNews() || frames.HasNews()) {
        displayAwake.store(true);
        StartDisplayTick();
    }
}

void Scope::ApplyReadouts(const ScopeReadouts& r) {
    // readoutsShown forces the first call through even when r equals the default shownReadouts.
    // After that, identical readouts skip every control.
    if (readoutsShown && r == shownReadouts) return;
    readoutsShown = true;
    shownReadouts = r;
    // Ranges and the date-time are written only when flagged, so otherwise the previous text stays
    // shown.
    if (r.hasRange[0]) SetCh1RangeText(r.range[0]);
    if (r.hasRange[1]) SetCh2RangeText(r.range[1]);
    if (r.hasDateTime) SetIfChanged(dateTime, r.dateTime);
    SetIfChanged(period, r.period);
    SetIfChanged(timebase, r.timebase);
    if (r.delayShown) SetIfChanged(delayTime, r.delay);
    // Showing or hiding the delay pair needs the monitor row to be laid out again; this happens
    // only when visibility actually changes.
    if (delayTitle->IsShown() != r.delayShown || delayTime->IsShown() != r.delayShown) {
        delayTitle->Show(r.delayShown);
        delayTime->Show(r.delayShown);
        monitorPanel->Layout();
    }
}

namespace {

// The frame is already in the layout of a cairo RGB24 surface (0x00RRGGBB
// words), so its pixels go to the context as they are: no bitmap, no
// conversion.
void PaintPixels(cairo_t* context, const RasterImage& image, const PixelRect& wanted) {
    // Only the part of wanted inside the frame is painted; an empty overlap, such as a zero-sized
    // frame, paints nothing.
    const PixelRect area = wanted.Intersect(image.Bounds());
    if (area.IsEmpty()) return;
    // The surface wraps the image's own memory with a stride of width * 4 bytes and no copy, so
    // the image must stay unchanged until the surface is destroyed below.
    cairo_surface_t* pixels = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<Rgb*>(image.Row(0))), CAIRO_FORMAT_RGB24, image.Width(),
        image.Height(), image.Width() * static_cast<int>(sizeof(Rgb)));
    // The source sits at the origin, so canvas pixel (x, y) takes frame pixel (x, y); the
    // rectangle limits the fill to area.
    cairo_set_source_surface(context, pixels, 0, 0);
    cairo_rectangle(context, area.x, area.y, area.width, area.height);
    cairo_fill(context);
    cairo_surface_destroy(pixels);
}

}  // namespace

// Shows the area the drawings changed since the last take, straight from the
// exchanged frame (no copy on this side), and applies the newest readouts.
bool Scope::ShowNewFrame() {
    ScopeReadouts readouts;
    // The readouts are copied out and applied after Consume returns, so control updates happen
    // outside the exchange's callback.
    const bool taken = frames.Consume([&](const RasterImage& front, const PixelRect& dirty,
                                          const ScopeReadouts& newest) {
        readouts = newest;
        const PixelRect changed = dirty.Intersect(front.Bounds());
        if (!changed.IsEmpty()) ShowChangedArea(front, changed);
    });
    // False means no frame waited; OnDisplayTick uses this to decide whether the tick may rest.
    if (!taken) return false;
    ApplyReadouts(readouts);
    return true;
}

wxBitmap Scope::GetShownFrame() {
    // A frame waiting for the next tick is taken first, so the bitmap matches what the tick would
    // show.
    ShowNewFrame();
    wxBitmap shown;
    frames.Read([&](const RasterImage& front) {
        // An empty frame, before the first drawing, leaves the bitmap invalid.
        if (front.Width() > 0 && front.Height() > 0) shown = ToBitmap(front, front.Bounds());
    });
    return shown;
}

// On X11 the changed pixels go onto the canvas at once, outside the toolkit's
// repaint cycle (a frame-clock pass over the window tree for a few columns of
// trace); where drawing outside that cycle does not reach the screen
// (Wayland), the area is invalidated as usual.
void Scope::ShowChangedArea(const RasterImage& front, const PixelRect& changed) {
    // Evaluated once per process; the display type does not change while running.
    static const bool direct = wxGetDisplayInfo().type == wxDisplayX11;
    if (direct && canvas->IsShownOnScreen()) {
        const std::unique_ptr<wxGraphicsContext> graphics(wxGraphicsContext::Create(canvas));
        auto* context = graphics != nullptr ? static_cast<cairo_t*>(graphics->GetNativeContext()) : nullptr;
        if (context != nullptr) {
            cairo_save(context);
            // SOURCE replaces the canvas pixels instead of blending over them.
            cairo_set_operator(context, CAIRO_OPERATOR_SOURCE);
            PaintPixels(context, front, changed);
            cairo_restore(context);
            return;
        }
    }
    // Used when the canvas is hidden, no cairo context was obtained, or the display is not X11.
    // The false flag means no erase, and OnCanvasPaint then blits the area.
    canvas->RefreshRect(wxRect(changed.x, changed.y, changed.width, changed.height), false);
}

void Scope::OnCanvasPaint(wxPaintEvent&) {
    cairo_t* context = canvas->GTKPaintContext();
    if (context == nullptr) return;
    const wxSize client = canvas->GetClientSize();
    const wxRect box = canvas->GetUpdateRegion().GetBox();
    bool fits = false;
    cairo_save(context);
    cairo_set_operator(context, CAIRO_OPERATOR_SOURCE);
    frames.Read([&](const RasterImage& front) {
        // A frame that differs from the client size, including the empty frame before the first
        // drawing, gets the background painted under it so no stale pixels show.
        fits = front.Width() == client.GetWidth() && front.Height() == client.GetHeight();
        if (!fits) {
            const wxColour colour = canvas->GetBackgroundColour();
            cairo_set_source_rgb(context, colour.Red() / 255.0, colour.Green() / 255.0, colour.Blue() / 255.0);
            cairo_paint(context);
        }
        PaintPixels(context, front, PixelRect{box.x, box.y, box.width, box.height});
    });
    cairo_restore(context);
    // The frame lives off-screen, so a repaint is only a blit; a frame of the
    // wrong size (first paint, resize) asks once for an erase drawing.
    if (owner.load() != nullptr && client != requestedFor && !fits) {
        requestedFor = client;
        RequestDraw(false, 0, 0);
    }
}

void Scope::OnCanvasSize(wxSizeEvent& event) {
    const wxSize client = canvas->GetClientSize();
    // The size is stored before the request, so the drawing it triggers reads the new dimensions.
    canvasWidth.store(client.GetWidth());
    canvasHeight.store(client.GetHeight());
    if (owner.load() != nullptr) {
        // Recording the size here keeps the paint that follows from posting a second request.
        requestedFor = client;
        RequestDraw(false, 0, 0);
    }
    canvas->Refresh(false);
    // Skip lets the toolkit's default size handling run as well.
    event.Skip();
}

void Scope::OnCanvasWheel(wxMouseEvent& event) {
    ScopeOwner* current = owner.load();
    if (current == nullptr) return;
    // A positive rotation steps with true, a negative or zero one with false.
    current->StepTimebase(event.GetWheelRotation() > 0);
}

void Scope::OnCanvasEnter(wxMouseEvent& event) {
    // Entering the canvas or either readout row moves keyboard focus to the canvas; Skip passes
    // the event on.
    canvas->SetFocus();
    event.Skip();
}

void Scope::OnMonitorPanelEnter(wxMouseEvent& event) {
    canvas->SetFocus();
    event.Skip();
}

void Scope::OnRangePanelEnter(wxMouseEvent& event) {
    canvas->SetFocus();
    event.Skip();
}

// A click selects the indicator, and this puts it straight out again, so the user cannot light a
// lamp.
void Scope::OnSendClicked(wxCommandEvent&) { SetSendIndicator(false); }

void Scope::OnRecieveClicked(wxCommandEvent&) { SetReceiveIndicator(false); }

void Scope::TickIndicators(std::chrono::steady_clock::time_point now) {
    const PortMonitor::Lamps lamps = monitor.Tick(now);
    // Keep leaves a lamp as it is; only On or Off touches the button.
    if (lamps.receive != PortMonitor::Lamp::Keep) SetReceiveIndicator(lamps.receive == PortMonitor::Lamp::On);
    if (lamps.send != PortMonitor::Lamp::Keep) SetSendIndicator(lamps.send == PortMonitor::Lamp::On);
}

void Scope::SetCh1RangeText(const wxString& text) { SetIfChanged(ch1Range, text); }
void Scope::SetCh2RangeText(const wxString& text) { SetIfChanged(ch2Range, text); }

void Scope::SetReceiveIndicator(bool on) {
    // Lighting selects the indicator; putting it out selects the hidden partner of its group.
    // Nothing is set when the state already matches.
    if (receiveIndicator->GetValue() != on) (on ? receiveIndicator : receiveOff)->SetValue(true);
}

void Scope::SetSendIndicator(bool on) {
    if (sendIndicator->GetValue() != on) (on ? sendIndicator : sendOff)->SetValue(true);
}

wxString Scope::GetCh1RangeText() const { return ch1Range->GetValue(); }
wxString Scope::GetCh2RangeText() const { return ch2Range->GetValue(); }
wxString Scope::GetTimeText() const { return dateTime->GetValue(); }
wxString Scope::GetTimebaseText() const { return timebase->GetValue(); }
wxString Scope::GetPeriodText() const { return period->GetValue(); }
wxString Scope::GetDelayText() const { return delayTime->GetValue(); }
// True only when both the title and the field are shown.
bool Scope::IsDelayShown() const { return delayTitle->IsShown() && delayTime->IsShown(); }
bool Scope::IsSendLit() const { return sendIndicator->GetValue(); }
bool Scope::IsReceiveLit() const { return receiveIndicator->GetValue(); }
