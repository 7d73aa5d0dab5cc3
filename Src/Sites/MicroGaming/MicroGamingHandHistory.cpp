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
    : HandHistory("MicroGamingHandHistory", "Microgaming", 1100),
      m_referenceDate(29, wxDateTime::Nov, 2011, 0, 0, 0)
{
}

void MicroGamingHandHistory::reset()
{
    m_actionCount = 0;
    m_previousSeats.clear();
    m_olderSeats.clear();
    m_winLines = Array<wxString>();
    m_seats.assign(10, wxString());
    m_version.clear();
    m_state = State::GameLine;
}

bool MicroGamingHandHistory::supportsHistory(wxString fileName, wxString headText, bool& flag)
{
    if ((headText.Contains("** Game ID ") && headText.Contains(" starting - ")) ||
        (headText.Contains("** Hand # ") && headText.Contains("starting - ")) || headText.StartsWith("----PRIMA.DAT----") ||
        MicroGamingOptions::isClientDatabase(fileName))
        return true;
    flag = false;
    return false;
}

void MicroGamingHandHistory::refuse(const wxString& text, bool warning)
{
    if (warning)
        onWarning(text);
    else
        onError(text);
    m_state = State::GameLine;
}

void MicroGamingHandHistory::nextLine(wxString line)
{
    if (line.empty() && m_state == State::Closing) {
        const bool firstReading = onRetry() == 0;
        onHandEnd(0, m_badBeat ? 0.5 : 0, false);
        m_state = State::GameLine;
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
    onLine(line.empty() ? wxString("..") : line);
}

bool MicroGamingHandHistory::verifyLine(wxString& line)
{
    if (m_state != State::Flop && line.StartsWith("** Dealing the flop:")) {
        m_state = State::Flop;
        processFlop(line);
        return false;
    }
    if (m_state != State::Turn && line.StartsWith("** Dealing the turn:")) {
        m_state = State::Turn;
        processTurn(line);
        return false;
    }
    if (m_state != State::River && line.StartsWith("** Dealing the river:")) {
        m_state = State::River;
        processRiver(line);
        return false;
    }
    if (line.Contains(" shows:")) {
        onShowdown(sitetext::before(line, " shows: "), extractCards(vlxAfter(line, "shows: ")), false);
        return false;
    }
    if (line.Contains(" mucks:")) {
        onShowdown(sitetext::before(line, " mucks: "), extractCards(vlxAfter(line, "mucks: ")), true);
        return false;
    }
    if (m_state != State::Winners && line.Contains(" wins ")) {
        onActionEnd();
        m_state = State::Winners;
        processSummary(line);
        return false;
    }
    // The first line of the next hand: this one was cut short. Hand-form
    // first lines count as well, or a cut hand would swallow the next one.
    if (line.StartsWith("** Game ID ") || line.StartsWith("** Hand # ")) {
        onError("Encountered unexpected end of hand history.");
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
    if (line == "** TNYSUM START **") {
        processTnySumInfo(line);
        return;
    }
    if (line.StartsWith("** Hand # ")) {
        m_handForm = true;
        m_handNo = wxGetBetween(line, " # ", " starting");
    } else if (line.StartsWith("** Game ID ")) {
        if (line.Contains("Version:")) {
            m_version = wxGetBetween(line, "Version:", " ");
            m_handNo = wxGetBetween(line, " ID ", " Version:");
        } else {
            m_handNo = wxGetBetween(line, " ID ", " starting");
        }
    } else {
        return;
    }
    m_dateText = vlxAfter(line, " starting - ");
    m_gameLine = line;
    m_state = State::TableLine;
}

void MicroGamingHandHistory::processTables(wxString& line)
{
    if (!verifyLine(line) || !line.StartsWith("** "))
        return;

    const wxString gameText = wxGetBetweenReverse(line, "[", "]");
    if (!gameText.Contains("Hold'em") && !gameText.Contains("Hold 'em") && !gameText.Contains("Omaha")) {
        refuse("Unrecognized game type: " + gameText + " (hand #" + m_handNo + ")", true);
        return;
    }
    const wxString gameBracket = "[" + gameText + "]";
    const wxString game = gameText.Contains("Omaha") ? "Omaha" : "Holdem";

    wxString stakes = wxGetBetweenReverse(line, "(", ")");
    m_badBeat = false;
    if (versionNumber(m_version) > 2) {
        if (stakes.Contains("seats:"))
            stakes = wxReplace(stakes, "seats:" + wxGetBetween(stakes, "seats:", " ") + " ", "");
        if (stakes.Contains("badbeat")) {
            m_badBeat = true;
            stakes = wxReplace(stakes, "badbeat ", "");
        }
    }

    const wxString tableName = wxGetBetween(line, "** ", " [");
    // The stored hand keeps the line as read: a second reading of the hand
    // needs its game bracket.
    const wxString read = line;
    line = wxReplace(line, gameBracket, "");

    const wxString kind = vlxAfter(stakes, " - ");
    stakes = stakes.Left(std::max<int>(0, static_cast<int>(stakes.length()) - static_cast<int>(kind.length()) - 3));

    const bool tournament = kind == "MTT" || kind == "STT" || kind == "Tournament";
    if (!tournament && versionNumber(m_version) == 4 && tableName.StartsWith("Heads Up")) {
        refuse("Blaze hands are not currently supported.", true);
        return;
    }

    wxString mark = kind.Contains(" ") ? vlxBefore(kind, " ") : wxString();
    if (!tournament && kind == "Cash Game")
        mark = "$";

    const wxString first = vlxBefore(stakes, "|");
    const wxString rest = stakes.Contains("|") ? vlxAfter(stakes, "|") : wxString();
    const wxString second = rest.Contains(" ") ? vlxBefore(rest, " ") : rest;
    wxString limitWord = rest.Contains(" ") ? " " + vlxAfter(rest, " ") : wxString();
    if (limitWord == " No Limit")
        limitWord = " NL";
    else if (limitWord == " Pot Limit")
        limitWord = " PL";
    else if (limitWord == " Fixed" || limitWord == " Fixed Limit" || limitWord == " FL")
        limitWord.clear();

    wxString suffix;
    if (game == "Omaha")
        suffix = gameBracket.Contains(" H/L") ? " Hi/Lo" : " Hi";

    m_smallBlind = amountOf(first);
    m_bigBlind = amountOf(second);

    wxString limit = (tournament || limitWord.empty())
                         ? mark + first + "/" + mark + second + limitWord + suffix
                         : mark + second + limitWord + suffix;
    limit = wxReplace(limit, ".00", "");
    limit = wxReplace(limit, mark + ".", mark + "0.");
    const size_t maxAt = line.find(" max)");
    if (maxAt != wxString::npos) {
        const size_t open = line.rfind('(', maxAt);
        if (open != wxString::npos)
            limit += " " + line.Mid(open, maxAt + 5 - open);
    }

    wxString tourneyNo;
    if (tournament) {
        tourneyNo = line.Contains(" GTD][") ? wxGetBetween(line, " GTD][", "]") : wxGetBetween(line, "[", "]");
        if (tourneyNo.empty()) {
            refuse("No tournament identifier found in hand #" + m_handNo, false);
            return;
        }
        m_bigBlind = amountOf(first);
        m_smallBlind = m_bigBlind / 2;
    }

    m_game = game;
    m_tableType = tournament ? "Tournament" : "Cash";
    m_limit = limit;
    m_tableName = tableName;
    m_tourneyNo = tourneyNo;
    m_blindCount = 0;
    m_actionCount = 0;
    m_largestBlind = 0;
    m_winLines = Array<wxString>();
    m_seats.assign(10, wxString());

    m_handDate = wxParseDate(m_dateText, true);
    if (!m_handDate.IsValid()) {
        refuse("Invalid date encountered: " + m_dateText, false);
        return;
    }
    if (tournament)
        generateUniqueTourneyNo(false);

    onHandBegin(m_handNo, m_handDate, (onRetry(m_handNo) & 2) ? 272 : 16);
    onHandInfo(m_game, m_tableType, m_tableName, m_limit, m_tourneyNo, 0);
    if (tournament && line.Contains("Double Up 10 Seat"))
        onTnyEndAtXPlayers(5);
    line = m_gameLine + "\n" + read;
    m_state = State::SeatsAndBlinds;
}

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

bool MicroGamingHandHistory::isSeated(const wxString& player) const
{
    return !player.empty() && std::find(m_seats.begin(), m_seats.end(), player) != m_seats.end();
}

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

void MicroGamingHandHistory::processPlayers(wxString& line)
{
    if (!verifyLine(line))
        return;
    const wxString prefix = m_handForm ? "" : "- ";

    if (line.StartsWith(prefix) && line.Contains(" sitting ")) {
        const wxString player = wxGetBetween(line, prefix, " sitting ");
        const wxString seatText = wxGetBetween(line, " seat ", " with");
        wxString stack = vlxAfter(line, "with ");
        wxString end;
        if (stack.Contains(" at end ")) {
            end = vlxAfter(stack, " at end ");
            stack = vlxBefore(stack, " at end ");
        }
        if (stack.Contains("100000.00"))
            m_largeStack = true;
        const int seat = std::clamp(wxGetAsInt(seatText, 10, 0), 1, 10);
        // A seat outside the table that lands on a taken seat would replace
        // the player sitting there.
        if (!m_seats[seat - 1].empty()) {
            refuse("Invalid seat number: " + line, false);
            return;
        }
        if (stack.Contains(" [")) {
            if (stack.Contains("[Dealer]"))
                onSeatButton(seat);
            stack = vlxBefore(stack, " [");
        }
        // The end stack may carry marks as well.
        if (end.Contains(" ["))
            end = vlxBefore(end, " [");
        onPlayerInfo(seat, player, amountOf(stack), amountOf(end));
        m_seats[seat - 1] = player;
        return;
    }

    wxString post = line;
    if (line.Contains(" went all-in") && m_blindCount < 2)
        post = vlxBefore(line, " went all") +
               (m_blindCount == 0 ? " posted the small blind - " : " posted the big blind - ") +
               vlxAfter(line, "all-in - ");

    if (!post.Contains(" posted ")) {
        if (line.StartsWith("** Dealing cards to ")) {
            onDownCards(wxGetBetween(line, "cards to ", ":"), extractCards(line.AfterLast(':')));
        } else if (line.StartsWith("** Dealing card to ")) {
            const wxString player = wxGetBetween(line, "card to ", ":");
            m_hero = player;
            onDownCards(player, extractCards(line.AfterLast(':')));
        } else if (line.Contains(" folded") || line.Contains(" raised") || line.Contains(" called") ||
                   line.Contains(" bet") || line.Contains(" went all-in")) {
            onActionBegin(actionFlags());
            m_state = State::Preflop;
            processPreflop(line);
        }
        return;
    }

    const wxString player = vlxTrimmed(vlxBefore(post, " posted "));
    if (player.empty())
        return;
    const int dash = wxFindReverse(post, " - ");
    double amount = dash >= 0 ? amountOf(post.Mid(dash + 3)) : 0;
    if (!isSeated(player)) {
        refuse("Invalid player encountered: " + player + " (hand #" + m_handNo + ")", false);
        return;
    }
    const wxString kind = wxGetBetween(post, " posted the ", " blind");
    const bool ante = kind.empty() && post.Contains(" ante - ");
    if (post.Contains(" to play - ") && (onRetry() & 1) && std::abs(amount - m_bigBlind) < 0.001)
        amount = m_bigBlind + m_smallBlind;
    if (ante) {
        onAntePost(player, amount);
    } else {
        ++m_blindCount;
        if (kind == "small") {
            onBlindPostSmall(player, amount);
        } else if (kind == "big") {
            onBlindPostBig(player, amount);
            if (m_largeStack && (onRetry() & 1))
                for (const wxString& seated : m_seats)
                    if (std::find(m_olderSeats.begin(), m_olderSeats.end(), seated) == m_olderSeats.end())
                        onBlindPostDead(seated, amount);
        } else {
            onBlindPostDead(player, amount);
        }
    }
    m_largestBlind = std::max(m_largestBlind, amount);
}

bool MicroGamingHandHistory::parseAction(wxString line, wxString& player, HandHistory::e_action& kind,
                                         double& amount, bool& allIn, int& flagOverride)
{
    // The longest seated name that starts the line: "Bob" must not take the
    // lines of "Bob Smith".
    player.clear();
    for (const wxString& name : m_seats)
        if (!name.empty() && name.length() > player.length() && line.StartsWith(name + " "))
            player = name;
    if (player.empty())
        return false;
    wxString rest = line.Mid(player.length() + 1);
    const wxString verb = rest.BeforeFirst(' ');
    if (m_handForm && verb == "raised")
        rest = wxReplace(rest, " to ", " - ");
    const int dash = wxFindReverse(rest, " - ");
    const double given = dash >= 0 ? amountOf(rest.Mid(dash + 3)) : 0;
    allIn = false;
    flagOverride = -1;
    amount = 0;
    if (verb == "folded") {
        kind = HandHistory::fold;
        return true;
    }
    if (verb == "checked")
        kind = HandHistory::check;
    else if (verb == "called")
        kind = HandHistory::call;
    else if (verb == "bet")
        kind = HandHistory::bet;
    else if (verb == "raised")
        kind = HandHistory::raise;
    else if (verb == "went") {
        kind = HandHistory::allin;
        allIn = true;
        flagOverride = 2;
    } else {
        return false;
    }
    if (kind != HandHistory::check)
        amount = given;
    ++m_actionCount;
    return true;
}

void MicroGamingHandHistory::processPreflop(wxString& line)
{
    if (!verifyLine(line))
        return;
    wxString player;
    HandHistory::e_action kind;
    double amount = 0;
    bool allIn = false;
    int flags = -1;
    if (!parseAction(line, player, kind, amount, allIn, flags))
        return;
    if (kind == HandHistory::bet) {
        kind = HandHistory::raise;
        if (m_largeStack)
            amount += m_largestBlind;
    } else if (kind == HandHistory::call && m_actionCount == 1 && amount > m_largestBlind) {
        kind = HandHistory::raise;
    }
    onPreflopAction(player, kind, amount, allIn, flags);
}

void MicroGamingHandHistory::processStreet(wxString& line, const wxString& header, int cards, const wxString& street,
                                           int which)
{
    if (!verifyLine(line))
        return;
    if (line.StartsWith(header)) {
        const Array<wxString> dealt = extractCards(vlxAfter(line, ": "));
        if (dealt.getSize() != cards) {
            refuse("Invalid " + street + " line encountered: " + line, false);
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
    wxString player;
    HandHistory::e_action kind;
    double amount = 0;
    bool allIn = false;
    int flags = -1;
    if (!parseAction(line, player, kind, amount, allIn, flags))
        return;
    if (which == 1)
        onFlopAction(player, kind, amount, allIn, flags);
    else if (which == 2)
        onTurnAction(player, kind, amount, allIn, flags);
    else
        onRiverAction(player, kind, amount, allIn, flags);
}

void MicroGamingHandHistory::processFlop(wxString& line)
{
    processStreet(line, "** Dealing the flop:", 3, "flop", 1);
}

void MicroGamingHandHistory::processTurn(wxString& line)
{
    processStreet(line, "** Dealing the turn:", 1, "turn", 2);
}

void MicroGamingHandHistory::processRiver(wxString& line)
{
    processStreet(line, "** Dealing the river:", 1, "river", 3);
}

void MicroGamingHandHistory::processSummary(wxString& line)
{
    if (!verifyLine(line))
        return;
    if (line.Contains(" wins ")) {
        m_winLines.append(line);
        return;
    }
    const bool ends = (!m_handForm && line.StartsWith("End of game ")) ||
                      (m_handForm && m_tourneyNo.empty() && line.StartsWith("Rake:")) ||
                      (m_handForm && !m_tourneyNo.empty() && line.empty());
    if (!ends)
        return;
    for (int i = 0; i < m_winLines.getSize(); ++i) {
        const wxString& win = m_winLines.access(i);
        onWinner(sitetext::before(win, " wins "), amountOf(wxGetBetween(win, " wins ", " from ")),
                 (onRetry() & 4) != 0);
        if (m_handForm)
            pushLine("", true);
    }
    m_state = State::Closing;
}

void MicroGamingHandHistory::processTnySumInfo(wxString&)
{
    onTnySumBegin(m_tourneyNo, false, false);
    m_summaryPlaceSeen = false;
    m_summaryPlace = 0;
    m_summaryWinnings = 0;
    m_state = State::SummaryBuyin;
}

void MicroGamingHandHistory::processTnySumBuyin(wxString& line)
{
    if (line.Contains("buyin:")) {
        const wxString buyin = wxGetBetween(line, "buyin:", " ");
        if (!buyin.empty()) {
            if (buyin.Contains("+"))
                onTnySumBuyin(amountOf(vlxBefore(buyin, "+")), amountOf(vlxAfter(buyin, "+")));
            else
                onTnySumBuyin(0, 0);
        }
    }
    m_state = State::SummaryPlace;
}

// The place line names the hero's finish as place="N" and, when the hero was
// paid, the winnings as prize="amount"; the end line reports both.
void MicroGamingHandHistory::processTnySumPlace(wxString& line)
{
    if (line.Contains("place=\"")) {
        m_summaryPlace = wxGetAsInt(wxGetBetween(line, "place=\"", "\""), 10, 0);
        m_summaryWinnings = amountOf(wxGetBetween(line, "prize=\"", "\""));
        m_summaryPlaceSeen = true;
        return;
    }
    if (line == "** TNYSUM END **") {
        if (m_summaryPlaceSeen)
            onTnySumPlace(m_hero, m_summaryPlace, m_summaryWinnings, false);
        onTnySumEnd();
        m_state = State::GameLine;
    }
}

Array<wxString> MicroGamingHandHistory::extractCards(const wxString& text)
{
    Array<wxString> cards;
    const Array<wxString> pieces = wxTokenize(text, ",", false);
    for (int i = 0; i < pieces.getSize(); ++i) {
        wxString piece = vlxTrimmed(pieces.access(i));
        if (piece.empty())
            continue;
        if (piece.length() != 6)
            piece = wxReplace(piece, "10", "T");
        if (piece.length() != 6) {
            static const char* const words[][2] = {{"Ace", "A"},   {"King", "K"},    {"Queen", "Q"},
                                                   {"Jack", "J"},  {"Clubs", "c"},   {"Diamonds", "d"},
                                                   {"Hearts", "h"}, {"Spades", "s"}};
            for (const auto& w : words)
                piece = wxReplace(piece, w[0], w[1]);
        }
        if (piece.length() == 6)
            piece = piece.Left(1) + vlxLower(piece.Mid(5, 1));
        cards.append(piece);
    }
    return cards;
}
