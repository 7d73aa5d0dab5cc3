#include "Tournaments/TourneyResultsSave.h"

#include "Foundation/NumberUtil.h"

namespace TourneyResultsSave {

namespace {

int integer(const wxString& text, int fallback)
{
    return wxGetAsInt(text, 10, fallback);
}

double amount(const wxString& text)
{
    return wxGetAsDouble(text, 0.0);
}

} // namespace

wxString playerUpdate(const wxString& game, const PlayerFields& fields, int tourneyId, int playerId)
{
    return wxString::Format("UPDATE tourney_%s_results SET val_finish=%d, amt_won=%.2f, cnt_rebuy=%d, amt_rebuy=%.2f, "
                            "cnt_addon=%d, amt_addon=%.2f, flg_sat_seat=%s WHERE id_tourney=%d AND id_player=%d;",
                            game.Lower(), integer(fields.finish, 0), amount(fields.won), integer(fields.rebuys, 0),
                            amount(fields.rebuyAmount), integer(fields.addons, 0), amount(fields.addonAmount),
                            fields.satelliteSeat ? "true" : "false", tourneyId, playerId);
}

bool SummaryTexts::operator==(const SummaryTexts& other) const
{
    return buyin == other.buyin && rake == other.rake && tourneyType == other.tourneyType &&
           tableType == other.tableType && entrants == other.entrants;
}

wxString amountText(const wxString& text)
{
    return wxString::Format("%.2f", amount(text));
}

wxString summaryUpdate(const wxString& game, const SummaryTexts& fields, const SummaryTexts& shown, int tourneyTypeId,
                       int tableTypeId, int tourneyId)
{
    wxString set;
    if (fields.buyin != shown.buyin)
        set += wxString::Format("amt_buyin=%.2f, ", amount(fields.buyin));
    if (fields.rake != shown.rake)
        set += wxString::Format("amt_rake=%.2f, ", amount(fields.rake));
    if (fields.tourneyType != shown.tourneyType && tourneyTypeId >= 0)
        set += wxString::Format("id_tourney_type=%d, ", tourneyTypeId);
    if (fields.tableType != shown.tableType && tableTypeId >= 0)
        set += wxString::Format("id_table_type=%d, ", tableTypeId);
    if (fields.entrants != shown.entrants)
        set += wxString::Format("cnt_players=%d, ", integer(fields.entrants, -1));
    if (set.empty())
        return set;
    set.RemoveLast(2);
    return "UPDATE tourney_" + game.Lower() + "_summary SET " + set + wxString::Format(" WHERE id_tourney=%d;", tourneyId);
}

} // namespace TourneyResultsSave
