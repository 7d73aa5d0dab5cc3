/*
 * Reads Betfair hand histories line by line and reports hands, actions and tournament results
 * through the callbacks of PartyHandHistory. nextLine gives each line either to a mode that holds
 * lines back or to dispatch, and m_section records how far the hand has come. A header and a game
 * line open a hand, a table line completes its description, and an empty line closes it in
 * endHand. Lines put back with pushLine are read again through the same path, which is how blocks
 * are reordered and hands closed early. The fields set by the game line, such as blinds and
 * buy-in, are used later by the finish lines.
 */
#include "Sites/Betfair/BetfairHandHistory.h"

#include "Foundation/DateUtil.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"
#include "Tournaments/TourneyDetect.h"

#include <cmath>

namespace {

const wxString kHeader = "***** Betfair Poker Hand History ";
const wxString kUnexpectedEnd = "Encountered unexpected end of hand history.";
// How the last line of a hand ends.
const wxString kEndMark = " ends  ************";

} // namespace

// Called while the base class is still to be built, so it uses no state of the object.
PartyHandHistory::Dialect BetfairHandHistory::dialect()
{
    Dialect d;
    d.headerMark = kHeader;
    d.headerText = kHeader;
    d.transcriptHeaderMark = kHeader;
    d.siteLabel = "Betfair";
    d.handBeginFlags = 0;
    d.actionBeginFlags = 0x1800;
    d.usSummerTime = false;
    d.keepPostedBlinds = true;
    d.uniqueFinishers = false;
    d.tourneyInfoAtGameLine = true;
    d.allInLineBefore = true;
    d.callAboveBlindRaises = true;
    return d;
}

namespace {

// Counts the characters after the first point: "0.50" gives true, "0.5" and "1" give false.
bool hasTwoDecimals(const wxString& text)
{
    const int dot = wxFind(text, ".");
    return dot >= 0 && static_cast<int>(text.length()) - dot - 1 == 2;
}

// Text that is not a whole number gives 0, which finishLine takes as no paid places.
int wholeNumber(const wxString& text)
{
    const wxString t = vlxTrimmed(text);
    return vlxIsSignedDigits(t) && !t.empty() ? wxGetAsInt(t, 10, 0) : 0;
}

} // namespace

BetfairHandHistory::BetfairHandHistory() : PartyHandHistory("BetfairHandHistory", "Betfair", 1400, dialect())
{
}

bool BetfairHandHistory::supportsHistory(wxString, wxString headText, bool& out)
{
    // On a match the out flag is left as the caller set it; only a refusal writes it.
    if (wxFindIgnoreCase(headText, "***** Betfair Poker Hand History") >= 0)
        return true;
    out = false;
    return false;
}

std::vector<std::string> BetfairHandHistory::headMarks(const wxString&) const
{
    return {"***** Betfair Poker Hand History"};
}

void BetfairHandHistory::reset()
{
    m_handNumber.clear();
    m_section = Section::GameInfo;
    m_tourneyHand = false;
}

// ---------------------------------------------------------------------------
// Line dispatch and the hold modes
// ---------------------------------------------------------------------------

void BetfairHandHistory::nextLine(const wxString& given)
{
    wxString line = given;
    // Keeps the first ten lines at most. The tournament name and the held start of a hand are
    // taken from them.
    if (m_handLines.getSize() <= 9)
        m_handLines.append(line);
    // Tested ahead of the hold modes, so that this line is reported and not gathered into held
    // text.
    if (vlxContains(line, "Connection Lost ")) {
        onError("Hand history missing due to a lost connection");
        return;
    }
    // An empty line ends the hand in the hold modes too. endHand passes a prune to endPrune and
    // switches off the other modes itself.
    if (line.empty()) {
        endHand();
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
    if (m_reversing) {
        reversePreflop(line);
        return;
    }
    // Lines are gathered up to and including the next one that starts with "***** ". The empty
    // line put back then leads endHand to endPrune.
    if (m_pruneSeats) {
        m_heldText += line + "\n";
        if (vlxStartsWith(line, "***** "))
            pushLine("", false);
        return;
    }
    // readBracketLine sets this flag when a game line has no date. The joined text goes through
    // dispatch once more, and a date still missing then fails the hand.
    if (m_joinNextLine)
        line = m_previousLine + "  " + line;
    // The summary begins inside a hand only: between hands the line that
    // ended a summary (put back behind the empty line that closed it) would
    // open another one, for ever.
    if (m_section >= Section::Seats && m_section <= Section::River &&
        (vlxStartsWith(line, "** Hand Conclusion") || vlxContains(line, " wins ")))
        m_section = Section::Summary;
    dispatch(line);
    // A game line waiting for the rest of its date is recorded once joined.
    if (!m_joinNextLine)
        onLine(line);
    m_previousLine = line;
    // The summary's last line, "************  Game <no> ends  ************",
    // ends the hand as the empty line after it would: a hand followed live
    // is stored once the client wrote its end, however long the empty line
    // takes to come.
    if (m_section == Section::Summary && vlxEndsWith(line, kEndMark))
        pushLine(wxString(), true);
}

// Reports the head of a tournament summary from the transcript fields. It neither clears them nor
// closes the summary: endHand and processTableInfo flush the places and reset what they need
// afterwards.
void BetfairHandHistory::reportTranscript()
{
    onTnySumBegin(m_tourneyNumber, false, false);
    onTnySumCurrency(m_summaryBuyinText);
    onTnySumBuyin(m_summaryBuyin, m_summaryFee);
    // A transcript date that does not read gives no start time.
    const wxDateTime when = wxParseDate(m_summaryDate, true);
    if (when.IsValid())
        onTnySumWhen(when, when);
}

void BetfairHandHistory::endHand()
{
    if (m_pruneSeats) {
        endPrune();
        return;
    }
    switch (m_section) {
    case Section::TnySumInfo:
    case Section::TnySumPlace:
        // Without a tournament number there is nothing to attach the places to, so the text is
        // passed over. The number is cleared after reporting, which keeps a second empty line from
        // reporting again.
        if (!m_tourneyNumber.empty()) {
            reportTranscript();
            if (m_sitAndGoKind != 0)
                onTnySumTableTypeInfo(1, 10, "N", TourneyDetect::TFLAG_SNG);
            flushPlaces();
            m_tourneyNumber.clear();
            m_summaryBuyin = 0;
            onTnySumEnd();
        }
        m_handNumber.clear();
        m_section = Section::GameInfo;
        break;
    case Section::Summary:
        onHandEnd(m_pot, m_rake, true);
        m_handNumber.clear();
        // With names in m_finishNames, the section becomes TnySumPlace, so that a further empty
        // line takes the branch above and flushes the places.
        m_section = m_finishNames.getSize() > 0 ? Section::TnySumPlace : Section::GameInfo;
        break;
    // Further empty lines between hands change nothing.
    case Section::GameInfo:
        break;
    // In any other section, such as Seats, the text stopped before its summary.
    default:
        fail(kUnexpectedEnd);
        break;
    }
    m_waitForBlinds = false;
    m_placingPlayer = false;
    m_reversing = false;
}

// Turns a preflop listed last action first into playing order. Each line goes in front of those
// held, so C, B, A become A, B, C. The first "**" or show line ends the block; it is added behind
// the actions and all of it is put back with the mode switched off.
void BetfairHandHistory::reversePreflop(const wxString& line)
{
    if (vlxStartsWith(line, "**") || vlxContains(line, " does not show ") || vlxContains(line, " shows ")) {
        m_heldText += line;
        pushLine(m_heldText, false);
        m_heldText.clear();
        m_reversing = false;
        return;
    }
    m_heldText = line + "\n" + m_heldText;
}

// Returns true when the caller should go on reading the line, false when it was skipped or fully
// dealt with here.
bool BetfairHandHistory::verifyLine(wxString& line)
{
    if (vlxStartsWith(line, ">"))
        return false;
    // Skips lines such as "Bob: nice hand". A line starting with "** " may hold ": " and is kept.
    if (vlxContains(line, ": ") && !vlxStartsWith(line, "** "))
        return false;
    if (vlxEquals(line, "Connection Lost due to some reason")) {
        fail("Connection Lost. Game #" + m_handNumber + ". Request this hand manually.");
        return false;
    }
    if (vlxEquals(line, "Table Closed")) {
        if (m_winnerCount < 1) {
            // The hand never ended: it is left out, and said so.
            onWarning("The table closed before the hand ended (Hand #" + m_handNumber + ")");
            m_handNumber.clear();
            m_section = Section::GameInfo;
            return false;
        }
        // The hand has a winner, so the empty line put back lets endHand close it.
        pushLine("", false);
    }
    // Outside the summary, lines that show cards still go to processSummary at once. The " ["
    // makes sure that cards follow the verb.
    if (!m_gameTableForm && m_section != Section::Summary &&
        (vlxContains(line, " does not show cards") ||
         ((vlxContains(line, " shows ") || vlxContains(line, " show ") || vlxContains(line, " mucks ")) &&
          vlxContains(line, " [")))) {
        processSummary(line);
        return false;
    }
    if (vlxEquals(line, "Hand cancelled")) {
        onWarning("Encountered cancelled hand history.");
        // With no hand number and the section back at GameInfo, the remaining lines of the
        // cancelled hand raise no errors.
        m_handNumber.clear();
        m_section = Section::GameInfo;
        return false;
    }
    // A new header inside a hand means that the hand before broke off. The header is put back to
    // open the next hand, and the held lines are emptied so that none of the old hand gets into
    // it.
    if (line.StartsWith(kHeader) || vlxStartsWith(line, "#Game No ") || vlxStartsWith(line, "Game #<")) {
        fail(kUnexpectedEnd);
        m_handLines = Array<wxString>();
        pushLine(line, false);
        return false;
    }
    if (vlxEndsWith(line, kEndMark)) {
        onActionEnd();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Game header and table line
// ---------------------------------------------------------------------------

wxString BetfairHandHistory::heldLinesButLast() const
{
    // The last held line is normally the one being read, since nextLine appends it before
    // dispatching. Callers add the current line themselves, often in a changed form.
    wxString text;
    for (int i = 0; i + 1 < m_handLines.getSize(); ++i)
        text += m_handLines.access(i) + "\n";
    return text;
}

void BetfairHandHistory::processGameInfo(wxString& line)
{
    if (vlxEquals(line, "Summary")) {
        m_sitAndGoKind = 0;
        m_section = Section::TnySumInfo;
        processTnySumInfo(line);
        return;
    }
    if (vlxContains(line, " Texas Hold'em ") || vlxContains(line, " Omaha "))
        processTableInfo(line);
    // A tournament's game line leaves the section at GameInfo, so the lines after it arrive here.
    // One gives the number, as "Turbo #123" gives "123", and the one with "(Real Money)" begins
    // the hand.
    if (m_tourneyHand && !m_handNumber.empty()) {
        if (m_tourneyNumber.empty() && (vlxContains(line, " #") || vlxContains(line, " NLH#") ||
                                        vlxContains(line, "Freeroll#") || vlxContains(line, " *#")))
            m_tourneyNumber = line.AfterLast('#');
        if (!m_tourneyNumber.empty() && vlxContains(line, "(Real Money)")) {
            onHandBegin(m_handNumber, m_handTime, 0);
            // The header and the game line are entries 0 and 1, so the line that follows them is
            // entry 2.
            const wxString third = m_handLines.getSize() > 2 ? m_handLines.access(2) : wxString();
            m_tableName = third + " (" + vlxAfter(vlxBetween(line, " ", "(Real Money)"), " ") + ")";
            line = heldLinesButLast() + line;
            handInfo();
            m_section = Section::Seats;
            return;
        }
        // The lines between a tournament's game line and its table name the
        // tournament; none of them is a line of another kind.
        if (!vlxContains(line, "Hold'em") && !vlxContains(line, "Omaha"))
            return;
    }
    if (vlxStartsWith(line, "You requested a transcript of Tournament")) {
        // "Tournament # 123." gives "123".
        m_tourneyNumber = vlxTrimmed(vlxBetween(line, "# ", "."));
        return;
    }
    if (vlxContains(line, " finished in ")) {
        processTnySumPlace(line);
        return;
    }
    if (line.StartsWith(kHeader)) {
        betfairHeader(line);
        // The header stays in m_handLines and is put in front of the game line later, so it must
        // not be passed on here as well.
        line.clear();
        return;
    }
    if (isGameTableForm(line)) {
        readGameTable(line);
        return;
    }
    if (!vlxContains(line, "Hold'em") && !vlxContains(line, "Omaha")) {
        if (line.Lower().Contains(" stud ")) {
            onWarning("Unrecognized game type: " + line);
            m_handNumber.clear();
            m_section = Section::GameInfo;
        } else if (!m_handNumber.empty() && !vlxContains(line, "the table") && !vlxContains(line, ": ") &&
                   !vlxContains(line, " to re-buy in ")) {
            // An unknown line is an error only while a hand number is set; between hands, or after
            // a dropped hand, it is ignored.
            fail("Unexpected line encountered in hand history: " + line);
        }
        return;
    }
    readBracketLine(line);
}

void BetfairHandHistory::betfairHeader(const wxString& line)
{
    handHeader(line);
    // Two header forms are read: "Game 123 *****" and, without the word "Game", "History 123
    // *****". Both give "123".
    m_handNumber = vlxBetween(line, "Game ", " *****");
    if (m_handNumber.empty())
        m_handNumber = vlxBetween(line, "History ", " ****");
    m_tourneyHand = false;
    m_preflopActions = 0;
    m_smallBlindPosts = 0;
    m_bigBlindPosts = 0;
    // Below every real value, which counts seats from 1, so a hand without a big blind is never
    // reversed in processPreflop.
    m_bigBlindSeat = -1;
    m_handLines = Array<wxString>();
    m_handLines.append(line);
}

// Reads the game line of the bracket form: game, limit or buy-in, blinds and date. A cash line
// begins the hand at once; a tournament line only fills the fields and leaves the start to
// processGameInfo, which still needs the number and table name.
void BetfairHandHistory::readBracketLine(wxString& line)
{
    if (headerMissing(line) || !handNumberReads())
        return;
    m_amountStart = "[";
    m_amountEnd = "]";
    m_tourneyHand = vlxContains(line, " Buy-in ");
    const bool tournament = m_tourneyHand;
    m_game = vlxContains(line, "Omaha") ? "Omaha" : "Holdem";
    m_tableType = tournament ? "Tournament" : "Cash";
    // For a cash line this text starts after the first blank, so a leading "NL " is not in it and
    // the kind added to the limit there is not added a second time below.
    const wxString g = tournament ? vlxBetween(line, "", " - ") : vlxBetween(line, " ", " - ");

    // "Sunday, October 18, 20:00:00 GMT 2009" -> "October 18,2009 20:00:00 GMT";
    // a tournament line has one more ", " before its date.
    wxString a = vlxAfter(line, ", ");
    if (tournament)
        a = vlxAfter(a, ", ");
    const wxString d = bracketDate(a);
    // The first miss asks nextLine to join the following line, the second one gives up. The flag
    // is cleared before failing, so the next hand starts unjoined.
    if (d.empty()) {
        if (m_joinNextLine) {
            m_joinNextLine = false;
            fail("Invalid line encountered: " + line);
        } else {
            m_joinNextLine = true;
        }
        return;
    }
    if (!readHandTime(d)) {
        m_joinNextLine = false;
        fail("Invalid date specified in hand history");
        return;
    }

    if (!tournament) {
        // The limit is read up to the first blank, so "$ 1/$ 2" must first become "$1/$2".
        if (vlxStartsWith(line, "$ "))
            line = "$" + line.Mid(2);
        line = wxReplace(line, "/$ ", "/$");
        m_limit = vlxStartsWith(line, "$") ? vlxBetween(line, "", " ") : vlxBetween(line, " ", " ");
        if (!vlxContains(m_limit, "/")) {
            // One amount, the table's buy-in: its hundredth is the blind.
            double stake = convertCurrencyToDollars(m_limit);
            // A table of 25 gives "$0.25", but one of 5 is counted as 4 and gives "$0.04", not
            // "$0.05".
            if (int(stake) == 5)
                stake = 4;
            m_limit = wxString::Format("$%.2f", stake / 100);
        } else {
            wxString small = vlxBefore(m_limit, "/");
            wxString big = vlxAfter(m_limit, "/");
            // Both blinds get two decimals when the small one has a point: "$0.5/$1" becomes
            // "$0.50/$1.00", and removing ".00" below leaves "$0.50/$1".
            if (vlxContains(small, ".")) {
                if (!vlxContains(big, "."))
                    big += ".00";
                else if (!hasTwoDecimals(big))
                    big += "0";
                if (!hasTwoDecimals(small))
                    small += "0";
            }
            // Checked before the kind is added, so "NL $0/$0" is refused too.
            if (convertCurrencyToDollars(small) < 0.001 && convertCurrencyToDollars(big) < 0.001)
                m_limit = "$0";
            else if (vlxStartsWith(line, "NL "))
                m_limit = big + " NL";
            else if (vlxStartsWith(line, "PL "))
                m_limit = big + " PL";
            else
                m_limit = small + "/" + big;
        }
        if (vlxEquals(m_limit, "$0") || vlxEquals(m_limit, "$0/$0") || vlxEquals(m_limit, "$0.00")) {
            m_joinNextLine = false;
            fail("Invalid limit/blind information in hand");
            return;
        }
        m_limit = wxReplace(wxReplace(m_limit, ".00", ""), "$.", "$0.");
    } else {
        m_tourneyNumber.clear();
        const wxString buyinText = vlxBetween(line, " $", " Buy");
        const wxString feeText = vlxBetween(line, " + ", " ");
        wxString stakes = vlxBetween(line, "Blinds(", ")");
        // Text in "Blinds(...)" is used up to its last dash, so "50/100-10" gives "50/100".
        // Without a dash it is emptied, and the marks below are tried in turn until one gives
        // text.
        stakes = wxFindReverse(stakes, "-") < 0 ? wxString() : stakes.Left(wxFindReverse(stakes, "-"));
        for (const auto& marks : {std::pair<const char*, const char*>{"Stakes(", ")"},
                                  {"Blinds (", ")"},
                                  {"Stakes (", ")"},
                                  {"-", "-Antes("}})
            if (stakes.empty())
                stakes = vlxBetween(line, marks.first, marks.second);
        m_tourneySmallBlind = money(vlxBefore(stakes, "/"));
        m_tourneyBigBlind = money(vlxAfter(stakes, "/"));
        stakes = wxString::Format("%s/%s", wxFormatNumber(m_tourneySmallBlind, 0, true),
                                  wxFormatNumber(m_tourneyBigBlind, 0, true));
        if (vlxContains(line, "Stakes")) {
            // Stakes are bet sizes: the lower one is the big blind and half of it the small blind.
            // "30/60" gives blinds 15 and 30; "15/30" gives 10 and 15, as 15 is not split into
            // 7.50.
            m_tourneyBigBlind = m_tourneySmallBlind;
            m_tourneySmallBlind = int(m_tourneyBigBlind) == 15 ? 10 : m_tourneyBigBlind / 2;
        }
        // The buy-in and fee the lobby sells: the total's leading digit is
        // the buy-in (22 -> 20 + 2), small totals by the table of prices.
        const double total = money(buyinText) + money(feeText);
        double buyin = 0, fee = 0;
        if (total < 10) {
            // A total of 6 gives 5 + 1, 3 gives 2 + 1, and 1 gives 0.80 + 0.20. Other totals below
            // 10 keep the buy-in as written.
            if (std::fabs(total - 6) < 0.001) {
                buyin = 5;
                fee = 1;
            } else if (std::fabs(total - 3) < 0.001) {
                buyin = 2;
                fee = 1;
            } else if (std::fabs(total - 1) < 0.001) {
                buyin = 0.80;
                fee = 0.20;
            } else if (!buyinText.empty()) {
                buyin = money(buyinText);
                fee = std::max(0.0, total - buyin);
            }
        } else {
            // Rounding comes first: 10.99 becomes "11", then "10", and leaves a fee of 0.99. A
            // total of 99.60 rounds up to 100, where the lower bound keeps the fee at 0.
            wxString rounded = wxString::Format("%.0f", total);
            for (size_t i = 1; i < rounded.length(); ++i)
                rounded[i] = '0';
            buyin = money(rounded);
            fee = std::max(0.0, total - buyin);
        }
        // A buy-in of 20 + 2 at 1,000/2,000 gives "$20+$2|1000/2000".
        m_limit = wxReplace(wxString::Format("$%.2f+$%.2f|", buyin, fee) + wxReplace(stakes, ",", ""), ".00", "");
        m_tourneyBuyin = buyin;
    }

    if (vlxContains(g, "NL ")) {
        m_limit += " NL";
    } else if (vlxContains(g, "PL ")) {
        m_limit += " PL";
    } else if (tournament && !vlxContains(line, "Stakes")) {
        // With neither "NL " nor "PL " the amounts are bet sizes here too, so both are halved:
        // 30/60 gives blinds 15 and 30, and 15 again becomes 10. Lines with "Stakes" were
        // converted above and must not be halved twice.
        m_tourneyBigBlind /= 2;
        m_tourneySmallBlind = int(m_tourneySmallBlind) == 15 ? 10 : m_tourneySmallBlind / 2;
    }
    m_limit = wxReplace(m_limit, "$.", "$0.");
    if (vlxEquals(m_game, "Omaha"))
        m_limit += vlxContains(g, "Hi-Lo") ? " Hi/Lo" : " Hi";
    m_joinNextLine = false;
    // The cash hand passes on its held header together with the game line. A tournament hand does
    // the same in processGameInfo once its table line is there.
    if (!tournament) {
        line = heldLinesButLast() + line;
        onHandBegin(m_handNumber, m_handTime, 0);
        m_section = Section::TableInfo;
    }
}

void BetfairHandHistory::processTableInfo(wxString& line)
{
    if (vlxContains(line, " Game Table ")) {
        if (m_sitAndGoKind == 0 && !m_tourneyNumber.empty() && vlxContains(line, "STT Tournament"))
            m_sitAndGoKind = 1;
        return;
    }
    if (!vlxStartsWith(line, "Table ")) {
        verifyLine(line);
        return;
    }
    // A transcript read before this tournament's first hand.
    if (!m_tourneyNumber.empty() && m_summaryBuyin >= 0.001) {
        reportTranscript();
        flushPlaces();
        m_summaryBuyin = 0;
        m_summaryFee = 0;
    }
    // Clearing the number and going back to GameInfo drops the hand, so its remaining lines are
    // ignored until a new header.
    if (!vlxContains(line, "(Real Money)")) {
        onWarning("Play money hands are not supported.");
        m_handNumber.clear();
        m_section = Section::GameInfo;
        return;
    }
    wxString name = vlxBetween(line, "Table ", " (Real");
    if (m_gameTableForm)
        onSeatButton(wxGetAsInt(vlxBetween(line, "-- Seat ", " is"), 10, 0));
    const int max = wxFind(name, "-max");
    if (max >= 1) {
        // "Death 1 6-max": the size goes to the limit, "(6 max)"; nine
        // seats are the default and carry no mark.
        const wxString size = name.Mid(max - 1, 5);
        m_limit += " (" + size + ")";
        m_limit = wxReplace(wxReplace(m_limit, "-max", " max"), " (9 max)", "");
        name = vlxTrimmed(wxReplace(name, size, ""));
    }
    // "Speed 12" becomes "Speed #12"; a name that already has the "#" is left alone.
    for (const char* prefix : {"Jackpot ", "Speed "}) {
        const wxString p(prefix);
        if (name.StartsWith(p) && !name.StartsWith(p + "#"))
            name = wxReplace(name, p, p + "#");
    }
    if (vlxStartsWith(name, "Double or Nothing") || vlxStartsWith(name, "Table Double or Nothing"))
        m_sitAndGoKind = 2;
    m_limit = wxReplace(m_limit, " (No DP)", "");
    m_tableName = name;
    // Comes after the last change to the limit and the table name, so that the hand is described
    // with their final values.
    handInfo();
    m_section = Section::Seats;
    m_noBigBlind = m_noSmallBlind = false;
}

// ---------------------------------------------------------------------------
// Posts and the preflop
// ---------------------------------------------------------------------------

void BetfairHandHistory::postLine(wxString& line)
{
    const wxString kind = vlxBetween(vlxAfter(line, "posts "), "", " ").Lower();
    // A word at the very end of the line has no blank after it, so the rest of the line is taken
    // instead: "posts big" gives "big".
    const wxString word = kind.empty() ? vlxAfter(line, "posts ").Lower() : kind;
    wxString name = vlxBefore(line, " posts");
    name.Trim(false);
    const int seat = seatOf(name);
    // A poster without a known seat is handed to startPlacing before any amount is reported or
    // counted.
    if (seat < 0) {
        startPlacing(name, line);
        return;
    }
    const double amount = money(wxGetBetween(line, m_amountStart, m_amountEnd));
    if (vlxEquals(word, "ante")) {
        onAntePost(name, amount);
        // The ante is taken off the stack here and leaves before the post count, so it never
        // counts as a blind.
        m_seatStacks.access(seat) -= amount;
        return;
    }
    ++m_postCount;
    // The first small and the first big blind are the hand's blinds; any
    // later post is dead money.
    if (m_bigBlindPosts > 0 && vlxEquals(word, "big")) {
        onBlindPostDead(name, amount);
        ++m_bigBlindPosts;
    } else if (m_smallBlindPosts > 0 && vlxEquals(word, "small")) {
        onBlindPostDead(name, amount);
    } else if (vlxEquals(word, "small")) {
        m_postedSmallBlind = amount;
        onBlindPostSmall(name, amount);
        ++m_smallBlindPosts;
    } else if (!vlxEquals(word, "big")) {
        onBlindPostDead(name, amount);
    } else {
        m_postedBigBlind = amount;
        onBlindPostBig(name, amount);
        ++m_bigBlindPosts;
        // Stored counting from 1, while seatOf counts from 0; processPreflop subtracts 1 again.
        m_bigBlindSeat = seat + 1;
    }
}

void BetfairHandHistory::processPreflop(wxString& line)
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
    siteactions::parsed_action act;
    if (!parseAction(line, act))
        return;
    ++m_preflopActions;
    // Some hands list the preflop last action first, which shows as the big
    // blind acting first: the block is held and read again in order.
    if (m_preflopActions == 1 && m_bigBlindSeat >= 1 && m_bigBlindSeat <= 10 &&
        seatOf(act.player) == m_bigBlindSeat - 1) {
        m_reversing = true;
        pushLine(line, true);
        // The line was put back and will be read again, so it is emptied here.
        line.clear();
        return;
    }
    onPreflopAction(act.player, act.action, act.amount, act.allIn, -1);
}

// ---------------------------------------------------------------------------
// Bracket summary and finish lines
// ---------------------------------------------------------------------------

void BetfairHandHistory::bracketSummary(wxString& line)
{
    if (vlxContains(line, " wins ")) {
        const wxString player = vlxBefore(line, " wins ");
        wxString text;
        if (vlxContains(line, " wins Lo ")) {
            text = vlxBetween(line, " wins Lo (", ")");
        } else {
            // "Bob wins $5 from the pot" gives "$5". An amount at the end of the line is taken as
            // the rest of it, and "$ 5" with a blank first gives only "$", so the next word is
            // read.
            text = vlxBetween(line, " wins ", " ");
            if (text.empty())
                text = vlxAfter(line, " wins ");
            if (vlxEquals(text, "$"))
                text = vlxBetween(line, " wins $ ", " ");
        }
        // verifyLine uses this count to tell a table closed after the hand from one closed during
        // it.
        ++m_winnerCount;
        onWinner(player, money(text), false);
        return;
    }
    // The name is the text before the verb, so "Bob shows [...]" gives "Bob". A line without cards
    // that can be read fails the hand instead of reporting an empty showdown.
    const auto showdown = [&](const wxString& verb, bool mucked) {
        const wxString player = vlxBefore(line, verb);
        const Array<wxString> cards = extractCards(line);
        if (cards.getSize() == 0) {
            fail("Unable to locate player cards");
            return;
        }
        onShowdown(player, cards, mucked);
    };
    if (vlxContains(line, " shows ") && vlxContains(line, " [")) {
        showdown(" shows ", false);
        return;
    }
    if (vlxContains(line, " mucks ") && vlxContains(line, " [")) {
        showdown(" mucks ", false);
        return;
    }
    if (vlxContains(line, " doesn't show [")) {
        showdown(" doesn't show ", true);
        return;
    }
    if (vlxContains(line, " finished in ")) {
        finishLine(line);
        return;
    }
    // What is left may still be a new header or a cancelled hand, which verifyLine handles.
    verifyLine(line);
}

// Reports one finisher and, after second place, the winner too. Name, place and prize each have
// two wordings; the second is tried when the first gives nothing.
void BetfairHandHistory::finishLine(const wxString& line)
{
    wxString player = vlxBetween(line, "Player ", " finished");
    if (player.empty())
        player = vlxBetween(line, "", " finished");
    wxString placeText = vlxBetween(line, " in ", " place");
    if (placeText.empty())
        placeText = vlxBetween(line, " in ", ".");
    const int place = tnyGetPlace(placeText);
    wxString won = vlxAfter(line, " received ");
    if (won.empty())
        won = vlxAfter(line, " and won ");
    if (vlxEndsWith(won, "."))
        won.RemoveLast();
    double winnings = money(vlxTrimmed(won));
    if (m_sitAndGoKind == 2) {
        // Double or Nothing: every paid place doubles the buy-in.
        const int paid = wholeNumber(vlxBetween(m_tableName, "pays", ")"));
        // With "pays 5" in the table name and a buy-in of 10, place 3 is reported as place 1 with
        // 20 when the line names no prize, while place 7 keeps its own number.
        if (place > paid) {
            onTnySumPlace(player, place, winnings, false);
            if (place == 6)
                processTnyDONWinners(player);
        } else {
            if (winnings < 0.001)
                winnings = 2 * m_tourneyBuyin;
            onTnySumPlace(player, 1, winnings, false);
        }
    } else {
        onTnySumPlace(player, place, winnings, false);
    }
    const int seat = seatOf(player);
    // Emptying the seat of a player who is out leaves only the remaining names for the search
    // below.
    if (seat >= 0)
        m_seatNames.access(seat).clear();
    if (place != 2)
        return;
    // Heads-up end: the one left is first, with five buy-ins when the
    // runner-up was paid three.
    for (int i = 0; i < 10; ++i) {
        const wxString& winner = m_seatNames.access(i);
        if (winner.empty() || winner == player)
            continue;
        // With a buy-in of 10, a runner-up paid 30 means 50 for the winner. For any other prize
        // the winner is reported with 0.
        const bool paidThree = std::fabs(winnings - 3 * m_tourneyBuyin) < 0.001;
        onTnySumPlace(winner, 1, paidThree ? 5 * m_tourneyBuyin : 0.0, false);
        return;
    }
}
