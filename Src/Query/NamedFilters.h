// The filters a player keeps under names for one statistics view of one
// database, in that database's settings table: "filters-list:" + view key
// holds the names, each followed by a tab, in the order they were first
// saved; "filters-" + view key + ":" + name holds each filter's text form.
//
// A name is compared exactly; it must not contain a tab, which separates
// the list. Every operation tells a failure (the database could not be
// reached, a statement failed) from an empty answer, and changes nothing it
// cannot finish: a list that could not be read is never written back.
#pragma once

#include "Foundation/Array.h"

#include <wx/string.h>

class NamedFilters
{
public:
    NamedFilters(const wxString& database, const wxString& viewKey);

    static wxString listKey(const wxString& viewKey);
    static wxString filterKey(const wxString& viewKey, const wxString& name);

    // The names of a list value (empty pieces dropped), and the list with a
    // name added at the end (unchanged when it holds the name already) or
    // taken out (only that whole entry: other names containing it stay).
    static Array<wxString> split(const wxString& list);
    static bool contains(const wxString& list, const wxString& name);
    static wxString with(const wxString& list, const wxString& name);
    static wxString without(const wxString& list, const wxString& name);

    // The stored names, in stored order.
    bool names(Array<wxString>& out, wxString& error);
    // Stores the text form under the name (overwriting a filter of that
    // name), then adds a new name to the list. names gets the list as it is
    // afterwards.
    bool save(const wxString& name, const wxString& text, Array<wxString>& names, wxString& error);
    // The text stored under the name; "" when there is none.
    bool load(const wxString& name, wxString& text, wxString& error);
    // Takes the name out of the list, then removes its filter; removed is
    // false when the list does not hold the name (nothing is written then).
    bool remove(const wxString& name, bool& removed, Array<wxString>& names, wxString& error);

private:
    wxString m_database;
    wxString m_viewKey;
};
