// The Cryptologic network's text hand histories. A hand: a "Game #" header
// (prefixed "OBSERVED " for a hand watched, not played), a "Table" line,
// seats and posts, the "----- " hole-cards marker, the "----- FLOP",
// "----- TURN" and "----- RIVER" streets, "----- SUMMARY" and an empty line
// or "****HAND ENDS****". Rebuy lines may come anywhere.
#pragma once

#include "Foundation/Array.h"
#include "Sites/ManualImport/ManualImportHandHistory.h"
#include "Sites/ManualImport/ManualImportSummary.h"
#include "Sites/SiteActions.h"

#include <wx/string.h>

class CryptologicHandHistory : public ManualImportHandHistory
{
public:
    CryptologicHandHistory();

    void nextLine(const wxString& line) override;
    bool supportsHistory(wxString fileName, wxString headText, bool& flag) override;
    std::vector<std::string> headMarks(const wxString& fileName) const override;

    static Array<wxString> extractCards(const wxString& line);

private:
    void processGameInfo(wxString& line) override;
    void processTableInfo(wxString& line) override;
    void processPlayers(wxString& line) override;
    void processStreet(Section street, wxString& line) override;
    void processSummary(wxString& line) override;
    bool processRebuys(const wxString& line) override;
    void parseAction(wxString line, siteactions::parsed_action& act) override;
    void checkNextSection(wxString& line) override;
    bool isActionLine(const wxString& line) const override;
    void seatLine(const wxString& line);
    bool verifyLine(const wxString& line, bool reportError);

    bool m_colonNames = false;
    manualimport::TournamentSummaryReader m_summary;
};
