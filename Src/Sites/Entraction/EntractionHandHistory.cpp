/*
 * Gathers the lines of one hand until its end is seen and only then parses them, because the
 * hand's date stands in its "Game ended" line while onHandBegin needs it first. nextLine collects
 * into m_pending and calls walk, which takes the lines one by one through the sections: game line,
 * players and blinds, streets, summary. m_section serves both phases, and verifyLine moves it on
 * when a line opens the next part. The game line's results wait in members until the players line
 * gives the table size. m_abort ends a hand that was refused or passed over.
 */
#include "Sites/Entraction/EntractionHandHistory.h"

#include "Database/LookupManager.h"
#include "Foundation/DateUtil.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"
#include "Sites/SiteActions.h"
#include "Sites/SiteText.h"
#include "Tournaments/CurrencyManager.h"

namespace {

const wxString kUnexpectedEnd = "Encountered unexpected end of hand history.";

wxString rightTrimmed(const wxString& text)
{
    wxString s = text;
    s.Trim(true);
    return s;
}

// A name in a padded column: the client pads before and after it.
wxString column(const wxString& text)
{
    return vlxTrimmed(text);
}

using sitetext::between;

wxString spaces(int n)
{
    return wxString(' ', n);
}

} // namespace

// m_seatNames has ten entries, seat n at index n - 1, and an empty entry means a free seat.
EntractionHandHistory::EntractionHandHistory()
    : HandHistory("EntractionHandHistory", "IGT Poker Network (Entraction)", 1000), m_seatNames(10)
{
    // The sign must not stay empty: processGameInfo asks whether a table name starts with it, and
    // every text starts with an empty one, so every tournament name would pass for one led by a
    // currency.
    m_euro = CurrencyManager::m_inst.m_euroSymbol;
    if (m_euro.empty())
        m_euro = wxString(wxUniChar(0x20AC));
}

EntractionHandHistory::~EntractionHandHistory() {}

void EntractionHandHistory::reset()
{
    m_section = Section::BetweenHands;
}

// flag is changed only on refusal; for a text that is accepted it keeps the caller's value.
bool EntractionHandHistory::supportsHistory(wxString, wxString headText, bool& flag)
{
    if (headText.Contains("Game # ") && headText.Contains("\nDealer:     "))
        return true;
    flag = false;
    return false;
}

std::vector<std::string> EntractionHandHistory::headMarks(const wxString&) const
{
    return {"\nDealer:     "};
}

// Blanks are dropped as thousands separators, and a comma third from the end is taken as the
// decimal sign: "1 234,50" becomes "1234.50". In "1,234" the third character from the end is a
// digit, so its comma is left as it is.
double EntractionHandHistory::convertCurrency(const wxString& text)
{
    wxString s = wxReplace(text, " ", "");
    if (s.length() >= 3 && s[s.length() - 3] == ',')
        s[s.length() - 3] = '.';
    return convertCurrencyToDollars(s);
}

Array<wxString> EntractionHandHistory::extractCards(const wxString& text)
{
    return wxTokenize(text, " -", false);
}

// Drops whatever was gathered before, so an earlier hand must be walked first. Setting the section
// to Table only marks that gathering is under way; walk starts its own sequence of sections.
void EntractionHandHistory::startHand(const wxString& line)
{
    m_pending = Array<wxString>();
    m_pending.append(line);
    m_section = Section::Table;
    m_winnerSeen = false;
    m_endSeen = false;
    m_gameEndedLine.clear();
}

void EntractionHandHistory::nextLine(const wxString& given)
{
    wxString line = given;
    if (m_section == Section::BetweenHands) {
        if (line.StartsWith("Game # "))
            startHand(line);
        return;
    }
    if (line.StartsWith("Game # ")) {
        // The next hand begins before this one ended. A hand with its
        // winners and its "Game ended" line lacks only its rake line and is
        // read whole; any other is reported as cut. Either way the new hand
        // is gathered on its own, so that no later hand waits behind a hand
        // whose end never comes.
        walk(m_winnerSeen && !m_gameEndedLine.empty());
        startHand(line);
        return;
    }
    // Appended before the tests below, so that the line which completes the hand is itself part of
    // what walk reads.
    m_pending.append(line);
    if (line.StartsWith("Game ended"))
        m_gameEndedLine = line;
    else if (line.Contains("wins:"))
        m_winnerSeen = true;
    else if (line.StartsWith("Rake:") || (line.empty() && m_winnerSeen))
        m_endSeen = true;
    // The end needs two things in either order: the "Game ended" line, and a rake line or a blank
    // line after a winner. With "wins:", "Game ended" and then a blank, the blank line completes
    // the hand. A blank line before any winner does not count.
    if (m_endSeen && !m_gameEndedLine.empty())
        walk(true);
}

void EntractionHandHistory::onTextEnd()
{
    // A hand gathered up to the end of the text never had its end.
    bool gathered = false;
    // walk empties m_pending, so after a completed hand there is nothing here and no second report
    // is made.
    for (int i = 0; i < m_pending.getSize() && !gathered; ++i)
        gathered = !m_pending.access(i).empty();
    if (gathered)
        walk(false);
    HandHistory::onTextEnd();
}

// An invalid date is replaced by time 0, the start of 1970, so that the hand can still be begun.
// m_begun is left false and m_abort set, so walk neither ends the hand nor reports it a second
// time.
void EntractionHandHistory::refuse(const wxString& handNo, const wxDateTime& when, const wxString& text)
{
    // Begun first, so that the refusal names its own hand.
    onHandBegin(handNo, when.IsValid() ? when : wxDateTime(time_t(0)), 0);
    onError(text);
    m_abort = true;
}

void EntractionHandHistory::walk(bool complete)
{
    m_complete = complete;
    m_section = Section::BetweenHands;
    m_begun = false;
    m_abort = false;
    m_restart = false;
    Array<wxString> lines = m_pending;
    for (int i = 0; i < lines.getSize() && i < m_pending.getSize();) {
        wxString& line = lines.access(i);
        if (!line.empty())
            readSection(line);
        // A refused hand stops here: its other lines are not read for
        // hands of their own.
        if (m_abort || (m_begun && handFailed()))
            break;
        onLine(line.empty() ? wxString("..") : line);
        // The index is not advanced here: the line that cut the hand short is read once more, now
        // as the first line of a hand.
        if (m_restart) {
            m_restart = false;
            m_section = Section::BetweenHands;
            continue;
        }
        ++i;
    }
    // An aborted hand has already been reported where m_abort was set, so nothing more is said. A
    // hand that began and then failed without m_abort is still closed with onHandEnd if it was
    // gathered completely. m_potTotal and m_rake hold what processSummary collected on the way.
    if (m_abort) {
        m_abort = false;
    } else if (m_begun) {
        if (complete)
            onHandEnd(m_potTotal, m_rake, false);
        else
            onError(kUnexpectedEnd);
    }
    m_pending = Array<wxString>();
    m_section = Section::BetweenHands;
}

// Moves to the next section when the line opens one, and has that section read the line at once.
// m_section must be set before the nested call, which runs verifyLine on the same line again and
// would otherwise never stop. Take a "Flop   " line met in the preflop section: it is read as the
// flop inside this call, and the outer processStreet then sees that m_section is no longer its own
// and leaves the line alone.
bool EntractionHandHistory::verifyLine(wxString& line)
{
    if (m_section != Section::Flop && line.StartsWith("Flop   ")) {
        m_section = Section::Flop;
        processStreet(Section::Flop, line);
    } else if (m_section != Section::Turn && line.StartsWith("Turn   ")) {
        m_section = Section::Turn;
        processStreet(Section::Turn, line);
    } else if (m_section != Section::River && line.StartsWith("River   ")) {
        m_section = Section::River;
        processStreet(Section::River, line);
    } else if (m_section != Section::Summary &&
               (line.Contains(" didn't show hand") || line.Contains(" shows: ") || line.Contains(" wins: "))) {
        onActionEnd();
        m_section = Section::Summary;
        processSummary(line);
    }
    // m_begun is cleared because walk asks handFailed() only for a begun hand; the error just
    // reported would otherwise stop the loop before the restart.
    if (line.StartsWith("Game # ")) {
        onError(kUnexpectedEnd);
        m_begun = false;
        m_section = Section::BetweenHands;
        m_restart = true;
        return false;
    }
    return true;
}

// Turns the game line into the texts that onHandInfo gets later, by cutting the limit down from
// its front: game, limit kind, currency, then blinds. For instance "No Limit USD 0,50/1,00" gives
// the suffix " NL", the currency "$", the blinds 0.50 and 1.00, and in the end the limit "$1 NL".
// The order matters, since each step expects its word at the start of what is left.
void EntractionHandHistory::processGameInfo(wxString& line)
{
    if (line.empty())
        return;
    if (!line.Contains("Texas Hold'em ") && !line.Contains("Omaha ")) {
        // One warning for the hand, not one per line of it.
        onWarning("Unrecognized game type: " + line);
        m_abort = true;
        return;
    }
    wxString handNo = between(line, "Game # ", " - ");
    wxString limit = between(line, "Hold'em ", " - ");
    const bool fiveCard = limit.empty() && line.Contains("5-Card");
    if (limit.empty())
        limit = between(line, "Omaha ", " - ");
    const wxString tableName = wxGetBetweenReverse(line, "Table \"", "\"", 0, 0);
    const wxString dateText = between(m_gameEndedLine, " ended ", "");
    const wxDateTime when = wxParseDate(dateText, true);
    // Tested before the date is, because without a "Game ended" line there is no date, and the
    // refusal would blame an invalid date and not the missing end.
    if (!m_complete && m_gameEndedLine.empty()) {
        refuse(handNo, when, kUnexpectedEnd);
        return;
    }
    if (fiveCard) {
        refuse(handNo, when, "5-Card Omaha is not supported.");
        return;
    }

    wxString gameSuffix;
    wxString game;
    if (wxFindIgnoreCase(line, "hold'em") >= 0) {
        game = "Holdem";
    } else {
        // The variant's word is cut off so that the limit kind comes first: "High Pot Limit ..."
        // becomes "Pot Limit ...", which the StartsWith tests below need.
        game = "Omaha";
        if (wxFindIgnoreCase(line, "omaha high") >= 0) {
            gameSuffix = " Hi";
            limit = vlxAfter(limit, " ");
        } else {
            gameSuffix = " Hi/Lo";
            limit = between(limit, "Hi/Lo ", "");
        }
    }

    // An empty suffix stands for fixed limit from here on. It selects the form with both blinds
    // below and the "Limit" tourney type.
    wxString limitSuffix;
    if (limit.StartsWith("No Limit ")) {
        limitSuffix = " NL";
        limit = limit.Mid(9);
    } else if (limit.StartsWith("Pot Limit ")) {
        limitSuffix = " PL";
        limit = limit.Mid(10);
    } else if (limit.StartsWith("Fixed Limit ")) {
        limit = limit.Mid(12);
    }

    // The first word tells the kind of hand: USD or EUR is a cash game, Fun is passed over, and
    // anything else is treated as a tournament, whose blinds have no currency word.
    const size_t blank = limit.find(' ');
    const wxString word = blank == wxString::npos ? wxString() : limit.Left(blank);
    bool cash = false;
    m_currency.clear();
    if (word == "USD") {
        m_currency = "$";
        limit = limit.Mid(blank + 1);
        cash = true;
    } else if (word == "EUR") {
        m_currency = m_euro;
        limit = limit.Mid(blank + 1);
        cash = true;
    } else if (word == "Fun") {
        passOverHand(*this, "Play money hands are not supported.");
        m_abort = true;
        return;
    }
    // The comma is a decimal sign in cash limits and a thousands separator in tournament ones:
    // "0,50/1,00" becomes "0.50/1.00", but "1,000/2,000" becomes "1000/2000".
    if (limit.Contains(","))
        limit = wxReplace(limit, ",", cash ? "." : "");

    bool hasAnte = false;
    wxString ante;
    if (limit.Contains(" Ante")) {
        hasAnte = true;
        ante = between(limit, "and ", " Ante");
    } else if (limit.Contains(" ante")) {
        hasAnte = true;
        ante = between(limit, "and ", " ante");
    }

    if (limit.Contains("/")) {
        m_smallBlind = convertCurrency(limit.BeforeFirst('/'));
        // The added blank gives the big blind an end to be found by when nothing follows it.
        limit += " ";
        m_bigBlind = convertCurrency(between(limit, "/", " "));
        const auto n = [](double x) { return wxFormatNumber(x, 2, false); };
        const wxString& s = m_currency;
        // No-limit and pot-limit cash games are named by the big blind alone, with the ante if
        // there is one: blinds 0.50/1.00 and ante 0.10 give "$1 Ante $0.10 NL" once ".00" is
        // removed. Fixed limit and tournaments keep both blinds.
        if (cash && !limitSuffix.empty() && !hasAnte)
            limit = wxString::Format("%s%s%s", s, n(m_bigBlind), limitSuffix);
        else if (cash && !limitSuffix.empty())
            limit = wxString::Format("%s%s Ante %s%s%s", s, n(m_bigBlind), s, ante, limitSuffix);
        else
            limit = wxString::Format("%s%s/%s%s%s", s, n(m_smallBlind), s, n(m_bigBlind), limitSuffix);
    }
    limit = wxReplace(limit, ".00", "");
    if (!m_currency.empty())
        limit = wxReplace(limit, m_currency + ".", m_currency + "0.");
    limit += gameSuffix;

    bool buyinPrefix = false;
    if (cash) {
        m_tourneyNumber.clear();
        m_tableKind = "Cash";
    } else {
        // The tournament number is the last word but one of the table's name: "Double Chance
        // €3,000 #1 12717727 2" gives 12717727. With a single blank it is the first word, and with
        // none the whole name.
        const int last = wxFindReverse(tableName, " ");
        if (last < 0) {
            m_tourneyNumber = tableName;
        } else {
            const int second = wxFindReverse(tableName.Left(last), " ");
            m_tourneyNumber = second < 0 ? tableName.Left(last) : tableName.Mid(second + 1, last - second - 1);
        }
        if (tableName.StartsWith(m_euro) || tableName.StartsWith("$")) {
            m_currency = tableName.Left(1);
            const double buyin = wxGetAsDouble(between(tableName, m_currency, "+"), 0);
            wxString fee = vlxAfter(tableName, "+");
            fee = fee.BeforeFirst(' ');
            fee = fee.BeforeFirst('/');
            // Put in front after ".00" was removed above, so the buy-in keeps its cents: a table
            // "$10+1 Sit & Go 4711 2" with blinds 10/20 gives "$10.00+$1.00|10/20 NL" at no limit.
            limit = wxString::Format("%s%.2f+%s%.2f", m_currency, buyin, m_currency, wxGetAsDouble(fee, 0)) + "|" +
                    limit;
            buyinPrefix = true;
        }
        m_tableKind = "Tournament";
    }

    m_handNumber = handNo;
    m_gameName = game;
    m_limitText = limit;
    m_tableNameText = tableName;
    m_mainPotWinner.clear();
    m_potTotal = 0;
    m_rake = 0;
    m_blindCount = 0;
    // Names left from the hand before would make its seats look taken, and processPlayers would
    // refuse this hand.
    for (int i = 0; i < m_seatNames.getSize(); ++i)
        m_seatNames.access(i).clear();

    if (!when.IsValid()) {
        refuse(handNo, when, "Invalid date: " + dateText);
        return;
    }
    onHandBegin(handNo, when, 0);
    m_begun = true;
    if (!cash) {
        const char* kind = limitSuffix.empty() ? "Limit" : (limitSuffix == " NL" ? "No Limit" : "Pot Limit");
        onTnySumTourneyType(LookupManager::inst()->getTourneyType(kind), vlxLower(game));
        // A buy-in written in the table's name ("10+1 Sit & Go ..."), unless
        // the currency-led form above already put it in front.
        const size_t plus = tableName.find('+');
        if (!buyinPrefix && plus != wxString::npos) {
            // The buy-in ends at the first blank, bracket or slash after the plus, so "10+1 Sit &
            // Go" puts "10+1|" before the limit. Without such an end nothing is added.
            const size_t stop = tableName.find_first_of(" (/", plus + 1);
            if (stop != wxString::npos)
                m_limitText = tableName.Left(stop) + "|" + m_limitText;
        }
    }
    m_section = Section::Players;
}

// Opens the preflop street for a hand in which no "was dealt:" line did so. The line is the first
// action itself and is passed on, or that action would be lost.
void EntractionHandHistory::actionBegin(wxString& line)
{
    m_section = Section::Preflop;
    onActionBegin(2050);
    processPreflop(line);
}

// Reads the lines from the table size to the blinds and the dealt cards. Seat lines have to come
// before the dealer and dealt lines, whose names are looked up among the seats already read.
void EntractionHandHistory::processPlayers(wxString& line)
{
    if (!verifyLine(line))
        return;
    // Only here is the table size known, so the hand's info is reported now and not from the game
    // line. "(max 6)" adds " (6 max)" to the limit; sizes of 9 and 10 add nothing but are still
    // passed on, and 0 stands for a line without a size.
    if (line.StartsWith("Players") && line.EndsWith(":")) {
        const wxString t = between(line, "(max ", ")");
        const int seats = t.empty() ? 0 : wxGetAsInt(t, 10, 0);
        if (seats >= 1 && seats <= 8)
            m_limitText += " (" + t + " max)";
        onHandInfo(m_gameName, m_tableKind, m_tableNameText, m_limitText, m_tourneyNumber, seats);
        // A tournament's name may state its prize pool ("Double Chance
        // €3,000 #1 12717727 2") where no buy-in names the currency.
        if (m_tableKind == "Tournament")
            onTnyNameCurrency(m_tableNameText);
        return;
    }
    if (line.StartsWith("Dealer:" + spaces(20))) {
        const wxString name = column(between(line, ":" + spaces(20), ""));
        for (int i = 0; i < m_seatNames.getSize(); ++i) {
            if (!m_seatNames.access(i).empty() && m_seatNames.access(i) == name) {
                onSeatButton(i + 1);
                break;
            }
        }
        return;
    }
    if (line.Contains(" Ante ")) {
        onAntePost(column(between(line, "", " Ante ")), convertCurrency(wxGetBetweenReverse(line, "(", ")", 0, 0)));
        return;
    }
    // The amount is in the last brackets of the line. The blind labels below are padded to a
    // common width of 28 characters, for example "Small Blind:" with 12 and 16 blanks, or "Big
    // Blind:" with 10 and 18, and the name follows. Searching for the colon with its full padding
    // finds the start of that column.
    const double amount = convertCurrency(wxGetBetweenReverse(line, "(", ")", 0, 0));
    if (line.StartsWith("Small Blind:   ")) {
        onBlindPostSmall(column(between(line, ":" + spaces(16), "(")), amount);
        ++m_blindCount;
        return;
    }
    if (line.StartsWith("Big Blind:   ")) {
        onBlindPostBig(column(between(line, ":" + spaces(18), "(")), amount);
        ++m_blindCount;
        return;
    }
    if (line.StartsWith("Small + Big Blind:   ") || line.StartsWith("Blind out of turn:   ")) {
        onBlindPostDead(column(between(line, ":" + spaces(10), "(")), amount);
        ++m_blindCount;
        return;
    }
    if (line.Contains(" was dealt:  ")) {
        wxString name = between(line, "", " was dealt");
        // The client may write the hero's name in another case here
        // ("hero was dealt:" for the seat "Hero"): the seat's own name is
        // taken, or the hand would be read as an observed one.
        bool exact = false;
        for (int i = 0; i < m_seatNames.getSize(); ++i)
            exact = exact || (!m_seatNames.access(i).empty() && m_seatNames.access(i) == name);
        if (!exact)
            for (int i = 0; i < m_seatNames.getSize(); ++i)
                if (!m_seatNames.access(i).empty() && vlxSameNoCase(m_seatNames.access(i), name)) {
                    name = m_seatNames.access(i);
                    break;
                }
        onDownCards(name, extractCards(vlxTrimmed(between(line, ": ", ""))));
        m_section = Section::Preflop;
        onActionBegin(2050);
        return;
    }
    // A seat line reads like "Anna  (USD 50,00 in seat 3)": the name ends at the two blanks before
    // the bracket, the currency word is dropped, and the name goes to index 2. All three parts
    // must be there, or the line is tried as an action below.
    const wxString seatName = rightTrimmed(between(line, "", "  ("));
    const wxString chipsText = wxGetBetweenReverse(line, "(", " in seat ", 0, 0);
    const wxString seatText = wxGetBetweenReverse(line, " in seat ", ")", 0, 0);
    if (!seatName.empty() && !chipsText.empty() && !seatText.empty()) {
        wxString chips = chipsText;
        if (chips.Contains(" "))
            chips = vlxAfter(chips, " ");
        int seat = wxGetAsInt(seatText, 10, 0);
        seat = seat < 1 ? 1 : (seat > 10 ? 10 : seat);
        // A seat out of range is read as the nearest seat; when that seat is
        // taken already the hand is refused rather than one player silently
        // replacing another.
        if (!m_seatNames.access(seat - 1).empty()) {
            onError("Invalid seat number");
            m_abort = true;
            return;
        }
        onPlayerInfo(seat, seatName, convertCurrency(chips), 0.0);
        m_seatNames.access(seat - 1) = seatName;
        return;
    }
    // A player whose blind takes the last chips has "All-In" in place of the blind's label, so the
    // blind is told by what came before. With none counted yet and a small blind of 50, an all-in
    // of 40 is the small blind and one of 80 the big blind. After one counted blind it is the big
    // blind, and after two it is the first action.
    if (line.Contains("All-In")) {
        const wxString name = column(between(line, "", "  All-In"));
        if (m_blindCount == 0) {
            if (amount > m_smallBlind) {
                onBlindPostBig(name, amount);
            } else {
                onBlindPostSmall(name, amount);
                ++m_blindCount;
            }
        } else if (m_blindCount == 1) {
            onBlindPostBig(name, amount);
        } else {
            actionBegin(line);
        }
        return;
    }
    if (line.Contains(" Call") || line.Contains(" Fold") || line.Contains(" Check") || line.Contains(" Raise"))
        actionBegin(line);
}

// Returns true only when act holds an action that the caller still has to report. False means that
// the line was dealt with here, passed over, or made the hand refused. The player is found by
// comparing the line's start with the seat names, as a name may itself contain blanks.
bool EntractionHandHistory::parseAction(const wxString& line, siteactions::parsed_action& act)
{
    act.player.clear();
    const int seat = sitetext::seatStarting(m_seatNames, line, "    ");
    if (seat >= 0)
        act.player = m_seatNames.access(seat);
    if (act.player.empty()) {
        // An action of a name that no seat line has (a damaged name), its
        // word after the name's padding: its player's action would be lost.
        const size_t padding = line.find("    ");
        HandHistory::e_action named = unknown;
        if (padding != wxString::npos && padding > 0 &&
            siteactions::ofWord(vlxTrimmed(line.Mid(padding)).BeforeFirst(' '), named))
            refuseHand(*this, actionLineError(line));
        return false;
    }
    const wxString rest = vlxTrimmed(line.Mid(act.player.length() + 1));
    const wxString word = rest.BeforeFirst(' ');
    act.amount = 0;
    act.allIn = false;
    const double given = convertCurrency(wxGetBetweenReverse(rest, "(", ")", 0, 0));
    // The bracketed amount is kept only for actions that take one. An all-in is passed on with
    // amount 0 and its flag set.
    if (siteactions::ofWord(word, act.action)) {
        if (siteactions::takesAmount(act.action))
            act.amount = given;
    } else if (word == "All-In") {
        act.action = allin;
        act.allIn = true;
    } else if (word == "Payback") {
        onUncalledBet(act.player, given, false);
        return false;
    } else {
        if (!siteactions::passedOver(*this, act.player, word, line))
            refuseHand(*this, actionLineError(line));
        return false;
    }
    return true;
}

void EntractionHandHistory::processStreet(Section section, wxString& line)
{
    // verifyLine may already have had the line read by a later section; the second test keeps it
    // from being read twice.
    if (!verifyLine(line) || m_section != section)
        return;
    const int street = streetOf(section);
    static const char* const markers[] = {"", "Flop    ", "Turn   ", "River  "};
    static const char* const words[] = {"", "Flop ", "Turn ", "River "};
    static const char* const names[] = {"", "flop", "turn", "river"};
    if (street > 0 && line.StartsWith(markers[street])) {
        const Array<wxString> cards = extractCards(vlxTrimmed(between(line, words[street], "")));
        // Each board line repeats the earlier cards, so the flop has 3, the turn 4 and the river
        // 5. Another count refuses the hand. Of a turn line only the card at index 3 is passed on,
        // of a river line only the one at index 4.
        const int wanted = street + 2;
        if (cards.getSize() != wanted) {
            refuseHand(*this, wxString::Format("Invalid %s line encountered: ", names[street]) + line);
            return;
        }
        // The board so far: the street's own cards are the last.
        Array<wxString> own;
        for (int i = street == 1 ? 0 : wanted - 1; i < wanted; ++i)
            own.append(cards.access(i));
        onBoardCards(street, own);
        return;
    }
    siteactions::parsed_action act;
    if (parseAction(line, act))
        onStreetAction(street, act.player, act.action, act.amount, act.allIn, -1);
}

// Reads shown and unshown cards, winners and the rake. Each pot won is added to m_potTotal, which
// walk hands to onHandEnd as the size of the pot.
void EntractionHandHistory::processSummary(wxString& line)
{
    if (!verifyLine(line) || m_section != Section::Summary)
        return;
    if (line.Contains(" shows:    ")) {
        const Array<wxString> cards = extractCards(vlxTrimmed(between(line, " shows:    ", " (")));
        onShowdown(column(between(line, "", " shows:   ")), cards, false);
        return;
    }
    if (line.Contains(" didn't show hand (")) {
        const Array<wxString> cards = extractCards(vlxTrimmed(between(line, " didn't show hand (", ")")));
        onShowdown(column(between(line, "", " didn't show hand")), cards, false);
        return;
    }
    if (line.Contains(" wins")) {
        wxString separator;
        for (const char* s : {":   ", " high:   ", " low:   "})
            if (line.Contains(wxString(" wins") + s)) {
                separator = s;
                break;
            }
        if (separator.empty())
            return;
        const wxString marker = " wins" + separator;
        const wxString name = column(between(line, "", marker));
        wxString amountText = vlxTrimmed(between(line, marker, " ("));
        if (amountText.empty())
            amountText = vlxTrimmed(between(line, marker, ""));
        // An empty tournament number means a cash game, where a currency word stands before the
        // amount and is dropped: "USD 12,50 main pot" becomes "12,50 main pot".
        if (m_tourneyNumber.empty() && amountText.Contains(" "))
            amountText = vlxAfter(amountText, " ");
        if (amountText.Contains(" main pot"))
            m_mainPotWinner = name;
        wxString cleaned = amountText;
        for (const char* drop : {" main", " split", " side", " pot"})
            cleaned = wxReplace(cleaned, drop, "");
        // An amount without any pot word, for the player who won the main pot, is the sum of the
        // pots already counted. After "12,50 main pot" and "3,00 side pot" a plain "15,50" is
        // skipped, and the total stays 15.50. Without a main pot line the plain amount is the win
        // itself and is counted.
        if (cleaned == amountText && name == m_mainPotWinner)
            return;
        const double amount = convertCurrency(vlxTrimmed(cleaned));
        m_potTotal += amount;
        onWinner(name, amount, false);
        return;
    }
    // The amount is the last word of the line, so a currency before it does no harm. A hand
    // without this line keeps the 0 set at its start.
    if (line.StartsWith("Rake:   "))
        m_rake = convertCurrency(line.AfterLast(' '));
}
