// QE_Token: conversions, compatibility, and the number <-> text forms.
//
// Numbers are read and written for every row of every report, so both
// directions have an exact fast path for the common plain forms ("123",
// "-4.500000") and hand everything else to the foundation's readers. The fast
// paths give bit-for-bit the results of strtod and of printf("%f").

#include "Query/QueryExpression.h"
#include "Query/QueryExpressionArithmetic.h"

#include "Foundation/Exception.h"
#include "Foundation/NumberUtil.h"

#include <cmath>
#include <cstring>
#include <cstdio>
#include <string>
#include <thread>
#include <type_traits>

namespace
{

const double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

const wxString kTrue = wxT("true");
const wxString kFalse = wxT("false");
const wxString kT = wxT("t");
const wxString kF = wxT("f");

// The digits "00" to "99", each pair's two characters in one word, so that
// a pair is stored at once.
struct DigitPairs
{
    uint64_t words[100];
    DigitPairs()
    {
        static_assert(2 * sizeof(wxChar) == sizeof(uint64_t), "two characters make a word");
        for (int i = 0; i < 100; ++i)
        {
            const wxChar pair[2] = {wxChar(wxT('0') + i / 10), wxChar(wxT('0') + i % 10)};
            std::memcpy(&words[i], pair, sizeof pair);
        }
    }
};
const DigitPairs kDigitPairs;

// Writes two digits ending before p; returns the new start.
inline wxChar* putPair(wxChar* p, uint32_t pair)
{
    p -= 2;
    std::memcpy(p, &kDigitPairs.words[pair], sizeof(uint64_t));
    return p;
}

// Writes the decimal digits of value ending before p; returns the new start.
inline wxChar* putInteger(wxChar* p, uint64_t value)
{
    while (value >= 100)
    {
        p = putPair(p, uint32_t(value % 100));
        value /= 100;
    }
    if (value >= 10)
        return putPair(p, uint32_t(value));
    *--p = wxChar(wxT('0') + value);
    return p;
}


// Reads a run of decimal digits into mantissa (wrapping past 64 bits, which
// only a refused text reaches) and counts its significant digits: those from
// the first non-zero digit of the whole number on.
inline const wxChar* readDigits(const wxChar* p, const wxChar* end, uint64_t& mantissa, int& significant)
{
    for (; p < end; ++p)
    {
        const uint32_t digit = uint32_t(*p) - uint32_t(wxT('0'));
        if (digit > 9)
            break;
        mantissa = mantissa * 10 + digit;
        significant += mantissa != 0;
    }
    return p;
}

// A plain decimal ([sign] digits [. digits]) whose digits fit exactly in a
// double and whose scale is a power of ten that a double holds exactly: one
// correctly rounded division gives exactly what strtod gives.
bool readPlainDecimal(const wxString& text, double& value)
{
    const wxChar* p = text.wx_str();
    const wxChar* const end = p + text.length();
    bool negative = false;
    if (p < end && (*p == wxT('+') || *p == wxT('-')))
    {
        negative = *p == wxT('-');
        ++p;
    }
    uint64_t mantissa = 0;
    int significant = 0;
    const wxChar* const integerStart = p;
    p = readDigits(p, end, mantissa, significant);
    bool anyDigit = p != integerStart;
    int scale = 0;
    if (p < end && *p == wxT('.'))
    {
        const wxChar* const fractionStart = ++p;
        p = readDigits(p, end, mantissa, significant);
        scale = int(p - fractionStart);
        anyDigit = anyDigit || scale > 0;
    }
    if (p != end || !anyDigit || significant > 18 || mantissa > (uint64_t(1) << 53) || scale > 22)
        return false;
    double v = double(mantissa);
    if (scale > 0)
        v /= kPow10[scale];
    value = negative ? -v : v;
    return true;
}

// Writes |value| * 10^6 rounded to an integer (nearest, ties to even: what
// printf does with the exact binary value). False when it does not fit.
bool scaledMicros(double magnitude, uint64_t& micros)
{
    if (!(magnitude < 9.0e12))
        return false;
    if (magnitude == 0)
    {
        micros = 0;
        return true;
    }
    // The common case, without the exact product below.
    if (qeRoundedMicros(magnitude, micros))
        return true;
    // magnitude = mantissa * 2^-shift exactly, read from the bits.
    uint64_t bits = 0;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const int biased = int(bits >> 52);
    uint64_t mantissa = bits & ((uint64_t(1) << 52) - 1);
    int shift;
    if (biased == 0)
        shift = 1074; // subnormal
    else
    {
        mantissa |= uint64_t(1) << 52;
        shift = 1075 - biased;
    }
    if (shift <= 0)
        return false; // not reached below 9e12, kept for safety
    const unsigned __int128 scaled = (unsigned __int128)mantissa * 1000000u;
    if (shift >= 127)
    {
        micros = 0;
        return true;
    }
    unsigned __int128 q = scaled >> shift;
    const unsigned __int128 rest = scaled & ((((unsigned __int128)1) << shift) - 1);
    const unsigned __int128 half = ((unsigned __int128)1) << (shift - 1);
    if (rest > half || (rest == half && (q & 1)))
        ++q;
    micros = uint64_t(q);
    return true;
}

// The number of decimal digits of value (one for 0).
inline size_t digitCount(uint64_t value)
{
    size_t count = 1;
    while (value >= 100)
    {
        value /= 100;
        count += 2;
    }
    return count + (value >= 10 ? 1 : 0);
}

// A text made length characters long, for its characters to be written in
// place. A text too short gets storage of that size at once (the string's
// own growth would double it and copy the old characters across); one long
// enough is reused.
static_assert(std::is_same<decltype(wxString().ToStdWstring()), const std::wstring&>::value,
              "wxString keeps its characters in a std::wstring");
// sizedText's case of a text that grows, out of line, so that the common
// case (no longer than the text it replaces) saves no registers for it.
[[gnu::noinline]] void growText(std::wstring& characters, size_t length)
{
    if (characters.capacity() < length)
        characters = std::wstring(length, wxChar());
    else
        characters.resize(length);
}

[[gnu::always_inline]] inline wxChar* sizedText(wxString& text, size_t length)
{
    std::wstring& characters = const_cast<std::wstring&>(text.ToStdWstring());
    if (length <= characters.size())
        characters.resize(length);
    else
        growText(characters, length);
    return characters.data();
}

// Writes "%f" of a value from its rounded digits.
[[gnu::always_inline]] inline void writeMicros(uint64_t micros, bool negative, wxString& text)
{
    const uint64_t integerPart = micros / 1000000u;
    const uint32_t fractionPart = uint32_t(micros - integerPart * 1000000u);
    const uint32_t high = fractionPart / 10000;
    const uint32_t low = fractionPart - high * 10000;
    const uint32_t middle = low / 100;
    const size_t length = (negative ? 1 : 0) + digitCount(integerPart) + 7;
    wxChar* const start = sizedText(text, length);
    wxChar* p = start + length;
    p = putPair(p, low - middle * 100);
    p = putPair(p, middle);
    p = putPair(p, high);
    *--p = wxT('.');
    p = putInteger(p, integerPart);
    if (negative)
        *--p = wxT('-');
}

// Writes value with "%f" into text (the forms qeExactMicros does not cover).
void writeFixed(double value, wxString& text)
{
    uint64_t micros = 0;
    if (std::isfinite(value) && scaledMicros(std::fabs(value), micros))
    {
        writeMicros(micros, std::signbit(value), text);
        return;
    }
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%f", value);
    text = wxString::FromAscii(buffer);
}

void writeInteger(int value, wxString& text)
{
    // Work on the magnitude as unsigned so that INT_MIN has one.
    const uint32_t magnitude = value < 0 ? 0u - uint32_t(value) : uint32_t(value);
    const size_t length = (value < 0 ? 1 : 0) + digitCount(magnitude);
    wxChar* p = sizedText(text, length) + length;
    p = putInteger(p, magnitude);
    if (value < 0)
        *--p = wxT('-');
}

} // namespace

bool qeExactMicrosOfAny(double value, uint64_t& micros)
{
    return std::isfinite(value) && scaledMicros(std::fabs(value), micros) && micros <= (uint64_t(1) << 53);
}

bool qeReadNumber(const wxString& text, double& value)
{
    double plain = 0;
    if (readPlainDecimal(text, plain))
    {
        value = qeNudge(plain);
        return true;
    }
    // Everything else (blanks, exponents, commas, inf, hexadecimal, ...) is
    // read by the foundation's reader. Two different defaults tell a failed
    // read from a successful one.
    const double first = wxGetAsDouble(text, 1.0);
    if (first != 1.0)
    {
        value = first;
        return true;
    }
    const double second = wxGetAsDouble(text, 2.0);
    if (second != 2.0)
    {
        value = second;
        return true;
    }
    return false;
}

wxString qeFormatDouble(double value)
{
    wxString text;
    writeFixed(value, text);
    return text;
}

wxString prvFormatLoHand(const wxString& code)
{
    if (code.length() != 5)
        return wxString();
    wxString result;
    for (size_t i = 0; i < 5; ++i)
    {
        const int rank = wxGetAsInt(wxString(code[i]), 10, 0);
        if (rank == 1)
            result += wxT("A,");
        else if (rank >= 2 && rank <= 8)
            result += wxString::Format(wxT("%d,"), rank);
    }
    if (!result.empty())
        result.RemoveLast();
    return result;
}

// ---------------------------------------------------------------------------

QE_Token::QE_Token(const wxString& text, type_e type)
    : m_value(text), m_type(type), m_pending(), m_textState(text_ready), m_numState(0), m_number(0)
{
}

QE_Token::QE_Token(const QE_Token& other)
    : m_type(other.m_type), m_pending(), m_textState(text_ready), m_numState(0), m_number(0)
{
    copyFrom(other);
}

QE_Token::QE_Token(QE_Token&& other) noexcept
    : m_value(std::move(other.m_value)), m_type(other.m_type), m_pending(other.m_pending),
      m_textState(other.m_textState.load(std::memory_order_acquire)),
      m_numState(other.m_numState.load(std::memory_order_acquire)),
      m_number(other.m_number.load(std::memory_order_relaxed))
{
}

QE_Token& QE_Token::operator=(QE_Token&& other) noexcept
{
    if (this != &other)
    {
        m_value = std::move(other.m_value);
        m_type = other.m_type;
        m_pending = other.m_pending;
        m_textState.store(other.m_textState.load(std::memory_order_acquire), std::memory_order_release);
        const int8_t state = other.m_numState.load(std::memory_order_acquire);
        setCache(state, other.m_number.load(std::memory_order_relaxed));
    }
    return *this;
}

void QE_Token::copyText(const QE_Token& other)
{
    int8_t text = other.m_textState.load(std::memory_order_acquire);
    while (text == text_writing)
    {
        std::this_thread::yield();
        text = other.m_textState.load(std::memory_order_acquire);
    }
    // A text being written is ready once the wait ends (it never turns
    // pending again).
    m_value = other.m_value;
    m_textState.store(text_ready, std::memory_order_release);
}

void QE_Token::writePendingText() const
{
    int8_t expected = text_pending;
    if (m_textState.compare_exchange_strong(expected, text_writing, std::memory_order_acquire))
    {
        if (m_pending.isInteger)
            writeInteger(m_pending.integer, m_value);
        else
            writeMicros(m_pending.micros, m_pending.negative, m_value);
        m_textState.store(text_ready, std::memory_order_release);
        return;
    }
    while (m_textState.load(std::memory_order_acquire) != text_ready)
        std::this_thread::yield();
}

QE_Token::QE_Token(double value) : m_type(type_number), m_pending(), m_textState(text_ready), m_numState(0), m_number(0)
{
    setDouble(value);
}

QE_Token QE_Token::fromInteger(int value)
{
    QE_Token token;
    token.setInteger(value);
    return token;
}

QE_Token QE_Token::fromBool(bool value)
{
    QE_Token token;
    token.setBool(value);
    return token;
}

void QE_Token::setValue(const wxString& text, type_e type)
{
    m_value = text;
    m_type = type;
    m_textState.store(text_ready, std::memory_order_relaxed);
    setCache(0, 0);
}

void QE_Token::setDouble(double value)
{
    m_type = type_number;
    uint64_t micros = 0;
    double digits = 0;
    if (qeExactMicros(value, micros, digits))
    {
        const bool negative = std::signbit(value);
        setPendingMicros(micros, negative);
        setCache(1, qeReadingOfDigits(digits, negative));
        return;
    }
    writeFixed(value, m_value);
    m_textState.store(text_ready, std::memory_order_relaxed);
    setCache(0, 0);
}

void QE_Token::setPendingMicros(uint64_t micros, bool negative)
{
    m_pending.micros = micros;
    m_pending.negative = negative;
    m_pending.isInteger = false;
    m_textState.store(text_pending, std::memory_order_relaxed);
}

void QE_Token::setComputed(const QE_Computed& value)
{
    switch (value.type)
    {
    case type_integer:
        setInteger(value.integer);
        return;
    case type_number:
        if (value.exact)
        {
            // The reading is made from the digits if someone asks for it
            // (readNumber): a result is mostly shown, not read again.
            m_type = type_number;
            setPendingMicros(value.micros, value.negative);
            setCache(0, 0);
        }
        else
            setDouble(value.value);
        return;
    default:
        setBool(value.truth);
        return;
    }
}

void QE_Token::setInteger(int value)
{
    m_type = type_integer;
    m_pending.integer = value;
    m_pending.isInteger = true;
    m_textState.store(text_pending, std::memory_order_relaxed);
    setCache(1, qeNudge(double(value)));
}

void QE_Token::setBool(bool value)
{
    m_value = value ? kTrue : kFalse;
    m_type = type_bool;
    m_textState.store(text_ready, std::memory_order_relaxed);
    setCache(2, 0);
}

void QE_Token::readNumber() const
{
    // A pending text reads exactly as the number it is written from (other
    // readers may write the text meanwhile; they leave m_pending as it is).
    if (m_textState.load(std::memory_order_acquire) == text_pending)
    {
        setCache(1, m_pending.isInteger ? qeNudge(double(m_pending.integer))
                                        : qeReadingOfMicros(m_pending.micros, m_pending.negative));
        return;
    }
    double value = 0;
    if (qeReadNumber(getValue(), value))
        setCache(1, value);
    else
        setCache(2, 0);
}

bool QE_Token::isNumberReadable() const
{
    int8_t state = m_numState.load(std::memory_order_acquire);
    if (state == 0)
    {
        readNumber();
        state = m_numState.load(std::memory_order_acquire);
    }
    return state == 1;
}

double QE_Token::getValueNumberDouble() const
{
    switch (m_type)
    {
    case type_string:
    case type_integer:
    case type_number:
        return isNumberReadable() ? m_number.load(std::memory_order_relaxed) : 0.0;
    case type_bool:
        return qeSameText(getValue(), kTrue) ? 1.0 : 0.0;
    default:
        throw Exception(wxT("QE_Token: Cannot convert value to double"));
    }
}

int QE_Token::getValueNumberInt() const
{
    switch (m_type)
    {
    case type_string:
    case type_integer:
    case type_number:
        return isNumberReadable() ? qeTruncateToInt(m_number.load(std::memory_order_relaxed)) : 0;
    case type_bool:
        return qeSameText(getValue(), kTrue) ? 1 : 0;
    default:
        throw Exception(wxT("QE_Token: Cannot convert value to integer"));
    }
}

bool QE_Token::getValueBool() const
{
    switch (m_type)
    {
    case type_string:
    {
        const wxString& text = getValue();
        return !(text.empty() || qeSameText(text, kFalse) || qeSameText(text, kF));
    }
    case type_integer:
    case type_number:
        return qeNumberIsTrue(getValueNumberDouble());
    case type_bool:
    {
        const wxString& text = getValue();
        return qeSameText(text, kTrue) || qeSameText(text, kT);
    }
    default:
        throw Exception(wxT("QE_Token: Cannot convert value to boolean"));
    }
}

bool QE_Token::isCompatibleWith(type_e type) const
{
    if (m_type == type)
        return true;
    switch (type)
    {
    case type_string:
        return true;
    case type_integer:
    case type_number:
        // A pending text is always number-readable, so the text is only
        // looked at once it is written.
        return isNumberReadable() || getValue().empty();
    case type_bool:
        if (m_type == type_string)
        {
            const wxString& text = getValue();
            return qeSameText(text, kTrue) || qeSameText(text, kFalse) || qeSameText(text, kT) ||
                   qeSameText(text, kF);
        }
        return m_type == type_integer || m_type == type_number;
    default:
        return false;
    }
}
