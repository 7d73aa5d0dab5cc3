/*
 * Plays recorded hands back one event at a time, turning each into table state, log lines, HUD
 * data and equities. readNextHand parses the hand at m_handIndex into m_hand and resets the
 * playback state; each step() then calls the round method that m_stage selects, and that method
 * moves the stage on. Between steps m_actor and m_closer hold the place reached in the round and
 * the player where it ends. Playing uses m_hand up, since an action is removed from its street
 * list once shown, so going back means loading the hand again and replaying it.
 */
#include "Replay/ReplayEngine.h"

#include "Database/LookupManager.h"
#include "Foundation/DateUtil.h"
#include "Foundation/Log.h"
#include "Foundation/NumberUtil.h"
#include "HandModel/HandEvaluator.h"
#include "Hud/TableManager.h"
#include "Replay/EquityTrials.h"
#include "Replay/ReplayerHands.h"
#include "Replay/ReplayerOptions.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

const char* const kSource = "Replayer";

// The action word shows this long after an action is played.
const int kActionTime = 1250;

// A safety bound for the jumps: no hand has anywhere near this many steps.
const int kMaxJumpSteps = 100000;

// An empty third card marks a two-card hand; otherwise four are written, so the game need not be
// asked for here.
wxString cardList(const HandHistoryDatabase::player_info& p)
{
    if (p.card3.empty())
        return "[" + p.card1 + " " + p.card2 + "]";
    return "[" + p.card1 + " " + p.card2 + " " + p.card3 + " " + p.card4 + "]";
}

// The last eight characters of a hand number as an integer (0 for none).
int handOrder(const wxString& handNo)
{
    // Eight digits stay below 100 million and so fit an int: "123456789012" gives 56789012.
    return wxGetAsInt(handNo.Right(8), 10, 0);
}

wxString dateText(const wxDateTime& date)
{
    // The conversion below needs a valid wxDateTime, so an invalid one goes to the formatter as it
    // is.
    if (!date.IsValid())
        return wxFormatDate(date);
    const wxDateTime local = date.FromUTC(false);
    // With a year of 0 only month and day are written. GetMonth counts from 0, hence the + 1: 7
    // March comes out as "3/07".
    if (local.GetYear() == 0)
        return wxString::Format("%d/%.2d", int(local.GetMonth()) + 1, local.GetDay());
    return wxFormatDate(local);
}

} // namespace

// The steps show equities: the evaluator's tables are built ahead while the
// hands are labelled, so that the first step does not wait for them.
ReplayEngine::ReplayEngine(const Array<wxString>& texts) : m_hands(texts.copy())
{
    HandEvaluatorBitMask::prepareTablesAhead();
}

ReplayEngine::~ReplayEngine() {}

// ---------------------------------------------------------------------------
// Hands

Array<wxString> ReplayEngine::readHands()
{
    // The options are read once for all the labels: reading one parses the
    // settings file.
    const bool heroCards = ReplayerOptions::showHeroCards() || ReplayerOptions::showKnownCards();
    ReplayerHands::SiteReaders sites;
    Array<wxString> labels;
    for (int i = 0; i < m_hands.getSize(); ++i)
        labels.append(ReplayerHands::label(sites, m_hands.access(i), heroCards));
    return labels;
}

// Only queues the line. step() passes the queue to the log and empties it, so what readNextHand
// writes appears together with the hand's first step.
void ReplayEngine::message(const wxString& text)
{
    m_messages += text + "\n";
}

void ReplayEngine::showLoadFailure()
{
    logMessage(kSource, "The replayer was not able to load the hand history");
}

// Loads the hand after m_handIndex, so callers set the index one below the hand they want. An
// index that ends up outside the list loads nothing. No step is played here; that is left to the
// caller.
void ReplayEngine::readNextHand()
{
    updateHudStatus();
    m_handIndex += 1;
    if (m_handIndex < 0 || m_handIndex >= m_hands.getSize())
        return;
    showHandLabel(m_handIndex);

    HandHistoryDatabase::hand_info parsed;
    int siteId = 0;
    // Parsing goes into a local, so a text that cannot be read leaves m_hand and the playback
    // state as they were; by then only the index and the label shown have moved on.
    if (!ReplayerHands::parseHand(m_hands.access(m_handIndex), parsed, siteId)) {
        showLoadFailure();
        return;
    }
    HandHistoryDatabase::copyHandInfo(parsed, m_hand);
    m_siteId = siteId;

    m_handDone = false;
    m_pot = m_streetBets = m_currentBet = 0;
    m_step = 0;
    m_stage = StageAntes;
    m_board = Array<wxString>();
    const int n = m_hand.players.getSize();
    m_players = Array<player_info>(n, n > 10 ? n : 10);
    m_closer = -1;
    bool button = false;
    for (int i = 0; i < n; ++i) {
        HandHistoryDatabase::player_info& hp = m_hand.players.access(i);
        // The player at position 0 is the dealer, and the first round starts just after him: with
        // 6 players and the dealer at index 5, m_closer is (5 + 1) % 6 = 0.
        if (hp.position == 0) {
            m_dealer = i;
            m_closer = (i + 1) % n;
            button = true;
        }
        player_info& pl = m_players.access(i);
        pl.name = hp.name;
        pl.chips = hp.chips;
        pl.seat = hp.seat;
        pl.hero = hp.hero;
        // Entries with action 0 are dropped from all four streets, so a list that is not empty
        // means its player still has something to play. The loop runs from the end because a
        // removal shifts the entries behind it.
        Array<HandHistoryDatabase::round_info>* lists[] = {&hp.preflop_rounds, &hp.flop_rounds, &hp.turn_rounds,
                                                           &hp.river_rounds};
        for (Array<HandHistoryDatabase::round_info>* list : lists)
            for (int k = list->getSize() - 1; k >= 0; --k)
                if (list->access(k).action == 0)
                    list->remove(k);
    }
    // Without a player at position 0, the first one at position 9 serves as dealer and closer, or
    // index 0 if there is none.
    if (!button) {
        m_dealer = m_closer = 0;
        for (int i = 0; i < n; ++i)
            if (m_hand.players.access(i).position == 9) {
                m_dealer = m_closer = i;
                break;
            }
    }
    // Both start on the same player, which still gives a full round: roundBlinds deals with the
    // actor and moves on before it compares the two.
    m_actor = m_closer;
    m_boardDealt = 0;

    m_logText.clear();
    logCleared();
    setReplayTitle("Playback for " + LookupManager::inst()->getSiteDisplayName(m_siteId) + " - " + m_hand.limit +
                   " - " + (m_hand.game == "Holdem" ? "Texas Holdem" : "Omaha"));
    message("Hand #" + m_hand.hand_no + " begins at " + dateText(m_hand.date));
    m_handNo = m_hand.hand_no;
    const wxString first = m_hand.game.Left(1);
    // "Holdem" gives "HH" and "Omaha" gives "OH"; with a tournament number they become "THH" and
    // "TOH".
    m_gameCode = m_hand.tourney_no.empty() ? first + "H" : "T" + first + "H";

    m_hand.window = ownerWindow();
    if (prv::shouldShowHud()) {
        // The window's address in the name keeps tables of the same name in two replayer windows
        // apart.
        m_hand.table_name = "Replayer: " + m_hand.table_name + wxString::Format(" %p", ownerWindow());
        // The hand given before is taken back first when the table changes or the new hand has a
        // lower number, as after going back. A later hand at the same table, or the same one
        // replayed, is given without a removal.
        if (m_hudGiven && (m_hudHand.table_name != m_hand.table_name ||
                           handOrder(m_hand.hand_no) < handOrder(m_hudHand.hand_no)))
            removeHudHand();
        showHudHand();
    } else {
        // The HUD is not to be shown now: a hand given earlier must not stay
        // tracked over this window.
        removeHudHand();
    }
}

// ---------------------------------------------------------------------------
// HUD

void ReplayEngine::hudProcessHand(const HandHistoryDatabase::hand_info& hand)
{
    TableManager::inst()->start();
    TableManager::inst()->processHand(hand);
}

void ReplayEngine::hudRemoveHandTable(const HandHistoryDatabase::hand_info& hand)
{
    TableManager::inst()->removeHandTable(hand);
}

// Keeps a copy of the hand as it was given: m_hand changes with playing and loading, while
// removeHudHand must pass the table name the HUD was told.
void ReplayEngine::showHudHand()
{
    if (m_handIndex < 0 || m_hand.players.getSize() == 0)
        return;
    m_hand.ignore_in_hud = false;
    hudProcessHand(m_hand);
    HandHistoryDatabase::copyHandInfo(m_hand, m_hudHand);
    m_hudGiven = true;
}

void ReplayEngine::removeHudHand()
{
    // Does nothing unless a hand was given, so callers need not check first.
    if (!m_hudGiven)
        return;
    m_hudGiven = false;
    hudRemoveHandTable(m_hudHand);
}

void ReplayEngine::hudSwitched()
{
    updateHudStatus();
    if (prv::shouldShowHud()) {
        // A hand loaded while the HUD was off still has its plain table name. The prefix test
        // keeps a name that was already extended from being extended twice.
        if (m_hand.players.getSize() > 0 && !m_hand.table_name.StartsWith("Replayer: "))
            m_hand.table_name = "Replayer: " + m_hand.table_name + wxString::Format(" %p", ownerWindow());
        showHudHand();
    } else {
        removeHudHand();
    }
}

// ---------------------------------------------------------------------------
// The step

int ReplayEngine::next(int index) const
{
    // An empty table gives 0 and avoids a modulo by zero; otherwise the last index wraps round to
    // 0.
    const int n = playerCount();
    return n == 0 ? 0 : (index + 1) % n;
}

// Returns the list inside m_hand, not a copy, so roundActions takes an action off the hand itself.
// Stages other than preflop, flop and turn get the river list, so m_stage must already be the
// betting stage wanted.
Array<HandHistoryDatabase::round_info>& ReplayEngine::streetList(int player)
{
    HandHistoryDatabase::player_info& hp = m_hand.players.access(player);
    switch (m_stage) {
    case StagePreflop: return hp.preflop_rounds;
    case StageFlop: return hp.flop_rounds;
    case StageTurn: return hp.turn_rounds;
    default: return hp.river_rounds;
    }
}

// Plays one visible step. When the hand is over it either stops the timer or, with auto play on
// and a hand left, loads the next one and plays its first step in the same call.
void ReplayEngine::step()
{
    if (m_handDone) {
        if (!ReplayerOptions::autoPlayHands() || m_handIndex >= m_hands.getSize() - 1) {
            stopStepTimer();
            return;
        }
        readNextHand();
    }
    // Nothing loaded, or a cut text that parsed without players: there is
    // nothing to play (and no table to go round).
    if (m_handIndex < 0 || playerCount() == 0)
        return;
    // Raised only when there is something to play: playOn takes an unchanged count as the sign to
    // stop, and stepBack uses the count as its target.
    m_step += 1;
    switch (m_stage) {
    case StageAntes: roundAntes(); break;
    case StageDownCards: roundDowncards(); break;
    case StageBlinds: roundBlinds(); break;
    case StagePreflop:
    case StageFlop:
    case StageTurn:
    case StageRiver: roundActions(); break;
    case StageDealFlop:
    case StageDealTurn:
    case StageDealRiver: roundDealBoard(); break;
    case StageShowdown: roundShowdown(); break;
    case StageWinners: roundWinners(); break;
    default: break;
    }
    // Comes after the round, which may have changed the stage, the folds and the cards shown that
    // the equities are worked out from.
    calculateEquity();
    if (!m_messages.empty()) {
        m_logText += m_messages;
        logAppended(m_messages);
        m_messages.clear();
    }
    refreshTable();
}

void ReplayEngine::roundAntes()
{
    bool posted = false;
    for (int i = 0; i < playerCount(); ++i) {
        const double ante = m_hand.players.access(i).antes_posted;
        if (ante <= 0.001)
            continue;
        player_info& pl = m_players.access(i);
        message(pl.name + " posts the ante of " + formatMoney(ante));
        pl.committed += ante;
        pl.bet += ante;
        posted = true;
    }
    m_actor = m_closer;
    m_stage = StageDownCards;
    // Without antes this step would show nothing, so the cards are dealt in it at once.
    if (!posted)
        roundDowncards();
}

void ReplayEngine::roundDowncards()
{
    message("Dealing down cards");
    // m_stage is still StageDownCards here, so the call only sweeps the antes into the pot and
    // returns before it deals any board card.
    roundDealBoard();
    const bool known = ReplayerOptions::showKnownCards();
    const bool hero = ReplayerOptions::showHeroCards();
    for (int i = 0; i < playerCount(); ++i) {
        const HandHistoryDatabase::player_info& hp = m_hand.players.access(i);
        if (hp.card1.empty())
            continue;
        player_info& pl = m_players.access(i);
        pl.cards.append(hp.card1);
        pl.cards.append(hp.card2);
        if (!hp.card3.empty()) {
            pl.cards.append(hp.card3);
            pl.cards.append(hp.card4);
        }
        if (!pl.hero) {
            pl.showCards = known;
        } else {
            // The hero's cards show under either option, those of the others only under
            // showKnownCards.
            pl.showCards = hero || known;
            message("Dealt to " + pl.name + " " + cardList(hp));
        }
    }
    m_stage = StageBlinds;
    // roundBlinds returns after each post. Repeating it until the stage changes puts all the
    // blinds into the same step as the deal.
    while (m_stage == StageBlinds)
        roundBlinds();
}

// Posts at most one blind per call, going round from m_actor. When the walk is back at m_closer,
// it chooses who closes the preflop betting and moves to StagePreflop.
void ReplayEngine::roundBlinds()
{
    const int n = playerCount();
    if (m_actor < 0 || m_actor >= n || m_closer < 0 || m_closer >= n) {
        m_stage = StagePreflop;
        return;
    }
    for (;;) {
        HandHistoryDatabase::player_info& hp = m_hand.players.access(m_actor);
        const int kind = hp.blind_type;
        bool posted = false;
        if (kind != 0) {
            const double amount = hp.blinds_posted;
            double live = amount;
            wxString word;
            switch (kind) {
            case 1: word = "small blind"; break;
            case 2:
                word = "big blind";
                m_currentBet = amount;
                break;
            case 3: word = "dead small blind"; break;
            case 4: word = "dead big blind"; break;
            case 5: word = "dead big and small blind"; break;
            case 6:
                word = "straddle";
                m_currentBet = amount;
                break;
            default: word = "blind"; break;
            }
            if (kind == 5) {
                // The dead part equals the small blind another player posted and goes straight to
                // the pot. With a small blind of 1, a post of 3 leaves 2 live. Adding the 1 to
                // antes_posted makes sweptAmount take it off the preflop total, so it does not
                // reach the pot twice.
                for (int j = 0; j < n; ++j)
                    if (m_hand.players.access(j).blind_type == 1) {
                        const double dead = m_hand.players.access(j).blinds_posted;
                        m_pot += dead;
                        hp.antes_posted += dead;
                        live = amount - dead;
                        break;
                    }
            }
            player_info& pl = m_players.access(m_actor);
            message(pl.name + " posts the " + word + " of " + formatMoney(amount));
            pl.committed += amount;
            pl.bet += live;
            m_streetBets += live;
            posted = true;
        }
        m_actor = next(m_actor);
        if (m_actor == m_closer) {
            // The big blind closes the preflop betting, or the small blind when there is no big
            // one. With the small blind at index 1 and the big blind at 2 of 6 players, m_closer
            // becomes 2 and m_actor 3.
            for (int j = 0; j < n; ++j) {
                const int k = m_hand.players.access(j).blind_type;
                if (k == 1)
                    m_closer = j;
                if (k == 2) {
                    m_closer = j;
                    break;
                }
            }
            // A straddle is the last blind: its poster acts last.
            for (int j = 0; j < n; ++j)
                if (m_hand.players.access(j).blind_type == 6)
                    m_closer = j;
            m_actor = next(m_closer);
            m_stage = StagePreflop;
            return;
        }
        if (posted)
            return;
    }
}

// Plays one action per call: the first entry of the actor's list. It then walks on to the next
// player who still has an entry and leaves m_actor there for the next call. The street ends when
// the walk reaches m_closer and his list is empty.
void ReplayEngine::roundActions()
{
    const int n = playerCount();
    if (m_actor < 0 || m_actor >= n || m_closer < 0 || m_closer >= n) {
        m_stage += 1;
        m_actor = -1;
        m_currentBet = 0;
        return;
    }
    bool played = false;
    for (;;) {
        Array<HandHistoryDatabase::round_info>& list = streetList(m_actor);
        if (list.getSize() > 0) {
            if (played)
                return;
            const HandHistoryDatabase::round_info action = list.access(0);
            player_info& pl = m_players.access(m_actor);
            const double amount = action.call_amount + action.added;
            m_streetBets += amount;
            if (amount > 0 && amount > m_currentBet)
                m_currentBet = amount;
            double shown = amount;
            wxString text;
            switch (action.action) {
            case 1:
                // An x of -2 marks a fold on the current street. roundDealBoard turns it into -1
                // at the next sweep, and calculateEquity leaves out any player below 0.
                pl.cardArea.x = -2;
                pl.action = "FOLD";
                text = "folds";
                break;
            case 2:
                pl.action = "CHECK";
                text = "checks";
                break;
            case 3:
                pl.committed += amount;
                pl.bet += amount;
                pl.action = "CALL";
                text = "calls";
                break;
            case 4:
                pl.committed += amount;
                pl.bet += amount;
                pl.action = "BET";
                text = "bets";
                // A bet or raise makes its player the closer, so the walk passes all the others
                // again before the street can end.
                m_closer = m_actor;
                m_currentBet = amount;
                break;
            case 5:
                pl.committed += amount;
                pl.bet += amount;
                pl.action = "RAISE";
                // A raise is told as the player's total on the street, not as the chips just put
                // in: with 5 already bet, calling 5 and adding 10 puts in 15 and reads "raises to
                // $20".
                shown = pl.bet;
                text = "raises to";
                m_closer = m_actor;
                m_currentBet = pl.bet;
                break;
            default:
                // No action word; the chips still go in so that the stack
                // figures stay right until the street is swept.
                pl.committed += amount;
                pl.bet += amount;
                text = action.action == 6 ? "goes all-in" : "acts";
                break;
            }
            if (action.action >= 1 && action.action <= 5)
                pl.actionTime = kActionTime;
            if (shown > 0.001)
                text += " " + formatMoney(shown);
            if (action.allin)
                text += ", and is all-in";
            message(pl.name + " " + text + ".");
            list.remove(0);
            played = true;
        }
        m_actor = next(m_actor);
        if (m_actor != m_closer)
            continue;
        // The closer still has an action, as the big blind has when he may check, so the next step
        // begins with him.
        if (streetList(m_closer).getSize() > 0)
            return;
        m_stage += 1;
        m_actor = -1;
        m_currentBet = 0;
        return;
    }
}

// Takes the chips from the street totals recorded in the hand, not from the actions played. Antes
// went in with the down cards and are taken off the preflop total: 12 with an ante of 2 leaves 10.
// Stages not named here, such as the showdown, go by the last street dealt: m_boardDealt is 0
// before the flop, then 1, 2 and 3.
double ReplayEngine::sweptAmount(const HandHistoryDatabase::player_info& p) const
{
    switch (m_stage) {
    case StageDownCards: return p.antes_posted;
    case StageDealFlop: return p.preflop_total - p.antes_posted;
    case StageDealTurn: return p.flop_total;
    case StageDealRiver: return p.turn_total;
    default:
        switch (m_boardDealt) {
        case 1: return p.flop_total;
        case 2: return p.turn_total;
        case 3: return p.river_total;
        default: return p.preflop_total - p.antes_posted;
        }
    }
}

void ReplayEngine::roundDealBoard()
{
    const int n = playerCount();
    m_streetBets = 0;
    m_currentBet = 0;
    for (int i = 0; i < n; ++i) {
        const double amount = sweptAmount(m_hand.players.access(i));
        player_info& pl = m_players.access(i);
        // The bet counted up from the actions is replaced by the recorded total: with 30
        // committed, 10 of it bet on this street, and 8 to sweep, 28 stays committed.
        pl.committed = pl.committed - pl.bet + amount;
        m_pot += amount;
        pl.bet = 0;
        if (pl.cardArea.x == -2)
            pl.cardArea.x = -1;
    }
    // In these two stages the caller, roundDowncards or roundShowdown, wants the sweep only and
    // does the rest itself.
    if (m_stage == StageDownCards || m_stage == StageShowdown)
        return;

    // Points to the flag that marks who is first to act on the new street, so that one loop below
    // serves all three.
    bool HandHistoryDatabase::player_info::*first = nullptr;
    if (m_stage == StageDealFlop) {
        if (!m_hand.flop1.empty())
            message("Dealing Flop [" + m_hand.flop1 + " " + m_hand.flop2 + " " + m_hand.flop3 + "]");
        m_board.append(m_hand.flop1);
        m_board.append(m_hand.flop2);
        m_board.append(m_hand.flop3);
        m_boardDealt = 1;
        first = &HandHistoryDatabase::player_info::flop_first;
    } else if (m_stage == StageDealTurn) {
        if (!m_hand.turn.empty())
            message("Dealing Turn [" + m_hand.turn + "]");
        m_board.append(m_hand.turn);
        m_boardDealt = 2;
        first = &HandHistoryDatabase::player_info::turn_first;
    } else {
        if (!m_hand.river.empty())
            message("Dealing River [" + m_hand.river + "]");
        m_board.append(m_hand.river);
        m_boardDealt = 3;
        first = &HandHistoryDatabase::player_info::river_first;
    }
    // Relies on each betting stage coming right after its deal in the enum. It must happen before
    // streetList is used below, which reads the street from m_stage.
    m_stage += 1;

    m_actor = -1;
    for (int i = 0; i < n; ++i)
        if (m_hand.players.access(i).*first) {
            m_actor = i;
            break;
        }
    if (m_actor >= 0) {
        // The player before the first one closes the street; adding n keeps the index from going
        // negative: index 0 of 6 gives (0 + 6 - 1) % 6 = 5. The walk then moves m_actor to the
        // first player who has an action.
        m_closer = (m_actor + n - 1) % n;
        for (int a = m_actor;; a = next(a)) {
            if (streetList(a).getSize() > 0) {
                m_actor = a;
                return;
            }
            if (a == m_closer)
                break;
        }
    } else {
        m_closer = -1;
    }
    // Nobody acts on the new street: the next step deals the next one or
    // goes to the showdown.
    if (m_stage == StageFlop && !m_hand.turn.empty())
        m_stage = StageDealTurn;
    else if (m_stage == StageTurn && !m_hand.river.empty())
        m_stage = StageDealRiver;
    else
        m_stage = StageShowdown;
    // -1 tells roundShowdown that its first call is still to come; roundWinners reads it the same
    // way.
    m_actor = -1;
}

bool ReplayEngine::showsDown(int index) const
{
    const HandHistoryDatabase::player_info& hp = m_hand.players.access(index);
    // Both are needed: the showdown writes the cards out, so a player marked as showing but
    // without recorded cards is passed over.
    return !hp.card1.empty() && hp.showed;
}

bool ReplayEngine::wins(int index) const
{
    return m_hand.players.access(index).won > 0.001;
}

void ReplayEngine::roundShowdown()
{
    // Only the first call sweeps the last street's bets. The round then starts, and later ends, at
    // the player after the dealer.
    if (m_actor == -1) {
        roundDealBoard();
        m_actor = next(m_dealer);
        m_closer = m_actor;
    }
    bool showed = false;
    for (;;) {
        if (showsDown(m_actor)) {
            const HandHistoryDatabase::player_info& hp = m_hand.players.access(m_actor);
            player_info& pl = m_players.access(m_actor);
            pl.showCards = true;
            message(pl.name + " shows " + cardList(hp));
            message(pl.name + " has " + hp.final_hand);
            showed = true;
        }
        int a = m_actor;
        do {
            a = next(a);
            // Tested before showsDown, so the round ends on reaching its start and no player is
            // shown twice. Players who do not show are skipped within the step.
            if (a == m_closer) {
                m_actor = -1;
                m_stage = StageWinners;
                return;
            }
        } while (!showsDown(a));
        m_actor = a;
        if (showed)
            return;
    }
}

void ReplayEngine::roundWinners()
{
    if (m_actor == -1) {
        m_actor = next(m_dealer);
        m_closer = m_actor;
    }
    bool paid = false;
    for (;;) {
        if (wins(m_actor)) {
            const double won = m_hand.players.access(m_actor).won;
            player_info& pl = m_players.access(m_actor);
            message(pl.name + " wins " + formatMoney(won));
            pl.won = won;
            pl.bet = won;
            // A win is booked as a negative commitment: 40 committed and 100 won give -60, a net
            // gain of 60.
            pl.committed -= won;
            m_pot -= won;
            paid = true;
        }
        int a = m_actor;
        do {
            a = next(a);
            if (a == m_closer) {
                m_actor = -1;
                m_stage = StageFinished;
                // Set in the same step as the last payment, or at once when nobody wins, so that
                // the next step() goes on to another hand or stops the timer.
                m_handDone = true;
                return;
            }
        } while (!wins(a));
        m_actor = a;
        if (paid)
            return;
    }
}

// ---------------------------------------------------------------------------
// Equities

namespace {

// How many threads share the trials of one computation.
int equityThreads()
{
    // hardware_concurrency may return 0 when the number is not known; the result is kept from 1 to
    // 8, so 0 gives 1 and 16 gives 8.
    const unsigned cores = std::thread::hardware_concurrency();
    return int(std::min(8u, std::max(1u, cores)));
}

// A fresh seed for each computation, as the evaluator's own would be.
uint64_t equitySeed()
{
    // The counter gives two computations different seeds even if they read the same clock value.
    // It is atomic and shared by all engines.
    static std::atomic<uint64_t> computations{0};
    return uint64_t(std::chrono::steady_clock::now().time_since_epoch().count())
           ^ (computations.fetch_add(1) * 0x9E3779B97F4A7C15ull);
}

} // namespace

// Gives each player a share from 0 to 1: 0 after a fold, 1 for the last one left, the trial result
// for a hand that is shown, and an equal part of the rest for hands that are not.
void ReplayEngine::calculateEquity()
{
    const int holes = m_hand.game == "Holdem" ? 2 : 4;
    Array<Array<int> > known;
    Array<int> knownPlayers;
    int active = 0, firstActive = -1;
    for (int i = 0; i < playerCount(); ++i) {
        player_info& pl = m_players.access(i);
        pl.equity = 0;
        if (pl.cardArea.x < 0)
            continue;
        active += 1;
        if (firstActive < 0)
            firstActive = i;
        // Cards that are recorded but not shown count as unknown, so the equities match what can
        // be seen on the table.
        if (pl.cards.getSize() > 0 && pl.showCards) {
            Array<int> hand;
            for (int k = 0; k < holes && k < pl.cards.getSize(); ++k)
                hand.append(LookupManager::getCardIndex(pl.cards.access(k)));
            known.append(hand);
            knownPlayers.append(i);
        }
    }
    if (active == 0)
        return;
    if (active == 1) {
        m_players.access(firstActive).equity = 1;
        return;
    }
    Array<int> board;
    // The round that dealt has already moved the stage on, so being past StageDealFlop means the
    // flop is on the table. At StageDealTurn itself the turn card does not count yet.
    if (m_stage > StageDealFlop && !m_hand.flop1.empty()) {
        board.append(LookupManager::getCardIndex(m_hand.flop1));
        board.append(LookupManager::getCardIndex(m_hand.flop2));
        board.append(LookupManager::getCardIndex(m_hand.flop3));
    }
    if (m_stage > StageDealTurn && !m_hand.turn.empty())
        board.append(LookupManager::getCardIndex(m_hand.turn));
    if (m_stage > StageDealRiver && !m_hand.river.empty())
        board.append(LookupManager::getCardIndex(m_hand.river));

    const int hidden = active - known.getSize();
    // With no cards known the players are alike: each holds an equal share,
    // which the trials would only estimate.
    if (known.getSize() == 0) {
        for (int i = 0; i < playerCount(); ++i)
            if (m_players.access(i).cardArea.x >= 0)
                m_players.access(i).equity = 1.0 / active;
        return;
    }

    const bool hiLo = holes == 4 && m_hand.limit.Contains("Hi/Lo");
    // The key of the last computation: all that shapes the result, with each count ahead of its
    // cards so that different deals cannot give the same list. One known Holdem hand against two
    // hidden ones on a flop gives 2, 0, 2, 3, the three board cards, 2 and the two hole cards. The
    // seed is left out, so equities do not waver between steps that change none of this.
    std::vector<int> inputs = {holes, hiLo ? 1 : 0, hidden, board.getSize()};
    for (int i = 0; i < board.getSize(); ++i)
        inputs.push_back(board.access(i));
    for (int i = 0; i < known.getSize(); ++i) {
        inputs.push_back(known.access(i).getSize());
        for (int k = 0; k < known.access(i).getSize(); ++k)
            inputs.push_back(known.access(i).access(k));
    }
    Array<double> results;
    if (inputs == m_equityInputs) {
        results = m_equityResults.copy();
    } else {
        results = equityTrials(known, hidden, board, holes, hiLo, holes == 2 ? 50000 : 10000, equityThreads(),
                               equitySeed());
        m_equityInputs = inputs;
        m_equityResults = results.copy();
    }
    // The evaluator leaves the results unwritten for cards it refuses (a
    // card that is none of the 52, a card twice): every equity stays 0.
    if (results.getSize() < known.getSize())
        return;
    for (int i = 0; i < known.getSize(); ++i)
        m_players.access(knownPlayers.access(i)).equity = results.access(i);
    // The results after the known ones belong to the hidden hands. Nothing on the table tells
    // these apart, so each gets the average: 0.30 and 0.20 become 0.25 for both.
    if (results.getSize() > known.getSize()) {
        double sum = 0;
        for (int i = known.getSize(); i < results.getSize(); ++i)
            sum += results.access(i);
        const double share = sum / (results.getSize() - known.getSize());
        for (int i = 0; i < playerCount(); ++i) {
            player_info& pl = m_players.access(i);
            bool isKnown = false;
            for (int k = 0; k < knownPlayers.getSize(); ++k)
                isKnown = isKnown || knownPlayers.access(k) == i;
            if (pl.cardArea.x >= 0 && !isKnown)
                pl.equity = share;
        }
    }
}

// ---------------------------------------------------------------------------
// Money

wxString ReplayEngine::formatMoney(double amount) const
{
    wxString text = wxFormatMoney(amount, 2, true, "$");
    // Whole amounts lose their cents, so "$5.00" becomes "$5" while "$5.50" stays. Tournament
    // amounts are chips and lose the "$" as well.
    if (text.EndsWith(".00"))
        text.RemoveLast(3);
    if (m_hand.table_type == "Tournament")
        text.Replace("$", "");
    return text;
}

// ---------------------------------------------------------------------------
// Cards on the table

void ReplayEngine::applyCardOptions(bool known, bool hero)
{
    // The same rule as in roundDowncards, for cards already dealt. It overwrites what toggleCards
    // has set for single players.
    for (int i = 0; i < playerCount(); ++i) {
        player_info& pl = m_players.access(i);
        if (pl.cards.getSize() > 0)
            pl.showCards = pl.hero && hero ? true : known;
    }
}

void ReplayEngine::toggleCards(int player)
{
    if (player < 0 || player >= playerCount())
        return;
    player_info& pl = m_players.access(player);
    pl.showCards = !pl.showCards;
    // The hand has moved between the known and the hidden ones, which can change the equity of
    // everyone still in.
    calculateEquity();
}

int ReplayEngine::cardsPlayerAt(const wxPoint& point) const
{
    for (int i = 0; i < playerCount(); ++i) {
        const player_info& pl = m_players.access(i);
        const wxRect& r = pl.cardArea;
        // An x above 0 is required, which leaves out the negative marks of folded players. The
        // right and lower edges do not belong to the area: x 100 with width 40 covers 100 to 139.
        if (pl.cards.getSize() > 0 && r.x > 0 && point.x >= r.x && point.x < r.x + r.width && point.y >= r.y &&
            point.y < r.y + r.height)
            return i;
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Playback

void ReplayEngine::playOn(const std::function<bool()>& done)
{
    // done() is asked before each step, so a target already met plays nothing. Without the test of
    // m_handDone, auto play would carry the jump on into the next hand.
    for (int guard = 0; guard < kMaxJumpSteps && !done() && !m_handDone; ++guard) {
        const int before = m_step;
        step();
        if (m_step == before)
            break; // nothing to play
    }
    // Clears the action words of the steps jumped over, which would otherwise all show at once.
    for (int i = 0; i < playerCount(); ++i)
        m_players.access(i).actionTime = 0;
    refreshTable();
}

void ReplayEngine::restartHand()
{
    m_handIndex -= 1;
    readNextHand();
    step();
}

void ReplayEngine::stepBack()
{
    if (m_step <= 1)
        return;
    // Taken before readNextHand sets m_step back to 0. From step 7 the hand is loaded again and
    // played up to step 6.
    const int target = m_step - 1;
    m_handIndex -= 1;
    readNextHand();
    playOn([&] { return m_step >= target; });
}

void ReplayEngine::playToEnd()
{
    // The condition never holds, so the run goes on until the hand is over.
    playOn([] { return false; });
}

void ReplayEngine::playToStreet(int stage)
{
    // Starts the hand again, so an earlier street can be reached too. Given StageDealFlop, playing
    // stops after the step that deals the flop, when m_stage has moved past it.
    m_handIndex -= 1;
    readNextHand();
    playOn([&] { return m_stage > stage; });
}

void ReplayEngine::firstHand()
{
    m_handIndex = -1;
    readNextHand();
    step();
}

void ReplayEngine::previousHand()
{
    if (m_handIndex <= 0)
        return;
    // readNextHand adds 1 again: from index 3 this goes to 1 and loads hand 2.
    m_handIndex -= 2;
    readNextHand();
    step();
}

void ReplayEngine::nextHand()
{
    if (m_handIndex >= m_hands.getSize() - 1)
        return;
    readNextHand();
    step();
}

void ReplayEngine::lastHand()
{
    // With 5 hands this sets 3, and readNextHand loads index 4. With none the index ends at -1,
    // and neither call below finds anything to play.
    m_handIndex = m_hands.getSize() - 2;
    readNextHand();
    step();
}

bool ReplayEngine::chooseHand(const wxString& text)
{
    // Takes the first label that begins with the text. Its index is used for m_hands as well, so
    // the labels must stay in the order readHands returns them.
    for (int i = 0; i < m_handLabels.getSize(); ++i)
        if (m_handLabels.access(i).StartsWith(text)) {
            m_handIndex = i;
            restartHand();
            return true;
        }
    return false;
}
