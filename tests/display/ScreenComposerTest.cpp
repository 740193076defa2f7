// Whole drawings against drawings built from partial requests, the screen's
// composition, and the readout texts.
#include "display/PortMonitor.h"
#include "display/ScreenComposer.h"
#include "settings/CommonVariables.h"

#include "PlotFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace plotfixture;

namespace {

// The colour the composer paints outside the plot area; the erase test expects it in the right and
// top margins.
constexpr Rgb kCanvas = MakeRgb(212, 208, 200);

// Each instance owns its settings, sample store and screen. Two of them can therefore run side by
// side with no shared state. The screen persists from one Draw call to the next, so later partial
// drawings build on what earlier ones left.
struct Composer {
    CommonVariables settings;
    GraphControl store;
    ScreenComposer composer{store};
    RasterImage screen;

    // A fixed 10 by 8 grid, period and start time make the readouts and grid positions identical
    // in every composer.
    Composer() {
        settings.dispControl.GridX = 10;
        settings.dispControl.GridY = 8;
        store.SetPeriod(PeriodValue(0x16));
        store.SetStartTime(wxDateTime(5, wxDateTime::Mar, 2024, 7, 8, 9, 45));
    }
    // Every drawing targets a 602 by 402 screen, and the pixel positions and rectangles in these
    // tests assume that size.
    ScreenComposer::Result Draw(const DrawRequest& r) {
        return composer.Compose(screen, 602, 402, r, settings, kCanvas);
    }
};

// Offsets 0.5 and -0.5 move the two channels half a half-height up and down, so with both on the
// traces stay apart.
DrawRequest Realtime(int horizontalMode, bool bothChannels) {
    DrawRequest r = EraseRequest();
    r.displayMode = DisplayMode::kRealtime;
    r.horizontalMode = horizontalMode;
    r.delay = 0.4;
    r.channelOn[1] = bothChannels;
    r.offset[0] = 0.5;
    r.offset[1] = -0.5;
    return r;
}

// This is a sine of 0.03 V amplitude, twice as fast on the second channel. It has 0.01 V added on
// every third block of 37 samples (i 0..36, 111..147, ...), which gives steps as well as slopes.
double Signal(int ch, unsigned i) {
    return 0.03 * std::sin(i * 0.02 * (ch + 1)) + ((i / 37) % 3 == 0 ? 0.01 : 0.0);
}

// An acquisition arriving in batches: the first drawn as an erase request,
// the later ones as partial requests, must leave the screen one erase
// drawing of all the data leaves.
TEST(ScreenComposer, PartialDrawingsBuildTheSameScreenAsAWholeDrawing) {
    struct Case {
        int horizontalMode;
        bool both;
        unsigned total;
        unsigned batch;
    };
    // None of the batch sizes divides the total, so each run ends on a short batch: 1001 = 27 x 37
    // + 2, 18 x 55 + 11 and 8 x 120 + 41, and 700 = 77 x 9 + 7.
    const Case cases[] = {{1, false, 1001, 37}, {2, false, 1001, 55}, {1, true, 1001, 120}, {2, true, 700, 9}};
    for (const Case& c : cases) {
        Composer stepwise;
        Composer whole;
        const DrawRequest base = Realtime(c.horizontalMode, c.both);
        for (int ch = 0; ch < 2; ++ch) {
            stepwise.store.Clear(ch, true);
            whole.store.Clear(ch, true);
            for (unsigned i = 0; i < c.total; ++i) whole.store.SetAt(ch, i, Signal(ch, i));
        }
        // The store grows batch by batch, as an acquisition does. The first batch is drawn as an
        // erase request from 0, and each later one as a partial request covering only its own
        // sample indices.
        for (unsigned from = 0; from < c.total; from += c.batch) {
            const unsigned to = std::min(c.total, from + c.batch);
            for (int ch = 0; ch < 2; ++ch)
                for (unsigned i = from; i < to; ++i) stepwise.store.SetAt(ch, i, Signal(ch, i));
            DrawRequest r = base;
            r.partial = from != 0;
            r.startX = static_cast<int>(from);
            r.length = static_cast<int>(to - from);
            stepwise.Draw(r);
        }
        // The base request is not partial, so this composer draws all the samples at once on a
        // fresh screen.
        whole.Draw(base);
        int shown = 0;
        // At most 12 differing pixels are reported with their colours, so a failing case stays
        // readable; SameImage below gives the verdict.
        for (int y = 0; y < 402 && shown < 12; ++y)
            for (int x = 0; x < 602 && shown < 12; ++x)
                if (stepwise.screen.Pixel(x, y) != whole.screen.Pixel(x, y)) {
                    ++shown;
                    ADD_FAILURE() << x << "," << y << " stepwise " << std::hex << stepwise.screen.Pixel(x, y)
                                  << " whole " << whole.screen.Pixel(x, y) << std::dec;
                }
        EXPECT_TRUE(SameImage(stepwise.screen, whole.screen))
            << "mode " << c.horizontalMode << " both " << c.both << " batch " << c.batch;
    }
}

TEST(ScreenComposer, EraseDrawingComposesBackgroundFrameShadeAndGrid) {
    Composer c;
    DrawRequest r = Realtime(2, false);
    // In mode 2, a delay of 0.25 puts the shaded B window at 0.25 x 600 = 150 columns in, so from
    // column 151. It spans 120 columns, to 270.
    r.delay = 0.25;
    // With no traces, only the background, outline, shade and grid can set pixels.
    for (int ch = 0; ch < 2; ++ch) c.store.Clear(ch, true);  // no traces
    const ScreenComposer::Result result = c.Draw(r);
    // An erase drawing reports the whole screen as changed.
    EXPECT_EQ(result.dirty, (PixelRect{0, 0, 602, 402}));
    EXPECT_EQ(c.screen.Pixel(601, 100), kCanvas);   // right margin
    EXPECT_EQ(c.screen.Pixel(100, 0), kCanvas);     // top margin
    EXPECT_EQ(c.screen.Pixel(0, 100), 0u);          // plot outline
    EXPECT_EQ(c.screen.Pixel(100, 100), ScreenComposer::kPlotBackground);
    EXPECT_EQ(c.screen.Pixel(160, 100), ScreenComposer::kShadeColour);  // B window 151..270
    // The expected minor-line pixel is (220, 240, 192) masked component by component with 232,
    // which is (200, 224, 192).
    EXPECT_EQ(c.screen.Pixel(240, 100), MakeRgb(220 & 232, 240 & 232, 192 & 232));  // minor line, ANDed
    EXPECT_EQ(c.screen.Pixel(300, 100), 0u);        // centre cross
}

TEST(ScreenComposer, PartialDrawingChangesOnlyItsClipRectangle) {
    Composer c;
    c.Draw(Realtime(1, false));
    // The screen after a whole drawing is kept, so the partial drawing can be compared with it
    // pixel by pixel.
    const RasterImage before = c.screen;
    // All 1001 samples change, yet only the partial request's rectangle may change on the screen.
    for (unsigned i = 0; i < 1001; ++i) c.store.SetAt(0, i, 0.05);
    DrawRequest r = Realtime(1, false);
    r.partial = true;
    r.startX = 500;
    r.length = 100;
    const ScreenComposer::Result result = c.Draw(r);
    EXPECT_EQ(result.dirty.x, 291);
    // Any pixel outside the reported rectangle must be unchanged; ASSERT stops at the first one
    // that differs.
    for (int y = 0; y < 402; ++y)
        for (int x = 0; x < 602; ++x)
            if (!result.dirty.Contains(x, y)) {
                ASSERT_EQ(c.screen.Pixel(x, y), before.Pixel(x, y));
            }
}

TEST(ScopeReadouts, RangeTexts) {
    struct Case {
        double microvolts;
        double gainRatio;
        const char* text;
    };
    // Worked: 20000 uV per division at gain ratio 0.5 gives 20000 / 0.5 = 40000 uV, shown as
    // "40.000 mV", with three decimals when the ratio is below 1. With the ratio at 1.0 it is
    // "20.0 mV". Likewise 50000 / 0.25 gives "200.000 mV" and 1000000 / 0.8 gives "1.250 V". Ratio
    // 0.1 yields the same text as ratio 1.0.
    const Case cases[] = {
        {20000, 0.5, "40.000 mV"}, {20000, 1.0, "20.0 mV"}, {500000, 1.0, "0.5 V"},
        {200000, 1.0, "0.2 V"},    {2000000, 1.0, "2.0 V"}, {100, 1.0, "0.1 mV"},
        {20000, 0.1, "20.0 mV"},   {50000, 0.25, "200.000 mV"}, {1000000, 0.8, "1.250 V"},
    };
    for (const Case& c : cases) {
        wxString text;
        ASSERT_TRUE(ScopeReadouts::FormatRange(c.microvolts, c.gainRatio, text)) << c.text;
        EXPECT_EQ(text, c.text);
    }
    // A value of 300 uV is not formatted: FormatRange returns false and leaves the caller's string
    // untouched.
    wxString text = "kept";
    EXPECT_FALSE(ScopeReadouts::FormatRange(300, 1.0, text));
    EXPECT_EQ(text, "kept");
}

TEST(ScopeReadouts, TimeTimebasePeriodAndDelay) {
    DrawRequest r = EraseRequest();
    r.delay = 0.25;
    const wxDateTime start(5, wxDateTime::Mar, 2024, 7, 8, 9, 45);
    // With GridX 10, the start time's 45 milliseconds appear as ".045". The delay text is hidden
    // in mode 1.
    ScopeReadouts out = ScopeReadouts::Compute(r, start, 10);
    EXPECT_EQ(out.dateTime, "2024/03/05 07:08:09.045");
    EXPECT_EQ(out.timebase, "100uS");
    EXPECT_EQ(out.period, "1uS");
    EXPECT_FALSE(out.delayShown);
    r.horizontalMode = 2;
    out = ScopeReadouts::Compute(r, start, 10);
    EXPECT_TRUE(out.delayShown);
    // The delay is given in divisions of the main timebase: 0.25 x 10 divisions = 2.50.
    EXPECT_EQ(out.delay, "100uS x 2.50");
    r.horizontalMode = 3;
    // In mode 3 the timebase readout follows B ("20uS"), while the delay still counts in the 100uS
    // divisions: 0.35 x 10 = 3.50.
    r.timebase = r.timebaseB;
    r.delay = 0.35;
    out = ScopeReadouts::Compute(r, start, 10);
    EXPECT_EQ(out.delay, "100uS x 3.50");
    EXPECT_EQ(out.timebase, "20uS");
    // An invalid start time leaves the readouts without a date.
    EXPECT_FALSE(ScopeReadouts::Compute(r, wxDateTime(), 10).hasDateTime);
}

TEST(ScreenComposer, ReadoutsFollowEachOfTheirInputsFromDrawingToDrawing) {
    // One composer draws request after request, each changing one input of
    // the readouts: every drawing's readouts are those computed afresh.
    const std::vector<std::function<void(DrawRequest&, Composer&)>> changes = {
        [](DrawRequest&, Composer&) {},
        [](DrawRequest& r, Composer&) { r.microvoltsPerDiv[0] = 500000; },
        [](DrawRequest& r, Composer&) { r.microvoltsPerDiv[1] = 20000; },
        [](DrawRequest& r, Composer&) { r.gainRatio[0] = 0.5; },
        [](DrawRequest& r, Composer&) { r.gainRatio[1] = 0.25; },
        [](DrawRequest&, Composer& c) { c.store.SetStartTime(wxDateTime(6, wxDateTime::Mar, 2024, 7, 8, 9, 46)); },
        [](DrawRequest&, Composer& c) { c.store.SetStartTime(wxDateTime()); },
        [](DrawRequest& r, Composer&) { r.heldPeriod = PeriodValue(0x18); },
        [](DrawRequest& r, Composer&) { r.timebase = PeriodValue(0x27); },
        [](DrawRequest& r, Composer&) { r.horizontalMode = 2; },
        [](DrawRequest& r, Composer&) { r.delay = 0.55; },
        [](DrawRequest& r, Composer&) { r.timebaseA = PeriodValue(0x1A); },
        [](DrawRequest&, Composer& c) { c.settings.dispControl.GridX = 12; },
        [](DrawRequest& r, Composer&) { r.partial = true; },
    };
    Composer c;
    DrawRequest r = EraseRequest();
    // The request and the composer carry every earlier change forward. Each drawing thus differs
    // from the one before in one input, and stale readouts would show up as a mismatch.
    for (std::size_t i = 0; i < changes.size(); ++i) {
        changes[i](r, c);
        const ScopeReadouts drawn = c.Draw(r).readouts;
        const ScopeReadouts expected =
            ScopeReadouts::Compute(r, c.store.GetStartTime(), c.settings.dispControl.GridX.load());
        EXPECT_TRUE(drawn == expected) << "change " << i << ": " << drawn.range[0] << " " << drawn.dateTime << " "
                                       << drawn.delay;
    }
}

TEST(PortMonitor, SendStaysLitFiftyMillisecondsReceiveOneTick) {
    using Lamp = PortMonitor::Lamp;
    using std::chrono::milliseconds;
    // One display tick per row: frames written/received before it, and the
    // lamp changes it answers (Keep: the lamp stays as it is, not redrawn).
    struct Step {
        int atMs;
        bool sent;
        bool received;
        Lamp send;
        Lamp receive;
    };
    // Worked: a frame sent before the 17 ms tick keeps SEND lit until the tick at 67 ms, 50 ms
    // later. The sends before 84 and 101 ms move the end to 151 ms, and the 150 ms tick is still
    // too early. RECEIVE goes out on the first tick with no new frame. A lamp already in the
    // wanted state answers Keep.
    const Step steps[] = {
        {0, false, false, Lamp::Keep, Lamp::Keep},    // both out from the start
        {17, true, true, Lamp::On, Lamp::On},
        {34, false, false, Lamp::Keep, Lamp::Off},    // RECIEVE: one tick per burst
        {51, false, true, Lamp::Keep, Lamp::On},
        {66, false, true, Lamp::Keep, Lamp::Keep},    // frames keep coming: no redraw
        {67, false, false, Lamp::Off, Lamp::Off},     // SEND: 50 ms after the tick that saw it
        {84, true, false, Lamp::On, Lamp::Keep},
        {101, true, false, Lamp::Keep, Lamp::Keep},   // written again: held anew
        {150, false, false, Lamp::Keep, Lamp::Keep},
        {151, false, false, Lamp::Off, Lamp::Keep},
        {168, false, false, Lamp::Keep, Lamp::Keep},
    };
    PortMonitor monitor;
    const PortMonitor::Clock::time_point start = PortMonitor::Clock::now();
    for (const Step& step : steps) {
        if (step.sent) monitor.FrameSent();
        if (step.received) monitor.FrameReceived();
        // HasNews reports only frames since the last tick, and Tick consumes them, so it is false
        // again right after.
        EXPECT_EQ(monitor.HasNews(), step.sent || step.received) << step.atMs;
        const PortMonitor::Lamps lamps = monitor.Tick(start + milliseconds(step.atMs));
        EXPECT_EQ(lamps.send, step.send) << step.atMs << " ms";
        EXPECT_EQ(lamps.receive, step.receive) << step.atMs << " ms";
        EXPECT_FALSE(monitor.HasNews());
    }
    // After the last row, both lamps are out.
    EXPECT_FALSE(monitor.AnyLit());
}

}  // namespace
