// The statements of the tournament results editor's two saves: one player's
// result, and the summary fields of one or several tournaments.
//
// The editor's fields are texts; they reach the SQL only as numbers the
// program formats and as type ids from the lookup list, never as typed text.
// An amount is read with a currency sign before it ("$12.50") and thousands
// separators; an empty field counts as 0 (entrants as -1); any other text
// is refused with a sentence that names its field, and nothing is written.
#pragma once

#include <wx/string.h>

namespace TourneyResultsSave {

// The player fields of the "Results" page.
struct PlayerFields
{
    wxString finish;
    wxString won;
    wxString rebuys;
    wxString rebuyAmount;
    wxString addons;
    wxString addonAmount;
    bool satelliteSeat = false;
};

// "UPDATE tourney_<game>_results SET ... WHERE id_tourney=.. AND id_player=..;",
// or empty with problem set to the sentence on the first field that is no
// number.
wxString playerUpdate(const wxString& game, const PlayerFields& fields, int tourneyId, int playerId,
                      wxString& problem);

// The five summary texts, as the fields show them or as the active row
// showed them (the comparison texts).
struct SummaryTexts
{
    wxString buyin;
    wxString rake;
    wxString tourneyType;
    wxString tableType;
    wxString entrants;

    bool operator==(const SummaryTexts& other) const;
};

// The "%.2f" form of an amount text as the editor shows it.
wxString amountText(const wxString& text);

// The UPDATE of one tournament's summary setting the fields whose text
// differs from its comparison text, in the order buy-in, rake, tourney
// type, table type, entrants; empty when none differs. A type id below 0
// (its text is not in the lookup list) leaves that column unchanged. A
// changed field that is no number gives an empty text and its sentence in
// problem.
wxString summaryUpdate(const wxString& game, const SummaryTexts& fields, const SummaryTexts& shown, int tourneyTypeId,
                       int tableTypeId, int tourneyId, wxString& problem);

} // namespace TourneyResultsSave
