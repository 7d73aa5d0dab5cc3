/*
 * Turns the client's lines, one per nextLine call, into the hand events of HandHistory. m_section
 * says which reader gets a line: heading and game line, table, seats and posts, streets, or
 * summary; nextLine itself closes a hand at a blank line and moves from a street to the summary.
 * Heading lines gather in m_headerText until the game line opens the hand, and seat lines fill
 * m_seatNames, by which later lines are tied to players. A line that belongs to the next hand is
 * pushed back, to be read again after the present hand is closed.
 */
#include "Sites/Everleaf/EverleafHandHistory.h"

#include "Foundation/DateUtil.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"
#include "Import/ImportAuto.h"
#include "Sites/Everleaf/EverleafOptions.h"
#include "Sites/ManualImport/ManualImportFormats.h"
#include "Sites/SiteActions.h"
#include "Sites/SiteCards.h"
#include "Sites/SiteText.h"

#include <wx/intl.h>

using sitetext::after;
using sitetext::before;
using sitetext::stripped;

namespace {

const wxString kUnexpectedEnd = "Encountered unexpected end of hand history.";
const wxString kAllIn = " and is all-in";

// The leading decimal digits of a text ("2768325 - Level 2" gives 2768325).
wxString leadingDigits(const wxString& text)
{
    size_t n = 0;
    while (n < text.length() && text[n] >= '0' && text[n] <= '9')
        ++n;
    return text.Left(n);
}

// A piece such as "9 Max" or "4 max": the table size the game line may
// carry before its date.
bool isSizePiece(const wxString& piece)
{
    // What follows the digits must be exactly " max" in either case: "9 Max" passes, while a date
    // that starts with digits leaves another rest and stays a date.
    const wxString digits = leadingDigits(piece);
    return !digits.empty() && piece.Mid(digits.length()).IsSameAs(" max", false);
}

} // namespace

EverleafHandHistory::EverleafHandHistory() : EverleafHandHistory(EverleafOptions::headings()) {}

// m_seatNames has ten entries, seat n at index n - 1; an empty name marks a free seat.
EverleafHandHistory::EverleafHandHistory(std::vector<wxString> headings)
    : HandHistory("EverleafHandHistory", "Everleaf", 2300), m_headings(std::move(headings)), m_seatNames(10)
{
    m_euroSign = vlxSafeFromUTF8("\xE2\x82\xAC", 3, wxString(wxUniChar(0x80)));
}

// Only the section is put back, because the next heading sets the hand number, header text and
// tournament number anew.
void EverleafHandHistory::reset()
{
    m_section = Section::BetweenHands;
}

// Gives 0 for the network's own heading, i + 1 for the skin heading at index i and -1 for neither.
// The own heading is tested first and with its exact case; skin headings match anywhere in the
// text in any case.
int EverleafHandHistory::headingAt(const wxString& text, bool& own) const
{
    own = text.Contains("Everleaf Gaming - ");
    if (own)
        return 0;
    for (size_t i = 0; i < m_headings.size(); ++i)
        if (wxFindIgnoreCase(text, m_headings[i]) >= 0)
            return static_cast<int>(i) + 1;
    return -1;
}

bool EverleafHandHistory::supportsHistory(wxString fileName, wxString headText, bool& flag)
{
    setSourceName(fileName);
    bool own = false;
    if (headText.Contains("Everleaf Gaming") || headingAt(headText, own) >= 0)
        return true;
    // flag is written only on refusal; an accepted file leaves it as the caller set it.
    flag = false;
    return false;
}

std::vector<std::string> EverleafHandHistory::headMarks(const wxString&) const
{
    std::vector<std::string> marks = {"Everleaf Gaming"};
    for (const wxString& heading : m_headings) {
        // An empty heading is found in any text.
        if (heading.empty())
            return {};
        marks.push_back(heading.utf8_string());
    }
    return marks;
}

double EverleafHandHistory::amountOf(wxString text) const
{
    // The parameter is a copy, so the caller's text keeps its form: "$ 1 500 Chips" becomes
    // "$1500" here before it is converted.
    fixAmount(text);
    return convertCurrencyToDollars(text);
}

void EverleafHandHistory::fixAmount(wxString& text)
{
    text.Replace("EURO", "");
    text.Replace("USD", "");
    text.Replace("Chips", "");
    text.Replace(" ", "");
}

// Keeps digits and points only, so signs, commas and words drop out: "$1,250.50 USD" gives
// "1250.50".
wxString EverleafHandHistory::getAmount(const wxString& text)
{
    wxString kept;
    for (wxUniChar c : text)
        if ((c >= '0' && c <= '9') || c == '.')
            kept += c;
    return kept;
}

// A line without "[" gives an empty array, which callers take as "no cards shown".
Array<wxString> EverleafHandHistory::extractCards(const wxString& line)
{
    if (line.find('[') == wxString::npos)
        return Array<wxString>();
    return lastBracketedCards(line);
}

void EverleafHandHistory::nextLine(const wxString& given)
{
    wxString line = given;
    line.Replace("\r", "");
    if (line == "\n")
        line.clear();
    if (line.empty()) {
        // Both m_pot and m_rake are still the 0 set at the game line; this parser reads neither
        // from the text.
        if (m_section == Section::Summary)
            onHandEnd(m_pot, m_rake, onRetry() > 0);
        else if (m_section != Section::BetweenHands)
            onError(kUnexpectedEnd);
        else
            refuseWithoutGameLine();
        // A heading is read up to its game line, never across a blank line.
        m_handNo.clear();
        m_headerText.clear();
        m_section = Section::BetweenHands;
        return;
    }
    // This test comes before readSection so that the first showdown or winner line is itself read
    // as a summary line, not as a street action.
    if (m_section >= Section::Preflop && m_section <= Section::River &&
        (line.Contains(" does not show") || line.Contains(" shows ") || line.Contains(" wins "))) {
        enterSummary(*this);
    }
    if (m_section == Section::Summary) {
        // The client sometimes writes the next hand's heading at the end of
        // a summary line: the hand ends there and the heading starts the next.
        const size_t at = line.find("Everleaf Gaming Game");
        // For "Bob wins $5Everleaf Gaming Game #12" the blank line and the heading are queued, and
        // "Bob wins $5" is still read below as part of this hand.
        if (at != wxString::npos) {
            pushLine("", false);
            pushLine(line.Mid(at), false);
            line = line.Left(at);
        }
    }
    // The reader may rewrite the line: at a game line processGameInfo puts the whole gathered
    // heading into it, and that text goes to onLine.
    readSection(line);
    if (!line.empty())
        onLine(line);
}

// Called first by the table, player and street readers. False means the line has ended the hand
// and the caller must return at once. A line that starts something new is pushed back after the
// refusal, so that it is read between hands and not lost.
bool EverleafHandHistory::verifyLine(wxString& line)
{
    if (line == "Hand cancelled") {
        passOverHand(*this, "Encountered cancelled hand history.");
        return false;
    }
    const wxString lower = vlxLower(line);
    if (lower.StartsWith("everleaf tournament #")) {
        refuseHand(*this, "Encountered unexpected tournament summary.");
        pushLine(line, false);
        return false;
    }
    // A heading inside a hand (the client lost the hand's end) starts the
    // next hand as well.
    bool own = false;
    if (lower.StartsWith("everleaf game") || headingAt(line, own) >= 0) {
        refuseHand(*this, kUnexpectedEnd);
        pushLine(line, false);
        return false;
    }
    return true;
}

// Sets m_game as well as the suffix; false means the stakes text names no game the parser knows.
bool EverleafHandHistory::getGameType(wxString stakes, wxString& suffix)
{
    suffix.clear();
    return manualimport::gameType(stakes, "hold'em", m_game, suffix);
}

void EverleafHandHistory::adjustForDST(wxDateTime& time, const wxDateTime& clock)
{
    if (!time.IsValid() || !clock.IsValid())
        return;
    // United States summer time on the header's own clock: from 2007 the
    // second Sunday of March to the first Sunday of November, before that
    // the first Sunday of April to the last Sunday of October, at 2:00.
    // Decided on the written fields, so the machine's zone plays no part.
    const wxDateTime::Tm t = clock.GetTm(wxDateTime::Local);
    const int year = t.year;
    // Only a carrier for the calls below, which take month and year from their arguments; today's
    // date has no influence.
    wxDateTime day = wxDateTime::Now();
    int beginMonth, beginDay, endMonth, endDay;
    if (year >= 2007) {
        beginMonth = wxDateTime::Mar, beginDay = day.GetWeekDay(wxDateTime::Sun, 2, wxDateTime::Mar, year).GetDay();
        endMonth = wxDateTime::Nov, endDay = day.GetWeekDay(wxDateTime::Sun, 1, wxDateTime::Nov, year).GetDay();
    } else {
        beginMonth = wxDateTime::Apr, beginDay = day.GetWeekDay(wxDateTime::Sun, 1, wxDateTime::Apr, year).GetDay();
        endMonth = wxDateTime::Oct, endDay = day.GetLastWeekDay(wxDateTime::Sun, wxDateTime::Oct, year).GetDay();
    }
    // Packs a moment of the year into one ordered number. A month counts 32 days, more than any
    // has, so months cannot overlap: March (2) the 10th at 2:00 is (2 * 32 + 10) * 1440 + 120 =
    // 106680 minutes.
    const auto key = [](int month, int mday, int minutes) { return (month * 32 + mday) * 1440 + minutes; };
    const int now = key(t.mon, t.mday, t.hour * 60 + t.min) * 60 + t.sec;
    // Seconds are included on both sides and both bounds are strict: 2:00:00 on the first day is
    // not yet summer time, 2:00:01 is.
    if (now > key(beginMonth, beginDay, 120) * 60 && now < key(endMonth, endDay, 120) * 60)
        time -= wxTimeSpan::Hours(1);
}

void EverleafHandHistory::processGameInfo(wxString& line)
{
    bool own = false;
    if (headingAt(line, own) >= 0) {
        // An earlier heading that never reached its game line must be closed before its number and
        // text are overwritten.
        refuseWithoutGameLine();
        m_ownHeading = own;
        m_headerText = line;
        m_tourneyLineSeen = false;
        m_handNo = after(line, " #");
        // Whatever fails from here on is this hand's, also when its game
        // line cannot be read.
        onHandHeader(m_handNo);
        // The file name may hold the tournament number; for a skin's heading during auto-import,
        // an empty source name is filled from the importer first.
        if (!own && getSourceName().empty() && ImportAuto::inst()->isImporting())
            setSourceName(ImportAuto::inst()->getFeederFileName(this));
        const wxString& file = getSourceName();
        // Set at each heading, also to empty, so a number from a "Tournament #" line does not
        // carry over to the next hand. "TID_5521-1.txt" gives "5521".
        m_tourneyNo = file.Contains("TID_") ? wxGetBetween(file, "TID_", "-") : wxString();
        return;
    }

    const bool tournament = !m_tourneyNo.empty();
    // When the number is known from the file name alone, a matching line is added to the kept
    // header text; m_tourneyLineSeen prevents a second one.
    if (line.StartsWith("***** Hand history ") && !m_tourneyLineSeen && tournament)
        m_headerText += wxString::Format("\nTournament #%s", m_tourneyNo);
    m_headerText += "\n" + line;

    if (line.StartsWith("Tournament #")) {
        // "Tournament #2768325" or, from a skin, "Tournament #2768325 - Level 2".
        m_tourneyNo = leadingDigits(after(line, "Tournament #"));
        m_tourneyLineSeen = true;
        return;
    }
    // Lines before the game line are only gathered; the game's name between blanks is what marks
    // the game line.
    if (!line.Contains(" Hold'em ") && !line.Contains(" Omaha "))
        return;
    // The heading read is this game line's only: a hand whose own heading
    // was not read takes neither the number nor the text of the one before.
    const wxString handNo = m_handNo;
    wxString header = m_headerText;
    m_handNo.clear();
    m_headerText.clear();

    // The game line: "<stakes> - [<n> Max - ]<date> - <time>".
    wxString stakes = wxGetBetween(line, "Blinds ", " -");
    // The stakes follow "Blinds " or "Bui " if either is there, else they open the line; in each
    // case they end at the first " -".
    if (stakes.empty())
        stakes = wxGetBetween(line, "Bui ", " -");
    if (stakes.empty())
        stakes = before(line, " -");
    wxString dateText, sizeText;
    if (line.Contains(" - ")) {
        dateText = after(line, " - ");
        // A size piece ("9 Max") before the date is the table size whatever
        // the heading; without one the rest is all date.
        const wxString first = before(dateText, " - ");
        if (isSizePiece(first)) {
            sizeText = first;
            dateText = after(dateText, " - ");
        }
    }
    dateText = stripped(dateText);
    dateText.Replace("-", "");
    // The date is parsed twice: time is the moment to be stored, while the second result keeps the
    // clock as written, on which summer time is decided.
    wxDateTime time = wxParseDate(dateText, true);
    adjustForDST(time, wxParseDate(dateText, false));

    m_limit = before(stakes, " ");
    wxString suffix;
    if (!getGameType(stakes, suffix)) {
        passOverHand(*this, "Unrecognized game type: " + vlxLower(stakes));
        return;
    }
    const wxString lower = vlxLower(stakes);
    const wxString kind = lower.Contains(" nl ") ? " NL" : lower.Contains(" pl ") ? " PL" : "";
    // Cash no-limit and pot-limit games are named by the big blind alone: "$.50/$1.00 NL Hold'em"
    // becomes "$1 NL". Tournaments keep both blinds, and so do games without such a mark:
    // "$.50/$1.00" ends up as "$0.50/$1".
    if (!kind.empty()) {
        if (tournament) {
            m_limit += kind;
        } else {
            wxString big = m_limit.Contains("/") ? after(m_limit, "/") : m_limit;
            big.Replace(".00", "");
            m_limit = big + kind;
        }
    }
    m_limit += suffix;
    m_limit.Replace(".00", "");
    m_limit.Replace("$.", "$0.");
    m_limit.Replace(m_euroSign + ".", m_euroSign + "0.");

    // 0 stands for a table size the game line does not give; a piece such as "0 max" leaves it so.
    m_maxSeats = 0;
    if (!sizeText.empty()) {
        const int n = wxGetAsInt(sizeText.BeforeFirst(' '), 10, 0);
        if (n > 0) {
            m_limit += wxString::Format(" (%d max)", n);
            m_maxSeats = n;
        }
    }
    m_tableType = tournament ? "Tournament" : "Cash";

    // The hand is opened before its number and date are checked, so that the refusals below apply
    // to this hand.
    onHandBegin(handNo, time, 2);
    // A heading without a hand number (a skin that writes its number
    // elsewhere, or one that could not be read) or a date that cannot be
    // read would store a hand that cannot be told apart or placed: the hand
    // is refused.
    if (!vlxIsBigintDigits(handNo)) {
        refuseHand(*this,
                   "Hand number not found in the hand's heading: " + wxString(header).Trim(false).BeforeFirst('\n'));
        line = header;
        return;
    }
    if (!time.IsValid()) {
        refuseHand(*this, "Invalid date specified in hand history");
        line = header;
        return;
    }
    // State of the previous hand is cleared here, once the hand is accepted; stale names in
    // m_seatNames would match lines of players who have left.
    m_pot = 0;
    m_rake = 0;
    for (int i = 0; i < 10; ++i)
        m_seatNames.access(i).clear();
    m_postCount = 0;
    m_antePosted = false;
    m_allinPost = false;
    line = header;
    m_section = Section::Table;
}

void EverleafHandHistory::refuseWithoutGameLine()
{
    // Between hands a hand is open only from its heading to its game line.
    if (handOpen())
        onError("Game line not found in the hand's heading: " + m_headerText.BeforeFirst('\n'));
}

// The table and button lines must come before "Total number", which reports what they stored and
// moves on to the seats.
void EverleafHandHistory::processTableInfo(wxString& line)
{
    if (!verifyLine(line))
        return;
    if (line.StartsWith("Table")) {
        if (line.Contains(" FUN ")) {
            passOverHand(*this, "Play money hands are not supported.");
            return;
        }
        m_tableName = after(line, "Table ");
        if (!m_tourneyNo.empty())
            m_tableName = m_tourneyNo + wxGetTranslation("-") + m_tableName;
    } else if (line.StartsWith("Total number")) {
        onHandInfo(m_game, m_tableType, m_tableName, m_limit, m_tourneyNo, m_maxSeats);
        onSeatButton(m_button);
        m_section = Section::Players;
    } else if (line.Contains("is the button")) {
        long button = 0;
        wxGetBetween(line, "Seat ", " is the button").ToLong(&button, 10);
        m_button = static_cast<int>(button);
        // The cast turns a negative number into a huge one, so one comparison refuses values below
        // 0 and above 10. A button of 0 passes.
        if (static_cast<unsigned long>(button) > 10) {
            refuseHand(*this, "Invalid button value: " + line);
        }
    }
}

void EverleafHandHistory::processPlayers(wxString& line)
{
    if (!verifyLine(line))
        return;
    if (line.Contains(": posts")) {
        wxString post = line;
        if (post.EndsWith(kAllIn)) {
            post.RemoveLast(kAllIn.length());
            m_allinPost = true;
        }
        const size_t at = post.find(": posts");
        const wxString player = post.Left(at);
        double amount = amountOf(wxGetBetween(post, "[", "]"));
        // A tournament of the older client writes its posts with the sign of
        // its currency ("[$ 100]"); its hands name no buy-in.
        if (!m_tourneyNo.empty())
            onTnyCurrency(wxGetBetween(post, "[", "]"));
        // Skips the 7 characters of ": posts" and the blank after it, leaving "small", "big" or
        // "both" as the first word.
        const wxString word = post.Mid(at + 8).BeforeFirst(' ');
        // A "both" post that shows just the big blind is raised by half for the small one: 2
        // becomes 3. This relies on m_bigBlind from an earlier "big" post.
        if (word == "both" && std::abs(amount - m_bigBlind) < 0.001)
            amount *= 1.5;
        if (post.Contains(" ante ")) {
            m_antePosted = true;
            // Antes are handled before m_postCount is raised, so they do not use up the two
            // regular blinds. From the third other post on, each is dead, even one worded "big".
            onAntePost(player, amount);
        } else if (++m_postCount > 2) {
            onBlindPostDead(player, amount);
        } else if (word == "small") {
            onBlindPostSmall(player, amount);
        } else if (word == "big") {
            onBlindPostBig(player, amount);
            m_bigBlind = amount;
        } else {
            onBlindPostDead(player, amount);
        }
        return;
    }
    bool seatLine = false;
    // The colon and blank are part of the test, so "Seat 10: " is not taken for seat 1.
    for (int seat = 1; seat <= 10 && !seatLine; ++seat)
        seatLine = line.StartsWith(wxString::Format("Seat %d: ", seat));
    if (seatLine) {
        const int seat = wxGetAsInt(wxGetBetween(line, " ", ":"), 10, 0);
        const size_t colon = line.find(':');
        // The last " (" opens the stack, so a name may hold brackets itself: "Seat 3: Al (B) ( $
        // 50 USD )" gives "Al (B)" and 50. A "moved from another table" remark adds a bracket at
        // the end, hence one step further back.
        size_t end = line.rfind(" (");
        if (line.Contains("moved from another table") && end != wxString::npos && end > 0)
            end = line.rfind(" (", end - 1);
        wxString name;
        if (end != wxString::npos && end > colon + 2)
            name = line.Mid(colon + 2, end - colon - 2);
        // A leading no-break space is kept as a plain blank; later lines are compared with the
        // name in this form.
        if (!name.empty() && name[0] == wxUniChar(0xA0))
            name[0] = ' ';
        const double chips = amountOf(wxGetBetween(line, "( ", " )"));
        onPlayerInfo(seat, name, chips, 0);
        if (seat >= 1 && seat <= 10)
            m_seatNames.access(seat - 1) = name;
        return;
    }
    // The first "** " line ends seats and posts; the hole cards follow on lines of their own.
    if (line.StartsWith("** ")) {
        m_section = Section::Preflop;
        onActionBegin(onRetry() == 0 ? 2 | FLAG_RETRY : 2);
    }
}

// True means the line is used up. "Uncalled bet ($3) returned to Bob" gives 3 and "Bob"; the flag
// is set only when the hand had both an ante and an all-in post.
bool EverleafHandHistory::processUncalled(const wxString& line)
{
    if (!line.StartsWith("Uncalled bet "))
        return false;
    const double amount = convertCurrencyToDollars(wxGetBetween(line, "(", ")"));
    onUncalledBet(after(line, " returned to "), amount, m_antePosted && m_allinPost);
    return true;
}

// A loose filter that chat can pass too; parseAction decides by the seated name and the verb
// behind it.
bool EverleafHandHistory::isActionLine(const wxString& line)
{
    static const wxString words[] = {" bets ", " folds", " calls", " checks", " raises ", " folds ", " shows ",
                                     " collected "};
    for (const wxString& w : words)
        if (line.Contains(w))
            return true;
    return false;
}

// The order matters: lines that end the hand and returned bets go first, then the street's own
// marker, then actions, and only what is left may open the next street.
void EverleafHandHistory::processStreet(Section section, wxString& line)
{
    const int street = streetOf(section);
    if (!verifyLine(line) || processUncalled(line))
        return;
    static const char* const markers[] = {"Dealt to ", "** Dealing Flop", "** Dealing Turn", "** Dealing River"};
    if (line.StartsWith(markers[street])) {
        if (street == 0) {
            // The name starts after the 9 characters of "Dealt to " and runs up to " [", or to the
            // end of the line when no cards are given.
            const size_t end = line.find(" [", 9);
            const wxString player = end == wxString::npos ? line.Mid(9) : line.Mid(9, end - 9);
            onDownCards(player, extractCards(line));
            return;
        }
        streetBoard(*this, street, extractCards(line), line);
        return;
    }
    if (isActionLine(line) && !(street == 3 && line.Contains(": shows"))) {
        siteactions::parsed_action act;
        parseAction(line, act);
        // A line that names nobody seated, or no action, gives no event.
        if (!act.player.empty() && act.action != unknown)
            onStreetAction(street, act.player, act.action, act.amount, act.allIn, -1);
        return;
    }
    // A seated player's line with no action the reader knows ("name: text"
    // is chat).
    if (siteactions::unplacedAction(*this, m_seatNames, line, " ")) {
        refuseHand(*this, actionLineError(line));
        return;
    }
    checkNextSection(line);
}

// Leaves act untouched when there is no action to report, which processStreet recognises by the
// empty player. Cards after "shows" are reported from here directly.
void EverleafHandHistory::parseAction(wxString line, siteactions::parsed_action& act)
{
    int seat = -1;
    size_t end = 0;
    for (int i = 0; i < 10 && seat < 0; ++i) {
        const wxString& name = m_seatNames.access(i);
        if (name.empty())
            continue;
        // The blank or colon after the name is required, so "Bob" does not match "Bobby folds".
        // For "Bob: raises [$4] and is all-in", end is 5, the verb "raises", the amount 4 and
        // allIn true.
        if (line.StartsWith(name + " ")) {
            seat = i;
            end = name.length() + 1;
        } else if (line.StartsWith(name + ": ")) {
            seat = i;
            end = name.length() + 2;
        }
    }
    if (seat < 0) {
        onError("Player not found");
        return;
    }
    const wxString name = m_seatNames.access(seat);
    const wxString word = line.Mid(end).BeforeFirst(' ');
    e_action found = unknown;
    if (!siteactions::ofVerb(word, found) && word == "shows") {
        const Array<wxString> cards = extractCards(line);
        if (cards.getSize() > 0)
            onShowdown(name, cards, false);
    }
    if (found == unknown)
        return;
    act.allIn = line.EndsWith(kAllIn);
    if (act.allIn)
        line.RemoveLast(kAllIn.length());
    act.amount = siteactions::takesAmount(found) ? amountOf(wxGetBetween(line, "[", "]")) : 0;
    act.action = found;
    act.player = name;
}

// A line not starting with "** " cannot open a street, which keeps quoted table talk from doing
// so.
void EverleafHandHistory::checkNextSection(wxString& line)
{
    if (line.Contains("said, \"") || !line.StartsWith("** "))
        return;
    static const char* const streets[] = {"** HOLE ", "** Dealing Flop", "** Dealing Turn", "** Dealing River"};
    if (openStreet(line, streets))
        return;
    if (m_section != Section::Summary && line.Contains(" does not show ")) {
        enterSummary(*this);
    }
}

wxString EverleafHandHistory::startsWithPlayer(const wxString& line) const
{
    const int seat = sitetext::seatStarting(m_seatNames, line, " ");
    return seat >= 0 ? m_seatNames.access(seat) : wxString();
}

// Each winner line is reported separately, so a split or side pot gives several onWinner calls. A
// line can report a win and shown cards, since the second test follows the first.
void EverleafHandHistory::processSummary(wxString& line)
{
    const wxString player = startsWithPlayer(line);
    if (line.Contains("wins")) {
        wxString amount;
        // Tournament wins are cut at " chips ". Otherwise the amount ends at " from " or, without
        // it, at the end of the line, and for cash hands is reduced to digits and points.
        if (!m_tourneyNo.empty() && line.Contains(" chips ")) {
            amount = wxGetBetween(line, " wins ", " chips ");
        } else {
            amount = wxGetBetween(line, " wins ", " from ");
            if (amount.empty())
                amount = after(line, " wins ");
            if (m_tourneyNo.empty())
                amount = getAmount(amount);
        }
        if (!amount.empty())
            onWinner(player, convertCurrencyToDollars(amount), onRetry() > 0);
    }
    const bool mucked = line.Contains(" does not show cards");
    if (!mucked && !line.Contains(" shows "))
        return;
    const Array<wxString> cards = extractCards(line);
    if (cards.getSize() > 0)
        onShowdown(player, cards, mucked);
}
