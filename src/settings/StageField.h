#pragma once
// A field that a record holds once per stage (attenuator stages 1..3, then
// amplifier stages 1..3) with its key in the settings file. A record keeps
// one table of them, in the file's order, for its reading, writing and
// copying and for its per-stage accessor. GUI thread.
#include <algorithm>
#include <cstddef>

template <class Record, class Field>
struct StageField {
    const char* key;
    Field Record::*member;
};

// The member of stage 0..count-1; a stage outside is taken at the nearest end.
template <class Record, class Field, std::size_t count>
Field Record::*StageMember(const StageField<Record, Field> (&fields)[count], int stage) {
    return fields[std::clamp(stage, 0, static_cast<int>(count) - 1)].member;
}
