#pragma once
// The rules of one channel's input-switching editor that need no window:
// the fixed-coupling choice lists AC first, so its items and the coupling
// codes differ; and which groups of controls each control type shows.
// Window-free, any thread.
#include <optional>

class SwitchElementRules {
public:
    static constexpr int kCouplingItems = 3;

    // The coupling code of a fixed-coupling item; -1 for no item (a choice
    // without a selection), so the caller keeps the stored code.
    static int CodeOfItem(int item);
    // The item that shows a coupling code; -1 for a code outside 0..2.
    static int ItemOfCode(int code);

    struct Visibility {
        bool notes;          // the three "cannot be controlled" notes
        bool editors;        // the three control byte editors
        bool fixedControls;  // "fixed coupling" label and choice
        bool heading;        // the heading over the editors
        bool operator==(const Visibility& o) const {
            return notes == o.notes && editors == o.editors && fixedControls == o.fixedControls &&
                   heading == o.heading;
        }
    };
    // What a control type shows; nothing for a type outside 0..2, which
    // leaves the controls as they are.
    static std::optional<Visibility> VisibilityFor(int controlType);
};
