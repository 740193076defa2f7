#include "settings/RangeControlSeg.h"

#include "settings/ConfigKey.h"

#include <algorithm>

namespace {
constexpr int kStateBits = RangeControlSeg::kStates - 1;
}

RangeControlSeg& RangeControlSeg::Assign(const RangeControlSeg& source) {
    if (this == &source)
        return *this;
    numControlBits = source.numControlBits;
    controlBitPosition = source.controlBitPosition;
    controlBitMask = source.controlBitMask;
    memo = source.memo;
    controlFlag_1 = source.controlFlag_1;
    controlFlag_2 = source.controlFlag_2;
    controlFlag_3 = source.controlFlag_3;
    controlFlag_4 = source.controlFlag_4;
    controlFlag_5 = source.controlFlag_5;
    controlFlag_6 = source.controlFlag_6;
    for (int s = 0; s < kStates; ++s)
        Elements[s].Assign(source.Elements[s]);
    return *this;
}

int RangeControlSeg::StateOf(int controlByte) const {
    // A mask wider than three bits above the position would select a ninth
    // state; only the field's low three bits choose one of the eight.
    const int shift = std::clamp(controlBitPosition, 0, kMaxBitPosition);
    return ((controlByte & controlBitMask) >> shift) & kStateBits;
}

void RangeControlSeg::Read(ConfigReader& config, const wxString& prefix) {
    ConfigKey::Index(config, prefix + "numControlBits", numControlBits, 0, kMaxBits);
    ConfigKey::Index(config, prefix + "controlBitPosition", controlBitPosition, 0, kMaxBitPosition);
    ConfigKey::Int(config, prefix + "controlBitMask", controlBitMask, 0, kMaxMask);
    ConfigKey::Text(config, prefix + "memo", memo);
    ConfigKey::Bool(config, prefix + "controlFlag_1", controlFlag_1);
    ConfigKey::Bool(config, prefix + "controlFlag_2", controlFlag_2);
    ConfigKey::Bool(config, prefix + "controlFlag_3", controlFlag_3);
    ConfigKey::Bool(config, prefix + "controlFlag_4", controlFlag_4);
    ConfigKey::Bool(config, prefix + "controlFlag_5", controlFlag_5);
    ConfigKey::Bool(config, prefix + "controlFlag_6", controlFlag_6);
    for (int k = 1; k <= kStates; ++k)
        Elements[k - 1].Read(config, prefix + wxString::Format("Element_%d/", k));
}

void RangeControlSeg::Write(wxConfigBase& config, const wxString& prefix) const {
    ConfigKey::WriteInt(config, prefix + "numControlBits", numControlBits);
    ConfigKey::WriteInt(config, prefix + "controlBitPosition", controlBitPosition);
    ConfigKey::WriteInt(config, prefix + "controlBitMask", controlBitMask);
    ConfigKey::WriteText(config, prefix + "memo", memo);
    ConfigKey::WriteBool(config, prefix + "controlFlag_1", controlFlag_1);
    ConfigKey::WriteBool(config, prefix + "controlFlag_2", controlFlag_2);
    ConfigKey::WriteBool(config, prefix + "controlFlag_3", controlFlag_3);
    ConfigKey::WriteBool(config, prefix + "controlFlag_4", controlFlag_4);
    ConfigKey::WriteBool(config, prefix + "controlFlag_5", controlFlag_5);
    ConfigKey::WriteBool(config, prefix + "controlFlag_6", controlFlag_6);
    for (int k = 1; k <= kStates; ++k)
        Elements[k - 1].Write(config, prefix + wxString::Format("Element_%d/", k));
}
