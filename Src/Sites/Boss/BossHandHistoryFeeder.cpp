#include "Sites/Boss/BossHandHistoryFeeder.h"

#include "Foundation/FileUtil.h"
#include "Foundation/Log.h"
#include "Sites/XmlSiteText.h"

#include <wx/log.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

using sv = std::string_view;

const sv kHandStart = "<HISTORY ";
const sv kHandEnd = "</HISTORY>";

using xmlsite::append;
using xmlsite::attribute;

// The elements from "<" + name up to (not including) the next end marker, in
// order.
void parseActions(sv text, std::vector<sv>& items, sv name, sv endMarker)
{
    xmlsite::elements(text, items, name, endMarker);
}

// The kinds of action that are a player's play.
const sv kPlay[] = {"HAND_BLINDS",  "HAND_ANTE",  "ACTION_FOLD",  "ACTION_CALL",
                    "ACTION_CHECK", "ACTION_BET", "ACTION_RAISE", "ACTION_ALLIN"};

bool isPlay(sv type)
{
    return std::find(std::begin(kPlay), std::end(kPlay), type) != std::end(kPlay);
}

// The play that moves money, and the play that does not.
bool movesMoney(const xmlsite::StartTag& tag)
{
    const sv type = tag.attribute("TYPE");
    return isPlay(type) && type != "ACTION_FOLD" && type != "ACTION_CHECK";
}

bool foldOrCheck(const xmlsite::StartTag& tag)
{
    const sv type = tag.attribute("TYPE");
    return type == "ACTION_FOLD" || type == "ACTION_CHECK";
}

// A player the client does not know is written "UNKNOWN": he has no seat.
bool seatedPlayer(const xmlsite::StartTag& tag)
{
    return tag.attribute("NAME") != "UNKNOWN";
}

// Every number the converter reads, as the client writes it: seats 1 to 10,
// cards 0 to 51 (or "b", a card's back), and amounts as plain decimals
// ("1000.50"): the client writes neither a currency sign nor a separator
// in them, so that "1,000.50", "1000,50" or "$1000.50" cannot be placed. A
// post, call, bet, raise or all-in without its amount moves no money that
// can be read.
const xmlsite::AttributeRule kRules[] = {
    {.element = "PLAYER", .attribute = "SEAT", .least = 1, .most = 10, .required = true, .applies = seatedPlayer},
    {.element = "PLAYER", .attribute = "AMOUNT", .form = xmlsite::Form::Decimal, .applies = seatedPlayer},
    {.element = "ACTION",
     .attribute = "VALUE",
     .form = xmlsite::Form::Decimal,
     .required = true,
     .applies = movesMoney},
    {.element = "ACTION", .attribute = "VALUE", .form = xmlsite::Form::Decimal, .applies = foldOrCheck},
    {.element = "CARD", .attribute = "LINK", .least = 0, .most = 51, .also = "b", .required = true},
    {.element = "SHOWDOWN", .attribute = "POT", .form = xmlsite::Form::Decimal},
    {.element = "SHOWDOWN", .attribute = "RAKE", .form = xmlsite::Form::Decimal},
    {.element = "RESULT", .attribute = "WIN", .form = xmlsite::Form::Decimal},
};

// Cards as their two-byte codes one after the other ("AdKc").
struct Cards
{
    std::string codes;

    size_t size() const { return codes.size() / 2; }
    sv operator[](size_t i) const { return sv(codes).substr(2 * i, 2); }
    // The cards from `from` up to `to`, a blank between two.
    void appendTo(std::string& out, size_t from, size_t to) const
    {
        for (size_t i = from; i < to && i < size(); ++i) {
            if (i > from)
                out += ' ';
            out.append(codes, 2 * i, 2);
        }
    }
};

// The card codes of the CARD elements of a text, by their LINK numbers
// (0 "Ad", 12 "Kd", 13 "Ac", ..., 51 "Ks"); a card not shown ("b", its
// back) is skipped. The rules have read every LINK whole.
void getCards(sv text, Cards& cards)
{
    static const char ranks[] = "A23456789TJQK";
    static const char suits[] = "dchs";
    cards.codes.clear();
    // The elements as parseActions cuts them, taken in place.
    for (size_t at = text.find("<CARD"); at != sv::npos; at = text.find("<CARD", at)) {
        const size_t end = text.find("</CARD", at);
        if (end == sv::npos)
            return;
        int n = 0;
        if (xmlsite::number(attribute(text.substr(at, end - at), "LINK"), 0, 51, n)) {
            cards.codes += ranks[n % 13];
            cards.codes += suits[n / 13];
        }
        at = end;
    }
}

void replaceAll(std::string& text, sv from, sv to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// A name or table name as written: the four entities the client uses are
// decoded, in this order (so "&amp;lt;" ends as "<"); others stay. A line
// break inside a name would split its line of the text form: it becomes a
// blank.
std::string prv_fixName(sv raw)
{
    std::string name(raw);
    if (name.find('&') != std::string::npos) {
        replaceAll(name, "&amp;", "&");
        replaceAll(name, "&apos;", "'");
        replaceAll(name, "&gt;", ">");
        replaceAll(name, "&lt;", "<");
    }
    std::replace(name.begin(), name.end(), '\r', ' ');
    std::replace(name.begin(), name.end(), '\n', ' ');
    return name;
}

sv lookup(sv value, std::initializer_list<std::pair<sv, sv>> table, sv otherwise)
{
    for (const auto& [key, text] : table)
        if (value == key)
            return text;
    return otherwise;
}

void logError(sv message, sv handNo, bool warning)
{
    logMessage(warning ? "BossHandHistoryFeeder (Warning)" : "BossHandHistoryFeeder (Error)",
               vlxDecodeUTF8Lenient(std::string(message) + std::string(handNo), false, nullptr));
}

template <class Name>
int indexOf(const std::vector<Name>& names, const Name& name)
{
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return static_cast<int>(i);
    return -1;
}

} // namespace

// A session file under another name: its first bytes tell. Some are saved
// without the XML declaration and begin with the first hand.
// A file of hands that gave nothing at all (its hands unreadable, bytes
// damaged inside their XML) is the file's error.
BossHandHistoryFeeder::BossHandHistoryFeeder()
    : XmlSiteFeeder({"<?xml", kHandStart}), m_euroSymbol(euroSign()), m_poundSymbol(poundSign())
{
    nothingReadIsAnError();
}

BossHandHistoryFeeder::~BossHandHistoryFeeder() {}

void BossHandHistoryFeeder::restart(const std::string&)
{
    m_consumed = 0;
    m_sessionBytesRead = 0;
}

wxString BossHandHistoryFeeder::readXml()
{
    wxFileOffset length = 0;
    if (!sessionLengthFrom(m_consumed, length))
        return wxString();
    // Only the text not yet taken up is read: up to the end of the last
    // complete hand in what was read, a step at a time.
    wxFileOffset readTo = m_consumed;
    const std::string bytes = sessionSteps(
        m_consumed, length, [](const std::string& read) { return read.rfind(kHandEnd) != std::string::npos; },
        readTo);
    m_sessionBytesRead += static_cast<long long>(bytes.size());
    const size_t lastEnd = bytes.rfind(kHandEnd);
    // A file that no longer grows: a last hand the client never closed is
    // converted as far as it goes, nothing more will come.
    const bool finishTail = m_fileComplete && readTo >= length;
    if (lastEnd == std::string::npos && !finishTail)
        return wxString();
    const size_t complete = lastEnd == std::string::npos ? 0 : lastEnd + kHandEnd.size();
    // Taken up before any hand is converted: a hand is converted once.
    m_consumed += static_cast<long long>(finishTail ? bytes.size() : complete);

    // The pieces up to each hand's end and the hand starts in each, found in
    // one pass over the text's "<" (the starts as offsets in the text, those
    // of piece i from pieceStarts[i]).
    const sv text(bytes.data(), bytes.size());
    std::vector<sv> pieces;
    std::vector<size_t> starts, pieceStarts;
    size_t at = 0;
    pieceStarts.push_back(0);
    for (size_t mark = text.find('<'); mark != sv::npos && mark < complete; mark = text.find('<', mark + 1)) {
        if (xmlsite::markerAt(text, mark, kHandStart)) {
            starts.push_back(mark);
        } else if (xmlsite::markerAt(text, mark, kHandEnd)) {
            pieces.push_back(text.substr(at, mark - at));
            pieceStarts.push_back(starts.size());
            at = mark + kHandEnd.size();
        }
    }
    if (finishTail) {
        sv tail = text.substr(complete);
        tail = tail.substr(0, tail.rfind("</ROOT>"));
        if (tail.find(kHandStart) != sv::npos) {
            logError("XML of the last hand of the file ends without its closing tag: hand #",
                     attribute(tail.substr(tail.rfind(kHandStart)), "ID"), true);
            pieces.push_back(tail);
            for (size_t start = tail.find(kHandStart); start != sv::npos; start = tail.find(kHandStart, start + 1))
                starts.push_back(static_cast<size_t>(tail.data() - text.data()) + start);
            pieceStarts.push_back(starts.size());
        }
    }
    std::string out;
    for (size_t p = 0; p < pieces.size(); ++p) {
        const sv piece = pieces[p];
        const size_t first = pieceStarts[p], count = pieceStarts[p + 1] - first;
        if (count == 0)
            continue;
        // Offsets in the piece.
        const auto startOf = [&](size_t i) { return starts[first + i] - static_cast<size_t>(piece.data() - text.data()); };
        const size_t start = startOf(count - 1);
        // A hand the client never finished (cut by a crash) is followed by
        // the next hand's start: it is skipped, the next one converted.
        for (size_t i = 0; i + 1 < count; ++i) {
            const sv number = attribute(piece.substr(startOf(i), start - startOf(i)), "ID");
            logError("Incomplete XML for hand #", number, false);
            reportSkippedHand(vlxDecodeUTF8Lenient("Incomplete XML for hand #" + std::string(number), false, nullptr));
        }
        std::string why;
        if (!convertHand(piece.substr(start), out, &why))
            reportSkippedHand(vlxDecodeUTF8Lenient(why, false, nullptr));
    }
    return xmlsite::decoded(out);
}

int BossHandHistoryFeeder::seatFromPlayerArr(const wxString& name, const Array<wxString>& names,
                                             const Array<int>& seats) const
{
    for (int i = 0; i < names.getSize() && i < seats.getSize(); ++i)
        if (names.access(i) == name)
            return seats.access(i);
    return -1;
}

wxString BossHandHistoryFeeder::playerFromSeatArr(int seat, const Array<wxString>& names,
                                                  const Array<int>& seats) const
{
    for (int i = 0; i < names.getSize() && i < seats.getSize(); ++i)
        if (seats.access(i) == seat)
            return names.access(i);
    return wxString();
}

namespace {

// What the steps of one hand's conversion share.
struct Hand
{
    sv number;
    std::string currency;
    std::string text;
    // The seated players' names and seats, in the file's order.
    std::vector<std::string> names;
    std::vector<int> seats;
    // The last board dealt, its cards separated by blanks; the cards of an
    // element being read.
    std::string board;
    Cards cards;
    // Why the hand is not converted, once a step fails.
    std::string why;
    bool warning = false;

    bool fail(std::string reason, bool asWarning = false)
    {
        why = std::move(reason);
        warning = asWarning;
        return false;
    }
    std::string unknownKind(sv type) const
    {
        return "Action of a kind the converter does not know (TYPE " + xmlsite::quoted(type) + ") in XML for hand #" +
               std::string(number);
    }
};

// The currency sign of a cash table's amounts.
std::string cashCurrency(sv code, const std::string& euro, const std::string& pound)
{
    if (code == "EUR" || code == "GBP")
        return code == "EUR" ? euro : pound;
    return std::string(lookup(code, {{"TRY", "TL"}, {"SEK", "kr"}, {"CAD", "C$"}}, "$"));
}

// The game line of the hand's start tag, and a tournament's currency line
// (its amounts are chips; its money's currency, which its buy-in and prizes
// are in, goes on a line of its own).
void writeHeader(sv tag, Hand& hand)
{
    const sv kind = attribute(tag, "GAMEKIND");
    const bool tournament = kind == "GAMEKIND_TOURNAMENT" || kind == "GAMEKIND_SITGO";
    std::string table = prv_fixName(attribute(tag, "TABLE"));
    if (kind == "GAMEKIND_SITGO")
        table += " [SNG]";
    std::string game(lookup(attribute(tag, "LIMIT"), {{"NL", "No Limit "}, {"PL", "Pot Limit "}}, "Limit "));
    game += lookup(attribute(tag, "GAME"),
                   {{"GAME_THM", "Hold'em"}, {"GAME_OMAHL", "Omaha Hi/Lo"}, {"GAME_OMA", "Omaha"}},
                   attribute(tag, "GAME"));
    if (tournament) {
        // The tournament number is the session file's: "session4711.xml".
        const sv session = attribute(tag, "SESSION");
        sv number;
        if (session.substr(0, 7) == "session") {
            number = session.substr(7);
            number = number.substr(0, number.find('.'));
        }
        table = "(" + std::string(number) + "), " + table;
    }
    std::string stakes = hand.currency + std::string(attribute(tag, "STAKES"));
    if (!hand.currency.empty())
        replaceAll(stakes, "/", "/" + hand.currency);

    const sv dateText = attribute(tag, "DATE");
    time_t seconds = 0;
    if (!dateText.empty() && dateText.size() < 19 &&
        std::all_of(dateText.begin(), dateText.end(), [](char c) { return c >= '0' && c <= '9'; }))
        seconds = static_cast<time_t>(std::stoll(std::string(dateText)));
    struct tm local = {};
    localtime_r(&seconds, &local);
    char date[64];
    std::snprintf(date, sizeof date, "%02d:%02d:%02d - %04d/%02d/%02d", local.tm_hour, local.tm_min, local.tm_sec,
                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);

    append(hand.text, "BossMedia Game #", hand.number, ": Table ", table, " - ", stakes, " - ", game, " - ", date,
           "\r\n");
    const sv code = attribute(tag, "TABLECURRENCY");
    if (tournament && !code.empty() && code.size() <= 3 &&
        std::all_of(code.begin(), code.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
        append(hand.text, "Table currency: ", code, "\r\n");
}

// The seat lines of the players section; the players are recorded.
void writeSeats(sv players, Hand& hand)
{
    std::vector<sv> items;
    parseActions(players, items, "PLAYER", "</PLAYER>");
    for (sv element : items) {
        const xmlsite::StartTag player(element);
        const sv name = player.attribute("NAME");
        if (name == "UNKNOWN")
            continue;
        int seat = 0;
        xmlsite::number(player.attribute("SEAT"), 1, 10, seat);
        hand.names.push_back(prv_fixName(name));
        append(hand.text, "Seat ", std::to_string(seat), ": ", hand.names.back(), " (", hand.currency,
               player.attribute("AMOUNT"), ")\r\n");
        hand.seats.push_back(seat);
    }
}

// Of two or more big blinds held back, the real one is the first posted by
// a player seated after the small blind (or the button): it goes first, the
// others become dead blinds. The lines are put in at the blind point, after
// the last blind action's line, and the button's name in its line.
void placeBlinds(std::vector<std::string>& held, const std::string& smallBlind, const std::string& button,
                 size_t blindPoint, Hand& hand)
{
    if (held.size() >= 2) {
        const int index = indexOf(hand.names, smallBlind.empty() ? button : smallBlind);
        const int s = index < 0 ? -1 : hand.seats[index];
        bool decided = false;
        for (int i = 0; i < 10 && !decided; ++i) {
            const int at = indexOf(hand.seats, (s + i) % 10 + 1);
            for (size_t k = 0; at >= 0 && k < held.size() && !decided; ++k) {
                if (held[k].substr(0, held[k].find(" posts ")) != hand.names[at])
                    continue;
                std::swap(held[0], held[k]);
                for (size_t other = 1; other < held.size(); ++other)
                    replaceAll(held[other], " big ", " dead ");
                decided = true;
            }
        }
    }
    std::string lines;
    for (const std::string& line : held)
        lines += line;
    hand.text.insert(blindPoint, lines);
    // The button line comes after the blinds: replaced once they are in place.
    const size_t marker = hand.text.find("<<<button>>>");
    if (marker != std::string::npos)
        hand.text.replace(marker, 12, button);
}

// The lines of a board of three, four or five cards; none of another count.
void writeBoard(const Cards& cards, Hand& hand)
{
    hand.board.clear();
    cards.appendTo(hand.board, 0, cards.size());
    std::string& text = hand.text;
    if (cards.size() == 3) {
        append(text, "*** FLOP *** [", hand.board, "]\r\n");
    } else if (cards.size() == 4) {
        text += "*** TURN *** [";
        cards.appendTo(text, 0, 3);
        append(text, "] [", cards[3], "]\r\n");
    } else if (cards.size() == 5) {
        text += "*** RIVER *** [";
        cards.appendTo(text, 0, 4);
        append(text, "] [", cards[4], "]\r\n");
    }
}

// The posts, cards and play of the actions section, in the order of play.
bool writeActions(sv actions, Hand& hand)
{
    std::string& text = hand.text;
    std::vector<std::string> held;
    std::string smallBlind, button;
    size_t blindPoint = text.size();
    bool dealt = false;
    std::vector<sv> items;
    parseActions(actions, items, "ACTION", "</ACTION>");
    // The players whose play the hand holds, and the first action of a kind
    // not known of each other player.
    std::vector<std::string> acted;
    std::vector<std::pair<std::string, sv>> unknownOf;
    for (sv action : items) {
        // The action's own attributes: its cards are elements of their own.
        const xmlsite::StartTag tag(action);
        const sv type = tag.attribute("TYPE");
        const std::string player = prv_fixName(tag.attribute("PLAYER"));
        const sv value = tag.attribute("VALUE");
        const std::string& currency = hand.currency;
        if (isPlay(type))
            acted.push_back(player);
        if (type == "HAND_BLINDS") {
            sv blind = tag.attribute("KIND");
            blind = blind.substr(0, 5) == "HAND_" ? blind.substr(5) : sv();
            const sv name =
                lookup(blind, {{"BB", "big blind"}, {"SB", "small blind"}, {"STB", "straddle"}}, "dead blind");
            std::string line;
            append(line, player, " posts the ", name, " of ", currency, value, "\r\n");
            if (blind == "BB" || name == "dead blind") {
                held.push_back(line);
            } else {
                text += line;
                if (blind == "SB")
                    smallBlind = player;
            }
            blindPoint = text.size();
        } else if (type == "HAND_ANTE") {
            append(text, player, " antes ", currency, value, "\r\n");
        } else if (type == "HAND_DEAL") {
            if (!dealt)
                text += "<<<button>>> is the button\r\n*** HOLE CARDS ***\r\n";
            dealt = true;
            button = player;
            getCards(action, hand.cards);
            if (hand.cards.size() > 0) {
                append(text, "Dealt to ", player, " [");
                hand.cards.appendTo(text, 0, hand.cards.size());
                text += "]\r\n";
            }
        } else if (type == "ACTION_FOLD") {
            append(text, player, " folds\r\n");
        } else if (type == "ACTION_CALL") {
            append(text, player, " calls ", currency, value, "\r\n");
        } else if (type == "ACTION_CHECK") {
            append(text, player, " checks\r\n");
        } else if (type == "ACTION_BET") {
            append(text, player, " bets ", currency, value, "\r\n");
        } else if (type == "ACTION_RAISE") {
            append(text, player, " raises ", currency, value, "\r\n");
        } else if (type == "ACTION_ALLIN") {
            append(text, player, " goes all-in with ", currency, value, "\r\n");
        } else if (type == "HAND_BOARD") {
            getCards(action, hand.cards);
            writeBoard(hand.cards, hand);
        } else if (xmlsite::holdsMoney(value)) {
            // An action of a kind not known that moves money: written
            // without it, the hand would be stored with its money wrong.
            return hand.fail(hand.unknownKind(type));
        } else if (!player.empty()) {
            unknownOf.emplace_back(player, type);
        }
    }
    // An action of a kind not known that stands for a player's only play (a
    // fold written so) would leave him out of the hand.
    for (const auto& [player, type] : unknownOf)
        if (indexOf(acted, player) < 0)
            return hand.fail(hand.unknownKind(type));
    placeBlinds(held, smallBlind, button, blindPoint, hand);
    return true;
}

// The pot line, the board and one line per result of the showdown section.
bool writeSummary(sv results, Hand& hand)
{
    std::string& text = hand.text;
    const xmlsite::StartTag showdown(results);
    append(text, "*** SUMMARY ***\r\nTotal pot ", hand.currency, showdown.attribute("POT"), " | Rake ", hand.currency,
           showdown.attribute("RAKE"), "\r\n");
    if (!hand.board.empty())
        text += "Board: [" + hand.board + "]\r\n";
    std::vector<sv> items;
    parseActions(results, items, "RESULT", "</RESULT");
    if (items.empty())
        return hand.fail("No results found for hand #" + std::string(hand.number), true);
    for (sv result : items) {
        const xmlsite::StartTag tag(result);
        append(text, prv_fixName(tag.attribute("PLAYER")), " won (", hand.currency, tag.attribute("WIN"),
               "), ");
        getCards(result, hand.cards);
        // Two or four shown cards are a hand; any other count is written
        // as a result without cards.
        if (hand.cards.size() == 2 || hand.cards.size() == 4) {
            text += "showed [";
            hand.cards.appendTo(text, 0, hand.cards.size());
            text += "]\r\n";
        } else {
            text += "mucks\r\n";
        }
    }
    text += "\r\n\r\n";
    return true;
}

} // namespace

bool BossHandHistoryFeeder::convertHand(sv text, std::string& out, std::string* why) const
{
    // The hand's own attributes are those of its start tag.
    const sv tag = text.substr(0, text.find('>'));
    Hand hand;
    hand.number = attribute(tag, "ID");
    const sv kind = attribute(tag, "GAMEKIND");
    if (kind != "GAMEKIND_TOURNAMENT" && kind != "GAMEKIND_SITGO")
        hand.currency = cashCurrency(attribute(tag, "TABLECURRENCY"), m_euroSymbol, m_poundSymbol);
    hand.text.reserve(text.size());

    const size_t players = text.find("<PLAYER");
    const size_t actions = text.find("<ACTION");
    const size_t showdown = text.find("<SHOWDOWN");
    // A value that does not read whole refuses the hand, naming its element.
    const std::string unreadable = xmlsite::unreadableValue(text, kRules);
    if (!unreadable.empty()) {
        hand.fail("Hand #" + std::string(hand.number) + " holds " + unreadable);
    } else if (players == sv::npos || actions == sv::npos) {
        hand.fail("Unable to locate player information in XML for hand #" + std::string(hand.number));
    } else if (showdown == sv::npos) {
        hand.fail("Unable to find showdown results in XML for hand #" + std::string(hand.number));
    } else {
        writeHeader(tag, hand);
        writeSeats(text.substr(players, actions > players ? actions - players : 0), hand);
        if (writeActions(text.substr(actions, showdown > actions ? showdown - actions : 0), hand) &&
            writeSummary(text.substr(showdown), hand)) {
            out += hand.text;
            return true;
        }
    }
    logError(hand.why, "", hand.warning);
    if (why)
        *why = hand.why;
    return false;
}
