/*
 * Turns a stored tournament into summary text in three steps: tournamentSummaryQuery builds the
 * statement, TournamentSummaryRow::read copies one result row into a plain struct, and
 * tournamentSummaryText formats the collected rows. The tournament's own fields come from the
 * first row and the finishing places from all rows, so the caller must collect the rows of a
 * single tournament and keep their order.
 */
#include "Replay/TournamentSummaryText.h"

#include "Database/Connection.h"
#include "Foundation/DateUtil.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"
#include "Sites/GenericInterface.h"

// Columns are read by position, 0 to 17, so the order here must match the SELECT list of
// tournamentSummaryQuery. A column inserted there shifts the index of those after it.
TournamentSummaryRow TournamentSummaryRow::read(ResultSet& rows)
{
    TournamentSummaryRow row;
    row.tourneyId = rows.getInt(0);
    row.tableType = rows.getString(1);
    row.tourneyType = rows.getString(2);
    row.tourneyNo = rows.getString(3);
    row.started = rows.getDateTime(4);
    row.finished = rows.getDateTime(5);
    row.buyin = rows.getDouble(6);
    row.fee = rows.getDouble(7);
    row.players = rows.getInt(8);
    row.player = rows.getString(9);
    row.place = rows.getInt(10);
    row.won = rows.getDouble(11);
    row.rebuyAmount = rows.getDouble(12);
    row.addonAmount = rows.getDouble(13);
    row.rebuys = rows.getInt(14);
    row.addons = rows.getInt(15);
    row.satellite = rows.getBool(16);
    row.siteId = rows.getInt(17);
    return row;
}

wxString tournamentSummaryQuery(const wxString& game, int tourneyId)
{
    // The joins are inner ones: a result whose player or type rows are missing does not appear at
    // all.
    const wxString sql =
        "SELECT  tourney_holdem_summary.id_tourney, tourney_table_type.description, lookup_tourney_type.description, "
        "tourney_holdem_summary.tourney_no, tourney_holdem_summary.date_start, tourney_holdem_summary.date_end, "
        "tourney_holdem_summary.amt_buyin, tourney_holdem_summary.amt_rake, tourney_holdem_summary.cnt_players, "
        "player.player_name, tourney_holdem_results.val_finish, tourney_holdem_results.amt_won, "
        "tourney_holdem_results.amt_rebuy, tourney_holdem_results.amt_addon, tourney_holdem_results.cnt_rebuy, "
        "tourney_holdem_results.cnt_addon, tourney_holdem_results.flg_sat_seat, tourney_holdem_summary.id_site "
        "FROM tourney_holdem_summary, tourney_holdem_results, tourney_table_type, lookup_tourney_type, player "
        "WHERE tourney_holdem_summary.id_tourney = tourney_holdem_results.id_tourney AND "
        "tourney_holdem_summary.id_table_type = tourney_table_type.id_table_type AND "
        "tourney_holdem_summary.id_tourney_type = lookup_tourney_type.id_type AND "
        "player.id_player = tourney_holdem_results.id_player_real " +
        wxString::Format("AND tourney_holdem_summary.id_tourney=%d", tourneyId) +
        " ORDER BY tourney_holdem_summary.id_tourney, tourney_holdem_results.val_finish;";
    // Both games use tables that differ only in this part of the name: "tourney_holdem_results"
    // becomes "tourney_omaha_results". A game other than "Omaha" gets the Holdem tables.
    return game == "Omaha" ? wxReplace(sql, "holdem_", "omaha_") : sql;
}

wxString tournamentSummaryText(const Array<TournamentSummaryRow>& rows, const wxString& siteName,
                               const wxString& game, const wxString& sign)
{
    if (rows.getSize() == 0)
        return wxString();
    const auto money = [&](double amount) { return wxFormatMoney(amount, 2, true, sign); };
    // The query repeats the tournament's columns beside each result, so one row is enough for the
    // head of the text.
    const TournamentSummaryRow& first = rows.access(0);
    wxString text = wxString::Format("Vantrel 3 Tournament Summary\r\nSite: %s\r\nGame: %s\r\nTournament #: %s\r\n"
                                     "Started: %s\r\nFinished: %s\r\nBuyin: %s\r\nFee: %s\r\nTable Type: %s\r\n"
                                     "Tourney Type: %s\r\nPlayers: %d\r\n\r\n",
                                     siteName, game, first.tourneyNo, wxFormatDateTime(first.started, "datetimes"),
                                     wxFormatDateTime(first.finished, "datetimes"), money(first.buyin),
                                     money(first.fee), first.tableType, first.tourneyType, first.players);
    for (int i = 0; i < rows.getSize(); ++i) {
        const TournamentSummaryRow& row = rows.access(i);
        // A negative place is written as 0.
        wxString line = wxString::Format("Place: %d, Player: %s, Won: %s, ", row.place < 0 ? 0 : row.place,
                                         GenericHandHistory::placeName(row.player), money(row.won));
        // Rebuys and add-ons appear only when their count is above zero; an amount without a count
        // is left out.
        if (row.rebuys > 0)
            line += wxString::Format(" Rebuys: %d, Rebuys Amt: %s, ", row.rebuys, money(row.rebuyAmount));
        if (row.addons > 0)
            line += wxString::Format(" Addons: %d, Addons Amt: %s, ", row.addons, money(row.addonAmount));
        if (row.satellite)
            line += " Satellite: true, ";
        // Only the outer blanks are stripped. The comma after the last field stays, so a plain
        // line ends with the won amount and ",".
        text += line.Strip(wxString::both) + "\r\n";
    }
    return text;
}
