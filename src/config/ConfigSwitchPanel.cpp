/*
 * Builds the input switching page: a heading above a row of two sunken boxes, each holding a
 * channel label and one ConfigSwitchElement, with channel 1 on the left. SetData gives the first
 * element the record it is passed and the second element the record right after it in memory.
 * ShowValues and CollectValues pass the call on to both elements, channel 1 first. The live
 * settings are read only for the info background colour.
 */
#include "config/ConfigSwitchPanel.h"

#include "config/EditorLook.h"
#include "config/ConfigSwitchElement.h"
#include "settings/CommonVariables.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

const wxWindowID ID_STATICTEXT1 = wxWindow::NewControlId();
const wxWindowID ID_PANEL1 = wxWindow::NewControlId();
const wxWindowID ID_PANEL3 = wxWindow::NewControlId();
const wxWindowID ID_STATICTEXT2 = wxWindow::NewControlId();
const wxWindowID ID_PANEL2 = wxWindow::NewControlId();
const wxWindowID ID_STATICTEXT3 = wxWindow::NewControlId();

constexpr int kMargin = 5;
constexpr int kHeadingPoints = 16;
constexpr int kChannelLabelPoints = 14;

}  // namespace

ConfigSwitchPanel::ConfigSwitchPanel(wxWindow* parent, CommonVariables& liveSettings)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL), live(liveSettings) {
    // Read once, at construction, and handed to both elements.
    const wxColour infoBack = live.GetInfoBackColour();
    auto* heading = new wxStaticText(this, ID_STATICTEXT1, EditorLook::Text("入力切替制御の設定"), wxDefaultPosition,
                                     wxDefaultSize, 0, "ID_STATICTEXT1");
    EditorLook::SetHeadingFont(heading, EditorLook::ArialFont(kHeadingPoints));

    auto* boxes = new wxPanel(this, ID_PANEL1, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTAB_TRAVERSAL,
                              "ID_PANEL1");
    // Index ch of this table builds the box for elements[ch], so channel 1 gets ID_PANEL3 and
    // channel 2 gets ID_PANEL2.
    const struct {
        wxWindowID boxId;
        const char* boxName;
        wxWindowID labelId;
        const char* labelName;
        const char* label;
    } channels[2] = {{ID_PANEL3, "ID_PANEL3", ID_STATICTEXT2, "ID_STATICTEXT2", "Channel 1"},
                     {ID_PANEL2, "ID_PANEL2", ID_STATICTEXT3, "ID_STATICTEXT3", "Channel 2"}};
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    for (int ch = 0; ch < 2; ++ch) {
        auto* box = new wxPanel(boxes, channels[ch].boxId, wxDefaultPosition, wxDefaultSize,
                                wxBORDER_SUNKEN | wxTAB_TRAVERSAL, channels[ch].boxName);
        auto* label = new wxStaticText(box, channels[ch].labelId, EditorLook::Text(channels[ch].label),
                                       wxDefaultPosition, wxDefaultSize, 0, channels[ch].labelName);
        EditorLook::SetHeadingFont(label, EditorLook::SwissFont(kChannelLabelPoints));
        elements[ch] = new ConfigSwitchElement(box, infoBack);
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(label, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, kMargin);
        column->Add(elements[ch], 0, wxALL | wxALIGN_CENTER_HORIZONTAL, kMargin);
        box->SetSizer(column);
        // The size hints make the box's minimum size fit the label and the element, so the row
        // sizer cannot squeeze the box below that.
        column->SetSizeHints(box);
        row->Add(box, 0, wxALL | wxALIGN_CENTER_VERTICAL, kMargin);
    }
    boxes->SetSizer(row);
    row->SetSizeHints(boxes);

    auto* page = new wxBoxSizer(wxVERTICAL);
    page->Add(heading, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, kMargin);
    // Proportion 1 gives the boxes panel all the spare height, while the heading keeps its own
    // height.
    page->Add(boxes, 1, wxALL | wxALIGN_CENTER_HORIZONTAL, kMargin);
    SetSizer(page);
    page->SetSizeHints(this);
}

void ConfigSwitchPanel::SetData(InputSwitchControl* firstOfPair) {
    records = firstOfPair;
    elements[0]->SetData(records);
    // Channel 2's record is the one right after channel 1's. A null pair clears both elements
    // instead of computing an address from null.
    elements[1]->SetData(records != nullptr ? records + 1 : nullptr);
}

void ConfigSwitchPanel::ShowValues() {
    // Channel order: channel 1 first, then channel 2.
    for (ConfigSwitchElement* element : elements)
        element->ShowValues();
}

void ConfigSwitchPanel::CollectValues() {
    for (ConfigSwitchElement* element : elements)
        element->CollectValues();
}
