#include "settings/RangeControlDefs.h"

#include "settings/ConfigKey.h"

#include <algorithm>

RangeControlDefs& RangeControlDefs::Assign(const RangeControlDefs& source) {
    if (this == &source)
        return *this;
    NumControlDevide = source.NumControlDevide;
    for (int s = 0; s < kMaxSegments; ++s)
        Segments[s].Assign(source.Segments[s]);
    return *this;
}

void RangeControlDefs::DecodeControlByte(int controlByte, int& polarity, int& signedData,
                                         double& attn1, double& attn2, double& attn3,
                                         double& gain1, double& gain2, double& gain3) const {
    int inverted = 0;
    int isSigned = 0;
    double attn[3] = {1.0, 1.0, 1.0};
    double gain[3] = {1.0, 1.0, 1.0};
    const int segments = std::clamp(NumControlDevide, 0, kMaxSegments);
    for (int s = 0; s < segments; ++s) {
        const RangeControlSeg& segment = Segments[s];
        const RangeControlElement& state = segment.Elements[segment.StateOf(controlByte)];
        if (state.Polarity != 0)
            inverted = inverted ? 0 : 1;
        if (state.SignedData != 0)
            isSigned = 1;
        if (segment.controlFlag_1) attn[0] *= state.AttnRatio1;
        if (segment.controlFlag_2) attn[1] *= state.AttnRatio2;
        if (segment.controlFlag_3) attn[2] *= state.AttnRatio3;
        if (segment.controlFlag_4) gain[0] *= state.AmpGain1;
        if (segment.controlFlag_5) gain[1] *= state.AmpGain2;
        if (segment.controlFlag_6) gain[2] *= state.AmpGain3;
    }
    polarity = inverted;
    signedData = isSigned;
    attn1 = attn[0];
    attn2 = attn[1];
    attn3 = attn[2];
    gain1 = gain[0];
    gain2 = gain[1];
    gain3 = gain[2];
}

void RangeControlDefs::Read(ConfigReader& config, const wxString& prefix) {
    ConfigKey::Index(config, prefix + "NumControlDevide", NumControlDevide, 0, kMaxSegments);
    for (int s = 1; s <= kMaxSegments; ++s)
        Segments[s - 1].Read(config, prefix + wxString::Format("Segment_%d/", s));
}

void RangeControlDefs::Write(wxConfigBase& config, const wxString& prefix) const {
    ConfigKey::WriteInt(config, prefix + "NumControlDevide", NumControlDevide);
    for (int s = 1; s <= kMaxSegments; ++s)
        Segments[s - 1].Write(config, prefix + wxString::Format("Segment_%d/", s));
}
