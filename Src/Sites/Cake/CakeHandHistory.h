// The Cake network's hand-history parser ("Revolution Gaming Network").
//
// The client writes one "Hand#" block per hand, sections marked by "***"
// lines and ended by an empty line. Player names may be masked: the first
// letters of the name, "***" and the seat number, where the number can be
// missing in some lines and rotates between hands. Every name met is placed
// on a seat of this hand (or of the previous hand) and emitted under one
// stable form. A masked player who acts but was never seated is remembered;
// the hand then ends with an invalid pot and rake, the hand model gives its
// text back, and the second reading makes up a seat line for that player.
#pragma once

#include "Foundation/Array.h"
#include "HandModel/HandHistory.h"
#include "Sites/SiteActions.h"

#include <wx/hashmap.h>
#include <wx/string.h>

#include <vector>

class CakeInterface;

// A masked name met in a line of a hand but never seated.
struct CakeMissingPlayer
{
    wxString m_name;
    // The last verified name when the missing one was first met.
    wxString m_previousPlayer;
};

WX_DECLARE_STRING_HASH_MAP(bool, StrBoolHash);

class CakeHandHistory : public HandHistory
{
public:
    explicit CakeHandHistory(CakeInterface* site);

    void nextLine(const wxString& line) override;
    bool supportsHistory(wxString fileName, wxString headText, bool& flag) override;
    std::vector<std::string> headMarks(const wxString& fileName) const override;
    void reset() override;

    // Amount texts: a decimal comma ("1,50", "1.234,50") becomes a point and
    // the thousands mark a comma; no-break spaces and stray "Â" go.
    static void fixMoney(wxString& text);
    // The cards of the last bracketed group, split at commas and blanks.
    static Array<wxString> extractCards(const wxString& line);

private:
    enum
    {
        kWaitHeader = 1,
        kSeats = 2,
        kPreflop = 3,
        kFlop = 4,
        kTurn = 5,
        kRiver = 6,
        kSummary = 7
    };

    // Line dispatch helpers.
    bool verifyLine(const wxString& line, bool atEnd);
    static bool isActionLine(const wxString& line);
    void checkNextSection(wxString line);
    void fixMixedCurr(wxString& line);
    void processGameInfo(wxString& line);
    void detectTourneyInfo(const wxString& text);
    void releaseHeldLines();

    // Seats and names.
    void processPlayers(wxString line);
    bool playerCheck(wxString& name, wxString& line);
    wxString fixPlayerName(wxString name, int seat);
    wxString fixPlayerCase(const wxString& name, int seat);
    void setHashMaskConflict(const wxString& name);
    void initHashMask();
    void playerSeatShiftFixup();
    void reseatMissingPlayers();
    wxString getPlayerAtStartOfLine(const wxString& line) const;
    int seatOf(const wxString& name) const;

    // Streets and summary.
    void parseAction(wxString line, siteactions::parsed_action& act);
    void streetAction(int street, const wxString& line);
    void processPreflop(wxString line);
    void processFlop(wxString line);
    void processTurn(wxString line);
    void processRiver(wxString line);
    void processBoard(int street, const wxString& line, const wxString& marker, int cardCount,
                      const wxString& error);
    void processSummary(wxString line);

    int m_state = kWaitHeader;
    wxString m_game;
    wxString m_tableType;
    wxString m_limit;
    wxString m_tourneyNumber;
    int m_blindPosts = 0;
    double m_bigBlindPosted = 0;
    double m_smallBlindPosted = 0;
    double m_maxAnte = 0;
    bool m_nameWithColon = false;
    double m_currentBet = 0;
    int m_actionCount = 0;
    wxString m_smallBlindPlayer;
    bool m_seatShiftChecked = false;
    int m_seatCount = 0;
    int m_maxSeats = 10;
    // Seat n at index n-1; "" for an empty seat.
    std::vector<wxString> m_seatNames;
    std::vector<wxString> m_prevSeatNames;
    wxString m_lastPlayer;
    bool m_holdingLines = false;
    wxString m_holdMarker;
    wxString m_heldLines;
    std::vector<wxString> m_unresolvedMarkers;
    std::vector<double> m_seatStacks;
    std::vector<wxString> m_handNames;
    std::vector<CakeMissingPlayer> m_missingPlayers;
    std::vector<wxString> m_antePosters;
    std::vector<wxString> m_reseatedPlayers;
    StrBoolHash m_hashMask{100};
    StrBoolHash m_caseConflicts{100};
    CakeInterface* m_interface = nullptr;
    bool m_sameHandAgain = false;
    wxString m_lastHandNumbers[3];
    wxString m_handNumber;
    wxString m_dealtHandNumber;
    wxString m_lastEndedHand;
    wxString m_heroName;
    wxString m_lastTourneyStakes = "0/10/20";
};
