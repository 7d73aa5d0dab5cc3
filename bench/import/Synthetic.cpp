// A seeded corpus of six-handed No Limit Hold'em cash hands in the
// PokerStars text form. The betting is simulated first (the actions do not
// depend on the cards), then the cards are dealt; a showdown that two hands
// would tie is dealt again, so every pot has one winner and the results
// (pots, rake, each player's net) are known from the writing.

#include "BenchImport.h"

#include "HandModel/HandEvaluator.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// Amounts throughout are whole cents. The hand header prints the stakes as fixed text, so these
// two constants and that text have to change together.
const int smallBlind = 50;
const int bigBlind = 100;
const int seats = 6;
const int handsPerTable = 1000;

// Expects a non-negative amount. Whole dollars lose their decimals: 300 gives $3, 250 gives $2.50.
std::string money(int64_t cents)
{
    char text[32];
    if (cents % 100 == 0)
        snprintf(text, sizeof text, "$%lld", (long long)(cents / 100));
    else
        snprintf(text, sizeof text, "$%lld.%02lld", (long long)(cents / 100), (long long)(cents % 100));
    return text;
}

// Cards run from 1 to 52, suit by suit: 1 is 2c, 13 is Ac, 14 is 2d and 52 is As.
std::string cardText(int card)
{
    static const char ranks[] = "23456789TJQKA";
    static const char suits[] = "cdhs";
    const int index = card - 1;
    return std::string(1, ranks[index % 13]) + suits[index / 13];
}

const char* valueText(unsigned value)
{
    static const char* const names[] = {"high card",  "a pair",      "two pair",       "three of a kind", "a straight",
                                        "a flush",    "a full house", "four of a kind", "a straight flush"};
    // The evaluator's value carries the hand's category in bits 24 to 27, in the order of the
    // names above.
    const unsigned kind = (value >> 24) & 15;
    return kind < 9 ? names[kind] : "a hand";
}

struct Player
{
    std::string name;
    int64_t stack = 0;
};

// What the fields hold depends on the kind. A street event keeps the street's number (1 to 3) in
// seat. A call's amount is what the player adds; a raise's amount is the step above the current
// bet and to is the new total, so 100 raised to 300 has amount 200.
struct Event
{
    enum Kind
    {
        fold,
        check,
        call,
        bet,
        raise,
        street
    };
    Kind kind;
    int seat;
    int64_t amount;
    int64_t to;
};

// The one random stream behind names, betting, shuffles and hand times. All tables draw from it in
// turn, so an added, removed or reordered draw changes everything written after it for the same
// seed.
class Generator
{
public:
    Generator(unsigned seed, int poolSize) : m_random(seed), m_pool(poolSize) {}

    std::string playerName()
    {
        const int n = (int)(m_random() % (unsigned)m_pool);
        char text[32];
        snprintf(text, sizeof text, "Bench Player %05d", n);
        return text;
    }

    // From 0 to n - 1; n itself is never returned, and n must be positive.
    int upTo(int n) { return (int)(m_random() % (unsigned)n); }

    std::mt19937& random() { return m_random; }

private:
    std::mt19937 m_random;
    int m_pool;
};

// A table whose names, stacks and button carry over from one play() to the next. It keeps
// references to the generator and the evaluator, which must outlive it.
class Table
{
public:
    Table(Generator& generator, int number, HandEvaluatorBitMask& evaluator)
        : m_gen(generator), m_number(number), m_eval(evaluator)
    {
        for (int s = 0; s < seats; ++s)
        {
            // Hero holds seat 0 for good. Seats not named yet are still empty strings, which no
            // drawn name equals.
            m_players[s].name = s == 0 ? "Hero" : uniqueName(s);
            m_players[s].stack = 100 * bigBlind;
        }
        m_button = m_gen.upTo(seats);
    }

    // One hand; its text is appended to out.
    void play(long long handNumber, long long seconds, std::string& out, SyntheticTotals& totals)
    {
        // Someone leaves now and then; stacks below 60 big blinds are topped
        // up between hands.
        if (m_gen.upTo(40) == 0)
        {
            // Seats 1 to 5 only: Hero must stay, as each hand's text deals the first two cards to
            // Hero.
            const int s = 1 + m_gen.upTo(seats - 1);
            m_players[s].name = uniqueName(s);
            m_players[s].stack = 100 * bigBlind;
        }
        // Each stack is thus at least 6000 cents when a hand begins, so both blinds can always be
        // posted in full.
        for (Player& p : m_players)
            if (p.stack < 60 * bigBlind)
                p.stack = 100 * bigBlind;
        m_button = (m_button + 1) % seats;
        const int sb = (m_button + 1) % seats;
        const int bb = (m_button + 2) % seats;

        int64_t start[seats];
        for (int s = 0; s < seats; ++s)
            start[s] = m_players[s].stack;

        // The betting.
        std::vector<Event> events;
        bool in[seats];
        // What each seat paid on the finished streets; put below holds the current street alone,
        // and the two together are its stake in the pot.
        int64_t committed[seats] = {};
        std::fill(in, in + seats, true);
        int streetReached = 0;
        int64_t put[seats] = {};
        put[sb] = smallBlind;
        put[bb] = bigBlind;
        int live = seats;
        // The big blind counts as the opening bet, so it can be returned in part or shown first
        // when nobody raises.
        int lastAggressor = bb;
        int64_t returned = 0;
        // Every bet, call and raise below needs strictly less than the player's room. Nobody is
        // ever all in, so there are no side pots to work out.
        for (int street = 0; street < 4 && live > 1; ++street)
        {
            if (street > 0)
            {
                events.push_back({Event::street, street, 0, 0});
                streetReached = street;
                std::fill(put, put + seats, 0);
            }
            int64_t current = street == 0 ? bigBlind : 0;
            // Counts the bet as well as the raises, at most three a street. The cap also ends the
            // loop, since each one queues the other players again.
            int raises = 0;
            // Seats that still have to act: everyone in, from the first to act.
            int first = street == 0 ? (bb + 1) % seats : sb;
            // Before the flop the big blind comes last in this queue, which gives it its turn
            // after everyone has called.
            std::vector<int> toAct;
            for (int k = 0; k < seats; ++k)
                if (in[(first + k) % seats])
                    toAct.push_back((first + k) % seats);
            size_t next = 0;
            while (next < toAct.size() && live > 1)
            {
                const int s = toAct[next++];
                if (!in[s])
                    continue;
                const int64_t owed = current - put[s];
                // The stack itself changes only at the end of the hand, so chips already paid are
                // taken off here.
                const int64_t room = m_players[s].stack - committed[s] - put[s];
                const int roll = m_gen.upTo(100);
                if (current == 0)
                {
                    // Half the pot, but at least one big blind: a pot of 700 gives a bet of 350.
                    int64_t size = std::max<int64_t>(bigBlind, potSize(committed, put) / 2);
                    if (roll < 35 && raises < 3 && size < room)
                    {
                        events.push_back({Event::bet, s, size, size});
                        put[s] += size;
                        current = put[s];
                        ++raises;
                        lastAggressor = s;
                        again(toAct, next, s, in);
                    }
                    else
                        events.push_back({Event::check, s, 0, 0});
                    continue;
                }
                // The big blind, called round, checks or raises.
                const int64_t raiseTo = current * 3;
                // Only an unraised big blind owes nothing here. It checks whenever it does not
                // raise, so it can never reach the fold below.
                if (owed == 0 && (roll >= 12 || raises >= 3 || raiseTo - put[s] >= room))
                    events.push_back({Event::check, s, 0, 0});
                else if (roll < 12 && raises < 3 && raiseTo - put[s] < room)
                {
                    // With 100 to call, raiseTo is 300 and the text reads "raises $2 to $3".
                    events.push_back({Event::raise, s, raiseTo - current, raiseTo});
                    put[s] = raiseTo;
                    current = raiseTo;
                    ++raises;
                    lastAggressor = s;
                    again(toAct, next, s, in);
                }
                else if (roll < 55 && owed < room)
                {
                    // Rolls 12 to 54 call, and so do lower rolls when the raise cap or the stack
                    // rules a raise out. The small blind calling 100 adds only 50.
                    events.push_back({Event::call, s, owed, 0});
                    put[s] = current;
                }
                else
                {
                    // Also taken when a call would need the whole stack. What the player put in
                    // stays in the pot.
                    events.push_back({Event::fold, s, 0, 0});
                    in[s] = false;
                    --live;
                }
            }
            // A bet nobody called goes back.
            if (live == 1)
            {
                // The most any other seat put in on this street, folded seats included. A raise to
                // 1050 over a bet of 350 gets 700 back. If all fold to the big blind, it gets 50
                // back and the pot is 100.
                int64_t second = 0;
                for (int s = 0; s < seats; ++s)
                    if (s != lastAggressor)
                        second = std::max(second, put[s]);
                if (in[lastAggressor] && put[lastAggressor] > second)
                {
                    returned = put[lastAggressor] - second;
                    // Lowered before it is added to committed, so that the pot, the rake and the
                    // stacks all leave the returned part out.
                    put[lastAggressor] = second;
                }
            }
            for (int s = 0; s < seats; ++s)
                committed[s] += put[s];
            // The pot is summed from committed and put after the loop; without this the last
            // street would count twice.
            std::fill(put, put + seats, 0);
        }
        const int64_t pot = potSize(committed, put);
        // No rake without a flop, otherwise 5% rounded down and capped at 300 cents: a pot of 1350
        // pays 67, and the cap holds from 6000 on.
        const int64_t rake = streetReached == 0 ? 0 : std::min<int64_t>(pot * 5 / 100, 300);

        // The cards: dealt again until a showdown has a single best hand.
        int deck[52];
        std::vector<int> shown;
        int winner = -1;
        // Finds the one seat left when all others folded. At a showdown the comparison below
        // replaces it.
        for (int s = 0; s < seats; ++s)
            if (in[s])
                winner = s;
        for (;;)
        {
            for (int c = 0; c < 52; ++c)
                deck[c] = c + 1;
            // The shuffle draws from the shared stream, so a repeated deal also shifts the hands
            // that follow. A hand won by folds still needs one deal, for Hero's cards and any
            // board shown.
            std::shuffle(deck, deck + 52, m_gen.random());
            if (live == 1)
                break;
            unsigned best = 0;
            int bestCount = 0;
            for (int s = 0; s < seats; ++s)
            {
                if (!in[s])
                    continue;
                const unsigned v = value(deck, s);
                // A higher value is a better hand. Only a tie for the best counts: values 5, 5, 7
                // settle the hand, while 5, 7, 7 leave a count of 2 and bring a new deal.
                if (v > best)
                {
                    best = v;
                    bestCount = 1;
                    winner = s;
                }
                else if (v == best)
                    ++bestCount;
            }
            if (bestCount == 1)
                break;
        }
        // The first twelve cards are the hole cards, two for each seat; the next five are the
        // board.
        const int* board = deck + 2 * seats;

        // The text.
        char line[256];
        const int year = 2016;
        const long long day = seconds / 86400, rest = seconds % 86400;
        // Months are counted as 28 days, so every date is valid. 90000 seconds give 2016/01/02
        // 1:00:00; the hour is not padded.
        snprintf(line, sizeof line,
                 "PokerStars Hand #%lld:  Hold'em No Limit ($0.50/$1.00 USD) - %d/%02lld/%02lld %lld:%02lld:%02lld ET\n",
                 handNumber, year, 1 + day / 28 % 12, 1 + day % 28, rest / 3600, rest / 60 % 60, rest % 60);
        out += line;
        snprintf(line, sizeof line, "Table 'Bench %d' 6-max Seat #%d is the button\n", m_number, m_button + 1);
        out += line;
        for (int s = 0; s < seats; ++s)
            out += "Seat " + std::to_string(s + 1) + ": " + m_players[s].name + " (" + money(start[s]) + " in chips)\n";
        out += m_players[sb].name + ": posts small blind " + money(smallBlind) + "\n";
        out += m_players[bb].name + ": posts big blind " + money(bigBlind) + "\n";
        out += "*** HOLE CARDS ***\n";
        out += "Dealt to Hero [" + cardText(deck[0]) + " " + cardText(deck[1]) + "]\n";
        for (const Event& e : events)
        {
            // For a street event this looks up an unrelated player, whose name is then not used;
            // the index stays in range because streets end at 3.
            const std::string& name = m_players[e.seat].name;
            switch (e.kind)
            {
            case Event::fold:
                out += name + ": folds\n";
                break;
            case Event::check:
                out += name + ": checks\n";
                break;
            case Event::call:
                out += name + ": calls " + money(e.amount) + "\n";
                break;
            case Event::bet:
                out += name + ": bets " + money(e.amount) + "\n";
                break;
            case Event::raise:
                out += name + ": raises " + money(e.amount) + " to " + money(e.to) + "\n";
                break;
            case Event::street:
                if (e.seat == 1)
                    out += "*** FLOP *** [" + cards(board, 3) + "]\n";
                else if (e.seat == 2)
                    out += "*** TURN *** [" + cards(board, 3) + "] [" + cardText(board[3]) + "]\n";
                else
                    out += "*** RIVER *** [" + cards(board, 4) + "] [" + cardText(board[4]) + "]\n";
                break;
            }
        }
        // Money is returned only when one player is left, so the winner is also the one whose bet
        // was not called.
        if (returned > 0)
            out += "Uncalled bet (" + money(returned) + ") returned to " + m_players[winner].name + "\n";
        if (live > 1)
        {
            out += "*** SHOW DOWN ***\n";
            for (int k = 1; k <= seats; ++k)
            {
                // The last to bet or raise shows first, then the others in seat order: from seat 4
                // it goes 4, 5, 0, 1, 2, 3.
                const int s = (lastAggressor + k - 1) % seats;
                if (in[s])
                    out += m_players[s].name + ": shows [" + hole(deck, s) + "] (" + valueText(value(deck, s)) + ")\n";
            }
            ++totals.showdowns;
        }
        out += m_players[winner].name + " collected " + money(pot - rake) + " from pot\n";
        out += "*** SUMMARY ***\n";
        out += "Total pot " + money(pot) + " | Rake " + money(rake) + "\n";
        // Street 1 shows three cards, street 3 all five.
        if (streetReached > 0)
            out += "Board [" + cards(board, 2 + streetReached) + "]\n";
        static const char* const streets[] = {"before Flop", "on the Flop", "on the Turn", "on the River"};
        for (int s = 0; s < seats; ++s)
        {
            out += "Seat " + std::to_string(s + 1) + ": " + m_players[s].name;
            if (s == m_button)
                out += " (button)";
            else if (s == sb)
                out += " (small blind)";
            else if (s == bb)
                out += " (big blind)";
            if (!in[s])
            {
                out += " folded ";
                out += streets[foldStreet(events, s)];
                // Blinds count as bets here, so a small blind that folds at once does not get this
                // note.
                if (committed[s] == 0)
                    out += " (didn't bet)";
            }
            else if (live == 1)
                out += " collected (" + money(pot - rake) + ")";
            else if (s == winner)
                out += " showed [" + hole(deck, s) + "] and won (" + money(pot - rake) + ") with " +
                       valueText(value(deck, s));
            else
                out += " showed [" + hole(deck, s) + "] and lost with " + valueText(value(deck, s));
            out += "\n";
        }
        out += "\n\n\n";

        // The winner pays in like everyone else and then takes the pot less rake, so the stacks
        // together fall by exactly the rake.
        for (int s = 0; s < seats; ++s)
            m_players[s].stack -= committed[s];
        m_players[winner].stack += pot - rake;
        totals.pot += pot;
        totals.rake += rake;
        ++totals.hands;
    }

private:
    // Draws until no other seat has the name. The seat's own old name is allowed, and the same
    // name may sit at several tables. The pool must be larger than the table, or this would not
    // end.
    std::string uniqueName(int seat)
    {
        for (;;)
        {
            std::string name = m_gen.playerName();
            bool taken = false;
            for (int s = 0; s < seats; ++s)
                taken = taken || (s != seat && m_players[s].name == name);
            if (!taken)
                return name;
        }
    }

    static int64_t potSize(const int64_t* committed, const int64_t* put)
    {
        int64_t total = 0;
        for (int s = 0; s < seats; ++s)
            total += committed[s] + put[s];
        return total;
    }

    // After a bet or raise every other player still in acts again.
    static void again(std::vector<int>& toAct, size_t next, int seat, const bool* in)
    {
        // Entries before next have acted and stay, so the caller's index remains valid and points
        // at the first new entry.
        toAct.erase(toAct.begin() + (long)next, toAct.end());
        for (int k = 1; k < seats; ++k)
            if (in[(seat + k) % seats])
                toAct.push_back((seat + k) % seats);
    }

    // Follows the street events up to the seat's fold. Meant for seats that folded; for any other
    // it gives the last street reached.
    static int foldStreet(const std::vector<Event>& events, int seat)
    {
        int street = 0;
        for (const Event& e : events)
        {
            if (e.kind == Event::street)
                street = e.seat;
            else if (e.kind == Event::fold && e.seat == seat)
                return street;
        }
        return street;
    }

    unsigned value(const int* deck, int seat)
    {
        // The board's places are written out for six seats; another number of seats would move
        // them.
        const int cards[7] = {deck[2 * seat], deck[2 * seat + 1], deck[12], deck[13], deck[14], deck[15], deck[16]};
        return m_eval.getHoldemHandValue(cards, 7);
    }

    static std::string hole(const int* deck, int seat)
    {
        return cardText(deck[2 * seat]) + " " + cardText(deck[2 * seat + 1]);
    }

    static std::string cards(const int* board, int count)
    {
        std::string text;
        for (int c = 0; c < count; ++c)
            text += (c ? " " : "") + cardText(board[c]);
        return text;
    }

    Generator& m_gen;
    int m_number;
    HandEvaluatorBitMask& m_eval;
    Player m_players[seats];
    int m_button = 0;
};

} // namespace

// The folder must exist already. Each table plays its hands in turn into one text and one file,
// while totals gathers the sums over all of them.
SyntheticTotals writeSyntheticCorpus(const std::string& folder, int hands, unsigned seed)
{
    SyntheticTotals totals;
    HandEvaluatorBitMask evaluator;
    // Rounded up: 2500 hands make three tables of 1000, 1000 and 500.
    const int tables = std::max(1, (hands + handsPerTable - 1) / handsPerTable);
    // The size of the name pool, without Hero: 100,000 hands draw on 2000 names, and fewer than
    // 10,000 on 200.
    totals.players = std::max(200, hands / 50);
    Generator generator(seed, totals.players);
    // Each seed has a block of 100 million numbers, so corpora of different seeds can share a
    // database. Seeds equal modulo 1000 get the same block.
    long long handNumber = 160000000000LL + (long long)(seed % 1000) * 100000000LL;
    for (int t = 0; t < tables; ++t)
    {
        Table table(generator, t + 1, evaluator);
        const int count = std::min(handsPerTable, hands - t * handsPerTable);
        std::string text;
        text.reserve((size_t)count * 1200);
        // The first table starts at 14:00 and each further one seven seconds later; hands then
        // follow 25 to 84 seconds apart.
        long long seconds = 14 * 3600 + t * 7;
        for (int h = 0; h < count; ++h)
        {
            table.play(handNumber++, seconds, text, totals);
            seconds += 25 + generator.upTo(60);
        }
        char name[128];
        snprintf(name, sizeof name, "/HH20160501 Bench %d - $0.50-$1 - USD No Limit Hold'em.txt", t + 1);
        // The temporary stream closes the file at the end of this statement. Binary mode keeps the
        // line ends as they were built.
        std::ofstream(folder + name, std::ios::binary) << text;
        ++totals.files;
    }
    return totals;
}
