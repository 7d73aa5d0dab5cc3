// The frame of the text parsers whose hands run as a row of sections: a
// header, a table line, the hand's further header lines, the seats, the
// posts, the hole cards and the preflop, three streets, a showdown and a
// summary, and the tournament summary (its header, its buy-in lines, then
// its places) that some clients write in the same stream. The frame keeps
// the section being read and hands each line to that section's reader; a
// format leaves out the sections it does not write (their readers do
// nothing) and reads its own lines in each. Every other step (the checks
// before a line is read, where the line goes after) stays with the format,
// which calls readSection in its line loop.
#pragma once

#include "Foundation/Array.h"

#include <wx/string.h>

class HandHistory;

class SectionFrame
{
public:
    virtual ~SectionFrame() = default;

protected:
    enum class Section
    {
        BetweenHands = 1,
        Table,
        HandInfo,
        Players,
        Posts,
        Preflop,
        Flop,
        Turn,
        River,
        Showdown,
        Summary,
        TnySumInfo,
        TnySumBuyin,
        TnySumPlace
    };

    // 0 for the preflop, 1 to 3 for the flop, turn and river.
    static int streetOf(Section street) { return static_cast<int>(street) - static_cast<int>(Section::Preflop); }
    static Section streetSection(int street)
    {
        return static_cast<Section>(static_cast<int>(Section::Preflop) + street);
    }

    // Hands the line to the reader of the section being read. A reader may
    // rewrite the line (a header read in pieces); the format passes a copy
    // where the line as written must go on.
    void readSection(wxString& line);

    // A line that opens a street, by the markers of the hole cards (""
    // where the format has no such line), the flop, the turn and the river,
    // looked for in that order: the hole cards move to the pre-flop, a board
    // line moves to its street and is read there. False for any other line.
    bool openStreet(wxString& line, const char* const (&markers)[4]);
    // The cards of a flop, turn or river line (street 1 to 3): three on the
    // flop and one later are the street's board; any other count refuses
    // the hand with the line.
    void streetBoard(HandHistory& parser, int street, const Array<wxString>& cards, const wxString& line);
    // The hand is refused with the error (passOverHand: left out with the
    // warning); the next line is read between hands.
    void refuseHand(HandHistory& parser, const wxString& error);
    void passOverHand(HandHistory& parser, const wxString& warning);
    // The betting is over: the actions end and the summary is read next.
    void enterSummary(HandHistory& parser);

    virtual void processGameInfo(wxString& line) = 0;
    virtual void processTableInfo(wxString&) {}
    // The header lines after the table line, where a format writes the
    // hand's game and tournament apart from its first line.
    virtual void processHandInfo(wxString&) {}
    virtual void processPlayers(wxString& line) = 0;
    virtual void processPosts(wxString&) {}
    virtual void processPreflop(wxString& line) { processStreet(Section::Preflop, line); }
    virtual void processStreet(Section street, wxString& line) = 0;
    virtual void processShowdown(wxString&) {}
    virtual void processSummary(wxString& line) = 0;
    virtual void processTnySumInfo(wxString&) {}
    virtual void processTnySumBuyin(wxString&) {}
    virtual void processTnySumPlace(wxString&) {}

    Section m_section = Section::BetweenHands;
};
