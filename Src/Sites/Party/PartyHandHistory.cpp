/*
 * Reads partypoker hand text line by line and reports it to the HandHistory base through the on...
 * calls. nextLine deals with special and held-back lines, then dispatch gives the line to the
 * reader of the current m_section; the readers move m_section on, and an empty line closes the
 * hand in endSection. Where a hand lacks its blinds or a seat, lines are collected and put back
 * with pushLine to be read again. Two layouts share the code: readGameTable and readBracket each
 * set m_gameTableForm or the amount brackets that later readers use.
 */
#include "Sites/Party/PartyHandHistory.h"
#include "Sites/SiteText.h"

#include "Foundation/DateUtil.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Foundation/TextUtil.h"
#include "Sites/SiteDates.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

const wxString kUnexpectedEnd = "Encountered unexpected end of hand history.";
// The address the site's e-mailed hand transcripts carry.
const wxString kSupportAddress = "support@partypoker.com";

// The text before the first blank ("" for a line without one).
wxString firstWord(const wxString& text)
{
    const int at = wxFind(text, " ");
    return at < 0 ? wxString() : text.Left(at);
}

wxString withoutLastNewline(const wxString& text)
{
    return vlxEndsWith(text, "\n") ? text.Left(text.length() - 1) : text;
}

// "1 500" -> "1500": digit groups written apart by blanks join up; the rest
// after the first group that is not three digits goes.
wxString joinDigitGroups(const wxString& text)
{
    const Array<wxString> pieces = wxTokenize(text, " ", false);
    if (pieces.getSize() == 0)
        return wxString();
    wxString out = pieces.access(0);
    for (int i = 1; i < pieces.getSize(); ++i) {
        const wxString& piece = pieces.access(i);
        // Only the first three characters are tested, so a last group may carry its decimals: "1
        // 234 567.50 USD" gives "1234567.50", and "USD" ends the loop.
        bool digits = piece.length() >= 3 && piece[0] >= '0' && piece[0] <= '9';
        for (size_t k = 0; digits && k < 3; ++k)
            digits = piece[k] >= '0' && piece[k] <= '9';
        if (!digits)
            break;
        out += piece;
    }
    return out;
}

// The standard offset, in minutes, of the North American zone words the
// clients write without saying whether summer time applies.
bool standardZoneMinutes(const wxString& zone, int& minutes)
{
    // Zone words that already tell summer time, such as EDT, are not in the table. For them the
    // function returns false and adjustForDST leaves the time as it is.
    static const struct
    {
        const char* name;
        int minutes;
    } zones[] = {{"ET", -300}, {"AT", -240}, {"CT", -360}, {"MT", -420}, {"PT", -480}, {"AKT", -540}};
    for (const auto& z : zones)
        if (vlxEquals(zone, z.name)) {
            minutes = z.minutes;
            return true;
        }
    return false;
}

// Whether the text holds, in any case, a header "***** Hand History for Game"
// of this site's: the hand number follows it. Everleaf and WPEX begin their
// hands "***** Hand history for game #<number>", which this reader never
// begins a hand on; their files are left to their own sites.
bool holdsHandHeader(const wxString& headText)
{
    static const wxString marker = wxString("***** Hand History for Game").Lower();
    const wxString text = headText.Lower();
    // A header of another site does not end the search: a text that also holds one of this site's,
    // further on, is accepted.
    for (size_t at = text.find(marker); at != wxString::npos; at = text.find(marker, at + 1))
        if (text.compare(at + marker.length(), 2, " #") != 0)
            return true;
    return false;
}

} // namespace

PartyHandHistory::PartyHandHistory() : PartyHandHistory("PartyHandHistory", "PartyGaming", 200, Dialect()) {}

PartyHandHistory::PartyHandHistory(const wxString& className, const wxString& siteName, int siteId,
                                   const Dialect& dialect)
    : HandHistory(className, siteName, siteId), m_dialect(dialect)
{
    // Seat n is kept at index n - 1 of both arrays, which stay ten long. An empty name means a
    // free seat, and the searches in this class rely on that.
    m_seatNames.resize(10);
    m_seatStacks.resize(10);
    for (int i = 0; i < 10; ++i)
        m_seatStacks.access(i) = 0;
    m_euroSymbol = vlxSafeFromUTF8("\xE2\x82\xAC", 3, "EUR");
    m_finishSeen.reserve(100);
}

// Sets m_emailedHistory as a side effect, for the lines nextLine later leaves out; the address
// alone does not make a text accepted. The flag out is written only on refusal, so on a match it
// keeps the caller's value.
bool PartyHandHistory::supportsHistory(wxString, wxString headText, bool& out)
{
    m_emailedHistory = wxFindIgnoreCase(headText, kSupportAddress) >= 0;
    if (holdsHandHeader(headText) ||
        wxFindIgnoreCase(headText, "Hand histories are only displayed for hands that you were dealt cards") >= 0 ||
        wxFindIgnoreCase(headText, "The hand history for this hand number is not available here.") >= 0)
        return true;
    out = false;
    return false;
}

// The same three texts that supportsHistory accepts; a change to one list belongs in the other
// too.
std::vector<std::string> PartyHandHistory::headMarks(const wxString&) const
{
    return {"***** Hand History for Game", "Hand histories are only displayed for hands that you were dealt cards",
            "The hand history for this hand number is not available here."};
}

// Gives up the hand being read without reporting anything. With the number empty, processGameInfo
// passes over lines it does not know until the next header arrives; the totals and seats are
// cleared then, in handHeader.
void PartyHandHistory::reset()
{
    m_handNumber.clear();
    m_section = Section::GameInfo;
    m_placingPlayer = false;
}

// The error goes out first, while m_handNumber still names the hand. After that the number is
// empty, so the unknown lines left over from the refused hand do not each raise an error of their
// own.
void PartyHandHistory::fail(const wxString& text)
{
    onError(text);
    m_handNumber.clear();
    m_section = Section::GameInfo;
}

void PartyHandHistory::adjustForDST(wxDateTime& time, const wxString& zone)
{
    int minutes = 0;
    if (!time.IsValid() || !standardZoneMinutes(zone, minutes))
        return;
    // The parsed time carries the hand's clock in UTC as its local fields;
    // the clock the client wrote is that clock in the zone's standard time.
    const wxDateTime::Tm utc = time.GetTm();
    // Example: "September 27, 2007 22:41:54 ET" read as standard time is 03:41:54 UTC on the 28th.
    // Adding -300 minutes brings back the written clock, 22:41:54, which falls within summer time,
    // so one hour is taken off below and the result is 02:41:54 UTC.
    const time_t wall =
        time_t(sitedates::clockSeconds(utc.year, utc.mon + 1, utc.mday, utc.hour, utc.min, utc.sec) + minutes * 60);
    std::tm clock{};
    // The value is a wall clock counted in seconds, not an instant, so it is split with the UTC
    // function; the local one would shift it by the computer's own zone.
    gmtime_r(&wall, &clock);
    const int year = clock.tm_year + 1900;
    // The United States rules of the hand's year, boundaries at 02:00.
    const sitedates::SummerClock summer = sitedates::summerClock(year, sitedates::usSummerDays(year), 2);
    if (wall > time_t(summer.begin) && wall < time_t(summer.end))
        time -= wxTimeSpan::Hours(1);
}

// ---------------------------------------------------------------------------
// Line dispatch
// ---------------------------------------------------------------------------

void PartyHandHistory::nextLine(const wxString& given)
{
    // The order of the tests matters. An empty line is handled before the waiting states because
    // it is what ends the wait for pruned seats. The blind wait comes before the other two because
    // it runs before the hand has begun. Lines kept by a wait return early, so they reach neither
    // onLine nor m_previousLine until they are read again.
    wxString line = given;
    // In a mailed transcript, and on the second retry, the separate all-in sentence is left out,
    // and so is a "[Didnt Show]" line whose first word is that of the line before it. Returning
    // here leaves m_previousLine on the last line that was kept.
    if (m_emailedHistory || onRetry() == 2) {
        if (vlxEndsWith(line, " is all-In."))
            return;
        if (vlxEndsWith(line, "[Didnt Show]") && firstWord(line) == firstWord(m_previousLine))
            return;
    }
    if (vlxContains(line, "Connection Lost ")) {
        // The client lost the hand: it belongs to the number being read.
        if (!m_handNumber.empty()) {
            onHandBegin(m_handNumber, m_handTime, 16);
            onError("Hand history missing due to a lost connection.");
        }
        reset();
        return;
    }
    if (line.empty()) {
        endSection();
        return;
    }
    if (m_waitForBlinds) {
        blindWait(line);
        return;
    }
    if (m_placingPlayer) {
        placing(line);
        return;
    }
    if (m_pruneSeats) {
        // The header of the next hand is held as well, so it comes round again after this hand's
        // lines. The empty line pushed for it leads through endSection to endPrune.
        m_heldText += line + "\n";
        if (vlxStartsWith(line, "***** "))
            pushLine("", false);
        return;
    }
    // The game line was split over two lines. m_previousLine holds the first half, because
    // readBracket asked for the join while reading it.
    if (m_joinNextLine)
        line = m_previousLine + "  " + line;

    // A player may leave during any section, so this line goes to the seat reader whatever
    // m_section says.
    if (vlxContains(line, "has left the table")) {
        processPlayers(line);
    } else {
        dispatch(line);
    }
    // The first half of a split game line is not kept by itself; it is stored with its second half
    // once the two are joined.
    if (!m_joinNextLine)
        onLine(line);
    m_previousLine = line;
}

// The line is passed by reference and the readers may change it. One that pushes the line back
// clears it, so nextLine does not store it twice, and beginHand puts the header text in front of
// it. What is left afterwards is what onLine gets.
void PartyHandHistory::dispatch(wxString& line)
{
    switch (m_section) {
    case Section::GameInfo:
        processGameInfo(line);
        break;
    case Section::TableInfo:
        processTableInfo(line);
        break;
    case Section::Seats:
        processPlayers(line);
        break;
    case Section::Preflop:
        processPreflop(line);
        break;
    case Section::Flop:
        processBoardStreet(line, Section::Flop);
        break;
    case Section::Turn:
        processBoardStreet(line, Section::Turn);
        break;
    case Section::River:
        processBoardStreet(line, Section::River);
        break;
    case Section::Summary:
        processSummary(line);
        break;
    case Section::TnySumInfo:
        processTnySumInfo(line);
        break;
    case Section::TnySumPlace:
        processTnySumPlace(line);
        break;
    }
}

// Runs when the held lines reach the end of the hand. A seated player whose name occurs nowhere in
// them took no part and loses his seat, so that makeUpBlinds cannot give him a blind. The held
// lines then go back to be read for real. The test is for the bare text: a name that is also part
// of another name in those lines keeps its seat.
void PartyHandHistory::endPrune()
{
    m_pruneSeats = false;
    m_prunedCount = 0;
    for (int i = 0; i < 10; ++i) {
        wxString& name = m_seatNames.access(i);
        if (!name.empty() && !m_heldText.Contains(name)) {
            name.clear();
            ++m_prunedCount;
        }
    }
    // -1 says that pruning was done and removed nobody. A 0 would make processPlayers start
    // holding the same lines again, without end.
    if (m_prunedCount == 0)
        m_prunedCount = -1;
    // Nobody seated appears in the rest of the hand, so there is no hand to read.
    if (m_prunedCount == m_seatedCount) {
        onError("Encountered unexpected end of hand history");
        m_section = Section::GameInfo;
    } else {
        pushLine(m_heldText, false);
    }
    m_heldText.clear();
}

// What an empty line means depends on the state. While seats are being pruned it ends the held
// text; in a tournament summary it sends the results; in a hand it goes by m_winnerCount, where 0
// means no winner yet, -1 means the next hand began before there was one, and a positive count
// lets the hand end.
void PartyHandHistory::endSection()
{
    if (m_pruneSeats) {
        endPrune();
        return;
    }
    if (m_section == Section::TnySumInfo || m_section == Section::TnySumPlace) {
        // A summary without a tournament number is not sent here. Its buy-in and places stay, and
        // processTableInfo sends them when a hand supplies the number. Clearing the number below
        // keeps a second empty line from sending the same summary again.
        if (!m_tourneyNumber.empty()) {
            onTnySumBegin(m_tourneyNumber, false, false);
            if (m_summaryBuyin > 0.001)
                onTnySumBuyin(m_summaryBuyin, m_summaryFee);
            onTnySumCurrency(m_summaryBuyinText);
            flushPlaces();
            m_tourneyNumber.clear();
            m_summaryBuyin = 0;
            m_summaryBuyinText.clear();
            onTnySumEnd();
        }
        m_handNumber.clear();
        m_section = Section::GameInfo;
    } else if (m_winnerCount == 0) {
        // Blank lines inside a hand before any winner change nothing (a
        // live file's last hand may be waiting for its winner line).
        return;
    } else if (m_winnerCount == -1) {
        fail(kUnexpectedEnd);
        return;
    } else if (m_section == Section::Summary) {
        // The places found in the summary go out while the hand is still open, before onHandEnd.
        flushPlaces();
        onHandEnd(m_pot, m_rake, true);
        m_handNumber.clear();
        m_section = Section::GameInfo;
    } else if (m_section != Section::GameInfo) {
        fail(kUnexpectedEnd);
    }
    m_waitForBlinds = false;
    m_placingPlayer = false;
}

// Used when the game line says "0/0". Lines are collected up to the first "** " line while the
// posts are noted; then the game line is put back with the posted blinds in it, followed by the
// collected lines. Posts of 15 and 30 turn "0/0" into "15/30". Dead posts are left out of this, so
// the level comes from the regular blinds.
void PartyHandHistory::blindWait(const wxString& line)
{
    m_blindWaitLines += line + "\n";
    const wxString lower = line.Lower();
    const bool dead = vlxContains(lower, " dead ");
    const wxString amount = wxGetBetween(line, m_amountStart, m_amountEnd);
    if (vlxContains(lower, "posts small blind") && !dead) {
        m_postedSmallBlind = money(amount);
        return;
    }
    if (vlxContains(lower, "posts big blind") && !dead) {
        m_postedBigBlind = money(amount);
        return;
    }
    if (!vlxStartsWith(line, "** "))
        return;
    const wxString held = m_blindWaitLines.Lower();
    const int allIn = wxFind(held, "all-in");
    // A blind posted all-in may be short of the full level, so it is worked out from the other
    // one. If "all-in" stands after the big blind's amount, the big blind is taken as the short
    // one: posts of 50 and 30 then give 100. Otherwise the small blind becomes half of the big
    // one.
    if (allIn >= 0) {
        int big = wxFind(m_blindWaitLines, wxString::Format("%.2f", m_postedBigBlind));
        // The amount is looked for with its cents first and then as a whole number, since the
        // posts may be written either way.
        if (big < 0)
            big = wxFind(m_blindWaitLines, wxString::Format("%.0f", m_postedBigBlind));
        if (big >= 0) {
            if (allIn > big)
                m_postedBigBlind = m_postedSmallBlind * 2;
            else
                m_postedSmallBlind = m_postedBigBlind / 2;
        }
    }
    m_waitForBlinds = false;
    if (m_postedSmallBlind <= 0.001 && m_postedBigBlind <= 0.001) {
        // Put back with "0/0" the game line would wait for the same posts
        // again, for ever.
        m_blindWaitLines.clear();
        fail("Invalid limit/blind information in hand");
        return;
    }
    const wxString stakes = wxReplace(wxString::Format("%.2f/%.2f", m_postedSmallBlind, m_postedBigBlind), ".00", "");
    pushLine(wxReplace(m_blindWaitHeader, "0/0", stakes), false);
    pushLine(withoutLastNewline(m_blindWaitLines), false);
    m_blindWaitLines.clear();
    m_waitForBlinds = false;
}

// Finds a seat for a player who posted but has no seat line. Lines are held while the last seated
// player to act is remembered. When the unseated player acts himself, he must sit after that
// player, so he gets the next free seat and the held lines are read again.
void PartyHandHistory::placing(const wxString& line)
{
    m_heldText += line + "\n";
    const int actor = sitetext::seatStarting(m_seatNames, line, " ");
    if (actor >= 0) {
        const wxString& name = m_seatNames.access(actor);
        m_lastActor = name;
        // A seated name that is part of the unseated one, such as "Bob" in "Bob S", points to a
        // seat line that cut the name short. Guessing a seat would then enter one player twice, so
        // the hand is given up.
        if (name != m_unseatedPlayer && m_unseatedPlayer.Contains(name)) {
            onError(wxString::Format("Player Declaration Error - %s declared player: %s Line:%s", m_unseatedPlayer,
                                     name, line));
            reset();
            m_heldText.clear();
        }
        return;
    }
    // Posts do not show where the player stands in the order of play, so the wait goes on to his
    // first real action.
    if (!line.StartsWith(m_unseatedPlayer) || vlxContains(line, " posts "))
        return;
    // Nobody has acted yet: the first to act sits after the big blind. m_bigBlindSeat counts from
    // 1, the array from 0.
    if (m_lastActor.empty() && m_bigBlindSeat > 0)
        m_lastActor = m_seatNames.access(m_bigBlindSeat - 1);
    const int from = seatOf(m_lastActor);
    if (from < 0)
        return;
    int seat = -1;
    int passed = 0;
    // The search wraps round the table. With the last actor in seat 3 (index 2), seat 4 taken and
    // seat 5 free, the second step finds index 4, which is seat 5.
    for (int k = 1; k <= 10 && passed <= 11; ++k) {
        const int index = (from + k) % 10;
        if (m_seatNames.access(index).empty()) {
            seat = index;
            break;
        }
        ++passed;
    }
    if (seat >= 0) {
        // The name has to be in the array before the held lines go back: the post that began the
        // wait is among them, and postLine must now find its seat. His stack is not known, so it
        // is reported as 0.
        m_seatNames.access(seat) = m_unseatedPlayer;
        onPlayerInfo(seat + 1, m_unseatedPlayer, 0, 0);
        pushLine(withoutLastNewline(m_heldText), false);
        m_placingPlayer = false;
    } else {
        onError("Unable to determine seat for player: " + m_unseatedPlayer);
        reset();
    }
    m_heldText.clear();
    m_lastActor.clear();
}

// True means that the caller goes on with the line; false means that it was dealt with here or is
// to be passed over. A false result may have changed m_section or ended the hand, so callers
// return at once.
bool PartyHandHistory::verifyLine(wxString& line)
{
    if (vlxStartsWith(line, ">"))
        return false;
    // Table talk of the form "name: text" is left out before the tests for " shows " and " wins "
    // below, so that a remark cannot end the betting.
    if (vlxContains(line, ": ") && !vlxStartsWith(line, "** "))
        return false;
    if (vlxEquals(line, "Table Closed")) {
        if (m_winnerCount < 1) {
            // The hand never ended: it is left out, and said so.
            onWarning("The table closed before the hand ended (Hand #" + m_handNumber + ")");
            m_handNumber.clear();
            m_section = Section::GameInfo;
            return false;
        }
        // A winner is known, so the empty line pushed here closes the hand as a finished one.
        pushLine("", false);
    }
    // Files converted from other programs go from the last action straight
    // to the winners: a seated player's " wins " line ends the betting too.
    const wxString& player = m_gameTableForm ? vlxEmptyString : startsWithPlayer(line);
    const bool winnerLine = !player.empty() && vlxStartsWithAt(line, player.length(), " wins ");
    if (!m_gameTableForm && m_section != Section::Summary &&
        (vlxContains(line, " does not show cards") || winnerLine ||
         ((vlxContains(line, " shows ") || vlxContains(line, " show ")) && vlxContains(line, " [")))) {
        // This line is already the first of the summary, so it is handed on and false keeps the
        // caller from reading it again. m_section must be set before the call: processSummary can
        // come back to this method, and the test for Summary above then stops a second round.
        onActionEnd();
        m_section = Section::Summary;
        processSummary(line);
        return false;
    }
    if (vlxEquals(line, "Hand cancelled")) {
        onWarning("Encountered cancelled hand history.");
        m_handNumber.clear();
        m_section = Section::GameInfo;
        return false;
    }
    if (vlxStartsWith(line, "***** Hand History for Game ") || vlxStartsWith(line, "#Game No ") ||
        vlxStartsWith(line, "Game #<")) {
        // A new hand begins inside this one. fail puts the parser back to GameInfo, and the header
        // is pushed so that it starts its own hand there.
        fail(kUnexpectedEnd);
        pushLine(line, false);
        return false;
    }
    return true;
}

// Moves to the section a "** " line announces. The board lines carry their cards, so they are read
// at once by the street they open, while "** Dealing down " only changes the section. Summary is
// entered once, since each entry sends onActionEnd.
void PartyHandHistory::checkNextSection(wxString& line)
{
    if (vlxStartsWith(line, "** ")) {
        if (vlxStartsWith(line, "** Dealing down ")) {
            m_section = Section::Preflop;
        } else if (vlxStartsWith(line, "** Dealing Flop")) {
            m_section = Section::Flop;
            processBoardStreet(line, Section::Flop);
        } else if (vlxStartsWith(line, "** Dealing Turn")) {
            m_section = Section::Turn;
            processBoardStreet(line, Section::Turn);
        } else if (vlxStartsWith(line, "** Dealing River")) {
            m_section = Section::River;
            processBoardStreet(line, Section::River);
        } else if (m_section != Section::Summary && vlxStartsWith(line, "** Summary")) {
            m_section = Section::Summary;
            onActionEnd();
        }
    }
    // The empty line closes the current hand before the pushed header opens the next. The line is
    // cleared so that it is not stored with the old hand.
    if (line.StartsWith(m_dialect.headerMark)) {
        pushLine("", false);
        pushLine(line, false);
        line.clear();
    }
}

// ---------------------------------------------------------------------------
// Game header and table line
// ---------------------------------------------------------------------------

void PartyHandHistory::processGameInfo(wxString& line)
{
    if (vlxEquals(line, "Summary")) {
        // A tournament transcript begins: the kind and the finishers seen belong to the last
        // tournament and are cleared.
        m_sitAndGoKind = 0;
        m_section = Section::TnySumInfo;
        m_finishSeen.clear();
        processTnySumInfo(line);
        return;
    }
    // There is no return after this call. processTableInfo merely notes a single-table tournament
    // here, and the same line goes on to be read as the game line below.
    if (vlxContains(line, "Game Table")) {
        processTableInfo(line);
    } else if (vlxStartsWith(line, "You requested a transcript of Tournament")) {
        m_tourneyNumber = vlxTrimmed(vlxBetween(line, "# ", "."));
        return;
    }
    if (vlxContains(line, " finished in ")) {
        processTnySumPlace(line);
        return;
    }
    if (vlxStartsWith(line, "***** Hand History")) {
        handHeader(line);
        // beginHand writes the header again in front of the game line, so storing it here too
        // would give the hand two headers.
        line.clear();
        return;
    }
    const wxString lower = line.Lower();
    if (isGameTableForm(line)) {
        readGameTable(line);
        return;
    }
    // Games the hand model has no rules for: stud, and the three-card
    // "Double Hold'em", which would pass for Hold'em without its cards.
    if (vlxContains(lower, " stud ") || vlxContains(lower, " sevenstud") || vlxContains(line, "Double Hold'em")) {
        onWarning("Unrecognized game type: " + line);
        m_handNumber.clear();
        m_section = Section::GameInfo;
        return;
    }
    if (vlxContains(line, "Hold'em") || vlxContains(line, "Omaha")) {
        readBracket(line);
        return;
    }
    // Once a number is known, a line of no recognised kind refuses the hand; notices about the
    // table, talk and re-buys are let through. Without a number the line lies between hands and is
    // ignored.
    if (!m_handNumber.empty() && !vlxContains(line, "the table") && !vlxContains(line, ": ") &&
        !vlxContains(line, " to re-buy in ")) {
        fail("Unexpected line encountered in hand history: " + line);
        return;
    }
    if (vlxStartsWith(line, "#Game No"))
        m_handNumber = vlxAfter(line, " : ");
}

// "***** Hand History for Game 123 *****" gives "123". The totals and seats of the hand before are
// cleared here. m_winnerCount has to be back at 0, since endSection takes an empty line for the
// end of a hand once it is positive.
void PartyHandHistory::handHeader(const wxString& line)
{
    m_handNumber = vlxBetween(line, "Game ", " *****");
    // What goes wrong from here on is this hand's, even before it begins.
    onHandHeader(m_handNumber);
    m_gameTableForm = false;
    m_postCount = 0;
    m_seatedCount = 0;
    m_winnerCount = 0;
    m_pot = 0;
    m_rake = 0;
    m_buyinStake = 0;
    m_balanceReported = Array<wxString>();
    for (int i = 0; i < 10; ++i) {
        m_seatNames.access(i).clear();
        m_seatStacks.access(i) = 0;
    }
}

// A game line came without a hand number. The header may have been glued to the end of the line
// before, as in "Bob wins $5***** Hand History for Game 12 *****"; it is then cut off there and
// pushed, followed by the game line. True tells the caller to stop in both cases.
bool PartyHandHistory::headerMissing(wxString& line)
{
    if (!m_handNumber.empty())
        return false;
    const int glued = wxFind(m_previousLine, m_dialect.headerMark);
    if (glued >= 0) {
        pushLine(m_previousLine.Mid(glued), false);
        pushLine(line, false);
        line.clear();
    } else {
        onError("Unexpected beginning of hand history.");
    }
    m_joinNextLine = false;
    return true;
}

bool PartyHandHistory::isGameTableForm(const wxString& line) const
{
    // The marks in the list are in small letters because they are compared with the lowered line.
    // The last test, for " (TOURNAMENT ", wants the capitals as written.
    const wxString lower = line.Lower();
    for (const char* mark : {"texashtgametable", "omahahigametable", "omahahilogametable", " (stt  tournament ",
                             " (stt tournament ", " game table "})
        if (vlxContains(lower, mark))
            return true;
    return vlxContains(line, " (TOURNAMENT ");
}

bool PartyHandHistory::handNumberReads()
{
    // Hand numbers become bigint values; newer clients write some with
    // letters, which no number column can hold.
    if (vlxIsBigintDigits(m_handNumber))
        return true;
    // The hand is begun, with an invalid time, so that the failure is reported for a hand that can
    // be named; fail then clears the number.
    onHandBegin(m_handNumber, wxDateTime(), m_dialect.handBeginFlags);
    fail("Invalid hand number: " + m_handNumber);
    m_joinNextLine = false;
    return false;
}

// Keeps the game line so that blindWait can put real stakes in place of its "0/0". The section
// stays GameInfo, so the rewritten line comes back to the same reader. With keepPostedBlinds the
// amounts from an earlier hand remain and serve a hand that shows no posts of its own.
void PartyHandHistory::startBlindWait(wxString& line)
{
    m_waitForBlinds = true;
    m_blindWaitHeader = line;
    m_blindWaitLines.clear();
    if (!m_dialect.keepPostedBlinds)
        m_postedBigBlind = m_postedSmallBlind = 0;
    line.clear();
}

// Both game-line readers end here once number, time and limit are known. The stored line gets the
// header text in front, since processGameInfo cleared the header line itself.
void PartyHandHistory::beginHand(wxString& line)
{
    m_joinNextLine = false;
    onHandBegin(m_handNumber, m_handTime, m_dialect.handBeginFlags);
    line = m_dialect.headerText + m_handNumber + " *****\n" + line;
    m_section = Section::TableInfo;
}

// Reads the form in which amounts stand in parentheses. The hand begins at the end, after the
// limit and the date have been accepted. The blind wait leaves earlier, and the same line then
// passes through here a second time with its real stakes.
void PartyHandHistory::readGameTable(wxString& line)
{
    if (headerMissing(line) || !handNumberReads())
        return;
    m_gameTableForm = true;
    m_amountStart = "(";
    m_amountEnd = ")";
    const wxString lower = line.Lower();
    const bool tournament = vlxContains(line, " (TOURNAMENT ") || vlxContains(line, " Tourney ") ||
                            vlxContains(lower, " tournament");
    m_game = vlxContains(lower, "omaha") ? "Omaha" : "Holdem";
    m_tableType = tournament ? "Tournament" : "Cash";
    m_limit = vlxBefore(line, " ");
    const wxString kind = vlxBetween(line, "(", ")");
    if (tournament) {
        // The upper-case copy lets any spelling of the word match: "(Tournament #1234)" gives
        // "#1234", and the number sign is dropped below.
        m_tourneyNumber = vlxTrimmed(vlxBetween(line.Upper(), "TOURNAMENT", ")"));
        if (vlxStartsWith(m_tourneyNumber, "#")) {
            m_tourneyNumber = m_tourneyNumber.Mid(1);
            if (m_dialect.tourneyInfoAtGameLine)
                handInfo();
        }
        const wxString word = vlxBefore(m_limit, "-");
        const wxString a = vlxBefore(word, "/");
        const wxString b = vlxAfter(word, "/");
        m_tourneySmallBlind = convertCurrencyToDollars(a);
        m_tourneyBigBlind = convertCurrencyToDollars(b);
        if (m_tourneySmallBlind <= 0.001 && m_tourneyBigBlind <= 0.001) {
            startBlindWait(line);
            return;
        }
        // With "Stakes" the first figure is taken as the big blind, and the small blind is half of
        // it: 30 gives 15 and 30. A figure of 15 gives 10 instead of 7.5.
        if (vlxContains(line, "Stakes")) {
            m_tourneyBigBlind = m_tourneySmallBlind;
            m_tourneySmallBlind = int(m_tourneyBigBlind) == 15 ? 10 : m_tourneyBigBlind / 2;
        }
        m_limit = "$0+$0|" + wxReplace(word, ".00", "");
        if (vlxEquals(kind, "NL"))
            m_limit = "$" + b + " NL";
        else if (vlxEquals(kind, "PL"))
            m_limit = "$" + b + " PL";
    } else {
        const wxString a = vlxBefore(m_limit, "/");
        wxString b = vlxAfter(m_limit, "/");
        if (vlxContains(a, ".") && !vlxContains(b, "."))
            b += ".00";
        m_limit = "$" + a + "/$" + b;
        if (vlxEquals(m_limit, "$0/$0")) {
            startBlindWait(line);
            return;
        }
        m_waitForBlinds = false;
        if (vlxEquals(kind, "NL"))
            m_limit = "$" + b + " NL";
        else if (vlxEquals(kind, "PL"))
            m_limit = "$" + b + " PL";
        if (vlxEquals(m_game, "Omaha"))
            m_limit += vlxContains(line, "Hi/Lo") ? " Hi/Lo" : " Hi";
    }
    // Whole amounts lose their cents and a bare point gets its zero: "$.50/$1.00" becomes
    // "$0.50/$1".
    m_limit = wxReplace(wxReplace(m_limit, ".00", ""), "$.", "$0.");

    // "... - Mon Jul 05 18:56:25 EDT 2005" -> "Jul 05 2005 18:56:25 EDT".
    const int dash = wxFindReverse(line, " - ");
    // Seven characters are skipped: " - " and a weekday such as "Mon ". The length test below
    // makes sure that the cuts counted from the end stay inside the text.
    wxString d = dash < 0 ? wxString() : vlxTrimmed(line.Mid(dash + 7));
    const int n = static_cast<int>(d.length());
    if (n < 14) {
        fail("Invalid date specified in hand history");
        return;
    }
    const wxString year = d.Right(4);
    const wxString zone = d.Mid(n - 8, 3);
    // In "Jul 05 18:56:25 EDT 2005" (24 characters) the search from 5 misses the blank after the
    // month and finds the one after the day, at 6. The time is then the 9 characters from 7 up to
    // the zone at 16, with the blank that parts them.
    int c = wxFind(d, " ", 5);
    c = c < 0 ? n : c + 1;
    const wxString time = c < n - 8 ? d.Mid(c, n - 8 - c) : wxString();
    d = d.Left(c) + year + " " + time + zone;
    if (!readHandTime(d)) {
        fail("Invalid date specified in hand history");
        return;
    }
    if (m_dialect.usSummerTime)
        adjustForDST(m_handTime, zone);
    // The rebuilt date ends in a blank and the zone, such as " EDT". The transcript's date gets
    // that ending, once, so that processTableInfo can read it with a zone.
    if (m_summaryDate.Right(4) != d.Right(4))
        m_summaryDate += d.Right(4);
    beginHand(line);
}

namespace {

// The month (1 to 12) of an English month name written whole ("September",
// whole = true) or as its first three letters ("Sep"); 0 for any other word.
int monthOfName(const wxStringCharType* word, size_t length, bool whole)
{
    static const char* const names[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
    for (int m = 0; m < 12; ++m) {
        const char* name = names[m];
        size_t i = 0;
        while (i < length && name[i] && word[i] == static_cast<wxStringCharType>(name[i]))
            ++i;
        // The word must be used up by the match. "Sept" fits neither form: it is not the whole
        // name and is longer than three letters.
        if (i == length && (whole ? name[i] == '\0' : length == 3))
            return m + 1;
    }
    return 0;
}

// The shift wxParseDate applies to a date for the zone word at its end
// (minus the zone's offset), measured once per zone on a plain date; false
// for a zone it does not know. The last zone is kept per thread: a file's
// hands nearly always share theirs.
bool zoneShift(const wxString& zone, wxTimeSpan& shift)
{
    thread_local wxString lastZone;
    thread_local wxTimeSpan lastShift;
    // The zone must not be empty, since an empty one equals the fresh cache and would give a shift
    // of zero; readHeaderDate refuses a date without a zone before it calls this.
    if (zone != lastZone) {
        if (!vlxKnownTimeZone(zone))
            return false;
        const wxString plain = "2001/01/01 12:00:00";
        const wxDateTime local = wxParseDate(plain, false);
        const wxDateTime zoned = wxParseDate(plain + " " + zone, true);
        if (!local.IsValid() || !zoned.IsValid())
            return false;
        // The cache is written only after both dates have been read, so a failed zone is tried
        // again the next time and does not replace a good one.
        lastShift = zoned - local;
        lastZone = zone;
    }
    shift = lastShift;
    return true;
}

} // namespace

bool PartyHandHistory::readHeaderDate(const wxString& text, wxDateTime& time)
{
    // A quick reader for the two usual layouts. A false result is no error: readHandTime then
    // tries the general reader, which sets the time anew. The position at moves forward alone, so
    // the order of the calls below is the layout itself.
    const wxStringCharType* s = text.wx_str();
    const size_t n = text.length();
    size_t at = 0;
    // Reads one to max digits.
    const auto number = [&](size_t max, int& value) {
        const size_t from = at;
        value = 0;
        while (at < n && at - from < max && s[at] >= '0' && s[at] <= '9')
            value = value * 10 + int(s[at++] - '0');
        return at > from;
    };
    const auto mark = [&](wxStringCharType c) {
        if (at >= n || s[at] != c)
            return false;
        ++at;
        return true;
    };
    while (at < n && ((s[at] >= 'A' && s[at] <= 'Z') || (s[at] >= 'a' && s[at] <= 'z')))
        ++at;
    const size_t monthLength = at;
    int day = 0, year = 0, hour = 0, minute = 0, second = 0;
    if (!mark(' ') || !number(2, day))
        return false;
    // "September 27,2007" (or "27, 2007") and "Sep 27 2007".
    const bool whole = mark(',');
    if (!whole && !mark(' '))
        return false;
    if (whole)
        mark(' ');
    const int month = monthOfName(s, monthLength, whole);
    if (month == 0)
        return false;
    // number stops after the given count but accepts fewer digits, so the year, the minutes and
    // the seconds are also tested for their exact width. Day and hour may have one digit.
    const size_t yearAt = at;
    if (!number(4, year) || at - yearAt != 4 || !mark(' ') || !number(2, hour) || !mark(':'))
        return false;
    const size_t minuteAt = at;
    if (!number(2, minute) || at - minuteAt != 2 || !mark(':'))
        return false;
    const size_t secondAt = at;
    if (!number(2, second) || at - secondAt != 2 || !mark(' '))
        return false;
    const size_t zoneAt = at;
    while (at < n && ((s[at] >= 'A' && s[at] <= 'Z') || s[at] == '_'))
        ++at;
    // Years the toolkit reads through the C library, and fields in range:
    // anything else is left to the general reader.
    if (at != n || at == zoneAt || year < 1971 || year > 2037 || day < 1 ||
        day > wxDateTime::GetNumberOfDays(wxDateTime::Month(month - 1), year) || hour > 23 || minute > 59 ||
        second > 59)
        return false;
    wxTimeSpan shift;
    if (!zoneShift(text.Mid(zoneAt), shift))
        return false;
    // The local clock of those fields as wxParseDate reads a plain date (it
    // keeps the instant of each local hour, where the toolkit's reader asks
    // the C library, and the zone file, every time), moved by the zone.
    char plain[64];
    std::snprintf(plain, sizeof plain, "%04d/%02d/%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    time = wxParseDate(wxString::FromAscii(plain), false);
    if (!time.IsValid())
        return false;
    time += shift;
    return true;
}

bool PartyHandHistory::readHandTime(const wxString& text)
{
    if (readHeaderDate(text, m_handTime))
        return true;
    m_handTime = wxParseDate(text, true);
    return m_handTime.IsValid() && vlxDateReadsWhole(text);
}

// Moves the year in front of the time. From "September 27, 22:41:54 ET 2007" the year is "2007"
// and the middle part " 22:41:54 ET "; with that part taken out and put at the end, the result is
// "September 27,2007 22:41:54 ET". It is empty when there is no such middle part, and readBracket
// then tries another layout.
wxString PartyHandHistory::bracketDate(const wxString& a)
{
    const wxString y = a.Right(4);
    const wxString m = a.empty() || y.empty() ? wxString() : wxGetBetween(a, ",", y);
    return a.empty() || y.empty() || m.empty() ? wxString() : vlxTrimmed(wxReplace(a, m, "") + m);
}

// Reads the form in which amounts stand in square brackets: first the date, then the stakes or the
// tournament, then the endings of the limit. The exits with an error clear m_joinNextLine; left
// set, it would glue the following line to this one as well.
void PartyHandHistory::readBracket(wxString& line)
{
    if (headerMissing(line) || !handNumberReads())
        return;
    m_amountStart = "[";
    m_amountEnd = "]";
    // "Hold'em-Thursday, ..." reads as "Hold'em - Thursday, ...", the game
    // description included.
    if (!vlxContains(line, " - "))
        line = wxReplace(line, "Hold'em-", "Hold'em - ");
    const bool tournament = vlxContains(line, "Trny:");
    m_game = vlxContains(line, "Omaha") ? "Omaha" : "Holdem";
    m_tableType = tournament ? "Tournament" : "Cash";
    // The description of the game: a cash line has its stakes before the first blank, so it starts
    // after them, while a tournament line is taken from its beginning.
    wxString g = tournament ? vlxBetween(line, "", " - ") : vlxBetween(line, " ", " - ");
    if (vlxStartsWith(g, "EUR ") || g.Contains(m_euroSymbol)) {
        const int eur = wxFind(g, "EUR ");
        if (eur >= 0)
            g.erase(eur, 4);
        m_currencySymbol = m_euroSymbol;
    }

    // Date: "Thursday, September 27, 22:41:54 ET 2007" ->
    // "September 27,2007 22:41:54 ET".
    wxString d = bracketDate(vlxAfter(line, ", "));
    if (d.empty()) {
        // For a date written without blanks after its commas. "Thursday,September 27,22:41:54 ET
        // 2007" splits into three parts, and the last one into time, zone and year, which gives
        // "September 27, 2007 22:41:54 ET".
        const Array<wxString> e = wxTokenize(vlxAfter(line, " - "), ",", false);
        if (e.getSize() == 3) {
            const Array<wxString> pqr = wxTokenize(e.access(2), " ", false);
            if (pqr.getSize() != 3) {
                fail("Invalid date format: " + line);
                m_joinNextLine = false;
                return;
            }
            d = e.access(1) + ", " + pqr.access(2) + " " + pqr.access(0) + " " + pqr.access(1);
        } else if (m_joinNextLine) {
            fail("Invalid line encountered: " + line);
            m_joinNextLine = false;
            return;
        } else {
            // No date at all: it is taken to be on the next line, which nextLine joins to this
            // one. If the joined line has none either, the branch above refuses the hand, so no
            // third line is waited for.
            m_joinNextLine = true;
            return;
        }
    }
    if (!readHandTime(d)) {
        fail("Invalid date specified in hand history");
        m_joinNextLine = false;
        return;
    }
    if (m_dialect.usSummerTime)
        adjustForDST(m_handTime, d.AfterLast(' '));

    if (tournament) {
        m_tourneyNumber = vlxTrimmed(vlxContains(line, "Trny: ") ? vlxBetween(line, "Trny: ", " ")
                                                          : vlxBetween(line, "Trny:", " "));
        if (!vlxIsBigintDigits(m_tourneyNumber)) {
            fail("Invalid tournament number: " + m_tourneyNumber);
            m_joinNextLine = false;
            return;
        }
        wxString k = vlxBetween(line, " $", " Buy");
        if (k.empty())
            k = wxGetBetween(line, " " + m_euroSymbol, " Buy");
        wxString s = vlxBetween(line, "Blinds(", ")");
        // The other ways in which the level is written, tried in turn; the first that gives a text
        // is kept.
        for (const auto& marks : {std::pair<const char*, const char*>{"Stakes(", ")"},
                                  {"Blinds (", ")"}, {"Stakes (", ")"}, {"-Antes(", "-"}})
            if (s.empty())
                s = vlxBetween(line, marks.first, marks.second);
        m_tourneySmallBlind = money(vlxBefore(s, "/"));
        m_tourneyBigBlind = money(vlxAfter(s, "/"));
        s = wxString::Format("%s/%s", wxFormatNumber(m_tourneySmallBlind, 0, true),
                             wxFormatNumber(m_tourneyBigBlind, 0, true));
        // As in the other form, the first figure is the big blind here: stakes of 100/200 give
        // blinds of 50 and 100.
        if (vlxContains(line, "Stakes")) {
            m_tourneyBigBlind = m_tourneySmallBlind;
            m_tourneySmallBlind = int(m_tourneyBigBlind) == 15 ? 10 : m_tourneyBigBlind / 2;
        }
        const double t = money(k);
        double buyin = 0, fee = 0;
        // "20+2" has the parts 20 and 2, and with blinds of 10 and 20 the limit begins
        // "$20+$2|10/20". When the second part gives no fee, the fee is what the whole amount
        // holds above the buy-in, and never less than 0.
        const Array<wxString> parts = wxTokenize(fixMoney(k), "+", false);
        if (parts.getSize() == 1 || parts.getSize() == 2) {
            buyin = wxGetAsDouble(parts.access(0), 0);
            fee = parts.getSize() == 2 ? wxGetAsDouble(parts.access(1), 0) : 0;
            if (fee < 0.001)
                fee = std::max(0.0, t - buyin);
        } else {
            buyin = k.empty() ? 0 : t;
            fee = std::max(0.0, (k.empty() ? 0 : t) - buyin);
        }
        m_limit = wxReplace(wxString::Format("$%.2f+$%.2f|", buyin, fee) + wxReplace(s, ",", ""), ".00", "");
        m_tourneyBuyin = buyin;
    } else {
        // A blank after the currency sign would end the limit early, as it is read up to the first
        // blank. "$ 1/$ 2" becomes "$1/$2".
        if (!vlxEquals(m_currencySymbol, "$") && line.StartsWith(m_currencySymbol + " ")) {
            line = m_currencySymbol + line.Mid(2);
        } else if (vlxEquals(m_currencySymbol, "$") && vlxStartsWith(line, "$ ")) {
            line = "$" + line.Mid(2);
            line = wxReplace(wxReplace(line, "/$ ", "/$"), " /$", "/$");
        }
        m_limit = vlxBefore(line, " ");
        // A single figure is the table's buy-in, and the big blind is a hundredth of it: "$100"
        // gives "$1". A buy-in of 5 is counted as 4, which gives "$0.04".
        if (!vlxContains(m_limit, "/")) {
            m_buyinStake = convertCurrencyToDollars(m_limit);
            if (int(m_buyinStake) == 5)
                m_buyinStake = 4;
            m_limit = wxReplace(wxString::Format(m_currencySymbol + "%.2f", m_buyinStake / 100), ".00", "");
        } else {
            wxString sa = vlxBefore(m_limit, "/");
            wxString sb = vlxAfter(m_limit, "/");
            const auto twoDecimals = [](const wxString& text) {
                const int dot = wxFind(text, ".");
                return dot >= 0 && static_cast<int>(text.length()) - dot - 1 == 2;
            };
            // Once the small figure has a point, both are brought to two decimals, so "$0.5/$1"
            // becomes "$0.50/$1.00". The whole amount loses its ".00" again below, which leaves
            // "$0.50/$1".
            if (vlxContains(sa, ".")) {
                if (!vlxContains(sb, "."))
                    sb += ".00";
                else if (!twoDecimals(sb))
                    sb += "0";
                if (!twoDecimals(sa))
                    sa += "0";
            }
            m_limit = sa + "/" + sb;
        }
        if (m_limit == m_currencySymbol + "0" || m_limit == m_currencySymbol + "0/" + m_currencySymbol + "0") {
            fail("Invalid limit/blind information in hand");
            m_joinNextLine = false;
            return;
        }
        m_limit = wxReplace(wxReplace(m_limit, ".00", ""), m_currencySymbol + ".", m_currencySymbol + "0.");
    }

    if (vlxContains(g, "NL ")) {
        if (!vlxEndsWith(m_limit, "NL"))
            m_limit += " NL";
        // A no-limit cash game goes by its big blind alone: "$1/$2 NL" becomes "$2 NL". Tournament
        // limits keep both figures.
        if (m_tourneyNumber.empty() && vlxContains(m_limit, "/")) {
            if (!vlxContains(m_limit, "|"))
                m_limit = vlxAfter(m_limit, "/");
            else
                m_limit = vlxBefore(m_limit, "|") + "|" + vlxAfter(m_limit, "/");
        }
    } else if (vlxContains(g, "PL ")) {
        if (!vlxEndsWith(m_limit, "PL"))
            m_limit += " PL";
    } else if (tournament && !vlxContains(line, "Stakes")) {
        m_tourneyBigBlind /= 2;
        m_tourneySmallBlind = int(m_tourneySmallBlind) == 15 ? 10 : m_tourneySmallBlind / 2;
    }
    m_limit = wxReplace(m_limit, "$.", "$0.");
    if (vlxEquals(m_game, "Omaha"))
        m_limit += vlxContains(g, "Hi-Lo") ? " Hi/Lo" : " Hi";
    beginHand(line);
}

// Takes the table line, completes the limit and opens the seat section. A " Game Table " line,
// which processGameInfo also sends here, leaves the section as it is.
void PartyHandHistory::processTableInfo(wxString& line)
{
    if (vlxContains(line, " Game Table ")) {
        if (m_sitAndGoKind == 0 && !m_tourneyNumber.empty() && vlxContains(line, "STT Tournament"))
            m_sitAndGoKind = 1;
        return;
    }
    if (!vlxStartsWith(line, "Table")) {
        verifyLine(line);
        return;
    }
    if (!m_tourneyNumber.empty()) {
        if (vlxContains(m_limit, "$") && (line.Contains(m_euroSymbol) || vlxContains(line, "Madrid") ||
                                      m_currencySymbol == m_euroSymbol)) {
            m_currencySymbol = m_euroSymbol;
            m_limit = wxReplace(m_limit, "$", m_euroSymbol);
        }
        // A summary that endSection could not send for want of a tournament number goes out now,
        // under the number of this hand. The lists and the buy-in are emptied afterwards, so the
        // next hand does not send it again.
        if (m_summaryBuyin >= 0.001) {
            onTnySumBegin(m_tourneyNumber, false, false);
            onTnySumBuyin(m_summaryBuyin, m_summaryFee);
            wxDateTime t = wxParseDate(m_summaryDate, true);
            // A transcript date that does not read gives no start time.
            if (t.IsValid()) {
                adjustForDST(t, m_summaryDate.AfterLast(' '));
                onTnySumWhen(t, t);
            }
            for (int i = 0; i < m_finishNames.getSize(); ++i)
                onTnySumPlace(m_finishNames.access(i), m_finishPlaces.access(i), m_finishWinnings.access(i), false);
            m_finishNames = Array<wxString>();
            m_finishPlaces = Array<int>();
            m_finishWinnings = Array<double>();
            m_summaryBuyin = 0;
            m_summaryFee = 0;
        }
    } else if (vlxContains(line, "20BB Min")) {
        // At these tables the buy-in is 40 big blinds, not 100: a buy-in of 100 gives "$2.50 NL"
        // in place of the limit worked out from the game line.
        m_limit = wxReplace(wxString::Format(m_currencySymbol + "%.2f NL", m_buyinStake / 40), ".00", "");
    }
    // The spaced spelling has to be evened out first: both the test for real money and the cut at
    // " (Real" expect the closed one.
    line = wxReplace(line, "( Real Money )", "(Real Money)");
    if (!vlxContains(line, "(Real Money)")) {
        onWarning("Play money hands are not supported.");
        m_handNumber.clear();
        m_section = Section::GameInfo;
        return;
    }
    wxString name = vlxBetween(line, "Table ", " (Real");
    if (m_gameTableForm)
        onSeatButton(wxGetAsInt(vlxBetween(line, "-- Seat ", " is"), 10, 0));
    // The size moves from the name to the limit: "Ruby (6 max)" leaves the table name "Ruby" and
    // adds " (6 max)". processPlayers looks for that ending, so it does not add a second size.
    if (vlxContains(name, " max)")) {
        const wxString size = vlxBetween(line, "(", " max)");
        m_limit += " (" + size + " max)";
        name = wxReplace(name, " (" + size + " max)", "");
    }
    // "Speed 12" becomes "Speed #12". A name that already has the number sign is left alone.
    for (const char* prefix : {"Jackpot ", "Speed "}) {
        const wxString p(prefix);
        if (name.StartsWith(p) && !name.StartsWith(p + "#"))
            name = wxReplace(name, p, p + "#");
    }
    if (vlxStartsWith(name, "Double or Nothing") || vlxStartsWith(name, "Table Double or Nothing")) {
        // The kind steers later steps. Kind 2 sets the number of players at which play ends, in
        // processPlayers, and the winners in gameTableSummary; kind 3 makes finishLine credit the
        // remaining players.
        m_sitAndGoKind = 2;
        if (std::abs(m_tourneyBuyin - 50) < 0.001) {
            m_tourneyBuyin = 52;
            onTnySumBuyin(52, 3);
        }
    } else if (vlxContains(name, "Qualifier")) {
        m_sitAndGoKind = 3;
        if (vlxContains(name, " 2 Seats Gtd") || vlxContains(name, " 2 Seat Gtd"))
            onTnyEndAtXPlayers(2);
    } else if (vlxContains(name, "Shootout")) {
        m_sitAndGoKind = 4;
    }
    m_limit = wxReplace(m_limit, " (No DP)", "");
    m_tableName = name;
    handInfo();
    m_section = Section::Seats;
    m_noBigBlind = m_noSmallBlind = false;
    // On a retry the player found in the big blind during the earlier reading is kept, because
    // makeUpBlinds uses him to place the blinds differently.
    if (onRetry() == 0) {
        m_bigBlindActor.clear();
        m_bigBlindActorKnown = false;
    }
}

void PartyHandHistory::handInfo()
{
    onHandInfo(m_game, m_tableType, m_tableName, m_limit, m_tourneyNumber, 0);
}

// ---------------------------------------------------------------------------
// Seats, posts, actions and streets
// ---------------------------------------------------------------------------

wxString PartyHandHistory::fixMoney(const wxString& text)
{
    // Brings an amount to the form that convertCurrencyToDollars is given. The steps build on one
    // another: signs and currency words go first, so that the digits stand at the end when the
    // separators are judged. "25 $" gives "$25", "$4.60 USD" gives "$4.60".
    wxString t = text;
    if (vlxStartsWith(t, "?"))
        t = wxReplace(t, "?", m_questionMarkSymbol);
    // Every "USD" goes (in place: nearly every bracket amount has one).
    int usd = wxFind(t, "USD");
    if (usd >= 0) {
        for (; usd >= 0; usd = wxFind(t, "USD", usd))
            t.erase(usd, 3);
        t.Trim(true);
    }
    if (vlxEndsWith(t, " $"))
        t = "$" + t.Left(t.length() - 2);
    if (vlxContains(t, "$ "))
        t = wxReplace(t, "$ ", "$");
    if (vlxEndsWith(t, " EUR"))
        t = vlxTrimmed(t.Left(t.length() - 4));
    const size_t euro = m_euroSymbol.length();
    if (t.length() > euro && t.EndsWith(m_euroSymbol) && t[t.length() - euro - 1] == ' ')
        t = m_euroSymbol + t.Left(t.length() - 1 - euro);
    if (vlxContains(t, ",")) {
        int p = wxFind(t, " ");
        if (p < 0)
            p = static_cast<int>(t.length());
        // A comma before the last two digits of the first word is a decimal comma: "3,50" becomes
        // "3.50".
        if (p >= 3 && t[p - 3] == ',')
            t[p - 3] = '.';
    }
    const int dot = wxFind(t, ".");
    // Three or more characters after the first point make it a thousands mark, so points and
    // commas change places: "1.500" becomes "1,500".
    if (dot >= 0 && static_cast<int>(t.length()) - dot - 1 >= 3) {
        for (size_t i = 0; i < t.length(); ++i) {
            if (t[i] == ',')
                t[i] = '.';
            else if (t[i] == '.')
                t[i] = ',';
        }
    }
    return t;
}

double PartyHandHistory::money(const wxString& text)
{
    return convertCurrencyToDollars(fixMoney(text));
}

Array<wxString> PartyHandHistory::extractCards(const wxString& text)
{
    // Reads the last bracketed group, to the end of the text when the bracket is not closed. "[
    // Ah, Kd ]" gives two cards. A piece that is not two characters long, such as "10h", empties
    // the whole result; callers treat an empty list as cards that cannot be read.
    Array<wxString> cards;
    const int open = wxFindReverse(text, "[");
    if (open < 0)
        return cards;
    const int close = wxFind(text, "]", open + 1);
    // The pieces between blanks and commas, read in place.
    const size_t end = close < 0 ? text.length() : size_t(close);
    const wxStringCharType* s = text.wx_str();
    const auto delimiter = [s](size_t at) { return s[at] == ' ' || s[at] == ','; };
    for (size_t at = size_t(open) + 1; at < end;) {
        if (delimiter(at)) {
            ++at;
            continue;
        }
        const size_t from = at;
        while (at < end && !delimiter(at))
            ++at;
        if (at - from != 2)
            return Array<wxString>();
        cards.append(text.Mid(from, 2));
    }
    return cards;
}

// The result refers to the entry in the seat array itself, so it turns empty when that seat is
// cleared. Code that still needs the name afterwards has to copy it.
const wxString& PartyHandHistory::startsWithPlayer(const wxString& line) const
{
    const int seat = sitetext::seatStarting(m_seatNames, line, " ");
    return seat >= 0 ? m_seatNames.access(seat) : vlxEmptyString;
}

// The index counts from 0, while m_buttonSeat, m_bigBlindSeat and the on... calls count seats from
// 1. An empty name is refused first, since it would otherwise match a free seat.
int PartyHandHistory::seatOf(const wxString& name) const
{
    if (name.empty())
        return -1;
    for (int i = 0; i < 10; ++i)
        if (m_seatNames.access(i) == name)
            return i;
    return -1;
}

// The name "null" stands for no player. asError decides whether that counts as an error or is just
// noted as information; either way the caller skips the line.
bool PartyHandHistory::playerValid(const wxString& name, bool asError)
{
    if (!vlxEquals(name, "null"))
        return true;
    if (asError)
        onError("'null' player name");
    else
        onInfo("'null' player name");
    return false;
}

// Reads what stands between the table line and the first action: button, seats, table size, blind
// level and posts. A line without " posts " that fits none of these goes to verifyLine, unless it
// begins with "** " or holds an action word, in which case the betting starts.
void PartyHandHistory::processPlayers(wxString& line)
{
    if (vlxStartsWith(line, "seat "))
        line[0] = 'S';
    if (vlxStartsWith(line, "Seat ") && vlxEndsWith(line, " is the button")) {
        m_buttonSeat = wxGetAsInt(vlxBetween(line, "Seat ", " is"), 10, 0);
        onSeatButton(m_buttonSeat);
        return;
    }
    if (vlxStartsWith(line, "Seat ")) {
        seatLine(line);
        return;
    }
    if (vlxStartsWith(line, "Total number of players")) {
        const int slash = wxFindReverse(line, "/");
        const wxString sizeText = slash < 0 ? wxString() : vlxTrimmed(line.Mid(slash + 1));
        if (sizeText.empty())
            return;
        const int size = wxGetAsInt(sizeText, 10, 0);
        // A table of "5/6" adds " (6 max)" to the limit, while sizes of 9 and 10 add nothing.
        // handInfo is called again below because it has already sent the limit without the size.
        if (!vlxContains(m_limit, " max)") && size >= 2 && size <= 8)
            m_limit += wxString::Format(" (%d max)", size);
        if (m_sitAndGoKind == 2)
            onTnyEndAtXPlayers(size == 6 ? 3 : 5);
        handInfo();
        return;
    }
    if (vlxEndsWith(line, " has left the table.")) {
        const wxString name = vlxBefore(line, " has left");
        if (!playerValid(name, false))
            return;
        const int seat = seatOf(name);
        // The seat is free from now on: makeUpBlinds passes over it, and placing may give it to
        // another player.
        if (seat >= 0)
            m_seatNames.access(seat).clear();
        return;
    }
    if (vlxStartsWith(line, "There is no ")) {
        const wxString which = vlxBetween(line, "is no ", " in this");
        if (vlxEquals(which, "Small Blind"))
            m_noSmallBlind = true;
        else if (vlxEquals(which, "Big Blind"))
            m_noBigBlind = true;
        return;
    }
    if (!vlxContains(line, " posts ")) {
        // The figures inside the parentheses without the ante: "Blinds-Antes(100/200 -25)" gives
        // "100/200".
        const auto inside = [&line] { return vlxBefore(vlxBetween(line, "(", ")"), " -"); };
        if (vlxStartsWith(line, " Blinds(") || vlxStartsWith(line, " Blinds-Antes(") ||
            vlxStartsWith(line, "Blinds(") || vlxStartsWith(line, "Blinds-Antes(")) {
            const wxString s = inside();
            const double small = money(vlxBefore(s, "/"));
            const double big = money(vlxAfter(s, "/"));
            // A figure that cannot be read leaves the level from the game line in force.
            if (small > 0.001)
                m_tourneySmallBlind = small;
            if (big > 0.001)
                m_tourneyBigBlind = big;
            return;
        }
        if (vlxStartsWith(line, " Stakes(") || vlxStartsWith(line, " Stakes-Antes(") ||
            vlxStartsWith(line, "Stakes(") || vlxStartsWith(line, "Stakes-Antes(")) {
            // Here the first figure is the big blind: "Stakes(200/400 -25)" gives blinds of 100
            // and 200.
            const double big = money(vlxBefore(inside(), "/"));
            if (big > 0.001) {
                m_tourneyBigBlind = big;
                m_tourneySmallBlind = big * 0.5;
            }
            return;
        }
        if (vlxContains(line, ": ")) {
            verifyLine(line);
            return;
        }
        if (!vlxStartsWith(line, "** ") && !vlxContains(line, " folds") && !vlxContains(line, " calls ") &&
            !vlxContains(line, " raises ") && !vlxContains(line, " checks ") && !vlxContains(line, " Dealt to ")) {
            verifyLine(line);
            return;
        }
        // The actions begin.
        if (m_postCount == 0 && m_prunedCount == 0) {
            // The line is held with the rest of the hand and kept when the
            // held lines are read again, not now as well.
            m_pruneSeats = true;
            m_heldText = line + "\n";
            line.clear();
            return;
        }
        // Without posts the blinds have to be made up, and the first pass through here held the
        // lines so that absent players were taken off beforehand. On this second pass
        // m_prunedCount is not 0; it goes back to 0 for the next hand. makeUpBlinds shows its
        // failure by leaving the Seats section.
        if (m_postCount == 0) {
            m_prunedCount = 0;
            makeUpBlinds();
            if (m_section != Section::Seats)
                return;
        }
        m_section = Section::Preflop;
        // A dialect value of 0 or more replaces the flags otherwise chosen by the number of the
        // retry.
        onActionBegin(m_dialect.actionBeginFlags >= 0 ? m_dialect.actionBeginFlags
                                                      : (onRetry() >= 2 ? 0x11012 : 0x11212));
        m_streetBets = 0;
        return;
    }
    postLine(line);
}

void PartyHandHistory::seatLine(const wxString& line)
{
    if (m_seatedCount >= 10) {
        fail("Too many players in hand.");
        return;
    }
    // Seats outside 1 to 10 have no place in the seat arrays.
    const wxString number = vlxBetween(line, "Seat ", ":");
    // Text that is not a number becomes seat 0, which the range test refuses. The arrays are
    // indexed with seat - 1 further down, so nothing outside 1 to 10 may pass.
    const int seat = vlxIsSignedDigits(number) && !number.empty() ? wxGetAsInt(number, 10, 0) : 0;
    if (seat < 1 || seat > 10) {
        fail("Invalid seat number: " + line);
        return;
    }
    const int open = wxFindReverse(line, "(");
    // The stack is inside the last parentheses.
    const int close = open < 0 ? -1 : wxFind(line, ")", open + 1);
    wxString stack = close < 0 ? wxString() : vlxTrimmed(line.Mid(open + 1, close - open - 1));
    // The name ends at the last " (", so a name may hold parentheses of its own: "Seat 3: Bob (x)
    // ($50.25 USD)" gives "Bob (x)" and the stack "$50.25 USD".
    const int nameEnd = wxFindReverse(line, " (");
    const int colon = wxFind(line, ":");
    wxString name = nameEnd > colon ? line.Mid(colon + 1, nameEnd - colon - 1) : wxString();
    name.Trim(false);
    if (!playerValid(name, true))
        return;
    // A question mark stands where the currency sign was lost. The sign comes from the settings,
    // with the euro as the default, and is read once; fixMoney uses it for the later amounts.
    if (vlxStartsWith(stack, "?")) {
        if (m_questionMarkSymbol.empty())
            m_questionMarkSymbol = Options::getString("Site.Party", "QuestionMarkCurrencySymbol", m_euroSymbol);
        stack = wxReplace(stack, "?", m_questionMarkSymbol);
        if (stack.StartsWith(m_questionMarkSymbol) && vlxContains(m_limit, "$")) {
            m_limit = wxReplace(m_limit, "$", m_questionMarkSymbol);
            handInfo();
        }
    }
    // The game line may have given the limit in dollars although the stacks are in euros. The sign
    // in the limit is changed and the hand's details are sent again; the figures stay the same.
    if (stack.StartsWith(m_euroSymbol) && vlxContains(m_limit, "$")) {
        m_limit = wxReplace(m_limit, "$", m_euroSymbol);
        handInfo();
    }
    const double chips = money(stack);
    onPlayerInfo(seat, name, chips, 0.0);
    m_seatNames.access(seat - 1) = name;
    m_seatStacks.access(seat - 1) = chips;
    ++m_seatedCount;
}

void PartyHandHistory::postLine(wxString& line)
{
    const wxString kind = vlxBefore(vlxAfter(line, "posts "), " ").Lower();
    const wxString amountText = wxGetBetween(line, m_amountStart, m_amountEnd);
    wxString name = vlxBefore(line, " posts");
    name.Trim(false);
    if (!playerValid(name, true))
        return;
    int seat = seatOf(name);
    // Two blanks before "posts" leave one at the end of the name. It is dropped only when the name
    // as written has no seat.
    if (seat < 0 && vlxEndsWith(name, " ")) {
        name.RemoveLast();
        seat = seatOf(name);
    }
    if (seat < 0) {
        startPlacing(name, line);
        return;
    }
    // Antes do not add to m_postCount, which counts blinds: at 0, processPlayers makes the blinds
    // up. The ante comes off the stored stack because makeUpBlinds limits a blind to what the
    // player has left.
    if (vlxEquals(kind, "ante")) {
        const double amount = money(amountText);
        onAntePost(name, amount);
        m_seatStacks.access(seat) -= amount;
        return;
    }
    ++m_postCount;
    // The first two posts go by the word after "posts". Later ones are judged by the whole line,
    // where "dead" is tested first because "big blind + dead" holds both words.
    if (m_postCount <= 2) {
        const double amount = money(amountText);
        if (vlxEquals(kind, "small")) {
            onBlindPostSmall(name, amount);
        } else if (vlxEquals(kind, "big")) {
            onBlindPostBig(name, amount);
            m_bigBlindSeat = seat + 1;
        } else {
            onBlindPostDead(name, amount);
        }
        return;
    }
    // "1.234,56" needs both passes: the first gives "1,234,56", the second "1,234.56".
    const double amount = convertCurrencyToDollars(fixMoney(fixMoney(amountText)));
    if (vlxContains(line, "big blind + dead") || vlxContains(line, "dead"))
        onBlindPostDead(name, amount);
    else if (vlxContains(line, "big blind "))
        onBlindPostBig(name, amount);
    else
        onBlindPostSmall(name, amount);
}

// Starts the wait that placing ends. The post goes back as a line to be read, so it becomes the
// first one held and is read again once the player has a seat. m_lastActor is cleared because only
// actions from here on count.
void PartyHandHistory::startPlacing(const wxString& name, wxString& line)
{
    m_placingPlayer = true;
    m_unseatedPlayer = name;
    m_lastActor.clear();
    m_heldText.clear();
    pushLine(line, true);
    line.clear();
}

// Posts the blinds for a hand whose text has none. Arrays count from 0 and seats from 1, so
// m_buttonSeat used as an index is already the seat after the button: button 3 starts at index 3,
// seat 4. With two players the button posts the small blind himself, so the start moves back by
// one.
void PartyHandHistory::makeUpBlinds()
{
    const auto mod10 = [](int n) { return n < 0 ? 0 : n % 10; };
    if (m_seatedCount == 2 && m_buttonSeat >= 1 && m_buttonSeat <= 10 &&
        m_seatNames.access(m_buttonSeat - 1).empty() && !m_tourneyNumber.empty() && !m_seatNames.access(0).empty() &&
        !m_seatNames.access(1).empty()) {
        // Two players sit in seats 1 and 2, but the button is given as a seat nobody holds: 7 is
        // read as seat 2 and 4 as seat 1.
        if (m_buttonSeat == 7 || m_buttonSeat == 4) {
            m_buttonSeat = m_buttonSeat == 7 ? 2 : 1;
            onSeatButton(m_buttonSeat);
        }
    }
    const int hu = m_seatedCount == 2 ? 1 : 0;
    int small = m_buttonSeat - hu;
    if (!m_noSmallBlind) {
        bool found = false;
        for (int i = 0; i <= 10 && !found; ++i) {
            const int index = mod10(m_buttonSeat + i - hu);
            const wxString& player = m_seatNames.access(index);
            if (player.empty())
                continue;
            found = true;
            small = index;
            bool bigActorSeated = false;
            // The steps from 1 to 10 cover every seat, the player's own included. If the big blind
            // known from an earlier reading is still seated, the first player after the button
            // posts the big blind, and both flags are set so that no second blind is posted below.
            for (int k = 1; m_bigBlindActorKnown && k <= 10; ++k)
                if (m_seatNames.access((index + k) % 10) == m_bigBlindActor)
                    bigActorSeated = true;
            if (bigActorSeated) {
                onBlindPostBig(player, std::min(m_seatStacks.access(index), m_tourneyBigBlind));
                m_noSmallBlind = m_noBigBlind = true;
            } else {
                // A stack smaller than the blind is posted whole; antes have already been taken
                // off it.
                onBlindPostSmall(player, std::min(m_seatStacks.access(index), m_tourneySmallBlind));
                m_smallBlindSeat = index + 1;
            }
        }
        if (!found) {
            onError("Unable to locate small blind for hand #" + m_handNumber);
            // The section is the sign of failure for processPlayers, which returns without
            // beginning the actions when it is no longer Seats.
            m_section = Section::GameInfo;
            return;
        }
    }
    if (!m_noBigBlind) {
        for (int j = 0; j <= 10; ++j) {
            // The search starts after the small blind, or at the seat itself when there is none,
            // and wraps from index 9 to 0.
            const int index = mod10(m_noSmallBlind ? small + j : small + j + 1);
            const wxString& player = m_seatNames.access(index);
            if (player.empty())
                continue;
            m_bigBlindSeat = index + 1;
            onBlindPostBig(player, std::min(m_seatStacks.access(index), m_tourneyBigBlind));
            return;
        }
        onError("Unable to locate big blind for hand #" + m_handNumber);
        m_section = Section::GameInfo;
    }
}

// True means that act holds an action to report. False covers lines already dealt with, such as a
// returned bet, as well as lines that end the hand with an error; the caller does nothing more in
// either case.
bool PartyHandHistory::parseAction(wxString& line, siteactions::parsed_action& act)
{
    if (vlxStartsWith(line, "Returning uncalled bet ")) {
        // "Returning uncalled bet [$4.60] to Bob": brackets in either form.
        onUncalledBet(vlxAfter(line, " to "), money(vlxBetween(line, "[", "]")), true);
        return false;
    }
    act.player = startsWithPlayer(line);
    if (act.player.empty()) {
        // An action of a name no seat line has: its player's action would be lost.
        if (siteactions::unseatedAction(m_seatNames, line, " "))
            fail(actionLineError(line));
        return false;
    }
    wxString rest = line.Mid(act.player.length() + 1);
    rest.Trim(true).Trim(false);
    if (rest.empty())
        return false;
    // The verb is the first word of the rest; a rest of one word may end
    // the sentence with a period.
    const int blank = wxFind(rest, " ");
    size_t verbLength = blank < 0 ? rest.length() : size_t(blank);
    if (blank < 0 && vlxEndsWith(rest, "."))
        --verbLength;
    const auto verbIs = [&](const char* word) {
        // The length must agree too, so a longer word that merely begins with a verb does not
        // count as one.
        return std::strlen(word) == verbLength && vlxStartsWith(rest, word);
    };
    if (m_dialect.allInLineBefore && m_previousLine == act.player + " goes all-in")
        act.allIn = true;
    // The amount between the last delimiters of the rest (a missing start
    // reads from its beginning, a missing end to its end); a raise written
    // without delimiters gives its increment, "raises X to Y".
    const auto amountOf = [&](bool raise) {
        wxString text;
        if (raise && !rest.Contains(m_amountEnd)) {
            text = wxGetBetweenReverse(rest, "raises ", " to ");
        } else {
            const int open = wxFindReverse(rest, m_amountStart);
            const int close = wxFindReverse(rest, m_amountEnd);
            const int from = open < 0 ? 0 : open + static_cast<int>(m_amountStart.length());
            const int to = close < from ? static_cast<int>(rest.length()) : close;
            text = rest.Mid(from, to - from);
        }
        text.Trim(true).Trim(false);
        double value = money(text);
        if (value < 0.001 && vlxEquals(m_amountStart, "["))
            value = money(vlxTrimmed(wxGetBetweenReverse(rest, "(", ")")));
        // Each amount read counts as a bet on this street, calls included. The function has this
        // side effect, so it is called once per action, and anything that depends on the count
        // before the action is read first, as opening is below.
        ++m_streetBets;
        return value;
    };
    if (verbIs("folds")) {
        act.action = HandHistory::fold;
    } else if (verbIs("checks")) {
        act.action = HandHistory::check;
    } else if (verbIs("calls") || verbIs("Disconnect")) {
        act.action = HandHistory::call;
        if (verbIs("Disconnect") && vlxEndsWith(rest, "Protection enabled."))
            act.allIn = true;
        const bool opening = m_streetBets == 0;
        // Some dialects write a raise as a call. When it is the first amount on the street and
        // lies above the posted big blind, it is reported as a raise.
        act.amount = amountOf(false);
        if (m_dialect.callAboveBlindRaises && opening && act.amount > m_postedBigBlind + 0.001)
            act.action = HandHistory::raise;
    } else if (verbIs("bets")) {
        // A bet after money has gone in on this street is a raise. The count returns to 0 when the
        // actions begin and with every board line.
        act.action = m_streetBets > 0 ? HandHistory::raise : HandHistory::bet;
        act.amount = amountOf(false);
    } else if (verbIs("raises")) {
        act.action = HandHistory::raise;
        act.amount = amountOf(true);
    } else if (verbIs("is") && wxFindIgnoreCase(rest, " all-In") >= 0) {
        act.action = HandHistory::allin;
        act.allIn = true;
    } else {
        // A verb that is neither known nor one to pass over refuses the hand, because a missing
        // action would make its amounts wrong.
        if (!siteactions::passedOver(*this, act.player, rest.Left(verbLength), line))
            fail(actionLineError(line));
        return false;
    }
    return true;
}

void PartyHandHistory::streetAction(wxString& line, Section street)
{
    siteactions::parsed_action act;
    if (!parseAction(line, act))
        return;
    switch (street) {
    case Section::Preflop:
        // Remembers the first player seen acting from the big blind's seat. The value matters when
        // the hand is read again: processTableInfo keeps it on a retry, and makeUpBlinds then
        // works from it.
        if (m_bigBlindActor.empty() && m_bigBlindSeat > 0 && seatOf(act.player) == m_bigBlindSeat - 1) {
            m_bigBlindActorKnown = true;
            m_bigBlindActor = act.player;
        }
        onPreflopAction(act.player, act.action, act.amount, act.allIn, -1);
        break;
    case Section::Flop:
        onFlopAction(act.player, act.action, act.amount, act.allIn, -1);
        break;
    case Section::Turn:
        onTurnAction(act.player, act.action, act.amount, act.allIn, -1);
        break;
    default:
        onRiverAction(act.player, act.action, act.amount, act.allIn, -1);
        break;
    }
}

void PartyHandHistory::processPreflop(wxString& line)
{
    if (!verifyLine(line))
        return;
    if (vlxStartsWith(line, "Dealt to ")) {
        dealtTo(line);
        return;
    }
    if (vlxStartsWith(line, "** ")) {
        checkNextSection(line);
        return;
    }
    streetAction(line, Section::Preflop);
}

void PartyHandHistory::dealtTo(const wxString& line)
{
    // The name runs from after "Dealt to " (nine characters) to the bracket: "Dealt to Bob [ Ah Kd
    // ]" gives "Bob".
    const wxString name = vlxBetween(line.Mid(9), "", " [");
    if (!playerValid(name, true))
        return;
    const Array<wxString> cards = extractCards(line);
    if (cards.getSize() == 0) {
        fail("Unable to locate player cards");
        return;
    }
    onDownCards(name, cards);
    // The transcript gave a finishing place without a name. The player whose cards are shown is
    // the one it belongs to, so the place can be reported now, once.
    if (m_heroPlacePending) {
        onTnySumPlace(name, m_heroPlace, 0.0, false);
        m_heroPlacePending = false;
    }
}

void PartyHandHistory::processBoardStreet(wxString& line, Section street)
{
    static const char* const markers[] = {"** Dealing Flop", "** Dealing Turn", "** Dealing River"};
    static const char* const names[] = {"flop", "turn", "river"};
    // Gives 1 for the flop, 2 for the turn and 3 for the river. It relies on these sections
    // following Preflop directly and in this order in the enumeration.
    const int n = static_cast<int>(street) - static_cast<int>(Section::Preflop);
    if (!verifyLine(line))
        return;
    if (vlxStartsWith(line, markers[n - 1])) {
        const Array<wxString> cards = extractCards(line);
        // The flop needs exactly three cards and the other streets one. Cards that cannot be read
        // come back as an empty list and fail here as well.
        if (cards.getSize() != (n == 1 ? 3 : 1)) {
            fail(wxString::Format("Invalid %s line encountered: ", names[n - 1]) + line);
            return;
        }
        onBoardCards(n, cards);
        m_streetBets = 0;
        return;
    }
    // The bracket form's river gives even its "** " lines to the action reader.
    if ((street != Section::River || m_gameTableForm) && vlxStartsWith(line, "** ")) {
        checkNextSection(line);
        return;
    }
    streetAction(line, street);
}

// ---------------------------------------------------------------------------
// Summary and tournament results
// ---------------------------------------------------------------------------

void PartyHandHistory::processSummary(wxString& line)
{
    if (vlxEquals(line, "Connection Lost due to some reason") && m_winnerCount == 0) {
        fail(m_dialect.siteLabel + ": Connection Lost. Game #" + m_handNumber + ". Request this hand manually.");
        return;
    }
    if (m_gameTableForm)
        gameTableSummary(line);
    else
        bracketSummary(line);
}

// A header inside the summary means that the next hand has begun. It is pushed again behind an
// empty line, which closes this hand. With no winner so far the count becomes -1, because
// endSection ignores an empty line at 0 and the two hands would run together; at -1 it refuses the
// first.
bool PartyHandHistory::nextHandInSummary(wxString& line)
{
    if (!vlxStartsWith(line, "**") && !vlxStartsWith(line, "#Game No ") && !vlxStartsWith(line, "Game #<"))
        return false;
    if (vlxStartsWith(line, "*** HAPPY"))
        return true;
    pushLine("", false);
    pushLine(line, false);
    line.clear();
    if (m_winnerCount == 0)
        m_winnerCount = -1;
    return true;
}

void PartyHandHistory::gameTableSummary(wxString& line)
{
    // The last bracket holds the description of the hand, so the cards are in the group before it:
    // "[ Ah Kd ] [ a pair of aces ]" is cut at the second bracket.
    const auto cardsBeforeLastGroup = [](const wxString& text) {
        const int last = wxFindReverse(text, "[");
        return extractCards(last < 0 ? text : text.Left(last));
    };
    if (vlxContains(line, " balance ")) {
        const wxString player = vlxBefore(line, " bal");
        if (!playerValid(player, true))
            return;
        if (seatOf(player) >= 0) {
            // A seated player's balance line lowers m_seatedCount, and the hand is closed below
            // when it reaches 0. A repeated line must not count twice, or the hand would end
            // before every player was read.
            if (wxFindStringInArray(player, m_balanceReported) >= 0)
                return;
            m_balanceReported.append(player);
            --m_seatedCount;
        }
        if (m_sitAndGoKind == 2) {
            int taken = 0;
            for (int i = 0; i < 10; ++i)
                taken += m_seatNames.access(i).empty() ? 0 : 1;
            // The first player out of a full table of six has a balance of 0. He is entered in
            // sixth place and the other five as winners. Once a seat is empty this no longer
            // applies.
            if (taken == 6 && vlxEquals(vlxBetween(line, "balance ", ","), "0")) {
                processTnySumPlace(player + " finished in 6 place.");
                processTnyDONWinners(player);
            }
        }
    }
    if (!vlxContains(line, "collected ")) {
        if (!vlxContains(line, " [ ") || vlxStartsWith(line, "Board:")) {
            if (vlxStartsWith(line, "Main Pot")) {
                wxString pot = vlxBetween(line, ": $", " |");
                if (pot.empty())
                    pot = vlxBetween(line, ": $", " ");
                if (pot.empty())
                    pot = wxGetBetween(line, ": " + m_euroSymbol, " ");
                if (pot.empty())
                    pot = vlxBetween(line, ": ?", " ");
                wxString rake = vlxAfter(line, "Rake: ");
                rake = vlxContains(rake, " |") ? vlxBefore(rake, " |") : vlxBefore(rake, " ");
                m_pot = money(pot);
                m_rake = money(rake);
                if (vlxContains(line, "Side Pot")) {
                    // Side pots are numbered from 1 without a gap, so the first number not found
                    // ends the loop.
                    for (int n = 1;; ++n) {
                        wxString side = wxGetBetween(line, wxString::Format("| Side Pot %d: $", n), " |");
                        if (side.empty())
                            side = wxGetBetween(line, wxString::Format(" Side Pot %d: $", n), " ");
                        if (side.empty())
                            break;
                        m_pot += money(side);
                    }
                }
                if (vlxContains(line, " Contribution: ")) {
                    wxString extra = vlxBetween(line, " Contribution: ", " |");
                    if (extra.empty())
                        extra = vlxAfter(line, "Contribution: ");
                    m_rake += convertCurrencyToDollars(extra);
                }
                // The pots are written without the rake, so it is added back, together with any
                // contribution. A main pot of 20, a side pot of 5 and a rake of 1 give 26.
                m_pot += m_rake;
            } else if (nextHandInSummary(line)) {
                return;
            } else {
                if (!verifyLine(line))
                    return;
            }
        } else {
            const wxString player = vlxBefore(line, " bal");
            if (!playerValid(player, true))
                return;
            const Array<wxString> cards = cardsBeforeLastGroup(line);
            if (cards.getSize() == 0) {
                fail("Unable to locate player cards");
                return;
            }
            onShowdown(player, cards, true);
        }
    } else {
        const wxString player = vlxBefore(line, " bal");
        if (!playerValid(player, true))
            return;
        // A count above 0 is what allows endSection to finish the hand.
        ++m_winnerCount;
        onWinner(player, money(vlxBetween(line, "collected ", ",")), true);
        const Array<wxString> cards = cardsBeforeLastGroup(line);
        if (cards.getSize() > 0)
            onShowdown(player, cards, false);
    }
    if (m_seatedCount == 0) {
        // Every seated player has been read, so the hand is closed without waiting for an empty
        // line in the file. The count goes to -1 so that a further line does not do this again.
        pushLine("\n\n", false);
        m_seatedCount = -1;
    }
}

// Looks behind each point for a seated name followed by " wins " or " shows [". In "... a pair of
// Kings.Bob wins $27.36" it returns the place of "Bob". The point inside an amount does not match,
// since no such name follows it. The result is -1 when nothing is glued.
int PartyHandHistory::gluedSummaryLine(const wxString& line) const
{
    for (int dot = wxFind(line, "."); dot >= 0; dot = wxFind(line, ".", dot + 1)) {
        const wxString next = line.Mid(dot + 1);
        const wxString& player = startsWithPlayer(next);
        if (!player.empty() &&
            (vlxStartsWithAt(next, player.length(), " wins ") || vlxStartsWithAt(next, player.length(), " shows [")))
            return dot + 1;
    }
    return -1;
}

void PartyHandHistory::bracketSummary(wxString& line)
{
    // The client at times leaves out the line end between two summary lines
    // ("... a pair of Kings.Bob wins $27.36 USD ..."): each is read on its
    // own, so that every winner gets the amount of his own line.
    const int glued = gluedSummaryLine(line);
    if (glued > 0) {
        wxString first = line.Left(glued);
        wxString next = line.Mid(glued);
        bracketSummary(first);
        // The first half may have ended or refused the hand; the second is read only if the hand
        // is still open. More than two glued lines are split in turn by the same call.
        if (m_section == Section::Summary && !m_handNumber.empty())
            bracketSummary(next);
        return;
    }
    const wxString& player = startsWithPlayer(line);
    // The verbs are looked for after the name, so a player whose name holds " wins " or " shows "
    // is not mistaken for his own action.
    const wxString rest = player.empty() ? line : vlxAfter(line, player);
    if (!player.empty() && vlxContains(rest, " wins ")) {
        if (!playerValid(player, true))
            return;
        wxString text;
        if (vlxContains(rest, " wins Lo ")) {
            text = vlxBetween(rest, " wins Lo (", ")");
        } else {
            // The amount may be written with its thousands apart ("1 500
            // chips"): the digit groups after the first join it.
            text = vlxAfter(rest, " wins ");
            if (vlxEquals(vlxBefore(text, " "), "$"))
                text = vlxAfter(rest, " wins $ ");
        }
        text = vlxTrimmed(wxReplace(text, " chips", ""));
        // "1 500 chips from the main pot" has lost " chips" by now and comes out as "1500"; the
        // words behind the amount fall away as well.
        text = joinDigitGroups(text);
        ++m_winnerCount;
        onWinner(player, money(text), true);
        return;
    }
    if (!player.empty() && vlxContains(line, " [") &&
        (vlxContains(rest, " shows ") || vlxContains(rest, " doesn't show "))) {
        if (!playerValid(player, true))
            return;
        const Array<wxString> cards = extractCards(line);
        if (cards.getSize() == 0) {
            fail("Unable to locate player cards");
            return;
        }
        // The last argument is true for cards the player did not show.
        onShowdown(player, cards, !vlxContains(rest, " shows "));
        return;
    }
    if (vlxContains(rest, " finished in ")) {
        finishLine(line);
        return;
    }
    if (vlxStartsWith(line, "Congratulations, ")) {
        const wxString name = vlxBetween(line, ", ", "! You");
        if (!playerValid(name, true))
            return;
        wxString text = vlxAfter(line, " won ");
        if (vlxEndsWith(text, "."))
            text.RemoveLast();
        // The line is written to the winner, so the place is 1.
        onTnySumPlace(name, 1, money(text), false);
        return;
    }
    if (nextHandInSummary(line))
        return;
    verifyLine(line);
}

void PartyHandHistory::finishLine(const wxString& line)
{
    wxString player = vlxBetween(line, "Player ", " finished");
    if (player.empty())
        player = vlxBetween(line, "", " finished");
    if (!playerValid(player, false))
        return;
    wxString placeText = vlxBetween(line, " in ", " place");
    if (placeText.empty())
        placeText = vlxBetween(line, " in ", ".");
    const int place = tnyGetPlace(placeText);
    wxString won = vlxAfter(line, " received ");
    // Where the prize is followed by an amount in parentheses, that amount is the one taken.
    if (vlxContains(won, "(") && vlxContains(won, ")"))
        won = vlxBetween(won, "(", ")");
    if (won.empty())
        won = vlxAfter(line, " and won ");
    if (vlxEndsWith(won, "."))
        won.RemoveLast();
    onTnySumPlace(player, place, money(won), false);
    // The seat is cleared after the place has been reported, so a player who is out is not counted
    // among the winners below.
    const int seat = seatOf(player);
    if (seat >= 0)
        m_seatNames.access(seat).clear();
    if (m_sitAndGoKind == 3) {
        int seats = wxGetAsInt(vlxBetween(m_tableName, " Qualifier ", " Seat"), 10, 0);
        if (seats == 0)
            seats = wxGetAsInt(vlxBetween(m_tableName, " Qualifier Extra", " Seat"), 10, 0);
        // The table's name tells how many seats are won. With 2 seats, third place leaves two
        // players, and each of them is entered in first place with no money.
        if (seats > 0 && place <= seats + 1)
            processTnyDefaultWinners(player, 0.0);
    }
}

// Accepts the words up to "tenth" or plain digits. Anything else gives 0, so 0 means that the
// place is not known.
int PartyHandHistory::tnyGetPlace(const wxString& text)
{
    static const char* const words[] = {"first", "second",  "third",  "fourth", "fifth",
                                        "sixth", "seventh", "eighth", "ninth",  "tenth"};
    for (int i = 0; i < 10; ++i)
        if (vlxEquals(text, words[i]))
            return i + 1;
    return vlxIsSignedDigits(text) && !text.empty() ? wxGetAsInt(text, 10, 0) : 0;
}

// Reads the "key: value" lines of a transcript. The line "You finished" may hold a colon as well,
// so it is kept out of that branch. The buy-in is also stored in m_tourneyBuyin, from which the
// winnings of some tournament kinds are worked out.
void PartyHandHistory::processTnySumInfo(wxString& line)
{
    if (vlxContains(line, ":") && !vlxContains(line, "You finished")) {
        const wxString key = vlxTrimmed(line.BeforeFirst(':'));
        const wxString value = vlxTrimmed(line.AfterFirst(':'));
        if (vlxEquals(key, "Played on"))
            m_summaryDate = value;
        else if (vlxEquals(key, "On Table"))
            m_summaryTable = value;
        else if (vlxEquals(key, "Buy-In")) {
            m_summaryBuyin = m_tourneyBuyin = money(value);
            m_summaryBuyinText = value;
        }
        else if (vlxEquals(key, "Fee"))
            m_summaryFee = money(value);
        return;
    }
    if (vlxContains(line, " place - ")) {
        // This line is already the first result, so it is read at once and not just used to change
        // the section.
        m_section = Section::TnySumPlace;
        processTnySumPlace(line);
        return;
    }
    if (vlxContains(line, " position ")) {
        // The line gives the place but not the player. It stays pending until the list of results
        // holds the same place, or until dealtTo learns the name.
        m_heroPlacePending = true;
        wxString text = vlxAfter(line, " position ");
        if (vlxContains(text, ":"))
            text = line.AfterFirst(':');
        text = vlxTrimmed(text);
        m_heroPlace = vlxIsSignedDigits(text) && !text.empty() ? wxGetAsInt(text, 10, 0) : 0;
    }
}

void PartyHandHistory::processTnySumPlace(const wxString& line)
{
    // A new transcript begins: the empty line sends the results collected so far, and the header
    // is then read again as a fresh start.
    if (line.Contains(m_dialect.transcriptHeaderMark)) {
        pushLine("", false);
        pushLine(line, false);
        return;
    }
    wxString placeText, player, won;
    if (vlxContains(line, " place - ")) {
        // "1st place - Bob - $50" gives the place text "1st", the player "Bob" and the prize after
        // the last dash. The two letters of the ending are cut off below, which leaves "1".
        placeText = vlxBefore(line, " place");
        player = vlxBetween(line, " - ", " - ");
        won = line.AfterLast('-');
        if (!playerValid(player, false))
            return;
        placeText = placeText.Left(placeText.length() >= 2 ? placeText.length() - 2 : 0);
    } else if (vlxContains(line, " finished in ")) {
        placeText = vlxBetween(line, " in ", " place");
        // The whole name: it may hold blanks.
        player = vlxBefore(line, " finished in ");
        if (!playerValid(player, false))
            return;
        won = vlxAfter(line, " and won ");
        if (vlxEndsWith(won, "."))
            won.RemoveLast();
    } else {
        return;
    }
    // Large fields write the place with a comma: "1,204" is read as 1204. A place that is not a
    // number becomes 0.
    placeText = vlxTrimmed(wxReplace(placeText, ",", ""));
    const int place = vlxIsSignedDigits(placeText) && !placeText.empty() ? wxGetAsInt(placeText, 10, 0) : 0;
    const double winnings = money(vlxTrimmed(won));
    const std::wstring key = player.ToStdWstring();
    // In such a dialect the first result for a name counts and later ones are dropped.
    // m_finishSeen is emptied when a new transcript begins.
    if (m_dialect.uniqueFinishers) {
        if (m_finishSeen.count(key))
            return;
        m_finishSeen[key] = place;
    }
    // The three lists belong together by index, so they grow and are emptied at the same time.
    // Nothing is reported until flushPlaces or processTableInfo sends them.
    m_finishNames.append(player);
    m_finishPlaces.append(place);
    m_finishWinnings.append(winnings);
    if (m_heroPlacePending && m_heroPlace == place)
        m_heroPlacePending = false;
}

// Enters the players still seated, apart from the one named, as joint winners. Each is written as
// a result line and read by processTnySumPlace, so the rule against double finishers holds for
// them too. An amount of 20 gives "Bob finished in 1 place and won 20.00."
void PartyHandHistory::processTnyDefaultWinners(const wxString& name, double amount)
{
    for (int i = 0; i < 10; ++i) {
        const wxString& seated = m_seatNames.access(i);
        if (!seated.empty() && seated != name)
            processTnySumPlace(wxString::Format("%s finished in 1 place and won %.2f.", seated, amount));
    }
}

// Each winner gets twice the buy-in: 20 for a buy-in of 10.
void PartyHandHistory::processTnyDONWinners(const wxString& name)
{
    processTnyDefaultWinners(name, 2 * m_tourneyBuyin);
}

// Sends the results in the order they were read and empties the lists, so calling it again sends
// nothing. The summary or the hand they belong to must still be open.
void PartyHandHistory::flushPlaces()
{
    for (int i = 0; i < m_finishNames.getSize(); ++i)
        onTnySumPlace(m_finishNames.access(i), m_finishPlaces.access(i), m_finishWinnings.access(i), false);
    m_finishNames = Array<wxString>();
    m_finishPlaces = Array<int>();
    m_finishWinnings = Array<double>();
}
