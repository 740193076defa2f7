#include "config/ConfigAppTitle.h"

#include "config/ConfigChoice.h"
#include "config/EditorLook.h"
#include "config/TitleEntryRule.h"
#include "settings/ApplTitle.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <optional>

namespace {

const wxWindowID ID_PANEL3 = wxWindow::NewControlId();
const wxWindowID ID_APPTITLEENABLE = wxWindow::NewControlId();
const wxWindowID ID_APPTITLE = wxWindow::NewControlId();
const wxWindowID ID_APPVERSION = wxWindow::NewControlId();

constexpr int kBorder = 5;
constexpr int kHeadingPoints = 16;
const wxSize kTitleLabelSize(179, 14);
const wxSize kTitleEntrySize(180, 22);
const wxSize kVersionEntrySize(160, 22);
constexpr int kItemSet = 1;

using EditorLook::Text;

}  // namespace

ConfigAppTitle::ConfigAppTitle(wxWindow* parent, wxWindowID)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL) {
    auto* heading = new wxStaticText(this, wxID_ANY, Text("アプリケーションタイトルの設定"), wxDefaultPosition,
                                     wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL, "ID_STATICTEXT1");
    EditorLook::SetHeadingFont(heading, EditorLook::ArialFont(kHeadingPoints));
    auto* box = new wxPanel(this, ID_PANEL3, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN | wxTAB_TRAVERSAL,
                            "ID_PANEL3");
    auto* enableLabel = new wxStaticText(box, wxID_ANY, Text("独自タイトルを"), wxDefaultPosition, wxDefaultSize, 0,
                                         "ID_STATICTEXT4");
    enableChoice = new wxChoice(box, ID_APPTITLEENABLE, wxDefaultPosition, wxDefaultSize,
                                ConfigChoice::Items({"設定しない", "設定する"}), 0, wxDefaultValidator,
                                "ID_APPTITLEENABLE");
    enableChoice->SetSelection(0);
    auto* titleLabel = new wxStaticText(box, wxID_ANY, Text("アプリケーション　タイトル"), wxDefaultPosition,
                                        kTitleLabelSize, 0, "ID_STATICTEXT2");
    titleEntry = new wxTextCtrl(box, ID_APPTITLE, wxEmptyString, wxDefaultPosition, kTitleEntrySize, 0,
                                wxDefaultValidator, "ID_APPTITLE");
    auto* versionLabel = new wxStaticText(box, wxID_ANY, Text("バージョン番号"), wxDefaultPosition, wxDefaultSize, 0,
                                          "ID_STATICTEXT3");
    versionEntry = new wxTextCtrl(box, ID_APPVERSION, wxEmptyString, wxDefaultPosition, kVersionEntrySize, 0,
                                  wxDefaultValidator, "ID_APPVERSION");
    // No maximum length on the entries: the toolkit would refuse a long
    // paste as a whole after deleting the selection it replaces, and leave
    // the entry empty. OnTitleTextChange cuts the paste instead.
    EditorLook::KeepDesignedWidth(titleLabel, kTitleLabelSize);
    FitBuiltInTexts();

    auto* rows = new wxBoxSizer(wxVERTICAL);
    rows->Add(EditorLook::LabelledLine(enableLabel, enableChoice), 0, wxEXPAND);
    rows->Add(EditorLook::LabelledLine(titleLabel, titleEntry, 1), 0, wxEXPAND);
    rows->Add(EditorLook::LabelledLine(versionLabel, versionEntry, 1), 0, wxEXPAND);
    box->SetSizer(rows);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(heading, 0, wxALL | wxEXPAND, kBorder);
    column->Add(box, 1, wxALL | wxALIGN_CENTER_HORIZONTAL, kBorder);
    SetSizer(column);

    // The choice is stored at once and shows the record again: text typed
    // since the page last showed or collected it gives way to the stored one.
    bindings.Choice(enableChoice, MemberOf(record, &ApplTitle::TitleChangeEnable))
        .Items([](int item) { return std::optional<bool>(item != 0); }, [](bool enable) { return enable ? kItemSet : 0; })
        .Then([this] { ShowValues(); });
    // A pasted line break would make a text the settings file refuses.
    const auto oneLine = [](const wxString& text, wxString* value) {
        *value = ApplTitle::ToValidText(text);
        return true;
    };
    bindings.Entry(titleEntry, MemberOf(record, &ApplTitle::Title), oneLine, ApplTitle::ToValidText).OnCollect();
    bindings.Entry(versionEntry, MemberOf(record, &ApplTitle::Version), oneLine, ApplTitle::ToValidText).OnCollect();
    titleEntry->Bind(wxEVT_TEXT, &ConfigAppTitle::OnTitleTextChange, this);
    versionEntry->Bind(wxEVT_TEXT, &ConfigAppTitle::OnTitleTextChange, this);
    titleEntry->Bind(wxEVT_CREATE, &ConfigAppTitle::OnEntryRealised, this);
    versionEntry->Bind(wxEVT_CREATE, &ConfigAppTitle::OnEntryRealised, this);
}

void ConfigAppTitle::FitBuiltInTexts() {
    const ApplTitle builtIn;
    EditorLook::KeepDesignedWidth(titleEntry, kTitleEntrySize.x, builtIn.Title);
    EditorLook::KeepDesignedWidth(versionEntry, kVersionEntrySize.x, builtIn.Version);
}

void ConfigAppTitle::OnEntryRealised(wxWindowCreateEvent& event) {
    event.Skip();
    // GTK reports an entry's final padding only once it is realised; the
    // editor lays itself out again after it is first shown.
    auto* entry = static_cast<wxWindow*>(event.GetEventObject());
    const wxSize before = entry->GetMinSize();
    FitBuiltInTexts();
    if (entry->GetMinSize() != before)
        entry->InvalidateBestSize();
}

void ConfigAppTitle::SetData(ApplTitle* titleRecord) { record = titleRecord; }

void ConfigAppTitle::ShowValues() {
    if (record == nullptr)
        return;
    // A record holding more than a line (never from the settings file)
    // shows the line that it keeps.
    bindings.Show();
    titleKept = titleEntry->GetValue();
    versionKept = versionEntry->GetValue();
    titleEntry->Enable(record->TitleChangeEnable);
    versionEntry->Enable(record->TitleChangeEnable);
}

void ConfigAppTitle::CollectValues() { bindings.Collect(); }

void ConfigAppTitle::OnTitleTextChange(wxCommandEvent& event) {
    if (event.GetEventObject() == titleEntry)
        KeepOneLine(titleEntry, titleKept);
    else if (event.GetEventObject() == versionEntry)
        KeepOneLine(versionEntry, versionKept);
}

void ConfigAppTitle::KeepOneLine(wxTextCtrl* entry, wxString& kept) {
    const wxString edited = entry->GetValue();
    const TitleEntryRule::Fitted fitted = TitleEntryRule::Fit(kept, edited, entry->GetInsertionPoint());
    if (fitted.text != edited) {
        entry->ChangeValue(fitted.text);
        entry->SetInsertionPoint(fitted.insertionPoint);
    }
    kept = fitted.text;
}
