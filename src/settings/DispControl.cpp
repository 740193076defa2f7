/*
 * Implements the display settings' samples-per-division lookup, the field-by-field copy, the
 * update from the device's buffer size, and the load and save under "DisplayControl/". Read and
 * Write cover the same eight keys. The six acquisition counts are not loaded or saved here; this
 * file changes them only in ApplyDeviceBufferSize.
 */
#include "settings/DispControl.h"

#include "settings/ConfigKey.h"

#include <climits>

namespace {

const char* const kGroup = "DisplayControl/";
// One entry per NumSamplesPerDiv index 0..7; the default index 3 picks 100.
constexpr int kSamplesPerDiv[DispControl::kSamplesPerDivCount] = {10, 25, 50, 100, 250, 500, 1000, 2500};

void Copy(std::atomic<int>& target, const std::atomic<int>& source) { target.store(source.load()); }

}  // namespace

int DispControl::SamplesPerDiv(int index) {
    // Out-of-range indices clamp to the ends: -1 gives 10, and 9 gives 2500.
    return kSamplesPerDiv[std::clamp(index, 0, kSamplesPerDivCount - 1)];
}

DispControl& DispControl::Assign(const DispControl& source) {
    if (this == &source)
        return *this;
    // Copy loads each source field and stores it into the target field, one field at a time.
    Copy(HoldOff, source.HoldOff);
    Copy(GridX, source.GridX);
    Copy(GridY, source.GridY);
    Copy(MajorScale, source.MajorScale);
    Copy(MinorScale, source.MinorScale);
    Copy(DivScale, source.DivScale);
    Copy(NumSamplesPerDiv, source.NumSamplesPerDiv);
    Copy(HighLowSpeedBound, source.HighLowSpeedBound);
    Copy(HighBuffSize, source.HighBuffSize);
    Copy(HighSingleSize, source.HighSingleSize);
    Copy(HighXySize, source.HighXySize);
    Copy(LowBuffSize, source.LowBuffSize);
    Copy(LowSingleSize, source.LowSingleSize);
    Copy(LowXySize, source.LowXySize);
    return *this;
}

void DispControl::ApplyDeviceBufferSize(int bufferSize) {
    // With the default BufferSize of 30720, both high counts become 30720 and HighXySize stays
    // 5040. A buffer of 2000 would also cut HighXySize to 2000. The low-speed counts are never
    // touched.
    HighBuffSize.store(bufferSize);
    HighSingleSize.store(bufferSize);
    if (HighXySize.load() > bufferSize)
        HighXySize.store(bufferSize);
}

void DispControl::Read(ConfigReader& config) {
    const wxString group(kGroup);
    // A count outside 0..200 keeps the field, as the display page refuses it.
    ConfigKey::Int(config, group + "HoldOff", HoldOff, kHoldOffMin, kHoldOffMax);
    // Both grid counts must be at least 1, up to kGridXMax and kGridYMax.
    ConfigKey::Index(config, group + "GridX", GridX, 1, kGridXMax);
    ConfigKey::Index(config, group + "GridY", GridY, 1, kGridYMax);
    ConfigKey::Index(config, group + "MajorScale", MajorScale, kScaleSolid, kScaleNone);
    ConfigKey::Index(config, group + "MinorScale", MinorScale, kScaleSolid, kScaleNone);
    ConfigKey::Index(config, group + "DivScale", DivScale, kTicksWithMinor, kTicksNone);
    ConfigKey::Index(config, group + "NumSamplesPerDiv", NumSamplesPerDiv, 0, kSamplesPerDivCount - 1);
    // Only a lower bound: any positive count is accepted.
    ConfigKey::Int(config, group + "HighLowSpeedBound", HighLowSpeedBound, 1, INT_MAX);
}

void DispControl::Write(wxConfigBase& config) const {
    const wxString group(kGroup);
    ConfigKey::WriteInt(config, group + "HoldOff", HoldOff);
    ConfigKey::WriteInt(config, group + "GridX", GridX);
    ConfigKey::WriteInt(config, group + "GridY", GridY);
    ConfigKey::WriteInt(config, group + "MajorScale", MajorScale);
    ConfigKey::WriteInt(config, group + "MinorScale", MinorScale);
    ConfigKey::WriteInt(config, group + "DivScale", DivScale);
    ConfigKey::WriteInt(config, group + "NumSamplesPerDiv", NumSamplesPerDiv);
    ConfigKey::WriteInt(config, group + "HighLowSpeedBound", HighLowSpeedBound);
}
