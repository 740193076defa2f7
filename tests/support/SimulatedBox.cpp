/*
 * Simulates the acquisition box on the master side of a pseudo-terminal. One thread loops in Run:
 * it reads the program's bytes into length-prefixed frames, answers them, and writes replies, raw
 * bytes and paced data blocks back. Public setters and queries from other threads share that state
 * under one mutex, and Wake pokes an eventfd so the loop's poll returns and sees a change at once.
 * HandleFrame queues replies in injected and starts runs through StartRun. Pump sends injected
 * bytes first and otherwise asks NextDataFrame for the next block, where per-frame faults are
 * applied; changes waiters care about are announced on changed.
 */
#include "support/SimulatedBox.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int kMaxSamplesPerBlock = 250;           // N = samples + 5 <= 255
constexpr int kBlockHeader = 5;                    // code, channel, three start bytes
constexpr auto kPartialFrameLimit = std::chrono::milliseconds(100);
constexpr auto kPartialFaultSilence = std::chrono::milliseconds(150);
constexpr auto kPacingCatchUp = std::chrono::milliseconds(20);
constexpr int kIdlePollMs = 100;
constexpr auto kVanishDrainLimit = std::chrono::milliseconds(500);
constexpr auto kVanishSettle = std::chrono::milliseconds(10);
constexpr int kBitsPerByte = 10;                    // 8N1: start, 8 data, stop
// Outside the two channels, 1 and 2, that a data block may name.
constexpr std::uint8_t kBadChannel = 3;

// duration_cast truncates, so 2.4 ms left becomes 2 and the added 1 makes 3, so poll does not wake
// before the deadline; the cap of kIdlePollMs keeps the loop checking its state at least every 100
// ms.
int MillisecondsUntil(SimulatedBox::Clock::time_point when, SimulatedBox::Clock::time_point now)
{
    if (when <= now)
        return 0;
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when - now).count() + 1;
    return static_cast<int>(std::min<long long>(ms, kIdlePollMs));
}

} // namespace

std::uint8_t SimulatedBox::DefaultSample(int channel, std::uint32_t index)
{
    // Only the low 8 bits of the sum are kept, so samples climb by one per index and jump by 7
    // more at each 256 boundary: index 255 gives FF, index 256 gives 263, that is 07, and channel
    // 2 adds 80 on top.
    return static_cast<std::uint8_t>(index + (index >> 8) * 7 + (channel == 2 ? 0x80 : 0));
}

SimulatedBox::SimulatedBox()
{
    char name[PATH_MAX];
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0)
        throw std::runtime_error("SimulatedBox: openpty failed");
    slavePath = name;
    // The master side sees raw bytes only once the slave is raw; the program
    // under test sets the line up itself, this keeps the box usable before.
    termios tio;
    if (tcgetattr(slave, &tio) == 0) {
        cfmakeraw(&tio);
        tcsetattr(slave, TCSANOW, &tio);
    }
    // Nonblocking, so the read loop in HandleInput and the writes in Pump end with EAGAIN instead
    // of blocking while the mutex is held.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(slave, F_SETFD, FD_CLOEXEC);
    // Run polls this eventfd beside the master, so Wake can cut an idle wait of up to 100 ms
    // short.
    wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // Pacing and quiet periods start as already over, so the first byte can go out at once.
    wireFree = Clock::now();
    quietUntil = wireFree;
    // Started last, since Run reads every member set above.
    thread = std::thread([this] { Run(); });
}

SimulatedBox::~SimulatedBox()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    // Gets the thread out of poll so it sees stopping now rather than after up to 100 ms.
    Wake();
    // Joined before the descriptors close, because the thread reads and writes them until it
    // returns; only after this is linkPath read without the lock.
    thread.join();
    CloseMaster();
    close(wakeFd);
    if (!linkPath.empty())
        unlink(linkPath.c_str());
}

std::string SimulatedBox::SlavePath() const
{
    return slavePath;
}

bool SimulatedBox::LinkAs(const std::string& folder, const std::string& name)
{
    // An empty folder means the current one: ("", "COM3") gives ./COM3.
    std::string path = (folder.empty() ? std::string(".") : folder) + "/" + name;
    // symlink fails on an existing path, so whatever is there is removed first.
    unlink(path.c_str());
    if (symlink(slavePath.c_str(), path.c_str()) != 0)
        return false;
    std::lock_guard<std::mutex> lock(mutex);
    // Only one link is remembered for the destructor, so an earlier link under another path is
    // removed here instead of being left behind.
    if (!linkPath.empty() && linkPath != path)
        unlink(linkPath.c_str());
    linkPath = path;
    return true;
}

void SimulatedBox::SetConfiguration(const Configuration& value)
{
    std::lock_guard<std::mutex> lock(mutex);
    configuration = value;
}

void SimulatedBox::SetSettings(const Settings& value)
{
    std::lock_guard<std::mutex> lock(mutex);
    settings = value;
}

SimulatedBox::Settings SimulatedBox::GetSettings() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return settings;
}

void SimulatedBox::SetBlockSize(int samplesPerBlock)
{
    std::lock_guard<std::mutex> lock(mutex);
    // The length byte is samples + 5, so at most 250 samples fit in 255: 300 becomes 250 and 0
    // becomes 1.
    blockSize = std::clamp(samplesPerBlock, 1, kMaxSamplesPerBlock);
}

void SimulatedBox::SetBaudRate(int baud)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        baudRate = std::max(0, baud);
    }
    Wake();
}

void SimulatedBox::SetWaveform(Waveform value)
{
    std::lock_guard<std::mutex> lock(mutex);
    waveform = std::move(value);
}

void SimulatedBox::SetFirstBlockDelay(std::chrono::milliseconds delay)
{
    std::lock_guard<std::mutex> lock(mutex);
    firstBlockDelay = delay;
}

void SimulatedBox::SetSilent(bool value)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        silent = value;
    }
    Wake();
}

void SimulatedBox::IgnoreCommand(int code, bool ignore)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (ignore)
        ignored.insert(code);
    else
        ignored.erase(code);
}

void SimulatedBox::SetFault(int dataFrame, Fault fault)
{
    std::lock_guard<std::mutex> lock(mutex);
    faults[dataFrame] = fault;
}

void SimulatedBox::ClearFaults()
{
    std::lock_guard<std::mutex> lock(mutex);
    faults.clear();
}

void SimulatedBox::SendRaw(const std::vector<std::uint8_t>& bytes)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        injected.insert(injected.end(), bytes.begin(), bytes.end());
    }
    // Lets Pump send the bytes at once rather than on the next 100 ms turn.
    Wake();
}

void SimulatedBox::Vanish()
{
    std::unique_lock<std::mutex> lock(mutex);
    vanishRequested = true;
    Wake();
    // Blocks until the thread has closed the master, or until the destructor's stopping lets it
    // go; the wait releases the mutex so the thread can act.
    changed.wait(lock, [this] { return vanished || stopping; });
}

bool SimulatedBox::HasVanished() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return vanished;
}

std::vector<SimulatedBox::Frame> SimulatedBox::Frames() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return frames;
}

std::vector<SimulatedBox::Frame> SimulatedBox::FramesWithCode(int code) const
{
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<Frame> matching;
    std::copy_if(frames.begin(), frames.end(), std::back_inserter(matching),
        [code](const Frame& f) { return f.Code() == code; });
    return matching;
}

int SimulatedBox::CountFrames(int code) const
{
    std::lock_guard<std::mutex> lock(mutex);
    return static_cast<int>(std::count_if(frames.begin(), frames.end(),
        [code](const Frame& f) { return f.Code() == code; }));
}

std::vector<std::uint8_t> SimulatedBox::ReceivedBytes() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return received;
}

int SimulatedBox::PartialFramesDropped() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return partialFramesDropped;
}

void SimulatedBox::ClearRecord()
{
    std::lock_guard<std::mutex> lock(mutex);
    frames.clear();
    received.clear();
}

std::optional<SimulatedBox::Frame> SimulatedBox::WaitForFrame(int code, std::chrono::milliseconds timeout, int nth) const
{
    std::unique_lock<std::mutex> lock(mutex);
    std::optional<Frame> found;
    // Counts matching frames from the start on each wake-up, so nth = 2 returns the second match;
    // an nth of 0 or less never matches and yields nothing after the timeout.
    auto search = [&] {
        int seen = 0;
        for (const Frame& f : frames) {
            if (f.Code() == code && ++seen == nth) {
                found = f;
                return true;
            }
        }
        return false;
    };
    // HandleFrame notifies changed for every frame it records, which runs the search again.
    changed.wait_for(lock, timeout, search);
    return found;
}

SimulatedBox::StartRequest SimulatedBox::LastStart() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return lastStart;
}

int SimulatedBox::RunsStarted() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return runsStarted;
}

int SimulatedBox::DataFramesSent() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return dataFramesSent;
}

bool SimulatedBox::IsStreaming() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return streaming;
}

long long SimulatedBox::TotalDataFrames() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return totalDataFrames;
}

long long SimulatedBox::TotalBytesWritten() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return totalBytesWritten;
}

bool SimulatedBox::WaitUntilIdle(std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, timeout, [this] {
        // A vanished box counts as idle; otherwise no run may be under way, the current output
        // must be fully written, and no reply or raw bytes may still wait in injected.
        return vanished || (!streaming && outputSent == output.size() && injected.empty());
    });
}

void SimulatedBox::Wake() const
{
    const std::uint64_t one = 1;
    // Adds to the eventfd counter, which makes it readable and ends Run's poll; the result is
    // ignored, since a wake already pending serves as well.
    [[maybe_unused]] ssize_t n = write(wakeFd, &one, sizeof one);
}

bool SimulatedBox::Answers(int code) const
{
    // silent mutes every command and ignored only the listed codes; either way the frame has
    // already been recorded.
    return !silent && ignored.count(code) == 0;
}

void SimulatedBox::Run()
{
    for (;;) {
        int waitMs;
        short events = POLLIN;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (stopping)
                return;
            const Clock::time_point now = Clock::now();
            HandleInput(now);
            Pump(now);
            // Computed after Pump, so the wait reflects output just queued or just finished.
            waitMs = NextWaitMs(Clock::now());
            // POLLOUT is asked for only while unwritten bytes wait outside a quiet period; a
            // writable pty would otherwise make poll return at once on every turn.
            if (outputSent < output.size() && Clock::now() >= quietUntil)
                events |= POLLOUT;
        }
        // The lock is released around poll so public methods are not held up; after a vanish the
        // master is -1, which poll skips.
        pollfd fds[2] = {{master, events, 0}, {wakeFd, POLLIN, 0}};
        int ready = poll(fds, 2, waitMs);
        if (ready > 0 && fds[1].revents) {
            std::uint64_t count;
            // Reading resets the eventfd counter to zero, so the next poll blocks again.
            [[maybe_unused]] ssize_t n = read(wakeFd, &count, sizeof count);
        }
    }
}

void SimulatedBox::HandleInput(Clock::time_point now)
{
    if (master < 0)
        return;
    std::uint8_t chunk[4096];
    for (;;) {
        // Drains everything available; -1 with EAGAIN when the line is empty, or 0, ends the
        // batch.
        ssize_t n = read(master, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        received.insert(received.end(), chunk, chunk + n);
        for (ssize_t i = 0; i < n; ++i) {
            // A stale partial frame is given up on only when the next byte arrives, and now is the
            // batch's time, so bytes of one batch never drop each other. For example, 0A 39 cut
            // after 4 bytes, then 00 150 ms later: the 4 bytes are dropped and 00 stands as a
            // frame of its own.
            if (!partialFrame.empty() && now - partialSince > kPartialFrameLimit) {
                partialFrame.clear();
                ++partialFramesDropped;
            }
            if (partialFrame.empty()) {
                partialFrame.push_back(chunk[i]);
                partialSince = now;
            } else {
                partialFrame.push_back(chunk[i]);
            }
            // Byte 0 counts the bytes that follow, so a frame is complete at N + 1 bytes; a 00
            // completes at once as a one-byte frame.
            if (partialFrame.size() == static_cast<std::size_t>(partialFrame[0]) + 1) {
                HandleFrame(partialFrame, now);
                partialFrame.clear();
            }
        }
    }
}

void SimulatedBox::HandleFrame(const std::vector<std::uint8_t>& frame, Clock::time_point now)
{
    // Every complete frame is recorded and announced, including ones the box will not answer, so
    // WaitForFrame sees ignored commands too.
    frames.push_back(Frame{frame, now});
    changed.notify_all();
    const int code = frames.back().Code();
    // A null byte returns here, before frame.size() - 2 is taken, which for its single byte would
    // wrap around.
    if (code == kNullByte || !Answers(code))
        return;
    // The bytes after the length and the code: 9 for a START frame of N = 0A, 11 bytes in all.
    const std::size_t parameters = frame.size() - 2;
    switch (code) {
    case kResetAll:
        streaming = false;
        break;
    case kGetConfiguration:
        // Wide values go high byte first: an aref of 2500 is sent as 09 C4 and a buffer of 30720
        // as 78 00; the casts keep the low 8 bits.
        Queue({9, kConfigurationReply,
            static_cast<std::uint8_t>(configuration.channels),
            static_cast<std::uint8_t>(configuration.adcs),
            static_cast<std::uint8_t>(configuration.arefMillivolts >> 8),
            static_cast<std::uint8_t>(configuration.arefMillivolts),
            static_cast<std::uint8_t>(configuration.slowestPeriodCode),
            static_cast<std::uint8_t>(configuration.fastestPeriodCode),
            static_cast<std::uint8_t>(configuration.bufferSize >> 8),
            static_cast<std::uint8_t>(configuration.bufferSize)});
        break;
    case kGetSettings:
        Queue({8, kSettingsReply,
            settings.reportNone ? std::uint8_t{0xFF} : settings.range1, settings.position1, settings.switch1,
            settings.range2, settings.position2, settings.switch2, settings.triggerLevel});
        break;
    case kRangeSwitch:
        // Six parameters fill frame[2] to frame[7]; a shorter frame stays recorded but changes
        // nothing.
        if (parameters >= 6) {
            settings.range1 = frame[2];
            settings.position1 = frame[3];
            settings.switch1 = frame[4];
            settings.range2 = frame[5];
            settings.position2 = frame[6];
            settings.switch2 = frame[7];
        }
        break;
    case kStartSampling:
        // START reads frame[2] to frame[10]; a shorter frame is not counted as a run.
        if (parameters >= 9)
            StartRun(frame, now);
        break;
    case kStopSampling:
        streaming = false;
        changed.notify_all();
        // Pump sends injected bytes before data blocks, so this acknowledgement follows only the
        // frame being written now.
        Queue({1, kStopReply});
        break;
    default:
        break;
    }
}

void SimulatedBox::Queue(std::vector<std::uint8_t> bytes)
{
    // Replies share the injected queue with SendRaw bytes, so both go out in the order they were
    // added.
    injected.insert(injected.end(), bytes.begin(), bytes.end());
}

void SimulatedBox::StartRun(const std::vector<std::uint8_t>& frame, Clock::time_point now)
{
    lastStart.periodCode = frame[2];
    lastStart.triggerBits = frame[3];
    lastStart.triggerLevel = frame[4];
    lastStart.delayUnit = frame[5];
    // Big-endian fields: dH dL = 01 00 gives a delay of 256, and cH cM cL = 00 01 2C gives a count
    // of 300.
    lastStart.delay = frame[6] << 8 | frame[7];
    lastStart.count = frame[8] << 16 | frame[9] << 8 | frame[10];
    settings.triggerLevel = frame[4];
    ++runsStarted;
    // A count of 0 records the request and counts the run but streams nothing.
    streaming = lastStart.count > 0;
    // Resets position, channel and fault ordinal, so a START during a run replaces it from index
    // 0.
    nextStart = 0;
    nextChannel = 1;
    dataFramesSent = 0;
    // Pump holds data blocks until this time; replies still go out meanwhile.
    streamNotBefore = now + firstBlockDelay;
    changed.notify_all();
}

bool SimulatedBox::NextDataFrame(std::vector<std::uint8_t>& frame, Clock::time_point now)
{
    (void)now;
    // Loops so that a dropped frame moves straight on to the next one.
    while (streaming) {
        if (nextStart >= lastStart.count) {
            streaming = false;
            break;
        }
        // Every frame produced is counted, dropped ones included, so fault numbers keep to the
        // send order after a Drop.
        const int ordinal = dataFramesSent++;
        const int channel = nextChannel;
        const int start = nextStart;
        // The last pair may be short: a count of 300 with blocks of 119 gives starts 0, 119 and
        // 238, the last pair with 62 samples each.
        const int fullCount = std::min(blockSize, lastStart.count - start);
        // Channel 1 and then channel 2 share a start; the start moves on only after channel 2.
        if (channel == 1) {
            nextChannel = 2;
        } else {
            nextChannel = 1;
            nextStart += fullCount;
        }
        if (channel == 2 && nextStart >= lastStart.count)
            streaming = false;      // this is the last frame of the run

        auto fault = faults.find(ordinal);
        if (fault != faults.end()) {
            if (fault->second == Fault::Drop)
                continue;
            if (fault->second == Fault::Stall) {
                streaming = false;
                break;
            }
            if (fault->second == Fault::Vanish) {
                streaming = false;
                // Pump sees vanishRequested on its next turn and closes the master instead of
                // sending.
                vanishRequested = true;
                break;
            }
        }
        int count = fullCount;
        if (fault != faults.end() && fault->second == Fault::Cut)
            count = std::max(1, fullCount / 2);
        int startOnWire = start;
        if (fault != faults.end() && fault->second == Fault::OutOfSequence)
            startOnWire += blockSize;
        frame.assign({static_cast<std::uint8_t>(count + kBlockHeader), static_cast<std::uint8_t>(kDataBlock),
            static_cast<std::uint8_t>(channel), static_cast<std::uint8_t>(startOnWire >> 16),
            static_cast<std::uint8_t>(startOnWire >> 8), static_cast<std::uint8_t>(startOnWire)});
        for (int i = 0; i < count; ++i) {
            const std::uint32_t index = static_cast<std::uint32_t>(start + i);
            frame.push_back(waveform ? waveform(channel, index) : DefaultSample(channel, index));
        }
        if (fault != faults.end()) {
            switch (fault->second) {
            case Fault::CorruptSamples:
                // Samples begin at index 6, after the length byte and the five header bytes.
                for (std::size_t i = 1 + kBlockHeader; i < frame.size(); ++i)
                    frame[i] ^= 0xFF;
                break;
            case Fault::BadChannel:
                frame[2] = kBadChannel;
                break;
            case Fault::Short:
                // Keeps length, code, channel and two start bytes; a length of 4 makes exactly
                // those a complete frame.
                frame.resize(5);
                frame[0] = 4;
                break;
            case Fault::Partial:
                // The length byte still claims the whole frame, so the receiver is left waiting
                // for the rest; quietAfterOutput makes Pump go silent once these bytes are
                // written.
                frame.resize(frame.size() / 2);
                quietAfterOutput = true;
                break;
            default:
                break;
            }
        }
        ++totalDataFrames;
        changed.notify_all();
        return true;
    }
    // Announced on the way out too, so WaitUntilIdle sees the run end.
    changed.notify_all();
    return false;
}

void SimulatedBox::Pump(Clock::time_point now)
{
    // Once a vanish is requested nothing more is written; the master closes only when
    // ReadyToVanish allows it.
    if (vanishRequested && master >= 0) {
        if (ReadyToVanish(now))
            CloseMaster();
        return;
    }
    while (master >= 0) {
        if (outputSent == output.size()) {
            // Only a nonempty buffer, the Partial frame itself, fully written starts the silence,
            // so it follows that frame.
            if (quietAfterOutput && !output.empty()) {
                quietAfterOutput = false;
                quietUntil = now + kPartialFaultSilence;
            }
            output.clear();
            outputSent = 0;
            // Nothing new starts before a quiet period or the paced wire time ends; NextWaitMs
            // wakes poll for that moment.
            if (now < quietUntil || (baudRate > 0 && now < wireFree))
                break;
            std::vector<std::uint8_t> next;
            // Injected bytes go first and are sent even while silent, since silent only stops
            // answers in HandleFrame and data blocks.
            if (!injected.empty()) {
                next.swap(injected);
            } else if (!silent && streaming && now >= streamNotBefore) {
                if (!NextDataFrame(next, now))
                    break;
            } else {
                break;
            }
            output.swap(next);
            if (baudRate > 0) {
                // Wire time chains from the last frame while it is at most 20 ms behind, so small
                // scheduling delays do not add up; after a longer gap it restarts from now, so
                // idle time is not spent as a burst.
                Clock::time_point base = wireFree + kPacingCatchUp < now ? now : wireFree;
                // Ten bits per byte: a 124-byte block at 115200 baud takes 1240 / 115200 s, about
                // 10.8 ms.
                wireFree = base + std::chrono::nanoseconds(
                    static_cast<long long>(output.size()) * kBitsPerByte * 1000000000LL / baudRate);
            }
            changed.notify_all();
        }
        // Writes may be partial; outputSent marks how far the current output has gone, and the
        // loop continues with the rest.
        ssize_t n = write(master, output.data() + outputSent, output.size() - outputSent);
        if (n > 0) {
            lastWrite = now;
            totalBytesWritten += n;
            outputSent += static_cast<std::size_t>(n);
            if (outputSent == output.size())
                changed.notify_all();
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;   // the line is full (EAGAIN): wait for POLLOUT
    }
}

// Closing the master flushes what the slave has not read yet; a box that
// vanishes mid-run has delivered the frames it sent before, so wait (a little)
// until the program has taken them.
bool SimulatedBox::ReadyToVanish(Clock::time_point now)
{
    // A default time point marks the first attempt, from which the 500 ms limit runs.
    if (vanishSince == Clock::time_point())
        vanishSince = now;
    if (now - vanishSince >= kVanishDrainLimit)
        return true;
    int unread = 0;
    // TIOCINQ on the slave counts bytes written but not yet read by the program; if it cannot be
    // asked, the box vanishes at once.
    if (ioctl(slave, TIOCINQ, &unread) != 0)
        return true;
    return unread == 0 && now - lastWrite >= kVanishSettle;
}

int SimulatedBox::NextWaitMs(Clock::time_point now) const
{
    // While vanishing, the slave's queue is checked every millisecond.
    if (vanishRequested && master >= 0)
        return 1;
    if (master < 0)
        return kIdlePollMs;
    if (outputSent < output.size())
        return now < quietUntil ? MillisecondsUntil(quietUntil, now) : kIdlePollMs;
    bool hasWork = !injected.empty() || (streaming && !silent);
    if (!hasWork)
        return kIdlePollMs;
    Clock::time_point when = now;
    // Injected bytes do not wait for the first block's delay, so that delay counts only when
    // nothing else is queued.
    if (streaming && injected.empty())
        when = std::max(when, streamNotBefore);
    when = std::max(when, quietUntil);
    if (baudRate > 0)
        when = std::max(when, wireFree);
    return MillisecondsUntil(when, now);
}

void SimulatedBox::CloseMaster()
{
    // Each descriptor is closed once and set to -1, so the destructor's call after a vanish closes
    // nothing twice.
    if (master >= 0) {
        close(master);
        master = -1;
    }
    if (slave >= 0) {
        close(slave);
        slave = -1;
    }
    // vanished is set and announced once, which releases Vanish and WaitUntilIdle.
    if (!vanished) {
        vanished = true;
        streaming = false;
        changed.notify_all();
    }
}
