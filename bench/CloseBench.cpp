// How long closing the main window takes: from the close request (as the
// close box makes it) to the return of QuorvelApp::OnInit, with every worker
// joined and every window destroyed. Idle (the port never opened), and while
// the simulated box streams at 460800 baud (a run under way, drawings shown).
// Each iteration is a whole run of the program; the figure is the close alone
// (manual time), the median of the repetitions. Goal: an idle close well
// under 0.25 s. Needs a display: run it under `xvfb-run -a`.
#include "app/QuorvelApp.h"
#include "support/ClosingRun.h"
#include "support/ScratchFolder.h"
#include "support/SimulatedBox.h"
#include "support/TestApp.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int kRepetitions = 15;

void Report(benchmark::State& state, const ClosingRun& run)
{
    if (!run.ranToEnd || !run.closedAsPlanned)
        state.SkipWithError("the run did not close as planned");
    state.SetIterationTime(std::chrono::duration<double>(run.close).count());
}

void BM_CloseIdle(benchmark::State& state)
{
    QuorvelApp& app = TestApp::Start(Toolkit::Mode::Gui);
    ScratchFolder folder;
    CurrentFolder here(folder.path);
    for (auto _ : state) {
        TestApp::Reset();
        Report(state, ClosingRun::CloseIdle(app));
    }
}

void BM_CloseWhileStreaming(benchmark::State& state)
{
    QuorvelApp& app = TestApp::Start(Toolkit::Mode::Gui);
    ScratchFolder folder;
    CurrentFolder here(folder.path);
    for (auto _ : state) {
        state.PauseTiming();
        TestApp::Reset();
        SimulatedBox box;
        box.LinkAs(folder.path, "COM3");
        state.ResumeTiming();
        Report(state, ClosingRun::CloseWhileStreaming(app, box));
    }
}

}  // namespace

BENCHMARK(BM_CloseIdle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_CloseWhileStreaming)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
