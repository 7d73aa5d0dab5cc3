#pragma once

#include <wx/gdicmn.h>
#include <wx/image.h>

namespace vltest {

// What the test display shows in rect (clipped to the screen), read from the
// X server itself; false when there is no display or nothing to read.
bool grabScreen(wxRect rect, wxImage& out);

} // namespace vltest
