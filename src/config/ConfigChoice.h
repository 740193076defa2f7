#pragma once
// The editor's choices: their items built from UTF-8 source texts, the item
// lists several pages share, and a choice that shows a stored index, or no
// item when the index is outside its items (a hand-edited settings file),
// never a wrong one. GUI thread.
#include <wx/arrstr.h>
#include <wx/colour.h>
#include <wx/window.h>

#include <initializer_list>

class wxChoice;

namespace ConfigChoice {

// Item texts from UTF-8 source texts, through the translation lookup.
wxArrayString Items(std::initializer_list<const char*> texts);
// "固定", "データ収集部から取得", "パソコンから設定": the item index is the
// stored ControlType of a range or input-switching record.
wxArrayString ControlTypeItems();
// "　正", "　負": the item index is the stored Polarity.
wxArrayString PolarityItems();
// "　無", "　有": the item index is the stored SignedData.
wxArrayString SignedDataItems();

// A choice of these items, showing item selected, on the given background
// (the settings' input-field colour), with its window name.
wxChoice* Create(wxWindow* parent, wxWindowID id, const wxArrayString& items, int selected,
                 const wxColour& background, const char* name);

// Selects item index, or no item when index is not one of the items.
void Select(wxChoice* choice, int index);

}  // namespace ConfigChoice
