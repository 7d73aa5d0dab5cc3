#include "Sites/Boss/BossHandHistory.h"

#include "Foundation/DateUtil.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"
#include "Sites/SiteCards.h"
#include "Sites/SiteText.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

const char* const kHeaderText = "BossMedia Game #";
const wxString kHeader = kHeaderText;
const char* const kOtherHeaderText = "BossPoker Game #";
const wxString kUnexpectedEnd = "Encountered unexpected end of hand history.";
// Made once: every action and result line is looked up by its player.
const wxString kBlank = " ";

double amount(const wxString& text)
{
    return convertCurrencyToDollars(text);
}

// The amount of the part of a line that line.Mid(from, count) gives, read in
// place.
double amountAt(const wxString& line, size_t from, size_t count = wxString::npos)
{
    return convertCurrencyToDollars(line, from, count);
}

// The amount of the last blank-separated word of a line.
double lastWordAmount(const wxString& line)
{
    const size_t blank = line.find_last_of(' ');
    return amountAt(line, blank == wxString::npos ? 0 : blank + 1);
}

// Where the player of a "Dealt to NAME [cards]" line ends.
size_t heroNameEnd(const wxString& line)
{
    const int cards = wxFind(line, " [", 9);
    return cards < 0 ? std::max<size_t>(line.length(), 9) : static_cast<size_t>(cards);
}

// The player of a "Dealt to NAME [cards]" line.
wxString heroName(const wxString& line)
{
    return line.Mid(9, heroNameEnd(line) - 9);
}

// Whether a "Dealt to NAME [cards]" line names the player, compared in place.
bool dealtTo(const wxString& line, const wxString& player)
{
    const size_t length = heroNameEnd(line) - 9;
    return player.length() == length && (length == 0 || line.compare(9, length, player) == 0);
}

// The seat number of a "Seat n: " line, between "Seat " and the colon (as
// wxGetAsInt reads the blank-trimmed text): digits alone are read in place.
int seatNumberBefore(const wxString& line, size_t colon)
{
    int seat = 0;
    return sitetext::plainNumber(line, 5, colon, seat) ? seat : wxGetAsInt(vlxTrimmed(line.Mid(5, colon - 5)), 10, 0);
}

// Whether the part of a text from `from` to `to` is the literal.
bool partIs(const wxString& text, size_t from, size_t to, const char* literal)
{
    return to - from == std::strlen(literal) && vlxStartsWithAt(text, from, literal);
}

// Whether a line holds " n: " for a seat number n from 1 to 10: a chat line
// of the client's own text files.
bool isChat(const wxString& line)
{
    for (int at = wxFind(line, ": "); at >= 0; at = wxFind(line, ": ", at + 1)) {
        size_t start = at;
        while (start > 0 && wxIsdigit(line[start - 1]))
            --start;
        if (start == 0 || line[start - 1] != ' ')
            continue;
        const wxString digits = line.Mid(start, at - start);
        if (vlxEquals(digits, "10") || (digits.length() == 1 && !vlxEquals(digits, "0")))
            return true;
    }
    return false;
}

} // namespace

BossHandHistory::BossHandHistory() : HandHistory("BossHandHistory", "GTECH G2 (Boss)", 700)
{
    use5Max6Max(true, true);
    m_seatNames.resize(10);
    m_seatStacks.resize(10);
    for (int i = 0; i < 10; ++i)
        m_seatStacks.access(i) = 0;
}

bool BossHandHistory::supportsHistory(wxString, wxString headText, bool& flag)
{
    if (wxFindIgnoreCase(headText, kHeader) >= 0)
        return true;
    if (vlxContains(headText, "<HISTORY") && headText.Contains("GAMETYPE=\"GAMETYPE_"))
        return true;
    flag = false;
    return false;
}

std::vector<std::string> BossHandHistory::headMarks(const wxString&) const
{
    return {kHeader.utf8_string(), "<HISTORY"};
}

void BossHandHistory::reset()
{
    m_section = Section::BetweenHands;
}

void BossHandHistory::fail(const wxString& text, bool warning)
{
    if (warning)
        onWarning(text);
    else
        onError(text);
    m_section = Section::BetweenHands;
}

void BossHandHistory::nextLine(const wxString& given)
{
    // The feeder decoded the text; only the line end goes. The line is
    // copied into the parser's own buffer (no allocation once it is large
    // enough).
    wxString& line = m_line;
    line.assign(given);
    line.Trim(true);
    if (line.empty()) {
        endHand();
        return;
    }
    if (vlxStartsWith(line, "\"***"))
        line.Remove(0, 1);
    readSection(line);
    onLine(line);
}

void BossHandHistory::endHand()
{
    switch (m_section) {
    case Section::Summary: {
        double rake = m_rake;
        const int winners = m_winners.getSize();
        if (m_rakeRepair != 0 && winners > 0) {
            if ((m_rakeRepair & 3) == 3) {
                rake += 0.5;
            } else {
                if (m_rakeRepair & 1)
                    rake += 0.02;
                if (m_rakeRepair & 2)
                    rake += 0.01;
            }
        }
        if (winners >= 2) {
            double won = 0;
            for (int i = 0; i < winners; ++i)
                won += m_winners.access(i).amount;
            const double rest = m_pot - won;
            if (rest > 0.001 && rest < winners + 0.001)
                rake += rest;
        }
        m_section = Section::BetweenHands;
        onHandEnd(m_pot + m_rake, rake, false);
        break;
    }
    case Section::BetweenHands:
        break;
    case Section::Players:
        if (m_seatCount == 0)
            break;
        fail(kUnexpectedEnd);
        break;
    default:
        fail(kUnexpectedEnd);
        break;
    }
}

bool BossHandHistory::verifyLine(wxString& line)
{
    if (!vlxStartsWith(line, "Seat ") && isChat(line))
        return false;
    if (vlxStartsWith(line, kHeaderText)) {
        fail(kUnexpectedEnd);
        pushLine(line, false);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Header
// ---------------------------------------------------------------------------

void BossHandHistory::processGameInfo(wxString& line)
{
    if (!vlxStartsWith(line, kHeaderText))
        return;

    // "BossMedia Game #N: Table T - stakes - game - time - date"; the
    // table may itself hold " - ", so the separators are found from the end.
    const int colon = wxFind(line, ": ");
    int separators[4];
    int end = -1;
    bool found = colon >= 0;
    for (int i = 3; i >= 0 && found; --i) {
        separators[i] = wxFindReverse(line, " - ", end);
        found = separators[i] > colon;
        end = separators[i];
    }
    if (!found) {
        fail("Invalid hand history line: " + line);
        return;
    }
    // Each field cut out once, without its blanks.
    using sitetext::strippedPart;
    wxString table = strippedPart(line, colon + 2, separators[0] - colon - 2);
    wxString stakes = strippedPart(line, separators[0] + 3, separators[1] - separators[0] - 3);
    const size_t gameFrom = separators[1] + 3, gameLength = separators[2] - separators[1] - 3;
    const wxString game = strippedPart(line, gameFrom, gameLength).Lower();
    const wxString time = strippedPart(line, separators[2] + 3, separators[3] - separators[2] - 3);
    const wxString date = strippedPart(line, separators[3] + 3);

    // The number after "Game #" up to the colon.
    const int number = wxFind(line, "Game #");
    wxString handNo = number >= 0 && number + 6 <= colon ? line.Mid(number + 6, colon - number - 6) : wxString();
    m_smallPosted = 0;
    m_winners = Array<name_amt>();

    m_cap = 0;
    if (vlxStartsWith(table, "Table ")) {
        table.Remove(0, 6);
        if (vlxStartsWith(table, "CAP "))
            m_cap = 30.0;
    }
    if ((vlxStartsWith(table, "Practice ") || vlxContains(line, " Play Money ")) && !vlxContains(line, "$")) {
        fail("Play money hands are not supported.", true);
        return;
    }
    const bool tournament = vlxStartsWith(table, "(");

    wxString gameName, omaha;
    if (vlxContains(game, "hold'em")) {
        gameName = wxS("Holdem");
    } else if (vlxContains(game, "omaha")) {
        gameName = wxS("Omaha");
        omaha = vlxContains(game, "hi/lo") ? wxS(" Hi/Lo") : wxS(" Hi");
    } else {
        fail("Unrecognized game type: " + line.Mid(gameFrom, gameLength), true);
        return;
    }

    // The limit text.
    if (tournament && vlxContains(stakes, " Ante"))
        stakes = vlxBefore(stakes, " Ante");
    if (vlxContains(stakes, "/")) {
        m_smallStake = amount(vlxBefore(stakes, "/"));
        m_bigStake = amount(vlxAfter(stakes, "/"));
    }
    wxString kind;
    if (vlxContains(game, "no limit"))
        kind = wxS(" NL");
    else if (vlxContains(game, "pot limit"))
        kind = wxS(" PL");
    wxString limit;
    if (kind.empty()) {
        // Fixed limit: the stakes are the bets; the blinds half the small
        // bet and the small bet.
        const double smallBet = m_smallStake;
        m_smallStake = smallBet / 2;
        m_bigStake = smallBet;
        limit = stakes;
    } else if (tournament) {
        limit = stakes + kind;
    } else {
        limit = wxReplace(vlxAfter(stakes, "/"), wxS(".00"), wxS("")) + kind;
    }
    // Replaced in place (no copy where there is nothing to replace).
    limit.Replace(wxS("$."), wxS("$0."));
    limit.Replace(wxS(".00"), wxString());
    limit.Replace(wxS("$."), wxS("$0."));
    limit += omaha;

    wxString tourneyNo;
    if (tournament) {
        const int close = wxFind(table, "), ");
        if (close >= 0) {
            const int open = wxFindReverse(table.Left(close), "(");
            if (open >= 0)
                tourneyNo = table.Mid(open + 1, close - open - 1);
        }
        wxString buyin;
        if (vlxContains(table, " Sit & Go")) {
            buyin = wxReplace(vlxBefore(table, " Sit & Go"), wxS(" "), wxS(""));
        } else if (vlxContains(line, " + $")) {
            // "$10 + $1": from the "$" before " + $" to the blank after its amount.
            const int plus = wxFind(line, " + $");
            const int dollar = wxFindReverse(line.Left(plus), "$");
            int stop = line.find(' ', plus + 4);
            if (stop == wxNOT_FOUND)
                stop = line.length();
            if (dollar >= 0)
                buyin = line.Mid(dollar, stop - dollar);
        }
        if (!buyin.empty())
            limit = buyin + wxS("|") + limit;
    }

    // Table size from the table name: "(6 max)", "(Deep, 6 max)".
    const int max = wxFind(table, " max");
    if (max >= 0) {
        const int open = wxFindReverse(table.Left(max), "(");
        int start = open + 1;
        const int comma = wxFind(table, ", ", start);
        if (open >= 0 && comma >= 0 && comma < max)
            start = comma + 2;
        const int seats = wxGetAsInt(vlxTrimmed(table.Mid(start, max - start)), 10, 0);
        if (seats >= 1 && seats <= 8)
            limit += wxString::Format(wxS(" (%d max)"), seats);
    }

    const wxString when = date + wxS(" ") + time;
    const wxDateTime started = wxParseDate(when, true);
    if (!started.IsValid() || !vlxDateReadsWhole(when)) {
        fail("Invalid date specified in hand history");
        return;
    }
    const long year = wxGetAsInt(vlxBefore(date, "/"), 10, 0);
    if (!tournament && year > 2009 && handNo.length() <= 8 && vlxIsBigintDigits(handNo))
        handNo = wxString::Format("9%014lld", std::stoll(handNo.utf8_string()));
    const wxString bad = sitetext::badHandNumbers(handNo, tournament, tourneyNo);
    if (!bad.empty()) {
        fail(bad);
        return;
    }

    m_handNumber = handNo;
    m_table = table;
    onHandBegin(handNo, started, year <= 2008 ? 32 : 0);
    onHandInfo(gameName, tournament ? wxS("Tournament") : wxS("Cash"), table, limit, tourneyNo, 0);

    m_pass = onRetry();
    m_smallAsDead = (m_pass & 32) != 0;
    m_rakeRepair = tournament ? 0 : (m_pass & 3);
    if (tournament && vlxContains(line, "Cooler"))
        onTnyEndAtXPlayers(vlxContains(line, "Quick") ? 4 : 5);

    m_pot = m_rake = m_lastAnte = m_bigPosted = 0;
    m_seatCount = m_winnerCount = 0;
    m_heldPosts = Array<wxString>();
    m_seated = false;
    m_straddler.clear();
    m_straddleAmount.clear();
    m_heroLine.clear();
    m_buttonSeat = 0;
    for (int i = 0; i < 10; ++i) {
        m_seatNames.access(i).clear();
        m_seatStacks.access(i) = 0;
    }
    m_section = Section::Players;
}

// ---------------------------------------------------------------------------
// Seats and posts
// ---------------------------------------------------------------------------

int BossHandHistory::seatStarting(const wxString& text) const
{
    // The name must be followed by a blank: "Bob" does not begin "Bobby folds".
    return sitetext::seatStarting(m_seatNames, text, kBlank);
}

void BossHandHistory::processPlayers(wxString& line)
{
    if (!verifyLine(line))
        return;

    // The currency of a tournament, whose amounts are chips.
    if (vlxStartsWith(line, "Table currency: ")) {
        onTnyCurrency(line.Mid(16));
        return;
    }

    if (vlxStartsWith(line, "Seat ")) {
        const int colon = wxFind(line, ": ");
        const int open = wxFindReverse(line, "(");
        const int seat = colon < 0 ? 0 : seatNumberBefore(line, static_cast<size_t>(wxFind(line, ":")));
        if (seat < 1 || seat > 10 || open < colon + 2) {
            fail("Invalid seat number: " + line);
            return;
        }
        // The name, without one blank before the stack, taken in place.
        const size_t from = static_cast<size_t>(colon) + 2;
        size_t to = static_cast<size_t>(open);
        if (to > from && line[to - 1] == ' ')
            --to;
        if (partIs(line, from, to, "UNKNOWN"))
            return;
        ++m_seatCount;
        m_seatNames.access(seat - 1).assign(line, from, to - from);
        m_seatStacks.access(seat - 1) = amountAt(line, open + 1, line.length() - open - 2);
        return;
    }

    if (vlxContains(line, " posts")) {
        if (m_section == Section::Players)
            m_heldPosts.append(line);
        const wxString poster = vlxBefore(line, " posts");
        wxString rest = line.Mid(poster.length() + 1);
        if (vlxEndsWith(rest, ", and is all in"))
            rest.RemoveLast(15);
        // The kind, after " the " up to " of", and the amount, after "of "
        // (or after "posts "), found in place.
        size_t kindFrom = 0, kindTo = 0;
        const int the = wxFind(rest, " the ");
        if (the >= 0) {
            kindFrom = static_cast<size_t>(the) + 5;
            const int of = wxFind(rest, " of", static_cast<int>(kindFrom));
            kindTo = of < 0 ? rest.length() : static_cast<size_t>(of);
        }
        const auto kindIs = [&](const char* literal) { return partIs(rest, kindFrom, kindTo, literal); };
        size_t valueFrom = rest.length();
        const int of = wxFind(rest, "of ");
        if (of >= 0 && static_cast<size_t>(of) + 3 < rest.length()) {
            valueFrom = static_cast<size_t>(of) + 3;
        } else {
            const int posts = wxFind(rest, "posts ");
            if (posts >= 0)
                valueFrom = static_cast<size_t>(posts) + 6;
        }
        const double posted = amountAt(rest, valueFrom);
        if (vlxContains(rest, " ante ")) {
            onAntePostLocal(poster, posted);
            return;
        }
        // A dead blind of two big blinds is a straddle.
        const bool straddle =
            kindIs("straddle") || (kindIs("dead blind") && std::fabs(posted - 2 * m_bigPosted) < 0.0001);
        if (kindIs("small blind")) {
            if (m_smallAsDead)
                onBlindPostDeadLocal(poster, posted);
            else
                onBlindPostSmallLocal(poster, posted);
        } else if (kindIs("big blind")) {
            onBlindPostBigLocal(poster, posted);
            m_bigPosted = posted;
        } else if (straddle) {
            m_straddler = poster;
            m_straddleAmount = rest.Mid(valueFrom);
        } else if (m_bigPosted < 0.0001) {
            // A dead blind before any big blind: the big blind and the
            // small blind's share, dead.
            m_bigPosted = posted - m_smallStake;
            onBlindPostBigLocal(poster, m_bigPosted);
            onBlindPostDeadLocal(poster, m_smallStake);
        } else {
            onBlindPostDeadLocal(poster, posted);
        }
        return;
    }

    if (vlxContains(line, " antes ")) {
        if (m_section == Section::Players)
            m_heldPosts.append(line);
        m_lastAnte = amount(vlxAfter(line, " antes "));
        onAntePostLocal(vlxBefore(line, " antes "), m_lastAnte);
        return;
    }

    if (vlxEndsWith(line, " is the button")) {
        m_buttonSeat = 0;
        const int hash = wxFind(line, "#");
        if (hash >= 0 && hash + 1 < static_cast<int>(line.length()) && wxIsdigit(line[hash + 1])) {
            m_buttonSeat = wxGetAsInt(line.Mid(hash + 1).BeforeFirst(' '), 10, 0);
        } else {
            const wxString name = vlxBefore(line, " is the");
            for (int i = 0; i < 10 && m_buttonSeat == 0; ++i)
                if (!m_seatNames.access(i).empty() && m_seatNames.access(i) == name)
                    m_buttonSeat = i + 1;
        }
        onSeatButton(m_buttonSeat);
        m_section = Section::Preflop;
        if (!m_straddler.empty()) {
            // The straddle is reported as the first raise before the flop.
            wxString raise = m_straddler + " raises " + m_straddleAmount;
            processPreflop(raise);
        }
        return;
    }

    if (vlxStartsWith(line, "***")) {
        m_section = Section::Preflop;
        onActionBegin(8388612);
        return;
    }

    fail("Invalid action line encountered.");
}

void BossHandHistory::adjustStack(const wxString& player, double value)
{
    for (int i = 0; i < 10; ++i)
        if (m_seatNames.access(i) == player) {
            m_seatStacks.access(i) += value;
            return;
        }
}

bool BossHandHistory::heldForSeating(const wxString& player, double value)
{
    if (m_section != Section::Players)
        return false;
    if (m_pass & 16)
        adjustStack(player, value);
    return true;
}

void BossHandHistory::onAntePostLocal(const wxString& player, double value)
{
    if (heldForSeating(player, value))
        return;
    onAntePost(player, value);
}

void BossHandHistory::onBlindPostSmallLocal(const wxString& player, double value)
{
    if (heldForSeating(player, value))
        return;
    if (m_smallPosted > 0.001 && !(m_pass & 64)) {
        onBlindPostDead(player, value);
        return;
    }
    onBlindPostSmall(player, value);
    m_smallPosted = value;
    m_smallPoster = player;
}

void BossHandHistory::onBlindPostBigLocal(const wxString& player, double value)
{
    if (heldForSeating(player, value))
        return;
    onBlindPostBig(player, value);
}

void BossHandHistory::onBlindPostDeadLocal(const wxString& player, double value)
{
    if (heldForSeating(player, value))
        return;
    onBlindPostDead(player, value);
}

// ---------------------------------------------------------------------------
// Streets
// ---------------------------------------------------------------------------

void BossHandHistory::processPreflop(wxString& line)
{
    if (!m_seated) {
        // The first line before the flop completes the seating: the players,
        // then the posts held back from the players section.
        m_seated = true;
        m_bigPosted = 0;
        for (int i = 0; i < 10; ++i)
            if (!m_seatNames.access(i).empty())
                onPlayerInfo(i + 1, m_seatNames.access(i), m_seatStacks.access(i), 0.0);
        const Array<wxString> held = m_heldPosts;
        m_heldPosts = Array<wxString>();
        for (int i = 0; i < held.getSize() && m_section == Section::Preflop; ++i) {
            wxString post = held.access(i);
            processPlayers(post);
        }
        if (m_section != Section::Preflop)
            return;
        onSeatButton(m_buttonSeat);
        m_actionFlags = m_pass == 127 ? 8388736 : 8389248;
        const bool four = (m_pass & 4) != 0, eight = (m_pass & 8) != 0;
        if (eight && !four)
            m_actionFlags += 4;
        else if (four == eight)
            m_actionFlags += 524288;
        onActionBegin(m_actionFlags);
    }

    if (!verifyLine(line))
        return;
    if (vlxStartsWith(line, "Dealt to ")) {
        m_heroLine.assign(line);
        onDownCards(heroName(line), extractCards(line));
        return;
    }
    if (vlxStartsWith(line, "*** ")) {
        checkNextSection(line);
        return;
    }
    streetAction(0, line);
}

void BossHandHistory::processStreet(Section section, wxString& line)
{
    if (!verifyLine(line))
        return;
    const int street = streetOf(section);
    static const char* const markers[] = {"", "*** FLOP", "*** TURN", "*** RIVER"};
    static const char* const names[] = {"", "flop", "turn", "river"};
    if (vlxStartsWith(line, markers[street])) {
        const Array<wxString> cards = extractCards(line);
        if (cards.getSize() != (street == 1 ? 3 : 1)) {
            fail(wxString::Format("Invalid %s line encountered: ", names[street]) + line);
            return;
        }
        onBoardCards(street, cards);
        return;
    }
    if (vlxStartsWith(line, "*** ")) {
        checkNextSection(line);
        return;
    }
    streetAction(street, line);
}

void BossHandHistory::checkNextSection(wxString& line)
{
    if (vlxContains(line, ": "))
        return;
    static const char* const streets[] = {"*** HOLE ", "*** FLOP", "*** TURN", "*** RIVER"};
    if (openStreet(line, streets))
        return;
    if (vlxStartsWith(line, "*** SUMMARY") || vlxStartsWith(line, "*** SHOW DOWN")) {
        enterSummary(*this);
    }
}

void BossHandHistory::streetAction(int street, const wxString& line)
{
    const int seat = seatStarting(line);
    if (seat < 0)
        return;
    // The seat's name is reported as it stands, not copied.
    const wxString& player = m_seatNames.access(seat);
    e_action action = unknown;
    double value = 0;
    bool allIn = false;
    if (!parseAction(line, player, action, value, allIn))
        return;
    onStreetAction(street, player, action, value, allIn, m_actionFlags + (allIn ? 4 : 0));
}

bool BossHandHistory::parseAction(const wxString& line, const wxString& player, e_action& action, double& value,
                                  bool& allIn)
{
    // The verb: the word after the name, compared in place.
    const size_t at = player.length() + 1;
    const auto verbIs = [&](const char* word) {
        const size_t end = at + std::strlen(word);
        return vlxStartsWithAt(line, at, word) && (end == line.length() || line[end] == ' ');
    };
    if (verbIs("folds")) {
        action = fold;
    } else if (verbIs("checks")) {
        action = check;
    } else if (verbIs("calls")) {
        action = call;
    } else if (verbIs("bets")) {
        action = bet;
    } else if (verbIs("raises")) {
        action = raise;
    } else if (verbIs("goes")) {
        action = allin;
        allIn = true;
    } else {
        if (verbIs("shows")) {
            const Array<wxString> cards = extractCards(line);
            if (cards.getSize() > 0)
                onShowdown(player, cards, false);
        }
        return false;
    }
    if (action != fold && action != check)
        value = lastWordAmount(line);
    return true;
}

Array<wxString> BossHandHistory::extractCards(const wxString& text)
{
    return lastBracketedCardsAtBlanks(text);
}

// ---------------------------------------------------------------------------
// Summary
// ---------------------------------------------------------------------------

void BossHandHistory::processSummary(wxString& line)
{
    if (vlxStartsWith(line, "*** SUMMARY")) {
        if (m_winners.getSize() > 0)
            m_winnerCount = -1;
        return;
    }
    if (vlxStartsWith(line, "Total ")) {
        // "Total pot AMOUNT ...": the amount up to the next blank.
        const size_t blank = line.length() > 10 ? line.find(' ', 10) : wxString::npos;
        m_pot = amountAt(line, 10, blank == wxString::npos ? wxString::npos : blank - 10);
        const int rake = wxFind(line, " Rake");
        if (rake >= 0)
            m_rake = amountAt(line, static_cast<size_t>(rake) + 5);
        return;
    }
    if (vlxStartsWith(line, kOtherHeaderText) || vlxStartsWith(line, kHeaderText)) {
        // The next hand begins: this one ends here.
        pushLine("", false);
        pushLine(line, false);
        return;
    }

    // A "Seat n: " line's result is cut out of it; any other line is read as
    // it stands.
    wxString cut;
    const wxString* result = &line;
    int seat = -1;
    if (vlxStartsWith(line, "Seat ")) {
        cut = vlxAfter(line, ": ");
        const int next = wxFind(cut, " Seat ");
        if (next >= 0 && wxFind(cut, ": ", next) >= 0) {
            pushLine(cut.Mid(next + 1), false);
            cut = cut.Left(next);
        }
        result = &cut;
        seat = seatStarting(cut);
        if (seat >= 0 && --m_seatCount < 1)
            pushLine("", false);
    } else {
        seat = seatStarting(line);
    }
    if (seat < 0)
        return;
    const wxString& text = *result;
    const wxString& player = m_seatNames.access(seat);

    // The pieces between commas, each but the last joined with the next one
    // unless that one holds a result of its own. A text with at most one
    // comma, and no result after it, is one part: it is read as it stands,
    // not cut and joined again.
    const int comma = wxFind(text, ",");
    if (comma < 0 || (wxFind(text, ",", comma + 1) < 0 && wxFind(text, " won (", comma + 1) < 0)) {
        summaryPart(player, text);
        return;
    }
    // Cut out whole rather than built a character at a time; an empty last
    // piece after a final comma.
    std::vector<wxString> pieces;
    int start = 0;
    for (int at = comma; at >= 0; at = wxFind(text, ",", start)) {
        pieces.push_back(text.Mid(start, at - start));
        start = at + 1;
    }
    pieces.push_back(text.Mid(start));
    for (size_t i = 0; i < pieces.size(); ++i) {
        wxString part = pieces[i];
        if (i + 1 < pieces.size() && !vlxContains(pieces[i + 1], " won (")) {
            part += ',';
            part += pieces[i + 1];
            ++i;
        }
        summaryPart(player, part);
    }
}

void BossHandHistory::summaryPart(const wxString& player, const wxString& part)
{
    const int won = wxFind(part, " won (");
    if (won >= 0 && m_winnerCount != -1) {
        const int open = wxFind(part, "(", won);
        const int close = wxFind(part, ")", open);
        const double value = amountAt(part, open + 1, close < 0 ? wxString::npos : close - open - 1);
        if (value > 0.001) {
            onWinner(player, value, false);
            ++m_winnerCount;
            name_amt winner;
            winner.name = player;
            winner.amount = value;
            m_winners.append(winner);
        } else if (vlxContains(part, "mucks") && !vlxContains(part, " [") && !m_heroLine.empty()) {
            if (dealtTo(m_heroLine, player))
                onShowdown(player, extractCards(m_heroLine), true);
        }
    }
    if (vlxContains(part, " ["))
        onShowdown(player, extractCards(part), false);
}
