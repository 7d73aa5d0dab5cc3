/*
 * Turns the client's XML game files into plain hand text, one block per game. readXml takes the
 * bytes added since the last read, convertText cuts them into whole games, convertGame writes the
 * header and table lines, and writeBody adds seats, posts, cards, actions and summary.
 * m_resumeOffset marks the end of the last game taken, so an unfinished game is read again next
 * time; m_description and m_newFormat also carry over between reads, and restart clears the three.
 * Within a game the steps share m_names and m_balances, indexed by seat slot, and a Body that
 * collects the text. A game that cannot be converted gives a warning block in place of its text.
 */
#include "Sites/Merge/MergeHandHistoryFeeder.h"

#include "Foundation/FileUtil.h"
#include "Foundation/Log.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Xml.h"
#include "Sites/XmlSiteText.h"

#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

using sv = std::string_view;

// The rounds of a game in the order their lines are written.
const char* const kStreets[11] = {"PREFLOP",    "POSTFLOP",   "POSTTURN", "POSTRIVER",          "POSTFLOP2",
                                  "POSTTURN2",  "POSTRIVER2", "SHOWDOWN", "END_OF_FOLDED_GAME", "END_OF_GAME",
                                  "GAME_CANCELLED"};

std::string str(sv text)
{
    return std::string(text);
}

wxString wx(sv text)
{
    return wxString::FromUTF8(text.data(), text.size());
}

// The result is UTF-8, not plain ASCII: letters outside ASCII come through as several bytes, which
// is why convertGame still has to replace such bytes in table names.
std::string ascii(const wxString& text)
{
    return std::string(text.utf8_str());
}

bool contains(sv text, sv part)
{
    return text.find(part) != sv::npos;
}

std::string replaceAll(std::string text, sv from, sv to)
{
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not replaced again. The searched text must not be empty: it would be found at the
    // same place for ever.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The chunks of text from each start tag up to (not including) the next end
// tag after it, in order.
std::vector<sv> chunks(sv text, sv startTag, sv endTag)
{
    // The pieces are views into the caller's text, which must stay alive and unchanged while they
    // are used.
    std::vector<sv> out;
    for (size_t at = 0;;) {
        const size_t a = text.find(startTag, at);
        if (a == sv::npos)
            break;
        const size_t b = text.find(endTag, a);
        // A start tag with no end tag after it closes the list, so a cut-off last element is left
        // out rather than returned in part.
        if (b == sv::npos)
            break;
        out.push_back(text.substr(a, b - a));
        at = b;
    }
    return out;
}

// The pieces between separators, empty ones dropped.
std::vector<std::string> split(sv text, sv separator)
{
    std::vector<std::string> out;
    // Dropping empty pieces moves later ones forward: "A||7" split at "|" gives "A" and "7", so
    // the index of a field counts only the filled ones. The separator must not be empty, or the
    // position would never advance.
    for (size_t at = 0; at <= text.size();) {
        size_t next = text.find(separator, at);
        if (next == sv::npos)
            next = text.size();
        if (next > at)
            out.push_back(str(text.substr(at, next - at)));
        at = next + separator.size();
    }
    return out;
}

// An index past the end gives an empty string, so table data with only two or three fields can
// still be asked for a later one.
std::string field(const std::vector<std::string>& fields, size_t i)
{
    return i < fields.size() ? fields[i] : std::string();
}

int toInt(sv text, int fallback)
{
    return wxGetAsInt(wx(text), 10, fallback);
}

double amountOf(sv text)
{
    return convertCurrencyToDollars(wx(text));
}

// "$1,234.50"
std::string money(double value)
{
    return ascii(wxFormatMoney(value, 2, true, "$"));
}

// "$1234.50"
std::string plainMoney(double value)
{
    return ascii(wxFormatMoney(value, 2, false, "$"));
}

std::string trimRight(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    return text;
}

// The seat slot of an XML seat or player text, 0 to 9, or -1 when it is no
// such number read whole.
int slotOf(sv seat)
{
    int slot = -1;
    return xmlsite::number(seat, 0, 9, slot) ? slot : -1;
}

// The date of the header: a text holding "/" as written, else YYYYMMDDhhmmss
// as "MM/DD/YYYY hh:mm:ss <zone>"; "" for a shorter text.
std::string headerDate(sv start, const std::string& zone)
{
    if (contains(start, "/"))
        return str(start);
    // Only the length is checked, not that the characters are digits; whatever follows the
    // fourteenth character is ignored.
    if (start.size() < 14)
        return std::string();
    std::string d;
    d += start.substr(4, 2);
    d += '/';
    d += start.substr(6, 2);
    d += '/';
    d += start.substr(0, 4);
    d += ' ';
    d += start.substr(8, 2);
    d += ':';
    d += start.substr(10, 2);
    d += ':';
    d += start.substr(12, 2);
    d += ' ';
    return d + zone;
}

// The events that the converter passes over: no line of the text form.
const sv kSilentEvents[] = {"COMMUNITY", "MUCK",       "SHOWS",  "SHOWN",  "SHOW",    "CHAT",  "HOLE",
                            "MUCKED",    "PLAYER_OUT", "RABBIT", "SIT_IN", "SIT_OUT", "IGNORE"};

// The match is exact and case-sensitive. unknownMoneyEvent, the seat rules and writeEvents all ask
// here, so a type added to the list loses its line, its seat check and its money check together.
bool silentEvent(sv type)
{
    return std::find(std::begin(kSilentEvents), std::end(kSilentEvents), type) != std::end(kSilentEvents);
}

bool movesMoney(const xmlsite::StartTag& tag)
{
    return xmlsite::holdsMoney(tag.attribute("amount"));
}

// The exact opposite of movesMoney, so that of the two rules for a winner's player just one
// applies to an element: -1 is accepted only where no money moves.
bool movesNoMoney(const xmlsite::StartTag& tag)
{
    return !movesMoney(tag);
}

// An event of a player's play (a chat's player, and that of any event passed
// over, is a name).
bool playWithMoney(const xmlsite::StartTag& tag)
{
    return !silentEvent(tag.attribute("type")) && movesMoney(tag);
}

bool playWithoutMoney(const xmlsite::StartTag& tag)
{
    // Not the plain opposite of playWithMoney: a silent event fits neither, so its player is held
    // to no seat number.
    return !silentEvent(tag.attribute("type")) && !movesMoney(tag);
}

// Every number the converter reads, as the client writes it: the seat,
// player and dealer slots 0 to 9 (the player of cards, or of an element that
// moves no money, may be -1, nobody, as the board's is), and amounts and
// balances with a dollar sign or none ("$12.50", "0.04") and thousands
// separators where they belong, as they are read; "1000,50" cannot be
// placed.
const xmlsite::AttributeRule kRules[] = {
    {.element = "players", .attribute = "dealer", .least = 0, .most = 9},
    {.element = "player", .attribute = "seat", .least = 0, .most = 9},
    {.element = "player", .attribute = "balance", .form = xmlsite::Form::SignedGrouped},
    {.element = "cards", .attribute = "player", .least = 0, .most = 9, .also = "-1"},
    {.element = "winner", .attribute = "player", .least = 0, .most = 9, .applies = movesMoney},
    {.element = "winner", .attribute = "player", .least = 0, .most = 9, .also = "-1", .applies = movesNoMoney},
    {.element = "event", .attribute = "player", .least = 0, .most = 9, .applies = playWithMoney},
    {.element = "event", .attribute = "player", .least = 0, .most = 9, .also = "-1", .applies = playWithoutMoney},
    {.element = "winner", .attribute = "amount", .form = xmlsite::Form::SignedGrouped},
    {.element = "event", .attribute = "amount", .form = xmlsite::Form::SignedGrouped},
};

// The type of the first event of a game that the converter does not know
// and that carries an amount other than nothing, quoted; "" when there is
// none. Such an event moves money that the text would leave out.
std::string unknownMoneyEvent(sv game)
{
    static const sv known[] = {"SMALL_BLIND", "BIG_BLIND", "RETURN_BLIND", "INITIAL_BLIND", "ANTE",
                               "ALL_IN",      "FOLD",      "CHECK",        "CALL",          "BET",
                               "RAISE",       "COMPLETE",  "LEAVE",        "DISCONNECTED",  "RECONNECTED",
                               "DEAL_IT_TWICE"};
    for (sv event : chunks(game, "<event ", "/>")) {
        const sv type = xmlsite::attribute(event, "type");
        if (silentEvent(type) || std::find(std::begin(known), std::end(known), type) != std::end(known))
            continue;
        // An unknown type alone does not refuse a game, since one that moves nothing leaves the
        // amounts of the text complete. The search stops at the first that does carry money, as
        // one is enough to refuse the game.
        if (xmlsite::holdsMoney(xmlsite::attribute(event, "amount")))
            return xmlsite::quoted(type);
    }
    return std::string();
}

} // namespace

// What one read carries from game to game.
struct MergeHandHistoryFeeder::Call
{
    std::string game;
    std::string stakes;
    // The game and stakes joined, for example "Holdem No Limit ($0.25/$0.50)". It stays as it is
    // from game to game; convertGame reformats a copy for each header.
    std::string label;
    bool tournament = false;
    // The table whose stakes were last worked out from its events. Further games at it in the same
    // read, when there is no description, reuse the label instead of searching the text again.
    std::string previousTable;
    bool havePrevious = false;
};

// A file of games that gave nothing at all (its games unreadable, bytes
// damaged inside their XML) is the file's error.
MergeHandHistoryFeeder::MergeHandHistoryFeeder() : XmlSiteFeeder({"<?xml", "<game id="})
{
    nothingReadIsAnError();
}

MergeHandHistoryFeeder::~MergeHandHistoryFeeder() {}

// m_newFormat is only ever switched on while converting, so without this reset one file's format
// would be applied to the next.
void MergeHandHistoryFeeder::restart(const std::string&)
{
    m_resumeOffset = 0;
    m_newFormat = false;
    m_description.clear();
}

wxString MergeHandHistoryFeeder::readXml()
{
    wxFileOffset length = 0;
    if (!sessionLength(length))
        return wxString();
    lengthTaken();
    // This must be settled before the buffer is sized: a negative difference cast to size_t would
    // ask for an enormous string.
    if (length < m_resumeOffset) {
        // Rewritten shorter than what was taken: its games are new ones.
        logMessage("MergeFeeder", wxString::Format("can't find start of hand ms:%d", -1));
        m_resumeOffset = 0;
        m_description.clear();
    }
    std::string bytes(static_cast<size_t>(length - m_resumeOffset), '\0');
    // The base asks again only when the file has grown past its position:
    // the read leaves it where the read ended, so that what the client
    // appended meanwhile is read next (at the end of the file, the
    // session's last game would never come).
    bytes.resize(sessionRead(m_resumeOffset, bytes.data(), bytes.size()));
    // Conversion works on the raw bytes and decoding comes last, because convertText adds its
    // positions to m_resumeOffset, which counts bytes of the file. Decoding first could change
    // lengths and put the next read in the wrong place.
    return vlxDecodeUTF8Lenient(convertText(bytes, m_fileComplete), false, nullptr);
}

std::string MergeHandHistoryFeeder::convertText(sv text, bool finished)
{
    std::string out;
    // The end of the last game taken. It moves only past a "</game>", so whatever follows that is
    // left for the next read.
    size_t pos = 0;
    const size_t firstGame = text.find("<game ");
    if (m_resumeOffset > 0) {
        // The offset stands just after a game's end: what comes before the
        // next game is blank space or a description. Anything else means the
        // file was changed under us; its broken game is skipped once.
        const size_t end = text.find("</game>");
        if (end != sv::npos && (firstGame == sv::npos || end < firstGame)) {
            logMessage("MergeFeeder", wxString::Format("can't find start of hand ms:%d",
                                                       firstGame == sv::npos ? -1 : static_cast<int>(firstGame)));
            // 7 is the length of "</game>". The warning ends with an empty line, as each hand
            // does, so it forms a block of its own and does not run into the next game.
            pos = end + 7;
            out += "Warning: can't find start of hand.\n\n";
        }
    }

    Call call;
    while (pos < text.size()) {
        size_t start = text.find("<game ", pos);
        if (start == sv::npos)
            break;
        const size_t end = text.find("</game>", start);
        // While the file can still grow, the loop stops without moving pos, and the next read
        // begins again before this game, with any description in front of it. Only in a finished
        // file is the missing end reported.
        if (end == sv::npos) {
            if (finished)
                out += "Warning: the file ends inside game " +
                       str(xmlsite::attribute(text.substr(start, 300), "id")) + ".\n\n";
            break;
        }
        // A game the client left unfinished before the next one began.
        for (size_t later = text.find("<game ", start + 6); later != sv::npos && later < end;
             later = text.find("<game ", start + 6)) {
            // Of "<game A ... <game B ... </game>" A is reported and B is converted. Without this
            // step both would be taken as one game, with A's id and the events of both. The search
            // starts 6 characters on so that it does not find the same tag again.
            out += "Warning: game " + str(xmlsite::attribute(text.substr(start, 300), "id")) +
                   " is unfinished and was skipped.\n\n";
            start = later;
        }
        // The latest description before the game is the one it belongs to.
        const sv before = text.substr(pos, start - pos);
        // Only the text since the previous game is searched. When it holds no complete
        // description, m_description stays, so one description serves the games after it until
        // another comes.
        const size_t desc = before.rfind("<description ");
        if (desc != sv::npos) {
            const size_t close = before.find("/>", desc);
            // 13 is the length of "<description ". The tag is kept as a string of its own because
            // the bytes of this read are gone when a game of a later read needs it.
            if (close != sv::npos)
                m_description = "<description " + str(before.substr(desc + 13, close - desc - 13)) + "/>";
        }
        const sv game = text.substr(start, end + 7 - start);
        pos = end + 7;
        // The text after the game goes along because the stakes of a table without a description
        // are worked out from its later games too.
        convertGame(game, text.substr(pos), call, out);
    }
    m_resumeOffset += static_cast<int64_t>(pos);
    return out;
}

// Builds the block in a local text and appends it to out only when writeBody reports it as
// written; each other way out adds a warning alone, so no half-written hand reaches the reader.
void MergeHandHistoryFeeder::convertGame(sv game, sv rest, Call& call, std::string& out)
{
    const sv openTag = game.substr(0, game.find('>'));
    const std::string gameId = str(xmlsite::attribute(openTag, "id"));

    if (!m_description.empty()) {
        const sv desc = m_description;
        call.game = str(xmlsite::attribute(desc, "type"));
        const sv start = xmlsite::attribute(desc, "starttime");
        // Eight characters in the order year, month, day compare as one number in the order of the
        // days.
        if (!start.empty() && toInt(start.substr(0, 8), 0) > 20140717)
            m_newFormat = true;
        const int type = toInt(call.game, 0);
        // A type that is a word reads as 0 and is kept as the game's name. A type that is a number
        // marks the new format and is turned into a name here; for numbers not listed, two hole
        // cards in the description or in the game's tag decide for "Holdem", anything else gives
        // "Omaha".
        if (type != 0) {
            m_newFormat = true;
            if (type == 2 || type == 9 || type == 23)
                call.game = "Holdem";
            else if (type == 35 || type == 37)
                call.game = "Omaha H/L8";
            else if (contains(desc, "numholecards=\"2\"") || xmlsite::attribute(openTag, "numholecards") == "2")
                call.game = "Holdem";
            else
                call.game = "Omaha";
        }
        call.stakes = str(xmlsite::attribute(desc, "stakes"));
        // This has to come before the next statement, which takes the word out of the name:
        // "Holdem Tournament" sets the flag and leaves "Holdem". In the new format a stakes text
        // ending in "t" marks a tournament as well.
        call.tournament = contains(call.game, "Tournament") ||
                          (m_newFormat && !call.stakes.empty() && call.stakes.back() == 't');
        call.game = replaceAll(call.game, " Tournament", "");
        call.label = call.game + " " + call.stakes;
    }

    std::string data =
        ascii(Xml::decode(vlxDecodeUTF8Lenient(str(xmlsite::attribute(openTag, "data")), false, nullptr)));
    if (data.empty()) {
        // Stands in for missing table data with the same field order: field 1 is the table, 2 its
        // number, 4 whether it is a tournament. A game "123-45" in a file named Alpha gives
        // "Unused|Alpha|123|123-45|true".
        const wxString file = wxFileName(m_fileName).GetName();
        data = "Unused|" + ascii(file) + "|" + gameId.substr(0, gameId.find('-')) + "|" + gameId + "|true";
    }
    // The colon is tried only when the bar gives fewer than two fields, so a table name that holds
    // a colon stays whole in data separated by bars.
    std::vector<std::string> fields = split(data, "|");
    if (fields.size() < 2)
        fields = split(data, ":");
    if (fields.size() < 2) {
        out += "Warning: game " + gameId + " has no table data and was skipped.\n\n";
        return;
    }
    std::string table = fields[1];
    // This goes byte by byte over UTF-8, so an accented letter of two bytes becomes "--".
    for (char& c : table)
        if (static_cast<unsigned char>(c) >= 128)
            c = '-';
    const std::string tableNumber = field(fields, 2);

    // Without a description the game and stakes come from the game's tag, its table data and its
    // events, once for each change of table.
    if (m_description.empty() && (!call.havePrevious || table != call.previousTable)) {
        call.game = xmlsite::attribute(openTag, "numholecards") == "4" ? "Omaha" : "Holdem";
        call.tournament = field(fields, 4) == "true";
        double small = 0, big = 0, largest = 0;
        if (!call.tournament) {
            // The blinds and raises of this table's games in this read.
            std::string following = str(game) + str(rest);
            const std::string mark = "game id=\"" + tableNumber;
            bool bigFound = false, smallFound = false;
            // Each blind is taken from the first piece that has an amount for it, so a first game
            // without a big blind does not leave the stakes at zero when a later one has it. The
            // largest raise is sought over all the pieces.
            for (const std::string& piece : split(following, mark)) {
                if (!bigFound) {
                    const sv amount = xmlsite::attribute(xmlsite::between(piece, "BIG_BLIND", "/>"), "amount");
                    bigFound = !amount.empty();
                    big = wxGetAsDouble(wx(amount), 0);
                }
                if (!smallFound) {
                    const sv amount = xmlsite::attribute(xmlsite::between(piece, "SMALL_BLIND", "/>"), "amount");
                    smallFound = !amount.empty();
                    small = wxGetAsDouble(wx(amount), 0);
                }
                for (const std::string& part : split(piece, "RAISE"))
                    largest = std::max(largest, wxGetAsDouble(wx(xmlsite::attribute(part, "amount")), 0));
            }
        }
        // Raises of at most four big blinds are taken for fixed limit. With blinds of 0.25 and
        // 0.50, a largest raise of 2.00 gives "Limit ($0.50/$1.00)" and one of 2.50 gives "No
        // Limit ($0.25/$0.50)". A tournament's amounts are not searched, so it gets "No Limit
        // ($0.00/$0.00)".
        if (!call.tournament && largest <= 4 * big)
            call.stakes = "Limit (" + plainMoney(big) + "/" + plainMoney(2 * big) + ")";
        else
            call.stakes = "No Limit (" + plainMoney(small) + "/" + plainMoney(big) + ")";
        call.label = call.game + " " + call.stakes;
        call.previousTable = table;
        call.havePrevious = true;
    }

    std::string label = replaceAll(replaceAll(call.label, "NL", "No Limit"), "PL", "Pot Limit");
    std::string buyin;
    if (call.tournament) {
        const std::string tournament = tableNumber.substr(0, tableNumber.find('-'));
        const size_t paren = table.find("(" + tournament);
        // An empty number would match any opening bracket, hence the test for it. With number 123,
        // "$5 Turbo (123)" becomes "$5 Turbo", and the number comes back at the end as ", 123".
        if (m_newFormat && !tournament.empty() && paren != std::string::npos) {
            const size_t close = table.find(')', paren);
            const size_t after = close == std::string::npos ? table.size() : close + 1;
            table = trimRight(table.substr(0, paren) + table.substr(after));
        }
        // rfind from position 0 tests how the name begins. Otherwise the first word of the name is
        // tried as the buy-in, so "$5 Turbo" gives "$5".
        if (table.rfind("Dollar ", 0) == 0)
            buyin = "$1";
        else if (contains(table, "Freeroll"))
            buyin = "$0";
        else if (table.find(' ') != std::string::npos)
            buyin = table.substr(0, table.find(' '));
        // Filled in before the next test, which reads its first character.
        if (buyin.empty())
            buyin = "$0";
        // A first word that is no price is dropped: one that begins with a letter, one longer than
        // three characters ("$10" stays, "$100" goes), or one in a name with words such as
        // "Guaranteed" or "Satellite". The header then shows no buy-in.
        if (std::isalpha(static_cast<unsigned char>(buyin[0])) || contains(table, "Guaranteed") ||
            contains(table, "Gtd") || contains(table, "Coupon") || contains(table, "Freezeout") ||
            contains(table, "Satellite") || buyin.size() > 3)
            buyin.clear();
        if (!buyin.empty()) {
            // The fee is worked out, not read: a tenth of the buy-in from one dollar up, a fifth
            // below, and 0.8 of that for "Double Up". "$5 Turbo" gives "$5+$0.50", and "$5 Double
            // Up" gives "$5+$0.40".
            const double x = amountOf(buyin);
            double rate = x >= 1.0 ? 0.1 : 0.2;
            if (contains(table, "Double Up"))
                rate *= 0.8;
            buyin += "+" + money(x * rate);
        }
        table += ", " + tournament;
    }
    if (table.empty()) {
        const wxDateTime now = wxDateTime::Now();
        table = ascii(wxString::Format("Merge Table %04d%02d%02d%02d%02d%02d", now.GetYear(), now.GetMonth() + 1,
                                       now.GetDay(), now.GetHour(), now.GetMinute(), now.GetSecond()));
    }
    if (!call.tournament) {
        if (table.back() != ')')
            table += " (" + tableNumber + ")";
        // Brings the stakes to one form: "(0.5/1)" is first written as "($0.50/$1.00)", then ".00"
        // is taken out, which leaves "($0.50/$1)". The demand for two pieces also ensures that the
        // text to replace is not empty.
        const std::string stake = str(xmlsite::between(label, "(", ")"));
        const std::vector<std::string> pieces = split(stake, "/");
        if (pieces.size() == 2) {
            const std::string written = plainMoney(amountOf(pieces[0])) + "/" + plainMoney(amountOf(pieces[1]));
            label = replaceAll(replaceAll(label, stake, written), ".00", "");
        }
    }

    const std::string seats = str(xmlsite::attribute(openTag, "seats"));
    const std::string version =
        str(m_newFormat ? xmlsite::attribute(m_description, "version") : xmlsite::attribute(openTag, "version"));
    std::string text = "Merge Game #" + gameId + (call.tournament ? " (Tournament)" : "") + " | " + label + " | " +
                       headerDate(xmlsite::attribute(openTag, "starttime"), m_timeZone);
    if (!version.empty())
        text += " | Version:" + version;
    text += "\nTable " + table;
    if (!seats.empty())
        text += ", Seats " + seats;
    if (call.tournament)
        text += " (Tournament: " + table + (buyin.empty() ? "" : " Buy-In: " + buyin) + ")";
    text += "\n";

    // A number that does not read whole, or an attribute written against
    // its element's name (the element would be passed over), refuses the
    // game naming its element.
    const std::string unreadable = xmlsite::unreadableValue(game, kRules);
    // This refusal has to stand before writeBody, whose steps rely on it: there a dealer that does
    // not read would quietly count as slot 0, and a player that does not read would lose his
    // lines.
    if (!unreadable.empty()) {
        out += "Warning: hand #" + gameId + " holds " + unreadable + " and was skipped.\n\n";
        return;
    }
    // A game the text reader does not know (stud, with its bring-in) is
    // refused there as a game not supported, whatever events it holds.
    std::string words = label;
    std::transform(words.begin(), words.end(), words.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const bool knownGame = contains(words, "holdem") || contains(words, "hold'em") || contains(words, "omaha");
    const std::string unknown = knownGame ? unknownMoneyEvent(game) : std::string();
    if (!unknown.empty()) {
        out += "Warning: hand #" + gameId + " holds an event of a kind the converter does not know (type " + unknown +
               ") and was skipped.\n\n";
        return;
    }
    // writeBody gets its own copy of the game, since writePosts may rename rounds and events in
    // it.
    switch (writeBody(str(game), gameId, text)) {
    case Outcome::FewerThanTwo:
        // Left out, and said so: a player the converter could not read
        // (a damaged player element) must not take his game with him.
        out += "Warning: hand #" + gameId + " has fewer than two players and was skipped.\n\n";
        break;
    case Outcome::Cancelled:
        out += "Warning: hand #" + gameId + " cancelled\n\n";
        break;
    case Outcome::Written:
        // The text already ends with a line break, so this second one makes the empty line that
        // ends the hand.
        out += text + "\n";
        break;
    }
}

// Gives the name for a seat slot and, for a slot that has none, invents one and records it, so
// later calls return the same name and add no second seat line. Slot 3 becomes "_Unknown4". An
// empty result means that the seat is no slot, and callers then drop the line.
std::string MergeHandHistoryFeeder::seatToName(sv seat, std::string& text)
{
    const int i = slotOf(seat);
    if (i < 0)
        return std::string();
    if (!m_names[i].empty())
        return m_names[i];
    m_names[i] = "_Unknown" + std::to_string(i + 1);
    m_balances[i] = "999999";
    // Before the first seat line (the table line's ", Seats " is no seat line).
    const size_t at = text.find("\nSeat ");
    // The position found is that of the line break before the first seat, so one further puts the
    // new line directly ahead of it. This lengthens the text in the middle: positions taken in it
    // before a call no longer hold.
    if (at != std::string::npos)
        text.insert(at + 1, "Seat " + std::to_string(i + 1) + ": " + m_names[i] + " (" + money(999999) +
                                " in chips) UNKNOWN\n");
    return m_names[i];
}

// What the steps of writeBody share.
struct MergeHandHistoryFeeder::Body
{
    Body(std::string of, std::string& into) : game(std::move(of)), text(into) {}

    std::string game;
    // The caller's own text, which already holds the header and table lines; writeBody and its
    // steps append to the same string.
    std::string& text;
    // The blind slots, going round the table from the dealer; -1 for none.
    int small = -1;
    int big = -1;
    // Set by a LEAVE event whichever player it names. It matters only when the game ends without a
    // winner line.
    bool heroLeft = false;
    bool smallSeen = false;
    bool bigSeen = false;
    bool cancelled = false;
    bool heroCardsWritten = false;
    std::string hero;
    // Shown cards and winners turn up while the rounds are read but belong under the summary, so
    // they are held here until the last round is done.
    std::vector<std::string> shows;
    std::vector<std::string> winners;
};

// Fills the seat slots and returns how many named players were taken. The first pass takes those
// dealt in; if that gives fewer than two, a second takes everyone listed. Of two listed players
// with one marked as not dealt in, the first pass counts 1 and the second 2, so the game is kept.
int MergeHandHistoryFeeder::readPlayers(const std::string& game)
{
    const std::string players = str(xmlsite::between(game, "<players ", "</players>"));
    const std::string rounds = str(xmlsite::between(game, "<round", "</game>"));
    // The second pass counts its players afresh: a player taken by both
    // passes is one player, so a lone player is no game.
    int counted = 0;
    for (int pass = 0; pass < 2; ++pass) {
        counted = 0;
        for (sv player : chunks(players, "<player ", "/>")) {
            if (!contains(player, "nickname=") || !contains(player, "seat=") || !contains(player, "balance=") ||
                !contains(player, "dealtin=")) {
                // One player element without its attributes makes the whole list unusable: the
                // count stays 0 in both passes and the game is reported as having fewer than two
                // players.
                counted = 0;
                break;
            }
            const sv nickname = xmlsite::attribute(player, "nickname");
            const sv seat = xmlsite::attribute(player, "seat");
            // A player marked as not dealt in still counts when an event or card of the rounds
            // names his seat; otherwise his actions would have no seat line.
            bool dealtIn = xmlsite::attribute(player, "dealtin") != "false" ||
                           contains(rounds, "player=\"" + str(seat) + "\"");
            const int slot = slotOf(seat);
            if ((pass == 0 && !dealtIn) || slot < 0)
                continue;
            m_names[slot] = str(nickname);
            m_balances[slot] = str(xmlsite::attribute(player, "balance"));
            // An empty name or "SHOW" is stored in its slot but does not help to reach the two
            // players a game needs.
            if (!nickname.empty() && nickname != "SHOW")
                ++counted;
        }
        if (pass == 0 && counted > 1)
            break;
    }
    return counted;
}

int MergeHandHistoryFeeder::placeButton(int counted, Body& body)
{
    // Read whole as 0 to 9 before the game was converted; none reads 0.
    const int dealer =
        std::max(slotOf(xmlsite::attribute(xmlsite::between(body.game, "<players ", "</players>"), "dealer")), 0);
    int button = -1;
    for (int k = 0; k < 10 && button < 0; ++k) {
        // Goes back from the dealer's slot to the nearest occupied one. The extra 10 is needed
        // because % keeps the sign in C++: from dealer 1, the third try is -1 % 10 = -1, which
        // becomes slot 9.
        const int i = (((dealer - k) % 10) + 10) % 10;
        if (!m_names[i].empty())
            button = i;
    }
    const auto nextOccupied = [this](int from) {
        // Ten steps lead back to the starting slot, so a lone occupied seat finds itself.
        for (int step = 1; step <= 10; ++step)
            if (!m_names[(from + step) % 10].empty())
                return (from + step) % 10;
        return from;
    };
    if (button < 0) {
        logMessage("MergeHandHistoryFeeder", "Button Not Found");
    } else {
        body.small = nextOccupied(button);
        body.big = nextOccupied(body.small);
        // With two players the dealer posts the small blind. With the button in slot 2 and the
        // other player in slot 7, the search gives small 7 and big 2, and the swap corrects it to
        // small 2 and big 7.
        if (counted == 2)
            std::swap(body.small, body.big);
    }
    return button;
}

void MergeHandHistoryFeeder::writePosts(Body& body)
{
    // A copy is needed: the loop reads views into it while the step for early play rewrites
    // body.game.
    std::string blinds = str(xmlsite::between(body.game, "<round id=\"BLINDS\"", "</round>"));
    bool fromNA = false;
    if (!contains(blinds, "BIG_BLIND") && contains(body.game, "round id=\"NA\"")) {
        blinds = str(xmlsite::between(body.game, "<round id=\"NA\"", "</round>"));
        fromNA = true;
    }
    for (sv event : chunks(blinds, "type=\"", "/>")) {
        const sv player = xmlsite::attribute(event, "player");
        std::string type = str(xmlsite::attribute(event, "type"));
        if (type == "LEAVE")
            body.heroLeft = true;
        // An all-in in the blinds round does not say which post it is, so the seat decides. One
        // from neither blind seat gets a placeholder, which writeWinners replaces once the posts
        // have all been read.
        if (type == "ALL_IN") {
            const int slot = slotOf(player);
            if (slot >= 0 && slot == body.small) {
                type = "SMALL_BLIND";
                body.smallSeen = true;
            } else if (slot >= 0 && slot == body.big) {
                type = "BIG_BLIND";
                body.bigSeen = true;
            } else {
                type = "*BLIND_NOT_FOUND*";
            }
        }
        std::string kind;
        if (type == "SMALL_BLIND") {
            kind = "SB";
            body.smallSeen = true;
        } else if (type == "BIG_BLIND") {
            kind = "BB";
        } else if (type == "RETURN_BLIND" || type == "INITIAL_BLIND") {
            kind = "DB";
        } else if (type == "ANTE") {
            kind = "Ante";
        } else if (type == "*BLIND_NOT_FOUND*") {
            kind = type;
        } else if (type == "FOLD" || type == "RAISE" || type == "CALL") {
            // The play was written in the blinds round: it is read again as
            // the pre-flop round, its posts (written above) left out there.
            if (!fromNA) {
                body.game = replaceAll(body.game, "round id=\"BLINDS\"", "round id=\"PREFLOP\"");
                // IGNORE is one of the silent events, so writeEvents passes over these posts when
                // it reads the renamed round.
                for (const char* posted : {"type=\"SMALL_BLIND\"", "type=\"BIG_BLIND\"", "type=\"ANTE\""})
                    body.game = replaceAll(body.game, posted, "type=\"IGNORE\"");
            }
            break;
        }
        if (kind.empty())
            continue;
        const std::string name = seatToName(player, body.text);
        if (name.empty())
            continue;
        double amount = amountOf(xmlsite::attribute(event, "amount"));
        if (amount < 0.001) {
            // A blind posted with the whole stack.
            for (int i = 0; i < 10; ++i)
                if (m_names[i] == name) {
                    amount = amountOf(m_balances[i]);
                    break;
                }
        }
        body.text += name + ": Post " + kind + " " + money(amount) + "\n";
    }
}

void MergeHandHistoryFeeder::writeCards(int r, const std::string& round, Body& body)
{
    static const struct
    {
        // The index of the round in kStreets: 1 is POSTFLOP, whose COMMUNITY cards make the flop
        // line. The order of that list and this table must change together.
        int round;
        const char* type;
        const char* line;
        // True writes all the cards listed, false only the last: a turn listed as "Ah,Kd,2c,9s"
        // gives "*** TURN *** [9s]", as the first three were on the flop line.
        bool whole;
    } boards[] = {{1, "COMMUNITY", "*** FLOP *** [", true},   {2, "COMMUNITY", "*** TURN *** [", false},
                  {3, "COMMUNITY", "*** RIVER *** [", false}, {4, "COMMUNITY2", "*** FLOP2 *** [", true},
                  {5, "COMMUNITY2", "*** TURN2 *** [", false}, {6, "COMMUNITY2", "*** RIVER2 *** [", false}};
    for (sv chunk : chunks(round, "cards", "/>")) {
        std::string player = str(xmlsite::attribute(chunk, "player"));
        if (player == "-1")
            player.clear();
        else if (slotOf(player) >= 0)
            player = m_names[slotOf(player)];
        const std::string cards = replaceAll(str(xmlsite::attribute(chunk, "cards")), ",", " ");
        const size_t blank = cards.rfind(' ');
        const std::string last = blank == std::string::npos ? std::string() : cards.substr(blank + 1);
        const sv type = xmlsite::attribute(chunk, "type");
        if (cards.empty() || cards[0] == 'X')
            continue;
        if (type != "SHOWN" && type != "HOLE" && type != "MUCKED") {
            for (const auto& board : boards)
                if (board.round == r && type == board.type)
                    body.text += std::string(board.line) + (board.whole ? cards : last) + "]\n";
        } else if (!player.empty()) {
            // Cards of other players go to the summary whatever their type. With no hole cards in
            // the game the hero's name is empty, so this then holds for everyone.
            if (player != body.hero) {
                body.shows.push_back(player + ": Shows [" + cards + "]");
            } else {
                // The hero's cards may be listed again when they are shown or mucked; the flag
                // keeps the "Dealt to" line to one.
                if (!body.heroCardsWritten)
                    body.text += "Dealt to " + body.hero + " [" + cards + "]\n";
                body.heroCardsWritten = true;
                if (type == "SHOWN")
                    body.shows.push_back(body.hero + ": Shows [" + cards + "]");
                else if (type == "MUCKED")
                    body.shows.push_back(body.hero + ": Mucks [" + cards + "]");
            }
        }
    }
}

void MergeHandHistoryFeeder::writeEvents(const std::string& round, Body& body)
{
    for (sv event : chunks(round, "type=\"", "/>")) {
        const sv player = xmlsite::attribute(event, "player");
        const std::string type = str(xmlsite::attribute(event, "type"));
        if (player.empty() || player == "-1" || silentEvent(type))
            continue;
        const std::string name = seatToName(player, body.text);
        if (name.empty())
            continue;
        std::string word;
        if (type == "LEAVE") {
            word = type;
            body.heroLeft = true;
        } else if (type == "ALL_IN") {
            word = "Allin";
        } else {
            word = type;
            // The reader's words have one capital: "RAISE" becomes "Raise". LEAVE stays in
            // capitals and ALL_IN becomes "Allin". Of these words, just the five tested below are
            // followed by an amount.
            for (size_t i = 1; i < word.size(); ++i)
                word[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(word[i])));
        }
        body.text += name + ": " + word;
        if (word == "Call" || word == "Bet" || word == "Raise" || word == "Allin" || word == "Complete")
            body.text += " " + money(amountOf(xmlsite::attribute(event, "amount")));
        body.text += "\n";
    }
}

void MergeHandHistoryFeeder::writeWinners(const std::string& round, Body& body)
{
    // All-in blinds that were neither blind seat, in posting order.
    for (size_t at = body.text.find("*BLIND_NOT_FOUND*"); at != std::string::npos;
         at = body.text.find("*BLIND_NOT_FOUND*")) {
        std::string kind = "ANTE";
        if (!body.smallSeen) {
            kind = "SB";
            body.smallSeen = true;
        } else if (!body.bigSeen) {
            kind = "BB";
            body.bigSeen = true;
        }
        // 17 is the length of the placeholder. Each replacement removes one, so the loop ends, and
        // the calls for later rounds find none left.
        body.text.replace(at, 17, kind);
    }
    const bool jackpot = contains(round, "jackpotwinner");
    for (sv chunk : chunks(round, "winner", "/>")) {
        const sv player = xmlsite::attribute(chunk, "player");
        if (player == "-1")
            continue;
        // In a jackpot round the player attribute is used as the name itself, not looked up as a
        // seat. The element "jackpotwinner" is found by the search for "winner" because its name
        // ends with it.
        const std::string name = jackpot ? str(player) : seatToName(player, body.text);
        const std::string amount = money(amountOf(xmlsite::attribute(chunk, "amount")));
        // The amount is compared as written, after rounding, so one that rounds to no cents counts
        // as no win.
        if (name.empty() || amount == "$0.00")
            continue;
        std::string line = name + ": wins " + amount;
        if (xmlsite::attribute(chunk, "uncalled") == "true")
            line += " (uncalled)";
        if (jackpot)
            line += " (jackpot)";
        body.winners.push_back(line);
    }
}

MergeHandHistoryFeeder::Outcome MergeHandHistoryFeeder::writeBody(std::string game, const std::string& handNumber,
                                                                  std::string& text)
{
    // The slots are members and would otherwise still hold the players of the previous game.
    for (int i = 0; i < 10; ++i) {
        m_names[i].clear();
        m_balances[i].clear();
    }
    // Players: those dealt in (or who act), else everyone listed.
    const int counted = readPlayers(game);
    if (counted < 2)
        return Outcome::FewerThanTwo;
    // From here on the game text is in body.game and the parameter is empty, so readPlayers has to
    // come before this.
    Body body(std::move(game), text);
    const int button = placeButton(counted, body);
    // The seat lines must be written before the posts: seatToName places an unlisted player ahead
    // of the first seat line, and with none there his line would be missing.
    for (int i = 0; i < 10; ++i)
        if (!m_names[i].empty())
            text += "Seat " + std::to_string(i + 1) + ": " + m_names[i] + " (" + money(amountOf(m_balances[i])) +
                    " in chips)" + (i == button ? " DEALER\n" : "\n");
    writePosts(body);

    // Hero: the player of the first hole cards.
    const sv heroSeat = xmlsite::attribute(xmlsite::between(body.game, "HOLE\" cards=", " hand"), "player");
    if (!heroSeat.empty())
        body.hero = seatToName(heroSeat, text);
    text += "*** HOLE CARDS ***\n";
    for (int r = 0; r < 11; ++r) {
        const std::string round =
            str(xmlsite::between(body.game, "<round id=\"" + std::string(kStreets[r]) + "\"", "</round>"));
        writeCards(r, round, body);
        // Any event in the last round, GAME_CANCELLED, cancels the hand, even if winners were
        // found before; the events themselves are not written.
        if (r == 10)
            body.cancelled = body.cancelled || !chunks(round, "type=\"", "/>").empty();
        else
            writeEvents(round, body);
        // The rounds POSTRIVER, SHOWDOWN, END_OF_FOLDED_GAME and END_OF_GAME are searched for
        // winners. The first of them comes after the posts are written, as the placeholder step
        // needs.
        if (r == 3 || r == 7 || r == 8 || r == 9)
            writeWinners(round, body);
    }

    text += "*** SUMMARY ***\n";
    for (const std::string& line : body.shows)
        text += line + "\n";
    for (const std::string& line : body.winners)
        text += line + "\n";
    if (body.winners.empty()) {
        if (body.heroLeft)
            text += "Warning: Hero left table - cannot import hand #" + handNumber + "\n";
        else if (body.bigSeen)
            text += "Error: No winner found in hand #" + handNumber + "\n";
        else
            body.cancelled = true;
    }
    // For a cancelled hand the caller throws away the text built here and writes a single warning
    // line.
    return body.cancelled ? Outcome::Cancelled : Outcome::Written;
}
