#pragma once
// One bit field of a channel's range control byte: where its bits lie, which
// attenuator / amplifier stages its eight states set, and the states.
// Configuration editor (GUI thread).
#include "settings/RangeControlElement.h"

#include <wx/string.h>

class RangeControlSeg {
public:
    static constexpr int kStates = 8;
    static constexpr int kMaxBits = 3;
    // The editor packs four parts of up to three bits from bit 0 upward, so
    // the last part may start at bit 9 and the masks reach bit 11.
    static constexpr int kMaxBitPosition = 9;
    static constexpr int kMaxMask = 0xFFF;

    RangeControlSeg() = default;
    RangeControlSeg(const RangeControlSeg&) = delete;
    RangeControlSeg& operator=(const RangeControlSeg&) = delete;

    // Copies every field, memo and the eight states included.
    RangeControlSeg& Assign(const RangeControlSeg& source);

    // The state a control byte selects; always one of the eight (the field
    // value is cut to its low three bits).
    int StateOf(int controlByte) const;

    // Whether the states set stage 0..RangeControlElement::kStages-1 (any
    // other is a programming error, see StageMember): controlFlag_1..6, the
    // stages of RangeControlElement::StageRatio.
    bool& StageFlag(int stage);
    bool StageFlag(int stage) const;

    // prefix: "RangeControlDefs/Channel_<n>/Segment_<s>/".
    void Read(ConfigReader& config, const wxString& prefix);
    void Write(wxConfigBase& config, const wxString& prefix) const;

    int numControlBits = 0;
    int controlBitPosition = 0;
    int controlBitMask = 0;
    wxString memo;
    bool controlFlag_1 = false;  // states set AttnRatio1
    bool controlFlag_2 = false;  // AttnRatio2
    bool controlFlag_3 = false;  // AttnRatio3
    bool controlFlag_4 = false;  // AmpGain1
    bool controlFlag_5 = false;  // AmpGain2
    bool controlFlag_6 = false;  // AmpGain3
    RangeControlElement Elements[kStates];
};
