#include "config/PartDecodingSnapshot.h"

#include "config/PartLayout.h"

namespace {

bool SameState(const RangeControlElement& a, const RangeControlElement& b) {
    return a.Polarity == b.Polarity && a.SignedData == b.SignedData && a.AttnRatio1 == b.AttnRatio1 &&
           a.AttnRatio2 == b.AttnRatio2 && a.AttnRatio3 == b.AttnRatio3 && a.AmpGain1 == b.AmpGain1 &&
           a.AmpGain2 == b.AmpGain2 && a.AmpGain3 == b.AmpGain3;
}

bool SamePart(const RangeControlSeg& a, const RangeControlSeg& b) {
    if (a.controlBitPosition != b.controlBitPosition || a.controlBitMask != b.controlBitMask ||
        a.controlFlag_1 != b.controlFlag_1 || a.controlFlag_2 != b.controlFlag_2 ||
        a.controlFlag_3 != b.controlFlag_3 || a.controlFlag_4 != b.controlFlag_4 ||
        a.controlFlag_5 != b.controlFlag_5 || a.controlFlag_6 != b.controlFlag_6)
        return false;
    for (int s = 0; s < RangeControlSeg::kStates; ++s)
        if (!SameState(a.Elements[s], b.Elements[s]))
            return false;
    return true;
}

}  // namespace

bool PartDecodingSnapshot::DiffersFrom(const RangeControlDefs& defs) const {
    const int parts = PartLayout::PartsInUse(defs);
    if (parts != PartLayout::PartsInUse(kept))
        return true;
    for (int i = 0; i < parts; ++i)
        if (!SamePart(defs.Segments[i], kept.Segments[i]))
            return true;
    return false;
}
