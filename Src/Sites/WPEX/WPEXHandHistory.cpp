/*
 * Reads WPEX hands and tournament summaries into HandHistory callbacks. nextLine sends a line to
 * summaryLine while m_summary is active and otherwise to readSection, whose handlers move
 * m_section through the hand. Header and hand number come first and are kept until the game line
 * opens the hand; the limit is finished at the button line, where the blinds are known. An empty
 * line ends a hand as well as a summary, and pushLine is used to supply one or to have a header
 * read again.
 */
#include "Sites/WPEX/WPEXHandHistory.h"

#include "Database/LookupManager.h"
#include "Foundation/DateUtil.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"
#include "Sites/ManualImport/ManualImportFormats.h"
#include "Sites/PokerStars/PokerStarsHandHistory.h"
#include "Sites/SiteActions.h"
#include "Sites/SiteCards.h"
#include "Sites/SiteText.h"
#include "Sites/WPEX/WPEXOptions.h"

#include <wx/filename.h>

#include <ctime>

using sitetext::after;
using sitetext::before;
using sitetext::stripped;

namespace {

const wxString kAllIn = " and is all-in";

struct ZoneWord
{
    const char* word;
    const char* zone; // as PokerStarsHandHistory::inSummerTime names it
    bool summer;
};

const ZoneWord kZoneWords[] = {
    {"EST", "ET", false},   {"EDT", "ET", true},   {"CST", "CT", false},  {"CDT", "CT", true},
    {"MST", "MT", false},   {"MDT", "MT", true},   {"PST", "PT", false},  {"PDT", "PT", true},
    {"AST", "AT", false},   {"ADT", "AT", true},   {"AKST", "AKT", false}, {"AKDT", "AKT", true},
    {"WET", "WET", false},  {"WEST", "WET", true}, {"CET", "CET", false}, {"CEST", "CET", true},
    {"EET", "EET", false},  {"EEST", "EET", true},
};

// Brings amounts to one form, so equal stakes give equal limit names: "$.50/$1.00" becomes
// "$0.50/$1".
wxString cleanLimit(wxString limit, const wxString& euro)
{
    limit.Replace(".00", "");
    limit.Replace("$.", "$0.");
    limit.Replace(euro + ".", euro + "0.");
    return limit;
}

} // namespace

WPEXHandHistory::WPEXHandHistory() : HandHistory("WPEXHandHistory", "WPEX", 1800)
{
    m_euro = vlxSafeFromUTF8("\xE2\x82\xAC", 3, wxString());
    if (m_euro.empty())
        m_euro = wxString(wxUniChar(0x80));
}

void WPEXHandHistory::reset()
{
    m_section = Section::BetweenHands;
}

bool WPEXHandHistory::supportsHistory(wxString fileName, wxString headText, bool& flag)
{
    if ((wxFindIgnoreCase(headText, " penalty ") >= 0 && vlxContains(headText, "Hand ID ")) ||
        vlxContains(headText, "***** Tournament summary")) {
        m_fileName = fileName;
        return true;
    }
    flag = false;
    return false;
}

std::vector<std::string> WPEXHandHistory::headMarks(const wxString&) const
{
    return {"Hand ID ", "***** Tournament summary"};
}

void WPEXHandHistory::nextLine(const wxString& given)
{
    wxString line = given;
    // False from summaryLine means the summary broke off at a new "***** " line, which is then
    // read below like any other and may begin the next summary.
    if (m_summary != SummaryPart::None && summaryLine(line))
        return;
    if (m_section == Section::BetweenHands && line.StartsWith("***** Tournament summary")) {
        beginSummary(line);
        return;
    }
    readSection(line);
    onLine(line);
}

bool WPEXHandHistory::GetGameType(wxString text, wxString& suffix)
{
    suffix.clear();
    return manualimport::gameType(text, "hold'em", m_game, suffix);
}

// "$10 + $1 Texas" gives 10 and 1. The first " + " counts; without one both stay 0.
void WPEXHandHistory::ExtractBuyinRake(const wxString& text, double& buyin, double& fee)
{
    buyin = fee = 0;
    const size_t plus = text.find(" + ");
    if (plus == wxString::npos)
        return;
    // The amounts written right before and after the " + ".
    buyin = convertCurrencyToDollars(text.Left(plus).AfterLast(' '));
    fee = convertCurrencyToDollars(text.Mid(plus + 3).BeforeFirst(' '));
}

Array<wxString> WPEXHandHistory::extractCards(const wxString& text)
{
    if (text.find('[') == wxString::npos)
        return Array<wxString>();
    return lastBracketedCards(text);
}

// Turns "14:05:10 25/03/2006 EST" into "03/25/2006 14:05:10 EST": the day goes to the front and
// its first two parts change places. With other than three words it returns false and leaves the
// trimmed text, which processGameInfo puts into its message.
bool WPEXHandHistory::dateText(const wxString& written, wxString& text)
{
    text = stripped(written);
    const Array<wxString> pieces = wxTokenize(text, " ", false);
    if (pieces.getSize() != 3)
        return false;
    wxString day = pieces.access(1);
    const Array<wxString> parts = wxTokenize(day, "/-", false);
    if (parts.getSize() == 3)
        day = parts.access(1) + "/" + parts.access(0) + "/" + parts.access(2);
    text = day + " " + pieces.access(0) + " " + pieces.access(2);
    return true;
}

// Shifts a time whose zone word does not fit the season. 14:00 "EST" while that zone has summer
// time becomes 13:00; 14:00 "EDT" outside summer time becomes 15:00. An unknown word leaves the
// time alone.
void WPEXHandHistory::adjustForDST(wxDateTime& when, const wxString& text)
{
    if (!when.IsValid())
        return;
    const wxString word = stripped(text).AfterLast(' ');
    for (const ZoneWord& z : kZoneWords) {
        if (word != z.word)
            continue;
        if (!z.summer && PokerStarsHandHistory::inSummerTime(z.zone, when))
            when -= wxTimeSpan::Hours(1);
        else if (z.summer && !PokerStarsHandHistory::inSummerTime(z.zone, when + wxTimeSpan::Hours(1)))
            when += wxTimeSpan::Hours(1);
        return;
    }
}

void WPEXHandHistory::processGameInfo(wxString& line)
{
    if (line.StartsWith("Hand ID ")) {
        m_sawHandId = true;
        m_handId = after(line, "ID ");
        m_handIdLine = line;
        return;
    }
    if (!line.Contains("Hold'em") && !line.Contains("Omaha")) {
        if (line.StartsWith("***** Hand history"))
            m_headerLine = line;
        return;
    }

    // The game line.
    m_tourneyNo.clear();
    const bool tournament = line.Contains(" + $") || line.Contains(" FPP ");
    if (tournament)
        processTnySumInfo(line);
    wxString suffix;
    const wxString gameText = vlxLower(before(line, " ("));
    if (!GetGameType(gameText, suffix)) {
        passOverHand(*this, "Unrecognized game type: " + gameText);
        return;
    }
    m_gameSuffix = suffix;
    if (tournament) {
        // A tournament line writes its buy-in where a cash line writes its
        // stakes: the limit comes from the kind and the blinds instead.
        m_limit = line.Contains("(No Limit)") ? "NL " : line.Contains("(Pot Limit)") ? "PL " : "";
    } else {
        m_limit = before(line, " Texas Hold");
        if (m_limit.empty())
            m_limit = before(line, " Omaha ");
        m_limit = cleanLimit(m_limit + suffix, m_euro);
    }
    m_tableType = tournament ? "Tournament" : "Cash";

    wxString text;
    const bool known = dateText(after(line, " - "), text);
    wxDateTime when = wxParseDate(text, true);
    adjustForDST(when, text);

    // The hand is opened before its date is judged, so that a refusal below falls on this hand and
    // not on the one before. The two lines read ahead of it follow, as this hand was not open for
    // them then.
    onHandBegin(m_handId, when, 0);
    onLine(m_headerLine);
    onLine(m_handIdLine);
    m_pot = m_rake = m_bigBlindPosted = 0;
    m_zeroBasedSeats = false;
    m_buttonSeat = -1;
    m_seatCount = m_winnerCount = 0;
    m_seatNames = Array<wxString>();
    m_seatsText.clear();
    m_tableName.clear();
    m_actionBegun = false;
    m_headerLine.clear();
    // A hand whose time cannot be read would be stored at no time at all.
    if (!known) {
        refuseHand(*this, "Encountered unknown date/time format: " + text);
        return;
    }
    if (!when.IsValid()) {
        refuseHand(*this, "Invalid date specified in hand history");
        return;
    }
    m_section = Section::Table;
}

// The tournament number comes from the line, else from a folder named like "Tournament_4711" in
// the path, else from the clock. Buy-in and type are kept for processTableInfo, which reports them
// with the hand.
void WPEXHandHistory::processTnySumInfo(wxString& line)
{
    wxString number;
    if (line.Contains("[Tournament#")) {
        number = wxGetBetween(line, "[Tournament#", "]");
    } else {
        number = wxGetBetween(m_fileName, "Tournament_", wxString(wxFileName::GetPathSeparator()));
        if (number.empty()) {
            // Made once and kept, so the hands without a number that this parser reads share one
            // tournament.
            if (m_madeUpTourneyNo.empty())
                m_madeUpTourneyNo = wxString::Format("%ld", static_cast<long>(std::time(nullptr)));
            number = m_madeUpTourneyNo;
        }
        // Written into the caller's line, so that the text, when read again, yields the same
        // number through the first branch.
        const wxString mark = "[Tournament#" + number + "] ";
        if (line.Contains("Texas Hold'em"))
            line.Replace("Texas", mark + "Texas");
        else if (line.Contains("Omaha"))
            line.Replace("Omaha", mark + "Omaha");
    }
    m_tourneyNo = number;
    wxString suffix;
    GetGameType(line, suffix);
    const wxString kind = line.Contains("(No Limit)") ? "No Limit" : line.Contains("(Pot Limit)") ? "Pot Limit" : "Limit";
    m_tourneyType = LookupManager::inst()->getTourneyType(kind);
    ExtractBuyinRake(line, m_buyin, m_fee);
}

bool WPEXHandHistory::verifyLine(const wxString& line)
{
    if (line == "Hand cancelled") {
        passOverHand(*this, "Encountered cancelled hand history.");
        return false;
    }
    // A new hand's header inside a hand (the client lost the hand's end):
    // the hand is refused and the header read again.
    const wxString lower = vlxLower(line);
    if (lower.StartsWith("wpex tournament #") || lower.StartsWith("wpex game") ||
        line.StartsWith("***** Hand history")) {
        refuseHand(*this, "Encountered unexpected end of hand history.");
        pushLine(line, false);
        return false;
    }
    return true;
}

// Works on two lines: the table line gives name and seats, the button line gives button and blinds
// and completes the limit. onHandInfo waits for the second, and the section stays Table until
// then.
void WPEXHandHistory::processTableInfo(wxString& line)
{
    if (!verifyLine(line))
        return;
    if (line.StartsWith("Table")) {
        if (line.Contains("(Play Money)")) {
            passOverHand(*this, "Play money hands are not supported.");
            return;
        }
        m_tableName = wxGetBetween(line, "Table '", " (");
        // A name without a " (" behind it ends at the quote: "Table 'Lima', 6 seats max" gives
        // "Lima" and seats "6".
        if (m_tableName.empty())
            m_tableName = wxGetBetween(line, "Table '", "',");
        m_seatsText = wxGetBetween(line, ", ", " seats max");
        return;
    }
    if (!line.Contains("is the button"))
        return;
    m_buttonSeat = wxGetAsInt(wxGetBetween(line, "Seat ", " is the"), 10, 0);
    if (m_buttonSeat < 0 || m_buttonSeat > 10) {
        refuseHand(*this, "Invalid button value: " + line);
        return;
    }
    m_bigBlindText = after(line, "Big Blind ");
    if (m_limit.empty())
        m_limit = wxReplace(after(line, "Small Blind "), ", Big Blind ", "/") + m_gameSuffix;
    if (m_limit == "$0 + $0")
        m_limit = "NL ";
    // The kind written before the stakes becomes the big blind and the kind;
    // an Omaha game keeps its Hi or Hi/Lo.
    if (m_limit.StartsWith("NL "))
        m_limit = m_bigBlindText + " NL" + m_gameSuffix;
    else if (m_limit.StartsWith("PL "))
        m_limit = m_bigBlindText + " PL" + m_gameSuffix;
    // With a big blind of "$1.00" and six seats, "NL $0.50/$1" has become "$1.00 NL"; it is
    // cleaned to "$1 NL" and ends as "$1 NL (6 max)".
    m_limit = cleanLimit(m_limit, m_euro);
    if (m_seatsText == "2" || m_seatsText == "6" || m_seatsText == "9")
        m_limit += wxString::Format(" (%s max)", m_seatsText);
    onHandInfo(m_game, m_tableType, m_tableName, m_limit, m_tourneyNo, 0);
    // The tournament's kind and buy-in go with its hand: a summary of their
    // own would be one without places, which is refused.
    if (!m_tourneyNo.empty()) {
        onTnySumTourneyType(m_tourneyType, m_game);
        onTnySumBuyin(m_buyin, m_fee);
    }
    if (!m_sawHandId)
        shouldImport(false);
    m_section = Section::Players;
}

void WPEXHandHistory::processPlayers(wxString& line)
{
    if (!verifyLine(line))
        return;
    if (line == "** Dealing Down Cards **") {
        m_section = Section::Preflop;
        return;
    }
    bool seatLine = false;
    for (int seat = 0; seat <= 10 && !seatLine; ++seat)
        seatLine = line.StartsWith(wxString::Format("Seat %d (", seat));
    if (seatLine) {
        // The button is reported with the first seat line and not when it is read, since the note
        // about seats from 0 may come in between and change it.
        if (m_seatCount == 0)
            onSeatButton(m_buttonSeat);
        const wxString number = line.Mid(line.find(' ')).BeforeFirst(':');
        long seat = 0;
        // "Seat 0 (x): Ann, amount $50," leaves "0 (x)" and then "0", which becomes seat 1 in a
        // file that counts from 0.
        stripped(number).BeforeFirst(' ').BeforeFirst('(').ToLong(&seat);
        if (m_zeroBasedSeats)
            ++seat;
        wxString name = wxGetBetween(line, ": ", ",");
        // The addition in parentheses is cut off, since parseAction compares the names of action
        // lines with m_seatNames and refuses the hand when one is missing.
        const wxString bare = before(name, " (");
        if (m_zeroBasedSeats ? !bare.empty() : (name.Contains(" (") && name.EndsWith(")")))
            name = bare;
        const double chips = convertCurrencyToDollars(wxGetBetween(line, "amount ", ","));
        onPlayerInfo(static_cast<int>(seat), name, chips, 0);
        m_seatNames.append(name);
        ++m_seatCount;
    }
    const bool blindLine = line.Contains(": ") && line.Contains("Blind");
    if (blindLine) {
        if (!m_actionBegun) {
            onActionBegin(m_limit.Contains(" NL") || m_limit.Contains(" PL") ? 0 : 2);
            m_actionBegun = true;
        }
        if (line.Contains(" penalty "))
            return;
        const wxString player = before(line, ":");
        const double amount = convertCurrencyToDollars(wxGetBetween(line, "(", ")"));
        const wxString kind = wxGetBetween(line, ": ", " Blind");
        // "Ann: Big Blind ($2) + Dead ($1)" posts 2 as the big blind and then 1 dead: the first
        // parenthesis is the live amount, the one after "Dead" the extra.
        const wxString dead = wxGetBetween(line, "Dead (", ")");
        if (line.Contains(" ante ")) {
            onAntePost(player, amount);
        } else if (kind == "Small") {
            onBlindPostSmall(player, amount);
        } else if (kind == "Big") {
            // The hand has one big blind; a further "Big" post is reported as dead.
            if (m_bigBlindPosted > 0.001) {
                onBlindPostDead(player, amount);
            } else {
                onBlindPostBig(player, amount);
                m_bigBlindPosted = amount;
            }
        } else {
            onBlindPostDead(player, amount);
        }
        if (!dead.empty())
            onBlindPostDead(player, convertCurrencyToDollars(dead));
        return;
    }
    if (line.StartsWith("Note: seat IDs range from 0 to")) {
        // Must come before the seat lines, which then count one up. The button was already read
        // and is corrected here: 0 becomes 1.
        m_zeroBasedSeats = true;
        ++m_buttonSeat;
    }
}

bool WPEXHandHistory::processUncalled(const wxString& line)
{
    if (!line.StartsWith("Uncalled bet "))
        return false;
    const size_t open = line.find('(');
    const wxString from = open == wxString::npos ? line : line.Mid(open + 1);
    const double amount = convertCurrencyToDollars(from.BeforeFirst(')'));
    onUncalledBet(after(line, " returned to "), amount, true);
    return true;
}

bool WPEXHandHistory::isActionLine(const wxString& line)
{
    return line.Contains(": ");
}

// Handles the streets from preflop, 0, to the river, 3. Lines for cards and returned bets are
// tested before isActionLine, which accepts whatever contains ": ", and "Dealt to Ann: [" does.
void WPEXHandHistory::processStreet(Section section, wxString& line)
{
    const int street = streetOf(section);
    if (!verifyLine(line))
        return;
    // Returned bets are reported on every street, the river included, so a
    // returned amount never counts as put into the pot.
    if (processUncalled(line))
        return;
    if (street == 0 && line.StartsWith("Dealt to ")) {
        onDownCards(wxGetBetween(line, "Dealt to ", ": ["), extractCards(line));
        return;
    }
    if (street > 0 && line.StartsWith("Community cards")) {
        streetBoard(*this, street, extractCards(line), line);
        return;
    }
    // On the river ": shows" belongs to the summary, so it is left to checkNextSection; on earlier
    // streets parseAction reports the cards and play goes on.
    if (isActionLine(line) && !(street == 3 && line.Contains(": shows"))) {
        siteactions::parsed_action act;
        parseAction(line, act);
        if (act.action != unknown)
            onStreetAction(street, act.player, act.action, act.amount, act.allIn, -1);
        return;
    }
    checkNextSection(line);
}

// Leaves act.action at unknown when there is nothing to report: shown cards, which go to
// onShowdown here, words that are no action, and names without a seat.
void WPEXHandHistory::parseAction(wxString line, siteactions::parsed_action& act)
{
    act.player = before(line, ": ");
    const wxString word = after(line, ": ").BeforeFirst(' ');
    act.action = unknown;
    if (word == "shows") {
        const Array<wxString> cards = extractCards(line);
        if (cards.getSize() > 0)
            onShowdown(act.player, cards, false);
        return;
    }
    if (!siteactions::ofWord(word, act.action)) {
        // An unknown word after a seated player's name may be an action this parser does not know,
        // so the hand is refused unless passedOver accepts it. After another name it is ignored.
        if (wxFindStringInArray(act.player, m_seatNames) >= 0 && !siteactions::passedOver(*this, act.player, word, line))
            refuseHand(*this, actionLineError(line));
        return;
    }
    // An action of a name that no seat line has (a damaged name): its
    // player's action would be lost.
    if (wxFindStringInArray(act.player, m_seatNames) < 0) {
        refuseHand(*this, actionLineError(line));
        act.action = unknown;
        return;
    }
    act.allIn = line.EndsWith(kAllIn);
    if (act.allIn)
        line.RemoveLast(kAllIn.length());
    act.amount = (act.action == call || act.action == bet || act.action == raise)
                 ? convertCurrencyToDollars(wxGetBetween(line, "(", ")"))
                 : 0;
}

void WPEXHandHistory::checkNextSection(wxString& line)
{
    if (line.Contains("said, \""))
        return;
    if (line.StartsWith("** ")) {
        if (line.StartsWith("** Dealing Down Cards"))
            m_section = Section::Preflop;
        else if (line.StartsWith("** Dealing Flop"))
            m_section = Section::Flop;
        else if (line.StartsWith("** Dealing Turn"))
            m_section = Section::Turn;
        else if (line.StartsWith("** Dealing River"))
            m_section = Section::River;
        else if (line.StartsWith("** Evaluate **")) {
            enterSummary(*this);
        }
    }
    if (m_section != Section::Summary &&
        (line.Contains(": shows") || line.Contains(" collected ") || line.StartsWith("Main pot"))) {
        // The line that opens the summary carries cards or a pot itself, so it is read at once.
        enterSummary(*this);
        processSummary(line);
    }
}

void WPEXHandHistory::processSummary(wxString& line)
{
    if (line.StartsWith("Summary")) {
        const wxString player = wxGetBetween(line, "Summary ", ":");
        const double won = convertCurrencyToDollars(wxGetBetween(line, "won ", ","));
        if (line.Contains("HoleCards")) {
            // Cut at the end of the hole cards: extractCards takes the last bracketed group, and a
            // later one would be read in their place.
            wxString cards = wxGetBetween(line, "HoleCards", "], ");
            if (cards.empty())
                cards = after(line, "HoleCards");
            onShowdown(player, extractCards(cards), false);
        }
        // The comma matters: "won $0.50," is a win and passes, "won $0," does not.
        if (!line.Contains("won $0,")) {
            onWinner(player, won, true);
            // Once the winners number as many as the seats, an empty line is supplied to end the
            // hand.
            if (++m_winnerCount >= m_seatCount)
                pushLine("", false);
        }
    }
    if (line.Contains(" pot ")) {
        // Main and side pots add up: pots of $10 and $4 make 14, and their rakes likewise.
        m_pot += convertCurrencyToDollars(wxGetBetween(line, "pot ", ","));
        m_rake += convertCurrencyToDollars(after(line, "Rake "));
    } else if (line.empty()) {
        if (m_tourneyNo.empty())
            onHandEnd(0, 0, true);
        else
            onHandEnd(m_pot, m_rake, true);
        m_section = Section::BetweenHands;
    } else if (vlxLower(line).StartsWith("wpex game") || vlxLower(line).StartsWith("wpex tournament")) {
        // No blank line came to end the hand, so one is supplied ahead of the header; without it
        // the section would stay Summary and the header would come back to this branch.
        pushLine("", false);
        pushLine(line, false);
    } else if (line.Contains(": shows")) {
        siteactions::parsed_action act;
        if (after(line, ": ").BeforeFirst(' ') == "shows")
            parseAction(line, act);
    }
}

// ---------------------------------------------------------------------------
// Tournament summaries

namespace {

// Tables and seats of a sit-and-go by its number of players; 0 tables for
// any other number.
void tablesOf(int players, int& tables, int& seats)
{
    // Rows hold players, tables and seats: 45 players sit at 5 tables of 9, while 9 players sit at
    // one table of 10.
    static const int layouts[][3] = {{2, 1, 2},  {6, 1, 6},  {9, 1, 10},  {10, 1, 10}, {12, 2, 6},
                                     {18, 2, 9}, {27, 3, 9}, {45, 5, 9}, {63, 7, 9},  {180, 20, 9}};
    tables = seats = 0;
    for (const auto& l : layouts)
        if (l[0] == players) {
            tables = l[1];
            seats = l[2];
        }
}

} // namespace

// Opens a summary and clears what the previous one left. Without a number in the line or the path
// m_summary stays None, so the following lines are not read as a summary.
void WPEXHandHistory::beginSummary(const wxString& line)
{
    wxString number = before(after(line, " #"), " ");
    if (number.empty())
        number = wxGetBetween(m_fileName, "Tournament_", wxString(wxFileName::GetPathSeparator()));
    if (number.empty()) {
        onWarning("Encountered tournament summary without a tournament number.");
        return;
    }
    m_places.clear();
    m_summaryStart = m_summaryEnd = wxInvalidDateTime;
    m_targetBuyin = m_targetFee = 0;
    onTnySumBegin(number, false, false);
    wxString suffix;
    if (GetGameType(line, suffix)) {
        const wxString kind = line.Contains("(No Limit)") ? "No Limit" : line.Contains("(Pot Limit)") ? "Pot Limit"
                                                                                                         : "Limit";
        onTnySumTourneyType(LookupManager::inst()->getTourneyType(kind), m_game);
    }
    onLine(line);
    m_summary = SummaryPart::Details;
}

bool WPEXHandHistory::summaryLine(const wxString& line)
{
    if (line.StartsWith("***** ")) {
        m_summary = SummaryPart::None;
        m_places.clear();
        onWarning("Encountered tournament summary without its end.");
        return false;
    }
    if (line.empty()) {
        endSummary();
        return true;
    }
    onLine(line);
    // The first place line, indented or starting with "1:", ends the details. The dates are
    // reported here, after the detail lines that carry them; without an end the start serves for
    // both. The same line then goes on to m_places.
    if (m_summary == SummaryPart::Details && (line.StartsWith(" ") || line.StartsWith("1:"))) {
        if (m_summaryStart.IsValid())
            onTnySumWhen(m_summaryStart, m_summaryEnd.IsValid() ? m_summaryEnd : m_summaryStart);
        m_summary = SummaryPart::Places;
    }
    if (m_summary == SummaryPart::Details) {
        summaryDetail(line);
        return true;
    }
    // Gives the reader a way to price a prize that is named rather than written as an amount;
    // false tells it that no value was found for the name.
    m_places.read(vlxTrimmed(line), {"$", m_euro}, [this](const wxString& name, double& value) {
        const wxString text = WPEXOptions::tourneyValue(name);
        if (text.empty()) {
            onInfo("Tourney Value not found");
            return false;
        }
        value = convertCurrencyToDollars(text);
        return true;
    });
    return true;
}

void WPEXHandHistory::summaryDetail(const wxString& line)
{
    if (line.StartsWith("Tournament started") || line.StartsWith("Tournament finished")) {
        // "Tournament started - 14:05:10 25/03/2006 EST [" is cut between the "ed" of the verb and
        // the bracket, and the dash goes, which leaves the three words dateText needs.
        wxString written = line.Contains("[") ? wxGetBetween(line, "ed", "[") : after(line, "ed ");
        written.Replace(" -", "");
        wxString text;
        wxDateTime when;
        if (dateText(written, text)) {
            when = wxParseDate(text, true);
            adjustForDST(when, text);
        }
        if (!when.IsValid())
            onWarning("Invalid date in tournament summary: " + line);
        else if (line.StartsWith("Tournament started"))
            m_summaryStart = when;
        else
            m_summaryEnd = when;
    } else if (line.StartsWith("Target Tournament ")) {
        // Kept until endSummary, where buy-in and fee are added: 100 and 9 are passed on with the
        // places as 109.
        ExtractBuyinRake(line, m_targetBuyin, m_targetFee);
    } else if (line.StartsWith("Buy-In")) {
        double buyin = 0, fee = 0;
        ExtractBuyinRake(line, buyin, fee);
        onTnySumCurrency(vlxAfter(line, ":"));
        onTnySumBuyin(buyin, fee);
    } else if (line.EndsWith(" players")) {
        long players = 0;
        if (before(line, " ").ToLong(&players) && players > 0) {
            onTnySumPlayerCount(int(players));
            int tables = 0, seats = 0;
            tablesOf(int(players), tables, seats);
            if (tables > 0)
                onTnySumTableTypeInfo(tables, seats, "N", "S");
        }
    }
}

// The places go out before onTnySumEnd, while the summary is still open, and are cleared so that
// none reaches the next one.
void WPEXHandHistory::endSummary()
{
    m_summary = SummaryPart::None;
    m_places.emit(*this, m_targetBuyin + m_targetFee);
    m_places.clear();
    onTnySumEnd();
}
