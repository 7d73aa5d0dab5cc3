// Tournament rows of DatabaseVariables: the summary and results rows that
// tournament hands and tournament summaries create and update.
#include "Import/DatabaseVariables.h"

#include "Database/LookupManager.h"
#include "Foundation/DateUtil.h"
#include "Import/ImportManual.h"
#include "Database/PostgresConnection.h"
#include "Foundation/Log.h"
#include "Foundation/NumberUtil.h"

using DatabaseVariables = HandHistoryDatabaseImport::DatabaseVariables;
using tourney_info = DatabaseVariables::tourney_info;

namespace {

const char* const kErrorSource = "HandHistoryDatabaseImport (Error)";

wxString literal(const wxString& text)
{
    return PostgresConnection::quoteLiteral(text);
}

wxString ts(const wxDateTime& date)
{
    return HandHistoryDatabaseImport::fmt(date);
}

// A statement that would carry an unset time is refused.
bool badTime(const wxString& sql)
{
    return sql.Contains("'1970/") || sql.Contains("'1969/");
}

// The key of a player in a tournament's player list.
wxString listKey(const wxString& name)
{
    wxString key = name.Lower();
    key.Replace(",", "-");
    return key;
}

// Hand numbers compare as numbers ("999" before "1000"); text that is not a
// number compares as text.
int compareHandNo(const wxString& a, const wxString& b)
{
    long long x = 0, y = 0;
    if (a.ToLongLong(&x) && b.ToLongLong(&y))
        return x < y ? -1 : (x > y ? 1 : 0);
    return a.compare(b);
}

wxString prefixOfHand(const wxString& game)
{
    return game == "Holdem" ? "holdem" : "omaha";
}

wxString boolText(bool value)
{
    return value ? "true" : "false";
}

} // namespace

int DatabaseVariables::findTourney(const wxString& number, const wxString& prefix, int site)
{
    for (int i = 0; i < m_tourneyCount; ++i) {
        const tourney_info& t = m_tourneys.access(i);
        if (t.site == site && t.number == number && t.game.Lower() == prefix)
            return i;
    }
    return -1;
}

int DatabaseVariables::newTourneyElement(const wxString& prefix, const wxDateTime& start, const wxDateTime& end)
{
    if (m_tourneyCount >= m_tourneys.getSize())
        m_tourneys.resize(m_tourneys.getSize() > 0 ? m_tourneys.getSize() * 2 : 100);
    tourney_info& t = m_tourneys.access(m_tourneyCount);
    t = tourney_info();
    t.game = prefix;
    t.start = start;
    t.end = end;
    return m_tourneyCount;
}

// Adds a player to the tournament's list; false when it was listed already.
bool DatabaseVariables::addTourneyPlayer(tourney_info& t, const wxString& name)
{
    wxString key = listKey(name);
    if (t.player_list.Contains("," + key + ","))
        return false;
    if (t.player_list.empty())
        t.player_list = ",";
    t.player_list += key + ",";
    return true;
}

// Inserts the summary row of a new tournament at once. Its id comes from the
// counter; when another program has taken that id meanwhile, the counter is
// moved past the stored maximum and the insert tried once more.
bool DatabaseVariables::insertTourneyRow(tourney_info& t, wxString& error)
{
    int& counter = t.game == "holdem" ? m_nextHoldemTourneyId : m_nextOmahaTourneyId;
    for (int attempt = 0; attempt < 2; ++attempt) {
        t.id = counter++;
        wxString sql = wxString::Format("INSERT INTO tourney_%s_summary VALUES (%d, %d, 0, 0, ", t.game, t.id, t.site) +
                       literal(t.number) + ", '" + ts(t.start) + "', '" + ts(t.end) + "', " +
                       wxString::Format("%.2f, %.2f, 0, 0, '', 0, 0, FALSE, 0);", t.buyin, t.fee);
        if (badTime(sql)) {
            logMessage(kErrorSource, "Invalid Insert SQL Encountered: " + sql);
            error = "Invalid Insert SQL Encountered: " + sql;
            return false;
        }
        if (!m_connection->execute(sql, error).isNull())
            return true;
        int next = readMax("SELECT max(id_tourney) FROM tourney_" + t.game + "_summary;");
        if (next > counter)
            counter = next;
    }
    logMessage(kErrorSource, error);
    return false;
}

bool DatabaseVariables::tourneyRetrieve(wxString tourneyNo, int site, tourney_info& info, wxString& error)
{
    wxMutexLocker lock(m_lock);
    waitForEmpty();
    SmartPointer<ResultSet> rs = m_connection->execute(
        "SELECT id_tourney, id_site, id_table_type, id_tourney_type, tourney_no, date_start, date_end, amt_buyin, "
        "amt_rake, hand_no_start, hand_no_end, summary, tourney_no_target, cnt_players FROM tourney_" +
        info.game + "_summary WHERE tourney_no = " + literal(tourneyNo) + wxString::Format(" AND id_site = %d;", site));
    if (!rs.isNull() && rs->getRowCount() > 0) {
        if (!rs->next()) {
            error = "Unable to retrieve tournament summary.";
            return false;
        }
        info.id = rs->getInt(0);
        info.site = rs->getInt(1);
        info.table_type = rs->getInt(2);
        info.type = rs->getInt(3);
        info.number = tourneyNo;
        info.start = rs->getDateTime(5);
        info.end = rs->getDateTime(6);
        info.buyin = rs->getDouble(7);
        info.fee = rs->getDouble(8);
        info.first_hand = rs->getString(9);
        info.last_hand = rs->getString(10);
        info.summary = rs->getString(11);
        info.target = rs->getInt(12);
        info.players = rs->getInt(13);
        if (info.first_hand.empty())
            info.first_hand = "0";
        if (info.last_hand.empty())
            info.last_hand = "0";
        waitForEmpty();
        SmartPointer<ResultSet> players = m_connection->execute(wxString::Format(
            "SELECT DISTINCT p.player_name_search FROM player p, tourney_%s_results thr WHERE thr.id_tourney = %d AND "
            "p.id_player = thr.id_player_real;",
            info.game, info.id));
        if (!players.isNull()) {
            info.player_list = ",";
            while (players->next())
                info.player_list += listKey(players->getString(0)) + ",";
        }
        return true;
    }
    info.site = site;
    info.table_type = 0;
    info.type = 0;
    info.number = tourneyNo;
    info.buyin = 0;
    info.fee = 0;
    info.first_hand = "0";
    info.last_hand = "0";
    info.summary.clear();
    info.target = 0;
    info.players = 0;
    return insertTourneyRow(info, error);
}

bool DatabaseVariables::processTourney(wxString tourneyNo, int* tourneyId, HandHistoryDatabase::hand_info const& hand,
                                       wxString& error, HandHistoryDatabase::tourney_summary_info& summaryInfo)
{
    wxMutexLocker lock(m_lock);
    wxString prefix = prefixOfHand(hand.game);
    if (!hand.hand_no.empty() && handExists(hand.hand_no, hand.site_id, prefix, true))
        return true;
    int index = findTourney(tourneyNo, prefix, hand.site_id);
    if (index < 0) {
        if (*tourneyId == -1) {
            error = "Tourney " + tourneyNo + " recursion error.";
            logMessage(kErrorSource, error);
            return false;
        }
        index = newTourneyElement(prefix, hand.date, hand.date);
        if (!tourneyRetrieve(tourneyNo, hand.site_id, m_tourneys.access(index), error))
            return false;
        ++m_tourneyCount;
        *tourneyId = -1;
        return processTourney(tourneyNo, tourneyId, hand, error, summaryInfo);
    }

    tourney_info& t = m_tourneys.access(index);
    *tourneyId = t.id;
    bool changed = false;
    if (t.first_hand == "0" || compareHandNo(t.first_hand, hand.hand_no) > 0) {
        t.first_hand = hand.hand_no;
        changed = true;
    }
    if (t.last_hand == "0" || compareHandNo(t.last_hand, hand.hand_no) < 0) {
        t.last_hand = hand.hand_no;
        changed = true;
    }
    if (hand.date.IsValid() && (!t.start.IsValid() || t.start > hand.date)) {
        t.start = hand.date;
        changed = true;
    }
    if (hand.date.IsValid() && (!t.end.IsValid() || t.end < hand.date)) {
        t.end = hand.date;
        changed = true;
    }
    LookupManager* lookups = LookupManager::inst();
    if (hand.limit.Contains(" NL")) {
        int id = lookups->getTourneyType("No Limit");
        if (t.type != id) {
            t.type = id;
            changed = true;
        }
    } else if (hand.limit.Contains(" PL")) {
        int id = lookups->getTourneyType("Pot Limit");
        if (t.type != id) {
            t.type = id;
            changed = true;
        }
    } else if (t.type == 0) {
        t.type = lookups->getTourneyType("Limit");
        changed = true;
    }
    if (t.buyin <= 0.001 && hand.buyin_text.Contains("+")) {
        t.buyin = convertCurrencyToDollars(hand.buyin_text.BeforeFirst('+'));
        t.fee = convertCurrencyToDollars(hand.buyin_text.AfterFirst('+'));
        changed = true;
    }

    wxString inserts;
    wxString ids;
    wxString when = ts(hand.date);
    for (int i = 0; i < hand.players.getSize(); ++i) {
        const wxString& name = hand.players.access(i).name;
        int alias = getPlayerID(name, hand.site_id, true, false);
        if (!ids.empty())
            ids += ",";
        ids += wxString::Format("%d", alias);
        if (!addTourneyPlayer(t, name))
            continue;
        if (!t.count_final)
            ++t.players;
        changed = true;
        int own = getPlayerID(name, hand.site_id, true, true);
        inserts += wxString::Format("INSERT INTO tourney_%s_results VALUES (%d, %d, %d, %d, '%s', '%s', 0, 0.0, 0.0, "
                                    "0.0, 0, 0, 0.0, false, 0);",
                                    prefix, t.id, t.site, alias, own, when, when);
    }
    if (!inserts.empty())
        execute(inserts);
    if (!ids.empty() && hand.date.IsValid()) {
        execute(wxString::Format("UPDATE tourney_%s_results SET date_start='%s' WHERE id_tourney=%d AND id_player IN "
                                 "(%s) AND date_start>'%s';",
                                 prefix, when, t.id, ids, when));
        execute(wxString::Format("UPDATE tourney_%s_results SET date_end='%s' WHERE id_tourney=%d AND id_player IN "
                                 "(%s) AND date_end<'%s';",
                                 prefix, when, t.id, ids, when));
    }
    wxString batch;
    processTourneyRebuysAddons(tourneyNo, tourneyId, hand, error, summaryInfo, batch, index);
    if (!changed)
        return true;
    wxString sql = "UPDATE tourney_" + prefix + "_summary SET ";
    if (t.table_type > 0)
        sql += wxString::Format("id_table_type = %d, ", t.table_type);
    sql += wxString::Format("id_tourney_type = %d, date_start = '%s', date_end = '%s', hand_no_start = ", t.type,
                            ts(t.start), ts(t.end)) +
           literal(t.first_hand) + ", hand_no_end = " + literal(t.last_hand) +
           wxString::Format(", cnt_players = %d, amt_buyin = %.2f, amt_rake = %.2f WHERE id_tourney = %d;", t.players,
                            t.buyin, t.fee, t.id);
    if (badTime(sql)) {
        logMessage(kErrorSource, "Invalid Update SQL Encountered: " + sql);
        error = "Invalid Update SQL Encountered: " + sql;
        return false;
    }
    execute(sql);
    return true;
}

bool DatabaseVariables::processTourneyRebuysAddons(wxString, int*, HandHistoryDatabase::hand_info const& hand,
                                                   wxString&, HandHistoryDatabase::tourney_summary_info& summaryInfo,
                                                   wxString& batch, int index)
{
    wxMutexLocker lock(m_lock);
    Array<HandHistoryDatabase::tourney_place_info>& places = summaryInfo.places;
    bool pending = false;
    for (int i = 0; i < places.getSize() && !pending; ++i)
        pending = places.access(i).rebuys_known;
    if (!pending)
        return false;
    wxString prefix = prefixOfHand(hand.game);
    if (!hand.hand_no.empty() && handExists(hand.hand_no, hand.site_id, prefix, true))
        return false;
    const tourney_info& t = m_tourneys.access(index);
    for (int i = 0; i < places.getSize(); ++i) {
        HandHistoryDatabase::tourney_place_info& place = places.access(i);
        if (!place.rebuys_known)
            continue;
        int alias = getPlayerID(place.name, summaryInfo.site_id, true, false);
        bool withAddons = true;
        if (place.created_by_rebuy) {
            SmartPointer<ResultSet> rs = m_connection->execute(wxString::Format(
                "SELECT amt_rebuy, amt_addon, cnt_rebuy, cnt_addon FROM tourney_%s_results WHERE id_tourney=%d AND "
                "id_site=%d AND id_player=%d",
                prefix, t.id, summaryInfo.site_id, alias));
            if (!rs.isNull() && rs->next()) {
                place.rebuy_amount += wxGetAsDouble(rs->getString(0), 0);
                place.addon_amount += wxGetAsDouble(rs->getString(1), 0);
                place.rebuy_count += rs->getInt(2);
                place.addon_count += rs->getInt(3);
            }
            place.created_by_rebuy = false;
        } else {
            // Add-ons the hands cannot vouch for leave the stored values alone.
            withAddons = m_calculateAddons && !hand.observed;
        }
        int handAlias = getPlayerID(place.name, hand.site_id, true, false);
        if (withAddons)
            batch += wxString::Format("UPDATE tourney_%s_results SET amt_rebuy=%.2f, amt_addon=%.2f, cnt_rebuy=%d, "
                                      "cnt_addon=%d WHERE id_tourney=%d AND id_site=%d AND id_player=%d;",
                                      prefix, place.rebuy_amount, place.addon_amount, place.rebuy_count,
                                      place.addon_count, t.id, t.site, handAlias);
        else
            batch += wxString::Format("UPDATE tourney_%s_results SET amt_rebuy=%.2f, cnt_rebuy=%d WHERE id_tourney=%d "
                                      "AND id_site=%d AND id_player=%d;",
                                      prefix, place.rebuy_amount, place.rebuy_count, t.id, t.site, handAlias);
        place.rebuys_known = false;
    }
    if (batch.empty())
        return false;
    execute(batch);
    waitForEmpty();
    return true;
}

// Progress of large summaries, shown by the manual import.
void DatabaseVariables::reportProgress(const wxString& text)
{
    ImportManual::inst()->addMessage(text, ImportManual::status_info);
}

bool DatabaseVariables::processTourneySummary(HandHistoryDatabase::tourney_summary_info const& summaryInfo,
                                              bool isSummary, wxString& text, wxString& error)
{
    return processTourneySummaryPass(summaryInfo, isSummary, text, error, false);
}

bool DatabaseVariables::processTourneySummaryPass(HandHistoryDatabase::tourney_summary_info const& summaryInfo,
                                                  bool isSummary, wxString& text, wxString& error, bool repeated)
{
    wxMutexLocker lock(m_lock);
    wxString prefix =
        (summaryInfo.game.empty() || summaryInfo.game.Lower() == "holdem") ? wxString("holdem") : wxString("omaha");
    int index = findTourney(summaryInfo.tourney_no, prefix, summaryInfo.site_id);
    if (index < 0) {
        if (repeated) {
            error = "Tourney " + summaryInfo.tourney_no + " recursion error.";
            logMessage(kErrorSource, error);
            return false;
        }
        index = newTourneyElement(prefix, summaryInfo.start_time, summaryInfo.end_time);
        if (!tourneyRetrieve(summaryInfo.tourney_no, summaryInfo.site_id, m_tourneys.access(index), error))
            return false;
        ++m_tourneyCount;
        return processTourneySummaryPass(summaryInfo, isSummary, text, error, true);
    }

    tourney_info& t = m_tourneys.access(index);
    int tableType = getTourneyTableTypeID(summaryInfo.table_type_text);
    int places = summaryInfo.places.getSize();
    // The summary's own "no time given" values.
    const wxDateTime noStart(1, wxDateTime::Jan, 2101);
    const wxDateTime noEnd(1, wxDateTime::Jan, 1979);
    bool changed = false;
    if (!m_overwriteSummary) {
        if ((t.buyin <= 0.001 && summaryInfo.buyin > 0.001) || (t.fee <= 0.001 && summaryInfo.fee > 0.001)) {
            t.buyin = summaryInfo.buyin;
            t.fee = summaryInfo.fee;
            changed = true;
        }
        if (summaryInfo.player_count > 0) {
            changed = changed || t.players != summaryInfo.player_count;
            t.players = summaryInfo.player_count;
            t.count_final = true;
        }
        if (!t.count_final && t.players < places) {
            t.players = places;
            changed = true;
        }
        if (t.table_type == 0 && tableType != 0) {
            t.table_type = tableType;
            changed = true;
        }
        if (t.type == 0 && summaryInfo.tourney_type != 0) {
            t.type = summaryInfo.tourney_type;
            changed = true;
        }
        if (summaryInfo.start_time.IsValid() && summaryInfo.start_time != noStart &&
            (!t.start.IsValid() || t.start > summaryInfo.start_time)) {
            t.start = summaryInfo.start_time;
            changed = true;
        }
        if (summaryInfo.end_time.IsValid() && summaryInfo.end_time != noEnd &&
            (!t.end.IsValid() || t.end < summaryInfo.end_time)) {
            t.end = summaryInfo.end_time;
            changed = true;
        }
    } else {
        if (summaryInfo.buyin > 0.001 || summaryInfo.fee > 0.001) {
            t.buyin = summaryInfo.buyin;
            t.fee = summaryInfo.fee;
            changed = true;
        }
        if (t.players < places) {
            t.players = places;
            changed = true;
        }
        if (summaryInfo.player_count > 0) {
            t.players = summaryInfo.player_count;
            t.count_final = true;
            changed = true;
        }
        if (tableType != 0 && tableType != t.table_type) {
            t.table_type = tableType;
            changed = true;
        }
        if (summaryInfo.tourney_type != 0) {
            t.type = summaryInfo.tourney_type;
            changed = true;
        }
        if (summaryInfo.start_time.IsValid() && summaryInfo.start_time != noStart) {
            t.start = summaryInfo.start_time;
            changed = true;
        }
        if (summaryInfo.end_time.IsValid() && summaryInfo.end_time != noEnd) {
            t.end = summaryInfo.end_time;
            changed = true;
        }
    }
    if (changed) {
        wxString sql = wxString::Format("UPDATE tourney_%s_summary SET amt_buyin = %.2f, amt_rake = %.2f, cnt_players = "
                                        "%d, id_table_type = %d, id_tourney_type = %d, date_start = '%s', date_end = "
                                        "'%s'",
                                        prefix, t.buyin, t.fee, t.players, t.table_type, t.type,
                                        wxFormatDateTime(t.start, ""), wxFormatDateTime(t.end, ""));
        // Finish lines of a hand carry no summary text: a stored one stays.
        if (isSummary) {
            sql += ", summary = " + literal(text);
            t.summary = text;
        }
        sql += wxString::Format(" WHERE id_tourney = %d;", t.id);
        if (badTime(sql) || !t.start.IsValid() || !t.end.IsValid()) {
            logMessage(kErrorSource, "Invalid Update SQL Encountered: " + sql);
            error = "Invalid Update SQL Encountered: " + sql;
            return false;
        }
        execute(sql);
    }

    wxString batch;
    for (int i = 0; i < places; ++i) {
        if (i > 999 && i % 1000 == 0)
            reportProgress(wxString::Format("\t\t\t%d players processed", i));
        const HandHistoryDatabase::tourney_place_info& place = summaryInfo.places.access(i);
        int alias = getPlayerID(place.name, summaryInfo.site_id, true, false);
        if (addTourneyPlayer(t, place.name)) {
            int own = getPlayerID(place.name, summaryInfo.site_id, true, true);
            batch += wxString::Format("INSERT INTO tourney_%s_results VALUES (%d, %d, %d, %d, '%s', '%s', %d, %.2f, "
                                      "%.2f, %.2f, %d, %d, 0.0, %s, 0);",
                                      prefix, t.id, t.site, alias, own, ts(t.start), ts(t.end), place.place,
                                      place.winnings, isSummary ? place.rebuy_amount : 0.0,
                                      isSummary ? place.addon_amount : 0.0, isSummary ? place.rebuy_count : 0,
                                      isSummary ? place.addon_count : 0, boolText(place.place_flag));
            continue;
        }
        SmartPointer<ResultSet> rs = m_connection->execute(
            wxString::Format("SELECT amt_rebuy, amt_addon, cnt_rebuy, cnt_addon, val_finish, amt_won, flg_sat_seat FROM "
                             "tourney_%s_results WHERE id_tourney=%d AND id_site=%d AND id_player=%d",
                             prefix, t.id, summaryInfo.site_id, alias));
        double sRebuy = 0, sAddon = 0, sWon = 0;
        int sRebuys = 0, sAddons = 0, sFinish = 0;
        bool sSeat = false;
        if (!rs.isNull() && rs->next()) {
            sRebuy = wxGetAsDouble(rs->getString(0), 0);
            sAddon = wxGetAsDouble(rs->getString(1), 0);
            sRebuys = rs->getInt(2);
            sAddons = rs->getInt(3);
            sFinish = rs->getInt(4);
            sWon = wxGetAsDouble(rs->getString(5), 0);
            sSeat = rs->getBool(6);
        }
        int finish;
        double won, rebuy, addon;
        int rebuys, addons;
        bool seat;
        if (!m_overwriteSummary || !isSummary) {
            finish = sFinish >= 1 ? sFinish : place.place;
            won = sWon > 0.001 ? sWon : place.winnings;
            rebuy = (sRebuy <= 0.001 && isSummary) ? place.rebuy_amount : sRebuy;
            addon = (sAddon <= 0.001 && isSummary) ? place.addon_amount : sAddon;
            rebuys = (sRebuys < 1 && isSummary) ? place.rebuy_count : sRebuys;
            addons = (sAddons < 1 && isSummary) ? place.addon_count : sAddons;
            seat = sSeat || place.place_flag;
        } else {
            finish = place.place >= 1 ? place.place : sFinish;
            won = place.winnings;
            rebuy = place.rebuy_count > 0 ? place.rebuy_amount : sRebuy;
            addon = place.addon_count > 0 ? place.addon_amount : sAddon;
            rebuys = place.rebuy_count >= 1 ? place.rebuy_count : sRebuys;
            addons = place.addon_count >= 1 ? place.addon_count : sAddons;
            seat = place.place_flag;
        }
        batch += wxString::Format("UPDATE tourney_%s_results SET val_finish=%d, amt_won=%.2f, amt_rebuy=%.2f, "
                                  "amt_addon=%.2f, cnt_rebuy=%d, cnt_addon=%d, flg_sat_seat=%s WHERE id_tourney=%d AND "
                                  "id_player=%d;",
                                  prefix, finish, won, rebuy, addon, rebuys, addons, boolText(seat), t.id, alias);
    }
    if (!batch.empty()) {
        if (!t.count_final)
            t.players = t.player_list.Freq(',') > 0 ? (int)t.player_list.Freq(',') - 1 : 0;
        execute(batch);
        waitForEmpty();
    }
    return true;
}
