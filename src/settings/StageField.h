#pragma once
// A field that a record holds once per stage (attenuator stages 1..3, then
// amplifier stages 1..3) with its key in the settings file. A record keeps
// one table of them, in the file's order, for its reading, writing and
// copying and for its per-stage accessor. GUI thread.
#include <wx/debug.h>

#include <algorithm>
#include <cstddef>

template <class Record, class Field>
struct StageField {
    const char* key;
    Field Record::*member;
};

// The member of stage 0..count-1. No caller has a reason to ask for another
// stage, so one outside is reported as a programming error; a build that
// reports nothing takes it at the nearest end, never outside the table.
template <class Record, class Field, std::size_t count>
Field Record::*StageMember(const StageField<Record, Field> (&fields)[count], int stage) {
    constexpr int last = static_cast<int>(count) - 1;
    wxASSERT_MSG(stage >= 0 && stage <= last, "stage outside the stage table");
    return fields[std::clamp(stage, 0, last)].member;
}
