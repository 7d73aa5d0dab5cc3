#pragma once

#include <wx/gdicmn.h>
#include <wx/image.h>

namespace vltest {

// What the test display shows in rect (clipped to the screen), read from the
// X server itself; false when there is no display or nothing to read.
bool grabScreen(wxRect rect, wxImage& out);

// Clicks the middle of rect (screen coordinates) with the first button
// through the X server's test extension, as a user's click arrives: the
// toolkit reads it in its next event processing and gives it to whichever
// window is there, only if that window takes input. Unlike the toolkit's
// simulator it processes no events itself, so that it may be sent from
// inside the program's own event processing (a timer during a tool run).
// False when there is no display.
bool clickThroughServer(const wxRect& rect);

} // namespace vltest
