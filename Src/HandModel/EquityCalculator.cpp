// All-in equity and expected winnings of a stored hand: re-reading the hand,
// building its pots and asking the evaluator.

#include "HandModel/EquityCalculator.h"

#include "Database/LookupManager.h"
#include "HandModel/HandEvaluator.h"
#include "HandModel/HandHistory.h"
#include "HandModel/HandModelServices.h"

#include <cmath>

namespace
{

// Amounts are compared with this tolerance throughout.
const double kTolerance = 0.001;

// Any street outside 0 to 2 reads the river rounds, so callers must keep the street within 0 to 3
// themselves, as wentAllinOnStreet does with its range check and getEquityForHero with its loop
// bounds.
const Array<HandHistoryDatabase::round_info>& roundsOf(const HandHistoryDatabase::player_info& p, int street)
{
    switch (street)
    {
    case 0:
        return p.preflop_rounds;
    case 1:
        return p.flop_rounds;
    case 2:
        return p.turn_rounds;
    default:
        return p.river_rounds;
    }
}

int bitCount(int mask)
{
    return __builtin_popcount(unsigned(mask));
}

// A card number for the evaluator; 0 for a card that is not known.
int cardNumber(const wxString& card)
{
    return card.empty() ? 0 : LookupManager::getCardIndex(card);
}

} // namespace

void eqReplayHand(HandHistory& parser, const wxString& text, HandHistoryDatabase& model)
{
    if (HandSiteService* sites = HandModelServices::sites().get())
        sites->replayHand(parser, text, model);
}

EquityCalculator::EquityCalculator(Query* query, int handId, int siteId, wxString player, double amountWon)
    : m_query(query), m_handId(handId), m_siteId(siteId), m_player(player), m_amountWon(amountWon)
{
}

EquityCalculator::~EquityCalculator() {}

// The game is read from the query's name. Without a query or a query service the answer is false,
// and getEquityForHero then reads four hole cards per player.
bool EquityCalculator::holdem() const
{
    HandQueryAccess* queries = HandModelServices::queries().get();
    return m_query && queries && queries->queryName(m_query).Contains(wxT("Holdem"));
}

// ---------------------------------------------------------------------------
// Re-reading the hand
// ---------------------------------------------------------------------------

bool EquityCalculator::getHandHistoryInfo(HandHistoryDatabase::hand_info& info)
{
    HandSiteService* sites = HandModelServices::sites().get();
    HandQueryAccess* queries = HandModelServices::queries().get();
    if (!sites || !queries)
        return false;
    SmartPointer<HandHistory> parser = sites->getHandHistory(m_siteId);
    if (parser.isNull())
        return false;
    // A calculator built for validation has no query, and a query that has
    // not run has no connection: nothing can be read then.
    if (!m_query)
        return false;
    SmartPointer<Connection> connection = queries->queryConnection(m_query);
    if (connection.isNull())
        return false;

    // The query's name picks the table: a name with both Holdem and Tournament reads
    // tourney_holdem_hand_histories, a name with neither reads omaha_hand_histories.
    const wxString name = queries->queryName(m_query);
    const wxString game = name.Contains(wxT("Holdem")) ? wxT("holdem") : wxT("omaha");
    const wxString prefix = name.Contains(wxT("Tournament")) ? wxT("tourney_") : wxT("");
    wxString error;
    SmartPointer<ResultSet> rows = connection->execute(
        wxString::Format(wxT("SELECT history FROM %s%s_hand_histories WHERE id_hand=%d;"), prefix, game, m_handId),
        error);
    if (rows.isNull() || !rows->next())
        return false;
    const wxString text = rows->getString(0);
    bool flag = true;
    if (!parser->supportsHistory(wxString(), text, flag))
        return false;

    HandHistoryDatabase model;
    eqReplayHand(*parser, text, model);
    // A hand the model refused is no hand to value, and the pot masks hold
    // one bit per player.
    if (model.hasError() || model.accessHandInfo().players.getSize() > maxPlayers)
        return false;
    // info is written only here, after all the checks, so the caller's record is unchanged when
    // the method returns false.
    model.copyHandInfo(info);
    return true;
}

// ---------------------------------------------------------------------------
// Pots
// ---------------------------------------------------------------------------

bool EquityCalculator::wentAllinOnStreet(int player, int street)
{
    if (street < 0 || street > 3 || player < 0 || player >= m_hand.players.getSize())
        return false;
    const Array<HandHistoryDatabase::round_info>& rounds = roundsOf(m_hand.players.access(player), street);
    for (int i = 0; i < rounds.getSize(); ++i)
        if (rounds.access(i).allin)
            return true;
    return false;
}

bool EquityCalculator::wentAllinAnyStreet(int player)
{
    for (int street = 0; street <= 3; ++street)
        if (wentAllinOnStreet(player, street))
            return true;
    return false;
}

// The level is the most that another player at showdown has committed; the player's own money
// above it was not matched there and is not live. With 100 committed, a showdown opponent at 60
// and a folded player at 80, the result is 60 and uncontested grows by 80 - 60 = 20.
double EquityCalculator::getAmtBetTtlLive(int player, double& uncontested)
{
    const int count = m_hand.players.getSize();
    const double mine = m_hand.players.access(player).committed;
    double level = 0;
    for (int j = 0; j < count; ++j)
    {
        const HandHistoryDatabase::player_info& other = m_hand.players.access(j);
        if (j != player && other.at_showdown && other.committed > level)
            level = other.committed;
    }
    if (mine <= level)
        return mine;
    for (int j = 0; j < count; ++j)
    {
        const double c = m_hand.players.access(j).committed;
        // c > level can only hold for a player who missed showdown, since level is the maximum
        // over the others who reached it.
        if (j != player && c > level && c <= mine + kTolerance)
            uncontested += c - level;
    }
    return level;
}

// Say player 0 is all-in for 50, players 1 and 2 have 100 each, all three at showdown, and player
// 3 folded after 20. The cap is then 50, players 0, 1 and 2 are eligible, only player 0 is
// matched, and the total is 3 * 50 + 20 = 170.
bool EquityCalculator::calcSidePot(int player, int street, SidePot& pot)
{
    if (!wentAllinOnStreet(player, street))
        return false;
    pot.total = 0;
    pot.eligible = 0;
    pot.matched = 0;
    pot.street = street;
    double ignored = 0;
    pot.cap = getAmtBetTtlLive(player, ignored);
    const int count = std::min(m_hand.players.getSize(), maxPlayers);
    for (int j = 0; j < count; ++j)
    {
        pot.uncontested[j] = 0;
        const double live = getAmtBetTtlLive(j, pot.uncontested[j]);
        if (j == player || live >= pot.cap - kTolerance)
        {
            pot.eligible |= 1 << j;
            if (std::fabs(live - pot.cap) < kTolerance)
                pot.matched |= 1 << j;
            pot.total += pot.cap;
        }
        else
            pot.total += std::min(pot.cap, m_hand.players.access(j).committed);
    }
    return true;
}

int EquityCalculator::findHero() const
{
    for (int i = 0; i < m_hand.players.getSize(); ++i)
        if (m_hand.players.access(i).name == m_player)
            return i;
    return -1;
}

// The order of the steps matters: the subtraction in step 3 needs sorted pots, and only the
// incremental totals can be summed and compared with the pot. On a false result pots may already
// hold entries.
bool EquityCalculator::calcSidePots(Array<SidePot>& pots)
{
    m_heroIndex = findHero();
    const int count = std::min(m_hand.players.getSize(), maxPlayers);

    // 1. Every pot an all-in defines that the hero contests, once.
    if (m_heroIndex >= 0)
        for (int player = 0; player < count; ++player)
            for (int street = 0; street <= 3; ++street)
            {
                SidePot pot;
                if (!calcSidePot(player, street, pot) || !(pot.eligible & (1 << m_heroIndex)))
                    continue;
                // Two players all-in for the same amount on the same street define the same pot,
                // which would otherwise be counted twice.
                bool known = false;
                for (int k = 0; k < pots.getSize() && !known; ++k)
                {
                    const SidePot& kept = pots.access(k);
                    known = std::fabs(kept.total - pot.total) < kTolerance &&
                            std::fabs(kept.cap - pot.cap) < kTolerance && kept.eligible == pot.eligible &&
                            kept.street == pot.street;
                }
                if (!known)
                    pots.append(pot);
            }
    if (pots.getSize() == 0)
        return false;

    // 2. Most eligible players first; equal counts keep their order.
    for (bool swapped = true; swapped;)
    {
        swapped = false;
        for (int k = 0; k + 1 < pots.getSize(); ++k)
            if (bitCount(pots.access(k).eligible) < bitCount(pots.access(k + 1).eligible))
            {
                std::swap(pots.access(k), pots.access(k + 1));
                swapped = true;
            }
    }

    // 3. Each pot holds only what it adds to the one before.
    for (int k = pots.getSize() - 1; k >= 1; --k)
    {
        // Running from the back, each pot subtracts a predecessor that is still cumulative. Totals
        // of 170 and 270 with caps 50 and 100 become 170 and 100 with caps 50 and 50.
        pots.access(k).total -= pots.access(k - 1).total;
        pots.access(k).cap -= pots.access(k - 1).cap;
    }
    double sum = 0;
    for (int k = 0; k < pots.getSize(); ++k)
        sum += pots.access(k).total;

    // 4. Money beyond the all-in pots, contested by players never all-in.
    if (std::fabs(sum - m_hand.pot) > kTolerance)
    {
        int others = 0;
        for (int j = 0; j < count; ++j)
            if (!m_hand.players.access(j).folded && !wentAllinAnyStreet(j))
                others |= 1 << j;
        if (bitCount(others) >= 2)
        {
            // With a pot of 270 and a sum of 170, two such players share 100 and the cap is 50
            // each. At least two players in this pot were never all-in and none is matched, so
            // step 5 answers false once it has been added.
            SidePot extra;
            extra.total = m_hand.pot - sum;
            extra.cap = extra.total / bitCount(others);
            extra.eligible = others;
            extra.matched = 0;
            extra.street = 3;
            pots.append(extra);
        }
    }

    // 5. Pots that the all-ins cannot settle.
    const int last = pots.getSize() - 1;
    for (int k = 0; k <= last; ++k)
    {
        const SidePot& pot = pots.access(k);
        if (k == last && last > 0)
        {
            // The matched mask was set against the cumulative cap and still holds after step 3.
            // Two or more players above the cap who were never all-in could go on betting, so the
            // all-ins do not fix the result.
            const int over = pot.eligible & ~pot.matched;
            int neverAllin = 0;
            for (int j = 0; j < count; ++j)
                if ((over & (1 << j)) && !wentAllinAnyStreet(j))
                    ++neverAllin;
            if (neverAllin > 1)
                return false;
        }
        // A pot is checked when it closes its street, being the last one or followed by a pot of a
        // later street. One eligible player who missed showdown then rules the hand out.
        if (pot.matched != 0 && (k == last || pot.street < pots.access(k + 1).street))
            for (int j = 0; j < count; ++j)
                if ((pot.eligible & (1 << j)) && !m_hand.players.access(j).at_showdown)
                    return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Equity
// ---------------------------------------------------------------------------

double EquityCalculator::getEquityForHero(bool reload, int eligibleMask, int deadMask, int street)
{
    // With reload false the hand must already be in m_hand; getExpectedAmtWonForHero uses this to
    // ask once per pot without reading the database again.
    if (reload)
    {
        HandHistoryDatabase::hand_info info;
        if (!getHandHistoryInfo(info))
            return noHandHistory;
        m_hand = info;
    }
    const int holeCards = holdem() ? 2 : 4;
    const bool hiLo = m_hand.limit.Contains(wxT("Hi/Lo"));

    Array<Array<int> > hands;
    Array<int> dead;
    int heroHand = -1;
    int heroPlayer = -1;
    const int count = std::min(m_hand.players.getSize(), maxPlayers);
    for (int i = 0; i < count; ++i)
    {
        const HandHistoryDatabase::player_info& p = m_hand.players.access(i);
        if (p.folded)
            continue;
        const wxString* cards[4] = {&p.card1, &p.card2, &p.card3, &p.card4};
        if ((deadMask & (1 << i)) && !p.card1.empty())
        {
            for (int c = 0; c < holeCards; ++c)
                dead.append(cardNumber(*cards[c]));
            continue;
        }
        if (p.card1.empty())
            continue;
        if (!(eligibleMask & (1 << i)))
            continue;
        Array<int> hole;
        for (int c = 0; c < holeCards; ++c)
            hole.append(cardNumber(*cards[c]));
        if (p.name == m_player)
        {
            // The index in hands and the index among the players drift apart as soon as someone is
            // skipped, so both are kept: the first finds the equity in out, the second the hero's
            // rounds.
            heroHand = hands.getSize();
            heroPlayer = i;
            m_heroIndex = i;
        }
        hands.append(hole);
    }
    if (heroHand < 0 || hands.getSize() < 2)
        return heroNotContesting;

    // The latest street whose all-in concerns the hero decides the board.
    bool allinAnywhere = false;
    // The hero's own all-ins take precedence: if he has one up to the street, only such streets
    // count, otherwise the streets where one of his rounds carries an all-in flag. All-in pre-flop
    // only, asked with street 3, gives board street 0 and an empty board.
    for (int s = 0; s <= street && s <= 3; ++s)
        allinAnywhere = allinAnywhere || wentAllinOnStreet(heroPlayer, s);
    int boardStreet = -1;
    for (int s = 0; s <= street && s <= 3; ++s)
    {
        bool counts = false;
        if (allinAnywhere)
            counts = wentAllinOnStreet(heroPlayer, s);
        else
        {
            const Array<HandHistoryDatabase::round_info>& rounds = roundsOf(m_hand.players.access(heroPlayer), s);
            for (int r = 0; r < rounds.getSize() && !counts; ++r)
            {
                const HandHistoryDatabase::round_info& round = rounds.access(r);
                counts = round.allin || round.faced_allin || round.allin_after_action;
            }
        }
        if (counts)
            boardStreet = s;
    }
    if (boardStreet < 0)
        return noAllin;

    Array<int> board;
    // Cards dealt after the all-in street stay out, because they were still to come when the money
    // went in.
    if (boardStreet >= 1 && !m_hand.flop1.empty())
    {
        board.append(cardNumber(m_hand.flop1));
        board.append(cardNumber(m_hand.flop2));
        board.append(cardNumber(m_hand.flop3));
    }
    if (boardStreet >= 2 && !m_hand.turn.empty())
        board.append(cardNumber(m_hand.turn));
    if (boardStreet >= 3 && !m_hand.river.empty())
        board.append(cardNumber(m_hand.river));

    HandEvaluatorBitMask evaluator;
    Array<double> out;
    if (holeCards == 2)
        evaluator.getHoldemEquityValues(hands, 0, board, dead, preflopTrials, out);
    else
        evaluator.getOmahaEquityValues(hiLo, hands, 0, board, dead, preflopTrials, out);
    // Cards the evaluator refuses (unknown or repeated) leave no equities.
    if (heroHand >= out.getSize())
        return noHandHistory;
    return out.access(heroHand);
}

// The rake is charged in proportion: 50 expected from a pot of 150 with a rake of 3 gives 50 - 3 *
// 50 / 150 = 49. The check on the pot also prevents a division by zero.
double EquityCalculator::withoutRake(double expected) const
{
    if (m_hand.rake > kTolerance && expected > kTolerance && m_hand.pot > kTolerance)
        return expected - m_hand.rake * (expected / m_hand.pot);
    return expected;
}

// The incremental caps add up to the hero's live investment. One pot of 170 with cap 50 and equity
// 0.6 gives 102 - 50 = 52 when there is no rake and no uncontested money.
double EquityCalculator::getExpectedAmtWonForHero()
{
    HandHistoryDatabase::hand_info info;
    if (!getHandHistoryInfo(info))
        return m_amountWon;
    m_hand = info;
    m_heroIndex = findHero();
    Array<SidePot> pots;
    if (!calcSidePots(pots))
        return m_amountWon;

    double expected = 0;
    double invested = 0;
    const int count = std::min(m_hand.players.getSize(), maxPlayers);
    const int lastEligible = pots.access(pots.getSize() - 1).eligible;
    int earlier = 0;
    for (int k = 0; k < pots.getSize(); ++k)
    {
        const SidePot& pot = pots.access(k);
        // Players of this pot who do not contest the last one; with a single pot, everyone
        // eligible. If one of them is all-in on the pot's street and any of them has folded, the
        // amount won is returned.
        const int fresh = pot.eligible & ~(pots.getSize() > 1 ? lastEligible : 0);
        int firstAllin = -1;
        for (int j = 0; j < count && firstAllin < 0; ++j)
            if ((fresh & (1 << j)) && wentAllinOnStreet(j, pot.street))
                firstAllin = j;
        if (firstAllin >= 0)
            for (int j = 0; j < count; ++j)
                if ((fresh & (1 << j)) && m_hand.players.access(j).folded)
                    return m_amountWon;

        // Players of earlier pots who do not contest this one still hold cards, so theirs go in as
        // dead cards and cannot be dealt.
        const double equity = getEquityForHero(false, pot.eligible, earlier & ~pot.eligible, pot.street);
        earlier |= pot.eligible;
        if (m_heroIndex < 0)
            return m_amountWon;
        if (equity >= 0)
        {
            expected += equity * pot.total + pot.uncontested[m_heroIndex];
            invested += pot.cap;
            continue;
        }
        if (expected <= kTolerance)
            return m_amountWon;
        // A pot without an equity after valued ones ends the sum, and the hero is then charged
        // everything he committed, not just the caps so far.
        return withoutRake(expected) - m_hand.players.access(m_heroIndex).committed;
    }
    return withoutRake(expected) - invested;
}
