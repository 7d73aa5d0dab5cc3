// Storing a detection: the chosen rule element completes the table type, and
// the summary row and each player's finish, winnings and satellite seat are
// written in one transaction.
#include "Tournaments/TourneyDetect.h"

#include "Foundation/Log.h"
#include "Foundation/MessageBox.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Foundation/TextUtil.h"
#include "Database/ConnectionManager.h"
#include "Database/LookupManager.h"
#include "Database/PostgresConnection.h"


#include <cmath>

namespace {

const char* const kSource = "TourneyDetect";

// The payout list of a rule element: its content after the last `">`.
Array<wxString> payoutEntries(const wxString& element)
{
    // An element ending in DESC="x">50%,30%,20% gives three entries, the prize for finish n at
    // index n - 1. Searching from the end skips any "> that occurs earlier among the attributes.
    // Blank entries are dropped, and a missing mark means no payouts.
    Array<wxString> entries;
    const int at = wxFindReverse(element, "\">");
    if (at < 0)
        return entries;
    const Array<wxString> pieces = wxTokenize(element.Mid(at + 2), ",", false);
    for (int i = 0; i < pieces.getSize(); ++i) {
        const wxString entry = vlxTrimmed(pieces.access(i));
        if (!entry.empty())
            entries.append(entry);
    }
    return entries;
}

// The writes of one detection as one unit: a transaction of its own, or a
// savepoint inside the one the caller's connection has open.
class DetectionWrite
{
public:
    explicit DetectionWrite(SmartPointer<Connection> connection) : m_conn(connection) {}
    // A return without a commit undoes the writes, so no path leaves half a detection behind.
    ~DetectionWrite()
    {
        if (m_open)
            rollback();
    }

    bool begin(wxString& err)
    {
        PostgresConnection* pg = dynamic_cast<PostgresConnection*>(m_conn.get());
        // PostgreSQL does not nest transactions: a second BEGIN only warns, and the COMMIT after
        // it would end the caller's transaction. The savepoint keeps that one open and its earlier
        // work intact.
        m_savepoint = pg && pg->transactionOpen();
        m_open = run(m_savepoint ? wxString("SAVEPOINT vl_tourney_detect") : m_conn->begin(), err);
        return m_open;
    }
    // Success is any result that is not null. err is changed only on failure, so a text from an
    // earlier step is not cleared here.
    bool run(const wxString& sql, wxString& err)
    {
        wxString error;
        if (m_conn->execute(sql, error).isNull()) {
            err = error.empty() ? wxString("SQL error") : error;
            return false;
        }
        return true;
    }
    bool commit(wxString& err)
    {
        if (run(m_savepoint ? wxString("RELEASE SAVEPOINT vl_tourney_detect") : m_conn->commit(), err)) {
            m_open = false;
            return true;
        }
        // A failed commit is rolled back at once; a further rollback by the caller then finds
        // nothing open and does nothing.
        rollback();
        return false;
    }
    void rollback()
    {
        if (!m_open)
            return;
        // Cleared before the statements run, so the destructor does not try again if they fail.
        // Their errors are dropped because the caller already holds the one that led here.
        m_open = false;
        wxString ignored;
        if (m_savepoint) {
            // Rolling back to a savepoint undoes the later writes but keeps the savepoint itself;
            // the release then removes it from the caller's transaction.
            run("ROLLBACK TO SAVEPOINT vl_tourney_detect", ignored);
            run("RELEASE SAVEPOINT vl_tourney_detect", ignored);
        } else {
            run(m_conn->rollback(), ignored);
        }
    }

private:
    SmartPointer<Connection> m_conn;
    bool m_open = false;
    bool m_savepoint = false;
};

} // namespace

// Completes the chosen element with measured values and works out the table type that updateDB
// stores. The steps build on each other: attributes, rebuys, speed, tables, then the description
// made from them.
bool TourneyDetect::touchupResult(int candidate)
{
    const TourneyDescStruct& chosen = m_arrResults.access(candidate);
    // Comes first because the attributes may replace the fee, buy-in, tags and speed that the
    // steps below read.
    setGlobalsFromXML(chosen.text);
    const wxString tablesText = elementAttribute(chosen.text, "TABLES");

    // Rebuys that each cost buy-in plus fee carry the site's own tag.
    if (m_bRebuys && !m_strRebuyIncludesFee.empty() && !m_strTags.Contains(m_strRebuyIncludesFee) &&
        m_nRebuyCount > 0 && std::fabs(m_dRebuyAmount / m_nRebuyCount - (m_dFee + m_dBuyin)) < 0.001) {
        m_strTags += "|" + m_strRebuyIncludesFee;
        m_bRebuys = false;
    }
    if (elementAttribute(chosen.text, "EXCLUDE_FLAGS").Contains("REBUY"))
        m_bRebuys = false;

    // A SPEED attribute takes precedence over this calculation. With the built-in limits, 6
    // minutes per round is normal and 4 is turbo; 3 minutes is super turbo with up to 5000
    // starting chips and turbo with more.
    if (m_strSpeed.empty()) {
        const int m = m_nMinsPerRound;
        const int c = m_nStartingChips;
        m_strSpeed = TVAL_SPEED_NORMAL;
        if (m > m_nSpeedSuperTurbo) {
            if (m <= m_nSpeedTurbo)
                m_strSpeed = TVAL_SPEED_TURBO;
            else if (m <= m_nSpeedHyperTurbo)
                m_strSpeed = c > m_nMaxChipsHyperTurbo ? TVAL_SPEED_SUPER_TURBO : TVAL_SPEED_HYPER_TURBO;
        } else if (m < m_nSpeedHyperTurbo) {
            m_strSpeed = c > m_nMaxChipsHyperTurbo ? TVAL_SPEED_SUPER_TURBO : TVAL_SPEED_HYPER_TURBO;
        } else {
            m_strSpeed = c <= m_nMaxChipsSuperTurbo ? TVAL_SPEED_SUPER_TURBO : TVAL_SPEED_TURBO;
        }
    }

    m_strTableTypeDesc = elementAttribute(chosen.text, "DESC");
    // Seats named by the element win over the measured count.
    m_nTableSeats = chosen.seats != 0 ? chosen.seats : m_nSeats;
    m_nTables = chosen.tables;

    if (m_bTablesUncertain || tablesText.empty()) {
        // As many entrants as seats means that one table held them all.
        if (m_nTables == 0 && m_nEntrants == m_nSeats)
            m_nTables = 1;
        if (m_bTablesUncertain) {
            // The uncertain count is replaced by the configured default, where 0 stands for no
            // default.
            m_nTables = Options::getInteger("TournamentDetect", "DefaultTables", 0);
            if (m_nTables != 0) {
                // The division needs fractions: 10 entrants at tables of 9 give 1.11, more than
                // one table, while whole numbers would give 1. A default too small for the field
                // is discarded.
                if (m_nTableSeats != 0 && double(m_nEntrants) / m_nTableSeats > m_nTables)
                    m_nTables = 0;
                else if (!m_strTags.Contains(TFLAG_STR_SNG))
                    m_strTags += "|" + TFLAG_STR_SNG;
            }
            // The element's description may name a table count that no longer applies, so it is
            // emptied here and built anew below.
            m_strTableTypeDesc.clear();
        }
    }

    // A shoot-out always counts as multi-table.
    if (m_strTags.Contains(TFLAG_STR_SHOOTOUT) && m_nTables == 1)
        m_nTables = 0;

    if (m_strTableTypeDesc.empty()) {
        if (m_bRebuys && !m_strTags.Contains(TFLAG_STR_REBUY))
            m_strTags += "|" + TFLAG_STR_REBUY;
        // The letters are derived after the last change to the tags, so they agree with the
        // description built from them.
        m_strFlags = getFlagsFromTags(m_strTags);
        m_strTableTypeDesc = getTableTypeDesc(m_nTables, m_nTableSeats, m_strSpeed, m_strFlags);
    } else {
        // A description given whole names its tags; a new type row gets
        // their letters, and the double-or-nothing test reads them.
        m_strFlags = getFlagsFromTags(m_strTableTypeDesc);
    }

    // The object already holds the completed values at this point, but nothing has been written to
    // the database yet. Any answer but yes stops the storing.
    if (m_bConfirm) {
        const int answer = wxMessageBoxVL3(
            "This tournament has been detected as: " + vlxMessageEscape(m_strTableTypeDesc) +
                "\nWould you like to proceed?",
            "Tournament Detected", wxYES_NO | wxICON_QUESTION, nullptr, true, wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
        return answer == wxYES;
    }
    return true;
}

// Writes the table type, then the summary row and, if the detection is firm enough, the results of
// the players. The places are adjusted in memory on the way, so it runs once per detection. The
// result is empty on success.
wxString TourneyDetect::updateDB(int candidate)
{
    const TourneyDescStruct& chosen = m_arrResults.access(candidate);
    const wxString game = m_strGame.Lower();

    // The type row goes to the database being detected (the lookup cache
    // holds the active one's), before the writes below.
    int typeId;
    if (ConnectionManager::inst()->getDatabaseName(m_conn) == ConnectionManager::inst()->getActiveDatabase())
        typeId = LookupManager::inst()->addTableType(m_strTableTypeDesc, m_nTables, m_nTableSeats, m_strSpeed,
                                                     m_strFlags);
    else
        typeId = LookupManager::inst()->addTableType(m_conn, m_strTableTypeDesc, m_nTables, m_nTableSeats,
                                                     m_strSpeed, m_strFlags);
    // A negative id is the failure signal. The detection's own transaction has not begun, so there
    // is nothing to roll back; equally, a later rollback does not cover the type row.
    if (typeId < 0) {
        const wxString err = "Unable to store the table type \"" + m_strTableTypeDesc + "\"";
        logMessage(kSource, err);
        return err;
    }

    DetectionWrite write(m_conn);
    wxString err;
    if (!write.begin(err)) {
        logMessage(kSource, err);
        return err;
    }
    // Undoes the writes before logging and returns the text, so an error path needs a single
    // statement.
    auto fail = [&](const wxString& text) {
        write.rollback();
        logMessage(kSource, text);
        return text;
    };

    // A type stored earlier is kept unless the caller asked both to save and to overwrite it.
    if (m_nTableTypeId == 0 || (m_bSaveType && m_bOverwriteType)) {
        const wxString sql = wxString::Format("UPDATE tourney_%s_summary SET id_table_type='%d', cnt_players='%d', "
                                              "amt_buyin='%.2f', amt_rake='%.2f' WHERE id_tourney=%d",
                                              game, typeId, m_nEntrants, m_dBuyin, m_dFee, m_nTourneyId);
        logMessage(kSource, sql);
        if (!write.run(sql, err))
            return fail(err);
    }

    const Array<wxString> payouts = payoutEntries(chosen.text);
    // Counts the leading places with the same prize: "50,50,50,20" gives 3 and "50%,30%" gives 1.
    // With no payouts it stays 1, and entry 0 is not touched.
    int equalTop = 1;
    while (equalTop < payouts.getSize() && payouts.access(equalTop) == payouts.access(0))
        ++equalTop;

    // Several top places that win the same prize: the players still in at
    // the end share them.
    int survivors = 0;
    // A place of 0 marks a player who has not been placed, so the survivors are the players of the
    // last hand without one.
    if (equalTop > 1) {
        for (int i = 0; i < m_lastHand.players.getSize(); ++i) {
            const int r = findPlayerInPlaceArr(m_lastHand.players.access(i).name);
            if (r >= 0 && m_arrPlaces.access(r).place == 0)
                ++survivors;
        }
        if (survivors == 0) {
            // With no survivor left, the places up to equalTop pay alike and are merged into place
            // 1.
            for (int r = 0; r < m_arrPlaces.getSize(); ++r)
                if (m_arrPlaces.access(r).place <= equalTop)
                    m_arrPlaces.access(r).place = 1;
        } else if (survivors < equalTop) {
            // Too few survivors means that players who busted in the last hand still share the top
            // prize. With three equal prizes and two survivors the limit is 2: the player at place
            // 2 is counted as a survivor again.
            const int limit = equalTop + 1 - survivors;
            int moved = 0;
            for (int i = 0; i < m_lastHand.players.getSize(); ++i) {
                const int r = findPlayerInPlaceArr(m_lastHand.players.access(i).name);
                if (r < 0)
                    continue;
                PlayerPlace& record = m_arrPlaces.access(r);
                if (record.place >= 1 && record.place <= limit) {
                    record.place = 0;
                    --m_nLastHandBusted;
                    ++survivors;
                    ++moved;
                }
            }
            // Closes the gap the moved players leave. In a last hand of 3 with 1 busted, place 3
            // meant finish 3 + 3 - 1 - 1 = 4; after one move it is place 2 with 0 busted, and 2 +
            // 3 - 0 - 1 is still 4.
            for (int r = 0; r < m_arrPlaces.getSize(); ++r)
                if (m_arrPlaces.access(r).place > moved)
                    m_arrPlaces.access(r).place -= moved;
        }
    }

    // Players' results are written only on request and when something supports the places:
    // survivors who exactly fill the equal prizes, a single table, or matching chips. Otherwise
    // the summary row is committed alone.
    if (!m_bSaveResults || !((survivors > 1 && survivors == equalTop) || m_nTables == 1 || chosen.chipsMatch))
        return write.commit(err) ? wxString() : fail(err);

    auto inLastHand = [this](const wxString& name) {
        for (int i = 0; i < m_lastHand.players.getSize(); ++i)
            if (m_lastHand.players.access(i).name == name)
                return true;
        return false;
    };
    for (int r = 0; r < m_arrPlaces.getSize(); ++r) {
        PlayerPlace& record = m_arrPlaces.access(r);
        if (record.place != 0)
            continue;
        if (inLastHand(record.player)) {
            // Survivors who share the prize get place 1. Any other player of the last hand without
            // a place keeps 0 and is stored without finish or prize.
            if (survivors == equalTop)
                record.place = 1;
            continue;
        }
        // He left the hands with chips before the end: placed from the
        // counter when he was last seen, as an estimate.
        record.place = record.exitPlace;
        // The estimate is put one place behind the recorded counter, and known places from there
        // on move down: an exitPlace of 4 becomes 5, and a known 5 becomes 6. Estimated places are
        // not moved.
        if (record.place > 0) {
            ++record.place;
            for (int o = 0; o < m_arrPlaces.getSize(); ++o)
                if (o != r && !m_arrPlaces.access(o).placeEstimated && m_arrPlaces.access(o).place >= record.place)
                    ++m_arrPlaces.access(o).place;
        }
        record.placeEstimated = true;
    }

    // The smallest estimated place marks where the order stops being reliable, and records from
    // there on are flagged too. At one table of 9 with an estimate at place 5, places 1 to 4 can
    // still receive a prize.
    int paid = m_nTableSeats * m_nTables;
    for (int r = 0; r < m_arrPlaces.getSize(); ++r)
        if (m_arrPlaces.access(r).placeEstimated && m_arrPlaces.access(r).place < paid)
            paid = m_arrPlaces.access(r).place;
    for (int r = 0; r < m_arrPlaces.getSize(); ++r)
        if (m_arrPlaces.access(r).place >= paid)
            m_arrPlaces.access(r).placeEstimated = true;

    Array<PreparedStatement::datatype_e> types;
    types.append(PreparedStatement::typeInteger);
    types.append(PreparedStatement::typeText);
    // Prepared once and run for each player; the name is free text and therefore goes in as a
    // parameter.
    SmartPointer<PreparedStatement> lookup = m_conn->prepare(
        "SELECT id_player_alias, id_player FROM player WHERE id_site = ?::smallint AND player_name_search = ?",
        types, err);
    if (lookup.isNull())
        return fail("player does not exist in database");

    // One table of 9 with a buy-in of 10 makes a pool of 90, so an entry of "20%" pays 18. The fee
    // is not part of it.
    const double pool = double(m_nTables) * m_nTableSeats * m_dBuyin;
    for (int r = 0; r < m_arrPlaces.getSize(); ++r) {
        const PlayerPlace& record = m_arrPlaces.access(r);
        // Shifts the place by the players still in after the last hand. With 4 players and 1
        // busted, shared place 1 becomes finish 3, the last of three equal prizes, and place 2
        // becomes finish 4.
        int finish = record.place == 0 ? 0 : record.place + m_nLastHandPlayers - m_nLastHandBusted - 1;
        // Once half the seats are left in a double-or-nothing, all who share the prize are
        // recorded as first: with 10 seats and 5 left, finish 5 becomes 1.
        if (m_strFlags.Contains(TFLAG_DOUBLE_OR_NOTHING) && m_nLastHandPlayers - m_nLastHandBusted == m_nSeats / 2 &&
            finish <= equalTop)
            finish = 1;

        double amount = 0;
        bool seat = false;
        // No finish, a finish beyond the list and an estimated place all leave the amount at 0 and
        // the seat unset.
        if (finish >= 1 && finish - 1 < payouts.getSize() && !record.placeEstimated) {
            wxString entry = payouts.access(finish - 1);
            // The seat mark is taken off before the percent sign is looked for, so "10%t" is read
            // as a seat together with 10 percent of the pool.
            if (entry.EndsWith("t")) {
                seat = true;
                entry.RemoveLast();
            }
            if (entry.EndsWith("%")) {
                entry.RemoveLast();
                amount = pool * wxGetAsDouble(entry, 0) * 0.01;
            } else {
                amount = wxGetAsDouble(entry, 0);
            }
        }

        Array<wxString> values;
        values.append(wxString::Format("%d", m_nSiteId));
        values.append(vlxLower(record.player));
        SmartPointer<ResultSet> player = lookup->execute(values, err);
        if (player.isNull())
            return fail("player does not exist in database");
        // A player the database does not know is logged and skipped, while a failed query above
        // ends and undoes the whole detection.
        if (!player->next()) {
            logMessage(kSource, "player name error-" + record.player);
            continue;
        }
        const int alias = player->getInt(0);
        // An alias id other than 0 takes the place of the player's own id.
        const int id = alias != 0 ? alias : player->getInt(1);

        const wxString where = wxString::Format(" WHERE id_player=%d AND id_tourney=%d", id, m_nTourneyId);
        const wxString seatText = seat ? "true" : "false";
        // A row that already holds the values is left as it is: a detection
        // run again (the hands imported again) writes no row anew.
        const wxString newFinish = wxString::Format(" AND val_finish IS DISTINCT FROM %d", finish);
        const wxString newAmount = wxString::Format(" AND amt_won IS DISTINCT FROM %.2f", amount);
        const wxString newSeat = " AND flg_sat_seat IS DISTINCT FROM " + seatText;
        Array<wxString> statements;
        if (m_bStoredFinishes || m_bStoredWinnings) {
            // Values already stored stay as they are; where the stored
            // finishes place every entrant, a player without one (a name
            // the site's record does not give) gets neither place nor prize.
            const wxString placed = m_bEveryEntrantPlaced ? " AND val_finish>=1" : "";
            // Finish, amount and seat are updated separately here because each has its own
            // condition for counting as not yet stored.
            if (!m_bEveryEntrantPlaced)
                statements.append(wxString::Format("UPDATE tourney_%s_results SET val_finish = '%d'", game, finish) +
                                  where + (m_bStoredFinishes ? " AND val_finish=0" : "") + newFinish);
            statements.append(wxString::Format("UPDATE tourney_%s_results SET amt_won='%.2f'", game, amount) + where +
                              (m_bStoredWinnings ? " AND amt_won=0.0" : "") + placed + newAmount);
            statements.append(wxString::Format("UPDATE tourney_%s_results SET flg_sat_seat='%s'", game, seatText) +
                              where + (m_bStoredWinnings ? " AND flg_sat_seat='false'" : "") + placed + newSeat);
        } else {
            statements.append(wxString::Format("UPDATE tourney_%s_results SET val_finish='%d', amt_won='%.2f', "
                                               "flg_sat_seat='%s'",
                                               game, finish, amount, seatText) +
                              where + " AND (val_finish, amt_won, flg_sat_seat) IS DISTINCT FROM (" +
                              wxString::Format("%d, %.2f, ", finish, amount) + seatText + ")");
        }
        // One failed statement also undoes the summary row and the players already written.
        for (int s = 0; s < statements.getSize(); ++s)
            if (!write.run(statements.access(s), err))
                return fail("SQL error");
    }
    return write.commit(err) ? wxString() : fail(err);
}
