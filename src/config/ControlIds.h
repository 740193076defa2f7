#pragma once
// Identifiers for a group of like controls (the bits of a control byte, the
// separators between them, the six ratio entries), taken from the toolkit's
// identifier counter at start-up like every other control identifier.
#include <wx/window.h>

#include <array>
#include <cstddef>

template <std::size_t Count>
std::array<wxWindowID, Count> NewControlIds() {
    std::array<wxWindowID, Count> ids{};
    for (wxWindowID& id : ids)
        id = wxWindow::NewControlId();
    return ids;
}
