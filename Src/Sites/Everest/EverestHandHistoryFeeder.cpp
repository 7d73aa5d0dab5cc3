#include "Sites/Everest/EverestHandHistoryFeeder.h"

#include "Foundation/DateUtil.h"
#include "Foundation/FileUtil.h"
#include "Foundation/Log.h"
#include "Sites/XmlSiteText.h"

#include <wx/log.h>

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

using sv = std::string_view;
using xmlsite::append;
using xmlsite::attribute;

const sv kHandStart = "<HAND ";
const sv kHandEnd = "</HAND>";
// Elements read after the hole cards of one hand, at most.
const int kMostElements = 1000;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

sv stripped(sv text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

bool contains(sv text, sv part)
{
    return text.find(part) != sv::npos;
}

void replaceAll(std::string& text, sv from, sv to)
{
    if (from.empty())
        return;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

bool allDigits(sv text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A whole number as the client writes amounts (hundredths); anything that
// is no number reads 0.
long long wholeNumber(sv text)
{
    text = stripped(text);
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    if (!allDigits(text) || text.size() > 15)
        return 0;
    long long value = 0;
    for (char c : text)
        value = value * 10 + (c - '0');
    return negative ? -value : value;
}

// The text from the first open marker up to (not including) the first close
// marker after it; "" when either is missing.
sv span(sv text, sv open, sv close)
{
    const size_t from = text.find(open);
    if (from == sv::npos)
        return sv();
    const size_t to = text.find(close, from + open.size());
    return to == sv::npos ? sv() : text.substr(from, to - from);
}

// The text between the first ">" and the next "<" of an element.
sv content(sv element)
{
    const size_t open = element.find('>');
    if (open == sv::npos)
        return sv();
    const size_t close = element.find('<', open + 1);
    return close == sv::npos ? element.substr(open + 1) : element.substr(open + 1, close - open - 1);
}

// Every number the converter reads, as the client writes it: the seat
// positions 0 to 9 (the index of the hand's ten seats), in every element,
// and amounts and balances as whole hundredths.
const xmlsite::AttributeRule kRules[] = {
    {.element = "", .attribute = "position", .least = 0, .most = 9, .called = "a seat position outside 0 to 9"},
    {.element = "SEAT", .attribute = "balance", .least = 0, .most = 999999999999999LL},
    {.element = "ANTE", .attribute = "amount", .least = 0, .most = 999999999999999LL},
    {.element = "BLIND", .attribute = "amount", .least = 0, .most = 999999999999999LL},
    {.element = "BLIND", .attribute = "penalty", .least = 0, .most = 999999999999999LL},
    {.element = "BET", .attribute = "amount", .least = 0, .most = 999999999999999LL},
    {.element = "PUSH", .attribute = "amount", .least = 0, .most = 999999999999999LL},
    {.element = "WIN", .attribute = "amount", .least = 0, .most = 999999999999999LL},
};

// The seat position of an element (0 when it has none), read whole before
// the hand was converted.
int positionOf(sv element)
{
    int position = 0;
    xmlsite::number(attribute(element, "position"), 0, 9, position);
    return position;
}

// An amount (hundredths) or balance of an element, 0 when it has none.
long long amountOf(sv element, sv name)
{
    long long amount = 0;
    xmlsite::number(attribute(element, name), 0LL, 999999999999999LL, amount);
    return amount;
}

struct ActionInfo
{
    int position = 0;
    sv element;
};

// The elements named tag (from "<" + tag up to the next end marker), in
// document order or, when sorted, by seat position (equal positions keep
// their document order).
void parseActions(sv text, std::vector<ActionInfo>& list, sv tag, sv endMarker, bool sorted)
{
    list.clear();
    std::vector<sv> items;
    xmlsite::elements(text, items, tag, endMarker);
    for (sv item : items)
        list.push_back({positionOf(item), item});
    if (sorted)
        std::stable_sort(list.begin(), list.end(),
                         [](const ActionInfo& a, const ActionInfo& b) { return a.position < b.position; });
}

// Elements of the play passed over on purpose: CHAT, SWEEP (the pot
// gathered, the rake in it) and XSHOW (cards not shown).
bool passedOver(sv name)
{
    return name == "CHAT" || name == "SWEEP" || name == "XSHOW";
}

// The name of the first element of a hand's text up to its hole cards that
// the converter does not know and that carries an amount other than
// nothing, or "": such an element moves money that the text would leave
// out (XBLIND, a blind not posted, is known).
sv unknownMoneyElement(sv hand)
{
    static const sv known[] = {"HAND", "SEAT", "DEALER", "ANTE", "BLIND", "XBLIND", "HOLE"};
    for (size_t at = hand.find('<'); at != sv::npos; at = hand.find('<', at + 1)) {
        const sv rest = hand.substr(at + 1);
        if (rest.empty() || rest[0] == '/')
            continue;
        const size_t nameEnd = std::min(rest.find_first_of(" \t\r\n/>"), rest.size());
        const sv name = rest.substr(0, nameEnd);
        if (std::find(std::begin(known), std::end(known), name) != std::end(known) || passedOver(name))
            continue;
        if (xmlsite::holdsMoney(attribute(hand.substr(at, hand.find('>', at) - at), "amount")))
            return name;
    }
    return sv();
}

// Cards as the text form writes them: "," dropped, a ten as "T".
std::string shownCards(sv element)
{
    std::string cards(content(element));
    replaceAll(cards, ",", "");
    replaceAll(cards, "10", "T");
    return cards;
}

// A prize as the client writes it ("90 €", "1,50 €", "$5") as an amount
// with its currency in front ("€90", "€1.50", "$5").
std::string prizeText(sv raw)
{
    raw = stripped(raw);
    size_t lastDigit = raw.find_last_of("0123456789");
    if (lastDigit == sv::npos)
        return std::string(raw);
    std::string number(stripped(raw.substr(0, lastDigit + 1)));
    const sv sign = stripped(raw.substr(lastDigit + 1));
    if (number.size() >= 3 && number[number.size() - 3] == ',' && number.find('.') == std::string::npos)
        number[number.size() - 3] = '.';
    return std::string(sign) + number;
}

} // namespace

EverestHandHistoryFeeder::EverestHandHistoryFeeder() : XmlSiteFeeder({"<SESSION"}) {}

void EverestHandHistoryFeeder::restart(const std::string&)
{
    m_consumed = 0;
    m_sessionBytesRead = 0;
}

wxString EverestHandHistoryFeeder::readXml()
{
    wxFileOffset length = 0;
    if (!sessionLengthFrom(m_consumed, length))
        return wxString();
    // What the client appended since the last hand taken up, a step at a
    // time: a step ends where the last hand that begins after a whole one
    // begins, so that every hand before it comes with the results that
    // follow it. The file's end is read as one piece: a hand the client is
    // still writing stays for a later read.
    const auto cutAt = [](const std::string& read) {
        const size_t lastEnd = read.rfind(kHandEnd);
        return lastEnd == std::string::npos ? std::string::npos : read.find(kHandStart, lastEnd);
    };
    wxFileOffset readTo = m_consumed;
    const std::string bytes = sessionSteps(
        m_consumed, length, [&](const std::string& read) { return cutAt(read) != std::string::npos; }, readTo);
    m_sessionBytesRead += static_cast<long long>(bytes.size());
    const size_t cut = cutAt(bytes);
    const bool toTheEnd = readTo >= length;
    std::string out;
    m_consumed += static_cast<long long>(
        convertData(toTheEnd ? sv(bytes) : sv(bytes).substr(0, cut), m_fileComplete && toTheEnd, out));
    return xmlsite::decoded(out);
}

void EverestHandHistoryFeeder::drop(sv handNo, sv reason)
{
    std::string entry = std::string(handNo) + ": " + std::string(reason);
    const wxString text = "Hand #" + vlxDecodeUTF8Lenient(entry, false, nullptr);
    logMessage("EverestHandHistoryFeeder", text);
    // The import counts it as a hand not stored, with this reason.
    reportSkippedHand(text);
    m_dropped.push_back(std::move(entry));
}

void EverestHandHistoryFeeder::dropUnknown(sv handNo, sv name)
{
    drop(handNo, "an element of a kind the converter does not know: " + xmlsite::quoted(name));
}

void EverestHandHistoryFeeder::readSession(sv head)
{
    const size_t start = head.find("<SESSION ");
    if (start == sv::npos)
        return;
    const size_t end = head.find('>', start);
    if (end == sv::npos)
        return; // the client has not finished writing it
    const sv session = head.substr(start, end - start);
    m_tableName = std::string(attribute(session, "tableName"));
    const sv game = attribute(session, "game");
    if (game == "hold-em")
        m_game = "Hold'em";
    else if (game == "omaha-hi")
        m_game = "Omaha";
    else if (contains(game, "omaha"))
        m_game = "Omaha Hi/Lo";
    else
        m_game = std::string(game);
    const sv gameType = attribute(session, "gametype");
    if (gameType == "no-limit" || gameType == "pot-limit") {
        m_limit = gameType == "no-limit" ? "No Limit" : "Pot Limit";
        m_stakesAttribute = "blinds";
    } else {
        m_limit = "Limit";
        m_stakesAttribute = "stakes";
    }
    m_currency = std::string(attribute(session, "money"));
    if (m_currency.empty())
        m_currency = "$";
    m_tourney = attribute(session, "type") != "ring";
    m_tourneyId = std::string(attribute(session, "id"));
    replaceAll(m_tourneyId, ".", "");
}


size_t EverestHandHistoryFeeder::convertData(sv data, bool finished, std::string& out)
{
    const size_t firstHand = data.find(kHandStart);
    const sv head = data.substr(0, firstHand);
    readSession(head);
    // Results standing before the first hand of a read belong to a hand
    // converted by an earlier read, whose text has already ended.
    for (sv tag : {sv("<PLACE "), sv("<PRIZE ")})
        for (size_t at = head.find(tag); at != sv::npos; at = head.find(tag, at + 1))
            logMessage("EverestHandHistoryFeeder",
                       "Tournament result without a hand before it: " +
                           vlxDecodeUTF8Lenient(std::string(head.substr(at, head.find('>', at) - at)), false, nullptr));
    if (firstHand == sv::npos) {
        if (finished)
            return data.size();
        const size_t lastClose = data.rfind('>');
        return lastClose == sv::npos ? 0 : lastClose + 1;
    }

    size_t at = firstHand;
    for (;;) {
        size_t start = data.find(kHandStart, at);
        // A hand's end comes after its start: a stray end tag before it is
        // part of the gap, not of the hand.
        const size_t end = data.find(kHandEnd, start == sv::npos ? at : start);
        size_t gapTaken = 0;
        if (at != firstHand)
            gapTaken = appendResults(data.substr(at, start == sv::npos ? sv::npos : start - at), out);
        if (start == sv::npos)
            return finished ? data.size() : at + gapTaken;
        if (end == sv::npos) {
            if (!finished)
                return start;
            drop(attribute(data.substr(start, data.find('>', start) - start), "id"),
                 "never closed in a finished file");
            return data.size();
        }
        // A hand the client never finished is followed by the next hand's
        // start: it is dropped, the next one converted.
        for (size_t next = data.find(kHandStart, start + 1); next != sv::npos && next < end;
             next = data.find(kHandStart, start + 1)) {
            drop(attribute(data.substr(start, data.find('>', start) - start), "id"), "never closed");
            start = next;
        }
        if (convertHand(data.substr(start, end + kHandEnd.size() - start), out))
            out += "\n";
        at = end + kHandEnd.size();
    }
}

size_t EverestHandHistoryFeeder::appendResults(sv gap, std::string& out) const
{
    const std::string& currency = m_currency.empty() ? std::string("$") : m_currency;
    size_t taken = 0;
    // Every place line of a gap comes before its prize lines. Each joins the
    // summary of the hand before it: the empty line that ended that hand
    // moves below the result line.
    for (sv tag : {sv("<PLACE "), sv("<PRIZE ")}) {
        for (size_t at = gap.find(tag); at != sv::npos; at = gap.find(tag, at + 1)) {
            const size_t end = gap.find("/>", at);
            if (end == sv::npos)
                break; // still being written
            const sv element = gap.substr(at, end - at);
            if (!out.empty())
                out.pop_back();
            out += std::string(attribute(element, "name")) + " finished in place " +
                   std::string(attribute(element, "place")) + " and won ";
            out += tag == "<PLACE " ? currency + "0" : prizeText(attribute(element, "prize"));
            out += "\n\n";
            taken = std::max(taken, end + 2);
            at = end;
        }
    }
    return taken;
}

namespace {

// Hundredths in the session's currency as the text form writes them:
// "$1,000.00".
std::string money(long long hundredths, const std::string& currency)
{
    // Written from the end: the cents, then the whole part in groups of three.
    unsigned long long value = static_cast<unsigned long long>(hundredths < 0 ? -hundredths : hundredths);
    char digits[40];
    char* const end = digits + sizeof digits;
    char* at = end;
    *--at = static_cast<char>('0' + value % 10);
    *--at = static_cast<char>('0' + value / 10 % 10);
    *--at = '.';
    value /= 100;
    for (int group = 0;; ++group) {
        if (group == 3) {
            *--at = ',';
            group = 0;
        }
        *--at = static_cast<char>('0' + value % 10);
        value /= 10;
        if (value == 0)
            break;
    }
    std::string out;
    out.reserve(1 + currency.size() + static_cast<size_t>(end - at));
    if (hundredths < 0)
        out += '-';
    out += currency;
    out.append(at, end);
    return out;
}

// The working values of one hand.
struct HandState
{
    std::string currency;
    std::array<std::string, 10> seatName;
    std::array<long long, 10> committed{};
    long long betLevel = 0;
    // Whose play the hand holds (posts included), and the first element of
    // a kind not known of each seat.
    std::array<bool, 10> acted{};
    std::array<sv, 10> unknownOf{};
    std::string text;

    std::string money(long long hundredths) const { return ::money(hundredths, currency); }
};

// The game line of the hand's start tag; false when its stakes are not
// written (the blinds posted stand in for them: "<blinds>" is replaced).
bool writeHeader(sv tag, const EverestHandHistoryFeeder& session, HandState& st)
{
    const std::string& currency = st.currency;
    const sv time = attribute(tag, "time");
    const std::string& stakesAttribute = session.stakesAttribute();
    std::string stakes(attribute(tag, stakesAttribute.empty() ? sv("stakes") : sv(stakesAttribute)));
    const bool unknownBlinds = stakes.empty();
    bool tourney = session.tourney();
    if (unknownBlinds)
        stakes = "<blinds>";
    else
        tourney = !contains(stakes, currency) && !contains(stakes, "PS") && !contains(stakes, "SP");
    if (stakes.size() >= currency.size() && stakes.compare(stakes.size() - currency.size(), sv::npos, currency) == 0) {
        // "0,10 €/0,20 €" becomes "€0.10/€0.20".
        replaceAll(stakes, ",", ".");
        replaceAll(stakes, currency, "");
        std::string compact;
        for (size_t i = 0; i < stakes.size(); ++i) {
            // Blanks beside the sign go with it.
            if (stakes[i] == ' ' && (compact.empty() || compact.back() == '/' || i + 1 == stakes.size() ||
                                     stakes[i + 1] == '/' || stakes[i + 1] == ' '))
                continue;
            compact += stakes[i];
        }
        stakes = compact;
        replaceAll(stakes, "/", "/" + currency);
        stakes = currency + stakes;
    }
    if (stakes.size() >= 3 && stakes[stakes.size() - 3] == ',')
        replaceAll(stakes, ",", ".");
    replaceAll(stakes, currency + ".", currency + "0.");

    // An unreadable time is written so that the parser refuses the hand.
    std::string date = "----/--/--", timeOfDay = "--:--:--";
    if (allDigits(time) && time.size() <= 12) {
        const std::string when =
            wxFormatDateTime(wxDateTime(static_cast<time_t>(wholeNumber(time))), "datetimes").utf8_string();
        const size_t blank = when.find(' ');
        if (blank != std::string::npos) {
            date = when.substr(0, blank);
            timeOfDay = when.substr(blank + 1);
        }
    }
    const std::string table = tourney ? "Tourney ID: " + session.tourneyId() + ", Table " + session.tableName()
                                      : "Table " + session.tableName();
    st.text = "EverestPoker Game #" + std::string(attribute(tag, "id")) + ": " + table + " - " + stakes + " - " +
              session.limit() + " " + session.game() + " - " + timeOfDay + " - " + date + "\n";
    return !unknownBlinds;
}

// The seat lines of the SEAT elements before the DEALER.
void writeSeats(sv hand, HandState& st)
{
    const size_t seatFrom = hand.find("<SEAT");
    const size_t seatTo = seatFrom == sv::npos ? sv::npos : hand.find("<DEALER", seatFrom);
    sv seats = seatTo == sv::npos ? sv() : hand.substr(seatFrom, seatTo - seatFrom);
    for (;;) {
        const size_t open = seats.find("<SEAT ");
        const size_t close = open == sv::npos ? sv::npos : seats.find("/>", open);
        if (close == sv::npos)
            break;
        const sv seat = seats.substr(open, close - open);
        const int position = positionOf(seat);
        st.seatName[position] = std::string(attribute(seat, "name"));
        append(st.text, "Seat ", std::to_string(position + 1), ": ", st.seatName[position], " (",
               st.money(amountOf(seat, "balance")), ")\n");
        seats = stripped(seats.substr(close));
    }
}

// The ante lines of the ANTE elements before the DEALER.
void writeAntes(sv hand, HandState& st)
{
    const size_t anteFrom = hand.find("<ANTE ");
    const size_t anteTo = anteFrom == sv::npos ? sv::npos : hand.find("<DEALER ", anteFrom);
    if (anteTo == sv::npos)
        return;
    std::vector<ActionInfo> list;
    parseActions(hand.substr(anteFrom, anteTo - anteFrom), list, "ANTE", "/", false);
    for (const ActionInfo& ante : list)
        st.acted[ante.position] = true;
    for (const ActionInfo& ante : list)
        append(st.text, st.seatName[ante.position], " posts the ante of ", st.money(amountOf(ante.element, "amount")),
               "\n");
}

// The lines of the BLIND elements: the first the small blind, the second
// the big blind, any other a dead blind; a penalty is dead money posted
// before the blind itself. A hand whose stakes are not written shows the
// blinds posted.
void writeBlinds(sv blinds, bool stakesWritten, HandState& st)
{
    std::vector<ActionInfo> list;
    parseActions(blinds, list, "BLIND", "/", false);
    long long smallBlind = 0, bigBlind = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        const ActionInfo& blind = list[i];
        st.acted[blind.position] = true;
        const std::string& name = st.seatName[blind.position];
        const sv kind = i == 0 ? "small blind" : i == 1 ? "big blind" : "dead blind";
        const long long amount = amountOf(blind.element, "amount");
        if (i == 0)
            smallBlind = amount;
        else if (i == 1)
            bigBlind = amount;
        if (i == 1 || (i == 0 && list.size() == 1))
            st.betLevel = amount;
        const long long penalty = amountOf(blind.element, "penalty");
        if (xmlsite::hasAttribute(blind.element, "penalty") && penalty == 0) {
            append(st.text, name, " posts the ", kind, " of ", st.money(amount), "\n");
            st.committed[blind.position] += amount;
        } else {
            append(st.text, name, " posts the ", kind, " of ", st.money(penalty), "\n");
            if (!xmlsite::hasAttribute(blind.element, "amount") || amount != 0) {
                append(st.text, name, " posts ", st.money(amount), "\n");
                st.committed[blind.position] += amount;
            }
        }
    }
    if (!stakesWritten) {
        std::string known = st.money(smallBlind) + "/" + st.money(bigBlind);
        replaceAll(known, ".00", "");
        replaceAll(st.text, "<blinds>", known);
    }
    if (contains(st.text, "small blind") && !contains(st.text, "big blind"))
        replaceAll(st.text, "small blind", "big blind");
}

// The hero's hole cards: the HOLE elements by seat position, two (four at
// Omaha) a seat; a seat's cards not shown ("--") are not written.
void writeHoles(sv holes, const std::string& game, HandState& st)
{
    std::vector<ActionInfo> list;
    parseActions(holes, list, "HOLE", "/HOLE>", true);
    const size_t group = game == "Hold'em" ? 2 : 4;
    if (list.empty() || list.size() % group != 0)
        return;
    for (size_t i = 0; i < list.size(); i += group) {
        std::string cards;
        bool hidden = false;
        for (size_t k = i; k < i + group; ++k) {
            std::string card(content(list[k].element));
            hidden = hidden || card == "--";
            replaceAll(card, "10", "T");
            cards += (k > i ? " " : "") + card;
        }
        if (!hidden)
            st.text += "Dealt to " + st.seatName[list[i].position] + " [" + cards + "]\n";
    }
}

// The betting rounds, the board, the showdown and the winners of the
// elements after the hole cards; the name of an element of a kind not known
// that moves money, for which the hand is dropped, or "".
sv writePlay(sv body, HandState& st)
{
    std::string& text = st.text;
    std::array<std::string, 4> streetText;
    int street = 0;
    std::vector<std::string> board;
    std::vector<std::string> showdown;
    int winners = 0;
    const auto writeRounds = [&] {
        for (int r = 0; r <= street; ++r) {
            if (r == 1)
                text += "*** FLOP *** [" + board[0] + " " + board[1] + " " + board[2] + "]\n";
            else if (r == 2)
                text += "*** TURN *** [" + board[3] + "]\n";
            else if (r == 3)
                text += "*** RIVER *** [" + board[4] + "]\n";
            text += streetText[r];
        }
        text += "*** SUMMARY ***\n";
        for (const std::string& line : showdown)
            text += line;
    };
    // Lines after the first winner have no round left to go to.
    const auto action = [&](const auto&... parts) {
        if (street >= 0)
            append(streetText[street], parts...);
    };
    for (int n = 0; n < kMostElements; ++n) {
        const size_t start = body.find('<');
        if (start == sv::npos)
            break;
        const size_t nameEnd = std::min(std::min(body.find(' ', start + 1), body.find('>', start + 1)), body.size());
        const sv name = body.substr(start, nameEnd - start);
        // A chat text may hold "/".
        const size_t end = name == "<CHAT" ? body.find("/CHAT>", nameEnd) : body.find('/', nameEnd);
        if (end == sv::npos)
            break;
        const sv element = body.substr(start, end - start);
        body = stripped(body.substr(end));
        const int position = positionOf(element);
        const std::string& player = st.seatName[position];
        static const sv kActions[] = {"<BET", "<FOLD", "<PUSH", "<SHOW", "<MUCK", "<WIN"};
        if (std::find(std::begin(kActions), std::end(kActions), name) != std::end(kActions))
            st.acted[position] = true;

        if (name == "<BET") {
            const long long amount = amountOf(element, "amount");
            const bool allIn = attribute(element, "allin") == "1";
            const sv suffix = allIn ? ", and is all-in\n" : "\n";
            if (amount != 0) {
                const long long total = st.committed[position] + amount;
                if (total > st.betLevel) {
                    action(player, st.betLevel != 0 ? " raises to " : " bets ", st.money(total), suffix);
                    st.betLevel = total;
                } else {
                    action(player, " calls ", st.money(amount), suffix);
                }
                st.committed[position] = total;
            } else {
                action(player, allIn ? " has been disconnected, and is allin\n" : " checks\n");
            }
        } else if (name == "<FOLD") {
            action(player, " folds\n");
        } else if (name == "<PUSH") {
            action("Uncalled bet of ", st.money(amountOf(element, "amount")), " returned to ", player, "\n");
        } else if (name == "<COMMUNITY") {
            const sv cards = content(element);
            size_t from = 0;
            while (from < cards.size()) {
                const size_t to = std::min(cards.find_first_of(", ", from), cards.size());
                if (to > from)
                    board.emplace_back(cards.substr(from, to - from));
                from = to + 1;
            }
            // A board dealt after the first winner opens no round.
            if (street >= 0 && board.size() >= 3 && board.size() <= 5)
                street = static_cast<int>(board.size()) - 2;
            st.committed.fill(0);
            st.betLevel = 0;
        } else if (name == "<SHOW") {
            const std::string line = player + " shows [" + shownCards(element) + "]\n";
            action(line);
            const std::string first = player + " shows ";
            if (std::none_of(showdown.begin(), showdown.end(),
                             [&](const std::string& s) { return s.compare(0, first.size(), first) == 0; }))
                showdown.push_back(line);
        } else if (name == "<MUCK") {
            const std::string line = player + " mucked [" + shownCards(element) + "]\n";
            action(line);
            showdown.push_back(line);
        } else if (name == "<WIN") {
            if (street != -1)
                writeRounds();
            append(text, player, " collects ", st.money(amountOf(element, "amount")), "\n");
            ++winners;
            street = -1;
        } else if (!passedOver(name.substr(1)) && xmlsite::holdsMoney(attribute(element, "amount"))) {
            return name.substr(1);
        } else if (!passedOver(name.substr(1)) && xmlsite::hasAttribute(element, "position") &&
                   st.unknownOf[position].empty()) {
            st.unknownOf[position] = name.substr(1);
        }
    }
    if (winners == 0) {
        writeRounds();
        // The bets of the last round go back.
        for (int p = 0; p < 10; ++p)
            if (st.committed[p] > 0)
                text += "Uncalled bet of " + st.money(st.committed[p]) + " returned to " + st.seatName[p] + "\n";
    }
    return sv();
}

} // namespace

bool EverestHandHistoryFeeder::convertHand(sv hand, std::string& out)
{
    const sv tag = hand.substr(0, hand.find('>'));
    const sv handNo = attribute(tag, "id");
    // A number that does not read whole, or an attribute written against
    // its element's name (the element would be passed over), drops the hand
    // naming its element.
    const std::string unreadable = xmlsite::unreadableValue(hand, kRules);
    if (!unreadable.empty()) {
        drop(handNo, unreadable);
        return false;
    }
    const size_t holeFrom = hand.find("<HOLE ");
    const size_t lastHole = hand.rfind("</HOLE>");
    if (holeFrom == sv::npos || lastHole == sv::npos || lastHole < holeFrom) {
        drop(handNo, "no HOLE");
        return false;
    }
    // Before the blinds are read: one of them damaged would make the next
    // one stand in for it.
    const sv unknown = unknownMoneyElement(hand.substr(0, lastHole));
    if (!unknown.empty()) {
        dropUnknown(handNo, unknown);
        return false;
    }
    const sv blinds = span(hand, "<BLIND ", "<HOLE");
    if (blinds.empty()) {
        drop(handNo, "no BLIND before the hole cards");
        return false;
    }

    HandState st;
    st.currency = m_currency.empty() ? std::string("$") : m_currency;
    const bool stakesWritten = writeHeader(tag, *this, st);
    writeSeats(hand, st);
    const int button = positionOf(span(hand, "<DEALER", "/>"));
    writeAntes(hand, st);
    writeBlinds(blinds, stakesWritten, st);
    st.text += "The button is in seat #" + std::to_string(button + 1) + "\n*** HOLE CARDS ***\n";
    const size_t holeTo = lastHole + 7;
    writeHoles(hand.substr(holeFrom, holeTo - holeFrom), m_game, st);
    const sv unknownPlay = writePlay(stripped(hand.substr(holeTo)), st);
    if (!unknownPlay.empty()) {
        dropUnknown(handNo, unknownPlay);
        return false;
    }
    // An element of a kind not known that stands for a player's only action
    // (a fold written so) would leave him out of the hand.
    for (int p = 0; p < 10; ++p)
        if (!st.unknownOf[p].empty() && !st.acted[p]) {
            dropUnknown(handNo, st.unknownOf[p]);
            return false;
        }
    out += st.text;
    return true;
}
