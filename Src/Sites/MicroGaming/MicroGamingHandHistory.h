// The parser of the MicroGaming text form, line by line. Two forms are read:
// the game form ("** Game ID " first lines), which MicroGamingHandHistoryFeeder
// writes from the client's game XML and which may carry a tournament summary
// block, and the hand form ("** Hand # " first lines) of the client's own
// text histories. Once a hand-form first line was read, every later hand is
// read by the hand-form rules.
#pragma once

#include "Foundation/Array.h"
#include "HandModel/HandHistory.h"
#include "Sites/SiteActions.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <vector>

class MicroGamingHandHistory : public HandHistory
{
public:
    MicroGamingHandHistory();

    void nextLine(const wxString& line) override;
    bool supportsHistory(wxString fileName, wxString headText, bool& flag) override;
    std::vector<std::string> headMarks(const wxString& fileName) const override;
    void reset() override;

    // Replaces a site tournament number below 1,000,000 by the number the
    // site descriptor hands out for this run of hands.
    void generateUniqueTourneyNo(bool force);

    // "Ace of Hearts, 10 of Spades" gives Ah, Ts; short forms pass unchanged.
    static Array<wxString> extractCards(const wxString& text);

protected:
    enum class State
    {
        GameLine,
        TableLine,
        SeatsAndBlinds,
        Preflop,
        Flop,
        Turn,
        River,
        Winners,
        Closing,
        SummaryBuyin,
        SummaryPlace
    };

    void processGameInfo(wxString& line);
    void processTables(wxString& line);
    void processPlayers(wxString& line);
    void processPreflop(wxString& line);
    void processFlop(wxString& line);
    void processTurn(wxString& line);
    void processRiver(wxString& line);
    void processSummary(wxString& line);
    void processTnySumInfo(wxString& line);
    void processTnySumBuyin(wxString& line);
    void processTnySumPlace(wxString& line);
    // False when the line was taken here: a street header, a showdown, the
    // first winner line or the first line of the next hand.
    bool verifyLine(wxString& line);
    bool parseAction(wxString line, siteactions::parsed_action& act);
    // Gives up the hand being read; the following lines are passed over up
    // to the next first line.
    void refuse(const wxString& text, bool warning);
    int actionFlags();
    bool isSeated(const wxString& player) const;
    // The street header's cards; false (and the hand refused) when they are
    // not as many as the street deals.
    void processStreet(wxString& line, const wxString& header, int cards, const wxString& street, int which);

    State m_state = State::GameLine;
    bool m_badBeat = false;
    wxString m_hero;
    wxString m_handNo;
    wxString m_game;
    wxString m_tableType;
    wxString m_limit;
    wxString m_tourneyNo;
    wxString m_dateText;
    wxString m_tableName;
    wxString m_gameLine;
    wxString m_version;
    double m_smallBlind = 0;
    double m_bigBlind = 0;
    int m_blindCount = 0;
    int m_actionCount = 0;
    std::vector<wxString> m_seats = std::vector<wxString>(10);
    std::vector<wxString> m_previousSeats;
    std::vector<wxString> m_olderSeats;
    Array<wxString> m_winLines;
    double m_largestBlind = 0;
    bool m_handForm = false;
    bool m_largeStack = false;
    wxDateTime m_referenceDate;
    wxDateTime m_handDate;
    // The tournament summary's place and winnings, reported at its end line.
    int m_summaryPlace = 0;
    double m_summaryWinnings = 0;
    bool m_summaryPlaceSeen = false;
};
