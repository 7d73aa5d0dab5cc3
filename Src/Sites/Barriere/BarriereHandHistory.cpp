/*
 * Reads a hand line by line and reports it to the hand model as events. The current section
 * decides which process method interprets a line: a header opens the hand, seats and posts follow,
 * then the streets and the summary, and an empty line closes it. Seats are collected first and
 * reported at the first post, because their final numbers depend on the whole table. Posts and
 * winners are tracked along the way so that endHand can name a winner when the text names none. A
 * header met inside a hand is put back and read again as the start of the next one.
 */
#include "Sites/Barriere/BarriereHandHistory.h"

#include "Foundation/DateUtil.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"
#include "Sites/SiteCards.h"
#include "Sites/SiteActions.h"
#include "Sites/SitePosts.h"
#include "Sites/SiteText.h"

namespace {

const wxString kHeader = kBarriereClientName + " Game #";
// What the client begins a hand with, whatever the marker: a hand that lacks
// its closing empty line is ended by it.
const wxString kNextHand = "BarrierePoker Game #";
const wxString kUnexpectedHandEnd = "Encountered unexpected end of hand history.";

using sitetext::amount;

} // namespace

BarriereHandHistory::BarriereHandHistory() : HandHistory("BarriereHandHistory", "Barriere", 2600)
{
    // Slot i stands for seat i + 1 in these three arrays, so ten entries cover the seats 1 to 10
    // that processPlayers accepts. They keep this size; a new header only clears the contents.
    m_seatNames.resize(10);
    m_seatStacks.resize(10);
    m_slotPosts.resize(10);
}

bool BarriereHandHistory::supportsHistory(wxString, wxString headText, bool& flag)
{
    // On a match flag keeps the caller's value; it is written only when the header text is absent.
    if (headText.Contains(kHeader))
        return true;
    flag = false;
    return false;
}

std::vector<std::string> BarriereHandHistory::headMarks(const wxString&) const
{
    return {kHeader.utf8_string()};
}

void BarriereHandHistory::reset()
{
    // Only the section changes. Seats, posts and counts of the abandoned hand stay until the next
    // accepted header clears them.
    m_section = Section::BetweenHands;
}

Array<wxString> BarriereHandHistory::extractCards(const wxString& text)
{
    // Hidden cards ("xx") are no cards.
    const Array<wxString> cards = lastBracketedCardsTenAsT(text);
    // One hidden card empties the whole result, so callers never get part of a hand.
    for (int i = 0; i < cards.getSize(); ++i)
        if (cards.access(i).Contains("xx"))
            return Array<wxString>();
    return cards;
}

int BarriereHandHistory::rotatedSeat(int seat, int tableSize, int heroSeat, int preferredSeat)
{
    const auto inside = [tableSize](int s) { return s >= 1 && s <= tableSize; };
    // A seat beyond the table would land on another player's: without a
    // table that holds every seat involved, the seats stay as written.
    if (heroSeat == preferredSeat || tableSize <= 0 || !inside(heroSeat) || !inside(preferredSeat) || !inside(seat))
        return seat;
    // Each seat moves by the distance from the hero's seat to the preferred one, wrapping at the
    // table's end. With 6 seats, hero at 2 and preferred seat 5 the shift is (6 - 2 + 5) % 6 = 3:
    // seat 2 becomes 5, and seat 5 becomes (4 + 3) % 6 + 1 = 2. Adding the table size keeps the
    // sum positive when the hero sits above the preferred seat.
    return ((seat - 1 + (tableSize - heroSeat + preferredSeat) % tableSize) % tableSize) + 1;
}

int BarriereHandHistory::rotated(int seat) const
{
    // Slots from the table size upward belong to seats that should be empty: for 6 seats these are
    // slots 6 to 9, seats 7 to 10. Moving the others while such a player stays put could give two
    // players one seat.
    for (int i = std::max(m_tableSize, 0); i < 10; ++i)
        if (!m_seatNames.access(i).empty())
            return seat; // a player seated beyond the table: nothing moves
    return rotatedSeat(seat, m_tableSize, m_heroSeat, m_preferredSeat);
}

wxDateTime BarriereHandHistory::startTime(const wxString& date, const wxString& time, const wxString& zone)
{
    const wxString clock = date + " " + time;
    // Date and time are tested before the zone is joined on, so an empty or only partly readable
    // clock is refused whatever the zone says.
    if (date.empty() || time.empty() || !wxParseDate(clock, false).IsValid() || !vlxDateReadsWhole(clock))
        return wxDateTime();
    // "+01:00" is written "+0100"; a zone the reader does not know would be
    // taken for GMT, which gives a wrong time: such a date is refused.
    const wxString offset = wxReplace(vlxTrimmed(zone), ":", "");
    if (offset.empty() || !vlxKnownTimeZone(offset))
        return wxDateTime();
    return wxParseDate(clock + " " + offset, true);
}

int BarriereHandHistory::playerOf(const wxString& line) const
{
    return sitetext::seatStarting(m_seatNames, line, " ");
}

void BarriereHandHistory::nextLine(const wxString& given)
{
    wxString line = given;
    // What an empty line means depends on the section: it closes a hand that has reached its
    // summary, is ignored between hands, and anywhere else shows that the hand was cut off.
    if (line.empty()) {
        if (m_section == Section::Summary)
            endHand();
        else if (m_section != Section::BetweenHands)
            refuseHand(*this, kUnexpectedHandEnd);
        return;
    }
    readSection(line);
    // A line put back belongs to the next hand's text.
    if (!m_fedBack)
        onLine(line);
    // The mark holds for one line only; otherwise the next line would be kept from onLine as well.
    m_fedBack = false;
}

bool BarriereHandHistory::verifyLine(wxString& line)
{
    // A header here means that the running hand never reached its end. That hand is refused, while
    // the header is put back so that the following hand is not lost. After false the caller must
    // return at once, since the line is no longer its own.
    if (!line.StartsWith(kHeader))
        return true;
    refuseHand(*this, kUnexpectedHandEnd);
    pushLine(line, false);
    m_fedBack = true;
    return false;
}

void BarriereHandHistory::endHand()
{
    // Only "collects" lines raise the count, so it is zero when the summary named no winner.
    if (m_winnerCount < 1) {
        // Nobody collected and nobody put money in by choice: the pot is the
        // last blind poster's.
        if (m_blindSlot < 0 || m_seatNames.access(m_blindSlot).empty()) {
            refuseHand(*this, "Encountered unexpected end of hand history (no winner defined).");
            return;
        }
        // The pot is what was posted, less the part of the largest post that
        // nobody matched (returned by the hand model): a win of 0 would leave
        // the blinds in the pot as rake.
        double largest = 0, second = 0, posted = 0;
        // With blinds of 1 and 2, posted is 3, largest 2 and second 1: the win is 3 - (2 - 1) = 2.
        // When two players share the largest post, second equals largest and nothing is taken off.
        for (int i = 0; i < 10; ++i) {
            const double p = m_slotPosts.access(i);
            posted += p;
            if (p > largest) {
                second = largest;
                largest = p;
            } else if (p > second) {
                second = p;
            }
        }
        onWinner(m_seatNames.access(m_blindSlot), std::max(posted - (largest - second), 0.0), false);
    }
    onHandEnd(m_pot, m_rake, true);
    m_section = Section::BetweenHands;
}

void BarriereHandHistory::processGameInfo(wxString& line)
{
    // The table type is still that of the last accepted hand, so finish lines count only after a
    // tournament hand. They also take the tournament number and buy-in from that hand.
    if (m_tableType == "Tournament" && line.Contains(" finished the tournament "))
        processTournamentFinish(line);
    if (line.StartsWith("Error: "))
        onError(line.Mid(7));
    if (line.StartsWith(kHeader))
        processHeader(line);
}

void BarriereHandHistory::processTournamentFinish(const wxString& line)
{
    const wxString player = sitetext::before(line, " finished ");
    // From "in 3rd place" the text between is "3rd"; removing the endings leaves "3", which can be
    // read as a number.
    wxString placeText = wxGetBetween(line, " in ", " place");
    for (const char* ordinal : {"st", "nd", "rd", "th"})
        placeText = wxReplace(placeText, ordinal, "");
    wxString prize = wxGetBetween(line, " won ", "");
    ++m_finishCount;
    onTnySumBegin(m_tourneyNo, true, false);
    // The buy-in and fee of the tournament's hands ("$10+$1|..."): without
    // them the finish could not be stored.
    const wxString buyin = vlxBefore(m_limit, "|");
    if (buyin.Contains("+")) {
        onTnySumCurrency(buyin);
        onTnySumBuyin(amount(buyin.BeforeFirst('+')), amount(buyin.AfterFirst('+')));
    }
    // Tested before the words are removed: "a ticket of $11" becomes "$11", and the flag alone
    // still tells that a ticket was won.
    const bool ticket = prize.Contains("a ticket");
    if (ticket)
        prize = wxReplace(prize, "a ticket of ", "");
    onTnySumPlace(player, sitetext::wholeNumber(placeText), amount(prize), ticket);
    onTnySumEnd();
}

void BarriereHandHistory::processHeader(const wxString& line)
{
    const Array<wxString> pieces = wxTokenize(line, "\t", false);
    // Four fields make a cash hand, seven a tournament hand; other counts are not read.
    const bool cash = pieces.getSize() == 4;
    if (!cash && pieces.getSize() != 7) {
        onWarning("Old hands are not supported");
        reset();
        return;
    }
    const wxString& first = pieces.access(0);
    const wxString handNo = wxGetBetween(first, "Game #", ":");
    // Whatever fails from here on is this hand's, also after a hand that
    // failed before it.
    onHandHeader(handNo);
    wxString limit = pieces.access(1);
    wxString tableName;
    wxString tourneyNo;
    if (cash) {
        tableName = vlxTrimmed(sitetext::after(first, ":"));
        if (tableName.StartsWith("Table "))
            tableName = tableName.Mid(6);
    } else {
        // The two parts are joined with "|" so that processTournamentFinish can later cut the
        // buy-in off again.
        limit += "|" + vlxTrimmed(sitetext::after(pieces.access(4), ":"));
        tourneyNo = sitetext::after(first, "Tournament #");
        tableName = tourneyNo + " - " + pieces.access(3);
    }
    // The table size stands in field 2 of a cash header and field 5 of a tournament header, with
    // the date in the field right after it.
    const int sizeIndex = cash ? 2 : 5;
    const wxString& sizePiece = pieces.access(sizeIndex);
    const int tableSize = sitetext::wholeNumber(sitetext::before(sizePiece, " Handed"));
    const wxString description = vlxLower(sitetext::after(sizePiece, " Handed "));
    const wxString& datePiece = pieces.access(sizeIndex + 1);
    const wxString date = vlxBefore(datePiece, " ");
    const wxString time = wxGetBetween(datePiece, date + " ", " ");
    const wxString zone = time.empty() ? wxString() : vlxTrimmed(sitetext::after(datePiece, date + " " + time));

    wxString game;
    if (description.Contains("hold'em"))
        game = "Holdem";
    else if (description.Contains("omaha"))
        game = "Omaha";
    else {
        passOverHand(*this, "Unrecognized game type: " + description);
        return;
    }

    limit = sitetext::stakesLimit(limit, cash, description);
    // A limit beginning with 1 to 9 gets a "P" in front, so "10/20" becomes "P10/20"; one
    // beginning with a currency sign or 0 stays as it is.
    if (!limit.empty() && limit[0] >= '1' && limit[0] <= '9')
        limit = "P" + limit;
    // The suffixes are added in a fixed order, the Omaha kind before the table size, as in " Hi (6
    // max)". Sizes other than 2, 6 and 8 add nothing.
    if (game == "Omaha")
        limit += line.Contains(" Lo ") ? " Hi/Lo" : " Hi";
    if (tableSize == 6 || tableSize == 8 || tableSize == 2)
        limit += wxString::Format(" (%d max)", tableSize);

    const wxDateTime started = startTime(date, time, zone);
    if (!started.IsValid()) {
        refuseHand(*this, "Invalid date specified in hand history");
        return;
    }
    const wxString bad = sitetext::badHandNumbers(handNo, !cash, tourneyNo);
    if (!bad.empty()) {
        refuseHand(*this, bad);
        return;
    }

    // The members change only after all checks have passed. A refused header therefore leaves the
    // previous hand's table type, limit and tournament number intact for the finish lines that
    // processGameInfo may still meet.
    m_handNo = handNo;
    m_started = started;
    m_game = game;
    m_tableType = cash ? "Cash" : "Tournament";
    m_limit = limit;
    m_tourneyNo = tourneyNo;
    m_tableSize = tableSize;
    onHandBegin(m_handNo, m_started, 0);
    onHandInfo(m_game, m_tableType, tableName, m_limit, m_tourneyNo, m_tableSize);
    m_pot = m_rake = 0;
    m_postCount = m_seatedCount = m_winnerCount = m_finishCount = 0;
    for (int i = 0; i < 10; ++i) {
        m_seatNames.access(i).clear();
        m_seatStacks.access(i) = 0;
        m_slotPosts.access(i) = 0;
    }
    // A blind slot left by the last hand names a player of another hand.
    m_blindSlot = -1;
    m_playersAnnounced = false;
    m_section = Section::Players;
}

void BarriereHandHistory::announcePlayers()
{
    if (m_playersAnnounced)
        return;
    // This waits for the first post because rotated needs the hero's seat, the preferred seat and
    // all names; reporting at each seat line would use numbers that later lines could change.
    for (int i = 0; i < 10; ++i)
        if (!m_seatNames.access(i).empty())
            onPlayerInfo(rotated(i + 1), m_seatNames.access(i), m_seatStacks.access(i), 0);
    m_playersAnnounced = true;
}

void BarriereHandHistory::processPlayers(wxString& line)
{
    if (!verifyLine(line))
        return;
    if (line.StartsWith("Seat ")) {
        const int seat = sitetext::wholeNumber(wxGetBetween(line, "#", ":"));
        // The seat is used as an array index below, so a number outside the ten slots must stop
        // here.
        if (seat < 1 || seat > 10) {
            refuseHand(*this, "Invalid seat number: " + line);
            return;
        }
        if (line.EndsWith(" HERO"))
            m_heroSeat = seat;
        // A further seat line makes the next post report the whole table again, this player
        // included.
        m_playersAnnounced = false;
        ++m_seatedCount;
        m_seatNames.access(seat - 1) = wxGetBetween(line, ": ", " (");
        m_seatStacks.access(seat - 1) = amount(wxGetBetween(line, " (", ")"));
        return;
    }
    if (line.Contains(" posts ")) {
        parsePost(line);
        return;
    }
    if (line.StartsWith("The button is")) {
        // The button moves by the same shift as the players, or it would come to rest at another
        // player's seat.
        onSeatButton(rotated(sitetext::wholeNumber(sitetext::after(line, " in seat #"))));
        return;
    }
    if (line.StartsWith("Preferred seat is #")) {
        m_preferredSeat = sitetext::wholeNumber(sitetext::after(line, " seat is #"));
        return;
    }
    if (line.StartsWith("***")) {
        if (m_seatedCount > 0) {
            m_section = Section::Preflop;
            onActionBegin(0);
        } else {
            // The cards open without anybody seated. The empty line fed in here meets the Players
            // section in nextLine, which refuses the hand.
            pushLine(wxString(), false);
        }
    }
}

void BarriereHandHistory::parsePost(const wxString& line)
{
    announcePlayers();
    const wxString player = sitetext::before(line, " posts ");
    // "Ann posts the small blind of $1 and is all-in" leaves "posts the small blind of $1", giving
    // the kind "small blind" and the amount $1. The ending must go first, or the last word would
    // be "all-in". A post without "posts the ... of" counts as a dead blind.
    const wxString rest = vlxTrimmed(wxReplace(line.Mid(player.length() + 1), " and is all-in", ""));
    wxString kind = wxGetBetween(rest, "posts the ", " of ");
    if (kind.empty())
        kind = "dead blind";
    const double value = amount(vlxLastWord(rest));
    const int poster = wxFindStringInArray(player, m_seatNames);
    // Posts of one player add up, since a slot can post more than once in a hand. A name without a
    // seat is still reported below but leaves no sum for endHand.
    if (poster >= 0)
        m_slotPosts.access(poster) += value;
    if (siteposts::postByKind(*this, player, value, kind, m_postCount)) {
        const int slot = wxFindStringInArray(player, m_seatNames);
        // Later blinds overwrite earlier ones, so the last poster is the one endHand falls back
        // on.
        if (slot >= 0)
            m_blindSlot = slot;
    }
}

void BarriereHandHistory::processPreflop(wxString& line)
{
    if (!verifyLine(line))
        return;
    if (line.Contains(" dead blind ")) {
        // Dead blinds can also come after the hole cards are opened; going back through
        // processPlayers has them counted like the earlier posts.
        processPlayers(line);
    } else if (line.StartsWith("Dealt to ")) {
        const wxString dealt = line.Mid(9);
        // The name ends at the bracket. A line without one is all name and yields no cards.
        const int open = wxFind(dealt, "[");
        onDownCards(vlxTrimmed(open < 0 ? dealt : dealt.Left(open)), extractCards(line));
    } else if (line.StartsWith("*** ")) {
        checkNextSection(line);
    } else {
        parseAction(line);
    }
}

void BarriereHandHistory::processStreet(Section, wxString& line)
{
    if (!verifyLine(line))
        return;
    // Indexed by the distance from Flop, so Flop, Turn and River must follow each other in
    // Section: on the river the index is 2. A repeated header of the current street is reported
    // again here, while another street's header changes the section.
    static const char* const own[] = {"*** FLOP", "*** TURN", "*** RIVER"};
    if (line.StartsWith(own[static_cast<int>(m_section) - static_cast<int>(Section::Flop)]))
        streetHeader(line, m_section);
    else if (line.StartsWith("*** "))
        checkNextSection(line);
    else
        parseAction(line);
}

void BarriereHandHistory::streetHeader(const wxString& line, Section street)
{
    // Only the last bracketed group counts, so "*** TURN *** [2h 7d Jc] [9s]" yields just the 9s
    // and the earlier board cards are not reported twice.
    const Array<wxString> cards = extractCards(line);
    if (street == Section::Flop) {
        if (cards.getSize() != 3) {
            refuseHand(*this, "Invalid flop line encountered: " + line);
            return;
        }
        onFlop(cards.access(0), cards.access(1), cards.access(2));
        return;
    }
    if (cards.getSize() != 1) {
        const wxString error =
            street == Section::Turn ? "Invalid turn line encountered: " : "Invalid river line encountered: ";
        refuseHand(*this, error + line);
        return;
    }
    if (street == Section::Turn)
        onTurn(cards.access(0));
    else
        onRiver(cards.access(0));
}

void BarriereHandHistory::checkNextSection(wxString& line)
{
    // Text with ": " in it is no section mark, even when it begins with stars.
    if (line.Contains(": ") || !line.StartsWith("***"))
        return;
    if (line.StartsWith("*** HOLE ")) {
        m_section = Section::Preflop;
    } else if (line.StartsWith("*** FLOP")) {
        m_section = Section::Flop;
        // The line that opens a street also carries its cards, so it is evaluated right after the
        // section changes.
        streetHeader(line, m_section);
    } else if (line.StartsWith("*** TURN")) {
        m_section = Section::Turn;
        streetHeader(line, m_section);
    } else if (line.StartsWith("*** RIVER")) {
        m_section = Section::River;
        streetHeader(line, m_section);
    } else if (m_section != Section::Summary && (line.StartsWith("*** SUMMARY") || line.StartsWith("*** SHOWDOWN"))) {
        m_section = Section::Summary;
        processSummary(line);
    }
}

void BarriereHandHistory::parseAction(wxString& line)
{
    wxString text = line;
    // A last word ending in ")" is dropped, because the amount is read from the last word further
    // down.
    if (text.EndsWith(")")) {
        const int blank = wxFindReverse(text, " ");
        if (blank >= 0)
            text = text.Left(blank);
    }
    // This line begins with no player's name, so it must be handled before the search for one.
    if (text.StartsWith("Uncalled bet")) {
        onUncalledBet(sitetext::after(text, " returned to "), amount(wxGetBetween(text, " of ", " returned")), false);
        return;
    }
    const int slot = playerOf(text);
    if (slot < 0) {
        // An action of a name that no seat line has (a damaged name): its
        // player's action would be lost.
        if (!text.Contains(" said, \"") && siteactions::unseatedAction(m_seatNames, text, " "))
            refuseHand(*this, actionLineError(line));
        return;
    }
    const wxString& player = m_seatNames.access(slot);
    wxString rest = text.Mid(player.length() + 1);
    if (rest.empty())
        return;
    const wxString verb = vlxBefore(rest, " ");
    e_action kind = unknown;
    if (verb == "folds")
        kind = fold;
    else if (verb == "checks")
        kind = check;
    else if (verb == "calls")
        kind = call;
    else if (verb == "bets")
        kind = bet;
    else if (verb == "raises")
        kind = raise;
    else if (verb == "has" && text.Contains(" disconnected"))
        kind = call;
    else {
        // A show without readable cards is ignored. Other verbs must be known to passedOver, or
        // the hand is refused rather than stored with an action missing.
        if (verb == "shows") {
            const Array<wxString> cards = extractCards(text);
            if (cards.getSize() > 0)
                onShowdown(player, cards, false);
        } else if (!siteactions::passedOver(*this, player, verb, line)) {
            refuseHand(*this, actionLineError(line));
        }
        return;
    }
    bool allIn = false;
    if (text.EndsWith(" and is all-in")) {
        allIn = true;
        // " and is all-in" has 14 characters. It comes off before the amount is read, for the same
        // reason as in parsePost.
        text.RemoveLast(14);
    }
    double value = 0;
    if (kind == call || kind == bet || kind == raise) {
        value = amount(vlxLastWord(text));
        // Money put in by choice ends the blind poster's claim to an uncollected pot; folds and
        // checks leave it standing.
        m_blindSlot = -1;
    }
    switch (m_section) {
    case Section::Preflop:
        onPreflopAction(player, kind, value, allIn, -1);
        break;
    case Section::Flop:
        onFlopAction(player, kind, value, allIn, -1);
        break;
    case Section::Turn:
        onTurnAction(player, kind, value, allIn, -1);
        break;
    case Section::River:
        onRiverAction(player, kind, value, allIn, -1);
        break;
    default:
        break;
    }
}

void BarriereHandHistory::processSummary(wxString& line)
{
    if (line.StartsWith("*** SUMMARY")) {
        onActionEnd();
        return;
    }
    if (line.StartsWith(kNextHand)) {
        // The hand lacked its closing empty line.
        pushLine(wxString(), false);
        pushLine(line, false);
        m_fedBack = true;
        return;
    }
    if (line.StartsWith("***")) {
        checkNextSection(line);
        return;
    }
    if (line.StartsWith("Total pots")) {
        // "Total pots $12 | Rake $1" gives a pot of 12 and a rake of 1; endHand passes both on
        // when the hand closes.
        m_pot = amount(wxGetBetween(line, " pots ", " | "));
        m_rake = amount(sitetext::after(line, " Rake "));
        return;
    }
    const int slot = playerOf(line);
    if (slot < 0)
        return;
    const wxString& player = m_seatNames.access(slot);
    const wxString won = sitetext::after(line, " collects ");
    if (!won.empty()) {
        onWinner(player, amount(won), false);
        // Counting the winner keeps endHand from awarding the pot a second time to the blind
        // poster.
        ++m_winnerCount;
    }
    const int close = wxFind(line, "]");
    // extractCards takes the last group, so the text is cut after the first "]" to make the
    // player's own cards that group. One line can both name a win and show cards, hence no return
    // above.
    if (line.Contains("["))
        onShowdown(player, extractCards(close < 0 ? line : line.Left(close + 1)), line.Contains("mucked ["));
}
