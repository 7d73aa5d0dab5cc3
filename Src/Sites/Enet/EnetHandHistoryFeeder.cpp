/*
 * Converts record lines, whose fields stand between "~" marks, into the text hands that
 * EnetHandHistory parses; files without the .phh extension pass through as they are. loadFile
 * picks the mode and sets the tournament, limit and currency that later lines are written with, so
 * it has to run before readMore. readMore holds text back until a line break arrives, convertLines
 * cuts it into lines, and convertLine walks a line's records by their leading code, filling the
 * sections of a HandText that a code 13 record writes out. Reads go through RecordLine, whose
 * checks throw Refusal; convertLine catches it and writes a DEBUG line instead of the hand.
 */
#include "Sites/Enet/EnetHandHistoryFeeder.h"

#include "Foundation/NumberUtil.h"
#include "Tournaments/CurrencyManager.h"

#include <wx/filename.h>

#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

const wxUniChar kEuro(0x20AC);
// Indexed by the record's rank, 0 to 14: 0 gives X, and both 1 and 14 give the ace. The length of
// this string and of kCardSuits must match the ranges in RecordLine::checkCards, because ReadCards
// indexes them unchecked.
const char* const kCardRanks = "XA23456789TJQKA";
const char* const kCardSuits = "Xcdhs";
const wxString kEol = "\r\n";
// 1899-12-30 00:00, the origin of the records' day counts, and 1970-01-01.
const double kDayCountOrigin = 2415018.5;
// Both origins are Julian dates, which change at noon, so midnight falls on .5. Their difference,
// 25569, is the day count of 1970-01-01.
const double kUnixOrigin = 2440587.5;

// The fields of a record line: the pieces between "~", empty ones dropped.
void splitFields(const wxString& line, std::vector<wxString>& fields)
{
    fields.clear();
    size_t start = 0;
    const size_t n = line.length();
    while (start <= n) {
        size_t end = line.find('~', start);
        if (end == wxString::npos)
            end = n;
        // Dropping empty pieces moves later fields down: "2~~5" gives two fields, not three. The
        // offsets used in convertLine count the fields after this dropping.
        if (end > start)
            fields.push_back(line.substr(start, end - start));
        start = end + 1;
    }
}

// The whole text has to be a number: "12a" gives 0, as does an empty text. A caller cannot tell an
// unreadable field from a real 0.
long asInt(const wxString& text)
{
    long value = 0;
    return text.ToLong(&value) ? value : 0;
}

// ToCDouble reads "." as the decimal point whatever the user's locale is. Infinities and NaN
// become 0, so they never enter the totals of a hand.
double asAmount(const wxString& text)
{
    double value = 0;
    return text.ToCDouble(&value) && std::isfinite(value) ? value : 0;
}

// The local machine's standard offset from UTC in seconds (east positive):
// the one in force on 1 January 1970, so that daylight saving never applies.
long standardOffset()
{
    // localtime_r is not required to load the time zone settings itself, so they are loaded here
    // first.
    tzset();
    time_t zero = 0;
    struct tm local;
    if (!localtime_r(&zero, &local))
        return 0;
    return local.tm_gmtoff;
}

// Why a record line cannot be converted; thrown inside the conversion only.
struct Refusal
{
    wxString reason;
};

// One record line being converted: the fields, the walk and the checks that
// every field read lies inside the line and every index inside its table.
class RecordLine
{
public:
    // Keeps a reference, not a copy: the vector must outlive this object and must not be refilled
    // while a line is being walked.
    explicit RecordLine(const std::vector<wxString>& fields) : m_fields(fields) {}

    int size() const { return static_cast<int>(m_fields.size()); }
    // Refuses a record of code that needs count fields from start.
    void need(int start, int count, long code) const
    {
        if (start + count > size())
            throw Refusal{wxString::Format("Record %ld runs past the end of the line", code)};
    }
    // text, integer and amount index the vector unchecked, so a need call covering the index has
    // to come first.
    const wxString& text(int index) const { return m_fields[index]; }
    long integer(int index) const { return asInt(m_fields[index]); }
    double amount(int index) const { return asAmount(m_fields[index]); }
    // Seats are numbered from 0 in the records and index HandText::players directly; the text
    // output adds 1, so record seat 0 is written as "Seat 1".
    int seat(int index) const
    {
        const long seat = integer(index);
        if (seat < 0 || seat > 9)
            throw Refusal{wxString::Format("Seat number %ld out of range", seat)};
        return static_cast<int>(seat);
    }
    // Checks the card list at index: the count and every rank and suit.
    void checkCards(int index) const
    {
        if (index >= size())
            throw Refusal{"Card list runs past the end of the line"};
        const long count = integer(index);
        // A card takes three fields, of which the rank and suit are read. Dividing the fields
        // left, rather than multiplying the count, keeps a huge count from overflowing: with 10
        // fields and the list at index 3, six fields follow, so at most 2 cards fit.
        if (count < 0 || (size() - index - 1) / 3 < count)
            throw Refusal{wxString::Format("Card count %ld does not fit the line", count)};
        for (long i = 0; i < count; ++i) {
            const long rank = integer(index + 1 + 3 * i);
            const long suit = integer(index + 2 + 3 * i);
            if (rank < 0 || rank > 14 || suit < 0 || suit > 4)
                throw Refusal{wxString::Format("Card %ld/%ld out of range", rank, suit)};
        }
    }
    // Returns the index just past the list, which may equal size(); a caller that reads on from
    // there has to check again.
    int cards(int index, std::vector<wxString>& cards) const
    {
        checkCards(index);
        return prv::ReadCards(m_fields, index, cards);
    }

private:
    const std::vector<wxString>& m_fields;
};

wxString joined(const std::vector<wxString>& cards, size_t from, size_t count)
{
    wxString text;
    for (size_t i = from; i < from + count && i < cards.size(); ++i) {
        if (i > from)
            text += ' ';
        text += cards[i];
    }
    return text;
}

// "%Y/%m/%d %H:%M:%S" of a day count read as standard local time, in UTC.
wxString startTime(double days, long offset)
{
    // Day count 25569.5 gives 43200 seconds after 1970-01-01 00:00 local time. With an offset of
    // 3600 the UTC value is 39600, written as "1970/01/01 11:00:00".
    const double seconds = std::floor((kDayCountOrigin + days - kUnixOrigin) * 86400.0 + 1e-6);
    time_t utc = static_cast<time_t>(seconds) - offset;
    struct tm parts;
    if (!gmtime_r(&utc, &parts))
        throw Refusal{"Unreadable start time"};
    char text[32];
    strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &parts);
    return wxString(text);
}

} // namespace

// Does no checking of its own: the list must already have passed RecordLine::checkCards. Returns
// the index after the list, so a count of 2 at index 23 gives 30.
int prv::ReadCards(const std::vector<wxString>& fields, int index, std::vector<wxString>& cards)
{
    cards.clear();
    const int count = static_cast<int>(asInt(fields[index]));
    for (int i = 0; i < count; ++i) {
        const long rank = asInt(fields[index + 1 + 3 * i]);
        const long suit = asInt(fields[index + 2 + 3 * i]);
        // A card with rank and suit both 0 is left out of the result but still counted in the
        // returned index. Callers therefore test cards.size(), not the count field, to learn how
        // many cards are known.
        if (rank == 0 && suit == 0)
            continue;
        wxString card;
        card += wxUniChar(kCardRanks[rank]);
        card += wxUniChar(kCardSuits[suit]);
        cards.push_back(card);
    }
    return index + 1 + 3 * count;
}

wxString prv::EuroSign()
{
    const wxString& sign = CurrencyManager::m_inst.m_euroSymbol;
    return sign.empty() ? wxString(kEuro) : sign;
}

// The sign goes before the symbol and zero cents are left out: -1234.5 with "$" becomes
// "-$1,234.50", and 1000 becomes "$1,000". convertLine searches the summary for text made here, so
// a change of format has to hold for both uses.
wxString prv::FormatMoney(double amount, const wxString& symbol)
{
    if (std::fabs(amount) < 0.001)
        amount = 0;
    // Two decimals with "," thousands separators, written directly: amounts
    // are formatted several times for every converted line.
    char digits[64];
    const int n = std::isfinite(amount) ? std::snprintf(digits, sizeof digits, "%.2f", std::fabs(amount)) : -1;
    // The shortest good result, "0.00", has 4 characters. Non-finite amounts and numbers too long
    // for the buffer go to wxFormatMoney instead.
    if (n < 4 || n >= static_cast<int>(sizeof digits)) {
        wxString text = wxFormatMoney(amount, 2, true, symbol);
        text.Replace(".00", "");
        return text;
    }
    const int whole = n - 3;
    const bool cents = digits[n - 2] != '0' || digits[n - 1] != '0';
    wxString text;
    text.reserve(static_cast<size_t>(n) + 8 + symbol.length());
    // An amount such as -0.004 passes the 0.001 test above but prints as "0.00"; this condition
    // keeps it from being written as "-0".
    if (amount < 0 && (cents || whole > 1 || digits[0] != '0'))
        text += wxUniChar('-');
    text += symbol;
    for (int i = 0; i < whole; ++i) {
        // A comma goes in wherever a multiple of three digits is still to come: for "1234" that is
        // before i = 1, where 4 - 1 = 3.
        if (i > 0 && (whole - i) % 3 == 0)
            text += wxUniChar(',');
        text += wxUniChar(digits[i]);
    }
    if (cents) {
        text += wxUniChar('.');
        text += wxUniChar(digits[n - 2]);
        text += wxUniChar(digits[n - 1]);
    }
    return text;
}

EnetHandHistoryFeeder::EnetHandHistoryFeeder(enet_network_e network)
    : HandHistoryFeederUTF16(false), m_network(network), m_epoch(kDayCountOrigin), m_standardOffset(standardOffset())
{
    // The feeder keeps its own place in the file (it seeks to its end).
    m_followRewrites = false;
    if (network == network_enet) {
        m_networkName = "Enet Network";
        m_currency = prv::EuroSign();
    } else if (network == network_winning) {
        m_networkName = "Winning Poker Network";
        m_currency = "$";
    }
}

EnetHandHistoryFeeder::~EnetHandHistoryFeeder() {}

// Takes the digits between " T" and the next "-": "Daily T12345-6" gives "12345". Anything else
// between the two, or nothing, gives an empty string, which the rest of the class treats as a cash
// game.
wxString EnetHandHistoryFeeder::tournamentOfName(const wxString& name)
{
    const size_t at = name.find(" T");
    if (at == wxString::npos)
        return wxString();
    const size_t dash = name.find('-', at + 2);
    if (dash == wxString::npos || dash == at + 2)
        return wxString();
    const wxString number = name.substr(at + 2, dash - at - 2);
    for (wxUniChar c : number)
        if (c < '0' || c > '9')
            return wxString();
    return number;
}

wxString EnetHandHistoryFeeder::headerText(const std::string& bytes, bool& hasEuro)
{
    // The text starts at byte 4; 512 bytes (256 big-endian units) are used.
    std::string text = bytes.size() > 4 ? bytes.substr(4, 1024) : std::string();
    // The lengths are given because the patterns contain zero bytes, at which a plain C string
    // would end. The repair turns the units 00A0 00AC 20xx into 00A0 20AC 00xx; both patterns have
    // 5 bytes, so nothing after them moves.
    static const std::string brokenEuro("\x00\xA0\x00\xAC\x20", 5);
    static const std::string euro("\x00\xA0\x20\xAC\x00", 5);
    for (size_t at = text.find(brokenEuro); at != std::string::npos && at < 512; at = text.find(brokenEuro, at + 1))
        text.replace(at, 5, euro);
    const size_t units = std::min<size_t>(text.size(), 512) / 2;
    hasEuro = false;
    wxString header;
    bool ended = false;
    for (size_t i = 0; i < units; ++i) {
        const unsigned unit =
            (static_cast<unsigned char>(text[2 * i]) << 8) | static_cast<unsigned char>(text[2 * i + 1]);
        if (unit == 0x20AC)
            hasEuro = true;
        // The header text stops at the first zero unit, but the loop runs on because the euro sign
        // is looked for in all the units.
        if (unit == 0)
            ended = true;
        // Units are taken one at a time and surrogates are not paired, so each half becomes
        // U+FFFD.
        if (!ended)
            header += wxUniChar(unit >= 0xD800 && unit <= 0xDFFF ? 0xFFFD : unit);
    }
    return header;
}

bool EnetHandHistoryFeeder::loadFile(wxString name, bool complete, wxString& err)
{
    if (name.Lower().EndsWith(".phh")) {
        m_mode = 0;
        wxFileName file(name);
        m_tournament = tournamentOfName(file.GetName());
        // The companion has the same name with the last four characters changed. It may be
        // missing: the open error is kept out of the log, and the limit and currency then stay as
        // they were.
        m_companionFile = name.Left(name.length() - 4) + ".dhh";
        wxFFile header;
        {
            wxLogNull quiet;
            header.Open(m_companionFile, "rb");
        }
        if (header.IsOpened()) {
            // 1028 is the 4 bytes that headerText skips plus the 1024 it takes. The resize cuts
            // the buffer to what was really read, so a short file leaves no padding.
            std::string bytes(1028, '\0');
            bytes.resize(header.Read(&bytes[0], bytes.size()));
            bool hasEuro = false;
            m_header = headerText(bytes, hasEuro);
            if (m_header.Contains("No Limit"))
                m_limit = "No Limit";
            else if (m_header.Contains("Pot Limit"))
                m_limit = "Pot Limit";
            else if (m_header.Contains("Fixed"))
                m_limit = "Limit";
            if (m_network == network_winning && m_header.Contains("Play Money"))
                m_currency = "P";
            if (m_network == network_enet && !hasEuro)
                m_currency = "P";
        }
        // Has to come after the currency choices above, or they would put a symbol back.
        // Tournament amounts are chips and are written bare, as "1,500".
        if (!m_tournament.empty())
            m_currency.clear();
    } else {
        m_mode = 1;
    }
    return HandHistoryFeederUTF16::loadFile(name, complete, err);
}

bool EnetHandHistoryFeeder::isComplete()
{
    // A partial line held in m_pending still has to be converted, so the file does not count as
    // complete while one is there, even when the base class has read everything.
    return m_pending.empty() && HandHistoryFeederUTF16::isComplete();
}

// Converts up to the last line break and keeps the rest for the next call, since the client may
// still be writing that line: "ab\r\ncd" converts "ab" and holds "cd".
wxString EnetHandHistoryFeeder::readMore()
{
    if (m_mode == 1)
        return HandHistoryFeederUTF16::readMore();
    wxString out;
    if (m_pending.find_first_of("\r\n") == wxString::npos) {
        if (readPosition() > fileLength()) {
            // The file was shortened: what was held of it is gone.
            m_file.Seek(fileLength());
            m_pending.clear();
            m_skipping = false;
            return out;
        }
        m_pending += HandHistoryFeederUTF16::readMore();
    }
    const bool atEnd = m_fileComplete && readPosition() >= fileLength();
    size_t last = m_pending.find_last_of("\r\n");
    wxString taken;
    if (atEnd) {
        // The file is read as finished: a last line without its line break
        // is still a line.
        taken.swap(m_pending);
    } else if (last != wxString::npos) {
        taken = m_pending.Left(last + 1);
        m_pending.erase(0, last + 1);
    }
    if (m_skipping) {
        // The rest of an overlong line: dropped up to its end.
        const size_t end = taken.find_first_of("\r\n");
        if (end == wxString::npos) {
            if (atEnd)
                m_skipping = false;
            taken.clear();
        } else {
            // The line break itself stays in the text; convertLines passes over it as an empty
            // line.
            taken.erase(0, end);
            m_skipping = false;
        }
    }
    // Limits what is held while no line break comes. The message is written for the first piece
    // only, because m_skipping is still set when further pieces of the same line arrive.
    if (m_pending.length() > kLongestRecordLine) {
        if (!m_skipping)
            out += "DEBUG Record line longer than 1 MiB" + kEol;
        m_pending.clear();
        m_skipping = true;
    }
    convertLines(taken, out);
    return out;
}

void EnetHandHistoryFeeder::convertLines(const wxString& text, wxString& out)
{
    size_t start = 0;
    const size_t n = text.length();
    while (start < n) {
        // "\r" and "\n" each end a line, so "\r\n" leaves an empty piece between them, which is
        // skipped.
        size_t end = text.find_first_of("\r\n", start);
        if (end == wxString::npos)
            end = n;
        if (end > start) {
            // A line that arrives whole goes from readMore straight into the taken text and never
            // meets the limit on m_pending, so its length is tested here as well.
            if (end - start > kLongestRecordLine)
                out += "DEBUG Record line longer than 1 MiB" + kEol;
            else
                out += convertLine(text.substr(start, end - start));
        }
        start = end + 1;
    }
}

// Walks the player (2) and game start (19) records at the head of the first line and stops at any
// other code. The result is network_enet when the counted names all have "-" as their fourth
// character, as in "abc-name"; one name without it gives network_winning. With no player counted
// the two counts are equal, which also gives network_enet.
enet_network_e EnetHandHistoryFeeder::quickParse(const wxString& headText)
{
    const size_t eol = headText.find("\r\n");
    std::vector<wxString> fields;
    splitFields(eol == wxString::npos ? headText : headText.Left(eol), fields);
    int players = 0, prefixed = 0;
    size_t at = 0;
    while (at < fields.size()) {
        const long code = asInt(fields[at]);
        if (code == 2) {
            // The head text may end inside a record: a cut player record is
            // not counted.
            if (at + 3 >= fields.size())
                break;
            const wxString& name = fields[at + 3];
            ++players;
            if (name.length() > 3 && name[3] == '-')
                ++prefixed;
            // The step lengths, 8 here and 15 for code 19, have to agree with those in
            // convertLine.
            at += 8;
        } else if (code == 19) {
            at += 15;
        } else {
            break;
        }
    }
    return players == prefixed ? network_enet : network_winning;
}

namespace {

// The hand being built from one record line.
struct HandText
{
    // The order is the output order: a code 13 record writes the sections from first to last,
    // whatever order the records filled them in.
    enum Section
    {
        Header,
        Seats,
        Button,
        HoleCards,
        Flop,
        Turn,
        River,
        Summary,
        Count
    };
    wxString sections[Count];
    // Actions that come before the hole cards, such as blinds and antes, are added below the
    // button line.
    int current = Button;
    // Not emptied by clear(): a name and stack stay until another code 2 record for that seat, or
    // the end of the record line.
    EnetHandHistoryFeeder::player_info players[10];

    void clear()
    {
        for (wxString& section : sections)
            section.clear();
        current = Button;
    }
};

// The flags are a bit mask and the first matching test wins, so the order of the tests matters: 24
// (0x18) has both the bet and the call bit and is written as a bet.
wxString actionText(long flags, double amount, const wxString& symbol)
{
    const wxString money = prv::FormatMoney(amount, symbol);
    if (flags & 0x1)
        return wxS(": antes ") + money;
    if (flags & 0x4)
        return wxS(": checks");
    if (flags & 0x8)
        return wxS(": bets ") + money;
    if (flags & 0x10)
        return wxS(": calls ") + money;
    if (flags & 0x20)
        return wxS(": raises ") + money;
    if (flags & 0x20000000)
        return wxS(": caps ") + money;
    if (flags & 0x40)
        return wxS(": folds");
    if (flags & 0x200)
        return wxS(": posts dead blind ") + money;
    if (flags & 0x800)
        return wxS(": sits out");
    // This flag covers two cases, told apart by the amount: with money it is a raise, without it
    // the player is written as disconnected.
    if (flags & 0x1000)
        return amount > 0.001 ? ": raises all-in " + money : wxString(wxS(": disconnected all-in"));
    if (flags & 0x2000)
        return wxS(": posts big blind ") + money;
    if (flags & 0x4000)
        return wxS(": posts small blind ") + money;
    if (flags & 0x40000)
        return wxS(": mucks");
    if (flags & 0x100000)
        return wxS(": posts a straddle ") + money;
    if (flags & 0x200000)
        return wxS(": waits for the big blind");
    // An action of a kind not known that moves money: written without it,
    // the hand would be stored with its money wrong.
    if (std::fabs(amount) > 0.001)
        throw Refusal{wxString::Format("Action of a kind the converter does not know (flags %ld) with an amount",
                                       flags)};
    // Without money the raw flags are written, so 256 gives ": 256 $0" and the hand is kept.
    return wxString::Format(wxS(": %ld "), flags) + money;
}

} // namespace

wxString EnetHandHistoryFeeder::convertLine(const wxString& line)
{
    // Kept between calls so that their memory is reused from line to line. record refers to
    // fields, so nothing may refill it before the walk ends.
    static thread_local std::vector<wxString> fields;
    static thread_local std::vector<wxString> cards;
    splitFields(line, fields);
    m_pot = m_rake = m_won = m_wonNet = m_lost = m_jackpot = 0;
    HandText hand;
    wxString out;
    wxString lineGame;
    const RecordLine record(fields);
    const wxString& cur = m_currency;
    auto money = [&cur](double amount) { return prv::FormatMoney(amount, cur); };
    // Set from a game start to its end of hand.
    bool handOpen = false;
    try {
        int at = 0;
        while (at < record.size()) {
            const long code = record.integer(at);
            // Bound before the record is handled: a street record changes hand.current only for
            // the records after it.
            wxString& action = hand.sections[hand.current];
            switch (code) {
            case 2: {
                record.need(at, 8, code);
                const int seat = record.seat(at + 1);
                hand.players[seat].name = record.text(at + 3);
                hand.players[seat].chips = record.amount(at + 5);
                at += 8;
                break;
            }
            case 3: {
                record.need(at, 4, code);
                const int seat = record.seat(at + 2);
                // The list's length decides where the next record starts, so at comes from the
                // returned index. A line is written only for 2 or 4 known cards; hidden 0/0 cards
                // have already been left out.
                at = record.cards(at + 3, cards);
                if (cards.size() == 2 || cards.size() == 4)
                    action +=
                        hand.players[seat].name + wxS(": dealt [") + joined(cards, 0, cards.size()) + wxS("]") + kEol;
                break;
            }
            case 6: {
                record.need(at, 5, code);
                const int seat = record.seat(at + 1);
                action += hand.players[seat].name +
                          actionText(record.integer(at + 2), record.amount(at + 4), m_currency) + kEol;
                at += 5;
                break;
            }
            case 7: {
                record.need(at, 4, code);
                const long street = record.integer(at + 1);
                cards.clear();
                int next = at + 4;
                // A "4" here announces a card list, with its count in the next field. It cannot be
                // taken for the next record, as 4 is not a record code in this switch.
                if (at + 4 < record.size() && record.text(at + 4) == wxS("4"))
                    next = record.cards(at + 5, cards);
                if (street == 6 || street < 0 || street > 7)
                    throw Refusal{wxString::Format("Got: which=%ld", street)};
                at = next;
                const size_t n = cards.size();
                // The list holds the board so far, so the turn needs 4 cards and shows the last
                // one apart: "[2c 3d 4h] [5s]". Streets 0, 5 and 7, or too few cards, start no
                // section, and later actions stay in the current one.
                if (street == 1) {
                    hand.sections[HandText::HoleCards] = wxS("*** HOLE CARDS ***") + kEol;
                    hand.current = HandText::HoleCards;
                } else if (street == 2 && n >= 3) {
                    hand.sections[HandText::Flop] = wxS("*** FLOP *** [") + joined(cards, 0, 3) + wxS("]") + kEol;
                    hand.current = HandText::Flop;
                } else if (street == 3 && n >= 4) {
                    hand.sections[HandText::Turn] =
                        "*** TURN *** [" + joined(cards, 0, 3) + wxS("] [") + cards[3] + wxS("]") + kEol;
                    hand.current = HandText::Turn;
                } else if (street == 4 && n >= 5) {
                    hand.sections[HandText::River] = "*** RIVER *** [" + joined(cards, 0, 3) + wxS("] [") + cards[3] +
                                                     wxS("] [") + cards[4] + wxS("]") + kEol;
                    hand.current = HandText::River;
                }
                break;
            }
            case 8:
                record.need(at, 3, code);
                hand.sections[HandText::Summary] = wxS("*** SUMMARY ***") + kEol + wxS("Blinds chopped") + kEol;
                at += 3;
                break;
            case 9:
            case 20: {
                record.need(at, code == 9 ? 5 : 7, code);
                const double pot = record.amount(at + 2);
                const double rake = record.amount(at + 4);
                wxString potLine = wxS("Pot: ") + money(pot) + wxS(" | Rake: ") + money(rake) + wxS(" |");
                if (code == 20) {
                    m_jackpot = record.amount(at + 6);
                    potLine += wxS(" BBJ: ") + money(m_jackpot) + wxS(" |");
                }
                // Assigned, not added, so this record has to come before the board (10) and result
                // (11) records, which append to the summary.
                hand.sections[HandText::Summary] = wxS("*** SUMMARY ***") + kEol + potLine + kEol;
                m_pot += pot;
                m_rake += rake;
                at += code == 9 ? 5 : 7;
                break;
            }
            case 10:
                record.need(at, 2, code);
                at = record.cards(at + 1, cards);
                hand.sections[HandText::Summary] += wxS("Board: [") + joined(cards, 0, cards.size()) + wxS("]") + kEol;
                break;
            case 11: {
                record.need(at, 3, code);
                const int seat = record.seat(at + 1);
                std::vector<wxString> shown;
                // Four card lists of varying length lie in this record, so later offsets are
                // counted from the end of the one before. With all lists empty and at = 0, r is 3,
                // the second list is at 11, the third at 12, the fourth at 14, and the next record
                // starts at 16.
                const int r = record.cards(at + 2, shown);
                record.need(r, 9, code);
                const double won = record.amount(r + 4);
                const double net = record.amount(r + 6);
                std::vector<wxString> skipped;
                int next = record.cards(r + 8, skipped);
                next = record.cards(next, skipped);
                record.need(next, 1, code);
                next = record.cards(next + 1, skipped);
                record.need(next, 1, code);
                at = next + 1;
                wxString result = wxString::Format(wxS("Seat %d: "), seat + 1) + hand.players[seat].name;
                if (won > 0.001) {
                    result += wxS(" won ") + money(won) + wxS(" (+") + money(net) + wxS(")");
                    m_won += won;
                    m_wonNet += net;
                } else if (net > 0.001 || net < -0.001) {
                    // net is negative for a loss, so the line reads "lost -$10" and m_lost adds up
                    // to a negative total, which the sum at the end of the hand relies on.
                    result += wxS(" lost ") + money(net);
                    m_lost += net;
                } else {
                    result += wxS(" didn't bet");
                }
                if (shown.size() == 2 || shown.size() == 4)
                    result += wxS(" [") + joined(shown, 0, shown.size()) + wxS("]");
                hand.sections[HandText::Summary] += result + kEol;
                break;
            }
            case 12:
                // Only the length of this record matters: it is stepped over and writes nothing,
                // as is code 14 below.
                record.need(at, 3, code);
                at += 3;
                break;
            case 13: {
                record.need(at, 2, code);
                at += 2;
                wxString& seats = hand.sections[HandText::Seats];
                // The seats are written only now, below the "Seats:" line set by the game start,
                // so player records may come before or after that record.
                for (int seat = 0; seat < 10; ++seat)
                    if (!hand.players[seat].name.empty())
                        seats += wxString::Format(wxS("Seat %d: "), seat + 1) + hand.players[seat].name + " (" +
                                 money(hand.players[seat].chips) + wxS(")") + kEol;
                wxString& summary = hand.sections[HandText::Summary];
                if (std::fabs(m_won - m_pot) > 0.001 && m_jackpot > 0.001)
                    summary.Replace(wxS("Pot: ") + money(m_pot), "Pot: " + money(m_won));
                // What the losers paid, less the rake and the winners' net gain. With a loss of
                // -10, a rake of 1 and a net win of 8.5, d is -(1 - 10) - 8.5 = 0.5.
                const double d = -(m_rake + m_lost) - m_wonNet;
                const wxString& header = hand.sections[HandText::Header];
                if (d > 0.001 && !summary.Contains("BBJ") && (header.Contains("JP)") || header.Contains("Beast"))) {
                    m_jackpot = d;
                    // Of the summary's lines the pot line is the one built to end in " |", so it
                    // takes the added part: "Pot: $20 | Rake: $1 | BBJ: $0.50 |".
                    summary.Replace(wxS(" |") + kEol, " | BBJ: " + money(d) + wxS(" |") + kEol);
                }
                for (const wxString& section : hand.sections)
                    out += section;
                out += kEol + kEol;
                hand.clear();
                handOpen = false;
                break;
            }
            case 14:
                record.need(at, 2, code);
                at += 2;
                break;
            case 15:
            case 21: {
                record.need(at, 4, code);
                const int seat = record.seat(at + 1);
                action += hand.players[seat].name +
                          (code == 15 ? wxS(": pulls back uncalled bet ") : wxS(": posts dead blind ")) +
                          money(record.amount(at + 3)) + kEol;
                at += 4;
                break;
            }
            case 19: {
                record.need(at, 15, code);
                // Remembered for the DEBUG line, so that a refusal later in the line can name its
                // game.
                m_gameNumber = lineGame = record.text(at + 4);
                handOpen = true;
                const double days = record.amount(at + 3);
                // 2958465 is 9999-12-31 in this day count, so the year stays within four digits.
                if (days < 0 || days > 2958465)
                    throw Refusal{"Unreadable start time " + record.text(at + 3)};
                const int button = record.seat(at + 6);
                const long gameCode = record.integer(at + 13);
                wxString game, limit;
                if (gameCode == 1098) {
                    game = wxS("Holdem");
                    limit = wxS("No Limit");
                } else if (gameCode == 2098) {
                    game = wxS("Omaha");
                    limit = wxS("Pot Limit");
                } else if (gameCode == 3098) {
                    game = wxS("Omaha Hi/Lo");
                    limit = wxS("Pot Limit");
                } else {
                    throw Refusal{"Unrecognized game type: " + record.text(at + 13)};
                }
                // The limit read from the companion file goes before the one implied by the game
                // code: 1098 with "Pot Limit" is written as "Pot Limit Holdem".
                if (!m_limit.empty())
                    limit = m_limit;
                wxString table = record.text(at + 12);
                table.Replace("(Hold'em)", "");
                table.Replace("(Omaha)", "");
                table.Replace("(Omaha HiLow)", "");
                table.Trim(true);
                wxString header = m_networkName + wxS(" Game #") + lineGame + wxS(": ") + limit + wxS(" ") + game +
                                  wxS(" (") + money(record.amount(at + 8)) + wxS("/") + money(record.amount(at + 10)) +
                                  wxS(") [") + startTime(days, m_standardOffset) + wxS(" UTC]") + kEol +
                                  wxS("Table: ") + table + kEol;
                if (!m_tournament.empty())
                    header += wxS("Tournament: ") + m_tournament + kEol;
                hand.sections[HandText::Header] = header;
                hand.sections[HandText::Seats] = wxS("Seats: ") + record.text(at + 14) + kEol;
                // This replaces what the section held, so the game start has to come before the
                // hand's first actions.
                hand.sections[HandText::Button] = wxString::Format("Button is seat %d", button + 1) + kEol;
                at += 15;
                break;
            }
            default:
                // The length of an unknown record is not known either, so the walk cannot step
                // over it and the line is given up.
                throw Refusal{wxString::Format("Got: cmd=%ld", code)};
            }
        }
        // A line cut short (the client stopped writing it) ends inside its hand.
        if (handOpen)
            throw Refusal{"Record line ends before its hand ended"};
    } catch (const Refusal& refusal) {
        // Hands already closed by a code 13 record stay in out; the sections of the unfinished one
        // are dropped with hand, so no partial hand reaches the parser.
        out += wxS("DEBUG ") + refusal.reason + (lineGame.empty() ? wxString() : " in game #" + lineGame) + kEol;
    }
    return out;
}
