/*
 * Adds one row of the bit grid by walking the boundaries from 8 down to 0, so the items are added
 * left to right.
 */
#include "config/BitColumns.h"

#include <wx/sizer.h>
#include <wx/statline.h>

namespace BitColumns {

namespace {
constexpr int kSeparatorMargin = 1;
}

Separators Add(wxWindow* parent, wxSizer* row, const std::array<wxWindowID, kSeparators>& ids,
               const char* namePrefix, const std::function<void(int bit)>& addBit) {
    Separators separators{};
    // Boundary 8 adds separator 8 and then bit 7, boundary 1 adds separator 1 and then bit 0, and
    // boundary 0 adds only the last separator: 9 separators and 8 bits.
    for (int boundary = kSeparators - 1; boundary >= 0; --boundary) {
        separators[boundary] = new wxStaticLine(parent, ids[boundary], wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL,
                                                wxString::Format("%s%d", namePrefix, boundary));
        row->Add(separators[boundary], 0, wxALL | wxEXPAND | wxRESERVE_SPACE_EVEN_IF_HIDDEN, kSeparatorMargin);
        if (boundary > 0)
            addBit(boundary - 1);
    }
    return separators;
}

}  // namespace BitColumns
