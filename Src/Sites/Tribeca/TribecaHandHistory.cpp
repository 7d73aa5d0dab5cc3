/*
 * Turns Tribeca text into HandHistory callbacks, one line at a time. nextLine offers a line to the
 * tournament summary reader, drops repeats and then lets readSection act on it according to
 * m_section, which the handlers move from the hand start over players and streets to the summary.
 * The game line comes before the hand start, so its table, number and stakes wait in members until
 * processGameInfo opens the hand and processTableInfo reports them. Seat lines fill m_seatNames,
 * against which later actions are checked. supportsHistory has to run first, as it settles the
 * year of a hand file.
 */
#include "Sites/Tribeca/TribecaHandHistory.h"

#include "Foundation/DateUtil.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Foundation/TextUtil.h"
#include "Import/ImportManual.h"
#include "Sites/ManualImport/ManualImportFormats.h"
#include "Sites/SiteCards.h"
#include "Sites/SiteText.h"
#include "Sites/Tribeca/TribecaYear.h"

#include <wx/filename.h>

std::atomic<int64_t> TribecaHandHistory::m_timeImportStarted{0};

namespace {

const wxString kGroup = "Site.Tribeca";

using sitetext::amount;

// What follows a line's first " : " (its prefix); empty without one.
wxString textOf(const wxString& line)
{
    return sitetext::after(line, " : ");
}

// The player of a seat text: between its first " : " and the next " has ".
wxString seatPlayer(const wxString& text)
{
    return wxGetBetween(text, " : ", " has ");
}

// The cards after a seat text's " has ".
Array<wxString> seatCards(const wxString& text)
{
    return TribecaHandHistory::extractCards("[" + sitetext::after(text, " has ") + "]");
}

bool isHandStart(const wxString& line)
{
    return line.EndsWith("Hand Start.");
}

} // namespace

TribecaHandHistory::TribecaHandHistory()
    : HandHistory("TribecaHandHistory", "Tribeca", 1900),
      m_summary(*this, "Stage #", "holdem", manualimport::euroSign(), {"$", manualimport::euroSign()}, false)
{
    // One slot for each seat, seat n at index n - 1; a free seat holds an empty name. The loops
    // over indexes 0 to 9 below rely on this size.
    m_seatNames.resize(10);
    m_euroSign = manualimport::euroSign();
}

void TribecaHandHistory::reset()
{
    m_section = Section::BetweenHands;
}

bool TribecaHandHistory::GetGameType(wxString description, wxString& suffix)
{
    return manualimport::gameType(description, "holdem", m_game, suffix);
}

bool TribecaHandHistory::satelliteTicketValue(wxString text, double& buyIn, double& fee)
{
    return manualimport::satelliteTicketValue(text, m_tourneyNo, m_euroSign, buyIn, fee);
}

bool TribecaHandHistory::supportsHistory(wxString fileName, wxString headText, bool& flag)
{
    // A tournament summary carries no dates: no year is asked for it.
    if (wxFindIgnoreCase(headText, "Stage #") >= 0 && wxFindIgnoreCase(headText, "Tournament Summary") >= 0) {
        m_refused = false;
        return true;
    }
    // Other formats' first lines may hold "] : " too (a chat prefix): a
    // Tribeca file also has its hand-start line.
    if (wxFindIgnoreCase(headText, "] : ") < 0 || !vlxContains(headText, "Hand Start.")) {
        flag = false;
        return false;
    }
    // Zero means not chosen yet: the file's date may fill it below, and the stored year fills it
    // when that is switched off or the file's times cannot be read.
    m_year = 0;
    if (fileName.empty()) {
        // A stored hand read again: no question, no file.
        m_year = Options::getInteger(kGroup, "Year", 2000);
        return true;
    }
    const int64_t started = ImportManual::inst()->getStartTime();
    // exchange stores the new start and returns the previous one in a single atomic step. When
    // several parsers meet the same new import, the first gets a different value and asks; the
    // others get the equal value and go on.
    if (started != m_timeImportStarted.exchange(started))
        askTribecaYear();
    m_refused = ImportManual::inst()->isStopRequested();
    m_refusalReported = false;
    // Read after the question, because the dialog stores its answer in this settings group.
    if (Options::getBoolean(kGroup, "UseFileYear", false)) {
        wxDateTime accessed, modified, created;
        if (wxFileName(fileName).GetTimes(&accessed, &modified, &created))
            m_year = modified.GetYear(wxDateTime::Local);
    }
    if (m_year == 0)
        m_year = Options::getInteger(kGroup, "Year", 2000);
    return true;
}

std::vector<std::string> TribecaHandHistory::headMarks(const wxString&) const
{
    return {"Tournament Summary", "Hand Start."};
}

Array<wxString> TribecaHandHistory::extractCards(const wxString& text)
{
    return lastBracketedCardsTenAsT(text);
}

void TribecaHandHistory::nextLine(const wxString& given)
{
    wxString line = given;
    if (m_refused) {
        if (!m_refusalReported && !line.empty()) {
            m_refusalReported = true;
            onWarning("The import was stopped while it asked for the year of the Tribeca hands: the file is not "
                      "imported.");
        }
        return;
    }
    // A tournament summary is read by its own reader.
    if (m_summary.takes(line, m_section == Section::BetweenHands))
        return;
    // A line equal to the one just before it is dropped, so an action written twice in a row
    // counts once. An empty line in between resets m_lastLine, and the same text after it is read
    // again.
    if (!line.empty() && line == m_lastLine)
        return;
    m_lastLine = line;
    if (line.Contains(" to respond"))
        return;
    // Parsed before it is passed on: a "Hand Start." line opens its hand inside readSection, so
    // onLine then gives it to the new hand.
    readSection(line);
    onLine(line);
}

// Guards the table, player, preflop and street handlers against a summary that begins inside a
// hand. False means the hand was refused and the line pushed back, so the caller must return
// without using it.
bool TribecaHandHistory::verifyLine(const wxString& line, bool)
{
    if (!line.StartsWith("Stage #"))
        return true;
    refuseHand(*this, "Encountered unexpected end of hand history.");
    pushLine(line, false);
    // The line comes back to be read as the next hand's: it is no repeat.
    m_lastLine.clear();
    return false;
}

void TribecaHandHistory::processGameInfo(wxString& line)
{
    if (isHandStart(line)) {
        // Whatever fails from here on is this hand's, also after a hand that
        // failed before it.
        onHandHeader(m_handNo);
        // The prefix "[Mar 5 14:05:10] : " gives three pieces; with m_year 2005 they become "Mar
        // 5, 2005 14:05:10". With fewer pieces the date stays invalid and the hand is refused.
        const Array<wxString> pieces = wxTokenize(wxGetBetween(line, "[", "] : "), " ", false);
        wxDateTime when;
        if (pieces.getSize() >= 3)
            when = wxParseDate(pieces.access(0) + " " + pieces.access(1) + ", " + wxString::Format("%d", m_year) + " " +
                                   pieces.access(2),
                               true);
        if (!when.IsValid()) {
            refuseHand(*this, "Invalid date specified in hand history");
            return;
        }
        onHandBegin(m_handNo, when, 2);
        onLine(m_gameLine);
        m_pot = m_rake = 0;
        // Names of the previous hand must not remain, or an action of a player who has left would
        // still find a seat.
        for (int i = 0; i < 10; ++i)
            m_seatNames.access(i).clear();
        m_blindPosts = 0;
        m_summaryStarted = m_flopDone = m_turnDone = m_riverDone = false;
        m_section = Section::Table;
    }
    if (line.Contains("-"))
        processGameLine(line);
}

// Splits the game line around the game's name. From "Lima 123-456 Holdem No Limit $1/$2" the head
// is "Lima 123-456": its last word is the hand number, 123456 without the dash, and what stands
// before it is the table, Lima.
void TribecaHandHistory::processGameLine(const wxString& line)
{
    m_gameLine = line;
    m_gameLineSeen = true;
    wxString head = sitetext::before(line, " Holdem");
    if (head.empty())
        head = sitetext::before(line, " Omaha");
    const int blank = wxFindReverse(head, " ");
    m_tableName = blank < 0 ? wxString() : head.Left(blank);
    const wxString number = blank < 0 ? head : head.Mid(blank + 1);
    const wxString rest = vlxLower(number.empty() ? line : sitetext::after(line, number));
    m_handNo = wxReplace(number, "-", "");

    wxString suffix;
    if (!GetGameType(rest, suffix)) {
        passOverHand(*this, "Unrecognized game type: " + rest);
        return;
    }
    const wxString kind = rest.Contains(" no limit ") ? " NL" : rest.Contains(" pot limit ") ? " PL" : "";
    // A no limit or pot limit game is named by its big blind, a limit game by both stakes: "no
    // limit $1/$2" gives "$2 NL", "limit $2/$4" ends as "$2/$4", with the game's suffix behind.
    wxString limit = rest;
    if (kind.empty()) {
        // In a limit game the big blind equals the lower stake, the one before the slash: 2 for
        // $2/$4.
        m_bigBlind = amount(wxGetBetween(line, "Limit ", "/"));
    } else {
        // The stakes' "/", not the one of "hi/lo" before them.
        const wxString bigBlind = wxReplace(rest.Contains("/") ? rest.AfterLast('/') : rest, ".00", "");
        limit = bigBlind + kind;
        m_bigBlind = amount(bigBlind);
    }
    limit += suffix;
    limit = wxReplace(limit, ".00", "");
    limit = wxReplace(limit, "$.", "$0.");
    limit = wxReplace(limit, m_euroSign + ".", m_euroSign + "0.");
    // The longer words go first: taking "limit " out of "no limit " would leave "no " behind.
    for (const char* word : {"holdem ", "no limit ", "pot limit ", "limit "})
        limit = wxReplace(limit, word, "");
    m_limit = vlxTrimmed(limit);
    m_gameKind = "Cash";
}

// Runs on the first line after the hand start. That line may already concern the players, so after
// onHandInfo it is handed to processPlayers instead of being used up here.
void TribecaHandHistory::processTableInfo(wxString& line)
{
    if (!verifyLine(line, true))
        return;
    onHandInfo(m_game, m_gameKind, m_tableName, m_limit, m_tourneyNo, 0);
    if (!m_gameLineSeen)
        shouldImport(false);
    else if (!vlxIsBigintDigits(m_handNo))
        onError("Invalid hand number: " + m_handNo);
    processPlayers(line);
    m_section = Section::Players;
}

// Gives the index in m_seatNames, one less than the seat number, or -1 for a name without a seat.
int TribecaHandHistory::getPlayerSeat(const wxString& player) const
{
    for (int i = 0; i < 10; ++i)
        if (m_seatNames.access(i) == player)
            return i;
    return -1;
}

// Blinds are worked out from m_bigBlind rather than read from the line. The first two count as the
// hand's own when named small or big; later ones are dead posts. With a big blind of 2, a later
// post ending "and dead small blind" reports 2 and then 1.
void TribecaHandHistory::processPost(const wxString& line, const wxString& postText)
{
    wxString text = postText;
    if (text.EndsWith(" and is all-in"))
        text.RemoveLast(14);
    const wxString player = sitetext::before(text, " posted ");
    const wxString kind = vlxLower(wxGetBetween(line, "posted ", " blind"));
    if (line.Contains(" ante ")) {
        onAntePost(player, m_bigBlind);
        return;
    }
    ++m_blindPosts;
    if (m_blindPosts <= 2) {
        if (kind == "small")
            onBlindPostSmall(player, m_bigBlind * 0.5);
        else if (kind == "big")
            onBlindPostBig(player, m_bigBlind);
        else
            onBlindPostDead(player, m_bigBlind);
        return;
    }
    if (line.Contains("[dead] small blind")) {
        onBlindPostDead(player, m_bigBlind * 0.5);
        return;
    }
    onBlindPostDead(player, m_bigBlind);
    if (line.Contains("and dead small blind"))
        onBlindPostDead(player, m_bigBlind * 0.5);
}

void TribecaHandHistory::processPlayers(wxString& line)
{
    if (!verifyLine(line, true))
        return;
    const wxString text = textOf(line);
    if (line.EndsWith("is the dealer.")) {
        // The dealer is named, not numbered, so the seat lines must have been read before this
        // line.
        const int seat = getPlayerSeat(wxGetBetween(line, " : ", " is the dealer."));
        if (seat < 0)
            onWarning("Can't Find Button");
        else
            onSeatButton(seat + 1);
    } else if (line.Contains(" blind.") && !line.Contains("refused to post")) {
        processPost(line, text);
    } else if (line.Contains(" joins the table ")) {
        const wxString player = sitetext::before(line, " joins the table ");
        const int seat = wxGetAsInt(sitetext::after(line, " at seat #"), 10, 0);
        onPlayerInfo(seat, player, 0, 0);
        if (manualimport::validSeat(seat))
            m_seatNames.access(seat - 1) = player;
    } else if (sitetext::seatNumber(text, " :") > 0) {
        wxString player = seatPlayer(text);
        // The name is kept without this addition, so that it equals the name in the action lines.
        if (player.EndsWith(" sits out"))
            player = sitetext::before(player, " sits out");
        const int seat = wxGetAsInt(wxGetBetween(text, "Seat ", " : "), 10, 0);
        onPlayerInfo(seat, player, amount(vlxLastWord(line)), 0);
        m_seatNames.access(seat - 1) = player;
    } else if (text == "Dealing Hole Cards.") {
        m_section = Section::Preflop;
        onActionBegin(82);
    }
}

void TribecaHandHistory::processPreflop(wxString& line)
{
    if (!verifyLine(line, true))
        return;
    const wxString text = textOf(line);
    // Comes before the action test, because " has " is also one of the markers in getPlayerString
    // and a line with hole cards would pass as an action.
    if (sitetext::seatNumber(text, " :") > 0) {
        onDownCards(seatPlayer(text), seatCards(text));
        return;
    }
    if (isActionLine(text)) {
        siteactions::parsed_action act;
        if (parseAction(text, act))
            onPreflopAction(act.player, act.action, act.amount, act.allIn, -1);
        return;
    }
    if (siteactions::unplacedAction(*this, m_seatNames, text, " ")) {
        refuseHand(*this, actionLineError(text));
        return;
    }
    checkNextSection(line);
}

void TribecaHandHistory::processStreet(Section, wxString& line)
{
    if (!verifyLine(line, true))
        return;
    const wxString text = textOf(line);
    if (text.StartsWith("Board cards ")) {
        processBoard(text);
        return;
    }
    if (isActionLine(text) && !(m_section == Section::River && text.Contains(": shows"))) {
        siteactions::parsed_action act;
        if (!parseAction(text, act))
            return;
        if (m_section == Section::Flop)
            onFlopAction(act.player, act.action, act.amount, act.allIn, -1);
        else if (m_section == Section::Turn)
            onTurnAction(act.player, act.action, act.amount, act.allIn, -1);
        else
            onRiverAction(act.player, act.action, act.amount, act.allIn, -1);
        return;
    }
    if (siteactions::unplacedAction(*this, m_seatNames, text, " ")) {
        refuseHand(*this, actionLineError(text));
        return;
    }
    checkNextSection(line);
}

// A board line may bring more than one street at once, as when players are all-in early. The flags
// let each street through once: after a reported flop, a line of five cards adds the fourth as
// turn and the fifth as river.
void TribecaHandHistory::processBoard(const wxString& text)
{
    const Array<wxString> cards = extractCards(text);
    if (cards.getSize() >= 3 && !m_flopDone) {
        onFlop(cards.access(0), cards.access(1), cards.access(2));
        m_flopDone = true;
    }
    if (cards.getSize() >= 4 && !m_turnDone) {
        onTurn(cards.access(3));
        m_turnDone = true;
    }
    if (cards.getSize() >= 5 && !m_riverDone) {
        onRiver(cards.access(4));
        m_riverDone = true;
    }
}

// Moves m_section on at the dealing announcements. A line with a winner both opens the summary and
// is read by processSummary at once, or its winner would be lost; "Showdown!" just opens it.
void TribecaHandHistory::checkNextSection(wxString& line)
{
    // Chat: the words said follow a comma, a blank and a double quote.
    if (line.Contains(" said, \""))
        return;
    const wxString text = textOf(line);
    if (text.StartsWith("Dealing flop."))
        m_section = Section::Flop;
    else if (text.StartsWith("Dealing turn."))
        m_section = Section::Turn;
    else if (text.StartsWith("Dealing river."))
        m_section = Section::River;
    if (text.Contains(" wins ") || text.Contains(" ties ")) {
        m_section = Section::Summary;
        processSummary(line);
    } else if (m_section != Section::Summary && text.StartsWith("Showdown!")) {
        m_section = Section::Summary;
    }
}

// The name is what stands before the first marker of the list that occurs, so it may contain
// blanks. The order counts: in "Ann called $2 and raised $4", " called " has to be tried before "
// raised ", which would give "Ann called $2 and".
wxString TribecaHandHistory::getPlayerString(const wxString& line)
{
    for (const char* marker : {" posted ", " has ", " called ", " folded.", " checked.", " bet ", " raised "}) {
        const int at = wxFind(line, marker);
        if (at >= 0)
            return line.Left(at);
    }
    return wxString();
}

bool TribecaHandHistory::isActionLine(const wxString& line)
{
    return !getPlayerString(line).empty();
}

bool TribecaHandHistory::parseAction(wxString line, siteactions::parsed_action& act)
{
    const wxString name = getPlayerString(line);
    const wxString rest = sitetext::after(line, name);
    wxString verb = vlxLower(wxGetBetween(rest, " ", " "));
    if (verb.empty())
        verb = vlxLower(wxGetBetween(rest, " ", "."));
    act.amount = 0;
    // A call and raise in one line is reported as one raise of the sum: "called $2 and raised $4"
    // gives 6.
    if (verb == "called" && rest.Contains("raised")) {
        const wxString called = wxGetBetween(rest, " called ", " and ");
        wxString raised = wxGetBetween(rest, " raised ", " ");
        if (raised.empty())
            raised = sitetext::after(rest, " raised ");
        act.amount = amount(called) + amount(raised);
        verb = "raised";
    }
    if (rest.Contains("is All-in"))
        verb = "called";
    act.action = unknown;
    if (verb == "folded")
        act.action = fold;
    else if (verb == "checked")
        act.action = check;
    else if (verb == "called")
        act.action = call;
    else if (verb == "bet")
        act.action = bet;
    else if (verb == "raised")
        act.action = raise;
    else if (verb == "show" || verb == "mucks") {
        const Array<wxString> cards = extractCards(line);
        // The cards are reported here as a showdown; false keeps the caller from reporting an
        // action as well.
        if (cards.getSize() > 0) {
            onShowdown(name, cards, false);
            return false;
        }
    }
    // An action nobody can be matched to would only make the hand invalid.
    if (act.action == unknown || name.empty())
        return false;
    // A chat line is never an action, whatever it quotes.
    if (line.Contains(" said, \""))
        return false;
    // An action of a name that no seat line has (a damaged name): its
    // player's action would be lost.
    if (wxFindStringInArray(name, m_seatNames) < 0) {
        refuseHand(*this, actionLineError(line));
        return false;
    }
    act.allIn = line.EndsWith(" and is All-in");
    // The 14 characters of " and is All-in" are cut before the amount is read, which is then the
    // last word: "bet $4" gives 4.
    if (act.allIn)
        line.RemoveLast(14);
    if (act.amount < 0.001 && (act.action == call || act.action == bet || act.action == raise))
        act.amount = amount(line.Mid(std::max(wxFindReverse(line, " "), 0)));
    act.player = name;
    return true;
}

// The closing line is passed on while the hand is still open, since nextLine gets to its own
// onLine after onHandEnd.
void TribecaHandHistory::endHand(const wxString& line)
{
    onLine(line);
    onHandEnd(m_pot, m_rake, false);
    m_section = Section::BetweenHands;
}

void TribecaHandHistory::processSummary(wxString& line)
{
    const wxString text = textOf(line);
    if (isHandStart(line)) {
        // The hand never said "Hand is over.": this line ends it, then
        // starts the next one, with the game line read meanwhile.
        onHandEnd(m_pot, m_rake, false);
        m_section = Section::BetweenHands;
        // Must come before processGameInfo, which opens the hand with m_handNo and m_gameLine.
        if (!m_pendingGameLine.empty())
            processGameLine(m_pendingGameLine);
        m_pendingGameLine.clear();
        processGameInfo(line);
        return;
    }
    if (line.Contains("-") && (line.Contains(" Holdem") || line.Contains(" Omaha")) &&
        sitetext::seatNumber(text, " :") == 0) {
        // Kept aside: reading it now would replace the number and stakes of the hand still open.
        m_pendingGameLine = line;
        return;
    }
    if (sitetext::seatNumber(text, " :") > 0) {
        onShowdown(seatPlayer(text), seatCards(text), false);
    } else if (line.StartsWith("Total Pot(")) {
        m_pot = amount(wxGetBetween(line, "Pot(", ")"));
        m_rake = amount(wxGetBetween(line, "Rake (", ")"));
    } else if (text.Contains(" wins ") || text.Contains(" ties ")) {
        const wxString word = text.Contains(" wins ") ? " wins " : " ties ";
        // With a split pot several lines name a winner, but the betting ends once.
        if (!m_summaryStarted) {
            onActionEnd();
            m_summaryStarted = true;
        }
        // The amount runs to the next blank ("wins $2.85 ." or "wins $5.75
        // with a full house") or, when nothing follows it, to the line's end.
        onWinner(sitetext::before(text, word), amount(sitetext::afterUpTo(text, word, " ")), false);
    } else if (text.StartsWith("Board cards ")) {
        processBoard(text);
    } else if (text == "Hand is over.") {
        m_pendingGameLine.clear();
        endHand(line);
    }
}
