// Helpers shared by the sources of ConnectionManager.
#pragma once

#include "Database/Connection.h"

#include <wx/string.h>

namespace vlcm {

// "Unsupported database type: " + name + " (" + type + ")" unless the
// configured type of name is "postgres" (any case); "" when it is.
wxString unsupportedType(const wxString& name);
// Reads one settings row; ok is false when the statement failed; present (when
// given) tells whether the row exists; error (when given) gets the reason of a
// failure.
wxString readSetting(SmartPointer<Connection> connection, const wxString& name, const wxString& defaultValue,
                     bool& ok, bool* present = nullptr, wxString* error = nullptr);
// Writes (or, for an empty value, deletes) one settings row; true on success,
// else the reason in error (when given).
bool writeSetting(SmartPointer<Connection> connection, const wxString& name, const wxString& value,
                  wxString* error = nullptr);

} // namespace vlcm
