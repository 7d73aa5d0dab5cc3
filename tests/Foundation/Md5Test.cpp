/*
 * Compares MD5 digests from the text, byte, Buffer and step-by-step interfaces with known values
 * and with each other. Inputs around the 64-byte block size get the closest look, because padding
 * changes there.
 */
#include "TestSupport.h"

#include "Foundation/Md5.h"
#include "Foundation/Buffer.h"

#include <string>

// The last two inputs have 62 and 80 characters, so with padding each takes two blocks; the others
// fit in one.
TEST(Md5, Rfc1321TestSuite)
{
    const char* cases[][2] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (auto& c : cases)
        EXPECT_EQ(Md5::generateChecksum(wxString(c[0])), c[1]) << c[0];
}

TEST(Md5, TextIsHashedAsUtf8)
{
    // MD5 of the UTF-8 bytes C3 A9.
    EXPECT_EQ(Md5::generateChecksum(wxString::FromUTF8("\xC3\xA9")),
              Md5::generateChecksum("\xC3\xA9", 2));
}

TEST(Md5, PiecewiseUpdateMatchesOneShot)
{
    // Padding takes at least nine bytes, one marker and eight for the length. So 55 is the longest
    // input that fits in one 64-byte block, and 56 already needs a second; the other sizes sit on
    // or beside further block edges or span many blocks.
    for (int size : {55, 56, 63, 64, 65, 127, 128, 1000}) {
        std::string data;
        for (int i = 0; i < size; ++i)
            data += (char)('a' + i % 26);
        unsigned char oneShot[16], pieces[16];
        md5((const unsigned char*)data.data(), size, oneShot);

        md5_context ctx;
        md5_starts(&ctx);
        for (int i = 0; i < size; ++i)
            md5_update(&ctx, (const unsigned char*)data.data() + i, 1);
        // An update with no bytes must leave the state as it is.
        md5_update(&ctx, (const unsigned char*)"", 0);
        md5_finish(&ctx, pieces);
        EXPECT_EQ(0, memcmp(oneShot, pieces, 16)) << size;
    }
    // A known digest of a 64-byte input pins the block boundary.
    EXPECT_EQ(Md5::generateChecksum(std::string(64, 'a').data(), 64), "014842d480b571495a4a0363793f7367");
}

TEST(Md5, BufferAndTextAgree)
{
    const char bytes[] = {'a', 'b', 'c'};
    EXPECT_EQ(Md5::generateChecksum(Buffer(3, bytes)), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Md5::generateChecksum(Buffer()), "d41d8cd98f00b204e9800998ecf8427e");
}
