// The hand replayer's replay state and step engine: the hand texts a
// replayer was opened with, the loaded hand, one record per player, and the
// steps that play the hand event by event (antes, deal and blinds, each
// action, each street, each player showing down, each winner), with the
// players' equities after every step and the playback commands built on
// loading and stepping.
//
// The replayer window derives from this class and fills in the hooks (the
// log control, the chooser, the title, message boxes, the step timer and
// repainting); the tests drive it without a display.
#pragma once

#include "Foundation/Array.h"
#include "HandModel/HandHistoryDatabase.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <functional>
#include <vector>

class ReplayEngine
{
public:
    // One player's replay record, same index as the hand's player list.
    struct player_info
    {
        wxString name;
        double chips = 0;     // at the start of the hand
        int seat = 0;
        Array<wxString> cards; // as far as the hand history reveals them
        double committed = 0;  // put in during the hand, less what was won
        double bet = 0;        // in front of the player this street; after the winners step, the amount won
        double won = 0;
        // Where the hole cards were drawn. x -2: folded in this street (the
        // fold mark shows); any negative x: no hole cards are drawn.
        wxRect cardArea;
        bool showCards = false;
        wxString action;       // "FOLD", "CHECK", "CALL", "BET" or "RAISE"
        int actionTime = 0;    // milliseconds the action word still shows
        bool hero = false;
        double equity = 0;     // share of the pot, 0..1
    };

    // Stages of a hand.
    enum Stage
    {
        StageAntes = 0,
        StageDownCards = 1,
        StageBlinds = 2,
        StagePreflop = 3,
        StageDealFlop = 4,
        StageFlop = 5,
        StageDealTurn = 6,
        StageTurn = 7,
        StageDealRiver = 8,
        StageRiver = 9,
        StageShowdown = 10,
        StageWinners = 11,
        StageFinished = 12,
    };

    explicit ReplayEngine(const Array<wxString>& texts);
    virtual ~ReplayEngine();

    ReplayEngine(const ReplayEngine&) = delete;
    ReplayEngine& operator=(const ReplayEngine&) = delete;

    // One label per hand text, in order.
    Array<wxString> readHands();
    // Advances m_handIndex by one and loads that hand.
    void readNextHand();
    // Appends the text and a line feed to m_messages.
    void message(const wxString& text);

    // One step of the replay (the step timer's tick).
    void step();
    void roundAntes();
    void roundDowncards();
    void roundBlinds();
    void roundActions();
    void roundDealBoard();
    void roundShowdown();
    void roundWinners();
    // Every player's equity from the cards face up and the board dealt.
    void calculateEquity();

    // An amount as the replayer writes money: "$1,234.50", "$25", "-$3";
    // without "$" in tournament hands.
    wxString formatMoney(double amount) const;

    // Playback. Reloading a hand is setting m_handIndex one below it and
    // calling readNextHand.
    void restartHand();        // reload the loaded hand, one step
    void stepBack();           // replay to one step less (only past step 1)
    void playToEnd();          // step until the hand is done
    void playToStreet(int stage); // reload, step until m_stage is above stage (4, 6, 8)
    void firstHand();
    void previousHand();
    void nextHand();
    void lastHand();
    // The first hand whose label starts with the text; false when none.
    bool chooseHand(const wxString& text);

    // The text the action log holds (the window mirrors it in its control).
    const wxString& logText() const { return m_logText; }

    // The card rule of the option boxes: a player with known cards shows
    // them when he is the hero and hero is set, else when known is set.
    // Cards turned over by hand are reset to it.
    void applyCardOptions(bool known, bool hero);
    // Turns the hole cards of the player face up or down (a click on them).
    void toggleCards(int player);
    // The player whose known cards are drawn at the point; -1 for none.
    int cardsPlayerAt(const wxPoint& point) const;

    // Gives the loaded hand to the HUD (its ignore flag cleared) and keeps
    // it as the hand given.
    void showHudHand();
    // Removes the table of the hand given last, if any.
    void removeHudHand();
    // The "Show Hud" option changed: shows or removes the HUD of the hand.
    void hudSwitched();

protected:
    // Window hooks; the defaults do nothing (or log).
    virtual void showLoadFailure();
    virtual void showHandLabel(int /*index*/) {}
    virtual void setReplayTitle(const wxString& /*title*/) {}
    virtual void logCleared() {}
    virtual void logAppended(const wxString& /*text*/) {}
    virtual void stopStepTimer() {}
    virtual void refreshTable() {}
    // Enables or disables the "Show Hud" box; the default does nothing.
    virtual void updateHudStatus() {}
    // The window that owns the replayed hands (TableManager measures it).
    virtual void* ownerWindow() { return this; }
    // The HUD hand-over; the defaults go to TableManager.
    virtual void hudProcessHand(const HandHistoryDatabase::hand_info& hand);
    virtual void hudRemoveHandTable(const HandHistoryDatabase::hand_info& hand);

    // Steps while the condition does not hold and the hand is not done,
    // then clears every action word and repaints.
    void playOn(const std::function<bool()>& done);

public:
    // Replay state (members of the replayer, shared with the painting).
    wxString m_messages;
    Array<wxString> m_hands;
    Array<wxString> m_handLabels;
    int m_handIndex = -1;
    HandHistoryDatabase::hand_info m_hand;
    int m_siteId = 0;
    Array<player_info> m_players;
    wxString m_handNo;
    wxString m_gameCode;
    int m_dealer = 0;
    Array<wxString> m_board;
    bool m_handDone = false;
    int m_step = 0;
    int m_stage = 0;
    int m_actor = -1;
    int m_closer = -1;
    int m_boardDealt = 0;
    double m_pot = 0;
    double m_streetBets = 0;
    double m_currentBet = 0;

private:
    int playerCount() const { return m_players.getSize(); }
    int next(int index) const;
    Array<HandHistoryDatabase::round_info>& streetList(int player);
    double sweptAmount(const HandHistoryDatabase::player_info& p) const;
    bool showsDown(int index) const;
    bool wins(int index) const;

    wxString m_logText;
    // The hand last given to the HUD, so that its table goes when the
    // replayer moves on, closes or the HUD is switched off.
    HandHistoryDatabase::hand_info m_hudHand;
    bool m_hudGiven = false;
    // The last trials' inputs (game, hidden players, board, known hands as
    // card indexes) and their results: a step that changes none of them
    // shows the same equities without running the trials again.
    std::vector<int> m_equityInputs;
    Array<double> m_equityResults;
};
