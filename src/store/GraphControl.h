#pragma once
// The sample store: two channels of held samples with the sample period and
// start time of the held data, the reader lock of the two sequential readers
// (plotter, CSV export) and the plotter's abort-draw flag. One lives in the
// main window for the whole run. The device handler writes it, the collector
// watches the high-water counts, the drawing thread and the CSV export read
// it, the generator refills it; see ChannelControl for the ordering rules.
#include "settings/PeriodValue.h"
#include "settings/SharedPeriod.h"
#include "store/ChannelControl.h"

#include <wx/datetime.h>

#include <atomic>
#include <cstdint>
#include <mutex>

class CommonVariables;

class GraphControl {
public:
    static constexpr int kChannels = 2;
    static constexpr int kTestPatternLength = 100000;
    static constexpr int kInitialPeriodCode = 0x16;  // 1 uS

    // Both channels cleared, period 1 uS, start time invalid, then the cosine
    // test pattern of 100,000 samples per channel.
    GraphControl();
    GraphControl(const GraphControl&) = delete;
    GraphControl& operator=(const GraphControl&) = delete;

    // Start time of the held data (invalid until set).
    void SetStartTime(const wxDateTime& time);
    wxDateTime GetStartTime() const;
    // Sample period of the held data. A period that is not a table value is
    // stored as the code-255 "none" entry.
    const PeriodValue& GetPeriod() const { return period.Get(); }
    void SetPeriod(const PeriodValue& value) { period = value; }

    // Per-channel operations (ch is 0 or 1).
    unsigned Append(int ch, double value) { return channels[ch].Append(value); }
    unsigned GetHighWater(int ch) const { return channels[ch].GetHighWater(); }
    unsigned SetReadPos(int ch, unsigned index) { return channels[ch].SetReadPos(index); }
    bool ReadNext(int ch, double* out) { return channels[ch].ReadNext(out); }
    bool SetAt(int ch, unsigned index, double value) { return channels[ch].SetAt(index, value); }
    unsigned SetRange(int ch, unsigned start, const double* values, unsigned count)
    {
        return channels[ch].SetRange(start, values, count);
    }
    double GetAt(int ch, unsigned index) const { return channels[ch].GetAt(index); }
    void Clear(int ch, bool fill) { channels[ch].Clear(fill); }
    void UpdateScaling(int ch, const CommonVariables& settings) { channels[ch].UpdateScaling(settings); }
    wxString GetRangeLabel(int ch) const { return channels[ch].GetRangeLabel(); }
    bool IsUnsigned(int ch) const { return channels[ch].IsUnsigned(); }
    double GetSign(int ch) const { return channels[ch].GetSign(); }
    double GetFullScale(int ch) const { return channels[ch].GetFullScale(); }
    ChannelControl* GetChannel(int ch) { return &channels[ch]; }
    const ChannelControl* GetChannel(int ch) const { return &channels[ch]; }
    static unsigned GetCapacity() { return ChannelControl::kCapacity; }

    // START of a run: both high-water counts (and read positions) back to 0
    // without touching the slots, so that only samples of the new run can
    // complete it.
    void ResetHighWater();

    // Held by each sequential reader from its SetReadPos to its last ReadNext.
    std::mutex& GetReaderLock() { return readerLock; }

    // Set by every erase-and-redraw post; cleared and polled by the trace
    // plotter.
    void RequestAbortDraw() { abortDraw.store(true, std::memory_order_release); }
    bool IsAbortDrawRequested() const { return abortDraw.load(std::memory_order_acquire); }
    void ClearAbortDraw() { abortDraw.store(false, std::memory_order_release); }
    const std::atomic<bool>& AbortDrawFlag() const { return abortDraw; }

private:
    void AppendTestPattern();

    static constexpr std::int64_t kInvalidTime = INT64_MIN;

    SharedPeriod period{kInitialPeriodCode};
    std::atomic<std::int64_t> startTimeMs{kInvalidTime};
    std::atomic<bool> abortDraw{false};
    std::mutex readerLock;
    ChannelControl channels[kChannels]{ChannelControl(0), ChannelControl(1)};
};
