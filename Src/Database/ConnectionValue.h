// A libpq connection setting's value in single quotes, backslash and quote
// escaped with a backslash: a name with "=" or a blank stays one value
// (libpq reads a bare "dbname" argument holding "=" as connection settings).
#pragma once

#include <wx/string.h>

wxString vlpgConnectionValue(const wxString& value);

// The connection settings every connection of the program starts with, after
// a blank: the client encoding the program writes in (its text goes to the
// server byte for byte, whatever PGCLIENTENCODING the environment holds), and
// standard_conforming_strings on from the first statement, whatever the
// server's, the database's or the role's setting (the program's literals and
// a dump's strings are read with backslashes as ordinary characters), and
// the search path "public" alone, whatever a role or database setting says:
// the catalog is searched first, the schema the program's tables live in
// next, and no schema of another role ("$user" made by someone else, a
// setting that names another) comes into play.
wxString vlpgSessionSettings();
