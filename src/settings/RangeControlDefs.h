#pragma once
// The bit fields of one channel's range control byte and the decoding of a
// control byte into polarity, sign and attenuation / gain products.
// Configuration editor (GUI thread).
#include "settings/RangeControlSeg.h"

class RangeControlDefs {
public:
    static constexpr int kMaxSegments = 4;

    RangeControlDefs() = default;
    RangeControlDefs(const RangeControlDefs&) = delete;
    RangeControlDefs& operator=(const RangeControlDefs&) = delete;

    RangeControlDefs& Assign(const RangeControlDefs& source);

    // Decodes through the first NumControlDevide segments (at most four) into
    // decoded's polarity, sign and stage factors; its control byte and memo
    // are left as they are.
    void DecodeControlByte(int controlByte, RangeControlElement& decoded) const;

    // prefix: "RangeControlDefs/Channel_<n>/".
    void Read(ConfigReader& config, const wxString& prefix);
    void Write(wxConfigBase& config, const wxString& prefix) const;

    int NumControlDevide = 0;
    RangeControlSeg Segments[kMaxSegments];
};
