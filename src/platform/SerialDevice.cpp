/*
 * Presents a terminal device through a Win32-style serial port interface. Open turns a Win32 port
 * name into a path, opens it non-blocking and exclusively locked, and puts it into raw mode. Reads
 * go through a ring buffer (queue) filled from the descriptor. Every wait polls the descriptor
 * together with a per-open eventfd (wakeFd) that Close signals, so a blocked call ends with EBADF.
 * Each public call holds an Operation, which counts activeOperations, and Close waits for that
 * count to reach zero before closing anything; errors are kept per thread in lastError.
 */
#include "platform/SerialDevice.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Per thread, so LastError reports the calling thread's own last result: Fail sets it, Succeed
// clears it, and some paths set it and return false without going through either.
thread_local int lastError = 0;

// Size of the input ring that every Open allocates; a SetupQueues call changes it only until the
// next Open.
constexpr std::size_t kDefaultInputQueue = 4096;
// Added to Flush's computed drain time, so even a short queue gets this many milliseconds.
constexpr long long kFlushGraceMs = 100;
// WaitFor and WaitForInput pass any negative wait to poll as -1, which waits with no limit.
constexpr long long kForever = -1;
// The Win32 device prefix that ResolvePath strips; its length is sizeof minus the terminator.
const char kWin32DevicePrefix[] = "\\\\.\\";

bool Fail(int code)
{
    lastError = code;
    return false;
}

bool Succeed()
{
    lastError = 0;
    return true;
}

using Clock = std::chrono::steady_clock;

// Worked example: 2.4 ms left truncates to 2 and becomes 3; a deadline already passed gives 0,
// which callers treat as time up.
long long MillisecondsUntil(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Round up so a wait never ends a fraction of a millisecond early.
    return left < 0 ? 0 : left + 1;
}

struct BaudEntry {
    int rate;
    speed_t code;
};

// Maps rates to termios speed codes in both directions. SetLineSettings refuses a rate that is not
// listed, and a code that is not listed reads back as rate 0.
const BaudEntry kBaudTable[] = {
    {50, B50}, {75, B75}, {110, B110}, {134, B134}, {150, B150}, {200, B200},
    {300, B300}, {600, B600}, {1200, B1200}, {1800, B1800}, {2400, B2400},
    {4800, B4800}, {9600, B9600}, {19200, B19200}, {38400, B38400},
    {57600, B57600}, {115200, B115200}, {230400, B230400}, {460800, B460800},
    {500000, B500000}, {576000, B576000}, {921600, B921600}, {1000000, B1000000},
    {1152000, B1152000}, {1500000, B1500000}, {2000000, B2000000},
    {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000},
    {4000000, B4000000},
};

bool SpeedCodeOf(int rate, speed_t& code)
{
    for (const BaudEntry& entry : kBaudTable) {
        if (entry.rate == rate) {
            code = entry.code;
            return true;
        }
    }
    return false;
}

int RateOf(speed_t code)
{
    for (const BaudEntry& entry : kBaudTable) {
        if (entry.code == code)
            return entry.rate;
    }
    // Open and GetLineSettings report 0 for such a speed, and Flush then assumes 9600.
    return 0;
}

void MakeRaw(termios& tio)
{
    // Both Open and each SetLineSettings start from here, so every setting begins raw with flow
    // control off and only the requested flags added back. CLOCAL makes the port ignore the modem
    // status lines, and CREAD enables the receiver.
    cfmakeraw(&tio);
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INLCR | ICRNL | IGNCR | ISTRIP);
    tio.c_oflag &= ~static_cast<tcflag_t>(OPOST | ONLCR | OCRNL);
    tio.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
    // VMIN 1 on a non-blocking descriptor: "no data" reads as EAGAIN, so a read
    // of 0 bytes can only mean end of file (the other side hung up).
    tio.c_cc[VMIN] = 1;
    // No inter-byte timer in the driver: Read keeps its own interval and total deadlines.
    tio.c_cc[VTIME] = 0;
}

void SetModemLine(int fd, int line, bool on)
{
    // Pseudo-terminals and some adapters have no modem lines; that is no error.
    ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &line);
}

// Accepts COM followed only by digits, in any letter case, with a number of at least 1. For
// example "com3" gives 3, while "COM", "COM0" and "COMx" are refused.
bool IsComName(const std::string& name, unsigned long& number)
{
    if (name.size() < 4)
        return false;
    for (int i = 0; i < 3; ++i) {
        if (std::toupper(static_cast<unsigned char>(name[i])) != "COM"[i])
            return false;
    }
    if (!std::all_of(name.begin() + 3, name.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return false;
    // At most twelve characters means at most nine digits, which always fit an unsigned long, so
    // stoul cannot throw here.
    if (name.size() > 12)
        return false;
    number = std::stoul(name.substr(3));
    return number >= 1;
}

bool Exists(const std::string& path)
{
    // lstat does not follow links, so a symbolic link counts as existing even when its target is
    // gone.
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

} // namespace

// Keeps the device open for one operation; Close waits until none runs.
class SerialDevice::Operation {
public:
    // BeginOperation copies the timeouts under stateMutex, so the call works with one consistent
    // set even if SetTimeouts runs meanwhile. A line other than kNoLine ties the call to one
    // particular open.
    explicit Operation(SerialDevice& device, SerialTimeouts* timeoutsNow = nullptr,
                       unsigned onLine = SerialDevice::kNoLine)
        : device(device), started(device.BeginOperation(timeoutsNow, onLine)) {}
    // Only a started Operation raised activeOperations, so only a started one lowers it.
    ~Operation()
    {
        if (started)
            device.EndOperation();
    }
    explicit operator bool() const { return started; }

private:
    SerialDevice& device;
    bool started;
};

// interruptFd lives as long as the object, across every Open and Close. If eventfd fails it stays
// negative, and WaitForInput then polls only two descriptors.
SerialDevice::SerialDevice() : interruptFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

SerialDevice::~SerialDevice()
{
    {
        // Takes lifeMutex before stateMutex, as Open and Close do, and waits for running calls
        // through CloseLocked before interruptFd is released.
        std::lock_guard<std::mutex> life(lifeMutex);
        std::unique_lock<std::mutex> state(stateMutex);
        if (fd >= 0)
            CloseLocked(state);
    }
    if (interruptFd >= 0)
        ::close(interruptFd);
}

bool SerialDevice::Open(const std::string& win32Name)
{
    // lifeMutex is held for the whole open, so a Close or a second Open cannot interleave with it.
    // An earlier open is closed first, so a reopen that fails leaves the device closed.
    std::lock_guard<std::mutex> life(lifeMutex);
    {
        std::unique_lock<std::mutex> state(stateMutex);
        if (fd >= 0)
            CloseLocked(state);
    }

    const std::string resolved = ResolvePath(win32Name);
    if (resolved.empty())
        return Fail(ENOENT);
    // O_NONBLOCK: reads and writes never block, because waiting is done by poll together with
    // wakeFd. O_NOCTTY keeps the port from becoming the process's controlling terminal.
    int newFd = ::open(resolved.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (newFd < 0)
        return Fail(errno);
    if (!isatty(newFd)) {
        ::close(newFd);
        return Fail(ENOTTY);
    }
    // Exclusive like a Win32 open without sharing: a second program (or a second
    // open in this one) gets EBUSY.
    if (flock(newFd, LOCK_EX | LOCK_NB) != 0) {
        // EWOULDBLOCK means another descriptor already holds the lock; it is reported as EBUSY,
        // the sharing error of the Win32 form.
        int code = errno == EWOULDBLOCK ? EBUSY : errno;
        ::close(newFd);
        return Fail(code);
    }
    termios tio;
    if (tcgetattr(newFd, &tio) != 0) {
        int code = errno;
        ::close(newFd);
        return Fail(code);
    }
    MakeRaw(tio);
    if (tcsetattr(newFd, TCSANOW, &tio) != 0) {
        int code = errno;
        ::close(newFd);
        return Fail(code);
    }
    // A fresh wake eventfd for each open, so a signal left by an earlier Close cannot end waits on
    // this one.
    int newWakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (newWakeFd < 0) {
        int code = errno;
        ::close(newFd);
        return Fail(code);
    }

    {
        // Reset before fd is published under stateMutex, so the first call on the new open sees an
        // empty queue of the default size.
        std::lock_guard<std::mutex> queueLock(queueMutex);
        queue.assign(kDefaultInputQueue, 0);
        queueHead = 0;
        queueCount = 0;
    }
    std::lock_guard<std::mutex> state(stateMutex);
    fd = newFd;
    wakeFd = newWakeFd;
    // Numbers each open. A WriteOnLine holding the number of an earlier open fails with EBADF once
    // the device has been reopened.
    line = ++linesOpened;
    closing = false;
    path = resolved;
    // Read from the speed the port already has, since Open does not set one; it is 0 when that
    // speed is not in the table.
    baudRate = RateOf(cfgetospeed(&tio));
    // Only recorded, the lines are not driven; GetLineSettings reports these values until
    // SetLineSettings changes them.
    dtrControl = SerialDtrControl::Enable;
    rtsControl = SerialRtsControl::Enable;
    return Succeed();
}

bool SerialDevice::IsOpen() const
{
    std::lock_guard<std::mutex> state(stateMutex);
    // Also false while Close waits for running calls, although fd is still valid then.
    return fd >= 0 && !closing;
}

std::string SerialDevice::GetPath() const
{
    std::lock_guard<std::mutex> state(stateMutex);
    return path;
}

bool SerialDevice::Close()
{
    std::lock_guard<std::mutex> life(lifeMutex);
    std::unique_lock<std::mutex> state(stateMutex);
    if (fd < 0)
        return Fail(EBADF);
    CloseLocked(state);
    return Succeed();
}

void SerialDevice::CloseLocked(std::unique_lock<std::mutex>& state)
{
    // Precondition: fd is open and state holds stateMutex. Setting closing first stops new calls;
    // the wake write ends their waits; idle.wait releases stateMutex so they can finish; the
    // descriptors close only after that, so no call can touch a closed or reused number.
    closing = true;
    line = kNoLine;
    const std::uint64_t one = 1;
    // A failed wake-up write can only mean the counter is saturated, i.e. woken.
    [[maybe_unused]] ssize_t written = ::write(wakeFd, &one, sizeof one);
    idle.wait(state, [this] { return activeOperations == 0; });
    ::close(fd);
    ::close(wakeFd);
    fd = -1;
    wakeFd = -1;
    path.clear();
    closing = false;
    // queueMutex is taken while stateMutex is held; the buffer is kept but emptied.
    std::lock_guard<std::mutex> queueLock(queueMutex);
    queueHead = 0;
    queueCount = 0;
}

bool SerialDevice::BeginOperation(SerialTimeouts* timeoutsNow, unsigned onLine)
{
    std::lock_guard<std::mutex> state(stateMutex);
    // The increment happens under the same lock under which Close sets closing, so Close's wait
    // counts every call that got in.
    if (fd < 0 || closing || (onLine != kNoLine && onLine != line.load()))
        return Fail(EBADF);
    ++activeOperations;
    if (timeoutsNow)
        *timeoutsNow = timeouts;
    return true;
}

void SerialDevice::EndOperation()
{
    std::lock_guard<std::mutex> state(stateMutex);
    // The last call to end wakes a Close waiting in CloseLocked.
    if (--activeOperations == 0)
        idle.notify_all();
}

// Precondition: an Operation is running. The timeout is capped at 2^30 ms to fit an int. Returns 1
// when the descriptor is ready, including on hang-up or error, 0 on timeout, and -1 with lastError
// set; EBADF means wakeFd fired because Close began.
int SerialDevice::WaitFor(short events, long long timeoutMs)
{
    pollfd fds[2] = {{fd, events, 0}, {wakeFd, POLLIN, 0}};
    for (;;) {
        int timeout = timeoutMs < 0 ? -1 : static_cast<int>(std::min<long long>(timeoutMs, 1 << 30));
        int ready = ::poll(fds, 2, timeout);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0) {
            lastError = errno;
            return -1;
        }
        if (fds[1].revents != 0) {
            lastError = EBADF;
            return -1;
        }
        return ready > 0 ? 1 : 0;
    }
}

SerialDevice::InputWait SerialDevice::WaitForInput(long long timeoutMs)
{
    Operation op(*this);
    if (!op)
        return InputWait::Closed;
    {
        std::lock_guard<std::mutex> queueLock(queueMutex);
        // Bytes already moved into the queue would not make poll report input, so they count as
        // ready here.
        if (queueCount > 0)
            return InputWait::Ready;
    }
    pollfd fds[3] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}, {interruptFd, POLLIN, 0}};
    const nfds_t count = interruptFd >= 0 ? 3 : 2;
    int ready = 0;
    do {
        const int timeout = timeoutMs < 0 ? -1 : static_cast<int>(std::min<long long>(timeoutMs, 1 << 30));
        ready = ::poll(fds, count, timeout);
    } while (ready < 0 && errno == EINTR);
    if (ready < 0) {
        lastError = errno;
        return InputWait::HungUp;
    }
    if (fds[1].revents != 0)
        return InputWait::Closed;
    // Reading resets the eventfd counter to zero, so one InterruptWait ends one wait, or the next
    // wait when none is running.
    if (count == 3 && fds[2].revents != 0) {
        std::uint64_t taken = 0;
        [[maybe_unused]] ssize_t got = ::read(interruptFd, &taken, sizeof taken);
        return InputWait::Interrupted;
    }
    // A hung-up line reads as ready for ever; bytes it still holds are read
    // by the next Read or ClearErrors all the same.
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))
        return InputWait::HungUp;
    if (fds[0].revents & POLLIN)
        return InputWait::Ready;
    return InputWait::TimedOut;
}

// Needs no open device and takes no lock, so any thread may call it at any time.
void SerialDevice::InterruptWait()
{
    const std::uint64_t one = 1;
    // A failed write can only mean the counter is saturated, i.e. interrupted.
    if (interruptFd >= 0) {
        [[maybe_unused]] ssize_t written = ::write(interruptFd, &one, sizeof one);
    }
}

// The output size is ignored, as the kernel keeps the output queue. The oldest bytes are kept:
// with 10 queued and a new size of 4, the first 4 stay and 6 are dropped.
bool SerialDevice::SetupQueues(std::size_t inputQueueBytes, std::size_t outputQueueBytes)
{
    (void)outputQueueBytes;
    Operation op(*this);
    if (!op)
        return false;
    if (inputQueueBytes == 0)
        return Fail(EINVAL);
    std::lock_guard<std::mutex> queueLock(queueMutex);
    std::vector<unsigned char> resized(inputQueueBytes);
    std::size_t keep = std::min(queueCount, inputQueueBytes);
    for (std::size_t i = 0; i < keep; ++i)
        resized[i] = queue[(queueHead + i) % queue.size()];
    queue.swap(resized);
    queueHead = 0;
    queueCount = keep;
    return Succeed();
}

bool SerialDevice::GetLineSettings(SerialLineSettings& settings)
{
    Operation op(*this);
    if (!op)
        return false;
    // Everything except DTR and RTS comes from the kernel's settings; the DSR fields are always
    // false, and any size other than 5 to 7 reads as 8.
    termios tio;
    if (tcgetattr(fd, &tio) != 0)
        return Fail(errno);
    settings.baudRate = RateOf(cfgetospeed(&tio));
    switch (tio.c_cflag & CSIZE) {
    case CS5: settings.byteSize = 5; break;
    case CS6: settings.byteSize = 6; break;
    case CS7: settings.byteSize = 7; break;
    default: settings.byteSize = 8; break;
    }
    if (!(tio.c_cflag & PARENB))
        settings.parity = SerialParity::None;
    else
        settings.parity = (tio.c_cflag & PARODD) ? SerialParity::Odd : SerialParity::Even;
    settings.stopBits = (tio.c_cflag & CSTOPB) ? 2 : 1;
    settings.outxCtsFlow = (tio.c_cflag & CRTSCTS) != 0;
    settings.outxDsrFlow = false;
    settings.dsrSensitivity = false;
    settings.outX = (tio.c_iflag & IXON) != 0;
    settings.inX = (tio.c_iflag & IXOFF) != 0;
    std::lock_guard<std::mutex> state(stateMutex);
    settings.dtrControl = dtrControl;
    settings.rtsControl = rtsControl;
    return Succeed();
}

bool SerialDevice::SetLineSettings(const SerialLineSettings& settings)
{
    Operation op(*this);
    if (!op)
        return false;
    // Every field is checked before the termios settings are touched, so an invalid request
    // changes nothing on the port.
    speed_t speed;
    if (!SpeedCodeOf(settings.baudRate, speed))
        return Fail(EINVAL);
    tcflag_t size;
    switch (settings.byteSize) {
    case 5: size = CS5; break;
    case 6: size = CS6; break;
    case 7: size = CS7; break;
    case 8: size = CS8; break;
    default: return Fail(EINVAL);
    }
    if (settings.stopBits != 1 && settings.stopBits != 2)
        return Fail(EINVAL);

    termios tio;
    if (tcgetattr(fd, &tio) != 0)
        return Fail(errno);
    MakeRaw(tio);
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB);
    tio.c_cflag |= size;
    if (settings.parity != SerialParity::None)
        tio.c_cflag |= PARENB | (settings.parity == SerialParity::Odd ? PARODD : 0);
    if (settings.stopBits == 2)
        tio.c_cflag |= CSTOPB;
    // RTS handshaking uses the driver's hardware flow control, so the RTS line is then left to the
    // driver and not set by hand.
    if (settings.outxCtsFlow || settings.rtsControl == SerialRtsControl::Handshake)
        tio.c_cflag |= CRTSCTS;
    if (settings.outX)
        tio.c_iflag |= IXON;
    if (settings.inX)
        tio.c_iflag |= IXOFF;
    if (cfsetispeed(&tio, speed) != 0 || cfsetospeed(&tio, speed) != 0)
        return Fail(EINVAL);
    if (tcsetattr(fd, TCSANOW, &tio) != 0)
        return Fail(errno);

    // The outcome is not checked, so on a device without modem lines the recorded DTR and RTS
    // values may differ from the lines.
    SetModemLine(fd, TIOCM_DTR, settings.dtrControl == SerialDtrControl::Enable);
    if (settings.rtsControl != SerialRtsControl::Handshake)
        SetModemLine(fd, TIOCM_RTS, settings.rtsControl == SerialRtsControl::Enable);
    std::lock_guard<std::mutex> state(stateMutex);
    baudRate = settings.baudRate;
    dtrControl = settings.dtrControl;
    rtsControl = settings.rtsControl;
    return Succeed();
}

bool SerialDevice::SetTimeouts(const SerialTimeouts& newTimeouts)
{
    // Only calls that start afterwards use the new timeouts; running calls keep their copy.
    std::lock_guard<std::mutex> state(stateMutex);
    if (fd < 0 || closing)
        return Fail(EBADF);
    timeouts = newTimeouts;
    return Succeed();
}

SerialTimeouts SerialDevice::GetTimeouts() const
{
    std::lock_guard<std::mutex> state(stateMutex);
    return timeouts;
}

// Precondition: queueMutex held. Reads in contiguous runs until the queue is full or the
// descriptor has nothing more. Example: size 8, head 6, count 1 gives tail 7 and room 1, and the
// next pass gives tail 0 and room 6. Returns false only on an unexpected errno, with lastError
// set.
bool SerialDevice::FillQueue(bool& hungUp)
{
    hungUp = false;
    while (queueCount < queue.size()) {
        std::size_t tail = (queueHead + queueCount) % queue.size();
        std::size_t room = std::min(queue.size() - queueCount, queue.size() - tail);
        ssize_t got = ::read(fd, queue.data() + tail, room);
        if (got > 0) {
            queueCount += static_cast<std::size_t>(got);
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        // End of file or EIO: the other side has gone (unplugged, pty master closed).
        if (got == 0 || errno == EIO) {
            hungUp = true;
            return true;
        }
        lastError = errno;
        return false;
    }
    return true;
}

// Precondition: queueMutex held. Copies in at most two runs when the data wraps: with size 8, head
// 6 and 4 wanted, it copies 2 and then 2 more from index 0.
std::size_t SerialDevice::TakeFromQueue(unsigned char* out, std::size_t length)
{
    std::size_t taken = std::min(length, queueCount);
    for (std::size_t i = 0; i < taken; ) {
        std::size_t run = std::min(taken - i, queue.size() - queueHead);
        std::memcpy(out + i, queue.data() + queueHead, run);
        queueHead = (queueHead + run) % queue.size();
        queueCount -= run;
        i += run;
    }
    // Restarting an empty ring at 0 lets the next fill use the whole buffer in one read.
    if (queueCount == 0)
        queueHead = 0;
    return taken;
}

bool SerialDevice::ClearErrors(std::size_t* bytesWaiting)
{
    // Moves everything the descriptor holds into the queue and reports the count. It fails only
    // when nothing is queued, and then with EIO if the line hung up.
    Operation op(*this);
    if (!op)
        return false;
    std::lock_guard<std::mutex> queueLock(queueMutex);
    bool hungUp = false;
    if (!FillQueue(hungUp) && queueCount == 0)
        return false;
    if (bytesWaiting)
        *bytesWaiting = queueCount;
    if (hungUp && queueCount == 0)
        return Fail(EIO);
    return Succeed();
}

// Never waits: it returns queued bytes, or else one direct read. If nothing is there it succeeds
// with 0 bytes.
bool SerialDevice::ReadWaiting(void* buffer, std::size_t length, std::size_t& bytesRead)
{
    bytesRead = 0;
    Operation op(*this);
    if (!op)
        return false;
    std::lock_guard<std::mutex> reader(readMutex);
    std::lock_guard<std::mutex> queueLock(queueMutex);
    unsigned char* out = static_cast<unsigned char*>(buffer);
    // Bytes an earlier call queued come first.
    if (queueCount > 0) {
        bytesRead = TakeFromQueue(out, length);
        return Succeed();
    }
    for (;;) {
        const ssize_t got = ::read(fd, out, length);
        if (got > 0) {
            bytesRead = static_cast<std::size_t>(got);
            return Succeed();
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return Succeed();
        // End of file or EIO: the other side has gone.
        return Fail(got == 0 ? EIO : errno);
    }
}

bool SerialDevice::Read(void* buffer, std::size_t length, std::size_t& bytesRead)
{
    bytesRead = 0;
    // Timeouts follow Win32 rules. Total deadline = multiplier × length + constant; e.g. 10 × 50 +
    // 100 gives 600 ms. An interval limit counts from the last byte received and applies only
    // after the first byte. kNoWait with no totals returns at once, and kNoWait for both interval
    // and multiplier with a constant returns on the first bytes.
    SerialTimeouts limits;
    Operation op(*this, &limits);
    if (!op)
        return false;
    std::lock_guard<std::mutex> reader(readMutex);
    unsigned char* out = static_cast<unsigned char*>(buffer);

    const bool returnAtOnce = limits.readIntervalTimeout == SerialTimeouts::kNoWait
        && limits.readTotalTimeoutMultiplier == 0 && limits.readTotalTimeoutConstant == 0;
    const bool returnOnFirstBytes = limits.readIntervalTimeout == SerialTimeouts::kNoWait
        && limits.readTotalTimeoutMultiplier == SerialTimeouts::kNoWait
        && limits.readTotalTimeoutConstant > 0 && limits.readTotalTimeoutConstant != SerialTimeouts::kNoWait;
    const Clock::time_point start = Clock::now();
    bool hasTotal = limits.readTotalTimeoutMultiplier != 0 || limits.readTotalTimeoutConstant != 0;
    Clock::time_point totalDeadline = start;
    if (returnOnFirstBytes) {
        totalDeadline = start + std::chrono::milliseconds(limits.readTotalTimeoutConstant);
    } else if (hasTotal) {
        unsigned long long ms = static_cast<unsigned long long>(limits.readTotalTimeoutMultiplier) * length
            + limits.readTotalTimeoutConstant;
        // The cap of 2^40 ms keeps the time_point arithmetic from overflowing on huge products.
        totalDeadline = start + std::chrono::milliseconds(std::min<unsigned long long>(ms, 1ull << 40));
    }
    hasTotal = hasTotal || returnOnFirstBytes;
    const bool hasInterval = limits.readIntervalTimeout != 0 && limits.readIntervalTimeout != SerialTimeouts::kNoWait;
    Clock::time_point lastByte = start;

    for (;;) {
        bool hungUp = false;
        {
            std::lock_guard<std::mutex> queueLock(queueMutex);
            // Only go to the descriptor when the queue cannot serve the read:
            // the frame reader's 1-byte reads then cost no system call.
            if (queueCount < length - bytesRead && !FillQueue(hungUp) && queueCount == 0 && bytesRead == 0)
                return false;
            std::size_t taken = TakeFromQueue(out + bytesRead, length - bytesRead);
            if (taken > 0) {
                bytesRead += taken;
                lastByte = Clock::now();
            }
        }
        // Returning at once still hands back whatever the queue and descriptor had ready, possibly
        // nothing.
        if (bytesRead == length || returnAtOnce || (returnOnFirstBytes && bytesRead > 0))
            return Succeed();
        // Bytes read before a hang-up are delivered with success; the EIO waits for the next call.
        if (hungUp)
            return bytesRead > 0 ? Succeed() : Fail(EIO);

        long long waitMs = kForever;
        if (hasTotal)
            waitMs = MillisecondsUntil(totalDeadline);
        if (hasInterval && bytesRead > 0) {
            long long intervalMs = MillisecondsUntil(lastByte + std::chrono::milliseconds(limits.readIntervalTimeout));
            waitMs = waitMs < 0 ? intervalMs : std::min(waitMs, intervalMs);
        }
        if (waitMs == 0)
            return Succeed();
        int ready = WaitFor(POLLIN, waitMs);
        if (ready < 0)
            return false;
        // A timeout from poll is rechecked against the clocks; if neither deadline has really
        // passed, the loop tries the queue again.
        if (ready == 0 && ((hasTotal && Clock::now() >= totalDeadline)
                || (hasInterval && bytesRead > 0
                    && Clock::now() >= lastByte + std::chrono::milliseconds(limits.readIntervalTimeout))))
            return Succeed();
    }
}

bool SerialDevice::Write(const void* data, std::size_t length, std::size_t& bytesWritten)
{
    return WriteOnLine(kNoLine, data, length, bytesWritten);
}

// Writes all of length or fails, with bytesWritten counting the bytes already sent. The deadline
// works as in Read, e.g. 2 × 100 + 50 gives 250 ms; with both fields 0 there is no limit.
bool SerialDevice::WriteOnLine(unsigned onLine, const void* data, std::size_t length, std::size_t& bytesWritten)
{
    bytesWritten = 0;
    SerialTimeouts limits;
    Operation op(*this, &limits, onLine);
    if (!op)
        return false;
    std::lock_guard<std::mutex> writer(writeMutex);
    const unsigned char* in = static_cast<const unsigned char*>(data);
    const bool hasTotal = limits.writeTotalTimeoutMultiplier != 0 || limits.writeTotalTimeoutConstant != 0;
    unsigned long long totalMs = static_cast<unsigned long long>(limits.writeTotalTimeoutMultiplier) * length
        + limits.writeTotalTimeoutConstant;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::min<unsigned long long>(totalMs, 1ull << 40));

    while (bytesWritten < length) {
        ssize_t sent = ::write(fd, in + bytesWritten, length - bytesWritten);
        if (sent > 0) {
            bytesWritten += static_cast<std::size_t>(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return Fail(errno);
        if (sent == 0)
            return Fail(EIO);
        long long waitMs = hasTotal ? MillisecondsUntil(deadline) : kForever;
        // Checked before waiting, so a deadline already past fails at once rather than polling
        // with 0.
        if (hasTotal && Clock::now() >= deadline)
            return Fail(ETIMEDOUT);
        int ready = WaitFor(POLLOUT, waitMs);
        if (ready < 0)
            return false;
    }
    return Succeed();
}

bool SerialDevice::Flush()
{
    // writeMutex keeps other writes from adding bytes while the driver's output queue drains.
    Operation op(*this);
    if (!op)
        return false;
    std::lock_guard<std::mutex> writer(writeMutex);
    int queued = 0;
    if (ioctl(fd, TIOCOUTQ, &queued) != 0)
        return Succeed();   // no way to tell: the bytes are with the driver
    int rate;
    {
        std::lock_guard<std::mutex> state(stateMutex);
        rate = baudRate > 0 ? baudRate : 9600;
    }
    // Ten bit times per byte (8N1), doubled for slack.
    const long long budgetMs = static_cast<long long>(queued) * 20000 / rate + kFlushGraceMs;
    // Example: 960 bytes at 9600 baud give 960 × 20000 / 9600 = 2000 ms plus the 100 ms grace.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(budgetMs);
    while (queued > 0) {
        if (Clock::now() >= deadline)
            return Fail(ETIMEDOUT);
        // Sleep 1 ms unless Close wakes us first.
        pollfd wake = {wakeFd, POLLIN, 0};
        // wakeFd readiness means Close has begun, so the flush stops rather than hold Close up.
        if (::poll(&wake, 1, 1) > 0)
            return Fail(EBADF);
        if (ioctl(fd, TIOCOUTQ, &queued) != 0)
            return Succeed();
    }
    return Succeed();
}

bool SerialDevice::Purge(bool input, bool output)
{
    Operation op(*this);
    if (!op)
        return false;
    // Empties the program's own queue as well as the kernel's, or bytes already taken from the
    // descriptor would survive the purge; flush failures are not reported.
    if (input) {
        std::lock_guard<std::mutex> queueLock(queueMutex);
        queueHead = 0;
        queueCount = 0;
        tcflush(fd, TCIFLUSH);
    }
    if (output)
        tcflush(fd, TCOFLUSH);
    return Succeed();
}

// The calling thread's error from its own last call; 0 after a success.
int SerialDevice::LastError()
{
    return lastError;
}

std::string SerialDevice::ErrorText(int code)
{
    return std::strerror(code);
}

// Example: "\\.\COM2" loses its prefix, and when no "./COM2" exists it becomes /dev/ttyS1.
// Absolute names pass through; other names are joined to folder, or to "." when folder is empty.
std::string SerialDevice::ResolvePath(const std::string& win32Name, const std::string& folder)
{
    std::string name = win32Name;
    const std::size_t prefixLength = sizeof kWin32DevicePrefix - 1;
    if (name.compare(0, prefixLength, kWin32DevicePrefix) == 0)
        name.erase(0, prefixLength);
    if (name.empty())
        return std::string();
    if (name[0] == '/')
        return name;
    const std::string inFolder = (folder.empty() ? std::string(".") : folder) + "/" + name;
    unsigned long number = 0;
    if (!IsComName(name, number))
        return inFolder;
    if (Exists(inFolder))
        return inFolder;
    // COM numbers start at 1 and ttyS numbers at 0, so COMn maps to ttyS(n-1).
    return "/dev/ttyS" + std::to_string(number - 1);
}

std::string SerialDevice::DescribePath(const std::string& win32Name)
{
    // For messages: makes a relative result absolute from the working folder, dropping a leading
    // "./", and adds the target of a symbolic link.
    std::string path = ResolvePath(win32Name);
    if (path.empty())
        return path;
    if (path[0] != '/') {
        char folder[PATH_MAX];
        if (getcwd(folder, sizeof folder) != nullptr) {
            const std::string relative = path.compare(0, 2, "./") == 0 ? path.substr(2) : path;
            path = std::string(folder) + "/" + relative;
        }
    }
    char target[PATH_MAX];
    // The length is passed explicitly, since readlink writes no terminator; a failure or a
    // non-link leaves the path as it is.
    const ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
    if (length > 0)
        path += " -> " + std::string(target, static_cast<std::size_t>(length));
    return path;
}
