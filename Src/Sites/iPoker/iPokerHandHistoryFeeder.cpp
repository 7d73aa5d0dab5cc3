#include "Sites/iPoker/iPokerHandHistoryFeeder.h"

#include "Foundation/DateUtil.h"
#include "Foundation/FileUtil.h"
#include "Foundation/Log.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"
#include "Sites/XmlSiteText.h"
#include "Tournaments/CurrencyManager.h"

#include <wx/filefn.h>
#include <wx/log.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

namespace {

using sv = std::string_view;
using xmlsite::attribute;
using xmlsite::between;

const sv kGameStart = "<game ";
const sv kGameEnd = "</game>";
const sv kByteOrderMark = "\xEF\xBB\xBF";
// A cash session is read in steps of this size, and converted this many
// bytes of text at a time, so that a long file is neither held whole nor
// converted in one go.
const wxFileOffset kReadStep = 64 * 1024;
const size_t kBatchBytes = 64 * 1024;

// Raw bytes as text, decoded as the feeder decodes its output.
wxString wx(sv bytes)
{
    return xmlsite::decoded(bytes);
}

// Raw bytes of a text the converter built from raw bytes (one character per
// byte is never the case here: the texts are ASCII or came from UTF-8).
std::string utf8(const wxString& text)
{
    return text.utf8_string();
}

// The text of an element: between "<tag>" and the next "</tag>".
sv element(sv text, sv tag)
{
    return between(text, "<" + std::string(tag) + ">", "</" + std::string(tag) + ">");
}

void replaceAll(std::string& text, sv from, sv to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

bool startsWith(sv text, sv prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

bool contains(sv text, sv part)
{
    return text.find(part) != sv::npos;
}

// Characters of a UTF-8 text (continuation bytes not counted).
size_t characters(sv text)
{
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// A whole number of decimal digits (an optional sign first, blanks around
// it) as a 64-bit value; fallback when the text is not one or does not fit.
long long wholeNumber(sv text, long long fallback)
{
    const sv blanks = " \t\r\n\v\f";
    const size_t from = text.find_first_not_of(blanks);
    if (from == sv::npos)
        return fallback;
    text = text.substr(from, text.find_last_not_of(blanks) - from + 1);
    const bool negative = text[0] == '-';
    if (text[0] == '-' || text[0] == '+')
        text.remove_prefix(1);
    if (text.empty())
        return fallback;
    // The magnitude may reach 2^63 only for a negative number.
    const unsigned long long limit = negative ? 9223372036854775808ULL : 9223372036854775807ULL;
    unsigned long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return fallback;
        const unsigned digit = static_cast<unsigned>(c - '0');
        if (value > (limit - digit) / 10)
            return fallback;
        value = value * 10 + digit;
    }
    return negative ? static_cast<long long>(0 - value) : static_cast<long long>(value);
}

long long wholeNumber(const wxString& text, long long fallback)
{
    return wholeNumber(sv(text.utf8_string()), fallback);
}

// An action's number; one that does not read whole was refused before the
// game was converted.
int actionNumber(sv item)
{
    int number = 0;
    xmlsite::number(attribute(item, "no"), 0, 2147483647, number);
    return number;
}

// Why a game's numbers cannot be read as the file writes them, or "": every
// player's seat (1 to 10) and dealer mark (0 or 1), every action's number,
// every amount whole as an amount (a sum may be "DP"), and no
// attribute written against its tag's name (the element would be passed
// over).
std::string unreadableNumberIn(sv game)
{
    const sv glued = xmlsite::gluedTag(game);
    if (!glued.empty())
        return "an attribute written against its element's name in " + xmlsite::quoted(glued);
    std::vector<sv> items;
    xmlsite::elements(element(game, "players"), items, "player ", "/>");
    for (sv player : items) {
        int value = 0;
        if (xmlsite::hasAttribute(player, "seat") && !xmlsite::number(attribute(player, "seat"), 1, 10, value))
            return xmlsite::unreadableNumber(player, "seat", attribute(player, "seat"));
        if (xmlsite::hasAttribute(player, "dealer") && !xmlsite::number(attribute(player, "dealer"), 0, 1, value))
            return xmlsite::unreadableNumber(player, "dealer", attribute(player, "dealer"));
        for (sv name : {sv("chips"), sv("win"), sv("bet")})
            if (xmlsite::hasAttribute(player, name) && !xmlsite::amountReadsWhole(attribute(player, name)))
                return xmlsite::unreadableNumber(player, name, attribute(player, name));
    }
    items.clear();
    xmlsite::elements(game, items, "action ", "/>");
    for (sv action : items) {
        int value = 0;
        if (!xmlsite::number(attribute(action, "no"), 0, 2147483647, value))
            return xmlsite::unreadableNumber(action, "no", attribute(action, "no"));
        const sv sum = attribute(action, "sum");
        if (xmlsite::hasAttribute(action, "sum") && sum != "DP" && !xmlsite::amountReadsWhole(sum))
            return xmlsite::unreadableNumber(action, "sum", sum);
    }
    return std::string();
}

// Elements in ascending number order; equal numbers (and elements without
// one) keep their order. Each number is read once.
void sortByNumber(std::vector<sv>& items)
{
    std::vector<std::pair<int, sv>> keyed;
    keyed.reserve(items.size());
    for (sv item : items)
        keyed.emplace_back(actionNumber(item), item);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i)
        items[i] = keyed[i].second;
}

// The elements of a round, in ascending number order.
std::vector<sv> numbered(sv text, sv name, sv endMarker)
{
    std::vector<sv> items;
    xmlsite::elements(text, items, name, endMarker);
    sortByNumber(items);
    return items;
}

sv roundText(sv game, int number)
{
    const std::string open = "<round no=\"" + std::to_string(number) + "\">";
    return between(game, open, "</round>");
}

// The betting of a game type, from its words: "NL" (or "SL", a capped no
// limit), "PL" (or "LP"), "L", spelled out ("No limit", "Pot limit") or in
// Russian ("БЛ", "ПЛ", "Л"); empty when the type names none the reader knows.
std::string betting(sv type)
{
    std::string padded = " " + std::string(type) + " ";
    for (char& c : padded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    const sv text = padded;
    if (contains(text, " nl ") || contains(text, " sl ") || contains(text, " no limit ") ||
        contains(text, " \xD0\x91\xD0\x9B "))
        return "NL";
    if (contains(text, " pl ") || contains(text, " lp ") || contains(text, " pot limit ") ||
        contains(text, " \xD0\x9F\xD0\x9B "))
        return "PL";
    if (contains(text, " l ") || contains(text, " limit ") || contains(text, " \xD0\x9B "))
        return "L";
    return std::string();
}

std::string gameLabel(sv type)
{
    // A label whose betting is not known is not guessed: the game is refused
    // with it.
    const std::string kind = betting(type);
    if (startsWith(type, "Holdem") && !kind.empty())
        return "Texas Hold'em  " + kind + " ";
    if (startsWith(type, "Omaha") && !kind.empty())
        return std::string("Omaha ") + (contains(type, " Hi-Lo ") ? " Hi-Lo " : "") + " " + kind + " ";
    if (startsWith(type, "LH "))
        return "Texas Hold'em L ";
    if (startsWith(type, "NLH "))
        return "Texas Hold'em NL ";
    if (startsWith(type, "PLH "))
        return "Texas Hold'em PL ";
    return "GAMETYPE: " + std::string(type);
}

std::string stripped(sv text)
{
    const size_t from = text.find_first_not_of(" \t\r\n");
    if (from == sv::npos)
        return std::string();
    const size_t to = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(from, to - from + 1));
}

// Where the next XML declaration "<?xml" starts at or after from; npos for
// none. Its "?" is looked for: XML has a "<" at every tag, a "?" seldom.
size_t declaration(sv text, size_t from)
{
    for (size_t at = text.find("?xml", from + 1); at != sv::npos; at = text.find("?xml", at + 1))
        if (text[at - 1] == '<')
            return at - 1;
    return sv::npos;
}

bool blankOnly(sv text)
{
    if (startsWith(text, kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    return text.find_first_not_of(" \t\r\n") == sv::npos;
}

std::string localNow()
{
    return utf8(wxDateTime::Now().Format("%Y%m%d%H%M%S"));
}

} // namespace

wxString prvFixWilliamHillDate(const wxString& date, const wxString& gameCode)
{
    const wxString d = wxReplace(date, "(UK): ", "");
    if (d.length() < 6 || d[2] != '/' || d[5] != '/')
        return d;
    const wxString a = d.Mid(0, 2);
    const wxString b = d.Mid(3, 2);
    const wxString y = d.Mid(6, 4);
    const int blank = wxFindReverse(d, " ");
    const wxString t = blank < 0 ? wxString() : d.Mid(blank + 1);
    // Codes beyond 32 bits are compared as what they are: later, day first.
    const bool dayFirst = gameCode.empty() || wholeNumber(gameCode, 0) > 1501102520LL;
    return dayFirst ? wxString::Format("%s-%s-%s %s", y, b, a, t) : wxString::Format("%s-%s-%s %s", y, a, b, t);
}

wxString prvFixDate(const wxString& date)
{
    const wxString d = wxReplace(date, ".", ":");
    return d.Contains("/") ? prvFixWilliamHillDate(d, wxString()) : d;
}

namespace {

// The amount rule on the text's digits, "." and "," (whatever encoding the
// rest of the text is in).
double amountOfDigits(std::string n)
{
    size_t length = n.size();
    if (length > 2) {
        if (n[length - 2] == ',' || n[length - 2] == '.') {
            n += '0';
            ++length;
        }
        const char mark = n[length - 3];
        const auto drop = [&n](char c) { n.erase(std::remove(n.begin(), n.end(), c), n.end()); };
        if (mark == ',') {
            drop('.');
            std::replace(n.begin(), n.end(), ',', '.');
        } else if (mark == '.') {
            drop(',');
        } else {
            drop('.');
            drop(',');
        }
    }
    // Digits with at most one ".": the reader's double (both round
    // correctly), moved from zero as wxGetAsDouble moves it. Other forms go
    // its way.
    double value = 0;
    const char* const end = n.data() + n.size();
    const std::from_chars_result read = std::from_chars(n.data(), end, value);
    if (!n.empty() && read.ec == std::errc() && read.ptr == end && std::isfinite(value))
        return value + 1e-10;
    return wxGetAsDouble(wxString::FromAscii(n.c_str()), 0.0);
}

bool amountChar(wxUniChar c)
{
    return (c >= '0' && c <= '9') || c == '.' || c == ',';
}

bool amountByte(char c)
{
    return (c >= '0' && c <= '9') || c == '.' || c == ',';
}

} // namespace

double prvConvertCurrencyToDollars(const wxString& amount)
{
    std::string n;
    for (wxUniChar c : amount)
        if (amountChar(c))
            n += static_cast<char>(c.GetValue());
    return amountOfDigits(n);
}

namespace {

double amountOf(sv text)
{
    std::string n;
    for (char c : text)
        if (amountByte(c))
            n += c;
    return amountOfDigits(n);
}

// What a player put in by the game's actions: posts and antes, then on each
// street every action's sum, a "Raise (NF)" (type 23) giving the player's
// total on that street. The pre-flop is rounds 0 and 1.
double putInByActions(sv game, sv player)
{
    double total = 0;
    double street = 0;
    for (int n = 0; n <= 4; ++n) {
        if (n >= 2) {
            total += street;
            street = 0;
        }
        for (sv action : numbered(roundText(game, n), "action", "/>")) {
            const sv sum = attribute(action, "sum");
            if (attribute(action, "player") != player || sum == "DP")
                continue;
            const sv type = attribute(action, "type");
            const double value = amountOf(sum);
            if (type == "15")
                total += value;
            else if (type == "23")
                street = value;
            else
                street += value;
        }
    }
    return total + street;
}

// Whether an action that the converter has no line for moves money: the
// text would leave it out. Types 8 and 9, which the client writes for a
// player sitting out or coming back, are passed over on purpose.
bool unknownMovesMoney(sv action)
{
    const sv type = attribute(action, "type");
    const sv sum = attribute(action, "sum");
    return type != "8" && type != "9" && sum != "DP" && xmlsite::holdsMoney(sum);
}

// Every action's sum of a player added up, as the client adds them for the
// player's bet.
double sumOfActions(sv game, sv player)
{
    double total = 0;
    for (int n = 0; n <= 4; ++n)
        for (sv action : numbered(roundText(game, n), "action", "/>"))
            if (attribute(action, "player") == player && attribute(action, "sum") != "DP")
                total += amountOf(attribute(action, "sum"));
    return total;
}

} // namespace

struct iPokerHandHistoryFeeder::Session
{
    std::string head;
    std::string gameType;
    std::string table;
    std::string startDate;
    std::string symbol;
    std::string zero;
    std::string hero;
    std::string tournamentName;
    std::string stakes;
    std::string label;
    std::string totalBuyin;
    std::string buyin;
    std::string place;
    std::string win;
    std::string sessionCode;
    // Newer clients return an uncalled bet apart: it stays in the player's
    // bet but not in the win.
    bool uncalledReturned = false;
    bool tournament() const { return !tournamentName.empty(); }
};

// A file of games that gave nothing at all (its games unreadable, bytes
// damaged inside their XML) is the file's error.
iPokerHandHistoryFeeder::iPokerHandHistoryFeeder()
    : XmlSiteFeeder({"<?xml", "<session", "<ipoints>", "<ipoints />", "<mode>real</mode>"}),
      m_euroSymbol(euroSign()), m_poundSymbol(poundSign())
{
    nothingReadIsAnError();
}

iPokerHandHistoryFeeder::~iPokerHandHistoryFeeder() {}

void iPokerHandHistoryFeeder::restart(const std::string& head)
{
    m_realMoney = head.find(">fun</") == std::string::npos;
    m_gameOffset = 0;
    m_gamesStart = 0;
    m_sessionBytesRead = 0;
}

wxString iPokerHandHistoryFeeder::readXml()
{
    wxFileOffset length = 0;
    if (!sessionLength(length))
        return wxString();
    lengthTaken();
    const auto readAt = [this](wxFileOffset from, wxFileOffset to) {
        std::string bytes(to > from ? static_cast<size_t>(to - from) : 0, '\0');
        bytes.resize(sessionRead(from, bytes.data(), bytes.size()));
        m_sessionBytesRead += static_cast<long long>(bytes.size());
        return bytes;
    };
    wxDateTime fileTime = wxDateTime::Now();
    const time_t modified = wxFileModificationTime(m_fileName);
    if (modified != static_cast<time_t>(-1))
        fileTime = wxDateTime(modified);

    // One document whose head is as it was: only what follows the games
    // taken is read. Anything else (a rewritten file, a second document)
    // reads the whole file again.
    const wxFileOffset resume = static_cast<wxFileOffset>(m_gamesStart + m_gameOffset);
    if (m_gamesStart > 0 && length >= resume && readAt(0, static_cast<wxFileOffset>(m_gamesStart)) == m_fileHead) {
        // A cash session is read a step at a time, until what was read holds
        // a whole game; a tournament's whole rest is read, as its summary
        // counts every game of the read.
        std::string fresh;
        wxFileOffset end = resume;
        while (end < length) {
            const wxFileOffset step = m_tournament ? length - end : std::min<wxFileOffset>(kReadStep, length - end);
            const std::string more = readAt(end, end + step);
            if (more.empty())
                break;
            fresh += more;
            end += static_cast<wxFileOffset>(more.size());
            const size_t start = fresh.find(kGameStart);
            if (start != std::string::npos && fresh.find(kGameEnd, start) != std::string::npos)
                break;
        }
        if (declaration(fresh, 0) == sv::npos) {
            m_rebuyOrAddon = false;
            size_t taken = 0;
            std::string summary;
            const std::string converted = convertDocument(m_head, fresh, fileTime, m_fileComplete && end >= length,
                                                          taken, summary, kBatchBytes);
            m_gameOffset += taken;
            m_moreGames = m_moreGames || end < length;
            positionAfterRead(end);
            return xmlsite::decoded(summary + converted);
        }
    }
    // The whole file: every document's head is needed for its games (read
    // into a buffer that is not cleared first: it may be long).
    const size_t size = length > 0 ? static_cast<size_t>(length) : 0;
    std::unique_ptr<char[]> whole(new char[size + 1]);
    const size_t got = sessionRead(0, whole.get(), size);
    m_sessionBytesRead += static_cast<long long>(got);
    const std::string converted = convertText(sv(whole.get(), got), fileTime, m_fileComplete, kBatchBytes);
    positionAfterRead(static_cast<wxFileOffset>(got));
    return xmlsite::decoded(converted);
}

void iPokerHandHistoryFeeder::positionAfterRead(wxFileOffset readEnd)
{
    // Games left for a later read: the file stays open at the first of them,
    // so that the text feeder asks again once it has fed what it holds.
    // Otherwise it stays where the read ended, not at the file's end: what
    // the client appended meanwhile is read next, not taken as read (the
    // last game of a session would never come).
    if (m_moreGames && m_gamesStart > 0)
        sessionSeek(static_cast<wxFileOffset>(m_gamesStart + m_gameOffset));
    else
        sessionSeek(readEnd);
}

std::string iPokerHandHistoryFeeder::convertText(sv text, const wxDateTime& fileTime, bool finished)
{
    return convertText(text, fileTime, finished, 0);
}

std::string iPokerHandHistoryFeeder::convertText(sv text, const wxDateTime& fileTime, bool finished, size_t batch)
{
    const char* const begin = text.data();
    if (startsWith(text, kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());

    // The documents of the file; blanks before the first declaration are
    // not a document.
    std::vector<sv> pieces;
    for (size_t at = 0;;) {
        const size_t mark = declaration(text, at);
        const size_t end = mark == sv::npos ? text.size() : mark;
        if (end > at)
            pieces.push_back(text.substr(at, end - at));
        if (mark == sv::npos)
            break;
        at = mark + 5;
    }
    while (pieces.size() >= 2 && blankOnly(pieces.front()))
        pieces.erase(pieces.begin());
    const bool several = pieces.size() >= 2;

    m_rebuyOrAddon = false;
    m_gamesStart = 0;
    m_moreGames = false;
    std::string result;
    for (sv piece : pieces) {
        const size_t gameStart = piece.find(kGameStart);
        if (gameStart == sv::npos) {
            if (several)
                continue;
            return std::string();
        }
        const sv games = piece.substr(gameStart);
        if (several || m_gameOffset > games.size())
            m_gameOffset = 0;
        if (!several) {
            // One document: later reads need only the head and what follows
            // the games taken.
            m_gamesStart = static_cast<size_t>(games.data() - begin);
            m_fileHead = std::string(begin, m_gamesStart);
            m_head = std::string(piece.substr(0, gameStart));
        }
        size_t taken = 0;
        std::string summary;
        result += convertDocument(piece.substr(0, gameStart), games.substr(m_gameOffset), fileTime, finished, taken,
                                  summary, several ? 0 : batch);
        // A read begins with the summary of its last tournament document.
        if (!summary.empty())
            result = summary + result;
        // The next read starts just after the last complete game: a game the
        // client is still writing is converted once it is complete.
        m_gameOffset += taken;
    }
    return result;
}

std::string iPokerHandHistoryFeeder::convertDocument(sv headText, sv fresh, const wxDateTime& fileTime, bool finished,
                                                     size_t& taken, std::string& summary, size_t batch)
{
    Session session;
    session.head = std::string(headText);
    const sv head = session.head;
    session.gameType = std::string(element(head, "gametype"));
    session.table = std::string(element(head, "tablename"));
    session.startDate = utf8(prvFixDate(wx(element(head, "startdate"))));
    sv currency = element(head, "tablecurrency");
    if (currency.empty())
        currency = element(head, "currency");
    session.symbol = currency == "GBP" ? m_poundSymbol : currency == "EUR" ? m_euroSymbol : "$";
    session.zero = session.symbol + "0.00";
    session.hero = std::string(element(head, "nickname"));
    session.tournamentName = std::string(element(head, "tournamentname"));
    session.uncalledReturned = contains(head, "<uncalled_bet_enabled>true</uncalled_bet_enabled>");

    // Euro tables may carry a 16-character code after the name.
    if (session.symbol == m_euroSymbol) {
        const size_t blank = session.table.rfind(' ');
        if (blank != std::string::npos && characters(sv(session.table).substr(blank + 1)) == 16)
            session.table.resize(blank);
    }
    if (session.tournament()) {
        session.gameType += " ";
    } else if (contains(session.gameType, "Ante")) {
        const size_t ante = session.gameType.find(" Ante ");
        session.gameType = ante == std::string::npos ? std::string() : session.gameType.substr(0, ante);
    }
    if (!session.tournament()) {
        const size_t blank = session.gameType.rfind(' ');
        session.stakes = blank == std::string::npos ? std::string() : session.gameType.substr(blank + 1);
    }
    session.label = gameLabel(session.gameType);

    if (session.tournament()) {
        session.totalBuyin = stripped(element(head, "totalbuyin"));
        session.buyin = std::string(element(head, "buyin"));
        session.place = std::string(element(head, "place"));
        session.win = std::string(element(head, "win"));
        wxString code = wx(attribute(head, "sessioncode"));
        if (code.StartsWith("-"))
            formatAsUnsignedIntString(code);
        if (code.empty() || code == "0") {
            if (m_substituteCode.empty()) {
                // The session's start, so that every import of the file
                // files its summary under the same tournament.
                const wxDateTime started = wxParseDate(wx(session.startDate), false);
                m_substituteCode = started.IsValid() && vlxDateReadsWhole(wx(session.startDate))
                                       ? utf8(started.Format("%Y%m%d%H%M%S"))
                                       : localNow();
            }
            code = wx(m_substituteCode);
        }
        session.sessionCode = utf8(code);
        if (!session.table.empty())
            session.table += ", " + session.sessionCode;
        else
            session.table = session.tournamentName + ", " + session.sessionCode;
        // A buy-in without a fee gets a zero fee in its own currency:
        // the first character, whole (a euro sign is three bytes).
        if (!contains(session.buyin, "+"))
            session.buyin += "+" + utf8(wx(session.buyin).Left(1)) + "0";
    } else {
        const size_t comma = session.table.find(',');
        if (comma != std::string::npos)
            session.table.resize(comma);
    }
    if (session.table.empty())
        session.table = "iPoker Table " + localNow();

    if (contains(session.stakes, "/")) {
        const Array<wxString> parts = wxTokenize(wx(session.stakes), "/", false);
        if (parts.getSize() == 2) {
            const wxString symbol = wx(session.symbol);
            std::string stakes = utf8(wxFormatMoney(prvConvertCurrencyToDollars(parts.access(0)), 2, false, symbol)) +
                                 "/" +
                                 utf8(wxFormatMoney(prvConvertCurrencyToDollars(parts.access(1)), 2, false, symbol));
            replaceAll(stakes, ".00", "");
            session.stakes = stakes;
        }
    }

    m_tournament = session.tournament();
    if (m_tournament)
        batch = 0;
    m_moreGames = false;
    std::string converted;
    size_t at = 0;
    for (;;) {
        if (batch > 0 && converted.size() >= batch) {
            // The rest waits for the next read: a long session is converted
            // and fed a part at a time.
            m_moreGames = fresh.find(kGameStart, at) != sv::npos;
            break;
        }
        const size_t start = fresh.find(kGameStart, at);
        if (start == sv::npos)
            break;
        const size_t end = fresh.find(kGameEnd, start);
        if (end == sv::npos)
            break;
        at = end + kGameEnd.size();
        taken = at;
        // A game the client never finished (cut by a crash) is followed by
        // the next game's start: it is skipped, the next one converted.
        size_t last = start;
        for (size_t next = fresh.find(kGameStart, start + 1); next < end; next = fresh.find(kGameStart, next + 1)) {
            const sv cut = fresh.substr(last, next - last);
            const wxString text =
                "Incomplete XML for game #" + wx(attribute(cut.substr(0, cut.find('>')), "gamecode"));
            logMessage("iPokerHandHistoryFeeder (Error)", text);
            reportSkippedHand(text);
            last = next;
        }
        convertGame(fresh.substr(last, at - last), session, fileTime, converted);
    }
    // A file that no longer grows: nothing more will come of a last game the
    // client never closed. Files saved from a session may lack only the
    // closing tags, after the game's last round: that game is whole and
    // converted. One that ends anywhere else was cut off (some of its
    // players or bets are missing): it is not stored.
    const size_t open = fresh.find(kGameStart, at);
    if (finished && !m_moreGames && open != sv::npos) {
        const sv rest = fresh.substr(open);
        const size_t end = rest.find_last_not_of(" \t\r\n");
        const bool afterRound = end != sv::npos && end + 1 >= 8 && rest.substr(end + 1 - 8, 8) == "</round>";
        const wxString number = wx(attribute(rest.substr(0, rest.find('>')), "gamecode"));
        if (afterRound) {
            logMessage("iPokerHandHistoryFeeder (Warning)",
                       "XML of the last game of the file ends without its closing tag: game #" + number);
            convertGame(rest, session, fileTime, converted);
        } else {
            const wxString text = "The file ends inside the XML of game #" + number;
            logMessage("iPokerHandHistoryFeeder (Warning)", text);
            reportSkippedHand(text);
        }
        taken = fresh.size();
    }
    if (session.tournament())
        summary = tournamentSummary(session);
    return converted;
}

std::string iPokerHandHistoryFeeder::money(double value, const Session& session) const
{
    // As wxFormatMoney writes it, the sign before the symbol.
    std::string digits;
    vlxAppendNumber(digits, value, 2, true);
    if (!digits.empty() && digits[0] == '-')
        return "-" + session.symbol + digits.substr(1);
    return session.symbol + digits;
}

void iPokerHandHistoryFeeder::convertGame(sv game, Session& session, const wxDateTime& fileTime, std::string& out)
{
    const sv code = attribute(game, "gamecode");
    const wxString rawDate = wx(element(game, "startdate"));
    wxString date = rawDate.Contains("(UK)") ? prvFixWilliamHillDate(rawDate, wx(code)) : prvFixDate(rawDate);
    if (date.length() <= 9)
        date = wxString::Format("%4d/%02d/%02d ", fileTime.GetYear(), fileTime.GetMonth() + 1, fileTime.GetDay()) +
               date;
    if (!m_realMoney && !startsWith(session.table, "(Fun) ") && !startsWith(session.table, "(FUN) "))
        session.table = "(Fun) " + session.table;

    std::string text;
    text.reserve(game.size());
    text += "GAME #" + std::string(code) + ": " + session.label + session.stakes +
            (session.tournament() ? " Tournament" : "") + " " + utf8(date) + "\n";
    text += "Table " + session.table;
    if (session.tournament())
        text += " (Tournament: " + session.tournamentName + " Buy-In: " + session.buyin + ")";
    text += "\n";

    const std::string unreadable = unreadableNumberIn(game);
    if (!unreadable.empty()) {
        reportSkippedHand("Game #" + wx(code) + " holds " + wx(unreadable));
        return;
    }

    // Seats.
    std::set<std::string> allInCandidates;
    std::vector<std::string> winLines;
    std::vector<std::string> showLines;
    double totalWon = 0;
    double totalBet = 0;
    bool heroWon = false;
    int players = 0;
    struct Seat
    {
        sv name, seat, chips, dealer, addon, rebuy;
        double won, paid;
    };
    std::vector<Seat> seats;
    std::vector<sv> items;
    xmlsite::elements(element(game, "players"), items, "player ", "/>");
    for (sv player : items) {
        const Seat s{attribute(player, "name"),  attribute(player, "seat"),  attribute(player, "chips"),
                     attribute(player, "dealer"), attribute(player, "addon"), attribute(player, "rebuy"),
                     amountOf(attribute(player, "win")), amountOf(attribute(player, "bet"))};
        if (s.chips == attribute(player, "bet"))
            allInCandidates.insert(std::string(s.name));
        if (!s.rebuy.empty() || !s.addon.empty())
            m_rebuyOrAddon = true;
        if (!s.name.empty())
            seats.push_back(s);
    }
    // Newer clients pay an uncalled bet back apart from the win; the text
    // form counts it in the win, as the older clients wrote it, so that it
    // is neither lost from the pot nor taken for rake.
    if (session.uncalledReturned && seats.size() >= 2) {
        auto top = seats.begin();
        double second = 0;
        for (auto it = seats.begin() + 1; it != seats.end(); ++it) {
            if (it->paid > top->paid) {
                second = top->paid;
                top = it;
            } else {
                second = std::max(second, it->paid);
            }
        }
        if (top == seats.begin())
            for (auto it = seats.begin() + 1; it != seats.end(); ++it)
                second = std::max(second, it->paid);
        // The client writes the total of a raise that went uncalled as the
        // player's earlier money on the street plus the raise's own total (a
        // small blind of 2.50 raising to 15.00 is written 17.50): what the
        // actions put in is the total then.
        const double acted = putInByActions(game, top->name);
        if (acted > 0.001 && acted < top->paid - 0.001)
            top->paid = std::max(acted, second);
        if (top->paid - second > 0.001)
            top->won += top->paid - second;
    }
    // A blind who goes on with a "Raise (NF)" has his blind counted twice in
    // his bet when the client adds up the sums (a small blind of 0.01 raising
    // to 0.04 is written 0.05): the actions' total is the bet then, and the
    // difference is no rake.
    for (Seat& s : seats) {
        const double acted = putInByActions(game, s.name);
        if (acted > 0.001 && s.paid - acted > 0.001 && std::fabs(s.paid - sumOfActions(game, s.name)) < 0.001)
            s.paid = acted;
    }
    for (const Seat& s : seats) {
        const std::string wonText = money(s.won, session);
        if (wonText != session.zero) {
            winLines.push_back(std::string(s.name) + ": wins " + wonText);
            totalWon += s.won;
            if (s.name == session.hero)
                heroWon = true;
        }
        if (money(s.paid, session) != session.zero)
            totalBet += s.paid;
        std::string chipsText(s.chips);
        const double stack = amountOf(s.chips);
        if (s.paid > stack || stack < 0.001)
            chipsText = s.paid > 0.001 ? money(s.paid, session) : session.symbol + "1";
        // Read whole before the game was converted (leading zeros as the number).
        int seatNumber = 0;
        const std::string seat = xmlsite::number(s.seat, 1, 10, seatNumber) ? std::to_string(seatNumber)
                                                                              : std::string(s.seat);
        text += "Seat " + seat + ": " + std::string(s.name) + " (" +
                money(amountOf(chipsText), session) + " in chips)";
        if (s.rebuy == "1")
            text += " (REBUY)";
        if (s.addon == "1")
            text += " (ADDON)";
        if (s.dealer == "1")
            text += " DEALER";
        text += "\n";
        ++players;
    }
    if (players < 2) {
        reportSkippedHand("Game #" + wx(code) + " has fewer than two players");
        return;
    }
    // A game the text reader does not know (stud, with its bring-in) is
    // refused there as a game not supported, whatever actions it holds.
    const bool knownGame = !startsWith(session.label, "GAMETYPE: ");
    // The players whose play the game holds, and the first action of a kind
    // not known of each.
    std::set<sv> acted;
    std::vector<sv> unknownActions;
    const auto refuseUnknown = [&](sv action) {
        reportSkippedHand("Game #" + wx(code) + " holds an action of a kind the converter does not know (type " +
                          wx(xmlsite::quoted(attribute(action, "type"))) + ")");
    };

    // Double Up tables carry the player count of the first game seen there.
    if (contains(text, "Double Up,")) {
        const std::string key(between(text, "Double Up, ", ","));
        const auto entry = m_doubleUpPlayers.emplace(key, players).first;
        replaceAll(text, "Double Up,", "Double Up {*" + std::to_string(entry->second) + "},");
    }

    // Blinds and antes. A second big blind larger than the first (a player
    // posting the small and the big blind at once) is already in that
    // player's bet: its dead part is in the pot, not rake.
    for (sv action : numbered(roundText(game, 0), "action", "/>")) {
        const sv type = attribute(action, "type");
        const char* kind = type == "1" ? "SB" : type == "2" ? "BB" : type == "15" ? "Ante" : nullptr;
        if (kind == nullptr && knownGame && unknownMovesMoney(action)) {
            refuseUnknown(action);
            return;
        }
        if (kind == nullptr) {
            if (type != "8" && type != "9")
                unknownActions.push_back(action);
            continue;
        }
        acted.insert(attribute(action, "player"));
        const double sum = amountOf(attribute(action, "sum"));
        text += std::string(attribute(action, "player")) + ": Post " + kind + " " + money(sum, session) + "\n";
    }
    text += "*** HOLE CARDS ***\n";

    std::vector<sv> streets[5];
    for (int n = 1; n <= 4; ++n)
        streets[n] = numbered(roundText(game, n), "action", "/>");
    int folds = 0;
    for (int n = 1; n <= 4; ++n) {
        std::vector<sv> cards;
        xmlsite::elements(roundText(game, n), cards, "cards", "/cards");
        for (sv item : cards) {
            const sv shown = between(item, "\">", "<");
            if (shown.empty() || shown[0] == 'X')
                continue;
            const std::string player(attribute(item, "player"));
            if (n == 2)
                text += "*** FLOP *** [" + std::string(shown) + "]\n";
            else if (n == 3)
                text += "*** TURN *** [" + std::string(shown) + "]\n";
            else if (n == 4)
                text += "*** RIVER *** [" + std::string(shown) + "]\n";
            else if (player != session.hero)
                showLines.push_back(player + ": Shows [" + std::string(shown) + "]");
            else {
                text += "Dealt to " + player + " [" + std::string(shown) + "]\n";
                showLines.push_back(player + (heroWon ? ": Shows [" : ": Mucks [") + std::string(shown) + "]");
            }
        }
        const std::vector<sv>& actions = streets[n];
        for (size_t i = 0; i < actions.size(); ++i) {
            const sv action = actions[i];
            const sv sum = attribute(action, "sum");
            if (sum == "DP")
                continue;
            const sv player = attribute(action, "player");
            const auto amount = [&] { return money(amountOf(sum), session); };
            std::string what;
            // A type that does not read whole is of no kind the converter
            // knows.
            int type = -1;
            xmlsite::number(attribute(action, "type"), 0, 2147483647, type);
            switch (type) {
            case 0:
            case 3:
            case 4:
            case 5:
            case 6:
            case 7:
            case 23:
                acted.insert(player);
                break;
            case 8:
            case 9:
                break;
            default:
                unknownActions.push_back(action);
                break;
            }
            switch (type) {
            case 0:
                what = "Fold";
                ++folds;
                if (player == session.hero) {
                    const std::string mucks = session.hero + ": Mucks";
                    const auto line = std::find_if(showLines.begin(), showLines.end(),
                                                   [&](const std::string& l) { return startsWith(l, mucks); });
                    if (line != showLines.end())
                        showLines.erase(line);
                }
                break;
            case 3:
                what = "Call " + amount();
                break;
            case 4:
                what = "Check";
                break;
            case 5:
                what = "Bet " + amount();
                break;
            case 6:
                what = "Raise " + amount();
                break;
            case 7:
                what = "Allin " + amount();
                break;
            case 23: {
                // All-in when the player put in the whole stack and acts no
                // more in the hand.
                bool allIn = allInCandidates.count(std::string(player)) > 0;
                if (allIn) {
                    std::vector<sv> later;
                    for (int m = n; m <= 4; ++m)
                        later.insert(later.end(), streets[m].begin(), streets[m].end());
                    sortByNumber(later);
                    const auto self = std::find_if(later.begin(), later.end(),
                                                   [&](sv a) { return a.data() == action.data(); });
                    for (auto it = self == later.end() ? later.end() : self + 1; it != later.end() && allIn; ++it)
                        allIn = attribute(*it, "player") != player;
                }
                what = std::string("Raise (NF) ") + (allIn ? "Allin " : "") + amount();
                break;
            }
            default:
                if (knownGame && unknownMovesMoney(action)) {
                    refuseUnknown(action);
                    return;
                }
                break;
            }
            text += std::string(player) + ": " + what + "\n";
        }
    }
    // An action of a kind not known that stands for a player's only play (a
    // fold written so) would leave him out of the game.
    if (knownGame)
        for (sv action : unknownActions)
            if (acted.count(attribute(action, "player")) == 0) {
                refuseUnknown(action);
                return;
            }

    text += "*** SUMMARY ***\n";
    text += "Total pot " + money(totalWon, session) + " Rake " +
            money(session.tournament() ? 0.0 : totalBet - totalWon, session) + "\n";
    const bool uncontested = players - folds <= 1;
    for (std::string line : showLines) {
        if (uncontested)
            replaceAll(line, "Shows", "Mucks");
        text += line + "\n";
    }
    for (const std::string& line : winLines)
        text += line + "\n";
    if (winLines.empty())
        text += "Error: No winner found in hand #" + std::string(code) + "\n";
    text += "\n";
    out += text;
}

std::string iPokerHandHistoryFeeder::tournamentSummary(const Session& session) const
{
    std::string started = session.startDate;
    std::replace(started.begin(), started.end(), '-', '/');

    std::string buyin = session.buyin;
    std::string totalBuyin = session.totalBuyin;
    std::string win = session.win;
    const bool italian = startsWith(totalBuyin, "Iscriviti") || contains(session.tournamentName, "Gioc");
    if (italian) {
        std::string text = totalBuyin.empty() || totalBuyin == "N/D" ? buyin
                                                                      : std::string(between(totalBuyin, "[ ", " ]"));
        if (!contains(text, "(")) {
            const size_t blank = text.rfind(' ');
            if (blank != std::string::npos)
                text.resize(blank);
            text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
        } else {
            text = std::string(between(sv(text).substr(text.rfind('(')), "(", ")"));
        }
        buyin = text;
    }
    const size_t plus = buyin.find('+');
    const sv buyinPart = plus == std::string::npos ? sv() : sv(buyin).substr(0, plus);
    const sv feePart = plus == std::string::npos ? sv() : sv(buyin).substr(plus + 1);
    double buyinValue = amountOf(buyinPart);
    // A fee in several parts ("$0.67+$0.07+$0.26") is their sum.
    double feeValue = 0;
    for (sv rest = feePart;;) {
        const size_t next = rest.find('+');
        feeValue += amountOf(rest.substr(0, next));
        if (next == sv::npos)
            break;
        rest.remove_prefix(next + 1);
    }
    // Tournaments paid in points ("pt 100", "Pts 11.00+Pts 0.00").
    if (startsWith(buyin, "pt ") || startsWith(buyin, "Pts ") || startsWith(buyin, "Poker Points"))
        buyinValue = feeValue = 0;
    if (italian) {
        totalBuyin = money(buyinValue + feeValue, session);
        win = money(amountOf(win), session);
    }

    std::string rebuys = "0";
    if (!m_rebuyOrAddon && !totalBuyin.empty()) {
        const double total = amountOf(totalBuyin);
        const double paid = buyinValue + feeValue;
        // A free buy-in cannot price a rebuy: none are counted.
        if (total - paid > 0.001 && paid > 0.001 && buyinValue > 0.001)
            rebuys = std::to_string(static_cast<int>(std::lround((total - paid) / buyinValue)));
    }

    std::string text = "iPoker Tournament Summary\n";
    text += "Tournament #: " + session.sessionCode + "\n";
    text += "Started: " + started + "\n";
    text += "Finished: " + started + "\n";
    text += "Buyin: " + money(buyinValue, session) + "\n";
    text += "Fee: " + money(feeValue, session) + "\n";
    if (utf8(wx(session.head).Lower()).find("omaha") != std::string::npos)
        text += "Game: Omaha\n";
    text += "Tourney Type: " + std::string(contains(session.gameType, "NL") ? "No Limit" : "Limit") + "\n";
    text += "\n";
    text += "Place: " + session.place + ", Player: " + session.hero + ", Won: " + win;
    text += m_rebuyOrAddon ? std::string(",") : ", Rebuys: " + rebuys + ",";
    text += "\n\n";
    return text;
}
