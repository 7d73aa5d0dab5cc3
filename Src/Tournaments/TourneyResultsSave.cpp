/*
 * Turns the editor's texts into UPDATE statements. Both builders pass the typed numbers through a
 * FieldReader, which converts each one and remembers the first refusal; they then return either a
 * statement or an empty text with that refusal in problem. playerUpdate writes its whole set of
 * columns, while summaryUpdate writes only the changed ones.
 */
#include "Tournaments/TourneyResultsSave.h"

#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"

#include <climits>

namespace TourneyResultsSave {

namespace {

double amount(const wxString& text)
{
    return wxGetAsDouble(text, 0.0);
}

// Checks the half-open range from..to. An empty range passes, which is what lets "12." and ".5"
// through as amounts.
bool digits(const wxString& text, size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

// The digits before the decimal point: plain, or in groups of three after
// the first one to three ("1,000,000").
bool wholePart(const wxString& text)
{
    const size_t comma = text.find(',');
    if (comma == wxString::npos)
        return digits(text, 0, text.length());
    if (comma == 0 || comma > 3 || !digits(text, 0, comma))
        return false;
    // Each step covers one comma and three digits. "1,000,000" is checked at 1 and 5 and ends at
    // 9, its length; "1,00" fails because 1 + 4 exceeds its length of 4. The length test must come
    // before digits, which does not check its bounds.
    for (size_t at = comma; at < text.length(); at += 4)
        if (text[at] != ',' || at + 4 > text.length() || !digits(text, at + 1, at + 4))
            return false;
    return true;
}

// A field's text as the number it shows, or a sentence saying why it is none.
class FieldReader {
public:
    // An amount as a player types one: "12.50", "1,000", "$20", "-$5", with
    // a currency sign ("$", "\u20ac", "\u00a3") before the digits and blanks
    // around; an empty field is 0.
    double amountOf(const wxString& label, const wxString& typed)
    {
        wxString text = typed;
        text.Trim(true).Trim(false);
        if (text.empty())
            return 0;
        // The minus is taken off before the currency sign, so "-$5" gives -5 while "$-5" is
        // refused: its minus is still there when the digits are checked.
        const bool negative = text[0] == '-';
        if (negative)
            text.Remove(0, 1);
        if (!text.empty() && (text[0] == '$' || text[0] == wxUniChar(0x20AC) || text[0] == wxUniChar(0xA3)))
            text = text.Mid(1).Trim(false);
        const size_t point = text.find('.');
        const wxString whole = point == wxString::npos ? text : text.Left(point);
        // A lone "." needs its own test, since both of its sides are empty and would pass as
        // digits. Commas are accepted only before the point: "1,000.50" is read as 1000.5, but
        // "1.000,50" is refused.
        const bool read = !text.empty() && text != "." && wholePart(whole) &&
                          (point == wxString::npos || digits(text, point + 1, text.length()));
        if (!read) {
            refuse("\"" + label + "\" must be an amount such as 12.50 or $12.50, not \"" + typed + "\".");
            return 0;
        }
        const double value = wxGetAsDouble(wxReplace(text, ",", ""), 0.0);
        return negative ? -value : value;
    }

    // A whole number; an empty field is emptyValue.
    int countOf(const wxString& label, const wxString& typed, int emptyValue)
    {
        wxString text = typed;
        text.Trim(true).Trim(false);
        if (text.empty())
            return emptyValue;
        long value = 0;
        // Where long is wider than int, "3000000000" converts without error, so the range is
        // tested before the cast can change the value.
        if (!vlxIsSignedDigits(text) || !text.ToLong(&value) || value < INT_MIN || value > INT_MAX) {
            refuse("\"" + label + "\" must be a whole number, not \"" + typed + "\".");
            return 0;
        }
        return static_cast<int>(value);
    }

    const wxString& problem() const { return m_problem; }

private:
    // Keeps only the first sentence, so the order in which the fields are read decides which one
    // is reported.
    void refuse(const wxString& sentence)
    {
        if (m_problem.empty())
            m_problem = sentence;
    }

    wxString m_problem;
};

} // namespace

wxString playerUpdate(const wxString& game, const PlayerFields& fields, int tourneyId, int playerId, wxString& problem)
{
    FieldReader read;
    // Reading in separate statements fixes the order; as arguments of a single call the fields
    // could be evaluated in any order, and the reported one could vary.
    const int finish = read.countOf("Finish", fields.finish, 0);
    const double won = read.amountOf("Amount Won", fields.won);
    const int rebuys = read.countOf("Rebuys", fields.rebuys, 0);
    const double rebuyAmount = read.amountOf("Amt Rebuys", fields.rebuyAmount);
    const int addons = read.countOf("Add-ons", fields.addons, 0);
    const double addonAmount = read.amountOf("Amt Add-ons", fields.addonAmount);
    problem = read.problem();
    if (!problem.empty())
        return wxString();
    return wxString::Format("UPDATE tourney_%s_results SET val_finish=%d, amt_won=%.2f, cnt_rebuy=%d, amt_rebuy=%.2f, "
                            "cnt_addon=%d, amt_addon=%.2f, flg_sat_seat=%s WHERE id_tourney=%d AND id_player=%d;",
                            game.Lower(), finish, won, rebuys, rebuyAmount, addons, addonAmount,
                            fields.satelliteSeat ? "true" : "false", tourneyId, playerId);
}

// Compares the texts, not the numbers: "10" and "10.00" count as different.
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
                       int tableTypeId, int tourneyId, wxString& problem)
{
    FieldReader read;
    wxString set;
    // An unchanged field is not even read, so a shown text that is no number cannot block saving
    // the others.
    if (fields.buyin != shown.buyin)
        set += wxString::Format("amt_buyin=%.2f, ", read.amountOf("Buy-In", fields.buyin));
    if (fields.rake != shown.rake)
        set += wxString::Format("amt_rake=%.2f, ", read.amountOf("Rake", fields.rake));
    if (fields.tourneyType != shown.tourneyType && tourneyTypeId >= 0)
        set += wxString::Format("id_tourney_type=%d, ", tourneyTypeId);
    if (fields.tableType != shown.tableType && tableTypeId >= 0)
        set += wxString::Format("id_table_type=%d, ", tableTypeId);
    if (fields.entrants != shown.entrants)
        set += wxString::Format("cnt_players=%d, ", read.countOf("Entrants", fields.entrants, -1));
    // Set on every call, which lets the caller tell two empty results apart: with an empty problem
    // nothing needed updating, otherwise a field was refused.
    problem = read.problem();
    if (set.empty() || !problem.empty())
        return wxString();
    // Every piece ends in a comma and a blank, so the last two characters go. A buy-in changed to
    // "$12.50" and entrants cleared leave "amt_buyin=12.50, cnt_players=-1".
    set.RemoveLast(2);
    return "UPDATE tourney_" + game.Lower() + "_summary SET " + set + wxString::Format(" WHERE id_tourney=%d;", tourneyId);
}

} // namespace TourneyResultsSave
