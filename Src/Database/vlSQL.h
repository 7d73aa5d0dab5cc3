// Shortcuts for running one statement and reading a single value or a single
// column; failures are logged rather than returned as an error text.
#pragma once

#include "Foundation/Array.h"
#include "Database/Connection.h"

#include <wx/string.h>

namespace vlSQL {

// Runs sql on the connection, or on a pooled connection to the active
// database when connection is null. Null result when the statement failed.
SmartPointer<ResultSet> exe(wxString sql, SmartPointer<Connection> connection = SmartPointer<Connection>());
// Puts "SELECT " in front unless sql starts with it.
void prependSelect(wxString& sql);
// Column 0 of the first row as an integer; "" on success, else "SQL Error" or
// "No Results" (value unchanged).
wxString selectInt(wxString sql, int& value, SmartPointer<Connection> connection = SmartPointer<Connection>());
// Column 0 of every row; "" when at least one row was read, else "SQL Err" or
// "No Results".
wxString selectStringArr(wxString sql, Array<wxString>& values,
                         SmartPointer<Connection> connection = SmartPointer<Connection>());

} // namespace vlSQL
