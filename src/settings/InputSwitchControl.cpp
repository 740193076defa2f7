/*
 * Copies, loads and saves one channel's coupling-switch settings under a group prefix the caller
 * gives, with the same five keys each way. Read bounds the control type to
 * kControlFixed..kControlFromPc, the fixed coupling to kCouplingDC..kCouplingGND and each control
 * byte to 0..255.
 */
#include "settings/InputSwitchControl.h"

#include "settings/ConfigKey.h"

namespace {
// A control byte must fit in one unsigned byte.
constexpr long kMaxControlByte = 255;
}

InputSwitchControl& InputSwitchControl::Assign(const InputSwitchControl& source) {
    // Self-assignment is skipped; each field is then loaded and stored on its own.
    if (this != &source) {
        ControlType.store(source.ControlType.load());
        FixedType.store(source.FixedType.load());
        ControlByteDC.store(source.ControlByteDC.load());
        ControlByteAC.store(source.ControlByteAC.load());
        ControlByteGND.store(source.ControlByteGND.load());
    }
    return *this;
}

void InputSwitchControl::Read(ConfigReader& config, const wxString& prefix) {
    ConfigKey::Int(config, prefix + "ControlType", ControlType, kControlFixed, kControlFromPc);
    ConfigKey::Index(config, prefix + "FixedType", FixedType, kCouplingDC, kCouplingGND);
    ConfigKey::Int(config, prefix + "ControlByteDC", ControlByteDC, 0, kMaxControlByte);
    ConfigKey::Int(config, prefix + "ControlByteAC", ControlByteAC, 0, kMaxControlByte);
    ConfigKey::Int(config, prefix + "ControlByteGND", ControlByteGND, 0, kMaxControlByte);
}

void InputSwitchControl::Write(wxConfigBase& config, const wxString& prefix) const {
    ConfigKey::WriteInt(config, prefix + "ControlType", ControlType);
    ConfigKey::WriteInt(config, prefix + "FixedType", FixedType);
    ConfigKey::WriteInt(config, prefix + "ControlByteDC", ControlByteDC);
    ConfigKey::WriteInt(config, prefix + "ControlByteAC", ControlByteAC);
    ConfigKey::WriteInt(config, prefix + "ControlByteGND", ControlByteGND);
}
