// Purging one hand: a cash hand is first taken out of the summary row of the
// session of every player in it; then the hand's rows and notes go and the
// statistics cache of its kind is emptied, all in one transaction.
#include "Database/ConnectionManager.h"
#include "Database/ConnectionManagerMaintenance.h"

#include <wx/datetime.h>

using namespace vlMaintenance;

wxString ConnectionManager::date_fmt(const wxDateTime& date)
{
    return wxString::Format("%04d/%02d/%02d %02d:%02d:%02d", date.GetYear(), int(date.GetMonth()) + 1, date.GetDay(),
                            date.GetHour(), date.GetMinute(), date.GetSecond());
}

namespace {

struct hand_values
{
    int site = 0;
    int table = 0;
    wxDateTime played;
    int players = 0;
    int playersFlop = 0;
    double pot = 0;
    double rake = 0;
};

// Takes the hand out of the session row of one player.
bool takeOutOfSession(SmartPointer<Connection> connection, const wxString& family, const hand_values& hand, int handId,
                      int session, int player, double handWon, bool wonHand, wxString& error)
{
    SmartPointer<ResultSet> rs = connection->execute(
        wxString::Format("SELECT date_start, date_end, amt_pot, amt_rake, amt_mgr, cnt_hands, cnt_hands_won, "
                         "cnt_ttl_players, cnt_ttl_players_flop, amt_won FROM %s_table_session_summary "
                         "WHERE id_session=%d AND id_player=%d",
                         family, session, player),
        error);
    if (rs.isNull())
        return false;
    if (!rs->next())
        return true; // a hand whose session row is already gone
    wxDateTime start = rs->getDateTime(0), end = rs->getDateTime(1);
    double pot = rs->getDouble(2), rake = rs->getDouble(3), share = rs->getDouble(4);
    int hands = rs->getInt(5), handsWon = rs->getInt(6), players = rs->getInt(7), playersFlop = rs->getInt(8);
    double won = rs->getDouble(9);

    if (hands <= 1)
        return !connection
                    ->execute(wxString::Format("DELETE FROM %s_table_session_summary WHERE id_session=%d AND id_player=%d",
                                               family, session, player),
                              error)
                    .isNull();

    // The session's first and last hands bound it: when the purged hand was
    // one of them, the bound moves to the nearest remaining hand of the session.
    if (end == hand.played || start == hand.played) {
        SmartPointer<ResultSet> bounds = connection->execute(
            wxString::Format("SELECT min(hs.date_played), max(hs.date_played) FROM %s_hand_summary hs, "
                             "%s_hand_player_statistics hps WHERE hs.id_hand = hps.id_hand AND hps.id_session=%d "
                             "AND hps.id_player=%d AND hs.id_hand<>%d",
                             family, family, session, player, handId),
            error);
        if (bounds.isNull())
            return false;
        if (bounds->next() && !bounds->getString(0).empty()) {
            if (start == hand.played)
                start = bounds->getDateTime(0);
            if (end == hand.played)
                end = bounds->getDateTime(1);
        }
        else if (end == hand.played)
            end.Subtract(wxTimeSpan::Minute());
    }
    const int minutes = (end - start).GetMinutes();

    pot -= hand.pot;
    if (hand.players > 0)
        share -= hand.rake / hand.players;
    hands -= 1;
    if (wonHand) {
        handsWon -= 1;
        rake -= hand.rake;
    }
    won -= handWon;
    players -= hand.players;
    playersFlop -= hand.playersFlop;

    return !connection
                ->execute(wxString::Format(
                              "UPDATE %s_table_session_summary SET date_start = '%s', date_end = '%s', cnt_minutes = %d, "
                              "amt_won = %.2f, amt_pot = %.2f, amt_rake = %.2f, amt_mgr = %.2f, cnt_hands = %d, "
                              "cnt_hands_won = %d, cnt_ttl_players = %d, cnt_ttl_players_flop = %d "
                              "WHERE id_session = %d AND id_player = %d;",
                              family, ConnectionManager::date_fmt(start), ConnectionManager::date_fmt(end),
                              minutes + 1, won, pot, rake, share, hands, handsWon, players, playersFlop, session, player),
                          error)
                .isNull();
}

bool maintainSessions(SmartPointer<Connection> connection, const wxString& family, int handId, wxString& error)
{
    SmartPointer<ResultSet> rs = connection->execute(
        wxString::Format("SELECT id_site, id_table, date_played, cnt_players, cnt_players_f, amt_pot, amt_rake "
                         "FROM %s_hand_summary WHERE id_hand=%d",
                         family, handId),
        error);
    if (rs.isNull())
        return false;
    if (!rs->next()) {
        error = wxString::Format("Hand %d does not exist.", handId);
        return false;
    }
    hand_values hand;
    hand.site = rs->getInt(0);
    hand.table = rs->getInt(1);
    hand.played = rs->getDateTime(2);
    hand.players = rs->getInt(3);
    hand.playersFlop = rs->getInt(4);
    hand.pot = rs->getDouble(5);
    hand.rake = rs->getDouble(6);

    // Each player's own result of the hand, as the writer stored it, so that
    // split pots and uncalled bets come out of the session exactly.
    SmartPointer<ResultSet> players = connection->execute(
        wxString::Format("SELECT id_session, id_player, amt_won, flg_won_hand FROM %s_hand_player_statistics "
                         "WHERE id_hand=%d",
                         family, handId),
        error);
    if (players.isNull())
        return false;
    struct player_row
    {
        int session;
        int player;
        double won;
        bool wonHand;
    };
    Array<player_row> rows;
    while (players->next())
        rows.append(player_row{players->getInt(0), players->getInt(1), players->getDouble(2), players->getBool(3)});
    for (int i = 0; i < rows.getSize(); ++i) {
        const player_row& row = rows.access(i);
        if (!takeOutOfSession(connection, family, hand, handId, row.session, row.player, row.won, row.wonHand, error))
            return false;
    }
    return true;
}

} // namespace

bool ConnectionManager::purgeHand(wxString game, wxString database, int handId, bool tourney, wxString& error)
{
    wxMutexLocker locker(m_maintenanceMutex);
    return lostAsFailure(error, [&]() -> bool {
        wxString family;
        if (!gameFamily(game, family, error))
            return false;
        SmartPointer<Connection> connection = getConnection(database, error, true);
        if (connection.isNull())
            return false;
        if (importRunning(database, connection, error))
            return false;
        const wxString prefix = tourney ? "tourney_" : "";
        int count = 0;
        if (!readCount(connection,
                       wxString::Format("SELECT count(*) FROM %s%s_hand_summary WHERE id_hand=%d", prefix, family, handId),
                       count, error))
            return false;
        if (count == 0) {
            error = wxString::Format("Hand %d does not exist.", handId);
            return false;
        }
        StatCacheMaintenance* cache = cacheMaintenance();

        if (connection->execute(connection->begin(), error).isNull())
            return false;
        bool ok = tourney || maintainSessions(connection, family, handId, error);
        for (const char* table : {"_hand_summary", "_hand_player_statistics", "_hand_player_detail",
                                  "_hand_player_combinations", "_hand_histories"})
            ok = ok && !connection
                            ->execute(wxString::Format("DELETE FROM %s%s%s WHERE id_hand=%d;", prefix, family, table, handId),
                                      error)
                            .isNull();
        // Hand ids are handed out again from the table's largest id, so notes of
        // a purged hand would otherwise turn up on a later hand.
        const wxString noteCode = (tourney ? "T" : "") + family.Left(1).Upper() + "H";
        ok = ok && !connection
                        ->execute(wxString::Format("DELETE FROM notes WHERE id_x=%d AND enum_type='%s';", handId, noteCode),
                                  error)
                        .isNull();
        ok = ok && cache->cacheClear(connection, family, error, !tourney, tourney);
        if (!ok) {
            wxString ignored;
            connection->execute(connection->rollback(), ignored);
            return false;
        }
        return commitOrRollback(connection, error);
    });
}
