// The Boss Media (GTECH G2) hand-history parser. It reads the network's text
// form, one line at a time, and reports each hand as parser events: the
// client's XML session files reach it through BossHandHistoryFeeder, which
// rewrites them in this form, and text files in the same form are read as
// they stand.
//
// A hand: the header "BossMedia Game #<no>: Table <table> - <stakes> -
// <game> - <time> - <date>", the "Seat n: name (chips)" lines, the posts,
// the button line, "*** HOLE CARDS ***" and the dealt cards, the actions and
// the board lines of each street, "*** SUMMARY ***" with the pot line and
// one result line per player, and an empty line.
//
// When the hand model finds a hand invalid it feeds it again; each further
// pass switches on another combination of repairs chosen by the bits of the
// pass count (rake, call amounts, stacks, small blinds).
#pragma once

#include "Foundation/Array.h"
#include "HandModel/HandHistory.h"
#include "Sites/SectionFrame.h"
#include "Sites/SiteActions.h"

#include <wx/string.h>

class BossHandHistory : public HandHistory, private SectionFrame
{
public:
    struct name_amt
    {
        wxString name;
        double amount = 0;
    };

    BossHandHistory();

    void nextLine(const wxString& line) override;
    bool supportsHistory(wxString fileName, wxString headText, bool& flag) override;
    std::vector<std::string> headMarks(const wxString& fileName) const override;
    void reset() override;

    // The cards between the last "[" of a text and the next "]".
    static Array<wxString> extractCards(const wxString& text);

private:
    void processGameInfo(wxString& line) override;
    void processPlayers(wxString& line) override;
    void processPreflop(wxString& line) override;
    void processSummary(wxString& line) override;
    // One result of a summary line: a win, a hero's muck, shown cards.
    void summaryPart(const wxString& player, const wxString& part);
    void checkNextSection(wxString& line);
    // False when the line is skipped (chat) or ends the hand early.
    bool verifyLine(wxString& line);
    // The action of a line that begins with the player's name; false for a
    // line of no action (a shown hand is reported on the way).
    bool parseAction(const wxString& line, const wxString& player, e_action& action, double& value, bool& allIn);
    void adjustStack(const wxString& player, double amount);
    void endHand();
    // A street line: the board step of the street, or an action.
    void processStreet(Section street, wxString& line) override;
    // The seat of a player whose name (followed by a blank) begins the text; -1 when none.
    int seatStarting(const wxString& text) const;
    void streetAction(int street, const wxString& line);
    void fail(const wxString& text, bool warning = false);

    // A post read within the players section is not reported; on a retry
    // with pass flag 16 it is added to the poster's stack. True for such a
    // post.
    bool heldForSeating(const wxString& player, double amount);
    void onAntePostLocal(const wxString& player, double amount);
    void onBlindPostSmallLocal(const wxString& player, double amount);
    void onBlindPostBigLocal(const wxString& player, double amount);
    void onBlindPostDeadLocal(const wxString& player, double amount);

    Array<wxString> m_seatNames;
    Array<double> m_seatStacks;
    int m_seatCount = 0;
    Array<wxString> m_heldPosts;
    // Whether the players and the held posts went out (at the first line
    // before the flop).
    bool m_seated = false;
    int m_buttonSeat = 0;
    double m_smallStake = 0;
    double m_bigStake = 0;
    double m_bigPosted = 0;
    double m_smallPosted = 0;
    wxString m_smallPoster;
    double m_lastAnte = 0;
    wxString m_straddler;
    wxString m_straddleAmount;
    double m_pot = 0;
    double m_rake = 0;
    int m_winnerCount = 0;
    Array<name_amt> m_winners;
    wxString m_heroLine;
    wxString m_handNumber;
    wxString m_table;
    double m_cap = 0;
    bool m_smallAsDead = false;
    int m_rakeRepair = 0;
    int m_actionFlags = 0;
    int m_pass = 0;
    // The line being read.
    wxString m_line;
};
