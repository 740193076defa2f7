#pragma once
// Splits text (a log panel's contents, a file) into its lines, without the
// empty piece after a final newline.
#include <wx/string.h>
#include <wx/tokenzr.h>

#include <vector>

inline std::vector<wxString> SplitLines(const wxString& text)
{
    std::vector<wxString> lines;
    wxStringTokenizer tokens(text, "\n", wxTOKEN_RET_EMPTY_ALL);
    while (tokens.HasMoreTokens()) {
        wxString line = tokens.GetNextToken();
        if (!line.empty() || tokens.HasMoreTokens()) {
            lines.push_back(line);
        }
    }
    return lines;
}
