#pragma once
// One range position of a channel (or one state of a control-byte bit
// field): the control byte, signal polarity and sign, and the attenuator and
// amplifier factors behind it. Written on the GUI thread only.
#include <wx/string.h>

class ConfigReader;
class wxConfigBase;

class RangeControlElement {
public:
    // Lowest ratio or gain the valued constructor accepts.
    static constexpr double kMinFactor = 0.1;
    // Ratios and gains divide and multiply sample values: the settings file
    // and the editor's entries take kMinRatio..kMaxRatio (both included).
    static constexpr double kMinRatio = 0.2;
    static constexpr double kMaxRatio = 1000.0;
    // False for NaN as well.
    static bool IsValidRatio(double value) { return value >= kMinRatio && value <= kMaxRatio; }
    // The stages whose factors an element holds: attenuator stages 1..3, then
    // amplifier stages 1..3.
    static constexpr int kStages = 6;

    RangeControlElement() = default;
    // Raises each ratio and gain to at least kMinFactor.
    RangeControlElement(int controlByte, int polarity, int signedData,
                        double attnRatio1, double attnRatio2, double attnRatio3,
                        double ampGain1, double ampGain2, double ampGain3);
    RangeControlElement(const RangeControlElement&) = delete;
    RangeControlElement& operator=(const RangeControlElement&) = delete;

    // Copies every field, memo included.
    RangeControlElement& Assign(const RangeControlElement& source);

    double GetGainProduct() const { return AmpGain1 * AmpGain2 * AmpGain3; }
    double GetAttnProduct() const { return AttnRatio1 * AttnRatio2 * AttnRatio3; }
    // Stage 0..kStages-1 (any other is a programming error, see StageMember):
    // AttnRatio1..3, then AmpGain1..3.
    double& StageRatio(int stage);
    double StageRatio(int stage) const;

    // prefix: the element's group path ending in "Element_<k>/"; memo is not stored.
    void Read(ConfigReader& config, const wxString& prefix);
    void Write(wxConfigBase& config, const wxString& prefix) const;
    // A dial's positions or a bit field's states: elements[0..count-1] in the
    // groups "Element_1/" .. "Element_<count>/" below prefix.
    static void ReadGroups(ConfigReader& config, const wxString& prefix, RangeControlElement* elements, int count);
    static void WriteGroups(wxConfigBase& config, const wxString& prefix, const RangeControlElement* elements,
                            int count);

    int ControlByte = 0;  // stored under the key "RnageControl"
    int Polarity = 0;     // non-zero: signal inverted
    int SignedData = 0;   // non-zero: samples are signed
    double AttnRatio1 = 1.0;
    double AttnRatio2 = 1.0;
    double AttnRatio3 = 1.0;
    double AmpGain1 = 1.0;
    double AmpGain2 = 1.0;
    double AmpGain3 = 1.0;
    wxString memo;
};
