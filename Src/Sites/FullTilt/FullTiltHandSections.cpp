// The Full Tilt parser's section readers: seats and posts, the betting
// rounds, the summary, the action phrases and the repair of hands whose seat
// section is missing.
#include "Sites/FullTilt/FullTiltHandHistory.h"
#include "Sites/SiteActions.h"
#include "Sites/SiteText.h"
#include "Sites/FullTilt/FullTiltText.h"

#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"

namespace {

using namespace FullTiltText;

// Seat lines are "Seat 1: " to "Seat 9: "; "Seat 10" and beyond are not.
bool prvStartsWithSeat(const wxString& line)
{
    // The length test comes first because indexes 5 to 7 are read after it. "Seat 3: Bob (500)"
    // passes, while "Seat 10: Bob (500)" fails because index 6 holds "0" instead of the colon.
    return line.length() > 8 && line.StartsWith("Seat ") && line[5] >= '1' && line[5] <= '9' && line[6] == ':' &&
           line[7] == ' ';
}

// Whether the line is shaped "Seat <number>: ", whatever the number.
bool prvLooksLikeSeat(const wxString& line)
{
    // Counts the digits that follow "Seat ", at most seven of them. For "Seat 12: Bob" the scan
    // stops at 7, where ": " has to stand; with no digit at all it stays at 5 and the line is
    // refused.
    size_t i = 5;
    while (i < line.length() && i < 12 && wxIsdigit(line[i]))
        ++i;
    return line.StartsWith("Seat ") && i > 5 && line.Mid(i, 2) == ": ";
}

// The seat number of a seat line (1 to 9).
int seatOf(const wxString& line)
{
    return wxGetAsInt(wxGetBetween(line, " ", ":"), 10, 0);
}

// Endings that are cut off a line before its amount is read. Each starts at the comma, so what
// remains ends in the amount itself.
const wxString kAllIn = ", and is all in";
const wxString kCapped = ", and is capped";

} // namespace

// Names may hold blanks, so a line is matched against the seated names and not split at its first
// blank. Callers test the result for empty to see that no seated player begins the text.
wxString FullTiltHandHistory::playerPrefix(const wxString& text) const
{
    const int seat = sitetext::seatStarting(m_seatNames, text, " ");
    return seat >= 0 ? m_seatNames.access(seat) : wxString();
}

Array<wxString> FullTiltHandHistory::extractCards(wxString text)
{
    // The last bracket counts: "*** TURN *** [2c 7d Jh] [Qs]" gives only "Qs", the new card. A
    // line without "[" gives an empty array, and a missing "]" lets the cards run to the end of
    // the line.
    int open = wxFindReverse(text, "[");
    if (open < 0)
        return Array<wxString>();
    wxString inside = text.Mid(open + 1);
    int close = wxFind(inside, "]");
    if (close >= 0)
        inside = inside.Left(close);
    return wxTokenize(inside, " ", false);
}

// The screen that the seat, pre-flop and board readers put in front of their own tests. False
// means that the line is dealt with or dropped and the caller must stop; by then m_state may have
// changed and the line may have been emptied.
bool FullTiltHandHistory::verifyLine(wxString& line)
{
    if (line.StartsWith("*** "))
        return true;
    // A new hand without the empty line before it. Its header holds ": ",
    // so it is recognised before chat lines are dropped.
    if (line.StartsWith("Full Tilt Poker Game #") || line.StartsWith("FullTiltPoker Game #")) {
        onError("Encountered unexpected end of hand history.");
        m_state = 1;
        pushLine(line, false);
        return false;
    }
    // Seat lines hold ": " like chat does, so they are told apart before the chat test drops
    // everything else with that mark.
    bool seatLine = prvStartsWithSeat(line);
    if (line.Contains(": ") && !seatLine)
        return false; // chat
    if (line.EndsWith("has been canceled")) {
        // Left out, and said so: the next header finds it closed.
        onWarning(line);
        m_state = 1;
        return false;
    }
    if (line.Contains(" wins the pot ") && m_state != 7) {
        // With no seats or no posts read there is no hand to pay out. The pot line is dropped and
        // an empty line, the mark that ends a hand, is queued in its place.
        if (m_seatCount == 0 || m_blindPosts == 0) {
            pushLine(wxString(), false);
            return false;
        }
        // Read again next, in the summary: in front of lines still queued
        // (a repaired hand's text), which come after it.
        m_state = 7;
        pushLine(line, true);
        line.clear();
        onActionEnd();
        return false;
    }
    if (line.StartsWith("Players agree to Run It Twice")) {
        // processSummary counts this number down to find the hand's last seat line. Six players
        // listed once for each of two boards make twelve lines.
        m_seatCount *= 2;
        m_runTwice = true;
    }
    return true;
}

// Reads everything before the first action. The button line or a "***" line moves on to state 3; a
// post, button, section or action line that comes while no seat is known starts the repair
// instead.
void FullTiltHandHistory::processPlayers(wxString& line)
{
    // A seat the table does not have: its player and his money would be
    // left out of the hand.
    if (prvLooksLikeSeat(line) && !prvStartsWithSeat(line)) {
        onError("Invalid seat number: " + line);
        m_state = 1;
        return;
    }
    // verifyLine gets a copy because it may empty its argument. The seat number test above has to
    // run before it, since it would drop "Seat 10: Bob (500)" as chat.
    wxString copy = line;
    if (!verifyLine(copy))
        return;

    if (prvStartsWithSeat(line)) {
        int seat = seatOf(line);
        // m_seatNames is indexed by the seat number itself, so an array of size 10 takes seats 1
        // to 9.
        if (seat < 1 || seat >= m_seatNames.getSize())
            return;
        wxString name = wxGetBetween(line, ": ", " (");
        double stack = convertCurrencyToDollars(wxGetBetween(line, " (", ")"));
        onPlayerInfo(seat, name, stack, 0);
        // The count tells later lines whether a repair is needed, and processSummary when the seat
        // list is finished.
        ++m_seatCount;
        m_seatNames.access(seat) = name;
        return;
    }
    if (line.Contains(" posts")) {
        if (m_seatCount == 0) {
            beginRepair(line, false);
            return;
        }
        wxString name = before(line, " posts");
        // The name is cut off first so that words inside it cannot be taken for the post's
        // wording. "Bob posts the small blind of $0.50, and is all in" leaves "posts the small
        // blind of $0.50", which gives the kind "small blind" and the amount "$0.50".
        wxString rest = line.Mid(name.length() + 1);
        if (rest.EndsWith(kAllIn))
            rest.RemoveLast(kAllIn.length());
        wxString kind = wxGetBetween(rest, " the ", " of");
        wxString amountText = after(rest, "of ");
        // A post without "of", such as "posts $1", has its amount directly after the verb.
        if (amountText.empty())
            amountText = after(rest, "posts ");
        double amount = convertCurrencyToDollars(amountText);
        ++m_blindPosts;
        // Only the first two posts can be the blinds. From the third on a post is dead, even when
        // its text says "the big blind".
        if (m_blindPosts > 2)
            onBlindPostDead(name, amount);
        else if (kind == "small blind")
            onBlindPostSmall(name, amount);
        else if (kind == "big blind")
            onBlindPostBig(name, amount);
        else
            onBlindPostDead(name, amount);
        return;
    }
    if (line.StartsWith("The button")) {
        if (m_seatCount == 0) {
            // The button line is part of the text that is read again, so no blind lines need
            // rebuilding: with no post read by then, impliedBlinds supplies them.
            beginRepair(line, false);
            return;
        }
        m_buttonSeat = wxGetAsInt(after(line, "#"), 10, 0);
        onSeatButton(m_buttonSeat);
        if (m_blindPosts == 0)
            impliedBlinds();
        // Betting opens here, before the "*** HOLE CARDS ***" line. That line then reaches
        // checkNextSection, which only sets state 3 again, so onActionBegin is not called twice.
        m_state = 3;
        onActionBegin(0);
        if (m_rush) {
            ignoreInHud(true);
            ignoreSeatInSession(true);
        }
        return;
    }
    if (line.StartsWith("Ante of ") && line.Contains(" returned to ")) {
        wxString name = after(line, " returned to ");
        double amount = convertCurrencyToDollars(wxGetBetween(line, "Ante of ", " "));
        // A returned ante is reported as a negative one, which cancels the ante posted before:
        // "Ante of $0.10 returned to Bob" gives -0.10 for Bob.
        onAntePost(name, -amount);
        return;
    }
    if (line.Contains(" antes ")) {
        wxString text = line;
        if (text.EndsWith(kAllIn))
            text.RemoveLast(kAllIn.length());
        onAntePost(before(text, " antes "), convertCurrencyToDollars(after(text, " antes ")));
        return;
    }
    if (line.StartsWith("***")) {
        if (m_seatCount == 0) {
            // Post and button lines start a repair themselves, so neither has been seen when this
            // line starts one. Both must be rebuilt from the summary, hence true.
            beginRepair(line, true);
            return;
        }
        if (m_blindPosts == 0)
            impliedBlinds();
        m_state = 3;
        onActionBegin(0);
        return;
    }
    if (line.Contains(" folds") || line.Contains(" calls") || line.Contains(" raises")) {
        if (m_seatCount == 0) {
            beginRepair(line, true);
            return;
        }
        // Seats are known but no button or section line has opened the betting, so the action
        // belongs to no street and the hand is given up.
        onError("Invalid action line encountered.");
        m_state = 1;
    }
}

void FullTiltHandHistory::impliedBlinds()
{
    // Going round the seats from the button; a table whose seat lines all
    // lacked a name has nobody to post, and the search stops after one round.
    const int seats = m_seatNames.getSize();
    int small = -1;
    int big = -1;
    for (int i = 1; i <= seats && big < 0; ++i) {
        // The second "+ seats" keeps the index from going negative. With size 10, button 8 and
        // players in seats 2, 5 and 8, the search passes 9, 0 and 1, finds 2 for the small blind
        // and then 5 for the big blind.
        int seat = ((m_buttonSeat + i) % seats + seats) % seats;
        if (m_seatNames.access(seat).empty())
            continue;
        if (small < 0)
            small = seat;
        else
            big = seat;
    }
    if (small >= 0) {
        onBlindPostSmall(m_seatNames.access(small), m_smallBlind);
        // A lone named player is given both blinds.
        onBlindPostBig(m_seatNames.access(big >= 0 ? big : small), m_bigBlind);
    }
    // Set even when nobody was found: a later zero test must not imply the blinds again, and a
    // post read after this is dead.
    m_blindPosts = 2;
}

// Starts gathering the hand from this line on. The line is kept as the first of the text that is
// read again, and the caller's line is emptied.
void FullTiltHandHistory::beginRepair(wxString& line, bool withBlinds)
{
    m_repair = true;
    m_repairSummary = false;
    if (withBlinds)
        m_repairBlinds = true;
    m_repairText = line + "\n";
    m_repairSeats.clear();
    m_repairBlindLines.clear();
    line.clear();
}

void FullTiltHandHistory::queueLines(const wxString& text)
{
    // One line at a time, so that empty lines inside the text stay lines.
    size_t start = 0;
    // A final "\n" adds no empty line of its own: "a\n\nb\n" queues "a", an empty line and "b".
    while (start < text.length()) {
        size_t end = text.find('\n', start);
        if (end == wxString::npos)
            end = text.length();
        pushLine(text.Mid(start, end - start), false);
        start = end + 1;
    }
}

bool FullTiltHandHistory::isHandHeader(const wxString& line)
{
    // The marks must stand at the start of the line, so chat that quotes a header is not taken for
    // one.
    return line.StartsWith("Full Tilt Poker Game #") || line.StartsWith("FullTiltPoker Game #") ||
           line.StartsWith("Full Tilt Poker.fr Game #") || line.StartsWith(s_frenchDomain + " Game #") ||
           line.StartsWith("OBSERVED ");
}

// Clears the gathered text too, so a caller that still needs it must copy it first.
void FullTiltHandHistory::endRepair()
{
    m_repair = m_repairBlinds = m_repairSummary = false;
    m_repairText.clear();
    m_repairSeats.clear();
    m_repairBlindLines.clear();
}

// Works in two phases. Up to "*** SUMMARY ***" lines are only stored; after it, each seat line is
// also turned into an opening seat line, and the next empty line queues the rebuilt hand.
void FullTiltHandHistory::repairLine(const wxString& line)
{
    if (isHandHeader(line)) {
        // The next hand begins before this one could be rebuilt: the repair
        // ends here, and the header is read as the start of the next hand.
        if (m_repairSummary && !m_repairSeats.empty()) {
            // An empty line is passed in place of the missing one, which queues the rebuilt hand
            // and ends the repair. The header is queued after it, so the two hands stay in order.
            repairLine(wxString());
        } else {
            // Kept before endRepair clears it, because the message depends on it.
            bool summary = m_repairSummary;
            endRepair();
            onError(summary ? "Invalid hand history encountered"
                            : "Unable to fix incomplete hand history. Not enough information available.");
            m_state = 1;
        }
        pushLine(line, false);
        return;
    }
    // Summary lines and the closing empty line are stored as well, so the second reading also has
    // the pots and the end of the hand.
    m_repairText += line + "\n";
    if (!m_repairSummary) {
        if (line.Contains("*** SUMMARY ***")) {
            m_repairSummary = true;
        } else if (line.empty()) {
            // Names come only from the summary's seat lines, so a hand that ends before its
            // summary cannot be rebuilt.
            onError("Unable to fix incomplete hand history. Not enough information available.");
            m_state = 1;
        }
        return;
    }
    if (prvStartsWithSeat(line)) {
        static const char* const ends[] = {" (big",    " (small",  " (button",    " didn't", " folded",
                                           " collected", " mucked", " showed", " is sitting", " ("};
        // The name ends at the first of the markers in the line ("Bob
        // (button) (small blind)" is Bob's line).
        wxString name = after(line, ": ");
        int nameEnd = -1;
        for (const char* end : ends) {
            int at = wxFind(name, end);
            if (at >= 0 && (nameEnd < 0 || at < nameEnd))
                nameEnd = at;
        }
        if (nameEnd >= 0)
            name = name.Left(nameEnd);
        wxString label = before(line, ": ");
        // Written in the form processPlayers reads, "Seat 2: Bob (0)". No stack is taken from the
        // summary, so it stands as 0.
        m_repairSeats += label + ": " + name + " (0)\n";
        if (m_repairBlinds) {
            // Blind posts go in front and the button with the hole cards marker at the back,
            // whatever order the seats come in. Otherwise a button in seat 1 would open the
            // betting before the posts of seats 2 and 3 were read.
            if (line.Contains(" (big"))
                m_repairBlindLines =
                    name + " posts the big blind of " + wxFormatMoney(m_bigBlind, 2, true, "$") + "\n" + m_repairBlindLines;
            else if (line.Contains(" (small "))
                m_repairBlindLines = name + " posts the small blind of " + wxFormatMoney(m_smallBlind, 2, true, "$") +
                                     "\n" + m_repairBlindLines;
            // The button may also post the small blind (heads-up).
            if (line.Contains(" (button"))
                m_repairBlindLines +=
                    wxString::Format("The button is in seat #%d\n*** HOLE CARDS ***\n", seatOf(line));
        }
        return;
    }
    if (!line.empty())
        return;

    // The empty line after the summary: read the hand again with its seats.
    bool blinds = m_repairBlinds;
    wxString seats = m_repairSeats;
    wxString blindLines = m_repairBlindLines;
    wxString text = m_repairText;
    // The repair must be over before the lines are queued, or they would be gathered again instead
    // of being read as a hand.
    endRepair();
    if (seats.empty()) {
        onError("Invalid hand history encountered");
        m_state = 1;
        return;
    }
    // The seats go first: the stored text begins with the very line that found no seats, and would
    // start another repair without them.
    queueLines(seats);
    if (blinds)
        queueLines(blindLines);
    queueLines(text);
}

void FullTiltHandHistory::processPreflop(wxString& line)
{
    if (!verifyLine(line))
        return;
    if (line.StartsWith("Dealt to ")) {
        wxString player = line.Mid(9);
        // Without cards the whole rest is the name, and an empty card list is reported.
        int at = wxFind(player, " [");
        if (at >= 0)
            player = player.Left(at);
        onDownCards(player, extractCards(line));
        return;
    }
    bettingLine(line, 0);
}

void FullTiltHandHistory::processFlop(wxString& line)
{
    processBoardStreet(line, 1);
}

void FullTiltHandHistory::processTurn(wxString& line)
{
    processBoardStreet(line, 2);
}

void FullTiltHandHistory::processRiver(wxString& line)
{
    processBoardStreet(line, 3);
}

// A street's marker line normally arrives from checkNextSection, called while the street before is
// being read; the street's actions follow through the same method.
void FullTiltHandHistory::processBoardStreet(wxString& line, int street)
{
    struct Street
    {
        const char* marker;
        const char* secondBoard;
        int cards;
        const char* error;
    };
    static const Street streets[] = {
        {"*** FLOP", "*** FLOP 2 ", 3, "Invalid flop line encountered: "},
        {"*** TURN", "*** TURN 2 ", 1, "Invalid turn line encountered: "},
        {"*** RIVER", "*** RIVER 2 ", 1, "Invalid river line encountered: "},
    };
    // The street must be 1 to 3, as the table has no row for pre-flop.
    const Street& s = streets[street - 1];
    if (!verifyLine(line))
        return;
    // The street's own marker has to be tested before bettingLine. That would pass it to
    // checkNextSection, which calls this reader again, without end.
    if (line.StartsWith(s.marker)) {
        // The second board of a hand run twice is not kept.
        if (line.StartsWith(s.secondBoard))
            return;
        Array<wxString> cards = extractCards(line);
        // The flop needs three cards, the turn and river one each, because extractCards returns
        // only the last bracket.
        if (cards.getSize() != s.cards) {
            onError(s.error + line);
            m_state = 1;
            return;
        }
        onBoardCards(street, cards);
        return;
    }
    // Lines with " wins the pot " were already taken by verifyLine; this catches other wordings on
    // the river, such as " wins the main pot (".
    if (!bettingLine(line, street) && street == 3 && line.Contains("wins the"))
        checkNextSection(line);
}

bool FullTiltHandHistory::bettingLine(wxString& line, int street)
{
    if (line.StartsWith("*** ")) {
        checkNextSection(line);
        return true;
    }
    wxString player;
    HandHistory::e_action action;
    double amount;
    bool allIn;
    // The four results are set only when parseAction answers true, so they must not be read after
    // false.
    if (!parseAction(line, player, action, amount, allIn))
        return false;
    onStreetAction(street, player, action, amount, allIn, -1);
    return true;
}

void FullTiltHandHistory::checkNextSection(wxString& line)
{
    if (line.StartsWith("***")) {
        if (line.StartsWith("*** HOLE ")) {
            m_state = 3;
        } else if (line.StartsWith("*** FLOP")) {
            // The state is set before the line is handed on, because processFlop sets it to 1 for
            // a bad flop line and that must last. The turn and river below follow the same order.
            m_state = 4;
            processFlop(line);
        } else if (line.StartsWith("*** TURN")) {
            m_state = 5;
            processTurn(line);
        } else if (line.StartsWith("*** RIVER")) {
            m_state = 6;
            processRiver(line);
        } else if (m_state != 7 && (line.StartsWith("*** SUMMARY") || line.StartsWith("*** SHOW DOWN"))) {
            // The test for state 7 lets the betting end once when a show down line is followed by
            // the summary line.
            m_state = 7;
            onActionEnd();
        }
    }
    // The summary's lines end the betting and are read again next, in the
    // summary (before any line still queued, which comes after them).
    if (line.StartsWith("Total pot")) {
        m_state = 7;
        onActionEnd();
        pushLine(line, true);
        // Emptying the line also keeps the two tests below from matching it and ending the betting
        // again.
        line.clear();
    }
    if (line.Contains(" wins the ")) {
        m_state = 7;
        pushLine(line, true);
        line.clear();
        onActionEnd();
    }
    if (line.Contains(" ties for the pot ")) {
        m_state = 7;
        pushLine(line, true);
        line.clear();
        onActionEnd();
    }
}

bool FullTiltHandHistory::parseAction(wxString text, wxString& player, HandHistory::e_action& action, double& amount,
                                      bool& allIn)
{
    if (text.Contains(" wins side pot ")) {
        // Held back until processSummary runs, which reports the win.
        m_sidePotLines.append(text);
        return false;
    }
    if (text.StartsWith("Uncalled bet of"))
        onUncalledBet(after(text, "ned to "), convertCurrencyToDollars(wxGetBetween(text, " bet of", " retur")), true);

    wxString name = playerPrefix(text);
    if (name.empty()) {
        // An action of a name no seat line has: its player's action would be lost.
        if (siteactions::unseatedAction(m_seatNames, text, " ")) {
            onError(actionLineError(text));
            m_state = 1;
        }
        return false;
    }
    // The whole line is kept for messages and for passedOver, since text loses the name next.
    const wxString line = text;
    text = text.Mid(name.length() + 1);
    wxString verb = before(text, " ");
    HandHistory::e_action kind;
    if (verb == "folds")
        kind = HandHistory::fold;
    else if (verb == "checks")
        kind = HandHistory::check;
    else if (verb == "calls")
        kind = HandHistory::call;
    else if (verb == "bets")
        kind = HandHistory::bet;
    else if (verb == "raises")
        kind = HandHistory::raise;
    else {
        // Shown cards are reported from here, but false is answered because no betting action took
        // place. "shows" without a bracket reports nothing.
        if (verb == "shows") {
            Array<wxString> cards = extractCards(text);
            if (cards.getSize() > 0)
                onShowdown(name, cards, false);
        } else if (!siteactions::passedOver(*this, name, verb, line)) {
            onError(actionLineError(line));
            m_state = 1;
        }
        return false;
    }
    bool all = false;
    if (text.EndsWith(kAllIn)) {
        text.RemoveLast(kAllIn.length());
        all = true;
    } else if (text.EndsWith(kCapped)) {
        // A capped player is reported as all in.
        text.RemoveLast(kCapped.length());
        all = true;
    }
    double value = 0;
    // The amount is the last word, which is why the endings are cut first: "raises to $12, and is
    // all in" would otherwise give "in". A raise thus carries the amount raised to.
    if (kind == HandHistory::call || kind == HandHistory::bet || kind == HandHistory::raise)
        value = convertCurrencyToDollars(text.AfterLast(' '));
    player = name;
    action = kind;
    amount = value;
    allIn = all;
    return true;
}

void FullTiltHandHistory::processSummary(wxString& line)
{
    if (m_sidePotLines.getSize() > 0) {
        Array<wxString> taken = m_sidePotLines;
        // Emptied before the loop, because each call below starts with this same test and would
        // otherwise repeat the lines without end.
        m_sidePotLines = Array<wxString>();
        for (int i = 0; i < taken.getSize(); ++i) {
            wxString sideLine = taken.access(i);
            processSummary(sideLine);
        }
    }

    wxString c = line;
    if (c.StartsWith("*** SUMMARY")) {
        // Pots won before the summary line are listed again in its seat lines. The value -1 makes
        // the test further down skip those, so "Seat 2: Bob collected ($10)" does not pay Bob
        // twice; with no earlier winner the seat lines do the paying.
        if (m_winners > 0)
            m_winners = -1;
        m_summarySeen = true;
        // "*** SUMMARY " is 12 characters long, so index 12 holds the board's number in "***
        // SUMMARY 1 ***" and an asterisk in the plain line.
        if (c.length() > 12 && wxIsdigit(c[12]))
            m_boardListSeen = true;
        return;
    }
    if (c.StartsWith("Total ")) {
        m_totalSeen = true;
        // Skips the 10 characters of "Total pot ". From "Total pot $10.50 | Rake $0.50" the pot is
        // 10.50 and the rake 0.50.
        wxString rest = c.Mid(10);
        int blank = wxFind(rest, " ");
        m_pot = convertCurrencyToDollars(blank < 0 ? rest : rest.Left(blank));
        if (c.Contains(" Rake"))
            m_rake = convertCurrencyToDollars(after(c, " Rake"));
        return;
    }
    if (c.StartsWith("Full Tilt Poker Game #") || c.StartsWith("FullTiltPoker Game #")) {
        // The empty line is queued ahead of the header so that this hand is closed before the next
        // one opens.
        pushLine(wxString(), false);
        pushLine(c, false);
        return;
    }
    if (c.StartsWith("Uncalled bet of")) {
        onUncalledBet(after(c, "ned to "), convertCurrencyToDollars(wxGetBetween(c, " $", " retur")), true);
        return;
    }

    wxString player;
    if (prvStartsWithSeat(c)) {
        c = after(c, ": ");
        if (c.Contains(" Seat ") && c.Contains(": "))
            c = before(c, " Seat ");
        player = playerPrefix(c);
        // The hand ends after the last line of its seat list (of each
        // board's list when it ran twice: a pot's line before them, "Seat 2:
        // Player1  wins the side pot ($76.35)", is none of them).
        if (!player.empty() && (!m_runTwice || m_boardListSeen) && --m_seatCount <= 0)
            pushLine(wxString(), false);
    } else {
        player = playerPrefix(c);
    }
    if (player.empty())
        return;

    // Each marker ends in "(", so the position found leads straight to the amount.
    static const char* const potMarkers[] = {
        " wins the pot (",      " wins pot 1 (",          " wins pot 2 (",       " ties for pot 1 (",
        " ties for pot 2 (",    " ties for the main pot (", " wins the main pot (", " wins the side pot (",
        " ties for the side pot (", " wins side pot #1 (",  " wins side pot #2 (", " wins side pot #3 (",
        " ties side pot #1 (",  " ties side pot #2 (",    " ties side pot #3 ("};
    double prior = 0;
    int at = wxFind(c, " collected (");
    if (at < 0) {
        at = wxFind(c, " won (");
        if (at >= 0) {
            // A "won" amount is taken to include side pots already reported. With 30 reported
            // before, "won ($100)" adds 70.
            prior = m_sideWinnings[player];
        } else {
            for (const char* marker : potMarkers) {
                at = wxFind(c, marker);
                if (at >= 0)
                    break;
            }
        }
    }
    bool side = c.Contains(" side pot ");
    if (at >= 0 && (m_winners != -1 || side)) {
        // Searching starts at the marker, because earlier brackets hold other things: in "Bob
        // (button) collected ($12)" the first pair would give "button".
        wxString rest = c.Mid(at);
        double won = convertCurrencyToDollars(wxGetBetween(rest, "(", ")")) - prior;
        // A side pot reported before the summary line comes again in the
        // summary's seat lines; it is won once.
        wxString key = player + wxString::Format("|%.2f", won);
        int earlier = side && m_summarySeen ? wxFindStringInArray(key, m_sidePotsBeforeSummary) : -1;
        if (earlier >= 0) {
            // Each match is used up, so two equal side pots of one player are matched one by one.
            m_sidePotsBeforeSummary.remove(earlier);
        } else {
            onWinner(player, won, false);
            if (side) {
                m_sideWinnings[player] += won;
                if (!m_summarySeen)
                    m_sidePotsBeforeSummary.append(key);
            } else {
                // Only wins outside side pots are counted, since side pots are kept from paying
                // twice by their own list.
                ++m_winners;
            }
        }
    }
    // Cards are reported whether or not the player won anything; the last argument is true for a
    // mucked hand.
    if (c.Contains(" ["))
        onShowdown(player, extractCards(c), c.Contains("mucked ["));
}
