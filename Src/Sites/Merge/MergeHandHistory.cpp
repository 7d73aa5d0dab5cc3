/*
 * Parses Merge hands and tournament summaries line by line into events of the base class. nextLine
 * sends each line through the section frame to the reader of m_section, and the readers move
 * m_section on; an empty line closes a hand or a summary block. Names, chips and all-in marks
 * gathered by seat serve later to recognize actions and winners. From a seat marked UNKNOWN on,
 * lines are held in m_held until endRepair has put names in and pushed them back. Settings loaded
 * once per process date the changes of the format.
 */
#include "Sites/Merge/MergeHandHistory.h"

#include "Database/LookupManager.h"
#include "Foundation/DateUtil.h"
#include "Foundation/Log.h"
#include "Foundation/MessageBox.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Foundation/TextUtil.h"
#include "Sites/SiteActions.h"
#include "Sites/SiteCards.h"

#include <wx/filename.h>
#include <wx/textfile.h>

#include <mutex>

namespace {

const wxString kUnexpectedEnd = "Encountered unexpected end of hand history.";

// loadConfig fills these once under g_cfgOnce and nothing here writes them later, so a reader must
// have passed the call_once first; the constructor does that for each parser.
std::once_flag g_cfgOnce;
wxString g_cfgFile;
Array<wxString> g_headsUpTables;
wxDateTime g_changes[3]; // APR-2010, OCT-2010, JUN-2012

// The trimmed text after key up to the next ", "; empty when either is missing.
wxString fieldOf(const wxString& line, const wxString& key)
{
    const size_t at = line.find(key);
    if (at == wxString::npos)
        return wxString();
    const size_t from = at + key.length();
    // The last field of a line needs its closing ", " too: in "Place: 2, Player: Bob, Won: $5, "
    // the key "Won: " gives "$5", and without the final ", " it would give nothing.
    const size_t to = line.find(", ", from);
    return to == wxString::npos ? wxString() : vlxTrimmed(line.Mid(from, to - from));
}

// A change date as written in Merge.cfg, read as a UTC wall clock so that
// the era of a hand does not depend on the machine's zone.
wxDateTime changeDate(const wxString& text)
{
    wxDateTime when = wxParseDate(text, false);
    if (when.IsValid())
        when.MakeFromTimezone(wxDateTime::UTC);
    return when;
}

void loadConfig()
{
    if (Options::getConfigDirectory().empty()) {
        // No settings folder (a tool run without settings): the built-in
        // values, and no file written anywhere else.
        g_headsUpTables.append("Edinburgh Castle");
        g_headsUpTables.append("Kookaburra Room");
        g_changes[0] = changeDate("2010/4/15 06:00:00");
        g_changes[1] = changeDate("2010/10/14 06:00:00");
        g_changes[2] = changeDate("2012/06/05 06:00:00");
        return;
    }
    g_cfgFile = Options::getConfigDirectory() + "/Merge.cfg";
    // A missing file is created with the default tables and dates, so that the lookups below read
    // them back like any user's settings.
    if (!wxFileName::FileExists(g_cfgFile)) {
        wxTextFile created;
        created.Create(g_cfgFile);
        Options::setBoolean("(2 max) Table Names", "Edinburgh Castle", true, g_cfgFile);
        Options::setBoolean("(2 max) Table Names", "Kookaburra Room", true, g_cfgFile);
        Options::setString("History Format", "APR-2010", "2010/4/15 06:00:00", g_cfgFile);
        Options::setString("History Format", "OCT-2010", "2010/10/14 06:00:00", g_cfgFile);
    }
    // Tested apart from the file's creation, so that an existing file without these entries is
    // completed too. The key "100" stands for the group: when it has a value, the other two are
    // left as they are.
    if (Options::getString("VIP Point", "100", "", g_cfgFile).empty()) {
        Options::setString("VIP Point", "100", "$1+$.05", g_cfgFile);
        Options::setString("VIP Point", "265", "$2.50+$.15", g_cfgFile);
        Options::setString("VIP Point", "500", "$5+$.25", g_cfgFile);
    }
    if (Options::getString("History Format", "JUN-2012", "", g_cfgFile).empty())
        Options::setString("History Format", "JUN-2012", "2012/06/05 06:00:00", g_cfgFile);
    const char* const keys[3] = {"APR-2010", "OCT-2010", "JUN-2012"};
    for (int i = 0; i < 3; ++i) {
        const wxString text = Options::getString("History Format", keys[i], "", g_cfgFile);
        // An unreadable date stays in the array as an invalid one: before() then answers false for
        // it, and processSummary treats the hand as later than the change.
        g_changes[i] = changeDate(text);
        // Shown without waiting: the first parser may be made on a worker
        // thread while the window thread waits for it.
        if (!g_changes[i].IsValid())
            wxMessageBoxVL3Async("Invalid Date: " + vlxMessageEscape(wxString(keys[i]) + "=" + text), "Merge.cfg err",
                                 516, nullptr, false);
    }
    // The store writes blanks of group names and keys escaped ("\\ ").
    Array<wxString> entries = Options::getKeys("(2 max) Table Names", g_cfgFile);
    if (entries.getSize() == 0)
        entries = Options::getKeys("(2\\ max)\\ Table\\ Names", g_cfgFile);
    for (int i = 0; i < entries.getSize(); ++i) {
        const wxString entry = wxReplace(entries.access(i), "\\ ", " ");
        if (entry.EndsWith("=Y"))
            g_headsUpTables.append(entry.Left(entry.length() - 2));
    }
}

// A hand is of an era before a change date; an unreadable date counts as
// long past.
bool before(const wxDateTime& when, const wxDateTime& change)
{
    // Strictly earlier: a hand dated at the very moment of the change belongs to the new era.
    return change.IsValid() && when.IsValid() && when < change;
}

} // namespace

MergeHandHistory::MergeHandHistory() : HandHistory("MergeHandHistory", "Merge", 2100)
{
    std::call_once(g_cfgOnce, loadConfig);
}

MergeHandHistory::~MergeHandHistory() {}

wxString MergeHandHistory::configFile()
{
    std::call_once(g_cfgOnce, loadConfig);
    // Empty when there is no settings folder; processTableInfo tests for that before it looks up a
    // VIP Point value.
    return g_cfgFile;
}

wxDateTime MergeHandHistory::dateChange(int which)
{
    std::call_once(g_cfgOnce, loadConfig);
    // Any other index gives an invalid date rather than reading past the array.
    return which >= 0 && which < 3 ? g_changes[which] : wxDateTime();
}

bool MergeHandHistory::supportsHistory(wxString, wxString headText, bool& flag)
{
    // A game file in XML needs both of its marks in the head, while one mark is enough for each
    // text form. The flag is cleared on a refusal and otherwise left alone.
    const bool yes = (headText.Contains("gametype=") && headText.Contains("<game id=")) ||
                     headText.Contains("MERGE_GAME #") || headText.Contains("Merge Tournament Summary") ||
                     headText.Contains("Merge Game #");
    if (!yes)
        flag = false;
    return yes;
}

std::vector<std::string> MergeHandHistory::headMarks(const wxString&) const
{
    // "<game id=" stands alone here, so these marks accept more than supportsHistory, which wants
    // "gametype=" beside it.
    return {"<game id=", "MERGE_GAME #", "Merge Tournament Summary", "Merge Game #"};
}

void MergeHandHistory::reset()
{
    m_section = Section::BetweenHands;
}

void MergeHandHistory::fixupHandNo(wxString& handNo)
{
    const int last = wxFindReverse(handNo, "-");
    if (last < 0)
        return;
    const wxString after = handNo.Mid(handNo.find('-') + 1);
    // The part after the dash is padded to five digits, so "12-31" becomes "1200031" and "123-1"
    // becomes "12300001"; without the padding both would be "1231". A number without a dash is
    // left as it is.
    handNo = handNo.Left(last) + wxString::Format("%5.5d", wxGetAsInt(after, 10, 0));
}

Array<wxString> MergeHandHistory::extractCards(const wxString& line)
{
    const Array<wxString> cards = lastBracketedCardsTenAsT(line);
    // One card of the wrong length empties the whole result, so the count checks of the street
    // readers fail instead of accepting part of a board.
    for (int i = 0; i < cards.getSize(); ++i)
        if (cards.access(i).length() != 2)
            return Array<wxString>();
    return cards;
}

bool MergeHandHistory::isH2H(wxString name) const
{
    if (name.Contains("Heads Up"))
        return true;
    // The list holds bare table names, so "Kookaburra Room (3)" is looked up as "Kookaburra Room".
    // A bracket with no " (" in the name leaves an empty name to look up.
    if (name.Contains("("))
        name = name.Contains(" (") ? name.Left(name.find(" (")) : wxString();
    std::call_once(g_cfgOnce, loadConfig);
    return wxFindStringInArray(name, g_headsUpTables) >= 0;
}

void MergeHandHistory::nextLine(const wxString& given)
{
    wxString line = given;
    // An empty line handed back comes again as a lone line break.
    if (line == "\n")
        line.clear();
    // While a repair is on, lines are collected and not read. Mode 2 lasts to the empty line that
    // ends the hand; mode 1 goes on through the lines after it, where the next hand's seats may
    // name the unknown player, and ends at the first "*** " line or empty line.
    if (m_repairMode != 0) {
        m_held.push_back(line);
        if (m_repairMode == 2 && line.empty())
            m_repairMode = 1;
        else if (m_repairMode == 1 && (line.StartsWith("*** ") || line.empty()))
            endRepair();
        return;
    }

    if (line.empty()) {
        m_inGame = false;
        switch (m_section) {
        case Section::Summary:
            if (m_winners != 0)
                onHandEnd(m_pot, m_rake, true);
            else
                onWarning("No winners found.  Hand #" + m_handNo);
            m_section = Section::BetweenHands;
            break;
        // A summary has two blocks: the first empty line parts the tournament's data from its
        // places, and the second one ends it.
        case Section::TnySumInfo:
            m_section = Section::TnySumPlace;
            break;
        case Section::TnySumPlace:
            onTnySumEnd();
            m_section = Section::BetweenHands;
            break;
        case Section::BetweenHands:
            break;
        default:
            // The hand is still at its table, its seats or a street, so it has no result to
            // report.
            refuseHand(*this, kUnexpectedEnd);
            break;
        }
        return;
    }

    if (line.StartsWith("Error: ")) {
        onError(line.Mid(7));
    } else if (line.StartsWith("Warning: ")) {
        // Every game the converter leaves out is said and counted, once: a
        // game refused in its header has its outcome already.
        if (!(m_inGame && handFailed()))
            onWarning(line.Mid(9));
        m_section = Section::BetweenHands;
    } else {
        // The title line holds no data and just opens the summary; it is recognized between hands
        // alone, and in any other section it goes to that section's reader.
        if (m_section == Section::BetweenHands && line.StartsWith("Merge Tournament Summary"))
            m_section = Section::TnySumInfo;
        else
            readSection(line);
    }
    // Reading the line may have switched the repair on. It then joins the held lines instead of
    // the text, since endRepair pushes it back and it is recorded when it is read again.
    if (m_repairMode != 0)
        m_held.push_back(line);
    else
        onLine(line);
}

bool MergeHandHistory::verifyLine(wxString& line)
{
    // The header of another hand inside this one means that this hand lacks its end. The header is
    // pushed back to be read as the start of its own hand, and false tells the caller to leave the
    // line alone.
    if (line.StartsWith("MERGE_GAME #") || line.StartsWith("Merge Game #")) {
        refuseHand(*this, kUnexpectedEnd);
        pushLine(line, false);
        return false;
    }
    return true;
}

void MergeHandHistory::processGameInfo(wxString& line)
{
    wxString work = line;
    bool tournament = false;
    wxString number, words, limit;
    wxDateTime when;
    // Whatever fails from here on is this hand's, also after a hand that
    // failed before it.
    if (line.Contains("MERGE_GAME #") || line.Contains("Merge Game #")) {
        onHandHeader();
        m_inGame = true;
    }
    if (line.Contains("MERGE_GAME #")) {
        m_format = line.Contains("(BETA5)") ? 2 : 1;
        if (work.Contains(" Tournament")) {
            tournament = true;
            work.Replace("Tournament", " ");
        }
        // The header is taken apart from its end: the last blank stands before the time, the one
        // before it before the date, and the third before the limit. "MERGE_GAME #123-4: Holdem NL
        // $1/$2 2009/11/05 12:30:00" gives the number "123-4", the words "holdem nl" and the limit
        // "$1/$2".
        const int b1 = wxFindReverse(work, " ");
        const int b2 = b1 > 0 ? wxFindReverse(work, " ", b1) : -1;
        const int b3 = b2 > 0 ? wxFindReverse(work, " ", b2) : -1;
        const int colonLast = b3 > 0 ? wxFindReverse(work, ": ", b3) : -1;
        const int colonFirst = wxFind(work, ": ");
        if (b1 < 0 || b2 < 0 || b3 < 0 || colonLast < 0 || colonFirst < 0) {
            m_section = Section::BetweenHands;
            onError("Invalid hand history line: " + line);
            return;
        }
        const int start = wxFind(work, "MERGE_GAME #") + 12;
        number = work.Mid(start, colonFirst > start ? colonFirst - start : 0);
        words = vlxLower(vlxTrimmed(work.Mid(colonFirst + 2, b3 > colonFirst + 2 ? b3 - colonFirst - 2 : 0)));
        limit = vlxTrimmed(work.Mid(b3 + 1, b2 - b3 - 1));
        // The date and time are cut out without a zone, so one is added to the text before it is
        // parsed.
        when = wxParseDate(work.Mid(b2 + 1, b1 - b2 - 1) + " " + work.Mid(b1 + 1) + " EST", true);
        m_version = "0";
    } else if (line.Contains("Merge Game #")) {
        m_format = 3;
        // The fields are the number, the game with its limit in brackets, the date and, when there
        // is a fourth field, the version. A header with fewer than three cannot be read.
        Array<wxString> parts = wxTokenizeByString(line, "|");
        if (parts.getSize() < 3) {
            m_section = Section::BetweenHands;
            onError("Invalid hand history line: " + line);
            return;
        }
        number = vlxAfter(parts.access(0), "Merge Game #");
        if (number.Contains("Tournament")) {
            number.Replace("(Tournament)", "");
            tournament = true;
        }
        number = vlxTrimmed(number);
        words = vlxLower(vlxTrimmed(vlxBefore(parts.access(1), "(")));
        limit = wxGetBetween(parts.access(1), "(", ")");
        // A limit written without brackets is the last word of the game field: "Holdem Limit
        // $2/$4" gives "$2/$4".
        if (limit.empty() && line.Contains(" Limit ")) {
            Array<wxString> pieces = wxTokenize(vlxTrimmed(parts.access(1)), " ", false);
            if (pieces.getSize() > 0)
                limit = pieces.access(pieces.getSize() - 1);
        }
        wxString date = parts.access(2);
        date.Trim(true).Trim(false);
        when = wxParseDate(date, true);
        m_version = parts.getSize() == 4 ? vlxTrimmed(vlxAfter(parts.access(3), "Version:")) : wxString("0");
        if (m_version.empty())
            m_version = "0";
    } else {
        // Any other line between hands is skipped, and the section stays where it is.
        m_format = 0;
        return;
    }

    if (!when.IsValid()) {
        refuseHand(*this, "Invalid date specified in hand history");
        return;
    }
    if (words.Contains("holdem") || words.Contains("hold'em")) {
        m_game = "Holdem";
    } else if (words.Contains("omaha")) {
        m_game = "Omaha";
    } else {
        passOverHand(*this, "Unrecognized game type: " + words);
        return;
    }
    wxString suffix;
    // The short forms need a blank before them so that they do not match inside a word. A game
    // with neither kind gets no suffix, which the later tests treat as fixed limit.
    if (words.Contains(" nl") || words.Contains("no limit"))
        suffix = " NL";
    else if (words.Contains(" pl") || words.Contains("pot limit"))
        suffix = " PL";
    if (tournament) {
        // A tournament's limit is just a mark and the suffix here; processTableInfo puts the
        // buy-in before it, as in "$10+$1|<> NL".
        limit = "<>" + suffix;
    } else if (!suffix.empty()) {
        // No-limit and pot-limit games are named by the big blind alone: "$0.50/$1.00" becomes
        // "$1.00" and then "$1 NL". A fixed limit keeps both amounts, as in "$1/$2".
        limit = vlxAfter(limit, "/").empty() ? limit : vlxAfter(limit, "/");
        limit.Replace(".00", "");
        limit += suffix;
    }
    limit.Replace(".00", "");
    limit.Replace("$.", "$0.");
    if (m_game == "Omaha")
        limit += words.Contains(" hi-lo") || words.Contains(" h/l8") ? " Hi/Lo" : " Hi";
    m_limit = limit;
    m_tableType = tournament ? "Tournament" : "Cash";
    m_tourneyNo.clear();
    m_handNo = number;
    fixupHandNo(m_handNo);
    m_when = when;
    // A version other than 0 gives cash and tournament hands the same flags; with version 0 a
    // tournament adds 0x100 to the 0x30 of a cash hand. The older header has no version and is set
    // to "0" above.
    const int flags = wxGetAsInt(m_version, 10, 0) != 0 ? 0x10 : (tournament ? 0x130 : 0x30);
    onHandBegin(m_handNo, m_when, flags);

    m_pot = m_rake = m_posted = 0;
    m_seated = m_winners = 0;
    m_flopSeen = m_turnSeen = m_heroCardsSeen = false;
    // A name left from the last hand would make parseAction accept a player who is not seated now,
    // and an old all-in mark would change how wins are read.
    for (int i = 0; i < 10; ++i) {
        m_names[i].clear();
        m_dealtLines[i].clear();
        m_allIn[i] = false;
        m_chips[i] = 0;
    }
    m_section = Section::Table;
}

void MergeHandHistory::processTableInfo(wxString& line)
{
    if (!verifyLine(line) || !line.StartsWith("Table "))
        return;
    wxString name = line.Mid(6);
    if (m_tableType == "Tournament") {
        wxString tail;
        const size_t at = name.find(" (Tournament");
        if (at != wxString::npos) {
            tail = name.Mid(at);
            name = vlxTrimmed(name.Left(at));
        }
        // The number is searched in a copy, so that commas inside "[...]" can be dropped without
        // changing the table's name. "Turbo, 98765, Seats 6" gives "98765" from between the first
        // two separators; without a seat count the text after the last ", " is taken.
        wxString work = name;
        const wxString bracket = wxGetBetween(work, "[", "]");
        if (!bracket.empty()) {
            wxString plain = bracket;
            plain.Replace(",", "");
            work.Replace("[" + bracket + "]", "[" + plain + "]");
        }
        if (work.Contains(", Seats"))
            m_tourneyNo = wxGetBetween(work, ", ", ", ");
        else {
            const int comma = wxFindReverse(work, ", ");
            // A name without ", " has no tournament number.
            m_tourneyNo = comma < 0 ? wxString() : work.Mid(comma + 2);
        }
        m_tourneyNo = vlxTrimmed(m_tourneyNo);
        wxString buyin = wxGetBetween(tail, "Buy-In: ", ")");
        if (buyin.empty())
            buyin = "$0+$0";
        // The points before " VIP" are the key of the setting: a table "100 VIP Point, 98765"
        // looks up "100", which the default settings price at "$1+$.05".
        if (name.Contains("VIP Point"))
            buyin = configFile().empty() ? wxString("0")
                                         : Options::getString("VIP Point", vlxBefore(name, " VIP"), "0", configFile());
        m_limit = buyin + "|" + m_limit;
        // These tournaments stop when half the seats are left: 5 of 10, or 3 of 6.
        if (name.Contains("Double or Nothing")) {
            if (name.Contains("Seats 10"))
                onTnyEndAtXPlayers(5);
            else if (name.Contains("Seats 6"))
                onTnyEndAtXPlayers(3);
        }
    }
    if (name.Contains("Play Money")) {
        passOverHand(*this, "Play money hands are not supported.");
        return;
    }
    m_headsUp = false;
    int seats = 0;
    if (name.Contains(", Seats")) {
        const wxString seatText = vlxAfter(name, ", Seats ");
        seats = wxGetAsInt(seatText, 10, 0);
        // Tables of up to eight seats are marked in the limit, as in "$1 NL (6 max)"; larger ones
        // are not.
        if (seats <= 8)
            m_limit += " (" + seatText + " max)";
        // Cut no earlier than here, because the tests above still look for the seat count in the
        // name.
        name.Replace(", Seats " + seatText, "");
        m_headsUp = seats == 2;
    } else if (isH2H(name)) {
        // No seat count is written, so the name decides: it says "Heads Up" or is one of the
        // configured two-seat tables.
        m_headsUp = true;
        m_limit += " (2 max)";
        seats = 2;
    }
    m_tableName = name;
    onHandInfo(m_game, m_tableType, m_tableName, m_limit, m_tourneyNo, seats);
    m_section = Section::Players;
}

void MergeHandHistory::actionBeginFlags()
{
    int flags;
    // Called at the first "***" line of a hand, when the limit, table and tournament number are
    // complete. The "(BETA5)" format is settled first, whatever its date; other hands go by the
    // era of their date, and those after the second change by their version.
    const bool noOrPot = m_limit.Contains("NL") || m_limit.Contains("PL");
    if (m_format == 2) {
        // The value 0x10 is thus left for tournament hands, and not for fixed-limit heads-up ones.
        if (!noOrPot && m_headsUp)
            flags = 0x12;
        else
            flags = m_tourneyNo.empty() ? 0x12 : 0x10;
    } else if (before(m_when, g_changes[0])) {
        flags = noOrPot ? 0x200032 : 0x200030;
    } else if (before(m_when, g_changes[1])) {
        // Between the first two changes no-limit goes by the number of players alone. Other
        // heads-up games also depend on the name: one known from its "Heads Up" wording gets
        // 0x200032, one from the configured list or a seat count of 2 gets 0x200030.
        if (m_limit.Contains("NL"))
            flags = m_headsUp ? 0x200030 : 0x200032;
        else if (!m_headsUp)
            flags = 0x200032;
        else
            flags = m_tableName.Contains("Heads Up") ? 0x200032 : 0x200030;
    } else {
        flags = wxGetAsInt(m_version, 10, 0) == 0 ? 0x200130 : 0x200010;
        // onRetry numbers the attempts at the same hand: from the fourth on, 0x40 takes the place
        // of 0x200, so the hand is tried with other flags.
        flags |= onRetry() > 3 ? 0x40 : 0x200;
    }
    onActionBegin(flags);
}

void MergeHandHistory::processPlayers(wxString& line)
{
    if (!verifyLine(line))
        return;
    if (line.StartsWith("Seat ")) {
        const wxString seatText = wxGetBetween(line, " ", ":");
        const int seat = wxGetAsInt(seatText, 10, 0);
        // The seat indexes the ten-entry arrays at seat - 1, so a number outside 1 to 10, or an
        // unreadable one that gives 0, has to stop here.
        if (seat < 1 || seat > 10) {
            refuseHand(*this, "Invalid seat specified: " + seatText + " (hand #" + m_handNo + ")");
            return;
        }
        if (line.EndsWith(" UNKNOWN")) {
            // Nothing is reported for this seat yet. This line and those after it are held by
            // nextLine and read once the name is settled; the seats before it have been reported
            // already.
            m_repairMode = 2;
            return;
        }
        const wxString name = wxGetBetween(line, ": ", " (");
        const double chips = convertCurrencyToDollars(wxGetBetween(line, " (", " in chips)"));
        onPlayerInfo(seat, name, chips, 0.0);
        ++m_seated;
        m_names[seat - 1] = name;
        m_chips[seat - 1] = chips;
        if (line.EndsWith(" DEALER"))
            onSeatButton(seat);
    } else if (line.Contains(": Post ")) {
        const wxString name = line.Left(line.find(": Post "));
        // The blank after the colon stays in the rest, because the search for " Post " needs it:
        // "Bob: Post SB $1" gives " Post SB $1", the kind "SB" and the amount 1.
        const wxString rest = line.Mid(name.length() + 1);
        const wxString kind = wxGetBetween(rest, " Post ", " ");
        const double amount = convertCurrencyToDollars(rest.AfterLast(' '));
        // Sums blinds, dead posts and antes alike; one of the later attempts in processSummary
        // adds it to a win.
        m_posted += amount;
        if (rest.Contains(" Ante "))
            onAntePost(name, amount);
        else if (kind == "SB")
            onBlindPostSmall(name, amount);
        else if (kind == "BB")
            onBlindPostBig(name, amount);
        else
            onBlindPostDead(name, amount);
    } else if (line.StartsWith("***")) {
        if (m_seated == 0) {
            // A hand without seats cannot be played. The empty line reaches nextLine while the
            // section is still Players, which refuses the hand.
            pushLine(wxString(), false);
            return;
        }
        m_section = Section::Preflop;
        actionBeginFlags();
    }
}

void MergeHandHistory::processStreet(Section section, wxString& line)
{
    if (!verifyLine(line))
        return;
    const int street = streetOf(section);
    if (street == 0 && line.StartsWith("Dealt to ")) {
        const wxString name = wxGetBetween(line.Mid(9), "", " [");
        // The first "Dealt to" line is taken as the hero's and reported at once. Later ones are
        // kept by seat, since cards of other players are reported as a showdown when the "Total "
        // line comes.
        if (!m_heroCardsSeen) {
            onDownCards(name, extractCards(line));
            m_heroCardsSeen = true;
        } else {
            for (int i = 0; i < 10; ++i)
                if (!m_names[i].empty() && m_names[i] == name)
                    m_dealtLines[i] = line;
        }
        return;
    }
    if (line.StartsWith("*** ")) {
        // A board line is accepted in its own street alone; any other "*** " line goes to
        // checkNextSection, which finds the section it opens. The turn and river also check that
        // the boards before them were read, so a hand with a gap is refused.
        if (street == 1 && line.StartsWith("*** FLOP ")) {
            Array<wxString> cards = extractCards(line);
            if (cards.getSize() != 3) {
                refuseHand(*this, "Invalid flop line encountered: " + line);
                return;
            }
            onFlop(cards.access(0), cards.access(1), cards.access(2));
            m_flopSeen = true;
        } else if (street == 2 && line.StartsWith("*** TURN ")) {
            Array<wxString> cards = extractCards(line);
            if (!m_flopSeen) {
                refuseHand(*this, "Turn with no flop cards");
            } else if (cards.getSize() != 1) {
                refuseHand(*this, "Invalid turn line encountered: " + line);
            } else {
                onTurn(cards.access(0));
                m_turnSeen = true;
            }
        } else if (street == 3 && line.StartsWith("*** RIVER ")) {
            Array<wxString> cards = extractCards(line);
            if (!m_flopSeen) {
                refuseHand(*this, "River with no flop cards");
            } else if (!m_turnSeen) {
                refuseHand(*this, "River with no turn card");
            } else if (cards.getSize() != 1) {
                refuseHand(*this, "Invalid river line encountered: " + line);
            } else {
                onRiver(cards.access(0));
            }
        } else {
            checkNextSection(line);
        }
        return;
    }
    siteactions::parsed_action act;
    // False means that the line holds no action to report or that the hand has been refused;
    // either way nothing is sent.
    if (!parseAction(line, act))
        return;
    onStreetAction(street, act.player, act.action, act.amount, act.allIn, act.flags);
}

void MergeHandHistory::checkNextSection(wxString& line)
{
    // Section marks hold no ": ", so a player's line cannot be taken for one, whatever its text
    // says.
    if (line.Contains(": "))
        return;
    static const char* const streets[] = {"*** HOLE ", "*** FLOP ", "*** TURN ", "*** RIVER "};
    if (openStreet(line, streets))
        return;
    // Whichever of the two marks comes first opens the summary; a "*** SUMMARY" after the showdown
    // is then read by processSummary.
    if (line.StartsWith("*** SUMMARY") || line.StartsWith("*** SHOW DOWN")) {
        enterSummary(*this);
    }
}

bool MergeHandHistory::parseAction(const wxString& line, siteactions::parsed_action& act)
{
    int seat = -1;
    // The colon is part of the comparison, so that "Bob" does not match a line of "Bobby". The
    // search stops at the first seat that fits.
    for (int i = 0; i < 10 && seat < 0; ++i)
        if (!m_names[i].empty() && line.StartsWith(m_names[i] + ":"))
            seat = i;
    if (seat < 0)
        return false;
    act.player = m_names[seat];
    const wxString rest = line.Mid(act.player.length() + 2);
    const wxString word = vlxBefore(rest, " ");
    // Read from the last word of any action, but used just where the action takes an amount; in
    // "Bob: Raises $6" it is 6.
    const double written = convertCurrencyToDollars(line.AfterLast(' '));
    if (siteactions::ofWord(word, act.action)) {
        if (siteactions::takesAmount(act.action))
            act.amount = written;
        if (act.action == raise && line.Contains(" (NF) "))
            act.flags = 0;
    } else if (word == "Complete") {
        // A completed bet is reported as a raise with flags 0, as is a raise marked "(NF)".
        act.action = raise;
        act.amount = written;
        act.flags = 0;
    } else if (word == "Allin") {
        act.action = allin;
        act.allIn = true;
        // Marked before the amount is tested: an all-in of nothing sends no action, yet it still
        // counts in the empty-stack test of processSummary.
        m_allIn[seat] = true;
        act.amount = written;
        if (act.amount <= 0.001)
            return false;
    } else if (word == "Deal_it_twice" || word == "Disconnected" || word == "Reconnected" || word == "LEAVE") {
        // Remarks about the table or the connection carry no bet and are skipped. An unknown word
        // refuses the hand instead, because a bet left out would make its amounts wrong.
        return false;
    } else {
        refuseHand(*this, actionLineError(line));
        return false;
    }
    return true;
}

void MergeHandHistory::processSummary(wxString& line)
{
    if (line.StartsWith("*** SUMMARY")) {
        if (m_winners > 0)
            m_winners = -1;
        return;
    }
    if (line.StartsWith("Merge Tournament Result")) {
        onTnySumPlace(wxGetBetween(line, ": ", " came in"), wxGetAsInt(wxGetBetween(line, "came in ", " "), 10, 0),
                      convertCurrencyToDollars(vlxAfter(line, " winning ")), false);
        return;
    }
    if (line.StartsWith("Total ")) {
        // The cards kept by processStreet are sent now, with the players' names by seat.
        for (int i = 0; i < 10; ++i)
            if (!m_dealtLines[i].empty())
                onShowdown(m_names[i], extractCards(m_dealtLines[i]), false);
        // "Total pot " is ten characters long, so "Total pot $12.50 Rake $0.60" gives a pot of
        // 12.50 and then a rake of 0.60. Without " Rake" the rake keeps the 0 set at the header.
        m_pot = convertCurrencyToDollars(vlxBefore(line.Mid(10), " "));
        if (line.Contains(" Rake"))
            m_rake = convertCurrencyToDollars(vlxAfter(line, " Rake"));
        return;
    }
    if (line.StartsWith("MERGE_GAME #") || line.StartsWith("Merge Game #")) {
        // The next hand began without an empty line. One is put in before its header, so that this
        // hand ends through nextLine as usual and the header is read after that.
        pushLine(wxString(), false);
        pushLine(line, false);
        return;
    }
    if (!line.Contains(": "))
        return;
    const wxString name = line.Left(line.find(": "));
    if (name.empty())
        return;
    wxString won = wxGetBetween(line, ": wins ", " ");
    // The amount may be the last word of the line, with no blank after it to end the search above.
    if (won.empty())
        won = vlxAfter(line, ": wins ");
    if (!won.empty()) {
        const double amount = convertCurrencyToDollars(won);
        ++m_winners;
        // True when a player went all-in although the seat line gave no chips, so the stacks of
        // this hand cannot be relied on.
        bool zeroStackAllIn = false;
        for (int i = 0; i < 10; ++i)
            if (m_allIn[i] && m_chips[i] < 0.001)
                zeroStackAllIn = true;
        // Up to this date the attempt number decides how a win is read. Attempt 0 passes true
        // unless a stack was empty, 3 reports an "(uncalled)" amount as a returned bet, and 4 adds
        // all posts, so 20 won with 3 posted gives 23. The others send the plain amount with
        // false.
        if (g_changes[2].IsValid() && m_when <= g_changes[2]) {
            // Before the site returned uncalled bets apart.
            const int retry = onRetry();
            if (retry == 4)
                onWinner(name, amount + m_posted, true);
            else if (retry == 3 && line.Contains("(uncalled)"))
                onUncalledBet(name, amount, false);
            else if (retry == 3)
                onWinner(name, amount, false);
            else
                onWinner(name, amount, retry == 0 && !zeroStackAllIn);
        } else if (!line.Contains("(uncalled)")) {
            // From here on an "(uncalled)" line sends no win, though it has been counted in
            // m_winners above.
            onWinner(name, amount, false);
        }
    }
    // Tested apart from the win, because one line may both win and show cards. Cards that cannot
    // be read give an empty list and no showdown.
    if (line.Contains("[")) {
        Array<wxString> cards = extractCards(line);
        if (cards.getSize() > 0)
            onShowdown(name, cards, line.Contains("mucked ["));
    }
}

void MergeHandHistory::processTnySumInfo(wxString& line)
{
    if (!verifyLine(line))
        return;
    const size_t at = line.find(": ");
    if (at == wxString::npos)
        return;
    // Some values wait for a later line: the start for "Finished", the buy-in for "Fee" and the
    // game for "Tourney Type". Those events therefore rely on the order in which the summary
    // writes its lines.
    const wxString key = line.Left(at);
    const wxString value = line.Mid(at + 2);
    if (key == "Tournament #") {
        onTnySumBegin(value, false, false);
        // Cleared so that a summary without a "Game" line does not send the game of the one before
        // it.
        m_tnyGame.clear();
    } else if (key == "Started") {
        m_tnyStarted = value;
    } else if (key == "Finished") {
        const wxDateTime start = wxParseDate(m_tnyStarted, true);
        const wxDateTime end = wxParseDate(value, true);
        // The times are sent as a pair or not at all; one unreadable date drops both.
        if (start.IsValid() && end.IsValid())
            onTnySumWhen(start, end);
    } else if (key == "Buyin") {
        m_tnyBuyin = value;
    } else if (key == "Fee") {
        onTnySumCurrency(m_tnyBuyin);
        onTnySumBuyin(convertCurrencyToDollars(m_tnyBuyin), convertCurrencyToDollars(value));
    } else if (key == "Table Type") {
        onTnySumTableType(value);
    } else if (key == "Game") {
        m_tnyGame = value;
    } else if (key == "Tourney Type") {
        onTnySumTourneyType(LookupManager::inst()->getTourneyType(value), m_tnyGame);
    } else if (key == "Players") {
        onTnySumPlayerCount(wxGetAsInt(value, 10, 0));
    }
}

void MergeHandHistory::processTnySumPlace(wxString& line)
{
    if (!verifyLine(line) || !line.StartsWith("Place: "))
        return;
    const wxString player = fieldOf(line, "Player: ");
    if (player.empty())
        return;
    onTnySumPlace(player, wxGetAsInt(fieldOf(line, "Place: "), 10, 0),
                  convertCurrencyToDollars(fieldOf(line, "Won: ")), false);
    const wxString rebuys = fieldOf(line, "Rebuys: ");
    if (!rebuys.empty() && rebuys != "0") {
        const int n = wxGetAsInt(rebuys, 10, 0);
        // The cost is the count times the buy-in kept from "Buyin", without the fee: 2 rebuys at
        // $10 give 20.
        onTnySumRebuys(player, n, n * convertCurrencyToDollars(m_tnyBuyin), 0.0);
    }
}

void MergeHandHistory::endRepair()
{
    // Each placeholder seat takes the name that a later line of the same
    // seat gives; one that no later line names keeps its placeholder name.
    std::vector<wxString> lines;
    // The held lines are taken out and the mode is cleared before anything is pushed, so that the
    // lines are read when they come back instead of being held again.
    lines.swap(m_held);
    m_repairMode = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        wxString& line = lines[i];
        if (!line.Contains("Seat ") || !line.EndsWith(" UNKNOWN"))
            continue;
        // "Seat 3: _Unknown3 ($20 in chips) UNKNOWN" gives "3", so the search is for a line with
        // "Seat 3: " and a real name.
        const wxString n = wxGetBetween(line, "_Unknown", " ");
        const wxString unknown = "_Unknown" + n;
        const wxString prefix = "Seat " + n + ": ";
        wxString found;
        // Runs from the last held line back to the one after this seat, so the latest line that
        // names the seat wins, also one of the following hand.
        for (size_t j = lines.size(); j-- > i + 1;)
            if (lines[j].Contains(prefix) && !lines[j].EndsWith(" UNKNOWN")) {
                found = wxGetBetween(lines[j], prefix, " (");
                break;
            }
        if (found.empty()) {
            onInfo("Can't repair unknown player:" + line);
        } else {
            // Only the lines of this hand (up to its empty line) take the name.
            for (size_t j = i + 1; j < lines.size() && !lines[j].empty(); ++j)
                lines[j].Replace(unknown + ":", found + ":");
            line.Replace(unknown, found);
        }
        // Takes off " UNKNOWN", eight characters, whether or not a name was found. With the mark
        // left on, processPlayers would start the repair again.
        line = line.Left(line.length() - 8);
    }
    // Pushed in their old order, including the lines of the next hand that were held while looking
    // for a name.
    for (const wxString& line : lines)
        pushLine(line, false);
}
