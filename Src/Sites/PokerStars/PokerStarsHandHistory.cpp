// PokerStars hand histories: recognition, the line dispatcher, the hand
// header and table line, the seats, the betting streets and the summary.
#include "Sites/PokerStars/PokerStarsHandHistory.h"

#include "Tournaments/CurrencyManager.h"
#include "Foundation/DateUtil.h"
#include "Import/AutoImporter.h"
#include "Import/ImportAuto.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Sites/PokerStars/PokerStarsOptions.h"
#include "Sites/PokerStars/PokerStarsServices.h"
#include "Sites/SiteActions.h"
#include "Sites/SiteDates.h"
#include "Sites/SiteText.h"
#include "Foundation/TextUtil.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <string_view>
#include <vector>


using pokerstars::after;
using pokerstars::before;
using sitetext::leadingNumber;

namespace {

const wxString kUnexpectedEnd = "Encountered unexpected end of hand history.";

using sitetext::stripped;

// A hand separator of the archive layout: "*** # 12 ***" (any number of
// stars on either side).
bool isArchiveSeparator(const wxString& line)
{
    // Nearly every line is told by its first character that is not blank.
    size_t first = 0;
    while (first < line.length() && (line[first] == ' ' || (line[first] >= '\t' && line[first] <= '\r')))
        ++first;
    if (first == line.length() || line[first] != '*')
        return false;
    // And a street's heading ("*** FLOP ***") by the first character after
    // its stars and blanks.
    size_t after = first;
    while (after < line.length() && line[after] == '*')
        ++after;
    while (after < line.length() && (line[after] == ' ' || (line[after] >= '\t' && line[after] <= '\r')))
        ++after;
    if (after == line.length() || line[after] != '#')
        return false;
    wxString text = stripped(line);
    if (!vlxStartsWith(text, "*") || !vlxEndsWith(text, "*"))
        return false;
    while (vlxStartsWith(text, "*"))
        text.Remove(0, 1);
    while (vlxEndsWith(text, "*"))
        text.RemoveLast();
    text = stripped(text);
    if (!vlxStartsWith(text, "#"))
        return false;
    text = stripped(text.Mid(1));
    if (text.empty())
        return false;
    for (wxUniChar c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The first line of a text that is not empty.
wxString firstLine(const wxString& text)
{
    size_t position = 0;
    while (position < text.length()) {
        size_t end = text.find('\n', position);
        if (end == wxString::npos)
            end = text.length();
        wxString line = text.Mid(position, end - position);
        if (!line.empty() && line[0] == wxUniChar(0xFEFF))
            line.Remove(0, 1);
        if (!stripped(line).empty())
            return line;
        position = end + 1;
    }
    return wxString();
}

} // namespace

PokerStarsHandHistory::PokerStarsHandHistory() : HandHistory("PokerStarsHandHistory", "PokerStars", 100)
{
    m_seatNames = Array<wxString>(10);
    m_euroSign = vlxSafeFromUTF8("\xE2\x82\xAC", 3, wxString(wxUniChar(0x80)));
    m_poundSign = vlxSafeFromUTF8("\xC2\xA3", 2, wxString(wxUniChar(0xA3)));
}

PokerStarsHandHistory::~PokerStarsHandHistory() {}

int PokerStarsHandHistory::handFlags() const
{
    if (m_calculateAddons < 0)
        m_calculateAddons = Options::getBoolean("Import", "CalculateAddonsFromHH", false) ? 1 : 0;
    return m_calculateAddons == 1 && !m_exportFile ? (int)FLAG_TRACK_REBUYS : 0;
}

namespace {

// The texts that make a head this site's, in any case; an audit's heading
// and the audit layouts refused with a message are the other heads it looks at.
constexpr const char* kHeadTexts[] = {"PokerStars Hand", "PokerStars Game", "PokerStars Zoom",
                                      "PokerStars Tournament #", "PokerStars Home Game"};
constexpr std::string_view kHeadName = "PokerStars ";
constexpr bool headTextsBeginWithName()
{
    for (const char* head : kHeadTexts)
        if (std::string_view(head).substr(0, kHeadName.size()) != kHeadName)
            return false;
    return true;
}
static_assert(headTextsBeginWithName(), "every head text begins with the name the search looks for");
// An audit's heading, as a line of its own (its mark) and as the text begins.
const char* const kAuditHeadingLine = "\nPlaying History Audit ";
const char* const kAuditHeading = kAuditHeadingLine + 1;
const char* const kRefusedAudits[] = {"audit at PokerStars:", "<title>Playing History Audit"};

// Whether the text holds one of the head texts, without case. They all begin
// with the site's name and a blank, and are looked for in one search (the
// look-through asks this at thousands of line starts of a file).
bool holdsHeadText(const wxString& text)
{
    static const wxString name(kHeadName.data(), kHeadName.size());
    static const std::vector<wxString> rests = [] {
        std::vector<wxString> texts;
        for (const char* head : kHeadTexts)
            texts.push_back(wxString(head).Mid(name.length()));
        return texts;
    }();
    return vlxFindFollowedIgnoreCase(text, name, rests) >= 0;
}

} // namespace

bool PokerStarsHandHistory::supportsHistory(wxString fileName, wxString headText, bool& flag)
{
    m_fileName = fileName;
    setSourceName(fileName);
    m_exportFile = vlxContains(fileName, "HandsExport_");
    m_auditMode = false;
    // The archive layout: every line indented by one blank, hands separated
    // by "*** # N ***" lines.
    const wxString first = firstLine(headText);
    static const wxString archiveName(wxS(" PokerStars "));
    m_archiveLayout = isArchiveSeparator(first) || wxFindIgnoreCase(first, archiveName) == 0;
    if (holdsHeadText(headText))
        return true;
    if (vlxStartsWith(headText, kAuditHeading)) {
        m_auditMode = true;
        return true;
    }
    for (const char* audit : kRefusedAudits)
        if (vlxContains(headText, audit)) {
            static const wxString refused(
                wxS("Only audit files requested from the PokerStars Lobby in csv format are currently supported."));
            pokerstars::importMessage(refused, 2);
            return false;
        }
    flag = false;
    return false;
}

std::vector<std::string> PokerStarsHandHistory::headMarks(const wxString&) const
{
    // The audit layouts it refuses with a message are marks too: the message
    // is said wherever it was said before.
    static_assert(std::size(kHeadTexts) == 5 && std::size(kRefusedAudits) == 2, "every head text is a mark");
    return {kHeadTexts[0],      kHeadTexts[1],     kHeadTexts[2],    kHeadTexts[3], kHeadTexts[4],
            kAuditHeadingLine, kRefusedAudits[0], kRefusedAudits[1]};
}

void PokerStarsHandHistory::reset()
{
    m_state = 1;
    m_targetBuyin = 0;
    m_targetFee = 0;
}

// Where a hand's first line begins inside the line, or -1.
static int handStartInside(const wxString& line)
{
    static const char* const starts[] = {"PokerStars Hand #", "PokerStars Game #", "PokerStars Zoom Hand #",
                                         "PokerStars Home Game #"};
    // Every line of a hand is asked: the first "PokerStars " is found by its
    // capital, which few lines hold, looked for with the C library's search.
    static const char* const name = "PokerStars ";
    const size_t n = std::strlen(name), length = line.length();
    const wxStringCharType* chars = line.wx_str();
    int at = -1;
    for (size_t from = 0; from + n <= length;) {
        const wxStringCharType* hit = std::wmemchr(chars + from, L'P', length - n + 1 - from);
        if (!hit)
            break;
        const size_t i = size_t(hit - chars);
        if (vlxStartsWithAt(line, i, name)) {
            at = int(i);
            break;
        }
        from = i + 1;
    }
    if (at <= 0)
        return -1;
    const wxString rest = line.Mid(at);
    for (const char* start : starts)
        if (vlxStartsWith(rest, start))
            return at;
    return -1;
}

void PokerStarsHandHistory::nextLine(const wxString& given)
{
    // A line whose first character is none of these, and that is no
    // archive's separator, is read as it is: only the others are copied to
    // be mended.
    const wxUniChar first = given.empty() ? wxUniChar(0) : given[0];
    if (first != wxUniChar(0xFEFF) && first != ' ' && first != wxUniChar(0xA0) && first != wxUniChar(0x10) &&
        !m_auditMode && !isArchiveSeparator(given)) {
        readLineAsGiven(given);
        return;
    }
    wxString line = given;
    if (!line.empty() && line[0] == wxUniChar(0xFEFF))
        line.Remove(0, 1);
    if (isArchiveSeparator(line)) {
        // Ends the hand before it, as an empty line does.
        m_archiveLayout = true;
        line.clear();
    } else if (vlxStartsWith(line, " ") && (m_archiveLayout || (m_state == 1 && vlxStartsWith(line, " PokerStars ")))) {
        m_archiveLayout = true;
        line.Remove(0, 1);
    }
    if (!line.empty() && line[0] == wxUniChar(0xA0))
        line[0] = ' ';
    if (!line.empty() && line[0] == wxUniChar(0x10))
        line.Remove(0, 1);
    if (m_auditMode) {
        processAuditFile(line);
        return;
    }
    readLineAsGiven(line);
}

void PokerStarsHandHistory::readLineAsGiven(const wxString& line)
{
    // A hand cut off inside a line by the next hand's first line (a history
    // written on after the client stopped mid-hand): the cut hand ends there,
    // as at an empty line, and the rest of the line begins the next hand.
    // Read on, the next hand's lines would be taken for the cut hand's.
    if (m_state >= 2 && m_state <= 8) {
        const int at = handStartInside(line);
        if (at > 0) {
            nextLine(wxString());
            nextLine(line.Mid(at));
            return;
        }
    }

    if (line.empty()) {
        switch (m_state) {
        case 8:
            // A hand cut before its summary's total has no pot and rake:
            // computed from what was read, they would be wrong.
            if (!m_totalSeen) {
                onError(kUnexpectedEnd);
                break;
            }
            if (!m_tourneyNumber.empty() && ImportAuto::inst()->isRunning() && m_handFinishes > 2 &&
                m_seatCount == m_handFinishes)
                onTnyEndAtXPlayers(m_seatCount - 1);
            onHandEnd(m_pot, m_rake, false);
            break;
        case 11:
            processBufferedTournamentSummaryPlaces();
            onTnySumEnd();
            break;
        case 1:
        case 10:
            return;
        default:
            onError(kUnexpectedEnd);
            break;
        }
        m_state = 1;
        return;
    }

    if (!processRebuys(line)) {
        switch (m_state) {
        case 1: processGameInfo(line); break;
        case 2: processTableInfo(line); break;
        case 3: processPlayers(line); break;
        case 4: processPreflop(line); break;
        case 5: processFlop(line); break;
        case 6: processTurn(line); break;
        case 7: processRiver(line); break;
        case 8: processSummary(line); break;
        case 10: processTnySumBuyin(line); break;
        case 11: processTnySumPlace(line); break;
        default: break;
        }
    }
    onLine(line);
}

bool PokerStarsHandHistory::verifyLine(const wxString& line, bool strict)
{
    if (line.length() == 14 && line == wxS("Hand cancelled")) {
        if (strict) {
            onWarning("Encountered cancelled hand history.");
            m_state = 1;
        } else {
            pushLine(wxString(), false);
            pushLine(line, false);
        }
        return false;
    }
    // Every line of a hand is checked: the headers are compared in place,
    // and all begin with the site's name (nearly every line is told by its
    // first character).
    if (line.empty() || (line[0] != 'p' && line[0] != 'P'))
        return true;
    static const wxString kName = "pokerstars ", kSummary = "pokerstars tournament #", kGame = "pokerstars game",
                          kHomeGame = "pokerstars home game", kHand = "pokerstars hand";
    if (!sitetext::startsNoCase(line, kName))
        return true;
    const bool summaryHeader = sitetext::startsNoCase(line, kSummary);
    const bool handHeader = sitetext::startsNoCase(line, kGame) || sitetext::startsNoCase(line, kHomeGame) ||
                            sitetext::startsNoCase(line, kHand);
    if (!summaryHeader && !handHeader)
        return true;
    if (strict) {
        onError(summaryHeader ? "Encountered unexpected end of tournament summary." : kUnexpectedEnd);
        m_state = 1;
    } else {
        pushLine(wxString(), false);
    }
    pushLine(line, false);
    return false;
}

bool PokerStarsHandHistory::getGameType(wxString text, wxString& suffix)
{
    text = vlxLowerAsWx(text);
    if (vlxContains(text, "hold'em")) {
        m_gameName = L"Holdem";
        return true;
    }
    if (vlxContains(text, "omaha")) {
        m_gameName = L"Omaha";
        suffix = vlxContains(text, "hi/lo") ? L" Hi/Lo" : L" Hi";
        return true;
    }
    return false;
}

bool PokerStarsHandHistory::inSummerTime(const wxString& zone, const wxDateTime& utc)
{
    struct UsZone
    {
        const char* name;
        int standardMinutes;
    };
    static const UsZone usZones[] = {{"ET", -300}, {"CT", -360}, {"MT", -420}, {"PT", -480}, {"AT", -240}, {"AKT", -540}};
    static const char* const europeanZones[] = {"WET", "CET", "EET"};

    if (!utc.IsValid())
        return false;
    // Dates in universal time are held as their clock read in local time (the
    // toolkit's convention). The header's clock was read at the zone's
    // standard offset; in summer the true instant is one hour earlier.
    const wxDateTime::Tm t = utc.GetTm(wxDateTime::Local);
    const int year = t.year;
    const long long summerInstant = sitedates::clockSeconds(year, t.mon + 1, t.mday, t.hour, t.min) + t.sec - 3600;

    for (const UsZone& z : usZones) {
        if (!vlxEquals(zone, z.name))
            continue;
        // 2:00 standard time to 2:00 summer time, local clock.
        const sitedates::SummerClock summer = sitedates::summerClock(year, sitedates::usSummerDays(year), 2);
        const long long begin = summer.begin - z.standardMinutes * 60LL;
        const long long end = summer.end - (z.standardMinutes + 60) * 60LL;
        return begin < summerInstant && summerInstant < end;
    }
    for (const char* name : europeanZones) {
        if (!vlxEquals(zone, name))
            continue;
        // 1:00 universal time.
        const sitedates::SummerClock summer = sitedates::summerClock(year, sitedates::europeanSummerDays(year), 1);
        return summer.begin <= summerInstant && summerInstant < summer.end;
    }
    return false;
}

void PokerStarsHandHistory::adjustForDST(wxDateTime& when, const wxString& zone)
{
    wxString text = stripped(zone);
    const int blank = wxFindReverse(text, " ");
    const wxString name = blank < 0 ? text : text.Mid(blank + 1);
    if (inSummerTime(name, when))
        when -= wxTimeSpan::Hours(1);
}

void PokerStarsHandHistory::processGameInfo(wxString line)
{
    const wxString low = vlxLowerAsWx(line);
    // Every head begins with the site's name: each place the name stands is
    // looked at once for what follows it, not the line searched again for
    // each head.
    bool summaryHead = false, homeGame = false, zoomHand = false, handOrGame = false;
    static const wxString name(wxS("pokerstars "));
    for (size_t at = low.find(name); at != wxString::npos; at = low.find(name, at + 1)) {
        const size_t rest = at + name.length();
        summaryHead = summaryHead || vlxStartsWithAt(low, rest, "tournament #");
        homeGame = homeGame || vlxStartsWithAt(low, rest, "home game");
        zoomHand = zoomHand || vlxStartsWithAt(low, rest, "zoom hand");
        handOrGame = handOrGame || vlxStartsWithAt(low, rest, "hand") || vlxStartsWithAt(low, rest, "game");
    }
    if (summaryHead) {
        processTnySumInfo(line);
        return;
    }

    m_zoom = false;
    if (m_fileName.empty() && ImportAuto::inst()->isImporting())
        m_fileName = ImportAuto::inst()->getFeederFileName(this);

    // Whether the line is still the one lowered above.
    bool asLowered = true;
    if (homeGame) {
        wxString club = wxGetBetween(line, " {", "} ");
        if (!club.empty()) {
            line = wxReplace(line, " {" + club + "}", "");
            asLowered = false;
        }
    } else if (zoomHand) {
        m_zoom = true;
    } else if (!handOrGame) {
        // Not a hand's first line (what is left of a refused hand, for
        // instance), also in a file whose name says Zoom.
        return;
    } else if (vlxContains(m_fileName, "Zoom")) {
        m_zoom = true;
    }

    if (vlxContains(line, "[AAMS ID:")) {
        wxString id = wxGetBetween(line, "[AAMS ID:", "]");
        line = wxReplace(line, "[AAMS ID:" + id + "] ", "");
        asLowered = false;
    }

    m_ownHand = true;
    if (vlxStartsWith(line, "OBSERVED ")) {
        m_ownHand = false;
        line = line.Mid(9);
        asLowered = false;
    }

    const wxString handNo = wxGetBetween(line, L" #", L":");
    // The lowered line answers the search without case as long as it is the
    // same line (both lower each character alike).
    const bool tourney = asLowered ? vlxContains(low, "tournament") : wxFindIgnoreCase(line, L"Tournament") >= 0;
    wxString game, date, tourneyNo;
    if (!tourney) {
        game = wxGetBetween(line, L": ", L" -");
        if (!vlxContains(line, "[")) {
            date = vlxContains(line, " Cap -") ? after(line, ") - ") : after(line, " - ");
        } else {
            date = wxGetBetween(line, L"[", L"]");
            if (date.empty())
                date = wxGetBetween(line, L" - ", L"[");
        }
    } else {
        wxString mixed, played;
        static const char* const markers[] = {" Mixed ", " HORSE ", " HOSE ", " 8-Game "};
        for (const char* marker : markers) {
            if (line.Contains(marker)) {
                mixed = marker;
                break;
            }
        }
        if (!mixed.empty()) {
            played = wxGetBetween(line, "(", ")");
            if (!played.empty())
                line = wxReplace(line, "(" + played + ") ", "");
        }
        tourneyNo = wxGetBetween(line.Upper(), " TOURNAMENT #", ",");
        game = wxGetBetween(line, ", ", ") - ", 0, 1);
        if (!played.empty()) {
            wxString level = wxGetBetween(game, mixed, " -");
            game = wxReplace(game, mixed + level, played);
        }
        if (!vlxContains(line, "[")) {
            date = after(line, ") - ");
        } else {
            date = wxGetBetween(line, "[", "]");
            if (date.empty())
                date = wxGetBetween(line, ") - ", "[");
        }
        wxString buyin = wxGetBetween(line, ", ", "+");
        if (buyin.empty())
            buyin = wxGetBetween(line, ", ", "FPP ");
        if (!buyin.empty())
            m_buyin = convertCurrencyToDollars(buyin);
    }

    // Each change below is made only where its text occurs: a copy saved
    // for the many hands that need none.
    if (vlxContains(game, " USD"))
        game = wxReplace(game, L" USD", L"");
    if (vlxContains(game, " EUR"))
        game = wxReplace(game, L" EUR", L"");

    wxString limit;
    if (!tourney) {
        const int open = wxFindReverse(game, "(");
        const int p = open < 0 ? 0 : open + 1;
        const int q = wxFindReverse(game, ")");
        limit = q < 0 ? game.Mid(p) : game.Mid(p, q > p ? q - p : 0);
        if (vlxContains(limit, ", "))
            limit = after(limit, ", ");
        m_tourneyNumber.clear();
    } else {
        for (const char* name : {"Hold'em", "Omaha"}) {
            const int at = wxFind(game, name);
            if (at > 0 && game[at - 1] != ' ')
                game = wxReplace(game, name, wxString(" ") + name);
        }
        limit = before(game, " ");
        // A knockout's buy-in is written buy-in+bounty+fee: the tournament
        // keeps the buy-in and the fee, as the site's summary gives them
        // (the bounty is neither).
        const wxArrayString parts = wxSplit(limit, '+', '\0');
        if (parts.size() == 3)
            limit = parts[0] + "+" + parts[2];
        if (vlxContains(line, "Freeroll") || vlxContains(line, "FPP"))
            limit = "";
        limit = limit + "|" + wxGetBetween(game, "(", ")");
        m_tourneyNumber = tourneyNo;
    }
    m_limitText = limit;

    game = vlxLowerAsWx(game);
    wxString suffix;
    if (!getGameType(game, suffix)) {
        onWarning("Unrecognized game type: " + game);
        m_state = 1;
        return;
    }

    if (tourney && !vlxContains(game, "$") && !game.Contains(m_euroSign) && !game.Contains(m_poundSign) &&
        !vlxContains(game, "fpp") && !vlxContains(game, "freeroll")) {
        wxString fromName = wxGetBetween(m_fileName, "$", ".txt");
        if (!fromName.empty()) {
            fromName = wxReplace(fromName, " + ", "+");
            game = "$" + fromName + " " + game;
            limit = "$" + fromName + "|" + after(limit, "|");
        } else {
            int pos = wxFind(game, " hold'em");
            if (pos < 0)
                pos = wxFind(game, " omaha");
            wxString play = pos >= 0 ? game.Left(pos) : wxString();
            play = wxReplace(play, " + ", "+");
            if (vlxContains(game, "level"))
                game = wxReplace(game, "level" + wxGetBetween(game, "level", "(") + "(", "");
            game = "P" + play + " |" + (pos >= 0 ? game.Mid(pos) : wxString());
            limit = "P" + play + "|" + after(limit, "|");
        }
    }

    wxString kind;
    if (vlxContains(game, "no limit"))
        kind = L" NL";
    else if (vlxContains(game, "pot limit"))
        kind = L" PL";
    if (!tourney && vlxContains(line, " Cap -"))
        kind += " CAP";
    if (!kind.empty()) {
        if (!tourney) {
            wxString big = vlxContains(limit, "/") ? after(limit, "/") : limit;
            limit = wxReplace(big, L".00", L"") + kind;
        } else {
            limit += kind;
        }
    }
    if (!suffix.empty())
        limit += suffix;
    if (vlxContains(limit, ".00"))
        limit = wxReplace(limit, L".00", L"");
    if (vlxContains(limit, "$."))
        limit = wxReplace(limit, L"$.", L"$0.");
    if (limit.find(m_euroSign) != wxString::npos)
        limit = wxReplace(limit, m_euroSign + L".", m_euroSign + L"0.");
    if (limit.find(m_poundSign) != wxString::npos)
        limit = wxReplace(limit, m_poundSign + L".", m_poundSign + L"0.");
    m_limitText = limit;

    m_tableKind = tourney ? L"Tournament" : L"Cash";

    onHandBegin(handNo, readDate(date), handFlags());
    // The numbers become bigint values in SQL: anything else is this hand's
    // error, told in the parser's words. A date the reader cannot take whole
    // would be stored as some other day.
    wxString bad = sitetext::badHandNumbers(handNo, tourney, tourneyNo);
    if (bad.empty() && !vlxDateReadsWhole(wxReplace(date, L"-", L"")))
        bad = "Invalid date: " + stripped(date);
    if (!bad.empty()) {
        onError(bad);
        m_state = 1;
        return;
    }
    handBegin();
}

void PokerStarsHandHistory::handBegin()
{
    m_pot = m_rake = 0;
    m_totalSeen = false;
    for (int i = 0; i < m_seatNames.getSize(); ++i)
        m_seatNames.access(i) = wxString();
    m_seatCount = 0;
    m_blindPosts = 0;
    m_summarySeats = 0;
    m_nameHasColon = false;
    m_anteText.clear();
    m_postAllIn = false;
    m_handFinishes = 0;
    m_finishes = Array<PlayerFinish>();
    m_collected = Array<collected_t>();
    m_nameHasBracket = false;
    m_smallBlind = m_bigBlind = 0;
    m_runTwice = false;
    m_state = 2;
}

void PokerStarsHandHistory::processTableInfo(const wxString& line)
{
    if (!verifyLine(line, true))
        return;
    if (!vlxStartsWith(line, "Table"))
        return;
    if (vlxContains(line, "(Play Money)")) {
        m_limitText = "P" + m_limitText;
        m_limitText = wxReplace(m_limitText, "/", "/P");
        m_limitText = wxReplace(m_limitText, "/PLo", "/Lo");
    }

    // The pieces are cut from the line once each (vlxMid) and searched for
    // in place.
    wxString table;
    const int quote = wxFind(line, "'");
    if (quote >= 0) {
        const int close = wxFind(line, "' ", quote + 1);
        table = close < 0 ? vlxMid(line, quote + 1) : vlxMid(line, quote + 1, close - quote - 1);
    }

    int seats = 0;
    const int max = wxFind(line, "-max");
    if (max >= 0) {
        seats = wxGetAsInt(stripped(vlxMid(line, std::max(0, max - 2), std::min(2, max))), 10, 0);
        if (seats >= 1 && seats <= 8) {
            m_limitText += L" (";
            m_limitText += wxUniChar('0' + seats);
            m_limitText += L" max)";
        }
    }

    double button = 0;
    const int is = wxFind(line, " is the ");
    if (is >= 0) {
        const int hash = wxFindReverse(line, "#", is);
        if (hash >= 0)
            button = leadingNumber(vlxMid(line, hash + 1, is - hash - 1));
    }
    if (button < 0 || button > 10) {
        onError("Invalid button value: " + line);
        m_state = 1;
        return;
    }

    if (m_zoom) {
        m_limitText += " ZOOM";
        if (vlxStartsWith(table, "bltable.")) {
            const int dot = wxFindReverse(table, ".");
            table = table.Left(dot);
        }
    }

    onHandInfo(m_gameName, m_tableKind, table, m_limitText, m_tourneyNumber, seats);
    if ((int)button > 0)
        onSeatButton((int)button);
    if (!m_ownHand)
        shouldImport(false);
    m_state = 3;
}

int PokerStarsHandHistory::seatPrefix(const wxString& line)
{
    if (!vlxStartsWith(line, "Seat "))
        return 0;
    // At most four digits, read in place.
    const wxStringCharType* chars = line.wx_str();
    const size_t length = line.length();
    size_t i = 5;
    int seat = 0;
    while (i < length && i < 9 && chars[i] >= '0' && chars[i] <= '9')
        seat = seat * 10 + int(chars[i++] - '0');
    if (i == 5 || i + 1 >= length || chars[i] != ':' || chars[i + 1] != ' ')
        return 0;
    return seat >= 1 && seat <= 10 ? seat : -1;
}

void PokerStarsHandHistory::processPlayers(const wxString& line)
{
    if (!verifyLine(line, true))
        return;
    // Chat is no post, whatever it quotes.
    if (vlxContains(line, ": posts ") && !isChatLine(line)) {
        postLine(line);
        return;
    }
    const int seat = seatPrefix(line);
    if (seat < 0) {
        onError("Invalid seat number: " + line);
        m_state = 1;
        return;
    }
    if (seat > 0)
        seatLine(line, seat);
    else if (vlxStartsWith(line, "*** "))
        endSeatList();
}

void PokerStarsHandHistory::seatLine(const wxString& line, int seat)
{
    // "Seat <seat>: <name> (...": the name follows the colon after the
    // seat's digits.
    const int nameStart = wxFind(line, ":", 5) + 2;
    int d = wxFindReverse(line, " (");
    const int moved = wxFind(line, "moved from another table");
    if (moved >= 0)
        d = wxFindReverse(line.Left(d), " (");
    if (vlxContains(line, "out of hand "))
        return;
    if (d < nameStart || seat < 1 || seat > 10)
        return; // no chip count: not a seat this parser can read

    wxString name = vlxMid(line, nameStart, d - nameStart);
    if (!name.empty() && name[0] == wxUniChar(0xA0))
        name[0] = ' ';
    if (vlxContains(name, "]") || vlxContains(name, "["))
        m_nameHasBracket = true;

    const int chipsEnd = wxFind(line, " ", d + 2);
    const double chips = convertCurrencyToDollars(line, d + 2, chipsEnd < 0 ? wxString::npos : size_t(chipsEnd - d - 2));
    onPlayerInfo(seat, name, chips, 0);
    // A knockout's seats carry their bounties ("1500 in chips, $0.91
    // bounty"), in the tournament's currency: a freeroll names it there.
    if (vlxEndsWith(line, " bounty)"))
        onTnyCurrency(vlxAfter(line.Mid(d + 2), ", "));

    m_seatNames.access(seat - 1) = name;
    m_seatCount += 1;
    if (vlxContains(name, ": "))
        m_nameHasColon = true;
}

void PokerStarsHandHistory::postLine(wxString line)
{
    if (vlxEndsWith(line, " and is all-in")) {
        line.RemoveLast(14);
        m_postAllIn = true;
    }
    const wxString player = before(line, ": posts");
    const int lastBlank = wxFindReverse(line, " ");
    const wxString amountText = lastBlank < 0 ? line : line.Mid(lastBlank);
    const double amount = convertCurrencyToDollars(amountText);
    // What is posted: the words between "posts" and the amount, compared in
    // place.
    const int posts = wxFind(line, ": posts ");
    const size_t kindAt = posts < 0 ? line.length() : size_t(posts) + 8;
    const size_t kindEnd = lastBlank < 0 ? line.length() : std::max(size_t(lastBlank), kindAt);
    auto kindIs = [&](const char* words) {
        const size_t n = strlen(words);
        if (kindEnd - kindAt != n)
            return false;
        for (size_t i = 0; i < n; ++i)
            if (line[kindAt + i] != wxUniChar(words[i]))
                return false;
        return true;
    };

    if (vlxContains(line, " ante ")) {
        if (amount > convertCurrencyToDollars(m_anteText))
            m_anteText = amountText;
        onAntePost(player, amount);
        return;
    }
    const bool small = kindIs("small blind"), big = kindIs("big blind");
    if (kindIs("straddle")) {
        onBlindPostStraddle(player, amount);
        return;
    }
    // A kind this reader cannot place would put its money somewhere it does
    // not belong: the hand is refused.
    if (!small && !big && !kindIs("small & big blinds") && !kindIs("button blind")) {
        onError("Invalid post line encountered: " + line);
        m_state = 1;
        return;
    }
    m_blindPosts += 1;
    if (m_blindPosts > 2) {
        onBlindPostDead(player, amount);
    } else if (small) {
        onBlindPostSmall(player, amount);
        m_smallBlind = amount;
    } else if (big) {
        onBlindPostBig(player, amount);
        m_bigBlind = amount;
    } else {
        onBlindPostDead(player, amount);
    }
}

void PokerStarsHandHistory::endSeatList()
{
    const int e = wxFind(m_limitText, " ");
    if (!m_anteText.empty() && e >= 0) {
        m_limitText = m_limitText.Left(e) + " Ante " + m_anteText + " " + m_limitText.Mid(e);
        while (vlxContains(m_limitText, "  "))
            m_limitText = wxReplace(m_limitText, "  ", " ");
        onHandLimit(m_limitText);
    }
    if (m_deferredRebuys.getSize() > 0) {
        Array<wxString> deferred = m_deferredRebuys;
        m_deferredRebuys = Array<wxString>();
        for (int i = 0; i < deferred.getSize(); ++i)
            processRebuys(deferred.access(i));
    }
    m_state = 4;
    onActionBegin(handFlags());
    if (m_zoom) {
        ignoreInHud(true);
        ignoreSeatInSession(true);
    }
}

void PokerStarsHandHistory::processPreflop(const wxString& line)
{
    if (!verifyLine(line, true) || processUncalled(line))
        return;
    if (vlxStartsWith(line, "Dealt to ")) {
        const int bracket = wxFindReverse(line, " [");
        const wxString player = bracket > 9 ? line.Mid(9, bracket - 9) : wxString();
        onDownCards(player, extractCards(line));
        return;
    }
    if (isActionLine(line)) {
        wxString& player = m_actionPlayer;
        e_action action = unknown;
        double amount = 0;
        bool allIn = false;
        parseAction(line, player, action, amount, allIn);
        onPreflopAction(player, action, amount, allIn, -1);
        return;
    }
    checkNextSection(line);
}

void PokerStarsHandHistory::processFlop(const wxString& line) { streetLine(line, 1); }
void PokerStarsHandHistory::processTurn(const wxString& line) { streetLine(line, 2); }
void PokerStarsHandHistory::processRiver(const wxString& line) { streetLine(line, 3); }

void PokerStarsHandHistory::streetLine(const wxString& line, int street)
{
    static const char* const markers[] = {"", " FLOP ***", " TURN ***", " RIVER ***"};
    static const char* const errors[] = {"", "Invalid flop line encountered: ", "Invalid turn line encountered: ",
                                         "Invalid river line encountered: "};
    if (!verifyLine(line, true) || processUncalled(line))
        return;
    // Only a heading holds a star: the actions are not searched for one.
    if (line.find(L'*') != wxString::npos && vlxContains(line, markers[street])) {
        Array<wxString> cards = extractCards(line);
        const int needed = street == 1 ? 3 : 1;
        if (cards.getSize() != needed) {
            onError(errors[street] + line);
            m_state = 1;
            return;
        }
        onBoardCards(street, cards);
        return;
    }
    if (isActionLine(line) && !(street == 3 && vlxContains(line, ": shows"))) {
        wxString& player = m_actionPlayer;
        e_action action = unknown;
        double amount = 0;
        bool allIn = false;
        parseAction(line, player, action, amount, allIn);
        if (street == 1)
            onFlopAction(player, action, amount, allIn, -1);
        else if (street == 2)
            onTurnAction(player, action, amount, allIn, -1);
        else
            onRiverAction(player, action, amount, allIn, -1);
        return;
    }
    checkNextSection(line);
}

bool PokerStarsHandHistory::isChatLine(const wxString& line) const
{
    if (!vlxContains(line, "said, \""))
        return false;
    const int seat = sitetext::seatStarting(m_seatNames, line, "");
    return seat < 0 || !vlxContains(m_seatNames.access(seat), "said, \"");
}

void PokerStarsHandHistory::checkNextSection(const wxString& line)
{
    if (isChatLine(line))
        return;
    if (cashOutLine(line))
        return;
    if (vlxStartsWith(line, "*** ") && !vlxStartsWith(line, "*** SECOND ")) {
        if (vlxStartsWith(line, "*** HOLE ")) {
            m_state = 4;
        } else if (vlxContains(line, " FLOP ***")) {
            m_state = 5;
            processFlop(line);
            return;
        } else if (vlxContains(line, " TURN ***")) {
            m_state = 6;
            processTurn(line);
            return;
        } else if (vlxContains(line, " RIVER ***")) {
            m_state = 7;
            processRiver(line);
            return;
        } else if (m_state != 8 && vlxStartsWith(line, "*** SUMMARY")) {
            m_state = 8;
            onActionEnd();
        }
    }
    if (vlxContains(line, ": shows") || vlxContains(line, ": mucks") || vlxContains(line, " collected ")) {
        m_state = 8;
        onActionEnd();
        processSummary(line);
    }
}

bool PokerStarsHandHistory::isActionLine(const wxString& line)
{
    return vlxContains(line, ": ");
}

void PokerStarsHandHistory::parseAction(const wxString& text, wxString& player, HandHistory::e_action& action,
                                        double& amount, bool& allIn)
{
    // The name is read into the caller's text, whose room serves line after
    // line; it is left empty when the line is no action.
    player.clear();
    int p = wxFind(text, ": ");
    if (p < 0)
        return;
    wxString& name = player;
    name.assign(text, 0, size_t(p));
    // A chat line is never an action, whatever it quotes.
    if (vlxContains(name, " said, \"") && isChatLine(text)) {
        player.clear();
        return;
    }
    // A capped bet's note is not part of the action; the line is copied
    // only then.
    const int cap = wxFind(text, " and has reached the ");
    const bool capped = cap >= 0;
    const wxString cut = capped ? text.Left(cap) : wxString();
    const wxString& line = capped ? cut : text;
    if (m_nameHasColon) {
        {
            const int seat = sitetext::seatStarting(m_seatNames, line, ": ");
            if (seat >= 0) {
                name = m_seatNames.access(seat);
                p = (int)name.length();
            }
        }
    }
    // The verb: the word after the colon, read in place.
    const size_t from = std::min(size_t(p) + 2, line.length());
    const size_t space = line.find(' ', from);
    const size_t verbLength = (space == wxString::npos ? line.length() : space) - from;
    auto verbIs = [&](const char* word) {
        const size_t n = strlen(word);
        if (verbLength != n)
            return false;
        const wxStringCharType* at = line.wx_str() + from;
        for (size_t i = 0; i < n; ++i)
            if (at[i] != static_cast<wxStringCharType>(word[i]))
                return false;
        return true;
    };
    e_action kind;
    if (verbIs("folds")) {
        kind = fold;
        showCards(line, name, true);
    } else if (verbIs("checks")) {
        kind = check;
    } else if (verbIs("calls")) {
        kind = call;
    } else if (verbIs("bets")) {
        kind = bet;
    } else if (verbIs("raises")) {
        kind = raise;
    } else {
        const wxString verb = line.substr(from, verbLength);
        if (vlxEquals(verb, "shows"))
            showCards(line, name, false);
        else if (wxFindStringInArray(name, m_seatNames) >= 0 && !siteactions::passedOver(*this, name, verb, line)) {
            onError(actionLineError(line));
            m_state = 1;
        }
        player.clear();
        return;
    }
    // An action of a name that no seat line has (a damaged name): its
    // player's action would be lost.
    if (wxFindStringInArray(name, m_seatNames) < 0) {
        onError(actionLineError(line));
        m_state = 1;
        player.clear();
        return;
    }
    allIn = vlxEndsWith(line, " and is all-in");
    // Where the amount ends: before the all-in note.
    const int end = int(line.length()) - (allIn ? 14 : 0);
    if (capped)
        allIn = true;
    amount = 0;
    if (kind == call || kind == bet || kind == raise) {
        const int blank = wxFindReverse(line, " ", end);
        amount = convertCurrencyToDollars(line, blank + 1, end - blank - 1);
    }
    action = kind;
}

Array<wxString> PokerStarsHandHistory::extractCards(const wxString& line)
{
    // A player whose name holds a bracket: his cards come after his name.
    size_t from = 0;
    if (m_nameHasBracket) {
        const int seat = sitetext::seatStarting(m_seatNames, line, "");
        if (seat >= 0)
            from = std::min(m_seatNames.access(seat).length() + 1, line.length());
    }
    const size_t s = line.rfind('[');
    if (s == wxString::npos || s < from)
        return Array<wxString>();
    const size_t e = line.find(']', s + 1);
    return vlxTokensIn(line, s + 1, e == wxString::npos ? wxString::npos : e - s - 1, ' ');
}

bool PokerStarsHandHistory::showCards(const wxString& line, const wxString& player, bool mucked)
{
    Array<wxString> cards = extractCards(line);
    if (cards.getSize() == 0)
        return false;
    onShowdown(player, cards, mucked);
    return true;
}

bool PokerStarsHandHistory::processUncalled(const wxString& line)
{
    if (!vlxStartsWith(line, "Uncalled bet "))
        return false;
    const double amount = convertCurrencyToDollars(wxGetBetween(line, L"(", L")"));
    const wxString player = after(line, " returned to ");
    onUncalledBet(player, amount, !m_anteText.empty() && m_postAllIn);
    return true;
}

// "<player> cashed out the hand for $56.99 | Cash Out Fee $0.58": the site
// bought the player's share of an all-in pot.
bool PokerStarsHandHistory::cashOutLine(const wxString& line)
{
    const int at = wxFind(line, " cashed out the hand for ");
    if (at <= 0)
        return false;
    const wxString player = line.Left(at);
    const wxString rest = line.Mid(at + 25);
    const double amount = convertCurrencyToDollars(before(rest, " |"));
    const double fee = convertCurrencyToDollars(after(rest, "Cash Out Fee "));
    onCashOut(player, amount, fee);
    return true;
}

void PokerStarsHandHistory::processSummary(const wxString& line)
{
    if (vlxEquals(line, "Hand was run twice")) {
        m_runTwice = true;
        return;
    }
    if (cashOutLine(line))
        return;
    if (vlxContains(line, "collected")) {
        const wxString player = before(line, " collected");
        const wxString amountText = before(after(line, "collected "), " ");
        const double amount = convertCurrencyToDollars(amountText);
        bool found = false;
        for (int i = 0; i < m_collected.getSize(); ++i) {
            if (m_collected.access(i).player == player) {
                m_collected.access(i).amount += amount;
                found = true;
                break;
            }
        }
        if (!found) {
            collected_t entry;
            entry.player = player;
            entry.amount = amount;
            m_collected.append(entry);
        }
    }
    const int seat = seatPrefix(line);
    if (seat < 0) {
        onError("Invalid seat number: " + line);
        m_state = 1;
        return;
    }
    if (seat > 0) {
        summarySeatLine(line, seat);
        return;
    }
    if (vlxStartsWith(line, "Total ")) {
        m_totalSeen = true;
        m_pot = convertCurrencyToDollars(before(line.Mid(10), " "));
        if (vlxContains(line, " Rake"))
            m_rake = convertCurrencyToDollars(after(line, " Rake"));
        return;
    }
    // A next hand's header, which only a line whose first character
    // lowers to "p" can be: the others are not lowered to be asked.
    if (!line.empty() && (line[0] == 'p' || line[0] == 'P')) {
        const wxString low = vlxLowerAsWx(line);
        if (vlxStartsWith(low, "pokerstars hand") || vlxStartsWith(low, "pokerstars game") ||
            vlxStartsWith(low, "pokerstars home game") || vlxStartsWith(low, "pokerstars tournament")) {
            pushLine(wxString(), false);
            pushLine(line, false);
            return;
        }
    }
    if (vlxContains(line, ": shows")) {
        wxString player;
        e_action action = unknown;
        double amount = 0;
        bool allIn = false;
        parseAction(line, player, action, amount, allIn);
        return;
    }
    if (!m_tourneyNumber.empty())
        tourneyFinishLine(line);
}

void PokerStarsHandHistory::tourneyFinishLine(const wxString& line)
{
    if (!vlxContains(line, " the tournament ") && !vlxContains(line, " wins an entry ") && !vlxContains(line, " wins a 'Step "))
        return;
    wxString placeText, player;
    double winnings = 0;
    if (vlxContains(line, " finished the tournament in ")) {
        placeText = wxGetBetween(line, " in ", " place");
        placeText = placeText.Left(placeText.length() >= 2 ? placeText.length() - 2 : 0);
        wxString prize = after(line, "and received ");
        if (!prize.empty())
            prize.RemoveLast();
        winnings = convertCurrencyToDollars(prize);
        player = before(line, " finished");
    } else if (vlxContains(line, " wins the tournament")) {
        placeText = "1";
        winnings = convertCurrencyToDollars(wxGetBetween(line, "and receives ", " - "));
        player = before(line, " wins");
    } else if (vlxContains(line, " wins an entry ") || vlxContains(line, " wins a 'Step ")) {
        player = before(line, " wins ");
        int place = 0;
        double won = 0;
        bool found = false;
        for (int i = 0; i < m_finishes.getSize(); ++i) {
            PlayerFinish& f = m_finishes.access(i);
            if (f.name != player)
                continue;
            place = f.place;
            won = f.winnings;
            f.prizeText = line;
            found = true;
        }
        const wxString id = after(line, "#");
        if (!id.empty()) {
            const wxString value = PokerStarsOptions::tourneyValue(id);
            if (!value.empty())
                won += wxGetAsDouble(value, 0);
        }
        if (found)
            onTnySumPlace(player, place, won, true);
        return;
    }
    PlayerFinish finish;
    finish.name = player;
    finish.place = wxGetAsInt(placeText, 10, 0);
    finish.winnings = winnings;
    finish.prizeText = line;
    m_finishes.append(finish);
    m_handFinishes += 1;
}

void PokerStarsHandHistory::summarySeatLine(const wxString& line, int seat)
{
    flushBufferedTournamentSummaryPlaces();
    // The line as read, or a changed copy of it (a pot won in the other run,
    // the run already read): copied only when it changes.
    wxString changed;
    const wxString* z = &line;
    const int passes = m_runTwice ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        if (pass == 0 && vlxContains(*z, " showed ") && vlxContains(*z, " and lost ") && !vlxContains(*z, " and won ")) {
            wxString shown = wxGetBetween(*z, L": ", L" showed ");
            if (vlxContains(shown, "(")) {
                // Wide literals: a narrow one is converted through the
                // locale at each use.
                const wxString mark = wxGetBetween(shown, L" (", L")");
                shown = wxReplace(shown, L" (" + mark + L")", wxString());
            }
            for (int i = 0; i < m_collected.getSize(); ++i) {
                if (m_collected.access(i).player != shown)
                    continue;
                CurrencyManager& currencies = CurrencyManager::m_inst;
                const wxString symbol = currencies.getSymbol(currencies.getCurrencyFromLimit(m_limitText));
                changed = wxReplace(line, "lost",
                                    "won (" + wxFormatMoney(m_collected.access(i).amount, 2, true, symbol) + ")");
                z = &changed;
                break;
            }
        }
        const wxString& player = m_seatNames.access(seat - 1);

        if (!m_anteText.empty() && m_blindPosts <= 1) {
            if (m_bigBlind < 0.001 && vlxContains(line, "(big blind)"))
                onBlindPostBig(player, 0);
            else if (m_smallBlind < 0.001 && vlxContains(line, "(small blind)"))
                onBlindPostSmall(player, 0);
        }

        int k = wxFind(*z, " [");
        if (k >= 0 && vlxContains(player, "[")) {
            const int at = wxFind(*z, player);
            const int from = at < 0 ? 0 : at + (int)player.length();
            k = wxFind(*z, " [", from);
        }
        int c = wxFind(*z, " collected (");
        if (c < 0)
            c = wxFind(*z, " won (");
        // A pot that a cashed-out player would have won goes to the site.
        if (c >= 0 && vlxContains(line, "(pot not awarded as player cashed out)"))
            c = -1;
        if (c >= 0) {
            const int a = wxFind(*z, "(", c);
            const int b = a < 0 ? -1 : wxFind(*z, ")", a + 1);
            if (a >= 0 && b >= 0) {
                onWinner(player, convertCurrencyToDollars(z->Mid(a + 1, b - a - 1)), false);
                if (m_runTwice) {
                    changed = z->Left(std::max(0, a - 4)) + z->Mid(b + 1);
                    z = &changed;
                }
            }
        }
        if (pass == 0 && k >= 0)
            onShowdown(player, extractCards(*z), vlxContains(line, "mucked ["));
    }
    m_summarySeats += 1;
    if (m_summarySeats >= m_seatCount)
        pushLine(wxString(), false);
}
