// Hands for the hand writer's tests, built by the hand model from parser
// events.
#pragma once

#include "TestSupport.h"

#include "HandModel/HandHistory.h"
#include "HandModel/HandHistoryDatabase.h"

#include <string>

namespace writertest {

typedef HandHistory H;

class ScriptParser : public HandHistory
{
public:
    ScriptParser() : HandHistory("ScriptParser", "PokerStars", 100) {}
    void nextLine(const wxString&) override {}
    bool supportsHistory(wxString, wxString, bool&) override { return true; }
};

struct HandSpec
{
    std::string handNo;
    double stack = 100;
    double raiseTo = 6;
    double flopBet = 8;
    const char* button = "Btn";
    // Hole cards of the big blind, shown at the end when set.
    const char* bbCards = nullptr;
    std::string raw;
    // Without the button's cards the hand is an observed one.
    bool heroCards = true;
    const char* table = "Table One";
};

// Three players, blinds 1 and 2: the button raises, the small blind folds,
// the big blind calls; on the flop the big blind checks and folds to a bet.
// The button's cards are known, so the hand is not an observed one.
class HandMaker
{
public:
    HandMaker() { model.listenTo(parser, false); }

    const HandHistoryDatabase::hand_info& hand(const HandSpec& spec)
    {
        play(spec);
        EXPECT_TRUE(model.isHandComplete()) << model.getError();
        return model.accessHandInfo();
    }
    // The hand played and left complete in the model, for a writer that
    // reads the model it listens to.
    void handForWriter(const HandSpec& spec)
    {
        play(spec);
        EXPECT_TRUE(model.getError().empty()) << model.getError();
    }

    ScriptParser parser;
    HandHistoryDatabase model;

private:
    void play(const HandSpec& spec)
    {
        parser.onHandBegin(spec.handNo, wxDateTime(2, wxDateTime::Mar, 2026, 20, 15, 0), 0);
        if (!spec.raw.empty())
            parser.onLine(spec.raw);
        parser.onHandInfo("Holdem", "Cash", spec.table, "$1/$2 NL", "", 6);
        parser.onPlayerInfo(1, spec.button, spec.stack, 0);
        parser.onPlayerInfo(2, "Sb", spec.stack, 0);
        parser.onPlayerInfo(3, "Bb", spec.stack, 0);
        parser.onSeatButton(1);
        parser.onBlindPostSmall("Sb", 1);
        parser.onBlindPostBig("Bb", 2);
        if (spec.heroCards)
        {
            Array<wxString> cards;
            cards.append("Ah");
            cards.append("Kd");
            parser.onDownCards(spec.button, cards);
        }
        parser.onActionBegin(0);
        parser.onPreflopAction(spec.button, H::raise, spec.raiseTo, false, -1);
        parser.onPreflopAction("Sb", H::fold, 0, false, -1);
        parser.onPreflopAction("Bb", H::call, spec.raiseTo - 2, false, -1);
        parser.onFlop("2c", "7d", "Jh");
        parser.onFlopAction("Bb", H::check, 0, false, -1);
        parser.onFlopAction(spec.button, H::bet, spec.flopBet, false, -1);
        parser.onFlopAction("Bb", H::fold, 0, false, -1);
        parser.onUncalledBet(spec.button, spec.flopBet, false);
        parser.onActionEnd();
        if (spec.bbCards)
        {
            Array<wxString> shown;
            shown.append(wxString(spec.bbCards).Left(2));
            shown.append(wxString(spec.bbCards).Mid(3, 2));
            parser.onShowdown("Bb", shown, false);
        }
        double pot = spec.raiseTo * 2 + 1;
        parser.onWinner(spec.button, pot, false);
        parser.onHandEnd(pot, 0, false);
    }
};

inline HandSpec spec(const std::string& handNo)
{
    HandSpec s;
    s.handNo = handNo;
    return s;
}

} // namespace writertest
