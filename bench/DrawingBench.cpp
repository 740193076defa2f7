// Cost of the scope drawing on a full store: both channels hold 1,048,576
// samples and every one of them is on the 1000 x 700 screen. Compares an
// erase-and-redraw with a plain sequential pass over the same samples, and
// times a partial drawing of 250 new samples.
#include "display/DrawRequest.h"
#include "display/RasterImage.h"
#include "display/ScreenComposer.h"
#include "settings/CommonVariables.h"
#include "store/ChannelControl.h"
#include "store/GraphControl.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kCanvasWidth = 1000;
constexpr int kCanvasHeight = 700;
constexpr unsigned kSamples = 1048576;
constexpr int kHeldPeriod1uS = 0x16;
constexpr int kTimebase50mS = 0x5A;  // x GridX 21 = 1,050,000 samples per screen
constexpr int kGridX = 21;

// Members are built in the order declared, so store exists before composer binds to it; the
// constructor then fills both channels once with 1,048,576 samples each.
struct Setup {
    CommonVariables settings;
    GraphControl store;
    RasterImage screen;
    ScreenComposer composer{store};

    Setup() {
        settings.dispControl.GridX = kGridX;
        // Set to the index of the last sample, 1,048,575.
        settings.dispControl.LowXySize = static_cast<int>(kSamples) - 1;
        store.SetPeriod(PeriodValue(kHeldPeriod1uS));
        for (int ch = 0; ch < 2; ++ch) {
            store.Clear(ch, true);
            for (unsigned i = 0; i < kSamples; ++i) {
                // A few cycles of a sine with a small ripple, on screen.
                const double v = 0.3 * std::sin(i * 2.0e-5 * (ch + 1)) + 0.01 * std::sin(i * 0.7);
                store.Append(ch, v);
            }
        }
    }

    // Both timebases take the same value, and the two channels differ only in their offset (+0.3,
    // -0.3), so one request serves the NORM and X-Y benchmarks alike.
    DrawRequest Request(int verticalMode) const {
        DrawRequest r;
        r.displayMode = DisplayMode::kHistory;
        r.horizontalMode = HorizontalMode::kTimebaseA;
        r.verticalMode = verticalMode;
        r.timebaseA = PeriodValue(kTimebase50mS);
        r.timebaseB = PeriodValue(kTimebase50mS);
        r.timebase = r.timebaseA;
        r.heldPeriod = PeriodValue(kHeldPeriod1uS);
        for (int ch = 0; ch < 2; ++ch) {
            r.gainRatio[ch] = 1.0;
            r.channelOn[ch] = true;
            r.microvoltsPerDiv[ch] = 200000;
            r.offset[ch] = ch == 0 ? 0.3 : -0.3;
        }
        return r;
    }
};

// A function-local static: the two-million-sample fill runs on the first call only, and every
// benchmark then shares one store, one screen and one composer, so each draw starts from the
// screen the previous one left.
Setup& Shared() {
    static const std::unique_ptr<Setup> setup = std::make_unique<Setup>();
    return *setup;
}

// Passing result.dirty to DoNotOptimize keeps the compose from being treated as unused work.
void Draw(Setup& s, const DrawRequest& r) {
    const ScreenComposer::Result result =
        s.composer.Compose(s.screen, kCanvasWidth, kCanvasHeight, r, s.settings, MakeRgb(212, 208, 200));
    benchmark::DoNotOptimize(result.dirty);
}

void BM_FullRedrawNorm(benchmark::State& state) {
    Setup& s = Shared();
    const DrawRequest r = s.Request(VerticalMode::kNorm);
    for (auto _ : state) Draw(s, r);
    // 2 channels x 1,048,576 = 2,097,152 samples per iteration, so the reported rate is samples
    // per second.
    state.SetItemsProcessed(state.iterations() * 2 * kSamples);
}

void BM_FullRedrawXy(benchmark::State& state) {
    Setup& s = Shared();
    const DrawRequest r = s.Request(VerticalMode::kXy);
    for (auto _ : state) Draw(s, r);
    state.SetItemsProcessed(state.iterations() * 2 * kSamples);
}

void BM_PartialDraw250(benchmark::State& state) {
    Setup& s = Shared();
    // An untimed full draw first, so each timed partial draw of the 250 samples from 600,000 lands
    // on a screen already drawn with the same settings.
    Draw(s, s.Request(VerticalMode::kNorm));
    DrawRequest r = s.Request(VerticalMode::kNorm);
    r.partial = true;
    r.startX = 600000;
    r.length = 250;
    for (auto _ : state) Draw(s, r);
}

// The floor: read every sample of both channels once, in order, through the
// store's sequential reader.
void BM_PlainPass(benchmark::State& state) {
    Setup& s = Shared();
    for (auto _ : state) {
        double sum = 0.0;
        for (int ch = 0; ch < 2; ++ch) {
            ChannelControl& channel = *s.store.GetChannel(ch);
            // Rewinding to 0 makes every iteration read all samples again; the inner loop stops
            // when ReadSpan returns a zero count.
            channel.SetReadPos(0);
            for (ChannelControl::Span span = channel.ReadSpan(kSamples); span.count != 0;
                 span = channel.ReadSpan(kSamples)) {
                // Each sample is an atomic; a relaxed load reads it without ordering cost, as
                // cheap a read as the store allows.
                for (unsigned i = 0; i < span.count; ++i) sum += span.data[i].load(std::memory_order_relaxed);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 2 * kSamples);
}

BENCHMARK(BM_FullRedrawNorm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRedrawXy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartialDraw250)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainPass)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration for the closing ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Aggregate rows and failed runs are skipped; real_accumulated_time / iterations gives seconds
    // per iteration, keyed by function name.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                seconds[run.run_name.function_name] = run.real_accumulated_time / run.iterations;
            }
        }
    }
    std::map<std::string, double> seconds;
};

}  // namespace

// Returns 1 on unrecognized arguments. Each ratio is printed only when both of its benchmarks ran,
// so a filter that drops one just omits that line; e.g. an 8 ms NORM redraw over a 2 ms plain pass
// prints 4.00, at the target.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& t = reporter.seconds;
    if (t.count("BM_FullRedrawNorm") && t.count("BM_PlainPass")) {
        std::printf("full redraw (NORM) / plain pass = %.2f (target <= 4)\n",
                    t.at("BM_FullRedrawNorm") / t.at("BM_PlainPass"));
    }
    if (t.count("BM_FullRedrawXy") && t.count("BM_PlainPass")) {
        std::printf("full redraw (X-Y) / plain pass = %.2f (target <= 6)\n", t.at("BM_FullRedrawXy") / t.at("BM_PlainPass"));
    }
    if (t.count("BM_PartialDraw250")) {
        // Seconds times 1e3 gives milliseconds.
        std::printf("partial draw of 250 samples = %.4f ms (target < 0.1 ms)\n", t.at("BM_PartialDraw250") * 1e3);
    }
    benchmark::Shutdown();
    return 0;
}
