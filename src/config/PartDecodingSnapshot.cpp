/*
 * Tells whether a definition would decode control bytes differently from a copy kept by Take. The
 * comparison covers only what decoding reads: for each part in use, its bit position, mask and
 * stage flags, and for each of its states the element's polarity, signedness and stage ratios. The
 * part counts are compared first, then only the parts in use, so parts beyond that count may
 * differ without effect.
 */
#include "config/PartDecodingSnapshot.h"

#include "config/PartLayout.h"

namespace {

// Two states decode alike only when polarity, signedness and every one of the kStages ratios match
// exactly; the ratios compare with != so even the smallest change counts.
bool SameState(const RangeControlElement& a, const RangeControlElement& b) {
    if (a.Polarity != b.Polarity || a.SignedData != b.SignedData)
        return false;
    for (int stage = 0; stage < RangeControlElement::kStages; ++stage)
        if (a.StageRatio(stage) != b.StageRatio(stage))
            return false;
    return true;
}

// A part matches only when its position, mask and stage flags match and each of its kStates
// elements passes SameState.
bool SamePart(const RangeControlSeg& a, const RangeControlSeg& b) {
    if (a.controlBitPosition != b.controlBitPosition || a.controlBitMask != b.controlBitMask)
        return false;
    for (int stage = 0; stage < RangeControlElement::kStages; ++stage)
        if (a.StageFlag(stage) != b.StageFlag(stage))
            return false;
    for (int s = 0; s < RangeControlSeg::kStates; ++s)
        if (!SameState(a.Elements[s], b.Elements[s]))
            return false;
    return true;
}

}  // namespace

bool PartDecodingSnapshot::DiffersFrom(const RangeControlDefs& defs) const {
    const int parts = PartLayout::PartsInUse(defs);
    // A different number of parts in use differs even when every shared part matches, for example
    // 2 parts kept and 3 now.
    if (parts != PartLayout::PartsInUse(kept))
        return true;
    for (int i = 0; i < parts; ++i)
        if (!SamePart(defs.Segments[i], kept.Segments[i]))
            return true;
    return false;
}
