/*
 * Reads hands that open with a game line, and tournament summaries, into calls on the hand model.
 * processGameInfo works out number and stakes, and the table line then begins the hand. Posts are
 * buffered until PRE-FLOP, because a later post can change what an earlier one was. If no dealer
 * is known by then, nextLine holds the lines back until one appears and replays them behind it.
 * Streets, showdown and summary follow, and a blank line in the summary ends the hand through
 * endHand.
 */
#include "Sites/OnGame/OnGameHandHistorySqlite.h"

#include "Database/LookupManager.h"
#include "Foundation/DateUtil.h"
#include "Foundation/Log.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"
#include "Sites/OnGame/OnGameHandHistoryP5.h"
#include "Sites/SiteText.h"

#include <cmath>

namespace {

const wxString kUnexpectedEnd = "Encountered unexpected end of hand history.";

using sitetext::between;

double amountOf(const wxString& text)
{
    return convertCurrencyToDollars(text);
}

// Amounts are doubles read from text, so values less than a tenth of a cent apart count as the
// same; a plain comparison could miss a match.
bool equalAmounts(double a, double b)
{
    return std::fabs(a - b) < 0.001;
}

wxString joined(const Array<wxString>& pieces, int from, int to)
{
    wxString out;
    for (int i = from; i < to; ++i)
        out += (i > from ? ", " : "") + pieces.access(i);
    return out;
}

// Lines that start a hand or a tournament summary of either OnGame form.
bool startsAHand(const wxString& line)
{
    return line.StartsWith("Texas Hold'em ") || line.StartsWith("Omaha ") ||
           line.StartsWith("OnGame Tournament Summary") || line.StartsWith("Tournament Results for") ||
           line.StartsWith("***** History for hand");
}

} // namespace

OnGameHandHistorySqlite::OnGameHandHistorySqlite() : HandHistory("OnGameHandHistory", "OnGame", 600), m_seatNames(10)
{
    use5Max6Max(true, false);
}

OnGameHandHistorySqlite::~OnGameHandHistorySqlite() {}

// A hand needs "-$", as in stakes of "$1-$2", together with a hand or round number; a tournament
// summary or a ".db" name is enough by itself. flag is written on refusal alone.
bool OnGameHandHistorySqlite::supportsHistory(wxString fileName, wxString headText, bool& flag)
{
    if (headText.Contains("-$") && (headText.Contains(", hand #") || headText.Contains(", round #")))
        return true;
    if (headText.Contains("OnGame Tournament Summary") || fileName.Lower().EndsWith(".db"))
        return true;
    flag = false;
    return false;
}

std::vector<std::string> OnGameHandHistorySqlite::headMarks(const wxString& fileName) const
{
    // A client database is taken by its name.
    if (fileName.Lower().EndsWith(".db"))
        return {};
    return {", hand #", ", round #", "OnGame Tournament Summary"};
}

void OnGameHandHistorySqlite::reset()
{
    dropHeldHand();
    m_section = Section::BetweenHands;
}

// Reports the held hand as refused instead of losing it silently. m_holding is cleared before the
// report, so a second call does nothing.
void OnGameHandHistorySqlite::dropHeldHand()
{
    if (!m_holding)
        return;
    m_holding = false;
    m_held.clear();
    refuseHand(*this, "No dealer line found before the hand ended.");
    m_handFinished = true;
}

// For the end of the text. A held hand lacks its dealer and is reported as such; otherwise any
// section from Table to Summary is a hand cut short. The range test relies on the order of the
// Section values.
void OnGameHandHistorySqlite::endCutHand()
{
    if (m_holding)
        dropHeldHand();
    else if (m_section >= Section::Table && m_section <= Section::Summary)
        giveUp(kUnexpectedEnd);
}

void OnGameHandHistorySqlite::giveUp(const wxString& text)
{
    refuseHand(*this, text);
    m_handFinished = true;
}

// Strips the words in front of the cards and puts the brackets back, since the P5 method looks for
// them: "[ board cards: 10h, Ad, 2c]" is passed on as "[10h, Ad, 2c]". The left trim comes first,
// or the blank would hide the words.
Array<wxString> OnGameHandHistorySqlite::extractCards(const wxString& text)
{
    const int open = wxFindReverse(text, "[");
    if (open < 0)
        return Array<wxString>();
    const int close = wxFind(text, "]", open);
    wxString inner = text.Mid(open + 1, close < 0 ? wxString::npos : size_t(close - open - 1));
    inner.Trim(false);
    if (inner.StartsWith("board cards: "))
        inner = inner.Mid(13);
    else if (inner.StartsWith("board cards "))
        inner = inner.Mid(12);
    // The cards themselves are written as in the P5 client's text.
    return OnGameHandHistoryP5::extractCards("[" + inner + "]");
}

void OnGameHandHistorySqlite::nextLine(const wxString& given)
{
    wxString line = given;
    m_handFinished = false;
    // Holding starts in processPlayers when PRE-FLOP arrives without a dealer. Lines then pile up
    // in m_held, blank ones too, as a blank line later ends the hand. Once "Dealer: Ann" comes,
    // the text pushed back is that line, then "PRE-FLOP", then the rest in its old order, so the
    // second reading knows the dealer in time.
    if (m_holding) {
        if (startsAHand(line)) {
            // The held hand never got its dealer: refused, and this line
            // starts the next hand.
            dropHeldHand();
            pushLine(line, false);
            return;
        }
        m_held += (line.empty() ? wxString("\n") : line) + "\n";
        if (line.StartsWith("Dealer:")) {
            const wxString all = line + "\n" + m_held;
            pushLine(all.Left(all.length() - 1), false);
            m_holding = false;
            m_held.clear();
            // Anything but -1 will do: if the dealer's name matches no seat, processPlayers leaves
            // this value alone, and -1 would start the holding over again.
            m_dealerIndex = 0;
        }
        return;
    }
    // Blank lines carry meaning in three sections: one ends a hand in its summary, one separates a
    // tournament's details from its places, and the next closes the tournament summary.
    if (line.empty()) {
        if (m_section == Section::Summary) {
            endHand();
            return;
        }
        if (m_section == Section::TnySumInfo) {
            m_section = Section::TnySumPlace;
        } else if (m_section == Section::TnySumPlace) {
            onTnySumEnd();
            m_section = Section::BetweenHands;
            m_holding = false;
            return;
        }
    }
    readSection(line);
    // Set by processPlayers for a Dealer line and for a PRE-FLOP line that is being held, to keep
    // them from onLine. The held line comes round again when it is released.
    if (m_skipRecord) {
        m_skipRecord = false;
        return;
    }
    onLine(line.empty() ? wxString("..") : line);
}

// Street headers are read in two ways. Normally a header opens the street it names. With
// m_deferredStreets set, it opens the one before: FLOP starts the preflop betting, TURN the flop
// with the saved flop header, RIVER the turn with the saved turn header. False means that the line
// has been used up.
bool OnGameHandHistorySqlite::verifyLine(wxString& line)
{
    if (m_section != Section::Flop && line.StartsWith("FLOP ")) {
        m_flopHeader = line;
        if (m_deferredStreets) {
            flushBlindBuffer();
            pushLine("PRE-FLOP", false);
            wxString start = "PRE-FLOP";
            processPlayers(start);
        } else {
            // The section is set first because processStreet runs verifyLine again on this line;
            // that second run must find nothing to do.
            m_section = Section::Flop;
            processStreet(Section::Flop, line);
        }
        // parseAction reads "bets" as a bet while this is zero and as a raise afterwards, so the
        // count starts again with the street.
        m_streetBets = 0;
        return false;
    }
    if (m_section != Section::Turn && line.StartsWith("TURN ")) {
        m_turnHeader = line;
        if (m_deferredStreets) {
            m_section = Section::Flop;
            flushBlindBuffer();
            wxString header = m_flopHeader;
            processStreet(Section::Flop, header);
        } else {
            m_section = Section::Turn;
            processStreet(Section::Turn, line);
        }
        m_streetBets = 0;
        return false;
    }
    if (m_section != Section::River && line.StartsWith("RIVER ")) {
        m_riverHeader = line;
        if (m_deferredStreets) {
            m_section = Section::Turn;
            wxString header = m_turnHeader;
            processStreet(Section::Turn, header);
        } else {
            m_section = Section::River;
            processStreet(Section::River, line);
        }
        m_streetBets = 0;
        return false;
    }
    if (line.StartsWith("SHOWDOWN")) {
        onActionEnd();
        m_section = Section::Showdown;
        return false;
    }
    if (m_section != Section::Summary && line.StartsWith("SUMMARY")) {
        // Coming from Showdown, the betting is already closed and the section moves on to Summary.
        // From any other section a SUMMARY line closes the betting and moves to Showdown, and the
        // next SUMMARY line moves on from there.
        if (m_section != Section::Showdown)
            onActionEnd();
        m_section = m_section == Section::Showdown ? Section::Summary : Section::Showdown;
        return false;
    }
    if (line.StartsWith("Texas Hold'em ") || line.StartsWith("Tournament Results for")) {
        giveUp(kUnexpectedEnd);
        pushLine(line, false);
        return false;
    }
    return true;
}

// processGameInfo calls this after working out the stakes, so m_smallBlind, m_bigBlind and
// m_limitText must stay out of it. The -1 in m_dealerIndex means that no dealer has been seen.
void OnGameHandHistorySqlite::clearHand()
{
    m_pot = m_rake = 0.0;
    m_bufferedPosts = m_seatLines = m_posts = m_winners = 0;
    m_repeatedPost = 0.0;
    m_blinds.clear();
    m_blindsFlushed = m_spacedCards = m_deferredStreets = m_startMoney = false;
    m_flopHeader.clear();
    m_turnHeader.clear();
    m_riverHeader.clear();
    m_lastActionText.clear();
    m_lastAmount = 0.0;
    m_deferredActions.clear();
    for (int i = 0; i < m_seatNames.getSize(); ++i) {
        m_seatNames.access(i).clear();
        m_showdownWinners[i] = false;
    }
    m_dealerIndex = -1;
}

void OnGameHandHistorySqlite::processGameInfo(wxString& line)
{
    if (line.empty())
        return;
    if (line.StartsWith("***** History for hand"))
        reset();
    if (line.StartsWith("OnGame Tournament Summary")) {
        m_section = Section::TnySumInfo;
        return;
    }
    if (!line.StartsWith("Texas Hold'em ") && !line.StartsWith("Omaha ")) {
        if (line.Contains("-$")) {
            onWarning("Unrecognized game type: " + line);
            m_handFinished = true;
        }
        return;
    }
    const bool tournament = line.Contains(" Tournament");
    wxString raw = wxGetBetweenReverse(line, "hand #", tournament ? " Tournament " : "", 0, 0);
    if (raw.empty())
        raw = wxGetBetweenReverse(line, "round #", tournament ? " Tournament " : "", 0, 0);

    // The stakes run from the first "$" to the next " (": "$1-$2 NL (" gives "$1/$2 NL".
    const int dollar = wxFind(line, "$");
    const int paren = dollar < 0 ? -1 : wxFind(line, " (", dollar);
    wxString stakes = dollar < 0 || paren < 0 ? wxString() : wxReplace(line.Mid(dollar, paren - dollar), "-", "/");

    wxString gameSuffix;
    const wxString lower = line.Lower();
    if (lower.Contains("hold'em")) {
        m_game = "Holdem";
    } else if (lower.Contains("omaha")) {
        m_game = "Omaha";
        gameSuffix = wxReplace(line, "  ", " ").Contains("Hi $") ? " Hi" : " Hi/Lo";
    } else {
        passOverHand(*this, "Unrecognized game type: " + line);
        m_handFinished = true;
        return;
    }

    // Stakes of "$1/$2 NL" can be read in two ways. The first time, the first figure is the big
    // blind: 1, with 0.50 as small blind and "$1 NL" as limit. If the hand finished last comes
    // again, the second figure is used: blinds 1 and 2, limit "$2 NL". post corrects the first
    // reading when a larger blind turns up.
    const bool repeat = raw == m_lastFinishedHand;
    if (stakes.Contains("/")) {
        m_smallBlind = amountOf(stakes.BeforeFirst('/'));
        const wxString rest = stakes.AfterFirst('/');
        if (repeat) {
            m_bigBlind = amountOf(rest.BeforeFirst(' '));
        } else if (rest.EndsWith(" NL") || rest.EndsWith(" PL")) {
            m_bigBlind = m_smallBlind;
            m_smallBlind /= 2;
        } else {
            m_bigBlind = amountOf(rest);
        }
    }
    const int blank = wxFind(stakes, " ");
    m_limitSuffix = blank < 0 ? wxString() : stakes.Mid(blank);
    if (blank >= 0)
        stakes = stakes.Left(blank);

    // Without a suffix the first figure is the big blind and half of it the small one: "$2/$4"
    // gives blinds of 1 and 2 and keeps both figures as the limit.
    if (m_limitSuffix.empty()) {
        m_bigBlind = m_smallBlind;
        m_smallBlind /= 2;
        m_limitText = stakes;
    } else if (!tournament) {
        const wxString part = wxReplace(repeat ? stakes.AfterFirst('/') : stakes.BeforeFirst('/'), ".00", "");
        m_limitText = part + m_limitSuffix;
        m_bigBlind = amountOf(part);
    } else {
        m_limitText = stakes + m_limitSuffix;
    }
    m_limitText = wxReplace(wxReplace(m_limitText, ".00", ""), "$.", "$0.") + gameSuffix;
    const int max = wxFind(line, " max)");
    if (max >= 0) {
        const int open = wxFindReverse(line.Left(max), "(");
        if (open >= 0)
            m_limitText += " " + line.Mid(open, max + 5 - open);
    }

    // The limit becomes buy-in, fee, a bar and the blinds, the fee being the text from the last
    // "$" of the line. With a suffix the blinds are written anew from the numbers, as whole units.
    if (tournament) {
        m_tourneyNumber = between(line, " Tournament ", " Buy-In:");
        const wxString buyIn = between(line, "Buy-In: ", "+");
        const int lastDollar = wxFindReverse(line, "$");
        const wxString fee = lastDollar < 0 ? wxString() : line.Mid(lastDollar);
        m_limitText = buyIn + "+" + fee + "|" +
                      (m_limitSuffix.empty()
                           ? m_limitText
                           : wxString::Format("%d/%d ", int(m_smallBlind), int(m_bigBlind)) + m_limitSuffix);
        m_tableKind = "Tournament";
    } else {
        m_tourneyNumber.clear();
        m_tableKind = "Cash";
    }
    m_handNumber = m_rawHandNumber = raw;
    clearHand();
    // Kept because the hand begins with the table line; processTableInfo puts this line in front
    // of that one, so that onLine receives both.
    m_gameLine = line;
    m_section = Section::Table;
}

void OnGameHandHistorySqlite::processTableInfo(wxString& line)
{
    if (!verifyLine(line) || !line.StartsWith("Table "))
        return;
    wxString tableName = between(line, "Table ", ", ");
    wxString dateText = vlxAfter(line, ", ");
    if (dateText.Contains(",")) {
        const wxString examined = dateText.AfterFirst(',');
        if (examined.Contains("no limit") || examined.Contains("pot limit"))
            m_limitText = m_limitText.AfterFirst('/') + " " + (examined.Contains("pot") ? "PL" : "NL");
        dateText = dateText.BeforeFirst(',');
    }
    Array<wxString> pieces = wxTokenize(dateText, " ", false);
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Prepares the text for wxParseDate. A numeric month, the second piece, becomes its name. If
    // there are also more than four pieces, an hour above 12 is reduced: "15:20:00" becomes
    // "3:20:00".
    if (pieces.getSize() > 2) {
        long month = 0;
        if (pieces.access(1).ToLong(&month) && month >= 1 && month <= 12) {
            pieces.access(1) = months[month - 1];
            if (pieces.getSize() > 4) {
                wxString& time = pieces.access(3);
                const int hour = wxGetAsInt(time.BeforeFirst(':'), 10, 0);
                if (hour > 12)
                    time = wxString::Format("%d:", hour - 12) + time.AfterFirst(':');
            }
        }
        dateText.clear();
        for (int i = 0; i < pieces.getSize(); ++i)
            dateText += pieces.access(i) + " ";
        dateText.Trim(true);
    }
    m_handTime = wxParseDate(dateText, false);

    const Array<wxString> parts = wxTokenizeByString(m_rawHandNumber, "-");
    tableName += ", " + wxGetBetween(m_rawHandNumber, "-", "-", 0, 0);
    // "R5-1234-61" becomes "5" + "1234" + "0061", that is 512340061. The padding keeps numbers
    // apart: without it 1234-61 and 12346-1 would both end up as 123461.
    if (parts.getSize() == 3) {
        const wxString& first = parts.access(0);
        const size_t digit = first.find_first_of("0123456789");
        m_handNumber = (digit == wxString::npos ? wxString() : first.Mid(digit)) + parts.access(1) +
                       wxString::Format("%04d", wxGetAsInt(parts.access(2), 10, 0));
    } else if (parts.getSize() == 1 && m_rawHandNumber.Contains(",")) {
        m_handNumber = wxReplace(m_rawHandNumber, ",", "");
    }
    if (!m_handTime.IsValid()) {
        // Begun first, so that the refusal names its hand.
        onHandBegin(m_handNumber, wxDateTime(time_t(0)), 0);
        giveUp("Invalid date specified in hand history");
        return;
    }
    onHandBegin(m_handNumber, m_handTime, 0);
    onHandInfo(m_game, m_tableKind, tableName, m_limitText, m_tourneyNumber, 0);
    m_section = Section::Players;
    line = m_gameLine + "\n" + line;
}

// Seat lines have to come first, since posts and the dealer are matched against the names they
// store. Posts go through post into a buffer. PRE-FLOP opens the betting once there is at least
// one seat and one post; before that it is ignored.
void OnGameHandHistorySqlite::processPlayers(wxString& line)
{
    if (line == ".")
        m_deferredStreets = true;
    if (!verifyLine(line))
        return;
    if (line.StartsWith("Seat ")) {
        m_startMoney = line.Contains("start money:");
        int seat = wxGetAsInt(between(line, " ", ":"), 10, -1);
        if (seat == 0)
            seat = 10;
        if (seat < 1 || seat > m_seatNames.getSize()) {
            giveUp("Invalid seat number: " + line);
            return;
        }
        wxString name = m_startMoney ? between(line, ": ", " start money:") : between(line, ": ", " (");
        double stack = 0.0;
        if (name.empty())
            name = vlxAfter(line, ": ");
        else
            stack = amountOf(m_startMoney ? between(line, "start money: ", ",") : between(line, " (", " in chips)"));
        // A player's own cards can stand behind the name and are cut off it. m_spacedCards
        // remembers whether a blank follows the bracket, which parseAction consults for all-in
        // calls.
        if (name.Contains(" [")) {
            m_spacedCards = name.Contains(" [ ");
            name = name.Left(wxFind(name, " ["));
            onPlayerInfo(seat, name, stack, 0);
            onDownCards(name, extractCards(line));
        } else {
            onPlayerInfo(seat, name, stack, 0);
        }
        ++m_seatLines;
        m_seatNames.access(seat - 1) = name;
        return;
    }
    if (line.Contains(" posts ")) {
        post(line);
        return;
    }
    if (line.StartsWith("Dealer: ")) {
        const wxString name = vlxAfter(line, ": ");
        for (int i = 0; i < m_seatNames.getSize(); ++i)
            if (!m_seatNames.access(i).empty() && m_seatNames.access(i) == name) {
                onSeatButton(i + 1);
                m_dealerIndex = i;
                break;
            }
        line.clear();
        m_skipRecord = true;
        return;
    }
    if (line == "PRE-FLOP" && m_seatLines > 0 && m_posts > 0) {
        flushBlindBuffer();
        if (m_dealerIndex == -1) {
            m_holding = true;
            m_held = "PRE-FLOP\n";
            line.clear();
            m_skipRecord = true;
            return;
        }
        // The big blind counts as the first bet, so parseAction reads a preflop "bets" as a raise.
        m_streetBets = 1;
        m_section = Section::Preflop;
        // A hand read again leaves the 0x0200 bit out of the flags; seat lines with "start money:"
        // add the 0x0004 bit in both cases.
        if (m_rawHandNumber == m_lastFinishedHand) {
            logMessage("OnGameHandHistorySqlite", "Retrying hand #" + m_handNumber);
            onActionBegin(m_startMoney ? 0x2006 : 0x2002);
        } else {
            onActionBegin(m_startMoney ? 0x2206 : 0x2202);
        }
        // Actions that post found between the posts, played now that the betting is open. The
        // buffer is emptied before nextLine runs, so they cannot be played twice.
        if (!m_deferredActions.empty()) {
            const wxString actions = m_deferredActions;
            m_deferredActions.clear();
            nextLine(actions);
        }
    }
}

// One line can hold several posts and actions. In "Ann posts small blind ($1), Bob posts big blind
// ($2), Cid folds" the fold has no post behind it, so line shrinks to the two posts and the rest
// is pushed back with a PRE-FLOP. An action with a post still to come goes to m_deferredActions
// instead.
void OnGameHandHistorySqlite::post(wxString& line)
{
    wxString reading = line;
    if (reading.EndsWith("."))
        reading.RemoveLast();
    const Array<wxString> pieces = wxTokenizeByString(reading, ", ");
    for (int i = 0; i < pieces.getSize(); ++i) {
        const wxString& piece = pieces.access(i);
        const int at = wxFind(piece, " posts ");
        if (at < 0) {
            // An action among the posts.
            siteactions::parsed_action act;
            if (!parseAction(piece, act))
                continue;
            bool laterPost = false;
            for (int j = i + 1; j < pieces.getSize() && !laterPost; ++j)
                laterPost = pieces.access(j).Contains("posts");
            if (laterPost) {
                m_deferredActions += (m_deferredActions.empty() ? "" : ", ") + piece;
                continue;
            }
            line = joined(pieces, 0, i);
            pushLine(joined(pieces, i, pieces.getSize()), true);
            pushLine("PRE-FLOP", true);
            return;
        }
        const wxString name = vlxTrimmed(piece.Left(at));
        const wxString postText = piece.Mid(piece.find(name) + name.length() + 1);
        if (wxFindStringInArray(name, m_seatNames) < 0 || name.empty()) {
            giveUp("Invalid player encountered: " + name + " (hand #" + m_handNumber + ")");
            return;
        }
        wxString amountText = wxGetBetweenReverse(postText, "(", ")", 0, 0);
        if (amountText.empty() && vlxTrimmed(postText).StartsWith("bets ")) {
            amountText = between(postText, "bets ", " and ");
            if (amountText.empty())
                amountText = vlxAfter(postText, "bets ");
        }
        const double amount = amountOf(amountText);
        // A post above the big blind shows that the stakes were read too low. With "$1/$2 NL" read
        // as a big blind of 1, Ann's $1 is buffered as "BB"; Bob's $2 then makes 2 the big blind,
        // turns Ann's post into "SB", sets the small blind to 1 and the limit to "$2 NL".
        if (amount > m_bigBlind + 0.001) {
            m_bigBlind = amount;
            for (Blind& b : m_blinds)
                if (b.kind == "BB") {
                    b.kind = "SB";
                    m_smallBlind = b.amount;
                }
            if (!m_limitSuffix.empty()) {
                m_limitText = between(postText, "(", ")") + m_limitSuffix;
                onHandLimit(m_limitText);
            }
        }
        const wxString kind = equalAmounts(amount, m_bigBlind) ? "BB" : "SB";
        ++m_bufferedPosts;
        // The first two posts keep the kind their amount gives. From the third on, a post is dead
        // if a big blind is buffered, and otherwise becomes the big blind itself.
        if (m_bufferedPosts <= 2) {
            m_blinds.push_back({name, amount, kind});
        } else {
            bool haveBig = false;
            for (const Blind& b : m_blinds)
                haveBig = haveBig || b.kind == "BB";
            if (haveBig) {
                m_blinds.push_back({name, amount, "DB"});
            } else if (!m_blinds.empty() && m_blinds.back().player == name &&
                       equalAmounts(m_blinds.back().amount, amount)) {
                // The same post written twice: it is the big blind, and the
                // repeat is taken off the first showdown win.
                m_blinds.back().kind = "BB";
                --m_bufferedPosts;
                m_repeatedPost = m_blinds.back().amount;
                return;
            } else {
                m_blinds.push_back({name, amount, "BB"});
            }
        }
        ++m_posts;
    }
}

// Reports the buffered posts once, however often it is called. A single post is the big blind, and
// among several without a "BB" the second is made one. m_lastAmount takes the big blind, for a
// "calls" written without an amount.
void OnGameHandHistorySqlite::flushBlindBuffer()
{
    if (m_blinds.empty() || m_blindsFlushed)
        return;
    if (m_blinds.size() == 1) {
        onBlindPostBig(m_blinds[0].player, m_blinds[0].amount);
        m_lastAmount = m_blinds[0].amount;
    } else {
        bool haveBig = false;
        for (const Blind& b : m_blinds)
            haveBig = haveBig || b.kind == "BB";
        if (!haveBig)
            m_blinds[1].kind = "BB";
        for (const Blind& b : m_blinds) {
            if (b.kind == "DB") {
                onBlindPostDead(b.player, b.amount);
            } else if (b.kind == "BB") {
                onBlindPostBig(b.player, b.amount);
                m_lastAmount = b.amount;
            } else {
                onBlindPostSmall(b.player, b.amount);
            }
        }
    }
    m_blindsFlushed = true;
}

// The blank after the name keeps "Bob" from matching "Bobby"; alsoAfter allows a second ending,
// such as the ", " of a summary line. Empty when no seated name fits.
wxString OnGameHandHistorySqlite::seatedNameAtStart(const wxString& text, const wxString& alsoAfter) const
{
    for (int i = 0; i < m_seatNames.getSize(); ++i) {
        const wxString& name = m_seatNames.access(i);
        if (name.empty())
            continue;
        if (text.StartsWith(name + " ") || (!alsoAfter.empty() && text.StartsWith(name + alsoAfter)))
            return name;
    }
    return wxString();
}

// Besides reading one action, this updates m_streetBets, m_lastAmount and m_lastActionText, so
// actions have to be passed in the order of play. " and is all-in" comes off first, since the
// amount is the last word.
bool OnGameHandHistorySqlite::parseAction(wxString text, siteactions::parsed_action& act)
{
    text.Trim(true).Trim(false);
    if (text.EndsWith("."))
        text.RemoveLast();
    act.player = seatedNameAtStart(text);
    if (act.player.empty())
        return false;
    wxString rest = text.Mid(act.player.length() + 1);
    if (rest.EndsWith(" and is all-in")) {
        act.allIn = true;
        rest = rest.Left(rest.length() - 14);
    }
    const wxString verb = rest.BeforeFirst(' ');
    const bool hasAmount = rest.Contains(" ");
    const wxString amountText = rest.AfterLast(' ');
    act.amount = 0.0;
    if (verb == "folds") {
        act.action = fold;
    } else if (verb == "checks") {
        act.action = check;
    } else if (verb == "calls") {
        act.action = call;
        if (act.allIn && !m_spacedCards)
            act.flags = 4;
        if (hasAmount) {
            act.amount = amountOf(amountText);
        } else {
            // A call without a figure takes the last amount above zero, which may be the big blind
            // from flushBlindBuffer.
            act.amount = m_lastAmount;
            act.flags = 4;
        }
    } else if (verb == "bets") {
        act.action = m_streetBets > 0 ? raise : bet;
        ++m_streetBets;
        act.amount = amountOf(amountText);
    } else if (verb == "raises") {
        act.action = raise;
        if (rest.Contains(" to "))
            act.flags = 0;
        act.amount = amountOf(amountText);
    } else if (verb == "gets") {
        // Reported on the spot, so false is returned although the piece was understood.
        // processStreet looks for this text later, when a board is too short.
        onUncalledBet(act.player, amountOf(amountText), true);
        m_lastActionText = rest;
        return false;
    } else {
        return false;
    }
    if (act.amount > 0.001)
        m_lastAmount = act.amount;
    m_lastActionText = rest;
    return true;
}

// Splits the line at ", " and reports the actions one by one. A piece that starts with no seated
// name is ignored.
void OnGameHandHistorySqlite::actionLine(const wxString& line, int street)
{
    const Array<wxString> pieces = wxTokenizeByString(line, ", ");
    for (int i = 0; i < pieces.getSize(); ++i) {
        siteactions::parsed_action act;
        if (!parseAction(pieces.access(i), act)) {
            // A seated player's piece of no action: passed over or refused
            // as a remark is, the line named whole.
            const wxString piece = vlxTrimmed(pieces.access(i));
            const int seat = sitetext::seatStarting(m_seatNames, piece, " ");
            if (seat >= 0) {
                const wxString& name = m_seatNames.access(seat);
                if (!siteactions::passedOver(*this, name, piece.Mid(name.length() + 1).BeforeFirst(' '), line)) {
                    giveUp(actionLineError(line));
                    return;
                }
            }
            continue;
        }
        onStreetAction(street, act.player, act.action, act.amount, act.allIn, act.flags);
    }
}

void OnGameHandHistorySqlite::processStreet(Section section, wxString& line)
{
    if (!verifyLine(line))
        return;
    const int street = streetOf(section);
    // Preflop has no board header, so its lines go straight to the actions; street - 1 would not
    // be a valid index below.
    if (street == 0) {
        actionLine(line, street);
        return;
    }
    static const char* const headers[] = {"FLOP ", "TURN ", "RIVER "};
    static const char* const names[] = {"flop", "turn", "river"};
    if (!line.StartsWith(headers[street - 1])) {
        actionLine(line, street);
        return;
    }
    const Array<wxString> cards = extractCards(line);
    // The board so far: three cards for the flop, four for the turn, five
    // for the river.
    const int needed = street + 2;
    // The whole board is on the line, but the model gets just the new cards: for "TURN" with Ah,
    // Kd, 2c, 9s four are needed, and card 3, the 9s, is reported.
    if (cards.getSize() < needed || cards.getSize() > 5) {
        if (m_deferredStreets || m_lastActionText.Contains("gets back uncalled")) {
            m_section = Section::Summary;
            return;
        }
        giveUp(wxString("Invalid ") + names[street - 1] + " line encountered: " + line);
        return;
    }
    if (street == 1)
        onFlop(cards.access(0), cards.access(1), cards.access(2));
    else if (street == 2)
        onTurn(cards.access(3));
    else
        onRiver(cards.access(4));
}

// Calls itself for each part of a line with commas. In "Bob shows [Ah, Kd], Ann shows [2c, 2d]"
// the comma at + 9, behind the first card, is masked as "~" so that the split leaves the cards
// together, and is put back afterwards. A piece that does not split falls through to the code
// below, which ends the recursion.
void OnGameHandHistorySqlite::processShowdown(wxString& line)
{
    if (!verifyLine(line))
        return;
    if (line.Contains(",")) {
        wxString copy = line;
        for (int at = wxFind(copy, "shows ["); at >= 0; at = wxFind(copy, "shows [", at + 1))
            if (at + 9 < int(copy.length()) && copy[at + 9] == ',')
                copy[at + 9] = '~';
        const Array<wxString> pieces = wxTokenizeByString(copy, ", ");
        if (pieces.getSize() > 1) {
            for (int i = 0; i < pieces.getSize(); ++i) {
                wxString piece = vlxTrimmed(wxReplace(pieces.access(i), "~", ","));
                processShowdown(piece);
            }
            return;
        }
    }
    if (!line.Contains("[")) {
        const wxString word = line.Contains(" wins ") ? " wins " : line.Contains(" won ") ? " won " : "";
        if (word.empty())
            return;
        const Array<wxString> pieces = wxTokenizeByString(line, ", ");
        for (int i = 0; i < pieces.getSize(); ++i) {
            const wxString& piece = pieces.access(i);
            const int at = wxFind(piece, word);
            if (at < 0)
                continue;
            const wxString player = piece.Left(at);
            wxString amountText = between(piece, word, " ");
            if (amountText.empty()) {
                amountText = piece.Mid(at + word.length());
                if (amountText.EndsWith("."))
                    amountText.RemoveLast();
            }
            // With a repeated post of $1, a first win of $12 is reported as 11; clearing the value
            // leaves later wins whole.
            const double amount = amountOf(amountText) - m_repeatedPost;
            m_repeatedPost = 0.0;
            onWinner(player, amount, true);
            ++m_winners;
            // Marks the seat so that processSummary does not report the same win again from a
            // "collects" line.
            for (int s = 0; s < m_seatNames.getSize(); ++s)
                if (m_seatNames.access(s) == player)
                    m_showdownWinners[s] = true;
        }
        return;
    }
    onShowdown(seatedNameAtStart(line), extractCards(line), false);
}

void OnGameHandHistorySqlite::processSummary(wxString& line)
{
    if (line.StartsWith("Supervisor session"))
        return;
    if (line.StartsWith("SUMMARY")) {
        if (m_winners > 0)
            m_winners = -1;
        return;
    }
    if (line.StartsWith("Pot: ")) {
        const int comma = wxFind(line, ", ", 5);
        m_pot = amountOf(comma < 0 ? line.Mid(5) : line.Mid(5, comma - 5));
        m_rake = amountOf(line.Contains(" rake: ") ? between(line, " rake: ", ")") : between(line, " rake ", ")"));
        return;
    }
    if (line.Contains(" collects ")) {
        const wxString player = seatedNameAtStart(line, ", ");
        const wxString won = between(line, "collects $", ", ");
        if (player.empty() || won.empty())
            return;
        for (int s = 0; s < m_seatNames.getSize(); ++s)
            if (m_seatNames.access(s) == player && m_showdownWinners[s])
                return;
        onWinner(player, amountOf(won), true);
        ++m_winners;
        return;
    }
    if (line.Contains(" finishes in ")) {
        onTnySumPlace(line.Left(wxFind(line, " finishes ")), wxGetAsInt(between(line, " place ", " "), 10, 0),
                      amountOf(vlxAfter(line, " and wins ")), false);
    }
}

// A hand without winners is reported as an error. Its number is remembered either way, so if the
// same hand comes next, processGameInfo takes it as a repeat and reads the stakes the other way.
void OnGameHandHistorySqlite::endHand()
{
    if (m_winners != 0)
        onHandEnd(m_pot, m_rake, true);
    else
        onError("No winners found.  Hand #" + m_handNumber);
    m_section = Section::BetweenHands;
    m_lastFinishedHand = m_rawHandNumber;
    m_holding = false;
    m_handFinished = true;
}

void OnGameHandHistorySqlite::processTnySumInfo(wxString& line)
{
    if (!verifyLine(line))
        return;
    const int colon = wxFind(line, ": ");
    if (colon < 0)
        return;
    // Two pairs of lines depend on their order: "Started" is stored until "Finished" reports both
    // times, and "Buyin" until "Fee" reports currency and amounts.
    const wxString key = line.Left(colon);
    const wxString value = line.Mid(colon + 2);
    if (key == "Tournament #")
        // A summary block of its own: the hand read before it (still held
        // by the hand model) is no part of it, else it would be written
        // again with the summary.
        onTnySumBegin(value, true, false);
    else if (key == "Started")
        m_tnyStart = value;
    else if (key == "Finished")
        onTnySumWhen(wxParseDate(m_tnyStart, true), wxParseDate(value, true));
    else if (key == "Buyin")
        m_tnyBuyin = value;
    else if (key == "Fee")
    {
        onTnySumCurrency(m_tnyBuyin);
        onTnySumBuyin(amountOf(m_tnyBuyin), amountOf(value));
    }
    else if (key == "Table Type")
        onTnySumTableType(value);
    else if (key == "Tourney Type")
        onTnySumTourneyType(LookupManager::inst()->getTourneyType(value), "holdem");
    else if (key == "Players")
        onTnySumPlayerCount(wxGetAsInt(value, 10, 0));
}

void OnGameHandHistorySqlite::processTnySumPlace(wxString& line)
{
    if (!verifyLine(line) || !line.StartsWith("Place: "))
        return;
    // Each field is read up to ", ", so the added blank lets a last field that ends in a bare
    // comma be found as well.
    line += " ";
    const wxString place = vlxTrimmed(between(line, "Place: ", ", "));
    const wxString player = vlxTrimmed(between(line, "Player: ", ", "));
    const wxString won = vlxTrimmed(between(line, "Won: ", ", "));
    if (!player.empty())
        onTnySumPlace(player, wxGetAsInt(place, 10, 0), amountOf(won), false);
}
