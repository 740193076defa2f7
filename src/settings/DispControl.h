#pragma once
// Display settings: hold-off, graticule, samples per division and the
// acquisition sizes. The device-reply thread writes the high-speed counts and
// the acquisition and drawing threads read the rest, so every field is an
// atomic whole value. Copies go through Assign.
#include <atomic>

class ConfigReader;
class wxConfigBase;

class DispControl {
public:
    // Line styles of MajorScale / MinorScale.
    static constexpr int kScaleSolid = 0, kScaleDashed = 1, kScaleNone = 2;
    // DivScale: ticks with minor ticks, without, none.
    static constexpr int kTicksWithMinor = 0, kTicksWithoutMinor = 1, kTicksNone = 2;
    static constexpr int kSamplesPerDivCount = 8;
    // Samples per division of each NumSamplesPerDiv index.
    static int SamplesPerDiv(int index);

    // Limits kept on load (the graticule choices go up to these counts).
    static constexpr int kGridXMax = 100;
    static constexpr int kGridYMax = 40;
    // The hold-off in acquisition steps; a larger count would hold REALTIME
    // back for minutes (or for ever) without a word. Load and the display
    // page keep the same range.
    static constexpr int kHoldOffMin = 0;
    static constexpr int kHoldOffMax = 200;

    DispControl() = default;
    DispControl(const DispControl&) = delete;
    DispControl& operator=(const DispControl&) = delete;

    // Copies all fourteen fields.
    DispControl& Assign(const DispControl& source);

    // What the box's configuration reply does to the counts: both high-speed
    // buffer sizes become the box's buffer, the X-Y count never exceeds it.
    void ApplyDeviceBufferSize(int bufferSize);

    // The first eight fields; the six counts are never stored.
    void Read(ConfigReader& config);
    void Write(wxConfigBase& config) const;

    std::atomic<int> HoldOff{50};
    std::atomic<int> GridX{10};
    std::atomic<int> GridY{6};
    std::atomic<int> MajorScale{kScaleDashed};
    std::atomic<int> MinorScale{kScaleSolid};
    std::atomic<int> DivScale{kTicksWithMinor};
    std::atomic<int> NumSamplesPerDiv{3};     // 100 samples per division
    std::atomic<int> HighLowSpeedBound{100};  // microseconds
    std::atomic<int> HighBuffSize{840};
    std::atomic<int> HighSingleSize{840};
    std::atomic<int> HighXySize{5040};
    std::atomic<int> LowBuffSize{23040};
    std::atomic<int> LowSingleSize{23040};
    std::atomic<int> LowXySize{23040};
};
