#include "settings/RangeControlElement.h"

#include "settings/ConfigKey.h"

#include <climits>

namespace {

constexpr long kMaxControlByte = 255;

wxString ElementGroup(const wxString& prefix, int index) { return prefix + wxString::Format("Element_%d/", index + 1); }

double AtLeastMinFactor(double value) {
    return value > RangeControlElement::kMinFactor ? value : RangeControlElement::kMinFactor;
}

}  // namespace

RangeControlElement::RangeControlElement(int controlByte, int polarity, int signedData,
                                         double attnRatio1, double attnRatio2, double attnRatio3,
                                         double ampGain1, double ampGain2, double ampGain3)
    : ControlByte(controlByte), Polarity(polarity), SignedData(signedData),
      AttnRatio1(AtLeastMinFactor(attnRatio1)), AttnRatio2(AtLeastMinFactor(attnRatio2)),
      AttnRatio3(AtLeastMinFactor(attnRatio3)), AmpGain1(AtLeastMinFactor(ampGain1)),
      AmpGain2(AtLeastMinFactor(ampGain2)), AmpGain3(AtLeastMinFactor(ampGain3)) {}

RangeControlElement& RangeControlElement::Assign(const RangeControlElement& source) {
    if (this != &source) {
        ControlByte = source.ControlByte;
        Polarity = source.Polarity;
        SignedData = source.SignedData;
        AttnRatio1 = source.AttnRatio1;
        AttnRatio2 = source.AttnRatio2;
        AttnRatio3 = source.AttnRatio3;
        AmpGain1 = source.AmpGain1;
        AmpGain2 = source.AmpGain2;
        AmpGain3 = source.AmpGain3;
        memo = source.memo;
    }
    return *this;
}

void RangeControlElement::Read(ConfigReader& config, const wxString& prefix) {
    ConfigKey::Int(config, prefix + "RnageControl", ControlByte, 0, kMaxControlByte);
    ConfigKey::Int(config, prefix + "Polarity", Polarity, INT_MIN, INT_MAX);
    ConfigKey::Int(config, prefix + "SignedData", SignedData, INT_MIN, INT_MAX);
    ConfigKey::Real(config, prefix + "AttnRatio1", AttnRatio1, IsValidRatio);
    ConfigKey::Real(config, prefix + "AttnRatio2", AttnRatio2, IsValidRatio);
    ConfigKey::Real(config, prefix + "AttnRatio3", AttnRatio3, IsValidRatio);
    ConfigKey::Real(config, prefix + "AmpGain1", AmpGain1, IsValidRatio);
    ConfigKey::Real(config, prefix + "AmpGain2", AmpGain2, IsValidRatio);
    ConfigKey::Real(config, prefix + "AmpGain3", AmpGain3, IsValidRatio);
}

void RangeControlElement::Write(wxConfigBase& config, const wxString& prefix) const {
    ConfigKey::WriteInt(config, prefix + "RnageControl", ControlByte);
    ConfigKey::WriteInt(config, prefix + "Polarity", Polarity);
    ConfigKey::WriteInt(config, prefix + "SignedData", SignedData);
    ConfigKey::WriteReal(config, prefix + "AttnRatio1", AttnRatio1);
    ConfigKey::WriteReal(config, prefix + "AttnRatio2", AttnRatio2);
    ConfigKey::WriteReal(config, prefix + "AttnRatio3", AttnRatio3);
    ConfigKey::WriteReal(config, prefix + "AmpGain1", AmpGain1);
    ConfigKey::WriteReal(config, prefix + "AmpGain2", AmpGain2);
    ConfigKey::WriteReal(config, prefix + "AmpGain3", AmpGain3);
}

void RangeControlElement::ReadGroups(ConfigReader& config, const wxString& prefix, RangeControlElement* elements,
                                     int count) {
    for (int e = 0; e < count; ++e)
        elements[e].Read(config, ElementGroup(prefix, e));
}

void RangeControlElement::WriteGroups(wxConfigBase& config, const wxString& prefix,
                                      const RangeControlElement* elements, int count) {
    for (int e = 0; e < count; ++e)
        elements[e].Write(config, ElementGroup(prefix, e));
}
