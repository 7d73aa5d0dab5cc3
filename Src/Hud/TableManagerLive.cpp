// Live values of the tracked tables: the latest hand's blinds and stacks and
// a short history of the table's hands, served to the live-table functions
// of the HUD's statistics queries.

#include "Query/QueryExpression.h"
#include "Query/QueryExpressionFunctions.h"
#include "Foundation/Log.h"
#include "Foundation/Options.h"
#include "Hud/TableManager.h"

namespace {

// Copies the amounts of a table's newest hand into its record and answers lookups from that record
// by stat name. updateLiveStats does the writing: it fills in the players, the table's blinds and
// averages, and the front entry of the history. The three getters only read, each under the table
// lock, and return tokens for the expression engine. An index out of range mostly yields 0, while
// an unknown stat name is logged and yields the configured invalid-value text.
const char* const kSource = "TableManager";
const int kHistoryLength = 10;

// Counts are handed over as text with an explicit integer type, unlike the amounts, which go
// through the constructor taking a double.
QE_Token integerToken(int value)
{
    return QE_Token(wxString::Format("%d", value), QE_Token::type_integer);
}

QE_Token invalidToken()
{
    return qeStringToken(GeneralOptions::getInvalidValueText());
}

} // namespace

// Takes no lock itself, so the caller must hold the table lock. The player list must already be
// built, since amounts are stored by matching names against it.
void TableManager::updateLiveStats(table_info& table, const HandHistoryDatabase::hand_info& hand)
{
    // Cleared first, so that a listed player who is not in this hand shows 0 rather than amounts
    // from an earlier one.
    for (int i = 0; i < table.m_players.getSize(); ++i) {
        player_info& player = table.m_players.access(i);
        player.m_amtAnte = player.m_amtBefore = player.m_amtStack = player.m_amtWon = 0;
    }
    double largestAnte = 0;
    double total = 0;
    double won = 0;
    int sawFlop = 0;
    wxString winner;
    for (int h = 0; h < hand.players.getSize(); ++h) {
        const HandHistoryDatabase::player_info& hp = hand.players.access(h);
        // With 100 chips before the hand, 30 committed and 50 won, net is 20 and the stack after
        // the hand is 120.
        const double net = hp.won - hp.committed;
        if (hp.antes_posted > largestAnte)
            largestAnte = hp.antes_posted;
        if (hp.flop_rounds.getSize() > 0)
            ++sawFlop;
        // The first winner's name is kept; a second one finds it filled and turns it into
        // "[Split]", which further winners leave in place. The sum takes gross winnings, not net.
        if (hp.won > 0) {
            winner = winner.empty() ? hp.name : wxString("[Split]");
            won += hp.won;
        }
        bool found = false;
        for (int p = 0; p < table.m_players.getSize() && !found; ++p) {
            player_info& player = table.m_players.access(p);
            if (player.m_name != hp.name)
                continue;
            found = true;
            player.m_amtAnte = hp.antes_posted;
            player.m_amtBefore = hp.chips;
            player.m_amtStack = hp.chips + net;
            player.m_amtWon = net;
        }
        // A missing player is only logged, with the seated names for comparison; his chips still
        // count in the total, as the average divides by the hand's players.
        if (!found) {
            logMessage(kSource, "Could not find player '" + hp.name + "'");
            for (int p = 0; p < table.m_players.getSize(); ++p)
                logMessage(kSource, wxString::Format("Player: %s, Seat: %d", table.m_players.access(p).m_name,
                                                     table.m_players.access(p).m_seat));
        }
        total += hp.chips + net;
    }
    // The largest ante posted, so a player who could post only part of it does not lower the
    // value: 25, 25 and 10 give 25.
    table.m_amtAnte = largestAnte;
    table.m_amtSB = hand.small_blind;
    table.m_amtBB = hand.big_blind;
    // Stacks after the hand of 120 and 80 give 100; a hand without players gives 0 instead of
    // dividing by zero.
    table.m_avgStack = hand.players.getSize() > 0 ? total / hand.players.getSize() : 0;

    // The date joins the number in the key. It is formatted only when valid, because wxDateTime
    // asserts on formatting an invalid one.
    const wxString handKey = hand.hand_no + "@" + (hand.date.IsValid() ? hand.date.FormatISOCombined() : wxString());
    table_history_info entry;
    entry.m_hand = handKey;
    entry.m_winner = winner;
    entry.m_amtRake = hand.rake;
    entry.m_amtWon = won;
    entry.m_cntPlayers = hand.players.getSize();
    entry.m_cntSawFlop = sawFlop;
    // Each hand has one entry: a refresh of the table (review, treat-as or
    // profile change, a HUD restart, an overlay reset) reads the same newest
    // hand again, and its entry is made anew.
    if (table.m_history.getSize() > 0 && table.m_history.access(0).m_hand == handKey)
        table.m_history.access(0) = entry;
    else
        table.m_history.insert(entry, 0);
    // Drops the oldest entries from the end: after an insert makes 11, index 10 goes.
    while (table.m_history.getSize() > kHistoryLength)
        table.m_history.remove(table.m_history.getSize() - 1);
}

QE_Token TableManager::getTableStat(int index, const wxString& stat)
{
    wxMutexLocker lock(m_mutex);
    // Tested before the stat name, so even an unknown name yields 0 here.
    if (index < 0 || index >= m_tables.getSize())
        return QE_Token(0.0);
    const table_info& table = m_tables.access(index);
    if (stat == "amt_ante")
        return QE_Token(table.m_amtAnte);
    if (stat == "amt_bb")
        return QE_Token(table.m_amtBB);
    if (stat == "amt_sb")
        return QE_Token(table.m_amtSB);
    if (stat == "avg_stack")
        return QE_Token(table.m_avgStack);
    if (stat == "cnt_history")
        return integerToken(table.m_history.getSize());
    if (stat == "cnt_players")
        return integerToken(table.m_players.getSize());
    logMessage(kSource, "getTableStat: Invalid stat '" + stat + "'");
    return invalidToken();
}

QE_Token TableManager::getPlayerStat(int index, const wxString& name, const wxString& stat)
{
    wxMutexLocker lock(m_mutex);
    if (index < 0 || index >= m_tables.getSize())
        return QE_Token(0.0);
    const table_info& table = m_tables.access(index);
    // Points into the table's player array, so it is valid only while the lock is held.
    const player_info* player = nullptr;
    for (int p = 0; p < table.m_players.getSize() && !player; ++p)
        if (table.m_players.access(p).m_name == name)
            player = &table.m_players.access(p);
    // An unknown player counts as 0, not as an invalid value.
    if (!player) {
        logMessage(kSource, "getPlayerStat: Invalid player '" + name + "'");
        return QE_Token(0.0);
    }
    if (stat == "amt_ante")
        return QE_Token(player->m_amtAnte);
    if (stat == "amt_before")
        return QE_Token(player->m_amtBefore);
    if (stat == "amt_stack")
        return QE_Token(player->m_amtStack);
    if (stat == "amt_won")
        return QE_Token(player->m_amtWon);
    logMessage(kSource, "getPlayerStat: Invalid stat '" + stat + "'");
    return invalidToken();
}

QE_Token TableManager::getTableHistoryStat(int index, const wxString& stat, int entry)
{
    wxMutexLocker lock(m_mutex);
    if (index < 0 || index >= m_tables.getSize())
        return QE_Token(0.0);
    const table_info& table = m_tables.access(index);
    // Entry 0 is the newest hand. Past the end, as with entry 3 when 3 hands are stored, amounts
    // and counts are 0, but the winner is a text and gets the invalid-value text.
    if (entry < 0 || entry >= table.m_history.getSize())
        return stat == "winner" ? invalidToken() : QE_Token(0.0);
    const table_history_info& history = table.m_history.access(entry);
    if (stat == "amt_rake")
        return QE_Token(history.m_amtRake);
    if (stat == "amt_won")
        return QE_Token(history.m_amtWon);
    if (stat == "cnt_players")
        return integerToken(history.m_cntPlayers);
    if (stat == "cnt_saw_flop")
        return integerToken(history.m_cntSawFlop);
    if (stat == "winner")
        return qeStringToken(history.m_winner);
    logMessage(kSource, "getTableHistoryStat: Invalid stat '" + stat + "'");
    return invalidToken();
}
