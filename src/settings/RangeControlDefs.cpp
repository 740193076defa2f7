/*
 * Decodes a channel's range control byte by walking its bit-field segments, and copies, loads and
 * saves the segment list. Each segment picks one of its eight states from the byte, and the chosen
 * states' polarity, sign and stage factors are combined into one element.
 */
#include "settings/RangeControlDefs.h"

#include "settings/ConfigKey.h"

#include <algorithm>
#include <array>
#include <string>

RangeControlDefs& RangeControlDefs::Assign(const RangeControlDefs& source) {
    if (this == &source)
        return *this;
    NumControlDevide = source.NumControlDevide;
    for (int s = 0; s < kMaxSegments; ++s)
        Segments[s].Assign(source.Segments[s]);
    return *this;
}

void RangeControlDefs::DecodeControlByte(int controlByte, RangeControlElement& decoded) const {
    int inverted = 0;
    int isSigned = 0;
    std::array<double, RangeControlElement::kStages> factor;
    factor.fill(1.0);
    // Only the first NumControlDevide segments take part in decoding; all four are still read,
    // written and copied.
    const int segments = std::clamp(NumControlDevide, 0, kMaxSegments);
    for (int s = 0; s < segments; ++s) {
        const RangeControlSeg& segment = Segments[s];
        const RangeControlElement& state = segment.Elements[segment.StateOf(controlByte)];
        // Each inverting state flips the result, so two inverting segments cancel out; any one
        // signed state makes the result signed.
        if (state.Polarity != 0)
            inverted = inverted ? 0 : 1;
        if (state.SignedData != 0)
            isSigned = 1;
        for (int stage = 0; stage < RangeControlElement::kStages; ++stage)
            if (segment.StageFlag(stage))
                factor[stage] *= state.StageRatio(stage);
    }
    decoded.Polarity = inverted;
    decoded.SignedData = isSigned;
    for (int stage = 0; stage < RangeControlElement::kStages; ++stage)
        decoded.StageRatio(stage) = factor[stage];
}

namespace {

wxString SegmentGroup(const wxString& prefix, int segment) {
    return prefix + "Segment_" + std::to_wstring(segment) + "/";
}

}  // namespace

void RangeControlDefs::Read(ConfigReader& config, const wxString& prefix) {
    ConfigKey::Index(config, prefix + "NumControlDevide", NumControlDevide, 0, kMaxSegments);
    // Segment groups are numbered from 1, so Segments[0] lives under Segment_1/; all four are read
    // whatever NumControlDevide holds.
    for (int s = 1; s <= kMaxSegments; ++s)
        Segments[s - 1].Read(config, SegmentGroup(prefix, s));
}

void RangeControlDefs::Write(wxConfigBase& config, const wxString& prefix) const {
    ConfigKey::WriteInt(config, prefix + "NumControlDevide", NumControlDevide);
    for (int s = 1; s <= kMaxSegments; ++s)
        Segments[s - 1].Write(config, SegmentGroup(prefix, s));
}
