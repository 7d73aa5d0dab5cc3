/*
 * Reads the client's text one line at a time as a state machine: nextLine sorts out blank lines
 * and headers, and m_section decides how the other lines are read. A hand runs from its header
 * through the table line, seats and posts, and streets to the summary; the seat names stored on
 * the way are what later lines are matched against. A tournament summary is first collected whole
 * and then pushed back to be read, because its header cannot be understood without lines that come
 * later. Finishes and rebuys are buffered in m_finishes and sent when the summary ends. Lines that
 * belong elsewhere are pushed back and met again in the right section.
 */
#include "Sites/Winamax/WinamaxHandHistory.h"

#include "Database/LookupManager.h"
#include "Foundation/DateUtil.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"
#include "Import/ImportAuto.h"
#include "Import/ImportManual.h"
#include "Sites/SiteActions.h"
#include "Sites/SiteCards.h"
#include "Sites/SiteDates.h"
#include "Sites/SiteText.h"
#include "Sites/Winamax/WinamaxOptions.h"

#include <cmath>
#include <ctime>

namespace {

const wxString kUnexpectedEnd = "Encountered unexpected end of hand history.";

// The number between the first and the second "-" of a hand id; 0 when it
// has none.
long idMiddleNumber(const wxString& handId)
{
    // For "123-45-678" the digits are read from "45-678", which gives 45. Both hand number formats
    // below rely on this part.
    const int first = wxFind(handId, "-");
    if (first < 0)
        return 0;
    return sitetext::leadingDigits(handId.Mid(first + 1));
}

// Whether a header text ends with a zone word ("UTC", "CET", "+0100").
bool namesZone(const wxString& dateText)
{
    // AfterLast returns the whole text when it holds no blank, hence the second comparison.
    // "2012/07/01 20:15:00" ends in "20:15:00", which starts with a digit and names no zone; with
    // " UTC" behind it, it does.
    const wxString last = vlxTrimmed(dateText).AfterLast(' ');
    if (last.empty() || last == vlxTrimmed(dateText))
        return false;
    const wxUniChar c = last[0];
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '+' || c == '(';
}

// Takes amounts with or without the sign: "1.50€" and "1.50" both reach the conversion as "1.50".
double amountOf(const wxString& text, const wxString& euro)
{
    return convertCurrencyToDollars(wxReplace(vlxTrimmed(text), euro, ""));
}

// Whether a line is the first line of a hand or of a tournament summary
// ("Winamax Poker - ...", of an observed table too).
bool startsRecord(const wxString& line)
{
    return sitetext::startsNoCase(line, "Winamax Poker - ") ||
           sitetext::startsNoCase(line, "OBSERVED Winamax Poker - ");
}

// Whether the text holds a line that the parser reads as the start of a
// hand or of a summary: one beginning with the site's name, or holding it
// before "Tournament" or "CashGame".
bool holdsRecordStart(const wxString& text)
{
    // "Winamax Poker - Tournament" or "Winamax Poker - CashGame" anywhere,
    // looked for in one search.
    static const wxString name(wxS("Winamax Poker - "));
    static const std::vector<wxString> kinds = {wxS("Tournament"), wxS("CashGame")};
    if (vlxFindFollowedIgnoreCase(text, name, kinds) >= 0)
        return true;
    // Asked at every line start of a text the look-through finds the name
    // in: each line is looked at where it stands, not copied out, and only
    // where a "-" stands as the one after the name would (no other character
    // folds to it).
    const wxStringCharType* const chars = text.wx_str();
    const size_t length = text.length();
    // Compares without regard to ASCII case and gives up at the end of the text or of the line, so
    // a start that is cut short is no match and nothing beyond the text is read.
    const auto startsAt = [&](size_t from, const char* prefix) {
        for (size_t k = 0; prefix[k]; ++k, ++from) {
            if (from >= length || chars[from] == '\r' || chars[from] == '\n')
                return false;
            const wxStringCharType c = chars[from];
            const wxStringCharType folded = c >= 'A' && c <= 'Z' ? c + 32 : c;
            const char p = prefix[k] >= 'A' && prefix[k] <= 'Z' ? static_cast<char>(prefix[k] + 32) : prefix[k];
            if (folded != static_cast<wxStringCharType>(p))
                return false;
        }
        return true;
    };
    const auto lineStart = [&](size_t from) { return from == 0 || chars[from - 1] == '\r' || chars[from - 1] == '\n'; };
    // "Winamax Poker " is 14 characters long, so its dash has index 14; "OBSERVED " puts 9 more
    // before it, which makes 23. Both must change together with the prefixes tested below.
    const size_t site = 14, observed = 23; // where the "-" stands in each start
    // Each dash is tried as the dash of either start. The test against site or observed comes
    // first because the positions are unsigned: subtracting from a smaller one would wrap round.
    for (size_t at = text.find('-'); at != wxString::npos; at = text.find('-', at + 1)) {
        if (at >= site && lineStart(at - site) && startsAt(at - site, "Winamax Poker - "))
            return true;
        if (at >= observed && lineStart(at - observed) && startsAt(at - observed, "OBSERVED Winamax Poker - "))
            return true;
    }
    return false;
}

// Whether the text, past its leading white space (the ASCII blanks that
// wxString::Trim takes away), begins as a web page ("<!DOCTYPE html" in any
// case), looked at where it stands.
bool isWebPage(const wxString& text)
{
    static const wxString doctype(wxS("<!DOCTYPE html"));
    size_t from = 0;
    while (from < text.length() && text[from] < 127 && wxIsspace(text[from]))
        ++from;
    // The length is compared before the piece is built from the raw pointer, so that no characters
    // past the end are copied.
    return text.length() - from >= doctype.length() &&
           sitetext::startsNoCase(wxString(text.wx_str() + from, doctype.length()), doctype);
}

const wxString siteName(wxS("Winamax Poker -"));

} // namespace

WinamaxHandHistory::WinamaxHandHistory()
    : HandHistory("WinamaxHandHistory", "Winamax", 2200), m_handDate(wxInvalidDateTime), m_seatNames(10),
      m_tnyStart(wxInvalidDateTime)
{
    // m_euro must not end up empty: the amount code tests for texts that end with it, and any text
    // ends with an empty one. If the conversion yields nothing, the sign is built from its code
    // point instead.
    static const char euroBytes[] = "\xE2\x82\xAC";
    m_euro = vlxSafeFromUTF8(euroBytes, 3, wxString());
    if (m_euro.empty())
        m_euro = wxString(wxUniChar(0x20AC));
}

WinamaxHandHistory::~WinamaxHandHistory() {}

// Puts back only the section. Seats, posts and counters of a hand are cleared by processGameInfo
// when the next header is read, those of a summary by startSummary and processTnySumInfo.
void WinamaxHandHistory::reset()
{
    m_section = Section::BetweenHands;
}

// Also prepares the reading of the text: the file name is kept because startSummary may find the
// account in it and processTnySumInfo the game, and the hero name of the text before is forgotten.
// The flag is written only on refusal.
bool WinamaxHandHistory::supportsHistory(wxString fileName, wxString headText, bool& flag)
{
    m_fileName = fileName;
    m_heroName.clear();
    // The client's texts begin their hands and summaries with the site's
    // name; a text that names it only inside a line holds none of them. A
    // saved page of the site ("Winamax Poker - Le premier site de poker" in
    // its head) is named as such from the page's start only, so that the
    // heads further on, which the import offers too, do not say it again.
    if (holdsRecordStart(headText))
        return true;
    if (isWebPage(headText) && wxFindIgnoreCase(headText, siteName) >= 0)
        ImportManual::inst()->addMessage("Not a hand history or tournament summary of the Winamax client: " +
                                             fileName + " is a page of the Winamax web site.",
                                         ImportManual::status_warning);
    flag = false;
    return false;
}

std::vector<std::string> WinamaxHandHistory::headMarks(const wxString&) const
{
    return {"Winamax Poker -"};
}

// Compares whole names and returns an index counted from 0, so seat 3 is index 2; -1 when nobody
// matches. An empty name matches the first free seat, which is why the ante loop in
// checkNextSection checks that a seat has a name.
int WinamaxHandHistory::getIdxFromPlayer(const wxString& name) const
{
    for (int i = 0; i < 10; ++i)
        if (m_seatNames.access(i) == name)
            return i;
    return -1;
}

// Takes one hour off a time that falls inside summer time: 20:15 on 1 July becomes 19:15, while
// 20:15 on 1 January stays. A time exactly on either boundary is left alone, and so is a text that
// names its zone. Hands and tournament starts both pass through here, which keeps them on one
// clock.
void WinamaxHandHistory::adjustForDST(wxDateTime& when, const wxString& dateText)
{
    if (!when.IsValid() || namesZone(dateText))
        return;
    // The time was read as written; summer time is decided on that clock by
    // the United States rules of its year, boundaries at 2:00.
    const wxDateTime::Tm t = when.GetTm(wxDateTime::Local);
    const int year = t.year;
    // wxDateTime counts months from 0, hence the 1 added.
    const long long clock = sitedates::clockSeconds(year, t.mon + 1, t.mday, t.hour, t.min, t.sec);
    const sitedates::SummerClock summer = sitedates::summerClock(year, sitedates::usSummerDays(year), 2);
    if (clock > summer.begin && clock < summer.end)
        when -= wxTimeSpan::Hours(1);
}

// Sets m_game and, for Omaha only, the suffix; a Hold'em text leaves the suffix as the caller gave
// it, so callers pass an empty one. On false neither is changed, and both callers pass the hand or
// summary over.
bool WinamaxHandHistory::getGameType(wxString text, wxString& suffix)
{
    text = vlxLower(text);
    // Five-card Omaha has no game of its own in the database: stored as
    // four-card Omaha its hands would lose their cards.
    if (text.Contains("5 card omaha") || text.Contains("omaha5"))
        return false;
    if (text.Contains("holdem")) {
        m_game = "Holdem";
        return true;
    }
    if (text.Contains("omaha")) {
        m_game = "Omaha";
        suffix = text.Contains("hi/lo") || text.Contains("omaha8") ? " Hi/Lo" : " Hi";
        return true;
    }
    return false;
}

Array<wxString> WinamaxHandHistory::extractCards(const wxString& line)
{
    return lastBracketedCardsAtBlanks(line);
}

// ---------------------------------------------------------------------------
// Line dispatch
// ---------------------------------------------------------------------------

void WinamaxHandHistory::nextLine(const wxString& given)
{
    // The order of the steps matters: a summary being collected takes its lines first, then a
    // header may cut off an open hand, then blank lines close what is open, and only what remains
    // is read by section.
    wxString line = given;
    if (line == "\n")
        line.clear();
    if (m_collecting) {
        // Blank lines inside a summary are passed over. Two in a row are the
        // end of the text (a read file ends with them); that, or the next
        // header, ends a summary cut before its place line: it is reported
        // and dropped, and what follows is read as usual.
        if (line.empty() && ++m_collectedBlanks < 2)
            return;
        // The first blank line has already returned with the count at 1, so an empty line here is
        // the second in a row. A header is not swallowed: with collecting switched off it goes on
        // to the code below and is read there.
        if (line.empty() || sitetext::startsNoCase(line, "Winamax Poker - ")) {
            dropCollectedSummary();
            if (line.empty())
                return;
        } else {
            m_collectedBlanks = 0;
            m_collected.push_back(line);
            // The place line completes a summary. Collecting is switched off before the lines are
            // pushed back, otherwise they would be collected a second time instead of being read.
            if (line.StartsWith("You finished")) {
                m_collecting = false;
                // Index 5 is the sixth line, counted from the header that startSummary put in
                // first. The flag decides whether the game and the table type come from the
                // summary's own lines or from the file name and the number of entrants.
                m_modeFormat = m_collected.size() > 5 && m_collected[5].StartsWith("Mode : ");
                for (const wxString& again : m_collected)
                    pushLine(again, false);
                m_section = Section::TnySumInfo;
            }
            return;
        }
    }
    // The next hand's (or summary's) header ends the hand before it wherever
    // it comes: a file may hold no blank line between two hands, and the
    // summary names only the seats that played, so counting its seat lines
    // does not end every hand. A hand cut before its summary is refused; the
    // header is read again between hands, as the first line of its own.
    if (m_section >= Section::Table && m_section <= Section::Summary && startsRecord(line)) {
        // A hand already in its summary is complete, so it gets the blank line that ends it,
        // followed by the header. The two are pushed in the reverse of the order in which they are
        // to be read. The range test above depends on the order of the Section values.
        if (m_section == Section::Summary) {
            pushLine(line, true);
            pushLine(wxString(), true);
        } else {
            refuseHand(*this, kUnexpectedEnd);
            pushLine(line, true);
        }
        return;
    }
    if (line.empty()) {
        switch (m_section) {
        case Section::Summary:
            // When more than two players are seated and each of them has a finish line in this one
            // hand, the tournament stopped with several players left. With five seated and five
            // finished, 4 is reported. Two finishing together is the normal end of a heads-up game
            // and is left out.
            if (!m_tourneyNumber.empty() && m_finished > 2 && m_finished == m_seated)
                onTnyEndAtXPlayers(m_seated - 1);
            onHandEnd(0, 0, false);
            m_section = Section::BetweenHands;
            break;
        case Section::TnySumPlace:
            // The buffered places have to be sent before the summary is closed, since they belong
            // to it.
            processBufferedTournamentSummaryPlaces();
            onTnySumEnd();
            m_section = Section::BetweenHands;
            break;
        // Blank lines are harmless between hands and among the buy-in lines. In the sections left
        // to the default case, a blank line means that the text stopped too early.
        case Section::BetweenHands:
        case Section::TnySumBuyin:
            break;
        default:
            refuseHand(*this, kUnexpectedEnd);
            break;
        }
        return;
    }
    // A rebuy line may turn up in whatever section is open, so it is looked for first; when it is
    // one, the section's reader does not see it. Either way the line goes on to onLine.
    if (!processRebuys(line))
        readSection(line);
    onLine(line);
}

void WinamaxHandHistory::onTextEnd()
{
    // A summary cut off inside its lines (a file cut in the middle of a
    // line ends with one blank line, not two) never reached its place line.
    if (m_collecting)
        dropCollectedSummary();
    HandHistory::onTextEnd();
}

// Called at a second blank line, at a new header and at the end of the text. The blank count needs
// no reset here because startSummary sets it to 0.
void WinamaxHandHistory::dropCollectedSummary()
{
    m_collecting = false;
    m_collected.clear();
    onWarning("Encountered tournament summary without a place line.");
}

// Returns true when the caller may go on with the line, false when the line has been dealt with
// here. The flag inHand tells whether something unfinished must be given up (hands and buy-in
// lines) or whether a summary's place lines are being read and can be closed normally.
bool WinamaxHandHistory::verifyLine(const wxString& line, bool inHand)
{
    if (line == "Hand cancelled") {
        if (inHand) {
            passOverHand(*this, "Encountered cancelled hand history.");
        } else {
            // The blank line is queued ahead of the line itself, so the open summary ends before
            // the line is looked at again.
            pushLine(wxString(), false);
            pushLine(line, false);
        }
        return false;
    }
    // These starts have no " - " after the site's name, so startsRecord does not recognize them
    // and nextLine lets them through to here.
    const bool summary = sitetext::startsNoCase(line, "Winamax tournament #");
    if (summary || sitetext::startsNoCase(line, "Winamax game")) {
        if (inHand) {
            refuseHand(*this, summary ? "Encountered unexpected tournament summary." : kUnexpectedEnd);
        } else {
            pushLine(wxString(), false);
        }
        // Pushed back in both cases, so that the line is read once more after the hand or summary
        // before it has been closed.
        pushLine(line, false);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Hands
// ---------------------------------------------------------------------------

void WinamaxHandHistory::processGameInfo(wxString& text)
{
    // Must be tested first: a summary's header also contains "Winamax Poker - Tournament" and
    // would otherwise be taken for a hand.
    if (wxFindIgnoreCase(text, "winamax poker - tournament summary") >= 0) {
        startSummary(text);
        return;
    }
    const bool tourney = text.Contains("Winamax Poker - Tournament");
    if (!tourney && !text.Contains("Winamax Poker - CashGame")) {
        // Other kinds of table ("Go Fast" and whatever comes next) are
        // refused aloud rather than skipped without a word.
        if (sitetext::startsNoCase(text, "Winamax Poker - ") ||
            sitetext::startsNoCase(text, "OBSERVED Winamax Poker - "))
            onWarning("Unrecognized game type: " + vlxLower(vlxAfter(text, "Winamax Poker - ")));
        return;
    }

    wxString line = text;
    m_shouldImport = true;
    // "OBSERVED " is 9 characters long. An observed hand is parsed like any other;
    // processTableInfo then marks it as not to be imported.
    if (line.StartsWith("OBSERVED ")) {
        line = line.Mid(9);
        m_shouldImport = false;
    }
    m_headerLine = line;

    // For the id "123-45-678" the number becomes "123" followed by 45 padded to six digits:
    // "123000045". A cash header with a colon uses the text between "CashGame #" and the colon
    // instead. Tournament hands do not use this number; processTableInfo builds theirs.
    m_handId = vlxBefore(vlxAfter(line, " #"), " ");
    wxString handNumber = vlxBefore(m_handId, "-") + wxString::Format("%.6ld", idMiddleNumber(m_handId));
    if (line.Contains("CashGame #") && line.Contains(":")) {
        const wxString rest = vlxAfter(line, "CashGame #");
        handNumber = rest.Contains(":") ? vlxBefore(rest, ":") : wxString();
    }

    m_quitteOuDouble = false;
    m_headerBuyin = 0;
    m_headerFee = 0;
    const size_t idAt = line.find(" #");
    wxString description = idAt == wxString::npos ? wxString() : line.Mid(idAt + 2 + m_handId.length());
    wxString dateText;
    wxString buyinText;
    wxString feeText;
    // The two headers hold the time in different places: a cash header after its last " - ", a
    // tournament header after the ")" that closes the blinds.
    if (wxFindIgnoreCase(line, "Tournament") < 0) {
        const int dash = wxFindReverse(line, " - ");
        if (dash >= 0)
            dateText = line.Mid(dash + 3);
    } else {
        dateText = vlxAfter(line, ") - ");
        buyinText = wxGetBetween(line, "buyIn: ", " level");
        if (!buyinText.empty()) {
            // Worked through: "0,90€ + 0,10€" becomes "0.90€+0.10€", is split at the "+" into
            // "0.90€" and "0.10€", and ends as "€0.90" and "€0.10". Without a joint the whole text
            // is the buy-in and the fee stays empty.
            buyinText = wxReplace(wxReplace(buyinText, ",", "."), " ", "");
            // The fee follows a "+" ("0,90€ + 0,10€") or a "-" ("0.93-0.07").
            const wxString joint = buyinText.Contains("+") ? "+" : "-";
            if (buyinText.Contains(joint)) {
                feeText = vlxAfter(buyinText, joint);
                buyinText = vlxBefore(buyinText, joint);
            }
            // The site's amounts are euros, whether their sign is written
            // after them or not at all.
            for (wxString* amount : {&buyinText, &feeText}) {
                if (amount->EndsWith(m_euro))
                    *amount = m_euro + amount->Left(amount->length() - m_euro.length());
                else if (!amount->empty() && (wxIsdigit((*amount)[0]) || (*amount)[0] == '.'))
                    *amount = m_euro + *amount;
            }
            m_headerBuyin = convertCurrencyToDollars(buyinText);
            m_headerFee = convertCurrencyToDollars(feeText);
        }
        if (line.Contains("Quitte ou Double"))
            m_quitteOuDouble = true;
    }

    // The description is what stands between the hand id and the time: the game, the limit and the
    // stakes in brackets.
    if (description.StartsWith(" - ")) {
        description = description.Mid(3);
        if (!dateText.empty())
            description = vlxBefore(description, dateText);
    } else if (!dateText.empty()) {
        description = vlxBefore(description, dateText);
    }
    description.Trim(false);
    // The signs are taken out here and put back in one fixed form further down, so the stored
    // limit does not depend on how the header wrote them.
    description = wxReplace(description, m_euro, "");
    // Three stakes ("(5/10/20)", ante first) keep the blinds ("(10/20)").
    // Only the stakes are looked at: "Hi/Lo" in the game name is no stake.
    const int stakesAt = wxFindReverse(description, "(");
    if (stakesAt >= 0) {
        const wxString stakes = vlxBefore(description.Mid(stakesAt + 1), ")");
        if (stakes.Freq('/') >= 2)
            description = description.Left(stakesAt + 1) + vlxAfter(description.Mid(stakesAt + 1), "/");
    }

    if (tourney) {
        // Gives for example "€0.90+€0.10|10/20": buy-in and fee, a bar, then the blinds.
        m_limitText = buyinText + "+" + feeText + "|" + wxGetBetween(description, "(", ")");
    } else {
        const int open = wxFindReverse(description, "(");
        const int close = wxFindReverse(description, ")");
        m_limitText = open >= 0 && close > open ? description.Mid(open + 1, close - open - 1) : wxString();
        // Keeps only what follows the first ", " inside the brackets.
        if (m_limitText.Contains(", "))
            m_limitText = vlxAfter(m_limitText, ", ");
    }

    // An empty tournament number is how nextLine, processTableInfo and processSummary recognize a
    // cash hand, so the number of an earlier tournament must not survive. A tournament's table
    // line sets it again.
    m_tourneyNumber.clear();
    description = vlxLower(description);
    wxString suffix;
    if (!getGameType(description, suffix)) {
        passOverHand(*this, "Unrecognized game type: " + description);
        return;
    }

    wxString limitWord;
    if (description.Contains("no limit"))
        limitWord = " NL";
    else if (description.Contains("pot limit"))
        limitWord = " PL";
    // A tournament keeps its blinds and gets the word added: "€0.90+€0.10|10/20 NL". A no limit or
    // pot limit cash game is named by its big blind alone: "5.00/10.00" becomes "10 NL" and, with
    // the sign added below, "€10 NL". A cash game with neither word keeps both stakes: "5/10" ends
    // as "€5/€10".
    if (!limitWord.empty()) {
        if (tourney)
            m_limitText += limitWord;
        else
            m_limitText = wxReplace(vlxAfter(m_limitText, "/"), ".00", "") + limitWord;
    }
    m_limitText = wxReplace(m_limitText, ".00", "");
    // Amounts written without a leading zero get one, so "€.50" becomes "€0.50".
    m_limitText = wxReplace(m_limitText, "$.", "$0.");
    m_limitText = wxReplace(m_limitText, m_euro + ".", m_euro + "0.");

    if (tourney) {
        m_tableType = "Tournament";
    } else {
        m_tableType = "Cash";
        if (m_limitText.Contains("/"))
            m_limitText = wxReplace(m_limitText, "/", "/" + m_euro);
        m_limitText = m_euro + m_limitText;
    }
    // The Omaha suffix comes after the stakes' euro signs ("Hi/Lo" is no
    // pair of stakes).
    if (!suffix.empty())
        m_limitText += suffix;

    // Hand times are read as written; a time that does not read refuses the
    // hand (stored under a made-up time it would sort among the wrong hands).
    wxString when = wxReplace(vlxTrimmed(dateText), "-", "");
    m_handDate = wxParseDate(when, true);
    if (!m_handDate.IsValid() || !vlxDateReadsWhole(when)) {
        // A cash hand already has its number, so it is begun under that number before being
        // refused; the current time only fills the argument. A tournament hand is not begun before
        // its table line.
        if (!tourney)
            onHandBegin(handNumber, wxDateTime::Now(), 0);
        refuseHand(*this, "Invalid date specified in hand history");
        return;
    }
    adjustForDST(m_handDate, when);

    // Only cash hands begin here. The number of a tournament hand needs the tournament number,
    // which stands in the table line.
    if (m_tableType == "Cash")
        onHandBegin(handNumber, m_handDate, 0);

    m_seated = 0;
    // Nothing of the last hand may remain: blinds and antes are looked up by seat index, and
    // m_noUncalled starts as true until processUncalled finds a bet returned to that seat.
    for (int i = 0; i < 10; ++i) {
        m_seatNames.access(i).clear();
        m_blindPosted[i] = 0;
        m_antePosted[i] = 0;
        m_actedPreflop[i] = false;
        m_noUncalled[i] = true;
    }
    m_antesPresent = false;
    m_anteSize = 0;
    m_summarySeats = 0;
    m_finished = 0;
    // Set last, so a header that was turned down above does not open a hand.
    m_section = Section::Table;
}

void WinamaxHandHistory::processTableInfo(wxString& line)
{
    // Lines before the table line are skipped without changing the section.
    if (!verifyLine(line, true) || !line.StartsWith("Table"))
        return;
    if (line.Contains("(play money)")) {
        passOverHand(*this, "Play money hands are not supported.");
        return;
    }
    wxString tableName = sitetext::afterUpTo(line, "'", "' ");
    // With the table 'Sunday(12345)#007' and the hand id "123-45-678", the tournament number is
    // "12345" and the hand number joins "12345", "007" and 45 padded to four digits:
    // "123450070045".
    if (m_tableType == "Tournament") {
        m_tourneyNumber = wxGetBetween(line, "(", ")");
        wxString number = m_tourneyNumber;
        if (line.Contains(")#"))
            number += vlxBefore(vlxAfter(line, ")#"), "'");
        number += wxString::Format("%.4ld", idMiddleNumber(m_handId));
        onHandBegin(number, m_handDate, 0);
        // The header went through onLine before this hand was begun, so it is handed over again
        // now that the hand exists.
        onLine(m_headerLine);
        // Half the table is paid: the tournament ends with 3 players left at a 6-max table,
        // otherwise with 5.
        if (line.Contains("Double or Nothing"))
            onTnyEndAtXPlayers(tableName.Contains("6-max") ? 3 : 5);
    }
    // Takes the two characters before "-max", so both " 6-max" and "10-max" read correctly and add
    // " (6 max)" or " (10 max)" to the limit. Anything that is no number adds nothing.
    const int max = wxFind(line, "-max");
    if (max >= 2) {
        const wxString size = vlxTrimmed(line.Mid(max - 2, 2));
        long seats = 0;
        if (!size.empty() && size.ToLong(&seats))
            m_limitText += wxString::Format(" (%ld max)", seats);
    }
    long button = 0;
    const int is = wxFind(line, " is the ");
    if (is >= 0) {
        const wxString head = line.Left(is);
        const int hash = wxFindReverse(head, "#");
        const int seatWord = wxFindReverse(head, " Seat ");
        // A table name may contain a "#" of its own, so the sign counts only when it stands after
        // the last " Seat ". "Seat #5 is the button" gives 5 by the first branch; the zero-padded
        // form gives 5 by the second.
        if (hash > seatWord)
            button = sitetext::leadingDigits(line.Mid(hash + 1, is - hash - 1));
        else if (seatWord >= 0)
            // "Seat 0000005 is the button": the client's other form.
            button = sitetext::leadingDigits(head.Mid(seatWord + 6));
    }
    // 0 is accepted: it is the value when the line names no button.
    if (button < 0 || button > 10) {
        refuseHand(*this, "Invalid button value: " + line);
        return;
    }
    onHandInfo(m_game, m_tableType, tableName, m_limitText, m_tourneyNumber, 0);
    if (!m_tourneyNumber.empty()) {
        // A freeroll names no buy-in; its name ("Freeroll 150€", before the
        // tournament's number) states the prize pool.
        onTnyNameCurrency(vlxBefore(tableName, "(" + m_tourneyNumber + ")"));
        onTnySumBuyin(m_headerBuyin, m_headerFee);
        if (m_quitteOuDouble)
            onTnyEndAtXPlayers(5);
    }
    onSeatButton(button);
    // Follows up the "OBSERVED " prefix that processGameInfo found in the header.
    if (!m_shouldImport)
        shouldImport(false);
    m_section = Section::Players;
}

// Reached from the "Dealt to" line or the pre-flop heading, whichever comes first. Rebuy lines
// held back during the last hand are read again here, now that the new seats are known.
void WinamaxHandHistory::actionBegin()
{
    m_section = Section::Preflop;
    onActionBegin(0);
    std::vector<wxString> held;
    // Swapped into a local list because processRebuys may add to m_heldRebuys while the loop is
    // running.
    held.swap(m_heldRebuys);
    for (const wxString& again : held)
        processRebuys(again);
}

// Reads everything between the table line and the first action: seats, antes and blinds, and the
// hero's cards. A post's player is matched with the seats stored from earlier lines, so the seat
// lines have to come first.
void WinamaxHandHistory::processPlayers(wxString& text)
{
    if (!verifyLine(text, true))
        return;
    wxString line = text;
    if (line.Contains(" posts ")) {
        // The ending is 14 characters long; without it the amount is the last thing on the line.
        if (line.EndsWith(" and is all-in"))
            line = line.Left(line.length() - 14);
        const wxString player = vlxBefore(line, " posts ");
        const bool ante = line.Contains(" ante ");
        bool outOfPosition = false;
        wxString amountText;
        if (ante) {
            amountText = vlxAfter(line, " ante ");
        } else {
            amountText = vlxAfter(line, " blind ");
            // "posts big blind 0.02€ out of position" has words after the amount, so the amount is
            // cut out from between them.
            if (amountText.Contains("out of position")) {
                amountText = wxGetBetween(line, "blind ", "out of position");
                outOfPosition = true;
            }
        }
        const double amount = amountOf(amountText, m_euro);
        if (ante) {
            m_antesPresent = true;
            onAntePost(player, amount);
            // The size of the latest ante is kept for checkNextSection, which charges it to
            // players whose ante the client left out.
            m_anteSize = amount;
            const int idx = getIdxFromPlayer(player);
            if (idx >= 0)
                m_antePosted[idx] = amount;
            return;
        }
        // Only a small or big blind posted in position counts as a live one; everything else is
        // booked as dead.
        const wxString kind = wxGetBetween(line, " posts ", " blind");
        if (outOfPosition || (kind != "small" && kind != "big"))
            onBlindPostDead(player, amount);
        else if (kind == "small")
            onBlindPostSmall(player, amount);
        else
            onBlindPostBig(player, amount);
        // parseAction adds this amount to a pre-flop bet by the same seat, because the client
        // writes only the difference.
        const int posted = sitetext::seatStarting(m_seatNames, line, " ");
        if (posted >= 0 && posted < 10)
            m_blindPosted[posted] = amount;
        return;
    }
    const int seat = sitetext::seatNumber(line, ": ");
    if (seat > 0) {
        const int colon = wxFind(line, ":");
        wxString name;
        // The name ends at the last " (", so a name that itself contains a bracket stays whole:
        // "Seat 3: player1 (1500)" gives "player1". When the line ends with a note about another
        // table, that note is the last bracket and the one before it is used.
        const int lastParen = wxFindReverse(line, " (");
        int end = lastParen;
        if (line.Contains("moved from another table") && lastParen > 0)
            end = wxFindReverse(line.Left(lastParen), " (");
        if (end > colon + 2)
            name = line.Mid(colon + 2, end - colon - 2);
        const double chips = amountOf(wxGetBetween(line, "(", ")"), m_euro);
        onPlayerInfo(seat, name, chips, 0);
        // Seats are counted from 1 in the text and from 0 in the array. m_seated later tells
        // processSummary how many seat lines to expect, and nextLine whether everyone has
        // finished.
        m_seatNames.access(seat - 1) = name;
        ++m_seated;
        return;
    }
    if (line.StartsWith("Dealt to")) {
        const wxString rest = vlxAfter(line, "Dealt to ");
        onDownCards(vlxBefore(rest, " ["), extractCards(line));
        actionBegin();
        return;
    }
    // Opens the action in a hand that shows no dealt cards.
    if (line.StartsWith("*** PRE-FLOP"))
        actionBegin();
}

// The tests run from the most specific to the most general: lines of another record, returned
// bets, the board, actions, and finally headings that change the section. Street 0 is pre-flop, 3
// the river.
void WinamaxHandHistory::processStreet(Section section, wxString& line)
{
    const int street = streetOf(section);
    if (!verifyLine(line, true))
        return;
    if (processUncalled(line))
        return;
    static const char* const boards[] = {"", "*** FLOP", "*** TURN", "*** RIVER"};
    static const char* const errors[] = {"", "Invalid flop line encountered: ", "Invalid turn line encountered: ",
                                         "Invalid river line encountered: "};
    // The entry for street 0 is empty, and any line starts with an empty text; the test for street
    // > 0 keeps pre-flop lines out.
    if (street > 0 && line.StartsWith(boards[street])) {
        // The flop must bring exactly three cards, the turn and the river one each. Another count
        // refuses the hand, since it would be stored with a wrong board.
        const Array<wxString> cards = extractCards(line);
        if (street == 1 && cards.getSize() == 3) {
            onFlop(cards.access(0), cards.access(1), cards.access(2));
        } else if (street > 1 && cards.getSize() == 1) {
            if (street == 2)
                onTurn(cards.access(0));
            else
                onRiver(cards.access(0));
        } else {
            refuseHand(*this, errors[street] + line);
        }
        return;
    }
    // A chat line is never an action, whatever it quotes.
    const bool chat = line.Contains(" said, \"");
    // An action of a name no seat line has: its player's action would be lost.
    if (!chat && siteactions::unseatedAction(m_seatNames, line, " ")) {
        refuseHand(*this, actionLineError(line));
        return;
    }
    // On the river a line with ": shows" belongs to the showdown, not to the betting, so it is
    // left for the checks below.
    if (!chat && isActionLine(line) && !(street == 3 && line.Contains(": shows"))) {
        siteactions::parsed_action act;
        parseAction(line, act);
        // Remembers who took part before the flop; checkNextSection needs this to find the missing
        // antes.
        if (street == 0) {
            const int idx = getIdxFromPlayer(act.player);
            if (idx >= 0)
                m_actedPreflop[idx] = true;
        }
        onStreetAction(street, act.player, act.action, act.amount, act.allIn, -1);
        return;
    }
    // A seated player's line with no action the reader knows.
    if (siteactions::unplacedAction(*this, m_seatNames, line, " ")) {
        refuseHand(*this, actionLineError(line));
        return;
    }
    checkNextSection(line);
}

// Looks for lines that end the current street: a heading for the next one, the show down or the
// summary, or a showdown line that arrives without any heading. Chat is ruled out first because it
// may quote such words.
void WinamaxHandHistory::checkNextSection(wxString& line)
{
    if (line.Contains("said, \""))
        return;
    static const char* const streets[] = {"*** PRE-FLOP", "*** FLOP", "*** TURN", "*** RIVER"};
    if (line.StartsWith("*** ") && !openStreet(line, streets)) {
        // The test of the section keeps the antes from being added again when a summary heading
        // follows the show down heading.
        if (m_section != Section::Summary && (line.StartsWith("*** SUMMARY") || line.StartsWith("*** SHOW DOWN"))) {
            // The client leaves out the antes of players who joined the
            // action without posting one.
            if (m_antesPresent)
                for (int i = 0; i < 10; ++i)
                    if (!m_seatNames.access(i).empty() && m_actedPreflop[i] && m_antePosted[i] < 0.001)
                        onAntePost(m_seatNames.access(i), m_anteSize);
            enterSummary(*this);
        }
    }
    // Such a line opens the summary and is part of it at the same time, so it is processed right
    // away; otherwise the cards or the pot in it would be lost.
    if (m_section != Section::Summary &&
        (line.Contains(" shows") || line.Contains(" mucks") || line.Contains(" collected "))) {
        enterSummary(*this);
        processSummary(line);
    }
}

bool WinamaxHandHistory::isActionLine(const wxString& line) const
{
    // Folds, calls and checks may be the last word of a line and are therefore searched without a
    // blank behind them, while a bet or raise is followed by its amount.
    static const char* const words[] = {" bets ", " folds", " calls", " checks", " raises ", " folds ", " shows ",
                                        " collected "};
    for (const char* word : words)
        if (line.Contains(word))
            return true;
    return false;
}

// Fills act with the player, action and amount. A line that shows cards is reported through
// onShowdown from here, and act then stays unknown with no player and no amount; processSummary
// calls it for that effect alone.
void WinamaxHandHistory::parseAction(wxString line, siteactions::parsed_action& act)
{
    act.player.clear();
    act.action = unknown;
    act.amount = 0;
    act.allIn = false;
    wxString name;
    // The name is found by comparing the stored seat names with the start of the line, so a name
    // containing blanks does not shift the verb. The verb is the next word, or the whole rest when
    // nothing follows it.
    const int idx = sitetext::seatStarting(m_seatNames, line, " ");
    if (idx >= 0)
        name = m_seatNames.access(idx);
    const wxString rest = line.Mid(name.length() + 1);
    wxString verb = vlxBefore(rest, " ");
    if (!rest.Contains(" "))
        verb = rest;
    double base = 0;
    e_action found = unknown;
    if (siteactions::ofVerb(verb, found)) {
        // The client writes a pre-flop raise of a blind as a bet of the
        // amount added to it.
        if (found == bet && m_section == Section::Preflop && idx >= 0 && m_blindPosted[idx] > 0.001) {
            found = raise;
            base = m_blindPosted[idx];
        }
    } else if (verb == "shows") {
        const Array<wxString> cards = line.Contains("[") ? extractCards(line) : Array<wxString>();
        if (cards.getSize() > 0) {
            onShowdown(name, cards, false);
            return;
        }
    } else {
        return;
    }
    // Cut off before the amount is read, because the amount is taken from the last word of the
    // line.
    if (line.EndsWith(" and is all-in")) {
        act.allIn = true;
        line = line.Left(line.length() - 14);
    }
    if (siteactions::takesAmount(found))
        act.amount = base + amountOf(line.AfterLast(' '), m_euro);
    act.action = found;
    act.player = name;
}

// Handles "Uncalled bet of 0.50€ returned to player1". The seat is marked so that processSummary
// can tell onWinner that part of the bet came back. Returns true when the line was such a line and
// needs no further reading.
bool WinamaxHandHistory::processUncalled(const wxString& line)
{
    if (!line.StartsWith("Uncalled bet "))
        return false;
    const int of = wxFind(line, " of ");
    wxString amountText = of >= 0 ? vlxBefore(line.Mid(of + 4), " returned to ") : wxString();
    const double amount = amountOf(wxReplace(amountText, " ", ""), m_euro);
    const wxString player = vlxAfter(line, " returned to ");
    onUncalledBet(player, amount, false);
    const int idx = getIdxFromPlayer(player);
    if (idx >= 0)
        m_noUncalled[idx] = false;
    return true;
}

// Reads four kinds of line: a seat's result, the header of another record, cards shown, and a
// player's finish in the tournament. A seat line is tied to its player by the seat number, not by
// the name written in it.
void WinamaxHandHistory::processSummary(wxString& line)
{
    const int seat = sitetext::seatNumber(line, ": ");
    if (seat > 0) {
        const wxString& name = m_seatNames.access(seat - 1);
        if (line.Contains(" collected ") || line.Contains(" won ")) {
            // The last " won " is used, so the same word inside a name does no harm. "won 1.50€
            // with a pair" gives "1.50€".
            const int won = wxFindReverse(line, " won ");
            wxString amountText;
            if (won >= 0) {
                const wxString rest = line.Mid(won + 5);
                amountText = rest.Contains(" with") ? vlxBefore(rest, " with") : rest;
                if (amountText.empty())
                    amountText = rest;
            }
            onWinner(name, amountOf(amountText, m_euro), m_noUncalled[seat - 1]);
        }
        // A bracket means that the cards are known; the last argument tells mucked cards from
        // shown ones.
        if (line.Contains(" ["))
            onShowdown(name, extractCards(line), line.Contains("mucked ["));
        // The hand ends after its last seat's line, but in a hi/lo game a
        // seat's line for the high half may be followed by its line for the
        // low half: there the empty line (or the next header) ends it.
        if (++m_summarySeats == m_seated && !m_limitText.Contains(" Hi/Lo"))
            pushLine(wxString(), true);
        return;
    }
    if (sitetext::startsNoCase(line, "Winamax Poker CashGame") ||
        sitetext::startsNoCase(line, "Winamax Poker Tournament")) {
        // A header in this form has no dash and passes nextLine's test unnoticed. The blank line
        // is pushed after it so that it is read first and ends this hand.
        pushLine(line, true);
        pushLine(wxString(), true);
        return;
    }
    if (line.Contains(" shows")) {
        siteactions::parsed_action act;
        parseAction(line, act);
        return;
    }
    if (m_tourneyNumber.empty() || !line.Contains(" the tournament "))
        return;
    wxString player;
    int place = 0;
    double prize = 0;
    if (line.Contains(" finished the tournament in ")) {
        // "3rd" loses its last two characters and reads as 3; a text that is too short becomes
        // empty and reads as 0. The prize loses the full stop at the end of the sentence.
        wxString placeText = wxGetBetween(line, " in ", " place");
        placeText = placeText.Left(placeText.length() >= 2 ? placeText.length() - 2 : 0);
        place = wxGetAsInt(placeText, 10, 0);
        wxString prizeText = vlxAfter(line, "and received ");
        prizeText = prizeText.Left(prizeText.empty() ? 0 : prizeText.length() - 1);
        prize = amountOf(prizeText, m_euro);
        player = vlxBefore(line, " finished");
    } else if (line.Contains(" wins the tournament")) {
        place = 1;
        prize = amountOf(wxGetBetween(line, "and receives ", " - "), m_euro);
        player = vlxBefore(line, " wins");
    }
    onTnySumPlace(player, place, prize, false);
    // Compared with m_seated in nextLine once the hand ends.
    ++m_finished;
}

// ---------------------------------------------------------------------------
// Tournament summaries and rebuys
// ---------------------------------------------------------------------------

void WinamaxHandHistory::startSummary(const wxString& line)
{
    // Starts collecting a summary and settles whose result it is. The name is looked for in this
    // order: one already known for this text, the account folder in the path, the configured name.
    // A "Player : " line read later replaces it.
    const wxString folder = WinamaxOptions::prvHandHistoryDirectory();
    if (m_heroName.empty() && !folder.empty() && m_fileName.StartsWith(folder)) {
        // <client folder>/<account>/history/<file>: the account holder's name.
        const wxString rest = m_fileName.Mid(folder.length());
        // "/account1/history/file.txt" gives "account1"; when more folders lie in between, only
        // the last one before "/history" counts.
        wxString account = wxGetBetween(rest, "/", "/history");
        m_heroName = account.AfterLast('/');
    }
    if (m_heroName.empty())
        m_heroName = WinamaxOptions::getHeroName();
    m_collected.clear();
    m_collected.push_back(line);
    m_collectedBlanks = 0;
    m_collecting = true;
}

void WinamaxHandHistory::processTnySumInfo(wxString& line)
{
    // Waits for the header among the lines pushed back, then clears what the last summary left
    // behind.
    if (!line.StartsWith("Winamax Poker - Tournament "))
        return;
    m_heroRebuys = 0;
    m_heroAddons = 0;
    m_rebuyCost = 0;
    m_addonCost = 0;
    m_registered = 0;
    m_tnyFlags.clear();
    m_tnyStart = wxInvalidDateTime;
    onTnySumBegin(wxGetBetween(line, "(", ")"), false, false);

    wxString gameText;
    // In the newer form the game stands in the "Levels :" line, which is why the whole summary had
    // to be collected first. In the older form only the file name tells it. From here on
    // m_fileName holds the Levels text in the newer form, and the play money test further down
    // looks at that.
    if (m_modeFormat) {
        for (const wxString& collected : m_collected)
            if (collected.StartsWith("Levels :")) {
                gameText = collected;
                break;
            }
        m_fileName = gameText;
    } else {
        if (m_fileName.empty() && ImportAuto::inst()->isImporting())
            m_fileName = ImportAuto::inst()->getFeederFileName(this);
        gameText = m_fileName;
    }
    // Filled by getGameType but not used for summaries.
    wxString suffix;
    if (!getGameType(gameText, suffix)) {
        passOverHand(*this, "Unrecognized game type: " + line);
        return;
    }
    wxString limit;
    // The order matters: "limit" is contained in the other two words as well and would match them
    // if it were tested first.
    if (gameText.Contains("no-limit"))
        limit = "No Limit";
    else if (gameText.Contains("pot_limit") || gameText.Contains("pot-limit"))
        limit = "Pot Limit";
    else if (gameText.Contains("limit"))
        limit = "Limit";
    if (!limit.empty())
        onTnySumTourneyType(LookupManager::inst()->getTourneyType(limit), m_game);
    m_section = Section::TnySumBuyin;
}

void WinamaxHandHistory::processTnySumBuyin(wxString& line)
{
    // Reads the lines between the header and the result. A "You played" line closes this part, so
    // what the result needs, such as the start time and the costs, must have come before it.
    if (!verifyLine(line, true))
        return;
    if (line.StartsWith("Player : ")) {
        m_heroName = line.Mid(9);
    } else if (line.StartsWith("Tournament started")) {
        wxString start = vlxAfter(line, "started ");
        // Rearranges an English or French December date: "05 Dec 2012 20:15" becomes "2012/12/05
        // 20:15". The day is taken from position 0, the year from position 7 and the time from
        // position 11, hence the required length.
        if ((start.Contains(" Dec ") || start.Contains(wxString::FromUTF8(" d\xC3\xA9" "c "))) && start.length() > 11)
            start = start.Mid(7, 4) + "/12/" + start.Left(2) + start.Mid(11);
        start = wxReplace(start, "-", "");
        // Read by the hands' rule, so that a tournament starts on the clock
        // its hands are stored on.
        m_tnyStart = wxParseDate(start, true);
        adjustForDST(m_tnyStart, start);
        // A year up to 2009 is treated as a misread date.
        if (!m_tnyStart.IsValid() || m_tnyStart.GetYear(wxDateTime::Local) <= 2009) {
            // Reported without failing the summary: its places still count.
            m_tnyStart = wxInvalidDateTime;
            onWarning("Invalid Start Date");
        }
    } else if (line.StartsWith("You played")) {
        long hours = 0, minutes = 0, seconds = 0;
        // "1h 23min 45s" is split into three pieces and gives 3600 + 1380 + 45 = 5025 seconds,
        // which are added to the start to get the end. Without a valid start no times are sent.
        Array<wxString> pieces = wxTokenize(vlxAfter(line, "played "), " ", false);
        for (int i = 0; i < pieces.getSize(); ++i) {
            const wxString& piece = pieces.access(i);
            wxString digits;
            for (wxUniChar c : piece)
                if (c >= '0' && c <= '9')
                    digits += c;
            const long value = digits.empty() ? 0 : sitetext::leadingDigits(digits);
            if (piece.EndsWith("min"))
                minutes = value;
            else if (piece.EndsWith("h"))
                hours = value;
            else if (piece.EndsWith("s"))
                seconds = value;
        }
        if (m_tnyStart.IsValid())
            onTnySumWhen(m_tnyStart, m_tnyStart + wxTimeSpan::Seconds(hours * 3600 + minutes * 60 + seconds));
        m_section = Section::TnySumPlace;
    }

    const wxString lower = vlxLower(line);
    // Both spellings are accepted. The older form settles the table type at once from the number
    // of players; the newer one waits for its Levels line, when tableTypeFromMode can use this
    // number.
    if (line.Contains("Registred players") || line.Contains("Registered players")) {
        m_registered = wxGetAsInt(vlxTrimmed(vlxAfter(line, " : ")), 10, 0);
        onTnySumPlayerCount(m_registered);
        if (!m_modeFormat)
            tableTypeByEntrants();
    } else if (line.StartsWith("Your rebuys")) {
        m_tnyFlags = "R";
        m_heroRebuys = wxGetAsInt(vlxTrimmed(vlxAfter(line, " : ")), 10, 0);
    } else if (line.StartsWith("Your addons")) {
        m_tnyFlags = "R";
        m_heroAddons = wxGetAsInt(vlxTrimmed(vlxAfter(line, " : ")), 10, 0);
    } else if (lower.StartsWith("rebuy cost")) {
        double b = 0, f = 0;
        // The lower-cased line is passed on because the marker is compared with lower-case text.
        extractBuyinRake(lower, b, f, "cost :");
        m_rebuyCost = b + f;
    } else if (line.StartsWith("Add-On Cost") || lower.StartsWith("addon cost")) {
        double b = 0, f = 0;
        extractBuyinRake(lower, b, f, "cost :");
        m_addonCost = b + f;
    }

    if (line.StartsWith("Buy-In")) {
        if (m_fileName.Contains("_play_holdem_") || m_fileName.Contains("_play_omaha_")) {
            passOverHand(*this, "Play money tournaments are not supported");
            return;
        }
        double b = 0, f = 0;
        onTnySumCurrency(vlxAfter(line, ":"));
        extractBuyinRake(line, b, f, "buy-in");
        onTnySumBuyin(b, f);
        // A rebuy or add-on costs the buy-in without the fee, unless a cost line read after this
        // one states another price.
        m_rebuyCost = m_addonCost = b;
        return;
    }
    if (m_modeFormat && line.StartsWith("Levels"))
        tableTypeFromMode();
}

// Derives tables and seats from the number of entrants: 45 is 5 tables of 9, 12 is 2 tables of 6.
// Nine entrants count as a ten-seat table. A number not listed is sent as 0 tables of 9 seats with
// the flags left as they were.
void WinamaxHandHistory::tableTypeByEntrants()
{
    int tables = 0, seats = 9;
    wxString flags = m_tnyFlags;
    switch (m_registered) {
    case 2: tables = 1, seats = 2, flags = "S"; break;
    case 6: tables = 1, seats = 6, flags = "S"; break;
    case 9:
    case 10: tables = 1, seats = 10, flags = "S"; break;
    case 12: tables = 2, seats = 6, flags = "S"; break;
    case 18: tables = 2, seats = 9, flags = "S"; break;
    case 27: tables = 3, seats = 9, flags = "S"; break;
    case 45: tables = 5, seats = 9, flags = "S"; break;
    case 50:
        if (m_tnyFlags.Contains("s"))
            tables = 5, seats = 10, flags = "S" + m_tnyFlags;
        break;
    case 63: tables = 7, seats = 9, flags = "S"; break;
    case 90: tables = 10, seats = 9, flags = "S"; break;
    case 180: tables = 20, seats = 9, flags = "S"; break;
    default: break;
    }
    onTnySumTableTypeInfo(tables, seats, "N", flags);
}

// Goes through all collected lines again, as mode, type and speed stand on lines of their own. The
// flags are added up letter by letter and then help to choose the table layout.
void WinamaxHandHistory::tableTypeFromMode()
{
    wxString speed = "N";
    for (const wxString& line : m_collected) {
        if (line.StartsWith("Prizepool"))
            continue;
        // The client has written "Mode : sng" and "Type : ..." on one line.
        const wxString mode = vlxBefore(line, "Type : ");
        if (line.StartsWith("Mode") && vlxTrimmed(mode).EndsWith("sng"))
            m_tnyFlags += "S";
        // The type is either a line of its own or the second half of the mode line; for other
        // lines it stays empty.
        wxString type = line.StartsWith("Type") ? line : line.StartsWith("Mode") ? vlxAfter(line, "Type : ") : wxString();
        if (!type.empty()) {
            static const char* const words[][2] = {{"qualifier", "s"}, {"shootout", "O"}, {"doubleornothing", "D"},
                                                   {"knockout", "B"},  {"revolution", "T"}, {"flight", "T"}};
            // A type may contain several of the words and then gets a letter for each;
            // "revolution" and "flight" share one.
            for (const auto& word : words)
                if (type.Contains(word[0]))
                    m_tnyFlags += word[1];
        }
        if (line.StartsWith("Speed")) {
            if (line.Contains("normal"))
                speed = "N";
            else if (line.Contains("semiturbo"))
                speed = "T";
            else if (line.Contains("turbo"))
                speed = "S";
        }
    }
    int tables = 0, seats = 9;
    switch (m_registered) {
    case 2: tables = 1, seats = 2; break;
    case 4:
        // Four players in a shootout sit at two tables of two, otherwise at one table of four.
        if (m_tnyFlags.Contains("O"))
            tables = 2, seats = 2;
        else
            tables = 1, seats = 4;
        break;
    case 6: tables = 1, seats = 6; break;
    case 9:
    case 10: tables = 1, seats = 10; break;
    case 12: tables = 2, seats = 6; break;
    case 18: tables = 2, seats = 9; break;
    case 27: tables = 3, seats = 9; break;
    case 45: tables = 5, seats = 9; break;
    case 50:
        // Fifty entrants count as 5 tables of 10 only in a qualifier, which set the "s" above;
        // otherwise the values for an unknown size stay.
        if (m_tnyFlags.Contains("s"))
            tables = 5, seats = 10;
        break;
    case 63: tables = 7, seats = 9; break;
    case 90: tables = 10, seats = 9; break;
    case 180: tables = 20, seats = 9; break;
    default: break;
    }
    onTnySumTableTypeInfo(tables, seats, speed, m_tnyFlags);
}

// Reads "Buy-In : 0,90€ + 0,10€" with the marker "buy-in" as "€0.90" and "€0.10". The marker has
// to be in lower case, since the text is lowered before the search. An entry paid in FPP costs
// nothing in money. Both ways out return true.
bool WinamaxHandHistory::extractBuyinRake(const wxString& text, double& buyin, double& fee, const wxString& marker)
{
    if (text.EndsWith("FPP")) {
        buyin = fee = 0;
        return true;
    }
    const wxString lower = vlxLower(text);
    wxString buyinText = marker.empty() ? vlxBefore(lower, "+") : wxGetBetween(lower, marker, "+");
    // Without a "+" there is no fee, and all that follows the marker is the buy-in.
    if (marker.empty() == false && !lower.Contains("+"))
        buyinText = vlxAfter(lower, marker);
    buyinText = wxReplace(wxReplace(wxReplace(buyinText, ":", ""), " ", ""), ",", ".");
    // The last character is taken to be the currency sign: it is dropped and the euro sign is put
    // in front instead.
    if (!buyinText.empty())
        buyinText = m_euro + buyinText.Left(buyinText.length() - 1);
    wxString feeText = wxGetBetween(lower, "+ ", " ");
    if (feeText.empty())
        feeText = vlxAfter(lower, "+ ");
    feeText = wxReplace(wxReplace(feeText, " ", ""), ",", ".");
    if (!feeText.empty())
        feeText = m_euro + feeText.Left(feeText.length() - 1);
    buyin = convertCurrencyToDollars(buyinText);
    fee = convertCurrencyToDollars(feeText);
    return true;
}

void WinamaxHandHistory::processTnySumPlace(wxString& line)
{
    // Passes false because at this point a summary can be closed in the normal way when another
    // record begins.
    if (!verifyLine(line, false))
        return;
    wxString placeText = vlxTrimmed(wxGetBetween(line, "You finished in ", " place"));
    if (!placeText.empty()) {
        // The error is reported, but the finish is still buffered, with an empty name.
        if (m_heroName.empty())
            onError("Winamax Hero Name must be entered in the Winamax Configuration.");
        // "3rd" becomes "3", as in processSummary.
        placeText = placeText.Left(placeText.length() >= 2 ? placeText.length() - 2 : 0);
        PlayerFinish finish;
        finish.name = m_heroName;
        finish.place = wxGetAsInt(placeText, 10, 0);
        finish.addonCount = m_heroAddons;
        finish.addonAmount = m_heroAddons * m_addonCost;
        finish.rebuyCount = m_heroRebuys;
        finish.rebuyAmount = m_heroRebuys * m_rebuyCost;
        m_finishes.push_back(finish);
        return;
    }
    // The longer text is tried first, because "You won " fits a ticket line too and would leave
    // the word "Ticket" in the prize.
    bool ticket = true;
    wxString prize = vlxAfter(line, "You won Ticket ");
    if (prize.empty()) {
        ticket = false;
        prize = vlxAfter(line, "You won ");
    }
    prize = wxReplace(prize, ",", ".");
    onTnySumCurrency(prize);
    if (prize.Contains(m_euro))
        prize = m_euro + prize.Left(prize.length() - m_euro.length());
    // The prize line names no player, so it is credited only when exactly one finish is buffered.
    // The place line must therefore come before it.
    if (m_finishes.size() == 1) {
        m_finishes[0].winnings = convertCurrencyToDollars(prize);
        m_finishes[0].ticket = ticket && !prize.empty();
    }
}

// Sends each finish first and then its rebuys and add-ons, if there are any. The list is emptied
// so that the next summary does not send these players again.
void WinamaxHandHistory::processBufferedTournamentSummaryPlaces()
{
    for (size_t i = 0; i < m_finishes.size(); ++i) {
        if (i >= 1000 && i % 1000 == 0)
            ImportManual::inst()->addMessage(
                wxString::Format("\t\t\t%d players read - updating finishes", static_cast<int>(i)),
                ImportManual::status_info);
        const PlayerFinish& f = m_finishes[i];
        onTnySumPlace(f.name, f.place, f.winnings, f.ticket);
        if (f.rebuyCount != 0)
            onTnySumRebuys(f.name, f.rebuyCount, f.rebuyAmount, 0);
        if (f.addonCount != 0)
            onTnySumAddons(f.name, f.addonCount, f.addonAmount);
    }
    m_finishes.clear();
}

// The pointer leads into m_finishes and is good only until an entry is added or the list is
// cleared.
PlayerFinish* WinamaxHandHistory::finishOf(const wxString& name)
{
    for (PlayerFinish& f : m_finishes)
        if (f.name == name)
            return &f;
    return nullptr;
}

// Handles a line such as "player1 re-buys and receives 1500 chips for 5€", where the price is the
// last word. Returns true when the line was a rebuy, even if it is only put aside for later. The
// totals are kept in the player's entry in m_finishes.
bool WinamaxHandHistory::processRebuys(const wxString& line)
{
    if (!line.Contains(" re-buys "))
        return false;
    const wxString player = vlxBefore(line, " re-buys ");
    const wxString last = line.AfterLast(' ');
    bool fpp = false;
    double cost = 0;
    if (last == "FPPs") {
        fpp = true;
        cost = sitetext::leadingDigits(wxGetBetween(line, " for ", " FPPs"));
    } else {
        // The currency sign before the amount, or (as in every other amount
        // the client writes) after it.
        double value = 0;
        wxString digits;
        wxString amount = wxReplace(last, m_euro, "");
        // Drops one leading sign that is no digit, whatever the currency; reading then stops at
        // the first character that cannot belong to the number.
        if (!amount.empty() && !(amount[0] >= '0' && amount[0] <= '9'))
            amount = amount.Mid(1);
        for (wxUniChar c : amount) {
            if ((c >= '0' && c <= '9') || c == '.')
                digits += c;
            else
                break;
        }
        // Reads the dot as the decimal point whatever the user's locale says.
        digits.ToCDouble(&value);
        cost = value;
    }
    bool held = false;
    PlayerFinish* finish = finishOf(player);
    if (!finish) {
        PlayerFinish made;
        made.name = player;
        m_finishes.push_back(made);
        finish = &m_finishes.back();
        // Someone who rebuys in the middle of a hand without having a seat in it belongs to the
        // next hand, so the line is put aside for actionBegin. The entry made here has a second
        // use: when the line is read again the player is already known, so it is counted and not
        // held once more.
        held = m_section >= Section::Preflop && m_section <= Section::River && getIdxFromPlayer(player) < 0;
    }
    int count = 1;
    // One line may cover several rebuys: a cost of 10 with a buy-in of 5 gives 1000 / 500 = 2 in
    // whole cents. A buy-in below one cent counts as a single rebuy, which also avoids a division
    // by zero.
    if (m_headerBuyin >= 0.01) {
        const long buyinCents = static_cast<long>(m_headerBuyin * 100);
        count = buyinCents > 0 ? static_cast<int>(static_cast<long>(cost * 100) / buyinCents) : 1;
    }
    const double chips = sitetext::leadingDigits(wxGetBetween(line, " receives ", " chips"));
    if (held) {
        // Counted when the line is read again with the next seat list.
        m_heldRebuys.push_back(line);
        return true;
    }
    finish->rebuyCount += count;
    // A rebuy paid in points is counted but adds no money.
    finish->rebuyAmount += fpp ? 0 : cost;
    onTnySumRebuys(player, count, fpp ? 0 : cost, chips);
    return true;
}

// Finds the buy-in and fee of the tournament that a satellite leads to. Returns false, with both
// values untouched, when no target is named or the rest of its line is blank.
bool WinamaxHandHistory::satelliteTicketValue(wxString text, double& buyin, double& fee)
{
    const int at = wxFind(text, "Target Tournament");
    if (at < 0)
        return false;
    // "Target Tournament" is 17 characters long; only the rest of that line is looked at.
    const wxString rest = vlxBefore(text.Mid(at + 17), "\n");
    if (vlxTrimmed(rest).empty())
        return false;
    wxString amounts = vlxAfter(rest, "Buy-In: ");
    // Removes whatever follows the last digit: "10€ + 1€" becomes "10€ + 1", which then splits
    // into 10 and 1. The test for an empty text ends the loop when there is no digit at all.
    while (!amounts.empty() && !(amounts.Last() >= '0' && amounts.Last() <= '9'))
        amounts.RemoveLast();
    // "10€ + 1€" or "10 + 1": the target's buy-in and fee, each read as it
    // stands (no last character dropped).
    const wxString buyinText = vlxTrimmed(wxReplace(vlxBefore(amounts, "+"), m_euro, ""));
    const wxString feeText = amounts.Contains("+") ? vlxTrimmed(wxReplace(vlxAfter(amounts, "+"), m_euro, "")) : wxString();
    buyin = convertCurrencyToDollars(wxReplace(buyinText, ",", "."));
    fee = convertCurrencyToDollars(wxReplace(feeText, ",", "."));
    return true;
}
