// COPY text of the per-hand rows: one line per row, one tab between columns.
#include "Import/HandImportRows.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"

#include <charconv>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

// Appends one COPY line to a text; every add puts a tab in front of its
// column, the first one's left out when the buffer goes into the text. The
// columns are gathered in a buffer of the line's own and go into the text in
// few appends: one append per column costs more than the column's digits.
// The adds of numbers are inlined, their rare paths kept out of line: a
// call per column cost about as much as the column's text.
class CopyLine
{
public:
    // dates, when given, holds the date texts of the rows written with it.
    explicit CopyLine(std::string& out, CopyDateTexts* dates = nullptr) : m_text(out), m_dates(dates) {}
    ~CopyLine() { flush(); }
    CopyLine(const CopyLine&) = delete;
    CopyLine& operator=(const CopyLine&) = delete;

    [[gnu::always_inline]] CopyLine& i(int value)
    {
        // A tab, a sign and at most ten digits; most are one digit (flags,
        // counts, positions, actions).
        char* at = start(11);
        if ((unsigned)value < 10u)
        {
            *at = char('0' + value);
            m_at = at + 1;
        }
        else
            m_at = std::to_chars(at, at + 11, value).ptr;
        return *this;
    }
    // An amount with two decimals, as "%.2f" writes it.
    [[gnu::always_inline]] CopyLine& a(double value)
    {
        // Amounts the columns cannot hold are refused before they get here;
        // one that still does is written as it is, so that the server
        // refuses the row, instead of overflowing the conversion below.
        // Most amounts of a row are none.
        if (value == 0.0)
        {
            char* at = start(4);
            std::memcpy(at, "0.00", 4);
            m_at = at + 4;
            return *this;
        }
        if (!(std::fabs(value) < 1e15)) [[unlikely]]
            return wide(value);
        long long cents = roundedCents(value);
        // A tab, a sign, at most 15 digits, the point and two decimals.
        char* at = start(24);
        if (cents < 0)
        {
            *at++ = '-';
            cents = -cents;
        }
        at = std::to_chars(at, at + 16, cents / 100).ptr;
        int rest = (int)(cents % 100);
        *at++ = '.';
        *at++ = char('0' + rest / 10);
        *at++ = char('0' + rest % 10);
        m_at = at;
        return *this;
    }
    // A smallint column: its text is an integer's.
    [[gnu::always_inline]] CopyLine& s(int value) { return i(value); }
    // A flag as 1 or 0, which the server reads without the comparison
    // with "true" or "false" that "t" and "f" cost it.
    [[gnu::always_inline]] CopyLine& b(bool value)
    {
        return c(value ? '1' : '0');
    }
    [[gnu::always_inline]] CopyLine& c(char value)
    {
        char* at = start(2);
        *at++ = value;
        m_at = at;
        return *this;
    }
    CopyLine& d(const wxDateTime& value)
    {
        if (m_dates && value.IsValid())
        {
            size_t size = 0;
            const char* text = m_dates->text(value, size);
            return date(text, size);
        }
        char text[HandHistoryDatabaseImport::kDateTextRoom];
        return date(text, HandHistoryDatabaseImport::fmtInto(value, text));
    }
    CopyLine& t(const wxString& value)
    {
        sep();
        flush();
        appendCopyEscapedUtf8(m_text, value);
        return *this;
    }
    CopyLine& raw(const char* value)
    {
        sep();
        put(value, std::char_traits<char>::length(value));
        return *this;
    }
    // The row's line end.
    void end()
    {
        char* at = room(1);
        *at++ = '\n';
        m_at = at;
        flush();
    }

    // llround(value * 100), as vlxCents gives it, without the library call:
    // the difference to the truncated value is exact in a double.
    static long long roundedCents(double value)
    {
        const double scaled = value * 100.0;
        long long whole = (long long)scaled;
        const double rest = scaled - (double)whole;
        if (rest >= 0.5)
            ++whole;
        else if (rest <= -0.5)
            --whole;
        return whole;
    }

private:
    // What the buffer holds goes into the text: from the first column's
    // text on, its tab left out.
    [[gnu::noinline]] void flush()
    {
        if (m_at < m_from)
            return;
        m_text.append(m_from, m_at);
        m_from = m_at = m_buffer;
    }
    // Where at least size more bytes fit in the buffer.
    [[gnu::always_inline]] char* room(size_t size)
    {
        if ((size_t)(m_buffer + sizeof m_buffer - m_at) < size) [[unlikely]]
            flush();
        return m_at;
    }
    // An amount beyond what the cents count, as "%.2f" writes it.
    [[gnu::noinline]] CopyLine& wide(double value)
    {
        sep();
        char text[400];
        int n = std::snprintf(text, sizeof text, "%.2f", value);
        put(text, n > 0 ? std::min<size_t>((size_t)n, sizeof text - 1) : 0);
        return *this;
    }
    void put(const char* bytes, size_t size)
    {
        if (size > sizeof m_buffer / 2)
        {
            flush();
            m_text.append(bytes, size);
            return;
        }
        char* at = room(size);
        std::memcpy(at, bytes, size);
        m_at = at + size;
    }
    void sep()
    {
        char* at = room(1);
        *at++ = '\t';
        m_at = at;
    }
    // A date column's text, as fmtInto writes it.
    CopyLine& date(const char* text, size_t size)
    {
        size = std::min(size, HandHistoryDatabaseImport::kDateTextRoom);
        char* at = start(HandHistoryDatabaseImport::kDateTextRoom);
        std::memcpy(at, text, size);
        m_at = at + size;
        return *this;
    }
    // Where a column of at most size bytes begins, after its tab.
    [[gnu::always_inline]] char* start(size_t size)
    {
        char* at = room(size + 1);
        *at++ = '\t';
        return at;
    }

    std::string& m_text;
    CopyDateTexts* m_dates;
    char m_buffer[512];
    char* m_at = m_buffer;
    // Where the buffer's text begins: past the first column's tab.
    char* m_from = m_buffer + 1;
};

void summaryRow(std::string& out, const db_ho_hand_summary& r, bool tournament, bool omaha,
                CopyDateTexts* dates)
{
    CopyLine line(out, dates);
    line.i(r.id_hand).i(r.id_site);
    if (tournament)
        line.i(r.id_tourney);
    line.i(r.id_limit).i(r.id_table).t(r.hand_no).d(r.date_played).d(r.date_imported);
    line.i(r.cnt_players).i(r.cnt_players_f).i(r.cnt_players_t).i(r.cnt_players_r);
    line.a(r.amt_p_effective_stack).a(r.amt_f_effective_stack).a(r.amt_t_effective_stack).a(r.amt_r_effective_stack);
    line.a(r.amt_pot);
    if (!tournament)
        line.a(r.amt_rake).a(r.amt_mgr);
    line.i(r.id_win_hand);
    if (omaha)
        line.i(r.id_win_hand_lo);
    line.i(r.id_winner);
    if (omaha)
        line.i(r.id_winner_lo);
    line.i(r.seat_button).i(r.card_1).i(r.card_2).i(r.card_3).i(r.card_4).i(r.card_5).b(r.flg_note);
    line.end();
}

// A detail row's columns, in the table's order, for a line of either form:
// i() an integer column, s() a smallint, a() an amount, b() a flag.
template <class Line> void sizingColumns(Line& line, const db_ho_hand_player_detail::sizing& s, bool preflop)
{
    if (!preflop)
        line.a(s.amt_bet_facing).a(s.val_bet_facing_pct).s(s.val_bet_facing_pos).a(s.amt_bet_made).a(s.val_bet_made_pct);
    line.a(s.amt_raise_facing).a(s.val_raise_facing_pct).s(s.val_raise_facing_pos);
    line.a(s.amt_raise_made).a(s.val_raise_made_pct).a(s.amt_raise_made_2).a(s.val_raise_made_2_pct);
}

template <class Line> void detailColumns(Line& line, const db_ho_hand_player_detail& r, bool omaha)
{
    line.i(r.id_hand).i(r.id_player).s(r.seat).s(r.holecard_1).s(r.holecard_2);
    if (omaha)
        line.s(r.holecard_3).s(r.holecard_4).i(r.id_suits);
    line.a(r.amt_before).a(r.amt_blind).a(r.amt_ante);
    for (double bet : r.amt_bet)
        line.a(bet);
    line.a(r.amt_bet_ttl);
    for (int action : r.id_action)
        line.i(action);
    for (const auto& f : r.flags)
        line.b(f.first).b(f.open).b(f.open_opp).b(f.last);
    line.b(r.flg_p_reserved);
    for (int s = 0; s < 4; ++s)
        sizingColumns(line, r.sizes[s], s == 0);
}

void detailRow(std::string& out, const db_ho_hand_player_detail& r, bool omaha)
{
    CopyLine line(out);
    detailColumns(line, r, omaha);
    line.end();
}

// A row in COPY's binary form: the number of columns, then each column's
// length and its value in the server's own form (big-endian). A value the
// column's form cannot hold as the text form would write it (a smallint out
// of its range, an amount beyond numeric(11,2)) makes the line bad: its rows
// then go as text, so that the server refuses them as it always has. The
// row is gathered in a buffer of the line's own and goes into the data in
// one append.
class BinaryLine
{
public:
    explicit BinaryLine(std::string& out) : m_out(out) { m_at = m_buffer + 2; }

    BinaryLine& i(int value)
    {
        char* at = room(8);
        at = put32(at, 4);
        m_at = put32(at, (uint32_t)value);
        ++m_columns;
        return *this;
    }
    BinaryLine& s(int value)
    {
        if (value < -32768 || value > 32767) [[unlikely]]
            m_bad = true;
        char* at = room(6);
        at = put32(at, 2);
        m_at = put16(at, (uint16_t)value);
        ++m_columns;
        return *this;
    }
    BinaryLine& b(bool value)
    {
        char* at = room(5);
        at = put32(at, 1);
        *at++ = value ? 1 : 0;
        m_at = at;
        ++m_columns;
        return *this;
    }
    // An amount as numeric with two decimals, as the server keeps one: its
    // base-10000 digits from the first that is not zero, the weight the
    // power of 10000 of that first digit (0 for the units up to 9999, -1
    // for the hundredths), trailing zero digits left out.
    BinaryLine& a(double value)
    {
        ++m_columns;
        // Most amounts of a row are none.
        if (value == 0.0)
            return numeric(nullptr, 0, 0, 0);
        // The bound of numeric(11,2): nine digits before the point (the NaN
        // and the infinities fail the test too).
        if (!(std::fabs(value) < 1e9)) [[unlikely]]
            return bad();
        long long cents = CopyLine::roundedCents(value);
        const uint16_t sign = cents < 0 ? 0x4000 : 0;
        if (cents < 0)
            cents = -cents;
        if (cents >= 100000000000LL) [[unlikely]]
            return bad();
        long long whole = cents / 100;
        const int hundredths = (int)(cents % 100);
        // At most three digits of the whole part (below 10^9), then the
        // hundredths as the first digit after the point.
        uint16_t digits[4];
        int count = 0;
        int weight = -1;
        if (whole > 0)
        {
            uint16_t groups[3];
            int n = 0;
            while (whole > 0)
            {
                groups[n++] = (uint16_t)(whole % 10000);
                whole /= 10000;
            }
            weight = n - 1;
            while (n > 0)
                digits[count++] = groups[--n];
        }
        digits[count++] = (uint16_t)(hundredths * 100);
        while (count > 0 && digits[count - 1] == 0)
            --count;
        if (count == 0)
            return numeric(nullptr, 0, 0, 0);
        return numeric(digits, count, weight, sign);
    }
    // The row goes into the data, its column count in front; false when
    // the row must go as text.
    bool end()
    {
        put16(m_buffer, (uint16_t)m_columns);
        m_out.append(m_buffer, m_at);
        return !m_bad;
    }

private:
    BinaryLine& numeric(const uint16_t* digits, int count, int weight, uint16_t sign)
    {
        char* at = room(12 + 2 * 4);
        at = put32(at, uint32_t(8 + 2 * count));
        at = put16(at, (uint16_t)count);
        at = put16(at, (uint16_t)(int16_t)(count == 0 ? 0 : weight));
        at = put16(at, sign);
        at = put16(at, 2);
        for (int k = 0; k < count; ++k)
            at = put16(at, digits[k]);
        m_at = at;
        return *this;
    }
    BinaryLine& bad()
    {
        m_bad = true;
        return numeric(nullptr, 0, 0, 0);
    }
    // Where size more bytes fit. A detail row's columns always fit; a row
    // that did not would go as text.
    char* room(size_t size)
    {
        if ((size_t)(m_buffer + sizeof m_buffer - m_at) < size) [[unlikely]]
        {
            m_bad = true;
            m_at = m_buffer + 2;
        }
        return m_at;
    }
    static char* put16(char* at, uint16_t value)
    {
        at[0] = char(value >> 8);
        at[1] = char(value & 0xff);
        return at + 2;
    }
    static char* put32(char* at, uint32_t value)
    {
        at[0] = char(value >> 24);
        at[1] = char((value >> 16) & 0xff);
        at[2] = char((value >> 8) & 0xff);
        at[3] = char(value & 0xff);
        return at + 4;
    }

    std::string& m_out;
    // A detail row takes at most about 1,600 bytes (79 columns, 20 bytes
    // each at the most).
    char m_buffer[2048];
    char* m_at;
    int m_columns = 0;
    bool m_bad = false;
};

// The type of each column a line is given, as the server names it.
class TypesLine
{
public:
    TypesLine& i(int) { return add("integer"); }
    TypesLine& s(int) { return add("smallint"); }
    TypesLine& b(bool) { return add("boolean"); }
    TypesLine& a(double) { return add("numeric(11,2)"); }
    std::vector<std::string> types;

private:
    TypesLine& add(const char* type)
    {
        types.emplace_back(type);
        return *this;
    }
};

void combinationsRow(std::string& out, const db_ho_hand_player_combinations& r)
{
    CopyLine line(out);
    line.i(r.id_hand).i(r.id_player);
    for (int s = 0; s < 3; ++s)
    {
        for (int cat = 0; cat <= 8; ++cat)
            line.b(r.category[s] == cat);
        line.i(r.value[s][0]).i(r.value[s][1]).i(r.value[s][2]);
        if (s == 0)
        {
            for (bool mark : r.f_mark)
                line.b(mark);
            line.i(r.f_count[0]).i(r.f_count[1]);
        }
        else if (s == 1)
        {
            for (bool mark : r.t_mark)
                line.b(mark);
            line.i(r.t_count[0]).i(r.t_count[1]);
        }
    }
    line.end();
}

// The raise, 3-bet, 4-bet and continuation-bet block of one street, with the
// float and donk columns of the turn and river.
void streetBlock(CopyLine& line, const db_ho_hand_player_statistics::street& s, int street)
{
    line.b(s.face_raise).b(s.b3bet).b(s.b3bet_opp).b(s.b3bet_def_opp).c(s.b3bet_action);
    line.b(s.b4bet).b(s.b4bet_opp).b(s.b4bet_def_opp).c(s.b4bet_action);
    if (street == 0)
        return;
    line.b(s.cbet).b(s.cbet_opp).b(s.cbet_def_opp).c(s.cbet_action);
    if (street == 1)
        return;
    line.b(s.flt).b(s.flt_opp).b(s.flt_def_opp).c(s.flt_action);
    line.b(s.donk).b(s.donk_opp).b(s.donk_def_opp).c(s.donk_action);
}

// The session or tournament id goes in as session names it, or as the
// placeholder "{1}" without one.
void statisticsRow(std::string& out, const db_ho_hand_player_statistics& r, bool tournament, bool omaha,
                   const int* session, CopyDateTexts* dates)
{
    CopyLine line(out, dates);
    line.i(r.id_hand).i(r.id_player).i(r.id_player_real).i(r.id_holecard).i(r.id_limit);
    if (session)
        line.i(*session);
    else
        line.raw("{1}");
    line.d(r.date_played).i(r.position).i(r.cnt_players);
    const auto& p = r.streets[0];
    line.b(r.flg_p_open).b(r.flg_p_open_opp).i(p.cnt_raise).b(p.first_raise).i(p.cnt_call);
    line.b(r.flg_p_limp).b(p.fold).b(r.flg_p_ccall).b(r.flg_vpip);
    for (int s = 1; s < 4; ++s)
    {
        const auto& st = r.streets[s];
        line.b(st.bet).i(st.cnt_raise).b(st.first_raise).i(st.cnt_call);
        line.b(st.check).b(st.check_raise).b(st.fold).b(st.saw);
    }
    line.c(r.enum_allin).c(r.enum_face_allin).c(r.enum_face_allin_action);
    line.b(r.flg_blind_s).b(r.flg_blind_b);
    if (!tournament)
        line.b(r.flg_blind_ds).b(r.flg_blind_db);
    line.b(r.flg_sb_steal_fold).b(r.flg_bb_steal_fold).b(r.flg_blind_def_opp).b(r.flg_steal_att).b(r.flg_steal_opp);
    line.b(r.flg_blind_k).b(r.flg_showdown).b(r.flg_won_hand);
    line.a(r.amt_won).i(r.id_final_hand);
    if (omaha)
        line.i(r.id_final_hand_lo);
    line.b(r.flg_showed).c(r.enum_folded);
    streetBlock(line, p, 0);
    line.b(r.flg_p_squeeze).b(r.flg_p_squeeze_opp).b(r.flg_p_squeeze_def_opp).c(r.enum_p_squeeze_action);
    for (int s = 1; s < 4; ++s)
        streetBlock(line, r.streets[s], s);
    if (!tournament)
        line.raw("0");
    line.end();
}

// A row of ASCII (nearly every one) is widened as it is; others are decoded.
wxString widenRow(const std::string& row)
{
    thread_local std::wstring wide;
    wide.resize(row.size());
    for (size_t k = 0; k < row.size(); ++k)
    {
        const unsigned char byte = static_cast<unsigned char>(row[k]);
        if (byte >= 0x80)
            return wxString::FromUTF8(row.data(), row.size());
        wide[k] = static_cast<wchar_t>(byte);
    }
    return wxString(wide.data(), wide.size());
}

} // namespace

namespace
{

// Whether an amount rounds to two decimals with at most digits digits before
// the point, as numeric(digits + 2, 2) holds it.
bool fitsColumn(double value, int digits)
{
    // Rounded (a half away from zero) below a whole limit L exactly when
    // below L - 0.5: the cents need no rounding call. Each L - 0.5 below is
    // exact in a double, and so is the comparison; what is not finite fails
    // it.
    static const double kBelow[] = {1e2 - 0.5,  1e3 - 0.5,  1e4 - 0.5,  1e5 - 0.5,  1e6 - 0.5,
                                    1e7 - 0.5,  1e8 - 0.5,  1e9 - 0.5,  1e10 - 0.5, 1e11 - 0.5,
                                    1e12 - 0.5, 1e13 - 0.5, 1e14 - 0.5};
    if (digits >= 0 && digits <= 12)
        return std::fabs(value * 100.0) < kBelow[digits];
    if (!std::isfinite(value))
        return false;
    return std::fabs(std::round(value * 100.0)) < std::pow(10.0, digits) * 100.0;
}

// Checks the named amounts in turn; the first that does not fit is told.
class RangeCheck
{
public:
    // The player's name is the caller's, who keeps it for the check's life.
    explicit RangeCheck(const wxString& player) : m_player(&player) {}
    RangeCheck& operator()(const char* column, double value, int digits = 9)
    {
        if (!m_failed && !fitsColumn(value, digits))
            fail(column, value, digits);
        return *this;
    }
    const wxString& problem() const { return m_problem; }

private:
    // Kept out of line: the checks of a row stay small enough to inline.
    [[gnu::noinline]] void fail(const char* column, double value, int digits)
    {
        m_failed = true;
        m_problem = wxString::Format("Amount beyond what the database holds: %s %.2f (at most %s)", column, value,
                                     digits == 9 ? "999,999,999.99" : "9,999,999.99");
        if (!m_player->empty())
            m_problem += " for player " + *m_player;
    }

    const wxString* m_player;
    bool m_failed = false;
    wxString m_problem;
};

} // namespace

wxString outOfColumnRange(const db_ho_hand_summary& row)
{
    const wxString noPlayer;
    RangeCheck check(noPlayer);
    check("amt_p_effective_stack", row.amt_p_effective_stack)("amt_f_effective_stack", row.amt_f_effective_stack);
    check("amt_t_effective_stack", row.amt_t_effective_stack)("amt_r_effective_stack", row.amt_r_effective_stack);
    check("amt_pot", row.amt_pot)("amt_rake", row.amt_rake)("amt_mgr", row.amt_mgr);
    return check.problem();
}

wxString outOfColumnRange(const db_ho_hand_player_detail& row, const wxString& player)
{
    RangeCheck check(player);
    check("amt_before", row.amt_before)("amt_blind", row.amt_blind)("amt_ante", row.amt_ante);
    for (double bet : row.amt_bet)
        check("amt_bet", bet);
    check("amt_bet_ttl", row.amt_bet_ttl);
    for (const db_ho_hand_player_detail::sizing& z : row.sizes)
    {
        check("amt_bet_facing", z.amt_bet_facing)("val_bet_facing_pct", z.val_bet_facing_pct);
        check("amt_bet_made", z.amt_bet_made)("val_bet_made_pct", z.val_bet_made_pct);
        check("amt_raise_facing", z.amt_raise_facing)("val_raise_facing_pct", z.val_raise_facing_pct);
        check("amt_raise_made", z.amt_raise_made)("val_raise_made_pct", z.val_raise_made_pct);
        check("amt_raise_made_2", z.amt_raise_made_2)("val_raise_made_2_pct", z.val_raise_made_2_pct);
    }
    return check.problem();
}

wxString outOfColumnRange(const db_ho_hand_player_statistics& row, bool tournament, const wxString& player)
{
    RangeCheck check(player);
    check("amt_won", row.amt_won, tournament ? 9 : 7);
    return check.problem();
}

wxString copyEscape(const wxString& text)
{
    wxString out;
    out.reserve(text.length());
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it)
    {
        wxUniChar ch = *it;
        if (ch == '\\')
            out += "\\\\";
        else if (ch == '\t')
            out += "\\t";
        else if (ch == '\n')
            out += "\\n";
        else if (ch == '\r')
            out += "\\r";
        else
            out += ch;
    }
    return out;
}

void appendCopyEscapedUtf8(std::string& out, const wxString& text)
{
    // Names and texts are nearly always ASCII: escaped straight into the
    // line; any other character takes the text through UTF-8 whole.
    const size_t start = out.size();
    const wxStringCharType* const chars = text.wx_str();
    const size_t length = text.length();
    // A text with nothing to escape (nearly every one) is narrowed into
    // room made at once.
    out.resize(start + length);
    char* at = &out[start];
    size_t i = 0;
    for (; i < length; ++i)
    {
        const uint32_t ch = static_cast<uint32_t>(chars[i]);
        if (ch >= 0x80 || ch == '\\' || ch == '\t' || ch == '\n' || ch == '\r')
            break;
        at[i] = char(ch);
    }
    if (i == length)
        return;
    out.resize(start + i);
    for (; i < length; ++i)
    {
        const uint32_t ch = static_cast<uint32_t>(chars[i]);
        if (ch >= 0x80)
        {
            out.resize(start);
            vlxAppendUTF8(out, copyEscape(text));
            return;
        }
        switch (ch)
        {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out.push_back(char(ch));
        }
    }
}

namespace
{

// A row's line in a text of its own.
template <typename Append> std::string rowText(Append append)
{
    std::string text;
    text.reserve(512);
    append(text);
    return text;
}

} // namespace

std::string copyRow(const db_ho_hand_summary& row, bool tournament, bool omaha)
{
    return rowText([&](std::string& out) { summaryRow(out, row, tournament, omaha, nullptr); });
}

std::string copyRow(const db_ho_hand_player_detail& row, bool, bool omaha)
{
    return rowText([&](std::string& out) { detailRow(out, row, omaha); });
}

std::string copyRow(const db_ho_hand_player_combinations& row, bool, bool)
{
    return rowText([&](std::string& out) { combinationsRow(out, row); });
}

std::string copyRow(const db_ho_hand_player_statistics& row, bool tournament, bool omaha)
{
    return rowText([&](std::string& out) { statisticsRow(out, row, tournament, omaha, nullptr, nullptr); });
}

void appendCopyRow(std::string& out, const db_ho_hand_summary& row, bool tournament, bool omaha,
                   CopyDateTexts& dates)
{
    summaryRow(out, row, tournament, omaha, &dates);
}

void appendCopyRow(std::string& out, const db_ho_hand_player_detail& row, bool omaha)
{
    detailRow(out, row, omaha);
}

void appendCopyRow(std::string& out, const db_ho_hand_player_combinations& row)
{
    combinationsRow(out, row);
}

void appendCopyRow(std::string& out, const db_ho_hand_player_statistics& row, bool tournament, bool omaha,
                   int session, CopyDateTexts& dates)
{
    statisticsRow(out, row, tournament, omaha, &session, &dates);
}

void beginBinaryCopy(std::string& out)
{
    // The signature, then no flags and no header extension.
    static const char header[19] = {'P', 'G', 'C', 'O', 'P', 'Y', '\n', '\377', '\r', '\n', '\0',
                                    0,   0,   0,   0,   0,   0,   0,    0};
    out.append(header, sizeof header);
}

bool appendBinaryCopyRow(std::string& out, const db_ho_hand_player_detail& row, bool omaha)
{
    BinaryLine line(out);
    detailColumns(line, row, omaha);
    return line.end();
}

void endBinaryCopy(std::string& out)
{
    out.append("\377\377", 2);
}

namespace
{

// The first backslash, tab, line feed or carriage return from at on (end
// when there is none). Eight bytes are looked at a time: nearly all of a
// history is plain text, its lines' ends the only escapes.
bool isSpecial(char c)
{
    return c == '\\' || c == '\t' || c == '\n' || c == '\r';
}

const char* nextSpecial(const char* at, const char* end)
{
    const uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    for (; end - at >= 8; at += 8)
    {
        uint64_t word;
        std::memcpy(&word, at, 8);
        const uint64_t backslashes = word ^ (ones * '\\');
        // A backslash, or a byte below 0x0E (the three control characters
        // are): the usual tests for a zero byte and a byte below a bound.
        if (!((((backslashes - ones) & ~backslashes) | ((word - ones * 0x0E) & ~word)) & highs))
            continue;
        for (int k = 0; k < 8; ++k)
            if (isSpecial(at[k]))
                return at + k;
    }
    for (; at < end; ++at)
        if (isSpecial(*at))
            return at;
    return end;
}

} // namespace

bool appendBinaryHistoryRow(std::string& out, const std::string& row)
{
    // The row's text: the id, a tab, the history escaped, the line end.
    const size_t tab = row.find('\t');
    if (tab == std::string::npos || tab == 0 || tab > 10 || row.size() < tab + 2 || row.back() != '\n')
        return false;
    long long id = 0;
    for (size_t k = 0; k < tab; ++k)
    {
        if (row[k] < '0' || row[k] > '9')
            return false;
        id = id * 10 + (row[k] - '0');
    }
    if (id > 2147483647)
        return false;
    const char* from = row.data() + tab + 1;
    const char* const end = row.data() + row.size() - 1;
    // "\N" alone is the text form's null.
    if (end - from == 2 && from[0] == '\\' && from[1] == 'N')
        return false;
    const size_t start = out.size();
    static const char head[10] = {0, 2, 0, 0, 0, 4, 0, 0, 0, 0};
    out.append(head, sizeof head);
    out[start + 6] = char((id >> 24) & 0xff);
    out[start + 7] = char((id >> 16) & 0xff);
    out[start + 8] = char((id >> 8) & 0xff);
    out[start + 9] = char(id & 0xff);
    const size_t lengthAt = out.size();
    out.append(4, '\0');
    // The escapes the history's text is written with, undone; a character
    // the text form would take as the end of its column or row, or another
    // escape, leaves the rows to go as text.
    while (from < end)
    {
        const char* stop = nextSpecial(from, end);
        out.append(from, stop);
        if (stop == end)
            break;
        if (*stop != '\\' || stop + 1 == end)
        {
            out.resize(start);
            return false;
        }
        switch (stop[1])
        {
        case '\\': out.push_back('\\'); break;
        case 't': out.push_back('\t'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        default:
            out.resize(start);
            return false;
        }
        from = stop + 2;
    }
    const size_t length = out.size() - lengthAt - 4;
    if (length > 0x7fffffff)
    {
        out.resize(start);
        return false;
    }
    out[lengthAt] = char((length >> 24) & 0xff);
    out[lengthAt + 1] = char((length >> 16) & 0xff);
    out[lengthAt + 2] = char((length >> 8) & 0xff);
    out[lengthAt + 3] = char(length & 0xff);
    return true;
}

std::vector<std::string> historyColumnTypes()
{
    return {"integer", "text"};
}

std::vector<std::string> detailColumnTypes(bool omaha)
{
    TypesLine line;
    detailColumns(line, db_ho_hand_player_detail(), omaha);
    return line.types;
}

const char* CopyDateTexts::text(const wxDateTime& value, size_t& size)
{
    const wxLongLong ticks = value.GetValue();
    for (int k = 0; k < 2; ++k)
    {
        const Slot& known = m_slots[k];
        if (known.set && known.ticks == ticks)
        {
            m_older = 1 - k;
            size = known.size;
            return known.text;
        }
    }
    // The one used longer ago gives way.
    Slot& slot = m_slots[m_older];
    m_older = 1 - m_older;
    slot.size = HandHistoryDatabaseImport::fmtInto(value, slot.text);
    slot.ticks = ticks;
    slot.set = true;
    size = slot.size;
    return slot.text;
}

wxString generateHoldemSQL(const db_ho_hand_summary& row, bool tournament)
{
    return widenRow(copyRow(row, tournament, false));
}

wxString generateOmahaSQL(const db_ho_hand_summary& row, bool tournament)
{
    return widenRow(copyRow(row, tournament, true));
}

wxString generateHoldemSQL(const db_ho_hand_player_detail& row, bool tournament)
{
    return widenRow(copyRow(row, tournament, false));
}

wxString generateOmahaSQL(const db_ho_hand_player_detail& row, bool tournament)
{
    return widenRow(copyRow(row, tournament, true));
}

wxString generateHoldemSQL(const db_ho_hand_player_combinations& row, bool tournament)
{
    return widenRow(copyRow(row, tournament, false));
}

wxString generateOmahaSQL(const db_ho_hand_player_combinations& row, bool tournament)
{
    return widenRow(copyRow(row, tournament, true));
}

wxString generateHoldemSQL(const db_ho_hand_player_statistics& row, bool tournament)
{
    return widenRow(copyRow(row, tournament, false));
}

wxString generateOmahaSQL(const db_ho_hand_player_statistics& row, bool tournament)
{
    return widenRow(copyRow(row, tournament, true));
}
