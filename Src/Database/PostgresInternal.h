// Text conversions between the program and libpq, shared by the PostgreSQL
// driver's sources.
#pragma once

#include <wx/string.h>

namespace vlpg {

// Bytes from the server as text: UTF-8, or Latin-1 when they are not valid
// UTF-8 (the databases keep SQL_ASCII, so older rows may hold other bytes).
wxString fromDb(const char* bytes);
// Text for the server, as UTF-8 bytes.
wxScopedCharBuffer toDb(const wxString& text);
// A libpq message on one line: carriage returns removed, line feeds as blanks.
wxString flatten(const char* text);

} // namespace vlpg
