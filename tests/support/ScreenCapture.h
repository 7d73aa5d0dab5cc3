// A picture of part of the test display, read from the X server.
#pragma once

#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/imagpng.h>

namespace vltest {

// What the display shows in the area (cut to the screen), as the X server
// holds it now. An empty image when the display cannot be read.
wxImage captureScreen(const wxRect& area);

} // namespace vltest
