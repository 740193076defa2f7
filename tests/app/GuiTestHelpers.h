#pragma once
// Small helpers for the window tests of this folder: clicks and ticks as the
// user makes them, and the text lines of a log control.
#include "support/Gestures.h"
#include "support/TextLines.h"

#include <wx/string.h>

#include <vector>
