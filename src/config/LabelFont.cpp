/*
 * Enlarges a label's minimum size so that its text fits its current font.
 */
#include "config/LabelFont.h"

#include <wx/stattext.h>

void FitLabelToFont(wxStaticText* label) {
    wxSize size = label->GetMinSize();
    size.IncTo(label->GetBestSize());
    size.IncTo(label->GetTextExtent(label->GetLabel()));
    label->SetMinSize(size);
}
