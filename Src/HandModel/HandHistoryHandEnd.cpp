// The end of a hand: the money is checked against what the site reported and
// repaired where a site is known to leave something out, or the hand is
// refused; then the hands are analysed, players who took no part move to
// sitting_out, the positions are numbered and the hand is marked complete.
#include "HandModel/HandHistoryDatabase.h"
#include "HandModel/HandHistoryDatabaseDetail.h"

#include "HandModel/Hand.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"

#include <cmath>
#include <utility>

using namespace handmodel;

namespace
{
bool hasFlag(unsigned flags, unsigned bit)
{
    return (flags & bit) != 0;
}

wxString money(double amount)
{
    return wxFormatMoney(amount, 2, true, "$");
}

bool tookNoPart(const player_info& p)
{
    return p.preflop_rounds.getSize() == 0 && p.flop_rounds.getSize() == 0 && p.turn_rounds.getSize() == 0 &&
           p.river_rounds.getSize() == 0 && p.card1.empty() && p.committed == 0;
}

int previousSeat(int seat)
{
    return seat <= 1 ? kMaxSeat : seat - 1;
}

Array<wxString> boardOf(const HandHistoryDatabase::hand_info& hand)
{
    Array<wxString> board;
    board.append(hand.flop1);
    board.append(hand.flop2);
    board.append(hand.flop3);
    if (!hand.turn.empty())
    {
        board.append(hand.turn);
        if (!hand.river.empty())
            board.append(hand.river);
    }
    return board;
}

// Shares amount (negative: takes it) among the players who won something,
// in whole cents as the rows keep them: the cents that do not divide go one
// each to the first winners, so that the winnings still add up to the cent.
void shareAmongWinners(Array<player_info>& players, double amount)
{
    int winners = 0;
    for (int i = 0; i < players.getSize(); ++i)
        if (players.access(i).won > 0.001)
            ++winners;
    if (winners == 0)
        return;
    const long long cents = vlxCents(amount);
    const long long share = cents / winners;
    long long odd = cents % winners;
    for (int i = 0; i < players.getSize(); ++i)
    {
        player_info& p = players.access(i);
        if (!(p.won > 0.001))
            continue;
        long long mine = share;
        if (odd != 0)
        {
            mine += odd > 0 ? 1 : -1;
            odd += odd > 0 ? -1 : 1;
        }
        p.won += mine / 100.0;
    }
}

Array<wxString> holeOf(const player_info& p, bool holdem)
{
    Array<wxString> hole;
    hole.append(p.card1);
    hole.append(p.card2);
    if (!holdem)
    {
        hole.append(p.card3);
        hole.append(p.card4);
    }
    return hole;
}
} // namespace

// The steal marks were decided on positions that still counted the seats
// that took no part; a raiser on the button or in the cut-off of the players
// dealt in is a stealer all the same, and a blind who faced him with no
// caller in faced a steal.
void HandHistoryDatabase::markStealsOverPlayersDealtIn(int button)
{
    Array<player_info>& players = m_hand.players;
    numberFromButton(players, button);
    for (int i = 0; i < players.getSize(); ++i)
    {
        player_info& p = players.access(i);
        if (p.unopened_preflop && (p.position < 2 || p.blind_type == 1))
        {
            p.steal_opp = true;
            if (p.raised_unopened)
                p.steal_attempt = true;
        }
    }
    for (int i = 0; i < players.getSize(); ++i)
    {
        player_info& p = players.access(i);
        const int raiser = p.faced_raiser_seat == 0 ? -1 : findSeat(p.faced_raiser_seat);
        if (raiser >= 0 && players.access(raiser).steal_attempt)
        {
            p.blind_defense_opp = true;
            if (p.folded_to_raiser)
                p.blind_folded_to_steal = true;
        }
    }
}

void HandHistoryDatabase::onHandEnd(double pot, double rake, bool potFlag)
{
    m_handEndDepth = 0;
    handEndRun(pot, rake, potFlag);
}

void HandHistoryDatabase::handEndRun(double pot, double rake, bool potFlag)
{
    if (m_stopped)
        return;
    if (!m_invalidAction.empty())
    {
        refuse(m_invalidAction);
        return;
    }
    bool mismatch = false;
    if (!checkPot(pot, rake, potFlag, mismatch))
        return;

    if (m_analyse)
        analyseHands();
    m_hand.raw_text = m_raw.substr(0, m_rawLength);

    // Seated players who took no part leave the hand; a button on such a
    // seat moves to the next occupied seat below it.
    Array<player_info>& players = m_hand.players;
    bool sitterLeft = false;
    for (int i = players.getSize() - 1; i >= 0; --i)
    {
        // Read in place: only a player who leaves is copied.
        if (!tookNoPart(std::as_const(players).access(i)))
            continue;
        const player_info p = players.access(i);
        sitterLeft = true;
        if (p.seat == m_hand.button_seat)
        {
            int seat = m_hand.button_seat;
            for (int step = 0; step < kMaxSeat; ++step)
            {
                seat = previousSeat(seat);
                if (findSeat(seat) >= 0)
                    break;
            }
            m_hand.button_seat = seat;
        }
        m_hand.sitting_out.append(p);
        players.remove(i);
        // The called-aggressor fields are indexes into players: keep them
        // pointing at the same player.
        for (int j = 0; j < players.getSize(); ++j)
        {
            for (int* index : {&players.access(j).flop_called_aggressor, &players.access(j).turn_called_aggressor})
            {
                if (*index == i)
                    *index = -1;
                else if (*index > i)
                    *index -= 1;
            }
        }
    }

    if (m_hand.street == 3 && m_inHand > 1)
        m_hand.street = 4;

    if (mismatch && hasFlag(m_flags, HandHistory::FLAG_RAKE_FROM_WINNERS))
        shareAmongWinners(players, -m_hand.rake);

    bool positioned = false;
    if (m_hand.button_seat == 0)
        setDealerFromBlinds();
    if (m_hand.button_seat < 1 || m_hand.button_seat > kMaxSeat)
    {
        if (!refuse(wxString::Format("Invalid button specified: %d (Hand #%s)", m_hand.button_seat,
                                     m_hand.hand_no)))
            return;
    }
    else
    {
        int button = -1;
        for (int search = 0; search < 11 && button < 0; ++search)
        {
            button = findSeat(m_hand.button_seat);
            if (button < 0)
                m_hand.button_seat = previousSeat(m_hand.button_seat);
        }
        if (button < 0)
        {
            wxString text = "Unable to locate button";
            if (!m_hand.hand_no.empty())
                text += " (hand #" + m_hand.hand_no + ")";
            if (!refuse(text))
                return;
        }
        else
        {
            if (sitterLeft)
                markStealsOverPlayersDealtIn(button);
            const int n = players.getSize();
            int k = 0;
            players.access(button).position = k++;
            auto number = [&](int i) {
                player_info& p = players.access(i);
                if (p.blind_type != 1 && p.blind_type != 2)
                    p.position = k++;
            };
            for (int i = button - 1; i >= 0; --i)
                number(i);
            for (int i = n - 1; i > button; --i)
                number(i);
            for (int i = 0; i < n; ++i)
            {
                player_info& p = players.access(i);
                if (p.blind_type == 1)
                    p.position = 9;
                else if (p.blind_type == 2)
                    p.position = 8;
            }
            const int target = k > 2 ? k - 2 : 1;
            for (int i = 0; i < n; ++i)
            {
                if (players.access(i).position == target)
                {
                    players.access(i).bb_position = true;
                    break;
                }
            }
            positioned = true;
        }
    }
    // A hand whose amounts do not add up has one outcome: refused with this
    // error, not complete, and, its winnings being wrong, no part of the
    // tournament's rebuy tracking or end either.
    // Every hand balances to the cent: the pot is what the players put in,
    // and what they won is the pot less the rake. When a player cashed out,
    // the part of the pot that would have been his is not awarded: the
    // winnings may then fall short of the raked pot, never go beyond it.
    // Tournament pots are not raked: a remainder smaller than a chip per
    // winner is the odd chip of a split pot, which goes to the first winner.
    const bool tournament = vlxEquals(m_hand.table_type, "Tournament");
    if (tournament && m_hand.rake > 0.00001)
    {
        int winners = 0, first = -1;
        for (int i = 0; i < players.getSize(); ++i)
            if (players.access(i).won > 0.001 && winners++ == 0)
                first = i;
        if (winners > 1 && m_hand.rake < winners - 0.5)
        {
            players.access(first).won += m_hand.rake;
            m_hand.rake = 0;
        }
    }
    const wxString unbalanced = balanceRefusal(tournament && !(rake > 0.001));
    if (!unbalanced.empty())
    {
        refuse(unbalanced);
        return;
    }

    // A hand refused by an earlier check of its end (which may go on to
    // repair what it can) is not complete: it has one outcome.
    if (positioned && !m_stopped)
    {
        m_complete = true;
        m_firstRefusalHand.clear();
    }

    if (m_trackRebuys)
    {
        Array<tourney_place_info>& places = m_tourney.places;
        for (int j = 0; j < places.getSize(); ++j)
        {
            tourney_place_info& place = places.access(j);
            for (int i = 0; i < players.getSize(); ++i)
            {
                const player_info& p = players.access(i);
                if (p.name != place.name)
                    continue;
                place.tracked_chips += p.won - p.antes_posted - p.blinds_posted;
                place.last_hand = m_hand.hand_no;
                if (p.hero)
                    m_tourney.hero_last_hand = m_hand.hand_no;
            }
        }
    }

    if (vlxEquals(m_hand.table_type, "Tournament") && !m_hand.observed)
    {
        m_tourney.continued = false;
        if (m_tourney.ended)
        {
            m_tourney.ended = false;
            m_tourney.continued = true;
        }
        int busted = 0;
        for (int i = 0; i < players.getSize(); ++i)
        {
            const player_info& p = players.access(i);
            if (p.chips - p.committed + p.won < 0.01)
            {
                ++busted;
                if (p.hero)
                {
                    endTourney();
                    break;
                }
            }
        }
        if (players.getSize() - busted <= m_tourney.end_at_players)
            endTourney();
    }

    // What the cashed-out players got comes from the site, not the pot; the
    // site's fee for it is kept with the hand's rake.
    if (m_cashedOut)
    {
        for (int i = 0; i < players.getSize(); ++i)
            players.access(i).won += players.access(i).cashed_out;
        m_hand.rake += m_cashOutFees;
    }

    if (!m_buildXml)
        return;
    if (m_deferXml)
    {
        m_xmlPending = true;
        return;
    }
    finishHandXml();
}

// The figures are checked as the hand's rows keep them: what each player put
// in and what he won less that (amt_bet_ttl, amt_won), each rounded to the
// cent by itself. A pot and winnings that agree only before rounding (a
// fraction of a cent per player) would be stored out of balance.
wxString HandHistoryDatabase::balanceRefusal(bool rakeUnreported) const
{
    const Array<player_info>& players = m_hand.players;
    long long bets = 0, net = 0;
    for (int i = 0; i < players.getSize(); ++i)
    {
        const player_info& p = players.access(i);
        bets += vlxCents(p.committed);
        net += vlxCents(p.won - p.committed);
    }
    const long long won = net + bets;
    const long long pot = vlxCents(m_hand.pot);
    const long long rake = vlxCents(m_hand.rake);
    // Chips that no tournament winner took are no rake unless the site
    // reported one: they vanished (and the refusal names a rake of 0).
    const long long raked = rakeUnreported ? 0 : rake;
    const long long unawarded = pot - raked - won;
    // The text is made only for a hand that is refused.
    auto hand = [this] { return "for hand #" + m_hand.hand_no + " (pot: " + money(m_hand.pot); };
    if (pot < rake || unawarded < 0 || (!m_cashedOut && unawarded > 0))
        return "Invalid pot size/winnings " + hand() + "; rake: " + money(raked / 100.0) +
               "; total winnings: " + money(won / 100.0) + ")";
    if (bets != pot)
        return "Invalid pot size " + hand() + "; bets: " + money(bets / 100.0) + ")";
    return wxString();
}

int HandHistoryDatabase::findSeat(int seat) const
{
    for (int i = 0; i < m_hand.players.getSize(); ++i)
        if (m_hand.players.access(i).seat == seat)
            return i;
    return -1;
}

void HandHistoryDatabase::analyseHands()
{
    for (int i = 0; i < m_hand.players.getSize(); ++i)
        m_hand.players.access(i).analysed_won = m_hand.players.access(i).won;
    if (m_analyseLater)
        m_hand.analysis_pending = true;
    else
        analyseHand(m_hand);
}

void HandHistoryDatabase::analysePending()
{
    if (!m_complete || !m_hand.analysis_pending)
        return;
    try
    {
        analyseHand(m_hand);
    }
    catch (...)
    {
        m_complete = false;
        throw;
    }
}

void HandHistoryDatabase::analyseHand(hand_info& hand)
{
    hand.analysis_pending = false;
    hand.winning_hand.clear();
    hand.winning_hand_rank = 0;
    if (hand.flop1.empty())
        return;
    const bool hiLo = wxFind(hand.limit, " Hi/Lo", 0) >= 0;
    const bool holdem = vlxEquals(hand.game, "Holdem");
    const Array<wxString> board = boardOf(hand);
    int best = 0;
    Array<player_info>& players = hand.players;
    for (int i = 0; i < players.getSize(); ++i)
    {
        player_info& p = players.access(i);
        if (p.card1.empty())
            continue;
        if (p.at_showdown || p.river_rounds.getSize() > 0)
            p.analysis.streetReached = 3;
        else if (p.turn_rounds.getSize() > 0)
            p.analysis.streetReached = 2;
        else if (p.flop_rounds.getSize() > 0)
            p.analysis.streetReached = 1;
        else
            p.analysis.streetReached = 0;

        const Array<wxString> hole = holeOf(p, holdem);
        wxString text;
        int low = 0;
        if (holdem)
        {
            p.final_hand_rank = Hand::handTypeHoldem(hole, board, &text) + 1;
            Hand::analyzeHoldem(hole, board, p.analysis);
        }
        else
        {
            p.final_hand_rank = Hand::handTypeOmaha(hole, board, &text) + 1;
            Hand::analyzeOmaha(hole, board, p.analysis, hiLo ? &low : nullptr);
            p.hand_value = low;
            if (p.analysed_won > 0 && low > 0 && (hand.winning_hand_rank == 0 || low < hand.winning_hand_rank))
                hand.winning_hand_rank = low;
        }
        p.final_hand = text;
        if (p.analysed_won >= 0.001 && p.analysis.handValue[2] > best)
        {
            hand.winning_hand = text;
            best = p.analysis.handValue[2];
        }
    }
}

// A site that writes a split pot with one amount only: the showdown players
// without an amount whose hand ties with a paid winner's hand get the same
// amount as that winner. Players who lost the showdown get nothing.
void HandHistoryDatabase::splitShowdownPot()
{
    if (!(m_hand.pot * 2 < m_pot))
        return;
    Array<player_info>& players = m_hand.players;
    const bool holdem = vlxEquals(m_hand.game, "Holdem");
    const Array<wxString> board = boardOf(m_hand);
    if (m_hand.river.empty())
        return;
    auto value = [&](const player_info& p) {
        if (p.card1.empty())
            return -1;
        Hand::analysis analysis;
        analysis.streetReached = 3;
        if (holdem)
            Hand::analyzeHoldem(holeOf(p, holdem), board, analysis);
        else
            Hand::analyzeOmaha(holeOf(p, holdem), board, analysis, nullptr);
        return analysis.handValue[2] > 0 ? analysis.handValue[2] : -1;
    };
    int paidValue = -1;
    double paidAmount = 0;
    for (int i = 0; i < players.getSize(); ++i)
    {
        const player_info& p = players.access(i);
        if (p.won > 0.001 && p.at_showdown)
        {
            const int v = value(p);
            if (v > paidValue)
            {
                paidValue = v;
                paidAmount = p.won;
            }
        }
    }
    if (paidValue < 0)
        return;
    for (int i = 0; i < players.getSize(); ++i)
    {
        player_info& p = players.access(i);
        if (p.at_showdown && p.won == 0 && value(p) == paidValue)
        {
            p.won = paidAmount;
            m_hand.pot += paidAmount;
        }
    }
}

bool HandHistoryDatabase::checkPot(double pot, double rake, bool potFlag, bool& mismatch)
{
    Array<player_info>& players = m_hand.players;
    const int n = players.getSize();
    const wxString& handNo = m_hand.hand_no;
    mismatch = false;

    // A pot or rake that is not a number cannot be checked at all.
    if (!std::isfinite(pot) || !std::isfinite(rake))
    {
        refuse("Invalid pot & rake in hand#" + handNo);
        return false;
    }

    // 1. Negative pot and rake.
    if (pot < -0.001 && rake < -0.001 && !refuse("Invalid pot & rake in hand#" + handNo))
        return false;

    // 2. Split showdown pot.
    if (hasFlag(m_flags, HandHistory::FLAG_SPLIT_SHOWDOWN_POT))
        splitShowdownPot();

    // 3. Limit against big blind.
    if (hasFlag(m_flags, HandHistory::FLAG_CHECK_LIMIT_BLIND) &&
        (wxFind(m_hand.limit, "NL", 0) >= 0 || wxFind(m_hand.limit, "PL", 0) >= 0))
    {
        const wxString start = wxFind(m_hand.limit, "/", 0) >= 0 ? wxString("/") : wxString();
        const double half = convertCurrencyToDollars(wxGetBetween(m_hand.limit, start, " ", 0, 0)) * 0.5;
        if (half - 0.005 < m_hand.big_blind && m_hand.big_blind < half + 0.005 &&
            !refuse("Limit doesn't match big blind in hand #" + handNo))
            return false;
    }

    // 4. Antes of players who never acted.
    if (hasFlag(m_flags, HandHistory::FLAG_DROP_IDLE_ANTES) && std::fabs(m_pot - m_hand.pot) > 0.001)
    {
        for (int i = 0; i < n; ++i)
        {
            const player_info& p = players.access(i);
            if (p.preflop_rounds.getSize() == 0 && p.committed > 0.001 && p.won == 0 &&
                std::fabs(p.chips - (p.blinds_posted + p.antes_posted)) >= 0.001)
                m_pot -= p.antes_posted;
        }
    }

    // 5. A returned bet counted into the winnings.
    bool adjusted = potFlag;
    if (!potFlag && m_pot + m_uncalled - m_hand.pot < 0.001)
    {
        m_hand.pot -= m_uncalled;
        adjusted = true;
        double won = 0;
        for (int i = 0; i < n; ++i)
            won += players.access(i).won;
        if (std::fabs(m_pot - m_hand.pot) < 0.001 && std::fabs(won + m_hand.rake) > 0.001 && m_aggressor >= 0 &&
            m_aggressor < n)
            players.access(m_aggressor).won -= m_uncalled;
    }

    // 6. Winnings out of an empty pot.
    const bool antesUnreported =
        hasFlag(m_flags, HandHistory::FLAG_ANTES_UNREPORTED) && !m_hand.tourney_no.empty();
    if (m_pot <= 0.001 && m_hand.pot > 0.001 && !antesUnreported)
    {
        refuse("Invalid pot size/winnings for hand #" + handNo);
        return false;
    }

    // A pot that nobody won: the text was cut before its winners (the pot
    // would otherwise be taken for rake whole).
    bool anyWinner = m_cashedOut;
    for (int i = 0; i < n && !anyWinner; ++i)
        anyWinner = players.access(i).won > 0.001;
    if (!anyWinner && m_pot > 0.001)
    {
        refuse("Invalid pot size/winnings for hand #" + handNo + " (pot: " + money(m_pot) + "; no winner)");
        return false;
    }

    // 7. The reported pot.
    double p = pot;
    const double r = rake;
    double k = 0;
    bool checkRake = true;
    if (p <= 0.001)
    {
        k = m_pot - m_hand.pot;
        mismatch = true;
    }
    else
    {
        if (adjusted && std::trunc(p * 100) != std::trunc(m_pot * 100))
            p -= m_uncalled;
        const double d = m_pot - p;
        if (std::fabs(d - r) < 0.001)
        {
            p += r;
            mismatch = false;
        }
        else
            mismatch = std::fabs(d) > 0.001;

        if (!(r > 0))
        {
            k = r;
            mismatch = false;
        }
        else
        {
            const double e = p - m_pot;
            if (e > 0.001)
            {
                // More reported than the players put in.
                const wxString potRefusal = "Invalid pot size for hand #" + handNo + " (calculated pot: " +
                                            money(m_pot) + "; reported pot: " + money(p) + ")";
                int dead = -1;
                for (int i = 0; i < n && dead < 0; ++i)
                    if (players.access(i).blind_type >= 3 && players.access(i).blind_type <= 5)
                        dead = i;
                if (std::fabs(e - r) < 0.001)
                {
                    k = 0;
                    checkRake = false;
                }
                else if (dead >= 0)
                {
                    double bb = 0;
                    for (int i = 0; i < n; ++i)
                    {
                        if (players.access(i).blind_type == 2)
                        {
                            bb = players.access(i).blinds_posted;
                            break;
                        }
                    }
                    if (e == bb)
                    {
                        player_info& q = players.access(dead);
                        q.blinds_posted += bb;
                        q.preflop_bet += bb;
                        q.preflop_total += bb;
                        q.committed += bb;
                    }
                    else
                        shareAmongWinners(players, -e);
                    k = r;
                }
                else if (antesUnreported)
                {
                    // The site left the antes out: post the missing part as
                    // equal antes of every participant and start again.
                    Array<wxString> participants;
                    for (int i = 0; i < n; ++i)
                        if (!tookNoPart(players.access(i)))
                            participants.append(players.access(i).name);
                    const double per =
                        participants.getSize() > 0
                            ? ((adjusted ? m_uncalled : 0) + p - m_pot) / participants.getSize()
                            : 0;
                    if (per > 0 && static_cast<long long>(std::trunc(per + 0.001)) % 5 == 0 &&
                        m_handEndDepth == 0)
                    {
                        for (int i = 0; i < participants.getSize(); ++i)
                            onAntePost(participants.access(i), per);
                        m_handEndDepth += 1;
                        handEndRun(p, r, adjusted);
                        return false;
                    }
                    refuse(potRefusal);
                    return false;
                }
                else
                {
                    refuse(potRefusal);
                    return false;
                }
            }
            else
            {
                const double g = m_pot - p;
                if (g > 0.001)
                    shareAmongWinners(players, g);
                k = r;
            }
        }
    }

    // 8. The rake must lie in its range.
    if (checkRake)
    {
        bool acceptable = k >= -0.001 && k <= 20;
        if (k > 20 && (r > 20 || hasFlag(m_flags, HandHistory::FLAG_ALLOW_LARGE_RAKE)))
            acceptable = true;
        if (!acceptable)
        {
            int dropped = -1;
            if (hasFlag(m_flags, HandHistory::FLAG_DROP_POSTS_FOR_RAKE))
            {
                for (int i = 0; i < n && dropped < 0; ++i)
                {
                    const player_info& q = players.access(i);
                    if (std::fabs(k + q.blinds_posted + q.antes_posted) < 0.001)
                        dropped = i;
                }
            }
            if (dropped < 0)
            {
                refuse("Invalid pot size/winnings for hand #" + handNo + " (calculated pot: " + money(m_pot) +
                       "; reported winnings: " + money(m_hand.pot) + ")");
                return false;
            }
            player_info& q = players.access(dropped);
            m_pot -= q.blinds_posted + q.antes_posted;
            q.blinds_posted = q.antes_posted = q.preflop_bet = q.preflop_total = q.won = q.committed = 0;
            q.preflop_rounds.refDec();
            k = 0;
        }
    }

    // 9. Stacks.
    for (int i = 0; i < n; ++i)
    {
        const player_info& q = players.access(i);
        if (!hasFlag(m_flags, HandHistory::FLAG_NO_STACK_CHECK) && q.preflop_rounds.getSize() > 0 &&
            q.chips > 0.001 && q.chips - q.committed < -0.0001)
        {
            refuse("Invalid stack: " + q.name);
            return false;
        }
        if (hasFlag(m_flags, HandHistory::FLAG_CHIP_CHECKSUM) && q.chips_after > 0.001 && q.chips > 0.001 &&
            std::fabs(q.chips - q.committed + q.won - q.chips_after) > 0.001)
        {
            refuse(wxString::Format("Player chip checksum %s - bef:%.2f - bet:%.2f + won:%.2f != after:%.2f", q.name,
                                    q.chips, q.committed, q.won, q.chips_after));
            return false;
        }
    }

    // 10. Rake on a hand that ended before the flop.
    if (hasFlag(m_flags, HandHistory::FLAG_ALLIN_AMOUNT_GIVEN) && k > 0.001 && m_hand.flop1.empty())
    {
        refuse(wxString::Format("Preflop Rake: %.2f", k));
        return false;
    }

    m_hand.pot = m_pot;
    m_hand.rake = k;
    return true;
}
