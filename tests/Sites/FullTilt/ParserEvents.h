/*
 * Turns the signals of a hand history parser into a list of strings that a test can compare with
 * literals. A ParserEvents is connected to the parser first, then feedText drives the parser line
 * by line, and each signal appends one text of the form Name(field|field). Calling take hands the
 * texts over and empties the list, so a test can look at one stretch of input at a time. Signal
 * arguments that a handler leaves unnamed don't reach the text and therefore can't be checked
 * here.
 */
#pragma once

// Records the events a parser emits as short texts, in order, so that tests
// can compare whole event sequences: "HandInfo(Holdem|Cash|Alpha|$1 NL||0)".

#include "HandModel/HandHistory.h"
#include "Foundation/Signal.h"

#include <wx/string.h>
#include <wx/tokenzr.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

// Hands the lines of a text to a parser as a feeder does: lines the parser
// queues go in before the next line of the text. One final "\n" ends the
// last line; it does not make an empty line. afterLine, when given, runs
// after every line handed over (a driver's look at the hand model).
inline void feedText(HandHistory& parser, wxString text, const std::function<void()>& afterLine = {})
{
    // Only one line end goes: "a\n\n" is fed as "a" and an empty line, "a\n" as "a" alone. A text
    // that needs a closing empty line must therefore end in two line ends.
    if (text.EndsWith("\n"))
        text.RemoveLast();
    const auto give = [&](const wxString& line) {
        parser.nextLine(line);
        if (afterLine)
            afterLine();
    };
    // Empty tokens have to be kept because empty lines carry meaning for a parser. With a
    // whitespace delimiter such as "\n", the tokenizer's default mode would skip them.
    wxStringTokenizer lines(text, "\n", wxTOKEN_RET_EMPTY_ALL);
    while (lines.HasMoreTokens()) {
        give(lines.GetNextToken());
        // The queue is asked again after each line, so a line queued while a queued one is handled
        // also goes in before the text continues. The loop ends only when the parser stops
        // queueing.
        while (parser.hasLine()) {
            wxString again = parser.popLine();
            // A queued line may still carry its line end, while lines from the tokenizer don't.
            // Removing it gives the parser the same form in both cases.
            if (again.EndsWith("\n"))
                again.RemoveLast();
            give(again);
        }
    }
}

// The connections are bound to this object's address, so it has to stay where it was built for as
// long as the parser emits.
class ParserEvents
{
public:
    explicit ParserEvents(HandHistory& parser)
    {
        // A signal without a line in this list leaves no trace in the events. To record a new one,
        // add the connection here and a handler whose parameters fit the signal.
        s += parser.sigHandBegin.connect(this, &ParserEvents::handBegin);
        s += parser.sigHandInfo.connect(this, &ParserEvents::handInfo);
        s += parser.sigSeatButton.connect(this, &ParserEvents::seatButton);
        s += parser.sigPlayerInfo.connect(this, &ParserEvents::playerInfo);
        s += parser.sigActionBegin.connect(this, &ParserEvents::actionBegin);
        s += parser.sigBlindPostSmall.connect(this, &ParserEvents::small);
        s += parser.sigBlindPostBig.connect(this, &ParserEvents::big);
        s += parser.sigBlindPostDead.connect(this, &ParserEvents::dead);
        s += parser.sigAntePost.connect(this, &ParserEvents::ante);
        s += parser.sigDownCards.connect(this, &ParserEvents::downCards);
        s += parser.sigPreflopAction.connect(this, &ParserEvents::preflop);
        s += parser.sigFlop.connect(this, &ParserEvents::flop);
        s += parser.sigFlopAction.connect(this, &ParserEvents::flopAction);
        s += parser.sigTurn.connect(this, &ParserEvents::turn);
        s += parser.sigTurnAction.connect(this, &ParserEvents::turnAction);
        s += parser.sigRiver.connect(this, &ParserEvents::river);
        s += parser.sigRiverAction.connect(this, &ParserEvents::riverAction);
        s += parser.sigUncalledBet.connect(this, &ParserEvents::uncalled);
        s += parser.sigActionEnd.connect(this, &ParserEvents::actionEnd);
        s += parser.sigShowdown.connect(this, &ParserEvents::showdown);
        s += parser.sigWinner.connect(this, &ParserEvents::winner);
        s += parser.sigHandEnd.connect(this, &ParserEvents::handEnd);
        s += parser.sigError.connect(this, &ParserEvents::error);
        s += parser.sigWarning.connect(this, &ParserEvents::warning);
        s += parser.sigShouldImport.connect(this, &ParserEvents::shouldImport);
        s += parser.sigIgnoreInHud.connect(this, &ParserEvents::ignoreInHud);
        s += parser.sigIgnoreSeatInSession.connect(this, &ParserEvents::ignoreSeat);
        s += parser.sigTnySumBegin.connect(this, &ParserEvents::tnyBegin);
        s += parser.sigTnySumBuyin.connect(this, &ParserEvents::tnyBuyin);
        s += parser.sigTnySumTourneyType.connect(this, &ParserEvents::tnyType);
        s += parser.sigTnySumWhen.connect(this, &ParserEvents::tnyWhen);
        s += parser.sigTnySumPlace.connect(this, &ParserEvents::tnyPlace);
        s += parser.sigTnySumAddons.connect(this, &ParserEvents::tnyAddons);
        s += parser.sigTnySumRebuys.connect(this, &ParserEvents::tnyRebuys);
        s += parser.sigTnySumPlayerCount.connect(this, &ParserEvents::tnyCount);
        s += parser.sigTnySumEnd.connect(this, &ParserEvents::tnyEnd);
        s += parser.sigTnySumTableTypeInfo.connect(this, &ParserEvents::tnyTableType);
    }

    // The events recorded so far, then forgotten.
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        // Swapping with the empty vector returns the events and clears the member in one step, so
        // the next call starts with what is emitted after this one.
        out.swap(events);
        return out;
    }

    // Only the events whose text starts with one of the prefixes.
    std::vector<std::string> take(std::initializer_list<const char*> prefixes)
    {
        std::vector<std::string> out;
        // The unfiltered take empties the list, so events that match no prefix are dropped too and
        // a second call can't fetch them. Collect all the kinds needed in one call.
        for (const std::string& e : take())
            for (const char* p : prefixes)
                if (e.rfind(p, 0) == 0) {
                    // A match counts only at the start of the text. "Flop" also selects
                    // "FlopAct(...)"; write "Flop(" to get the board cards alone. The break keeps
                    // an event that fits two prefixes from being listed twice.
                    out.push_back(e);
                    break;
                }
        return out;
    }

    std::vector<std::string> events;

private:
    // Eight significant digits hide the reading error, so 39.2 prints as "39.2". Values under 1e-8
    // in size become a plain 0, which keeps "-0" and "1e-10" out of the texts. Larger amounts lose
    // detail: 1234567.89 prints as "1234567.9", and from 100000000 on the exponent form appears.
    static std::string num(double v)
    {
        // Amounts read from text lie 1e-10 away from the written value.
        return wxString::Format("%.8g", std::fabs(v) < 1e-8 ? 0.0 : v).utf8_string();
    }
    // Joins the cards with single spaces and none at the ends; an empty array gives an empty
    // field.
    static std::string cards(const Array<wxString>& c)
    {
        std::string out;
        for (int i = 0; i < c.getSize(); ++i)
            out += (i ? " " : "") + c.access(i).utf8_string();
        return out;
    }
    void add(const wxString& text) { events.push_back(text.utf8_string()); }
    // Shared by the four streets, which differ only in the name in front. The action is written as
    // its enum number, so reordering e_action changes the expected texts.
    void action(const char* street, wxString p, HandHistory::e_action a, double amount, bool allIn)
    {
        add(wxString::Format("%s(%s|%d|%s|%d)", street, p, int(a), num(amount), int(allIn)));
    }

    // An invalid date is written as the word "invalid" rather than formatted, since formatting
    // needs a valid wxDateTime.
    void handBegin(wxString no, wxDateTime when, int flags)
    {
        add("HandBegin(" + no + "|" + (when.IsValid() ? when.FormatISOCombined(' ') : "invalid") +
            wxString::Format("|%d)", flags));
    }
    // The unnamed argument before tny is left out. A hand without a tournament number keeps its
    // empty field, as in "$1 NL||0", so the positions stay fixed.
    void handInfo(wxString game, wxString type, wxString table, wxString limit, wxString, wxString tny, int seats)
    {
        add("HandInfo(" + game + "|" + type + "|" + table + "|" + limit + "|" + tny + wxString::Format("|%d)", seats));
    }
    void seatButton(int seat) { add(wxString::Format("Button(%d)", seat)); }
    void playerInfo(int seat, wxString name, double chips, double)
    {
        add(wxString::Format("Player(%d|%s|%s)", seat, name, num(chips)));
    }
    void actionBegin(int) { add("ActionBegin"); }
    void small(wxString p, double a) { add("Small(" + p + "|" + num(a) + ")"); }
    void big(wxString p, double a) { add("Big(" + p + "|" + num(a) + ")"); }
    void dead(wxString p, double a) { add("Dead(" + p + "|" + num(a) + ")"); }
    void ante(wxString p, double a) { add("Ante(" + p + "|" + num(a) + ")"); }
    void downCards(wxString p, Array<wxString> c) { add("Dealt(" + p + "|" + cards(c) + ")"); }
    void preflop(wxString p, HandHistory::e_action a, double m, bool all, int) { action("Preflop", p, a, m, all); }
    void flop(wxString a, wxString b, wxString c) { add("Flop(" + a + " " + b + " " + c + ")"); }
    void flopAction(wxString p, HandHistory::e_action a, double m, bool all, int) { action("FlopAct", p, a, m, all); }
    void turn(wxString c) { add("Turn(" + c + ")"); }
    void turnAction(wxString p, HandHistory::e_action a, double m, bool all, int) { action("TurnAct", p, a, m, all); }
    void river(wxString c) { add("River(" + c + ")"); }
    void riverAction(wxString p, HandHistory::e_action a, double m, bool all, int)
    {
        action("RiverAct", p, a, m, all);
    }
    void uncalled(wxString p, double a, bool) { add("Uncalled(" + p + "|" + num(a) + ")"); }
    void actionEnd() { add("ActionEnd"); }
    // The last field is 1 for mucked cards and 0 for shown ones.
    void showdown(wxString p, Array<wxString> c, bool mucked)
    {
        add("Show(" + p + "|" + cards(c) + wxString::Format("|%d)", int(mucked)));
    }
    void winner(wxString p, double a, bool) { add("Winner(" + p + "|" + num(a) + ")"); }
    void handEnd(double pot, double rake, bool) { add("HandEnd(" + num(pot) + "|" + num(rake) + ")"); }
    void error(wxString t) { add("Error(" + t + ")"); }
    void warning(wxString t) { add("Warning(" + t + ")"); }
    void shouldImport(bool b) { add(wxString::Format("ShouldImport(%d)", int(b))); }
    void ignoreInHud(bool b) { add(wxString::Format("IgnoreInHud(%d)", int(b))); }
    void ignoreSeat(bool b) { add(wxString::Format("IgnoreSeat(%d)", int(b))); }
    void tnyBegin(wxString no, bool, bool) { add("TnyBegin(" + no + ")"); }
    void tnyBuyin(double b, double f) { add("TnyBuyin(" + num(b) + "|" + num(f) + ")"); }
    void tnyType(int type, wxString game) { add(wxString::Format("TnyType(%d|%s)", type, game)); }
    // Only the first of the two times is written, so a test can't see a wrong second one through
    // this event.
    void tnyWhen(wxDateTime s, wxDateTime) { add("TnyWhen(" + (s.IsValid() ? s.FormatISOCombined(' ') : "invalid") + ")"); }
    // The fields are player, place, winnings and the flag as 0 or 1: "TnyPlace(Bob|1|306|1)".
    void tnyPlace(wxString p, int place, double w, bool t)
    {
        add(wxString::Format("TnyPlace(%s|%d|%s|%d)", p, place, num(w), int(t)));
    }
    void tnyAddons(wxString p, int n, double a) { add(wxString::Format("TnyAddons(%s|%d|%s)", p, n, num(a))); }
    // Writes the count and the first amount; the second amount is left out.
    void tnyRebuys(wxString p, int n, double a, double)
    {
        add(wxString::Format("TnyRebuys(%s|%d|%s)", p, n, num(a)));
    }
    void tnyCount(int n) { add(wxString::Format("TnyCount(%d)", n)); }
    void tnyEnd() { add("TnyEnd"); }
    void tnyTableType(int tables, int seats, const wxString& speed, const wxString& tags)
    {
        add(wxString::Format("TnyTable(%d|%d|%s|%s)", tables, seats, speed, tags));
    }

    // Holds the connections made in the constructor. As the last member it is destroyed first,
    // while the events vector that the handlers append to still exists.
    SlotContainer s;
};
