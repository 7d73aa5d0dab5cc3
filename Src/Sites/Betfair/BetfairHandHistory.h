// The Betfair hand-history parser (site 1400). The Betfair client writes the
// partypoker client's lines under its own header ("***** Betfair Poker Hand
// History for Game <no> *****"), in the same two forms:
//
// - Bracket form: a game line such as "PL $0.05/$0.10 Omaha - Sunday,
//   October 18, 20:00:00 GMT 2009", the table line "Table Death 1 6-max
//   (Real Money)", amounts in "[...]", "** Hand Conclusion **" and winner
//   lines ("X wins $6.26 from main pot ..."). Tournament hands name their
//   buy-in on the game line and begin at their "(Real Money)" line.
// - Game-table form: read as partypoker's, amounts in "(...)".
//
// It is the partypoker parser with Betfair's differences: the header, the
// hand's first lines kept for the recorded text, the post counting (the
// first small and big blind are the blinds, later ones dead), preflop lines
// written last action first (held and read again in order), the winners
// and finish lines of the bracket summary, and transcripts reported with
// their date and sit-and-go kind.
#pragma once

#include "Sites/Party/PartyHandHistory.h"

class BetfairHandHistory : public PartyHandHistory
{
public:
    BetfairHandHistory();

    void nextLine(const wxString& line) override;
    bool supportsHistory(wxString fileName, wxString headText, bool& out) override;
    std::vector<std::string> headMarks(const wxString& fileName) const override;
    void reset() override;

protected:
    bool verifyLine(wxString& line) override;
    void postLine(wxString& line) override;
    void bracketSummary(wxString& line) override;
    void processGameInfo(wxString& line) override;
    void processTableInfo(wxString& line) override;
    void processPreflop(wxString& line) override;

private:
    static Dialect dialect();
    void endHand();
    void reversePreflop(const wxString& line);
    void reportTranscript();
    void betfairHeader(const wxString& line);
    void readBracketLine(wxString& line);
    void finishLine(const wxString& line);
    // The hand's lines held so far but the newest, each with its newline.
    wxString heldLinesButLast() const;

    // The first ten lines of the hand, for its recorded text and the table
    // name of a bracket tournament hand.
    Array<wxString> m_handLines;
    // A bracket game line named a buy-in: the hand begins at its "(Real
    // Money)" line.
    bool m_tourneyHand = false;
    bool m_reversing = false;
    int m_preflopActions = 0;
    int m_smallBlindPosts = 0;
    int m_bigBlindPosts = 0;
};
