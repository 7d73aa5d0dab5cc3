/*
 * Reads hands and tournament summaries as a state machine: nextLine trims a line and gives it to
 * the method of the current section, and an empty line closes the block. A hand goes from the game
 * line through table, seats and streets to the summary, reporting events on the way. The names and
 * stacks taken from the seat lines are what later posts and actions are matched against. A
 * tournament hand whose big blind stays unknown on the first pass skips its betting and asks to be
 * read again. After a failure the section is back at the game line, and lines are passed over
 * until a new header comes.
 */
#include "Sites/iPoker/iPokerHandHistory.h"

#include "Database/LookupManager.h"
#include "Foundation/DateUtil.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"
#include "Sites/SiteText.h"

#include <algorithm>
#include <cstring>

namespace {

const wxString kUnexpectedEnd = "Encountered unexpected end of hand history.";
// Made once: every action line is looked up by its player.
const wxString kColon = ":";

using sitetext::amount;
using sitetext::amountIn;

} // namespace

iPokerHandHistory::iPokerHandHistory() : HandHistory("iPokerHandHistory", "iPoker", 400)
{
    // Ten entries each, indexed by seat number minus one. The loops over seats run to ten as well,
    // so the sizes must change together.
    m_seatNames.resize(10);
    m_seatDealtLines.resize(10);
    m_seatStacks.resize(10);
    for (int i = 0; i < 10; ++i)
        m_seatStacks.access(i) = 0;
}

// Whether a line of the text begins with "GAME #", as every hand the reader
// takes does (another site's header holding "GAME #" further on, such as an
// all-caps export with a damaged byte before it, is no iPoker hand).
static bool lineStartsWithGame(const wxString& text)
{
    // The search goes on one character after each hit, so a "GAME #" in the middle of a line does
    // not hide a proper one further down.
    for (int at = wxFind(text, "GAME #"); at >= 0; at = wxFind(text, "GAME #", at + 1))
        if (at == 0 || text[at - 1] == '\n' || text[at - 1] == '\r')
            return true;
    return false;
}

bool iPokerHandHistory::supportsHistory(wxString, wxString headText, bool& flag)
{
    // The head must already hold "*** HOLE ", so a header alone is not enough for the text form. A
    // single " GAME #" with a blank before it, anywhere in the head, rules this branch out.
    if (lineStartsWithGame(headText) && vlxContains(headText, "*** HOLE ") && !vlxContains(headText, " GAME #") &&
        !vlxContains(headText, "MERGE_GAME #") && !vlxContains(headText, "Merge Game #"))
        return true;
    if (vlxContains(headText, "<ipoints>") || vlxContains(headText, "iPoker Tournament Summary") ||
        vlxContains(headText, "<ipoints />") || vlxContains(headText, "<mode>real</mode>"))
        return true;
    // Cleared only on refusal; when the text is accepted the caller's value is left as it was.
    flag = false;
    return false;
}

std::vector<std::string> iPokerHandHistory::headMarks(const wxString&) const
{
    // These are the marks that supportsHistory looks for when it accepts a text. A new form
    // accepted there needs its mark here too.
    return {"GAME #", "<ipoints>", "<ipoints />", "iPoker Tournament Summary", "<mode>real</mode>"};
}

void iPokerHandHistory::reset()
{
    // Only the section goes back. The fields of the last hand keep their values until
    // processGameInfo accepts another header.
    m_section = Section::GameLine;
}

bool iPokerHandHistory::isHeader(const wxString& line)
{
    return vlxStartsWith(line, "GAME #") || vlxStartsWith(line, "Game #");
}

void iPokerHandHistory::fail(const wxString& text)
{
    onError(text);
    // processGameInfo ignores lines that start neither a hand nor a summary, so the rest of the
    // failed hand passes without further errors.
    m_section = Section::GameLine;
}

Array<wxString> iPokerHandHistory::extractCards(const wxString& line)
{
    Array<wxString> cards;
    // The last "[" counts, so cards in an earlier bracket of the same line are left out.
    const int open = wxFindReverse(line, "[");
    const int close = open < 0 ? -1 : wxFind(line, "]", open + 1);
    if (close < 0)
        return cards;
    // The pieces between blanks, read in place, each with "10" as "T".
    const wxStringCharType* const text = line.wx_str();
    for (size_t at = static_cast<size_t>(open) + 1; at < static_cast<size_t>(close);) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        wxStringCharType piece[2];
        size_t length = 0;
        for (; at < static_cast<size_t>(close) && text[at] != ' '; ++at, ++length) {
            // For "H10" the "H" is stored first, then "1" followed by "0" is stored as "T" and the
            // "0" is stepped over. The piece counts as two characters and becomes "Th".
            const bool ten = text[at] == '1' && at + 1 < static_cast<size_t>(close) && text[at + 1] == '0';
            if (length < 2)
                piece[length] = ten ? 'T' : text[at];
            at += ten;
        }
        // A longer piece is counted to its end though only two characters are stored. One bad
        // piece empties the whole list, which streetCards then treats as a wrong number of cards.
        if (length != 2)
            return Array<wxString>();
        wxString card(piece[1]);
        card += static_cast<wxStringCharType>(wxTolower(piece[0]));
        cards.append(card);
    }
    return cards;
}

void iPokerHandHistory::nextLine(const wxString& given)
{
    // Copied into the parser's own buffer (no allocation once it is large
    // enough): the header reader may rewrite it.
    wxString& line = m_line;
    line.assign(given);
    // Trimmed first, so a line of blanks or a bare line end also closes the block.
    line.Trim(true);
    if (line.empty()) {
        endBlock();
        return;
    }
    switch (m_section) {
    case Section::GameLine:
        processGameInfo(line);
        break;
    case Section::TableLine:
        if (verifyLine(line))
            processTables(line);
        break;
    case Section::Seats:
        if (verifyLine(line))
            processPlayers(line);
        break;
    case Section::Preflop:
    case Section::Flop:
    case Section::Turn:
    case Section::River:
        if (verifyLine(line))
            processStreet(line, m_section);
        break;
    // No verifyLine here: after the betting a header means only that the empty line is missing,
    // not that the hand was cut off, and processSummary deals with it.
    case Section::Summary:
        processSummary(line);
        break;
    case Section::SummaryFields:
        if (verifyLine(line))
            processTnySumInfo(line);
        break;
    case Section::SummaryPlaces:
        if (verifyLine(line))
            processTnySumPlace(line);
        break;
    }
    // Called after the handler, so a header is passed on as processGameInfo may have rewritten it.
    // Empty lines returned earlier and do not get here.
    onLine(line);
}

void iPokerHandHistory::endBlock()
{
    switch (m_section) {
    case Section::Summary:
        m_section = Section::GameLine;
        // A winner count of zero is an error only on a retry. On the first pass the hand ends
        // normally, or asks for the retry if processPlayers found no big blind.
        if (m_winnerCount != 0 || onRetry() < 1) {
            if (m_forceRetry)
                onForceRetry(true);
            else
                onHandEnd(m_pot, m_rake, true);
        } else {
            onError("No winners found.  Hand #" + m_handNo);
        }
        break;
    case Section::SummaryFields:
        // The first empty line of a tournament summary only parts the key lines from the places;
        // the second one ends it.
        m_section = Section::SummaryPlaces;
        break;
    case Section::SummaryPlaces:
        m_section = Section::GameLine;
        onTnySumEnd();
        break;
    case Section::GameLine:
        // Several empty lines between hands, or one after a failed hand, do nothing.
        break;
    default:
        // An empty line before the summary, in the table, seat or street sections, means the hand
        // was cut short.
        fail(kUnexpectedEnd);
        break;
    }
}

bool iPokerHandHistory::verifyLine(const wxString& line)
{
    if (!isHeader(line))
        return true;
    fail(kUnexpectedEnd);
    // fail has already put the section back to the game line, so the queued header starts a new
    // hand. Queued with the old section still set, it would be refused again.
    pushLine(line, false);
    return false;
}

// ---------------------------------------------------------------------------
// Header and table
// ---------------------------------------------------------------------------

void iPokerHandHistory::processGameInfo(wxString& line)
{
    if (vlxStartsWith(line, "iPoker Tournament Summary")) {
        m_section = Section::SummaryFields;
        return;
    }
    if (!isHeader(line))
        return;
    // What goes wrong from here on is this game's, even before it begins.
    onHandHeader(vlxBetween(line, "#", ":"));
    // Here and at the other refusals below the section is still the game line, so returning is
    // enough to have the rest of the hand ignored.
    if (vlxContains(line, "GAMETYPE: ")) {
        onError("Unknown gametype. Please Contact Support. (" + line + ")");
        return;
    }
    m_speedTable = false;
    const bool tournament = vlxContains(line, " Tournament");
    // Taking the word out of "NL Tournament <date> <time>" leaves three blanks before the date.
    // Cutting from the end then finds an empty stakes field, so one set of cuts serves both kinds
    // of header.
    const wxString text = tournament ? wxReplace(line, wxS("Tournament"), wxS(" ")) : line;

    // "GAME #n: game stakes date time", cut from the end.
    const int t = wxFindReverse(text, " ");
    const int d = t < 1 ? -1 : wxFindReverse(text, " ", t - 1);
    const int s = d < 1 ? -1 : wxFindReverse(text, " ", d - 1);
    const int f = wxFind(text, ": ");
    // The last test demands at least one character between the ": " and the stakes, which keeps
    // the lengths used below from going negative.
    if (t < 0 || d < 0 || s < 0 || f < 0 || f + 2 > s - 1) {
        onError("Invalid hand history line: " + line);
        return;
    }
    // "GAME #" is six characters long: in "GAME #12: ..." the ": " is at 8, so two characters are
    // taken from 6, giving "12".
    wxString handNo = text.Mid(6, f - 6);
    const wxString gameField = text.Mid(f + 2, s - f - 2);
    const wxString stakes = vlxTrimmed(text.Mid(s + 1, d - s - 1));
    const wxString date = vlxTrimmed(text.Mid(d + 1, t - d - 1));
    const wxString time = vlxTrimmed(text.Mid(t + 1));
    const wxString lower = vlxTrimmed(gameField).Lower();

    wxString game;
    if (vlxContains(lower, "hold'em")) {
        game = wxS("Holdem");
    } else if (vlxContains(lower, "omaha") || vlxEquals(lower, "plo")) {
        game = wxS("Omaha");
    } else {
        onWarning("Unrecognized game type: " + gameField);
        return;
    }

    wxString limit = stakes;
    // A tournament header has no stakes, so "<>" holds the place of the blinds. On a retry the
    // level last remembered in m_retryLimit is used instead.
    if (tournament)
        limit = onRetry(handNo) != 0 ? m_retryLimit : wxString(wxS("<>"));
    wxString betting;
    if (vlxContains(lower, " nl"))
        betting = wxS(" NL");
    else if (vlxContains(lower, " pl"))
        betting = wxS(" PL");
    // With a betting form, a cash game keeps only the part after the slash: "$0.50/$1.00" with "
    // nl" becomes "$1 NL". Without one both parts stay, so "$2.00/$4.00" becomes "$2/$4" below.
    if (!betting.empty()) {
        if (tournament)
            limit += betting;
        else
            limit = wxReplace(vlxAfter(limit, "/"), wxS(".00"), wxS("")) + betting;
    }
    // Also gives a bare fraction its zero: "$.25/$.50" becomes "$0.25/$0.50".
    limit = wxReplace(wxReplace(limit, wxS(".00"), wxString()), wxS("$."), wxS("$0."));
    if (vlxEquals(game, "Omaha"))
        limit += vlxContains(lower, " hi-lo") ? wxS(" Hi/Lo") : wxS(" Hi");

    // A date that does not read whole would be stored as some other day.
    const wxString when = date + wxS(" ") + time;
    const wxDateTime started = wxParseDate(when, false);
    if (!started.IsValid() || !vlxDateReadsWhole(when)) {
        onError("Invalid date specified in hand history");
        return;
    }
    // The line is rewritten along with the number, so that onLine later shows the same number that
    // onHandBegin receives.
    if (vlxStartsWith(handNo, "-")) {
        formatAsUnsignedIntString(handNo);
        line = wxString::Format("Game #%s:", handNo) + vlxAfter(line, ":");
    }
    const wxString bad = sitetext::badHandNumbers(handNo, false, wxString());
    if (!bad.empty()) {
        onError(bad);
        return;
    }

    // The header has passed its checks. The hand's fields are filled and its counts and seats
    // start over, while m_retryLimit is left alone because it must carry over from hand to hand.
    m_handNo = handNo;
    m_game = game;
    m_gameType = tournament ? wxS("Tournament") : wxS("Cash");
    m_limit = limit;
    m_tourneyNo.clear();
    m_handDate = started;
    onHandBegin(m_handNo, m_handDate, 16);
    m_pot = m_rake = 0;
    m_postCount = m_playerCount = m_winnerCount = 0;
    m_smallBlind = m_bigBlind = 0;
    m_forceRetry = m_heroCardsSeen = false;
    for (int i = 0; i < 10; ++i) {
        m_seatNames.access(i).clear();
        m_seatDealtLines.access(i).clear();
        m_seatStacks.access(i) = 0;
    }
    m_section = Section::TableLine;
}

void iPokerHandHistory::processTables(wxString& line)
{
    if (!vlxStartsWith(line, "Table "))
        return;
    wxString table = line.Mid(6);
    const int tail = wxFind(table, " (Tournament");
    if (tail >= 0) {
        const wxString rest = table.Mid(tail);
        table = vlxTrimmed(table.Left(tail));
        const int comma = wxFindReverse(table, ", ");
        // "Foo, 123" gives "123", the part after the last comma. Without a comma only the first
        // character is dropped, so "#123" gives "123" too.
        m_tourneyNo = comma < 0 ? table.Mid(1) : table.Mid(comma + 2);
        if (!vlxIsBigintDigits(m_tourneyNo)) {
            fail("Invalid tournament number: " + m_tourneyNo);
            return;
        }
        // The buy-in goes in front of a bar: "$5+$1" and "<> NL" become "$5+$1|<> NL".
        m_limit = wxGetBetween(rest, wxS("Buy-In: "), wxS(")")) + "|" + m_limit;

        // Double-up tournaments end when half the field (or fewer) is left.
        wxString compact = wxReplace(line.Lower(), wxS(" "), wxS(""));
        // Lower case without blanks and braces leaves one spelling to test, such as "doubleup*10",
        // which ends at five players. The part in braces is also cut from the table name.
        if (vlxContains(compact, "doubleup") && vlxContains(compact, "{")) {
            table = wxReplace(table, " {" + wxGetBetween(table, wxS("{"), "}") + "}", wxS(""));
            compact = wxReplace(wxReplace(compact, wxS("{"), ""), wxS("}"), wxS(""));
            if (vlxContains(compact, "doubleup*10"))
                onTnyEndAtXPlayers(5);
            else if (vlxContains(compact, "doubleup*6"))
                onTnyEndAtXPlayers(3);
            else if (vlxContains(compact, "doubleup*4"))
                onTnyEndAtXPlayers(2);
        }
    }
    // Only noted here; the calls that depend on it are made once the action begins.
    if (vlxStartsWith(table, "Speed "))
        m_speedTable = true;
    // Play money drops the hand with a warning instead of an error, though onHandBegin has already
    // been called for it.
    if (vlxStartsWith(table, "(Fun) ")) {
        onWarning("Play money hands are not supported.");
        m_section = Section::GameLine;
        return;
    }
    if (onRetry() > 0)
        m_limit = wxReplace(m_limit, wxS("<>"), m_retryLimit);
    onHandInfo(m_game, m_gameType, table, m_limit, m_tourneyNo, 0);
    m_section = Section::Seats;
}

// ---------------------------------------------------------------------------
// Seats and forced bets
// ---------------------------------------------------------------------------

void iPokerHandHistory::processPlayers(wxString& line)
{
    if (vlxStartsWith(line, "Seat ")) {
        // "Seat 3: Bob (1500 in chips) DEALER" gives seat 3, player "Bob", 1500 chips and the
        // button.
        const wxString seatText = vlxBetween(line, " ", ":");
        // The name between ": " and " (", into a buffer of the parser's own.
        wxString& player = m_player;
        player.clear();
        const int name = wxFind(line, ": ");
        const int nameEnd = name < 0 ? -1 : wxFind(line, " (", name + 2);
        if (nameEnd >= 0)
            player.assign(line, name + 2, nameEnd - name - 2);
        const int open = wxFind(line, " (");
        const int close = open < 0 ? -1 : wxFind(line, " in chips)", open);
        const double chips = close < 0 ? 0.0 : amountIn(line, open + 2, close - open - 2);
        int seat = 0;
        if (!sitetext::plainNumber(seatText, 0, seatText.length(), seat))
            seat = wxGetAsInt(seatText, 10, 0);
        // Seats 1 to 10 map to entries 0 to 9; a number outside that range must not reach the
        // arrays below.
        if (seat < 1 || seat > 10) {
            fail("Invalid seat specified: " + seatText + " (hand #" + m_handNo + ")");
            return;
        }
        // One such seat drops the whole hand: reset returns to the game line, and the remaining
        // lines are passed over.
        if (chips < 0.001) {
            onWarning(player + " declared zero chips in hand #" + m_handNo);
            reset();
            return;
        }
        onPlayerInfo(seat, player, chips, 0);
        ++m_playerCount;
        m_seatNames.access(seat - 1) = player;
        m_seatStacks.access(seat - 1) = chips;
        if (!m_tourneyNo.empty()) {
            if (vlxContains(line, "(REBUY)"))
                onTnySumRebuys(player, 1, amount(m_sumBuyin), 0);
            if (vlxContains(line, "(ADDON)"))
                onTnySumAddons(player, 1, amount(m_sumBuyin));
        }
        if (vlxEndsWith(line, " DEALER"))
            onSeatButton(seat);
        return;
    }

    if (vlxContains(line, ": Post ")) {
        const int at = wxFind(line, ": Post ");
        const wxString player = line.Left(at);
        // Cut just after the colon, so the rest still begins with the blank that " Post " needs.
        // "Bob: Post SB 5" gives player "Bob", kind "SB" and 5 posted.
        const wxString rest = line.Mid(at + 1);
        const wxString kind = vlxBetween(rest, " Post ", " ");
        const double posted = amountIn(rest, wxFindReverse(rest, " ") + 1);
        if (vlxContains(rest, " Ante ")) {
            onAntePost(player, posted);
            return;
        }
        // Antes have returned above and do not count. The first two posts are blinds by their
        // kind; from the third on, or with another kind, a post is dead.
        ++m_postCount;
        if (m_postCount >= 3 || (!vlxEquals(kind, "SB") && !vlxEquals(kind, "BB")))
            onBlindPostDead(player, posted);
        else if (vlxEquals(kind, "SB"))
            onBlindPostSmall(player, posted);
        else
            onBlindPostBig(player, posted);
        // A blind that puts its player all-in says nothing of the level.
        double stack = 0;
        for (int i = 0; i < 10; ++i)
            if (m_seatNames.access(i) == player)
                stack = m_seatStacks.access(i);
        if (vlxEquals(kind, "SB") && stack > posted + 0.001)
            m_smallBlind = posted;
        // A stack of 40 posting a big blind of 40 leaves m_bigBlind at zero on the first pass,
        // which leads to the retry below. On the retry even that post is taken as the level.
        if (vlxEquals(kind, "BB") && (stack > posted + 0.001 || onRetry() > 0))
            m_bigBlind = posted;
        return;
    }

    if (vlxStartsWith(line, "***")) {
        // No seat was read. The queued line counts as empty, and in this section endBlock answers
        // it with a failure.
        if (m_playerCount == 0) {
            pushLine("\n", false);
            return;
        }
        if (!m_tourneyNo.empty()) {
            // Blinds of 10 and 20 are remembered as "10/20" for a later tournament hand that is
            // retried. Both must be known, so a half-known level does not replace the last good
            // one.
            if (m_smallBlind > 0.001 && m_bigBlind > 0.001)
                m_retryLimit = wxFormatMoney(m_smallBlind, 0, true, "") + "/" + wxFormatMoney(m_bigBlind, 0, true, "");
            if (m_bigBlind < 0.001 && onRetry() == 0) {
                // The level is known only on a second pass, from the hands
                // before: the betting is passed over and the hand retried.
                onSetFlags(528);
                m_forceRetry = true;
                // In this section processSummary still counts the winners, and at the empty line
                // endBlock calls onForceRetry in place of onHandEnd.
                m_section = Section::Summary;
                return;
            }
        }
        m_section = Section::Preflop;
        onActionBegin(26);
        if (m_speedTable) {
            ignoreInHud(true);
            ignoreSeatInSession(true);
        }
    }
}

// ---------------------------------------------------------------------------
// Betting rounds
// ---------------------------------------------------------------------------

void iPokerHandHistory::streetCards(const wxString& line, Section street)
{
    // An unreadable card empties the list, so it ends in the failure branches below just as a
    // missing or extra card does.
    const Array<wxString> cards = extractCards(line);
    if (street == Section::Flop) {
        if (cards.getSize() == 3)
            onFlop(cards.access(0), cards.access(1), cards.access(2));
        else
            fail("Invalid flop line encountered: " + line);
    } else if (street == Section::Turn) {
        if (cards.getSize() == 1)
            onTurn(cards.access(0));
        else
            fail("Invalid turn line encountered: " + line);
    } else if (street == Section::River) {
        if (cards.getSize() == 1)
            onRiver(cards.access(0));
        else
            fail("Invalid river line encountered: " + line);
    }
}

void iPokerHandHistory::processStreet(wxString& line, Section street)
{
    if (street == Section::Preflop && vlxStartsWith(line, "Dealt to ")) {
        // "Dealt to " is nine characters: in "Dealt to Bob [H10 DK]" the " [" is at 12, so three
        // characters are taken from 9, giving "Bob".
        const int cards = wxFind(line, " [", 9);
        const wxString player = cards < 0 ? line.Mid(9) : line.Mid(9, cards - 9);
        // The first such line is reported at once as the player's down cards. Those of other
        // players wait in m_seatDealtLines until the "Total " line, where they are reported as
        // shown.
        if (!m_heroCardsSeen) {
            m_heroCardsSeen = true;
            onDownCards(player, extractCards(line));
        } else {
            for (int i = 0; i < 10; ++i)
                if (m_seatNames.access(i) == player)
                    m_seatDealtLines.access(i) = line;
        }
        return;
    }
    const char* const own = street == Section::Flop    ? "*** FLOP"
                            : street == Section::Turn  ? "*** TURN"
                            : street == Section::River ? "*** RIVER"
                                                       : "";
    if (*own != '\0' && vlxStartsWith(line, own)) {
        streetCards(line, street);
        return;
    }
    if (vlxStartsWith(line, "*** ")) {
        checkNextSection(line);
        return;
    }
    siteactions::parsed_action act;
    const int seat = parseAction(line, act);
    // Lines that hold no action of a seated player are passed over without an error.
    if (seat < 0)
        return;
    // The seat's name is reported as it stands, not copied.
    const wxString& player = m_seatNames.access(seat);
    switch (street) {
    case Section::Preflop:
        onPreflopAction(player, act.action, act.amount, act.allIn, act.flags);
        break;
    case Section::Flop:
        onFlopAction(player, act.action, act.amount, act.allIn, act.flags);
        break;
    case Section::Turn:
        onTurnAction(player, act.action, act.amount, act.allIn, act.flags);
        break;
    // Only the river is left here, since nextLine passes on just the four street sections.
    default:
        onRiverAction(player, act.action, act.amount, act.allIn, act.flags);
        break;
    }
}

void iPokerHandHistory::checkNextSection(wxString& line)
{
    // A line with ": " changes no section, so "*** FLOP: Fold" from a player of that name is not
    // taken for the flop.
    if (vlxContains(line, ": "))
        return;
    if (vlxStartsWith(line, "*** HOLE ")) {
        m_section = Section::Preflop;
    } else if (vlxStartsWith(line, "*** FLOP")) {
        // Set before the cards are read: if they are bad, fail puts the section back to the game
        // line, and a later assignment would undo that.
        m_section = Section::Flop;
        streetCards(line, Section::Flop);
    } else if (vlxStartsWith(line, "*** TURN")) {
        m_section = Section::Turn;
        streetCards(line, Section::Turn);
    } else if (vlxStartsWith(line, "*** RIVER")) {
        m_section = Section::River;
        streetCards(line, Section::River);
    } else if (vlxStartsWith(line, "*** SUMMARY") || vlxStartsWith(line, "*** SHOW DOWN")) {
        // Whichever mark comes first ends the action. A "*** SUMMARY" after "*** SHOW DOWN" is met
        // in processSummary and does not call onActionEnd again.
        m_section = Section::Summary;
        onActionEnd();
    }
}

int iPokerHandHistory::parseAction(const wxString& line, siteactions::parsed_action& act)
{
    const int seat = sitetext::seatStarting(m_seatNames, line, kColon);
    // An unused seat has an empty name, which must not count as a match.
    if (seat < 0 || m_seatNames.access(seat).empty())
        return -1;
    // The rest of the line after "name: ", its verb compared in place.
    const size_t at = m_seatNames.access(seat).length() + 2;
    // The verb must end at a blank or at the line's end, so a longer word that merely begins with
    // "Bet" or "Call" is no action.
    const auto verbIs = [&](const char* word) {
        const size_t end = at + std::strlen(word);
        return vlxStartsWithAt(line, at, word) && (end == line.length() || line[end] == ' ');
    };
    if (verbIs("Fold"))
        act.action = HandHistory::fold;
    else if (verbIs("Check"))
        act.action = HandHistory::check;
    else if (verbIs("Call"))
        act.action = HandHistory::call;
    else if (verbIs("Bet"))
        act.action = HandHistory::bet;
    else if (verbIs("Raise"))
        act.action = HandHistory::raise;
    else if (verbIs("Allin"))
        act.action = HandHistory::allin;
    else
        return -1;
    act.amount = 0;
    // The last word of the rest (all of it when it has no blank).
    if (act.action != HandHistory::fold && act.action != HandHistory::check) {
        const size_t blank = line.find_last_of(' ');
        // In "Bob: Call 20" the rest starts at 5 and the last blank is at 9, so the amount is read
        // from 10. In "Bob: Call" the last blank lies before the rest, which is then read whole.
        act.amount = amountIn(line, blank == wxString::npos || blank < at ? at : blank + 1);
    }
    if (act.action == HandHistory::raise) {
        // Looked for in the rest after the name, in place.
        if (wxFind(line, " (NF) ", static_cast<int>(at)) >= 0)
            act.flags = 0;
        act.allIn = wxFind(line, "Allin", static_cast<int>(at)) >= 0;
    }
    // An all-in without an amount is treated as no action, so the caller skips the line.
    return act.action == HandHistory::allin && act.amount <= 0.001 ? -1 : seat;
}

// ---------------------------------------------------------------------------
// Summary
// ---------------------------------------------------------------------------

void iPokerHandHistory::processSummary(wxString& line)
{
    if (vlxStartsWith(line, "*** SUMMARY")) {
        if (m_winnerCount > 0)
            m_winnerCount = -1;
        return;
    }
    if (vlxStartsWith(line, "iPoker Tournament Result")) {
        const wxString player = wxGetBetween(line, wxS(": "), wxS(" came in"));
        const wxString place = wxGetBetween(line, wxS("came in "), wxS(" "));
        onTnySumPlace(player, wxGetAsInt(place, 10, 0), amount(vlxAfter(line, " winning ")), false);
        return;
    }
    if (vlxStartsWith(line, "Total ")) {
        for (int i = 0; i < 10; ++i)
            if (!m_seatDealtLines.access(i).empty())
                onShowdown(m_seatNames.access(i), extractCards(m_seatDealtLines.access(i)), false);
        // "Total pot AMOUNT ...": the amount up to the next blank.
        const int blank = line.length() > 10 ? wxFind(line, " ", 10) : -1;
        // "Total pot " is ten characters: "Total pot $30 Rake $1" has its next blank at 13, so
        // "$30" is the pot, and the rake is read after the word. The length test keeps the search
        // from starting past the end of a short line.
        m_pot = amountIn(line, 10, blank < 0 ? wxString::npos : blank - 10);
        const int rake = wxFind(line, " Rake");
        if (rake >= 0)
            m_rake = amountIn(line, rake + 5);
        return;
    }
    if (isHeader(line)) {
        // The empty line between two hands is missing: it is put back, and
        // the header after it starts the next hand.
        pushLine("\n", false);
        pushLine(line, false);
        return;
    }
    if (vlxStartsWith(line, "Error: ")) {
        // The hand fails with the message the line carries; with the section reset, the empty line
        // that follows no longer calls onHandEnd.
        fail(line.Mid(7));
        return;
    }
    const int colon = wxFind(line, ": ");
    if (colon <= 0)
        return;
    const wxString player = line.Left(colon);
    const int wins = wxFind(line, ": wins ");
    if (wins >= 0) {
        // The amount after ": wins " up to the next blank, read in place.
        const size_t from = std::min(static_cast<size_t>(wins) + 7, line.length());
        const int blank = wxFind(line, " ", static_cast<int>(from));
        const size_t to = blank < 0 ? line.length() : static_cast<size_t>(blank);
        if (to > from) {
            onWinner(player, amountIn(line, from, to - from), true);
            ++m_winnerCount;
        }
    }
    // Not an alternative to the win above: one line can report both a win and the player's cards.
    if (vlxContains(line, "["))
        onShowdown(player, extractCards(line), vlxContains(line, "Mucks ["));
}

// ---------------------------------------------------------------------------
// Tournament summary
// ---------------------------------------------------------------------------

void iPokerHandHistory::processTnySumInfo(wxString& line)
{
    const int colon = wxFind(line, ": ");
    if (colon < 0)
        return;
    const wxString key = line.Left(colon);
    const wxString value = line.Mid(colon + 2);
    if (vlxEquals(key, "Tournament #")) {
        if (!vlxIsBigintDigits(value)) {
            fail("Tournament summary not stored: invalid tournament number: " + value);
            return;
        }
        // Stands until a "Game" line replaces it. "Tourney Type" passes on the value held at that
        // moment, so a "Game" line counts only if it comes first.
        m_sumGame = "Holdem";
        onTnySumBegin(value, true, true);
    } else if (vlxEquals(key, "Started")) {
        m_sumStarted = value;
    } else if (vlxEquals(key, "Finished")) {
        // Uses the start kept from the "Started" line, so that line has to come before this one.
        onTnySumWhen(wxParseDate(m_sumStarted, false), wxParseDate(value, false), m_sumStarted, value);
    } else if (vlxEquals(key, "Buyin")) {
        m_sumBuyin = value;
    } else if (vlxEquals(key, "Fee")) {
        // The buy-in is reported only here, together with the fee, so "Buyin" must precede "Fee".
        onTnySumCurrency(m_sumBuyin);
        onTnySumBuyin(amount(m_sumBuyin), amount(value));
    } else if (vlxEquals(key, "Table Type")) {
        onTnySumTableType(value);
    } else if (vlxEquals(key, "Game")) {
        m_sumGame = value;
    } else if (vlxEquals(key, "Tourney Type")) {
        onTnySumTourneyType(LookupManager::inst()->getTourneyType(value), m_sumGame);
    } else if (vlxEquals(key, "Players")) {
        onTnySumPlayerCount(wxGetAsInt(value, 10, 0));
    }
}

void iPokerHandHistory::processTnySumPlace(const wxString& line)
{
    if (!vlxStartsWith(line, "Place: "))
        return;
    // nextLine trimmed the end of the line, so a closing "Rebuys: 2," has lost its blank. Putting
    // it back lets the search for ", " find the end of the last field.
    const wxString text = line + " ";
    const wxString player = vlxTrimmed(wxGetBetween(text, wxS("Player: "), wxS(", ")));
    if (player.empty())
        return;
    const int place = wxGetAsInt(vlxTrimmed(wxGetBetween(text, wxS("Place: "), wxS(", "))), 10, 0);
    const double won = amount(wxGetBetween(text, wxS("Won: "), wxS(", ")));
    const int rebuys = wxGetAsInt(vlxTrimmed(wxGetBetween(text, wxS("Rebuys: "), wxS(", "))), 10, 0);
    onTnySumPlace(player, place, won, false);
    // The rebuys are reported with their total cost: 2 rebuys at a buy-in of 10 give 20.
    if (rebuys > 0)
        onTnySumRebuys(player, rebuys, rebuys * amount(m_sumBuyin), 0);
}
