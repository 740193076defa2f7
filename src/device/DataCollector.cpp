#include "device/DataCollector.h"

#include "platform/ClosingFlag.h"
#include "platform/DisplayFrame.h"
#include "platform/ThreadName.h"
#include "store/DisplayFeed.h"

#include <algorithm>
#include <chrono>

DataCollector::DataCollector(CommonVariables& settings, ScopeState& state, DisplayFeed& display,
                             const ClosingFlag& closingFlag)
    : wxThread(wxTHREAD_JOINABLE),
      closing(closingFlag),
      handler(replies, settings, state, &display, closingFlag),
      machine(handler, replies, settings, state, display)
{
    replies.collector = &wake;
    machine.SetSleeper([](int milliseconds) { wxThread::Sleep(milliseconds); });
    started = Create() == wxTHREAD_NO_ERROR && Run() == wxTHREAD_NO_ERROR;
}

DataCollector::~DataCollector()
{
    stopRequested = true;
    wake.Notify();
    if (started)
        Wait();  // joins even a thread that has already ended
}

void DataCollector::SetOwner(CollectorOwner* owner)
{
    machine.SetOwner(owner);
}

bool DataCollector::OpenPort(const wxString& name, int baud)
{
    const bool opened = handler.OpenPort(name, baud);
    machine.Reset(false);
    wake.Notify();
    return opened;
}

wxThread::ExitCode DataCollector::Entry()
{
    NameThisThread("qv-collector");
    const auto step = std::chrono::milliseconds(kStepMs);
    // While a run's blocks flow in, a step only counts down the reply
    // time-out and hands the newest samples to the drawing, which shows them
    // at most once per display frame: the steps of one frame run together.
    const int stepsPerFrame = std::max(1, kDisplayFrameMilliseconds / kStepMs);
    WakeSignal::Clock::time_point nextStep = WakeSignal::Clock::now() + step;
    while (!stopRequested.load() && !closing.IsSet()) {
        if (!handler.IsLineReady()) {
            // No steps while the port is closed: wait until it opens and the
            // reader has begun its line (the reader's news wakes us).
            wake.Wait();
            nextStep = WakeSignal::Clock::now() + step;
            continue;
        }
        const bool awaitingBlocks = machine.GetStatus() == WaitSampleReply;
        const bool replied = wake.WaitUntil(awaitingBlocks ? nextStep + (stepsPerFrame - 1) * step : nextStep);
        if (stopRequested.load() || closing.IsSet() || !handler.IsLineReady())
            continue;
        if (replied)
            machine.StepOnReply();
        const WakeSignal::Clock::time_point now = WakeSignal::Clock::now();
        if (now < nextStep)
            continue;
        // Every step due so far, in order; a step that leaves the wait for
        // blocks ends the batch.
        do {
            machine.Step();
            nextStep += step;
        } while (nextStep <= now && machine.GetStatus() == WaitSampleReply && !closing.IsSet());
        // Steps keep their 10 ms rhythm; after a step that overran (its
        // pauses), the next comes a full step after it ends, not at once.
        if (nextStep <= now)
            nextStep = WakeSignal::Clock::now() + step;
    }
    return nullptr;
}
