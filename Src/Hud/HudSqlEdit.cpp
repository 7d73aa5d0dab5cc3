/*
 * Rewrites the text of a finished statistics query by searching for fixed markers, without parsing
 * the SQL. One rewriter cuts the statement down to its cache branch. The other splits it at
 * "UNION", swaps the player table of the live branch for a subselect named session, and adds a
 * player filter to the cache branch. The searches are case-sensitive, so the markers must stay
 * spelled as the query builder writes them.
 */
#include "Hud/HudSqlEdit.h"

#include "Database/PostgresConnection.h"

wxString SqlEditCache::edit(wxString sql)
{
    const int unionAt = sql.Find("UNION");
    if (unionAt == wxNOT_FOUND)
        return sql;
    const size_t end = sql.rfind(") AS CacheTable");
    // The 5 is the length of "UNION". With "UNION ALL SELECT" at position 100, start is first 105
    // and then 109, the blank after "ALL".
    size_t start = static_cast<size_t>(unionAt) + 5;
    // The engine joins its branches with "UNION ALL": the keyword's second
    // word is not part of the cache branch.
    if (sql.compare(start, 5, " ALL ") == 0)
        start += 4;
    // The end marker begins with the closing parenthesis of the wrapped select, so that
    // parenthesis goes too. Without the end < start test the unsigned subtraction below could wrap
    // to a huge length.
    if (end == wxString::npos || end < start)
        return sql;
    return sql.Mid(start, end - start);
}

SqlEditSession::SqlEditSession(int siteId, const Array<wxString>& players, const wxString& handNo,
                               const wxString& game)
    : m_siteId(siteId), m_handNo(handNo.c_str()), m_game(game.c_str())
{
    for (int i = 0; i < players.getSize(); ++i)
        m_players.append(wxString(players.access(i).c_str()));
}

wxString SqlEditSession::playerCondition(int siteId, const Array<wxString>& players, const wxString& alias)
{
    wxString names;
    for (int i = 0; i < players.getSize(); ++i) {
        if (i > 0)
            names += " OR ";
        names += alias + ".player_name_search=" + PostgresConnection::quoteLiteral(players.access(i).Lower());
    }
    // Only the alias and the site pass through Format; the names are added afterwards, so a
    // percent sign in a name stays plain text. The parentheses hold the OR list together, because
    // AND binds tighter.
    return wxString::Format("%s.id_site = %d AND (", alias, siteId) + names + ")";
}

bool hudIsHandNumber(const wxString& handNo)
{
    // The loop below would accept an empty text.
    if (handNo.empty())
        return false;
    for (wxUniChar c : handNo)
        if (c < '0' || c > '9')
            return false;
    return true;
}

wxString SqlEditSession::edit(wxString sql)
{
    wxString cachePart;
    const int unionAt = sql.Find("UNION");
    if (unionAt != wxNOT_FOUND) {
        // The cache branch is taken off first, so the replacements for the live branch cannot
        // reach it.
        cachePart = sql.Mid(unionAt);
        sql = sql.Left(unionAt);
    }

    const wxString condition = playerCondition(m_siteId, m_players, "p");
    const wxString prefix = sql.Contains("tourney_") ? "tourney_" : "";
    const wxString idColumn = prefix.empty() ? "id_session" : "id_tourney";
    const wxString game = m_game.Lower();
    const bool omaha = m_game.IsSameAs("Omaha", false);
    // A hand number that is not digits matches no hand (the session list is
    // then empty), rather than being written into the statement.
    const wxString handNo = hudIsHandNumber(m_handNo) ? PostgresConnection::quoteLiteral(m_handNo) : "NULL";

    // Built by concatenation: the names must never be read as placeholders.
    const wxString session = "(SELECT hhps." + idColumn + " as " + idColumn +
                             ", if[p.id_player_alias <> 0, p.id_player_alias, p.id_player] as id_player, "
                             "p.player_name as str_player_name, p.player_name_search as str_player_name_search, "
                             "p.val_icon" +
                             wxString(omaha ? "_omaha" : "") + " as val_icon" + (omaha ? "_omaha " : " ") +
                             "FROM player as p, " + prefix + game + "_hand_summary as hhs, " + prefix + game +
                             "_hand_player_statistics as hhps WHERE ( " + condition +
                             " ) AND p.id_player = hhps.id_player_real AND hhps.id_hand = hhs.id_hand AND hhs.hand_no = " +
                             handNo + ") as session,";

    const int fromAt = sql.Find("FROM ");
    const int whereAt = sql.Find("WHERE ");
    if (fromAt != wxNOT_FOUND && whereAt != wxNOT_FOUND && whereAt > fromAt) {
        const wxString join =
            "(" + prefix + game + "_hand_player_statistics." + idColumn + " = session." + idColumn + ") AND ";
        // Inserting behind "WHERE " leaves fromAt and whereAt valid for the cuts that follow.
        sql = sql.Left(whereAt + 6) + join + sql.Mid(whereAt + 6);

        // The added comma lets the last table match " player," like the others: "FROM a, player "
        // becomes "FROM a, player,".
        wxString fromList = sql.Mid(fromAt, whereAt - fromAt).Strip(wxString::both) + ",";
        fromList.Replace(" ,", ",");
        // The placeholder keeps the table list, and the subselect put into it, out of reach of the
        // replacements made on sql below.
        sql = sql.Left(fromAt) + " {substitute-from} " + sql.Mid(whereAt);
        // Without a plain player table the query uses the alias player_real. It is renamed to
        // player so that the replacements below fit both forms.
        if (!fromList.Contains(" player,")) {
            fromList.Replace("player player_real,", session);
            sql.Replace("player_real", "player");
        }
        fromList.Replace(" player,", session);
        sql.Replace("(player.player_name)", "(session.str_player_name)");
        sql.Replace("(player.player_name_search)", "(session.str_player_name_search)");
        // The pattern has no closing parenthesis, so it also covers val_icon_omaha.
        sql.Replace("(player.val_icon", "(session.val_icon");
        sql.Replace("player.id_player = ", "session.id_player = ");
        sql.Replace("= player.id_player", "= session.id_player");
        // Drops the list's last comma, which would otherwise stand right before "WHERE".
        sql.Replace("{substitute-from}", fromList.Left(fromList.length() - 1));
    }

    if (!cachePart.empty()) {
        wxString end;
        const int endAt = cachePart.Find(" AS CacheTable");
        if (endAt != wxNOT_FOUND) {
            end = cachePart.Mid(endAt);
            cachePart = cachePart.Left(endAt);
        }
        const int cacheWhere = cachePart.Find("WHERE ");
        if (cacheWhere != wxNOT_FOUND)
            cachePart = cachePart.Left(cacheWhere + 6) + playerCondition(m_siteId, m_players, "player") + " AND " +
                        cachePart.Mid(cacheWhere + 6);
        sql += cachePart + end;
    }
    return sql;
}
