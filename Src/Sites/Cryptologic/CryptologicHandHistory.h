// The Cryptologic network's text hand histories. A hand: a "Game #" header
// (prefixed "OBSERVED " for a hand watched, not played), a "Table" line,
// seats and posts, the "----- " hole-cards marker, the "----- FLOP",
// "----- TURN" and "----- RIVER" streets, "----- SUMMARY" and an empty line
// or "****HAND ENDS****". Rebuy lines may come anywhere.
#pragma once

#include "Foundation/Array.h"
#include "HandModel/HandHistory.h"
#include "Sites/PlayerFinish.h"

#include <wx/string.h>

class CryptologicHandHistory : public HandHistory
{
public:
    CryptologicHandHistory();

    void nextLine(wxString line) override;
    bool supportsHistory(wxString fileName, wxString headText, bool& flag) override;
    void reset() override;
    bool satelliteTicketValue(wxString text, double& buyIn, double& fee) override;

    // Game recognition ("hold'em" or "omaha"), public for the tests.
    bool GetGameType(wxString description, wxString& suffix);
    bool ExtractBuyinRake(const wxString& text, double& buyIn, double& rake);
    static Array<wxString> extractCards(const wxString& line);

private:
    enum class Section
    {
        BetweenHands = 1,
        Table,
        Players,
        Preflop,
        Flop,
        Turn,
        River,
        Summary
    };

    void processGameInfo(wxString line);
    void processTableInfo(const wxString& line);
    void processPlayers(const wxString& line);
    void processStreet(Section street, const wxString& line);
    void checkNextSection(const wxString& line);
    void processSummary(const wxString& line);
    bool processRebuys(const wxString& line);
    void seatLine(const wxString& line);
    void parseAction(wxString line, wxString& player, e_action& action, double& amount, bool& allIn);
    static bool isActionLine(const wxString& line);
    bool verifyLine(const wxString& line, bool reportError);

    Section m_section = Section::BetweenHands;
    wxString m_game;
    wxString m_gameKind;
    wxString m_limit;
    wxString m_tourneyNo;
    double m_pot = 0;
    double m_rake = 0;
    int m_blindPosts = 0;
    bool m_colonNames = false;
    bool m_import = true;
    double m_buyin = 0;
    double m_targetBuyin = 0;
    double m_targetFee = 0;
    Array<wxString> m_seatNames;
    Array<PlayerFinish> m_rebuys;
    wxString m_euroSign;
    wxString m_fileName;
};
