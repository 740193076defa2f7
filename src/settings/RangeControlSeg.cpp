/*
 * Copies, loads and saves one control-byte bit field and maps a control byte to one of its eight
 * states. The stage flags go through the kStageFlags table of keys and member pointers, in the
 * order RangeControlElement uses for its factors, so flag k and StageRatio(k) name the same stage.
 * The states are saved as eight element groups below the segment's prefix.
 */
#include "settings/RangeControlSeg.h"

#include "settings/ConfigKey.h"
#include "settings/StageField.h"

#include <algorithm>

namespace {
// Seven: the mask that keeps a field value within the eight states.
constexpr int kStateBits = RangeControlSeg::kStates - 1;

// The flags of the stages a part's states set (attenuators 1..3, then
// amplifiers 1..3) with their keys, in the file's order.
const StageField<RangeControlSeg, bool> kStageFlags[RangeControlElement::kStages] = {
    {"controlFlag_1", &RangeControlSeg::controlFlag_1}, {"controlFlag_2", &RangeControlSeg::controlFlag_2},
    {"controlFlag_3", &RangeControlSeg::controlFlag_3}, {"controlFlag_4", &RangeControlSeg::controlFlag_4},
    {"controlFlag_5", &RangeControlSeg::controlFlag_5}, {"controlFlag_6", &RangeControlSeg::controlFlag_6}};

}  // namespace

RangeControlSeg& RangeControlSeg::Assign(const RangeControlSeg& source) {
    if (this == &source)
        return *this;
    numControlBits = source.numControlBits;
    controlBitPosition = source.controlBitPosition;
    controlBitMask = source.controlBitMask;
    memo = source.memo;
    // Walks kStageFlags, the same six flags that Read and Write handle.
    for (const auto& stage : kStageFlags)
        this->*stage.member = source.*stage.member;
    for (int s = 0; s < kStates; ++s)
        Elements[s].Assign(source.Elements[s]);
    return *this;
}

int RangeControlSeg::StateOf(int controlByte) const {
    // A mask wider than three bits above the position would select a ninth
    // state; only the field's low three bits choose one of the eight.
    const int shift = std::clamp(controlBitPosition, 0, kMaxBitPosition);
    // Example: mask 0x38, position 3, byte 0x2A: 0x2A & 0x38 = 0x28, shifted right by 3 gives 5.
    // The clamp repeats Read's limit because the fields are public and can be set elsewhere.
    return ((controlByte & controlBitMask) >> shift) & kStateBits;
}

bool& RangeControlSeg::StageFlag(int stage) { return this->*StageMember(kStageFlags, stage); }

bool RangeControlSeg::StageFlag(int stage) const { return this->*StageMember(kStageFlags, stage); }

void RangeControlSeg::Read(ConfigReader& config, const wxString& prefix) {
    // numControlBits is only loaded, saved and copied here; StateOf goes by the mask and position
    // alone.
    ConfigKey::Index(config, prefix + "numControlBits", numControlBits, 0, kMaxBits);
    ConfigKey::Index(config, prefix + "controlBitPosition", controlBitPosition, 0, kMaxBitPosition);
    ConfigKey::Int(config, prefix + "controlBitMask", controlBitMask, 0, kMaxMask);
    ConfigKey::Text(config, prefix + "memo", memo);
    for (const auto& stage : kStageFlags)
        ConfigKey::Bool(config, prefix + stage.key, this->*stage.member);
    // All eight states are read, whatever numControlBits holds.
    RangeControlElement::ReadGroups(config, prefix, Elements, kStates);
}

void RangeControlSeg::Write(wxConfigBase& config, const wxString& prefix) const {
    ConfigKey::WriteInt(config, prefix + "numControlBits", numControlBits);
    ConfigKey::WriteInt(config, prefix + "controlBitPosition", controlBitPosition);
    ConfigKey::WriteInt(config, prefix + "controlBitMask", controlBitMask);
    ConfigKey::WriteText(config, prefix + "memo", memo);
    for (const auto& stage : kStageFlags)
        ConfigKey::WriteBool(config, prefix + stage.key, this->*stage.member);
    RangeControlElement::WriteGroups(config, prefix, Elements, kStates);
}
