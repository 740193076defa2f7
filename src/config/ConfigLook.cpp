/*
 * Builds the shared page texts through the translation lookup, makes the two caption fonts, and
 * applies the designed-size rule.
 */
#include "config/ConfigLook.h"

#include <wx/intl.h>
#include <wx/window.h>

namespace ConfigLook {

wxString Text(const char* utf8) { return wxGetTranslation(wxString::FromUTF8(utf8)); }

wxFont ArialFont(int pointSize, bool bold) {
    // fontconfig maps the face to its metric stand-in (Liberation Sans).
    return wxFont(wxFontInfo(pointSize).Family(wxFONTFAMILY_SWISS).FaceName("Arial").Bold(bold));
}

wxFont SwissFont(int pointSize, bool bold) {
    return wxFont(wxFontInfo(pointSize).Family(wxFONTFAMILY_SWISS).Bold(bold));
}

void SetDesignedSize(wxWindow* window, const wxSize& designed) {
    wxSize size = designed;
    // IncTo raises each dimension on its own; for example, designed 80x20 with a best size of
    // 100x18 gives 100x20.
    size.IncTo(window->GetBestSize());
    window->SetMinSize(size);
    window->SetSize(size);
}

}  // namespace ConfigLook
