#pragma once
// The six ratio entries of a range row (page 3) and of a part state (page 4):
// attenuator stages 1..3, then amplifier stages 1..3. Both build them alike
// and bind them alike: a valid ratio goes into the stage at once, an invalid
// text turns the entry red and stores nothing, and showing stores the ratio
// back as the entry shows it, with two decimals. GUI thread.
#include "config/PageBindings.h"

#include <wx/colour.h>
#include <wx/window.h>

#include <functional>

class RangeControlElement;
class wxTextCtrl;

namespace RatioEntry {

// An entry for stage 0..5 with its window name ("ID_ATTN1" .. "ID_GAIN3"),
// wide enough for "1000.00", on the given background.
wxTextCtrl* Create(wxWindow* parent, wxWindowID id, int stage, const wxColour& background);

// Binds the entry to stage 0..5 of the element that element gives (nullptr
// for none), with the valid background validBackground, named by its stage
// as the headings show it ("アッテネータ倍率１" .. "増幅率３").
BoundEntry<double>& Bind(PageBindings& bindings, wxTextCtrl* entry, std::function<RangeControlElement*()> element,
                         int stage, const wxColour& validBackground);

}  // namespace RatioEntry
