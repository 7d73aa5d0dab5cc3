// All-in equity and all-in expected winnings of one player of one stored
// hand.
//
// The calculator re-reads the hand's stored text through the owning query's
// connection, replays it through the site's parser into a fresh hand model,
// builds the pots that the player's all-in situations define and asks the
// hand evaluator for the equities. One calculator serves one row of a report
// and lives on the evaluating thread's stack.
#pragma once

#include "Foundation/Array.h"
#include "HandModel/HandHistoryDatabase.h"

#include <wx/string.h>

class HandHistory;
class Query;

// Replays a stored hand's text through the site's parser into a fresh model:
// the text is fed with "\n\n" after it until the model holds a complete hand
// or the text is used up.
void eqReplayHand(HandHistory& parser, const wxString& text, HandHistoryDatabase& model);

// One pot of an all-in: first cumulative up to its cap, then (once the pots
// are made incremental) the pot's own share.
struct SidePot
{
    double total = 0;
    double cap = 0;
    // Per player: money of players who did not reach showdown above the level
    // matched at showdown, which that player collects uncontested.
    double uncontested[10] = {};
    // Bit i: player i of the hand contests the pot.
    int eligible = 0;
    // Bit i: eligible player i whose live amount equals the cap.
    int matched = 0;
    // Street of the all-in that defines the pot: 0 pre-flop .. 3 river.
    int street = 0;
};

class EquityCalculator
{
public:
    // The most players a hand may have (the pot masks hold one bit each).
    static constexpr int maxPlayers = 10;
    // Sampled deals of a pre-flop all-in.
    static constexpr int preflopTrials = 10000;

    // Result codes of getEquityForHero.
    static constexpr double noHandHistory = -1;   // the stored hand could not be re-read
    static constexpr double noAllin = -2;         // no all-in of the hero up to the street
    static constexpr double heroNotContesting = -4; // hero unknown, or the only hand

    // query: the query the calculator serves (not owned; may be null, then
    // nothing can be re-read).
    EquityCalculator(Query* query, int handId, int siteId, wxString player, double amountWon);
    ~EquityCalculator();
    EquityCalculator(const EquityCalculator&) = delete;
    EquityCalculator& operator=(const EquityCalculator&) = delete;

    // Re-reads the stored hand into info; false when it cannot be read, the
    // parser refuses it or it has more than maxPlayers players.
    bool getHandHistoryInfo(HandHistoryDatabase::hand_info& info);

    // Whether any action of the player on the street (0..3) put him all-in.
    bool wentAllinOnStreet(int player, int street);
    // The player's live amount; adds to uncontested the money of players who
    // did not reach showdown that he collects without a contest.
    double getAmtBetTtlLive(int player, double& uncontested);
    // The pot that the player's all-in on the street defines; false when he
    // was not all-in there.
    bool calcSidePot(int player, int street, SidePot& pot);
    // Every pot the hero contests, ordered, incremental and checked.
    bool calcSidePots(Array<SidePot>& pots);
    // The hero's pot share among the eligible players, with the dead
    // players' cards out of the deck, at the latest all-in street up to
    // street; or a negative code.
    double getEquityForHero(bool reload, int eligibleMask, int deadMask, int street);
    // The hero's expected net winnings from the all-in on; the amount won
    // whenever they cannot be computed.
    double getExpectedAmtWonForHero();

    // The hand as last re-read (tests build it directly).
    HandHistoryDatabase::hand_info& accessHandInfo() { return m_hand; }
    int getHeroIndex() const { return m_heroIndex; }

private:
    // The first player named like the hero, -1 when none.
    int findHero() const;
    bool wentAllinAnyStreet(int player);
    bool holdem() const;
    // The expected amount with the hand's rake share taken off.
    double withoutRake(double expected) const;

    Query* m_query;
    int m_handId;
    int m_siteId;
    wxString m_player;
    double m_amountWon;
    HandHistoryDatabase::hand_info m_hand;
    int m_heroIndex = -1;
};
