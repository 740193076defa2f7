/*
 * Holds the device settings' static helpers and their load and save. Port names are put into the
 * "COMn:" form the port dialog lists, and listed ports are mapped to and from the indices 0..15.
 * Assign copies every field one by one, since the copy constructor and copy assignment are
 * deleted. Read and Write handle the same four keys of the "DeviceConf/" group: both dial
 * positions, the port name and the baud rate. The values the box reports are therefore never
 * loaded or saved here.
 */
#include "settings/DeviceConf.h"

#include "settings/ConfigKey.h"
#include "settings/RangeControl.h"

#include <algorithm>
#include <climits>
#include <iterator>

namespace {
const char* const kGroup = "DeviceConf/";
}

bool DeviceConf::IsOfferedBaudRate(int rate) {
    // A linear search over the five offered rates; any other value, 9600 for one, gives false.
    return std::find(std::begin(kBaudRates), std::end(kBaudRates), rate) != std::end(kBaudRates);
}

wxString DeviceConf::PortNameAsListed(const wxString& name) {
    const wxString trimmed = ConfigKey::ShownPart(name);
    // The part after the first three characters must be ASCII digits, with one trailing colon
    // allowed. "com5:" gives number "5" and the result "COM5:"; "COM:" leaves number empty and
    // fails the digit test.
    wxString number = trimmed.Mid(3);
    if (number.EndsWith(":"))
        number.RemoveLast();
    const bool digits =
        !number.empty() && std::all_of(number.begin(), number.end(), [](wxUniChar c) { return c >= '0' && c <= '9'; });
    // A failing prefix or number returns the input exactly as given, not the trimmed text.
    if (!trimmed.Left(3).IsSameAs("COM", false) || !digits)
        return name;
    return "COM" + number + ":";
}

wxString DeviceConf::ListedPort(int index) {
    return wxString::Format("COM%d:", index + 1);
}

int DeviceConf::ListedPortIndex(const wxString& name) {
    // Normalised first, so "com5" and "COM5:" both match index 4. "COM17" becomes "COM17:",
    // matches none of the 16 names and gives -1.
    const wxString listed = PortNameAsListed(name);
    for (int index = 0; index < kListedPorts; ++index)
        if (ListedPort(index) == listed)
            return index;
    return -1;
}

DeviceConf& DeviceConf::Assign(const DeviceConf& source) {
    if (this == &source)
        return *this;
    // Each atomic is loaded and stored on its own, so the copy is field by field and not one
    // snapshot of the whole object.
    Channels.store(source.Channels.load());
    ADCs.store(source.ADCs.load());
    Aref.store(source.Aref.load());
    BufferSize.store(source.BufferSize.load());
    Reported.store(source.Reported.load());
    SlowestPeriod = source.SlowestPeriod;
    FastestPeriod = source.FastestPeriod;
    LowerRange.store(source.LowerRange.load());
    HigherRange.store(source.HigherRange.load());
    ComportName = source.ComportName;
    ComportBaudrate.store(source.ComportBaudrate.load());
    return *this;
}

void DeviceConf::Read(ConfigReader& config) {
    const wxString group(kGroup);
    // Dial positions: never beyond the largest dial.
    ConfigKey::Index(config, group + "LowerRange", LowerRange, 0, RangeControl::kMaxPositions - 1);
    ConfigKey::Index(config, group + "HigherRange", HigherRange, 0, RangeControl::kMaxPositions - 1);
    wxString port;
    if (ConfigKey::ReadText(config, group + "ComportName", port))
        ComportName = PortNameAsListed(port);
    // Only a rate the port dialog can show and open with.
    const wxString rateKey = group + "ComportBaudrate";
    long rate = 0;
    if (ConfigKey::ReadLong(config, rateKey, rate)) {
        // The rate <= INT_MAX test keeps the cast to int exact where long is wider. A rate that is
        // read but not offered goes to config.Refuse, and ComportBaudrate keeps its value. When
        // ReadLong fails, nothing changes.
        if (rate > 0 && rate <= INT_MAX && IsOfferedBaudRate(static_cast<int>(rate)))
            ComportBaudrate = static_cast<int>(rate);
        else
            config.Refuse(rateKey);
    }
}

void DeviceConf::Write(wxConfigBase& config) const {
    const wxString group(kGroup);
    ConfigKey::WriteInt(config, group + "LowerRange", LowerRange);
    ConfigKey::WriteInt(config, group + "HigherRange", HigherRange);
    ConfigKey::WriteText(config, group + "ComportName", ComportName);
    ConfigKey::WriteInt(config, group + "ComportBaudrate", ComportBaudrate);
}
