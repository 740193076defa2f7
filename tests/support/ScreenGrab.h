#pragma once
// The pixels of a rectangle of the screen as the X server holds them now,
// read over a connection of its own: the toolkit's screen context can hand
// back an older picture of a window it has read before. libX11 is loaded at
// run time. Real windows (Xvfb); an invalid image when it cannot read them.
#include <wx/gdicmn.h>
#include <wx/image.h>

wxImage GrabScreen(const wxRect& rect);
