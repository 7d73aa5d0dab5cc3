/*
 * Walks the XML of one stored hand and turns each element into a call on a HandFormatter, and
 * names table positions for the formatters. walkHandXml first scans the whole text for the facts
 * that later calls depend on, the number of players and whether a small blind was posted, and then
 * makes a second pass that dispatches line by line. Values are fetched with handXmlAttribute and
 * converted by small helpers that fall back to a default instead of failing.
 */
#include "Replay/HandFormatter.h"

#include "Foundation/TextUtil.h"
#include "Foundation/Xml.h"

#include <wx/tokenzr.h>

namespace {

const char* const kInvalid = "INVALID POS";

// Position names by index (0 the button, counter-clockwise), for tables of 2
// to 10 players: with a small blind posted, and without one.
const char* const kWithSmallBlind[11][10] = {
    {},
    {},
    {"BB", "SB"},
    {"BTN", "BB", "SB"},
    {"BTN", "UTG", "BB", "SB"},
    {"BTN", "CO", "UTG", "BB", "SB"},
    {"BTN", "CO", "MP", "UTG", "BB", "SB"},
    {"BTN", "CO", "MP", "UTG+1", "UTG", "BB", "SB"},
    {"BTN", "CO", "MP+1", "MP", "UTG+1", "UTG", "BB", "SB"},
    {"BTN", "CO", "LP", "MP+1", "MP", "UTG+1", "UTG", "BB", "SB"},
    {"BTN", "CO", "LP", "MP+2", "MP+1", "MP", "UTG+1", "UTG", "BB", "SB"},
};
// Each row is one shorter at the blinds end than its counterpart above, so the big blind is the
// last name and not the last but one. The row for 2 players is not reached, because
// getPositionName treats two players as having a small blind.
const char* const kWithoutSmallBlind[11][10] = {
    {},
    {},
    {"BB", "SB"},
    {"BTN", "UTG", "BB"},
    {"BTN", "CO", "UTG", "BB"},
    {"BTN", "CO", "MP", "UTG", "BB"},
    {"BTN", "CO", "MP", "UTG+1", "UTG", "BB"},
    {"BTN", "CO", "MP+1", "MP", "UTG+1", "UTG", "BB"},
    {"BTN", "CO", "LP", "MP+1", "MP", "UTG+1", "UTG", "BB"},
    {"BTN", "CO", "LP", "MP+2", "MP+1", "MP", "UTG+1", "UTG", "BB"},
    {"BTN", "CO", "LP", "MP+2", "MP+1", "MP", "UTG+2", "UTG+1", "UTG", "BB"},
};

// ToCDouble reads with a decimal point whatever the user's locale is. A text that is empty or not
// a number as a whole gives the caller's fallback: 0 for amounts, -1 for equities.
double number(const wxString& text, double unreadable)
{
    double value = 0;
    return !text.empty() && text.ToCDouble(&value) ? value : unreadable;
}

// long can be wider than int, so the range is checked before the cast: 3000000000 gives 0 and not
// a wrapped number.
int integer(const wxString& text)
{
    long value = 0;
    return text.ToLong(&value, 10) && value >= INT_MIN && value <= INT_MAX ? static_cast<int>(value) : 0;
}

bool flag(const wxString& text)
{
    return text == "true";
}

} // namespace

wxString handXmlAttribute(const wxString& element, const wxString& name)
{
    // The search text includes the equals sign and the opening quote. In an element with
    // amount="2.5", the value starts right after that quote and runs to the next one, giving 2.5.
    const wxString key = name + "=\"";
    const size_t start = element.find(key);
    if (start == wxString::npos)
        return wxString();
    const size_t from = start + key.length();
    const size_t end = element.find('"', from);
    // A value cut off by the end of the text runs to the end.
    return Xml::decodeEntities(element.substr(from, end == wxString::npos ? wxString::npos : end - from));
}

wxString HandFormatter::getPositionName(int players, int position, bool smallBlindPosted) const
{
    if (players < 2 || players > 10)
        return kInvalid;
    // Two players use the small blind table even when no small blind was posted.
    const bool withSmallBlind = smallBlindPosted || players == 2;
    int index = position;
    // Codes 8 and 9 name the blinds at any table size and are turned into row indexes. With 6
    // players and a small blind, 8 becomes 4 ("BB") and 9 becomes 5 ("SB"); without one, 8 becomes
    // 5, the last name of the shorter table.
    if (position == 8)
        index = withSmallBlind ? players - 2 : players - 1;
    else if (position == 9) {
        if (!withSmallBlind)
            return kInvalid;
        index = players - 1;
    }
    // Other codes are used as the index directly, so code 7 at a table of 6 has no name. This
    // check also keeps the lookup inside the filled part of the row.
    if (index < 0 || index >= players)
        return kInvalid;
    return withSmallBlind ? kWithSmallBlind[players][index] : kWithoutSmallBlind[players][index];
}

void walkHandXml(const wxString& handXml, HandFormatter& formatter)
{
    const bool smallBlindPosted = handXml.find("\"Post SB\"") != wxString::npos;
    // Elements written back to back are put on lines of their own, because the tests below look at
    // how a line starts.
    const Array<wxString> lines = wxTokenize(wxReplace(handXml, "><", ">\n<"), "\n", false);
    int players = 0;
    // Counted ahead of the main pass because handInfo passes the number on and may come before the
    // seats. The space after the name keeps longer element names from being counted.
    for (int i = 0; i < lines.getSize(); ++i)
        if (lines.access(i).StartsWith("<Player "))
            ++players;

    bool firstAction = true;
    for (int i = 0; i < lines.getSize(); ++i) {
        const wxString& line = lines.access(i);
        auto get = [&line](const char* name) { return handXmlAttribute(line, name); };
        if (line.StartsWith("<Action")) {
            const wxString player = get("player");
            const double amount = number(get("amount"), 0);
            const bool allIn = flag(get("allin"));
            const wxString type = get("type");
            if (type == "Post SB")
                formatter.processActionPostSB(player, amount, allIn);
            else if (type == "Post BB")
                formatter.processActionPostBB(player, amount, allIn);
            else if (type == "Post DB")
                formatter.processActionPostDB(player, amount, allIn);
            else if (type == "Post Straddle")
                formatter.processActionPostStraddle(player, amount, allIn);
            else if (type == "Post Ante")
                formatter.processActionPostAnte(player, amount, allIn);
            else {
                // Posts are handled above, so this marks the first other action, once per hand. An
                // action of unknown type also sets it off, but writes nothing itself.
                if (firstAction)
                    formatter.processActionStart();
                firstAction = false;
                if (type == "raise")
                    formatter.processActionRaise(player, amount, allIn);
                else if (type == "call")
                    formatter.processActionCall(player, amount, allIn);
                else if (type == "bet")
                    formatter.processActionBet(player, amount, allIn);
                else if (type == "fold")
                    formatter.processActionFold(player);
                else if (type == "check")
                    formatter.processActionCheck(player);
            }
        } else if (line.StartsWith("<Player")) {
            formatter.player(get("name"), number(get("chips"), 0), integer(get("seat")), integer(get("position")),
                             flag(get("winner")), flag(get("hero")), get("finalhand"), smallBlindPosted);
        } else if (line.StartsWith("<Cards")) {
            const wxString type = get("type");
            const wxString cards = get("cards");
            const double pot = number(get("pot"), 0);
            // The number of players still in the hand as the element gives it, not the seat count
            // taken above.
            const int inHand = integer(get("players"));
            if (type == "Down")
                formatter.cardsDown(cards, get("player"), pot);
            else if (type == "Flop")
                formatter.cardsFlop(cards, pot, inHand);
            else if (type == "Turn")
                formatter.cardsTurn(cards, pot, inHand);
            else if (type == "River")
                formatter.cardsRiver(cards, pot, inHand);
        } else if (line.StartsWith("<VL3Hand")) {
            formatter.site(get("Site"));
        } else if (line.StartsWith("<HandInfo")) {
            formatter.handInfo(get("GameType"), get("TableType"), get("Limit"), players);
        } else if (line.StartsWith("<Showdown")) {
            const Array<wxString> pieces = wxTokenize(get("equity"), ",", false);
            // Unless there are exactly three pieces, all equities stay -1, meaning not known.
            // "0.5,0.62,1" gives 0.5, 0.62 and 1.
            double equities[3] = {-1, -1, -1};
            if (pieces.getSize() == 3)
                for (int k = 0; k < 3; ++k)
                    equities[k] = number(pieces.access(k), -1);
            formatter.showDown(get("player"), get("cards"), flag(get("mucked")), equities[0], equities[1],
                               equities[2]);
        } else if (line.StartsWith("<Winner")) {
            formatter.winner(get("player"), number(get("amount"), 0));
        }
    }
}
