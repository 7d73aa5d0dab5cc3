/*
 * Turns the lines of a text hand into hand events: start, seats, posts, actions, board, winners
 * and end. nextLine sends a line to the reader of the current section and then lets
 * checkNextSection see whether that same line opens another one. Action sentences are wrapped over
 * several lines, so processActionGroup gathers them and pushes them back one at a time, marked, to
 * pass through nextLine again. Seats, pot, rake and the open bet are set up by the date line,
 * which must therefore come before seats and actions. refuse gives up a hand by returning to the
 * state between hands.
 */
#include "Sites/OldUB/OldUBHandHistory.h"
#include "Sites/SiteText.h"

#include "Foundation/DateUtil.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"
#include "Sites/ManualImport/ManualImportFormats.h"
#include "Sites/SiteActions.h"
#include "Tournaments/TourneyDetect.h"

namespace {

const wxString kUnexpectedEnd = "Encountered unexpected end of hand history.";
// Put in front of a sentence pushed back from a gathered paragraph. processActionGroup knows by it
// that the sentence is already split and must not be gathered again.
const wxString kSplit = "[SPLIT]";
const int kActionFlags = 2052;

// An amount text whose final full stop ends its sentence, not the number.
wxString withoutFinalStop(wxString text)
{
    // The stop becomes a blank and is not cut off, so "$2.50." turns into "$2.50 " and the stop
    // inside the number is left alone.
    if (text.EndsWith("."))
        text.Last() = ' ';
    return text;
}

double amountOf(const wxString& text)
{
    return convertCurrencyToDollars(withoutFinalStop(text));
}

} // namespace

// Fills the seat table with ten empty names. Seat n is kept at index n - 1, and an empty name
// means a free seat; the table keeps this size, so later code overwrites entries and never
// appends.
OldUBHandHistory::OldUBHandHistory()
    : HandHistory("OldUBHandHistory", "OldUB", 1600),
      m_summary(*this, "Game #", "hold'em", wxString(), {"$", manualimport::euroSign()}, true)
{
    for (int i = 0; i < 10; ++i)
        m_seatNames.append(wxString());
}

// Clears just what decides how the next line is read. Names, pot, rake, open bet and gathered
// paragraph stay as they are until processDate starts the next hand.
void OldUBHandHistory::reset()
{
    m_section = Section::BetweenHands;
    m_headerSeen = false;
    m_targetBuyin = m_targetFee = 0;
}

bool OldUBHandHistory::trimLines()
{
    return false;
}

// Keeps the file name on success, because processGameInfo may have to take the stakes and the
// table size from it. The flag is written only when the text is turned down.
bool OldUBHandHistory::supportsHistory(wxString fileName, wxString headText, bool& flag)
{
    const bool summary = wxFindIgnoreCase(headText, "Game #") >= 0 &&
                         wxFindIgnoreCase(headText, "Tournament Summary") >= 0;
    if (summary || (wxFindIgnoreCase(headText, "Hand #") >= 0 && wxFindIgnoreCase(headText, "Started at ") >= 0)) {
        m_fileName = fileName;
        return true;
    }
    flag = false;
    return false;
}

std::vector<std::string> OldUBHandHistory::headMarks(const wxString&) const
{
    return {"Tournament Summary", "Started at "};
}

// Besides filling the suffix this sets m_game, so it has to run before onHandInfo is called with
// that field.
bool OldUBHandHistory::GetGameType(wxString description, wxString& suffix)
{
    return manualimport::gameType(description, "hold'em", m_game, suffix);
}

// The order of the tests counts: a header holding both "SnG-MT" and "Sit and Go" is taken by the
// first.
void OldUBHandHistory::processTnySumBuyin(const wxString& line)
{
    if (line.Contains("SnG-MT"))
        onTnySumTableTypeInfo(0, 10, "N", TourneyDetect::TFLAG_SNG);
    else if (line.Contains("Sit and Go"))
        onTnySumTableTypeInfo(1, 10, "N", TourneyDetect::TFLAG_SNG);
    else
        onTnySumTableType("MTT");
}

// After this the section is BetweenHands, so a caller that goes on with the same line has to stop
// or look at m_section first.
void OldUBHandHistory::refuse(const wxString& text)
{
    onError(text);
    reset();
}

// Takes one line through summary reader, section reader, section check and hand text, in that
// order. Sentences pushed back by processActionGroup come through here as well.
void OldUBHandHistory::nextLine(const wxString& given)
{
    wxString line = given;
    line.Trim(false);
    if (line.EndsWith("\r"))
        line.RemoveLast();
    // A tournament summary is read by its own reader.
    if (m_summary.takes(line, m_section == Section::BetweenHands))
        return;
    // A header inside an open hand ends that hand, which is refused, and is
    // read again as the start of the next one.
    if (m_section != Section::BetweenHands && line.StartsWith("Hand #") && !line.Contains("Summary:")) {
        // The reset inside refuse has to come before the push: once the section is BetweenHands,
        // the header no longer meets this condition when it is read again.
        refuse(kUnexpectedEnd);
        pushLine(line, false);
        return;
    }
    // The readers cut their copy of the line; the checks below and the
    // hand's text take it as written.
    wxString text = line;
    readSection(text);
    // A blank line is recorded as ".." and a marked sentence as nothing, since the wrapped lines
    // it was built from were already recorded when they came in.
    const wxString shown = line.empty() ? wxString("..") : line.StartsWith(kSplit) ? wxString() : line;
    checkNextSection(shown);
    onLine(shown);
}

// Tells whether a line needs reading. A blank line counts only while a paragraph is being
// gathered, because then it is the line that closes it.
bool OldUBHandHistory::verifyLine(const wxString& line)
{
    return !line.empty() || !m_actionGroup.empty();
}

// Splits at slashes and blanks alike, so "01/15/05 20:31:45" gives the four pieces 01, 15, 05 and
// 20:31:45. Another count of pieces, or a date piece that is not a number, gives an invalid date.
wxDateTime OldUBHandHistory::startedAt(const wxString& text)
{
    const Array<wxString> pieces = wxTokenize(vlxTrimmed(text), "/ ", false);
    long month = 0, day = 0, year = 0;
    if (pieces.getSize() != 4 || !pieces.access(0).ToLong(&month) || !pieces.access(1).ToLong(&day) ||
        !pieces.access(2).ToLong(&year))
        return wxDateTime();
    // Month first, as the client writes it; a year of "0x" is in this
    // century, any other in the last.
    year += pieces.access(2).StartsWith("0") ? 2000 : 1900;
    // For the pieces 01, 15, 05 and 20:31:45 the year is 5 + 2000 and the text becomes "2005/01/15
    // 20:31:45"; a year piece of 98 would give 1998.
    const wxString rebuilt = wxString::Format("%04ld/%02ld/%02ld %s", year, month, day, pieces.access(3));
    if (!vlxDateReadsWhole(rebuilt))
        return wxDateTime();
    // The client wrote the computer's local time, without a zone: it is
    // taken as local time once (no summer hour comes off it as well).
    return wxParseDate(rebuilt, true);
}

// Begins the hand, using the number and header line that processGameInfo stored from the "Hand #"
// line before it.
void OldUBHandHistory::processDate(const wxString& line)
{
    // The 11 characters skipped are "Started at " with its final blank.
    const wxString rest = vlxTrimmed(line.Mid(11));
    wxDateTime when;
    if (wxTokenize(rest, "/ ", false).getSize() == 4) {
        when = startedAt(rest);
    } else {
        onInfo("invalid date");
        when = wxParseDate(rest, true);
    }
    onHandBegin(m_handNo, when, 0);
    // The header was read before the hand was begun, so its line is entered here.
    onLine(m_headerLine);
    // State left by the hand before is dropped here and not in reset. A name left over would make
    // processPost take its seat as occupied.
    m_pot = m_rake = 0;
    for (int i = 0; i < 10; ++i)
        m_seatNames.access(i).clear();
    m_blindPosts = 0;
    m_actionGroup.clear();
    m_currentBet = 0;
}

// Reads the lines before the seats: the header, the date line, and the blank line that opens the
// seat list. A blank line before a header has been seen changes nothing.
void OldUBHandHistory::processGameInfo(wxString& line)
{
    if (line.empty()) {
        if (m_headerSeen)
            m_section = Section::Players;
        return;
    }
    if (line.StartsWith("Started at ")) {
        processDate(line);
        return;
    }
    if (!line.StartsWith("Hand #") || line.Contains("Summary:"))
        return;

    m_headerSeen = true;
    // For "Hand #12345-67 at ..." the hand number becomes "1234567"; in a tournament the part
    // before the dash, "12345", is also the tournament number.
    m_handNo = wxGetBetween(line, " #", " ");
    m_handNo.Replace("-", "");
    const bool tournament = wxFindIgnoreCase(line, "Sit and Go") >= 0 || line.Contains(" tournament ");
    wxString stake, tourneyNo;
    bool stakeFromFile = false;
    if (tournament) {
        processTnySumBuyin(line);
        tourneyNo = wxGetBetween(line, "#", "-");
    } else {
        stake = wxGetBetween(line, "(", " ");
        m_tourneyNo.clear();
        // Without a dollar sign in the header the stakes come from the file name. "ub nl
        // ($0.50-$1) (6 max)" gives "nl ($0.50-$1) (6 ", from which the bracketed part is taken
        // below.
        if (!stake.Contains("$")) {
            stakeFromFile = true;
            stake = wxGetBetween(m_fileName, "ub ", "max)");
            if (stake.empty()) {
                // A name without a table size, such as "ub nl ($0.50-$1)", is cut at its first
                // closing bracket. The bracket is then put back, because the limit is read from
                // between the two.
                stake = wxGetBetween(m_fileName, "ub ", ")");
                if (!stake.empty())
                    stake += ")";
            }
        }
    }
    stake.Replace(" USD", "");
    stake.Replace(" EUR", "");
    if (tournament)
        m_tourneyNo = tourneyNo;
    // Lower case lets the "nl " and "pl " tests below match however the file name is written.
    stake = vlxLower(stake);

    wxString suffix;
    // The reset clears m_headerSeen again, so the blank line after an unknown game does not open
    // the seat list.
    if (!GetGameType(line, suffix)) {
        onWarning("Unrecognized game type: " + stake);
        reset();
        return;
    }
    if (stakeFromFile) {
        m_limit = wxGetBetween(stake, "(", ")");
        if (!m_limit.empty())
            m_limit += stake.Contains("nl ") ? " NL" : stake.Contains("pl ") ? " PL" : "";
    } else {
        m_limit = stake;
    }
    // The limit is empty in a tournament, and in a cash hand whose stakes were found nowhere.
    // onHandInfo is then put off until processPost has seen the big blind.
    if (!m_limit.empty()) {
        m_limit += suffix;
        // Brings amounts to one spelling: "$.50-$1.00" becomes "$.50-$1" and then "$0.50-$1".
        m_limit.Replace(".00", "");
        m_limit.Replace("$.", "$0.");
        const int maxAt = wxFind(m_fileName, " max)");
        if (maxAt >= 2) {
            // Takes the two characters before " max)": "(6" loses its bracket and gives 6, while
            // "10" is used whole.
            wxString size = vlxTrimmed(m_fileName.Mid(maxAt - 2, 2));
            if (size.StartsWith("("))
                size = size.Mid(1);
            long seats = 0;
            if (!size.empty() && size.IsNumber() && size.ToLong(&seats))
                m_limit += wxString::Format(" (%ld max)", seats);
        }
    }
    m_gameKind = tournament ? "Tournament" : "Cash";
    m_tableName = wxGetBetween(line, " at ", " (");
    m_headerLine = line;
    if (!m_limit.empty())
        onHandInfo(m_game, m_gameKind, m_tableName, m_limit, m_tourneyNo, 0);
}

// Takes seats counted from 1. On false the hand has already been given up.
bool OldUBHandHistory::seatPlayer(int seat, const wxString& player, double chips)
{
    // The seat indexes the ten-name table: a number outside it refuses the
    // hand rather than reach past the table.
    if (!manualimport::validSeat(seat)) {
        refuse(wxString::Format("Invalid seat number: %d", seat));
        return false;
    }
    onPlayerInfo(seat, player, chips, 0);
    m_seatNames.access(seat - 1) = player;
    return true;
}

void OldUBHandHistory::processPlayers(wxString& line)
{
    if (!verifyLine(line))
        return;
    if (line.Contains(" joins the table ")) {
        // The seat in a "joins the table" line is used as written, whereas the "is at seat" lines
        // below count from 0 and get 1 added. Someone who joins starts with no chips.
        seatPlayer(wxGetAsInt(vlxAfter(line, " at seat #"), 10, 0), vlxBefore(line, " joins the table "), 0);
    } else if (line.Contains(" is at seat ") && line.StartsWith("The button")) {
        // This test stands before the general "is at seat" one, which would otherwise seat a
        // player called "The button". The line is passed on at once, as it will not be read a
        // second time.
        m_section = Section::Table;
        onActionBegin(kActionFlags);
        processTableInfo(line);
    } else if (line.Contains(" is at seat ")) {
        const wxString player = vlxBefore(line, " is at seat");
        const int seat = wxGetAsInt(wxGetBetween(line, "is at seat ", " "), 10, 0) + 1;
        seatPlayer(seat, player, amountOf(vlxAfter(line, " with ")));
    }
}

void OldUBHandHistory::processTableInfo(wxString& line)
{
    if (!verifyLine(line))
        return;
    const int button = wxGetAsInt(vlxAfter(line, "is at seat "), 10, 0);
    // The button is written from 0 to 9 and reported as 1 to 10, like the seats.
    if (button < 0 || button > 9) {
        refuse("Invalid button value: " + line);
        return;
    }
    onSeatButton(button + 1);
    m_section = Section::Preflop;
}

// Reports a blind or ante, seating the poster first if the seat list did not have him. It can end
// in refuse or reset, so the caller checks the section afterwards.
void OldUBHandHistory::processPost(wxString line)
{
    // " and is all-in" is 14 characters long; left in place it would become part of the amount.
    if (line.EndsWith(" and is all-in"))
        line = line.Left(line.length() - 14);
    wxString amountText;
    if (line.Contains("out of turn")) {
        amountText = wxGetBetween(line, "turn for ", "(");
        if (amountText.empty())
            amountText = vlxAfter(line, "turn for ");
    } else {
        // The amount ends at a comma if there is one; in "posts the small blind of $0.50" there is
        // none, and the rest of the line is taken.
        amountText = wxGetBetween(line, "blind of ", ", ");
        if (amountText.empty())
            amountText = vlxAfter(line, "blind of ");
    }
    const double amount = amountOf(amountText);
    const wxString word = wxGetBetween(line, "posts the ", " blind");
    const wxString player = vlxBefore(line, " posts");
    // Zero stands for no seat found, which works because seats count from 1.
    if (wxFindStringInArray(player, m_seatNames) < 0) {
        // A poster missing from the seat list sits at the highest empty seat.
        int seat = 0;
        for (int i = 9; i >= 0 && !seat; --i)
            if (m_seatNames.access(i).empty())
                seat = i + 1;
        if (seat)
            seatPlayer(seat, player, 0);
        else
            onError("no empty seat for new player");
    }
    if (line.Contains(" ante ")) {
        onAntePost(player, amount);
        return;
    }
    // Antes have returned above and are not counted. After two blind posts a further one is dead
    // whatever it is called, as is one named neither small nor big.
    if (++m_blindPosts > 2 || (word != "small" && word != "big")) {
        onBlindPostDead(player, amount);
    } else if (word == "small") {
        onBlindPostSmall(player, amount);
    } else {
        onBlindPostBig(player, amount);
        // The big blind is the bet that a later call without an amount has to match.
        m_bigBlind = m_currentBet = amount;
        // With no stakes from header or file name the big blind names the limit: 2 in a "No Limit"
        // game gives "$2.00 NL" plus the suffix. This is where the postponed onHandInfo is made up
        // for.
        if (m_limit.empty()) {
            m_limit = wxString::Format("$%.2f", amount);
            m_limit += m_headerLine.Contains("No Limit") ? " NL" : m_headerLine.Contains("Pot Limit") ? " PL" : "";
            wxString suffix;
            if (!GetGameType(m_headerLine, suffix)) {
                onWarning("Unrecognized game type: " + m_headerLine);
                reset();
                return;
            }
            m_limit += suffix;
            onHandInfo(m_game, m_gameKind, m_tableName, m_limit, m_tourneyNo, 0);
        }
    }
}

// True means the line was used up by the paragraph; false means the caller must read it now. A
// marked sentence loses its mark in the caller's own string.
bool OldUBHandHistory::processActionGroup(wxString& line)
{
    if (line.StartsWith(kSplit)) {
        line = line.Mid(kSplit.length());
        return false;
    }
    if (line.empty() && m_actionGroup.empty())
        return false;
    // Lines with a colon, such as "Pre-flop:" or a player's hole cards, stand by themselves and
    // never join a paragraph.
    if (line.Contains(":"))
        return false;
    if (!line.empty()) {
        m_actionGroup += " " + line;
        return true;
    }
    // The blank line closes the paragraph: its sentences end at full stops
    // that no digit follows ("$2.50" stays whole).
    wxString sentence;
    const auto flush = [&] {
        const wxString piece = vlxTrimmed(sentence);
        if (!piece.empty())
            pushLine(kSplit + piece, false);
        sentence.clear();
    };
    // "A calls $2.50. B folds." is cut after "$2.50" and after "folds": the first stop has a 5
    // behind it, the second a blank, the third nothing.
    for (size_t i = 0; i < m_actionGroup.length(); ++i) {
        const wxUniChar c = m_actionGroup[i];
        const bool digitFollows = i + 1 < m_actionGroup.length() && m_actionGroup[i + 1] >= '0' &&
                                  m_actionGroup[i + 1] <= '9';
        if (c == '.' && !digitFollows)
            flush();
        else
            sentence += c;
    }
    flush();
    // Must be emptied, or the next blank line would close the same paragraph again.
    m_actionGroup.clear();
    return true;
}

bool OldUBHandHistory::processUncalled(const wxString& line)
{
    if (!line.Contains(" is returned "))
        return false;
    // The open bet has been given back, so processSummary will not report one as still standing.
    m_currentBet = 0;
    onUncalledBet(vlxBefore(line, " is returned"), amountOf(wxGetBetween(line, "returned ", " (uncalled)")), false);
    return true;
}

// A verb counts wherever it stands, so "raises" also finds "re-raises". parseAction later decides
// by the word that follows the player's name.
bool OldUBHandHistory::isActionLine(const wxString& line)
{
    for (const char* verb : {"calls", "goes all-in", "folds", "shows", "raises", "bets", "checks", "completes"})
        if (line.Contains(verb))
            return true;
    return false;
}

// Tries three forms in turn: cards after a colon up to a bracket, cards after a colon and two
// blanks, and cards in brackets. The last serves parseAction, which puts brackets round its cards
// for this purpose.
Array<wxString> OldUBHandHistory::extractCards(const wxString& line)
{
    wxString text = wxGetBetween(line, ": ", ")");
    if (text.empty())
        text = vlxAfter(line, ":  ");
    if (text.empty())
        text = wxGetBetween(line, "(", ")");
    return wxTokenize(text, " ", false);
}

void OldUBHandHistory::processPreflop(wxString& line)
{
    if (line == "Pre-flop:" || (line.empty() && m_actionGroup.empty()))
        return;
    if (line.Contains(" posts ")) {
        processPost(line);
        // Posting can give the hand up; the line must then not be read on as an action.
        if (m_section != Section::Preflop)
            return;
    } else if (line.Contains(":")) {
        if (checkNextSection(line))
            return;
        const wxString player = vlxBefore(line, ":");
        // A line with "--" in place of cards has nothing to report.
        if (!line.Contains("--")) {
            const Array<wxString> cards = extractCards(line);
            if (cards.getSize() > 0)
                onDownCards(player, cards);
            else
                onInfo("cards not found:");
        }
        return;
    } else if (processActionGroup(line)) {
        return;
    }
    if (processUncalled(line))
        return;
    if (isActionLine(line))
        emitAction(Section::Preflop, line);
    else if (siteactions::unplacedAction(*this, m_seatNames, line, " "))
        refuse(actionLineError(line));
}

void OldUBHandHistory::processStreet(Section street, wxString& line)
{
    if (!verifyLine(line))
        return;
    static const char* const markers[] = {"Flop (", "Turn (", "River ("};
    // Gives 1, 2 and 3 for flop, turn and river, and so relies on these sections following Preflop
    // directly and in this order.
    const int n = static_cast<int>(street) - static_cast<int>(Section::Preflop);
    const bool boardLine = line.StartsWith(markers[n - 1]);
    if (boardLine && !manualimport::boardEvent(*this, n, extractCards(line), true)) {
        refuse(manualimport::boardError(n) + line);
        return;
    }
    if (!boardLine && processActionGroup(line))
        return;
    if (processUncalled(line))
        return;
    // On the river a line with " has " tells of a holding, even if it also contains a verb.
    if (isActionLine(line) && !(street == Section::River && line.Contains(" has ")))
        emitAction(street, line);
    else if (siteactions::unplacedAction(*this, m_seatNames, line, " "))
        refuse(actionLineError(line));
    else
        checkNextSection(line);
}

// Moves the hand on when the line opens a section. True means the line is dealt with; chat returns
// true untouched, so that a player writing "wins" cannot start the summary.
bool OldUBHandHistory::checkNextSection(const wxString& line)
{
    if (line.Contains("said, \""))
        return true;
    bool matched = false;
    if (line.StartsWith("Pre-flop:") && m_section != Section::BetweenHands) {
        onActionBegin(kActionFlags);
        m_section = Section::Preflop;
        matched = true;
    } else {
        const struct
        {
            const char* marker;
            Section section;
        } streets[] = {{"Flop (", Section::Flop}, {"Turn (", Section::Turn}, {"River (", Section::River}};
        for (const auto& s : streets)
            if (line.StartsWith(s.marker)) {
                // The same line can be checked twice, by a section reader and then by nextLine.
                // The comparison keeps the board from being reported again.
                if (m_section != s.section && m_section != Section::BetweenHands) {
                    m_section = s.section;
                    wxString text = line;
                    processStreet(s.section, text);
                }
                matched = true;
            }
    }
    if (!matched && m_section != Section::Summary && m_section != Section::BetweenHands &&
        (line.Contains("Summary:") || line.Contains("Showdown:"))) {
        enterSummary(*this);
        matched = true;
    }
    // A hand may reach its winner without a "Summary:" line. The line is then itself part of the
    // summary and is read at once.
    if (m_section != Section::Summary && m_section != Section::BetweenHands &&
        (line.Contains(" wins ") || line.Contains(": mucks") || line.Contains(" collected "))) {
        enterSummary(*this);
        wxString text = line;
        processSummary(text);
        matched = true;
    }
    // A new street starts without a bet, but "Pre-flop:" keeps the one set by the big blind.
    // Clearing comes last, so that a winner read just above is still reported with the open bet.
    if (matched && m_section != Section::Preflop)
        m_currentBet = 0;
    return matched;
}

void OldUBHandHistory::emitAction(Section street, const wxString& sentence)
{
    siteactions::parsed_action act;
    if (parseAction(sentence, act))
        onStreetAction(streetOf(street), act.player, act.action, act.amount, act.allIn, -1);
}

// False means there is no action to report: cards were shown or mucked, the line was passed over,
// or the hand was refused. processSummary calls this for the showdown report alone.
bool OldUBHandHistory::parseAction(wxString sentence, siteactions::parsed_action& act)
{
    if (sentence.Contains("(disconnected)"))
        return false;
    act.player.clear();
    const int seat = sitetext::seatStarting(m_seatNames, sentence, " ");
    if (seat >= 0)
        act.player = m_seatNames.access(seat);
    if (act.player.empty()) {
        refuse("Player not found:" + sentence);
        return false;
    }
    wxString word = sentence.Mid(act.player.length() + 1).BeforeFirst(' ');
    if (sentence.Contains(" goes all-in")) {
        act.allIn = true;
        // Treated as a raise for now; the comparison with the open bet further down may turn it
        // into a call.
        word = "raises";
    }
    bool completes = false;
    if (word == "folds,") {
        act.action = fold;
        // A fold with a comma names the cards: the last five characters, such as "Ah Kd", are put
        // in brackets for extractCards. The fold itself is still reported.
        const Array<wxString> cards = extractCards("(" + sentence.Right(5) + ")");
        if (cards.getSize() > 0)
            onShowdown(act.player, cards, false);
        else
            onInfo("cards not found-");
    } else if (word == "re-raises") {
        act.action = raise;
    } else if (word == "completes") {
        act.action = raise;
        completes = true;
    } else if (word == "shows") {
        const Array<wxString> cards = extractCards("(" + withoutFinalStop(vlxAfter(sentence, " shows ")) + ")");
        if (cards.getSize() > 0)
            onShowdown(act.player, cards, false);
        else
            onInfo("cards not found:");
        return false;
    } else if (word == "mucks") {
        return false;
    } else if (!siteactions::ofVerb(word, act.action)) {
        if (!siteactions::passedOver(*this, act.player, word, sentence))
            refuse(actionLineError(sentence));
        return false;
    }
    act.amount = 0;
    if (act.action == call || act.action == bet || act.action == raise) {
        const double written = amountOf(vlxLastWord(sentence));
        act.amount = written;
        // With an open bet of 10, going all-in for 6 is a call of 6, and the open bet stays at 10.
        if (act.allIn && act.amount < m_currentBet)
            act.action = call;
        // A call or raise that reads as nothing takes the open bet: after a bet of 4 it counts as
        // 4.
        if ((act.action == call || act.action == raise) && act.amount < 0.001) {
            act.amount = m_currentBet;
            if (act.amount < 0.001) {
                if (m_currentBet >= -0.001) {
                    act.amount = 0;
                } else {
                    onInfo("negative call");
                }
            }
        }
        if (act.action == raise)
            m_currentBet = written + (completes ? m_bigBlind : 0);
        else if (act.action == bet)
            m_currentBet = act.amount;
    }
    return true;
}

void OldUBHandHistory::processSummary(wxString& line)
{
    if (!verifyLine(line))
        return;
    // Sentences read back from a paragraph reach the summary too: without
    // their mark, so that a winner is named as written.
    if (line.StartsWith(kSplit))
        line = line.Mid(kSplit.length());
    if (line.Contains(" wins ")) {
        // Tried from the most specific to the plainest. Were " wins " tried first, "wins the main
        // pot $12 with" would yield "the main pot $12" and not "$12".
        static const char* const markers[][2] = {
            {" the main pot ", " of a "}, {" the main pot ", " with "}, {" the side pot ", " of a "},
            {" the side pot ", " with "}, {" side pot #1 ", " with "},  {" side pot #2 ", " with "},
            {" side pot #3 ", " with "},  {" side pot #4 ", " with "},  {" side pot #5 ", " with "},
            {"wins ", " of a "},          {" wins ", " with "},         {" wins ", ""},
        };
        wxString text;
        for (const auto& m : markers) {
            text = wxGetBetween(line, m[0], m[1]);
            if (!text.empty())
                break;
        }
        onWinner(vlxBefore(line, " wins "), amountOf(text), m_currentBet > 0.001);
    } else if (line.Contains("jackpot contribution")) {
        m_rake += amountOf(vlxBefore(line, " jackpot"));
    } else if (line.Contains(" is raked ") && !line.Contains("total pot")) {
        // Pots are added up: rakes of $1 from $20 and $0.50 from $10 make a pot of 30 and a rake
        // of 1.50. The "total pot" line is left out, as it would count them twice.
        m_pot += amountOf(vlxAfter(line, " of "));
        m_rake += amountOf(vlxBefore(line, " is raked from "));
    } else if (line.StartsWith("--------------")) {
        onLine(line);
        onHandEnd(m_pot, m_rake, m_currentBet > 0.001);
        reset();
    } else if (line.Contains(" has ")) {
        wxString shown = wxGetBetween(line, "(", ")");
        if (shown.Contains(" has ")) {
            // "(A has Ah Kd)" is reworded to "A shows Ah Kd", so that parseAction reports it as
            // shown cards.
            shown.Replace(" has ", " shows ");
            siteactions::parsed_action act;
            parseAction(shown, act);
        }
    } else if (line.Contains(" shows ") || line.Contains(" mucks ")) {
        siteactions::parsed_action act;
        parseAction(line, act);
    }
}
