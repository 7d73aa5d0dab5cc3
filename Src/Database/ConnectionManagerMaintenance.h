// Small helpers shared by the maintenance operations of ConnectionManager.
#pragma once

#include "Foundation/Array.h"
#include "Database/Connection.h"

#include <wx/string.h>

#include <unordered_set>

namespace vlMaintenance {

// "holdem" or "omaha" for the game names Holdem and Omaha (any case); false
// with an error text for any other name.
bool gameFamily(const wxString& game, wxString& family, wxString& error);
// "12,15,17"; empty for no id.
wxString idList(const Array<int>& ids);
// Appends id unless it was seen before.
void appendUnique(Array<int>& ids, std::unordered_set<int>& seen, int id);
// Appends the first column of every row of the query, without repeats.
bool readIds(SmartPointer<Connection> connection, const wxString& sql, Array<int>& ids, std::unordered_set<int>& seen,
             wxString& error);
// The first column of the first row (0 when no row).
bool readCount(SmartPointer<Connection> connection, const wxString& sql, int& count, wxString& error);

// Runs an operation; a connection lost on the way (the server then ends its
// open transaction) is a failure with the driver's text, not an exception.
template <typename Body> bool lostAsFailure(wxString& error, Body body)
{
    try {
        return body();
    } catch (const ConnectionLostException& e) {
        error = wxString::FromUTF8(e.what());
        return false;
    }
}

} // namespace vlMaintenance
