#pragma once
// Where the parts (bit fields) of a range control byte lie: the packing of
// the parts from bit 0 upward, the part boundaries that the editor marks with
// its nine separators, and the bit pattern of a part's state. Window-free;
// GUI thread.
#include <array>

class RangeControlDefs;

class PartLayout {
public:
    static constexpr int kParts = 4;
    static constexpr int kMaxBitsPerPart = 3;
    static constexpr int kByteBits = 8;
    // Separator k stands between bit k and bit k - 1: boundaries 0..8.
    static constexpr int kBoundaries = kByteBits + 1;
    static constexpr int kByteMask = (1 << kByteBits) - 1;

    struct Part {
        int firstBit = 0;
        int mask = 0;
    };
    using Allocation = std::array<Part, kParts>;
    using Boundaries = std::array<bool, kBoundaries>;

    // Packs the parts in part order from bit 0 upward: part i starts at the
    // sum of the bit counts before it and its mask covers exactly its own
    // bits. Counts are taken as 0..3. The total may pass 8 bits (3,3,3,3
    // gives first bits 0, 3, 6, 9): bits above 7 never select anything.
    static Allocation Allocate(const std::array<int, kParts>& bitCounts);
    // Allocates all four parts of the definition from their numControlBits.
    static void AssignPartBits(RangeControlDefs& defs);

    // A part starting at bit 8 or above lies wholly outside the control
    // byte: it has no boundary, no bits to show and always state 0.
    static bool StartsInsideByte(int firstBit) { return firstBit >= 0 && firstBit < kByteBits; }
    // The separators to show: 0 and 8 always, and the first bit of every part
    // in use that starts inside the byte. Never an index above 8.
    static Boundaries VisibleBoundaries(const RangeControlDefs& defs);
    // The control-byte bits (0..7) that select state s of a part starting
    // at firstBit; bits beyond the byte are dropped.
    static int StatePattern(int firstBit, int state);
    // The number of states a part of bits bits has (1, 2, 4 or 8).
    static int StateCount(int bits);
    // The parts in use, taken as 0..4.
    static int PartsInUse(const RangeControlDefs& defs);
};
