// Helpers shared by the sources of ConnectionManager.
#pragma once

#include "Database/Connection.h"

#include <wx/string.h>

namespace vlcm {

// "Unsupported database type: " + name + " (" + type + ")" unless the
// configured type of name is "postgres" (any case); "" when it is.
wxString unsupportedType(const wxString& name);
// Reads one settings row; ok is false when the statement failed; present (when
// given) tells whether the row exists.
wxString readSetting(SmartPointer<Connection> connection, const wxString& name, const wxString& defaultValue,
                     bool& ok, bool* present = nullptr);
// Writes (or, for an empty value, deletes) one settings row; true on success.
bool writeSetting(SmartPointer<Connection> connection, const wxString& name, const wxString& value);

} // namespace vlcm
