#include "device/SerialPort.h"

#include "device/FrameSink.h"
#include "log/LogCategory.h"
#include "log/LogHub.h"
#include "platform/ClosingFlag.h"
#include "platform/SerialLineSettings.h"
#include "platform/ThreadName.h"
#include "store/PortActivityListener.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace {
constexpr int kIdleSleepMs = 10;
constexpr int kCloseGraceMs = 20;
const wxString kDevicePrefix = "\\\\.\\";
}  // namespace

SerialPort::SerialPort(FrameSink& sink, PortActivityListener* activityListener, const ClosingFlag& closingFlag)
    : wxThread(wxTHREAD_JOINABLE), frameSink(sink), closing(closingFlag), activity(activityListener)
{
    timeouts.readIntervalTimeout = 20;
    timeouts.readTotalTimeoutMultiplier = 20;
    timeouts.readTotalTimeoutConstant = 20;
    timeouts.writeTotalTimeoutMultiplier = 2;
    timeouts.writeTotalTimeoutConstant = 2;
    started = Create() == wxTHREAD_NO_ERROR && Run() == wxTHREAD_NO_ERROR;
}

SerialPort::~SerialPort()
{
    stopRequested = true;
    readerSignal.Notify();
    device.InterruptWait();
    Close();
    if (started)
        Wait();  // joins even a thread that has already ended
}

wxString SerialPort::NormaliseName(const wxString& name)
{
    wxString normalised = name;
    if (normalised.empty() || normalised[0] != '\\')
        normalised = kDevicePrefix + normalised;
    if (normalised.Last() == ':')
        normalised.RemoveLast();
    return normalised;
}

wxString SerialPort::GetPortName() const
{
    std::lock_guard<std::mutex> lock(nameLock);
    return portName;
}

bool SerialPort::Open(const wxString& name, int baud)
{
    std::lock_guard<std::mutex> life(lifeLock);
    CloseLocked();
    {
        std::lock_guard<std::mutex> lock(nameLock);
        portName = NormaliseName(name);
        lineLoss.clear();
    }
    baudRate = baud;

    bool result = false;
    int failure = 0;
    const std::string deviceName(GetPortName().utf8_str());
    if (device.Open(deviceName)) {
        opened.store(true, std::memory_order_release);
        device.SetupQueues(kInputQueueBytes, kOutputQueueBytes);
        SerialLineSettings line;
        result = device.GetLineSettings(line);
        if (!result)
            failure = SerialDevice::LastError();
        line.baudRate = baud;
        line.outxCtsFlow = false;
        line.outxDsrFlow = false;
        line.dsrSensitivity = false;
        line.dtrControl = SerialDtrControl::Disable;
        line.rtsControl = SerialRtsControl::Disable;
        line.byteSize = 8;
        line.parity = SerialParity::None;
        line.stopBits = 1;
        device.SetLineSettings(line);
        device.SetTimeouts(timeouts);
        LogHub::Write("Serialport Opened.", LogCategory::SerialPort);
    } else {
        failure = SerialDevice::LastError();
    }
    RecordOpenFailure(deviceName, result ? 0 : failure);
    Purge();
    readerSignal.Notify();
    return result;
}

wxString SerialPort::GetOpenFailure() const
{
    std::lock_guard<std::mutex> lock(nameLock);
    return openFailure;
}

void SerialPort::RecordOpenFailure(const std::string& deviceName, int code)
{
    wxString reason;
    if (code != 0) {
        // Where the name led and what the system said: a missing link, a
        // wrong target, a port in use and a missing permission all differ.
        const std::string path = SerialDevice::DescribePath(deviceName);
        reason = wxString::FromUTF8(path.empty() ? "(no device name)" : path) + ": " +
                 wxString::FromUTF8(SerialDevice::ErrorText(code));
    }
    {
        std::lock_guard<std::mutex> lock(nameLock);
        openFailure = reason;
    }
    if (code != 0)
        LogHub::Write(wxString::Format("Serialport Open failed. [%s] %s (error code = %d)",
                                       wxString::FromUTF8(deviceName), reason, code),
                      LogCategory::General);
}

bool SerialPort::Close()
{
    std::lock_guard<std::mutex> life(lifeLock);
    CloseLocked();
    std::lock_guard<std::mutex> lock(nameLock);
    lineLoss.clear();
    return true;
}

wxString SerialPort::GetLineLoss() const
{
    std::lock_guard<std::mutex> lock(nameLock);
    return lineLoss;
}

unsigned SerialPort::GetLine() const
{
    // The flag first: once it shows the port open, the device's line is that
    // line, a later one, or none when the port has been closed since.
    return IsOpen() ? device.GetLine() : SerialDevice::kNoLine;
}

void SerialPort::CloseAfterLineFailure(unsigned line, int code, const char* operation)
{
    if (code == EBADF)
        return;  // closed under the call: by the user, a reopen or an earlier failure
    wxString text;
    {
        // Only the line that failed: the port may have been opened anew meanwhile.
        std::lock_guard<std::mutex> life(lifeLock);
        if (GetLine() != line)
            return;
        CloseLocked();
        text = wxString::Format("Comm port closed:[%s] line lost, %s error: %s", GetPortName(), operation,
                                wxString::FromUTF8(SerialDevice::ErrorText(code)));
        std::lock_guard<std::mutex> lock(nameLock);
        lineLoss = text;
    }
    ++lineLosses;
    LogHub::Write(text + wxString::Format(" (error code = %d)", code), LogCategory::General);
}

void SerialPort::CloseLocked()
{
    if (opened.exchange(false)) {
        wxThread::Sleep(kCloseGraceMs);
        device.Close();
    }
}

bool SerialPort::WriteData(const std::uint8_t* data, int length)
{
    return WriteOnLine(GetLine(), data, length);
}

bool SerialPort::WriteOnLine(unsigned line, const std::uint8_t* data, int length)
{
    if (line == SerialDevice::kNoLine) {
        LogWriteFailure(EBADF);  // closed before the call
        return false;
    }
    if (activity != nullptr)
        activity->OnFrameSent();
    const std::size_t size = length > 0 ? static_cast<std::size_t>(length) : 0;
    LogHub::WriteIfOn(
        LogCategory::SerialPort,
        [&] {
            return wxString::Format("SerialPort::WriteData() Serialport WriteData.  len=%d ", length) +
                   LogHub::ByteText(data, size, 3);
        },
        data, size);
    std::size_t written = 0;
    // The device refuses a line other than `line`: a frame meant for a line
    // that was lost never goes out on the one opened after it.
    if (!device.WriteOnLine(line, data, size, written)) {
        const int code = SerialDevice::LastError();
        CloseAfterLineFailure(line, code, "write");
        LogWriteFailure(code);
        return false;
    }
    device.Flush();
    return true;
}

void SerialPort::LogWriteFailure(int code)
{
    LogHub::Write(wxString::Format("SerialPort::WriteData() WriteFile Error:error code = %d", code),
                  LogCategory::SerialPort);
}

void SerialPort::LogRead(const std::uint8_t* frame, unsigned count)
{
    LogHub::Write(wxString::Format("Serialport ReadData.  len=%d ", count) + LogHub::ByteText(frame, count, 3),
                  LogCategory::SerialPort, frame, count);
}

void SerialPort::Purge()
{
    if (IsOpen())
        device.Purge(true, true);
}

void SerialPort::Flush()
{
    if (IsOpen())
        device.Flush();
}

bool SerialPort::KeepRunning() const
{
    return !stopRequested.load() && !closing.IsSet();
}

wxThread::ExitCode SerialPort::Entry()
{
    NameThisThread("qv-serial");
    while (KeepRunning()) {
        const unsigned line = GetLine();
        if (line != readingLine) {
            // Whatever was half read belongs to a line that is gone; the
            // sink hears of a new line before the first frame it hands over.
            assembler.Reset();
            chunkUsed = chunkCount = 0;
            readingLine = line;
            if (line != SerialDevice::kNoLine)
                frameSink.BeginLine(line);
        }
        if (line == SerialDevice::kNoLine) {
            WaitWhileClosed();
            continue;
        }
        Pump();
        const unsigned partial = assembler.PartialLength();
        if (assembler.DropIfStale(FrameAssembler::Clock::now()))
            LogHub::Write(wxString::Format("SerialPort::Entry() partial frame dropped after silence. "
                                           "recievedLength=%u",
                                           partial),
                          LogCategory::SerialPort);
        WaitForInput();
    }
    return nullptr;
}

void SerialPort::WaitWhileClosed()
{
    if (!IsOpen() && KeepRunning())
        readerSignal.Wait();
}

void SerialPort::WaitForInput()
{
    long long timeoutMs = -1;
    if (assembler.HasPartial()) {
        const auto left = assembler.SilenceEnds() - FrameAssembler::Clock::now();
        // Rounded up, so the wait does not end just before the limit.
        timeoutMs = std::max<long long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(left).count() + 1);
    }
    if (device.WaitForInput(timeoutMs) == SerialDevice::InputWait::HungUp) {
        // Nothing will come, and the line would wake every wait at once.
        wxThread::Sleep(kIdleSleepMs);
    }
}

void SerialPort::Pump()
{
    while (KeepRunning() && IsOpen()) {
        if (assembler.HasFrame())
            HandOver();
        if (chunkUsed == chunkCount) {
            if (chunkCount > 0 && chunkCount < sizeof chunk) {
                // The last read took all the driver held: wait for more
                // rather than ask again at once.
                chunkUsed = chunkCount = 0;
                return;
            }
            std::size_t got = 0;
            // One read's worth at a time: frames are handled while the box
            // still sends, not after a whole burst has been queued.
            if (!device.ReadWaiting(chunk, sizeof chunk, got)) {
                // A hang-up shows only once every byte that came before is queued.
                CloseAfterLineFailure(readingLine, SerialDevice::LastError(), "read");
                return;
            }
            chunkUsed = 0;
            chunkCount = got;
            if (got == 0)
                return;
            logReceived = LogHub::IsOn(LogCategory::SerialPort);
        }
        chunkUsed += assembler.Feed(chunk + chunkUsed, chunkCount - chunkUsed, FrameAssembler::Clock::now());
    }
}

void SerialPort::HandOver()
{
    const std::uint8_t* frame = assembler.Frame();
    const unsigned length = assembler.FrameLength();
    // Each frame is logged twice: as cut from the stream (with its first
    // four bytes) and as handed over (with its first three).
    if (logReceived) {
        LogReceived(frame, length);
        LogRead(frame, length);
    }
    if (activity != nullptr)
        activity->OnFrameReceived();
    // Not for a line closed or opened anew under the read.
    if (readingLine == GetLine())
        frameSink.TakeFrame(frame, length);
    assembler.Take();
}

void SerialPort::LogReceived(const std::uint8_t* frame, unsigned length)
{
    LogHub::Write(wxString::Format("Serialport Recieve new message. recievedLength=%u msg=", length) +
                      LogHub::ByteText(frame, length, 4),
                  LogCategory::SerialPort, frame, length);
}
