#pragma once
// The bits of a control byte as the editor shows them on pages 3 and 4:
// bit 7 leftmost, bit 0 rightmost, and nine vertical separators at the bit
// boundaries, separator k between bit k and bit k - 1 (8 left of bit 7, 0
// right of bit 0). A hidden separator keeps its room, so the bit columns
// never move. GUI thread.
#include <wx/window.h>

#include <array>
#include <functional>

class wxSizer;
class wxStaticLine;

namespace BitColumns {

constexpr int kBits = 8;
constexpr int kSeparators = kBits + 1;
// Separators and bit cells alternate, left to right: 8 | 7 | 7 | 6 ... 0 | 0.
constexpr int kItems = kSeparators + kBits;

using Separators = std::array<wxStaticLine*, kSeparators>;

// Adds the separators (children of parent, identifiers ids[k], window names
// namePrefix + k) and, between them, what addBit(bit) adds to row for each
// bit, in the order above. Returns the separators by boundary.
Separators Add(wxWindow* parent, wxSizer* row, const std::array<wxWindowID, kSeparators>& ids,
               const char* namePrefix, const std::function<void(int bit)>& addBit);

}  // namespace BitColumns
