// A single catalogue filter as an exchange file (".vl3filt"): group "Filter"
// of an INI settings file with the keys "Section", "Filter", "Description",
// "Expression", "Type" (0 check box, 1 drop-down box) and "Data". Line feeds
// of the expression and the type data travel as a backslash and "n". The
// protected flag does not travel.
#pragma once

#include "Query/FilterManager.h"

#include <wx/string.h>

class FilterExchange
{
public:
    // The catalogue's own record; its protected flag is not written or read.
    using Record = FilterManager::st_filter;

    // Writes the six keys in one replacement of the file; its other groups
    // and keys stay. False with the reason when the file was not written.
    static bool write(const wxString& path, const Record& record, wxString& error);
    // False when the file holds no valid filter definition: a missing or
    // unreadable file, no section, name or expression, or a type other than
    // 0 and 1.
    static bool read(const wxString& path, Record& record);
    // The proposed file name: section, "-", name, ".vl3filt", with each "/"
    // (which would name a folder) made a "-".
    static wxString defaultFileName(const wxString& section, const wxString& name);

    static const char* const wildcard;
};
