// The tournament properties a player can filter by, as five lists of
// choices (flags, tourney types, speed, tables, seats), each entry a shown
// text and the value that fills its catalogue filter's placeholder, with
// the entries' checks. The filter dialog's Tournaments page and the hand
// export and purge panels show these lists; this model turns the checked
// entries into filter groups, or straight into an SQL condition.
#pragma once

#include "Query/Filter.h"

#include <wx/string.h>

#include <vector>

class TourneyFilterChoices
{
public:
    enum Kind
    {
        Flags,
        TourneyTypes,
        Speed,
        Tables,
        Seats,
        KindCount
    };

    struct Entry
    {
        wxString text;
        wxString value;
        bool checked = false;
    };

    struct List
    {
        // The frame's caption, the catalogue filter the entries feed and
        // the start of each selected entry's description.
        wxString caption;
        wxString filterName;
        wxString prefix;
        std::vector<Entry> entries;
    };

    // The five lists, the tourney types as the lookup cache has them now.
    TourneyFilterChoices();

    List& list(Kind kind) { return m_lists[kind]; }
    const List& list(Kind kind) const { return m_lists[kind]; }

    // Appends to group one OR sub-group per list with checked entries, in
    // the order flags, speed, tables, tourney types, seats; with uncheck the
    // entries taken are unchecked.
    void processChecks(Filter::group& group, bool uncheck);
    // The condition of the checked entries for the game ("Holdem" or
    // "Omaha"), joined to the game's tournament summary and
    // tourney_table_type, which the caller's statement must have in scope;
    // "" when nothing is checked. The checks stay.
    wxString getSQL(const wxString& game);

private:
    List m_lists[KindCount];
};
