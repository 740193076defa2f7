/*
 * Edits one byte as a row of check boxes and converts between the byte and the box states. The
 * constructor lays the boxes out left to right, bit 7 first, and binds every box to one click
 * handler. ShowValues pushes Value through BoxesOf into the boxes. A click reads all the boxes
 * back and rebuilds Value through ValueOf.
 */
#include "config/ConfigHex.h"

#include "config/ControlIds.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>

namespace {

constexpr int kRowMargin = 3;
constexpr int kByteMask = 0xFF;

// One identifier per box, left to right (bit 7 first).
const std::array<wxWindowID, ConfigHex::kBits> ID_HEXDIGIT = NewControlIds<ConfigHex::kBits>();

// Position 0 is the leftmost box and carries bit 7, and position 7 carries bit 0; for example,
// position 2 gives bit 5.
int BitOfBox(int position) { return ConfigHex::kBits - 1 - position; }

}  // namespace

ConfigHex::ConfigHex(wxWindow* parent, wxWindowID id, const wxPoint&, const wxSize&)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    for (int position = 0; position < kBits; ++position) {
        // The window name carries the bit number, not the position, so the box at position 0 is
        // named for bit 7.
        const wxString name = wxString::Format("ID_HEXDIGIT%d", BitOfBox(position));
        boxes[position] = new wxCheckBox(this, ID_HEXDIGIT[position], wxEmptyString, wxDefaultPosition,
                                         wxDefaultSize, 0, wxDefaultValidator, name);
        row->Add(boxes[position], 0, wxALIGN_CENTER_VERTICAL);
    }
    auto* outer = new wxBoxSizer(wxHORIZONTAL);
    outer->Add(row, 1, wxALL | wxALIGN_CENTER_VERTICAL, kRowMargin);
    SetSizer(outer);
    outer->SetSizeHints(this);

    // Every box shares one handler, which reads all eight boxes, so it does not matter which box
    // raised the event.
    for (wxCheckBox* box : boxes)
        box->Bind(wxEVT_CHECKBOX, &ConfigHex::OnBitClick, this);
}

ConfigHex::Boxes ConfigHex::BoxesOf(int value) {
    Boxes ticked{};
    // Only the low eight bits are kept; for example, 0x1A5 becomes 0xA5, and -1 becomes 0xFF,
    // which ticks every box.
    const unsigned byte = static_cast<unsigned>(value) & kByteMask;
    for (int position = 0; position < kBits; ++position)
        ticked[position] = ((byte >> BitOfBox(position)) & 1U) != 0;
    return ticked;
}

int ConfigHex::ValueOf(const Boxes& ticked) {
    int value = 0;
    for (int position = 0; position < kBits; ++position)
        if (ticked[position])
            value |= 1 << BitOfBox(position);
    return value;
}

void ConfigHex::ShowValues() {
    // Setting a box raises no event, so Value keeps whatever the owner put in.
    const Boxes ticked = BoxesOf(Value);
    for (int position = 0; position < kBits; ++position)
        boxes[position]->SetValue(ticked[position]);
}

void ConfigHex::OnBitClick(wxCommandEvent&) {
    Boxes ticked{};
    for (int position = 0; position < kBits; ++position)
        ticked[position] = boxes[position]->GetValue();
    // Value is replaced as a whole, so any bits above the byte that the owner stored are lost at
    // the first click.
    Value = ValueOf(ticked);
}
