// A libpq connection setting's value in single quotes, backslash and quote
// escaped with a backslash: a name with "=" or a blank stays one value
// (libpq reads a bare "dbname" argument holding "=" as connection settings).
#pragma once

#include <wx/string.h>

wxString vlpgConnectionValue(const wxString& value);
