// Player aliases: the hands, sessions and tournament results of an alias are
// credited to its main player (id_player rewritten, id_player_real kept), and
// given back when the link is removed.
#include "Database/ConnectionManager.h"
#include "Database/ConnectionManagerMaintenance.h"

#include "Foundation/Log.h"

using namespace vlMaintenance;

namespace {

const char* const kSource = "ConnectionManager";

// Runs each statement; false with the failing statement's error.
bool runAll(SmartPointer<Connection> connection, const Array<wxString>& statements, bool log, wxString& error)
{
    // Stops at the first failure. Both callers run this inside a transaction, which PostgreSQL
    // then refuses to continue, so they must roll back.
    for (int i = 0; i < statements.getSize(); ++i) {
        if (log)
            logMessage(kSource, "Executing: " + statements.access(i));
        if (connection->execute(statements.access(i), error).isNull())
            return false;
    }
    return true;
}

// One refusal of setAlias: a count query and the text given when it is not 0.
struct alias_check
{
    wxString sql;
    wxString refusal;
};

} // namespace

// Checks come first and only read; the changes follow in one transaction. No statement writes
// id_player_real, because removeAlias later finds the alias's rows by it.
bool ConnectionManager::setAlias(wxString database, int aliasPlayer, int mainPlayer, wxString& error)
{
    wxMutexLocker locker(m_maintenanceMutex);
    return lostAsFailure(error, [&]() -> bool {
        if (aliasPlayer == mainPlayer) {
            error = "A screen name cannot be an alias of itself.";
            return false;
        }
        // This call does not wait, so a full pool ends the operation at once.
        SmartPointer<Connection> connection = getConnection(database, error, true);
        if (connection.isNull())
            return false;

        // Both players must exist and have no link of their own (0 means none). With the first
        // count query below this keeps links one level deep: once 7 is an alias of 3, linking 9 to
        // 7 is refused because 7 is an alias, and linking 3 to 5 because 3 has one.
        for (int player : {aliasPlayer, mainPlayer}) {
            SmartPointer<ResultSet> rs = connection->execute(
                wxString::Format("SELECT id_player_alias FROM player WHERE id_player = %d", player), error);
            if (rs.isNull())
                return false;
            if (!rs->next()) {
                error = wxString::Format("Player %d does not exist.", player);
                return false;
            }
            if (rs->getInt(0) != 0) {
                error = player == aliasPlayer ? "This screen name is already an alias of another screen name."
                                              : "You cannot alias a screen name to a screen name that is itself an alias.";
                return false;
            }
        }

        // Seven checks: one for aliases of the alias, four for hands (two games, cash and
        // tournament) and two for tournament results. Two players who met must stay apart, since
        // both rows of a shared hand would end up with the same id_player.
        Array<alias_check> checks;
        checks.append({wxString::Format("SELECT count(*) FROM player p WHERE p.id_player_alias = %d", aliasPlayer),
                       "You cannot alias a screen name that has aliases."});
        for (const char* g : {"holdem", "omaha"}) {
            // Counts the hands in which both ids have a statistics row. For alias 7 and main 3, a
            // hand with rows for 7 and 3 counts, one with 7 alone does not. The match is on
            // id_player, so a hand of 7 against 8, already credited to 3, counts too.
            for (const char* t : {"", "tourney_"})
                checks.append({wxString::Format("SELECT count(*) FROM %s%s_hand_summary hhs WHERE 0 <> (SELECT count(*) "
                                                "FROM %s%s_hand_player_statistics hhps1 WHERE hhps1.id_hand = hhs.id_hand "
                                                "AND hhps1.id_player = %d) AND 0 <> (SELECT count(*) FROM "
                                                "%s%s_hand_player_statistics hhps2 WHERE hhps2.id_hand = hhs.id_hand AND "
                                                "hhps2.id_player = %d)",
                                                t, g, t, g, aliasPlayer, t, g, mainPlayer),
                               "You cannot alias a screen name that has played hands against the player."});
            checks.append({wxString::Format("SELECT count(*) FROM tourney_%s_results thr WHERE 0 <> (SELECT count(*) FROM "
                                            "tourney_%s_results thr1 WHERE thr1.id_tourney = thr.id_tourney AND "
                                            "thr1.id_player = %d) AND 0 <> (SELECT count(*) FROM tourney_%s_results thr2 "
                                            "WHERE thr2.id_tourney = thr.id_tourney AND thr2.id_player = %d) ",
                                            g, g, aliasPlayer, g, mainPlayer),
                           "You cannot alias a screen name that has played tournaments against the player."});
        }
        // The first count that is not 0 decides the refusal, and the later queries are not run.
        for (int i = 0; i < checks.getSize(); ++i) {
            logMessage(kSource, "Executing: " + checks.access(i).sql);
            int count = 0;
            if (!readCount(connection, checks.access(i).sql, count, error))
                return false;
            if (count != 0) {
                error = checks.access(i).refusal;
                return false;
            }
        }

        StatCacheMaintenance* cache = cacheMaintenance();

        // 25 statements in all: 18 for the hand tables, 6 for tournaments and sessions, and the
        // link itself. Each looks for the alias's id in its own table, so unlike in removeAlias
        // their order does not matter. Matching on id_player is enough, since a player without a
        // link still has its rows under its own id.
        Array<wxString> statements;
        for (const char* t : {"", "tourney_"}) {
            for (const char* g : {"holdem", "omaha"}) {
                statements.append(wxString::Format("UPDATE %s%s_hand_summary SET id_winner = %d WHERE id_winner = %d;", t, g,
                                                   mainPlayer, aliasPlayer));
                // The two winner columns are rewritten separately, because the alias may stand in
                // either or in both.
                if (wxString(g) == "omaha")
                    statements.append(wxString::Format(
                        "UPDATE %somaha_hand_summary SET id_winner_lo = %d WHERE id_winner_lo = %d;", t, mainPlayer,
                        aliasPlayer));
                for (const char* table : {"_hand_player_statistics", "_hand_player_detail", "_hand_player_combinations"})
                    statements.append(wxString::Format("UPDATE %s%s%s SET id_player = %d WHERE id_player = %d;", t, g,
                                                       table, mainPlayer, aliasPlayer));
            }
        }
        for (const char* g : {"holdem", "omaha"}) {
            statements.append(wxString::Format("UPDATE tourney_%s_summary SET id_winner = %d WHERE id_winner = %d;", g,
                                               mainPlayer, aliasPlayer));
            statements.append(wxString::Format("UPDATE tourney_%s_results SET id_player = %d WHERE id_player_real = %d;", g,
                                               mainPlayer, aliasPlayer));
            statements.append(wxString::Format(
                "UPDATE %s_table_session_summary SET id_player = %d WHERE id_player_real = %d;", g, mainPlayer, aliasPlayer));
        }
        // The link is written in the same transaction as the rows, so a player is never marked as
        // an alias while its hands are still its own.
        statements.append(
            wxString::Format("UPDATE player SET id_player_alias = %d WHERE id_player = %d;", mainPlayer, aliasPlayer));

        if (connection->execute(connection->begin(), error).isNull())
            return false;
        // The cache is merged only after every statement succeeded, and before the commit, so that
        // cached figures and rows change together or not at all.
        if (!runAll(connection, statements, true, error) ||
            !cache->cacheMergePlayers(connection, mainPlayer, aliasPlayer, error)) {
            // A separate string takes the rollback's message, so that error keeps the reason of
            // the failure.
            wxString ignored;
            connection->execute(connection->rollback(), ignored);
            return false;
        }
        return commitOrRollback(connection, error);
    });
}

// Does not ask whether the player is an alias; for one without a link the statements leave the ids
// as they are. Rows of the main player and of its other aliases carry a different id_player_real
// and are not touched.
bool ConnectionManager::removeAlias(wxString database, int player, wxString& error)
{
    wxMutexLocker locker(m_maintenanceMutex);
    return lostAsFailure(error, [&]() -> bool {
        SmartPointer<Connection> connection = getConnection(database, error, true);
        if (connection.isNull())
            return false;
        int count = 0;
        if (!readCount(connection, wxString::Format("SELECT count(*) FROM player WHERE id_player = %d", player), count,
                       error))
            return false;
        if (count == 0) {
            error = wxString::Format("Player %d does not exist.", player);
            return false;
        }
        StatCacheMaintenance* cache = cacheMaintenance();

        // Every row whose true owner is the player goes back to the player. The
        // hand-level rows are matched through the player's statistics rows, whose
        // id_player still holds the id they were credited to, so they are
        // rewritten before the statistics rows themselves. Winners (high and low)
        // and tournament winners are given back where the credited id stands in
        // the player's own hands and tournaments.
        Array<wxString> statements;
        // Example with 7 an alias of 3: in a hand that 7 won, the statistics row has id_player 3
        // and id_player_real 7, and id_winner is 3. The join finds that row, 3 equals its
        // id_player and differs from 7, so id_winner becomes 7. A hand that 3 played itself has no
        // row with id_player_real 7 and keeps its winner.
        for (const char* g : {"holdem", "omaha"}) {
            for (const char* t : {"", "tourney_"}) {
                const wxString stats = wxString::Format("%s%s_hand_player_statistics", t, g);
                Array<wxString> winners;
                winners.append("id_winner");
                if (wxString(g) == "omaha")
                    winners.append("id_winner_lo");
                for (int w = 0; w < winners.getSize(); ++w)
                    statements.append(wxString::Format(
                        "UPDATE %s%s_hand_summary hs SET %s = %d FROM %s s WHERE s.id_hand = hs.id_hand AND "
                        "s.id_player_real = %d AND hs.%s = s.id_player AND s.id_player <> %d;",
                        t, g, winners.access(w), player, stats, player, winners.access(w), player));
                for (const char* table : {"_hand_player_detail", "_hand_player_combinations"})
                    statements.append(wxString::Format(
                        "UPDATE %s%s%s d SET id_player = %d FROM %s s WHERE s.id_hand = d.id_hand AND "
                        "s.id_player_real = %d AND d.id_player = s.id_player AND s.id_player <> %d;",
                        t, g, table, player, stats, player, player));
                // Must stay last for this pair of game and prefix. Once id_player is 7 again, the
                // condition that it differs from 7 would leave the statements above nothing to
                // match.
                statements.append(
                    wxString::Format("UPDATE %s SET id_player = %d WHERE id_player_real = %d;", stats, player, player));
            }
            // The same order holds for tournaments: the winner is found through the results rows,
            // so those are rewritten by the next statement and not before.
            statements.append(wxString::Format(
                "UPDATE tourney_%s_summary ts SET id_winner = %d FROM tourney_%s_results r WHERE r.id_tourney = "
                "ts.id_tourney AND r.id_player_real = %d AND ts.id_winner = r.id_player AND r.id_player <> %d;",
                g, player, g, player, player));
            statements.append(wxString::Format("UPDATE tourney_%s_results SET id_player = %d WHERE id_player_real = %d", g,
                                               player, player));
            statements.append(wxString::Format(
                "UPDATE %s_table_session_summary SET id_player = %d WHERE id_player_real = %d", g, player, player));
        }
        statements.append(wxString::Format("UPDATE player SET id_player_alias = 0 WHERE id_player = %d", player));

        if (connection->execute(connection->begin(), error).isNull())
            return false;
        bool ok = runAll(connection, statements, false, error);
        // Where setAlias merges two players in the cache, this clears it for both games, inside
        // the transaction. After a failure the remaining calls are skipped, which keeps the first
        // error text.
        for (const char* g : {"holdem", "omaha"})
            ok = ok && cache->cacheClear(connection, g, error, true, true);
        if (!ok) {
            wxString ignored;
            connection->execute(connection->rollback(), ignored);
            return false;
        }
        return commitOrRollback(connection, error);
    });
}
