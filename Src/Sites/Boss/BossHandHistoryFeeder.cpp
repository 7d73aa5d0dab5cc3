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
// Session files are read in steps of this size, so that a long file is
// converted a part at a time as the text feeder asks for more (a step's text
// stays small enough to be made and fed in memory already in use).
const size_t kReadStep = 64 * 1024;

using xmlsite::append;
using xmlsite::attribute;

// The elements from "<" + name up to (not including) the next end marker, in
// order.
void parseActions(sv text, std::vector<sv>& items, sv name, sv endMarker)
{
    xmlsite::elements(text, items, name, endMarker);
}

// The card codes of the CARD elements of a text, by their LINK numbers
// (0 "Ad", 12 "Kd", 13 "Ac", ..., 51 "Ks"); a card not shown ("b", its
// back) is skipped. Any other LINK sets unreadable (the first time) to the
// reason, naming the element.
void getCards(sv text, std::vector<std::string>& cards, std::string& unreadable)
{
    static const char ranks[] = "A23456789TJQK";
    static const char suits[] = "dchs";
    std::vector<sv> items;
    parseActions(text, items, "CARD", "</CARD");
    for (sv item : items) {
        const sv link = attribute(item, "LINK");
        if (link == "b")
            continue;
        int n = 0;
        if (!xmlsite::number(link, 0, 51, n)) {
            if (unreadable.empty())
                unreadable = xmlsite::unreadableNumber(item, "LINK", link);
            continue;
        }
        cards.push_back({ranks[n % 13], suits[n / 13]});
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

std::string joined(const std::vector<std::string>& cards, size_t from, size_t to)
{
    std::string out;
    for (size_t i = from; i < to && i < cards.size(); ++i) {
        if (i > from)
            out += ' ';
        out += cards[i];
    }
    return out;
}

std::string lookup(sv value, std::initializer_list<std::pair<sv, sv>> table, sv otherwise)
{
    for (const auto& [key, text] : table)
        if (value == key)
            return std::string(text);
    return std::string(otherwise);
}

void logError(sv message, sv handNo, bool warning)
{
    logMessage(warning ? "BossHandHistoryFeeder (Warning)" : "BossHandHistoryFeeder (Error)",
               wxString::FromUTF8(message.data(), message.size()) + vlxDecodeUTF8Lenient(std::string(handNo), false, nullptr));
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
    sessionSeek(m_consumed);
    std::string bytes;
    size_t lastEnd = std::string::npos;
    wxFileOffset readTo = m_consumed;
    while (readTo < length) {
        const size_t from = bytes.size();
        const size_t want = static_cast<size_t>(std::min<wxFileOffset>(kReadStep, length - readTo));
        bytes.resize(from + want);
        const size_t got = sessionRead(readTo, &bytes[from], want);
        bytes.resize(from + got);
        readTo += static_cast<wxFileOffset>(got);
        m_sessionBytesRead += static_cast<long long>(got);
        if (got == 0)
            break;
        lastEnd = bytes.rfind(kHandEnd);
        if (lastEnd != std::string::npos)
            break;
    }
    // A file that no longer grows: a last hand the client never closed is
    // converted as far as it goes, nothing more will come.
    const bool finishTail = m_fileComplete && readTo >= length;
    if (lastEnd == std::string::npos && !finishTail)
        return wxString();
    const size_t complete = lastEnd == std::string::npos ? 0 : lastEnd + kHandEnd.size();
    // Taken up before any hand is converted: a hand is converted once.
    m_consumed += static_cast<long long>(finishTail ? bytes.size() : complete);

    std::vector<sv> pieces;
    const sv text(bytes.data(), bytes.size());
    size_t at = 0;
    for (size_t end = text.find(kHandEnd); end != sv::npos && end < complete; end = text.find(kHandEnd, at)) {
        pieces.push_back(text.substr(at, end - at));
        at = end + kHandEnd.size();
    }
    if (finishTail) {
        sv tail = text.substr(complete);
        tail = tail.substr(0, tail.rfind("</ROOT>"));
        if (tail.find(kHandStart) != sv::npos) {
            logError("XML of the last hand of the file ends without its closing tag: hand #",
                     attribute(tail.substr(tail.rfind(kHandStart)), "ID"), true);
            pieces.push_back(tail);
        }
    }
    std::string out;
    for (sv piece : pieces) {
        const size_t start = piece.rfind(kHandStart);
        if (start == sv::npos)
            continue;
        // A hand the client never finished (cut by a crash) is followed by
        // the next hand's start: it is skipped, the next one converted.
        for (size_t cut = piece.find(kHandStart); cut < start; cut = piece.find(kHandStart, cut + 1)) {
            const sv number = attribute(piece.substr(cut, start - cut), "ID");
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

bool BossHandHistoryFeeder::convertHand(sv hand, std::string& out, std::string* why) const
{
    // The hand's own attributes are those of its start tag.
    const size_t tagEnd = hand.find('>');
    const sv tag = hand.substr(0, tagEnd);
    const sv handNo = attribute(tag, "ID");

    const sv kind = attribute(tag, "GAMEKIND");
    const bool tournament = kind == "GAMEKIND_TOURNAMENT" || kind == "GAMEKIND_SITGO";
    std::string table = prv_fixName(attribute(tag, "TABLE"));
    if (kind == "GAMEKIND_SITGO")
        table += " [SNG]";
    std::string game = lookup(attribute(tag, "GAME"),
                              {{"GAME_THM", "Hold'em"}, {"GAME_OMAHL", "Omaha Hi/Lo"}, {"GAME_OMA", "Omaha"}},
                              attribute(tag, "GAME"));
    game = lookup(attribute(tag, "LIMIT"), {{"NL", "No Limit "}, {"PL", "Pot Limit "}}, "Limit ") + game;

    std::string currency;
    if (tournament) {
        const sv session = attribute(tag, "SESSION");
        // The tournament number is the session file's: "session4711.xml".
        sv number;
        if (session.substr(0, 7) == "session") {
            number = session.substr(7);
            number = number.substr(0, number.find('.'));
        }
        table = "(" + std::string(number) + "), " + table;
    } else {
        const sv code = attribute(tag, "TABLECURRENCY");
        currency = code == "EUR" ? m_euroSymbol
                 : code == "GBP" ? m_poundSymbol
                                 : lookup(code, {{"TRY", "TL"}, {"SEK", "kr"}, {"CAD", "C$"}}, "$");
    }

    std::string stakes = currency + std::string(attribute(tag, "STAKES"));
    if (!currency.empty())
        replaceAll(stakes, "/", "/" + currency);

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

    std::string text;
    text.reserve(hand.size());
    text += "BossMedia Game #";
    text += handNo;
    append(text, ": Table ", table, " - ", stakes, " - ", game, " - ", date, "\r\n");
    // A tournament's amounts are chips: its money's currency, which its
    // buy-in and prizes are in, goes on a line of its own.
    if (tournament) {
        const sv code = attribute(tag, "TABLECURRENCY");
        if (!code.empty() && code.size() <= 3 &&
            std::all_of(code.begin(), code.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
            append(text, "Table currency: ", code, "\r\n");
    }

    // A value that does not read whole refuses the hand, naming its element.
    std::string unreadable;
    const auto refuse = [&](const std::string& reason) {
        const std::string message = "Hand #" + std::string(handNo) + " holds " + reason;
        logError(message, "", false);
        if (why)
            *why = message;
        return false;
    };
    const sv glued = xmlsite::gluedTag(hand);
    if (!glued.empty())
        return refuse("an attribute written against its element's name in " + xmlsite::quoted(glued));

    // Seats.
    const size_t players = hand.find("<PLAYER");
    const size_t actions = hand.find("<ACTION");
    if (players == sv::npos || actions == sv::npos) {
        logError("Unable to locate player information in XML for hand #", handNo, false);
        if (why)
            *why = "Unable to locate player information in XML for hand #" + std::string(handNo);
        return false;
    }
    std::vector<std::string> names;
    std::vector<int> seats;
    std::vector<sv> items;
    parseActions(hand.substr(players, actions > players ? actions - players : 0), items, "PLAYER", "</PLAYER>");
    for (sv player : items) {
        const sv name = attribute(player, "NAME");
        if (name == "UNKNOWN")
            continue;
        const sv seat = attribute(player, "SEAT");
        int number = 0;
        if (!xmlsite::number(seat, 1, 10, number))
            return refuse(xmlsite::unreadableNumber(player, "SEAT", seat));
        if (xmlsite::hasAttribute(player, "AMOUNT") && !xmlsite::amountReadsWhole(attribute(player, "AMOUNT")))
            return refuse(xmlsite::unreadableNumber(player, "AMOUNT", attribute(player, "AMOUNT")));
        append(text, "Seat ", std::to_string(number), ": ", prv_fixName(name), " (", currency,
               attribute(player, "AMOUNT"), ")\r\n");
        names.push_back(prv_fixName(name));
        seats.push_back(number);
    }

    // Actions.
    const size_t showdown = hand.find("<SHOWDOWN");
    if (showdown == sv::npos) {
        logError("Unable to find showdown results in XML for hand #", handNo, false);
        if (why)
            *why = "Unable to find showdown results in XML for hand #" + std::string(handNo);
        return false;
    }
    std::vector<std::string> heldBlinds;
    std::string smallBlind, button, board;
    size_t blindPoint = text.size();
    bool dealt = false;
    items.clear();
    parseActions(hand.substr(actions, showdown > actions ? showdown - actions : 0), items, "ACTION", "</ACTION>");
    // The players whose play the hand holds, and the first action of a kind
    // not known of each other player.
    std::vector<std::string> acted;
    std::vector<std::pair<std::string, sv>> unknownOf;
    static const sv kPlay[] = {"HAND_BLINDS",  "HAND_ANTE",  "ACTION_FOLD", "ACTION_CALL",
                               "ACTION_CHECK", "ACTION_BET", "ACTION_RAISE", "ACTION_ALLIN"};
    for (sv action : items) {
        const sv type = attribute(action, "TYPE");
        const std::string player = prv_fixName(attribute(action, "PLAYER"));
        const std::string value = currency + std::string(attribute(action, "VALUE"));
        const bool play = std::find(std::begin(kPlay), std::end(kPlay), type) != std::end(kPlay);
        if (play)
            acted.push_back(player);
        if (play && xmlsite::hasAttribute(action, "VALUE") && !xmlsite::amountReadsWhole(attribute(action, "VALUE")))
            return refuse(xmlsite::unreadableNumber(action, "VALUE", attribute(action, "VALUE")));
        if (type == "HAND_BLINDS") {
            sv blind = attribute(action, "KIND");
            blind = blind.substr(0, 5) == "HAND_" ? blind.substr(5) : sv();
            const std::string name = lookup(blind, {{"BB", "big blind"}, {"SB", "small blind"}, {"STB", "straddle"}},
                                            "dead blind");
            const std::string line = player + " posts the " + name + " of " + value + "\r\n";
            if (blind == "BB" || name == "dead blind") {
                heldBlinds.push_back(line);
            } else {
                text += line;
                if (blind == "SB")
                    smallBlind = player;
            }
            blindPoint = text.size();
        } else if (type == "HAND_ANTE") {
            append(text, player, " antes ", value, "\r\n");
        } else if (type == "HAND_DEAL") {
            if (!dealt)
                text += "<<<button>>> is the button\r\n*** HOLE CARDS ***\r\n";
            dealt = true;
            button = player;
            std::vector<std::string> cards;
            getCards(action, cards, unreadable);
            if (!cards.empty())
                append(text, "Dealt to ", player, " [", joined(cards, 0, cards.size()), "]\r\n");
        } else if (type == "ACTION_FOLD") {
            append(text, player, " folds\r\n");
        } else if (type == "ACTION_CALL") {
            append(text, player, " calls ", value, "\r\n");
        } else if (type == "ACTION_CHECK") {
            append(text, player, " checks\r\n");
        } else if (type == "ACTION_BET") {
            append(text, player, " bets ", value, "\r\n");
        } else if (type == "ACTION_RAISE") {
            append(text, player, " raises ", value, "\r\n");
        } else if (type == "ACTION_ALLIN") {
            append(text, player, " goes all-in with ", value, "\r\n");
        } else if (type == "HAND_BOARD") {
            std::vector<std::string> cards;
            getCards(action, cards, unreadable);
            board = joined(cards, 0, cards.size());
            if (cards.size() == 3)
                text += "*** FLOP *** [" + board + "]\r\n";
            else if (cards.size() == 4)
                text += "*** TURN *** [" + joined(cards, 0, 3) + "] [" + cards[3] + "]\r\n";
            else if (cards.size() == 5)
                text += "*** RIVER *** [" + joined(cards, 0, 4) + "] [" + cards[4] + "]\r\n";
        } else if (xmlsite::holdsMoney(attribute(action, "VALUE"))) {
            // An action of a kind not known that moves money: written
            // without it, the hand would be stored with its money wrong.
            const std::string message =
                "Action of a kind the converter does not know (TYPE " + xmlsite::quoted(type) + ") in XML for hand #";
            logError(message, handNo, false);
            if (why)
                *why = message + std::string(handNo);
            return false;
        } else if (!play && type != "HAND_DEAL" && type != "HAND_BOARD" && !player.empty()) {
            unknownOf.emplace_back(player, type);
        }
    }
    if (!unreadable.empty())
        return refuse(unreadable);
    // An action of a kind not known that stands for a player's only play (a
    // fold written so) would leave him out of the hand.
    for (const auto& [player, type] : unknownOf)
        if (indexOf(acted, player) < 0) {
            const std::string message =
                "Action of a kind the converter does not know (TYPE " + xmlsite::quoted(type) + ") in XML for hand #";
            logError(message, handNo, false);
            if (why)
                *why = message + std::string(handNo);
            return false;
        }

    // Of two or more big blinds, the real one is the first posted by a
    // player seated after the small blind (or the button); the others are
    // dead blinds.
    if (heldBlinds.size() >= 2) {
        const std::string& reference = smallBlind.empty() ? button : smallBlind;
        const int index = indexOf(names, reference);
        const int s = index < 0 ? -1 : seats[index];
        bool decided = false;
        for (int i = 0; i < 10 && !decided; ++i) {
            const int seat = (s + i) % 10 + 1;
            const int at = indexOf(seats, seat);
            if (at < 0)
                continue;
            for (size_t k = 0; k < heldBlinds.size() && !decided; ++k) {
                if (heldBlinds[k].substr(0, heldBlinds[k].find(" posts ")) != names[at])
                    continue;
                std::swap(heldBlinds[0], heldBlinds[k]);
                for (size_t other = 1; other < heldBlinds.size(); ++other)
                    replaceAll(heldBlinds[other], " big ", " dead ");
                decided = true;
            }
        }
    }
    std::string held;
    for (const std::string& line : heldBlinds)
        held += line;
    text.insert(blindPoint, held);
    // The button line comes after the blinds: replaced once they are in place.
    const size_t marker = text.find("<<<button>>>");
    if (marker != std::string::npos)
        text.replace(marker, 12, button);

    // Summary.
    const sv results = hand.substr(showdown);
    const sv showdownTag = results.substr(0, results.find('>'));
    for (sv name : {sv("POT"), sv("RAKE")})
        if (xmlsite::hasAttribute(showdownTag, name) && !xmlsite::amountReadsWhole(attribute(showdownTag, name)))
            return refuse(xmlsite::unreadableNumber(showdownTag, name, attribute(showdownTag, name)));
    text += "*** SUMMARY ***\r\nTotal pot " + currency + std::string(attribute(results, "POT")) + " | Rake " +
            currency + std::string(attribute(results, "RAKE")) + "\r\n";
    if (!board.empty())
        text += "Board: [" + board + "]\r\n";
    items.clear();
    parseActions(results, items, "RESULT", "</RESULT");
    if (items.empty()) {
        logError("No results found for hand #", handNo, true);
        if (why)
            *why = "No results found for hand #" + std::string(handNo);
        return false;
    }
    for (sv result : items) {
        if (xmlsite::hasAttribute(result, "WIN") && !xmlsite::amountReadsWhole(attribute(result, "WIN")))
            return refuse(xmlsite::unreadableNumber(result, "WIN", attribute(result, "WIN")));
        append(text, prv_fixName(attribute(result, "PLAYER")), " won (", currency, attribute(result, "WIN"), "), ");
        std::vector<std::string> cards;
        getCards(result, cards, unreadable);
        if (!unreadable.empty())
            return refuse(unreadable);
        // Two or four shown cards are a hand; any other count is written
        // as a result without cards.
        if (cards.size() == 2 || cards.size() == 4)
            text += "showed [" + joined(cards, 0, cards.size()) + "]\r\n";
        else
            text += "mucks\r\n";
    }
    text += "\r\n\r\n";
    out += text;
    return true;
}
