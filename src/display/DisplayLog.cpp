/*
 * Sends drawing messages to the log and reads the closing flag, doing nothing without an
 * application object.
 */
#include "display/DisplayLog.h"

#include "app/QuorvelApp.h"
#include "log/LogCategory.h"

void DrawLog(const wxString& text) {
    if (wxApp::GetInstance() != nullptr) wxGetApp().Log(text, LogCategory::Draw);
}

bool DisplayClosing() { return wxApp::GetInstance() != nullptr && wxGetApp().IsClosing(); }
