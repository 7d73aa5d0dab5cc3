// PokerStars tournament summaries, the re-buy lines of tournament hands, the
// satellite-ticket query and the settling of the finish buffer.
#include "Sites/PokerStars/PokerStarsHandHistory.h"

#include "Tournaments/CurrencyManager.h"
#include "Foundation/DateUtil.h"
#include "Database/LookupManager.h"
#include "Foundation/NumberUtil.h"
#include "Sites/PokerStars/PokerStarsOptions.h"
#include "Sites/PokerStars/PokerStarsServices.h"
#include "Sites/SiteText.h"
#include "Foundation/TextUtil.h"

#include <algorithm>
#include <cmath>
#include <string_view>

using pokerstars::after;
using pokerstars::before;

namespace {

// The most places a summary's buffer is made for before its places are read.
const int kPlacesRoomAtMost = 1 << 16;

int countOf(const wxString& text, wxUniChar c)
{
    int n = 0;
    for (wxUniChar x : text)
        n += x == c;
    return n;
}

void progress(const char* format, int count)
{
    pokerstars::importMessage(wxString::Format(format, count), 0);
}

// Where the two characters a, b stand together, first from a position or
// last in the text (npos when nowhere): the text is looked through for a,
// not compared with both at every position.
size_t findPair(std::wstring_view text, wchar_t a, wchar_t b, size_t from = 0)
{
    // A miss moves on by one character only, and the length test covers an a that ends the text.
    for (size_t at = text.find(a, from); at != std::wstring_view::npos; at = text.find(a, at + 1))
        if (at + 1 < text.size() && text[at + 1] == b)
            return at;
    return std::wstring_view::npos;
}

size_t rfindPair(std::wstring_view text, wchar_t a, wchar_t b)
{
    // The index runs from the last character down to 1, so text[at - 1] exists; a text of no or
    // one character skips the loop.
    for (size_t at = text.size(); at-- > 1;)
        if (text[at] == b && text[at - 1] == a)
            return at - 1;
    return std::wstring_view::npos;
}

} // namespace

wxDateTime PokerStarsHandHistory::readDate(wxString text)
{
    // The text is this method's own copy, so the caller's stays as written. The trimmed text
    // without hyphens is also what adjustForDST gets.
    text.Trim(true).Trim(false);
    // Wide texts: a narrow literal is converted through the locale, once
    // for every hand read.
    text = wxReplace(text, L"-", wxString());
    wxDateTime when = wxParseDate(text, true);
    adjustForDST(when, text);
    return when;
}

// Reads a summary's header and chooses the next state: 10 for the buy-in lines, 1 when the number
// or the game cannot be read. A line with any other start returns before anything is changed.
void PokerStarsHandHistory::processTnySumInfo(wxString line)
{
    const wxString low = line.Lower();
    if (!vlxStartsWith(low, "pokerstars tournament #"))
        return;
    // These values are built up line by line for one summary. Tags are only appended to, so those
    // of the summary before would otherwise count for this one as well.
    m_entrants = 0;
    m_prizePool = 0;
    m_tags = "";
    m_summaryStart = "";
    const wxString number = wxGetBetween(line, "#", ", ");
    if (!vlxIsBigintDigits(number)) {
        onError("Invalid tournament number: " + number);
        m_state = 1;
        return;
    }
    onTnySumBegin(number, false, false);

    wxString game;
    if (vlxContains(low, "hold'em"))
        game = "Holdem";
    else if (vlxContains(low, "omaha"))
        game = "Omaha";
    else {
        onWarning("Unrecognized game type: " + line);
        m_state = 1;
        return;
    }
    m_gameName = game;
    // The game comes from the header's words; the limit is read when the
    // header names one ("Mixed Omaha Hi/Lo" names none: type 0, not given).
    int tourneyType = 0;
    for (const char* limit : {"No Limit", "Pot Limit", "Limit"}) {
        // The comma and blank in front keep "Limit" from matching inside ", No Limit" or ", Pot
        // Limit".
        if (line.Contains(wxString(", ") + limit)) {
            tourneyType = LookupManager::inst()->getTourneyType(limit);
            break;
        }
    }
    onTnySumTourneyType(tourneyType, game);
    m_state = 10;
}

// Reads the lines between the header and the places. Start, entrants, buy-in and pool come on
// separate lines and wait in members until a later line needs them. The line that opens the places
// moves the state to 11 and is itself read as a place, so the first finisher is not lost.
void PokerStarsHandHistory::processTnySumBuyin(wxString line)
{
    if (!verifyLine(line, true))
        return;

    if (vlxStartsWith(line, " ") || vlxStartsWith(line, "1:")) {
        // A start still kept here was not reported with a finish line, so it goes out with itself
        // as the end. Clearing it prevents a second report.
        if (!m_summaryStart.empty()) {
            wxDateTime start = readDate(m_summaryStart);
            onTnySumWhen(start, start, m_summaryStart, m_summaryStart);
            m_summaryStart = "";
        }
        m_state = 11;
        processTnySumPlace(line);
        return;
    }
    if (vlxContains(line, "added to the prize pool") && vlxContains(line, "Tournament started") &&
        vlxContains(line, "Tournament finished")) {
        // Several statements share one line. From "by PokerStars Tournament started A Tournament
        // finished B" the first piece is "Tournament started A"; the rest, less its leading blank,
        // is "Tournament finished B". Each piece then begins with the words that the tests below
        // look for.
        const wxString first = wxGetBetween(line, "by PokerStars ", " Tournament finished");
        pushLine(first, false);
        wxString rest = first.empty() ? wxString() : after(line, first);
        if (!rest.empty()) {
            rest.Remove(0, 1);
            pushLine(rest, false);
        }
        return;
    }

    if (vlxStartsWith(line, "Tournament started")) {
        if (!vlxContains(line, "["))
            m_summaryStart = wxReplace(after(line, "started "), " -", "");
        else {
            // A time in brackets is preferred; the one in front of the bracket is used only when
            // nothing is read from inside.
            m_summaryStart = wxGetBetween(line, "[", "]");
            if (m_summaryStart.empty())
                m_summaryStart = wxGetBetween(line, "started", "[");
        }
    } else if (vlxStartsWith(line, "Tournament finished") || vlxStartsWith(line, "Tournament is still in progress")) {
        wxString end;
        const bool finished = vlxStartsWith(line, "Tournament finished");
        if (finished) {
            if (!vlxContains(line, "["))
                end = wxReplace(after(line, "finished "), " -", "");
            else {
                end = wxGetBetween(line, "[", "]");
                if (end.empty())
                    end = wxGetBetween(line, "finished", "[");
            }
        }
        // Nothing is reported without a start. A tournament still in progress gets its start as
        // its end too.
        if (!m_summaryStart.empty()) {
            const wxDateTime start = readDate(m_summaryStart);
            onTnySumWhen(start, finished ? readDate(end) : start, m_summaryStart, finished ? end : m_summaryStart);
            m_summaryStart = "";
            if (m_entrants == 0) {
                // Ended before its entrants and places: not stored.
                onWarning("Truncated summary data");
                m_state = 1;
            }
        }
    } else if (vlxEquals(line, "Super Satellite")) {
        m_tags += "s";
    } else if (vlxEndsWith(line, " players")) {
        // "45 players" gives 45. For ten entrants the table type also depends on buy-in and fee,
        // so the buy-in line has to be read before this one for the price lists to match.
        m_entrants = wxGetAsInt(before(line, " "), 10, 0);
        setTableTypeInfo();
    } else if (vlxStartsWith(line, "Total Prize Pool:")) {
        onTnySumCurrency(after(line, "Pool: "));
        m_prizePool = convertCurrencyToDollars(before(after(line, "Pool: "), " "));
        const double gross = m_entrants * m_buyin;
        // Money paid in but missing from the pool is taken as a bounty. With 45 entrants at 10 and
        // a pool of 360, 450 - 360 = 90 is missing, 2 a player: the buy-in becomes 8 and the fee
        // grows by 2. The tag "B" stops a second split, and the test for entrants guards the
        // division.
        if (gross - m_prizePool > 0.001 && !vlxContains(m_tags, "B") && m_entrants > 0) {
            const double bounty = (gross - m_prizePool) / m_entrants;
            m_buyin -= bounty;
            m_fee += bounty;
            onTnySumBuyin(m_buyin, m_fee);
            m_tags += "B";
            setTableTypeInfo();
        }
    }

    // Lines that name a target tournament go past this block, so a satellite's own buy-in is not
    // replaced by the price of its target.
    if (!vlxContains(line, "Target Tournament ")) {
        if (vlxStartsWith(line, "Freeroll")) {
            m_buyin = m_fee = 0;
            onTnySumBuyin(0, 0);
        } else if (vlxStartsWith(line, "Buy-In")) {
            onTnySumCurrency(after(line, ": "));
            extractBuyinRake(line, m_buyin, m_fee, "");
            onTnySumBuyin(m_buyin, m_fee);
        }
        return;
    }
    // The target's price is read from the line if it is given there, otherwise from the options
    // under the text after "#".
    if (extractBuyinRake(line, m_targetBuyin, m_targetFee, ""))
        return;
    const wxString key = after(line, "#");
    const wxString value = PokerStarsOptions::tourneyValue(key);
    // Any stored text counts as an answer, so the message below appears only while the key has
    // none.
    if (!value.empty()) {
        m_targetBuyin = sitetext::leadingNumber(value);
        m_targetFee = 0;
        return;
    }
    PokerStarsOptions::tourneyValue(key, "Unknown");
    onInfo(wxString::Format("Satellite tournament target cannot be calculated. If you know the target tournament "
                            "entry value you can edit PokerStars.cfg under \"%s=Unknown\", change \"Unknown\" to the "
                            "entry value and then re-import this summary.",
                            key));
    // With a target of zero, processBufferedTournamentSummaryPlaces shares out no tickets.
    m_targetBuyin = m_targetFee = 0;
}

// Cuts buy-in and fee out of a line as texts. With an empty prefix "Buy-In: " must be followed by
// one of three currency signs, or the result is false. With a prefix no sign is required, and a
// line without the mark skips the cutting but still returns true. The prefix itself is only tested
// for being empty.
bool PokerStarsHandHistory::extractBuyinRakeCurr(const wxString& line, wxString& buyin, wxString& rake,
                                                 wxString& currency, wxString prefix, bool matchPrefix)
{
    if (vlxEndsWith(line, "FPP")) {
        buyin = rake = "$0";
        return true;
    }
    int marker = -1;
    if (prefix.empty()) {
        for (const wxString& sign : {wxString("$"), m_euroSign, m_poundSign}) {
            marker = wxFind(line, "Buy-In: " + sign);
            if (marker >= 0)
                break;
        }
        if (marker < 0)
            return false;
    } else {
        marker = wxFind(line, "Buy-In: ");
    }
    if (marker >= 0) {
        // The mark has eight characters; skipping seven keeps its blank, as in " $10.00/$1.00".
        // That is why the currency sign is read at index 1.
        buyin = line.Mid(marker + 7);
        if (!matchPrefix && buyin.length() > 1)
            currency = buyin.Mid(1, 1);
        if (countOf(buyin, '/') == 2) {
            // Of the three parts in "$5.00/$5.00/$0.50" the first becomes the buy-in and the last
            // the fee, while the middle one is dropped. The tag "B" also keeps processTnySumBuyin
            // from deriving a bounty from the pool.
            const int last = wxFindReverse(buyin, "/");
            rake = wxString::Format("$%.2f", convertCurrencyToDollars(buyin.Mid(last + 1)));
            buyin = before(buyin, "/");
            m_tags += "B";
        } else if (vlxContains(buyin, "/")) {
            rake = before(after(buyin, "/"), " ");
            buyin = before(buyin, "/");
            buyin.Trim(true).Trim(false);
            if (matchPrefix && rake.StartsWith(buyin))
                rake = rake.Mid(buyin.length());
        }
    }
    for (wxString* text : {&buyin, &rake}) {
        // Removes a currency code at the end: "$1.00 USD" becomes "$1.00". An amount such as "$10"
        // after a blank has three characters too, so the word must also be known to the currency
        // manager.
        const int blank = wxFindReverse(*text, " ");
        const wxString word = blank < 0 ? wxString() : text->Mid(blank + 1);
        if (word.length() == 3 && !CurrencyManager::m_inst.getCurrencyFromCurrency(word).empty())
            *text = wxReplace(*text, " " + word, "");
    }
    return true;
}

// Converts the texts of extractBuyinRakeCurr into amounts. On false neither output is written, so
// the caller's earlier amounts stay. The currency sign found is not passed on.
bool PokerStarsHandHistory::extractBuyinRake(const wxString& line, double& buyin, double& rake, wxString prefix)
{
    wxString buyinText, rakeText, currency;
    if (!extractBuyinRakeCurr(line, buyinText, rakeText, currency, prefix, false))
        return false;
    buyin = convertCurrencyToDollars(buyinText);
    rake = convertCurrencyToDollars(rakeText);
    return true;
}

// Works out tables and seats from the number of entrants. A listed count gets its fixed layout and
// an "S" before the tags; an unlisted one is reported with 0 tables, 9 seats and the tags alone.
// Ten and fifty come first because there the price or the tags decide. One summary may call this
// twice, since splitting off a bounty changes both price and tags.
void PokerStarsHandHistory::setTableTypeInfo()
{
    struct Size
    {
        int entrants, tables, seats;
    };
    static const Size sizes[] = {{2, 1, 2},   {6, 1, 6},   {9, 1, 10},  {12, 2, 6},  {18, 2, 9},  {27, 3, 9},
                                 {45, 5, 9},  {63, 7, 9},  {90, 10, 9}, {180, 20, 9}};
    const wxString sitAndGo = "S" + m_tags;
    if (m_entrants == 10) {
        struct Pair
        {
            double buyin, fee;
        };
        // With ten entrants the fee tells the two kinds apart: 10 with 0.48 is in this list and
        // reported as "T", 10 with 0.60 is in the next and reported as "N". No pair is in both
        // lists.
        static const Pair turbo[] = {{1, 0.08},    {5, 0.24},    {10, 0.48},   {20, 0.96},   {30, 1.44},
                                     {50, 2.40},   {100, 4.32},  {1.39, 0.11}, {3.30, 0.20}, {6.68, 0.32},
                                     {14.31, 0.69}, {28.63, 1.37}, {57.25, 2.75}, {95.86, 4.14}, {193.05, 6.95}};
        static const Pair normal[] = {{1, 0.11},    {5, 0.30},    {10, 0.60},   {20, 1.20},   {30, 1.80},
                                      {50, 3.00},   {100, 5.40},  {1.35, 0.15}, {3.26, 0.24}, {6.60, 0.40},
                                      {14.15, 0.85}, {28.30, 1.70}, {56.60, 3.40}, {94.90, 5.10}, {191.35, 8.65}};
        auto matches = [this](const Pair& p) {
            // The amounts are doubles that may come from a subtraction, so they are compared
            // within a tolerance.
            return std::fabs(p.buyin - m_buyin) < 0.001 && std::fabs(p.fee - m_fee) < 0.001;
        };
        for (const Pair& p : turbo)
            if (matches(p)) {
                onTnySumTableTypeInfo(1, 10, "T", "SF");
                return;
            }
        for (const Pair& p : normal)
            if (matches(p)) {
                onTnySumTableTypeInfo(1, 10, "N", "SF");
                return;
            }
        onTnySumTableTypeInfo(1, 10, "N", sitAndGo);
        return;
    }
    if (m_entrants == 50) {
        // Fifty entrants count as five tables of ten only when the satellite line has set the tag
        // "s"; otherwise they are treated like an unlisted count.
        if (vlxContains(m_tags, "s"))
            onTnySumTableTypeInfo(5, 10, "N", sitAndGo);
        else
            onTnySumTableTypeInfo(0, 9, "N", m_tags);
        return;
    }
    for (const Size& s : sizes) {
        if (s.entrants == m_entrants) {
            onTnySumTableTypeInfo(s.tables, s.seats, "N", sitAndGo);
            return;
        }
    }
    onTnySumTableTypeInfo(0, 9, "N", m_tags);
}

// Reads one line of the list into m_finishes. Nothing is reported yet, because shared first places
// and ticket prizes can only be settled from the whole list. A line is passed over when it lacks
// the ": " or the "(", or has no name between them.
void PokerStarsHandHistory::processTnySumPlace(const wxString& line)
{
    // A large tournament lists tens of thousands of places: the line is read
    // through positions into it, and only the name and the prize are made
    // texts of their own.
    using View = std::wstring_view;
    // The views below point into line's characters, so line must not change while they are in use.
    const View text(line.wc_str(), line.length());
    // A place's line starts with a blank or its number, which neither a
    // header nor "Hand cancelled" does: only other lines are checked.
    const bool placeStart = !text.empty() && (text[0] == L' ' || (text[0] >= L'0' && text[0] <= L'9'));
    if (!placeStart && !verifyLine(line, false))
        return;
    View g = text;
    // A bracket that ends the line is cut off first: "1: Bob (Oslo), $50.00 (40%)" leaves "1: Bob
    // (Oslo), $50.00 ", whose last "(" is now the one after the name.
    if (!g.empty() && g.back() == L')') {
        const size_t open = g.rfind(L'(');
        if (open != View::npos)
            g = g.substr(0, open);
    }
    const size_t lastOpen = g.rfind(L'('), colon = findPair(g, L':', L' ');
    const int l = lastOpen == View::npos ? -1 : (int)lastOpen;
    const int m = colon == View::npos ? -1 : (int)colon;
    if (l < 0 || m < 0 || m + 2 >= l - 1)
        return;
    // In "1: Bob (Oslo), " the colon is at 1 and the bracket at 7: the name starts at 3 and has 7
    // - 1 - 3 = 3 characters, without the blank before the bracket.
    View nameView = g.substr((size_t)m + 2, (size_t)(l - m - 3));
    // What follows the name's first occurrence; each ")" it has beyond its
    // "(" closes a "(" inside the name.
    const View rest = g.substr(g.find(nameView) + nameView.size());
    int surplus = 0;
    for (wchar_t c : rest)
        surplus += (c == L')') - (c == L'(');
    // In "1: Bob (Korea (South)), " the last "(" belongs to "South", so the name is first read as
    // "Bob (Korea". Two ")" against one "(" follow it, a surplus of one, and the cut at the name's
    // last "(" leaves "Bob " for the trim.
    for (; surplus > 0; --surplus) {
        const size_t open = nameView.rfind(L'(');
        if (open == View::npos)
            break;
        nameView = nameView.substr(0, open);
    }
    wxString name(nameView.data(), nameView.size());
    name.Trim(true);

    View prizeView;
    // The prize is looked for first between the last ", " and the " (" after it; if there is no
    // such bracket, the currency signs decide below.
    const size_t lastComma = rfindPair(g, L',', L' ');
    if (lastComma != View::npos) {
        const size_t country = findPair(g, L' ', L'(', lastComma + 2);
        if (country != View::npos)
            prizeView = g.substr(lastComma + 2, country - lastComma - 2);
    }
    const auto contains = [](View where, const wxString& what) {
        return where.find(View(what.wc_str(), what.length())) != View::npos;
    };
    if (prizeView.empty() && (g.find(L'$') != View::npos || contains(g, m_euroSign) || contains(g, m_poundSign))) {
        // For "2: Ann (Oslo), $30.00" the last word is the prize. A text that ends in a blank, as
        // after "(40%)" was cut off, has an empty last word, so what follows the first ", " is
        // taken: "$50.00 ".
        const size_t blank = g.rfind(L' ');
        prizeView = blank == View::npos ? g : g.substr(blank + 1);
        if (prizeView.empty()) {
            const size_t comma = findPair(g, L',', L' ');
            prizeView = comma == View::npos ? View() : g.substr(comma + 2);
        }
    }
    wxString prize(prizeView.data(), prizeView.size());

    bool ticket = false;
    using namespace std::string_view_literals;
    if (text.find(L"qualified for the target tournament"sv) != View::npos) {
        // The target's price is added to money won beside it: a target of 20 plus 2 with 3 in cash
        // gives the text "25.000000", which is converted below like any other prize.
        const double extra = prize.empty() ? 0 : convertCurrencyToDollars(prize);
        prize = wxString::Format("%f", m_targetFee + m_targetBuyin + extra);
        ticket = true;
    } else if (text.find(L"Tournament Ticket"sv) != View::npos) {
        // The name in the brackets is the key into the options. Without a value there the winnings
        // come to 0, but the finish is still marked as a ticket.
        const wxString key = wxGetBetween(line, "Tournament Ticket (", ")");
        prize = PokerStarsOptions::tourneyValue(key);
        if (prize.empty())
            onInfo("Tourney Value not found");
        ticket = true;
    }

    // The place: plain digits between blanks are read here, anything else
    // as a number text.
    const View placeView = text.substr(0, text.find(L':'));
    const size_t first = placeView.find_first_not_of(L" \t");
    const size_t last = placeView.find_last_not_of(L" \t");
    int place = 0;
    // At most nine digits reach the loop, so the place stays below 1000000000 and fits an int.
    if (first != View::npos && last - first < 9 &&
        std::all_of(placeView.begin() + first, placeView.begin() + last + 1,
                    [](wchar_t c) { return c >= L'0' && c <= L'9'; })) {
        for (size_t i = first; i <= last; ++i)
            place = place * 10 + (placeView[i] - L'0');
    } else {
        place = wxGetAsInt(wxString(placeView.data(), placeView.size()).Trim(true).Trim(false), 10, 0);
    }
    // Most places won nothing: no prize text to read.
    double winnings = prize.empty() ? 0 : convertCurrencyToDollars(prize);
    const size_t comma = text.rfind(L',');
    // Four or more characters after the last comma that came to no money are taken for a prize
    // other than cash. The single blank after the comma of a line without a prize is too short for
    // this.
    if (winnings == 0 && comma != View::npos && text.size() - comma - 1 >= 4)
        ticket = true;
    // The literal has thirteen characters. Place 0 stands for no place yet, and it also keeps such
    // a finish from being held back as a ticket winner when the buffer is settled.
    if (text.size() >= 13 && text.substr(text.size() - 13) == L"still playing"sv) {
        place = 0;
        winnings = 0;
    }

    // The entrants are known by now: the buffer is made once for all places,
    // though for no more than a large field's: the count is the file's word
    // (two billion claimed took the room of two billion places), and a
    // field beyond it only grows the buffer.
    if (m_finishes.getSize() == 0 && m_entrants > 0)
        m_finishes = Array<PlayerFinish>(0, std::min(m_entrants, kPlacesRoomAtMost) + 1);
    // Appended empty and filled in place: a text copied is an allocation.
    m_finishes.append(PlayerFinish());
    PlayerFinish& finish = m_finishes.access(m_finishes.getSize() - 1);
    finish.name.swap(name);
    finish.place = place;
    finish.winnings = winnings;
    finish.ticket = ticket;
    if (place > 999 && place % 1000 == 0)
        progress("\t\t\t%d players read - initial pass", place);
}

// Returns true for a re-buy line, whether it is reported at once or put off, and false leaves the
// line to the caller. The player is also entered in m_finishes.
bool PokerStarsHandHistory::processRebuys(const wxString& line)
{
    // Every line is asked: the hyphen, which few lines hold, is looked for
    // first.
    if (line.find(L'-') == wxString::npos || !vlxContains(line, " re-buys "))
        return false;
    const wxString name = before(line, " re-buys ");
    // From state 4 on, a name that is not among the seats is not reported; the whole line is kept
    // in m_deferredRebuys instead.
    const bool deferred = m_state >= 4 && wxFindStringInArray(name, m_seatNames) < 0;

    const int blank = wxFindReverse(line, " ");
    const wxString lastWord = blank < 0 ? line : line.Mid(blank + 1);
    const bool points = vlxEquals(lastWord, "FPPs");
    // The price is the last word without its sign, "$10.00" giving 10. With points the last word
    // is the unit, so the number is taken from in front of it.
    const double amount = points ? sitetext::leadingNumber(wxGetBetween(line, " for ", " FPPs"))
                                 : sitetext::leadingNumber(lastWord.Mid(1));
    int count = 1;
    if (m_buyin >= 0.01) {
        // The count is the price over the buy-in in cents: 20.00 over 10.00 is 2000 / 1000 = 2.
        // Fractions are cut off, not rounded. A buy-in under one cent leaves the count at 1.
        const long long cents = (long long)(amount * 100);
        const long long unit = (long long)(m_buyin * 100);
        count = unit > 0 ? (int)(cents / unit) : 1;
    }
    const double chips = sitetext::leadingNumber(wxGetBetween(line, " receives ", " chips"));

    bool known = false;
    // A name is entered once, however often the player buys again.
    for (int i = 0; i < m_finishes.getSize() && !known; ++i)
        known = m_finishes.access(i).name == name;
    if (!known) {
        PlayerFinish finish;
        finish.name = name;
        m_finishes.append(finish);
    }
    // A re-buy paid in points is reported with an amount of 0, although its count was worked out
    // from the points.
    if (deferred)
        m_deferredRebuys.append(line);
    else
        onTnySumRebuys(name, count, points ? 0.0 : amount, chips);
    return true;
}

// Finds the price of a satellite's target in a longer text, using only the rest of the line that
// names it. False means no price was found, and both outputs are then unchanged.
bool PokerStarsHandHistory::satelliteTicketValue(wxString text, double& buyin, double& fee)
{
    if (!vlxContains(text, "Target Tournament"))
        return false;
    wxString target = after(text, "Target Tournament");
    const int lineEnd = target.find_first_of("\r\n");
    if (lineEnd != (int)wxString::npos)
        target = target.Left(lineEnd);
    if (target.empty())
        return false;
    const int at = wxFind(target, "Buy-In: ");
    if (at >= 0)
        target = target.Mid(at);
    // Drops what follows the last digit: "Buy-In: $200/$15 USD" becomes "Buy-In: $200/$15", read
    // as 200 and 15. If no digit is left the text runs empty, and the call below returns false.
    while (!target.empty() && !wxIsdigit(target.Last()))
        target.RemoveLast();
    return extractBuyinRake(target, buyin, fee, "");
}

// Settles the buffered places and reports them. It first gives unpriced tickets a value where the
// prize pool allows it, then reports the finishes in their buffered order, and last those held
// back as ticket winners. The number of places is announced before any of them, even when it is 0.
void PokerStarsHandHistory::processBufferedTournamentSummaryPlaces()
{
    const int count = m_finishes.getSize();
    onTnySumPlacesComing(count);
    if (count > 0 && m_targetBuyin > 0.001) {
        double pool = m_prizePool;
        // Without a stated pool, the buffered players times the buy-in stand in for it.
        if (pool < 0.001)
            pool = count * m_buyin;
        double paid = 0, firstPrize = 0;
        for (int i = 0; i < count; ++i) {
            paid += m_finishes.access(i).winnings;
            if (m_finishes.access(i).place == 1)
                firstPrize = m_finishes.access(i).winnings;
        }
        double remaining = pool - paid;
        const double ticket = m_targetBuyin + m_targetFee;
        // A ticket worth nothing could never use the pool up.
        if (firstPrize < 0.001 && remaining > 0.001 && ticket > 0.001) {
            // Counts how many tickets the unpaid pool makes. With 660 left and tickets of 220 it
            // takes three steps to 0; with 500 it ends at -160, and then no ticket is given, since
            // the pool must come out even.
            int tickets = 0;
            do {
                remaining -= ticket;
                ++tickets;
            } while (remaining > 0.001);
            if (std::fabs(remaining) < 0.001) {
                for (int place = 1; place <= tickets; ++place) {
                    // Each place gets at most one ticket, which goes to the first finish of that
                    // place without winnings; the break keeps a tied player from getting a second.
                    for (int i = 0; i < count; ++i) {
                        PlayerFinish& f = m_finishes.access(i);
                        if (f.place == place && f.winnings < 0.001) {
                            f.winnings = ticket;
                            f.ticket = true;
                            break;
                        }
                    }
                }
            }
        }
    }

    bool heldBack = false;
    for (int i = 0; i < count; ++i) {
        if (i > 999 && i % 1000 == 0)
            progress("\t\t\t%d players read - updating finishes", i);
        PlayerFinish& f = m_finishes.access(i);
        // The first entry is the measure: finishes with exactly its winnings are treated as
        // sharing the top result.
        const double first = m_finishes.access(0).winnings;
        if (f.winnings == first) {
            if (f.winnings > 0) {
                // Equal prizes above zero all count as first place, as when every qualifier wins
                // the same ticket.
                f.place = 1;
            } else if (f.ticket && f.place != 0) {
                // The top result is a ticket without a value, so it is reported in the second
                // pass, after the others. Place 0 is excluded here, and the next branch removes
                // its ticket mark.
                heldBack = true;
                continue;
            } else if (f.ticket) {
                f.ticket = false;
            }
        }
        onTnySumPlace(f.name, f.place, f.winnings, f.ticket);
    }
    if (heldBack) {
        // A finish is held back only when the first entry won nothing. The second pass sets the
        // target's buy-in plus fee as the winnings of each finish still marked as a ticket.
        const double ticket = m_targetFee + m_targetBuyin;
        for (int i = 0; i < count; ++i) {
            if (i > 999 && i % 1000 == 0)
                progress("\t\t\t%d players read - updating satellite prizes", i);
            PlayerFinish& f = m_finishes.access(i);
            if (f.ticket) {
                f.winnings = ticket;
                onTnySumPlace(f.name, f.place, f.winnings, f.ticket);
            }
        }
    }
    // The next summary must find the buffer empty: processTnySumPlace makes room for its entrants
    // only at size 0.
    m_finishes = Array<PlayerFinish>();
}

// Reports the buffered finishes without giving out tickets, after raising to first place those
// whose prize text equals the winner's.
void PokerStarsHandHistory::flushBufferedTournamentSummaryPlaces()
{
    const int count = m_finishes.getSize();
    if (count > 2) {
        for (int i = 0; i < count; ++i) {
            const PlayerFinish& winner = m_finishes.access(i);
            if (winner.place != 1)
                continue;
            // If the first finish at place 1 has "wins a X", others with the same X share its
            // place. Without such a text nobody is raised.
            const wxString prize = winner.prizeText.empty() ? wxString() : after(winner.prizeText, "wins a ");
            if (!prize.empty()) {
                for (int j = 0; j < count; ++j) {
                    PlayerFinish& f = m_finishes.access(j);
                    if (j != i && vlxContains(f.prizeText, "wins a") && after(f.prizeText, "wins a ") == prize)
                        f.place = 1;
                }
            }
            // Only the first winner is compared; the finishes just raised to place 1 are not taken
            // as winners in turn.
            break;
        }
    }
    for (int i = 0; i < count; ++i) {
        const PlayerFinish& f = m_finishes.access(i);
        onTnySumPlace(f.name, f.place, f.winnings, f.ticket);
    }
    m_finishes = Array<PlayerFinish>();
}
