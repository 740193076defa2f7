#pragma once
// What the acquisition box reported (channels, converters, reference voltage,
// buffer, period limits), the fallback dial positions and the COM port. The
// device-reply thread writes the reported values while other threads read
// them, so the numbers are atomic whole values; ComportName is GUI-only.
#include "settings/SharedPeriod.h"

#include <wx/string.h>

#include <atomic>

class ConfigReader;
class wxConfigBase;

class DeviceConf {
public:
    static constexpr int kConverterBufferSamples = 3840;
    // The rates the port dialog offers, slowest first.
    static constexpr int kBaudRates[] = {38400, 57600, 115200, 230400, 460800};
    static bool IsOfferedBaudRate(int rate);

    DeviceConf() = default;
    DeviceConf(const DeviceConf&) = delete;
    DeviceConf& operator=(const DeviceConf&) = delete;

    DeviceConf& Assign(const DeviceConf& source);

    int GetNumAdcs() const { return ADCs.load(); }
    int GetBufferSize() const { return BufferSize.load(); }
    double GetAref() const { return Aref.load(); }
    // A static table entry: stays valid however often the device reports.
    const PeriodValue& GetFastestPeriod() const { return FastestPeriod.Get(); }
    const PeriodValue& GetSlowestPeriod() const { return SlowestPeriod.Get(); }

    // Group "DeviceConf/": LowerRange, HigherRange, ComportName, ComportBaudrate.
    void Read(ConfigReader& config);
    // A port name as the port dialog lists it: "COM5", "com5:" or "COM5: "
    // name port COM5 on the system such files come from, and read as
    // "COM5:"; blanks of any kind at either end are no part of it, as an
    // editor shows none (UnicodeBlank: "COM5:\u3000", "\u200BCOM5"). Any
    // other name stays as it is.
    static wxString PortNameAsListed(const wxString& name);
    // The ports the port dialog lists, COM1: to COM16:.
    static constexpr int kListedPorts = 16;
    // The listed port at index (0 is "COM1:").
    static wxString ListedPort(int index);
    // The index of the listed port a name names (PortNameAsListed), -1 for
    // a name the dialog cannot select ("COM17", "COM\uFF15", "/dev/ttyS0").
    static int ListedPortIndex(const wxString& name);
    void Write(wxConfigBase& config) const;

    std::atomic<int> Channels{2};
    std::atomic<int> ADCs{8};
    std::atomic<double> Aref{2.5};
    std::atomic<int> BufferSize{8 * kConverterBufferSamples};
    SharedPeriod SlowestPeriod{30};  // 100 S
    SharedPeriod FastestPeriod{20};  // 10 nS
    // Set once the box has reported its configuration in this run (never
    // stored): only then do its values override what presets and edits give.
    std::atomic<bool> Reported{false};
    std::atomic<int> LowerRange{6};
    std::atomic<int> HigherRange{9};
    wxString ComportName{"COM3:"};
    std::atomic<int> ComportBaudrate{230400};
};
