#pragma once
// The drawing code's way to the log (drawing category) and to the closing
// flag; both tolerate a process without the application object (benchmarks).
#include <wx/string.h>

void DrawLog(const wxString& text);
bool DisplayClosing();
