/*
 * Copies, loads and saves one range element. The six stage factors are reached through the
 * kStageRatios table of keys and member pointers, so Assign, Read, Write and StageRatio walk the
 * same fields in the same order. ReadGroups and WriteGroups apply Read and Write to an array of
 * elements under numbered groups.
 */
#include "settings/RangeControlElement.h"

#include "settings/ConfigKey.h"
#include "settings/StageField.h"

#include <climits>
#include <string>

namespace {

// Upper limit handed to ConfigKey for the control byte read from the file.
constexpr long kMaxControlByte = 255;

// The factors of the stages with their keys, in the file's order.
const StageField<RangeControlElement, double> kStageRatios[RangeControlElement::kStages] = {
    {"AttnRatio1", &RangeControlElement::AttnRatio1}, {"AttnRatio2", &RangeControlElement::AttnRatio2},
    {"AttnRatio3", &RangeControlElement::AttnRatio3}, {"AmpGain1", &RangeControlElement::AmpGain1},
    {"AmpGain2", &RangeControlElement::AmpGain2},     {"AmpGain3", &RangeControlElement::AmpGain3}};

wxString ElementGroup(const wxString& prefix, int index) {
    // Array index 0 goes under Element_1/, so the group numbers run from 1.
    return prefix + "Element_" + std::to_wstring(index + 1) + "/";
}

// NaN fails the comparison and also becomes kMinFactor; 0.05 becomes 0.1, while 0.3 stays 0.3.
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
        // Walks the stage table, so every stage listed in kStageRatios is copied.
        for (const auto& stage : kStageRatios)
            this->*stage.member = source.*stage.member;
        memo = source.memo;
    }
    return *this;
}

void RangeControlElement::Read(ConfigReader& config, const wxString& prefix) {
    // Polarity and SignedData accept any int, because decoding only tests them against zero.
    ConfigKey::Int(config, prefix + "RnageControl", ControlByte, 0, kMaxControlByte);
    ConfigKey::Int(config, prefix + "Polarity", Polarity, INT_MIN, INT_MAX);
    ConfigKey::Int(config, prefix + "SignedData", SignedData, INT_MIN, INT_MAX);
    // Each factor is read with IsValidRatio as its test, so the file's range (0.2 to 1000) differs
    // from the constructor's floor of kMinFactor.
    for (const auto& stage : kStageRatios)
        ConfigKey::Real(config, prefix + stage.key, this->*stage.member, IsValidRatio);
}

void RangeControlElement::Write(wxConfigBase& config, const wxString& prefix) const {
    // memo is not written, and Read leaves it untouched.
    ConfigKey::WriteInt(config, prefix + "RnageControl", ControlByte);
    ConfigKey::WriteInt(config, prefix + "Polarity", Polarity);
    ConfigKey::WriteInt(config, prefix + "SignedData", SignedData);
    for (const auto& stage : kStageRatios)
        ConfigKey::WriteReal(config, prefix + stage.key, this->*stage.member);
}

// Looks up the member pointer for stage in kStageRatios and applies it to this element: 0 is
// AttnRatio1, 3 is AmpGain1.
double& RangeControlElement::StageRatio(int stage) { return this->*StageMember(kStageRatios, stage); }

double RangeControlElement::StageRatio(int stage) const { return this->*StageMember(kStageRatios, stage); }

void RangeControlElement::ReadGroups(ConfigReader& config, const wxString& prefix, RangeControlElement* elements,
                                     int count) {
    // Reads count elements, so the caller's array must hold at least count of them.
    for (int e = 0; e < count; ++e)
        elements[e].Read(config, ElementGroup(prefix, e));
}

void RangeControlElement::WriteGroups(wxConfigBase& config, const wxString& prefix,
                                      const RangeControlElement* elements, int count) {
    for (int e = 0; e < count; ++e)
        elements[e].Write(config, ElementGroup(prefix, e));
}
