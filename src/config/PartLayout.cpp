/*
 * Packs up to four bit fields of a control byte from bit 0 upward and answers where their
 * separators and state patterns lie. Allocate works on plain counts, AssignPartBits writes its
 * result into the definition, and VisibleBoundaries and StatePattern then read those stored
 * positions. Counts and part numbers are clamped before use, so settings outside their ranges give
 * no larger shifts.
 */
#include "config/PartLayout.h"

#include "settings/RangeControlDefs.h"

#include <algorithm>

namespace {

// Far enough for any first bit the allocation gives, short of the width of int.
constexpr int kLongestShift = 16;

// A negative count gives 0 bits and a count above 3 gives 3.
int ClampBits(int bits) { return std::clamp(bits, 0, PartLayout::kMaxBitsPerPart); }

}  // namespace

PartLayout::Allocation PartLayout::Allocate(const std::array<int, kParts>& bitCounts) {
    Allocation parts;
    int sum = 0;
    int previousMask = 0;
    for (int i = 0; i < kParts; ++i) {
        const int firstBit = sum;
        sum += ClampBits(bitCounts[i]);
        // With counts of at most 3 bits each, sum stays at or below 12, so the shift fits in int.
        // mask covers every bit below the running sum; clearing previousMask leaves only this
        // part's bits. Example with counts 2 and 3: part 0 gets firstBit 0 and mask 3; part 1 gets
        // firstBit 2 and mask 31 with 3 cleared, which is 28 (bits 2..4).
        const int mask = (1 << sum) - 1;
        parts[i].firstBit = firstBit;
        // A part of 0 bits gets an empty mask and the same firstBit as the part after it.
        parts[i].mask = mask & ~previousMask;
        previousMask = mask;
    }
    return parts;
}

void PartLayout::AssignPartBits(RangeControlDefs& defs) {
    std::array<int, kParts> counts{};
    for (int i = 0; i < kParts; ++i)
        counts[i] = defs.Segments[i].numControlBits;
    const Allocation parts = Allocate(counts);
    for (int i = 0; i < kParts; ++i) {
        defs.Segments[i].controlBitPosition = parts[i].firstBit;
        defs.Segments[i].controlBitMask = parts[i].mask;
    }
}

PartLayout::Boundaries PartLayout::VisibleBoundaries(const RangeControlDefs& defs) {
    Boundaries shown{};
    // The outer edges of the byte are marked whatever the parts are.
    shown[0] = true;
    shown[kByteBits] = true;
    for (int i = 0; i < PartsInUse(defs); ++i) {
        const int firstBit = defs.Segments[i].controlBitPosition;
        // A part starting at 0 or sharing a first bit with another part adds no new mark, and
        // parts starting at 8 or above add none.
        if (StartsInsideByte(firstBit))
            shown[firstBit] = true;
    }
    return shown;
}

int PartLayout::StatePattern(int firstBit, int state) {
    // A first bit outside 0..16 would make the shift below meaningless, so it gives no pattern at
    // all.
    if (firstBit < 0 || firstBit > kLongestShift)
        return 0;
    // Example: firstBit 6 and state 5 give 5 << 6 = 320, and 320 & 255 = 64, so only the state's
    // low bit fits in the byte. States above 7 are clamped to 7 first.
    return (std::clamp(state, 0, (1 << kMaxBitsPerPart) - 1) << firstBit) & kByteMask;
}

// Example: StateCount(5) is 8 and StateCount(-1) is 1.
int PartLayout::StateCount(int bits) { return 1 << ClampBits(bits); }

int PartLayout::PartsInUse(const RangeControlDefs& defs) {
    return std::clamp(defs.NumControlDevide, 0, kParts);
}
