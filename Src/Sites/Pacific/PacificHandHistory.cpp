/*
 * Turns the text of 888 Poker hand histories and tournament summaries into calls to the
 * HandHistory base class, one line at a time. nextLine hands a line to the reader of the current
 * m_section, and that reader may report facts, move m_section on, rewrite the line or push lines
 * back to be read again. A hand goes from its header through game line, table line, seats and
 * streets to its summary, and an empty line after a winner ends it. Fields such as the names,
 * stacks and counters carry facts from one reader to later ones, and the header clears them for
 * the next hand. A hand that can't be read is given up through dropHand, which empties
 * m_handNumber and waits for the next header.
 */
#include "Sites/Pacific/PacificHandHistory.h"

#include "Database/LookupManager.h"
#include "Foundation/DateUtil.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Foundation/TextUtil.h"
#include "Import/ImportAuto.h"
#include "Sites/SiteActions.h"
#include "Sites/SiteText.h"
#include "Tournaments/CurrencyManager.h"

#include <wx/tokenzr.h>

#include <cmath>

namespace {

const wxUniChar kEuro(0x20AC);

// The pair of bytes 0xCB 0x86 that some files carry instead of the euro
// sign, as it reads once decoded: UTF-8 gives U+02C6, Windows-1252 "Ë†".
const wxString kEuroBugUtf8 = wxString(wxUniChar(0x02C6));
const wxString kEuroBug1252 = wxString(wxUniChar(0x00CB)) + wxString(wxUniChar(0x2020));

// Falls back to U+20AC when the currency manager holds no symbol, so that replacing and searching
// with the result never works on an empty string.
wxString euroSign()
{
    const wxString& sign = CurrencyManager::m_inst.m_euroSymbol;
    return sign.empty() ? wxString(kEuro) : sign;
}

// The characters fixMoney keeps. Blanks, letters and "+" are not among them, so a sum of two
// amounts must be split before it is cleaned.
bool validMoney(wxUniChar c)
{
    return (c >= '0' && c <= '9') || c == ',' || c == '.' || c == '$' || c == kEuro;
}

using sitetext::before;
using sitetext::containsNoCase;

// A name from a seat line: two characters after the first ":" up to the last " (".
wxString seatLineName(const wxString& line)
{
    // The first colon is the one after the seat number and the last " (" opens the stack, so a
    // name may hold both: "Seat 1: Ann (NY) ( $20 )" gives "Ann (NY)".
    const size_t colon = line.find(':');
    const size_t open = line.rfind(" (");
    // The last test also keeps the unsigned subtraction below from wrapping round when the bracket
    // comes before the name could start.
    if (colon == wxString::npos || open == wxString::npos || open < colon + 2)
        return wxString();
    return line.Mid(colon + 2, open - colon - 2);
}

const char* const kBuiltInSkins[] = {"Pacific", "Cassava", "888poker"};

// The skins' texts, built once for the settings' extra skins as they read
// (again when they read otherwise): each skin, and its head with the text
// after it.
struct SkinHeads
{
    // The settings text the lists below were built from. It is compared on each call to tell
    // whether they still hold.
    wxString extra;
    bool built = false;
    Array<wxString> skins;
    std::vector<wxString> handHeads; // "***** <skin> Hand History"
    std::vector<wxString> gameHeads; // "***** <skin> Hand History for Game"
};

// Each thread keeps its own (the import reads ahead on several).
const SkinHeads& skinHeads()
{
    // The reference handed out stays good on its thread until a later call there finds the setting
    // changed and fills the lists anew.
    thread_local SkinHeads heads;
    const wxString extra = Options::getString("Site.Pacific", "ExtraSkins", "888.ro;888poker.ca-on");
    if (heads.built && extra == heads.extra)
        return heads;
    // Starts from empty lists, as the loops below only append and would otherwise keep the skins
    // of the earlier setting.
    heads = SkinHeads();
    heads.extra = extra;
    heads.built = true;
    for (const char* skin : kBuiltInSkins)
        heads.skins.append(skin);
    wxStringTokenizer more(extra, ";");
    while (more.HasMoreTokens()) {
        const wxString skin = vlxTrimmed(more.GetNextToken());
        if (!skin.empty())
            heads.skins.append(skin);
    }
    // Both head lists are filled in the order of skins, so one index means the same skin in all
    // three.
    for (int i = 0; i < heads.skins.getSize(); ++i) {
        heads.handHeads.push_back("***** " + heads.skins.access(i) + " Hand History");
        heads.gameHeads.push_back(heads.handHeads.back() + " for Game");
    }
    return heads;
}

} // namespace

PacificHandHistory::PacificHandHistory() : HandHistory("PacificHandHistory", "888 Poker", 900) {}

PacificHandHistory::~PacificHandHistory() = default;

Array<wxString> PacificHandHistory::skins()
{
    return skinHeads().skins;
}

// Gives the place of a hand header in the text, or npos. Callers tell two cases apart: 0 is a line
// that is a header, more than 0 is a header stuck to the end of another line. The search minds
// case, unlike the one in supportsHistory.
size_t PacificHandHistory::headerAt(const wxString& text)
{
    // Asked of many lines: one without the heads' fixed text is none, and
    // the skins are not looked up for it.
    if (!text.Contains(" Hand History") || !text.Contains("***** "))
        return wxString::npos;
    for (const wxString& head : skinHeads().handHeads) {
        const size_t at = text.find(head);
        if (at != wxString::npos)
            return at;
    }
    return wxString::npos;
}

// Brings back only what decides how the next line is read. The fields of a single hand are cleared
// when its header arrives in processGameInfo.
void PacificHandHistory::reset()
{
    m_section = Section::BetweenHands;
    m_strayLine.clear();
}

// Asks the running import once and keeps the answer; while no import runs, it may give an empty
// name.
wxString PacificHandHistory::filename()
{
    if (m_fileName.empty() && ImportAuto::inst()->isRunning())
        m_fileName = ImportAuto::inst()->getFeederFileName(this);
    return m_fileName;
}

// Tells by the head of a text whether this reader takes it. On a refusal flag is set to false, on
// acceptance it is left as the caller gave it. Accepting also stores the file name, which the
// table line and the tournament summary later search for facts missing from the text.
bool PacificHandHistory::supportsHistory(wxString fileName, wxString headText, bool& flag)
{
    // Every header below begins "***** " (no letters, the same in any case):
    // a text without it is none of them, and the skins are not read from
    // the settings for it.
    static const wxString stars(wxS("***** "));
    if (!headText.Contains(stars)) {
        flag = false;
        return false;
    }
    // The look-through asks this at every line that begins "***** ": the
    // fixed text after the skin is looked for first, the skins only in a
    // text that holds it (and no text searched for is made anew).
    static const wxString gameTail(wxS("Hand History for Game")), summaryTail(wxS("Tournament Summary"));
    static const wxString summaries[] = {wxS("***** Cassava Tournament Summary"),
                                         wxS("***** 888poker Tournament Summary")};
    if (containsNoCase(headText, gameTail))
        for (const wxString& head : skinHeads().gameHeads)
            if (containsNoCase(headText, head)) {
                m_fileName = fileName;
                return true;
            }
    if (containsNoCase(headText, summaryTail) &&
        (containsNoCase(headText, summaries[0]) || containsNoCase(headText, summaries[1]))) {
        m_tournament = wxGetBetweenReverse(fileName, "(", ")");
        m_fileName = fileName;
        return true;
    }
    flag = false;
    return false;
}

std::vector<std::string> PacificHandHistory::headMarks(const wxString&) const
{
    // Every header and summary it takes begins "***** ".
    return {"***** "};
}

// ---------------------------------------------------------------------------
// Amounts and cards
// ---------------------------------------------------------------------------

wxString PacificHandHistory::fixMoney(const wxString& text)
{
    // Brings an amount to the form with commas between thousands and a point before the cents.
    // "1.234,56 €" becomes "€1.234,56", then "€1.234.56", then "€1,234,56" by the swap and at last
    // "€1,234.56". "1,234.56" passes through unchanged.
    wxString s;
    for (wxUniChar c : text)
        if (validMoney(c))
            s += c;
    // A currency sign written after the number goes in front of it, where
    // convertCurrencyToDollars reads it: the euro as well as the dollar
    // ("0,09 €" of the European clients).
    if (!s.empty() && (s.Last() == '$' || s.Last() == kEuro))
        s = wxString(s.Last()) + s.Left(s.length() - 1);
    // A comma with two characters after it is a decimal comma: "€0,09" becomes "€0.09".
    if (s.length() >= 3 && s.Contains(",") && s[s.length() - 3] == ',')
        s[s.length() - 3] = '.';
    // Three or more characters after the first point mean that it parts thousands, so points and
    // commas change roles: "1.234" becomes "1,234".
    const size_t dot = s.find('.');
    if (dot != wxString::npos && s.length() - dot - 1 >= 3) {
        for (size_t i = 0; i < s.length(); ++i) {
            if (s[i] == ',')
                s[i] = '.';
            else if (s[i] == '.')
                s[i] = ',';
        }
    }
    // The swap above also turns the decimal point into a comma; this puts it back.
    if (s.length() > 3 && s[s.length() - 3] == ',')
        s[s.length() - 3] = '.';
    return s;
}

double PacificHandHistory::amountOf(const wxString& text)
{
    return convertCurrencyToDollars(fixMoney(text));
}

Array<wxString> PacificHandHistory::extractCards(const wxString& text)
{
    // Reads the last bracketed group, so brackets in a player's name before it do no harm: "[ 10h,
    // Ks ]" gives "Th" and "Ks". A single piece of another form empties the whole result, and
    // callers take an empty result as unreadable rather than work with part of a hand.
    Array<wxString> cards;
    const size_t open = text.rfind('[');
    if (open == wxString::npos)
        return cards;
    const wxString inside = wxGetBetween(text.Mid(open), "[", "]");
    // With wxTOKEN_STRTOK the blank after each comma makes no empty piece, which would otherwise
    // fail the length test below.
    wxStringTokenizer pieces(inside, " ,", wxTOKEN_STRTOK);
    while (pieces.HasMoreTokens()) {
        const wxString piece = pieces.GetNextToken();
        // "1h" is a cut "10h", not a card.
        if (piece.length() == 2 && piece[0] != '1' && piece[0] != '0')
            cards.append(piece);
        else if (piece.StartsWith("10"))
            cards.append("T" + piece.Right(1));
        else
            return Array<wxString>();
    }
    return cards;
}

// ---------------------------------------------------------------------------
// Line driver
// ---------------------------------------------------------------------------

bool PacificHandHistory::reconcile() const
{
    // True for the date layout with the year last, or when the same hand number comes twice in a
    // row. The result is passed on with each winner and with the end of the hand.
    return m_secondDateLayout || m_handNumber == m_previousHandNumber;
}

// Gives the current hand up. The empty number is the mark other code tests: processPlayers stops
// its replay on it, and processGameInfo passes over plain lines until a header brings a new
// number.
void PacificHandHistory::dropHand()
{
    m_handNumber.clear();
    m_section = Section::BetweenHands;
}

void PacificHandHistory::nextLine(const wxString& given)
{
    // Works on a copy, since the section readers may rewrite the line or clear it before onLine
    // gets it.
    wxString line = given;
    if (line.empty()) {
        if (m_section == Section::TnySumInfo || m_section == Section::TnySumPlace) {
            onTnySumEnd();
            m_section = Section::BetweenHands;
            return;
        }
        // Before a winner is known an empty line means nothing, so blank lines inside a hand don't
        // end it.
        if (m_winners == 0)
            return;
        // processSummary sets -1 when a new section or game starts before anyone collected. It
        // pushes an empty line to arrive here, and the hand is then reported as cut short.
        if (m_winners < 0) {
            onError("Encountered unexpected end of hand history.");
            dropHand();
            m_winners = 0;
            return;
        }
        if (m_section == Section::Summary) {
            onHandEnd(m_pot, m_rake, reconcile());
            m_section = Section::BetweenHands;
        } else if (m_section != Section::BetweenHands) {
            onError("Encountered unexpected end of hand history.");
            dropHand();
        }
        return;
    }

    readSection(line);
    onLine(line);
    // Kept so that a game line can look for a header at the end of the line before it. A line its
    // reader cleared is not remembered.
    if (!line.empty())
        m_previousLine = line;
}

// ---------------------------------------------------------------------------
// Between hands: header and game line
// ---------------------------------------------------------------------------

void PacificHandHistory::processGameInfo(wxString& line)
{
    if (line == "Summary" || line == "***** Cassava Tournament Summary *****") {
        m_summaryIdSeen = false;
        m_section = Section::TnySumInfo;
        return;
    }
    if (headerAt(line) == 0) {
        // Must be saved before the new number is read: reconcile and beginActions compare the two
        // to spot a hand given twice. After a dropped hand it is empty.
        m_previousHandNumber = m_handNumber;
        m_handNumber = wxGetBetween(line, "Game ", " *****");
        // Whatever fails from here on is this hand's, also after a hand
        // that failed before it.
        onHandHeader(m_handNumber);
        m_skin = wxGetBetween(line, "***** ", " Hand");
        // A dropped hand may leave any of these half filled, so the header clears them for each
        // new hand. m_holding makes processPlayers keep the seat lines back until the first "** "
        // line.
        m_pot = m_rake = 0;
        m_blindPosts = m_seated = m_winners = m_streetActions = 0;
        m_nameError = false;
        if (!m_strayLine.empty())
            onInfo("Passed over a line between hands: " + m_strayLine);
        m_strayLine.clear();
        m_holding = true;
        m_held.clear();
        m_largestAnte.clear();
        for (int i = 0; i < 10; ++i) {
            m_names[i].clear();
            m_chips[i] = 0;
        }
        // Nothing of the header goes to onLine yet; readGameLine writes it again in front of the
        // game line once that has proved readable.
        line.clear();
        return;
    }
    if (line.Contains("Holdem") || line.Contains("Hold'em") || line.Contains("Omaha")) {
        // A header written at the end of the line before it (no line end
        // between them): both are read again, the header first.
        const size_t glued = headerAt(m_previousLine);
        // This test comes before those for a stray line and a missing number, because the header
        // found here is what supplies the number.
        if (glued != wxString::npos && glued > 0) {
            pushLine(m_previousLine.Mid(glued), false);
            pushLine(line, false);
            line.clear();
            // The header read next is cleared and so never becomes the previous line. If this one
            // stayed, the game line would find the same header again and push both lines without
            // end.
            m_previousLine.clear();
            return;
        }
        if (!m_strayLine.empty()) {
            // A game line after a line between hands that began none: that
            // line was the hand's damaged header.
            refuseStrayLine();
            return;
        }
        if (m_handNumber.empty()) {
            onError("Unexpected beginning of hand history.");
            return;
        }
        readGameLine(line);
        return;
    }
    if (containsNoCase(line, " stud ")) {
        onWarning("Unrecognized game type: " + line);
        dropHand();
        return;
    }
    // After a dropped hand the number is empty, so the rest of its lines end here without an error
    // for each.
    if (line.Contains(" finished in ") || m_handNumber.empty())
        return;
    if (line.Contains("the table") || line.Contains(": ") || line.Contains(" to re-buy in "))
        return;
    // Between hands (the one before has ended) a line that begins none
    // (a damaged "#Game No" line, say) is no hand's when a header follows
    // it; it is held until then. A second one, or a game line, shows that a
    // hand has begun without its header.
    if (!handOpen() && m_strayLine.empty()) {
        m_strayLine = line;
        return;
    }
    if (!m_strayLine.empty()) {
        refuseStrayLine();
        return;
    }
    // m_nameError says that parseAction has already refused this hand, so no second error is
    // raised for it.
    if (!m_nameError)
        onError("Unexpected line encountered in hand history: " + line);
    dropHand();
}

void PacificHandHistory::refuseStrayLine()
{
    // Reports the line that was held, not the one that brought the matter up. It is then cleared,
    // or the next line would be refused on its account again.
    onError("Unexpected line encountered in hand history: " + m_strayLine);
    m_strayLine.clear();
    dropHand();
}

void PacificHandHistory::readGameLine(wxString& line)
{
    // Takes names and date from a line such as "$0.50/$1 Blinds No Limit Holdem - *** 28 05 2014
    // 14:51:44". The limit text becomes "$0.50/$1 NL" here, and processTableInfo later takes it
    // apart again at the slash and the first blank after it.
    m_gameName = line.Contains("Omaha") ? "Omaha" : "Holdem";
    const wxString description = wxGetBetween(line, " ", " - ");
    const wxString dateText = vlxAfter(line, "- *** ");

    // The date: "28 05 2014 14:51:44", or a layout whose time is the word
    // before the year.
    wxString built;
    // The last blank before the last colon means that the time ends the text. "28 05 2014
    // 14:51:44" is rebuilt as "05/28/2014 14:51:44"; in the other layout "05 28 14:51:44 2014"
    // gives the same result.
    const int lastBlank = dateText.Find(' ', true);
    const int lastColon = dateText.Find(':', true);
    if (lastBlank < lastColon) {
        m_secondDateLayout = false;
        const wxString time = dateText.Mid(lastBlank + 1);
        const wxString words = dateText.Left(lastBlank);
        const wxString first = words.BeforeFirst(' ');
        const wxString second = wxGetBetween(words, first + " ", " ");
        const wxString last = words.AfterLast(' ');
        built = second + "/" + first + "/" + last + " " + time;
    } else {
        m_secondDateLayout = true;
        const wxString last = dateText.AfterLast(' ');
        const wxString rest = dateText.BeforeLast(' ');
        const wxString time = rest.AfterLast(' ');
        const wxString words = rest.BeforeLast(' ');
        built = words.BeforeFirst(' ') + "/" + words.AfterFirst(' ') + "/" + last + " " + time;
    }
    // A line without a date yields an invalid wxDateTime, so the one check below refuses both a
    // missing and a malformed date.
    const wxDateTime when = dateText.empty() ? wxDateTime() : wxParseDate(built, true);
    if (!when.IsValid()) {
        onError("Invalid date specified in hand history");
        dropHand();
        return;
    }
    m_handDate = when;

    wxString stakes = line.BeforeFirst(' ');
    stakes.Replace(kEuroBugUtf8, euroSign());
    stakes.Replace(kEuroBug1252, euroSign());
    const int slash = stakes.Find('/');
    // The first word is not the whole of the stakes when amounts hold blanks. "0,05 €/0,10 €
    // Blinds" has no slash in its first word, and "500€/1 000€ Blinds" gives "500€/1", whose slash
    // at 4 lies past half the length, 3. In both cases the text before " Blinds" is taken without
    // its blanks, ordinary or non-breaking: "500€/1000€".
    if (slash == wxNOT_FOUND || stakes.empty() || (slash > int(stakes.length() / 2) && !stakes.Contains("."))) {
        stakes = before(line, " Blinds");
        stakes.Replace(" ", "");
        stakes.Replace(wxString(wxUniChar(0xA0)), "");
    }
    wxString small = stakes.BeforeFirst('/');
    wxString big = stakes.AfterFirst('/');
    // Pads a single decimal, so "$0.5" reads "$0.50" and limits of equal size get equal names.
    for (wxString* part : {&small, &big})
        if (part->length() >= 2 && (*part)[part->length() - 2] == '.')
            *part += "0";

    // Fixed-limit games are named by their bet sizes, not by the blinds: blinds of $0.50/$1 give
    // "$1.00/$2.00", which is cut to "$1/$2" below.
    if (description.Contains("Blinds Fix Limit")) {
        const double v = amountOf(big);
        const wxString symbol =
            stakes.Contains("$") ? wxString("$") : stakes.Contains(euroSign()) ? euroSign() : wxString();
        small = wxFormatMoney(v, 2, false, symbol);
        big = wxFormatMoney(2 * v, 2, false, symbol);
        // A big blind of 0.12 doubles to 0.24, but the limit is named 0.25.
        big.Replace("0.24", "0.25");
    }
    wxString limit = small + "/" + big;
    limit.Replace(".00", "");
    limit.Replace("$.", "$0.");
    if (containsNoCase(description, "No Limit "))
        limit += " NL";
    else if (containsNoCase(description, "Pot Limit "))
        limit += " PL";
    // "Omaha" directly before the dash is the high-only game; with anything between them it is
    // named Hi/Lo.
    if (m_gameName == "Omaha")
        limit += line.Contains("Omaha -") ? " Hi" : " Hi/Lo";
    m_limitText = limit;

    onHandBegin(m_handNumber, m_handDate, 0);
    // Puts the header, cleared when it was read, back in front, so onLine receives header and game
    // line as one piece.
    line = "***** " + m_skin + " Hand History for Game " + m_handNumber + " *****\n" + line;
    m_section = Section::Table;
    // A hand counts as a cash game from here on unless its table line begins with "Tournament #".
    m_tournament.clear();
}

// ---------------------------------------------------------------------------
// Table line
// ---------------------------------------------------------------------------

void PacificHandHistory::processTableInfo(wxString& line)
{
    const bool realMoney = line.Contains("(Real Money)");
    // Splits "$0.50/$1 NL" into "$0.50", "$1" and " NL". The suffix keeps its leading blank so
    // that it can be joined on again as it is, and it is empty for fixed-limit Holdem.
    const wxString smallText = m_limitText.BeforeFirst('/');
    const wxString rest = m_limitText.AfterFirst('/');
    const int blank = rest.Find(' ');
    const wxString bigText = blank == wxNOT_FOUND ? rest : rest.Left(blank);
    const wxString suffix = blank == wxNOT_FOUND ? wxString() : rest.Mid(blank);
    m_smallBlind = amountOf(smallText);
    m_bigBlind = amountOf(bigText);

    bool playMoney;
    if (line.StartsWith("Tournament #")) {
        m_tournament = wxGetBetween(line, " #", " ");
        m_kind = "Tournament";
        const wxString buyinText = vlxTrimmed(wxGetBetween(line, m_tournament, " - "));
        wxString buyin, fee;
        if (buyinText == "Free") {
            buyin = fee = bigText.Left(1) + "0";
        } else {
            if (buyinText.Contains("+")) {
                buyin = vlxTrimmed(buyinText.BeforeFirst('+'));
                fee = vlxTrimmed(buyinText.AfterFirst('+'));
            } else {
                buyin = buyinText;
                fee = "0";
            }
            // Besides tidying the amounts this drops their blanks. beginActions relies on that:
            // the first blank in the limit text has to be the one after the blinds.
            buyin = fixMoney(buyin);
            fee = fixMoney(fee);
        }
        wxString blinds = wxFormatNumber(m_smallBlind, 0, true) + "/" + wxFormatNumber(m_bigBlind, 0, true);
        blinds.Replace(",", "");
        // A buy-in of "$10 + $1" with blinds 10/20 gives "$10+$1|10/20 NL".
        m_limitText = buyin + "+" + fee + "|" + blinds + suffix;
        m_limitText.Replace(".00", "");
        playMoney = !realMoney;
    } else {
        m_kind = "Cash";
        if (!suffix.empty()) {
            // The big blind as an amount with its sign in front ("0,04$"
            // gives "$0.04"), as the fixed-limit names are built.
            m_limitText = (realMoney ? wxString() : wxString("P")) + fixMoney(bigText) + suffix;
            playMoney = false;
        } else {
            playMoney = !realMoney;
        }
    }

    wxString table;
    if (realMoney)
        table = wxGetBetween(line, "Table ", " (Real");
    else if (line.Contains("(Practice"))
        table = wxGetBetween(line, "Table ", " (Practice");
    else if (line.Contains("(Play"))
        table = wxGetBetween(line, "Table ", " (Play");
    else
        table = vlxAfter(line, "Table ");

    // "Vilnius 6 Max" gives 6 from the last word before " Max". Only 2 to 8 seats are written into
    // the limit text, while the number itself is passed to onHandInfo in any case. A tournament
    // table without "Max" can still be known as heads-up by its file name.
    int seats = 0;
    if (table.Contains("Max")) {
        const wxString head = before(table, " Max");
        const int lastBlank = head.Find(' ', true);
        seats = wxGetAsInt(lastBlank == wxNOT_FOUND ? head : head.Mid(lastBlank + 1), 10, 0);
        if (head.empty())
            seats = wxGetAsInt(table.BeforeFirst(' '), 10, 0);
        if (seats >= 2 && seats <= 8)
            m_limitText += wxString::Format(" (%d max)", seats);
    } else if (!m_tournament.empty() && filename().Contains("Heads Up")) {
        seats = 2;
        m_limitText += " (2 max)";
    }

    if (playMoney) {
        onWarning("Play money hands are not supported.");
        dropHand();
        return;
    }
    onHandInfo(m_gameName, m_kind, table, m_limitText, m_tournament, seats);
    m_section = Section::Players;
}

// ---------------------------------------------------------------------------
// Seat list, button and posts
// ---------------------------------------------------------------------------

int PacificHandHistory::seatOf(const wxString& name) const
{
    // Free seats hold an empty name, so an empty search would match the first of them. The result
    // is an index from 0 to 9, one less than the seat number.
    if (name.empty())
        return -1;
    for (int i = 0; i < 10; ++i)
        if (m_names[i] == name)
            return i;
    return -1;
}

int PacificHandHistory::seatStarting(const wxString& line) const
{
    // Finds who acts when names may hold blanks or begin alike: with both "Bob" and "Bob calls"
    // seated, "Bob calls folds" belongs to the longer name. The blank required after the name
    // keeps "Bob" from matching "Bobby folds".
    int best = -1;
    for (int i = 0; i < 10; ++i) {
        const wxString& name = m_names[i];
        if (name.empty() || line.length() <= name.length() || !line.StartsWith(name) || line[name.length()] != ' ')
            continue;
        if (best < 0 || name.length() > m_names[best].length())
            best = i;
    }
    return best;
}

void PacificHandHistory::processPlayers(wxString& line)
{
    // Lines before the first "** " line are held, because a player listed with a seat may fold
    // before the deal. Such a "folds" line takes the player's seat line out again, so the player
    // is never reported as part of the hand.
    if (m_holding && !line.StartsWith("** ")) {
        if (line.EndsWith("folds")) {
            const wxString name = before(line, " folds");
            for (size_t i = 0; i < m_held.size(); ++i)
                if (m_held[i].StartsWith("Seat") && seatLineName(m_held[i]) == name) {
                    m_held.erase(m_held.begin() + i);
                    break;
                }
        } else {
            m_held.push_back(line);
        }
        return;
    }
    if (line.StartsWith("** ")) {
        m_holding = false;
        // Moved out and then cleared, since a moved-from vector has no promised content and m_held
        // has to be empty afterwards.
        const std::vector<wxString> held = std::move(m_held);
        m_held.clear();
        for (const wxString& h : held) {
            if (m_handNumber.empty() || m_section != Section::Players)
                return; // the hand was refused by one of them
            readPlayerLine(h);
        }
        // The last held line may have refused the hand too, and the section line must not then
        // begin its actions.
        if (m_handNumber.empty() || m_section != Section::Players)
            return;
        // A "** " line that checkNextSection doesn't know leaves the section at Players. Lines
        // after it are no longer held and go straight to readPlayerLine.
        checkNextSection(line);
        // Ten players seated in a file named "Double or Nothing" report an end at 5. Storing the
        // file name also keeps this block from running again while the name is set.
        if (ImportAuto::inst()->isImporting() && !m_tournament.empty() && m_fileName.empty() && m_equalStacks &&
            m_seated >= 6) {
            m_fileName = ImportAuto::inst()->getFeederFileName(this);
            if (m_fileName.Contains("Double or Nothing"))
                onTnyEndAtXPlayers(m_seated / 2);
        }
        return;
    }
    readPlayerLine(line);
}

void PacificHandHistory::readPlayerLine(const wxString& line)
{
    // Must come before the general seat test, as the button line begins with "Seat " as well.
    if (line.StartsWith("Seat ") && line.EndsWith(" is the button")) {
        onSeatButton(wxGetAsInt(wxGetBetween(line, "Seat ", " is"), 10, 0));
        return;
    }
    if (line.StartsWith("Seat ")) {
        // m_names and m_chips have ten places. This check and the range check on the seat number,
        // which is stored one lower, keep every write inside them.
        if (m_seated >= 10) {
            onError("Too many players in hand.");
            dropHand();
            return;
        }
        const int seat = wxGetAsInt(wxGetBetween(line, "Seat ", ":"), 10, 0);
        if (seat < 1 || seat > 10) {
            onError("Invalid seat number: " + line);
            dropHand();
            return;
        }
        wxString chipsText = vlxTrimmed(wxGetBetweenReverse(line, "(", ")"));
        if (chipsText.Contains("+")) {
            const double value = wxGetAsDouble(vlxAfter(chipsText, "$"), 0);
            chipsText = wxString::Format("$%.2f", value);
        }
        const wxString name = seatLineName(line);
        const double chips = amountOf(chipsText);
        onPlayerInfo(seat, name, chips, 0);
        // From here on actions are matched to players by this name alone, so a seat without a name
        // can't act.
        m_names[seat - 1] = name;
        m_chips[seat - 1] = chips;
        ++m_seated;
        // The first stack is the measure for the others: m_equalStacks stays true while each is
        // within 0.001 of it.
        if (m_seated == 1) {
            m_firstStack = chips;
            m_equalStacks = true;
        } else if (std::fabs(chips - m_firstStack) > 0.001) {
            m_equalStacks = false;
        }
        return;
    }
    if (line.EndsWith(" has left the table.")) {
        const int seat = seatOf(before(line, " has left"));
        if (seat >= 0)
            m_names[seat].clear();
        return;
    }
    if (line.Contains(" posts ")) {
        const wxString kind = vlxAfter(line, "posts ").BeforeFirst(' ').Lower();
        const wxString amountText = wxGetBetween(line, "[", "]");
        const wxString player = before(line, " posts");
        const int seat = seatOf(player);
        if (seat < 0) {
            onError("Unable to locate player in hand: " + player + " (hand #" + m_handNumber + ")");
            dropHand();
            return;
        }
        const double amount = amountOf(amountText);
        if (kind == "ante") {
            onAntePost(player, amount);
            // Antes are taken off here because parseAction compares a raise with what is left in
            // m_chips to tell an all-in.
            m_chips[seat] -= amount;
            // Kept as text for beginActions to write into the limit: as it stands in a cash game,
            // as a whole number in a tournament.
            if (amountOf(m_largestAnte) < amount)
                m_largestAnte = m_tournament.empty() ? amountText : wxString::Format("%.0f", amount);
            return;
        }
        // Only the first two posts can be the small and the big blind. A third one, or one of
        // another kind, is a dead post even when it calls itself small or big.
        ++m_blindPosts;
        bool dead = m_blindPosts > 2;
        if (!dead) {
            if (kind == "small")
                onBlindPostSmall(player, amount);
            else if (kind == "big")
                onBlindPostBig(player, amount);
            else
                dead = true;
        }
        if (dead) {
            // The two parts are converted apart and then added: "$0.50 + $1" gives 1.50. Cleaned
            // in one go, fixMoney would drop the " + " and run the numbers together.
            if (amountText.Contains(" + "))
                onBlindPostDead(player, amountOf(before(amountText, " +")) + amountOf(vlxAfter(amountText, "+ ")));
            else
                onBlindPostDead(player, amount);
        }
        return;
    }
    // verifyLine takes a reference it could change, while this line may be one of the held ones,
    // which are const.
    wxString copy = line;
    verifyLine(copy);
}

// ---------------------------------------------------------------------------
// Section lines and lines of any betting section
// ---------------------------------------------------------------------------

void PacificHandHistory::checkNextSection(wxString& line)
{
    if (containsNoCase(line, "** Dealing down ")) {
        beginActions();
    } else if (containsNoCase(line, "** Dealing Flop")) {
        // The section is set before processStreet reads the same line, which then matches its own
        // street's text and takes the board cards. processStreet sends other "** " lines back
        // here, so the two call each other but stop at that match.
        m_section = Section::Flop;
        processStreet(Section::Flop, line);
    } else if (containsNoCase(line, "** Dealing Turn")) {
        m_section = Section::Turn;
        processStreet(Section::Turn, line);
    } else if (containsNoCase(line, "** Dealing River")) {
        m_section = Section::River;
        processStreet(Section::River, line);
    } else if (m_section != Section::Summary && containsNoCase(line, "** Summary")) {
        // A hand that ends before the cards are dealt (the big blind folds
        // to the small blind's post) begins its actions here as any other
        // does, so that the post comes back to its player uncalled.
        if (m_section == Section::Players)
            beginActions();
        enterSummary(*this);
    }
}

void PacificHandHistory::beginActions()
{
    // "$1 NL" with an ante of $0.10 becomes "$1 Ante $0.10 NL". A limit text without a blank has
    // no place for the ante and stays as it is. The loop then removes double blanks, which an ante
    // copied with its surrounding blanks would leave.
    if (!m_largestAnte.empty() && m_limitText.Contains(" ")) {
        wxString limit = m_limitText.BeforeFirst(' ') + " Ante " + m_largestAnte + " " + m_limitText.AfterFirst(' ');
        while (limit.Replace("  ", " "))
            ;
        m_limitText = limit;
        onHandLimit(m_limitText);
    }
    m_section = Section::Preflop;
    onActionBegin(m_handNumber != m_previousHandNumber ? 514 : 2);
}

bool PacificHandHistory::verifyLine(wxString& line)
{
    // Handles lines that can turn up at any point of a hand. True means that the caller should go
    // on reading the line, false that it was dealt with here or is to be passed over, such as chat
    // with its ": ".
    if (line.StartsWith(">"))
        return false;
    if (line.Contains(": ") && !line.StartsWith("** "))
        return false;
    if (line == "Connection Lost due to some reason") {
        onError("Connection Lost. Game #" + m_handNumber + ". Request this hand manually.");
        dropHand();
        return false;
    }
    if (line == "Table Closed") {
        if (m_winners == 0) {
            dropHand();
            return false;
        }
        // With a winner known the hand is complete, and the pushed empty line lets nextLine end it
        // in the usual way.
        pushLine(wxString(), false);
    }
    if (m_section != Section::Summary &&
        (line.Contains(" does not show cards") ||
         ((line.Contains(" shows ") || line.Contains(" show ")) && line.Contains(" [")))) {
        onActionEnd();
        // Cards shown before any summary line open the summary themselves. The section has to
        // change first: processSummary passes a "does not show cards" line back to verifyLine,
        // which would otherwise call it again without end.
        m_section = Section::Summary;
        processSummary(line);
        return false;
    }
    if (line == "Hand cancelled") {
        onWarning("Encountered cancelled hand history.");
        dropHand();
        return false;
    }
    if (headerAt(line) == 0 || line.StartsWith("#Game No ") || line.StartsWith("Game #<")) {
        // A new hand begins inside this one. The hand is dropped first, so that the line pushed
        // back is read between hands, where a header is understood.
        onError("Encountered unexpected end of hand history.");
        dropHand();
        pushLine(line, false);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Streets
// ---------------------------------------------------------------------------

bool PacificHandHistory::parseAction(const wxString& line, siteactions::parsed_action& act)
{
    // The player is found among the seated names, since the name's own blanks make it impossible
    // to cut the line at the first word.
    const int seat = seatStarting(line);
    if (seat < 0) {
        // An action by someone not seated would leave the betting wrong, so the hand is refused.
        // Other lines without a known player are passed over silently.
        for (const char* word : {"folds", "checks", "calls", "bets", "raises"})
            if (line.Contains(word)) {
                refuseHand(*this, "Player name error");
                m_nameError = true;
                return false;
            }
        return false;
    }
    act.player = m_names[seat];
    wxString rest = line.Mid(act.player.length() + 1);
    rest.Trim(false);
    if (rest.empty())
        return false;
    // A lone word may end the sentence: "folds." is read as "folds".
    wxString verb = rest.BeforeFirst(' ');
    if (!rest.Contains(" ") && verb.EndsWith("."))
        verb.RemoveLast();

    act.allIn = false;
    act.amount = 0;
    if (verb == "Disconnect")
        act.action = call;
    else if (verb == "is" && containsNoCase(rest, " all-In")) {
        // An all-in notice returns at once with amount 0 and is not counted in m_streetActions.
        act.action = allin;
        act.allIn = true;
        return true;
    } else if (!siteactions::ofVerb(verb, act.action)) {
        if (!siteactions::passedOver(*this, act.player, verb, line))
            refuseHand(*this, actionLineError(line));
        return false;
    }
    // m_streetActions counts the street's actions that carry an amount. Once there has been one, a
    // line saying "bets" is reported as a raise.
    if (act.action == bet && m_streetActions != 0)
        act.action = raise;

    if (siteactions::takesAmount(act.action)) {
        // Searches only the text after the name, and from its end, so brackets in a name are not
        // taken for the amount. Without a proper pair the amount is 0.
        const size_t open = rest.rfind('[');
        const size_t close = rest.rfind(']');
        act.amount = open != wxString::npos && close != wxString::npos && close > open
                     ? amountOf(rest.Mid(open + 1, close - open - 1))
                     : 0;
        ++m_streetActions;
        // Cash games only: a raise to $20 by a player with $20 left after the ante is marked
        // all-in, even if the line doesn't say so.
        if (act.action == raise && m_tournament.empty() && std::fabs(act.amount - m_chips[seat]) < 0.001)
            act.allIn = true;
    }
    return true;
}

void PacificHandHistory::processStreet(Section section, wxString& line)
{
    const int street = streetOf(section);
    if (!verifyLine(line))
        return;
    // Index 0 is the street before the flop, which has no line of its own. The test for street > 0
    // has to come first, so that the null pointer is never searched for.
    static const char* const streetLines[] = {nullptr, "** Dealing Flop", "** Dealing Turn", "** Dealing River"};
    static const char* const streetNames[] = {nullptr, "flop", "turn", "river"};
    if (street > 0 && containsNoCase(line, streetLines[street])) {
        const Array<wxString> cards = extractCards(line);
        // The flop shows three cards, turn and river only the new one. As extractCards gives none
        // for a damaged group, that is refused here too.
        if (cards.getSize() != (street == 1 ? 3 : 1)) {
            onError(wxString("Invalid ") + streetNames[street] + " line encountered: " + line);
            dropHand();
            return;
        }
        onBoardCards(street, cards);
        // Betting starts afresh, so the next "bets" opens the street and is not turned into a
        // raise.
        m_streetActions = 0;
        return;
    }
    if (line.StartsWith("** ")) {
        checkNextSection(line);
        return;
    }
    if (street == 0 && line.StartsWith("Dealt to ")) {
        const wxString player = wxGetBetween(line, "Dealt to ", " [");
        if (player.empty())
            return;
        const Array<wxString> cards = extractCards(line);
        if (cards.getSize() > 0) {
            // A "[ s, s" group yields no readable cards but is passed over; any other unreadable
            // deal refuses the hand.
            onDownCards(player, cards);
        } else if (!line.Contains("[ s, s")) {
            onError("Unable to locate player cards");
            dropHand();
        }
        return;
    }
    siteactions::parsed_action act;
    if (parseAction(line, act))
        onStreetAction(street, act.player, act.action, act.amount, act.allIn, -1);
}

// ---------------------------------------------------------------------------
// Summary of a hand
// ---------------------------------------------------------------------------

void PacificHandHistory::processSummary(wxString& line)
{
    if (line.Contains(" collected ")) {
        const wxString winner = before(line, " collected");
        const double amount = amountOf(vlxTrimmed(wxGetBetween(line, " collected [", "]")));
        // With a count above zero the next empty line ends the hand in nextLine instead of being
        // ignored.
        ++m_winners;
        onWinner(winner, amount, reconcile());
        return;
    }
    struct Show
    {
        // marker tells which kind of line it is, and cut is where the player's name ends. They
        // differ where the marker includes the opening bracket.
        const char* marker;
        const char* cut;
        bool mucked;
    };
    static const Show shows[] = {
        {" shows ", " shows ", false}, {" doesn't show [", " doesn't show ", true}, {" mucks [", " mucks ", true}};
    for (const Show& show : shows) {
        if (!line.Contains(show.marker) || !line.Contains(" ["))
            continue;
        const wxString player = before(line, show.cut);
        const Array<wxString> cards = extractCards(line);
        if (cards.getSize() == 0) {
            onError("Unable to locate player cards");
            dropHand();
            return;
        }
        onShowdown(player, cards, show.mucked);
        return;
    }
    if (line.Contains(" finished in ")) {
        wxString player = wxGetBetween(line, "Player ", " finished");
        if (player.empty())
            player = before(line, " finished");
        wxString place = wxGetBetween(line, " in ", " place");
        if (place.empty())
            place = wxGetBetween(line, " in ", ".");
        wxString prize = vlxAfter(line, " received ");
        if (prize.empty())
            prize = vlxAfter(line, " and won ");
        if (prize.EndsWith("."))
            prize.RemoveLast();
        onTnySumCurrency(prize);
        onTnySumPlace(player, wxGetAsInt(place, 10, 0), amountOf(prize), false);
        // Finished players lose their names, so that the search below for the last one left
        // doesn't meet them.
        const int seat = seatOf(player);
        if (seat >= 0)
            m_names[seat].clear();
        // When second place is reported, the first other name still seated is the winner and is
        // entered with a prize of 0.
        if (place == "2")
            for (int i = 0; i < 10; ++i)
                if (!m_names[i].empty() && m_names[i] != player) {
                    onTnySumPlace(m_names[i], 1, 0, false);
                    break;
                }
        return;
    }
    if (line.StartsWith("Congratulations, ")) {
        const wxString player = wxGetBetween(line, ", ", "! You");
        wxString prize = vlxAfter(line, " won ");
        if (prize.EndsWith("."))
            prize.RemoveLast();
        onTnySumCurrency(prize);
        onTnySumPlace(player, 1, amountOf(prize), false);
        return;
    }
    if (line.StartsWith("**") || line.StartsWith("#Game No ") || line.StartsWith("Game #<")) {
        // A new section or game has begun without an empty line to end this hand. The empty line
        // is read first and closes the hand, then this line is read again from between hands.
        // Clearing it here keeps onLine from getting it twice.
        pushLine(wxString(), false);
        pushLine(line, false);
        line.clear();
        if (m_winners == 0)
            m_winners = -1;
        return;
    }
    verifyLine(line);
}

// ---------------------------------------------------------------------------
// Tournament summaries
// ---------------------------------------------------------------------------

void PacificHandHistory::processTnySumInfo(wxString& line)
{
    // Lines with a colon only fill in fields. The first line without one reports what was
    // gathered: game type, currency and buy-in, before any result.
    if (line.Contains(":")) {
        const wxString key = vlxTrimmed(line.BeforeFirst(':'));
        const wxString value = vlxTrimmed(line.AfterFirst(':'));
        if (key == "Tournament ID") {
            m_tournament = value;
            m_summaryIdSeen = true;
            onTnySumBegin(value, false, false);
        } else if (key == "Buy-In") {
            m_summaryBuyin = value;
        }
        return;
    }
    if (ImportAuto::inst()->isImporting() && m_fileName.empty())
        m_fileName = ImportAuto::inst()->getFeederFileName(this);
    // Without an ID from the text, the one in brackets in the file name is used: "Daily (123).txt"
    // gives "123".
    if (m_tournament.empty()) {
        m_tournament = wxGetBetween(m_fileName, "(", ")");
        if (!m_tournament.empty())
            onTnySumBegin(m_tournament, false, false);
    }
    static const struct
    {
        const char* marker;
        const char* kind;
        const char* game;
    } games[] = {{"No Limit Oma", "No Limit", "Omaha"},   {"Pot Limit Oma", "Pot Limit", "Omaha"},
                 {"Limit Oma", "Limit", "Omaha"},         {"No Limit Hol", "No Limit", "Holdem"},
                 {"Pot Limit Hol", "Pot Limit", "Holdem"}, {"Limit Hol", "Limit", "Holdem"}};
    // The first match wins and the order matters: "No Limit Oma" also contains "Limit Oma", so the
    // plain limit entry stands after the other two of its game.
    for (const auto& game : games)
        if (m_fileName.Contains(game.marker)) {
            onTnySumTourneyType(LookupManager::inst()->getTourneyType(game.kind), game.game);
            break;
        }
    wxString buyin, fee;
    if (m_summaryBuyin.Contains("+")) {
        buyin = m_summaryBuyin.BeforeFirst('+');
        fee = m_summaryBuyin.AfterFirst('+');
        buyin.Trim(true);
        fee.Trim(true);
    }
    // Also the price of each rebuy and add-on below: three rebuys at a buy-in of 10 are reported
    // as 30.
    const double unit = amountOf(buyin);
    onTnySumCurrency(m_summaryBuyin);
    onTnySumBuyin(unit, amountOf(fee));

    const wxString original = line;
    if (line.Contains(" finished ")) {
        m_section = Section::TnySumPlace;
        processTnySumPlace(line);
    } else if (line.Contains(" performed ")) {
        const wxString player = before(line, " performed ");
        if (line.Contains(" rebuy")) {
            const int n = wxGetAsInt(wxGetBetween(line, " performed ", " rebuy"), 10, 0);
            onTnySumRebuys(player, n, n * unit, 0);
        } else if (line.Contains(" add-ons")) {
            const int n = wxGetAsInt(wxGetBetween(line, " performed ", " add-ons"), 10, 0);
            onTnySumAddons(player, n, n * unit);
        }
    }
    // When the text had no ID line, one is written in front, so that what onLine receives names
    // its tournament.
    if (!m_summaryIdSeen)
        line = "Tournament ID: " + m_tournament + "\n" + original;
}

void PacificHandHistory::processTnySumPlace(wxString& line)
{
    // "Ann finished 2/45 and won $30" gives player "Ann", place 2, 45 entrants and prize "$30".
    // Without " and" the whole text after the slash is the number of entrants.
    const wxString player = before(line, " finished ");
    const wxString place = wxGetBetween(line, " finished ", "/");
    const size_t slash = line.rfind('/');
    const wxString tail = slash == wxString::npos ? wxString() : line.Mid(slash + 1);
    wxString entrants = before(tail, " and");
    if (entrants.empty())
        entrants = tail;
    // The last " and won " is taken, and 9 is its length with both blanks. A line without it
    // reports a prize of 0.
    const size_t won = line.rfind(" and won ");
    const wxString prize = won == wxString::npos ? wxString() : line.Mid(won + 9);
    // A line lacking name, place or entrants reports nothing, rather than entering a result with
    // zeros.
    if (player.empty() || place.empty() || entrants.empty())
        return;
    onTnySumPlayerCount(wxGetAsInt(entrants, 10, 0));
    onTnySumCurrency(prize);
    onTnySumPlace(player, wxGetAsInt(place, 10, 0), prize.empty() ? 0 : amountOf(prize), false);
}
