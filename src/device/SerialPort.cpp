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

SerialPort::SerialPort(FrameSink& sink, const ClosingFlag& closingFlag)
    : wxThread(wxTHREAD_JOINABLE), frameSink(sink), closing(closingFlag)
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
        ++openGeneration;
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

void SerialPort::CloseAfterLineFailure(unsigned generation, int code, const char* operation)
{
    if (code == EBADF)
        return;  // closed under the call: by the user, a reopen or an earlier failure
    wxString text;
    {
        // Only the line that failed: the port may have been opened anew meanwhile.
        std::lock_guard<std::mutex> life(lifeLock);
        if (openGeneration.load() != generation || !IsOpen())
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
    if (PortActivityListener* listener = activity.load())
        listener->OnFrameSent();
    const std::size_t size = length > 0 ? static_cast<std::size_t>(length) : 0;
    LogHub::WriteIfOn(
        LogCategory::SerialPort,
        [&] {
            return wxString::Format("SerialPort::WriteData() Serialport WriteData.  len=%d ", length) +
                   LogHub::ByteText(data, size, 3);
        },
        data, size);
    const unsigned generation = openGeneration.load();
    std::size_t written = 0;
    if (!device.Write(data, size, written)) {
        const int code = SerialDevice::LastError();
        CloseAfterLineFailure(generation, code, "write");
        LogHub::Write(wxString::Format("SerialPort::WriteData() WriteFile Error:error code = %d", code),
                      LogCategory::SerialPort);
        return false;
    }
    device.Flush();
    return true;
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
        if (!IsOpen() || seenGeneration != openGeneration.load()) {
            // Whatever was half read belongs to a link that is gone.
            assembler.Reset();
            chunkUsed = chunkCount = 0;
            seenGeneration = openGeneration.load();
            if (!IsOpen())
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
            const unsigned generation = openGeneration.load();
            std::size_t got = 0;
            // One read's worth at a time: frames are handled while the box
            // still sends, not after a whole burst has been queued.
            if (!device.ReadWaiting(chunk, sizeof chunk, got)) {
                // A hang-up shows only once every byte that came before is queued.
                CloseAfterLineFailure(generation, SerialDevice::LastError(), "read");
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
    // Both lines, as the log panel has always shown a frame received and read.
    if (logReceived) {
        LogReceived(frame, length);
        LogRead(frame, length);
    }
    if (PortActivityListener* listener = activity.load())
        listener->OnFrameReceived();
    // Not for a line closed or opened anew under the read.
    if (seenGeneration == openGeneration.load())
        frameSink.TakeFrame(frame, length);
    assembler.Take();
}

void SerialPort::LogReceived(const std::uint8_t* frame, unsigned length)
{
    LogHub::Write(wxString::Format("Serialport Recieve new message. recievedLength=%u msg=", length) +
                      LogHub::ByteText(frame, length, 4),
                  LogCategory::SerialPort, frame, length);
}
