// The older Absolute Poker text hand histories (before the site moved to the
// Cereus layout with "*** POCKET CARDS ***"). A hand: a "Stage #" header
// (prefixed "OBSERVED " for a hand watched, not played), one line the table
// step passes over, "Seat N - " lines, the "*** BLIND" line naming the
// dealer, " - Post " lines, " - Pocket [..]" hole cards, the "*** FLOP",
// "*** TURN" and "*** RIVER" streets (each with the whole board so far),
// "*** RESULT" or "*** SHOW DOWN" with the pot and winner lines, and a rule
// of 56 "#" or the next header. Rebuy lines may come anywhere.
#pragma once

#include "Foundation/Array.h"
#include "Sites/ManualImport/ManualImportHandHistory.h"
#include "Sites/ManualImport/ManualImportSummary.h"
#include "Sites/SiteActions.h"

#include <wx/string.h>

class OldAPHandHistory : public ManualImportHandHistory
{
public:
    OldAPHandHistory();

    void nextLine(const wxString& line) override;
    bool supportsHistory(wxString fileName, wxString headText, bool& flag) override;
    std::vector<std::string> headMarks(const wxString& fileName) const override;

    static Array<wxString> extractCards(const wxString& text);

private:
    void processGameInfo(wxString& line) override;
    void processTableInfo(wxString& line) override;
    void processPlayers(wxString& line) override;
    void processPreflop(wxString& line) override;
    void processStreet(Section street, wxString& line) override;
    void processSummary(wxString& line) override;
    bool processRebuys(const wxString& line) override;
    void parseAction(wxString line, siteactions::parsed_action& act) override;
    void checkNextSection(wxString& line) override;
    bool isActionLine(const wxString& line) const override;
    bool verifyLine(const wxString& line, bool midHand);

    manualimport::TournamentSummaryReader m_summary;
};
