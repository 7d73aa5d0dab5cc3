// Per-player session and minutes-played lookups of the expression language:
// each builds a small query, runs it with the calling query's filter on the
// active database and reduces its rows to one number.

#include "Database/LookupManager.h"

#include "Database/ConnectionManager.h"
#include "Query/Query.h"
#include "Foundation/NumberUtil.h"

#include <exception>
#include <initializer_list>

namespace
{

// The period selects the SQL text and so fixes how many parameters it needs: {1} is the player in
// each form, a day adds {2} to {4}, a month {2} and {3}, a limit {2}, and the player form adds
// none. A caller must pair the enumerator with a matching parameters() list.
enum period_e
{
    period_day,
    period_month,
    period_limit,
    period_player
};

// The winning sessions of the period. The statistics rows carry the hand's
// date as date_played (they have no date_start).
wxString sessionsWonSql(period_e period)
{
    // Ends in "AND" because the tail opens with the join conditions, so a period condition can be
    // slipped in between or left out. Each inserted condition must therefore end in "AND" too.
    const wxString head = wxT("SELECT id_session FROM holdem_hand_player_statistics, holdem_hand_player_detail WHERE "
                              "holdem_hand_player_statistics.id_player = {1} AND ");
    // GROUP BY leaves one row per session, which lets the caller count rows. HAVING sums only the
    // hands that passed the WHERE clause, so a session running over midnight is judged for each
    // day by that day's hands: +50 before and -80 after is a win for the first day only. A sum of
    // exactly 0 is not a win.
    const wxString tail =
        wxT("holdem_hand_player_statistics.id_hand = holdem_hand_player_detail.id_hand AND "
            "holdem_hand_player_statistics.id_player = holdem_hand_player_detail.id_player GROUP BY "
            "holdem_hand_player_statistics.id_session HAVING sum(holdem_hand_player_statistics.amt_won) > 0;");
    switch (period)
    {
    case period_day:
        return head +
               wxT("dateextract_year[datefix_fromutc[date_played]]  = {2} AND "
                   "dateextract_month[datefix_fromutc[date_played]]  = {3} AND "
                   "dateextract_day[datefix_fromutc[date_played]]  = {4} AND ") +
               tail;
    case period_month:
        return head +
               wxT("dateextract_year[datefix_fromutc[holdem_hand_player_statistics.date_played]]  = {2} AND "
                   "dateextract_month[datefix_fromutc[holdem_hand_player_statistics.date_played]]  = {3} AND ") +
               tail;
    case period_limit:
        return head + wxT("holdem_hand_player_statistics.id_limit  = {2} AND ") + tail;
    // Takes period_player, with no condition beyond the player. A new enumerator without its own
    // case would also land here and count over all periods.
    default:
        return head + tail;
    }
}

wxString minutesSql(period_e period)
{
    // Here the head is already a complete WHERE clause, so the period conditions start with "AND"
    // instead of ending in it, the reverse of sessionsWonSql.
    const wxString head = wxT("SELECT date_start, date_end FROM holdem_table_session_summary WHERE id_player = {1} ");
    const wxString tail = wxT("ORDER BY date_end DESC; ");
    switch (period)
    {
    // The day is tested on date_start alone: a session begun at 23:30 and ended at 01:00 belongs
    // wholly to the day it began.
    case period_day:
        return head +
               wxT("AND dateextract_year[datefix_fromutc[date_start]]  = {2} AND "
                   "dateextract_month[datefix_fromutc[date_start]]  = {3} AND "
                   "dateextract_day[datefix_fromutc[date_start]]  = {4} ") +
               tail;
    case period_month:
        return head +
               wxT("AND dateextract_year[datefix_fromutc[date_start]]  = {2} AND "
                   "dateextract_month[datefix_fromutc[date_start]]  = {3} ") +
               tail;
    case period_limit:
        return head + wxT("AND id_limit  = {2} ") + tail;
    default:
        return head + tail;
    }
}

// Gives each period its own query id; realMinutes appends the game, so the hold'em and Omaha forms
// differ as well.
const wxChar* minutesQueryId(period_e period)
{
    switch (period)
    {
    case period_day:
        return wxT("LookupManager-getRealMinutesPlayedByDay");
    case period_month:
        return wxT("LookupManager-getRealMinutesPlayedByMonth");
    case period_limit:
        return wxT("LookupManager-getRealMinutesPlayedByLimit");
    default:
        return wxT("LookupManager-getRealMinutesPlayedByPlayer");
    }
}

// "omaha" for a calling query named with "Omaha" (exact case), else "holdem".
wxString gameOf(Query* query)
{
    // A null query counts as hold'em.
    return query && query->getName().Find(wxT("Omaha")) != wxNOT_FOUND ? wxT("omaha") : wxT("holdem");
}

wxString forGame(wxString sql, const wxString& game)
{
    // The SQL is written with hold'em table names, so only another game needs rewriting. Replace
    // changes every occurrence, column qualifiers included: holdem_hand_player_statistics becomes
    // omaha_hand_player_statistics throughout.
    if (game != wxT("holdem"))
        sql.Replace(wxT("holdem_"), game + wxT("_"));
    return sql;
}

// The parameters: player, then year, month, day for the date forms or the
// limit for the limit form.
Array<wxString> parameters(int player, const std::initializer_list<int>& rest)
{
    // The order of appending is the placeholder numbering: player 7 with {2024, 3, 15} fills {1} =
    // 7, {2} = 2024, {3} = 3 and {4} = 15.
    Array<wxString> params;
    params.append(wxString::Format(wxT("%d"), player));
    for (int value : rest)
        params.append(wxString::Format(wxT("%d"), value));
    return params;
}

// Runs the lookup query with the caller's filter on the active database;
// null when it cannot be built or run.
SmartPointer<Query> runLookup(Query* caller, const wxString& xml, const Array<wxString>& params)
{
    try
    {
        SmartPointer<Query> query(new Query(xml));
        // Without a caller there is no filter to take over, so one is built from an empty string.
        Filter filter = caller ? caller->getFilters() : Filter(wxString());
        wxString error;
        if (!query->execute(ConnectionManager::inst()->getActiveDatabase(), params.copy(), filter, error))
            return SmartPointer<Query>();
        return query;
    }
    catch (const std::exception&)
    {
        // Exceptions from parsing or running end here as null, which both callers turn into -1.
        return SmartPointer<Query>();
    }
}

// Returns the number of winning sessions, or -1 for an unknown kind or a failed query; 0 means the
// query ran and found none.
double sessionInfo(const wxString& kind, Query* caller, period_e period, const Array<wxString>& params)
{
    // Winning sessions are the only information there is.
    if (kind != wxT("sessions_won"))
        return -1;
    const wxString game = gameOf(caller);
    const wxString xml = wxT("<query id='LookupManager-getSessionSessionsWonByPlayer") + game +
                         wxT("'><sql><raw><![CDATA[") + forGame(sessionsWonSql(period), game) +
                         wxT("]]></raw><select type='int' name='id_session' summary='count'/></sql>"
                             "<display><column title='id_session' value='id_session'/></display></query>");
    SmartPointer<Query> query = runLookup(caller, xml, params);
    if (query.isNull() || query->getResultSet().isNull())
        return -1;
    // The rows are counted, not read, as each row is one session.
    return query->getResultSet()->getRowCount();
}

// Sums the minutes over the sessions found. Each session adds its difference plus one, so 30
// minutes between start and end count as 31, and sessions that overlap in time are each counted in
// full. Returns -1 on failure.
int realMinutes(Query* caller, period_e period, const Array<wxString>& params)
{
    const wxString game = gameOf(caller);
    const wxString xml =
        wxString(wxT("<query id='")) + minutesQueryId(period) + game + wxT("'><sql><raw><![CDATA[") +
        forGame(minutesSql(period), game) +
        wxT("]]></raw><select type='date' name='date_start' summary='count'/>"
            "<select type='date' name='date_end' summary='count'/>"
            "<variable type='int' name='cnt_minutes' summary='sum' "
            "value=\"date_diff(date_end, date_start, 'minutes')+1\"/>"
            "<grouping value='date_start,date_end'/></sql>"
            "<display><column title='Minutes' value='cnt_minutes'/></display></query>");
    SmartPointer<Query> query = runLookup(caller, xml, params);
    if (query.isNull())
        return -1;
    // runLookup guards only building and executing the query; reading the rows can throw as well
    // and needs its own handler.
    try
    {
        int minutes = 0;
        // No session at all is no minute (an empty grouped run still
        // delivers one empty group).
        if (query->getResultSet().isNull() || query->getResultSet()->getRowCount() == 0)
            return 0;
        // Column 0 is cnt_minutes, the only column in the display part; date_start and date_end
        // serve just the calculation and the grouping.
        while (query->next())
            minutes += wxGetAsInt(query->getFormatted(0), 10, 0);
        return minutes;
    }
    catch (const std::exception&)
    {
        return -1;
    }
}

} // namespace

// The arguments arrive as day, month, year but the SQL numbers them year, month, day, so the list
// reverses them.
double LookupManager::getSessionInfoByDay(wxString kind, Query* query, int player, int day, int month, int year)
{
    return sessionInfo(kind, query, period_day, parameters(player, {year, month, day}));
}

double LookupManager::getSessionInfoByMonth(wxString kind, Query* query, int player, int month, int year)
{
    return sessionInfo(kind, query, period_month, parameters(player, {year, month}));
}

double LookupManager::getSessionInfoByLimit(wxString kind, Query* query, int player, int limit)
{
    return sessionInfo(kind, query, period_limit, parameters(player, {limit}));
}

// The empty list leaves the player as the sole parameter, matching SQL that uses only {1}.
double LookupManager::getSessionInfoByPlayer(wxString kind, Query* query, int player)
{
    return sessionInfo(kind, query, period_player, parameters(player, {}));
}

// Needs the same reversal to year, month, day as the session lookup, since minutesSql numbers its
// placeholders alike.
int LookupManager::getRealMinutesPlayedByDay(Query* query, int player, int day, int month, int year)
{
    return realMinutes(query, period_day, parameters(player, {year, month, day}));
}

int LookupManager::getRealMinutesPlayedByMonth(Query* query, int player, int month, int year)
{
    return realMinutes(query, period_month, parameters(player, {year, month}));
}

int LookupManager::getRealMinutesPlayedByLimit(Query* query, int player, int limit)
{
    return realMinutes(query, period_limit, parameters(player, {limit}));
}

int LookupManager::getRealMinutesPlayedByPlayer(Query* query, int player)
{
    return realMinutes(query, period_player, parameters(player, {}));
}
