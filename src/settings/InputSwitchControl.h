#pragma once
// How one channel's input coupling is switched: fixed, read from the device
// or set from the PC with one control byte per coupling. Read by the
// acquisition threads, hence atomic fields.
#include <atomic>

#include <wx/string.h>

class ConfigReader;
class wxConfigBase;

// Control type codes of InputSwitchControl and RangeControl.
constexpr int kControlFixed = 0;
constexpr int kControlFromDevice = 1;
constexpr int kControlFromPc = 2;
// Coupling codes.
constexpr int kCouplingDC = 0;
constexpr int kCouplingAC = 1;
constexpr int kCouplingGND = 2;

class InputSwitchControl {
public:
    InputSwitchControl() = default;
    InputSwitchControl(const InputSwitchControl&) = delete;
    InputSwitchControl& operator=(const InputSwitchControl&) = delete;

    InputSwitchControl& Assign(const InputSwitchControl& source);

    // prefix: the channel's group path, e.g. "InputControl/Channel_1/".
    void Read(ConfigReader& config, const wxString& prefix);
    void Write(wxConfigBase& config, const wxString& prefix) const;

    std::atomic<int> ControlType{kControlFromDevice};
    std::atomic<int> FixedType{kCouplingDC};
    std::atomic<int> ControlByteDC{0};
    std::atomic<int> ControlByteAC{0};
    std::atomic<int> ControlByteGND{0};
};
