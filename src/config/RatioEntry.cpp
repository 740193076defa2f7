/*
 * Builds and binds the six stage-ratio entries that pages 3 and 4 share. Create sets the window
 * name and width by stage index. Bind reaches the stage through a getter, so one entry serves
 * whichever element its page shows at the moment. Text is accepted through
 * RangeEntryRules::ParseRatio and shown through FixedText with two decimals.
 */
#include "config/RatioEntry.h"

#include "config/EditorLook.h"
#include "config/FixedText.h"
#include "config/RangeEntryRules.h"
#include "settings/RangeControlElement.h"

#include <wx/textctrl.h>

namespace RatioEntry {

namespace {
constexpr int kDesignedWidth = 40;
constexpr int kDesignedHeight = 22;
// A ratio as the entries show it ("%3.2f": two decimals never need the width).
constexpr int kDecimals = 2;
// Both arrays are indexed by stage 0..5, attenuators before gains, so stage must lie in that
// range.
const char* const kNames[RangeControlElement::kStages] = {"ID_ATTN1", "ID_ATTN2", "ID_ATTN3",
                                                          "ID_GAIN1", "ID_GAIN2", "ID_GAIN3"};
const char* const kLabels[RangeControlElement::kStages] = {
    "アッテネータ倍率１", "アッテネータ倍率２", "アッテネータ倍率３",
    "増幅率１",           "増幅率２",           "増幅率３"};
}  // namespace

wxTextCtrl* Create(wxWindow* parent, wxWindowID id, int stage, const wxColour& background) {
    // wxTE_PROCESS_ENTER lets the entry receive Enter as a text-enter event instead of passing it
    // to the dialog.
    auto* entry = new wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxSize(kDesignedWidth, kDesignedHeight),
                                 wxTE_CENTRE | wxTE_PROCESS_ENTER, wxDefaultValidator, kNames[stage]);
    // Sized for "1000.00", the widest text the ratio rule accepts at two decimals.
    EditorLook::KeepDesignedWidth(entry, kDesignedWidth, "1000.00");
    entry->SetBackgroundColour(background);
    return entry;
}

BoundEntry<double>& Bind(PageBindings& bindings, wxTextCtrl* entry, std::function<RangeControlElement*()> element,
                         int stage, const wxColour& validBackground) {
    return bindings
        .Entry(entry,
               [element, stage]() -> double* {
                   RangeControlElement* shown = element();
                   return shown != nullptr ? &shown->StageRatio(stage) : nullptr;
               },
               RangeEntryRules::ParseRatio, [](double ratio) { return FixedText::Format(ratio, kDecimals); })
        .Colours(validBackground)
        .StoresWhatItShows()
        .Named(EditorLook::Text(kLabels[stage]));
}

}  // namespace RatioEntry
