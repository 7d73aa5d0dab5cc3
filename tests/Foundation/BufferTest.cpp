/*
 * Checks Buffer, a shared handle on a block of bytes: clipping at its ends, sharing and separation
 * of copies, appending and conversion to text. Equality compares blocks and not contents, so the
 * tests use == and != to see whether two handles share, and compare the contents through a string.
 */
#include "TestSupport.h"

#include "Foundation/Buffer.h"

#include <cstring>

namespace {

Buffer tenBytes()
{
    Buffer b(10, "0123456789");
    return b;
}

std::string bytes(const Buffer& b)
{
    // The explicit size keeps zero bytes in the string.
    return b.isEmpty() ? std::string() : std::string(reinterpret_cast<const char*>(b.getData()), b.getSize());
}

} // namespace

TEST(Buffer, SubBufferClipsToTheBytes)
{
    struct Case
    {
        int start, length;
        const char* expected; // null: Buffer::null
    };
    const Case cases[] = {
        {-5, 3, "012"}, {8, 10, "89"}, {0, 10, "0123456789"}, {10, 1, nullptr}, {2, -1, nullptr}, {3, 0, nullptr},
    };
    Buffer b = tenBytes();
    for (const Case& c : cases) {
        Buffer sub = b.subBuffer(c.start, c.length);
        if (c.expected) {
            EXPECT_EQ(bytes(sub), c.expected) << c.start << "," << c.length;
            // Holds for 0,10 as well: even the full range is a block of its own.
            EXPECT_NE(sub, b);
        } else {
            EXPECT_EQ(sub, Buffer::null) << c.start << "," << c.length;
        }
    }
    EXPECT_EQ(Buffer().subBuffer(0, 1), Buffer::null);
}

TEST(Buffer, ReadAndWriteClipWithoutGrowing)
{
    Buffer b = tenBytes();
    // Only two of the six bytes fit from offset 8; the result is the number written.
    EXPECT_EQ(b.writeData("abcdef", 6, 8), 2);
    EXPECT_EQ(bytes(b), "01234567ab");
    char out[8] = {};
    EXPECT_EQ(b.readData(out, 8, 7), 3);
    EXPECT_EQ(std::string(out, 3), "7ab");
    EXPECT_EQ(b.writeData(nullptr, 3, 0), 0);
    EXPECT_EQ(Buffer().readData(out, 3, 0), 0);
    EXPECT_EQ(b.getSize(), 10);
}

TEST(Buffer, CopiesShareBytesAndCompareByBlock)
{
    Buffer a = tenBytes();
    Buffer shared = a;
    EXPECT_TRUE(shared == a);
    shared.writeData("X", 1, 0);
    EXPECT_EQ(bytes(a)[0], 'X');

    Buffer deep = a.copy();
    EXPECT_TRUE(deep != a);
    EXPECT_EQ(bytes(deep), bytes(a));

    a.resize(20); // a moves alone, keeping its bytes
    EXPECT_EQ(a.getSize(), 20);
    EXPECT_EQ(bytes(a).substr(0, 10), "X123456789");
    EXPECT_EQ(shared.getSize(), 10);

    a.setSize(4); // fresh bytes, old contents gone
    EXPECT_EQ(a.getSize(), 4);
    EXPECT_EQ(shared.getSize(), 10);
}

TEST(Buffer, AppendIncludingItself)
{
    Buffer a(3, "abc");
    Buffer alias = a;
    a += Buffer();
    EXPECT_TRUE(alias == a);
    // Source and target are the same block. The three old bytes are doubled in a new block, which
    // leaves alias at "abc".
    a.append(a);
    EXPECT_EQ(bytes(a), "abcabc");
    EXPECT_EQ(bytes(alias), "abc");
    Buffer sum = alias + Buffer(2, "de");
    EXPECT_EQ(bytes(sum), "abcde");
    EXPECT_EQ(bytes(alias), "abc");
}

TEST(Buffer, ToStringStopsAtZeroWhenAsked)
{
    Buffer b(4, "ab\0c");
    EXPECT_EQ(b.toString(true), "ab");
    wxString all = b.toString(false);
    ASSERT_EQ(all.length(), 4u);
    EXPECT_EQ(all[2], wxUniChar(0));
    EXPECT_EQ(all[3], 'c');
    EXPECT_EQ(Buffer().toString(false), "");

    wxString accented = wxString::FromUTF8("Jos\xC3\xA9");
    Buffer text(accented);
    EXPECT_EQ(text.getSize(), 5);
    EXPECT_EQ(text.toString(true), accented);
    // E9 followed by "t" is not valid UTF-8, so the bytes are read as Latin-1, where E9 is the
    // accented e.
    Buffer latin(2, "\xE9t");
    EXPECT_EQ(latin.toString(false), wxString::FromUTF8("\xC3\xA9t"));
}
