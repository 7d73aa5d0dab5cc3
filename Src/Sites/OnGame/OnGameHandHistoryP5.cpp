/*
 * Turns text lines into calls on the hand model, one hand after another. nextLine passes a copy of
 * each line to readSection and then to onLine; the process methods move m_section on from header
 * to table, players, streets and summary. readHeader clears the previous hand's fields, but the
 * hand itself begins with the start line, which carries the time. Seat lines must precede the
 * betting, because parseAction knows players by seatNames. A line that cannot be read ends the
 * hand through giveUp.
 */
#include "Sites/OnGame/OnGameHandHistoryP5.h"

#include "Foundation/DateUtil.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"
#include "Sites/SiteActions.h"
#include "Sites/SiteText.h"
#include "Tournaments/CurrencyManager.h"

#include <wx/datetime.h>

#include <cmath>

namespace {

const wxString kHeader = "***** History for hand ";
const wxString kUnexpectedEnd = "Encountered unexpected end of hand history.";

using sitetext::between;

// Keeps the digits of text in their order, so "R5-12-034" gives "512034". With dropLeadingZeros,
// zeros are skipped until another digit has been kept: "S-00120" gives "120", and zeros alone give
// an empty string.
wxString digitsOf(const wxString& text, bool dropLeadingZeros)
{
    wxString digits;
    for (wxUniChar c : text) {
        if (c < '0' || c > '9')
            continue;
        if (dropLeadingZeros && digits.empty() && c == '0')
            continue;
        digits += c;
    }
    return digits;
}

// Falls back to the euro sign when the currency manager has no symbol. processTableInfo tests
// limits with StartsWith, and an empty text would match any limit, which would then go without its
// dollar sign.
wxString euroText()
{
    const wxString euro = CurrencyManager::m_inst.m_euroSymbol;
    return euro.empty() ? wxString(wxUniChar(0x20AC)) : euro;
}

} // namespace

double prv_ConvertOnGameCurrency(const wxString& text)
{
    // Rounded so that "1.5K" is 1500 exactly, like the amounts written out.
    if (text.EndsWith("K"))
        return std::round(convertCurrencyToDollars(text.Left(text.length() - 1)) * 1000 * 10000) / 10000;
    return convertCurrencyToDollars(text);
}

OnGameHandHistoryP5::OnGameHandHistoryP5() : HandHistory("OnGameHandHistory", "OnGame", 600), seatNames(10) {}

OnGameHandHistoryP5::~OnGameHandHistoryP5() {}

bool OnGameHandHistoryP5::supportsHistory(wxString, wxString headText, bool& flag)
{
    if (headText.Contains(kHeader) && headText.Contains(" *****"))
        return true;
    flag = false;
    return false;
}

std::vector<std::string> OnGameHandHistoryP5::headMarks(const wxString&) const
{
    return {kHeader.utf8_string()};
}

// Puts back the section and nothing else; the last hand's totals, texts and seat names stay until
// readHeader clears them.
void OnGameHandHistoryP5::reset()
{
    m_section = Section::BetweenHands;
}

Array<wxString> OnGameHandHistoryP5::extractCards(const wxString& line)
{
    Array<wxString> cards;
    const int open = wxFindReverse(line, "[");
    if (open < 0)
        return cards;
    const int close = wxFind(line, "]", open);
    // Without a closing bracket the rest of the line is read. Tens are shortened first, because
    // the length check below would refuse the three characters of "10h".
    const wxString inner = wxReplace(line.Mid(open + 1, close < 0 ? wxString::npos : size_t(close - open - 1)), "10", "T");
    const Array<wxString> pieces = wxTokenize(inner, " ,", false);
    for (int i = 0; i < pieces.getSize(); ++i) {
        const wxString& piece = pieces.access(i);
        if (piece.length() != 2)
            return Array<wxString>();
        cards.append(wxString(piece[0]) + wxString(piece[1]).Lower());
    }
    return cards;
}

// Ends the hand from whichever step found the trouble. m_section then no longer matches that step,
// so callers return, at most pushing back a header that belongs to the next hand.
void OnGameHandHistoryP5::giveUp(const wxString& text, bool warning)
{
    if (warning)
        onWarning(text);
    else
        onError(text);
    // The rest of the hand is not read; the next header starts afresh.
    m_section = Section::BetweenHands;
    handFinished = true;
}

void OnGameHandHistoryP5::nextLine(const wxString& given)
{
    // A copy, because processGameInfo puts the header in front of the start line. onLine comes
    // after readSection so that it receives that longer text.
    wxString line = given;
    handFinished = false;
    if (line.empty())
        return;
    readSection(line);
    onLine(line);
}

// The table, player, preflop and street steps run this first, so a street, the summary or a new
// header is recognised in whichever of them it turns up. False means that the line has been dealt
// with and the caller must return.
bool OnGameHandHistoryP5::verifyLine(wxString& line)
{
    if (m_section != Section::Flop && line.StartsWith("--- Dealing flop ")) {
        // Set before processStreet is called, because that method runs verifyLine again on the
        // same line. The second run finds the section already at Flop and lets the line through;
        // otherwise the two would call each other without end.
        m_section = Section::Flop;
        processStreet(Section::Flop, line);
        return false;
    }
    if (m_section != Section::Turn && line.StartsWith("--- Dealing turn ")) {
        m_section = Section::Turn;
        processStreet(Section::Turn, line);
        return false;
    }
    if (m_section != Section::River && line.StartsWith("--- Dealing river ")) {
        m_section = Section::River;
        processStreet(Section::River, line);
        return false;
    }
    if (m_section != Section::Summary && line.StartsWith("Summary:")) {
        onActionEnd();
        m_section = Section::Summary;
        return false;
    }
    if (line.StartsWith(kHeader)) {
        // The hand ended without its end line: this header starts the next.
        giveUp(kUnexpectedEnd);
        pushLine(line, false);
        return false;
    }
    return true;
}

void OnGameHandHistoryP5::checkNextSection(wxString& line)
{
    static const char* const streets[] = {"", "--- Dealing flop ", "--- Dealing turn ", "--- Dealing river "};
    if (openStreet(line, streets))
        return;
    if (m_section != Section::Summary && line.StartsWith("Summary:")) {
        onActionEnd();
        m_section = Section::Summary;
    }
}

// Matches the name against the seated players, since cutting at the first blank would split a name
// that contains one. On false, an empty act.player means that no seated name starts the line, a
// filled one that the verb is unknown.
bool OnGameHandHistoryP5::parseAction(const wxString& line, siteactions::parsed_action& act)
{
    const int seat = sitetext::seatStarting(seatNames, line, " ");
    if (seat < 0) {
        act.player.clear();
        return false;
    }
    act.player = seatNames.access(seat);
    wxString rest = line.Mid(act.player.length() + 1);
    act.allIn = false;
    // Taken off first, since the amount is the last word: "raises $12 [all in]" leaves "raises
    // $12", and AfterLast gives "$12" instead of "in]".
    if (rest.EndsWith(" [all in]")) {
        act.allIn = true;
        rest = rest.Left(rest.length() - 9);
    }
    const wxString word = rest.BeforeFirst(' ');
    act.amount = 0.0;
    if (!siteactions::ofVerb(word, act.action))
        return false;
    if (siteactions::takesAmount(act.action))
        act.amount = prv_ConvertOnGameCurrency(rest.AfterLast(' '));
    return true;
}

void OnGameHandHistoryP5::readHeader(const wxString& line)
{
    potTotal = rakeTotal = rakeTaken = 0.0;
    bigBlindPosted = smallBlindPosted = equalBlindStakes = false;
    doubleOrNothing = false;
    gameText.clear();
    typeText.clear();
    limitText.clear();
    tableName.clear();
    buttonSeat = -1;
    maxSeats = 0;
    handInfoSent = false;
    for (int i = 0; i < seatNames.getSize(); ++i)
        seatNames.access(i).clear();

    handNumber = digitsOf(between(line, kHeader, " "), false);
    tourneyNumber.clear();
    wxString tourney = between(line, " (", ") ");
    if (!tourney.empty()) {
        if (tourney.Contains("Double or Nothing"))
            doubleOrNothing = true;
        else
            use5Max6Max(true, false);
        // The buy-in is copied before the cut below removes it. Given "Daily 10 000" in quotes
        // followed by S-00123, buy-in: $5, buyInText becomes "$5", the cut drops the part from the
        // comma on, the text after the last quote is " S-00123", and the number is "123".
        buyInText = vlxAfter(tourney, "buy-in: ");
        const int cut = wxFind(tourney, ", buy-in");
        if (!buyInText.empty() && cut >= 0)
            tourney = tourney.Left(cut);
        // The number follows the quoted tournament name, whose own digits
        // ("Tournoi gratuit 10 000") are no part of it.
        const int quote = wxFindReverse(tourney, "\"");
        if (quote >= 0)
            tourney = tourney.Mid(quote + 1);
        tourneyNumber = digitsOf(tourney, true);
    }
    headerLine = line;
    headerSeen = true;
}

void OnGameHandHistoryP5::endCutHead()
{
    if (!headerSeen || m_section != Section::BetweenHands)
        return;
    headerSeen = false;
    onHandBegin(handNumber, wxDateTime(time_t(0)), 16);
    giveUp(kUnexpectedEnd);
}

// Works over two lines: the header fills the fields through readHeader, and the start line brings
// the time with which the hand begins. Other lines are ignored while no header is waiting.
void OnGameHandHistoryP5::processGameInfo(wxString& line)
{
    if (line.StartsWith(kHeader)) {
        readHeader(line);
        return;
    }
    if (!line.StartsWith("Start hand: ")) {
        // The start line follows the header: anything else there (a damaged
        // "Start hand:") leaves the hand without a date, refused with it.
        if (headerSeen) {
            headerSeen = false;
            onHandBegin(handNumber, wxDateTime(time_t(0)), 16);
            giveUp("Invalid start line encountered: " + line);
        }
        return;
    }
    headerSeen = false;
    // The words are weekday, month, day, time, zone and year. They are rearranged to weekday, day,
    // month, year, time and zone, the order ParseRfc822Date expects. Fewer than six words leave
    // the date invalid, and the hand is refused below.
    const Array<wxString> words = wxTokenize(line.Mid(12), " ", false);
    wxDateTime when;
    if (words.getSize() >= 6) {
        wxString zone = words.access(4);
        // "GMT+02:00" becomes "+0200"; a named zone is looked up.
        if (zone.StartsWith("GMT+") || zone.StartsWith("GMT-"))
            zone = wxReplace(wxReplace(zone, "GMT", ""), ":", "");
        else
            zone = vlxGetTimeZoneOffsetString(zone);
        const wxString rfc = words.access(0) + ", " + words.access(2) + " " + words.access(1) + " " +
                             words.access(5) + " " + words.access(3) + " " + zone;
        wxString::const_iterator end;
        if (when.ParseRfc822Date(rfc, &end))
            when = when.ToUTC();
        else
            when = wxDateTime();
    }
    if (!when.IsValid()) {
        // Begun first, so that the refusal names its hand.
        onHandBegin(handNumber, wxDateTime(time_t(0)), 16);
        giveUp("Invalid start line encountered: " + line);
        return;
    }
    if (tourneyNumber.empty()) {
        if (when.IsEarlierThan(wxDateTime(11, wxDateTime::Sep, 2011)))
            use5Max6Max(true, false);
        else
            use5Max6Max(false, true);
    }
    onHandBegin(handNumber, when, 16);
    // The hand's raw text, which starts at the hand begin, keeps its header.
    line = headerLine + "\n" + line;
    m_section = Section::Table;
}

// Takes apart a line such as "Table: Oslo (NO_LIMIT TEXAS_HOLDEM $0.25/$0.50, Real money)". The
// last "(" opens the details, so the table name may hold brackets of its own; the first three
// words inside are limit kind, game and stakes.
void OnGameHandHistoryP5::processTableInfo(wxString& line)
{
    if (!verifyLine(line))
        return;
    const int open = wxFindReverse(line, "(");
    const wxString inner = open < 0 ? wxString() : between(line.Mid(open), "(", ")");
    const Array<wxString> words = wxTokenize(inner, " ,", false);
    if (!line.StartsWith("Table: ") || words.getSize() < 3) {
        giveUp("Unknown line processing tables: " + line);
        return;
    }
    // open is a real position here: without a "(" inner is empty, and the word count above has
    // refused the line.
    tableName = line.Mid(7, open - 7);
    tableName.Trim(true).Trim(false);

    const wxString& kind = words.access(0);
    const wxString suffix = kind == "NO_LIMIT" ? " NL" : kind == "POT_LIMIT" ? " PL" : "";
    const wxString& game = words.access(1);
    wxString gameSuffix;
    if (game == "TEXAS_HOLDEM") {
        gameText = "Holdem";
    } else if (game == "OMAHA_HI") {
        gameText = "Omaha";
        gameSuffix = " Hi";
    } else if (game == "OMAHA_HI_LO") {
        gameText = "Omaha";
        gameSuffix = " Hi/Lo";
    } else {
        giveUp("Unrecognized game type: " + inner, true);
        return;
    }
    limitText = words.access(2);
    const wxString euro = euroText();
    const bool tournament = inner.Contains("TC") || inner.Contains("Chips");
    if (tournament) {
        typeText = "Tournament";
    } else {
        typeText = "Cash";
        if (!inner.Contains("Real money")) {
            giveUp("Play money hands are not supported.", true);
            return;
        }
        if (!limitText.StartsWith("$") && !limitText.StartsWith(euro))
            limitText = "$" + wxReplace(limitText, "/", "/$");
        const wxString small = limitText.BeforeFirst('/');
        // Worked out while limitText still holds both stakes, as the no-limit and pot-limit step
        // below keeps the big blind alone. processPlayers needs it to tell two equal blinds apart.
        equalBlindStakes = limitText.Contains("/") && !small.empty() && small == limitText.AfterFirst('/');
    }
    if (!suffix.empty()) {
        // Tournament stakes lose their currency signs: "$20/$40" becomes "20/40 NL". In a cash
        // game "$0.25/$0.50" becomes "$0.50 NL".
        if (tournament) {
            limitText = wxReplace(wxReplace(limitText + suffix, "$", ""), euro, "");
            limitText.Trim(true).Trim(false);
        } else {
            // Pot-limit and no-limit cash games are named by the big blind.
            limitText = limitText.AfterFirst('/') + suffix;
        }
    }
    limitText += gameSuffix;
    if (tournament && tourneyNumber.empty()) {
        giveUp("Unable to read tournament # for hand " + handNumber);
        return;
    }
    if (tournament) {
        CurrencyManager& currencies = CurrencyManager::m_inst;
        // The whole buy-in goes into the first part and the second is written as zero: "$5" with
        // "20/40 NL" gives "$5.00+$0.00|20/40 NL". A buy-in below half a cent gives "$0+$0|20/40
        // NL".
        const wxString symbol = currencies.getSymbol(currencies.getCurrencyFromLimit(buyInText));
        const double amount = convertCurrencyToDollars(buyInText);
        // Amounts read from text lie a hair away from what is written.
        const wxString prefix = amount >= 0.005 ? wxString::Format("%s%.2f+%s%.2f", symbol, amount, symbol, 0.0)
                                           : wxString::Format("%s0+%s0", symbol, symbol);
        limitText = prefix + "|" + limitText;
    }
    m_section = Section::Players;
}

// Covers the lines from the table to the bare "---". The button line has to come before "Players
// in round": its seat is merely stored, and reaches the model together with the hand information
// on that later line.
void OnGameHandHistoryP5::processPlayers(wxString& line)
{
    if (!verifyLine(line))
        return;
    if (line.StartsWith("User: "))
        return;
    if (line.StartsWith("Button: ")) {
        buttonSeat = wxGetAsInt(vlxAfter(line, "seat "), 10, 0);
        return;
    }
    if (line.StartsWith("Players in round: ")) {
        // The number in brackets is preferred: "Players in round: 4 (6)" gives n = 6, maxSeats = 6
        // and the suffix " (6 max)". Nine seats or more get no suffix.
        wxString count = vlxAfter(line, "round: ");
        if (count.Contains("("))
            count = between(count, "(", ")");
        const int n = wxGetAsInt(count, 10, 0);
        // With n = 10 the model is told 5. Neither readHeader nor reset clears the sent flag, so
        // this goes out once in the life of the reader.
        if (n > 0 && doubleOrNothing && !doubleOrNothingEndSent) {
            onTnyEndAtXPlayers(n / 2);
            doubleOrNothingEndSent = true;
        }
        const wxString seats = between(line, "(", ")");
        if (!seats.empty()) {
            maxSeats = wxGetAsInt(seats, 10, 0);
            if (maxSeats >= 1 && maxSeats <= 8)
                limitText += wxString::Format(" (%d max)", maxSeats);
        }
        onHandInfo(gameText, typeText, tableName, limitText, tourneyNumber, maxSeats);
        onSeatButton(buttonSeat);
        handInfoSent = true;
        return;
    }
    if (line.StartsWith("Seat ")) {
        const int seat = wxGetAsInt(between(line, "Seat ", ":"), 10, 0);
        if (seat < 1 || seat > seatNames.getSize()) {
            giveUp("Invalid seat number: " + line);
            return;
        }
        const wxString name = between(line, ": ", " (");
        onPlayerInfo(seat, name, prv_ConvertOnGameCurrency(between(line, " (", ")")), 0.0);
        seatNames.access(seat - 1) = name;
        return;
    }
    // What was posted before decides along with the words. A second small blind is booked as the
    // big blind if none has come yet, otherwise as dead; a further big blind is booked as dead
    // too.
    if (line.Contains(" posts ")) {
        const wxString player = line.Left(wxFind(line, " posts "));
        const double amount = prv_ConvertOnGameCurrency(between(line, " (", ")"));
        if (line.Contains(" small blind ")) {
            if (!smallBlindPosted) {
                onBlindPostSmall(player, amount);
                smallBlindPosted = true;
            } else if (!bigBlindPosted) {
                onBlindPostBig(player, amount);
                bigBlindPosted = true;
            } else {
                onBlindPostDead(player, amount);
            }
        } else if (line.Contains(" big blind ")) {
            if (bigBlindPosted) {
                onBlindPostDead(player, amount);
            } else if (equalBlindStakes && !smallBlindPosted) {
                // Equal stakes ("$1/$1"): the first big blind is the small one.
                onBlindPostSmall(player, amount);
                smallBlindPosted = true;
            } else {
                onBlindPostBig(player, amount);
                bigBlindPosted = true;
            }
        } else if (line.Contains(" dead blind ")) {
            onBlindPostDead(player, amount);
        } else if (line.Contains(" ante ")) {
            onAntePost(player, prv_ConvertOnGameCurrency(vlxAfter(line, " ante ")));
        } else {
            giveUp("Error reading post: " + line);
        }
        return;
    }
    if (line == "---") {
        if (!handInfoSent) {
            giveUp("Hand never started");
            return;
        }
        onActionBegin(FLAG_BET_AS_RAISE);
        m_section = Section::Preflop;
    }
}

void OnGameHandHistoryP5::processPreflop(wxString& line)
{
    if (!verifyLine(line))
        return;
    if (line.StartsWith("Dealing pocket cards"))
        return;
    if (line.StartsWith("Dealing to ")) {
        onDownCards(between(line, "Dealing to ", ": ["), extractCards(line));
        return;
    }
    if (line == "---" || line.StartsWith("--- ")) {
        checkNextSection(line);
        return;
    }
    siteactions::parsed_action act;
    if (parseAction(line, act))
        onPreflopAction(act.player, act.action, act.amount, act.allIn, -1);
    else if (!remarkPassed(line))
        giveUp("Unknown Preflop Action " + line);
}

bool OnGameHandHistoryP5::remarkPassed(const wxString& line)
{
    const int seat = sitetext::seatStarting(seatNames, line, " ");
    if (seat < 0)
        return false;
    const wxString& name = seatNames.access(seat);
    return siteactions::passedOver(*this, name, line.Mid(name.length() + 1).BeforeFirst(' '), line);
}

void OnGameHandHistoryP5::processStreet(Section section, wxString& line)
{
    if (!verifyLine(line))
        return;
    // section has to be flop, turn or river, since street - 1 indexes the tables below. The card
    // counts are those of the new cards on the line, not of the board so far.
    const int street = streetOf(section);
    static const struct
    {
        const char* start;
        int cards;
        const char* name;
    } streets[] = {{"--- Dealing flop", 3, "flop"}, {"--- Dealing turn ", 1, "turn"}, {"--- Dealing river ", 1, "river"}};
    const auto& s = streets[street - 1];
    if (line.StartsWith(s.start)) {
        const Array<wxString> cards = extractCards(line);
        if (cards.getSize() != s.cards) {
            giveUp(wxString("Invalid ") + s.name + " line encountered: " + line);
            return;
        }
        onBoardCards(street, cards);
        return;
    }
    // On the river only the bare "---" closes the betting.
    if (line == "---" || (street != 3 && line.StartsWith("--- "))) {
        checkNextSection(line);
        return;
    }
    siteactions::parsed_action act;
    if (!parseAction(line, act)) {
        if (remarkPassed(line))
            return;
        static const char* const unknown[] = {"Unknown Flop Action ", "Unknown Turn Action ", "Unknown River Action "};
        giveUp(unknown[street - 1] + line);
        return;
    }
    onStreetAction(street, act.player, act.action, act.amount, act.allIn, -1);
}

// Does not run verifyLine, and so watches for the next hand's header itself. Pots are added up
// line by line and reported together by onHandEnd.
void OnGameHandHistoryP5::processSummary(wxString& line)
{
    if (line.StartsWith("Summary:") || line.StartsWith("Supervisor session"))
        return;
    if (line.StartsWith("Rake taken:")) {
        rakeTaken = prv_ConvertOnGameCurrency(vlxAfter(line, "Rake taken: "));
        return;
    }
    if (line.StartsWith("Main pot: ") || line.StartsWith("Side pot ")) {
        const wxString winners = vlxAfter(line, " won by ");
        double won = 0.0;
        size_t from = 0;
        // Walks from one closing bracket to the next. In "Ann ($4.75), Bob ($4.75)" the first
        // piece ends after Ann's amount, and close + 3 steps over bracket, comma and blank to Bob.
        for (;;) {
            const size_t close = winners.find(')', from);
            if (close == wxString::npos)
                break;
            const wxString piece = winners.Mid(from, close + 1 - from);
            const int open = wxFind(piece, " (");
            const wxString name = open < 0 ? piece : piece.Left(open);
            const wxString amountText = between(piece, "(", ")");
            double amount = prv_ConvertOnGameCurrency(amountText);
            if (amount <= 0.001)
                amount = prv_ConvertOnGameCurrency(amountText.BeforeFirst(' '));
            onWinner(name, amount, false);
            won += amount;
            from = close + 3;
            if (from >= winners.length())
                break;
        }
        const double pot = prv_ConvertOnGameCurrency(between(line, ": ", " won by "));
        // What the winners did not get counts as rake: a pot of $10.00 paid out as twice $4.75
        // adds 0.50 to rakeTotal.
        potTotal += pot;
        rakeTotal += pot - won;
        return;
    }
    if (line.StartsWith("Seat ")) {
        const Array<wxString> cards = extractCards(line);
        if (cards.getSize() == 2 || cards.getSize() == 4)
            onShowdown(between(line, ": ", " ("), cards, false);
        return;
    }
    if (line.StartsWith("***** End of hand ")) {
        // Passed on here because onHandEnd follows at once, while nextLine reaches its own onLine
        // call only after the hand has been closed.
        onLine(line);
        if (rakeTaken > 0.0)
            rakeTotal = rakeTaken;
        onHandEnd(potTotal, rakeTotal, false);
        m_section = Section::BetweenHands;
        handFinished = true;
        return;
    }
    if (line.StartsWith(kHeader)) {
        // The end line is missing: the next hand begins here.
        giveUp(kUnexpectedEnd);
        pushLine(line, false);
        return;
    }
    giveUp("Unknown summary line: " + line);
}
