// The Full Tilt parser: construction, file recognition, the line dispatcher,
// the hand header and the date, limit and Rush-table rules.
#include "Sites/FullTilt/FullTiltHandHistory.h"
#include "Sites/FullTilt/FullTiltText.h"

#include "Tournaments/CurrencyManager.h"
#include "Foundation/DateUtil.h"
#include "Foundation/NumberUtil.h"
#include "Sites/FullTilt/FullTiltOptions.h"
#include "Sites/SiteDates.h"
#include "Sites/SiteText.h"
#include "Foundation/TextUtil.h"

#include <wx/thread.h>

const wxString FullTiltHandHistory::s_frenchDomain = "FullTiltPoker.fr";

bool FullTiltHandHistory::m_rushNeedsInit = true;
Array<wxString> FullTiltHandHistory::m_rushTables;
Array<wxString> FullTiltHandHistory::m_rushTablesFr;

namespace {

using namespace FullTiltText;

wxCriticalSection g_rushLock;

// The clock seconds of a time's universal-time fields to the whole hour.
long long wallHour(const wxDateTime& time)
{
    const wxDateTime::Tm t = time.GetTm(wxDateTime::UTC);
    return sitedates::clockSeconds(t.year, t.mon + 1, t.mday, t.hour, 0);
}

// Whether a standard wall-clock time of a US zone lies in its daylight-saving
// period (from 2 am of its first day to 2 am of its last day).
bool usSummerTime(const wxDateTime& wall)
{
    int year = wall.GetYear(wxDateTime::UTC);
    if (year < 1987)
        return false;
    const sitedates::SummerClock summer = sitedates::summerClock(year, sitedates::usSummerDays(year), 2);
    const long long now = wallHour(wall);
    return now >= summer.begin && now < summer.end;
}

// Whether a UTC time lies in the European summer time (from 1 am UTC of the
// last Sunday of March to 1 am UTC of the last Sunday of October).
bool europeanSummerTime(const wxDateTime& utc)
{
    int year = utc.GetYear(wxDateTime::UTC);
    if (year < 1996)
        return false;
    const sitedates::SummerClock summer = sitedates::summerClock(year, sitedates::europeanSummerDays(year), 1);
    const long long now = wallHour(utc);
    return now >= summer.begin && now < summer.end;
}

} // namespace

FullTiltHandHistory::FullTiltHandHistory()
    : HandHistory("FullTiltHandHistory", "Full Tilt", 300), m_state(1), m_french(0), m_pot(0), m_rake(0),
      m_blindPosts(0), m_smallBlind(0), m_bigBlind(0), m_buttonSeat(0), m_seatCount(0), m_winners(0),
      m_seatNames(10), m_repair(false), m_repairBlinds(false), m_repairSummary(false), m_numberedLayout(false),
      m_startChips(1500), m_addonCost(0), m_rebuyCost(0), m_koBounty(0), m_koCount(0), m_seatsAwarded(0),
      m_buyin(0), m_fee(0), m_prizePool(0), m_tables(0), m_tableSeats(0), m_addsLine(false), m_rush(false),
      m_summarySeen(false)
{
    {
        wxCriticalSectionLocker lock(g_rushLock);
        if (m_rushNeedsInit) {
            m_rushNeedsInit = false;
            m_rushTables = FullTiltOptions::rushTables();
            m_rushTablesFr = FullTiltOptions::rushTablesFr();
        }
    }
    m_euro = CurrencyManager::m_inst.m_euroSymbol;
    if (m_euro.empty())
        m_euro = wxString(wxUniChar(0x20AC));
    m_euroSign = m_euro;
}

FullTiltHandHistory::~FullTiltHandHistory() {}

void FullTiltHandHistory::resetRushTablesForTests()
{
    wxCriticalSectionLocker lock(g_rushLock);
    m_rushNeedsInit = true;
}

// The texts that make a head this site's, in any case.
static std::vector<std::string> headTexts()
{
    const std::string french = FullTiltHandHistory::s_frenchDomain.utf8_string();
    return {"Full Tilt Poker Game #",    "FullTiltPoker Game #",           "Full Tilt Poker Tournament ",
            "Full Tilt Poker.fr Game #", "Full Tilt Poker.fr Tournament ", french + " Game #",
            french + " Tournament"};
}

bool FullTiltHandHistory::supportsHistory(wxString fileName, wxString headText, bool& flag)
{
    setSourceName(fileName);
    for (const std::string& marker : headTexts())
        if (wxFindIgnoreCase(headText, wxString::FromUTF8(marker)) >= 0)
            return true;
    flag = false;
    return false;
}

std::vector<std::string> FullTiltHandHistory::headMarks(const wxString&) const
{
    return headTexts();
}

void FullTiltHandHistory::reset()
{
    // A reset (the hand model's answer to every error) also ends a repair,
    // so that a hand that cannot be rebuilt does not take the lines after it.
    m_state = 1;
    if (m_repair)
        endRepair();
}

void FullTiltHandHistory::nextLine(const wxString& given)
{
    wxString line = given;
    if (!line.empty() && m_addsLine)
        m_addsLine = false;
    if (m_repair) {
        repairLine(line);
        return;
    }
    if (line.empty()) {
        switch (m_state) {
        case 7:
            // A hand cut before its summary's total has no pot and rake:
            // computed from what was read, they would be wrong.
            if (m_totalSeen)
                onHandEnd(m_pot, m_rake, false);
            else
                onError("Encountered unexpected end of hand history.");
            m_state = 1;
            return;
        case 9:
            m_state = 10;
            onLine(line);
            return;
        case 10:
            processBufferedTournamentSummaryPlaces();
            onTnySumEnd();
            m_state = 1;
            return;
        }
        if (m_state == 2 && m_seatCount == 0)
            return;
        if (m_addsLine) {
            m_addsLine = false;
            return;
        }
        if (m_state == 1)
            return;
        onError("Encountered unexpected end of hand history.");
        m_state = 1;
        return;
    }

    if (line[0] == '"') {
        if (line.StartsWith("\"***"))
            line.Remove(0, 1);
    } else if (line.Contains(" adds ")) {
        m_addsLine = true;
    }
    switch (m_state) {
    case 1:
        processGameInfo(line);
        break;
    case 2:
        processPlayers(line);
        break;
    case 3:
        processPreflop(line);
        break;
    case 4:
        processFlop(line);
        break;
    case 5:
        processTurn(line);
        break;
    case 6:
        processRiver(line);
        break;
    case 7:
        processSummary(line);
        break;
    case 9:
        processTnySumBuyin(line);
        break;
    case 10:
        processTnySumPlace(line);
        break;
    }
    onLine(line);
}

void FullTiltHandHistory::processGameInfo(wxString& line)
{
    if (line.StartsWith("Full Tilt Poker Tournament ") || line.StartsWith("Full Tilt Poker.fr Tournament ") ||
        line.StartsWith(s_frenchDomain + " Tournament ")) {
        processTnySumInfo(line);
        return;
    }
    bool observed = false;
    if (line.StartsWith("OBSERVED ")) {
        line.Remove(0, 9);
        observed = true;
    }
    if (!line.StartsWith("Full Tilt Poker Game #") && !line.StartsWith("FullTiltPoker Game #") &&
        !line.StartsWith("Full Tilt Poker.fr Game #") && !line.StartsWith(s_frenchDomain + " Game #"))
        return;
    if (line.EndsWith(" (partial)"))
        return;
    // Whatever fails from here on is this hand's, also after a hand that
    // failed before it.
    onHandHeader();

    // A second date in brackets at the end: "[time zone - date]".
    wxString head = line;
    wxString bracketDate;
    if (head.EndsWith("]")) {
        bracketDate = wxGetBetween(head, "[", "]");
        int at = wxFind(head, " [" + bracketDate);
        if (at >= 0)
            head = head.Left(at);
        bracketDate = after(bracketDate, " - ") + " " + bracketDate.Left(11);
    }

    // head: prefix and number, table, stakes, game, time, date.
    int cuts[4];
    int end = -1;
    bool valid = true;
    for (int i = 3; i >= 0; --i) {
        int at = wxFindReverse(head, " - ", end);
        if (at < 0) {
            valid = false;
            break;
        }
        cuts[i] = at;
        end = at;
    }
    int colon = wxFind(head, ": ");
    if (!valid || colon < 0 || colon + 2 > cuts[0]) {
        m_state = 1;
        onError("Invalid hand history line: " + line);
        return;
    }
    wxString handNo = after(head.Left(colon), "Game #");
    wxString table = stripped(head.Mid(colon + 2, cuts[0] - colon - 2));
    wxString stakes = stripped(head.Mid(cuts[0] + 3, cuts[1] - cuts[0] - 3));
    wxString gameRaw = head.Mid(cuts[1] + 3, cuts[2] - cuts[1] - 3);
    wxString time = stripped(head.Mid(cuts[2] + 3, cuts[3] - cuts[2] - 3));
    wxString date = stripped(head.Mid(cuts[3] + 3));
    wxString game = stripped(gameRaw);

    // Some headers give the game before the stakes.
    if (stakes.Contains("Hold'em") || stakes.Contains("Omaha")) {
        std::swap(stakes, game);
        gameRaw = head.Mid(cuts[0] + 3, cuts[1] - cuts[0] - 3);
        game = wxReplace(game, "NL ", "No Limit ");
        game = wxReplace(game, "PL ", "Pot Limit ");
    }
    wxString gameLower = game.Lower();
    if (table.StartsWith("Table "))
        table.Remove(0, 6);

    m_currency.clear();
    if (line.Contains("Full Tilt Poker.fr") || line.Contains(s_frenchDomain)) {
        m_french = 1;
        m_currency = m_euro;
    } else {
        m_french = 0;
        // Euro tables are also written without the French marker; their
        // stakes carry the euro sign, and a "$" would make them tournaments.
        m_currency = stakes.Contains(m_euro) ? m_euro : wxString("$");
    }

    bool playMoney = table.StartsWith("Play ") || table.StartsWith(".COM Play ") || table.Contains(" Play Chip ") ||
                     table.Contains(" Playe Money ") || table.StartsWith(".COM Rush Play");
    // Stakes without a currency sign are tournament chips only at a table
    // that names its tournament's number; at any other table they are play
    // money ("Table Clint (heads up, deep) - 500K/1000K").
    bool numbered = false;
    const Array<wxString> parts = vlTokenizeBetween(table, "(", ")");
    for (int i = 0; i < parts.getSize() && !numbered; ++i)
        numbered = vlxIsBigintDigits(parts.access(i));
    const bool chips = !stakes.Contains(m_currency);
    if (chips && !numbered && !table.Contains(" Tournament") && !table.Contains(" Sit & Go") &&
        !line.Contains(" + " + m_currency))
        playMoney = true;
    if (playMoney && table != "Play (6 max)") {
        m_currency = "P";
        stakes = "P" + wxReplace(adjustLimit(stakes), "/", "/P");
    }

    bool tournament = table.Contains(" Tournament") || table.Contains(" Sit & Go") || !stakes.Contains(m_currency) ||
                      line.Contains(" + " + m_currency);
    if (!tournament && table.Contains("(") && table.Contains(")"))
        tournament = vlxIsSignedDigits(wxGetBetween(table, "(", ")"));

    if (gameLower.Contains("hold'em") || gameLower.Contains("holdem")) {
        game = "Holdem";
    } else if (gameLower.Contains("omaha")) {
        if (line.Contains("5 Card")) {
            onWarning("5 Card Omaha is not supported");
            m_state = 1;
            return;
        }
        if (line.Contains("6 Card")) {
            onWarning("6 Card Omaha is not supported");
            m_state = 1;
            return;
        }
        game = "Omaha";
    } else {
        onWarning("Unrecognized game type: " + gameRaw);
        m_state = 1;
        return;
    }

    if (tournament && stakes.Contains(" Ante"))
        stakes = before(stakes, " Ante");
    if (stakes.Contains("/")) {
        m_smallBlind = convertCurrencyToDollars(before(stakes, "/"));
        m_bigBlind = convertCurrencyToDollars(after(stakes, "/"));
    }

    wxString suffix;
    if (gameLower.Contains("no limit"))
        suffix = " NL";
    else if (gameLower.Contains("pot limit"))
        suffix = " PL";
    if (!suffix.empty()) {
        if (tournament) {
            stakes += suffix;
        } else {
            if (gameLower.Contains("cap "))
                suffix = " CAP" + suffix;
            wxString big = stakes.Contains("/") ? after(stakes, "/") : stakes;
            stakes = wxReplace(big, ".00", "") + suffix;
        }
    }

    stakes = wxReplace(stakes, m_currency + ".", m_currency + "0.");
    stakes = wxReplace(stakes, ".00", "");
    stakes = wxReplace(stakes, m_currency + ".", m_currency + "0.");

    if (game == "Omaha")
        stakes += gameLower.Contains("h/l") || gameLower.Contains("hi/lo") ? " Hi/Lo" : " Hi";

    wxString tourneyNo;
    if (tournament) {
        // Tournament number: the last parenthesised part before the first "), ".
        int close = wxFind(table, "), ");
        if (close >= 0) {
            int open = wxFindReverse(table.Left(close), "(");
            tourneyNo = table.Mid(open + 1, close - open - 1);
        } else {
            int open = wxFindReverse(table, "(");
            tourneyNo = open >= 0 ? table.Mid(open + 1) : table;
        }
        if (table.Contains("Matrix")) {
            wxString match = after(table, "Match ");
            if (match.empty())
                match = after(table, "Table ");
            tourneyNo += match.empty() ? wxString("0") : match;
        }
        if (table.Contains("Sit&Go")) {
            table = wxReplace(table, "&", " & ");
            table = wxReplace(table, "+", " + ");
        }
        wxString buyin = table.Contains(" Sit & Go") ? before(table, " Sit & Go") : wxString();
        buyin = wxReplace(wxReplace(buyin, "Heads Up", ""), "Heads-Up", "");
        if (buyin.empty() && table.Contains("Matrix")) {
            int blanks = 0;
            for (size_t i = 0; i < table.length(); ++i)
                if (table[i] == ' ' && ++blanks == 3) {
                    buyin = table.Left(i) + " Matrix";
                    break;
                }
        }
        // Dollar amounts written "$10 + 1" become "$10 + $1", in the table name too.
        auto dollarFee = [&table](wxString& u) {
            if (u.StartsWith("$") && !u.Contains("+ $")) {
                wxString u2 = wxReplace(u, " + ", " + $");
                table = wxReplace(table, u, u2);
                u = u2;
            }
        };
        // Play money is written after its amount ("250 Play Money Sit & Go"):
        // it goes in front in play money's sign, as the other signs stand.
        const wxString named = stripped(buyin);
        if (named.EndsWith(" Play Money"))
            buyin = "P" + stripped(named.Left(named.length() - 11));
        if (!buyin.empty()) {
            if (buyin.Contains("Matrix")) {
                // A Matrix buy-in covers four matches and one for the overall result.
                buyin = before(buyin, "Matrix");
                Array<wxString> parts = wxTokenize(buyin, " +", false);
                if (parts.getSize() == 2) {
                    wxString one[2];
                    for (int i = 0; i < 2; ++i) {
                        double value = 0;
                        if (!wxReplace(parts.access(i), "$", "").ToCDouble(&value))
                            value = 0;
                        one[i] = wxString::Format("$%.2f", 0.2 * value);
                    }
                    buyin = one[0] + "+" + one[1];
                }
            }
            dollarFee(buyin);
            buyin = wxReplace(wxReplace(buyin, " ", ""), "Rush", "");
            if (!m_euro.empty() && buyin.EndsWith(m_euro)) {
                buyin.RemoveLast(m_euro.length());
                buyin = wxReplace(buyin, ",", ".");
                buyin = m_euro + buyin + " + " + m_euro + "0";
            }
            stakes = buyin + "|" + adjustLimit(stakes);
        } else if (line.Contains(" + ")) {
            int plus = wxFind(line, " + ");
            int dollar = wxFindReverse(line.Left(plus + 1), "$");
            int blank = wxFind(line, " ", plus + 4);
            if (dollar < 0)
                dollar = 0;
            buyin = blank < 0 ? line.Mid(dollar) : line.Mid(dollar, blank - dollar);
            dollarFee(buyin);
            stakes = buyin + "|" + adjustLimit(stakes);
        } else {
            stakes = adjustLimit(stakes);
        }
    }

    if (!tournament && table.Contains(", Entry")) {
        table = fixRushTableName(before(table, ", Entry"));
        m_rush = true;
    } else if (m_french == 1) {
        checkForRushTableFr(table);
    } else {
        checkForRushTable(table);
    }
    if (m_rush)
        stakes += " RUSH";

    // Table size from the table name.
    int sizeEnd = wxFind(table, " max");
    if (sizeEnd < 0 && wxFind(table, "(6)") >= 0)
        sizeEnd = wxFind(table, "(6)") + 2;
    if (sizeEnd >= 0) {
        int start = wxFindReverse(table.Left(sizeEnd + 1), "(") + 1;
        int comma = wxFindReverse(table.Left(sizeEnd), ", ");
        if (comma >= start && start > 0)
            start = comma + 1;
        long size = 0;
        if (start > 0 && stripped(table.Mid(start, sizeEnd - start)).ToLong(&size))
            stakes += wxString::Format(" (%ld max)", size);
    } else if (table.Contains("deep 6")) {
        stakes += " (6 max)";
    } else if (table.Contains("heads up") || wxFindIgnoreCase(table, "heads-up") >= 0 || table.Contains("deep hu")) {
        stakes += " (2 max)";
    }

    wxString dateText = bracketDate.empty() ? date + " " + time : bracketDate;
    wxDateTime when = getDate(dateText);
    onHandBegin(handNo, when, 0);
    if (!checkNumbers(handNo, tourneyNo, tournament))
        return;
    // A date the reader cannot take whole would be stored as some other day.
    if (!vlxDateReadsWhole(dateText)) {
        onError("Invalid date: " + dateText);
        m_state = 1;
        return;
    }
    onHandInfo(game, tournament ? "Tournament" : "Cash", table, stakes, tourneyNo, 0);
    // A tournament without a buy-in in its header ("$7,000 KO Guarantee
    // (229436420), Table 11") states its prize pool in its name.
    if (tournament)
        onTnyNameCurrency(table);
    if (observed)
        shouldImport(false);

    m_pot = m_rake = 0;
    m_blindPosts = m_seatCount = m_winners = 0;
    m_sideWinnings.clear();
    m_sidePotLines = Array<wxString>();
    m_summarySeen = false;
    m_totalSeen = false;
    m_runTwice = m_boardListSeen = false;
    m_sidePotsBeforeSummary = Array<wxString>();
    for (int i = 0; i < m_seatNames.getSize(); ++i)
        m_seatNames.access(i).clear();
    m_state = 2;
}

bool FullTiltHandHistory::checkNumbers(const wxString& handNo, const wxString& tourneyNo, bool tournament)
{
    // The numbers become bigint values in SQL: anything else is this
    // hand's error, told in the parser's words.
    const wxString bad = sitetext::badHandNumbers(handNo, tournament, tourneyNo);
    if (bad.empty())
        return true;
    onError(bad);
    m_state = 1;
    return false;
}

wxString FullTiltHandHistory::adjustLimit(const wxString& text)
{
    if (text.Contains("/"))
        return adjustLimit(before(text, "/")) + "/" + adjustLimit(after(text, "/"));
    if (text.Contains("K"))
        return wxReplace(text, "K", "000");
    if (text.Contains("M")) {
        int zeros = 6;
        if (text.Contains("."))
            zeros = 6 - int(wxGetBetween(text, ".", "M").length());
        return wxReplace(wxReplace(text, ".", ""), "M", wxString('0', zeros > 0 ? zeros : 0));
    }
    return text;
}

wxDateTime FullTiltHandHistory::getDate(const wxString& text)
{
    wxDateTime when = wxParseDate(text, true);
    if (!when.IsValid())
        return when;
    // The client names its zones without the season ("ET" all year), and the
    // zone table reads them as standard time. Whether the date lies in that
    // zone's summer time is decided by the zone's own rules for the date
    // itself, never by the machine's zone.
    struct GenericZone
    {
        const char* name;
        int standardHours;
        bool us;
    };
    static const GenericZone zones[] = {{"ET", -5, true}, {"CT", -6, true},  {"MT", -7, true},
                                        {"PT", -8, true}, {"WET", 0, false}, {"CET", 1, false},
                                        {"EET", 2, false}};
    wxString zone = stripped(text).AfterLast(' ');
    for (const GenericZone& z : zones) {
        if (zone != z.name)
            continue;
        bool summer = z.us ? usSummerTime(when + wxTimeSpan::Hours(z.standardHours)) : europeanSummerTime(when);
        if (summer)
            when -= wxTimeSpan::Hours(1);
        break;
    }
    return when;
}

wxString FullTiltHandHistory::fixRushTableName(const wxString& table)
{
    wxString result = table;
    const Array<wxString>& names = m_french == 1 ? m_rushTablesFr : m_rushTables;
    for (int i = 0; i < names.getSize(); ++i)
        if (names.access(i) == table || names.access(i) == table + " (6 max)")
            result = names.access(i);
    return result;
}

void FullTiltHandHistory::checkForRushTable(const wxString& table)
{
    if (table == m_lastRushTable)
        return;
    m_lastRushTable = table;
    m_rush = table.Contains("Rush ") || wxFindStringInArray(table, m_rushTables) >= 0;
}

void FullTiltHandHistory::checkForRushTableFr(const wxString& table)
{
    if (table == m_lastRushTable)
        return;
    m_lastRushTable = table;
    m_rush = table.Contains("Rush ") || wxFindStringInArray(table, m_rushTablesFr) >= 0;
}
