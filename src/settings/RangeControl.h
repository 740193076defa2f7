#pragma once
// One channel's vertical range dial: how the range is switched, which rows of
// the volts-per-division table its positions show, the twelve positions, the
// reference voltage, and the dial's drawing parameters (never copied by
// Assign, never stored). Vref and VrefModified are atomic because the
// acquisition thread replaces Vref; the rest is written on the GUI thread.
#include "settings/InputSwitchControl.h"
#include "settings/RangeControlElement.h"
#include "settings/RangeTypeParam.h"

#include <wx/colour.h>

#include <atomic>

class RangeControl {
public:
    static constexpr int kMaxPositions = 12;
    // The fewest dial positions the editor offers; a loaded NumPosition is
    // brought into kMinPositions..kMaxPositions.
    static constexpr int kMinPositions = 5;
    static constexpr int kManualAssign = 0;     // control bytes entered by hand
    static constexpr int kBitFieldAssign = 1;   // assigned from the bit fields

    RangeControl();
    RangeControl(const RangeControl&) = delete;
    RangeControl& operator=(const RangeControl&) = delete;

    // Copies the range description, the elements and Vref; not the dial fields.
    RangeControl& Assign(const RangeControl& source);

    // Reference voltages the settings file and the editor take: kMinVref to
    // kMaxVref. The entry shows three decimals, so a smaller value would show
    // as "0.000"; the upper limit keeps full scale, the volts of a sample
    // step and the dynamic range finite. False for NaN as well.
    static constexpr double kMinVref = 0.001;
    static constexpr double kMaxVref = 1000.0;
    static bool IsValidVref(double volts) { return volts >= kMinVref && volts <= kMaxVref; }

    double GetVref() const { return Vref.load(); }
    // The table row that dial position p shows (RangeType + p). A row
    // outside the table is clamped to its nearest end, so the result is
    // always a valid row.
    const RangeTypeParam& GetRangeParam(int position) const;
    // First position 0..NumPosition-1 showing this many microvolts, or -1.
    int FindPosition(int microVolts) const;
    // The dial position nearest to position: 0..NumPosition-1 (NumPosition
    // taken as 1..12). Start-up and the editor's apply both bring a range
    // position onto the dial by this one rule, so both send the box the
    // same control byte.
    int PositionOnDial(int position) const;
    // Volts at the converter's full scale on dial position p (clamped to the
    // twelve elements): Vref x attenuation product / gain product.
    double FullScale(int position) const;
    // The same formula for any element and reference voltage (the editor's
    // rows hold copies of the elements).
    static double FullScale(double vref, const RangeControlElement& element);
    // Lowest reported reference voltage that is taken for a real one: a box
    // that reports 0 V (or nothing) must never zero the scaling.
    static constexpr double kLowestDeviceVref = 0.1;
    // The one rule that brings the box's reference voltage in: when the user
    // has not overridden Vref and aref is above kLowestDeviceVref and a valid
    // Vref, Vref := aref. Returns whether Vref was replaced.
    bool AdoptDeviceVref(double aref);
    // Recomputes the dial geometry for count positions (count >= 1).
    void SetDialPositions(unsigned count);
    // The step and start angle SetDialPositions gives count positions, for
    // those who draw a dial without writing the record.
    static double DialStepAngleFor(unsigned count);
    static double DialStartAngleFor(unsigned count);

    // Keeps every dial position on a row of the volts-per-division table
    // (RangeType) and the fixed position among the dial positions (FixedType),
    // for the NumPosition in force (taken as 1..12). The loader and the
    // editor apply this one rule.
    void KeepIndicesInTable();

    // prefix: "RangeControl/Channel_<n>/". NumPosition is brought into
    // kMinPositions..kMaxPositions, the other indices into the table.
    void Read(ConfigReader& config, const wxString& prefix);
    void Write(wxConfigBase& config, const wxString& prefix) const;

    int ControlType = kControlFromDevice;
    int FixedType = 0;
    int NumPosition = kMaxPositions;
    int RangeType = 5;
    RangeControlElement Elements[kMaxPositions];
    std::atomic<bool> VrefModified{false};
    std::atomic<double> Vref{2.5};
    int AssignType = kManualAssign;

    // Range dial drawing.
    int DialCentreFontSize = 11;
    int DialLabelFontSize = 8;
    wxColour DialColour1{184, 184, 255};
    wxColour DialColour2{40, 160, 40};
    wxColour DialColour3{208, 40, 40};
    wxColour DialColour4{255, 192, 192};
    unsigned int DialPositions = kMaxPositions;
    double DialStartAngle = -47.5;
    double DialStepAngle = 25;
    double DialOuterScale = 0.98;
    int DialGroupCount = 2;
    double DialKnobScale = 0.8;
    double DialCentreScale = 0.18;
    double DialLabelScale = 0.27;
};
