/*
 * Reads MicroGaming hand texts line by line and reports them through the on... calls of the base
 * class. nextLine passes a line to the handler of the current state, and the handlers move the
 * state from game line to table line, seats and blinds, streets, winners and closing. The handlers
 * of a hand's later lines first ask verifyLine, which can switch the state by itself. Tournament
 * summaries branch off from the game line state. The bits of onRetry() select other readings of
 * the same hand, and refuse abandons a hand.
 */
#include "Sites/MicroGaming/MicroGamingHandHistory.h"

#include "Foundation/DateUtil.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"
#include "Sites/MicroGaming/MicroGamingInterface.h"
#include "Sites/MicroGaming/MicroGamingOptions.h"
#include "Sites/SiteInterface.h"
#include "Sites/SiteText.h"

#include <algorithm>

namespace {

double amountOf(const wxString& text)
{
    return convertCurrencyToDollars(text);
}

int versionNumber(const wxString& version)
{
    return wxGetAsInt(version, 10, 0);
}

} // namespace

MicroGamingHandHistory::MicroGamingHandHistory()
    : HandHistory(wxS("MicroGamingHandHistory"), wxS("Microgaming"), 1100),
      m_referenceDate(29, wxDateTime::Nov, 2011, 0, 0, 0)
{
}

void MicroGamingHandHistory::reset()
{
    m_actionCount = 0;
    m_previousSeats.clear();
    m_olderSeats.clear();
    m_winLines = Array<wxString>();
    // Seat N is kept at index N - 1, and an empty string marks a free seat.
    m_seats.assign(10, wxString());
    m_version.clear();
    m_state = State::GameLine;
}

bool MicroGamingHandHistory::supportsHistory(wxString fileName, wxString headText, bool& flag)
{
    if ((headText.Contains(wxS("** Game ID ")) && headText.Contains(wxS(" starting - "))) ||
        (headText.Contains(wxS("** Hand # ")) && headText.Contains(wxS("starting - "))) ||
        headText.StartsWith(wxS("----PRIMA.DAT----")) || MicroGamingOptions::isClientDatabase(fileName))
        return true;
    // The flag is written only on refusal; after a match the caller's value stands.
    flag = false;
    return false;
}

std::vector<std::string> MicroGamingHandHistory::headMarks(const wxString& fileName) const
{
    // The client's hand database is taken by its name.
    if (MicroGamingOptions::isClientDatabase(fileName))
        return {};
    return {"** Game ID ", "** Hand # ", "\n----PRIMA.DAT----"};
}

// Reports the problem and abandons the hand. Back in the game line state, processGameInfo ignores
// the remaining lines until one opens a new hand or a tournament summary.
void MicroGamingHandHistory::refuse(const wxString& text, bool warning)
{
    if (warning)
        onWarning(text);
    else
        onError(text);
    m_state = State::GameLine;
}

void MicroGamingHandHistory::nextLine(const wxString& given)
{
    // A copy that the handlers may rewrite. processTables uses this to replace the table line with
    // the game line and table line together.
    wxString line = given;
    // An empty line closes the hand only once processSummary has reported the winners. In the
    // other states it goes to the handler like any line.
    if (line.empty() && m_state == State::Closing) {
        const bool firstReading = onRetry() == 0;
        onHandEnd(0, m_badBeat ? 0.5 : 0, false);
        m_state = State::GameLine;
        // Only a hand's first reading moves the seat history on. When hand B first ends after hand
        // A, m_olderSeats becomes A's seats and m_previousSeats B's, so a second reading of B can
        // still be compared with A. Moving them again on the second reading would lose A.
        if (firstReading) {
            m_olderSeats = m_previousSeats;
            m_previousSeats = m_seats;
        }
        return;
    }
    switch (m_state) {
    case State::GameLine:
        processGameInfo(line);
        break;
    case State::TableLine:
        processTables(line);
        break;
    case State::SeatsAndBlinds:
        processPlayers(line);
        break;
    case State::Preflop:
        processPreflop(line);
        break;
    case State::Flop:
        processFlop(line);
        break;
    case State::Turn:
        processTurn(line);
        break;
    case State::River:
        processRiver(line);
        break;
    case State::Winners:
        processSummary(line);
        break;
    case State::SummaryBuyin:
        processTnySumBuyin(line);
        break;
    case State::SummaryPlace:
        processTnySumPlace(line);
        break;
    case State::Closing:
        break;
    }
    // Runs after the handler, so the text passed on includes any rewriting by it. An empty line is
    // passed on as "..".
    onLine(line.empty() ? wxString(wxS("..")) : line);
}

// Catches lines that can turn up in several states, such as street headers, showdowns, wins and
// the start of another hand. Returns false when the line has been dealt with here and the caller
// must stop, true when the caller should go on with it.
bool MicroGamingHandHistory::verifyLine(wxString& line)
{
    // The state must be set before the handler is called: processFlop comes back to verifyLine
    // with the same line, and the state test is what stops the two from calling each other
    // endlessly. The turn, the river and the wins below work the same way.
    if (m_state != State::Flop && line.StartsWith(wxS("** Dealing the flop:"))) {
        m_state = State::Flop;
        processFlop(line);
        return false;
    }
    if (m_state != State::Turn && line.StartsWith(wxS("** Dealing the turn:"))) {
        m_state = State::Turn;
        processTurn(line);
        return false;
    }
    if (m_state != State::River && line.StartsWith(wxS("** Dealing the river:"))) {
        m_state = State::River;
        processRiver(line);
        return false;
    }
    if (line.Contains(wxS(" shows:"))) {
        onShowdown(sitetext::before(line, wxS(" shows: ")), extractCards(vlxAfter(line, wxS("shows: "))), false);
        return false;
    }
    if (line.Contains(wxS(" mucks:"))) {
        onShowdown(sitetext::before(line, wxS(" mucks: ")), extractCards(vlxAfter(line, wxS("mucks: "))), true);
        return false;
    }
    // The first win line ends the betting. Later ones arrive in the Winners state, skip this block
    // and are collected by processSummary, so onActionEnd is not repeated for them.
    if (m_state != State::Winners && line.Contains(wxS(" wins "))) {
        onActionEnd();
        m_state = State::Winners;
        processSummary(line);
        return false;
    }
    // The first line of the next hand: this one was cut short. Hand-form
    // first lines count as well, or a cut hand would swallow the next one.
    if (line.StartsWith(wxS("** Game ID ")) || line.StartsWith(wxS("** Hand # "))) {
        onError(wxS("Encountered unexpected end of hand history."));
        m_state = State::GameLine;
        pushLine(line, false);
        return false;
    }
    return true;
}

void MicroGamingHandHistory::processGameInfo(wxString& line)
{
    if (line.empty())
        return;
    if (line == wxS("** TNYSUM START **")) {
        processTnySumInfo(line);
        return;
    }
    if (line.StartsWith(wxS("** Hand # "))) {
        m_handForm = true;
        m_handNo = wxGetBetween(line, wxS(" # "), wxS(" starting"));
    } else if (line.StartsWith(wxS("** Game ID "))) {
        // "** Game ID 123 Version:4 starting - ..." gives version "4" and hand number "123".
        // Without a version the number runs up to " starting" instead.
        if (line.Contains(wxS("Version:"))) {
            m_version = wxGetBetween(line, wxS("Version:"), wxS(" "));
            m_handNo = wxGetBetween(line, wxS(" ID "), wxS(" Version:"));
        } else {
            m_handNo = wxGetBetween(line, wxS(" ID "), wxS(" starting"));
        }
    } else {
        // Any other line is ignored here, which is how the rest of a refused hand is passed over.
        return;
    }
    // Whatever fails from here on is this hand's, also after a hand that
    // failed before it.
    onHandHeader(m_handNo);
    m_dateText = vlxAfter(line, wxS(" starting - "));
    m_gameLine = line;
    m_state = State::TableLine;
}

// Splits the table line into game, stakes, limit text, table name and tournament number, then
// opens the hand. All refusals come before onHandBegin, so a hand refused here has not been begun.
void MicroGamingHandHistory::processTables(wxString& line)
{
    if (!verifyLine(line) || !line.StartsWith(wxS("** ")))
        return;

    // Searched from the end because a tournament's line has further brackets, such as its number,
    // ahead of the game.
    const wxString gameText = wxGetBetweenReverse(line, wxS("["), wxS("]"));
    if (!gameText.Contains(wxS("Hold'em")) && !gameText.Contains(wxS("Hold 'em")) && !gameText.Contains(wxS("Omaha"))) {
        refuse(wxS("Unrecognized game type: ") + gameText + wxS(" (hand #") + m_handNo + wxS(")"), true);
        return;
    }
    const wxString gameBracket = wxS("[") + gameText + wxS("]");
    const wxString game = gameText.Contains(wxS("Omaha")) ? wxS("Omaha") : wxS("Holdem");

    wxString stakes = wxGetBetweenReverse(line, wxS("("), wxS(")"));
    m_badBeat = false;
    // These words stand before the blinds and would otherwise end up in the small blind's text:
    // "seats:6 badbeat 0.50|1.00" has to become "0.50|1.00".
    if (versionNumber(m_version) > 2) {
        if (stakes.Contains(wxS("seats:")))
            stakes =
                wxReplace(stakes, wxS("seats:") + wxGetBetween(stakes, wxS("seats:"), wxS(" ")) + wxS(" "), wxS(""));
        if (stakes.Contains(wxS("badbeat"))) {
            m_badBeat = true;
            stakes = wxReplace(stakes, wxS("badbeat "), wxS(""));
        }
    }

    // Must be read before the game bracket is removed below, because the name ends at the first "
    // [".
    const wxString tableName = wxGetBetween(line, wxS("** "), wxS(" ["));
    // The stored hand keeps the line as read: a second reading of the hand
    // needs its game bracket.
    const wxString read = line;
    line = wxReplace(line, gameBracket, wxS(""));

    const wxString kind = vlxAfter(stakes, wxS(" - "));
    // Cuts off the kind and the three characters of " - ". "0.50|1.00 No Limit - Cash Game" has 30
    // characters and the kind 9, so 18 remain: "0.50|1.00 No Limit". The lower bound of 0 keeps a
    // short text from giving a negative length.
    stakes = stakes.Left(std::max<int>(0, static_cast<int>(stakes.length()) - static_cast<int>(kind.length()) - 3));

    const bool tournament = kind == wxS("MTT") || kind == wxS("STT") || kind == wxS("Tournament");
    if (!tournament && versionNumber(m_version) == 4 && tableName.StartsWith(wxS("Heads Up"))) {
        refuse(wxS("Blaze hands are not currently supported."), true);
        return;
    }

    // The currency mark is the first word of a kind made of several words. "Cash Game" would give
    // "Cash" that way, so it is set to "$" below. The three tournament kinds have no space and get
    // no mark.
    wxString mark = kind.Contains(wxS(" ")) ? vlxBefore(kind, wxS(" ")) : wxString();
    if (!tournament && kind == wxS("Cash Game"))
        mark = wxS("$");

    const wxString first = vlxBefore(stakes, wxS("|"));
    const wxString rest = stakes.Contains(wxS("|")) ? vlxAfter(stakes, wxS("|")) : wxString();
    const wxString second = rest.Contains(wxS(" ")) ? vlxBefore(rest, wxS(" ")) : rest;
    wxString limitWord = rest.Contains(wxS(" ")) ? wxS(" ") + vlxAfter(rest, wxS(" ")) : wxString();
    // Fixed limit ends up as an empty word, and that is what makes the limit text below show both
    // blinds.
    if (limitWord == wxS(" No Limit"))
        limitWord = wxS(" NL");
    else if (limitWord == wxS(" Pot Limit"))
        limitWord = wxS(" PL");
    else if (limitWord == wxS(" Fixed") || limitWord == wxS(" Fixed Limit") || limitWord == wxS(" FL"))
        limitWord.clear();

    wxString suffix;
    if (game == wxS("Omaha"))
        suffix = gameBracket.Contains(wxS(" H/L")) ? wxS(" Hi/Lo") : wxS(" Hi");

    m_smallBlind = amountOf(first);
    m_bigBlind = amountOf(second);

    // For "0.50|1.00 No Limit" in a cash game this gives "$1.00 NL", and "$1 NL" once ".00" is
    // removed. The same stakes with fixed limit give "$0.50/$1".
    wxString limit = (tournament || limitWord.empty()) ? mark + first + wxS("/") + mark + second + limitWord + suffix
                                                       : mark + second + limitWord + suffix;
    limit = wxReplace(limit, wxS(".00"), wxS(""));
    limit = wxReplace(limit, mark + wxS("."), mark + wxS("0."));
    const size_t maxAt = line.find(wxS(" max)"));
    if (maxAt != wxString::npos) {
        // Goes back from " max)" to its opening bracket. For "(6 max)" starting at position 40, "
        // max)" is found at 42 and 42 + 5 - 40 = 7 characters are copied.
        const size_t open = line.rfind('(', maxAt);
        if (open != wxString::npos)
            limit += wxS(" ") + line.Mid(open, maxAt + 5 - open);
    }

    wxString tourneyNo;
    if (tournament) {
        // With the game bracket gone, the first bracket left holds the number: "[12345]" gives
        // 12345. Where a guarantee comes first, as in "[$500 GTD][12345]", the number is taken
        // from the bracket after it.
        tourneyNo = line.Contains(wxS(" GTD][")) ? wxGetBetween(line, wxS(" GTD]["), wxS("]"))
                                                 : wxGetBetween(line, wxS("["), wxS("]"));
        if (tourneyNo.empty()) {
            refuse(wxS("No tournament identifier found in hand #") + m_handNo, false);
            return;
        }
        // Replaces the blinds set above: in a tournament "100|200" gives a big blind of 100 and a
        // small blind of 50. This has to happen before generateUniqueTourneyNo, which passes the
        // big blind on.
        m_bigBlind = amountOf(first);
        m_smallBlind = m_bigBlind / 2;
    }

    m_game = game;
    m_tableType = tournament ? wxS("Tournament") : wxS("Cash");
    m_limit = limit;
    m_tableName = tableName;
    m_tourneyNo = tourneyNo;
    m_blindCount = 0;
    m_actionCount = 0;
    m_largestBlind = 0;
    m_winLines = Array<wxString>();
    // Names left from the hand before would make processPlayers refuse the new hand's seats as
    // taken.
    m_seats.assign(10, wxString());

    m_handDate = wxParseDate(m_dateText, true);
    if (!m_handDate.IsValid()) {
        refuse(wxS("Invalid date encountered: ") + m_dateText, false);
        return;
    }
    // Has to come before onHandInfo, which receives the number.
    if (tournament)
        generateUniqueTourneyNo(false);

    onHandBegin(m_handNo, m_handDate, (onRetry(m_handNo) & 2) ? 272 : 16);
    onHandInfo(m_game, m_tableType, m_tableName, m_limit, m_tourneyNo, 0);
    // The hands name no buy-in: a tournament's currency is the one its name
    // states its prize pool in ("VIP €10,000 Quarterly Freeroll").
    if (tournament)
        onTnyNameCurrency(m_tableName);
    if (tournament && line.Contains(wxS("Double Up 10 Seat")))
        onTnyEndAtXPlayers(5);
    // nextLine passes this to onLine, so the game line and the unaltered table line arrive
    // together after onHandBegin.
    line = m_gameLine + wxS("\n") + read;
    m_state = State::SeatsAndBlinds;
}

// Numbers from 1000000 up are kept as they are; a smaller or non-numeric one is replaced by the
// site interface, using the date text and big blind. 1234567 stays, 4711 is replaced. If the
// interface is not found, the number stays unchanged.
void MicroGamingHandHistory::generateUniqueTourneyNo(bool force)
{
    long long number = 0;
    if (m_tourneyNo.ToLongLong(&number) && number >= 1000000)
        return;
    SiteInterface* site = SiteInterfaceManager::inst()->getInterfaceFromID(1100);
    MicroGamingInterface* microGaming = dynamic_cast<MicroGamingInterface*>(site);
    if (microGaming)
        m_tourneyNo = microGaming->generateUniqueTourneyNo(m_tourneyNo, m_dateText, m_bigBlind, force);
}

// Free seats are empty strings, so an empty name would be found among them without the first test.
bool MicroGamingHandHistory::isSeated(const wxString& player) const
{
    return !player.empty() && std::find(m_seats.begin(), m_seats.end(), player) != m_seats.end();
}

// Adds up the flags for onActionBegin. The added parts share no bits, so the sums never carry.
// With retry 0, version 1, a hand on or after the reference date and no large stack, the result is
// 0x200 + 0x400000 + 0x800000 + 0x80D02 = 0xC80F02. Retry bit 0x10 forces the second set of values
// even for such a date.
int MicroGamingHandHistory::actionFlags()
{
    const int retry = onRetry();
    int base = 0;
    if (retry <= 62)
        base += 0x200;
    if (!(retry & 0x20))
        base += 0x400000;
    if (versionNumber(m_version) < 2)
        base += 0x800000;
    if (!(retry & 0x10) && m_handDate.IsValid() && !m_handDate.IsEarlierThan(m_referenceDate))
        return base + (m_largeStack ? 0xD02 : 0x80D02);
    return base + (m_largeStack ? 0xC10 : 0xC14);
}

// Handles the lines between the table line and the first action: seats, antes, blinds and dealt
// cards. The first action moves the hand on to preflop.
void MicroGamingHandHistory::processPlayers(wxString& line)
{
    if (!verifyLine(line))
        return;
    // Hand-form seat lines have no leading dash. The empty prefix matches any line, so " sitting "
    // alone decides there.
    const wxString prefix = m_handForm ? wxS("") : wxS("- ");

    // "- Bob sitting in seat 3 with $25.00 [Dealer]" gives player "Bob", seat 3, stack "$25.00"
    // and the button on seat 3.
    if (line.StartsWith(prefix) && line.Contains(wxS(" sitting "))) {
        const wxString player = wxGetBetween(line, prefix, wxS(" sitting "));
        const wxString seatText = wxGetBetween(line, wxS(" seat "), wxS(" with"));
        wxString stack = vlxAfter(line, wxS("with "));
        wxString end;
        if (stack.Contains(wxS(" at end "))) {
            end = vlxAfter(stack, wxS(" at end "));
            stack = vlxBefore(stack, wxS(" at end "));
        }
        // This mark alters the action flags, adds the largest blind to preflop bets and, on a
        // retry with bit 1, allows the extra dead blinds below.
        if (stack.Contains(wxS("100000.00")))
            m_largeStack = true;
        // Keeps the index inside the ten entries of m_seats: seat 0 becomes 1 and seat 12 becomes
        // 10.
        const int seat = std::clamp(wxGetAsInt(seatText, 10, 0), 1, 10);
        // A seat outside the table that lands on a taken seat would replace
        // the player sitting there.
        if (!m_seats[seat - 1].empty()) {
            refuse(wxS("Invalid seat number: ") + line, false);
            return;
        }
        if (stack.Contains(wxS(" ["))) {
            if (stack.Contains(wxS("[Dealer]")))
                onSeatButton(seat);
            stack = vlxBefore(stack, wxS(" ["));
        }
        // The end stack may carry marks as well.
        if (end.Contains(wxS(" [")))
            end = vlxBefore(end, wxS(" ["));
        onPlayerInfo(seat, player, amountOf(stack), amountOf(end));
        m_seats[seat - 1] = player;
        return;
    }

    // A player who goes all-in before two blinds are counted is treated as posting the next one.
    // With one blind posted, "Bob went all-in - 0.30" is read as "Bob posted the big blind -
    // 0.30". The line itself stays as it was for onLine.
    wxString post = line;
    if (line.Contains(wxS(" went all-in")) && m_blindCount < 2)
        post = vlxBefore(line, wxS(" went all")) +
            (m_blindCount == 0 ? wxS(" posted the small blind - ") : wxS(" posted the big blind - ")) +
            vlxAfter(line, wxS("all-in - "));

    if (!post.Contains(wxS(" posted "))) {
        if (line.StartsWith(wxS("** Dealing cards to "))) {
            onDownCards(wxGetBetween(line, wxS("cards to "), wxS(":")), extractCards(line.AfterLast(':')));
        } else if (line.StartsWith(wxS("** Dealing card to "))) {
            const wxString player = wxGetBetween(line, wxS("card to "), wxS(":"));
            // Only the singular "card to" form sets the hero, whose name processTnySumPlace uses
            // later.
            m_hero = player;
            onDownCards(player, extractCards(line.AfterLast(':')));
        } else if (line.Contains(wxS(" folded")) || line.Contains(wxS(" raised")) || line.Contains(wxS(" called")) ||
                   line.Contains(wxS(" bet")) || line.Contains(wxS(" went all-in"))) {
            // The line that ends the posting is itself an action, so it goes straight to
            // processPreflop and is not lost. An all-in gets here only after two blinds were
            // counted; before that it was turned into a post above.
            onActionBegin(actionFlags());
            m_state = State::Preflop;
            processPreflop(line);
        }
        return;
    }

    const wxString player = vlxTrimmed(vlxBefore(post, wxS(" posted ")));
    if (player.empty())
        return;
    // The last " - " is used, so a dash inside a player's name does not cut the amount short.
    const int dash = wxFindReverse(post, wxS(" - "));
    double amount = dash >= 0 ? amountOf(post.Mid(dash + 3)) : 0;
    if (!isSeated(player)) {
        refuse(wxS("Invalid player encountered: ") + player + wxS(" (hand #") + m_handNo + wxS(")"), false);
        return;
    }
    const wxString kind = wxGetBetween(post, wxS(" posted the "), wxS(" blind"));
    const bool ante = kind.empty() && post.Contains(wxS(" ante - "));
    // On a retry with bit 1, a post to play that equals the big blind is taken to include the
    // small blind: with blinds of 0.50 and 1.00, 1.00 becomes 1.50.
    if (post.Contains(wxS(" to play - ")) && (onRetry() & 1) && std::abs(amount - m_bigBlind) < 0.001)
        amount = m_bigBlind + m_smallBlind;
    if (ante) {
        onAntePost(player, amount);
    } else {
        // Antes are left out of the count, otherwise the all-in rule above would mistake which
        // blind comes next.
        ++m_blindCount;
        if (kind == wxS("small")) {
            onBlindPostSmall(player, amount);
        } else if (kind == wxS("big")) {
            onBlindPostBig(player, amount);
            // On such a retry, players of this hand missing from m_olderSeats, the seats of the
            // hand before, are booked with a dead blind as large as the big blind.
            if (m_largeStack && (onRetry() & 1))
                for (const wxString& seated : m_seats)
                    if (std::find(m_olderSeats.begin(), m_olderSeats.end(), seated) == m_olderSeats.end())
                        onBlindPostDead(seated, amount);
        } else {
            onBlindPostDead(player, amount);
        }
    }
    // Covers antes as well as blinds; processPreflop measures a first call against it.
    m_largestBlind = std::max(m_largestBlind, amount);
}

// Splits a line into player, action and amount. Returns false when no seated name starts the line
// or the verb is unknown, and the callers then skip the line.
bool MicroGamingHandHistory::parseAction(wxString line, siteactions::parsed_action& act)
{
    // The longest seated name that starts the line: "Bob" must not take the
    // lines of "Bob Smith".
    act.player.clear();
    for (const wxString& name : m_seats)
        if (!name.empty() && name.length() > act.player.length() && line.StartsWith(name + wxS(" ")))
            act.player = name;
    if (act.player.empty())
        return false;
    wxString rest = line.Mid(act.player.length() + 1);
    const wxString verb = rest.BeforeFirst(' ');
    // Hand-form raises name the total after "to". "raised 2.00 to 6.00" becomes "raised 2.00 -
    // 6.00", and the search for the last dash then finds 6.00.
    if (m_handForm && verb == wxS("raised"))
        rest = wxReplace(rest, wxS(" to "), wxS(" - "));
    const int dash = wxFindReverse(rest, wxS(" - "));
    const double given = dash >= 0 ? amountOf(rest.Mid(dash + 3)) : 0;
    act.allIn = false;
    act.flags = -1;
    act.amount = 0;
    // Folds return before the counter is raised, so m_actionCount is 1 at the first action that is
    // not a fold. processPreflop relies on this.
    if (verb == wxS("folded")) {
        act.action = HandHistory::fold;
        return true;
    }
    if (verb == wxS("checked"))
        act.action = HandHistory::check;
    else if (verb == wxS("called"))
        act.action = HandHistory::call;
    else if (verb == wxS("bet"))
        act.action = HandHistory::bet;
    else if (verb == wxS("raised"))
        act.action = HandHistory::raise;
    else if (verb == wxS("went")) {
        act.action = HandHistory::allin;
        act.allIn = true;
        act.flags = 2;
    } else {
        return false;
    }
    if (act.action != HandHistory::check)
        act.amount = given;
    ++m_actionCount;
    return true;
}

void MicroGamingHandHistory::processPreflop(wxString& line)
{
    if (!verifyLine(line))
        return;
    siteactions::parsed_action act;
    if (!parseAction(line, act))
        return;
    // The blinds already count as the opening bet, so a preflop bet is reported as a raise. For a
    // large stack the largest blind is added: a bet of 300 over a blind of 100 becomes 400.
    if (act.action == HandHistory::bet) {
        act.action = HandHistory::raise;
        if (m_largeStack)
            act.amount += m_largestBlind;
    } else if (act.action == HandHistory::call && m_actionCount == 1 && act.amount > m_largestBlind) {
        // A call above the largest blind with nobody but folders before it must be a raise: with a
        // largest blind of 1.00, a first "called - 3.00" is reported as one.
        act.action = HandHistory::raise;
    }
    onPreflopAction(act.player, act.action, act.amount, act.allIn, act.flags);
}

// Shared by flop, turn and river, which differ in header, card count and the calls chosen by which
// (1, 2, 3). The header line deals the cards, and other lines are tried as actions.
void MicroGamingHandHistory::processStreet(wxString& line, const wxString& header, int cards, const wxString& street,
                                           int which)
{
    if (!verifyLine(line))
        return;
    if (line.StartsWith(header)) {
        const Array<wxString> dealt = extractCards(vlxAfter(line, wxS(": ")));
        // Guards the access calls below, which would otherwise read cards that are not there.
        if (dealt.getSize() != cards) {
            refuse(wxS("Invalid ") + street + wxS(" line encountered: ") + line, false);
            return;
        }
        if (which == 1)
            onFlop(dealt.access(0), dealt.access(1), dealt.access(2));
        else if (which == 2)
            onTurn(dealt.access(0));
        else
            onRiver(dealt.access(0));
        return;
    }
    siteactions::parsed_action act;
    if (!parseAction(line, act))
        return;
    if (which == 1)
        onFlopAction(act.player, act.action, act.amount, act.allIn, act.flags);
    else if (which == 2)
        onTurnAction(act.player, act.action, act.amount, act.allIn, act.flags);
    else
        onRiverAction(act.player, act.action, act.amount, act.allIn, act.flags);
}

void MicroGamingHandHistory::processFlop(wxString& line)
{
    processStreet(line, wxS("** Dealing the flop:"), 3, wxS("flop"), 1);
}

void MicroGamingHandHistory::processTurn(wxString& line)
{
    processStreet(line, wxS("** Dealing the turn:"), 1, wxS("turn"), 2);
}

void MicroGamingHandHistory::processRiver(wxString& line)
{
    processStreet(line, wxS("** Dealing the river:"), 1, wxS("river"), 3);
}

// Collects the win lines and reports them together once the hand's last line is seen.
// processTables empties the list, so wins of a refused hand do not carry over.
void MicroGamingHandHistory::processSummary(wxString& line)
{
    if (!verifyLine(line))
        return;
    if (line.Contains(wxS(" wins "))) {
        m_winLines.append(line);
        return;
    }
    // The last line depends on the form: "End of game " in the game form, "Rake:" in a hand-form
    // cash game, and an empty line in a hand-form tournament.
    const bool ends = (!m_handForm && line.StartsWith(wxS("End of game "))) ||
        (m_handForm && m_tourneyNo.empty() && line.StartsWith(wxS("Rake:"))) ||
        (m_handForm && !m_tourneyNo.empty() && line.empty());
    if (!ends)
        return;
    for (int i = 0; i < m_winLines.getSize(); ++i) {
        const wxString& win = m_winLines.access(i);
        onWinner(sitetext::before(win, wxS(" wins ")), amountOf(wxGetBetween(win, wxS(" wins "), wxS(" from "))),
                 (onRetry() & 4) != 0);
        if (m_handForm)
            pushLine(wxS(""), true);
    }
    // The hand is not ended here; nextLine calls onHandEnd at the next empty line.
    m_state = State::Closing;
}

void MicroGamingHandHistory::processTnySumInfo(wxString&)
{
    // The number is the one left by the last table line read, so a summary has to follow a hand of
    // its own tournament.
    onTnySumBegin(m_tourneyNo, false, false);
    m_summaryPlaceSeen = false;
    m_summaryPlace = 0;
    m_summaryWinnings = 0;
    m_state = State::SummaryBuyin;
}

void MicroGamingHandHistory::processTnySumBuyin(wxString& line)
{
    if (line.Contains(wxS("buyin:"))) {
        // "buyin:10+1 " is reported as a buy-in of 10 and a fee of 1. A value without "+" is
        // reported as 0 and 0.
        const wxString buyin = wxGetBetween(line, wxS("buyin:"), wxS(" "));
        if (!buyin.empty()) {
            onTnySumCurrency(buyin);
            if (buyin.Contains(wxS("+")))
                onTnySumBuyin(amountOf(vlxBefore(buyin, wxS("+"))), amountOf(vlxAfter(buyin, wxS("+"))));
            else
                onTnySumBuyin(0, 0);
        }
    }
    // Moves on after one line, whether or not it named a buy-in.
    m_state = State::SummaryPlace;
}

// The place line names the hero's finish as place="N" and, when the hero was
// paid, the winnings as prize="amount"; the end line reports both.
void MicroGamingHandHistory::processTnySumPlace(wxString& line)
{
    if (line.Contains(wxS("place=\""))) {
        m_summaryPlace = wxGetAsInt(wxGetBetween(line, wxS("place=\""), wxS("\"")), 10, 0);
        m_summaryWinnings = amountOf(wxGetBetween(line, wxS("prize=\""), wxS("\"")));
        m_summaryPlaceSeen = true;
        return;
    }
    if (line == wxS("** TNYSUM END **")) {
        // Without a place line no finish is reported, but the summary is still closed.
        if (m_summaryPlaceSeen)
            onTnySumPlace(m_hero, m_summaryPlace, m_summaryWinnings, false);
        onTnySumEnd();
        m_state = State::GameLine;
    }
}

// Shortens card names to rank and suit. "10 of Clubs" becomes "T of Clubs", then "T of c", and the
// first and sixth characters give "Tc"; "Ace of Spades" becomes "As". Six characters is the length
// of the form "T of c", so a piece already that long skips the replacements.
Array<wxString> MicroGamingHandHistory::extractCards(const wxString& text)
{
    Array<wxString> cards;
    const Array<wxString> pieces = wxTokenize(text, wxS(","), false);
    for (int i = 0; i < pieces.getSize(); ++i) {
        wxString piece = vlxTrimmed(pieces.access(i));
        // Skips empty pieces, so a stray comma does not add a card and upset the count in
        // processStreet.
        if (piece.empty())
            continue;
        if (piece.length() != 6)
            piece = wxReplace(piece, wxS("10"), wxS("T"));
        if (piece.length() != 6) {
            static const char* const words[][2] = {{"Ace", "A"},   {"King", "K"},     {"Queen", "Q"},  {"Jack", "J"},
                                                   {"Clubs", "c"}, {"Diamonds", "d"}, {"Hearts", "h"}, {"Spades", "s"}};
            for (const auto& w : words)
                piece = wxReplace(piece, w[0], w[1]);
        }
        if (piece.length() == 6)
            piece = piece.Left(1) + vlxLower(piece.Mid(5, 1));
        // A piece that could not be brought to six characters is added as it stands and still
        // counts as a card.
        cards.append(piece);
    }
    return cards;
}
