// Text conversions between the program and libpq, shared by the PostgreSQL
// driver's sources.
#pragma once

#include <wx/string.h>

#include <string>

class PostgresConnection;

namespace vlpg {

// Bytes from the server as text: UTF-8, or Latin-1 when they are not valid
// UTF-8 (the databases keep SQL_ASCII, so older rows may hold other bytes).
wxString fromDb(const char* bytes);
// The same text as UTF-8: the bytes themselves when they are well-formed
// UTF-8 (nearly every stored text), without a text made in between.
std::string utf8FromDb(const char* bytes);
// Text for the server, as UTF-8 bytes.
wxScopedCharBuffer toDb(const wxString& text);
// A libpq message on one line: carriage returns removed, line feeds as blanks.
wxString flatten(const char* text);

// Sets the database's lc_messages, lc_monetary, lc_numeric and lc_time
// defaults to "English_United States", or "en_US.utf8" where the server
// rejects that name.
void setLocaleDefaults(PostgresConnection& connection, const wxString& database);
// Data/Schemas/schema.postgres.sql under the resources folder.
wxString schemaScriptPath();

} // namespace vlpg
