#pragma once
// The graticule settings of the display page: divisions along the time and
// the voltage axis, the line style of the major and minor grid lines and the
// axis ticks, each stored into the DispControl record the moment the user
// picks an item. GUI thread.
#include "config/PageBindings.h"

#include <wx/panel.h>

class CommonVariables;
class DispControl;
class wxChoice;

class ConfigAxisPanel : public wxPanel {
public:
    // live: the application's settings object (the input-field colour).
    ConfigAxisPanel(wxWindow* parent, CommonVariables& live, wxWindowID id = wxID_ANY);

    void SetData(DispControl* record);
    // Reloads every choice from the record; changes nothing in it.
    void ShowValues();

    // The divisions of the item shown, -1 when none is.
    int GetGridX() const;
    int GetGridY() const;

    wxChoice* GetAxisXChoice() const { return axisX; }
    wxChoice* GetAxisYChoice() const { return axisY; }
    wxChoice* GetMajorDivChoice() const { return majorDiv; }
    wxChoice* GetMinorDivChoice() const { return minorDiv; }
    wxChoice* GetScaleDivChoice() const { return scaleDiv; }

private:
    DispControl* record = nullptr;
    PageBindings bindings;
    wxChoice* axisX = nullptr;
    wxChoice* axisY = nullptr;
    wxChoice* majorDiv = nullptr;
    wxChoice* minorDiv = nullptr;
    wxChoice* scaleDiv = nullptr;
};
