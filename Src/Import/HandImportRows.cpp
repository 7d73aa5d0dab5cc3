// Filling the per-hand rows from a finished hand: the summary, each player's
// detail, combinations and statistics rows. The flags are decided here, once,
// from the marks that the hand model keeps on every action.
#include "Import/HandImportRows.h"

#include "Database/LookupManager.h"
#include "Import/DatabaseVariables.h"

#include <ctime>

namespace
{

typedef HandHistoryDatabase::hand_info hand_info;
typedef HandHistoryDatabase::player_info player_info;
typedef HandHistoryDatabase::round_info round_info;

// Amounts are doubles built up by adding and subtracting, so they are compared with this margin
// and not with exact zero. A leftover of 0.0004 counts as nothing.
const double kEpsilon = 0.001;

// Street 0 is preflop, 1 the flop, 2 the turn, and any other number falls through to the river.
// The result refers into the player, so it must not outlive him.
const Array<round_info>& roundsOf(const player_info& p, int street)
{
    switch (street)
    {
    case 0: return p.preflop_rounds;
    case 1: return p.flop_rounds;
    case 2: return p.turn_rounds;
    default: return p.river_rounds;
    }
}

double totalOf(const player_info& p, int street)
{
    switch (street)
    {
    case 0: return p.preflop_total;
    case 1: return p.flop_total;
    case 2: return p.turn_total;
    default: return p.river_total;
    }
}

double betOf(const player_info& p, int street)
{
    switch (street)
    {
    case 0: return p.preflop_bet;
    case 1: return p.flop_bet;
    case 2: return p.turn_bet;
    default: return p.river_bet;
    }
}

// The position a row shows: 9 the small blind, 8 the big blind, otherwise the
// position index counted from the button.
int rowPosition(const player_info& p)
{
    if (p.blind_type == 1)
        return 9;
    if (p.blind_type == 2)
        return 8;
    return p.position;
}

// Seats may have gaps, so a seat number is not an index into hand.players. Callers must test for
// -1 before they use the result.
int findSeat(const hand_info& hand, int seat)
{
    for (int i = 0; i < hand.players.getSize(); ++i)
        if (hand.players.access(i).seat == seat)
            return i;
    return -1;
}

// The position of the player in a seat, -1 when nobody sits there.
int seatPosition(const hand_info& hand, int seat)
{
    int index = findSeat(hand, seat);
    return index < 0 ? -1 : rowPosition(hand.players.access(index));
}

bool holdem(const hand_info& hand)
{
    return hand.game == L"Holdem";
}

bool tournament(const hand_info& hand)
{
    return hand.table_type == L"Tournament";
}

double percentOfPot(double amount, double pot)
{
    // An empty pot yields 0 and avoids a division by zero. A bet of 50 into 200 gives 25.
    return pot > kEpsilon ? amount / pot * 100.0 : 0;
}

// The response letter of an action: raise, call or fold; 0 for anything else.
char responseLetter(const round_info& r)
{
    // The order of the tests matters if an action carries more than one mark: aggression wins over
    // a call, and a call over a fold. A check has no letter because it answers no bet.
    if (r.aggressive)
        return 'R';
    if (r.called)
        return 'C';
    if (r.folded_here)
        return 'F';
    return 0;
}

// The letters of a street's actions for the action lookup: F fold, X check,
// C call, B bet, R raise; posts add nothing.
wxString actionLetters(const Array<round_info>& rounds)
{
    wxString text;
    for (int i = 0; i < rounds.getSize(); ++i)
    {
        const round_info& r = rounds.access(i);
        if (r.action == 0)
            continue;
        // At most one letter is added per round. In the last branch either amount makes a raise:
        // with to_call 0 and bet_faced 2 the letter is R, with both at 0 it is B. A check followed
        // by a raise therefore reads "XR".
        if (r.folded_here)
            text += 'F';
        else if (r.checked)
            text += 'X';
        else if (r.called)
            text += 'C';
        else if (r.aggressive)
            text += r.to_call > kEpsilon || r.bet_faced > kEpsilon ? 'R' : 'B';
    }
    return text;
}

// Whether this player, on his second preflop action, faced a steal attempt: a
// raise of an open-raiser on the button, in the cut-off or in the small blind,
// with nobody between the raiser and him having put in more than his blinds.
bool facedSteal(const hand_info& hand, const player_info& p)
{
    const Array<round_info>& rounds = p.preflop_rounds;
    // The callers ask this for the two blinds, whose first round is the post. The answer to a
    // steal is thus the second round, and a blind without one had no decision to make.
    if (rounds.getSize() < 2)
        return false;
    const round_info& second = rounds.access(1);
    if (!second.faced_raise)
        return false;
    int raiserIndex = findSeat(hand, second.aggressor_seat);
    if (raiserIndex < 0)
        return false;
    const player_info& raiser = hand.players.access(raiserIndex);
    // Position 0 is the button and 1 the cut-off. The small blind is recognised by his blind type,
    // since his position index does not put him in that range.
    if (!(raiser.position <= 1 || raiser.blind_type == 1) || !raiser.steal_attempt)
        return false;
    // Walks the seats to the raiser's left until it meets the player, wrapping from seat 10 to
    // seat 1. With the raiser in seat 9 and the player in seat 2 it visits 10 and then 1.
    for (int seat = raiser.seat % 10 + 1; seat != p.seat; seat = seat % 10 + 1)
    {
        // Stops after a full circle; without this the loop would not end if the player's seat
        // never came up.
        if (seat == raiser.seat)
            break;
        int index = findSeat(hand, seat);
        if (index < 0)
            continue;
        const player_info& other = hand.players.access(index);
        // Antes are taken out first, because they are no voluntary entry. Someone who posted a
        // blind of 1 and an ante of 0.2 has a total of 1.2 and still counts as not having entered.
        if (other.preflop_total - other.antes_posted > other.blinds_posted + kEpsilon)
            return false;
    }
    return true;
}

// The flop, turn or river continuation-bet opportunity: the player may bet
// first into the street after the aggression of the street before.
bool firstEntryCanBet(const Array<round_info>& rounds)
{
    // No rounds means that the player did not act on this street, so he had no chance to bet.
    if (rounds.getSize() == 0)
        return false;
    // Only the first round is judged. A player who could bet but checked still had the
    // opportunity, whatever happened after that.
    const round_info& first = rounds.access(0);
    return first.to_call < kEpsilon && first.action != 0;
}

// Works through one street's rounds in order and collects them into the row. The row must start
// from its defaults, the streets must be filled in ascending order, and the caller must have set
// cbet_opp for this street, because a bet is turned into a continuation bet from it.
void fillStreetStatistics(const player_info& p, int street, db_ho_hand_player_statistics& row)
{
    static const char upper[] = {'P', 'F', 'T', 'R'};
    static const char lower[] = {'p', 'f', 't', 'r'};
    db_ho_hand_player_statistics::street& s = row.streets[street];
    const Array<round_info>& rounds = roundsOf(p, street);

    // The float and donk marks are copied before the loop, since the loop reads flt_opp, donk_opp
    // and donk_def_opp to decide about actions and answers.
    if (street == 2)
    {
        s.flt = p.turn_float;
        s.flt_opp = p.turn_float_opp;
        s.donk = p.turn_donk;
        s.donk_opp = p.turn_donk_opp;
        s.donk_def_opp = p.turn_donk_def_opp;
    }
    else if (street == 3)
    {
        s.flt = p.river_float;
        s.flt_opp = p.river_float_opp;
        s.donk = p.river_donk;
        s.donk_opp = p.river_donk_opp;
        s.donk_def_opp = p.river_donk_def_opp;
    }

    for (int i = 0; i < rounds.getSize(); ++i)
    {
        const round_info& r = rounds.access(i);
        // Points at the field that receives this round's answer to a 3-bet or 4-bet. It stays null
        // when the round faces neither, and then no answer is stored.
        char* defence = nullptr;
        if (r.faced_raise)
        {
            s.face_raise = true;
            // Once a squeeze opportunity has been seen it is kept; a later round without one must
            // not clear it.
            if (street == 0 && !row.flg_p_squeeze_opp)
                row.flg_p_squeeze_opp = r.squeeze_opp;
            if (r.faced_3bet)
            {
                s.b3bet_def_opp = true;
                defence = &s.b3bet_action;
            }
            else if (r.faced_4bet)
            {
                s.b4bet_def_opp = true;
                defence = &s.b4bet_action;
            }
        }
        if (r.opp_3bet)
            s.b3bet_opp = true;
        if (r.opp_4bet)
            s.b4bet_opp = true;
        if (street == 0 && r.squeeze_def_opp)
            row.flg_p_squeeze_def_opp = true;
        if (street > 0 && r.faced_cbet)
            s.cbet_def_opp = true;
        if (street > 1 && r.faced_float)
            s.flt_def_opp = true;

        // Tells a bet from a raise. A bet opens the action and answers nothing, so it must not be
        // stored as a response letter further down.
        bool isBet = false;
        if (r.aggressive)
        {
            if (street == 0)
            {
                row.flg_vpip = true;
                if (!row.flg_p_squeeze)
                    row.flg_p_squeeze = row.flg_p_squeeze_opp;
            }
            // Preflop the blinds are already a bet, so aggression there is counted as a raise even
            // when nothing is left to call.
            if (street > 0 && r.to_call < kEpsilon)
            {
                isBet = true;
                s.bet = true;
                // A bet becomes a continuation bet only if the caller found the opportunity. The
                // next street's opportunity is in turn derived from this flag.
                s.cbet = s.cbet_opp;
            }
            else
            {
                ++s.cnt_raise;
                // A 3-bet or 4-bet is credited only in a round that also had the opportunity, and
                // once set it stays. Any other raise counts as the street's first raise.
                if (r.made_3bet)
                    s.b3bet = s.b3bet || r.opp_3bet;
                else if (r.made_4bet)
                    s.b4bet = s.b4bet || r.opp_4bet;
                else
                    s.first_raise = true;
            }
            if (street > 1)
            {
                // Any aggression takes up a float opportunity, whereas a donk has to be a bet and
                // not a raise.
                if (s.flt_opp)
                    s.flt = true;
                if (isBet && s.donk_opp)
                    s.donk = true;
            }
        }
        if (r.called)
        {
            // A cold call is the first voluntary money of a player without a blind who did not
            // limp. The test must stand before the two updates below: they raise cnt_call and set
            // flg_vpip, and the condition could then no longer hold.
            if (street == 0 && !p.limped && s.cnt_call == 0 && !row.flg_vpip && p.blind_type == 0)
                row.flg_p_ccall = true;
            ++s.cnt_call;
            if (street == 0)
                row.flg_vpip = true;
        }
        if (r.folded_here)
            s.fold = true;
        if (r.checked)
            s.check = true;

        char letter = isBet ? 0 : responseLetter(r);
        if (letter)
        {
            // This letter is overwritten by later rounds, so the last answer remains. A player who
            // raises and then folds ends with F.
            if (street == 0 && row.flg_p_squeeze_def_opp)
                row.enum_p_squeeze_action = letter;
            // Here the first answer is kept: 'N' means none has been stored yet, and once a letter
            // is in place later rounds leave it alone.
            if (street > 0 && s.cbet_def_opp && s.cbet_action == 'N')
                s.cbet_action = letter;
            if (street > 1)
            {
                if (s.flt_def_opp)
                    s.flt_action = letter;
                if (s.donk_def_opp)
                    s.donk_action = letter;
            }
            if (r.allin_on_street)
                row.enum_face_allin_action = letter;
            if (defence)
                *defence = letter;
        }
        // Upper case marks a street where the player faced an all-in, lower case one where
        // allin_after_action is set. Both go into the same field, so later rounds and streets
        // replace earlier ones: P on preflop followed by t on the turn leaves t.
        if (r.faced_allin)
            row.enum_face_allin = upper[street];
        else if (r.allin_after_action)
            row.enum_face_allin = lower[street];
        if (r.allin)
            row.enum_allin = upper[street];
    }

    if (street > 0 && rounds.getSize() > 1)
    {
        const round_info& first = rounds.access(0);
        const round_info& second = rounds.access(1);
        // Only the first two rounds are compared. A check followed by a raise to 30 with 10 to
        // call qualifies; putting in no more than the amount to call does not.
        s.check_raise = first.checked && second.aggressive && second.raised_to > second.to_call + kEpsilon;
    }
}

// The suit pattern of four Omaha hole cards: each suit replaced, in order of
// first appearance, by x, y, z and r.
wxString suitPattern(const player_info& p)
{
    wxString suits;
    LookupManager::makeCardQuad(p.card1, p.card2, p.card3, p.card4, &suits);
    static const char letters[] = {'x', 'y', 'z', 'r'};
    wxString seen;
    wxString pattern;
    for (wxString::const_iterator it = suits.begin(); it != suits.end(); ++it)
    {
        // The place of a suit in the string of suits seen so far selects its letter, so the actual
        // suits drop out. Both h h s d and c c d h become xxyz, and hands that differ only in the
        // naming of suits share one pattern.
        int index = seen.Find(*it);
        if (index == wxNOT_FOUND)
        {
            index = seen.length();
            seen += *it;
        }
        // The bound keeps the index inside the four letters, even if a fifth distinct character
        // turned up.
        pattern += letters[index < 4 ? index : 3];
    }
    return pattern;
}

} // namespace

// Sizes the caches to one entry per player, all marked as not looked up yet. Players are addressed
// by their index in hand.players, not by seat.
HandPlayerIds::HandPlayerIds(ImportVariables* vars, const hand_info& hand)
    : m_vars(vars), m_hand(hand), m_keepUnmarked(tournament(hand)), m_alias((size_t)hand.players.getSize()),
      m_own((size_t)hand.players.getSize()), m_known((size_t)hand.players.getSize(), false)
{
}

int HandPlayerIds::alias(int player)
{
    know(player);
    return m_alias[(size_t)player];
}

int HandPlayerIds::own(int player)
{
    know(player);
    return m_own[(size_t)player];
}

// Looks a player up on first request and keeps both ids, so that alias() and own() together cost
// one lookup, however often they are called.
void HandPlayerIds::know(int player)
{
    if (m_known.at((size_t)player))
        return;
    const ImportVariables::player_ids ids =
        m_vars->lookUpPlayer(m_hand.players.access(player).name, m_hand.site_id, m_keepUnmarked);
    m_alias[(size_t)player] = ids.alias;
    m_own[(size_t)player] = ids.own;
    m_known[(size_t)player] = true;
}

void populateStruct(int tableId, int limitId, int tourneyId, const hand_info& hand, db_ho_hand_summary& row,
                    ImportVariables* vars, HandPlayerIds& players)
{
    row.id_site = hand.site_id;
    row.id_tourney = tourneyId;
    row.id_limit = limitId;
    row.id_table = tableId;
    row.hand_no = hand.hand_no;
    row.date_played = hand.date;
    // The clock's second, as wxDateTime::Now() gives it, without turning the
    // local time back into an instant (which sets the local zone up again).
    row.date_imported = wxDateTime(std::time(nullptr));
    row.cnt_players = hand.players.getSize();
    row.cnt_players_f = row.cnt_players_t = row.cnt_players_r = 0;
    row.amt_p_effective_stack = row.amt_f_effective_stack = row.amt_t_effective_stack = row.amt_r_effective_stack = 0;
    // Lets the loop below address the fields by street number. The preflop count is null because
    // cnt_players already covers that street.
    double* stacks[4] = {&row.amt_p_effective_stack, &row.amt_f_effective_stack, &row.amt_t_effective_stack,
                         &row.amt_r_effective_stack};
    int* counts[4] = {nullptr, &row.cnt_players_f, &row.cnt_players_t, &row.cnt_players_r};
    for (int i = 0; i < hand.players.getSize(); ++i)
    {
        const player_info& p = hand.players.access(i);
        double stack = p.chips;
        for (int street = 0; street < 4; ++street)
        {
            // Brings the stack to what the player had at the start of the street. With 100 chips,
            // 10 put in preflop and 20 on the flop it is 100, 90 and 70. This has to happen before
            // a street without rounds is skipped, or later streets would miss the deduction.
            if (street > 0)
                stack -= totalOf(p, street - 1);
            if (roundsOf(p, street).getSize() == 0)
                continue;
            if (counts[street])
                ++*counts[street];
            // Keeps the smallest stack among the players who acted on the street. The 0 assigned
            // above stands for no stack seen yet.
            if (*stacks[street] == 0 || stack < *stacks[street])
                *stacks[street] = stack;
        }
    }
    row.amt_pot = hand.pot;
    row.amt_rake = hand.rake;
    // Every player bears an equal share: a rake of 3 with six players gives 0.5 each.
    row.amt_mgr = row.cnt_players > 0 ? hand.rake / row.cnt_players : 0;

    // The winner: one player paid, or 0 for a split pot. In a hi/lo hand the
    // best high hand among the paid players wins.
    row.id_winner = 0;
    int winner = -1;
    // Without a winning low hand the payment alone decides. A second paid player makes it a split
    // pot and resets the id to 0, while the index of the first one stays in winner for the check
    // on shown cards below.
    if (hand.winning_hand_rank == 0)
    {
        for (int i = 0; i < hand.players.getSize(); ++i)
        {
            const player_info& p = hand.players.access(i);
            if (p.won <= kEpsilon)
                continue;
            if (winner >= 0)
            {
                row.id_winner = 0;
                break;
            }
            winner = i;
            row.id_winner = players.alias(i);
        }
    }
    else
    {
        // With a low hand in play, being paid does not prove the best high hand, so the paid
        // players are compared by rank and then by hand value.
        bool tie = false;
        for (int i = 0; i < hand.players.getSize(); ++i)
        {
            const player_info& p = hand.players.access(i);
            if (p.won < kEpsilon)
                continue;
            if (winner < 0)
            {
                winner = i;
                continue;
            }
            const player_info& best = hand.players.access(winner);
            if (p.final_hand_rank != best.final_hand_rank)
            {
                if (p.final_hand_rank > best.final_hand_rank)
                {
                    winner = i;
                    // A better hand beats all those that were tied so far, so the earlier tie no
                    // longer counts.
                    tie = false;
                }
                continue;
            }
            if (p.analysis.handValue[2] > best.analysis.handValue[2])
            {
                winner = i;
                tie = false;
            }
            else if (p.analysis.handValue[2] == best.analysis.handValue[2])
                tie = true;
        }
        // A tie for the best high hand leaves id_winner at 0, as for a split pot.
        if (winner >= 0 && !tie)
            row.id_winner = players.alias(winner);
    }

    bool showdown = hand.street >= 4;
    bool winnerShowed = winner >= 0 && hand.players.access(winner).showed;
    // The name of the winning hand is passed on only if the hand reached showdown or the paid
    // winner showed his cards.
    row.id_win_hand = vars->getHandRankID(showdown || winnerShowed ? hand.winning_hand : wxString());

    row.id_win_hand_lo = hand.winning_hand_rank;
    // Three outcomes are possible: -1 when no low winner is recorded, 0 when several players share
    // the low, otherwise the id of the single winner.
    row.id_winner_lo = -1;
    if (hand.winning_hand_rank != 0)
    {
        int first = -1;
        int id = -1;
        for (int i = 0; i < hand.players.getSize(); ++i)
        {
            const player_info& p = hand.players.access(i);
            if (p.hand_value != hand.winning_hand_rank)
                continue;
            if (first >= 0)
            {
                id = 0;
                break;
            }
            first = i;
            id = players.alias(i);
        }
        // The id is stored only after a showdown in which the first matching player showed. For a
        // shared low this means that the 0 also depends on that first player.
        if (first >= 0 && showdown && hand.players.access(first).showed)
            row.id_winner_lo = id;
    }

    row.seat_button = hand.button_seat;
    row.card_1 = LookupManager::getCardIndex(hand.flop1);
    row.card_2 = LookupManager::getCardIndex(hand.flop2);
    row.card_3 = LookupManager::getCardIndex(hand.flop3);
    row.card_4 = LookupManager::getCardIndex(hand.turn);
    row.card_5 = LookupManager::getCardIndex(hand.river);
    row.flg_note = false;
}

void populateStruct(int, int, int playerId, int, const hand_info& hand, const player_info& p,
                    db_ho_hand_player_detail& row, ImportVariables* vars)
{
    // Clears whatever the row held before. Several fields below are set only under a condition and
    // must otherwise keep their defaults.
    row = db_ho_hand_player_detail();
    row.id_player = playerId;
    row.seat = p.seat;
    if (holdem(hand))
    {
        row.holecard_1 = LookupManager::getCardIndex(p.card1);
        row.holecard_2 = LookupManager::getCardIndex(p.card2);
    }
    else
    {
        // Sorts copies, as the player itself is const. The same four cards then give the same
        // columns, in whatever order they were dealt.
        wxString c1 = p.card1, c2 = p.card2, c3 = p.card3, c4 = p.card4;
        LookupManager::sortCards(c1, c2, c3, c4);
        row.holecard_1 = LookupManager::getCardIndex(c1);
        row.holecard_2 = LookupManager::getCardIndex(c2);
        row.holecard_3 = LookupManager::getCardIndex(c3);
        row.holecard_4 = LookupManager::getCardIndex(c4);
    }
    row.amt_before = p.chips;
    row.amt_blind = p.blinds_posted;
    row.amt_ante = p.antes_posted;
    for (int street = 0; street < 4; ++street)
    {
        row.amt_bet[street] = betOf(p, street);
        row.id_action[street] = vars->getActionID(actionLetters(roundsOf(p, street)));
    }
    row.amt_bet_ttl = p.committed;

    const bool firsts[3] = {p.flop_first, p.turn_first, p.river_first};
    const bool lasts[3] = {p.flop_last, p.turn_last, p.river_last};
    for (int street = 1; street < 4; ++street)
    {
        const Array<round_info>& rounds = roundsOf(p, street);
        // The flags start at the flop, so street 1 is stored at index 0. A street without rounds
        // keeps its defaults, and the test below also protects the access to the first round.
        db_ho_hand_player_detail::street_flags& f = row.flags[street - 1];
        if (rounds.getSize() == 0)
            continue;
        f.first = firsts[street - 1];
        f.last = lasts[street - 1];
        f.open = rounds.access(0).opened;
        f.open_opp = rounds.access(0).open_opp;
    }

    for (int street = 0; street < 4; ++street)
    {
        const Array<round_info>& rounds = roundsOf(p, street);
        db_ho_hand_player_detail::sizing& s = row.sizes[street];
        int raises = 0;
        for (int i = 0; i < rounds.getSize(); ++i)
        {
            const round_info& r = rounds.access(i);
            // Facing amounts are overwritten in each round that qualifies, so the last raise and
            // the last bet faced on the street remain. Preflop, money to call without a raise is
            // just the blind and is not recorded as a bet.
            if (r.faced_raise)
            {
                s.amt_raise_facing = r.to_call;
                s.val_raise_facing_pct = percentOfPot(r.to_call, r.pot_before);
                s.val_raise_facing_pos = seatPosition(hand, r.aggressor_seat);
            }
            else if (street > 0 && r.to_call > kEpsilon)
            {
                s.amt_bet_facing = r.to_call;
                s.val_bet_facing_pct = percentOfPot(r.to_call, r.pot_before);
                s.val_bet_facing_pos = seatPosition(hand, r.aggressor_seat);
            }
            // Skips aggression that does not top the bet faced, for example an all-in to 8 against
            // a bet of 10.
            if (!r.aggressive || r.raised_to <= r.bet_faced + kEpsilon)
                continue;
            if (r.bet_faced < kEpsilon)
            {
                if (street > 0)
                {
                    s.amt_bet_made = r.raised_to;
                    s.val_bet_made_pct = percentOfPot(r.raised_to, r.pot_before);
                }
                continue;
            }
            // The first raise has fields of its own; every later one goes into the second set and
            // replaces its predecessor. Raises to 6, 20 and 60 on one street leave 6 and 60.
            if (raises++ == 0)
            {
                s.amt_raise_made = r.raised_to;
                s.val_raise_made_pct = percentOfPot(r.raised_to, r.pot_before);
            }
            else
            {
                s.amt_raise_made_2 = r.raised_to;
                s.val_raise_made_2_pct = percentOfPot(r.raised_to, r.pot_before);
            }
        }
    }
}

void populateStruct(int, int, int playerId, int, const hand_info& hand, const player_info& p,
                    db_ho_hand_player_combinations& row)
{
    row = db_ho_hand_player_combinations();
    row.id_player = playerId;
    const Hand::analysis& a = p.analysis;
    // The three entries are flop, turn and river; the river takes no part in the draw marks below,
    // since no card is left to come.
    for (int s = 0; s < 3; ++s)
    {
        row.category[s] = a.madeHand[s];
        row.value[s][0] = a.madeDetail[s];
        row.value[s][1] = a.kicker[s];
        row.value[s][2] = a.holeCardsUsed[s];
    }
    bool isHoldem = holdem(hand);
    // Draw marks per street: gutshot, double gutshot, open-ended, flush draw,
    // then on the flop the backdoor flush and straight.
    for (int s = 0; s < 2; ++s)
    {
        int cat = a.madeHand[s];
        bool low = cat <= 3;
        // In Holdem a gutshot is dropped when a stronger straight draw exists, so a hand is not
        // marked twice. In other games both marks may stand.
        bool m1 = low && a.gutshot[s] && !(isHoldem && (a.doubleGutshot[s] || a.openEnded[s]));
        bool m2 = low && a.doubleGutshot[s];
        bool m3 = low && a.openEnded[s];
        bool m4 = cat <= 4 && a.flushDraw[s];
        int detail = a.madeDetail[s];
        // The quality of a flush draw is kept up to category 5, and within 5 only up to detail 5:
        // category 5 with detail 6 gives 0.
        int count1 = cat < 5 || (cat == 5 && detail <= 5) ? a.flushDrawQuality[s] : 0;
        // The straight outs count only together with one of the three straight marks, so a score
        // never appears without its draw.
        int count2 = (cat < 4 || (cat == 4 && detail <= 4)) && (m1 || m2 || m3) ? a.straightOutScore[s] : 0;
        if (s == 0)
        {
            row.f_mark[0] = m1;
            row.f_mark[1] = m2;
            row.f_mark[2] = m3;
            row.f_mark[3] = m4;
            row.f_mark[4] = cat <= 4 && a.backdoorFlush;
            // A backdoor straight is noted only when there is no direct straight draw.
            row.f_mark[5] = low && a.backdoorStraight && !(m1 || m2 || m3);
            row.f_count[0] = count1;
            row.f_count[1] = count2;
        }
        else
        {
            row.t_mark[0] = m1;
            row.t_mark[1] = m2;
            row.t_mark[2] = m3;
            row.t_mark[3] = m4;
            row.t_count[0] = count1;
            row.t_count[1] = count2;
        }
    }
}

void populateStruct(int, int limitId, int playerId, int ownId, int sessionId, const hand_info& hand,
                    const player_info& p, db_ho_hand_player_statistics& row, db_ho_hand_player_detail& detail,
                    ImportVariables* vars)
{
    row = db_ho_hand_player_statistics();
    bool isHoldem = holdem(hand);
    row.id_player = playerId;
    row.id_player_real = ownId;
    if (isHoldem)
        row.id_holecard = LookupManager::getCardPairIndex(p.card1, p.card2);
    else
    {
        row.id_holecard = LookupManager::getCardQuadIndex(LookupManager::makeCardQuad(p.card1, p.card2, p.card3,
                                                                                      p.card4, nullptr));
        // Relies on the detail row being filled beforehand: a third card of 0 means that there are
        // no four known cards to build a pattern from. The suits are stored in the detail row, not
        // in this one.
        if (detail.holecard_3 != 0)
            detail.id_suits = vars->getSuitsID(suitPattern(p));
    }
    row.id_limit = limitId;
    row.id_session = sessionId;
    row.date_played = hand.date;
    row.position = rowPosition(p);
    row.cnt_players = hand.players.getSize();

    const Array<round_info>& preflop = p.preflop_rounds;
    // Finds the player's first real decision by passing over posts. For rounds of post and call
    // the flags come from index 1; if there are only posts, the last one supplies them.
    for (int i = 0; i < preflop.getSize(); ++i)
    {
        const round_info& r = preflop.access(i);
        if (r.action != 0 || i == preflop.getSize() - 1)
        {
            row.flg_p_open = r.opened;
            row.flg_p_open_opp = r.open_opp;
            break;
        }
    }
    row.flg_p_limp = p.limped;

    for (int street = 0; street < 4; ++street)
    {
        db_ho_hand_player_statistics::street& s = row.streets[street];
        const Array<round_info>& rounds = roundsOf(p, street);
        // On the flop the player must have raised preflop and be the last raiser by name. On later
        // streets he must have continued on the street before without calling there, so calling a
        // raise ends the chain. The opportunity is set before the fill, which reads it.
        if (street == 1)
            s.cbet_opp = row.streets[0].cnt_raise > 0 && hand.preflop_raiser == p.name && firstEntryCanBet(rounds);
        else if (street > 1)
            s.cbet_opp = row.streets[street - 1].cbet && row.streets[street - 1].cnt_call == 0 &&
                         firstEntryCanBet(rounds);
        fillStreetStatistics(p, street, row);
    }

    // Blinds and steals.
    int kind = p.blind_type;
    row.flg_blind_s = kind == 1;
    row.flg_blind_b = kind == 2;
    // Kind 5 sets both of these flags, while 3 and 4 set one each.
    row.flg_blind_ds = kind == 3 || kind == 5;
    row.flg_blind_db = kind == 4 || kind == 5;
    row.flg_blind_k = false;
    bool steal = (kind == 1 || kind == 2) && facedSteal(hand, p);
    row.flg_blind_def_opp = steal;
    // facedSteal() is true only with at least two preflop rounds, so the second one exists
    // whenever it is read here.
    bool foldedToSteal = steal && preflop.access(1).folded_here;
    row.flg_sb_steal_fold = kind == 1 && foldedToSteal;
    row.flg_bb_steal_fold = kind == 2 && foldedToSteal;
    // The round in which the player could have opened from a steal position. It stays null for the
    // big blind, for earlier positions and when the needed round is missing; the steal flags then
    // keep their defaults.
    const round_info* stealEntry = nullptr;
    // A blind's first round is his post; his action follows it.
    if (kind == 1 || (kind >= 3 && p.position <= 1))
        stealEntry = preflop.getSize() > 1 ? &preflop.access(1) : nullptr;
    else if (kind == 0 && p.position <= 1)
        stealEntry = preflop.getSize() > 0 ? &preflop.access(0) : nullptr;
    if (stealEntry)
    {
        row.flg_steal_opp = stealEntry->open_opp;
        // Only aggression counts as an attempt. Limping when nobody has opened leaves the
        // opportunity set and the attempt unset.
        row.flg_steal_att = stealEntry->open_opp && stealEntry->aggressive;
    }

    // Showdown and result.
    static const char streetLetters[] = {'P', 'F', 'T', 'R'};
    bool foldedSomewhere = false;
    for (int street = 0; street < 4; ++street)
        if (row.streets[street].fold)
        {
            // Stores the first street with a fold and leaves it alone afterwards.
            if (!foldedSomewhere)
                row.enum_folded = streetLetters[street];
            foldedSomewhere = true;
        }
    int notFolded = 0;
    for (int i = 0; i < hand.players.getSize(); ++i)
        if (!hand.players.access(i).folded)
            ++notFolded;
    // Reaching the end is not enough: this player must still be in, and at least one other with
    // him.
    row.flg_showdown = hand.street >= 4 && !foldedSomewhere && notFolded > 1;
    for (int street = 1; street < 4; ++street)
        row.streets[street].saw = roundsOf(p, street).getSize() > 0 || row.flg_showdown;
    row.flg_won_hand = p.won > kEpsilon;
    // The net result, negative for a loss: 40 won after 25 committed gives 15, nothing won gives
    // -25.
    row.amt_won = p.won - p.committed;
    row.id_final_hand = vars->getHandRankID(p.final_hand);
    row.id_final_hand_lo = p.hand_value;
    // At showdown a known final hand is what proves that the cards were shown. Otherwise the
    // player's own mark decides if he won or folded, and the final hand again in the remaining
    // case. It needs id_final_hand and flg_showdown from above.
    if (row.flg_showdown)
        row.flg_showed = row.id_final_hand != 0;
    else if (p.won > kEpsilon || foldedSomewhere)
        row.flg_showed = p.showed;
    else
        row.flg_showed = row.id_final_hand != 0;
}
