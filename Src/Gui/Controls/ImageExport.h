// Saving an exported control picture: the image type follows the file name's
// ending (".jpg"/".jpeg", ".png", ".gif", ".bmp", in any case); any other
// name is saved as BMP with ".bmp" appended.
#pragma once

#include <wx/bitmap.h>
#include <wx/string.h>

// The type for the name; appends ".bmp" to a name without a known ending.
wxBitmapType exportImageType(wxString& fileName);
// False when the file cannot be written (the toolkit's own report is muted).
bool saveExportImage(const wxBitmap& bitmap, const wxString& fileName);
