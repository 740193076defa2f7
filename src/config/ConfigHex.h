#pragma once
// Edits one control byte as a row of eight check boxes, bit 7 at the left.
// The owner puts the byte into Value and calls ShowValues; a click rebuilds
// Value from the boxes and tells nobody; the owner copies Value back when it
// collects. Bits above the byte are not shown and survive until the first
// click. GUI thread.
#include <wx/panel.h>

#include <array>

class wxCheckBox;
class wxCommandEvent;

class ConfigHex : public wxPanel {
public:
    static constexpr int kBits = 8;
    // Box order, left to right: bit 7 first.
    using Boxes = std::array<bool, kBits>;

    ConfigHex(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize);

    // The boxes that show a value: its low eight bits.
    static Boxes BoxesOf(int value);
    // The value a row of boxes stands for (0..255).
    static int ValueOf(const Boxes& boxes);

    void ShowValues();
    // The box at position 0..7 from the left (bit 7 - position).
    wxCheckBox* GetBox(int position) const { return boxes[position]; }

    // The byte being edited; the owner reads and writes it directly.
    int Value = 0;

private:
    void OnBitClick(wxCommandEvent& event);

    std::array<wxCheckBox*, kBits> boxes{};
};
