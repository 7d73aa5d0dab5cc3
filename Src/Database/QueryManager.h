// The process-wide source of queries by name.
#pragma once

#include <wx/string.h>

class QueryManager
{
public:
    // The instance, created on first use; it lives until the process ends.
    static QueryManager* inst();

    // Turns a report document into query XML. Report documents are not read
    // this way: the result is always empty, so such a document fails to load
    // as query XML.
    wxString buildQuery(wxString text);

private:
    QueryManager() {}
};
