// What the hand-by-hand formats of the manual-import sites (Cryptologic, the
// older Absolute Poker and Ultimate Bet layouts, Tribeca) read alike: the
// game named in a header's description, the buy-in of a tournament text, the
// worth of a satellite ticket, the zone of a header date and the seat numbers
// that index their ten-name seat tables.
#pragma once

#include "Foundation/Array.h"
#include "HandModel/HandHistory.h"
#include "Sites/PlayerFinish.h"

#include <wx/datetime.h>
#include <wx/string.h>

namespace manualimport {

// The euro sign as the program's text; the byte 0x80 when it cannot be had.
wxString euroSign();

// The game of a header description, compared lower-cased: the format's
// Hold'em keyword ("hold'em" or "holdem") gives "Holdem" and leaves suffix
// alone (checked first, so a text naming both games is Hold'em); "omaha"
// gives "Omaha" and the suffix " Hi/Lo" or " Hi". False, nothing changed,
// when neither is named.
bool gameType(const wxString& description, const wxString& holdemKeyword, wxString& game, wxString& suffix);

// The buy-in and rake written after the tournament marker "(ID<number>) "
// (or, with a euro sign given, that marker followed by the sign): the amount
// to the end of the text, cut at a "+" whose amount up to the next blank is
// the rake. False, outputs untouched, when the marker is absent; both
// outputs written otherwise (0 for a missing part).
bool extractBuyinRake(const wxString& text, const wxString& tourneyNo, const wxString& euro, double& buyIn,
                      double& rake);

// The buy-in and fee of the target tournament named in a tournament
// summary's "Target Tournament" line (its "Buy-In: " text up to its last
// digit), through extractBuyinRake. False, outputs untouched, when the line
// is missing, is the text's last line or names no buy-in.
bool satelliteTicketValue(const wxString& summaryText, const wxString& tourneyNo, const wxString& euro,
                          double& buyIn, double& fee);

// Moves a header time read at the zone its date text names (the last word,
// with or without parentheses) to that zone's own summer or standard time,
// by the zone's rules rather than the machine's. A text naming no known zone
// is left alone.
void adjustForNamedZone(wxDateTime& when, const wxString& dateText);

// Whether a seat number read from a file indexes the ten-seat table.
inline bool validSeat(long seat)
{
    return seat >= 1 && seat <= 10;
}

} // namespace manualimport

namespace manualimport {

// A tournament rebuy line ("<player> re-buys ... receives <n> chips ... $10"
// or "... for 100 FPPs"), as the Cryptologic and older Absolute Poker
// formats write it.
struct Rebuy
{
    wxString player;
    int count = 1;
    double cost = 0; // 0 for a rebuy paid in points
    double chips = 0;
};

// False for a line that is no rebuy line. The count is the cost over the
// tournament's buy-in (whole cents, integer division) when that is known,
// else 1.
bool readRebuy(const wxString& line, double tournamentBuyin, Rebuy& rebuy);

// The board event of a street's line (1 flop, 2 turn, 3 river): the cards
// are the street's new cards, or with wholeBoard the whole board so far.
// False, nothing emitted, when the line carries another number of cards.
bool boardEvent(HandHistory& parser, int street, const Array<wxString>& cards, bool wholeBoard);
// The error text of a board line with the wrong number of cards, to which
// the line is added.
wxString boardError(int street);

// Adds a rebuy to the player's entry of a tournament's rebuy list (making
// the entry when the player has none); true when the entry is new.
bool addRebuy(Array<PlayerFinish>& rebuys, const Rebuy& rebuy);

} // namespace manualimport
