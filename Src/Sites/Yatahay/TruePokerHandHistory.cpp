/*
 * Turns a text hand history, given one line at a time, into HandHistory events. nextLine first
 * offers a line to processRebuys and otherwise passes it to readSection; the section readers move
 * m_section on as the hand proceeds. The header gathers in m_headerText until the game line, where
 * onHandBegin and onHandInfo are called. Seat lines fill m_seatNames, by which later lines find
 * their player, so they must come before the button and the actions. A blank line in the summary
 * closes the hand, whose time and duration are kept to date the next one.
 */
#include "Sites/Yatahay/TruePokerHandHistory.h"

#include "Foundation/DateUtil.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"
#include "Import/ImportAuto.h"
#include "Sites/SiteActions.h"
#include "Sites/SiteCards.h"
#include "Sites/SiteText.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace {

using sitetext::leadingNumber;

} // namespace

// HandHistory is a virtual base, so these arguments count only when the object made is a
// TruePokerHandHistory itself; a class derived from it passes its own.
TruePokerHandHistory::TruePokerHandHistory() : HandHistory("TruePokerHandHistory", "Yatahay Network", 2400)
{
    m_euroSign = vlxSafeFromUTF8("\xE2\x82\xAC", 3, wxString(wxUniChar(0x80)));
    m_utcSuffix = utcSuffix();
}

// The sign is the reverse of the usual offset: New York in summer has tm_gmtoff -14400, less 3600
// for daylight saving -18000, which gives "UTC+5". Summer time is left out here because
// processGameLine takes its hour off by the date of the hand, not by today's.
wxString TruePokerHandHistory::utcSuffix()
{
    // localtime_r, unlike localtime, need not read the time zone settings itself, so tzset comes
    // first. If the conversion fails, east stays 0 and the result is "UTC+0".
    tzset();
    const time_t now = time(nullptr);
    struct tm local;
    long east = 0;
    if (localtime_r(&now, &local))
        east = local.tm_gmtoff - (local.tm_isdst > 0 ? 3600 : 0);
    const long hours = -east / 3600;
    return "UTC" + wxString(hours >= 0 ? "+" : "") + wxString::Format("%ld", hours);
}

bool TruePokerHandHistory::isDateLine(const wxString& line)
{
    static const char* const days[] = {"Sun ", "Mon ", "Tue ", "Wed ", "Thu ", "Fri ", "Sat "};
    for (const char* day : days)
        if (line.StartsWith(day))
            return true;
    return false;
}

// The file name is kept even when the text is refused, since tourneyFromFileName may need it
// later. flag is written only on refusal; on success the caller's value stands.
bool TruePokerHandHistory::supportsHistory(wxString fileName, wxString headText, bool& flag)
{
    m_fileName = fileName;
    if (isDateLine(headText))
        return true;
    flag = false;
    return false;
}

std::vector<std::string> TruePokerHandHistory::headMarks(const wxString&) const
{
    // A head that begins with a day's name (isDateLine).
    return {"\nSun ", "\nMon ", "\nTue ", "\nWed ", "\nThu ", "\nFri ", "\nSat "};
}

// Only the section goes back. The fields of a hand are set anew by its date and game lines, while
// m_prevHandTime and m_lastDuration live on for the next hand's time.
void TruePokerHandHistory::reset()
{
    m_section = Section::BetweenHands;
}

void TruePokerHandHistory::nextLine(const wxString& given)
{
    // A copy, because the section readers may change the line: processGameLine puts the whole
    // gathered header before it, and onLine below must receive that longer text.
    wxString line = given;
    if (m_section == Section::BetweenHands || m_section == Section::Table)
        m_headerText += line + "\n";
    // A blank line closes a hand only from the summary. Between hands and among the seat lines it
    // is passed over without a change of section; anywhere else the hand broke off, which is an
    // error, and reading starts again at the next date line.
    if (line.empty()) {
        switch (m_section) {
        case Section::Summary:
            // The rebuys go out before onHandEnd, so they are still reported within the hand in
            // which they were bought.
            releaseDeferredRebuys();
            onHandEnd(m_pot, m_rake, false);
            break;
        case Section::BetweenHands:
        case Section::Players:
            return;
        default:
            onError("Encountered unexpected end of hand history.");
            break;
        }
        m_section = Section::BetweenHands;
        return;
    }
    if (!processRebuys(line))
        readSection(line);
    if (!line.empty())
        onLine(line);
}

void TruePokerHandHistory::processGameInfo(wxString& line)
{
    if (!isDateLine(line))
        return;
    // The hand begins here: whatever fails in its header is this hand's,
    // also after a hand that failed before it.
    onHandHeader();
    wxString date = line;
    date.Replace("@", "");
    // The stamp names no zone, so the machine's standard offset is added to it. In summer the
    // result is an hour late until processGameLine corrects it.
    m_handTime = wxParseDate(date + m_utcSuffix, true);
    m_section = Section::Table;
    // Drops whatever nextLine gathered between the hands, this line included, and starts the
    // header with the date without its "@".
    m_headerText = date + "\n";
    // Cleared for each hand, so that one without a "Tournament#" line does not take over the
    // number of the hand before.
    m_tourney.clear();
    m_noHoleCards = true;
}

void TruePokerHandHistory::processTableInfo(wxString& line)
{
    if (line.Contains("Play Money")) {
        passOverHand(*this, "Play money hands not supported");
        return;
    }
    m_tableName = line;
    m_section = Section::HandInfo;
}

void TruePokerHandHistory::processHandInfo(wxString& line)
{
    if (line.StartsWith("Tournament#"))
        m_tourney = vlxAfter(line, "Tournament#");
    else if (line.StartsWith("** Game"))
        m_section = Section::Players;
    else if (line.StartsWith("Holdem ") || line.StartsWith("Omaha "))
        processGameLine(line);
}

// The number depends only on the file name, the table name and the fixed zone suffix, so hands of
// one file at one table get the same one. A stamp of 5 March 2011, 19:07 at a table ending in "
// 12" gives "20110305190700012": year, month, day, hour, minute, then the table in five digits.
wxString TruePokerHandHistory::tourneyFromFileName()
{
    if (m_fileName.empty() && ImportAuto::inst()->isImporting())
        m_fileName = ImportAuto::inst()->getFeederFileName(this);
    wxString stamp = wxGetBetween(m_fileName, m_tableName, ".txt");
    // The file name writes the time with ";" where the date parser needs ":".
    stamp.Replace(";", ":");
    stamp.Replace("@", "");
    if (stamp.Strip(wxString::both).empty())
        return wxString();
    const wxDateTime when = wxParseDate(stamp + m_utcSuffix, true);
    if (!when.IsValid())
        return wxString();
    const size_t blank = m_tableName.find_last_of(' ');
    const int table = blank == wxString::npos ? 0 : wxGetAsInt(m_tableName.Mid(blank + 1), 10, 0);
    // GetMonth counts from 0, hence the + 1.
    return wxString::Format("%4d%02d%02d%02d%02d%05d", when.GetYear(), when.GetMonth() + 1, when.GetDay(),
                            when.GetHour(), when.GetMinute(), table);
}

// Ends the header: names the game and the limit, settles the hand's time and opens the hand. The
// events come last, so a hand refused for its game line or its missing tournament number never
// reaches onHandBegin.
void TruePokerHandHistory::processGameLine(wxString& line)
{
    const Array<wxString> fields = wxTokenizeByString(line, " - ");
    // Fields 0 to 3 are read below, so fewer than four cannot be used.
    if (fields.getSize() < 4) {
        refuseHand(*this, "Invalid game line: " + line);
        return;
    }
    const wxString& f0 = fields.access(0);
    const wxString& f1 = fields.access(1);
    const wxString handNo = vlxAfter(fields.access(3), " #");

    const wxString game = vlxLower(f0);
    wxString suffix;
    if (game.Contains("holdem")) {
        m_game = "Holdem";
    } else {
        m_game = "Omaha";
        suffix = game.Contains("h-l") ? " Hi/Lo" : " Hi";
    }

    const wxString table = vlxLower(m_tableName);
    const bool tournament = fields.access(2).Contains("Play") || m_tableName.Contains("Sitn&Go") ||
                            m_tableName.Contains("Sit and Go") || m_tableName.Contains(" + $") ||
                            m_tableName.Contains("MTT ") || m_tableName.StartsWith("$") ||
                            table.Contains("freeroll") || table.Contains(" guarantee") || table.Contains(" guar ") ||
                            table.Contains(" buy-in ") || table.Contains(" buyin ");
    wxString buyIn, fee;
    if (!tournament) {
        m_tourney.clear();
    } else {
        if (m_tourney.empty()) {
            m_tourney = tourneyFromFileName();
            if (m_tourney.empty()) {
                // Without a number the hand cannot be told from another
                // tournament's: it is not stored under a made-up one.
                refuseHand(*this,
                           "No tournament number for hand #" + handNo + ": the file name holds no readable time");
                return;
            }
            // The made number goes into the header text in the form processHandInfo reads, so that
            // text read again yields the number without the file's name.
            m_headerText += "Tournament#" + m_tourney + "\n";
        }
        // The table name of a tournament opens with its price: "$10 + $1 Sit and Go" gives the
        // buy-in "$10" and the fee "$1". Where that first word is instead a guaranteed prize or
        // belongs to a count of seats, or the table is a FreeRoll, the buy-in is "$0".
        const size_t blank = m_tableName.find(' ');
        buyIn = blank == wxString::npos ? wxString() : m_tableName.Left(blank);
        buyIn.Replace("~", "");
        if (m_tableName.Contains(buyIn + " Guaranteed") || table.Contains(buyIn + " seats") ||
            table.Contains(buyIn + " seat") || m_tableName.Contains("FreeRoll"))
            buyIn = "$0";
        fee = wxGetBetween(m_tableName, buyIn + " + ", " ");
        m_buyIn = convertCurrencyToDollars(buyIn);
    }

    // A cash limit "5/10" becomes "$5/$10". No-limit and pot-limit games keep only the part after
    // the slash, with the last three characters of the game: "$0.05/$0.10" and "Holdem NL" give
    // "$0.10 NL". A tournament replaces all this with buy-in, fee and the limit field, as in
    // "$10+$1|" and then that field.
    wxString limit = f1;
    if (!tournament && !limit.Contains("$"))
        limit = "$" + limit.BeforeFirst('/') + "/$" + limit.AfterFirst('/');
    if (f0.EndsWith(" NL") || f0.EndsWith(" PL"))
        limit = limit.AfterFirst('/') + f0.Right(3);
    if (tournament)
        limit = buyIn + "+" + fee + "|" + f1;
    limit += suffix;
    limit.Replace(".00", "");
    limit.Replace("$.", "$0.");
    limit.Replace(m_euroSign + ".", m_euroSign + "0.");
    // Find gives the place of the blank before "max"; starting one character earlier, five
    // characters take in the digit too, so "6 max" is added as " (6 max)".
    const int max = m_tableName.Find(" max ");
    if (max != wxNOT_FOUND)
        limit += " (" + m_tableName.Mid(max > 0 ? max - 1 : 0, 5) + ")";
    else if (m_tableName.Contains(" HU "))
        limit += " (2 max)";
    m_limit = limit;
    m_tableType = tournament ? "Tournament" : "Cash";

    // A hand dated no later than the one before it started when that one
    // ended.
    if (m_prevHandTime.IsValid() && (!m_handTime.IsValid() || m_handTime <= m_prevHandTime))
        m_handTime = m_prevHandTime + wxTimeSpan::Milliseconds(m_lastDuration);
    // Kept before the summer hour is taken off, because the next hand's time is compared while it
    // is still uncorrected. With a previous hand at 20:15:00 that lasted 85 seconds, a hand also
    // stamped 20:15:00 is set to 20:16:25.
    m_prevHandTime = m_handTime;
    // Between the US changes of the clock the stamp runs an hour ahead of the standard offset it
    // was parsed with: 15:00 in New York was read with UTC+5 as 20:00 UTC, but is 19:00.
    if (m_handTime.IsValid()) {
        const int year = m_handTime.GetYear();
        const wxDateTime begin = wxDateTime::GetBeginDST(year, wxDateTime::USA);
        const wxDateTime end = wxDateTime::GetEndDST(year, wxDateTime::USA);
        if (begin.IsValid() && end.IsValid() && m_handTime > begin && m_handTime < end)
            m_handTime -= wxTimeSpan::Hour();
    }

    onHandBegin(handNo, m_handTime, 2);
    m_pot = m_rake = 0;
    // Names left from the last hand would let findPlayerAtStart match players who are no longer
    // seated.
    for (wxString& name : m_seatNames)
        name.clear();
    m_seatCount = 0;
    m_postCount = 0;
    m_rebuyPlayers.clear();
    onHandInfo(m_game, m_tableType, m_tableName, m_limit, m_tourney, 0);
    m_section = Section::Players;
    // Changes the caller's line, so that nextLine gives onLine the gathered header together with
    // the game line.
    line = m_headerText + line;
}

void TruePokerHandHistory::processPlayers(wxString& line)
{
    if (line.Contains(" posts ")) {
        const wxString player = wxGetBetween(line, "", " posts ");
        wxString amountText = vlxAfter(line, " blind ");
        if (amountText.empty())
            amountText = vlxAfter(line, "posts ");
        const double amount = convertCurrencyToDollars(amountText);
        const wxString kind = wxGetBetween(line, " the ", " blind ");
        // Only the first two posts can be the blinds of the hand. A third one counts as dead even
        // when its text says "big", as does a post that names neither blind.
        ++m_postCount;
        if (m_postCount <= 2 && kind == "small")
            onBlindPostSmall(player, amount);
        else if (m_postCount <= 2 && kind == "big")
            onBlindPostBig(player, amount);
        else
            onBlindPostDead(player, amount);
    } else if (line.Contains(" dealer button")) {
        // The button is named by player, so the seat lines must have been read. Index i stands for
        // seat i + 1.
        const wxString name = wxGetBetween(line, "", " has ");
        for (size_t i = 0; i < m_seatNames.size(); ++i)
            if (m_seatNames[i] == name) {
                onSeatButton(static_cast<int>(i) + 1);
                return;
            }
        refuseHand(*this, "Invalid button value: " + line);
    } else if (line.Contains("is in seat")) {
        const int seat = wxGetAsInt(wxGetBetween(line, "seat #", " "), 10, 0);
        // m_seatNames has ten places and is indexed with seat - 1, so a seat outside 1 to 10 must
        // not get further.
        if (seat < 1 || seat > 10) {
            refuseHand(*this, "Invalid seat number: " + line);
            return;
        }
        const wxString name = wxGetBetween(line, "", " (");
        onPlayerInfo(seat, name, convertCurrencyToDollars(wxGetBetween(line, "[", "]")), 0);
        m_seatNames[seat - 1] = name;
        ++m_seatCount;
    } else if (line == "Dealing Pockets") {
        m_section = Section::Preflop;
        onActionBegin(2);
    }
}

void TruePokerHandHistory::processPreflop(wxString& line)
{
    if (line.StartsWith("Dealer deals")) {
        onDownCards(wxGetBetween(line, " deals ", " ["), extractCards(line));
        m_noHoleCards = false;
    } else if (isActionLine(line)) {
        // The first action has come and no "Dealer deals" line before it: the hand shows no dealt
        // cards and is marked as not to be imported, though its lines are still read.
        if (m_noHoleCards)
            shouldImport(false);
        siteactions::parsed_action act;
        parseAction(line, act);
        if (act.action != unknown)
            onPreflopAction(act.player, act.action, act.amount, act.allIn, -1);
    } else if (siteactions::unplacedAction(*this, m_seatNames, line, " ")) {
        refuseHand(*this, actionLineError(line));
    } else {
        checkNextSection(line);
    }
}

void TruePokerHandHistory::processStreet(Section street, wxString& line)
{
    // Tried first, so that a returned bet is reported as such and not judged as an action or as
    // the start of a section.
    if (processUncalled(line))
        return;
    const int index = street == Section::Flop ? 1 : street == Section::Turn ? 2 : 3;
    static const char* const markers[] = {"", "Dealing Flop", "Dealing Turn", "Dealing River"};
    static const char* const errors[] = {"", "Invalid flop line encountered: ", "Invalid turn line encountered: ",
                                         "Invalid river line encountered: "};
    if (line.StartsWith(markers[index])) {
        const Array<wxString> cards = extractCards(line);
        // The flop must bring three cards, the turn and the river one each; any other count is an
        // error and the board is not reported.
        if (cards.getSize() != (index == 1 ? 3 : 1)) {
            onError(errors[index] + line);
            m_section = index == 3 ? Section::HandInfo : Section::BetweenHands;
            return;
        }
        onBoardCards(index, cards);
    } else if (isActionLine(line)) {
        siteactions::parsed_action act;
        parseAction(line, act);
        if (act.action != unknown)
            onStreetAction(index, act.player, act.action, act.amount, act.allIn, -1);
    } else if (siteactions::unplacedAction(*this, m_seatNames, line, " ")) {
        refuseHand(*this, actionLineError(line));
    } else {
        checkNextSection(line);
    }
}

bool TruePokerHandHistory::processUncalled(const wxString& line)
{
    if (!line.Contains(" was returned "))
        return false;
    onUncalledBet(findPlayerAtStart(line), convertCurrencyToDollars(wxGetBetween(line, "returned ", " chips")), true);
    return true;
}

void TruePokerHandHistory::checkNextSection(wxString& line)
{
    // Chat is passed over first, as a player may type words that would otherwise open a street or
    // the summary.
    if (line.Contains("said \""))
        return;
    static const char* const streets[] = {"Dealing Pockets", "Dealing Flop", "Dealing Turn", "Dealing River"};
    if (line.StartsWith("Dealing")) {
        openStreet(line, streets);
        return;
    }
    if (line.Contains(" wins ") || line.Contains(" shows ") || line.Contains(" mucks ")) {
        // This line already belongs to the summary, so it is read at once; only setting the
        // section would lose the winner it names.
        enterSummary(*this);
        processSummary(line);
    }
}

wxString TruePokerHandHistory::findPlayerAtStart(const wxString& line) const
{
    // The name must be followed by a blank or "'s ", so that "Bob" is not found in "Bobby bets".
    // Empty seats are skipped, since an empty name would match a line that begins with a blank.
    for (const wxString& name : m_seatNames)
        if (!name.empty() && (line.StartsWith(name + " ") || line.StartsWith(name + "'s ")))
            return name;
    return wxString();
}

Array<wxString> TruePokerHandHistory::extractCards(wxString line)
{
    return lastBracketedCards(line);
}

// A rough test: the words may stand anywhere in the line, even in chat. parseAction then decides
// by the player at the start and the word after the name.
bool TruePokerHandHistory::isActionLine(const wxString& line)
{
    static const char* const marks[] = {" bets ", " folds", " calls", " checks", " raises ", " folds ", " collected "};
    for (const char* mark : marks)
        if (line.Contains(mark))
            return true;
    return false;
}

// Callers must test act.action before the rest: when no seated player starts the line it stays
// unknown, and amount and allIn are not set here.
void TruePokerHandHistory::parseAction(wxString line, siteactions::parsed_action& act)
{
    act.player = findPlayerAtStart(line);
    act.action = unknown;
    if (act.player.empty()) {
        // An action of a name that no seat line has (a damaged name): its
        // player's action would be lost. A chat line is never an action.
        if (!line.Contains(" said, \"") && siteactions::unseatedAction(m_seatNames, line, " "))
            refuseHand(*this, actionLineError(line));
        return;
    }
    wxString verb = line.Mid(act.player.length() + 1).BeforeFirst(' ');
    act.allIn = line.Contains(" goes all in");
    // In "Bob goes all in, bets $25" the action follows the comma, so the line is cut to "bets
    // $25" and the verb taken again; an all-in bet is passed on as a raise.
    if (act.allIn) {
        line = vlxAfter(line, "all in, ");
        verb = line.BeforeFirst(' ');
        if (verb == "bets")
            verb = "raises";
    }
    act.action = unknown;
    act.amount = 0;
    // Shown cards are no betting action: they are reported here, and the action left unknown keeps
    // the callers from reporting one as well.
    if (verb == "shows") {
        const Array<wxString> cards = extractCards(line);
        if (cards.getSize() > 0)
            onShowdown(act.player, cards, false);
        return;
    }
    siteactions::ofVerb(verb, act.action);
    if (siteactions::takesAmount(act.action))
        act.amount = convertCurrencyToDollars(vlxLastWord(line));
}

void TruePokerHandHistory::processSummary(wxString& line)
{
    // "Game Lasted: 1:25" gives (1 * 60 + 25) * 1000 = 85000 milliseconds, which processGameLine
    // adds when the next hand's stamp is not later than this one's.
    if (line.StartsWith("Game Lasted")) {
        const long long seconds = wxGetAsInt(line.Right(2), 10, 0);
        const long long minutes = wxGetAsInt(wxGetBetween(line, "Lasted: ", ":"), 10, 0);
        m_lastDuration = (minutes * 60 + seconds) * 1000;
    }
    if (line.StartsWith("Community Cards") || line.StartsWith("** The game ends"))
        return;
    if (line.Contains(" wins ")) {
        if (line.Contains("Play money")) {
            passOverHand(*this, "Play money hands not supported");
            return;
        }
        wxString amount;
        // The split-pot forms are tried first: in "Bob wins High $12.50 " the plain search would
        // return the word "High" as the amount.
        if (line.Contains(" wins High "))
            amount = wxGetBetween(line, " High ", " ");
        else if (line.Contains(" wins Low "))
            amount = wxGetBetween(line, " Low ", " ");
        else
            amount = wxGetBetween(line, " wins ", " ");
        onWinner(findPlayerAtStart(line), convertCurrencyToDollars(amount), false);
    }
    if (line.Contains(" pocket cards were "))
        onShowdown(findPlayerAtStart(line), extractCards(line), false);
}

bool TruePokerHandHistory::processRebuys(const wxString& line)
{
    if (!line.Contains(" re-buys "))
        return false;
    const wxString player = wxGetBetween(line, "", " re-buys ");
    const wxString word = vlxLastWord(line);
    const bool points = word == "FPPs";
    // For points the number before "FPPs" is read; for money the last word without its first
    // character, the currency sign.
    double amount = points ? leadingNumber(wxGetBetween(line, " for ", " FPPs")) : leadingNumber(word.Mid(1));
    PlayerFinish* record = nullptr;
    for (PlayerFinish& finish : m_rebuyPlayers)
        if (finish.name == player)
            record = &finish;
    bool held = false;
    if (!record) {
        PlayerFinish finish;
        finish.name = player;
        m_rebuyPlayers.push_back(finish);
        // The pointer stays good because nothing more is added to the vector in this call; a later
        // push_back could move the records.
        record = &m_rebuyPlayers.back();
        // While a street is being played, the rebuy of a seated player adds chips that are not in
        // play yet. Before the deal and in the summary it is reported at once.
        const bool playing = m_section == Section::Preflop || m_section == Section::Flop ||
                             m_section == Section::Turn || m_section == Section::River;
        held = playing && std::find(m_seatNames.begin(), m_seatNames.end(), player) != m_seatNames.end();
    }
    int count = 1;
    if (m_buyIn >= 0.01) {
        // Counted in cents with whole division: $20 at a buy-in of $10 is 2000 / 1000 = 2 rebuys.
        // With no known buy-in one line counts as one rebuy.
        const long long cents = static_cast<long long>(amount * 100);
        const long long buyIn = static_cast<long long>(m_buyIn * 100);
        count = buyIn > 0 ? static_cast<int>(cents / buyIn) : 1;
    }
    record->rebuyCount += count;
    // Points are no money, so their amount serves only for the count above and is reported as 0.
    if (points)
        amount = 0;
    record->rebuyAmount += amount;
    const double chips = leadingNumber(wxGetBetween(line, " receives ", " chips"));
    if (held)
        m_deferredRebuys.push_back(Rebuy{player, count, amount, chips});
    else
        onTnySumRebuys(player, count, amount, chips);
    return true;
}

void TruePokerHandHistory::releaseDeferredRebuys()
{
    // A rebuy bought during the play of a hand counts once that hand is over.
    for (const Rebuy& rebuy : m_deferredRebuys)
        onTnySumRebuys(rebuy.player, rebuy.count, rebuy.amount, rebuy.chips);
    // Emptied so that the end of the next hand does not report the same rebuys again.
    m_deferredRebuys.clear();
}
