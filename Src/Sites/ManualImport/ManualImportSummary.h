// Tournament summaries of the formats imported by hand: the place list that
// they all write alike, and the summary text of the Cryptologic, older
// Absolute Poker, older Ultimate Bet and Tribeca formats.
//
// A place line: the place, ": ", the player, " (" something ")", ", " and
// the prize: "3: Carl (Leeds), $12.50". A place "qualified for the target
// tournament" won a seat in the satellite's target tournament (its buy-in
// and fee plus any cash on the line), and so did one paid a "Tournament
// Ticket", or a prize of nothing written as a word ("..., Seat"); a player
// "still playing" has no place yet.
//
// The summary text of the four formats (their hand marker "Game #" or
// "Stage #" starts it, and its first line says "Tournament Summary"):
//
//   Game #2001: Tournament Summary - Hold'em NL - (ID4567) $10+$1
//   Target Tournament #9 Buy-In: (ID4567) $100+$9 [Main Event]
//   1: Alice (Leeds), $60.00
//   2: Bob (York), qualified for the target tournament
//   3: Carl (Ely), $0
//   <empty line>
//
// The first line gives the tournament number after "(ID", the game and its
// limit kind (" NL ", " PL " or " FL "), and the buy-in and fee after the
// number; the "Target Tournament" line of a satellite the buy-in and fee of
// the seat it gives; the empty line ends the summary.
#pragma once

#include "HandModel/HandHistory.h"
#include "Sites/PlayerFinish.h"

#include <wx/string.h>

#include <functional>
#include <vector>

namespace manualimport {

// The places of one summary, kept until the summary ends.
class SummaryPlaces
{
public:
    // progress: every thousandth place is reported to the manual import.
    explicit SummaryPlaces(bool progress = true) : m_progress(progress) {}

    void clear();
    // Reads a place line; false for a line that is none. prizeSigns: the
    // currency signs that mark a last word as the prize when the line has
    // no " (" after its last ", ". ticketValue, when given, prices a prize
    // written "Tournament Ticket (<name>)" (false: not known; the seat is
    // then worth the target tournament's buy-in and fee).
    bool read(const wxString& line, const std::vector<wxString>& prizeSigns,
              const std::function<bool(const wxString& name, double& value)>& ticketValue = {});
    // Emits the places (players paid what the first place was paid, more
    // than nothing, are first too), then the satellite winners, each with the
    // seat's worth added to any cash.
    void emit(HandHistory& parser, double seatValue);
    size_t size() const { return m_places.size(); }

private:
    void report(const char* pass, size_t count) const;

    bool m_progress;
    std::vector<PlayerFinish> m_places;
    std::vector<bool> m_seats; // per place: a satellite seat whose worth is the target's
};

// The summary text of the Cryptologic, older Absolute Poker, older Ultimate
// Bet and Tribeca formats.
class TournamentSummaryReader
{
public:
    // marker: the format's hand marker; holdemKeyword: how it names Hold'em;
    // markerEuro: a euro sign that may follow the "(ID<number>) " marker of
    // a buy-in, or empty; prizeSigns: see SummaryPlaces::read.
    TournamentSummaryReader(HandHistory& parser, const wxString& marker, const wxString& holdemKeyword,
                            const wxString& markerEuro, std::vector<wxString> prizeSigns, bool progress);

    // Whether the line starts a summary.
    bool starts(const wxString& line) const;
    // Whether a summary is being read.
    bool reading() const { return m_state != State::Idle; }
    // Reads a line of a summary (the first one included); each line also
    // goes to the summary's text. False for a line that is not the
    // summary's: the format's marker, which starts the next hand or summary
    // (the summary, cut short, is dropped with a warning).
    bool nextLine(const wxString& line);
    // Reads the line when a summary is being read, or when it starts one
    // between hands (betweenHands); false when the line is the hand's.
    bool takes(const wxString& line, bool betweenHands);
    // A summary cut short (the file ends, another text begins) is dropped
    // with a warning.
    void abandon();

private:
    enum class State
    {
        Idle,
        Places
    };

    void readInformation(const wxString& line);

    HandHistory& m_parser;
    wxString m_marker;
    wxString m_holdemKeyword;
    wxString m_markerEuro;
    std::vector<wxString> m_prizeSigns;
    State m_state = State::Idle;
    wxString m_tourneyNo;
    double m_seatBuyin = 0;
    double m_seatFee = 0;
    SummaryPlaces m_places;
};

} // namespace manualimport
