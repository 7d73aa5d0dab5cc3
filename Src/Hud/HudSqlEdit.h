// The two statement rewriters of the HUD's statistics queries. The
// statistics engine builds a HUD query, when the cache is in use, from a live
// branch over the hands newer than the cache, "UNION", and a cache branch,
// all wrapped in an outer select over "(...) AS CacheTable". The rewriters
// work on those markers and on the aliases player, player_real and p; a text
// without them is left as it is where a step finds nothing to change.
#pragma once

#include "Query/Query.h"
#include "Foundation/Array.h"

#include <wx/string.h>

// Keeps only the cache branch: the table's game and kind have a complete
// cache, so the live branch has nothing to add.
class SqlEditCache : public Query::SqlEdit
{
public:
    wxString edit(wxString sql) override;
};

// Turns a statistics query over a list of player ids into one over the given
// players' current session (for tournaments: the current tournament), the one
// that holds the hand being played; the cache branch is limited to those
// players.
class SqlEditSession : public Query::SqlEdit
{
public:
    // The texts are copied: the query runs on another thread.
    SqlEditSession(int siteId, const Array<wxString>& players, const wxString& handNo, const wxString& game);
    wxString edit(wxString sql) override;

    // "<alias>.id_site = <site> AND (<alias>.player_name_search='name' OR
    // ...)", each name lower-cased and written as a SQL literal.
    static wxString playerCondition(int siteId, const Array<wxString>& players, const wxString& alias);

private:
    int m_siteId;
    Array<wxString> m_players;
    wxString m_handNo;
    wxString m_game;
};

// Whether a hand number can go into SQL as it is: one or more digits.
bool hudIsHandNumber(const wxString& handNo);
