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
#include <array>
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

// Every number the converter reads, as the client writes it: seats 1 to 10,
// the dealer mark 0 or 1, the order of every action, and amounts with the
// client's signs and marks ("$1,234.50", "1,50", "RSD9"; a sum may be "DP").
const xmlsite::AttributeRule kRules[] = {
    {.element = "player", .attribute = "seat", .least = 1, .most = 10},
    {.element = "player", .attribute = "dealer", .least = 0, .most = 1},
    {.element = "player", .attribute = "chips", .form = xmlsite::Form::Amount},
    {.element = "player", .attribute = "win", .form = xmlsite::Form::Amount},
    {.element = "player", .attribute = "bet", .form = xmlsite::Form::Amount},
    {.element = "action", .attribute = "no", .least = 0, .most = 2147483647, .required = true},
    {.element = "action", .attribute = "sum", .form = xmlsite::Form::Amount, .also = "DP"},
};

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
    const wxString d = wxReplace(date, wxS("(UK): "), wxString());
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
    const wxString d = wxReplace(date, wxS("."), wxS(":"));
    return d.Contains(wxS("/")) ? prvFixWilliamHillDate(d, wxString()) : d;
}

namespace {

// The amount rule on the text's digits, "." and "," (whatever encoding the
// rest of the text is in).
double amountOfDigits(std::string& n)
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
    // its way. Up to fifteen digits make an integer that one division by a
    // power of ten scales: exact below 2^53, so the quotient is the same
    // correctly rounded double, without the reader.
    static const double scale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    unsigned long long digits = 0;
    int count = 0, decimals = 0;
    bool point = false, plain = true;
    for (const char c : n) {
        if (c >= '0' && c <= '9' && count < 15) {
            digits = digits * 10 + static_cast<unsigned>(c - '0');
            ++count;
            decimals += point;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            plain = false;
            break;
        }
    }
    if (plain && count > 0)
        return static_cast<double>(digits) / scale[decimals] + 1e-10;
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

// One action of a game, its attributes read once.
struct Act
{
    sv element;
    int number = 0;
    sv player;
    sv type;
    // The type as a number; -1 for one that does not read whole, which is
    // of no kind the converter knows.
    int kind = -1;
    sv sum;
    double amount = 0;
};

// The rounds of a game (0 the posts, 1 the pre-flop, 2 to 4 the streets
// after it): their text and their actions in ascending number order, equal
// numbers in the file's order.
struct Rounds
{
    std::array<sv, 5> text;
    std::array<std::vector<Act>, 5> actions;
};

Rounds readRounds(sv game)
{
    Rounds rounds;
    // The first "<round no=\"n\">" of each round, found in one pass.
    const sv open = "<round no=\"";
    std::array<size_t, 5> starts;
    starts.fill(sv::npos);
    for (size_t at = game.find(open); at != sv::npos; at = game.find(open, at + 1)) {
        const size_t digit = at + open.size();
        if (digit + 2 < game.size() && game[digit] >= '0' && game[digit] <= '4' && game[digit + 1] == '"' &&
            game[digit + 2] == '>' && starts[game[digit] - '0'] == sv::npos)
            starts[game[digit] - '0'] = digit + 3;
    }
    std::vector<sv> items;
    for (int n = 0; n <= 4; ++n) {
        const size_t end = starts[n] == sv::npos ? sv::npos : game.find("</round>", starts[n]);
        rounds.text[n] = end == sv::npos ? sv() : game.substr(starts[n], end - starts[n]);
        items.clear();
        xmlsite::elements(rounds.text[n], items, "action", "/>");
        std::vector<Act>& acts = rounds.actions[n];
        acts.reserve(items.size());
        for (sv item : items) {
            const xmlsite::StartTag tag(item);
            Act act;
            act.element = item;
            // Read whole before the game was converted.
            xmlsite::number(tag.attribute("no"), 0, 2147483647, act.number);
            act.player = tag.attribute("player");
            act.type = tag.attribute("type");
            xmlsite::number(act.type, 0, 2147483647, act.kind);
            act.sum = tag.attribute("sum");
            act.amount = act.sum == "DP" ? 0 : amountOf(act.sum);
            acts.push_back(act);
        }
        std::stable_sort(acts.begin(), acts.end(), [](const Act& x, const Act& y) { return x.number < y.number; });
    }
    return rounds;
}

// What a player put in by the game's actions: posts and antes, then on each
// street every action's sum, a "Raise (NF)" (type 23) giving the player's
// total on that street. The pre-flop is rounds 0 and 1.
double putInByActions(const Rounds& rounds, sv player)
{
    double total = 0;
    double street = 0;
    for (int n = 0; n <= 4; ++n) {
        if (n >= 2) {
            total += street;
            street = 0;
        }
        for (const Act& action : rounds.actions[n]) {
            if (action.player != player || action.sum == "DP")
                continue;
            if (action.type == "15")
                total += action.amount;
            else if (action.type == "23")
                street = action.amount;
            else
                street += action.amount;
        }
    }
    return total + street;
}

// Whether an action that the converter has no line for moves money: the
// text would leave it out. Types 8 and 9, which the client writes for a
// player sitting out or coming back, are passed over on purpose.
bool unknownMovesMoney(const Act& action)
{
    return action.type != "8" && action.type != "9" && action.sum != "DP" && xmlsite::holdsMoney(action.sum);
}

// Every action's sum of a player added up, as the client adds them for the
// player's bet.
double sumOfActions(const Rounds& rounds, sv player)
{
    double total = 0;
    for (const std::vector<Act>& round : rounds.actions)
        for (const Act& action : round)
            if (action.player == player && action.sum != "DP")
                total += action.amount;
    return total;
}

} // namespace

struct iPokerSession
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

namespace {

// An amount as wxFormatMoney writes it in the session's currency, the sign
// before the symbol.
std::string money(double value, const iPokerSession& session)
{
    std::string digits;
    vlxAppendNumber(digits, value, 2, true);
    if (!digits.empty() && digits[0] == '-')
        return "-" + session.symbol + digits.substr(1);
    return session.symbol + digits;
}

// Whether money(value) is session.zero: a value that rounds to no cent and
// is not written with a minus (vlxAppendNumber writes one from -0.001 down;
// 0.005, as a double a little over it, rounds up). Told without writing it.
bool roundsToZero(double value)
{
    return value > -0.001 && value < 0.005;
}

} // namespace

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
    // Appends the view's bytes from `from` to `to` to out; the count read.
    const auto readInto = [this](std::string& out, wxFileOffset from, wxFileOffset to) {
        const size_t at = out.size();
        out.resize(at + (to > from ? static_cast<size_t>(to - from) : 0));
        out.resize(at + sessionRead(from, out.data() + at, out.size() - at));
        m_sessionBytesRead += static_cast<long long>(out.size() - at);
        return out.size() - at;
    };
    wxDateTime fileTime = wxDateTime::Now();
    const time_t modified = wxFileModificationTime(m_fileName);
    if (modified != static_cast<time_t>(-1))
        fileTime = wxDateTime(modified);

    // One document whose head is as it was: only what follows the games
    // taken is read. Anything else (a rewritten file, a second document)
    // reads the whole file again.
    const wxFileOffset resume = static_cast<wxFileOffset>(m_gamesStart + m_gameOffset);
    const auto headUnchanged = [&] {
        std::string head;
        readInto(head, 0, static_cast<wxFileOffset>(m_gamesStart));
        return head == m_fileHead;
    };
    if (m_gamesStart > 0 && length >= resume && headUnchanged()) {
        // A cash session is read a step at a time, until what was read holds
        // a whole game; a tournament's whole rest is read, as its summary
        // counts every game of the read.
        std::string fresh;
        wxFileOffset end = resume;
        while (end < length) {
            const wxFileOffset step = m_tournament ? length - end : std::min<wxFileOffset>(kReadStep, length - end);
            const size_t got = readInto(fresh, end, end + step);
            if (got == 0)
                break;
            end += static_cast<wxFileOffset>(got);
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
            return xmlsite::decoded(summary.empty() ? converted : summary + converted);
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
    iPokerSession session;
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
    std::vector<size_t> cuts;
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
        // The game's end, and the starts before it of games that the client
        // never finished, found in one pass over the "<" after its start.
        cuts.clear();
        size_t end = sv::npos;
        for (size_t mark = fresh.find('<', start + 1); mark != sv::npos; mark = fresh.find('<', mark + 1)) {
            if (xmlsite::markerAt(fresh, mark, kGameStart)) {
                cuts.push_back(mark);
            } else if (xmlsite::markerAt(fresh, mark, kGameEnd)) {
                end = mark;
                break;
            }
        }
        if (end == sv::npos)
            break;
        at = end + kGameEnd.size();
        taken = at;
        // A game the client never finished (cut by a crash) is followed by
        // the next game's start: it is skipped, the next one converted.
        size_t last = start;
        for (const size_t next : cuts) {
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


namespace {

// A player of a game: what he won and paid, read once.
struct Seat
{
    sv name, seat, chips, dealer, addon, rebuy;
    double won, paid;
};

// What the steps of one game's conversion share.
struct Play
{
    Play(const iPokerSession& of, sv game) : session(of), rounds(readRounds(game)) {}

    const iPokerSession& session;
    Rounds rounds;
    // A game the text reader does not know (stud, with its bring-in) is
    // refused there as a game not supported, whatever actions it holds.
    bool knownGame = false;
    // The players whose bet is their whole stack.
    std::set<std::string> allInCandidates;
    // The players whose play the game holds, and the actions of a kind not
    // known.
    std::set<sv> acted;
    std::vector<const Act*> unknownActions;
    std::vector<std::string> winLines;
    std::vector<std::string> showLines;
    double totalWon = 0;
    double totalBet = 0;
    bool heroWon = false;
    int players = 0;
    int folds = 0;
    std::string text;
};

// The players of the game, in the file's order.
std::vector<Seat> readSeats(sv game, Play& play, bool& rebuyOrAddon)
{
    std::vector<Seat> seats;
    std::vector<sv> items;
    xmlsite::elements(element(game, "players"), items, "player ", "/>");
    for (sv element : items) {
        const xmlsite::StartTag player(element);
        const Seat s{player.attribute("name"),   player.attribute("seat"),  player.attribute("chips"),
                     player.attribute("dealer"), player.attribute("addon"), player.attribute("rebuy"),
                     amountOf(player.attribute("win")), amountOf(player.attribute("bet"))};
        if (s.chips == player.attribute("bet"))
            play.allInCandidates.insert(std::string(s.name));
        if (!s.rebuy.empty() || !s.addon.empty())
            rebuyOrAddon = true;
        if (!s.name.empty())
            seats.push_back(s);
    }
    return seats;
}

// Newer clients pay an uncalled bet back apart from the win; the text form
// counts it in the win, as the older clients wrote it, so that it is neither
// lost from the pot nor taken for rake.
void countUncalledInTheWin(std::vector<Seat>& seats, const Rounds& rounds)
{
    if (seats.size() < 2)
        return;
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
    const double acted = putInByActions(rounds, top->name);
    if (acted > 0.001 && acted < top->paid - 0.001)
        top->paid = std::max(acted, second);
    if (top->paid - second > 0.001)
        top->won += top->paid - second;
}

// The seat lines; the winners' lines and the pot's totals are kept for the
// summary.
void writeSeats(std::vector<Seat>& seats, Play& play)
{
    const iPokerSession& session = play.session;
    // A blind who goes on with a "Raise (NF)" has his blind counted twice in
    // his bet when the client adds up the sums (a small blind of 0.01 raising
    // to 0.04 is written 0.05): the actions' total is the bet then, and the
    // difference is no rake.
    for (Seat& s : seats) {
        const double acted = putInByActions(play.rounds, s.name);
        if (acted > 0.001 && s.paid - acted > 0.001 && std::fabs(s.paid - sumOfActions(play.rounds, s.name)) < 0.001)
            s.paid = acted;
    }
    for (const Seat& s : seats) {
        if (!roundsToZero(s.won)) {
            std::string line;
            xmlsite::append(line, s.name, ": wins ", money(s.won, session));
            play.winLines.push_back(std::move(line));
            play.totalWon += s.won;
            if (s.name == session.hero)
                play.heroWon = true;
        }
        if (!roundsToZero(s.paid))
            play.totalBet += s.paid;
        // The stack as written, or what he paid when that is more.
        double stack = amountOf(s.chips);
        if (s.paid > stack || stack < 0.001)
            stack = amountOf(s.paid > 0.001 ? money(s.paid, session) : session.symbol + "1");
        // Read whole before the game was converted (leading zeros as the number).
        int seatNumber = 0;
        const std::string seat = xmlsite::number(s.seat, 1, 10, seatNumber) ? std::to_string(seatNumber)
                                                                              : std::string(s.seat);
        xmlsite::append(play.text, "Seat ", seat, ": ", s.name, " (", money(stack, session), " in chips)");
        if (s.rebuy == "1")
            play.text += " (REBUY)";
        if (s.addon == "1")
            play.text += " (ADDON)";
        if (s.dealer == "1")
            play.text += " DEALER";
        play.text += "\n";
        ++play.players;
    }
}

// The blinds and antes (round 0); the action to refuse the game for when
// one of a kind not known moves money.
const Act* writePosts(Play& play)
{
    for (const Act& action : play.rounds.actions[0]) {
        const sv type = action.type;
        const char* kind = type == "1" ? "SB" : type == "2" ? "BB" : type == "15" ? "Ante" : nullptr;
        if (kind == nullptr && play.knownGame && unknownMovesMoney(action))
            return &action;
        if (kind == nullptr) {
            if (action.type != "8" && action.type != "9")
                play.unknownActions.push_back(&action);
            continue;
        }
        play.acted.insert(action.player);
        xmlsite::append(play.text, action.player, ": Post ", kind, " ", money(action.amount, play.session), "\n");
    }
    return nullptr;
}

// The board of a street, and the hole cards shown before the flop.
void writeCards(int street, Play& play)
{
    const iPokerSession& session = play.session;
    std::vector<sv> cards;
    xmlsite::elements(play.rounds.text[street], cards, "cards", "/cards");
    for (sv item : cards) {
        const sv shown = between(item, "\">", "<");
        if (shown.empty() || shown[0] == 'X')
            continue;
        const sv player = attribute(item, "player");
        if (street == 2) {
            xmlsite::append(play.text, "*** FLOP *** [", shown, "]\n");
        } else if (street == 3) {
            xmlsite::append(play.text, "*** TURN *** [", shown, "]\n");
        } else if (street == 4) {
            xmlsite::append(play.text, "*** RIVER *** [", shown, "]\n");
        } else if (player != session.hero) {
            std::string line;
            xmlsite::append(line, player, ": Shows [", shown, "]");
            play.showLines.push_back(std::move(line));
        } else {
            xmlsite::append(play.text, "Dealt to ", player, " [", shown, "]\n");
            std::string line;
            xmlsite::append(line, player, play.heroWon ? ": Shows [" : ": Mucks [", shown, "]");
            play.showLines.push_back(std::move(line));
        }
    }
}

// A "Raise (NF)" is all-in when the player put in his whole stack and acts
// no more in the game.
bool raiseIsAllIn(const Act& raise, int street, const Play& play)
{
    if (play.allInCandidates.count(std::string(raise.player)) == 0)
        return false;
    std::vector<const Act*> later;
    for (int m = street; m <= 4; ++m)
        for (const Act& action : play.rounds.actions[m])
            later.push_back(&action);
    std::stable_sort(later.begin(), later.end(), [](const Act* x, const Act* y) { return x->number < y->number; });
    const auto self = std::find(later.begin(), later.end(), &raise);
    for (auto it = self == later.end() ? later.end() : self + 1; it != later.end(); ++it)
        if ((*it)->player == raise.player)
            return false;
    return true;
}

// The line of one action of a street; the action itself when the game is
// refused for it (a kind not known that moves money).
const Act* writeAction(const Act& action, int street, Play& play)
{
    const iPokerSession& session = play.session;
    const auto amount = [&] { return money(action.amount, session); };
    switch (action.kind) {
    case 0: case 3: case 4: case 5: case 6: case 7: case 23:
        play.acted.insert(action.player);
        break;
    case 8: case 9:
        break;
    default:
        play.unknownActions.push_back(&action);
        break;
    }
    std::string what;
    switch (action.kind) {
    case 0: {
        what.assign("Fold");
        ++play.folds;
        if (action.player == session.hero) {
            const std::string mucks = session.hero + ": Mucks";
            const auto line = std::find_if(play.showLines.begin(), play.showLines.end(),
                                           [&](const std::string& l) { return startsWith(l, mucks); });
            if (line != play.showLines.end())
                play.showLines.erase(line);
        }
        break;
    }
    case 3: xmlsite::append(what, "Call ", amount()); break;
    case 4: what.assign("Check"); break;
    case 5: xmlsite::append(what, "Bet ", amount()); break;
    case 6: xmlsite::append(what, "Raise ", amount()); break;
    case 7: xmlsite::append(what, "Allin ", amount()); break;
    case 23: xmlsite::append(what, "Raise (NF) ", raiseIsAllIn(action, street, play) ? "Allin " : "", amount()); break;
    default:
        if (play.knownGame && unknownMovesMoney(action))
            return &action;
        break;
    }
    xmlsite::append(play.text, action.player, ": ", what, "\n");
    return nullptr;
}

// The pot, the shown and mucked cards and the winners.
void writeSummary(sv code, Play& play)
{
    const iPokerSession& session = play.session;
    play.text += "*** SUMMARY ***\n";
    play.text += "Total pot " + money(play.totalWon, session) + " Rake " +
                 money(session.tournament() ? 0.0 : play.totalBet - play.totalWon, session) + "\n";
    const bool uncontested = play.players - play.folds <= 1;
    for (std::string line : play.showLines) {
        if (uncontested)
            replaceAll(line, "Shows", "Mucks");
        play.text += line + "\n";
    }
    for (const std::string& line : play.winLines)
        play.text += line + "\n";
    if (play.winLines.empty())
        play.text += "Error: No winner found in hand #" + std::string(code) + "\n";
    play.text += "\n";
}

} // namespace

void iPokerHandHistoryFeeder::convertGame(sv game, iPokerSession& session, const wxDateTime& fileTime, std::string& out)
{
    const sv code = attribute(game, "gamecode");
    const wxString rawDate = wx(element(game, "startdate"));
    wxString date = rawDate.Contains("(UK)") ? prvFixWilliamHillDate(rawDate, wx(code)) : prvFixDate(rawDate);
    if (date.length() <= 9)
        date = wxString::Format("%4d/%02d/%02d ", fileTime.GetYear(), fileTime.GetMonth() + 1, fileTime.GetDay()) +
               date;
    if (!m_realMoney && !startsWith(session.table, "(Fun) ") && !startsWith(session.table, "(FUN) "))
        session.table = "(Fun) " + session.table;

    // A number that does not read whole, or an attribute written against
    // its element's name (the element would be passed over), refuses the
    // game naming its element.
    const std::string unreadable = xmlsite::unreadableValue(game, kRules);
    if (!unreadable.empty()) {
        reportSkippedHand("Game #" + wx(code) + " holds " + wx(unreadable));
        return;
    }

    Play play(session, game);
    std::string& text = play.text;
    text.reserve(game.size());
    text += "GAME #" + std::string(code) + ": " + session.label + session.stakes +
            (session.tournament() ? " Tournament" : "") + " " + utf8(date) + "\n";
    text += "Table " + session.table;
    if (session.tournament())
        text += " (Tournament: " + session.tournamentName + " Buy-In: " + session.buyin + ")";
    text += "\n";

    std::vector<Seat> seats = readSeats(game, play, m_rebuyOrAddon);
    if (session.uncalledReturned)
        countUncalledInTheWin(seats, play.rounds);
    writeSeats(seats, play);
    if (play.players < 2) {
        reportSkippedHand("Game #" + wx(code) + " has fewer than two players");
        return;
    }
    play.knownGame = !startsWith(session.label, "GAMETYPE: ");

    // Double Up tables carry the player count of the first game seen there.
    if (contains(text, "Double Up,")) {
        const std::string key(between(text, "Double Up, ", ","));
        const auto entry = m_doubleUpPlayers.emplace(key, play.players).first;
        replaceAll(text, "Double Up,", "Double Up {*" + std::to_string(entry->second) + "},");
    }

    const Act* refused = writePosts(play);
    if (refused == nullptr) {
        text += "*** HOLE CARDS ***\n";
        for (int street = 1; street <= 4 && refused == nullptr; ++street) {
            writeCards(street, play);
            for (const Act& action : play.rounds.actions[street])
                if (action.sum != "DP" && (refused = writeAction(action, street, play)) != nullptr)
                    break;
        }
    }
    // An action of a kind not known that stands for a player's only play (a
    // fold written so) would leave him out of the game.
    for (size_t i = 0; refused == nullptr && play.knownGame && i < play.unknownActions.size(); ++i)
        if (play.acted.count(play.unknownActions[i]->player) == 0)
            refused = play.unknownActions[i];
    if (refused != nullptr) {
        reportSkippedHand("Game #" + wx(code) + " holds an action of a kind the converter does not know (type " +
                          wx(xmlsite::quoted(refused->type)) + ")");
        return;
    }
    writeSummary(code, play);
    out += text;
}

std::string iPokerHandHistoryFeeder::tournamentSummary(const iPokerSession& session) const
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
