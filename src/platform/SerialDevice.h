#pragma once
// A serial device on POSIX termios that offers what the frame reader needs of the
// Win32 comm calls: open by Win32 name, line settings, time-outs, bytes-waiting
// count, read, write, flush, purge, close and a per-thread last error.
//
// The line is always raw: no echo, no signals, no CR/LF translation, no XON/XOFF
// unless asked for, so every byte value passes unchanged. Bytes are taken from
// the descriptor in bulk into a user-space input queue (SetupQueues) and small
// reads are served from it.
//
// Thread use: any thread may call any method at any time. One read and one write
// may run at the same time (the reader thread and the sending thread); Close
// wakes a waiting read or write, waits until none is in progress and only then
// closes the descriptor. On failure a method returns false and sets LastError()
// of the calling thread (an errno value).
#include "platform/SerialLineSettings.h"
#include "platform/SerialTimeouts.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

class SerialDevice {
public:
    SerialDevice();
    ~SerialDevice();                       // closes the device
    SerialDevice(const SerialDevice&) = delete;
    SerialDevice& operator=(const SerialDevice&) = delete;

    // CreateFileA: opens the device for reading and writing, exclusively (a
    // second open of the same device fails with EBUSY). win32Name is resolved
    // with ResolvePath. Fails when the path does not exist (ENOENT), is not a
    // terminal (ENOTTY) or is in use. Closes a device already open first. The
    // line is put in raw mode at once; the input queue starts at 4096 bytes.
    bool Open(const std::string& win32Name);
    bool IsOpen() const;
    // Each successful Open begins a new line, numbered from 1 up: a caller
    // that names the line it means (WriteOnLine) never reaches one opened
    // after it. The line open now; kNoLine while closed. Any thread.
    static constexpr unsigned kNoLine = 0;
    unsigned GetLine() const { return line.load(); }

    // SetupComm: sizes the user-space input queue (bytes queued are kept up to
    // the new size). The output queue size is accepted and not used: the
    // kernel's own buffer stands in for it.
    bool SetupQueues(std::size_t inputQueueBytes, std::size_t outputQueueBytes);

    // GetCommState / SetCommState. SetLineSettings fails with EINVAL for a
    // rate or format termios cannot express and then changes nothing.
    bool GetLineSettings(SerialLineSettings& settings);
    bool SetLineSettings(const SerialLineSettings& settings);

    // SetCommTimeouts / GetCommTimeouts.
    bool SetTimeouts(const SerialTimeouts& timeouts);
    SerialTimeouts GetTimeouts() const;

    // ClearCommError: moves whatever the descriptor holds into the input queue
    // and reports how many bytes are queued. Fails (EIO) only when the queue is
    // empty and the other side has hung up, so queued bytes are never lost.
    bool ClearErrors(std::size_t* bytesWaiting);

    // The frame reader's read, without waiting: the bytes queued, else what one
    // read of the descriptor gives (at most `length`; 0 when nothing waits).
    // One read's worth at a time lets the reader cut frames while the box is
    // still sending, instead of queuing a whole burst first. Fails like
    // ClearErrors (EIO once nothing is queued and the other side hung up) and
    // with EBADF when the device is closed.
    bool ReadWaiting(void* buffer, std::size_t length, std::size_t& bytesRead);

    // ReadFile: reads up to `length` bytes, waiting as the time-outs say.
    // Succeeds with bytesRead < length (0 included) when a time-out ends the
    // wait. Fails with EIO when nothing is queued and the other side hung up,
    // with EBADF when the device is closed (also by a Close during the wait).
    bool Read(void* buffer, std::size_t length, std::size_t& bytesRead);

    // WriteFile: writes all `length` bytes within the write time-outs. Unlike
    // the Win32 call, a write the time-out cuts short fails (ETIMEDOUT) with
    // bytesWritten telling how far it got, so a caller never takes half a
    // frame for a sent one. A write after the other side closed fails (EIO).
    bool Write(const void* data, std::size_t length, std::size_t& bytesWritten);
    // Write, only while `onLine` is the line open: a line closed or opened
    // anew before the write begins gets none of it (EBADF), and Close waits
    // for a write under way, so nothing reaches a later line.
    bool WriteOnLine(unsigned onLine, const void* data, std::size_t length, std::size_t& bytesWritten);

    // FlushFileBuffers: waits until the output has left the driver, at most
    // the time the queued bytes take at the line rate plus 100 ms (ETIMEDOUT).
    bool Flush();

    // PurgeComm with PURGE_RXCLEAR / PURGE_TXCLEAR: drops unread input (queue
    // and driver) and unsent output.
    bool Purge(bool input, bool output);

    // CloseHandle. Closing a closed device fails with EBADF.
    bool Close();

    // What ended a WaitForInput.
    enum class InputWait {
        Ready,        // bytes are queued or on the descriptor
        TimedOut,
        Interrupted,  // InterruptWait was called (before or during the wait)
        HungUp,       // the other side has gone or the line failed; nothing will come
        Closed,       // not open, or closed during the wait
    };
    // The reader's wait for bytes, in place of a sleep: at most timeoutMs
    // (-1: no limit).
    InputWait WaitForInput(long long timeoutMs);
    // Any thread: ends a WaitForInput under way, or the next one.
    void InterruptWait();

    // GetLastError: the error of the calling thread's last failed call on any
    // SerialDevice (0 when none); ErrorText gives the system's message for it.
    static int LastError();
    static std::string ErrorText(int code);

    // The path a Win32 device name opens, looked up relative to `folder`:
    // "\\.\COMn" gives "<folder>/COMn" when that name exists (a symlink to the
    // real device, beside the settings file), else "/dev/ttyS<n-1>"; a name
    // after the "\\.\" prefix that starts with '/' is used as it is; any other
    // name is looked up in `folder`. An empty name gives "" (open fails).
    // The "\\.\" prefix is optional; "COM" is matched in any letter case.
    static std::string ResolvePath(const std::string& win32Name, const std::string& folder = ".");
    // For messages: the path ResolvePath gives in the current folder, made
    // absolute, followed by " -> target" when it is a symlink, so that a user
    // sees which device a COM name leads to ("" for an empty name).
    static std::string DescribePath(const std::string& win32Name);

    // The path the device was opened on ("" when closed).
    std::string GetPath() const;

private:
    class Operation;                      // one read, write, ... in progress

    // Fails (EBADF) when closed, or when onLine is not kNoLine and not the line open.
    bool BeginOperation(SerialTimeouts* timeoutsNow = nullptr, unsigned onLine = kNoLine);
    void EndOperation();
    void CloseLocked(std::unique_lock<std::mutex>& state);
    bool FillQueue(bool& hungUp);         // caller holds queueMutex; false on a hard error
    std::size_t TakeFromQueue(unsigned char* out, std::size_t length);  // caller holds queueMutex
    // Waits for the descriptor; 1 ready, 0 time-out, -1 woken by Close or failed.
    int WaitFor(short events, long long timeoutMs);

    std::mutex lifeMutex;                 // serialises Open and Close

    // Descriptor life: fd, wakeFd and path change only while no operation runs.
    mutable std::mutex stateMutex;
    std::condition_variable idle;
    int fd = -1;
    int wakeFd = -1;                      // eventfd that Close signals to end waits
    int interruptFd = -1;                 // eventfd of InterruptWait, for the device's life
    bool closing = false;
    int activeOperations = 0;
    std::string path;
    std::atomic<unsigned> line{kNoLine};  // changed under stateMutex, read anywhere
    unsigned linesOpened = 0;
    SerialTimeouts timeouts;
    int baudRate = 9600;
    SerialDtrControl dtrControl = SerialDtrControl::Enable;
    SerialRtsControl rtsControl = SerialRtsControl::Enable;

    std::mutex readMutex;                 // one reader at a time
    std::mutex writeMutex;                // one writer at a time

    // Input queue: a ring of queue.size() bytes.
    std::mutex queueMutex;
    std::vector<unsigned char> queue;
    std::size_t queueHead = 0;
    std::size_t queueCount = 0;
};
