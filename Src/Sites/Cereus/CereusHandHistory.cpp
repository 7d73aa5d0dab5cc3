/*
 * Turns the Cereus text into hand and tournament events, one line at a time. nextLine unwraps
 * tab-separated exports, closes or refuses the current block on an empty line and passes other
 * lines on according to m_section. A hand moves from header to table, seats and blinds, the
 * streets and the summary; a tournament summary moves from its info lines to its places.
 * Processors may push lines back, often an empty one to end a block before the line that starts
 * the next, and clear their own line when it is to be read again. Seat names from the seat lines
 * are what later identifies players in action and summary lines, and m_playerCount serves both
 * hands and tournament places.
 */
#include "Sites/Cereus/CereusHandHistory.h"

#include "Database/LookupManager.h"
#include "Foundation/DateUtil.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"
#include "Import/ImportAuto.h"
#include "Sites/PokerStars/PokerStarsHandHistory.h"
#include "Sites/SiteText.h"

namespace {

const wxString kUnexpectedEnd = "Encountered unexpected end of hand history.";
// A line starting with this row ends a hand just as a new "Stage #" header does, both during play
// and in the summary.
const wxString kHashRow(96, '#');

using sitetext::containsNoCase;
using sitetext::startsNoCase;

// An amount, its part before a ":" only ("$0.06: ..." as in "Pot($0.06: main)").
double amountBeforeColon(const wxString& text)
{
    return convertCurrencyToDollars(vlxBefore(text, ":"));
}

// Whether a buy-in part reads as an amount: digits with an optional
// currency sign, thousands separators and decimals ("$1K" does not).
bool readsAsAmount(const wxString& text)
{
    wxString s = vlxTrimmed(text);
    if (s.StartsWith("$"))
        s = s.Mid(1);
    s = wxReplace(s, ",", "");
    if (s.empty())
        return false;
    double value = 0;
    // ToCDouble expects a decimal point whatever the machine's locale and fails when text is left
    // over, so "$1,000.50" passes as 1000.50 and "1K" does not.
    return s.ToCDouble(&value) && value >= 0;
}

// Written in lower case with a trailing blank because they are searched for in the lowered header.
// What follows the removed prefix must begin with the limit wording.
const char* const kTourneyPrefixes[] = {"single tournament ",        "sit & go multi table tournament ",
                                        "multi normal tournament ",  "head up tournament ",
                                        "multi table point tournament ", "multi sit and go tournament "};

} // namespace

CereusHandHistory::CereusHandHistory() : HandHistory("CereusHandHistory", "Cereus Network", 800), m_seatNames(10) {}

CereusHandHistory::~CereusHandHistory() {}

void CereusHandHistory::reset()
{
    // Only the section goes back here. The counters, pot, rake and seat names of a hand are
    // cleared by processGameInfo once it accepts the next header.
    m_section = Section::BetweenHands;
}

bool CereusHandHistory::supportsHistory(wxString fileName, wxString headText, bool& flag)
{
    wxString bare = fileName.AfterLast('/');
    // The name is stored before the text is judged because buyinFromFileName later looks in it for
    // the tournament's buy-in, which the hand headers are not read for.
    setSourceName(bare.empty() ? fileName : bare);
    if (containsNoCase(headText, "Stage #") &&
        (containsNoCase(headText, "Table: ") || containsNoCase(headText, "The table is now dealing")))
        return true;
    if (containsNoCase(headText, "TOURNEY_SUMMARY_START") &&
        (containsNoCase(headText, "Absolute Poker Tournament") || containsNoCase(headText, "UltimateBet Tournament")))
        return true;
    flag = false;
    return false;
}

std::vector<std::string> CereusHandHistory::headMarks(const wxString&) const
{
    return {"Stage #", "TOURNEY_SUMMARY_START"};
}

// A number starting with A to F has each of these letters replaced by its two-digit value, as text
// and not as a hexadecimal conversion, and is then raised by 1000000000000. "A1" becomes "101" and
// then 1000000000101, so it cannot be confused with a plain "101". A number starting with anything
// else, or one that still does not read as an integer or is too large, comes back as it was.
wxString CereusHandHistory::fixHandNum(const wxString& number)
{
    if (number.empty() || number[0] < 'A' || number[0] > 'F')
        return number;
    wxString digits = number;
    const char* const letters[] = {"A", "B", "C", "D", "E", "F"};
    for (int i = 0; i < 6; ++i)
        digits = wxReplace(digits, letters[i], wxString::Format("%d", 10 + i));
    long long value = 0;
    if (!digits.ToLongLong(&value))
        return number;
    return wxString::Format("%lld", value + 1000000000000LL);
}

// Cuts a bracketed second time and the fraction of a second. In "2009-01-02 03:04:05.0 (ET)" the
// piece ".0 (" becomes a blank, leaving "2009-01-02 03:04:05 ET)"; headerTime takes the remaining
// parenthesis off the zone.
wxString CereusHandHistory::fixDate(const wxString& text)
{
    wxString s = text;
    if (s.Contains("["))
        s = vlxTrimmed(vlxBefore(s, "["));
    const size_t dot = s.find('.');
    if (dot != wxString::npos) {
        const size_t paren = s.find('(', dot);
        const wxString piece = paren == wxString::npos ? s.Mid(dot) : s.Mid(dot, paren - dot + 1);
        s = wxReplace(s, piece, " ");
    }
    return s;
}

// Takes the last bracketed group, so a turn line "[Ah Kd 3c] [5s]" yields just the new card. With
// a " LO:" part the last group before it is used, which leaves the low hand out. "10d" becomes
// "Td", and a text without a bracket gives an empty list.
Array<wxString> CereusHandHistory::extractCards(const wxString& text)
{
    Array<wxString> cards;
    int open;
    const int lo = wxFind(text, " LO:");
    if (lo >= 0)
        open = wxFindReverse(text.Left(lo), "[");
    else
        open = wxFindReverse(text, "[");
    if (open < 0)
        return cards;
    wxString inside = text.Mid(open + 1);
    inside = vlxBefore(inside, "]");
    inside = vlxBefore(inside, " - ");
    Array<wxString> pieces = wxTokenize(inside, " ", false);
    for (int i = 0; i < pieces.getSize(); ++i) {
        wxString card = pieces.access(i);
        if (card.empty())
            continue;
        if (card.StartsWith("10"))
            card = "T" + card.Right(1);
        cards.append(card);
    }
    return cards;
}

wxDateTime CereusHandHistory::headerTime(const wxString& dateText)
{
    const wxString text = fixDate(dateText);
    wxDateTime when = wxParseDate(text, true);
    if (!when.IsValid())
        return when;
    // The client writes the zone without its season ("ET" all year): the
    // hour of summer time is taken off by that zone's own rules, never by
    // the rules of the machine's zone.
    wxString zone = vlxTrimmed(text).AfterLast(' ');
    zone = wxReplace(wxReplace(zone, "(", ""), ")", "");
    if (PokerStarsHandHistory::inSummerTime(zone, when))
        when -= wxTimeSpan::Hours(1);
    return when;
}

void CereusHandHistory::nextLine(const wxString& given)
{
    wxString line = given;
    // Each row of a tab export holds the hand number, a second field and then the hand's text,
    // perhaps quoted. Such rows need no empty line between hands, so a changed number first feeds
    // one in to close the previous hand. That inner call skips this block, because its line is
    // empty.
    if (m_tabExport && !line.empty()) {
        const size_t tab = line.find('\t');
        if (tab != wxString::npos) {
            const wxString field = line.Left(tab);
            if (field != m_tabExportHand) {
                nextLine(wxString());
                m_tabExportHand = field;
            }
            const size_t second = line.find('\t', tab + 1);
            if (second != wxString::npos)
                line = line.Mid(second + 1);
            const wxString quoted = wxGetBetween(line, "\"", "\"");
            if (!quoted.empty())
                line = quoted;
        }
    }

    if (line.empty()) {
        switch (m_section) {
        case Section::BetweenHands:
            break;
        case Section::Summary:
            onHandEnd(m_pot, m_rake, false);
            m_section = Section::BetweenHands;
            break;
        // An empty line before the first place is passed over; the summary ends at the first one
        // after a place has been read.
        case Section::TnySumPlace:
            if (m_playerCount > 0) {
                onTnySumEnd();
                m_section = Section::BetweenHands;
            }
            break;
        // In the remaining sections an empty line means that the block stopped before its end, so
        // it is refused and not stored half read.
        default:
            refuseHand(*this, kUnexpectedEnd);
            break;
        }
        return;
    }

    readSection(line);
    // A processor that pushed its line back has cleared it, so the line is not recorded here and
    // then once more when it is read again.
    if (!line.empty())
        onLine(line);
}

// Does nothing once a buy-in is known, so the value found for one hand also serves the following
// ones until a tournament summary replaces or clears it. The stored source name comes first; the
// feeder's file name is asked for only during an import.
void CereusHandHistory::buyinFromFileName()
{
    wxString file = getSourceName();
    if (file.empty() && ImportAuto::inst()->isImporting())
        file = ImportAuto::inst()->getFeederFileName(this);
    if (!m_buyin.empty() || file.empty())
        return;
    wxString buyin;
    if (!file.Contains("Tourney ID")) {
        if (file.Contains("_tourney_id"))
            buyin = wxReplace(wxGetBetween(file, "_real_money_", "___"), "_", "");
    } else {
        buyin = wxGetBetween(file, " $", "(Real Money)");
        if (!buyin.empty()) {
            // In "... $1,000 GTD $10+$1(Real Money)" the first " $" belongs to the guarantee, so
            // the text is cut again after the next one, giving "10+$1". The name is then searched
            // for that text and one character more is taken on its left, which restores the sign:
            // "$10+$1".
            if (buyin.Contains(" GTD ") || buyin.Contains(" Sniper Tourney ") || buyin.Contains(" Guaranteed "))
                buyin = vlxAfter(buyin, " $");
            if (!buyin.empty()) {
                const int at = wxFind(file, buyin);
                if (at >= 2)
                    buyin = file.Mid(at - 1, buyin.length() + 1);
            }
        } else {
            buyin = wxGetBetween(file, " + ", "(Point)");
        }
    }
    // Later code splits the buy-in at "+", so a single amount gets a zero fee: "$5" becomes
    // "$5+0".
    if (!buyin.empty() && !buyin.Contains("+"))
        buyin += "+0";
    // The file names tournaments in free text: a buy-in is taken only when
    // both parts read as amounts ("$1K Special Sunday ... Freeroll" does
    // not), and the hands are then stored without one.
    if (!buyin.empty() && (!readsAsAmount(vlxBefore(buyin, "+")) || !readsAsAmount(vlxAfter(buyin, "+"))))
        buyin.clear();
    m_buyin = buyin;
}

// Reads the line that opens a block: the title row of a tab export, a tournament summary, or a
// hand header. A header is lowered and cut down from the left, game first, then tournament
// wording, then limit type, until just the stakes remain. Each step relies on the one before it
// having removed its words. The hand begins, and the section moves on, only after the whole header
// has been understood.
void CereusHandHistory::processGameInfo(wxString& line)
{
    if (startsNoCase(line, "stage no")) {
        m_tabExport = true;
        return;
    }
    if (startsNoCase(line, "tourney_summary_start")) {
        m_section = Section::TnySumInfo;
        processTnySumInfo(line);
        return;
    }
    if (startsNoCase(line, "tourney_results_start")) {
        m_section = Section::TnySumPlace;
        // The results marker is also handled by processTnySumInfo, which opens the summary under
        // the tournament id left by the last hand header. Without such an id nothing is opened.
        processTnySumInfo(line);
        return;
    }

    wxString header = line;
    // A HORSE header is read twice: as its own line, and again as rebuilt
    // with the game the next line names. Only the first reading begins the
    // hand.
    bool rebuilt = false;
    if (m_horsePending && line.StartsWith("Game Type:")) {
        rebuilt = true;
        const wxString low = vlxLower(line);
        if (!low.Contains("holdem") && !low.Contains("omaha")) {
            onWarning("Unrecognized HORSE " + line);
            m_horsePending = false;
            m_section = Section::BetweenHands;
            return;
        }
        // The saved header gets the game's name where "HORSE" stood: "Game Type: Limit Omaha H/L"
        // puts "Omaha Hi/Lo" there. "Limit " has to go because the parsing below expects the text
        // to start with the game's name.
        header = wxReplace(m_horseHeader, "HORSE", vlxAfter(line, ": "));
        header = wxReplace(header, "Limit ", "");
        header = wxReplace(header, "H/L", "Hi/Lo");
    }
    if (!startsNoCase(header, "stage #"))
        return;

    m_horsePending = false;
    const bool clipped = startsNoCase(header, "stage #...");
    const bool tourney = containsNoCase(header, "Tourney ID");
    // A tournament's hand number ends at a blank, a cash hand's at the colon.
    const wxString handNo = clipped ? wxString() : fixHandNum(wxGetBetween(header, "#", tourney ? " " : ":"));
    // Whatever fails from here on is this hand's, also after a hand that
    // failed before it.
    if (!rebuilt)
        onHandHeader(handNo);
    if (clipped) {
        refuseHand(*this, "E-mailed hand history was clipped.");
        return;
    }

    wxString d;
    if (tourney) {
        // From the "t" of the first " tou" ("Tourney ID") to the next " - ".
        const wxString low = vlxLower(header);
        const int at = wxFind(low, " tou");
        if (at >= 0) {
            const wxString rest = low.Mid(at + 1);
            const size_t dash = rest.find(" - ");
            if (dash != wxString::npos)
                d = rest.Left(dash);
        }
    } else {
        d = wxGetBetween(header, ": ", " - ");
    }
    d = vlxLower(d);
    // Taken from the header itself and not from the lowered text, so the time zone keeps its
    // capitals for headerTime.
    const wxString dateText = wxGetBetweenReverse(header, " - ", "");

    m_kind = tourney ? "Tournament" : "Cash";
    if (tourney) {
        m_tourneyId = wxGetBetween(d, "tourney id ", " ");
        if (!m_tourneyId.empty())
            d = vlxTrimmed(vlxAfter(d, m_tourneyId));
    } else {
        m_tourneyId.clear();
    }

    wxString omahaSuffix;
    if (d.StartsWith("holdem ")) {
        m_gameName = "Holdem";
        d = vlxTrimmed(d.Mid(7));
    } else if (d.StartsWith("omaha ")) {
        m_gameName = "Omaha";
        d = vlxTrimmed(d.Mid(6));
        if (d.StartsWith("hi/lo ")) {
            omahaSuffix = " Hi/Lo";
            d = vlxTrimmed(d.Mid(6));
        } else {
            omahaSuffix = " Hi";
        }
    } else if (d.Contains("horse")) {
        // The header is kept and the section stays between hands, so that the "Game Type:" line
        // comes back to this method and completes it.
        m_horsePending = true;
        m_horseHeader = header;
        return;
    } else {
        passOverHand(*this, "Unrecognized game type: " + d);
        return;
    }

    for (const char* drop : {"(jackpot)", "turbo", "(7-2)"})
        d = wxReplace(d, drop, "");
    // Everything from the opening parenthesis on is dropped: "$1/$2 ($0.25 ante)" leaves "$1/$2".
    // The second cut serves a parenthesis with no blank in front.
    if (d.Contains("ante)")) {
        wxString cut = vlxBefore(d, " (");
        if (!d.Contains(" (") || cut.empty())
            cut = vlxBefore(d, "(");
        d = cut;
    }
    wxString tableSize;
    if (d.Contains("(1 on 1) ")) {
        tableSize = "2";
        d = vlxTrimmed(wxReplace(d, "(1 on 1) ", ""));
    }

    if (tourney) {
        if (d.Contains("single tournament "))
            m_summaryTableType = "STT SNG";
        for (const char* prefix : kTourneyPrefixes) {
            if (d.Contains(prefix)) {
                d = vlxTrimmed(wxReplace(d, prefix, ""));
                break;
            }
        }
        buyinFromFileName();
    }

    wxString limitType;
    if (d.StartsWith("no limit "))
        limitType = "NL";
    else if (d.StartsWith("pot limit "))
        limitType = "PL";
    if (!limitType.empty()) {
        // "mit " is the end of "limit ", so "no limit 20" leaves "20". Fixed-limit headers say
        // "normal" instead, and "normal $2/$4" leaves "$2/$4" in the same way.
        d = vlxTrimmed(vlxAfter(d, "mit "));
    } else if (d.Contains("mal ")) {
        d = vlxTrimmed(vlxAfter(d, "mal "));
    }

    wxString limit;
    if (!limitType.empty()) {
        if (!tourney) {
            limit = d + " " + limitType;
        } else {
            const double bb = wxGetAsDouble(wxReplace(d, ",", ""), 0);
            double sb;
            // A tournament header names only the big blind. When it equals the last one posted,
            // the small blind posted with it is used: after posts of 10 and 25, a header with 25
            // gives "10/25 NL". Otherwise half is assumed, so 20 gives "10/20 NL" until the posts
            // show the real amount.
            if (m_lastSmallBlind >= 0.001 && std::abs(bb - m_lastBigBlind) <= 0.001) {
                sb = m_lastSmallBlind;
            } else {
                sb = bb * 0.5;
                m_lastSmallBlind = sb;
            }
            limit = wxString::Format("%.0f/%s %s", sb, d, limitType);
        }
    } else {
        limit = d;
    }
    if (m_gameName == "Omaha")
        limit += omahaSuffix;
    if (!tableSize.empty())
        limit += " (" + tableSize + " max)";
    if (tourney)
        limit = wxReplace(limit, "$", "");
    m_limitText = limit;

    const wxDateTime when = headerTime(dateText);
    onHandBegin(handNo, when, 0);
    m_pot = 0;
    m_rake = 0;
    m_blindCount = 0;
    m_playerCount = 0;
    m_winnerCount = 0;
    m_returnedSeen = false;
    // Old names must go, or a player who has left could still be matched at the start of this
    // hand's action lines.
    for (int i = 0; i < m_seatNames.getSize(); ++i)
        m_seatNames.access(i).clear();
    m_section = Section::Table;
}

void CereusHandHistory::processTableInfo(wxString& line)
{
    // The next hand's header before this one's table: this hand was cut
    // after its header, and the next one begins here.
    if (startsNoCase(line, "stage #")) {
        m_section = Section::BetweenHands;
        processGameInfo(line);
        return;
    }
    if (!line.StartsWith("Table: "))
        return;
    if (line.Contains("(Play Money)"))
        m_limitText = wxReplace(m_limitText, "$", "P");
    wxString table = wxGetBetween(line, "Table: ", " (");
    const wxString button = wxGetBetween(line, " Seat #", " is");
    // Tournament tables are named by id and number: id 456 and table 12 give "456-12". A number
    // above 10000 is first added to the id itself, so table 10001 turns 456 into 45610001. The
    // next header reads the id afresh, so these additions do not pile up.
    if (!m_tourneyId.empty() && !table.empty() && table.find_first_not_of("0123456789") == wxString::npos) {
        long long number = 0;
        if (table.ToLongLong(&number) && number > 10000)
            m_tourneyId += table;
        table = m_tourneyId + "-" + table;
    }
    wxString limit = m_limitText;
    // The buy-in travels in front of the limit, as in "$5+$0.50|10/20 NL".
    if (!m_tourneyId.empty() && !m_buyin.empty())
        limit = m_buyin + "|" + m_limitText;
    m_table = table;
    onHandInfo(m_gameName, m_kind, table, limit, m_tourneyId, 0);
    onSeatButton(wxGetAsInt(button, 10, 0));
    if (!m_tourneyId.empty() && !m_buyin.empty())
        onTnySumBuyin(convertCurrencyToDollars(vlxBefore(m_buyin, "+")), convertCurrencyToDollars(vlxAfter(m_buyin, "+")));
    m_section = Section::Players;
}

// Filters lines during the seats and the streets; false means that the caller must leave the line
// alone. A line with ": " counts as chat unless it is a seat line or an uncalled bet being
// returned, which parseAction needs to see. The line is emptied when it has been pushed back for
// another reading.
bool CereusHandHistory::verifyLine(wxString& line, bool)
{
    // The next hand's header is looked for first: a cash header holds ": "
    // and would otherwise be passed over with the chat lines, and the hand
    // it starts lost.
    if (line.StartsWith("Stage #") || line.StartsWith(kHashRow)) {
        refuseHand(*this, kUnexpectedEnd);
        pushLine(line, false);
        line.clear();
        return false;
    }
    if (line.Contains(": ") && !line.StartsWith("Seat ") && !line.Contains(" - returned ("))
        return false;
    if (line.Contains(" Collects ") && line.Contains(" from ") && m_section != Section::Summary) {
        // The first "Collects" line ends play. Without players or blinds there is no hand to
        // finish, so an empty line is queued to have it refused. Otherwise the summary is entered
        // before the line is read again, and the section test above then lets it pass.
        if (m_playerCount == 0 || m_blindCount == 0) {
            pushLine(wxString(), false);
        } else {
            m_section = Section::Summary;
            pushLine(line, false);
            line.clear();
            onActionEnd();
        }
        return false;
    }
    return true;
}

void CereusHandHistory::processPlayers(wxString& line)
{
    wxString copy = line;
    if (!verifyLine(copy, true)) {
        // A header read again must not also be kept as a line of this hand.
        if (copy.empty() && m_section == Section::BetweenHands)
            line.clear();
        return;
    }
    // "Seat 3 - BOB ($20 in chips)" gives seat 3, BOB and 20. The range check has to stay ahead of
    // the array access, since names are stored at seat minus one.
    if (line.StartsWith("Seat ")) {
        const int seat = wxGetAsInt(wxGetBetween(line, " ", " -"), 10, -1);
        const wxString name = wxGetBetween(line, " - ", " (");
        const double chips = convertCurrencyToDollars(wxGetBetween(line, " (", " in"));
        if (seat < 1 || seat > 10) {
            refuseHand(*this, "Invalid seat number.");
            return;
        }
        onPlayerInfo(seat, name, chips, 0);
        ++m_playerCount;
        m_seatNames.access(seat - 1) = name;
        return;
    }
    // Other wordings are first brought into the form "NAME - Posts TYPE blind AMOUNT", so that one
    // parser serves them. An all-in before the cards counts as the small blind if nothing has been
    // posted yet and as the big blind after that.
    wxString post = line;
    if (post.Contains("- All-In "))
        post = wxReplace(post, " All-In", m_blindCount == 0 ? " Posts small blind" : " Posts big blind");
    if (post.Contains("- Ante "))
        post = wxReplace(post, "- Ante ", "- Posts ante blind ");
    if (post.Contains(" Posts") && !post.Contains("proposition bet")) {
        const wxString name = vlxBefore(post, " - Posts");
        wxString rest = post.Mid(name.length() + 1);
        wxString type = wxGetBetween(rest, " Posts ", " blind");
        wxString amountText = vlxAfter(rest, " blind ");
        if (amountText.empty())
            amountText = rest.AfterLast(' ');
        double extra = 0;
        if (type.empty() && rest.Contains(" Posts dead")) {
            type = "dead";
            amountText = wxGetBetween(rest, " dead ", " ");
            if (amountText.empty())
                amountText = vlxAfter(rest, " dead ");
        } else if (type.empty() && rest.Contains(" dead ")) {
            // "Posts $0.50 dead $0.25" is one dead post of both parts, 0.75.
            amountText = wxGetBetween(rest, "Posts ", " dead");
            extra = convertCurrencyToDollars(vlxAfter(rest, "dead "));
            type = "dead";
        }
        double amount = convertCurrencyToDollars(amountText) + extra;
        if (type == "ante") {
            // A returned ante is booked as a negative post, which takes the amount off again.
            // Antes leave before the blind counter is raised, so they do not shift the order of
            // the blinds.
            if (rest.Contains(" returned "))
                amount = -convertCurrencyToDollars(vlxAfter(rest, "returned $"));
            onAntePost(name, amount);
            return;
        }
        ++m_blindCount;
        // From the third post on, the wording no longer matters and the post is dead. Only the
        // first two can set the blind amounts that the next tournament header compares with.
        if (m_blindCount >= 3) {
            onBlindPostDead(name, amount);
        } else if (type == "small") {
            onBlindPostSmall(name, amount);
            m_lastSmallBlind = amount;
        } else if (type == "big") {
            onBlindPostBig(name, amount);
            m_lastBigBlind = amount;
        } else {
            onBlindPostDead(name, amount);
        }
        return;
    }
    if (line.StartsWith("***")) {
        m_section = Section::Preflop;
        onActionBegin(0);
        return;
    }
    // Play before any "***" line means that the start of the action is missing, so the hand cannot
    // be followed.
    if (line.Contains(" Folds") || line.Contains(" Calls") || line.Contains(" rRaises")) {
        refuseHand(*this, "Invalid action line encountered.");
    }
}

wxString CereusHandHistory::seatNameStarting(const wxString& text, const wxString& separator) const
{
    const int seat = sitetext::seatStarting(m_seatNames, text, separator);
    return seat < 0 ? wxString() : m_seatNames.access(seat);
}

// Returns true only when act holds an action for the caller to report. Calls, bets and raises
// carry an amount; for an all-in it stays 0. Shown cards and returned bets are dealt with here.
bool CereusHandHistory::parseAction(wxString line, siteactions::parsed_action& act)
{
    act.player = seatNameStarting(line, " - ");
    if (act.player.empty()) {
        // An action of a name that no seat line has (a damaged name): its
        // player's action would be lost.
        const wxString word = vlxAfter(line, " - ").BeforeFirst(' ');
        for (const char* verb : {"Folds", "Checks", "Calls", "Bets", "Raises", "All-In", "All-In(Raise)"})
            if (line.Contains(" - ") && word == verb) {
                refuseHand(*this, actionLineError(line));
                break;
            }
        return false;
    }
    const wxString written = line;
    line = line.Mid(act.player.length() + 3);
    // This note would otherwise be the last word of the line, which is where the amount is taken
    // from.
    line = wxReplace(line, " (Preselection)", "");
    const wxString verb = vlxBefore(line, " ");
    act.amount = 0;
    if (verb == "Folds") {
        act.action = fold;
        if (line.Contains("Fold & Show"))
            onShowdown(act.player, extractCards(line), true);
    } else if (verb == "Checks") {
        act.action = check;
    } else if (verb == "Calls") {
        act.action = call;
    } else if (verb == "Bets") {
        act.action = bet;
    } else if (verb == "Raises") {
        act.action = raise;
    } else if (verb == "All-In(Raise)") {
        act.action = allin;
    } else if (verb == "All-In") {
        act.action = line.Contains("Timeout") ? check : allin;
    } else if (verb == "returned") {
        // The flag lasts for the rest of the hand and is passed on, inverted, with each winner in
        // the summary.
        m_returnedSeen = true;
        return false;
    } else {
        if (!siteactions::passedOver(*this, act.player, verb, written))
            refuseHand(*this, actionLineError(written));
        return false;
    }
    if (act.action == call || act.action == bet || act.action == raise) {
        // The last word is the amount, so "Raises $4 to $6" gives 6, the total and not the
        // increase.
        const int last = wxFindReverse(line, " ");
        act.amount = last < 0 ? convertCurrencyToDollars(line) : convertCurrencyToDollars(line.Mid(last));
    }
    return true;
}

void CereusHandHistory::checkNextSection(wxString& line)
{
    if (line.Contains(": "))
        return;
    // The order matters: a marker's place in the list is its street number, as in processStreet.
    static const char* const streets[] = {"*** POCKET ", "*** FLOP", "*** TURN", "*** RIVER"};
    if (openStreet(line, streets))
        return;
    if (line.StartsWith("*** SUMMARY") || line.StartsWith("*** SHOW DOWN")) {
        // A hand may have both a show-down and a summary marker. Whichever comes first enters the
        // summary, and this test ignores the other.
        if (m_section != Section::Summary) {
            enterSummary(*this);
        }
    }
}

void CereusHandHistory::processStreet(Section section, wxString& line)
{
    const int street = streetOf(section);
    if (!verifyLine(line, true))
        return;
    // Indexed by street. Before the flop the expected line is the one with dealt cards; on later
    // streets it is the marker with the board. Any other "*** " line is left to checkNextSection.
    static const char* const markers[] = {"Dealt to ", "*** FLOP", "*** TURN", "*** RIVER"};
    if (line.StartsWith(markers[street])) {
        if (street == 0) {
            const wxString rest = line.Mid(9);
            const wxString name = vlxBefore(rest, " [");
            onDownCards(name, extractCards(line));
            return;
        }
        streetBoard(*this, street, extractCards(line), line);
        return;
    }
    if (line.StartsWith("*** ")) {
        checkNextSection(line);
        return;
    }
    siteactions::parsed_action act;
    if (parseAction(line, act))
        onStreetAction(street, act.player, act.action, act.amount, act.allIn, -1);
}

void CereusHandHistory::processSummary(wxString& line)
{
    if (line.StartsWith("*** SUMMARY")) {
        // Wins may already have been taken from seat lines in the show-down part. Setting the
        // count to -1 stops the seat lines after this marker from reporting them a second time.
        if (m_winnerCount > 0)
            m_winnerCount = -1;
        return;
    }
    if (line.StartsWith("Total ")) {
        m_pot = amountBeforeColon(wxGetBetween(line, "Pot(", ")"));
        m_rake = amountBeforeColon(wxGetBetween(line, "Rake (", ")"));
        if (line.Contains("Jackpot"))
            m_rake += amountBeforeColon(wxGetBetween(line, "Jackpot Rake (", ")"));
        return;
    }
    if (line.StartsWith("Stage #") || line.StartsWith(kHashRow)) {
        // The empty line must be queued first: it ends this hand, and the header after it then
        // starts the next one.
        pushLine(wxString(), false);
        pushLine(line, false);
        line.clear();
        return;
    }
    if (!line.StartsWith("Seat "))
        return;
    wxString rest = vlxAfter(line, ": ");
    const int other = wxFind(rest, " Seat ");
    // Two seats can share one line, as in "Seat 1: BOB ... Seat 2: AL ...". The second is pushed
    // back as a line of its own; requiring a later ": " avoids splitting at a mere mention of a
    // seat.
    if (other >= 0 && wxFind(rest, ": ", other) >= 0) {
        pushLine(rest.Mid(other + 1), true);
        rest = rest.Left(other);
    }
    const wxString player = seatNameStarting(rest, "");
    if (player.empty())
        return;
    // The seat lines count the players down, and the last one queues the empty line that ends the
    // hand. It is read after this call, so the win and cards below still belong to the hand.
    if (--m_playerCount <= 0)
        pushLine(wxString(), false);
    // A name can run straight into the next word. "BOBcollected Total ($5)" needs the blank,
    // because the searches below start with one.
    if (rest.length() > player.length() && rest[player.length()] != ' ')
        rest.insert(player.length(), " ");
    int marker = wxFind(rest, " collected Total (");
    if (marker < 0)
        marker = wxFind(rest, " won Total (");
    if (marker >= 0 && m_winnerCount != -1) {
        const int open = wxFind(rest, "(", marker);
        const int close = wxFind(rest, ")", open);
        // The amount stands in the parentheses, or runs to the end of the line when the closing
        // one is absent. A proposition win is included in this total and is taken off, since it
        // does not come from the pot.
        double amount = convertCurrencyToDollars(close < 0 ? rest.Mid(open + 1) : rest.Mid(open + 1, close - open - 1));
        if (rest.Contains("Prop Win"))
            amount -= convertCurrencyToDollars(wxGetBetween(rest, "Prop Win (", ")"));
        onWinner(player, amount, !m_returnedSeen);
        ++m_winnerCount;
    }
    if (rest.Contains(" ["))
        onShowdown(player, extractCards(rest), rest.Contains("mucked ["));
}

// Collects type, start time and buy-in in members while the info lines pass, and reports them
// together when the results marker comes. Lines that match nothing are ignored.
void CereusHandHistory::processTnySumInfo(wxString& line)
{
    if (startsNoCase(line, "absolute poker tournament") || startsNoCase(line, "ultimatebet tournament")) {
        if (!containsNoCase(line, "Holdem")) {
            passOverHand(*this, "Only Holdem tournaments are supported");
            return;
        }
        const char* limit = "Limit";
        if (containsNoCase(line, "no limit"))
            limit = "No Limit";
        else if (containsNoCase(line, "pot limit"))
            limit = "Pot Limit";
        m_tourneyType = LookupManager::inst()->getTourneyType(limit);
        if (containsNoCase(line, "Sit & Go"))
            m_summaryTableType = "SNG STT";
        else if (containsNoCase(line, "MultiTable"))
            m_summaryTableType = "MTT";
        m_playerCount = 0;
        return;
    }
    if (startsNoCase(line, "start time:")) {
        const wxString start = vlxAfter(line, ": ");
        // This one start time is not kept, so it does not lead to a reported date.
        if (!start.StartsWith("1999-01-01 00:00:00"))
            m_summaryStartTime = start;
        return;
    }
    if (startsNoCase(line, "buy-in: ")) {
        m_buyin = vlxAfter(line, ":");
        return;
    }
    if (vlxLower(line).EndsWith(" players")) {
        if (wxGetAsInt(vlxBefore(line, " "), 10, 0) == 9)
            m_summaryTableType = "STT SNG";
        return;
    }
    if (startsNoCase(line, "tourney_summary_end"))
        return;
    if (line.Contains(" payout")) {
        m_section = Section::TnySumPlace;
        processTnySumPlace(line);
        return;
    }
    if (startsNoCase(line, "tourney_results_start")) {
        // The summary has to be begun before its details are reported. Each detail is cleared once
        // given, so that it cannot slip into the next tournament's summary.
        if (!m_tourneyId.empty()) {
            onTnySumBegin(m_tourneyId, true, false);
            if (!m_summaryTableType.empty()) {
                onTnySumTableType(m_summaryTableType);
                m_summaryTableType.clear();
            }
            if (m_tourneyType != -1) {
                onTnySumTourneyType(m_tourneyType, "holdem");
                m_tourneyType = -1;
            }
            if (!m_summaryStartTime.empty()) {
                const wxDateTime start = wxParseDate(fixDate(m_summaryStartTime), true);
                onTnySumWhen(start, start);
                m_summaryStartTime.clear();
            }
            if (!m_buyin.empty()) {
                wxString buyin = m_buyin;
                // The summary writes the fee after a slash: "$5/$0.50" is reported as 5 and 0.50.
                // Without a slash the fee text is empty and the whole is the buy-in.
                const wxString fee = vlxAfter(buyin, "/");
                if (!fee.empty())
                    buyin = vlxBefore(buyin, "/");
                onTnySumCurrency(buyin);
                onTnySumBuyin(convertCurrencyToDollars(buyin), convertCurrencyToDollars(fee));
                m_buyin.clear();
            }
        }
        // The count starts at zero because it decides whether an empty line or a new header closes
        // the summary.
        m_playerCount = 0;
        m_section = Section::TnySumPlace;
    }
}

void CereusHandHistory::processTnySumPlace(wxString& line)
{
    if (startsNoCase(line, "stage") || startsNoCase(line, "tourney_summary_start") ||
        startsNoCase(line, "select dealer")) {
        // A header inside a results block: the summary is closed when it
        // holds places, and the line is read again as a header, so that the
        // hand it starts is not lost.
        if (m_playerCount > 0)
            pushLine(wxString(), false);
        else
            m_section = Section::BetweenHands;
        pushLine(line, false);
        line.clear();
        return;
    }
    if (startsNoCase(line, "tourney_results_end")) {
        if (m_playerCount > 0) {
            // The empty line closes the summary and puts the section back between hands, where the
            // end marker read after it has no effect.
            pushLine(wxString(), false);
            pushLine(line, false);
            line.clear();
        } else {
            m_section = Section::BetweenHands;
        }
        return;
    }
    if (!line.Contains(":"))
        return;
    // "1: BOB, payout $50, ..." gives place 1. Lines without a number before the colon are not
    // places. A player still in the tournament is reported with place 0.
    int place = wxGetAsInt(vlxBefore(line, ":"), 10, -1);
    if (place == -1)
        return;
    const wxString name = wxGetBetween(line, ": ", ", payout ");
    const wxString payout = wxGetBetween(line, ", payout ", ", ");
    const wxString rebuys = wxGetBetween(line, " rebuys (", "),");
    const wxString addons = wxGetBetween(line, " addons(", ")");
    const wxString bounty = wxGetBetween(line, " Bounty Prize : ", ",");
    if (line.Contains(", Still Playing"))
        place = 0;
    // Rebuys and add-ons are written as count and money joined by a dash: "2-$10" is two rebuys
    // and 10. Missing text reads as a count of 0 and is not reported.
    const int rebuyCount = wxGetAsInt(vlxBefore(rebuys, "-"), 10, 0);
    if (rebuyCount > 0)
        onTnySumRebuys(name, rebuyCount, convertCurrencyToDollars(vlxAfter(rebuys, "-")), 0);
    const int addonCount = wxGetAsInt(vlxBefore(addons, "-"), 10, 0);
    if (addonCount > 0)
        onTnySumAddons(name, addonCount, convertCurrencyToDollars(vlxAfter(addons, "-")));
    // A bounty is added to the payout, so a place with $50 and a $5 bounty is reported as 55.
    onTnySumPlace(name, place, convertCurrencyToDollars(payout) + convertCurrencyToDollars(bounty), false);
    ++m_playerCount;
}
