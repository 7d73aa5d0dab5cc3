// The betting half of the hand model: posts, street actions, uncalled bets
// and the end of the action. Every site's amounts are brought to one model:
// per player and street the live bet and the total put in, the pot, and one
// round_info per action.
#include "HandModel/HandHistoryDatabase.h"
#include "HandModel/HandHistoryDatabaseDetail.h"

#include "Foundation/TextUtil.h"

#include <cmath>

using namespace handmodel;

namespace
{
// Flag words are tested as unsigned because streetAction receives them as a signed int, where a
// negative value means "keep the hand's own flags".
bool hasFlag(unsigned flags, unsigned bit)
{
    return (flags & bit) != 0;
}

// Looks for blind_type 6, which onBlindPostStraddle sets. streetAction needs it to tell whether
// the big blind still has something to call when nobody has raised.
bool straddlePosted(const Array<HandHistoryDatabase::player_info>& players)
{
    for (int i = 0; i < players.getSize(); ++i)
        if (players.access(i).blind_type == 6)
            return true;
    return false;
}
} // namespace

// Limits a post to what the player has left: with a stack of 5 and 1 already committed, a post of
// 10 counts as 4. No limit applies when the stack is zero, or when FLAG_STACK_AFTER_POSTS says the
// stack was given after the posts; the post handlers then add the post back to chips to rebuild
// the starting stack.
double HandHistoryDatabase::blindCap(const player_info& p, double amount) const
{
    if (p.chips >= 0.001 && !hasFlag(m_flags, HandHistory::FLAG_STACK_AFTER_POSTS))
        return std::min(amount, p.chips - p.committed);
    return amount;
}

namespace {

// A player's round on a street: most players act once or twice on a street,
// so a street's first round gets room for two, not the ten a list starts
// with (a hand holds a list per player and street, and each is copied,
// kept and freed with the hand).
void appendRound(Array<HandHistoryDatabase::round_info>& rounds, const HandHistoryDatabase::round_info& round)
{
    // Only a list that has no storage yet is replaced, so rounds already recorded are never lost
    // here.
    if (rounds.getCapacity() == 0)
        rounds = Array<HandHistoryDatabase::round_info>(0, 2);
    rounds.append(round);
}

} // namespace

// Refuses NaN, infinities and negative amounts. With stopNow the error goes out at once; otherwise
// it waits in m_invalidAction, where the first problem found is kept and later ones do not
// overwrite it. Callers must leave on false before they touch any total.
bool HandHistoryDatabase::validAmount(const wxString& name, double amount, bool stopNow)
{
    if (std::isfinite(amount) && amount >= 0)
        return true;
    const wxString text = name + " invalid amount (Hand #" + m_hand.hand_no + ")";
    if (stopNow)
        errorMessage(text);
    else if (m_invalidAction.empty())
        m_invalidAction = text;
    return false;
}

// Gives a poster a round without an action, so that he counts as having taken part: onActionEnd
// takes players with no pre-flop round out of m_inHand. onlyWhenNone keeps a player who posts
// twice from getting a second such round, which would break the single-round test for "no decision
// yet" in streetAction.
void HandHistoryDatabase::appendPostRound(player_info& p, bool onlyWhenNone, bool allin)
{
    if (onlyWhenNone && p.preflop_rounds.getSize() > 0)
        return;
    round_info r;
    r.allin = allin;
    appendRound(p.preflop_rounds, r);
}

// Moves all the totals a live post touches together. preflop_bet is what counts toward the call,
// while preflop_total also holds antes and dead money, so the two may differ later.
void HandHistoryDatabase::postLive(player_info& p, double a)
{
    p.blinds_posted += a;
    p.preflop_bet += a;
    p.preflop_total += a;
    p.committed += a;
    m_pot += a;
}

// Must run after the post is in committed and after chips has been corrected for
// FLAG_STACK_AFTER_POSTS, because the all-in mark comes from comparing the two.
void HandHistoryDatabase::postDone(player_info& p, const wxString& type, double a)
{
    appendPostRound(p, true, std::fabs(p.chips - p.committed) < 0.001);
    // The action texts are written only for a model that builds the XML.
    if (m_buildXml)
        appendXml(wxString::Format("<Action street=\"PreFlop\" player=\"%s\" type=\"%s\" amount=\"%.2f\"/>",
                                   xmlAttr(p.name), type, a));
}

void HandHistoryDatabase::onBlindPostSmall(const wxString& name, double amount)
{
    const int index = eventPlayer(name);
    if (index < 0 || !validAmount(name, amount, true))
        return;
    player_info& p = playerAt(index);
    const double a = blindCap(p, amount);
    // Set before the early return, so a player with nothing left to post is still known as the
    // small blind.
    p.blind_type = 1;
    if (a < 0.001)
        return;
    postLive(p, a);
    if (a > m_bet)
    {
        m_bet = a;
        m_lastRaise = a;
    }
    m_uncalled = a;
    m_lastPost = a;
    // Until a bigger post or a raise arrives, the small blind is the one who would get an
    // unmatched amount back.
    if (m_aggressor == -1)
    {
        m_aggressor = index;
        m_blindAggressor = true;
    }
    if (hasFlag(m_flags, HandHistory::FLAG_STACK_AFTER_POSTS))
        p.chips += a;
    m_hand.small_blind = a;
    postDone(p, L"Post SB", a);
}

void HandHistoryDatabase::onBlindPostBig(const wxString& name, double amount)
{
    const int index = eventPlayer(name);
    if (index < 0 || !validAmount(name, amount, true))
        return;
    player_info& p = playerAt(index);
    const double a = blindCap(p, amount);
    // Taken before postLive changes the totals. processAction uses it when the small blind
    // completes past a big blind that is all-in for less.
    m_bbAllin = (p.chips - p.antes_posted - a) < 0.001;
    // Added rather than assigned: a player who already has type 1 from a small blind ends with 3
    // and so is not taken for a plain big blind of type 2.
    p.blind_type += 2;
    if (a < 0.001)
        return;
    postLive(p, a);

    // The highest blind posted by anyone else is the level this post has to beat. With a small
    // blind of 1 and a big blind of 2, m_lastRaise becomes 1.
    double top = 0;
    for (int i = 0; i < m_hand.players.getSize(); ++i)
        if (i != index)
            top = std::max(top, m_hand.players.access(i).blinds_posted);
    m_lastRaise = a - top;

    // The normal case makes the big blind the level and the aggressor. With blinds of 1 and 2,
    // m_uncalled goes from 1 to 2 - 1 = 1, the part that returns to the big blind if nobody calls.
    if (a >= top && (std::fabs(a + p.antes_posted - p.chips) >= 0.001 || m_lastPost - a <= 0.001))
    {
        m_aggressor = index;
        m_blindAggressor = true;
        m_bet = a;
        m_uncalled = m_uncalled == 0 ? a : a - m_uncalled;
    }
    else
    {
        // A short big blind: the small blind's post stays the level.
        m_lastRaise = m_lastPost - a;
        // With a small blind of 1 and a big blind all-in for 0.4, the level stays 1, the small
        // blind stays the aggressor, and 1 - 0.4 = 0.6 of his post is unmatched.
        m_uncalled = m_uncalled != 0 ? m_uncalled - a : a;
    }
    if (hasFlag(m_flags, HandHistory::FLAG_STACK_AFTER_POSTS))
        p.chips += a;
    m_hand.big_blind = a;
    p.posted_bb = true;
    postDone(p, L"Post BB", a);
}

// Splits a post into a live part, which counts toward the call, and a dead part, which only feeds
// the pot. The split is measured against the first player with blind_type 2, so the big blind has
// to be posted before this event; with none found, bb stays 0 and a positive post is wholly dead.
void HandHistoryDatabase::onBlindPostDead(const wxString& name, double amount)
{
    const int index = eventPlayer(name);
    if (index < 0 || !validAmount(name, amount, true))
        return;
    player_info& p = playerAt(index);
    const double a = blindCap(p, amount);
    double bb = 0;
    for (int i = 0; i < m_hand.players.getSize(); ++i)
    {
        if (m_hand.players.access(i).blind_type == 2)
        {
            bb = m_hand.players.access(i).blinds_posted;
            break;
        }
    }
    double dead = 0;
    // With a big blind of 2, a post of 2 is all live (type 4), a post of 3 has 1 dead and 2 live
    // (type 5), and a post of 1 is all dead (type 3). A player who already had a blind type gets 5
    // in each case.
    if (a == bb)
    {
        p.blind_type = p.blind_type == 0 ? 4 : 5;
    }
    else if (a > bb)
    {
        p.blind_type = 5;
        dead = a - bb + 1e-9;
    }
    else
    {
        p.blind_type = p.blind_type == 0 ? 3 : 5;
        dead = a;
    }
    p.blinds_posted += a;
    p.preflop_total += a;
    p.committed += a;
    // Only the live part goes into preflop_bet, while the totals above took the whole post. A type
    // 3 post becomes live after all when FLAG_DEAD_SMALL_LIVE is set.
    p.preflop_bet += a - dead;
    if (hasFlag(m_flags, HandHistory::FLAG_DEAD_SMALL_LIVE) && p.blind_type == 3)
        p.preflop_bet = a;
    // The two flags differ in what the reported stack already lacks: just the dead part, or the
    // whole post. Only that much is added back to get the starting stack.
    if (hasFlag(m_flags, HandHistory::FLAG_STACK_AFTER_DEAD))
        p.chips += dead;
    else if (hasFlag(m_flags, HandHistory::FLAG_STACK_AFTER_POSTS))
        p.chips += a;
    m_pot += a;
    // m_bet and m_aggressor stay as the blinds left them, but the unmatched amount of the blinds
    // no longer stands once further money has been posted.
    m_uncalled = 0;
    m_lastRaise = 0;
    postDone(p, L"Post DB", a);
}

void HandHistoryDatabase::onBlindPostStraddle(const wxString& name, double amount)
{
    const int index = eventPlayer(name);
    if (index < 0 || !validAmount(name, amount, true))
        return;
    player_info& p = playerAt(index);
    const double a = blindCap(p, amount);
    if (a < 0.001)
        return;
    p.blind_type = 6;
    postLive(p, a);
    // Above the level it raises it as a blind: the blinds stay the only
    // aggressors (nobody faces a raise yet) and, when nobody calls, the part
    // above the level before it goes back to him.
    if (p.preflop_bet > m_bet + 0.001)
    {
        // The step must be taken before m_bet is overwritten. With a big blind of 2 and a straddle
        // to 4, m_lastRaise and m_uncalled become 2 and the level becomes 4.
        m_lastRaise = p.preflop_bet - m_bet;
        m_uncalled = m_lastRaise;
        m_bet = p.preflop_bet;
        m_aggressor = index;
        m_blindAggressor = true;
    }
    if (hasFlag(m_flags, HandHistory::FLAG_STACK_AFTER_POSTS))
        p.chips += a;
    postDone(p, L"Post Straddle", a);
}

void HandHistoryDatabase::onAntePost(const wxString& name, double amount)
{
    const int index = eventPlayer(name);
    if (index < 0 || !validAmount(name, amount, true))
        return;
    player_info& p = playerAt(index);
    // A player whose posts already took his whole stack cannot pay an ante as well, so it counts
    // as 0: stack 10, committed 10, ante 1. The test chips > amount keeps the ante of a player
    // whose stack reads 0.
    if (!hasFlag(m_flags, HandHistory::FLAG_ANTES_UNREPORTED) &&
        !hasFlag(m_flags, HandHistory::FLAG_STACK_AFTER_POSTS) && p.chips > amount && p.chips - p.committed == 0)
        amount = 0;
    p.antes_posted += amount;
    p.preflop_total += amount;
    p.committed += amount;
    // Normally an ante stays out of preflop_bet, since it does not lower what the player has to
    // call; it does only where the hand's flags say antes are live.
    if (hasFlag(m_flags, HandHistory::FLAG_ANTE_LIVE))
        p.preflop_bet += amount;
    if (hasFlag(m_flags, HandHistory::FLAG_STACK_AFTER_POSTS))
        p.chips += amount;
    m_pot += amount;
    // An ante that takes the last chip adds an all-in round even when the player already has one,
    // because the earlier round does not carry that mark.
    if (std::fabs(p.chips - p.committed) < 0.001)
        appendPostRound(p, false, true);
    if (m_buildXml)
        appendXml(wxString::Format("<Action street=\"PreFlop\" player=\"%s\" type=\"Post Ante\" amount=\"%.2f\"/>",
                                   xmlAttr(name), amount));
}

// The four street events share one path; the number passed on selects the player's bet, total,
// stack and rounds for that street.
void HandHistoryDatabase::onPreflopAction(const wxString& name, HandHistory::e_action kind, double amount, bool allIn,
                                          int flags)
{
    streetAction(0, name, kind, amount, allIn, flags);
}

void HandHistoryDatabase::onFlopAction(const wxString& name, HandHistory::e_action kind, double amount, bool allIn,
                                       int flags)
{
    streetAction(1, name, kind, amount, allIn, flags);
}

void HandHistoryDatabase::onTurnAction(const wxString& name, HandHistory::e_action kind, double amount, bool allIn,
                                       int flags)
{
    streetAction(2, name, kind, amount, allIn, flags);
}

void HandHistoryDatabase::onRiverAction(const wxString& name, HandHistory::e_action kind, double amount, bool allIn,
                                        int flags)
{
    streetAction(3, name, kind, amount, allIn, flags);
}

// Brings one action to the model's terms in a fixed order: normalise kind and amount, let
// processAction update the hand's level, pot and aggressor, then update the player's own totals
// and store the round. Amounts are increments for calls and street totals for bets and raises by
// the time the player's totals change.
void HandHistoryDatabase::streetAction(int s, const wxString& name, int kind, double amount, bool allIn, int flags)
{
    const int index = eventPlayer(name);
    if (index < 0)
        return;
    player_info& p = playerAt(index);
    m_actionStreet = s;

    // The parser's flags hold for this action alone, and FLAG_CALL_AUTO may change them further
    // below. Every way out of this method must therefore put the saved word back, or the next
    // action would be read by the wrong rules.
    const unsigned saved = m_flags;
    if (flags >= 0)
        m_flags = static_cast<unsigned>(flags);

    // Money moved by an action the parser could not name, a kind outside the
    // known ones or a negative amount cannot be counted: the hand is refused
    // at its end.
    if (kind < 0 || kind > 7 || (kind == HandHistory::unknown && amount > 0.001))
    {
        if (m_invalidAction.empty())
            m_invalidAction = name + " unknown action (Hand #" + m_hand.hand_no + ")";
        m_flags = saved;
        return;
    }
    if (!validAmount(name, amount, false))
    {
        m_flags = saved;
        return;
    }

    if (s > 0)
    {
        m_streetActions += 1;
        // Drops what the street before left behind. Without clearing m_lastActor, a player who
        // closed one street could not call or raise as the first to act on the next. Pre-flop is
        // left out because the posts have just set m_lastRaise and m_uncalled.
        if (m_streetActions == 1)
        {
            m_lastRaise = 0;
            m_uncalled = 0;
            m_lastActor = -1;
        }
    }
    // Worked out at the player's first action on the street and then kept, so later folds and bets
    // do not change it.
    if (effectiveStack(p, s) <= 0.001)
        effectiveStack(p, s) = getEffectiveStack(index, s);

    if (kind == HandHistory::call)
    {
        // Decides for each call whether the text gave a total or an increment. At a level of 6
        // with 2 already in, "6" equals the level and is a total, leaving 4 to add; "4" does not
        // and is taken as the increment.
        if (hasFlag(m_flags, HandHistory::FLAG_CALL_AUTO))
        {
            if (std::fabs(m_bet - amount) < 0.001)
                m_flags |= HandHistory::FLAG_CALL_TO;
            else
                m_flags &= ~static_cast<unsigned>(HandHistory::FLAG_CALL_TO);
        }
        if (hasFlag(m_flags, HandHistory::FLAG_CALL_TO))
            amount -= streetBet(p, s);
    }

    // Handled after the call-to step because the amount set here is already an increment. When
    // nothing is left there is no money to move, so only the all-in mark of his last round on the
    // street is updated.
    if (kind == 7)
    {
        if (p.chips <= p.committed)
        {
            Array<round_info>& list = rounds(p, s);
            if (list.getSize() > 0)
                list.access(list.getSize() - 1).allin = allIn;
            m_flags = saved;
            return;
        }
        kind = HandHistory::call;
        amount = p.chips - p.committed;
    }

    // x is what the player still has behind. The reported amount stands in for it when the stack
    // reads 0 or equals just his antes and blinds.
    if (kind == HandHistory::allin)
    {
        double x = amount;
        if (p.chips != 0 && std::fabs(p.chips - (p.antes_posted + p.blinds_posted)) >= 0.001)
            x = p.chips - p.committed;
        if ((s == 1 || s == 2) && x < 0 && streetTotal(p, s) == 0)
        {
            errorMessage("Player chip-count does not make sense (Hand #" + m_hand.hand_no + ", Player " + name +
                         ")");
            m_flags = saved;
            return;
        }
        kind = preprocessAllin(name, amount, x, streetBet(p, s), streetTotal(p, s), saved);
        // Pre-flop, the street total may include a dead ante, which must not be part of a raise-to
        // amount. With a stack of 100, an ante of 1 and a blind of 2, x is 97 and the raise is to
        // 97 + 3 - 1 = 99.
        if (s == 0 && kind == HandHistory::raise && !hasFlag(m_flags, HandHistory::FLAG_ALLIN_AMOUNT_GIVEN))
        {
            amount = x;
            if (!hasFlag(m_flags, HandHistory::FLAG_RAISE_BY))
                amount = x + p.preflop_total - (hasFlag(m_flags, HandHistory::FLAG_ANTE_LIVE) ? 0 : p.antes_posted);
        }
    }

    // Set before processAction, whose check for actions after a fold looks only at kinds above
    // fold and so lets this one through.
    if (kind == HandHistory::fold)
        p.folded = true;

    if (s == 0)
    {
        // These marks describe the situation the player found, so they have to be read before
        // processAction counts his own action in m_voluntaryOnStreet, m_calls and m_prevBet.
        if (m_voluntaryOnStreet == 0)
        {
            p.unopened_preflop = true;
            if (p.position < 2 || p.blind_type == 1)
                p.steal_opp = true;
        }
        const bool noDecision = p.preflop_rounds.getSize() == 0 ||
                                (p.preflop_rounds.getSize() == 1 && p.preflop_rounds.access(0).action == 0);
        if (noDecision && m_calls == 0 && m_prevBet == 0)
            p.unopened_action = true;
    }

    round_info r;
    // There is no pre-flop field for the first actor, so the reference needs a throwaway variable
    // to bind to.
    bool preflopFirst = false;
    bool& first = s == 1 ? p.flop_first : s == 2 ? p.turn_first : s == 3 ? p.river_first : preflopFirst;
    // Gets the player's street bet as it was before this action, and may change kind and amount
    // through the references, such as a raise below the level that turns into a call. Everything
    // after this line relies on the changed values.
    processAction(r, streetBet(p, s), effectiveStack(p, s), index, kind, amount, allIn, first, false);

    if (s == 0)
    {
        if ((p.blind_type == 1 || p.blind_type == 2) && m_bet > m_hand.big_blind && m_aggressor >= 0 &&
            m_aggressor < m_hand.players.getSize() && m_calls == 0)
        {
            const player_info& raiser = m_hand.players.access(m_aggressor);
            if (raiser.steal_attempt)
            {
                p.blind_defense_opp = true;
                if (kind == HandHistory::fold)
                    p.blind_folded_to_steal = true;
            }
            else if (raiser.raised_unopened && p.faced_raiser_seat == 0)
            {
                // Decided at hand end, once the seats that took no part are
                // out of the positions.
                p.faced_raiser_seat = raiser.seat;
                p.folded_to_raiser = kind == HandHistory::fold;
            }
        }
    }
    else if (kind == HandHistory::bet && index == m_preflopRaiser)
    {
        // A chain of continuation bets: a turn bet counts only if the pre-flop raiser bet or
        // raised last on the flop and m_cbetFlop is set, and a river bet needs the same of the
        // turn. processAction reads these marks for the players who act afterwards.
        if (s == 1)
            m_cbetFlop = true;
        else
        {
            const round_info* before = lastRound(p, s - 1);
            const bool aggressive =
                before && (before->action == HandHistory::bet || before->action == HandHistory::raise);
            if (s == 2 && aggressive && m_cbetFlop)
                m_cbetTurn = true;
            if (s == 3 && aggressive && m_cbetTurn)
                m_cbetRiver = true;
        }
    }

    if (amount > 0.001)
    {
        if (s == 0 && kind == HandHistory::call)
        {
            // A limp: the player's first voluntary money, a call of the
            // blinds before anyone raised. What he posted does not decide
            // it: a small blind (live, or dead, which puts nothing toward
            // the call) still has an amount to call; a player whose live
            // blind is the big blind (in turn or out of turn) calls only a
            // raise, unless a straddle raised the blinds' level above it.
            const bool liveBig =
                (p.blind_type == 2 || p.blind_type == 4 || p.blind_type == 5) && !straddlePosted(m_hand.players);
            bool voluntaryBefore = false;
            // The current round is not in the list yet, since it is appended at the end of this
            // method, so this sees earlier actions only.
            for (int k = 0; k < p.preflop_rounds.getSize(); ++k)
                voluntaryBefore = voluntaryBefore || p.preflop_rounds.access(k).called ||
                                  p.preflop_rounds.access(k).aggressive;
            if (m_blindAggressor && !liveBig && !voluntaryBefore)
                p.limped = true;
            p.preflop_bet += amount;
            p.preflop_total += amount;
            p.committed += amount;
        }
        else if (s == 0)
        {
            // A bet or raise replaces the old live bet and leaves antes and dead money in the
            // total. With an ante of 1 and a blind of 2, a raise to 10 takes preflop_total from 3
            // to 3 - 2 + 10 = 11. An increment is first turned into such a total.
            if (hasFlag(m_flags, HandHistory::FLAG_RAISE_BY))
                amount += p.preflop_bet;
            p.committed -= p.preflop_bet;
            p.preflop_total -= p.preflop_bet;
            p.committed += amount;
            p.preflop_total += amount;
            p.preflop_bet = amount;
            if (p.steal_opp)
                p.steal_attempt = true;
            if (p.unopened_preflop)
                p.raised_unopened = true;
        }
        else if (kind == HandHistory::call)
        {
            streetBet(p, s) += amount;
            streetTotal(p, s) += amount;
            p.committed += amount;
        }
        else
        {
            if (hasFlag(m_flags, HandHistory::FLAG_RAISE_BY))
                amount += streetBet(p, s);
            p.committed -= streetBet(p, s);
            p.committed += amount;
            streetBet(p, s) = amount;
            streetTotal(p, s) = amount;
        }
        // Having the whole stack in makes the round all-in even when the text did not say so.
        if (std::fabs(p.committed - p.chips) < 0.001)
        {
            r.allin = true;
            if (s == 0)
                m_allinOnStreet = true;
        }
    }

    appendRound(rounds(p, s), r);
    m_flags = saved;
    if (m_buildXml)
        appendXml(wxString::Format("<Action street=\"%s\" player=\"%s\" type=\"%s\" amount=\"%.2f\" allin=\"%s\"/>",
                                   streetWord(s), xmlAttr(name), actionWord(kind), amount, allIn ? "true" : "false"));
}

// Turns an all-in into a bet, raise or call by comparing the street total it makes with the level.
// With 2 in and 30 behind, the total is 32: at a level of 10 it is a raise, at 0 a bet, and at 40
// a call of 30. A total equal to the level is a call.
int HandHistoryDatabase::preprocessAllin(const wxString& name, double& amount, double x, double streetBet,
                                         double streetTotal, unsigned savedFlags)
{
    if (x < 0 && streetTotal == 0)
    {
        m_invalidAction =
            "Player all-in chip count validation error (Hand #" + m_hand.hand_no + ", Player " + name + ")";
        m_flags = savedFlags;
        return HandHistory::allin;
    }
    // With this flag the reported amount is the street total itself, so a call has to subtract
    // what is already in: 32 given with 2 in is a call of 30.
    const bool given = hasFlag(m_flags, HandHistory::FLAG_ALLIN_AMOUNT_GIVEN);
    double total;
    if (given)
        x = total = amount;
    else
        total = x + streetBet;
    if (m_bet < total)
    {
        if (m_bet != 0)
        {
            if (!given)
                amount = hasFlag(m_flags, HandHistory::FLAG_RAISE_BY) ? x : x + streetTotal;
            return HandHistory::raise;
        }
        amount = x;
        return HandHistory::bet;
    }
    amount = given ? x - streetBet : x;
    if (amount < 0.001)
        m_flags = savedFlags;
    return HandHistory::call;
}

// Fills the round with the situation before the action, then applies the action to the state of
// the whole hand. a is the player's street bet so far and b his effective stack for the street.
// The player's own totals are left to streetAction.
void HandHistoryDatabase::processAction(round_info& r, double a, double b, int i, int& kind, double& amount,
                                        bool allin, bool& first, bool repeat)
{
    player_info& p = playerAt(i);
    const int s = m_actionStreet;

    // The order checks are skipped on a repeat, because the first pass has already made this
    // player m_lastActor and his converted call would be refused as a second action in a row.
    if (!repeat && m_invalidAction.empty())
    {
        if (p.folded && kind > HandHistory::fold)
        {
            m_invalidAction = p.name + " post-fold action (Hand #" + m_hand.hand_no + ")";
            return;
        }
        if ((kind == HandHistory::raise || kind == HandHistory::call) && m_lastActor == i)
        {
            m_invalidAction = p.name + " invalid raise (Hand #" + m_hand.hand_no + ")";
            return;
        }
        if (kind != 0)
            m_lastActor = i;
    }

    // m_prevBet is the level that the last bet or raise went over. With 2 there, a reported bet of
    // 5 becomes a raise to 7.
    if (hasFlag(m_flags, HandHistory::FLAG_BET_AS_RAISE) && kind == HandHistory::bet && m_prevBet > 0.001)
    {
        kind = HandHistory::raise;
        amount += m_prevBet;
    }
    // The amount this action brings the player to; a raise given as an
    // increment is counted from what he already has in on the street.
    double total = amount;

    r.action = kind;
    r.pot_before = m_pot;
    double level = m_bet;
    // What the player cannot match is left out of the odds. With a bet of 50, an effective stack
    // of 30, 10 already in and a pot of 70, the level is 30, the call 20 and the pot 70 - 20 = 50.
    if (b <= m_bet)
        level = b;
    if (b < m_bet)
        r.pot_before = m_pot - (m_bet - b);
    r.to_call = level - a;
    r.bet_faced = level;

    // All these marks are taken before the counters change below. The first bet of a later street
    // leaves m_prevBet at 0 and so is no raise, while an opening raise pre-flop sets it to the
    // blind level. One raise so far therefore offers a 3-bet, two mean a 3-bet is faced.
    r.faced_raise = m_prevBet != 0;
    r.faced_raise_callers = r.faced_raise && m_callsSinceRaise > 0;
    r.squeeze_opp = m_raises == 1 && m_callsSinceRaise > 0;
    r.faced_3bet = m_raises == 2;
    r.faced_4bet = m_raises > 2;
    if (i != m_preflopRaiser && m_raises == 0)
        r.faced_cbet = s == 1 ? m_cbetFlop : s == 2 ? m_cbetTurn : s == 3 ? m_cbetRiver : false;
    r.squeeze_def_opp = s == 0 && m_squeezed && m_prevBet <= p.preflop_bet;
    r.acting_after_aggressor = m_bet > 0.001 && p.position < m_aggressorPosition;
    // Depends on to_call and bet_faced having been filled above.
    const bool canRaise = canPlayerRaise(r, p);
    r.opp_3bet = m_raises == 1 && canRaise;
    r.opp_4bet = m_raises > 1 && canRaise;
    r.callers_before = m_calls;
    r.aggressor_seat = m_aggressor >= 0 && m_aggressor < m_hand.players.getSize()
                           ? m_hand.players.access(m_aggressor).seat
                           : 0;
    r.open_opp = m_voluntaryOnStreet == 0;
    const double posted = s == 0 ? p.blinds_posted : 0;
    r.call_puts_allin = p.chips - (m_bet - (p.committed - posted)) < 0.001;
    if (m_allinOnStreet)
        r.allin_on_street = true;

    m_actionsOnStreet += 1;
    if (m_actionsOnStreet == 1)
        first = true;

    if (m_voluntaryOnStreet == 0 && (s == 2 || s == 3))
    {
        // Finds a player who checked and then only called on the street before, since added is
        // filled only by bets and raises. If he now opens the betting, the bet branch below
        // records it as a donk bet.
        Array<round_info>& before = rounds(p, s - 1);
        if (before.getSize() == 2 && before.access(0).action == HandHistory::check && before.access(1).added == 0)
        {
            if (s == 2)
                p.turn_donk_opp = true;
            else
                p.river_donk_opp = true;
        }
    }

    if (kind == HandHistory::fold)
    {
        r.folded_here = true;
        m_inHand -= 1;
    }
    else if (kind == HandHistory::check)
    {
        r.checked = true;
    }
    else if (kind == HandHistory::call)
    {
        r.called = true;
        r.call_amount = amount;
        // How much of the last raise this call leaves unmatched. After a raise from 6 to 20, an
        // all-in for a total of 12 leaves 8. A total of 4 leaves 14 rather than 16, because only
        // the part above the earlier level can go back.
        const double shortfall = m_bet - std::max(m_prevBet, amount + a);
        if (m_lastRaise > 0.001 && shortfall > 0.001)
        {
            // The best call decides, so the smallest shortfall is kept: after 8, a caller who
            // reaches 15 brings it down to 5. A full call clears both m_uncalled and m_lastRaise
            // in the other branch, and later short calls then leave nothing to return.
            if (shortfall < m_uncalled || m_uncalled == 0)
            {
                m_uncalled = shortfall;
                m_shortCaller = i;
            }
            else if (allin && hasFlag(m_flags, HandHistory::FLAG_ALLIN_CALL_UNCALLED))
            {
                m_uncalled = amount;
                m_shortCaller = i;
            }
        }
        else
        {
            // The first full caller is kept together with the aggressor he called, before
            // m_aggressor can change. onActionEnd uses both to find floats on the next street.
            if (m_calls == 0)
            {
                if (s == 1)
                {
                    p.flop_first_caller = true;
                    p.flop_called_aggressor = m_aggressor;
                }
                else if (s == 2)
                {
                    p.turn_first_caller = true;
                    p.turn_called_aggressor = m_aggressor;
                }
            }
            if (amount - m_bet <= 0.001)
            {
                // With a small blind of 1 and a big blind all-in for 1.5, a completion to 2 goes
                // 0.5 past the level. That part is unmatched and would return to the small blind,
                // so he becomes the aggressor.
                if (s == 0 && m_bbAllin && m_calls == 0 && p.blind_type == 1 && amount + a > m_bet)
                {
                    // The small blind completes past a short all-in big blind.
                    m_uncalled = amount + a - m_bet;
                    m_aggressor = i;
                }
                else
                {
                    m_lastRaise = 0;
                    m_uncalled = 0;
                }
            }
            else
            {
                // A call of more than the level raises the level for those behind. With a big
                // blind all-in for 1.2, a call of 2 makes the level 2 and leaves 0.8 unmatched
                // until someone else matches it.
                m_uncalled = amount - m_bet;
                m_bet = amount;
                m_aggressor = i;
                m_lastRaise = amount;
            }
        }
        if (m_voluntaryOnStreet == 0)
            r.opened = true;
        m_voluntaryOnStreet += 1;
        m_calls += 1;
        if (m_raises != 0)
            m_callsSinceRaise += 1;
    }
    else if (kind == HandHistory::bet || kind == HandHistory::raise)
    {
        const int previousAggressor = m_aggressor;
        if (hasFlag(m_flags, HandHistory::FLAG_RAISE_BY) && kind == HandHistory::raise)
            total += a;
        if (total < m_bet)
        {
            // A bet or raise to less than the level is a call of the difference.
            kind = HandHistory::call;
            // At a level of 10 with 2 already in, a "raise" to 8 becomes a call of 6. The round is
            // filled again by the repeated pass, and nothing of the raise has been applied yet.
            amount = total - a;
            processAction(r, a, b, i, kind, amount, allin, first, true);
            return;
        }
        m_lastRaise = total - m_bet;
        m_aggressor = i;
        m_blindAggressor = m_blindAggressor && m_hand.street == 0 && (p.blind_type == 1 || p.blind_type == 2);
        m_uncalled = m_lastRaise;
        // The old bet comes out here and the new total goes in at the end: with a pot of 10 and 2
        // already in, a raise to 8 gives 10 - 2 + 8 = 16.
        m_pot -= a;
        r.aggressive = true;
        r.added = total - a;
        r.raised_to = total;
        m_prevBet = m_bet;
        m_bet = total;
        if (m_voluntaryOnStreet == 0)
        {
            r.opened = true;
            if (previousAggressor >= 0 && previousAggressor < m_hand.players.getSize())
            {
                // The player who was the aggressor before this bet is the one who faces the donk
                // bet, which is why his index was saved before m_aggressor changed.
                player_info& g = m_hand.players.access(previousAggressor);
                if (s == 2 && p.turn_donk_opp)
                {
                    g.turn_donk_def_opp = true;
                    p.turn_donk = true;
                }
                else if (s == 3 && p.river_donk_opp)
                {
                    g.river_donk_def_opp = true;
                    p.river_donk = true;
                }
            }
        }
        m_voluntaryOnStreet += 1;
        if (kind == HandHistory::raise)
        {
            // Each pre-flop raise overwrites the one before, so the last raiser remains; the
            // continuation-bet tests compare against him.
            if (m_boardStreet == 0)
            {
                m_preflopRaiser = i;
                m_hand.preflop_raiser = p.name;
            }
            m_raises += 1;
            m_callsSinceRaise = 0;
            if (r.squeeze_opp)
                m_squeezed = true;
            if (m_raises == 2)
                r.made_3bet = true;
            else if (m_raises > 2)
            {
                m_squeezed = false;
                r.made_4bet = true;
            }
        }
        m_aggressorPosition = p.position;
    }

    // Read before the player's own all-in sets the street's mark, so that nobody is shown as
    // facing himself.
    r.faced_allin = m_allinOnStreet;
    r.allin = allin;
    if (allin)
        m_allinOnStreet = true;
    if (kind == HandHistory::bet || kind == HandHistory::raise)
    {
        if (total > 0.001)
            m_pot += total;
    }
    else if (amount > 0.001)
        m_pot += amount;
}

// Tells whether a raise is possible: the player needs more than the level, and at least one
// opponent who has not folded needs chips behind to answer it.
bool HandHistoryDatabase::canPlayerRaise(const round_info& r, const player_info& p)
{
    if (p.chips - p.antes_posted <= r.bet_faced + 0.0001)
        return false;
    const Array<player_info>& players = m_hand.players;
    // A limit text with neither NL nor PL is treated as fixed limit, where after a third raise no
    // more are allowed while more than two players remain. Heads-up there is no such cap.
    if (wxFind(m_hand.limit, "NL", 0) < 0 && wxFind(m_hand.limit, "PL", 0) < 0 && m_raises > 2)
    {
        int live = 0;
        for (int i = 0; i < players.getSize(); ++i)
            if (!players.access(i).folded)
                ++live;
        if (live > 2)
            return false;
    }
    for (int i = 0; i < players.getSize(); ++i)
    {
        const player_info& other = players.access(i);
        if (&other == &p || other.folded)
            continue;
        const double owed = other.uncalled_returned != 0 ? r.to_call : 0;
        if (other.chips - other.committed - owed > 0.001)
            return true;
    }
    return false;
}

// The most the player can win or lose on the street: his own stack or the largest one among
// opponents still in, whichever is smaller, less what went in before. A folded player or an empty
// stack gives 0.
double HandHistoryDatabase::getEffectiveStack(int index, int street)
{
    const Array<player_info>& players = m_hand.players;
    const int n = std::min(players.getSize(), kMaxSeat);
    if (index < 0 || index >= n)
        return 0;
    const player_info& p = players.access(index);
    const double own = p.folded ? 0 : p.chips;
    if (own <= 0.001)
        return 0;
    double largest = 0;
    for (int i = 0; i < n; ++i)
        if (i != index && !players.access(i).folded)
            largest = std::max(largest, players.access(i).chips);
    double e = std::min(own, largest);
    // Pre-flop the blinds are kept in, because the level they are compared with includes them.
    // With stacks of 100 and 60, an ante of 1 and a blind of 2, the result is 60 - (3 - 2) = 59.
    e -= p.committed - (street == 0 ? p.blinds_posted : 0);
    return e;
}

void HandHistoryDatabase::onUncalledBet(const wxString& name, double amount, bool returnNow)
{
    const int index = eventPlayer(name);
    if (index < 0 || !validAmount(name, amount, true))
        return;
    m_uncalled = amount;
    // A return that is only announced is remembered with its receiver and left for settleStreet or
    // onActionEnd to carry out.
    if (!returnNow)
    {
        m_uncalledReportedTo = index;
        return;
    }
    player_info& p = playerAt(index);
    if (m_trackRebuys)
    {
        Array<tourney_place_info>& places = m_tourney.places;
        for (int i = 0; i < places.getSize(); ++i)
        {
            if (places.access(i).name == name)
            {
                places.access(i).tracked_chips += amount;
                break;
            }
        }
    }
    p.committed -= amount;
    m_pot -= amount;
    // The money has gone back here, so a remaining amount would be returned a second time at the
    // end of the street or of the action.
    m_uncalled = 0;
    m_aggressor = index;
    // The returned bet belongs to the latest street on which the player has a live bet, hence the
    // search from the river down.
    for (int s = 3; s >= 0; --s)
    {
        if (streetBet(p, s) > 0)
        {
            streetBet(p, s) -= amount;
            streetTotal(p, s) -= amount;
            break;
        }
    }
}

// Returns the unmatched part of the last bet of a street to its maker when
// the next board card arrives.
void HandHistoryDatabase::settleStreet(int street)
{
    const int g = m_aggressor;
    const double u = m_uncalled;
    Array<player_info>& players = m_hand.players;
    if (m_streetActions < 1 || u <= 0.001 || g < 0 || g >= players.getSize())
        return;
    player_info& aggressor = players.access(g);
    bool giveBack = true;
    // Before the flop nothing goes back when another player has as much in
    // as the aggressor, unless the text itself returns it to him: a total
    // holds a dead blind's dead part, so a dead blind who calls a raise
    // all-in for less may have as much in as the raiser and still leave the
    // raiser's excess unmatched.
    if (street == 0 && m_uncalledReportedTo != g)
    {
        for (int i = 0; i < players.getSize(); ++i)
            if (i != g && players.access(i).preflop_total > aggressor.preflop_total - 0.001)
                giveBack = false;
    }
    if (giveBack)
    {
        aggressor.committed -= u;
        streetTotal(aggressor, street) -= u;
        aggressor.uncalled_returned = u;
        m_pot -= u;
    }
    // When every opponent has folded, has no round on the street or, pre-flop, is all-in, the
    // returned amount is not shown for the aggressor. The committed and pot figures stay reduced.
    if (m_inHand > 1 && hasFlag(m_flags, HandHistory::FLAG_NO_RETURN_UNCONTESTED))
    {
        bool contested = false;
        for (int i = 0; i < players.getSize(); ++i)
        {
            if (i == g)
                continue;
            const round_info* last = lastRound(players.access(i), street);
            if (last && last->action != HandHistory::fold && !(street == 0 && last->allin))
                contested = true;
        }
        if (!contested)
            aggressor.uncalled_returned = 0;
    }
}

// Settles the last street, for which no further board card comes, and then sets the marks that can
// be judged only when all rounds are known.
void HandHistoryDatabase::onActionEnd()
{
    if (m_stopped)
        return;
    Array<player_info>& players = m_hand.players;
    const int n = players.getSize();
    const int street = std::clamp(m_hand.street, 0, 3);

    if (m_streetActions >= 1 && m_uncalled > 0.001 && m_aggressor >= 0 && m_aggressor < n)
    {
        player_info& g = players.access(m_aggressor);
        g.committed -= m_uncalled;
        g.uncalled_returned = m_uncalled;
        m_pot -= m_uncalled;
        // After a bet of 20 and an all-in call of 12, 8 is unmatched while m_lastRaise is still
        // 20. Cutting it to 8 leaves the bettor a street total of 12 instead of 0.
        if (m_allinOnStreet && m_uncalled > 0.001 && m_lastRaise > 0.001 && m_uncalled < m_lastRaise)
            m_lastRaise = m_uncalled;
        streetTotal(g, street) -= m_lastRaise;
        if (street == 0)
        {
            // Players who neither posted nor acted are still counted in m_inHand; the tests below
            // for more than one player must not include them.
            for (int i = 0; i < n; ++i)
                if (players.access(i).preflop_rounds.getSize() == 0)
                    m_inHand -= 1;
        }
        // The same test as at the end of the earlier streets: an aggressor
        // whom nobody contests keeps nothing as returned.
        if (m_inHand > 1 && hasFlag(m_flags, HandHistory::FLAG_NO_RETURN_UNCONTESTED))
        {
            bool contested = false;
            for (int i = 0; i < n; ++i)
            {
                if (i == m_aggressor)
                    continue;
                const round_info* last = lastRound(players.access(i), street);
                if (last && last->action != HandHistory::fold && !(street == 0 && last->allin))
                    contested = true;
            }
            if (!contested)
                g.uncalled_returned = 0;
        }
    }

    if (m_inHand > 1)
    {
        for (int s = 0; s < 4; ++s)
        {
            bool someoneAllin = false;
            for (int i = 0; i < n && !someoneAllin; ++i)
            {
                const round_info* last = lastRound(players.access(i), s);
                someoneAllin = last && last->allin;
            }
            if (!someoneAllin)
                continue;
            for (int i = 0; i < n; ++i)
            {
                Array<round_info>& list = rounds(players.access(i), s);
                if (list.getSize() == 0)
                    continue;
                // Marks players whose last action on a street came before someone else's all-in:
                // they stayed in, faced no all-in and were not all-in themselves.
                round_info& last = list.access(list.getSize() - 1);
                if (!last.allin && !last.faced_allin && last.action != HandHistory::fold)
                    last.allin_after_action = true;
            }
        }
    }

    for (int i = 0; i < n; ++i)
    {
        player_info& p = players.access(i);
        // A float is a single call on the flop followed by a bet on the turn when nothing has to
        // be called. The opportunity is recorded even without the bet. With it, the flop
        // aggressor's first turn round is marked as well, if he has one. The river test below
        // repeats this one street later.
        if (p.flop_first_caller && p.flop_rounds.getSize() == 1 && p.turn_rounds.getSize() >= 1 &&
            p.turn_rounds.access(0).to_call == 0)
        {
            p.turn_float_opp = true;
            if (p.turn_rounds.access(0).added > 0.001)
            {
                p.turn_float = true;
                const int called = p.flop_called_aggressor;
                if (called >= 0 && called < n && players.access(called).turn_rounds.getSize() > 0)
                    players.access(called).turn_rounds.access(0).faced_float = true;
            }
        }
        if (p.turn_first_caller && p.turn_rounds.getSize() == 1 && p.river_rounds.getSize() >= 1 &&
            p.river_rounds.access(0).to_call == 0)
        {
            p.river_float_opp = true;
            if (p.river_rounds.access(0).added > 0.001)
            {
                p.river_float = true;
                const int called = p.turn_called_aggressor;
                if (called >= 0 && called < n && players.access(called).river_rounds.getSize() > 0)
                    players.access(called).river_rounds.access(0).faced_float = true;
            }
        }
    }

    for (int i = 0; i < n; ++i)
    {
        player_info& p = players.access(i);
        for (int s = 1; s <= 3; ++s)
        {
            const round_info* before = lastRound(p, s - 1);
            // A player who came through the street before without folding but did not act on the
            // street in m_boardStreet gets an empty round there, so that he still counts as having
            // seen it.
            if (m_boardStreet == s && before && before->action != HandHistory::fold && rounds(p, s).getSize() == 0)
                appendRound(rounds(p, s), round_info());
        }
    }
    appendXml(L"</HandAction>");
}
