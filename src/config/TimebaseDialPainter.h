#pragma once
// Strokes one preview dial of the timebase page from its model: unit arcs
// and names, the face with its sectors, the pointer and centre disc, the
// position numbers and the centre texts. Colours and font sizes come from
// the timebase definition it is given (the editor's working copy). Called
// from the dial's paint handler (and for pictures in tests); GUI thread.
#include <wx/colour.h>
#include <wx/font.h>

class TimebaseControlDefs;
class TimebaseDialModel;
class wxDC;

class TimebaseDialPainter {
public:
    static constexpr int kUnitPoints = 10;
    static constexpr int kScalePenWidth = 16;
    static constexpr int kTimebasePoints = 12;
    // The line between the centre texts reaches this far either side.
    static constexpr int kCentreLineHalf = 25;

    // background: the dial panel's colour; font: the panel's font, whose face
    // the texts use.
    TimebaseDialPainter(wxDC& dc, const TimebaseDialModel& model, const TimebaseControlDefs& defs, bool fast,
                        const wxColour& background, const wxFont& font);

    // The whole dial; the context's text colour and font size are restored.
    void Paint();

private:
    void DrawScale();
    void DrawFace();
    void DrawPointer();
    void DrawLabels();
    void DrawCentre();
    void SetFontSize(int points, bool bold);

    wxDC& dc;
    const TimebaseDialModel& model;
    const TimebaseControlDefs& defs;
    bool fast;
    wxColour background;
    wxFont baseFont;
};
