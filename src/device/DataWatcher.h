#pragma once
// The reply side of the box protocol, on the serial reader thread (the
// DataHandler's port hands it each frame as it is cut): dispatches each reply
// frame, stores configuration and settings replies in the settings object,
// checks data blocks against the expected sequence and converts their bytes
// into volts in the sample store, and sets the collector's reply flags.
// Plain class: tests and the fuzzer feed it frames directly.
//
// The sequence fields are shared with the collector thread (DataHandler's
// send operations change them through the methods below), hence atomic. The
// settings' range records are read under their shared lock.
#include "device/FrameSink.h"

#include <wx/string.h>

#include <atomic>
#include <cstdint>

class CommonVariables;
struct ReplyFlags;
struct ScopeState;

class DataWatcher : public FrameSink {
public:
    static constexpr int kIdle = -2;   // expectedStart: no acquisition
    static constexpr int kArmed = -1;  // waiting for the first block (start 0)
    static constexpr int kNoChannel1Block = -1;  // channel1End: none at expectedStart yet

    // settings: the live settings the replies go to; state: the display mode
    // and the sample store the data blocks go to.
    DataWatcher(ReplyFlags& flags, CommonVariables& settings, ScopeState& state);


    // The collector thread's side of the sequence, as DataHandler sends:
    // a command other than STOP_SAMPLING withdraws a stop request;
    void ClearStopRequest();
    // RESET_ALL lets blocks be drawn again;
    void ClearRedrawInhibit();
    // START_SAMPLING of `count` samples per channel: the block at start 0
    // begins the run;
    void ArmRun(int count);
    // STOP_SAMPLING: the run ends and its further blocks are not drawn.
    // Returns whether a stop was already requested (and not yet
    // acknowledged or withdrawn): the request is sent once.
    bool RequestStop();

    // The sequence as the replies left it; tests and the fuzzer also set it,
    // to begin anywhere.
    struct Sequence {
        int requestedCount;
        int expectedStart;
        bool inhibitRedraw;
        bool stopReq;
    };
    Sequence GetSequence() const;
    void SetSequence(const Sequence& sequence);

    // frame: `count` bytes as read (byte 0 the length N, byte 1 the code).
    void DoCommand(const std::uint8_t* frame, unsigned count);
    void TakeFrame(const std::uint8_t* frame, unsigned count) override { DoCommand(frame, count); }
    // A new line starts with no run and no stop request, before it can
    // deliver a frame; then the line counts as begun and the collector is
    // woken: its steps wait for that, so no command of theirs reaches the
    // sequence before the reset.
    void BeginLine(unsigned line) override;
    // The line the sequence was last reset for (0: none yet). Any thread.
    unsigned GetBegunLine() const { return begunLine.load(); }
    void UpdateGraph(int channel, int start, int count, const std::uint8_t* samples);
    void SetConfiguration(int channels, int adcs, int arefMillivolts, std::uint8_t slowestCode,
                          std::uint8_t fastestCode, int bufferSize);
    void SetSettings(std::uint8_t range1, std::uint8_t position1, std::uint8_t switch1, std::uint8_t range2,
                     std::uint8_t position2, std::uint8_t switch2, std::uint8_t level);
    void StopSampling();

private:
    void ResetSequence();
    int DisplayMode() const;
    bool TooShort(const std::uint8_t* frame, unsigned count, unsigned minimumN, const char* name);
    void LogKept(const char* field, int received, const wxString& why, int kept);

    ReplyFlags& replies;
    CommonVariables& settings;
    ScopeState& state;
    std::atomic<bool> inhibitRedraw{false};
    std::atomic<bool> stopReq{false};
    std::atomic<int> requestedCount{0};
    std::atomic<int> expectedStart{kIdle};
    // One past the last sample of the channel 1 block that arrived at
    // expectedStart; its channel 2 block is taken only when it covers as far.
    std::atomic<int> channel1End{kNoChannel1Block};
    std::atomic<unsigned> begunLine{0};
    bool runCompleted = false;  // the block just stored was the last of its run
};
