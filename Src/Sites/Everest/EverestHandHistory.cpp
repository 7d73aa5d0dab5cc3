/*
 * Turns Everest text into parser events, one line per nextLine call, with m_section deciding which
 * method reads the line. A header opens the hand, the seat lines fill m_seatNames, and the actions
 * and winners that follow are matched against those names. The "***" lines move the section on to
 * Summary, and an empty line closes the hand through endHand. After an error the section falls
 * back to BetweenHands, so the rest of that hand is passed over until the next header.
 */
#include "Sites/Everest/EverestHandHistory.h"

#include "Foundation/DateUtil.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"
#include "Sites/Everest/EverestOptions.h"
#include "Sites/SiteCards.h"
#include "Sites/SitePosts.h"
#include "Sites/SiteText.h"

namespace {

const wxString kHeader = "EverestPoker Game #";
// Made once: every action line is looked up by its player.
const wxString kBlank = " ";
const wxString kUnexpectedEnd = "Encountered unexpected end of hand history.";

using sitetext::amount;

} // namespace

EverestHandHistory::EverestHandHistory() : HandHistory("EverestHandHistory", "Everest", 500)
{
    // One slot per seat, seat n at index n - 1. The size stays fixed; a new hand only clears the
    // names.
    m_seatNames.resize(10);
}

// Accepts the text form by its header and the XML form by its session tag. A session may begin
// with chat before its first hand, so either element will do. The flag is written only on refusal.
bool EverestHandHistory::supportsHistory(wxString, wxString headText, bool& flag)
{
    if (headText.Contains(kHeader))
        return true;
    if (vlxContains(headText, "<SESSION") && vlxContains(headText, " tableName=") &&
        (vlxContains(headText, "<HAND ") || vlxContains(headText, "<CHAT ")))
        return true;
    flag = false;
    return false;
}

std::vector<std::string> EverestHandHistory::headMarks(const wxString&) const
{
    return {kHeader.utf8_string(), "<SESSION"};
}

// Only the section needs resetting: the counters, seat names and blind winner are set afresh by
// processGameInfo when a header is accepted.
void EverestHandHistory::reset()
{
    m_section = BetweenHands;
}

// Once the section is BetweenHands, endHand returns at once, so a failed hand gets no onHandEnd.
void EverestHandHistory::fail(const wxString& text)
{
    onError(text);
    m_section = BetweenHands;
}

Array<wxString> EverestHandHistory::extractCards(const wxString& line)
{
    return lastBracketedCardsTenAsT(line);
}

// The result is an index into m_seatNames, one less than the seat number. The blank after the name
// keeps "Bob" from claiming a line of "Bobby".
int EverestHandHistory::playerOf(const wxString& line) const
{
    return sitetext::seatStarting(m_seatNames, line, kBlank);
}

void EverestHandHistory::nextLine(const wxString& line)
{
    if (line.empty()) {
        endHand();
        return;
    }
    switch (m_section) {
    case BetweenHands:
        processGameInfo(line);
        break;
    case Seats:
        if (verifyLine(line))
            processPlayers(line);
        break;
    case Preflop:
        if (verifyLine(line))
            processPreflop(line);
        break;
    case Flop:
    case Turn:
    case River:
        if (verifyLine(line))
            processStreet(line);
        break;
    // Summary skips verifyLine because a header there follows a hand that is already complete;
    // processSummary closes that hand instead of failing it.
    default:
        processSummary(line);
        break;
    }
    // A header fed back belongs to the next hand's text.
    if (!m_fedBack)
        onLine(line);
    m_fedBack = false;
}

void EverestHandHistory::endHand()
{
    if (m_section == BetweenHands)
        return;
    // A hand that never reached its summary is reported as an error, even if actions were already
    // sent.
    if (m_section != Summary) {
        fail(kUnexpectedEnd);
        return;
    }
    // Example: Ann posts the small blind, Bob the big blind, and the others fold with no
    // "collects" line. m_blindWinner still points at Bob, who is reported as winner with amount 0.
    if (m_winnerCount <= 0) {
        // Everybody folded to a blind: it takes the pot.
        if (m_blindWinner < 0) {
            fail("Encountered unexpected end of hand history (no winner defined).");
            return;
        }
        onWinner(m_seatNames.access(m_blindWinner), 0, false);
    }
    // With three players seated and three finish lines this reports 2. Two finish lines are too
    // few to trigger it.
    if (!m_tourneyNo.empty() && m_finishCount > 2 && m_seatedCount == m_finishCount)
        onTnyEndAtXPlayers(m_seatedCount - 1);
    onHandEnd(0, 0, true);
    m_section = BetweenHands;
}

bool EverestHandHistory::verifyLine(const wxString& line)
{
    if (!line.StartsWith(kHeader))
        return true;
    // The section must be back at BetweenHands before the header is read again, or it would be
    // taken for a stray header once more.
    fail(kUnexpectedEnd);
    pushLine(line, false);
    m_fedBack = true;
    return false;
}

void EverestHandHistory::processGameInfo(const wxString& line)
{
    if (vlxStartsWith(line, "Error: ")) {
        onError(line.Mid(7));
        return;
    }
    if (!line.StartsWith(kHeader))
        return;
    // Cleared for every header, since only tournaments set it; a cash hand would otherwise carry
    // the number of an earlier tournament.
    m_tourneyNo.clear();

    // The separators are found from the end, so that a table name holding
    // " - " stays whole.
    const int sep4 = wxFindReverse(line, " - ");
    // Each search starts left of the separator found before it. A missing separator makes all
    // further ones -1, so testing sep1 covers all four. In "...: Table A - B - $1/$2 - Limit
    // Hold'em - <time> - <date>" sep1 stands before the stakes and the table part is "Table A -
    // B".
    const int sep3 = sep4 > 0 ? wxFindReverse(line, " - ", sep4 - 1) : -1;
    const int sep2 = sep3 > 0 ? wxFindReverse(line, " - ", sep3 - 1) : -1;
    const int sep1 = sep2 > 0 ? wxFindReverse(line, " - ", sep2 - 1) : -1;
    const int colon = wxFind(line, ": ");
    if (sep1 < 0 || colon < 0 || colon + 2 > sep1) {
        fail("Invalid hand history line: " + line);
        return;
    }
    const wxString handNo = vlxBetween(line.Left(colon), "Game #", "");
    wxString tablePart = vlxTrimmed(line.Mid(colon + 2, sep1 - colon - 2));
    wxString stakes = wxReplace(vlxTrimmed(line.Mid(sep1 + 3, sep2 - sep1 - 3)), wxS(","), wxString());
    const wxString gameText = line.Mid(sep2 + 3, sep3 - sep2 - 3);
    const wxString game = vlxTrimmed(gameText).Lower();
    const wxString time = vlxTrimmed(line.Mid(sep3 + 3, sep4 - sep3 - 3));
    const wxString date = vlxTrimmed(line.Mid(sep4 + 3));

    const bool tournament = vlxStartsWith(tablePart, "Tourney");
    if (tournament) {
        // "Tourney ID: 1.234, Table X" gives the number "1234" and the table part "Table X";
        // stakes of "$10.00/$20.00" become "10/20".
        m_tourneyNo = wxReplace(vlxBetween(tablePart, "ID: ", ","), ".", "");
        tablePart = vlxBetween(tablePart, ", ", "");
        stakes = wxReplace(wxReplace(stakes, wxS("$"), wxString()), wxS(".00"), wxString());
    }
    const wxString tableName = vlxStartsWith(tablePart, "Table ") ? tablePart.Mid(6) : tablePart;

    wxString gameName;
    if (vlxContains(game, "hold'em"))
        gameName = wxS("Holdem");
    else if (vlxContains(game, "omaha"))
        gameName = wxS("Omaha");
    else {
        // A game that is neither hold'em nor omaha gives a warning, not an error, and its lines
        // are skipped up to the next header.
        onWarning("Unrecognized game type: " + gameText);
        m_section = BetweenHands;
        return;
    }

    wxString limit = sitetext::stakesLimit(stakes, !tournament, game);
    // "Pot Limit Omaha - " has the separator right after the word and counts as Hi; "Omaha Hi/Lo -
    // " does not.
    if (vlxEquals(gameName, "Omaha"))
        limit += vlxContains(line, " Omaha - ") ? wxS(" Hi") : wxS(" Hi/Lo");
    if (tournament) {
        double buyin = 0, rake = 0;
        int entries = 0;
        EverestOptions::tourneyTables(tableName, &buyin, &rake, &entries);
        // A tournament's limit text carries buy-in and rake in front of the blinds, ended by "|".
        // Both come from the table name, as the header does not hold them.
        limit = wxFormatMoney(buyin, 2, false, "$") + "+" + wxFormatMoney(rake, 2, false, "$") + "|" + limit;
    }
    const int seats = EverestOptions::tablePlayers(tableName);
    if (seats == 2 || seats == 6)
        limit += wxString::Format(wxS(" (%d max)"), seats);

    const wxString when = date + wxS(" ") + time;
    const wxDateTime started = wxParseDate(when, false);
    // The feeder writes dashes for a time it cannot read, and this check then refuses the hand.
    if (!started.IsValid() || !vlxDateReadsWhole(when)) {
        fail("Invalid date specified in hand history");
        return;
    }
    const wxString bad = sitetext::badHandNumbers(handNo, tournament, m_tourneyNo);
    if (!bad.empty()) {
        fail(bad);
        return;
    }

    m_handNo = handNo;
    m_date = started;
    m_game = gameName;
    m_tableType = tournament ? wxS("Tournament") : wxS("Cash");
    m_limit = limit;
    // Reported only after every check on the header has passed, so a refused header leaves no hand
    // begun.
    onHandBegin(m_handNo, m_date, 0);
    onHandInfo(m_game, m_tableType, tableName, m_limit, m_tourneyNo, 0);
    m_postCount = m_seatedCount = m_winnerCount = m_finishCount = 0;
    for (int i = 0; i < 10; ++i)
        m_seatNames.access(i).clear();
    m_blindWinner = -1;
    m_section = Seats;
}

void EverestHandHistory::processPlayers(const wxString& line)
{
    if (vlxStartsWith(line, "Seat ")) {
        const int seat = wxGetAsInt(vlxBetween(line, " ", ":"), 10, 0);
        // Text that is no number reads 0 and is refused here too. The range also protects the
        // index seat - 1 below.
        if (seat < 1 || seat > 10) {
            fail("Invalid seat number: " + line);
            return;
        }
        const wxString name = vlxBetween(line, ": ", " (");
        double chips = amount(vlxBetween(line, " (", ")"));
        // Stacks above 900000 are reported as 0; 900000 itself is kept.
        if (chips > 900000)
            chips = 0;
        onPlayerInfo(seat, name, chips, 0);
        ++m_seatedCount;
        m_seatNames.access(seat - 1) = name;
        return;
    }
    const int posts = wxFind(line, " posts ");
    if (posts >= 0) {
        const wxString poster = line.Left(posts);
        const wxString rest = line.Mid(posts + 1);
        // "Ann posts the small blind of $0.50" gives the kind "small blind" and the value 0.50.
        // "Ann posts $1" has no kind and counts as a dead blind.
        wxString kind = vlxBetween(rest, "posts the ", " of ");
        if (kind.empty())
            kind = wxS("dead blind");
        const double value = amount(rest.AfterLast(' '));
        if (siteposts::postByKind(*this, poster, value, kind, m_postCount)) {
            const int seat = wxFindStringInArray(poster, m_seatNames);
            // The latest accepted post wins, so after small and big blind this is the big blind's
            // seat.
            if (seat >= 0)
                m_blindWinner = seat;
        }
        return;
    }
    if (vlxStartsWith(line, "The button is")) {
        onSeatButton(wxGetAsInt(vlxBetween(line, " in seat #", ""), 10, 0));
        return;
    }
    if (vlxStartsWith(line, "***")) {
        if (m_seatedCount > 0) {
            m_section = Preflop;
            onActionBegin(0);
        } else {
            // With nobody seated the hand cannot start; the empty line fed in makes endHand report
            // it as ended too early.
            pushLine("\n", false);
        }
    }
}

void EverestHandHistory::processPreflop(const wxString& line)
{
    if (vlxStartsWith(line, "Dealt to ")) {
        wxString player = line.Mid(9);
        const int open = wxFind(player, "[");
        if (open >= 0)
            player = player.Left(open);
        player.Trim(true);
        onDownCards(player, extractCards(line));
    } else if (vlxStartsWith(line, "*** ")) {
        checkNextSection(line);
    } else {
        parseAction(line);
    }
}

void EverestHandHistory::processStreet(const wxString& line)
{
    // Indexed by section, which relies on Flop, Turn and River being consecutive in the enum and
    // on nextLine calling this for those three only.
    static const char* const own[] = {"*** FLOP", "*** TURN", "*** RIVER"};
    if (vlxStartsWith(line, own[m_section - Flop]))
        streetHeader(line, m_section);
    else if (vlxStartsWith(line, "*** "))
        checkNextSection(line);
    else
        parseAction(line);
}

void EverestHandHistory::streetHeader(const wxString& line, int section)
{
    // Only the last bracket is read, so a turn line gives one card whether or not the flop is
    // repeated before it: "[2c 3d 4h] [5s]" yields 5s.
    const Array<wxString> cards = extractCards(line);
    if (section == Flop) {
        if (cards.getSize() != 3) {
            fail("Invalid flop line encountered: " + line);
            return;
        }
        onFlop(cards.access(0), cards.access(1), cards.access(2));
        return;
    }
    if (cards.getSize() != 1) {
        fail((section == Turn ? "Invalid turn line encountered: " : "Invalid river line encountered: ") + line);
        return;
    }
    if (section == Turn)
        onTurn(cards.access(0));
    else
        onRiver(cards.access(0));
}

void EverestHandHistory::checkNextSection(const wxString& line)
{
    if (vlxContains(line, ": "))
        return;
    if (vlxStartsWith(line, "*** HOLE ")) {
        m_section = Preflop;
    } else if (vlxStartsWith(line, "*** FLOP")) {
        m_section = Flop;
        streetHeader(line, Flop);
    } else if (vlxStartsWith(line, "*** TURN")) {
        m_section = Turn;
        streetHeader(line, Turn);
    } else if (vlxStartsWith(line, "*** RIVER")) {
        m_section = River;
        streetHeader(line, River);
    } else if (m_section != Summary &&
               (vlxStartsWith(line, "*** SUMMARY") || vlxStartsWith(line, "*** SHOW DOWN"))) {
        // The section is set before the call because processSummary sends a "*** SHOW DOWN" line
        // back here. The test for Summary above then stops the two methods from calling each other
        // without end. A "*** SUMMARY" line reports the end of the action.
        m_section = Summary;
        processSummary(line);
    }
}

void EverestHandHistory::parseAction(const wxString& line)
{
    // Handled before the player lookup, as this line does not begin with a name: "Uncalled bet of
    // $5 returned to Ann".
    if (vlxStartsWith(line, "Uncalled bet")) {
        onUncalledBet(vlxBetween(line, " returned to ", ""), amount(vlxBetween(line, " of ", " returned")), false);
        return;
    }
    const int seat = playerOf(line);
    if (seat < 0)
        return;
    const wxString& player = m_seatNames.access(seat);
    wxString rest = line.Mid(player.length() + 1);
    if (rest.empty())
        return;
    const wxString verb = rest.BeforeFirst(' ');
    e_action kind = unknown;
    bool withAmount = true;
    if (vlxEquals(verb, "folds")) {
        kind = fold;
        withAmount = false;
    } else if (vlxEquals(verb, "checks")) {
        kind = check;
        withAmount = false;
    } else if (vlxEquals(verb, "calls")) {
        kind = call;
    } else if (vlxEquals(verb, "bets")) {
        kind = bet;
    } else if (vlxEquals(verb, "raises")) {
        kind = raise;
    } else if (vlxEquals(verb, "has") && vlxContains(line, " disconnected")) {
        kind = call;
    } else if (vlxEquals(verb, "shows")) {
        const Array<wxString> cards = extractCards(line);
        if (vlxContains(line, "[") && cards.getSize() > 0)
            onShowdown(player, cards, false);
        return;
    } else {
        return;
    }
    bool allIn = false;
    // The 14 characters of the ending must go before the amount is read, since the amount is the
    // last word: "calls $5 and is all-in" becomes "calls $5" and then 5. For "raises to $6" the
    // value is the 6 raised to.
    if (vlxEndsWith(rest, " and is all-in")) {
        allIn = true;
        rest.RemoveLast(14);
    }
    double value = 0;
    if (withAmount) {
        value = amount(rest.AfterLast(' '));
        // Somebody put money in by choice: the pot is no blind's by default.
        m_blindWinner = -1;
    }
    switch (m_section) {
    case Preflop:
        onPreflopAction(player, kind, value, allIn, -1);
        break;
    case Flop:
        onFlopAction(player, kind, value, allIn, -1);
        break;
    case Turn:
        onTurnAction(player, kind, value, allIn, -1);
        break;
    case River:
        onRiverAction(player, kind, value, allIn, -1);
        break;
    default:
        break;
    }
}

void EverestHandHistory::processSummary(const wxString& line)
{
    if (vlxStartsWith(line, "*** SUMMARY")) {
        onActionEnd();
        return;
    }
    if (line.StartsWith(kHeader)) {
        // The hand lacked its closing empty line.
        pushLine("\n", false);
        pushLine(line, false);
        m_fedBack = true;
        return;
    }
    if (vlxContains(line, " finished in ")) {
        // "Ann finished in place 3 and won $90" gives Ann, 3 and 90. The name comes from the line
        // itself, without a lookup among the seats.
        const wxString player = line.Left(wxFind(line, " finished "));
        const int place = wxGetAsInt(vlxTrimmed(vlxBetween(line, " place ", " and")), 10, 0);
        ++m_finishCount;
        onTnySumPlace(player, place, amount(vlxBetween(line, " won ", "")), false);
        return;
    }
    if (vlxStartsWith(line, "***")) {
        checkNextSection(line);
        return;
    }
    const int seat = playerOf(line);
    if (seat < 0)
        return;
    const wxString& player = m_seatNames.access(seat);
    const wxString won = vlxBetween(line, " collects ", "");
    if (!won.empty()) {
        onWinner(player, amount(won), false);
        // Any counted winner keeps endHand from awarding the pot to a blind. Several "collects"
        // lines are reported one by one.
        ++m_winnerCount;
    }
    if (vlxContains(line, "["))
        onShowdown(player, extractCards(line), vlxContains(line, "mucked ["));
}
