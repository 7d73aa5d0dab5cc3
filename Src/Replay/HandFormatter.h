// A hand as readable text. The driver walks a hand's VL3Hand XML element by
// element and calls one operation of a formatter for each element it knows,
// in document order; the formatter builds its text as it is called and hands
// it over through getResult. The hand formatter panel runs the driver for
// its page and for every copy.
//
// Attribute values are decoded (the hand XML writes names and final hands
// with entities); each formatter then writes every value taken from the
// hand in the way its own output needs.
#pragma once

#include "Foundation/Array.h"

#include <wx/string.h>

class HandFormatter
{
public:
    virtual ~HandFormatter() {}

    virtual wxString getResult() = 0;
    virtual void site(wxString site) = 0;
    virtual void handInfo(wxString gameType, wxString tableType, wxString limit, int players) = 0;
    virtual void player(wxString name, double chips, int seat, int position, bool winner, bool hero,
                        wxString finalHand, bool smallBlindPosted) = 0;
    virtual void processActionPostAnte(wxString player, double amount, bool allIn) = 0;
    virtual void processActionPostSB(wxString player, double amount, bool allIn) = 0;
    virtual void processActionPostBB(wxString player, double amount, bool allIn) = 0;
    virtual void processActionPostDB(wxString player, double amount, bool allIn) = 0;
    virtual void processActionPostStraddle(wxString player, double amount, bool allIn) = 0;
    virtual void processActionStart() = 0;
    virtual void processActionRaise(wxString player, double amount, bool allIn) = 0;
    virtual void processActionCall(wxString player, double amount, bool allIn) = 0;
    virtual void processActionBet(wxString player, double amount, bool allIn) = 0;
    virtual void processActionFold(wxString player) = 0;
    virtual void processActionCheck(wxString player) = 0;
    virtual void cardsDown(wxString cards, wxString player, double pot) = 0;
    virtual void cardsFlop(wxString cards, double pot, int players) = 0;
    virtual void cardsTurn(wxString cards, double pot, int players) = 0;
    virtual void cardsRiver(wxString cards, double pot, int players) = 0;
    // Equities are fractions 0..1, or -1 when not known.
    virtual void showDown(wxString player, wxString cards, bool mucked, double preflop, double flop,
                          double turn) = 0;
    virtual void winner(wxString player, double amount) = 0;

    // The name of a seat's table position from the hand XML's position code
    // (0 the button, 1 the seat before it and so on, 8 the big blind, 9 the
    // small blind) at a table of `players`; "INVALID POS" when it has none.
    wxString getPositionName(int players, int position, bool smallBlindPosted) const;
};

// Feeds the hand XML to the formatter. Never fails: unknown or malformed
// elements are skipped, missing values read as empty texts and zeros.
void walkHandXml(const wxString& handXml, HandFormatter& formatter);

// The value of the first `name="..."` in an element's text, entities
// decoded; empty when there is none.
wxString handXmlAttribute(const wxString& element, const wxString& name);
