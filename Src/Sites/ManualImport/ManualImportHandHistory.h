// The parser base that the Cryptologic and older Absolute Poker text formats
// share: on the section frame, a header line, one table line, the seats and
// posts, the hole cards, three streets and a summary, with tournament rebuy
// lines anywhere. The base keeps the hand's state (game, limit, pot, the
// ten-name seat table, the tournament's rebuys), hands each line to the
// section being read and reads what both formats write alike; each format
// reads its own lines.
#pragma once

#include "Foundation/Array.h"
#include "HandModel/HandHistory.h"
#include "Sites/PlayerFinish.h"
#include "Sites/SectionFrame.h"
#include "Sites/SiteActions.h"

#include <wx/string.h>

class ManualImportHandHistory : public HandHistory, protected SectionFrame
{
public:
    void reset() override;
    bool satelliteTicketValue(wxString text, double& buyIn, double& fee) override;

    // Game recognition (the format's Hold'em keyword or "omaha"), public for
    // the tests.
    bool GetGameType(wxString description, wxString& suffix);
    bool ExtractBuyinRake(const wxString& text, double& buyIn, double& rake);

protected:
    // holdemKeyword: how the format names Hold'em in a header; euroSign: the
    // sign a tournament buy-in may carry after "(ID<number>) ", or empty;
    // sectionMark: what starts a section line ("FLOP", "TURN" and "RIVER"
    // follow it); wholeBoard: whether a street's line lists the whole board
    // so far rather than the street's new cards; cards: the format's reader
    // of a line's cards.
    using CardReader = Array<wxString> (*)(const wxString& line);
    ManualImportHandHistory(const wxString& parserName, const wxString& siteName, int siteId,
                            const wxString& holdemKeyword, const wxString& euroSign, const wxString& sectionMark,
                            bool wholeBoard, CardReader cards);

    // Hands the line to the section being read (after the rebuy check), then
    // to the hand's text (unless it is a line read again).
    void dispatchLine(const wxString& line);
    // The line goes back to be read once more, by the section that follows:
    // the hand's text holds it already.
    void readAgain(const wxString& line);

    virtual bool processRebuys(const wxString& line) = 0;
    virtual void parseAction(wxString line, siteactions::parsed_action& act) = 0;
    virtual bool isActionLine(const wxString& line) const = 0;
    // A line of a street that is neither its board nor an action.
    virtual void checkNextSection(wxString& line) = 0;

    // The tournament number, game description and buy-in of a tournament
    // header ("... (ID<number>) - <description> - ..., <buy-in>+..." or
    // "..., <buy-in>FPP ..."); the buy-in, when written, is kept for the
    // rebuy counts.
    void readTournamentHeader(const wxString& line, wxString& tourneyNo, wxString& description);
    // The game of a lower-cased description (see GetGameType); a game the
    // format does not read is warned of and its hand passed over.
    bool knownGame(const wxString& lower, wxString& suffix);
    // The answer of supportsHistory: a file that is the format's keeps its
    // name; flag is cleared for any other.
    bool claimFile(bool ours, const wxString& fileName, bool& flag);
    // Starts the hand: its date read from parseText at the zone dateText
    // names, the hand's amounts and seats cleared, the table line next.
    void beginHand(const wxString& handNo, const wxString& parseText, const wxString& dateText);
    // A limit's last touches: the game suffix, no ".00", a leading zero for
    // amounts below one.
    void finishLimit(wxString& limit, const wxString& suffix) const;
    // A post of the given kind ("small", "big", anything else dead; the
    // third blind of a hand is dead too), or an ante.
    void postBlind(const wxString& player, double amount, const wxString& kind, bool ante);
    // A "<player> joins the table at seat #<n>" line: the player seated with
    // no chips. False for another line; a seat outside the table refuses the
    // hand.
    bool joinTable(const wxString& line);
    // An action line of a street (0 preflop to 3 river), read by the format.
    void streetAction(Section street, const wxString& line);
    // A line of the flop, turn or river (or of the preflop, whose lines hold
    // no board): the street's board, an action, or the next section.
    void streetLine(Section street, wxString& line);
    // A flop, turn or river line: that street begins with its board. False
    // for another line.
    bool enterStreet(wxString& line);
    // The line without its closing " and is all-in", which sets allIn.
    static wxString cutAllIn(const wxString& line, bool* allIn = nullptr);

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
    wxString m_euroSign;
    wxString m_fileName;

private:
    // The line given back by readAgain, until it is read.
    wxString m_againLine;
    bool m_again = false;
    wxString m_holdemKeyword;
    wxString m_streetMarks[3];
    bool m_wholeBoard;
    CardReader m_cards;
};
