/*
 * Turns Bodog text into hand events, one line at a time. nextLine sends each non-empty line to the
 * handler of the current section, and the handlers move m_section on from game line to table,
 * players, streets and summary. State for one hand, such as the current bet, seat names and held
 * show lines, is cleared when its game line is read, so it must not be relied on before then.
 * Lines that cannot be read correctly refuse the hand instead of reporting a guess.
 */
#include "Sites/Bodog/BodogHandHistory.h"

#include "Foundation/DateUtil.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"
#include "Sites/SiteActions.h"
#include "Sites/SiteCards.h"

#include <algorithm>

namespace {

const wxString kSeparator = "------------------------------";
const wxString kUnexpectedEnd = "Encountered unexpected end of hand history.";

double dollars(const wxString& text)
{
    return convertCurrencyToDollars(text);
}

} // namespace

BodogHandHistory::BodogHandHistory() : HandHistory("BodogHandHistory", "Bodog", 1300), m_seatNames(10) {}

// Going back to BetweenHands is enough, because the next game line clears the betting state, names
// and show lines.
void BodogHandHistory::reset()
{
    m_section = Section::BetweenHands;
}

// The flag is written only when the mark is absent; on a match the caller's value stays as it was.
bool BodogHandHistory::supportsHistory(wxString, wxString headText, bool& flag)
{
    if (headText.Contains("Bodog History"))
        return true;
    flag = false;
    return false;
}

std::vector<std::string> BodogHandHistory::headMarks(const wxString&) const
{
    return {"Bodog History"};
}

void BodogHandHistory::nextLine(const wxString& given)
{
    // The handlers take the line by reference and may rewrite it, so they work on a copy, and
    // onLine then receives the rewritten text.
    wxString line = given;
    if (line.empty()) {
        // An empty line completes a hand only from the summary. Between hands it is harmless, and
        // in any other section the hand was cut short.
        if (m_section == Section::Summary)
            onHandEnd(0, 0, true);
        else if (m_section != Section::BetweenHands)
            onError(kUnexpectedEnd);
        m_section = Section::BetweenHands;
        return;
    }
    readSection(line);
    onLine(line);
}

void BodogHandHistory::processGameInfo(wxString& line)
{
    if (line.StartsWith(kSeparator)) {
        m_headerText = line + "\n";
        return;
    }
    if (line.StartsWith("Bodog History")) {
        m_handNumber = vlxAfter(line, "Hand #");
        m_headerText += line + "\n";
        m_importHand = !line.Contains("OBSERVED");
        m_historyLineSeen = true;
        return;
    }
    wxString game;
    if (line.StartsWith("Hold'em"))
        game = "Holdem";
    else if (line.StartsWith("Omaha"))
        game = "Omaha";
    // The warning needs a "Bodog History" line just before, so stray text between hands is skipped
    // quietly.
    if (game.empty()) {
        if (m_historyLineSeen)
            onWarning("Unrecognized game type: " + line.BeforeFirst(' '));
        m_section = Section::BetweenHands;
        m_historyLineSeen = false;
        return;
    }
    m_game = game;
    m_historyLineSeen = false;
    const wxString kind = line.Contains("No Limit") ? " NL" : line.Contains("Pot Limit") ? " PL" : "";
    if (!line.Contains("Tournament")) {
        m_tableType = "Cash";
        m_tourneyNumber.clear();
        m_limit = wxGetBetween(line, " (", ") ");
        // No-limit and pot-limit games keep just the big blind: "$1.00/$2.00" becomes "$2.00 NL",
        // then "$2 NL" once ".00" is removed. Fixed limit keeps both amounts.
        if (!kind.empty())
            m_limit = m_limit.AfterFirst('/') + kind;
        m_limit.Replace(".00", "");
    } else {
        m_tableType = "Tournament";
        m_tourneyNumber = wxGetBetween(line, "Tournament ", " ");
        if (m_tourneyNumber.StartsWith("#")) {
            m_tourneyNumber = m_tourneyNumber.Mid(1);
            // "#123-456" is stored as "123456".
            m_tourneyNumber.Replace("-", "");
        }
        m_limit = wxGetBetween(line, " (", ") ") + "|<>" + kind;
    }
    if (m_game == "Omaha")
        m_limit += line.Contains("Hi/Lo") ? " Hi/Lo" : " Hi";

    const wxString dateText = vlxAfter(line, " - ");
    const wxDateTime when = wxParseDate(dateText, true);
    m_currentBet = 0;
    m_bigBlindSeen = false;
    m_showLines.clear();
    std::fill(m_seatNames.begin(), m_seatNames.end(), wxString());
    onHandBegin(m_handNumber, when, 0);
    // The separator and history lines came before the hand began, so they are put in front of the
    // game line to reach onLine with it.
    line = m_headerText + line;
    if (!when.IsValid() || !vlxDateReadsWhole(dateText)) {
        // The hand has begun, so the error is counted against it.
        refuseHand(*this, "Invalid date specified in hand history");
        return;
    }
    m_section = Section::Table;
}

void BodogHandHistory::processTableInfo(wxString& line)
{
    if (!line.StartsWith("Table"))
        return;
    const wxString tableName = wxGetBetween(line, "Table '", "' ");
    const int seats = wxGetAsInt(wxGetBetween(line, "' ", "-max"), 10, 0);
    // Sizes 1 to 8 are added to the limit, as in " (6 max)"; larger tables get no suffix.
    if (seats >= 1 && seats <= 8)
        m_limit += wxString::Format(" (%d max)", seats);
    if (tableName.StartsWith("Play ")) {
        passOverHand(*this, "Play money hands are not supported.");
        return;
    }
    onHandInfo(m_game, m_tableType, tableName, m_limit, m_tourneyNumber, seats);
    shouldImport(m_importHand);
    onSeatButton(wxGetAsInt(wxGetBetween(line, "Seat #", " is the button"), 10, 0));
    m_section = Section::Players;
}

bool BodogHandHistory::verifyLine(wxString& line, bool atEnd)
{
    // The start of another hand inside this one means its end is missing. The line is pushed back
    // after the refusal, and false tells the caller to stop handling it.
    if (vlxLower(line.Left(5)) == "hand#") {
        if (atEnd) {
            refuseHand(*this, kUnexpectedEnd);
        } else {
            pushLine("", false);
        }
        pushLine(line, false);
        return false;
    }
    if (line.Contains("is not called")) {
        const wxString returned = wxGetBetweenReverse(line, "return back to ", ":");
        // Rewritten into the shape of an action line, for example "Ann: uncalled return $2", so
        // that parseAction finds the name, the verb and the amount as last word.
        line = returned + ": uncalled return " + vlxBefore(line, " is not called");
    }
    return true;
}

void BodogHandHistory::processPlayers(wxString& line)
{
    if (!verifyLine(line, true))
        return;
    if (line.StartsWith("Seat ")) {
        const int seat = wxGetAsInt(wxGetBetween(line, "Seat ", ":"), 10, 0);
        // The bounds match the ten entries of m_seatNames, which is indexed by seat - 1 below.
        if (seat < 1 || seat > 10) {
            refuseHand(*this, "Invalid seat number: " + line);
            return;
        }
        const wxString name = wxGetBetween(line, ": ", " (");
        const double chips = dollars(wxGetBetween(line, " (", ")"));
        onPlayerInfo(seat, name, chips, 0);
        m_seatNames[seat - 1] = name;
        return;
    }
    if (line.Contains(" posts ")) {
        const wxString name = vlxBefore(line, ": posts ");
        const int blind = wxFindReverse(line, " blind ");
        const double amount = blind >= 0 ? dollars(line.Mid(blind + 7)) : 0;
        // This test must come first, since such a line also contains " small blind ". From "big
        // blind $2 + dead small blind $1" the $2 is what gets posted.
        if (line.Contains(" + dead small blind ")) {
            onBlindPostDead(name, dollars(wxGetBetween(line, "big blind ", " + dead small blind")));
        } else if (line.Contains(" small blind ")) {
            m_currentBet = amount;
            onBlindPostSmall(name, amount);
        } else if (line.Contains(" big blind ")) {
            // The first big blind sets the bet to call; later ones are dead posts and leave it
            // alone.
            if (!m_bigBlindSeen) {
                m_bigBlindSeen = true;
                m_currentBet = amount;
                onBlindPostBig(name, amount);
            } else {
                onBlindPostDead(name, amount);
            }
        } else if (line.Contains(" ante ")) {
            onAntePost(name, dollars(vlxAfter(line, " ante ")));
        } else {
            refuseHand(*this, "Error reading post: " + line);
        }
        return;
    }
    if (line == "--- DEALING POCKETS") {
        m_section = Section::Preflop;
        onActionBegin(0);
    }
}

bool BodogHandHistory::isShowCardsLine(const wxString& line)
{
    return line.Contains(": mucks") || line.Contains(": shows");
}

bool BodogHandHistory::isActionLine(const wxString& line)
{
    return line.Contains(": ");
}

Array<wxString> BodogHandHistory::extractCards(const wxString& line)
{
    return lastBracketedCards(line);
}

// Returns true only when act holds an action the caller should report. Refused lines, unknown
// verbs and uncalled bets, which are reported here directly, return false.
bool BodogHandHistory::parseAction(const wxString& line, siteactions::parsed_action& act)
{
    act.player = vlxBefore(line, ": ");
    const wxString verb = vlxAfter(line, ": ").BeforeFirst(' ');
    bool uncalled = false;
    if (verb == "goes")
        act.action = allin;
    else if (verb == "uncalled")
        uncalled = true;
    else if (!siteactions::ofVerb(verb, act.action)) {
        // An unknown verb refuses the hand only if the name before it is seated and passedOver
        // does not accept it; other text containing ": " is ignored.
        if (std::find(m_seatNames.begin(), m_seatNames.end(), act.player) != m_seatNames.end() &&
            !siteactions::passedOver(*this, act.player, verb, line))
            refuseHand(*this, actionLineError(line));
        return false;
    }
    if (act.player.empty() || std::find(m_seatNames.begin(), m_seatNames.end(), act.player) == m_seatNames.end()) {
        refuseHand(*this, "Invalid player: " + act.player);
        return false;
    }
    const int last = wxFindReverse(line, " ");
    act.amount = dollars(last >= 0 ? line.Mid(last) : line);
    if (uncalled) {
        onUncalledBet(act.player, act.amount, false);
        return false;
    }
    if (act.action == bet) {
        m_currentBet = act.amount;
    } else if (act.action == raise) {
        // A raise amount is the new total for the street. After a big blind of 2, a raise to 6
        // passes and sets the bet to 6; a following raise to 6 is refused.
        if (act.amount - m_currentBet < 0.001) {
            refuseHand(*this, "Invalid raise amount.");
            return false;
        }
        m_currentBet = act.amount;
    } else if (act.action == allin) {
        act.allIn = true;
        // An all-in without a usable amount is reported as a call, with a flag marking that its
        // size is not known from the line.
        if (act.amount <= 0.001) {
            act.action = call;
            act.flags = FLAG_ALLIN_CALL_UNCALLED;
        }
    }
    return true;
}

void BodogHandHistory::processPreflop(wxString& line)
{
    if (!verifyLine(line, true))
        return;
    if (line.Contains(" is dealt ")) {
        onDownCards(vlxBefore(line, " is dealt"), extractCards(line));
        return;
    }
    // Preflop lines have been through verifyLine already, so processStreet checks only the later
    // streets.
    processStreet(Section::Preflop, line);
}

void BodogHandHistory::processStreet(Section section, wxString& line)
{
    const int street = streetOf(section);
    if (street > 0) {
        if (!verifyLine(line, true))
            return;
        static const wxString markers[] = {"", "--- DEALING FLOP", "--- DEALING TURN", "--- DEALING RIVER"};
        static const wxString errors[] = {"", "Invalid flop line encountered: ", "Invalid turn line encountered: ",
                                          "Invalid river line encountered: "};
        if (line.StartsWith(markers[street])) {
            // Betting starts from zero on each new board street, otherwise a small raise on the
            // turn would be measured against the flop's bet.
            m_currentBet = 0;
            const Array<wxString> cards = extractCards(line);
            if (cards.getSize() != (street == 1 ? 3 : 1)) {
                refuseHand(*this, errors[street] + line);
                return;
            }
            onBoardCards(street, cards);
            return;
        }
    }
    if (isShowCardsLine(line)) {
        // Shown and mucked hands are held until the summary opens, so they are reported after
        // onActionEnd.
        m_showLines.push_back(line);
        return;
    }
    if (!isActionLine(line)) {
        checkNextSection(line);
        return;
    }
    siteactions::parsed_action act;
    if (parseAction(line, act))
        onStreetAction(street, act.player, act.action, act.amount, act.allIn, act.flags);
}

void BodogHandHistory::checkNextSection(wxString& line)
{
    if (line.StartsWith("---")) {
        static const char* const streets[] = {"--- DEALING POCKETS", "--- DEALING FLOP", "--- DEALING TURN",
                                               "--- DEALING RIVER"};
        openStreet(line, streets);
        return;
    }
    if (m_section != Section::Summary && line.StartsWith("Hand")) {
        onActionEnd();
        m_section = Section::Summary;
        // The line that opens the summary is also the one that releases the held show lines, so it
        // is processed at once.
        processSummary(line);
    }
}

void BodogHandHistory::processSummary(wxString& line)
{
    if (line.Contains(": wins")) {
        onWinner(vlxBefore(line, ": wins"), dollars(wxGetBetween(line, "(", ")")), false);
        return;
    }
    if (line.StartsWith("Hand ")) {
        for (const wxString& shown : m_showLines) {
            if (shown.Contains(": shows"))
                onShowdown(vlxBefore(shown, ": shows"), extractCards(shown), false);
            else if (shown.Contains(": mucks"))
                onShowdown(vlxBefore(shown, ": mucks"), extractCards(shown), true);
        }
    }
}
