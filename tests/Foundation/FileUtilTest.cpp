#include "TestSupport.h"
#include "ArrayText.h"

#include "Foundation/FileUtil.h"

#include <wx/filename.h>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string bufferBytes(const Buffer& b)
{
    return std::string((const char*)b.getData(), (size_t)b.getSize());
}

Buffer bytesBuffer(const std::string& s)
{
    return Buffer((int)s.size(), s.data());
}

} // namespace

TEST(FileUtil, ReadFromOpenFileClipsToWhatRemains)
{
    vltest::TempDir dir;
    std::string content;
    for (int i = 0; i < 100; ++i)
        content += (char)('0' + i % 10);
    content[96] = '\xE9'; // a byte above 0x7F stays one character
    vltest::writeFile(dir.file("f.bin"), content);

    wxFile file(dir.file("f.bin"));
    file.Seek(95);
    wxString text = wxReadFile(file, 10);
    ASSERT_EQ(text.length(), 5u);
    EXPECT_EQ(text[1].GetValue(), 0xE9u);
    EXPECT_EQ(wxReadFile(file, 10), "");

    wxFFile ffile(dir.file("f.bin"), "rb");
    EXPECT_EQ(wxReadFile(ffile, 3), "012");
    EXPECT_EQ(wxReadFile(ffile, 0).length(), 97u);
    EXPECT_EQ(wxReadFile(ffile, 0), "");

    wxFile again(dir.file("f.bin"));
    again.Seek(90);
    wxMemoryBuffer mb = wxReadFileMB(again, 0);
    EXPECT_EQ(mb.GetDataLen(), 10u);
    EXPECT_EQ(wxReadFileMB(dir.file("f.bin"), 4).GetDataLen(), 4u);
    EXPECT_EQ(wxReadFileMB(dir.file("missing"), 0).GetDataLen(), 0u);
}

TEST(FileUtil, ReadByPathDecodesText)
{
    vltest::TempDir dir;
    struct Case { const char* name; std::string bytes; wxString expected; };
    const Case cases[] = {
        {"utf8.txt", "caf\xC3\xA9 \xE2\x82\xAC", wxString::FromUTF8("caf\xC3\xA9 \xE2\x82\xAC")},
        {"bom.txt", "\xEF\xBB\xBFnaf", "naf"},
        {"cp1252.txt", "caf\xE9 \x80", wxString::FromUTF8("caf\xC3\xA9 \xE2\x82\xAC")},
        {"utf16.txt", std::string("\xFF\xFEh\0i\0", 6), "hi"},
        {"empty.txt", "", ""},
    };
    for (const Case& c : cases) {
        vltest::writeFile(dir.file(c.name), c.bytes);
        EXPECT_EQ(wxReadFile(dir.file(c.name), 0), c.expected) << c.name;
        // The same text as UTF-8, whichever way it was read.
        EXPECT_EQ(vlxReadFileUtf8(dir.file(c.name)), c.expected.utf8_string()) << c.name;
    }
    EXPECT_EQ(wxReadFile(dir.file("utf8.txt"), 3), "caf");
    EXPECT_EQ(wxReadFile(dir.file("missing.txt"), 0), "");
    EXPECT_EQ(wxReadFile(dir.path(), 0), "");
    EXPECT_EQ(vlxReadFileUtf8(dir.file("missing.txt")), "");
    EXPECT_EQ(vlxReadFileUtf8(dir.path()), "");
}

// Every byte comes back from its text (the undefined five too); a character
// the code page lacks is "?".
TEST(FileUtil, Windows1252BothWays)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(all, vlxToWindows1252(vlxFromWindows1252(all.data(), all.size())));
    EXPECT_EQ("\x80 caf\xE9 ? ?", vlxToWindows1252(wxString::FromUTF8("\xE2\x82\xAC caf\xC3\xA9 \xE4\xB8\xAD \xC2\x85")));
}

TEST(FileUtil, ScrambledTwins)
{
    vltest::TempDir dir;
    const wxString plain = wxString::FromUTF8("<query name=\"caf\xC3\xA9\"/>");
    vltest::writeFile(dir.file("a.xml"), "<plain/>");
    vltest::writeFile(dir.file("a.xml.vle"), std::string(wxEncrypt(plain).utf8_str()));
    EXPECT_EQ(wxReadFile(dir.file("a.xml"), 0), plain);
    EXPECT_EQ(wxReadFile(dir.file("a.xml"), 100), plain);
    EXPECT_EQ(wxReadFile(dir.file("a.xml.vle"), 0), plain);
    EXPECT_EQ(vlxReadFileUtf8(dir.file("a.xml")), plain.utf8_string());
    EXPECT_EQ(vlxReadFileUtf8(dir.file("a.xml.vle")), plain.utf8_string());
    EXPECT_NE(wxReadFile(dir.file("a.xml.vle"), 100), plain);

    vltest::writeFile(dir.file("b.xml"), "<plain/>");
    EXPECT_EQ(wxReadFile(dir.file("b.xml"), 0), "<plain/>");
}

TEST(FileUtil, ScrambleRoundTrips)
{
    const wxString texts[] = {"", "a", "hello world", wxString::FromUTF8("\xE2\x82\xAC 12,50 caf\xC3\xA9"),
                              wxString("\x7F\x7E\x7D"), wxString::FromUTF8("\xC3\xBF\xC3\xBE")};
    for (const wxString& t : texts) {
        const wxString scrambled = wxEncrypt(t);
        EXPECT_EQ(scrambled.length(), 3 + std::string(t.utf8_str()).size());
        EXPECT_EQ(wxDecrypt(scrambled), t);
        if (t.length() > 2) {
            EXPECT_NE(scrambled.Mid(3), t);
        }
    }
    EXPECT_EQ(wxDecrypt("ab"), "");
    EXPECT_EQ(wxDecrypt(""), "");
}

TEST(FileUtil, Base64)
{
    struct Case { std::string bytes; const char* encoded; };
    const Case cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
        {"abcd", "YWJjZA=="}, {std::string("\x00\xFF\xFE", 3), "AP/+"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wxBase64Encode(bytesBuffer(c.bytes)), c.encoded);
        EXPECT_EQ(bufferBytes(wxBase64Decode(c.encoded)), c.bytes);
        std::string strict = "left over";
        EXPECT_TRUE(vlxDecodeBase64Whole(c.encoded, strict)) << c.encoded;
        EXPECT_EQ(strict, c.bytes) << c.encoded;
    }
}

// The lenient reading takes whatever it is given; the strict one refuses
// text that does not decode whole, and agrees with the lenient one on the
// rest.
TEST(FileUtil, Base64LenientAndStrict)
{
    struct
    {
        const char* text;
        std::string lenient;
        const char* strict; // null: refused
    } cases[] = {
        {"YWJj\r\nZA==", "abcd", "abcd"},
        {"YWJj\r\nZA==\r\n \t", std::string("abcd\xFF\xF0\0", 7), "abcd"},
        {"QQ", std::string("A\0\0", 3), nullptr},
        // Unknown characters count as 63 ("/").
        {"*///", "\xFF\xFF\xFF", nullptr},
        {"Zm8=Zm8=", "fofo", nullptr},
        {"Zg=A", "f\xC0", nullptr},
        {"Z===", "g", nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bufferBytes(wxBase64Decode(c.text)), c.lenient) << c.text;
        std::string strict;
        EXPECT_EQ(vlxDecodeBase64Whole(c.text, strict), c.strict != nullptr) << c.text;
        if (c.strict) {
            EXPECT_EQ(strict, c.strict) << c.text;
        }
    }
}

TEST(FileUtil, XorWithRepeatingKey)
{
    const std::string data = "password \xE9";
    Buffer once = wxEncryptXOR(bytesBuffer(data), "k");
    std::string expected = data;
    for (char& ch : expected)
        ch ^= 'k';
    EXPECT_EQ(bufferBytes(once), expected);
    EXPECT_EQ(bufferBytes(wxDecryptXOR(once, "k")), data);

    Buffer twoKey = wxEncryptXOR(bytesBuffer("abc"), "AB");
    const std::string expectedTwo = {'a' ^ 'A', 'b' ^ 'B', 'c' ^ 'A'};
    EXPECT_EQ(bufferBytes(twoKey), expectedTwo);
    EXPECT_EQ(wxEncryptXOR(bytesBuffer("abc"), "").getSize(), 0);
    EXPECT_EQ(wxEncryptXOR(Buffer(), "key").getSize(), 0);
}

TEST(FileUtil, FolderListings)
{
    vltest::TempDir dir;
    const std::string a = dir.file("A");
    mkdir(a.c_str(), 0755);
    mkdir((a + "/B").c_str(), 0755);
    mkdir((a + "/B/C").c_str(), 0755);
    vltest::writeFile(a + "/f.txt", "");
    vltest::writeFile(a + "/.hidden.txt", "");
    vltest::writeFile(a + "/skip.dat", "");
    vltest::writeFile(a + "/B/g.txt", "");
    vltest::writeFile(a + "/B/C/h.txt", "");
    // A link back to a parent folder must not make the listing endless.
    ASSERT_EQ(symlink(a.c_str(), (a + "/B/loop").c_str()), 0);

    auto files = toVector(wxDirFiles(a, "*.txt"));
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<wxString>{a + "/.hidden.txt", a + "/f.txt"}));
    EXPECT_EQ(toVector(wxDirFiles(a + "/", "f*")), std::vector<wxString>{a + "/f.txt"});
    EXPECT_EQ(wxDirFiles(dir.file("none"), "*").getSize(), 0);

    auto recursive = toVector(wxDirFilesRecursive(a, "*.txt"));
    ASSERT_EQ(recursive.size(), 4u);
    auto pos = [&](const wxString& p) { return std::find(recursive.begin(), recursive.end(), p) - recursive.begin(); };
    EXPECT_LT(pos(a + "/f.txt"), pos(a + "/B/g.txt"));
    EXPECT_LT(pos(a + "/B/g.txt"), pos(a + "/B/C/h.txt"));
    EXPECT_EQ(pos(a + "/.hidden.txt") < 2, true);

    auto dirs = toVector(wxDirDirectoriesRecursive(a, "C"));
    EXPECT_EQ(dirs, std::vector<wxString>{a + "/B/C"});
}

// Only regular files open, and nothing waits: a named pipe without a writer
// is refused at once.
TEST(FileUtil, OpenRegularFileRefusesWhatIsNotOne)
{
    vltest::TempDir dir;
    vltest::writeFile(dir.file("a.txt"), "hand");
    ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(dir.file("folder").c_str(), 0700), 0);
    struct Case
    {
        std::string path;
        const char* reason; // nullptr: opens
    } cases[] = {
        {dir.file("a.txt"), nullptr},
        {dir.file("pipe"), "not a regular file"},
        {dir.file("folder"), "not a regular file"},
        {dir.file("missing"), "No such file or directory"},
    };
    for (const Case& c : cases) {
        wxFFile file;
        wxString reason;
        bool opened = vlxOpenRegularFile(wxString::FromUTF8(c.path), file, reason);
        EXPECT_EQ(opened, c.reason == nullptr) << c.path;
        if (opened)
            EXPECT_EQ(wxReadFile(file, 0), "hand");
        else
            EXPECT_EQ(reason, c.reason) << c.path;
    }
}

TEST(FileUtil, RecursiveListingNamesFoldersItCannotRead)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every folder";
    vltest::TempDir dir;
    ASSERT_EQ(mkdir(dir.file("open").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(dir.file("closed").c_str(), 0700), 0);
    vltest::writeFile(dir.file("open/a.txt"), "a");
    vltest::writeFile(dir.file("closed/b.txt"), "b");
    ASSERT_EQ(chmod(dir.file("closed").c_str(), 0), 0);
    Array<wxString> unreadable;
    Array<wxString> files = wxDirFilesRecursive(wxString::FromUTF8(dir.path()), "", unreadable);
    chmod(dir.file("closed").c_str(), 0700);
    ASSERT_EQ(files.getSize(), 1);
    EXPECT_EQ(files.access(0), wxString::FromUTF8(dir.file("open/a.txt")));
    ASSERT_EQ(unreadable.getSize(), 1);
    EXPECT_EQ(unreadable.access(0), wxString::FromUTF8(dir.file("closed")) + " (Permission denied)");
}

TEST(FileUtil, MkPathCreatesMissingParents)
{
    vltest::TempDir dir;
    const std::string a = dir.file("a");
    mkdir(a.c_str(), 0755);
    EXPECT_TRUE(wxMkPath(a + "/b/c"));
    EXPECT_TRUE(wxDirExists(a + "/b/c"));
    EXPECT_TRUE(wxMkPath(a + "/b/c/"));

    // A file in the way: nothing can be created, and the answer is still true.
    vltest::writeFile(a + "/file", "");
    EXPECT_TRUE(wxMkPath(a + "/file/x"));
    EXPECT_FALSE(wxDirExists(a + "/file/x"));
}
