/*
 * Builds and runs the display settings dialog: a heading, an "OK" / "CANCEL" pair and the display
 * page, laid out and centred on the screen. "OK" and the close box both go through
 * EveryEntryInUse, which asks the page for a refused entry and reports it, so neither ends the
 * dialog while one is shown. EditLiveDisplay gives the page a private copy of the live display
 * record. Only after a result other than kResultCancel does it collect the page and copy the
 * record back, then rederive the sample periods and redraw.
 */
#include "config/DispSet.h"

#include "config/ConfigBuffSetPanel.h"
#include "config/ConfigDispPanel.h"
#include "config/ConfigHost.h"
#include "config/EditorLook.h"
#include "config/LiveApply.h"
#include "config/ScreenFit.h"
#include "settings/CommonVariables.h"

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

// Drawn from the toolkit's counter during static initialisation, so they never collide with
// identifiers taken later.
const wxWindowID ID_OKBUTTON = wxWindow::NewControlId();
const wxWindowID ID_CANCELBUTTON = wxWindow::NewControlId();

constexpr int kBorder = 5;
constexpr int kButtonBorder = 2;
constexpr int kHeadingPoints = 14;

const char* const kErrorCaption = "Error";
const char* const kRefusedEntry = "表示設定を反映しませんでした。\n"
                                  "「%s」の値は使えません（赤く表示された欄）。\n"
                                  "値を直すか、「CANCEL」で変更を破棄してください。";
}  // namespace

DispSet::DispSet(wxWindow* parent, CommonVariables& live, int sampleCapacity, wxWindowID id) {
    Create(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    auto* heading = new wxStaticText(this, wxID_ANY, EditorLook::Text("表示設定"), wxDefaultPosition,
                                     wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL, "ID_STATICTEXT1");
    EditorLook::SetHeadingFont(heading, EditorLook::SwissFont(kHeadingPoints));
    // Identifiers of our own, not wxID_OK / wxID_CANCEL: the close box must
    // end the dialog with the toolkit's cancel result, not click a button.
    okButton = new wxButton(this, ID_OKBUTTON, "OK", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                            "ID_OKBUTTON");
    cancelButton = new wxButton(this, ID_CANCELBUTTON, "CANCEL", wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, "ID_CANCELBUTTON");
    page = new ConfigDispPanel(this, live, sampleCapacity);

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    // Proportion 1 lets the heading take the spare width and pushes the button pair to the right
    // edge.
    top->Add(heading, 1, wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
    top->Add(EditorLook::StackedPair(okButton, cancelButton, kButtonBorder), 0, wxALIGN_CENTER_VERTICAL);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(top, 0, wxEXPAND);
    column->Add(page, 0, wxALIGN_CENTER_HORIZONTAL);
    auto* margin = new wxBoxSizer(wxVERTICAL);
    margin->Add(column, 1, wxALL | wxEXPAND, kBorder);
    SetSizer(margin);

    okButton->Bind(wxEVT_BUTTON, &DispSet::OnOkClick, this);
    cancelButton->Bind(wxEVT_BUTTON, &DispSet::OnCancelClick, this);
    Bind(wxEVT_CLOSE_WINDOW, &DispSet::OnClose, this);
    // The default reporter; SetMessageFunction replaces it, so EveryEntryInUse never depends on a
    // real message box.
    showMessage = [this](const wxString& text, const wxString& caption) {
        wxMessageBox(text, caption, wxOK | wxICON_ERROR, this);
    };

    FitToContent();
    // Fits a second time on first show, because GTK controls grow again once realised and the
    // first fit would clip them.
    ScreenFit::RefitOnFirstShow(this, [this] { FitToContent(); });
}

void DispSet::FitToContent() {
    // Clears the previous minimum first; otherwise SetSizeHints would keep an older, possibly
    // larger, minimum size.
    SetMinSize(wxDefaultSize);
    GetSizer()->SetSizeHints(this);
    ScreenFit::CentreWithin(this, ScreenFit::ClientArea(this));
}

void DispSet::OnOkClick(wxCommandEvent&) {
    if (EveryEntryInUse())
        Finish(kResultOk);
}

void DispSet::OnClose(wxCloseEvent& event) {
    // The close box applies as "OK" does, so it is held back as "OK" is.
    if (event.CanVeto() && !EveryEntryInUse()) {
        event.Veto();
        return;
    }
    // Skipping lets the dialog's default handling end it with the toolkit's cancel identifier,
    // which is not 0, so EditLiveDisplay applies the edits.
    event.Skip();
}

bool DispSet::EveryEntryInUse() {
    const wxString entry = page->RefusedEntry();
    if (entry.empty())
        return true;
    // The entry's label fills the message's %s.
    showMessage(wxString::Format(EditorLook::Text(kRefusedEntry), entry), kErrorCaption);
    return false;
}

void DispSet::OnCancelClick(wxCommandEvent&) { Finish(kResultCancel); }

void DispSet::Finish(int result) {
    // Outside a modal loop only the return code is recorded.
    if (IsModal())
        EndModal(result);
    else
        SetReturnCode(result);
}

int DispSet::EditLiveDisplay(wxWindow* parent, ConfigHost& host, const ModalRunner& runModal) {
    CommonVariables& live = host.GetLiveSettings();
    DispControl edited;
    // The page edits this copy, so on "CANCEL" the live display record is left as it was.
    edited.Assign(live.GetDispControl());
    // The record outlives the dialog, whose page writes into it.
    DispSet dialog(parent, live, host.GetSampleCapacity());
    ConfigDispPanel* page = dialog.GetPage();
    page->SetData(&edited);
    // The speed bound is greyed in this dialog.
    page->GetBuffSetPanel()->EnableSpeedBoundChoice(false);
    page->ShowValues();
    const int result = runModal(dialog);
    if (result != kResultCancel) {
        // Values that wait for the collection reach the copy only here, so this must come before
        // the copy goes live.
        page->CollectValues();
        LiveApply::CopyDisplay(live, edited);
        host.UpdateSamplePeriods();
        host.RequestEraseRedraw();
    }
    return result;
}
