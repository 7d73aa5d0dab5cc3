/*
 * Turns what a reader finds in hand history text into a stream of signals, and filters out hands
 * that cannot be stored. Lines wait in one text stack, filled by pushLine() and drained by
 * popLine(), and readLine() hands them to the nextLine() of a derived reader. The reader answers
 * with the on...() callbacks, which check the state, amounts, names, dates and numbers before they
 * emit the matching signal. One error ends a hand: onError() marks it failed, and callbacks that
 * test live() stay silent until a new hand or a summary of its own begins. Callbacks build on one
 * another: onHandInfo() resets the seat counts, onPlayerInfo() fills them, onActionBegin() uses
 * them to settle the table size label, and onHandEnd() makes the last checks.
 */
#include "HandModel/HandHistory.h"

#include "HandModel/HandModelServices.h"
#include "Database/DatabaseServices.h"
#include "Foundation/DateUtil.h"
#include "Foundation/Log.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"

#include <wx/thread.h>

#include <chrono>
#include <climits>
#include <cstring>
#include <cmath>

HandHistory::HandHistory(wxString parserName, wxString siteName, int siteID)
    : m_use5Max(false),
      m_use6Max(true),
      m_siteName(siteName),
      m_parserName(parserName),
      m_siteId(siteID),
      m_treatAs(-1),
      m_useSeatNumbers(true),
      m_players(0),
      m_maxSeat(0),
      m_seats(0),
      m_retries(0)
{
}

HandHistory::~HandHistory() = default;

// The base has no reading of its own. A derived reader overrides this, and readLine() calls it
// with the lines it lets through.
void HandHistory::nextLine(const wxString&)
{
    wxPureVirtualCall("HandHistory", 71);
}

bool HandHistory::supportsHistory(wxString, wxString, bool&)
{
    wxPureVirtualCall("HandHistory", 73);
    return false;
}

std::vector<std::string> HandHistory::headMarks(const wxString&) const
{
    return {};
}

void HandHistory::reset()
{
    wxPureVirtualCall("HandHistory", 75);
}

// The default answers false and leaves both output values untouched, so callers must test the
// result before using them.
bool HandHistory::satelliteTicketValue(wxString, double&, double&)
{
    return false;
}

bool HandHistory::trimLines()
{
    return true;
}

// The stack is one text: every queued line followed by "\n". An empty line is
// stored as the marker "\n" plus its terminator, so a block pushed in one call
// may carry empty lines written as "\n\n\n".
void HandHistory::pushLine(wxString line, bool front)
{
    // A reader that gives back the line it was just given, time after time,
    // never moves on: after a few rounds the line is dropped, as its hand's
    // error.
    if (!line.empty() && line == m_lastPopped) {
        // Example: a line is popped and pushed back three times in a row; the third push drops it
        // and raises the error. popLine() leaves the count alone while the same line comes out,
        // and pushing a different line sets it back to 0.
        if (++m_givenBack >= 3) {
            m_givenBack = 0;
            m_lastPopped.clear();
            refuseUnreadLine(line);
            return;
        }
    } else {
        m_givenBack = 0;
    }
    // An empty line needs a marker, since a bare terminator could not be told from the end of the
    // line before it.
    const wxString item = line.empty() ? wxString(L"\n") : line;
    if (front)
        m_lines = item + L"\n" + m_lines;
    else
        m_lines += item + L"\n";
}

// Takes the first line off the stack. An empty result means the stack is empty, while an empty
// line comes back as "\n", so a caller can tell the two apart.
wxString HandHistory::popLine()
{
    if (m_lines.empty())
        return wxString();
    if (m_lines[0] == '\n')
    {
        // Removes the marker and its terminator. Example: "A\n\n\nB\n" gives "A", then "\n", then
        // "B". The minimum covers a stack that holds just one character.
        m_lines.erase(0, std::min<size_t>(2, m_lines.length()));
        return L"\n";
    }
    // The first character is known not to be a line end here, so the search can start at the
    // second.
    const size_t end = m_lines.find('\n', 1);
    wxString line;
    if (end == wxString::npos)
    {
        line = m_lines;
        m_lines.clear();
    }
    else
    {
        line = m_lines.substr(0, end);
        // One more than the line's length, so that the terminator goes too and is not read as an
        // empty line next time.
        m_lines.erase(0, end + 1);
    }
    // The count of give-backs belongs to one line, so it starts again only when a different line
    // comes out.
    if (line != m_lastPopped)
    {
        m_givenBack = 0;
        m_lastPopped = line;
    }
    return line;
}

// Passes a line to the reader and guards against one that keeps giving lines back without taking a
// new one. This complements the check in pushLine(), which catches only the same line: here the
// given-back lines may differ, as when a reader splits or rewrites them.
void HandHistory::readLine(const wxString& line, bool givenBack)
{
    if (!givenBack) {
        m_givenBackInRow = 0;
        // Kept in a buffer of its own (no allocation once it is large
        // enough): the line that the reader may never get past.
        m_newLine.assign(line);
    } else if (++m_givenBackInRow > kMostGivenBack) {
        m_givenBackInRow = 0;
        // The stack goes first, so that the lines the reader was circling over are not read again
        // after the reset. The error names the last new line, not the given-back one, because that
        // is the text as it came in.
        m_lines.clear();
        m_lastPopped.clear();
        m_givenBack = 0;
        refuseUnreadLine(m_newLine);
        reset();
        return;
    }
    nextLine(line);
}

void HandHistory::refuseUnreadLine(const wxString& line)
{
    // At most 200 characters are quoted, so a very long line does not swell the message.
    onError("The line cannot be read: " + line.Left(200));
}

// Tells how often the hand with this number has been ended or force-retried. The count belongs to
// m_lastHandNo alone, so another number gives 0.
int HandHistory::onRetry(const wxString& handNo) const
{
    return handNo == m_lastHandNo ? m_retries : 0;
}

wxString HandHistory::actionLineError(const wxString& line)
{
    return "Invalid action line encountered: " + line.Left(200);
}

// Keeps a line that the reader could not place, together with the number of actions seen so far.
// Whether it matters is decided in onHandEnd(): it is forgiven if the same player acts later in
// the hand.
void HandHistory::holdUnplacedLine(const wxString& player, const wxString& line)
{
    if (live())
        m_unplaced.push_back(Unplaced{player, line, m_acted});
}

// m_acted is the length in use and m_actors may be longer. Old slots are overwritten rather than
// freed, so code that reads the list must stop at m_acted, not at size().
void HandHistory::noteActor(const wxString& player)
{
    if (m_acted < m_actors.size())
        m_actors[m_acted] = player;
    else
        m_actors.push_back(player);
    ++m_acted;
}

// Returns the first held line whose player has no later action, or an empty string. Example: a
// line held after 3 actions is compared with the actors from index 3 on; if its player is among
// them, the line is passed over.
wxString HandHistory::unplacedOnlyLine() const
{
    for (const Unplaced& held : m_unplaced) {
        bool acted = false;
        for (size_t i = held.actedBefore; i < m_acted && !acted; ++i)
            acted = m_actors[i] == held.player;
        if (!acted)
            return held.line;
    }
    return wxString();
}

void HandHistory::onInfo(wxString text)
{
    logMessage("onInfo", text);
}

// Strips leading zeros in place: "00123" becomes "123", and "000" becomes empty. Callers keep the
// text as read so that an error can still show it.
void HandHistory::tourneyNoSanity(wxString& tourneyNo)
{
    size_t zeros = 0;
    while (zeros < tourneyNo.length() && tourneyNo[zeros] == '0')
        ++zeros;
    tourneyNo.erase(0, zeros);
}

void HandHistory::use5Max6Max(bool use5Max, bool use6Max)
{
    m_use5Max = use5Max;
    m_use6Max = use6Max;
}

// Stores the choice as bits, 2 for cash and 4 for tournaments, so both together give 6. Passing
// false for both stores 0, which is a decision too and switches off the automatic lookup.
void HandHistory::treatAs(bool cash, bool tourney, bool useSeatNumbers)
{
    m_treatAs = (cash ? 2 : 0) + (tourney ? 4 : 0);
    m_useSeatNumbers = useSeatNumbers;
}

// Picks the smallest allowed size that holds both the player count and the highest seat. Example:
// 2 players with highest seat 6 give " (6 max)", not " (2 max)". A maxSeat of 0 leaves the
// decision to the player count.
wxString HandHistory::getNMax(int players, int maxSeat, bool allow2, bool allow5, bool allow6)
{
    if (allow2 && players <= 2 && maxSeat <= 2)
        return " (2 max)";
    if (allow5 && players <= 5 && maxSeat <= 5)
        return " (5 max)";
    if (allow6 && players <= 6 && maxSeat <= 6)
        return " (6 max)";
    return wxString();
}

namespace
{
// One period of play at one table, with the size class it was given.
struct treatas_table_info
{
    wxString tableName;
    wxString nmax;
    // Times of the earliest and latest hand in the period, in milliseconds as timeKey() gives
    // them; both ends belong to the period.
    long long first = 0;
    long long last = 0;
};

struct treatas_info
{
    int siteId = 0;
    Array<treatas_table_info> tables;
};

// Milliseconds of a hand time; an unset time lies before every real one, so
// hands without a time only share periods with one another.
long long timeKey(const wxDateTime& when)
{
    // A quarter of the minimum rather than the minimum itself, so that subtracting this key from a
    // real time does not overflow.
    return when.IsValid() ? when.GetValue().GetValue() : LLONG_MIN / 4;
}

// One hour in milliseconds. A hand this far or farther from both ends of a period does not join
// it.
const long long kPeriodGap = 60LL * 60 * 1000;

wxMutex& treatAsMutex()
{
    static wxMutex mutex(wxMUTEX_RECURSIVE);
    return mutex;
}

// One cache for the whole process, shared by the HandHistory objects. Use it, and references into
// it, only while holding treatAsMutex().
Array<treatas_info>& treatAsCache()
{
    static Array<treatas_info> cache;
    return cache;
}
} // namespace

// Gives hands played close together at one table the same size label, even when seats empty in
// between. A hand joins a period of its site and table if it lies inside it or less than an hour
// from either end; otherwise it starts a new one. Example: hands at 12:00, 12:50 and 13:40 share a
// period, and one at 14:50 opens another.
wxString HandHistory::getTreatAs(int siteID, wxString tableName, int players, int maxSeat, wxDateTime when,
                                 bool allow5, bool allow6, bool allow2)
{
    const wxString computed = getNMax(players, maxSeat, allow2, allow5, allow6);
    const long long key = timeKey(when);

    wxMutexLocker lock(treatAsMutex());
    Array<treatas_info>& cache = treatAsCache();

    treatas_table_info fresh;
    fresh.tableName = tableName;
    fresh.nmax = computed;
    fresh.first = fresh.last = key;

    int site = -1;
    for (int i = 0; i < cache.getSize(); ++i)
    {
        if (cache.access(i).siteId == siteID)
        {
            site = i;
            break;
        }
    }
    if (site < 0)
    {
        treatas_info entry;
        entry.siteId = siteID;
        entry.tables.append(fresh);
        cache.append(entry);
        return computed;
    }

    Array<treatas_table_info>& tables = cache.access(site).tables;
    // Searched from the end, so the period added last wins when a hand could join two.
    for (int i = tables.getSize() - 1; i >= 0; --i)
    {
        treatas_table_info& period = tables.access(i);
        if (period.tableName != tableName)
            continue;
        const bool before = key < period.first && period.first - key < kPeriodGap;
        const bool after = !before && key > period.last && key - period.last < kPeriodGap;
        const bool inside = period.first <= key && key <= period.last;
        if (!before && !after && !inside)
            continue;
        // Joining moves the edge of the period to this hand, so a long session is followed step by
        // step although it lasts many hours.
        if (key < period.first)
            period.first = key;
        else if (key > period.last)
            period.last = key;
        // The stored label gives way only when more players sit down than it allows. With 7
        // players, " (6 max)" is replaced by the computed label, which is empty, and the period
        // stays unlabelled from then on. Fewer players never shrink a label.
        if ((period.nmax == " (2 max)" && players > 2) || (period.nmax == " (5 max)" && players > 5) ||
            (period.nmax == " (6 max)" && players > 6))
            period.nmax = computed;
        return period.nmax;
    }
    tables.append(fresh);
    return computed;
}

// Replaces or adds the size label in the limit text and reports the hand info again. It relies on
// the player count and highest seat, so it runs from onActionBegin(), when the seats have been
// read.
void HandHistory::applyTreatAs()
{
    if (m_treatAs == -1)
    {
        // Set before the lookup, so that the options and site rules are asked only once, even when
        // they give no rule.
        m_treatAs = 0;
        bool cash = false;
        bool tourney = false;
        bool ignoreSeats = false;
        HandImportOptions* options = HandModelServices::importOptions().get();
        if (options && options->autoTreatAs() && handModelSiteTreatAsRules(m_siteId, cash, tourney, ignoreSeats))
        {
            m_treatAs = (cash ? 2 : 0) + (tourney ? 4 : 0);
            m_useSeatNumbers = !ignoreSeats;
        }
    }

    // A tournament number is what tells a tournament hand from a cash hand here, not the table
    // type.
    const bool tournament = !m_tourneyNo.empty();
    if (!(m_treatAs & (tournament ? 4 : 2)))
        return;

    const wxString nmax = getTreatAs(m_siteId, m_tableName, m_players, m_useSeatNumbers ? m_maxSeat : 0, m_date,
                                     m_use5Max, m_use6Max, true);
    if (nmax.empty())
        return;

    // A label that is already there stays, unless it says 8, 9 or 10 max. Example: a limit ending
    // in " (9 max)" is cut at its bracket and may get " (6 max)" instead, while one ending in " (6
    // max)" is left as it is.
    const int label = wxFind(m_limit, " max)", 0);
    if (label >= 0 && wxFind(m_limit, "10 max)", 0) < 0 && wxFind(m_limit, "9 max)", 0) < 0 &&
        wxFind(m_limit, "8 max)", 0) < 0)
        return;
    if (label >= 0)
    {
        const int open = wxFindReverse(m_limit, " (", label);
        if (open >= 0)
            m_limit = m_limit.substr(0, open);
    }
    m_limit += nmax;
    // The second limit is the text as the reader gave it, so a receiver can still see the label
    // before the change.
    sigHandInfo.emit(m_game, m_tableType, m_tableName, m_limit, m_limitReported, m_tourneyNo, m_seats);
}

// The largest amount the money columns hold (numeric(11,2)).
static const double kLargestAmount = 999999999.99;

// The limit holds on both sides of zero, so negative amounts pass; infinities and NaN do not.
bool HandHistory::amountFits(double amount)
{
    return std::isfinite(amount) && std::fabs(amount) <= kLargestAmount;
}

// Also tests live(), so callers need no check of their own. The first amount that does not fit
// fails the whole hand, and the rest are not looked at.
bool HandHistory::amountsFit(std::initializer_list<double> amounts)
{
    if (!live())
        return false;
    for (double amount : amounts)
    {
        if (amountFits(amount))
            continue;
        onError(wxString::Format("Amount out of range: %g", amount));
        return false;
    }
    return true;
}

void HandHistory::onHandHeader(const wxString& handNo)
{
    // The hand before never ended: it was cut off where this one begins.
    if (m_handOpen && live() && !(handNo == m_handNo && !handNo.empty()))
        onError("Encountered unexpected end of hand history.");
    // Raised on headers, hand begins, summary begins, errors and warnings, so a change shows that
    // something was recognised. It is no count of hands: one hand can raise it several times.
    ++m_records;
    m_failed = false;
    m_handOpen = true;
    m_handNo = handNo;
    m_summaryNo.clear();
    clearUnplaced();
}

// Forgets the open hand or summary without an error, so that onTextEnd() has nothing to complain
// about or to finish.
void HandHistory::dropOpenHand()
{
    m_handOpen = false;
    m_summaryOpen = false;
    m_handNo.clear();
    m_summaryNo.clear();
    clearUnplaced();
}

void HandHistory::onTextEnd()
{
    // If a hand is still open, the error also closes an open summary, so the step below is then
    // skipped.
    if (m_handOpen && live())
        onError("Encountered unexpected end of hand history.");
    m_handOpen = false;
    // A tournament summary that its reader never ended is ended here: the
    // hand model stores what it holds, or says what it lacks.
    if (m_summaryOpen && live())
        onTnySumEnd();
    m_summaryOpen = false;
    m_summaryNo.clear();
}

void HandHistory::onHandBegin(wxString handNo, wxDateTime when, int handFlags)
{
    // A new hand: whatever went wrong in the one before is behind us.
    ++m_records;
    m_failed = false;
    m_handOpen = true;
    m_summaryOpen = false;
    m_summaryNo.clear();
    // A reader that calls onHandHeader first may have held a line since.
    if (m_handNo != handNo)
        clearUnplaced();
    m_handNo = handNo;
    // The retry count survives only when the same hand is read again; onHandEnd() and
    // onForceRetry() set the number compared here.
    if (handNo != m_lastHandNo)
        m_retries = 0;
    m_date = when;
    sigHandBegin.emit(handNo, when, handFlags);
}

void HandHistory::onHandInfo(wxString game, wxString tableType, wxString tableName, wxString limit,
                             wxString tourneyNo, int seats)
{
    if (!live())
        return;
    // The text as read is kept for the error message, because "000" is empty once its zeros are
    // stripped.
    const wxString read = tourneyNo;
    tourneyNoSanity(tourneyNo);
    if (!vlxEquals(tableType, "Cash") && !tourneyNumberFits(tourneyNo, read))
        return;
    m_game = game;
    m_tableType = tableType;
    m_tableName = tableName;
    m_limit = limit;
    m_limitReported = limit;
    m_tourneyNo = tourneyNo;
    m_seats = seats;
    // Seats are counted afresh from here, so players must be reported after the hand info, not
    // before it.
    m_players = 0;
    m_maxSeat = 0;
    sigHandInfo.emit(game, tableType, tableName, limit, limit, tourneyNo, seats);
}

void HandHistory::onHandLimit(wxString limit)
{
    if (!live())
        return;
    m_limit = limit;
    m_limitReported = limit;
    sigHandInfo.emit(m_game, m_tableType, m_tableName, limit, limit, m_tourneyNo, m_seats);
}

void HandHistory::onSeatButton(int seat)
{
    if (!live())
        return;
    sigSeatButton.emit(seat);
}

void HandHistory::onPlayerInfo(int seat, const wxString& player, double chips, double chipsAfter)
{
    if (!amountsFit({chips, chipsAfter}) || !nameFits(player, false))
        return;
    // Counts accepted calls, not distinct names. Both values feed the size label in
    // applyTreatAs().
    m_players += 1;
    m_maxSeat = std::max(m_maxSeat, seat);
    sigPlayerInfo.emitLent(seat, player, chips, chipsAfter);
}

void HandHistory::onActionBegin(int handFlags)
{
    if (!live())
        return;
    // Must precede the signal, so that receivers have the final limit text before the action
    // starts.
    applyTreatAs();
    sigActionBegin.emit(handFlags);
}

void HandHistory::onSetFlags(int handFlags)
{
    if (!live())
        return;
    sigSetFlags.emit(handFlags);
}

// Blinds and antes are not passed to noteActor(), so a post does not count as the later action
// that would forgive a held line.
void HandHistory::onBlindPostSmall(const wxString& player, double amount)
{
    if (!amountsFit({amount}))
        return;
    sigBlindPostSmall.emitLent(player, amount);
}

void HandHistory::onBlindPostBig(const wxString& player, double amount)
{
    if (!amountsFit({amount}))
        return;
    sigBlindPostBig.emitLent(player, amount);
}

void HandHistory::onBlindPostDead(const wxString& player, double amount)
{
    if (!amountsFit({amount}))
        return;
    sigBlindPostDead.emitLent(player, amount);
}

void HandHistory::onBlindPostStraddle(const wxString& player, double amount)
{
    if (!amountsFit({amount}))
        return;
    sigBlindPostStraddle.emitLent(player, amount);
}

void HandHistory::onAntePost(const wxString& player, double amount)
{
    if (!amountsFit({amount}))
        return;
    sigAntePost.emitLent(player, amount);
}

void HandHistory::onDownCards(const wxString& player, const Array<wxString>& cards)
{
    if (!live())
        return;
    sigDownCards.emitLent(player, cards);
}

void HandHistory::onPreflopAction(const wxString& player, e_action action, double amount, bool allIn, int handFlags)
{
    if (!amountsFit({amount}))
        return;
    // Noted only after the amount has passed, so a refused action leaves no trace in the list of
    // actors.
    noteActor(player);
    sigPreflopAction.emitLent(player, action, amount, allIn, handFlags);
}

void HandHistory::onFlop(const wxString& card1, const wxString& card2, const wxString& card3)
{
    if (!live())
        return;
    sigFlop.emitLent(card1, card2, card3);
}

void HandHistory::onFlopAction(const wxString& player, e_action action, double amount, bool allIn, int handFlags)
{
    if (!amountsFit({amount}))
        return;
    noteActor(player);
    sigFlopAction.emitLent(player, action, amount, allIn, handFlags);
}

void HandHistory::onTurn(const wxString& card)
{
    if (!live())
        return;
    sigTurn.emitLent(card);
}

void HandHistory::onTurnAction(const wxString& player, e_action action, double amount, bool allIn, int handFlags)
{
    if (!amountsFit({amount}))
        return;
    noteActor(player);
    sigTurnAction.emitLent(player, action, amount, allIn, handFlags);
}

void HandHistory::onRiver(const wxString& card)
{
    if (!live())
        return;
    sigRiver.emitLent(card);
}

// Street 1 is the flop and needs three cards in the array, 2 is the turn and anything else the
// river, which need one. The cards are read without a size check, so the caller must supply
// enough.
void HandHistory::onBoardCards(int street, const Array<wxString>& cards)
{
    if (street == 1)
        onFlop(cards.access(0), cards.access(1), cards.access(2));
    else if (street == 2)
        onTurn(cards.access(0));
    else
        onRiver(cards.access(0));
}

void HandHistory::onStreetAction(int street, const wxString& player, e_action action, double amount, bool allIn,
                                 int handFlags)
{
    if (street == 0)
        onPreflopAction(player, action, amount, allIn, handFlags);
    else if (street == 1)
        onFlopAction(player, action, amount, allIn, handFlags);
    else if (street == 2)
        onTurnAction(player, action, amount, allIn, handFlags);
    else
        onRiverAction(player, action, amount, allIn, handFlags);
}

void HandHistory::onRiverAction(const wxString& player, e_action action, double amount, bool allIn, int handFlags)
{
    if (!amountsFit({amount}))
        return;
    noteActor(player);
    sigRiverAction.emitLent(player, action, amount, allIn, handFlags);
}

void HandHistory::onUncalledBet(const wxString& player, double amount, bool returnNow)
{
    if (!amountsFit({amount}))
        return;
    sigUncalledBet.emitLent(player, amount, returnNow);
}

void HandHistory::onActionEnd()
{
    if (!live())
        return;
    sigActionEnd.emit();
}

void HandHistory::onShowdown(const wxString& player, const Array<wxString>& cards, bool mucked)
{
    if (!live())
        return;
    // Holdem hands show two cards, and other games are taken to show four. A wrong count is only
    // logged: the showdown is skipped and the hand goes on.
    const int wanted = vlxEquals(m_game, "Holdem") ? 2 : 4;
    if (cards.getSize() != wanted)
    {
        onInfo("Invalid showdown hand ignored for player " + player + ".");
        return;
    }
    sigShowdown.emitLent(player, cards, mucked);
}

void HandHistory::onWinner(const wxString& player, double amount, bool includesUncalled)
{
    if (!amountsFit({amount}))
        return;
    sigWinner.emitLent(player, amount, includesUncalled);
}

void HandHistory::onCashOut(const wxString& player, double amount, double fee)
{
    if (!amountsFit({amount, fee}))
        return;
    sigCashOut.emitLent(player, amount, fee);
}

// The largest hand or tournament number the database holds (bigint).
const char* const HandHistory::kLargestNumber = "9223372036854775807";

// Compares as text, which avoids overflow while converting. Leading zeros are skipped; fewer than
// 19 digits fit, and with exactly 19 the text order equals the numeric order. Example:
// 9223372036854775808 is one too large and fails, while an empty number passes.
bool HandHistory::numberFits(const wxString& number)
{
    size_t zeros = 0;
    while (zeros < number.length() && number[zeros] == '0')
        ++zeros;
    const size_t digits = number.length() - zeros;
    for (size_t i = zeros; i < number.length(); ++i)
        if (number[i] < '0' || number[i] > '9')
            return true; // not a plain number: not this check's to judge
    const size_t most = strlen(kLargestNumber);
    return digits < most || (digits == most && number.Mid(zeros).compare(kLargestNumber) <= 0);
}

bool HandHistory::nameFits(const wxString& player, bool summary)
{
    if (!live())
        return false;
    if (player.find(wxUniChar(0)) == wxString::npos)
        return true;
    // The database cannot hold a zero character in a text; the name is
    // shown with it written as \0.
    wxString shown;
    for (wxUniChar c : player)
        shown += c == 0 ? wxString("\\0") : wxString(c);
    onError("Invalid player name: " + shown + " holds a zero character" + (summary ? summaryNamed() : wxString()));
    return false;
}

wxString HandHistory::shownDate(const wxDateTime& date)
{
    const wxDateTime::Tm tm = date.GetTm();
    // wxDateTime counts months from 0, hence the added 1.
    return wxString::Format("%04d/%02d/%02d %02d:%02d:%02d", tm.year, tm.mon + 1, tm.mday, tm.hour, tm.min, tm.sec);
}

bool HandHistory::dateFits()
{
    if (!live())
        return false;
    // Nothing was played before 1990, and a hand of tomorrow (the date is
    // kept as the UTC clock) is one the date was read wrong from.
    static const wxDateTime kFirstDay(1, wxDateTime::Jan, 1990);
    auto shown = [this] { return shownDate(m_date); };
    if (!m_date.IsValid())
        onError("Invalid date");
    else if (m_date < kFirstDay)
        onError("Invalid date: " + shown() + " lies before 1990");
    else if (m_date > latestDate(m_date))
        onError("Invalid date: " + shown() + " lies more than a day ahead");
    // onError() has ended the hand if a check failed, so the state itself is the answer.
    return live();
}

// A day past the UTC clock. Reading the clock goes through the time zone
// (a file check each time), too slow for every hand: the limit is kept for a
// second per thread, and read again whenever a date lies past the kept one,
// so that only a date that is really too late is refused.
wxDateTime HandHistory::latestDate(const wxDateTime& date)
{
    typedef std::chrono::steady_clock Clock;
    thread_local wxDateTime kept;
    thread_local Clock::time_point keptAt;
    const Clock::time_point now = Clock::now();
    if (!kept.IsValid() || date > kept || now - keptAt > std::chrono::seconds(1)) {
        kept = vlxUtcClock(wxDateTime::Now()) + wxTimeSpan::Day();
        keptAt = now;
    }
    return kept;
}

// The order matters: all refusals come before the retry count is touched, so a refused hand does
// not count as ended. After that the hand is closed and the signal sent.
void HandHistory::onHandEnd(double pot, double rake, bool potFlag)
{
    if (!amountsFit({pot, rake}) || !dateFits())
        return;
    // Hand numbers are stored as numbers: a hand whose header gave none
    // cannot be.
    if (m_handNo.empty())
    {
        onError("Invalid hand number: the hand has none");
        return;
    }
    if (!numberFits(m_handNo))
    {
        onError("Invalid hand number: " + m_handNo + " is beyond what the database holds (at most " +
                kLargestNumber + ")");
        return;
    }
    // Asked before clearUnplaced(), which drops the held lines it looks at.
    const wxString onlyLine = unplacedOnlyLine();
    clearUnplaced();
    if (!onlyLine.empty()) {
        onError(actionLineError(onlyLine));
        return;
    }
    m_lastHandNo = m_handNo;
    m_retries += 1;
    m_handOpen = false;
    sigHandEnd.emit(pot, rake, potFlag);
    // Cleared only after the signal, so an error raised while receivers run can still name the
    // hand.
    m_handNo.clear();
}

void HandHistory::onError(wxString text)
{
    // One error per hand: the rest of a failed hand is not read any more.
    if (!live())
        return;
    ++m_records;
    m_failed = true;
    m_handOpen = false;
    clearUnplaced();
    m_summaryOpen = false;
    m_summaryNo.clear();
    // The number is added only if the text does not contain it already.
    if (!m_handNo.empty() && wxFind(text, m_handNo, 0) < 0)
        text += " (Hand #" + m_handNo + ")";
    // Sent last: a receiver that calls back finds the hand closed, and a second error returns at
    // the top.
    sigError.emit(text);
}

// Unlike onError(), this neither tests live() nor sets m_failed; it only closes what is open, so
// onTextEnd() adds no error for it.
void HandHistory::onWarning(wxString text)
{
    // A warning leaves its hand out: it is not cut off at the text's end.
    ++m_records;
    m_handOpen = false;
    clearUnplaced();
    m_summaryOpen = false;
    m_summaryNo.clear();
    sigWarning.emit(text);
}

void HandHistory::onLine(const wxString& line)
{
    if (!live())
        return;
    sigLine.emitLent(line);
}

// A summary found inside a hand keeps that hand's state and is dropped if the hand has failed.
// Only a summary of its own sets m_summaryOpen, so only that kind is ended by onTextEnd().
void HandHistory::onTnySumBegin(wxString tourneyNo, bool fromHand, bool flag)
{
    // A summary of its own is no hand: its messages name no hand number.
    ++m_records;
    if (!fromHand) {
        m_handNo.clear();
        m_failed = false;
        m_handOpen = false;
        m_summaryOpen = true;
    } else if (!live())
        return;
    const wxString read = tourneyNo;
    tourneyNoSanity(tourneyNo);
    m_summaryNo = tourneyNo;
    // A summary that names no number at all is refused at its end, with
    // what else it lacks.
    if (!read.empty() && !tourneyNumberFits(tourneyNo, read))
        return;
    sigTnySumBegin.emit(tourneyNo, fromHand, flag);
}

bool HandHistory::tourneyNumberFits(const wxString& tourneyNo, const wxString& read)
{
    const wxString problem = tourneyNumberProblem(tourneyNo, read);
    if (problem.empty())
        return true;
    onError(problem);
    return false;
}

// Returns an empty string for a usable number. Otherwise the message depends on the case: "000" is
// shown as read, 9223372036854775808 is called too large, and "12a" is simply invalid.
wxString HandHistory::tourneyNumberProblem(const wxString& tourneyNo, const wxString& read)
{
    // Tournament numbers are stored as bigint: digits only, at most 2^63 - 1.
    // A number of zeros alone (or none at all) reads as empty without its
    // leading zeros, which no bigint is.
    if (vlxIsBigintDigits(tourneyNo))
        return wxString();
    if (tourneyNo.empty())
        return "Invalid tournament number: " + (read.empty() ? wxString("none") : read.Left(40));
    const bool digits = tourneyNo.find_first_not_of("0123456789") == wxString::npos;
    return "Invalid tournament number: " + tourneyNo.Left(40) +
           (digits ? wxString(" is beyond what the database holds (at most ") + kLargestNumber + ")" : wxString());
}

void HandHistory::onTnySumBuyin(double buyin, double fee)
{
    if (!amountsFit({buyin, fee}))
        return;
    sigTnySumBuyin.emit(buyin, fee);
}

void HandHistory::onTnySumCurrency(const wxString& amountText)
{
    if (!live())
        return;
    const wxString code = DatabaseServices::currencyOfAmount(amountText);
    // An amount without a recognised currency sends nothing and is no error.
    if (!code.empty())
        sigTnySumCurrency.emit(code);
}

void HandHistory::onTnyCurrency(const wxString& amountText)
{
    if (!live())
        return;
    // A tournament's hands name its currency one after the other: the code
    // of the last text is kept (for the service that gave it).
    CurrencyService* const service = DatabaseServices::currencies().get();
    // Both the service and the text must match: after a change of service, the kept code may no
    // longer be right for the same text.
    if (service != m_currencyService || amountText != m_currencyText) {
        m_currencyCode = DatabaseServices::currencyOfAmount(amountText);
        m_currencyText = amountText;
        m_currencyService = service;
    }
    if (!m_currencyCode.empty())
        sigTnyCurrency.emit(m_currencyCode);
}

void HandHistory::onTnyNameCurrency(const wxString& name)
{
    // A failed hand skips the lookup altogether, and an unknown name sends nothing.
    const wxString code = live() ? DatabaseServices::currencyOfName(name) : wxString();
    if (!code.empty())
        sigTnyCurrency.emit(code);
}

void HandHistory::onTnySumTableType(const wxString& tableType)
{
    if (!live())
        return;
    sigTnySumTableType.emit(tableType);
}

void HandHistory::onTnySumTourneyType(int tourneyType, wxString game)
{
    if (!live())
        return;
    sigTnySumTourneyType.emit(tourneyType, game);
}

void HandHistory::onTnySumWhen(wxDateTime start, wxDateTime end, const wxString& startText, const wxString& endText)
{
    // Checked from left to right, so a bad start date fails the summary and the end date is not
    // examined.
    if (!live() || !summaryDateFits(start, startText) || !summaryDateFits(end, endText))
        return;
    sigTnySumWhen.emit(start, end);
}

wxString HandHistory::summaryNamed() const
{
    return m_summaryNo.empty() ? wxString() : " (tournament summary #" + m_summaryNo + ")";
}

// A missing date is allowed, a misread one is not: an invalid date passes only if its text is
// blank. Date limits match those of dateFits(), but the message names the summary.
bool HandHistory::summaryDateFits(const wxDateTime& date, const wxString& text)
{
    static const wxDateTime kFirstDay(1, wxDateTime::Jan, 1990);
    wxString problem;
    if (!date.IsValid()) {
        // Trim() changes its string in place, so it works on a copy.
        if (wxString(text).Trim(true).Trim(false).empty())
            return true; // the summary names no date
        problem = "Invalid date: " + text;
    } else if (date < kFirstDay) {
        problem = "Invalid date: " + shownDate(date) + " lies before 1990";
    } else if (date > latestDate(date)) {
        problem = "Invalid date: " + shownDate(date) + " lies more than a day ahead";
    } else {
        return true;
    }
    onError(problem + summaryNamed());
    return false;
}

void HandHistory::onTnySumPlace(const wxString& player, int place, double winnings, bool flag)
{
    if (!amountsFit({winnings}) || !nameFits(player, true))
        return;
    sigTnySumPlace.emitLent(player, place, winnings, flag);
}

void HandHistory::onTnySumPlacesComing(int count)
{
    if (!live())
        return;
    sigTnySumPlacesComing.emit(count);
}

void HandHistory::onTnySumAddons(wxString player, int count, double amount)
{
    if (!amountsFit({amount}))
        return;
    sigTnySumAddons.emit(player, count, amount);
}

void HandHistory::onTnySumRebuys(wxString player, int count, double amount, double chips)
{
    if (!amountsFit({amount, chips}))
        return;
    sigTnySumRebuys.emit(player, count, amount, chips);
}

void HandHistory::onTnySumPlayerCount(int entrants)
{
    if (!live())
        return;
    sigTnySumPlayerCount.emit(entrants);
}

void HandHistory::onTnySumEnd()
{
    if (!live())
        return;
    // Closed before the signal, so onTextEnd() does not end the same summary a second time.
    m_summaryOpen = false;
    m_summaryNo.clear();
    sigTnySumEnd.emit();
}

// With force set, the attempt counts as if the hand had ended. Example: a new hand goes from 0 to
// 1, and when it begins again under the same number, onRetry() answers 1.
void HandHistory::onForceRetry(bool force)
{
    if (!live())
        return;
    if (force)
    {
        m_retries += 1;
        m_lastHandNo = m_handNo;
    }
    sigForceRetry.emit();
}

// Works without a live hand. The id decides which site rules and cached periods applyTreatAs()
// uses, so it must be set before onActionBegin().
void HandHistory::setSiteInfo(int siteID, wxString siteName)
{
    m_siteId = siteID;
    m_siteName = siteName;
    sigSiteInfo.emit(siteID, siteName);
}

// Like the callbacks below, this reaches receivers only while nothing has failed; after an error
// the choice is dropped, not kept for the next hand.
void HandHistory::shouldImport(bool import)
{
    if (!live())
        return;
    sigShouldImport.emit(import);
}

void HandHistory::ignoreInHud(bool ignore)
{
    if (!live())
        return;
    sigIgnoreInHud.emit(ignore);
}

void HandHistory::ignoreSeatInSession(bool ignore)
{
    if (!live())
        return;
    sigIgnoreSeatInSession.emit(ignore);
}

void HandHistory::onTnySumTableTypeInfo(int tables, int seats, const wxString& speed, const wxString& tags)
{
    if (!live())
        return;
    sigTnySumTableTypeInfo.emit(tables, seats, speed, tags);
}

void HandHistory::onTnyEndAtXPlayers(int players)
{
    if (!live())
        return;
    sigTnyEndAtXPlayers.emit(players);
}
