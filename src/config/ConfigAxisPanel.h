#pragma once
// The graticule settings of the display page: divisions along the time and
// the voltage axis, the line style of the major and minor grid lines and the
// axis ticks, each stored into the DispControl record the moment the user
// picks an item. GUI thread.
#include <wx/panel.h>

class CommonVariables;
class DispControl;
class wxChoice;
class wxCommandEvent;

class ConfigAxisPanel : public wxPanel {
public:
    static const wxWindowID ID_PANEL1;
    static const wxWindowID ID_AXISX;
    static const wxWindowID ID_AXISY;
    static const wxWindowID ID_PANEL2;
    static const wxWindowID ID_MAJORDIV;
    static const wxWindowID ID_MINORDIV;
    static const wxWindowID ID_SCALEDIV;

    // live: the application's settings object (the input-field colour).
    ConfigAxisPanel(wxWindow* parent, CommonVariables& live, wxWindowID id = wxID_ANY);

    void SetData(DispControl* record);
    // Reloads every choice from the record; changes nothing in it.
    void ShowValues();
    // Nothing is left to collect: every pick is stored at once.
    void CollectValues() {}

    // The divisions of the item shown, -1 when none is.
    int GetGridX() const;
    int GetGridY() const;
    // Shows the item of the lookup for the count, or none outside it.
    void SelectGridX(int count);
    void SelectGridY(int count);

    void OnAxisXSelect(wxCommandEvent& event);
    void OnAxisYSelect(wxCommandEvent& event);
    void OnMajorDivSelect(wxCommandEvent& event);
    void OnMinorDivSelect(wxCommandEvent& event);
    void OnScaleDivSelect(wxCommandEvent& event);

    wxChoice* GetAxisXChoice() const { return axisX; }
    wxChoice* GetAxisYChoice() const { return axisY; }
    wxChoice* GetMajorDivChoice() const { return majorDiv; }
    wxChoice* GetMinorDivChoice() const { return minorDiv; }
    wxChoice* GetScaleDivChoice() const { return scaleDiv; }

private:
    DispControl* record = nullptr;
    wxChoice* axisX = nullptr;
    wxChoice* axisY = nullptr;
    wxChoice* majorDiv = nullptr;
    wxChoice* minorDiv = nullptr;
    wxChoice* scaleDiv = nullptr;
};
