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
#include "HandModel/HandHistory.h"
#include "Sites/PlayerFinish.h"

#include <wx/string.h>

class OldAPHandHistory : public HandHistory
{
public:
    OldAPHandHistory();

    void nextLine(wxString line) override;
    bool supportsHistory(wxString fileName, wxString headText, bool& flag) override;
    void reset() override;
    bool satelliteTicketValue(wxString text, double& buyIn, double& fee) override;

    // Game recognition ("holdem" or "omaha"), public for the tests.
    bool GetGameType(wxString description, wxString& suffix);
    bool ExtractBuyinRake(const wxString& text, double& buyIn, double& rake);
    static Array<wxString> extractCards(const wxString& text);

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
    void processPreflop(const wxString& line);
    void processStreet(Section street, const wxString& line);
    void checkNextSection(const wxString& line);
    void processSummary(const wxString& line);
    bool processRebuys(const wxString& line);
    void parseAction(wxString line, wxString& player, e_action& action, double& amount, bool& allIn);
    static bool isActionLine(const wxString& line);
    bool verifyLine(const wxString& line, bool midHand);
    void refuse(const wxString& text);

    Section m_section = Section::BetweenHands;
    wxString m_game;
    wxString m_gameKind;
    wxString m_limit;
    wxString m_tourneyNo;
    double m_pot = 0;
    double m_rake = 0;
    int m_blindPosts = 0;
    bool m_import = true;
    double m_buyin = 0;
    double m_targetBuyin = 0;
    double m_targetFee = 0;
    Array<wxString> m_seatNames;
    Array<PlayerFinish> m_rebuys;
    wxString m_fileName;
};
