// Text drawing and measuring for the grid's paints.
//
// A graphics-context device context (every DC of the GTK 3 port) measures
// each text it draws, for a bounding box that nothing here reads: drawing
// through its graphics context does the same drawing without that second
// text layout. Exact extents that the paints need again and again (column
// titles, the empty text, a glyph's height) are kept per font and text.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

class wxDC;

namespace reporttext {

// Draws one line of text at (x, y) in the context's font and text colour, as
// wxDC::DrawText does. Texts with line breaks and contexts whose drawing
// differs from the plain case (mirrored, an opaque text background, a raster
// operation) go through wxDC::DrawText.
void draw(wxDC& dc, const wxString& text, int x, int y);

// What wxDC::GetTextExtent gives for the text in the context's current
// font, measured once per font and text and then kept (GUI thread only).
// The kept extents are bounded: when too many have been kept they are all
// forgotten and measured again as needed.
wxSize extent(wxDC& dc, const wxString& text);

// Number of extents measured by the context since the process started,
// and the number kept now (for tests and the benchmark).
long measuredCount();
size_t keptCount();

} // namespace reporttext
