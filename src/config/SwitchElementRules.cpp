/*
 * Maps fixed-coupling choice items to coupling codes and back through one array, and picks which
 * control groups each control type shows. Items and codes are linked only through kCodeOfItem, so
 * CodeOfItem and ItemOfCode stay inverse to each other.
 */
#include "config/SwitchElementRules.h"

#include "settings/InputSwitchControl.h"

namespace {

// Item order of the fixed-coupling choice: "AC", "DC", "GND".
constexpr int kCodeOfItem[SwitchElementRules::kCouplingItems] = {kCouplingAC, kCouplingDC, kCouplingGND};

}  // namespace

int SwitchElementRules::CodeOfItem(int item) {
    // Example: items 3 and -1 both give -1.
    return item >= 0 && item < kCouplingItems ? kCodeOfItem[item] : -1;
}

int SwitchElementRules::ItemOfCode(int code) {
    // A linear search over three items; a code listed nowhere gives -1.
    for (int item = 0; item < kCouplingItems; ++item)
        if (kCodeOfItem[item] == code)
            return item;
    return -1;
}

std::optional<SwitchElementRules::Visibility> SwitchElementRules::VisibilityFor(int controlType) {
    switch (controlType) {
    // Fixed shows the notes and the fixed controls, from-device shows only the notes, and from-PC
    // shows the editors and their heading.
    case kControlFixed: return Visibility{true, false, true, false};
    case kControlFromDevice: return Visibility{true, false, false, false};
    case kControlFromPc: return Visibility{false, true, false, true};
    default: return std::nullopt;
    }
}
