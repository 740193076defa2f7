#pragma once
// The COM port that links the PC to the acquisition box. Writes command frames
// synchronously on the caller's thread (the collector thread) and runs a reader
// thread that cuts the incoming bytes into length-prefixed frames and hands
// each to its frame sink on that thread, as soon as it is cut. It knows
// nothing of what the frames mean. Open/Close/Purge come from the GUI thread;
// a hang-up or a read or write error closes the port from the thread that
// met it (a box unplugged is noticed at once, not at the next write).
#include "device/FrameAssembler.h"
#include "platform/ClosingFlag.h"
#include "platform/SerialDevice.h"
#include "platform/SerialTimeouts.h"
#include "platform/WakeSignal.h"

#include <wx/string.h>
#include <wx/thread.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

class FrameSink;
class PortActivityListener;

class SerialPort : public wxThread {
public:
    static constexpr std::size_t kInputQueueBytes = 256000;
    static constexpr std::size_t kOutputQueueBytes = 2400;

    // sink: who takes the received frames, on the reader thread. activity:
    // who is told of each frame sent (on the writing thread) and received
    // (on the reader thread), for the scope's indicators; may be null. Both
    // are fixed for the port's life and must outlive it (the reader thread).
    // closing: the program's closing flag, beside the reader's own stop flag.
    SerialPort(FrameSink& sink, PortActivityListener* activity, const ClosingFlag& closing);
    ~SerialPort() override;

    bool Open(const wxString& name, int baud);
    bool Close();
    bool IsOpen() const { return opened.load(std::memory_order_acquire); }
    // Each opening is a new line (SerialDevice::GetLine): the line open now,
    // SerialDevice::kNoLine while closed. Any thread.
    unsigned GetLine() const;
    wxString GetPortName() const;
    int GetBaudRate() const { return baudRate.load(); }
    // Why the last Open failed: "<device path it led to>: <system's error
    // text>"; empty after an open that succeeded.
    wxString GetOpenFailure() const;
    // The line was found lost (a hang-up or a read or write error: the box
    // unplugged or switched off) and the port closed: the count of such
    // closes in this run, and the message of the last one while the port
    // has stayed closed since ("" once a port is opened or closed by the user).
    unsigned GetLineLossCount() const { return lineLosses.load(); }
    wxString GetLineLoss() const;

    // Writes a frame on the line open at the call, and on no other: when
    // that line is lost and the port opened anew meanwhile, the frame is
    // dropped (false). False also when the port is closed.
    bool WriteData(const std::uint8_t* data, int length);
    // The same on `line` (a GetLine value): the caller's frames go only to
    // the line it has been talking to.
    bool WriteOnLine(unsigned line, const std::uint8_t* data, int length);
    // Runs `act` only while `line` is the line open, with no open or close
    // between that check and the act: what the act does for a line (the
    // reply sequence a command arms) never reaches a line opened after it.
    // False, and nothing run, for any other line. The act holds off Open and
    // Close, so it is short: it writes nothing to the port and sleeps on
    // nothing, but it may take the locks ordered after the life lock (see
    // lifeLock) and so wait for their holders: START's act waits for the
    // settings while an apply on the GUI thread copies them.
    template <typename Act>
    bool DoOnLine(unsigned line, Act&& act)
    {
        std::lock_guard<std::mutex> life(lifeLock);
        if (line == SerialDevice::kNoLine || GetLine() != line)
            return false;
        act();
        return true;
    }
    void Purge();
    void Flush();

    // The name as Open normalises it: "\\.\" in front unless it starts with a
    // backslash, a trailing ':' removed.
    static wxString NormaliseName(const wxString& name);

protected:
    ExitCode Entry() override;

private:
    void CloseLocked();  // lifeLock held
    void RecordOpenFailure(const std::string& deviceName, int code);  // code 0: opened
    // A read or write on `line` failed with `code`: unless the port was
    // closed or opened anew under the call (EBADF, a newer line), closes it,
    // records the loss and logs it. Any thread.
    void CloseAfterLineFailure(unsigned line, int code, const char* operation);
    bool KeepRunning() const;
    // Reads what is waiting and hands over every frame it completes, until
    // the driver holds no more.
    void Pump();
    void HandOver();
    void LogReceived(const std::uint8_t* frame, unsigned length);
    static void LogRead(const std::uint8_t* frame, unsigned count);
    static void LogWriteFailure(int code);
    // The reader's waits, in place of sleeps: for the port to open, and
    // between bursts for bytes or a partial frame's silence limit. Each ends
    // at once on the stop and the closing flags.
    void WaitWhileClosed();
    void WaitForInput();

    FrameSink& frameSink;
    const ClosingFlag& closing;
    SerialDevice device;  // the handle
    // Open and Close exclude each other: a close after a failed write on the
    // collector thread must not meet a reopen from the port dialog half way.
    // DoOnLine's check and act hold it too, so the line stays theirs.
    // Lock order: this life lock first, then the settings' lock
    // (CommonVariables), then a channel's label lock (ChannelControl); the
    // name lock below also comes after it. Kept by one rule: nothing takes
    // the life lock while it holds the settings' lock or a label lock (an
    // apply holds the settings' lock for its copy alone).
    std::mutex lifeLock;
    SerialTimeouts timeouts;
    // Taken after lifeLock when both are held.
    mutable std::mutex nameLock;
    wxString portName;
    wxString openFailure;  // under nameLock
    wxString lineLoss;     // under nameLock
    std::atomic<unsigned> lineLosses{0};
    std::atomic<bool> opened{false};
    std::atomic<int> baudRate{0};
    WakeSignal readerSignal{closing};  // opened, stop
    ClosingWaker lineWaker{closing, [this] { device.InterruptWait(); }};

    // Reader thread only.
    FrameAssembler assembler;
    std::uint8_t chunk[4096] = {};
    std::size_t chunkUsed = 0;
    std::size_t chunkCount = 0;
    bool logReceived = false;  // the SerialPort log category, looked at once per read
    unsigned readingLine = SerialDevice::kNoLine;  // whose bytes the assembler holds

    PortActivityListener* const activity;
    std::atomic<bool> stopRequested{false};
    bool started = false;
};
