#pragma once
// A label given a larger font before its page is first shown: GTK measures a
// label in the default font until it is shown, so the layout would clip the
// text. GUI thread.
class wxStaticText;

// Raises the label's minimum size to its text in the label's own font.
void FitLabelToFont(wxStaticText* label);
