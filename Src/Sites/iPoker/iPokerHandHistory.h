// The iPoker hand-history parser. It reads the network's text form, one line
// at a time, and reports every hand, and every tournament summary, as parser
// events. The client's XML session files reach it through
// iPokerHandHistoryFeeder, which rewrites them in this form; text files in
// the same form are read as they stand.
//
// A hand: "GAME #<no>: <game> <stakes> <date> <time>" (a tournament header
// holds " Tournament" and no stakes), "Table <name>" (a tournament's with
// " (Tournament: <name> Buy-In: <buy-in>)"), the "Seat n: name (chips in
// chips)" lines, the posts, "*** HOLE CARDS ***", "Dealt to", the actions
// and the street lines, "*** SUMMARY ***" with the pot line, show and result
// lines, and an empty line. A summary: "iPoker Tournament Summary", key
// lines, an empty line, "Place: " lines and an empty line.
#pragma once

#include "Foundation/Array.h"
#include "HandModel/HandHistory.h"
#include "Sites/SiteActions.h"

#include <wx/datetime.h>
#include <wx/string.h>

class iPokerHandHistory : public HandHistory
{
public:
    iPokerHandHistory();

    void nextLine(const wxString& line) override;
    bool supportsHistory(wxString fileName, wxString headText, bool& flag) override;
    std::vector<std::string> headMarks(const wxString& fileName) const override;
    void reset() override;

    // The cards between the last "[" of a line and the next "]", each turned
    // from suit-face ("H10", "DK") into face-suit ("Th", "Kd"); empty when a
    // piece is not two characters.
    static Array<wxString> extractCards(const wxString& line);

private:
    enum class Section
    {
        GameLine,
        TableLine,
        Seats,
        Preflop,
        Flop,
        Turn,
        River,
        Summary,
        SummaryFields,
        SummaryPlaces
    };

    void endBlock();
    // False when the line is a header inside the block (queued again).
    bool verifyLine(const wxString& line);
    void checkNextSection(wxString& line);
    void processGameInfo(wxString& line);
    void processTables(wxString& line);
    void processPlayers(wxString& line);
    void processStreet(wxString& line, Section street);
    void streetCards(const wxString& line, Section street);
    void processSummary(wxString& line);
    void processTnySumInfo(wxString& line);
    void processTnySumPlace(const wxString& line);
    // The seat of the player whose action the line is, act receiving the
    // action (its player left empty: the seat names him); -1 for a line of no
    // action.
    int parseAction(const wxString& line, siteactions::parsed_action& act);
    // A header line of a hand: "GAME #", or "Game #" as the parser rewrites
    // a negative hand number.
    static bool isHeader(const wxString& line);
    void fail(const wxString& text);

    Section m_section = Section::GameLine;
    wxString m_handNo;
    wxString m_game;
    wxString m_gameType;
    wxString m_limit;
    wxString m_tourneyNo;
    wxDateTime m_handDate;
    double m_pot = 0;
    double m_rake = 0;
    int m_postCount = 0;
    double m_smallBlind = 0;
    double m_bigBlind = 0;
    int m_playerCount = 0;
    int m_winnerCount = 0;
    Array<wxString> m_seatNames;
    Array<wxString> m_seatDealtLines;
    Array<double> m_seatStacks;
    bool m_heroCardsSeen = false;
    bool m_speedTable = false;
    bool m_forceRetry = false;
    wxString m_retryLimit = "<>";
    wxString m_sumStarted;
    wxString m_sumBuyin;
    wxString m_sumGame;
    // The line being read, and the player of a seat line.
    wxString m_line;
    wxString m_player;
};
