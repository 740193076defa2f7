#pragma once
// A simulated acquisition box ("ADC-box") behind a pseudo-terminal, for tests and
// benchmarks that drive the real serial code. The box holds the master side; the
// program under test opens the slave, directly or through a `COMn` symlink.
//
// It speaks the box's frame protocol (byte 0 = N, then N bytes):
//   PC -> box: 00 (null message byte), 0C 31 00x9 01 31 (RESET), 01 32
//   (GET_CONFIGURATION), 01 33 (GET_SETTINGS), 07 34 r1 p1 s1 r2 p2 s2
//   (RANGE_SWITCH), 0A 39 pc tm tl du dH dL cH cM cL (START_SAMPLING), 01 3A (STOP).
//   box -> PC: 09 B2 ch adcs arefH arefL slow fast bufH bufL (configuration),
//   08 B3 r1 p1 s1 r2 p2 s2 tl (settings), N B9 ch sH sM sL samples (data block,
//   N = samples + 5), 01 BA (stop acknowledged).
// START streams, for each start index 0, B, 2B, ... below the count, a channel 1
// block and then a channel 2 block of min(B, rest) samples; a new START replaces
// a run under way, STOP and RESET end it. RESET and RANGE_SWITCH get no reply.
// A partial frame older than 100 ms is dropped, so the null message
// resynchronises the box after a cut frame.
//
// Threads: the box runs its own thread from construction to destruction; every
// public method may be called from any thread at any time.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

class SimulatedBox {
public:
    using Clock = std::chrono::steady_clock;

    // Command codes as the box receives them.
    static constexpr int kNullByte = -1;           // a 00 byte: a frame of length 0
    static constexpr int kResetAll = 0x31;
    static constexpr int kGetConfiguration = 0x32;
    static constexpr int kGetSettings = 0x33;
    static constexpr int kRangeSwitch = 0x34;
    static constexpr int kStartSampling = 0x39;
    static constexpr int kStopSampling = 0x3A;
    // Reply codes it sends.
    static constexpr int kConfigurationReply = 0xB2;
    static constexpr int kSettingsReply = 0xB3;
    static constexpr int kDataBlock = 0xB9;
    static constexpr int kStopReply = 0xBA;

    // What GET_CONFIGURATION reports (defaults: the program's own defaults).
    struct Configuration {
        int channels = 2;
        int adcs = 8;
        int arefMillivolts = 2500;
        int slowestPeriodCode = 30;     // 100 S
        int fastestPeriodCode = 20;     // 10 nS
        int bufferSize = 30720;
    };

    // What GET_SETTINGS reports; RANGE_SWITCH sets range/position/switch and
    // START_SAMPLING the trigger level. reportNone sends FF as the first byte.
    struct Settings {
        std::uint8_t range1 = 5, position1 = 128, switch1 = 0x02;
        std::uint8_t range2 = 5, position2 = 128, switch2 = 0x02;
        std::uint8_t triggerLevel = 128;
        bool reportNone = false;
    };

    // The parameters of the last START_SAMPLING.
    struct StartRequest {
        int periodCode = 0, triggerBits = 0, triggerLevel = 0, delayUnit = 0;
        int delay = 0;                  // 16 bits
        int count = 0;                  // samples per channel, 24 bits
    };

    // One frame the box received: all its bytes, the length byte first.
    struct Frame {
        std::vector<std::uint8_t> bytes;
        Clock::time_point time;
        int Code() const { return bytes.size() > 1 ? bytes[1] : kNullByte; }
    };

    // Ways to spoil one data frame of a run. Frames are counted from 0 in the
    // order sent (0 = channel 1 at start 0, 1 = channel 2 at start 0, 2 = channel
    // 1 at start B, ...); the count restarts with every START.
    enum class Fault {
        Drop,            // not sent
        CorruptSamples,  // every sample byte inverted (xor FF)
        BadChannel,      // channel byte 3
        OutOfSequence,   // start index one block too far
        Short,           // cut to 04 B9 ch sH sM: complete as a frame, too short for a block
        Cut,             // a well-formed block of only the first half of its samples (at least one)
        Partial,         // only the first half of its bytes, then 150 ms of silence
        Stall,           // this and every later frame of the run are never sent
        Vanish,          // the box disappears (as Vanish()) instead of sending it
    };

    // The default waveform: a function of the index that changes with every step
    // and every 256-sample page, channel 2 offset by 0x80, so an offset, a lost
    // block or swapped channels all show.
    static std::uint8_t DefaultSample(int channel, std::uint32_t index);
    // channel is 1 or 2.
    using Waveform = std::function<std::uint8_t(int channel, std::uint32_t index)>;

    SimulatedBox();                  // opens the pseudo-terminal, starts the thread
    ~SimulatedBox();                 // stops the thread, closes, removes the symlink
    SimulatedBox(const SimulatedBox&) = delete;
    SimulatedBox& operator=(const SimulatedBox&) = delete;

    // The slave side's device path (e.g. /dev/pts/7).
    std::string SlavePath() const;
    // Creates the symlink folder/name -> slave path (replacing one that is
    // there); removed again by the destructor. Returns false when it fails.
    // "\\.\COM3" opens it when `folder` is the current folder at the open:
    // make a folder of the test's own (mkdtemp) and chdir there around the
    // open, since CTest runs several test programs in one folder at once.
    bool LinkAs(const std::string& folder, const std::string& name = "COM3");

    // Behaviour, effective from the next command or frame.
    void SetConfiguration(const Configuration& configuration);
    void SetSettings(const Settings& settings);
    Settings GetSettings() const;              // as the box holds them now
    void SetBlockSize(int samplesPerBlock);   // 1..250, default 119 (N = 124)
    void SetBaudRate(int baud);               // pace output like a wire; 0 = unthrottled (default)
    void SetWaveform(Waveform waveform);      // nullptr restores DefaultSample; must not call the box
    void SetFirstBlockDelay(std::chrono::milliseconds delay);  // trigger wait after START, default 0
    void SetSilent(bool silent);              // answer nothing at all (still records)
    void IgnoreCommand(int code, bool ignore = true);  // no answer to this command only
    void SetFault(int dataFrame, Fault fault);
    void ClearFaults();

    // Sends bytes as they are (any frames, garbage, partial frames), after the
    // frame being sent now.
    void SendRaw(const std::vector<std::uint8_t>& bytes);
    // Disappears: closes the master side (once the program has read what was
    // sent, 500 ms at most); later writes of the program fail.
    void Vanish();
    bool HasVanished() const;

    // What the box received.
    std::vector<Frame> Frames() const;
    std::vector<Frame> FramesWithCode(int code) const;
    int CountFrames(int code) const;
    std::vector<std::uint8_t> ReceivedBytes() const;   // the raw stream, every byte
    int PartialFramesDropped() const;                  // cut frames given up on (100 ms old), since construction
    void ClearRecord();                                // forget frames and bytes so far
    // Waits until the `nth` frame (1 = first) with this code has been received
    // since construction or ClearRecord; returns it, or nothing after timeout.
    std::optional<Frame> WaitForFrame(int code, std::chrono::milliseconds timeout, int nth = 1) const;

    // Streaming state.
    StartRequest LastStart() const;
    int RunsStarted() const;                   // START frames acted on
    int DataFramesSent() const;                // of the current or last run, faulty ones included
    bool IsStreaming() const;
    // Totals since construction, for load measurements: data frames put on
    // the line and bytes written to it (replies and raw bytes included).
    long long TotalDataFrames() const;
    long long TotalBytesWritten() const;
    // Waits until no run is under way (finished, stopped or stalled for good).
    bool WaitUntilIdle(std::chrono::milliseconds timeout) const;

private:
    void Run();
    void HandleInput(Clock::time_point now);
    void HandleFrame(const std::vector<std::uint8_t>& frame, Clock::time_point now);
    void Queue(std::vector<std::uint8_t> bytes);
    void StartRun(const std::vector<std::uint8_t>& frame, Clock::time_point now);
    bool NextDataFrame(std::vector<std::uint8_t>& frame, Clock::time_point now);
    void Pump(Clock::time_point now);
    int NextWaitMs(Clock::time_point now) const;
    bool ReadyToVanish(Clock::time_point now);
    void CloseMaster();
    void Wake() const;
    bool Answers(int code) const;

    int master = -1;
    int slave = -1;                  // held open so the master never sees a hang-up
    int wakeFd = -1;
    std::string slavePath;
    std::string linkPath;

    mutable std::mutex mutex;        // guards everything below
    mutable std::condition_variable changed;
    bool stopping = false;
    bool vanished = false;
    Configuration configuration;
    Settings settings;
    int blockSize = 119;
    int baudRate = 0;
    Waveform waveform;
    std::chrono::milliseconds firstBlockDelay{0};
    bool silent = false;
    std::set<int> ignored;
    std::map<int, Fault> faults;
    std::vector<std::uint8_t> injected;

    std::vector<Frame> frames;
    std::vector<std::uint8_t> received;
    int partialFramesDropped = 0;

    StartRequest lastStart;
    int runsStarted = 0;
    bool streaming = false;
    int nextStart = 0;               // start index of the next block pair
    int nextChannel = 1;
    int dataFramesSent = 0;          // frames produced in this run (the fault counter)
    long long totalDataFrames = 0;
    long long totalBytesWritten = 0;
    Clock::time_point streamNotBefore;

    // The box thread's working state (under the mutex as well).
    std::vector<std::uint8_t> partialFrame;
    Clock::time_point partialSince;
    std::vector<std::uint8_t> output;            // bytes not yet written
    std::size_t outputSent = 0;
    Clock::time_point wireFree;                  // pacing: when the wire is free again
    Clock::time_point quietUntil;                // after a Partial fault
    bool quietAfterOutput = false;
    bool vanishRequested = false;
    Clock::time_point vanishSince;               // first try to vanish
    Clock::time_point lastWrite;

    std::thread thread;
};
