// Program entry: the toolkit creates the one QuorvelApp and calls its OnInit,
// which runs the main dialog. wxGetApp() itself lives in the core library.
#include "app/QuorvelApp.h"

wxAppConsole* wxCreateApp()
{
    wxAppConsole::CheckBuildOptions(WX_BUILD_OPTIONS_SIGNATURE, "quorvelix");
    return new QuorvelApp;
}

wxAppInitializer wxTheAppInitializer(static_cast<wxAppInitializerFunction>(wxCreateApp));

wxIMPLEMENT_WXWIN_MAIN
