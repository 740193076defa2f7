#pragma once
// Speaks the acquisition box's protocol. Its send operations build each
// command frame and write it through the SerialPort on the collector thread;
// the serial reader thread hands each reply frame, as it is cut, straight to
// its DataWatcher (no thread between them: a run's last block reaches the
// collector one wake-up sooner). Also forwards the port operations the
// collector offers the port dialog (GUI thread). What it reads (settings,
// display mode, sample store) comes from the objects it is built with.
//
// Its commands are for one line of the port (UseLine): a command for a line
// that has been lost or replaced changes nothing, neither the reply sequence
// nor the store, and goes out on no line. What a command does to the
// sequence and the store happens in one step with the check of its line
// (SerialPort::DoOnLine): a line opened in between is never armed.
#include "device/DataWatcher.h"
#include "device/DeviceCommands.h"
#include "device/SerialPort.h"

#include <wx/string.h>

#include <utility>

class ClosingFlag;
class CommonVariables;
class PortActivityListener;
struct CommandFrame;
struct ReplyFlags;
struct ScopeState;

class DataHandler : public DeviceCommands {
public:
    // activity: who is told of frames sent and received (may be null); it
    // and the objects above outlive the handler. closing: the program's
    // closing flag, handed on to the serial reader.
    DataHandler(ReplyFlags& flags, CommonVariables& settings, ScopeState& state, PortActivityListener* activity,
                const ClosingFlag& closing);

    bool IsPortOpen() const override { return port.IsOpen(); }
    unsigned GetOpenLine() const override { return port.GetLine(); }
    void UseLine(unsigned line) override { commandLine = line; }
    // The port is open and the reader has begun its line (the reply
    // sequence is reset for it): commands may go out. Any thread.
    bool IsLineReady() const;
    bool OpenPort(const wxString& name, int baud) { return port.Open(name, baud); }
    void ClosePort() { port.Close(); }
    int GetBaudRate() const { return port.GetBaudRate(); }
    wxString GetPortName() const { return port.GetPortName(); }
    wxString GetOpenFailure() const { return port.GetOpenFailure(); }
    unsigned GetLineLossCount() const { return port.GetLineLossCount(); }
    wxString GetLineLoss() const { return port.GetLineLoss(); }

    void SendNullMessage(unsigned count) override;
    void SendResetAll() override;
    void SendGetConf() override;
    void SendGetSettings() override;
    void SendRangeSwitch(std::uint8_t r1, std::uint8_t s1, std::uint8_t p1, std::uint8_t r2, std::uint8_t s2,
                         std::uint8_t p2) override;
    void SendStartSampling(const PeriodValue& period, int tm, int tl, int du, int delay, int count) override;
    void SendStopSampling() override;

private:
    // The line the commands are for is still the open one.
    bool OnCommandLine() const;
    // Runs what a command does to the reply sequence or the store while its
    // line is the open one; false, and nothing done, otherwise.
    template <typename Act>
    bool ActOnCommandLine(Act&& act)
    {
        return port.DoOnLine(commandLine, std::forward<Act>(act));
    }
    void Write(const CommandFrame& frame);
    int DisplayMode() const;

    CommonVariables& settings;
    ScopeState& state;
    // Before the port: the port's reader thread, which feeds the watcher,
    // ends before the watcher goes.
    DataWatcher watcher;
    SerialPort port;
    unsigned commandLine = SerialDevice::kNoLine;  // the stepping thread's own
};
