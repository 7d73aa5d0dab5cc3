// A stored tournament's summary as the text file the tournament export
// writes beside its hands, headed "Vantrel 3 Tournament Summary": the
// tournament's lines, an empty line, one line per finishing place (a name
// that the fields' ", " would cut is written quoted). The generic site reads
// it back when the file is imported.
#pragma once

#include "Foundation/Array.h"

#include <wx/datetime.h>
#include <wx/string.h>

class ResultSet;

struct TournamentSummaryRow
{
    int tourneyId = 0;
    wxString tableType;
    wxString tourneyType;
    wxString tourneyNo;
    wxDateTime started;
    wxDateTime finished;
    double buyin = 0;
    double fee = 0;
    int players = 0;
    wxString player;
    int place = 0;
    double won = 0;
    double rebuyAmount = 0;
    double addonAmount = 0;
    int rebuys = 0;
    int addons = 0;
    bool satellite = false;
    int siteId = 0;

    // The row at the result set's current position (the columns of
    // tournamentSummaryQuery).
    static TournamentSummaryRow read(ResultSet& rows);
};

// The statement that reads the summary of one tournament of the game
// ("Holdem" or "Omaha"): one row per finishing place, in place order.
wxString tournamentSummaryQuery(const wxString& game, int tourneyId);

// The whole text, every line ending with CR LF; empty without rows.
// siteName is the name the site was registered under; the amounts are
// written after `sign`, the tournament's currency sign (exportSummarySign),
// as the sites' own summaries write theirs.
wxString tournamentSummaryText(const Array<TournamentSummaryRow>& rows, const wxString& siteName,
                               const wxString& game, const wxString& sign);
