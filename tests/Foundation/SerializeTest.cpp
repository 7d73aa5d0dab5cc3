/*
 * Pins down the byte format of wxSerialize and how its reader behaves on streams from other
 * versions and on broken ones. A stream starts with a header text and a version; tagged values and
 * nested objects follow, with numbers stored high byte first. Some tests write with one
 * wxSerialize, pass getBytes() to a second one and read in the same order, while others build the
 * bytes by hand from s_start and unhex. Missing fields are no error, but after the first real
 * error the stream stays failed.
 */
#include "TestSupport.h"

#include "Foundation/Serialize.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>

namespace {

// Going through unsigned char keeps bytes from 0x80 up positive, so c >> 4 stays a valid index
// from 0 to 15.
std::string hex(const std::string& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty())
            out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Skips blanks and turns each pair of digits into a byte: "62 01" gives 0x62 and 0x01. A single
// digit left at the end is dropped by the i + 1 bound.
std::string unhex(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i + 1 < text.size();) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        out += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
        i += 2;
    }
    return out;
}

// The bytes of a stream with an empty header and version 1.
const std::string s_start = unhex("00 00 00 00 00 00 00 01");

struct ValueCase
{
    const char* name;
    std::function<void(wxSerialize&)> write;
    const char* bytes;
    // Reads the value back and checks it.
    std::function<void(wxSerialize&)> readAndCheck;
};

} // namespace

TEST(Serialize, EveryValueKindHasItsExactBytesAndReadsBack)
{
    // The parts differ from one another, so two fields stored in the wrong order would change the
    // bytes. Month numbers start at 0, which makes July 6 and the stored date 1E 06 07 DE: day 30,
    // month 6, year 2014.
    const wxDateTime when(30, wxDateTime::Jul, 2014, 13, 5, 9, 42);
    // Each value starts with a one-letter tag. An int also carries its size in bytes, so -2 is 69
    // 04 FF FF FF FE. A text is a 4-byte count of UTF-16 units and then the units: U+1F600 needs a
    // surrogate pair, so its count is 2. Doubles are 80-bit extended: -2.5 is -1.25 * 2^1, which
    // gives sign and exponent C0 00 (0x8000 + 16383 + 1) and a mantissa starting with A0, its
    // leading 1 stored.
    const ValueCase cases[] = {
        {"bool true", [](wxSerialize& a) { a.WriteBool(true); }, "62 01",
         [](wxSerialize& a) { bool v = false; EXPECT_TRUE(a.ReadBool(v)); EXPECT_TRUE(v); }},
        {"bool false", [](wxSerialize& a) { a << false; }, "62 00",
         [](wxSerialize& a) { bool v = true; EXPECT_TRUE(a.ReadBool(v)); EXPECT_FALSE(v); }},
        {"uint8", [](wxSerialize& a) { a.WriteUint8(200); }, "63 C8",
         [](wxSerialize& a) { uint8_t v = 0; EXPECT_TRUE(a.ReadUint8(v)); EXPECT_EQ(v, 200); }},
        {"uint16", [](wxSerialize& a) { a.WriteUint16(0x1234); }, "77 12 34",
         [](wxSerialize& a) { uint16_t v = 0; EXPECT_TRUE(a.ReadUint16(v)); EXPECT_EQ(v, 0x1234); }},
        {"uint32", [](wxSerialize& a) { a.WriteUint32(0xDEADBEEF); }, "6C DE AD BE EF",
         [](wxSerialize& a) { uint32_t v = 0; EXPECT_TRUE(a.ReadUint32(v)); EXPECT_EQ(v, 0xDEADBEEFu); }},
        {"uint64", [](wxSerialize& a) { a.WriteUint64(0x0102030405060708ULL); }, "71 01 02 03 04 05 06 07 08",
         [](wxSerialize& a) { uint64_t v = 0; EXPECT_TRUE(a.ReadUint64(v)); EXPECT_EQ(v, 0x0102030405060708ULL); }},
        {"int", [](wxSerialize& a) { a << -2; }, "69 04 FF FF FF FE",
         [](wxSerialize& a) { int v = 0; EXPECT_TRUE(a.ReadInt(v)); EXPECT_EQ(v, -2); }},
        {"int max", [](wxSerialize& a) { a.WriteInt(2147483647); }, "69 04 7F FF FF FF",
         [](wxSerialize& a) { int v = 0; EXPECT_TRUE(a.ReadInt(v)); EXPECT_EQ(v, 2147483647); }},
        {"pair of ints", [](wxSerialize& a) { a.WriteIntInt(1, -1); }, "49 04 00 00 00 01 FF FF FF FF",
         [](wxSerialize& a) { int x = 0, y = 0; EXPECT_TRUE(a.ReadIntInt(x, y)); EXPECT_EQ(x, 1); EXPECT_EQ(y, -1); }},
        {"double 1", [](wxSerialize& a) { a.WriteDouble(1.0); }, "64 3F FF 80 00 00 00 00 00 00 00",
         [](wxSerialize& a) { double v = 0; EXPECT_TRUE(a.ReadDouble(v)); EXPECT_EQ(v, 1.0); }},
        {"double -2.5", [](wxSerialize& a) { a.WriteDouble(-2.5); }, "64 C0 00 A0 00 00 00 00 00 00 00",
         [](wxSerialize& a) { double v = 0; EXPECT_TRUE(a.ReadDouble(v)); EXPECT_EQ(v, -2.5); }},
        {"double 0.1", [](wxSerialize& a) { a.WriteDouble(0.1); }, "64 3F FB CC CC CC CC CC CC D0 00",
         [](wxSerialize& a) { double v = 0; EXPECT_TRUE(a.ReadDouble(v)); EXPECT_EQ(v, 0.1); }},
        {"double 0", [](wxSerialize& a) { a.WriteDouble(0.0); }, "64 00 00 00 00 00 00 00 00 00 00",
         [](wxSerialize& a) { double v = 1; EXPECT_TRUE(a.ReadDouble(v)); EXPECT_EQ(v, 0.0); }},
        {"double -inf", [](wxSerialize& a) { a.WriteDouble(-std::numeric_limits<double>::infinity()); },
         "64 FF FF 80 00 00 00 00 00 00 00",
         [](wxSerialize& a) { double v = 0; EXPECT_TRUE(a.ReadDouble(v)); EXPECT_EQ(v, -std::numeric_limits<double>::infinity()); }},
        {"string", [](wxSerialize& a) { a << wxString::FromUTF8("A\xC3\xA9\xE2\x82\xAC"); }, "73 00 00 00 03 00 41 00 E9 20 AC",
         [](wxSerialize& a) { wxString v; EXPECT_TRUE(a.ReadString(v)); EXPECT_EQ(v, wxString::FromUTF8("A\xC3\xA9\xE2\x82\xAC")); }},
        {"empty string", [](wxSerialize& a) { a << wxString(); }, "73 00 00 00 00",
         [](wxSerialize& a) { wxString v = "x"; EXPECT_TRUE(a.ReadString(v)); EXPECT_EQ(v, ""); }},
        {"string beyond U+FFFF", [](wxSerialize& a) { a << wxString::FromUTF8("\xF0\x9F\x98\x80"); }, "73 00 00 00 02 D8 3D DE 00",
         [](wxSerialize& a) { wxString v; EXPECT_TRUE(a.ReadString(v)); EXPECT_EQ(v, wxString::FromUTF8("\xF0\x9F\x98\x80")); }},
        {"array of strings",
         [](wxSerialize& a) { Array<wxString> v; v.append("a"); v.append(""); a.WriteArrayString(v); },
         "61 00 00 00 02 00 00 00 01 00 61 00 00 00 00",
         [](wxSerialize& a) {
             // Array elements are stored as a count and units without a tag of their own, which is
             // why the bytes above show 00 00 00 01 00 61 and no 73.
             Array<wxString> v;
             EXPECT_TRUE(a.ReadArrayString(v));
             ASSERT_EQ(v.getSize(), 2);
             EXPECT_EQ(v.access(0), "a");
             EXPECT_EQ(v.access(1), "");
         }},
        {"record", [](wxSerialize& a) { a.WriteRecord(std::string("\x01\x00\xFF", 3)); }, "72 00 00 00 03 01 00 FF",
         [](wxSerialize& a) { std::string v; EXPECT_TRUE(a.ReadRecord(v)); EXPECT_EQ(v, std::string("\x01\x00\xFF", 3)); }},
        {"date-time", [&](wxSerialize& a) { a.WriteDateTime(when); }, "74 1E 06 07 DE 0D 05 09 00 2A",
         [&](wxSerialize& a) { wxDateTime v; EXPECT_TRUE(a.ReadDateTime(v)); ASSERT_TRUE(v.IsValid()); EXPECT_EQ(v, when); }},
        {"invalid date-time", [](wxSerialize& a) { a.WriteDateTime(wxDateTime()); }, "74 00 00 00 00 00 00 00 00 00",
         [](wxSerialize& a) { wxDateTime v = wxDateTime::Now(); EXPECT_TRUE(a.ReadDateTime(v)); EXPECT_FALSE(v.IsValid()); }},
        {"objects", [](wxSerialize& a) { a.EnterObject(); a.EnterObject(); a.LeaveObject(); a.LeaveObject(); }, "3C 3C 3E 3E",
         [](wxSerialize& a) { EXPECT_TRUE(a.EnterObject()); EXPECT_TRUE(a.EnterObject()); EXPECT_TRUE(a.LeaveObject()); EXPECT_TRUE(a.LeaveObject()); }},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        wxSerialize out(1);
        c.write(out);
        ASSERT_TRUE(out.IsOk()) << out.GetErrorMessage();
        ASSERT_EQ(hex(out.getBytes()), hex(s_start + unhex(c.bytes)));
        wxSerialize in(out.getBytes(), 1);
        ASSERT_TRUE(in.IsOk()) << in.GetErrorMessage();
        c.readAndCheck(in);
        EXPECT_TRUE(in.IsOk()) << in.GetErrorMessage();
        // Nothing may remain, which shows that the reader took the whole value and not just enough
        // of it to pass the check.
        EXPECT_EQ(in.bytesLeft(), 0u);
        EXPECT_FALSE(in.HasDataLoss());
    }
}

TEST(Serialize, StreamStartCarriesHeaderAndVersion)
{
    wxSerialize out(1003, "VL3");
    // The header is stored like a text but without a tag: count 3, then the units 00 56, 00 4C and
    // 00 33. The version follows in 4 bytes, and 1003 is 00 00 03 EB.
    EXPECT_EQ(hex(out.getBytes()), "00 00 00 03 00 56 00 4C 00 33 00 00 03 EB");
    wxSerialize in(out.getBytes(), 0);
    EXPECT_TRUE(in.IsOk());
    EXPECT_EQ(in.GetHeader(), "VL3");
    EXPECT_EQ(in.GetVersion(), 1003u);
}

TEST(Serialize, ReaderRefusesAnotherHeaderAndAHigherVersion)
{
    wxSerialize written(1003, "VL3.Report.Export");
    // version is the highest one the reader accepts, with 0 for no limit, and an empty header
    // accepts the one in the stream. The stream has 1003, so 1003 and 1004 pass and 1002 fails.
    // The last row breaks both rules and shows that the header error is the one reported.
    struct
    {
        uint32_t version;
        const char* header;
        const char* error; // "" when the stream is accepted
    } cases[] = {
        {0, "", ""},
        {1003, "", ""},
        {1004, "VL3.Report.Export", ""},
        {1002, "", "Invalid version in stream"},
        {0, "VL3.Stat.Export", "Wrong header in start of stream"},
        {1002, "VL3.Stat.Export", "Wrong header in start of stream"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + " " + c.header);
        wxSerialize in(written.getBytes(), c.version, c.header);
        EXPECT_EQ(in.IsOk(), std::string(c.error).empty());
        EXPECT_TRUE(in.GetErrorMessage().StartsWith(c.error)) << in.GetErrorMessage();
        int value = 5;
        EXPECT_FALSE(in.IsOk() && in.ReadInt(value));
    }
}

TEST(Serialize, ExtendedNumbersMatchTheHardwareFormat)
{
#if defined(__x86_64__) || defined(__i386__)
    // The x87 long double is the same 80-bit format, stored little-endian.
    std::mt19937_64 random(42);
    std::vector<double> values = {1.0, -1.0, 0.5, 3.0, 1e300, -1e-300, 4.9406564584124654e-324,
                                  2.2250738585072014e-308, std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::infinity(), -0.0, 123456.789};
    // Random bit patterns reach signs and exponents that a list would miss, and the fixed seed
    // gives the same values in each run. NaNs are left out because their bits need not survive the
    // conversion to long double, and the test compares bits.
    for (int i = 0; i < 20000; ++i) {
        uint64_t bits = random();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (!std::isnan(d))
            values.push_back(d);
    }
    for (double d : values) {
        long double wide = d;
        unsigned char le[sizeof(long double)] = {};
        std::memcpy(le, &wide, sizeof wide);
        unsigned char expected[10];
        // Sign and exponent sit in the two highest bytes and the mantissa in the eight below, so
        // going from le[9] down to le[0] gives the stored order, high byte first.
        expected[0] = le[9];
        expected[1] = le[8];
        for (int i = 0; i < 8; ++i)
            expected[2 + i] = le[7 - i];
        unsigned char got[10];
        wxSerialize::encodeExtended(d, got);
        ASSERT_EQ(hex(std::string(reinterpret_cast<char*>(got), 10)),
                  hex(std::string(reinterpret_cast<char*>(expected), 10)))
            << d;
        double back = wxSerialize::decodeExtended(got);
        // Compares with memcmp rather than ==, since -0.0 == 0.0 would hide a lost sign.
        ASSERT_EQ(std::memcmp(&back, &d, sizeof d), 0) << d;
    }
#else
    GTEST_SKIP() << "no 80-bit long double on this machine to compare with";
#endif
    unsigned char nan[10];
    wxSerialize::encodeExtended(std::numeric_limits<double>::quiet_NaN(), nan);
    EXPECT_TRUE(std::isnan(wxSerialize::decodeExtended(nan)));
}

TEST(Serialize, NewerReaderGetsDefaultsForFieldsAnOlderWriterLeftOut)
{
    wxSerialize out(1);
    out.EnterObject();
    out << 7 << wxString("name");
    out.LeaveObject();
    out << wxString("after");

    wxSerialize in(out.getBytes(), 1);
    in.EnterObject();
    int number = 0;
    wxString name;
    // flag, extra and count start with values other than the defaults, so the checks at the end
    // show that the reader overwrites them for missing fields.
    bool flag = true;
    wxString extra = "x";
    int count = 9;
    in >> number >> name;
    // The next item is the end of the object, so the read stops in front of it: it returns false
    // and stores the default without an error, and the end marker stays there for LeaveObject.
    EXPECT_FALSE(in.ReadBool(flag));
    EXPECT_FALSE(in.ReadString(extra));
    // A list the writer did not know: its count reads as 0 and its element
    // object is not entered.
    in >> count;
    EXPECT_FALSE(in.EnterObject());
    // EnterObject returned false but still counts as a level. This call closes that level without
    // moving in the stream, and the next one takes the real end marker; with one call fewer,
    // "after" would be read as a missing field.
    EXPECT_TRUE(in.LeaveObject());
    EXPECT_TRUE(in.LeaveObject());
    wxString after;
    in >> after;
    EXPECT_TRUE(in.IsOk()) << in.GetErrorMessage();
    EXPECT_EQ(number, 7);
    EXPECT_EQ(name, "name");
    EXPECT_FALSE(flag);
    EXPECT_EQ(extra, "");
    EXPECT_EQ(count, 0);
    EXPECT_EQ(after, "after");
    EXPECT_FALSE(in.HasDataLoss());
}

TEST(Serialize, OlderReaderSkipsWhatANewerWriterAdded)
{
    wxSerialize out(1);
    out.EnterObject();
    out << 7;
    out << wxString("added") << true;
    out.EnterObject(); // a nested object the reader does not know
    out << 1;
    out.EnterObject();
    out.WriteDouble(2.5);
    out.LeaveObject();
    out.LeaveObject();
    out.LeaveObject();
    out << 8;
    out.EnterObject();
    out << wxString("skipped before the object");
    out.EnterObject();
    out << 9;
    out.LeaveObject();
    out.LeaveObject();

    wxSerialize in(out.getBytes(), 1);
    int first = 0, second = 0, third = 0;
    in.EnterObject();
    in >> first;
    // Still unread in this object are a text, a bool and an object with another one inside.
    // LeaveObject has to follow the nested markers to find the matching end; stopping at the first
    // 3E would leave the reader inside the added data, and second would not be 8.
    EXPECT_TRUE(in.LeaveObject());
    in >> second;
    in.EnterObject();
    // EnterObject skips data up to the next object start.
    EXPECT_TRUE(in.EnterObject());
    in >> third;
    in.LeaveObject();
    in.LeaveObject();
    EXPECT_TRUE(in.IsOk()) << in.GetErrorMessage();
    // Skipping is no error, so IsOk stays true; HasDataLoss is the separate sign that stored data
    // was passed over.
    EXPECT_TRUE(in.HasDataLoss());
    EXPECT_EQ(first, 7);
    EXPECT_EQ(second, 8);
    EXPECT_EQ(third, 9);
    EXPECT_EQ(in.bytesLeft(), 0u);
}

TEST(Serialize, ErrorsStopTheStreamAndKeepTheirText)
{
    // Counts and lengths are compared with the bytes that are left, so a record length of 256 with
    // one byte behind it is refused. The int of size 9 does have nine bytes after it, so it fails
    // for its size and not for the end of the stream. Size 8 is allowed, but 00 00 00 01 00 00 00
    // 00 is 4294967296 and does not fit an int.
    struct
    {
        const char* name;
        const char* bytes; // after the stream start
        std::function<void(wxSerialize&)> read;
        const char* error;
    } cases[] = {
        {"wrong tag", "73 00 00 00 00", [](wxSerialize& a) { int v; a.ReadInt(v); },
         "Expected chunk item of type 'i' but got type 's'"},
        {"unknown tag", "5A 00", [](wxSerialize& a) { int v; a.ReadInt(v); }, "Unknown chunk item type 'Z'"},
        {"unknown tag while skipping", "3C 5A 3E", [](wxSerialize& a) { a.EnterObject(); a.LeaveObject(); },
         "Unknown chunk item type 'Z'"},
        {"level below zero", "3E", [](wxSerialize& a) { int v; a.ReadInt(v); a.LeaveObject(); }, "Object level below zero"},
        {"end inside a value", "69 04 00 00", [](wxSerialize& a) { int v; a.ReadInt(v); }, "Unexpected end of stream"},
        {"end at a value", "", [](wxSerialize& a) { bool v; a.ReadBool(v); }, "Unexpected end of stream"},
        {"end inside an object", "3C 69 04 00 00 00 01", [](wxSerialize& a) { a.EnterObject(); a.LeaveObject(); },
         "Unexpected end of stream"},
        {"text longer than the stream", "73 7F FF FF FF 00 41", [](wxSerialize& a) { wxString v; a.ReadString(v); },
         "Text length larger than the rest of the stream"},
        {"array longer than the stream", "61 FF FF FF FF 00 00 00 00", [](wxSerialize& a) { Array<wxString> v; a.ReadArrayString(v); },
         "Count larger than the rest of the stream"},
        {"record longer than the stream", "72 00 00 01 00 01", [](wxSerialize& a) { std::string v; a.ReadRecord(v); },
         "Record length larger than the rest of the stream"},
        {"int of size 9", "69 09 00 00 00 00 00 00 00 00 00", [](wxSerialize& a) { int v; a.ReadInt(v); }, "Invalid int size 9"},
        {"int beyond 32 bits", "69 08 00 00 00 01 00 00 00 00", [](wxSerialize& a) { int v; a.ReadInt(v); }, "Int value out of range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wxSerialize in(s_start + unhex(c.bytes), 0);
        c.read(in);
        EXPECT_FALSE(in.IsOk());
        EXPECT_TRUE(in.GetErrorMessage().StartsWith(c.error)) << in.GetErrorMessage();
        // Every later read fails and keeps the first error.
        wxString first = in.GetErrorMessage();
        int value = 3;
        EXPECT_FALSE(in.ReadInt(value));
        EXPECT_EQ(value, 0);
        EXPECT_FALSE(in.EnterObject());
        EXPECT_EQ(in.GetErrorMessage(), first);
    }

    // The writer keeps the same rule: leaving an object that was never entered puts it into the
    // failed state, and a later write is refused without adding bytes.
    wxSerialize out(1);
    EXPECT_FALSE(out.LeaveObject());
    EXPECT_EQ(out.GetErrorMessage(), "Object level below zero");
    size_t length = out.getBytes().size();
    EXPECT_FALSE(out.WriteInt(1));
    EXPECT_EQ(out.getBytes().size(), length);
}

TEST(Serialize, SmallIntsOfOtherSizesAreRead)
{
    // Ints stored in 1, 2 or 8 bytes are widened with their sign: FF is -1, not 255, and 80 00 is
    // -32768. The 8-byte row is the lowest int, written as -2147483647 - 1 because 2147483648
    // alone does not fit an int literal.
    struct
    {
        const char* bytes;
        int value;
    } cases[] = {{"69 01 FF", -1}, {"69 02 80 00", -32768}, {"69 08 FF FF FF FF 80 00 00 00", -2147483647 - 1},
                 {"69 01 7F", 127}};
    for (const auto& c : cases) {
        wxSerialize in(s_start + unhex(c.bytes), 0);
        int value = 0;
        EXPECT_TRUE(in.ReadInt(value)) << c.bytes;
        EXPECT_EQ(value, c.value) << c.bytes;
    }
}

namespace {

// A small stream with every kind of value inside nested objects, and a
// reader of its layout that returns whether the stream stayed whole.
std::string sampleStream()
{
    wxSerialize out(1003);
    out.EnterObject();
    // This count drives the loop in readSample, so it must match the number of objects written
    // after it.
    out << 2;
    for (int i = 0; i < 2; ++i) {
        out.EnterObject();
        out << wxString("Holdem Cash") << wxString::Format("col%d", i) << true << i;
        out.WriteDouble(i + 0.25);
        Array<wxString> texts;
        texts.append("x");
        out.WriteArrayString(texts);
        out.WriteRecord("rec");
        out.WriteDateTime(wxDateTime(1, wxDateTime::Jan, 2020));
        out.WriteUint64(i);
        out.WriteIntInt(i, -i);
        out.EnterObject();
        out << wxString("nested");
        out.LeaveObject();
        out.LeaveObject();
    }
    out.LeaveObject();
    return out.getBytes();
}

bool readSample(const std::string& bytes)
{
    wxSerialize in(bytes, 1003);
    in.EnterObject();
    int count = 0;
    in >> count;
    // A damaged count may be huge, for example 7F FF FF FF. The limit of 10 and the IsOk test end
    // the loop early, so such a count cannot make the test run for long.
    for (int i = 0; i < count && i < 10 && in.IsOk(); ++i) {
        in.EnterObject();
        wxString section, name;
        bool flag;
        int number;
        double d;
        Array<wxString> texts;
        std::string record;
        wxDateTime when;
        uint64_t big;
        int a, b;
        in >> section >> name >> flag >> number;
        in.ReadDouble(d);
        in.ReadArrayString(texts);
        in.ReadRecord(record);
        in.ReadDateTime(when);
        in.ReadUint64(big);
        in.ReadIntInt(a, b);
        in.EnterObject();
        in >> name;
        in.LeaveObject();
        in.LeaveObject();
    }
    // Needed to notice the last missing byte: with just the final end marker cut off, each value
    // still reads well and this call is the one that fails.
    in.LeaveObject();
    return in.IsOk();
}

} // namespace

TEST(Serialize, CutOrDamagedStreamsFailWithoutCrashing)
{
    const std::string whole = sampleStream();
    ASSERT_TRUE(readSample(whole));
    for (size_t cut = 0; cut < whole.size(); ++cut)
        EXPECT_FALSE(readSample(whole.substr(0, cut))) << "cut at " << cut;
    // Each byte replaced by values that hit tags, sizes and counts; the
    // reader must end (well or with an error), never crash or hang.
    const unsigned char replacements[] = {0x00, 0xFF, 0x7F, 0x80, '<', '>', 'i', 's', 'a', 'r'};
    for (size_t at = 0; at < whole.size(); ++at)
        for (unsigned char r : replacements) {
            std::string damaged = whole;
            damaged[at] = static_cast<char>(r);
            // The result is ignored because a changed byte can still give a whole stream, such as
            // another letter inside a text.
            readSample(damaged);
        }
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        // Keeps the empty header (4 bytes) and the version 1003 (4 bytes), so the random bytes
        // reach the value reader and are not refused at the start.
        std::string noise = whole.substr(0, 8);
        int length = random() % 64;
        for (int i = 0; i < length; ++i)
            noise += static_cast<char>(random());
        readSample(noise);
    }
}
