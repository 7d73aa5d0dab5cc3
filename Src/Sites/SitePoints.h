// Seat centre points kept as text: "x,y" entries joined by "|".
#pragma once

#include "Foundation/Array.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

// The points of a list; an entry that is not two numbers joined by ","
// gives (0, 0).
Array<wxPoint> seatPointsFromText(const wxString& text);
// The points of entries already split at "|": each entry's "x,y" read as
// seatPointsFromText does, except that without emptyCoordinatesCount an
// empty piece between commas is passed over ("1,,2" reads as (1, 2)).
Array<wxPoint> seatPointsOfEntries(const Array<wxString>& entries, bool emptyCoordinatesCount);
// A stored list holding one entry per seat of the size, else the built-in
// list; a stored list of another length is used only when there is no
// built-in list.
Array<wxPoint> seatPointsStoredOrBuiltIn(const wxString& stored, const wxString& builtIn, int size);
// The list stored under group/key when it has the built-in list's shape
// (SiteInterface::validPoints), else the built-in list; a stored list of
// another shape is logged under logSource and cleared.
Array<wxPoint> seatPointsCheckedOrBuiltIn(const wxString& group, const wxString& key, const wxString& builtIn,
                                          const wxString& logSource);
