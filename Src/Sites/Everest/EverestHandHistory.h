// The Everest hand-history parser. It reads the Everest text form one line at
// a time and reports every hand as parser events. The client's XML session
// files reach it through EverestHandHistoryFeeder, which rewrites them in
// this form; text files in the same form are read as they stand.
//
// A hand: "EverestPoker Game #<no>: <table> - <stakes> - <limit> <game> -
// <time> - <date>", the "Seat n: name (chips)" lines, the posts, the button
// line, "*** HOLE CARDS ***" with the "Dealt to" lines, the actions and the
// street headers, "*** SUMMARY ***" with the show, muck, "collects" and
// tournament finish lines, and an empty line.
#pragma once

#include "Foundation/Array.h"
#include "HandModel/HandHistory.h"

#include <wx/datetime.h>
#include <wx/string.h>

class EverestHandHistory : public HandHistory
{
public:
    EverestHandHistory();

    void nextLine(const wxString& line) override;
    bool supportsHistory(wxString fileName, wxString headText, bool& flag) override;
    std::vector<std::string> headMarks(const wxString& fileName) const override;
    void reset() override;

    // The cards from the last "[" of a line to the next "]" (or the line's
    // end), a ten written "T"; none without "[".
    static Array<wxString> extractCards(const wxString& line);

private:
    enum Section
    {
        BetweenHands = 1,
        Seats = 2,
        Preflop = 3,
        Flop = 4,
        Turn = 5,
        River = 6,
        Summary = 7
    };

    void processGameInfo(const wxString& line);
    void processPlayers(const wxString& line);
    void processPreflop(const wxString& line);
    void processStreet(const wxString& line);
    void processSummary(const wxString& line);
    void checkNextSection(const wxString& line);
    // A street header: its cards and the street's event.
    void streetHeader(const wxString& line, int section);
    void parseAction(const wxString& line);
    // False when the line is a header inside the hand (fed back).
    bool verifyLine(const wxString& line);
    void endHand();
    void fail(const wxString& text);
    // The seated player whose name followed by a blank begins the line
    // (seat order); -1 for nobody.
    int playerOf(const wxString& line) const;

    int m_section = BetweenHands;
    wxString m_handNo;
    wxString m_game;
    wxString m_tableType;
    wxString m_limit;
    wxString m_tourneyNo;
    wxDateTime m_date;
    int m_postCount = 0;
    int m_seatedCount = 0;
    int m_winnerCount = 0;
    int m_finishCount = 0;
    Array<wxString> m_seatNames;
    int m_blindWinner = -1;
    bool m_fedBack = false;
};
