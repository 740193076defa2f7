/*
 * Builds the two fixed twelve-entry element tables once and writes the "V1 default" and "V2
 * default" presets into a CommonVariables object. Each Apply function sets the display record
 * through SetDisplay, then the input-switch and range records of both channels. V1 treats both
 * channels alike, copies its table into each range and sets NumControlDevide to 0. V2 fills
 * channel 0's range and bit-field segments, then copies them onto channel 1 with Assign, so
 * channel 0 must be complete before each copy.
 */
#include "settings/BuiltinPresets.h"

#include "settings/CommonVariables.h"
#include "settings/RangeTypeParam.h"

#include <array>

namespace {

struct ElementTables {
    RangeControlElement v1[kDefaultElementCount] = {
        {0, 0, 0, 2, 1, 1, 10, 3, 40},   {0, 0, 0, 2, 1, 2, 10, 3, 40},
        {0, 0, 0, 2, 1, 4, 10, 3, 40},   {0, 0, 0, 2, 1, 1, 1, 3, 40},
        {0, 0, 0, 2, 1, 2, 1, 3, 40},    {0, 0, 0, 2, 1, 4, 1, 3, 40},
        {0, 0, 0, 2, 10, 1, 1, 3, 40},   {0, 0, 0, 2, 10, 2, 1, 3, 40},
        {0, 0, 0, 2, 10, 4, 1, 3, 40},   {0, 0, 0, 2, 100, 1, 1, 3, 40},
        {0, 0, 0, 2, 100, 2, 1, 3, 40},  {0, 0, 0, 2, 100, 4, 1, 3, 40},
    };
    RangeControlElement v2[kDefaultElementCount] = {
        {0x17, 0, 1, 2, 1, 1, 10, 4, 10}, {0x1B, 0, 1, 2, 1, 1, 10, 2, 10},
        {0x1F, 0, 1, 2, 1, 1, 10, 1, 10}, {0x07, 0, 1, 2, 1, 1, 10, 4, 1},
        {0x0B, 0, 1, 2, 1, 1, 10, 2, 1},  {0x0F, 0, 1, 2, 1, 1, 10, 1, 1},
        {0x06, 0, 1, 2, 1, 1, 1, 4, 1},   {0x0A, 0, 1, 2, 1, 1, 1, 2, 1},
        {0x0E, 0, 1, 2, 1, 1, 1, 1, 1},   {0x06, 0, 1, 2, 1, 1, 1, 1, 1},
        {0x06, 0, 1, 2, 1, 1, 1, 1, 1},   {0x06, 0, 1, 2, 1, 1, 1, 1, 1},
    };
};

// A function-local static: built on the first call, which C++ makes safe across threads, and
// read-only afterwards.
const ElementTables& Tables() {
    static const ElementTables tables;
    return tables;
}

// GridY, the three scale styles, the speed bound of 100 and HighXySize 5040 are the same in both
// presets. All three low sizes take one value: V1 passes 23040, V2 passes 30720.
void SetDisplay(DispControl& disp, int holdOff, int gridX, int highBuff, int highSingle, int lowSize) {
    disp.HoldOff = holdOff;
    disp.GridX = gridX;
    disp.GridY = 8;
    disp.MajorScale = DispControl::kScaleDashed;
    disp.MinorScale = DispControl::kScaleSolid;
    disp.DivScale = DispControl::kTicksWithMinor;
    disp.HighLowSpeedBound = 100;
    disp.HighBuffSize = highBuff;
    disp.HighSingleSize = highSingle;
    disp.HighXySize = 5040;
    disp.LowBuffSize = lowSize;
    disp.LowSingleSize = lowSize;
    disp.LowXySize = lowSize;
}

// The stages a field's states set: attenuators 1..3, then amplifiers 1..3.
using StageFlags = std::array<bool, RangeControlElement::kStages>;

// The mask is taken as given rather than derived from bits and position, so a change to one of the
// three must be matched by hand in the others.
void SetSegment(RangeControlSeg& seg, int bits, int position, int mask, const char* memo, const StageFlags& flags) {
    seg.numControlBits = bits;
    seg.controlBitPosition = position;
    seg.controlBitMask = mask;
    seg.memo = wxString::FromUTF8(memo);
    for (int stage = 0; stage < RangeControlElement::kStages; ++stage)
        seg.StageFlag(stage) = flags[stage];
}

// Splits the control byte into four fields: 2 bits at 0 (mask 0x03), 2 bits at 2 (0x0C), 3 bits at
// 4 (0x70) and 1 bit at 7 (0x80). Each mask equals ((1 << bits) - 1) << position, for example
// 0b111 << 4 = 0x70.
void ApplyV2BitFields(RangeControlDefs& defs) {
    defs.NumControlDevide = 4;
    RangeControlSeg& amp = defs.Segments[0];
    RangeControlSeg& attenuator = defs.Segments[1];
    RangeControlSeg& adc = defs.Segments[2];
    SetSegment(amp, 2, 0, 0x03, "初段１０倍アンプ切替", {false, false, false, true, false, false});
    SetSegment(attenuator, 2, 2, 0x0C, "アッテネータ制御", {true, false, false, false, true, false});
    SetSegment(adc, 3, 4, 0x70, "ADC Channel 制御", {false, false, false, false, false, true});
    // The fourth field's flags and states are left as they are.
    defs.Segments[3].numControlBits = 1;
    defs.Segments[3].controlBitPosition = 7;
    defs.Segments[3].controlBitMask = 0x80;
    defs.Segments[3].memo = "NOT AVAILABLE";

    // State 0 of the first field gets a ratio of 1.0 on every stage, zero polarity, unsigned data
    // and no memo. Only state 3 gets the gain of 10.
    RangeControlElement& ampOff = amp.Elements[0];
    ampOff.Polarity = 0;
    ampOff.SignedData = 0;
    for (int stage = 0; stage < RangeControlElement::kStages; ++stage)
        ampOff.StageRatio(stage) = 1.0;
    ampOff.memo.clear();
    amp.Elements[3].AmpGain1 = 10;
    amp.Elements[3].memo = wxString::FromUTF8("１０倍アンプ有効");

    // State 0 keeps its memo; only its ratio and gain are set.
    attenuator.Elements[0].AttnRatio1 = 2;
    attenuator.Elements[0].AmpGain2 = 1;
    static const char* const kAttenuatorMemos[] = {
        nullptr, "1-2-5ステップ　×4倍", "1-2-5ステップ　×2倍", "1-2-5ステップ　×1倍"};
    static const double kAttenuatorGains[] = {1, 4, 2, 1};
    // The loop starts at 1, so the null entry at index 0 of kAttenuatorMemos is never passed to
    // FromUTF8; it only keeps the indices in step with the states. States 1 to 3 get gains 4, 2
    // and 1.
    for (int s = 1; s < 4; ++s) {
        attenuator.Elements[s].AttnRatio1 = 2;
        attenuator.Elements[s].AmpGain2 = kAttenuatorGains[s];
        attenuator.Elements[s].memo = wxString::FromUTF8(kAttenuatorMemos[s]);
    }

    struct AdcState { bool setSigned; double gain; const char* memo; };
    static const AdcState kAdcStates[RangeControlSeg::kStates] = {
        {true, 1, "差動入力 ADC0-ADC1 ×1倍"},
        {true, 10, "差動入力 ADC1-ADC0 ×10倍"},
        {true, 200, "差動入力 ADC1-ADC0　×200倍"},
        {false, 1, "シングルエンド入力 0ADC ×1倍"},
        {true, 1, "差動入力 1-1 ×1倍 OFFSET"},
        {true, 10, "差動入力 0-0 ×10倍 OFFSET"},
        {true, 200, "差動入力 0-0　×200倍 OFFSET"},
        {false, 1, "シングルエンド入力 ADC1 ×1倍"},
    };
    // Every state gets its gain and memo. SignedData is only raised to 1, never cleared, so the
    // single-ended states keep whatever value they had before.
    for (int s = 0; s < RangeControlSeg::kStates; ++s) {
        RangeControlElement& state = adc.Elements[s];
        if (kAdcStates[s].setSigned)
            state.SignedData = 1;
        state.AmpGain3 = kAdcStates[s].gain;
        state.memo = wxString::FromUTF8(kAdcStates[s].memo);
    }
}

}  // namespace

// Calling both accessors forces their static tables to be built now instead of at first use.
void BuildBuiltinRangeTables() {
    Tables();
    RangeTypeTable();
}

// The pointers refer to the static tables and stay valid for the rest of the run.
const RangeControlElement* V1DefaultElements() { return Tables().v1; }
const RangeControlElement* V2DefaultElements() { return Tables().v2; }

// Uses hold-off 50 and grid 10. Range control and input switching come from the device, and the
// coupling is DC. All twelve positions are copied from the V1 table.
void ApplyV1Defaults(CommonVariables& target) {
    SetDisplay(target.dispControl, 50, 10, 840, 840, 23040);
    for (int ch = 0; ch < CommonVariables::kChannels; ++ch) {
        target.inputSwitchControl[ch].ControlType = kControlFromDevice;
        target.inputSwitchControl[ch].FixedType = kCouplingDC;
        RangeControl& range = target.rangeControl[ch];
        range.ControlType = kControlFromDevice;
        range.NumPosition = 12;
        range.FixedType = 4;
        range.RangeType = 2;  // "0.5mV" to "2V"
        for (int p = 0; p < kDefaultElementCount; ++p)
            range.Elements[p].Assign(V1DefaultElements()[p]);
        target.rangeControlDefs[ch].NumControlDevide = 0;
    }
}

// Both channels use PC control. The DC control byte differs per channel (0 and 3), while AC (2)
// and GND (4) are shared.
void ApplyV2Defaults(CommonVariables& target) {
    SetDisplay(target.dispControl, 20, 16, 30720, 30720, 30720);
    static const int kControlBytes[CommonVariables::kChannels][3] = {{0, 2, 4}, {3, 2, 4}};
    for (int ch = 0; ch < CommonVariables::kChannels; ++ch) {
        InputSwitchControl& input = target.inputSwitchControl[ch];
        input.ControlType = kControlFromPc;
        input.FixedType = kCouplingDC;
        input.ControlByteDC = kControlBytes[ch][0];
        input.ControlByteAC = kControlBytes[ch][1];
        input.ControlByteGND = kControlBytes[ch][2];
    }
    RangeControl& range = target.rangeControl[0];
    range.ControlType = kControlFromPc;
    // Only 9 positions are in use, but all twelve table entries are still copied.
    range.NumPosition = 9;
    range.FixedType = 4;
    range.RangeType = 3;  // "1mV" to "0.5V"
    for (int p = 0; p < kDefaultElementCount; ++p)
        range.Elements[p].Assign(V2DefaultElements()[p]);
    range.AssignType = RangeControl::kBitFieldAssign;
    // The copy is made after every field of channel 0 is set, so channel 1 receives the finished
    // record.
    target.rangeControl[1].Assign(range);

    ApplyV2BitFields(target.rangeControlDefs[0]);
    target.rangeControlDefs[1].Assign(target.rangeControlDefs[0]);
}
