/*
 * Turns typed values into a byte string and back, checking each value read against its tag.
 * Writers pass canWrite, then append a tag and its payload; readers pass beginValue, which
 * consumes the tag, then draw the payload through take, which alone moves the read position. A
 * boundary met by a value read is parked in m_boundary, and values give defaults until EnterObject
 * or LeaveObject has dealt with it. Reads must therefore follow the order and types of the writes,
 * and a direct EnterObject needs its LeaveObject even when it gave false.
 */
#include "Foundation/Serialize.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Value tags of the stream.
const char TAG_BOOL = 'b';
const char TAG_UINT8 = 'c';
const char TAG_UINT16 = 'w';
const char TAG_UINT32 = 'l';
const char TAG_UINT64 = 'q';
const char TAG_INT = 'i';
const char TAG_INTINT = 'I';
const char TAG_DOUBLE = 'd';
const char TAG_STRING = 's';
const char TAG_ARRSTRING = 'a';
const char TAG_RECORD = 'r';
const char TAG_DATETIME = 't';
const char TAG_ENTER = '<';
const char TAG_LEAVE = '>';

// The size that 'i' and 'I' carry for an int.
const int intSize = 4;
// Payload of 't': day, month, year (2), hour, minute, second, milliseconds (2).
const size_t dateTimeSize = 9;

// Lets beginValue tell a misplaced value from an unknown byte in its error text. A new tag belongs
// here and in skipPayload, or skipping over it fails the stream.
bool isKnownTag(char tag)
{
    switch (tag) {
    case TAG_BOOL: case TAG_UINT8: case TAG_UINT16: case TAG_UINT32: case TAG_UINT64:
    case TAG_INT: case TAG_INTINT: case TAG_DOUBLE: case TAG_STRING: case TAG_ARRSTRING:
    case TAG_RECORD: case TAG_DATETIME: case TAG_ENTER: case TAG_LEAVE:
        return true;
    default:
        return false;
    }
}

// Only printable ASCII is shown as a character: the byte 0x69 gives 'i' in quotes, the byte 0x07
// gives 0x07.
wxString tagText(char tag)
{
    unsigned char c = static_cast<unsigned char>(tag);
    if (c >= 0x20 && c < 0x7F)
        return wxString::Format("'%c'", tag);
    return wxString::Format("0x%02X", c);
}

} // namespace

// ---------------------------------------------------------------------------
// The 80-bit extended number
// ---------------------------------------------------------------------------

void wxSerialize::encodeExtended(double value, unsigned char out[10])
{
    std::memset(out, 0, 10);
    // signbit, unlike a comparison with 0, also sees the sign of -0.0, which is written as 80
    // followed by nine zero bytes.
    int sign = std::signbit(value) ? 0x8000 : 0;
    int exponent = 0;
    uint64_t significand = 0;
    if (std::isnan(value)) {
        exponent = 0x7FFF;
        significand = 0xC000000000000000ULL; // quiet NaN
    } else if (std::isinf(value)) {
        exponent = 0x7FFF;
        significand = 0x8000000000000000ULL;
    } else if (value != 0) {
        // value = fraction * 2^e with fraction in [0.5, 1): the significand
        // holds the fraction's 53 bits at its top, leading bit explicit.
        int e = 0;
        // For 2.5 this gives the fraction 0.625 and e = 2, so the significand is
        // 0xA000000000000000, the exponent 16384 and the first two bytes 40 00.
        double fraction = std::frexp(std::fabs(value), &e);
        significand = static_cast<uint64_t>(std::ldexp(fraction, 64));
        // The format reads the significand as 1.x rather than 0.1x in binary, hence e - 1; 16383
        // is the exponent's bias.
        exponent = e - 1 + 16383;
    }
    int head = sign | exponent;
    out[0] = static_cast<unsigned char>(head >> 8);
    out[1] = static_cast<unsigned char>(head & 0xFF);
    for (int i = 0; i < 8; ++i)
        out[2 + i] = static_cast<unsigned char>(significand >> (56 - 8 * i));
}

double wxSerialize::decodeExtended(const unsigned char in[10])
{
    int head = (in[0] << 8) | in[1];
    bool negative = (head & 0x8000) != 0;
    int exponent = head & 0x7FFF;
    uint64_t significand = 0;
    for (int i = 0; i < 8; ++i)
        significand = (significand << 8) | in[2 + i];
    double result;
    if (exponent == 0x7FFF) {
        // The leading bit is explicit; infinity has no other bit set.
        if ((significand & 0x7FFFFFFFFFFFFFFFULL) == 0)
            result = std::numeric_limits<double>::infinity();
        else
            result = std::numeric_limits<double>::quiet_NaN();
    } else if (significand == 0) {
        // A significand without any bit set is zero whatever the exponent says; the sign is
        // applied below, so -0.0 survives.
        result = 0;
    } else {
        // The conversion of the significand rounds once to 53 bits; scaling
        // by a power of two is exact (or goes to zero or infinity).
        int scale = exponent - 16383 - 63;
        // Exponent 0 shares the scale of exponent 1, as denormal numbers do. Such values lie far
        // below the range of a double and come out as zero.
        if (exponent == 0)
            scale = 1 - 16383 - 63;
        // For 2.5 the exponent 16384 gives a scale of -62, and 0xA000000000000000 * 2^-62 is 2.5
        // again.
        result = std::ldexp(static_cast<double>(significand), scale);
    }
    return negative ? -result : result;
}

// ---------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------

wxSerialize::wxSerialize(uint32_t version, const wxString& header)
    : m_storing(true), m_version(version), m_header(header)
{
    // The header and version carry no tags; the reading constructor relies on exactly this order
    // and these widths.
    putRawString(header);
    putBytes(version, 4);
}

wxSerialize::wxSerialize(const std::string& bytes, uint32_t version, const wxString& header)
    : m_storing(false), m_bytes(bytes)
{
    uint64_t streamVersion = 0;
    // A stream too short for either is already failed here, with m_version still 0.
    if (!takeRawString(m_header) || !takeNumber(4, streamVersion))
        return;
    m_version = static_cast<uint32_t>(streamVersion);
    // A refusal only sets the error, since the object exists either way; the caller learns of it
    // through IsOk().
    if (!header.empty() && m_header != header) {
        fail(wxString::Format("Wrong header in start of stream: expected \"%s\", found \"%s\"", header,
                              m_header));
        return;
    }
    if (version != 0 && m_version > version)
        fail(wxString::Format("Invalid version in stream: version %u, highest readable %u", m_version,
                              version));
}

bool wxSerialize::fail(const wxString& message)
{
    // A non-empty m_error is the failed state itself, so an empty message must be replaced or the
    // failure would go unnoticed. The first text is kept because later failures only follow from
    // it.
    if (m_error.empty())
        m_error = message.empty() ? wxString("Stream error") : message;
    return false;
}

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------

bool wxSerialize::canWrite()
{
    if (!IsOk())
        return false;
    // This fails the stream for good: one write attempted on a reading stream also ends its reads.
    if (!m_storing)
        return fail("Write on a stream opened for reading");
    return true;
}

void wxSerialize::putTag(char tag)
{
    m_bytes.push_back(tag);
}

// Appends the lowest count bytes of value, highest first: 0x0102 in four bytes becomes 00 00 01
// 02. The i < 8 test also avoids a shift by 64 bits, which C++ leaves undefined.
void wxSerialize::putBytes(uint64_t value, int count)
{
    // A field wider than the value (a date's nine bytes) begins with zeros.
    for (int i = count - 1; i >= 0; --i)
        m_bytes.push_back(i < 8 ? static_cast<char>((value >> (8 * i)) & 0xFF) : '\0');
}

void wxSerialize::putRawString(const wxString& text)
{
    // UTF-16 units; characters beyond U+FFFF become surrogate pairs.
    std::u16string units;
    units.reserve(text.length());
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
        uint32_t c = static_cast<uint32_t>((*it).GetValue());
        if (c > 0xFFFF && c <= 0x10FFFF) {
            // U+1F600 leaves 0xF600 here: the upper ten bits give 0xD83D and the lower ten give
            // 0xDE00.
            c -= 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            // Values above 0x10FFFF are not Unicode and become U+FFFD; a lone surrogate passes
            // through unchanged.
            units.push_back(static_cast<char16_t>(c > 0xFFFF ? 0xFFFD : c));
        }
    }
    // The count is of units, not characters, so U+1F600 alone counts as 2. It can be written only
    // once the conversion is done.
    putBytes(units.size(), 4);
    for (char16_t unit : units)
        putBytes(unit, 2);
}

bool wxSerialize::EnterObject()
{
    if (m_storing) {
        if (!canWrite())
            return false;
        putTag(TAG_ENTER);
        ++m_level;
        return true;
    }
    if (!IsOk())
        return false;
    // A value read has already consumed this '<', so only the level remains to be raised.
    if (m_boundary == TAG_ENTER) {
        m_boundary = 0;
        ++m_level;
        return true;
    }
    // The end stays parked, so values read inside the absent object give defaults and deeper
    // EnterObject calls end here too.
    if (m_boundary == TAG_LEAVE) {
        ++m_phantomLevels;
        return false;
    }
    const unsigned char* data;
    // Outside any object there may be no end tag to stop the search; running out of bytes then
    // fails the stream through take.
    while (take(1, data)) {
        char tag = static_cast<char>(data[0]);
        if (tag == TAG_ENTER) {
            ++m_level;
            return true;
        }
        if (tag == TAG_LEAVE) {
            // The current object ends before another starts.
            m_boundary = TAG_LEAVE;
            ++m_phantomLevels;
            return false;
        }
        m_dataLoss = true;
        if (!skipPayload(tag))
            return false;
    }
    return false;
}

int wxSerialize::ReadCount()
{
    int count = 0;
    // At a boundary ReadInt leaves 0, so an absent count reads as an empty block.
    ReadInt(count);
    if (!IsOk() || count < 0)
        return 0;
    // With 10 bytes left a count of 1000 becomes 5, as a record needs at least '<' and '>'.
    size_t room = bytesLeft() / 2;
    return static_cast<size_t>(count) > room ? static_cast<int>(room) : count;
}

bool wxSerialize::EnterRecord()
{
    if (EnterObject())
        return true;
    // Takes back the phantom level that EnterObject counted, so the caller must not call
    // LeaveObject after a false answer.
    LeaveObject();
    return false;
}

bool wxSerialize::LeaveObject()
{
    if (m_storing) {
        if (!canWrite())
            return false;
        if (m_level == 0)
            return fail("Object level below zero");
        putTag(TAG_LEAVE);
        --m_level;
        return true;
    }
    if (!IsOk())
        return false;
    // Failed enters are always the innermost, so they are closed before a real level. The parked
    // '>' stays for the object that really ended.
    if (m_phantomLevels > 0) {
        --m_phantomLevels;
        return true;
    }
    if (m_level == 0)
        return fail("Object level below zero");
    int depth = 0;
    // The '>' was consumed when it was parked, so searching on would run into the enclosing
    // object.
    if (m_boundary == TAG_LEAVE) {
        m_boundary = 0;
        --m_level;
        return true;
    }
    if (m_boundary == TAG_ENTER) {
        // An object the reader did not enter: skip it whole.
        m_boundary = 0;
        m_dataLoss = true;
        // The '<' of the nested object is already consumed, so its '>' must be matched before the
        // one that ends ours.
        depth = 1;
    }
    const unsigned char* data;
    // With an int, '<', a text, '>' and '>' left, depth goes from 0 to 1 and back to 0, and the
    // second '>' closes the current object.
    while (take(1, data)) {
        char tag = static_cast<char>(data[0]);
        if (tag == TAG_LEAVE) {
            if (depth == 0) {
                --m_level;
                return true;
            }
            --depth;
            continue;
        }
        m_dataLoss = true;
        if (tag == TAG_ENTER)
            ++depth;
        else if (!skipPayload(tag))
            return false;
    }
    return false;
}

bool wxSerialize::WriteBool(bool value)
{
    if (!canWrite())
        return false;
    putTag(TAG_BOOL);
    putBytes(value ? 1 : 0, 1);
    return true;
}

bool wxSerialize::WriteUint8(uint8_t value)
{
    if (!canWrite())
        return false;
    putTag(TAG_UINT8);
    putBytes(value, 1);
    return true;
}

bool wxSerialize::WriteUint16(uint16_t value)
{
    if (!canWrite())
        return false;
    putTag(TAG_UINT16);
    putBytes(value, 2);
    return true;
}

bool wxSerialize::WriteUint32(uint32_t value)
{
    if (!canWrite())
        return false;
    putTag(TAG_UINT32);
    putBytes(value, 4);
    return true;
}

bool wxSerialize::WriteUint64(uint64_t value)
{
    if (!canWrite())
        return false;
    putTag(TAG_UINT64);
    putBytes(value, 8);
    return true;
}

// -2 is written as 'i', 04, FF FF FF FE. The size byte lets the reader accept ints of other
// widths.
bool wxSerialize::WriteInt(int value)
{
    if (!canWrite())
        return false;
    putTag(TAG_INT);
    putBytes(intSize, 1);
    putBytes(static_cast<uint32_t>(value), intSize);
    return true;
}

// One tag and one size byte serve both numbers: 10 bytes, where two calls of WriteInt take 12.
bool wxSerialize::WriteIntInt(int first, int second)
{
    if (!canWrite())
        return false;
    putTag(TAG_INTINT);
    putBytes(intSize, 1);
    putBytes(static_cast<uint32_t>(first), intSize);
    putBytes(static_cast<uint32_t>(second), intSize);
    return true;
}

// The extended form has room for all 53 significant bits and the whole exponent range, so a finite
// double comes back unchanged.
bool wxSerialize::WriteDouble(double value)
{
    if (!canWrite())
        return false;
    putTag(TAG_DOUBLE);
    unsigned char extended[10];
    encodeExtended(value, extended);
    m_bytes.append(reinterpret_cast<const char*>(extended), 10);
    return true;
}

bool wxSerialize::WriteString(const wxString& value)
{
    if (!canWrite())
        return false;
    putTag(TAG_STRING);
    putRawString(value);
    return true;
}

// The items follow the count as bare texts without tags of their own, so they can be read only
// through ReadArrayString, not one by one with ReadString.
bool wxSerialize::WriteArrayString(const Array<wxString>& value)
{
    if (!canWrite())
        return false;
    putTag(TAG_ARRSTRING);
    putBytes(static_cast<uint32_t>(value.getSize()), 4);
    for (int i = 0; i < value.getSize(); ++i)
        putRawString(value.access(i));
    return true;
}

bool wxSerialize::WriteRecord(const std::string& bytes)
{
    if (!canWrite())
        return false;
    // The length field has four bytes. Testing before the tag is put keeps half a record out of
    // the bytes.
    if (bytes.size() > 0xFFFFFFFFULL)
        return fail("Record too long for the stream");
    putTag(TAG_RECORD);
    putBytes(bytes.size(), 4);
    m_bytes.append(bytes);
    return true;
}

bool wxSerialize::WriteDateTime(const wxDateTime& value)
{
    if (!canWrite())
        return false;
    putTag(TAG_DATETIME);
    if (!value.IsValid()) {
        putBytes(0, dateTimeSize);
        return true;
    }
    // The parts are local time and no zone is stored, so a reader in another zone gets the same
    // clock reading, not the same instant. 5 March 2024, 14:30:00.250 becomes 05 02 07 E8 0E 1E 00
    // 00 FA.
    wxDateTime::Tm tm = value.GetTm();
    putBytes(tm.mday, 1);
    // wxDateTime counts months from 0, so January is stored as 0 and December as 11.
    putBytes(static_cast<int>(tm.mon), 1);
    putBytes(static_cast<uint16_t>(tm.year), 2);
    putBytes(tm.hour, 1);
    putBytes(tm.min, 1);
    putBytes(tm.sec, 1);
    putBytes(tm.msec, 2);
    return true;
}

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------

bool wxSerialize::take(size_t count, const unsigned char*& data)
{
    if (!IsOk())
        return false;
    if (m_storing)
        return fail("Read on a stream opened for writing");
    // m_pos never exceeds the size, so this difference cannot wrap, whereas m_pos + count could
    // overflow for a damaged count.
    if (count > m_bytes.size() - m_pos)
        return fail("Unexpected end of stream");
    // The pointer leads into m_bytes and nothing is copied, so data is usable only while the
    // stream exists.
    data = reinterpret_cast<const unsigned char*>(m_bytes.data()) + m_pos;
    m_pos += count;
    return true;
}

// The bytes 01 02 give 0x0102, which is 258. The count must not exceed 8, or the first bytes would
// be shifted out. On failure value is left untouched, and ReadUint64 relies on that.
bool wxSerialize::takeNumber(int count, uint64_t& value)
{
    const unsigned char* data;
    if (!take(count, data))
        return false;
    value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | data[i];
    return true;
}

bool wxSerialize::takeRawString(wxString& text)
{
    uint64_t count = 0;
    if (!takeNumber(4, count))
        return false;
    // Tested before the reserve below, so a damaged count cannot demand a huge allocation.
    if (count > bytesLeft() / 2)
        return fail("Text length larger than the rest of the stream");
    const unsigned char* data;
    if (!take(count * 2, data))
        return false;
    std::wstring chars;
    chars.reserve(count);
    for (uint64_t i = 0; i < count; ++i) {
        uint32_t unit = (data[2 * i] << 8) | data[2 * i + 1];
        // The test of i + 1 keeps a high surrogate in last place from reading beyond the text's
        // bytes.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < count) {
            uint32_t low = (data[2 * i + 2] << 8) | data[2 * i + 3];
            if (low >= 0xDC00 && low < 0xE000) {
                // 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200, which is U+1F600.
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        // A surrogate without its partner is kept as it stands rather than failing the stream.
        chars.push_back(static_cast<wchar_t>(unit));
    }
    text = wxString(chars);
    return true;
}

// The size byte of 'i' and 'I'.
bool wxSerialize::takeIntSize(int& size)
{
    uint64_t raw = 0;
    if (!takeNumber(1, raw))
        return false;
    // More than eight bytes would not fit the 64-bit value that takeSigned works with.
    if (raw < 1 || raw > 8)
        return fail(wxString::Format("Invalid int size %d in stream", static_cast<int>(raw)));
    size = static_cast<int>(raw);
    return true;
}

// One signed big-endian value of the given size that must fit an int.
bool wxSerialize::takeSigned(int size, int& value)
{
    uint64_t raw = 0;
    if (!takeNumber(size, raw))
        return false;
    int64_t wide = static_cast<int64_t>(raw);
    // Extends the sign of a shorter value: for the single byte FE the sign bit is 0x80, all bits
    // above the byte are set and the result is -2. Eight bytes fill the value already.
    if (size < 8) {
        const uint64_t signBit = 1ULL << (8 * size - 1);
        if (raw & signBit)
            wide = static_cast<int64_t>(raw | ~((signBit << 1) - 1));
    }
    // A wider value is refused rather than cut down: 3000000000 in eight bytes fails the stream.
    if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max())
        return fail("Int value out of range in stream");
    value = static_cast<int>(wide);
    return true;
}

bool wxSerialize::beginValue(char expected)
{
    // A parked boundary is no error: the read gives false and the position stays, however many
    // values are asked for.
    if (!IsOk() || m_boundary != 0)
        return false;
    const unsigned char* data;
    if (!take(1, data))
        return false;
    char tag = static_cast<char>(data[0]);
    if (tag == expected)
        return true;
    if (tag == TAG_ENTER || tag == TAG_LEAVE) {
        // The boundary's byte is already behind m_pos, so without this note the object structure
        // would be lost.
        m_boundary = tag;
        return false;
    }
    // Either way the stream fails; the test only chooses the message.
    if (!isKnownTag(tag))
        return fail("Unknown chunk item type " + tagText(tag) + " in stream");
    return fail("Expected chunk item of type " + tagText(expected) + " but got type " + tagText(tag));
}

// The lengths here must match what the Write methods put after each tag, or the next payload byte
// would be taken for a tag. Callers handle '<' and '>' themselves, as both would end in the
// default case.
bool wxSerialize::skipPayload(char tag)
{
    const unsigned char* data;
    uint64_t count = 0;
    switch (tag) {
    case TAG_BOOL:
    case TAG_UINT8:
        return take(1, data);
    case TAG_UINT16:
        return take(2, data);
    case TAG_UINT32:
        return take(4, data);
    case TAG_UINT64:
        return take(8, data);
    case TAG_DOUBLE:
        return take(10, data);
    case TAG_DATETIME:
        return take(dateTimeSize, data);
    case TAG_INT:
    case TAG_INTINT:
        if (!takeNumber(1, count))
            return false;
        // The size is not held to 1 to 8 as in takeIntSize, because nothing is decoded; take still
        // checks it against the bytes left.
        return take(tag == TAG_INT ? count : 2 * count, data);
    case TAG_STRING: {
        wxString ignored;
        // The text is decoded only to be dropped, which reuses the length check of takeRawString.
        return takeRawString(ignored);
    }
    case TAG_ARRSTRING:
        if (!takeNumber(4, count))
            return false;
        // Each text needs at least its four-byte count, so with 20 bytes left a count above 5
        // cannot be true.
        if (count > bytesLeft() / 4)
            return fail("Count larger than the rest of the stream");
        for (uint64_t i = 0; i < count; ++i) {
            wxString ignored;
            if (!takeRawString(ignored))
                return false;
        }
        return true;
    case TAG_RECORD:
        if (!takeNumber(4, count))
            return false;
        if (count > bytesLeft())
            return fail("Record length larger than the rest of the stream");
        return take(count, data);
    default:
        return fail("Unknown chunk item type " + tagText(tag) + " in stream");
    }
}

bool wxSerialize::ReadBool(bool& value)
{
    // The default is set before anything can fail, so every early return leaves it in place; the
    // other reads follow the same pattern.
    value = false;
    uint64_t raw = 0;
    if (!beginValue(TAG_BOOL) || !takeNumber(1, raw))
        return false;
    // Any non-zero byte counts as true, though WriteBool only puts 0 or 1.
    value = raw != 0;
    return true;
}

bool wxSerialize::ReadUint8(uint8_t& value)
{
    value = 0;
    uint64_t raw = 0;
    if (!beginValue(TAG_UINT8) || !takeNumber(1, raw))
        return false;
    value = static_cast<uint8_t>(raw);
    return true;
}

bool wxSerialize::ReadUint16(uint16_t& value)
{
    value = 0;
    uint64_t raw = 0;
    if (!beginValue(TAG_UINT16) || !takeNumber(2, raw))
        return false;
    value = static_cast<uint16_t>(raw);
    return true;
}

bool wxSerialize::ReadUint32(uint32_t& value)
{
    value = 0;
    uint64_t raw = 0;
    if (!beginValue(TAG_UINT32) || !takeNumber(4, raw))
        return false;
    value = static_cast<uint32_t>(raw);
    return true;
}

bool wxSerialize::ReadUint64(uint64_t& value)
{
    value = 0;
    return beginValue(TAG_UINT64) && takeNumber(8, value);
}

bool wxSerialize::ReadInt(int& value)
{
    value = 0;
    int size = 0;
    int read = 0;
    if (!beginValue(TAG_INT) || !takeIntSize(size) || !takeSigned(size, read))
        return false;
    value = read;
    return true;
}

bool wxSerialize::ReadIntInt(int& first, int& second)
{
    first = 0;
    second = 0;
    int size = 0;
    int a = 0;
    int b = 0;
    // Both numbers go into locals first, so a failure in the second does not leave the first one
    // set.
    if (!beginValue(TAG_INTINT) || !takeIntSize(size) || !takeSigned(size, a) || !takeSigned(size, b))
        return false;
    first = a;
    second = b;
    return true;
}

bool wxSerialize::ReadDouble(double& value)
{
    value = 0;
    const unsigned char* data;
    if (!beginValue(TAG_DOUBLE) || !take(10, data))
        return false;
    value = decodeExtended(data);
    return true;
}

bool wxSerialize::ReadString(wxString& value)
{
    value.clear();
    wxString read;
    if (!beginValue(TAG_STRING) || !takeRawString(read))
        return false;
    value = read;
    return true;
}

bool wxSerialize::ReadArrayString(Array<wxString>& value)
{
    value = Array<wxString>();
    uint64_t count = 0;
    if (!beginValue(TAG_ARRSTRING) || !takeNumber(4, count))
        return false;
    if (count > bytesLeft() / 4)
        return fail("Count larger than the rest of the stream");
    // Filled aside, so a text that fails halfway leaves value empty rather than partly filled.
    Array<wxString> read;
    for (uint64_t i = 0; i < count; ++i) {
        wxString text;
        if (!takeRawString(text))
            return false;
        read.append(text);
    }
    value = read;
    return true;
}

bool wxSerialize::ReadRecord(std::string& bytes)
{
    bytes.clear();
    uint64_t count = 0;
    const unsigned char* data;
    if (!beginValue(TAG_RECORD) || !takeNumber(4, count))
        return false;
    if (count > bytesLeft())
        return fail("Record length larger than the rest of the stream");
    if (!take(count, data))
        return false;
    // Copied out of the stream, so the record can outlive it.
    bytes.assign(reinterpret_cast<const char*>(data), count);
    return true;
}

// Gives true even for an invalid date, since the nine bytes were consumed and the stream is still
// in step; callers check IsValid() on the value.
bool wxSerialize::ReadDateTime(wxDateTime& value)
{
    value = wxDateTime();
    const unsigned char* data;
    if (!beginValue(TAG_DATETIME) || !take(dateTimeSize, data))
        return false;
    int day = data[0];
    int month = data[1];
    int year = (data[2] << 8) | data[3];
    int hour = data[4];
    int minute = data[5];
    int second = data[6];
    int millisecond = (data[7] << 8) | data[8];
    // Out-of-range parts (an invalid date was written as zeroes) give an
    // invalid date rather than a wrong one.
    if (month > 11 || day < 1 || hour > 23 || minute > 59 || second > 59 || millisecond > 999)
        return true;
    wxDateTime::Month m = static_cast<wxDateTime::Month>(month);
    // The length depends on the year: 29 February passes for 2024 and gives an invalid date for
    // 2023.
    if (day > wxDateTime::GetNumberOfDays(m, year))
        return true;
    value.Set(static_cast<wxDateTime::wxDateTime_t>(day), m, year, static_cast<wxDateTime::wxDateTime_t>(hour),
              static_cast<wxDateTime::wxDateTime_t>(minute), static_cast<wxDateTime::wxDateTime_t>(second),
              static_cast<wxDateTime::wxDateTime_t>(millisecond));
    return true;
}
