// What the backup and restore tests compare: every table of a database as
// one text, and the entries of a folder.
#pragma once

#include "TestSupport.h"

#include <wx/dir.h>

#include <cstdio>
#include <set>
#include <string>

namespace backuptest {

// What a shell command writes on its output.
inline std::string commandOutput(const std::string& command)
{
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[65536];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

// Every table of a database (given by its libpq connection string), each
// ordered by all its columns, as one text.
inline std::string tablesTextAt(const std::string& conn)
{
    std::string cmd = "psql -X -q -A -t -d '" + conn + "' -c \"SELECT string_agg(format('SELECT %L AS t, x::text AS x FROM "
                      "%I.%I x', table_name, table_schema, table_name), ' UNION ALL ') FROM "
                      "information_schema.tables WHERE table_schema='public' AND table_type='BASE TABLE'\"";
    std::string query = commandOutput(cmd);
    if (query.empty())
        return "";
    vltest::TempDir dir;
    vltest::writeFile(dir.file("q.sql"), "SELECT t, x FROM (" + query + ") all_rows ORDER BY t, x;");
    return commandOutput("psql -X -q -A -t -d '" + conn + "' -f '" + dir.file("q.sql") + "'");
}

// The same for a database of the test cluster.
inline std::string tablesText(const std::string& database)
{
    return tablesTextAt(vltest::pgConninfo(database));
}

// Names of the entries of a folder (hidden ones too); with prefix, only
// those that begin with it.
inline std::set<std::string> entriesOf(const std::string& folder, const std::string& prefix = "")
{
    std::set<std::string> out;
    wxDir dir(wxString::FromUTF8(folder));
    wxString name;
    for (bool more = dir.IsOpened() && dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
         more; more = dir.GetNext(&name))
        if (name.StartsWith(wxString::FromUTF8(prefix)))
            out.insert(name.utf8_string());
    return out;
}

} // namespace backuptest
