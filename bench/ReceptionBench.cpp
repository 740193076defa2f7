// Reception through SerialPort + DataHandler from the simulated box: 1,048,576
// samples per channel in full frames (250 samples, 256 bytes), unthrottled and
// paced at 460800 baud. Every sample is checked after the timing.
#include "device/DataHandler.h"
#include "device/ReplyFlags.h"
#include "device/TestCollectorOwner.h"
#include "settings/PeriodValue.h"
#include "support/SimulatedBox.h"
#include "support/Toolkit.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace {
constexpr int kSamples = 1 << 20;
constexpr int kBlock = 250;
// Two channels of ceil(1048576 / 250) = 4195 frames each give 8390 frames per run; the last frame
// of each channel is counted in full.
constexpr int kFramesPerRun = 2 * ((kSamples + kBlock - 1) / kBlock);
constexpr double kFrameBytes = kBlock + 6;

// Samples that arrived with the wrong value or not at all.
long CountBadSamples(GraphControl& store)
{
    long bad = 0;
    for (int ch = 0; ch < 2; ++ch) {
        const double fs = store.GetFullScale(ch), sign = store.GetSign(ch);
        for (unsigned i = 0; i < static_cast<unsigned>(kSamples); ++i) {
            const std::uint8_t b = SimulatedBox::DefaultSample(ch + 1, i);
            // Unsigned bytes are centred on 128 and divided by 256, signed ones reinterpreted and
            // divided by 128; for byte 0x80 that gives 0 unsigned, but -sign*fs signed.
            const double v = store.IsUnsigned(ch) ? sign * fs * (b - 128.0) / 256.0
                                                  : sign * fs * static_cast<std::int8_t>(b) / 128.0;
            // The comparison is exact, so the store must hold the same double this expression
            // yields; each mismatch adds one.
            bad += store.GetAt(ch, i) != v;
        }
    }
    return bad;
}

void Receive(benchmark::State& state, int baud)
{
    ToolkitScope toolkit;
    SimulatedBox box;
    box.SetBlockSize(kBlock);
    box.SetBaudRate(baud);
    EngineWorld world;
    GraphControl& store = world.state.sampleStore;
    ReplyFlags flags;
    DataHandler handler(flags, world.settings, world.state, nullptr, world.closing);
    // The prefix forms a Windows device-namespace path; the port opens at 460800 even in the
    // unthrottled case, where the box's own pacing is 0.
    if (!handler.OpenPort("\\\\.\\" + box.SlavePath(), 460800)) {
        state.SkipWithError("the simulated box did not open");
        return;
    }
    // As the collector does: commands once the reader has begun the line.
    if (!Toolkit::WaitFor([&] { return handler.IsLineReady(); })) {
        state.SkipWithError("the serial reader did not begin the line");
        return;
    }
    handler.UseLine(handler.GetOpenLine());
    long bad = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        handler.SendStartSampling(PeriodValue(0x16), 0, 128, 2, 0, kSamples);
        // Polls every millisecond until both channels' high-water marks reach kSamples, giving up
        // after 120 seconds.
        while (store.GetHighWater(0) < kSamples || store.GetHighWater(1) < kSamples) {
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(120)) {
                state.SkipWithError("the run did not complete (lost blocks)");
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Elapsed time is still recorded when the deadline broke the loop.
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        seconds += elapsed;
        state.SetIterationTime(elapsed);
        // Verification and waiting up to 5 seconds for the box to go idle fall outside the manual
        // timing.
        state.PauseTiming();
        bad += CountBadSamples(store);
        box.WaitUntilIdle(std::chrono::seconds(5));
        state.ResumeTiming();
    }
    // Divides all frames of all iterations by the summed manual seconds.
    state.counters["frames_per_s"] = benchmark::Counter(double(kFramesPerRun) * state.iterations() / seconds);
    state.counters["bad_samples"] = static_cast<double>(bad);
    if (baud > 0) {
        // Ten bits per byte on the line: 8390 * 256 * 10 / 460800 is about 46.6 seconds.
        const double wireSeconds = kFramesPerRun * kFrameBytes * 10.0 / baud;
        state.counters["wire_s"] = wireSeconds;
        // Mean iteration time over wire time, so 1.0 means reception kept pace with the line.
        state.counters["time_over_wire"] = seconds / state.iterations() / wireSeconds;
    }
    if (bad != 0)
        state.SkipWithError("samples lost or wrong");
    handler.ClosePort();
}

void BM_ReceptionUnthrottled(benchmark::State& state) { Receive(state, 0); }
void BM_ReceptionAt460800Baud(benchmark::State& state) { Receive(state, 460800); }
}  // namespace

BENCHMARK(BM_ReceptionUnthrottled)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
// One paced iteration, since it alone needs about 47 seconds of line time.
BENCHMARK(BM_ReceptionAt460800Baud)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
