// The backup archive without a server: the table of contents as written and
// read back, entries in segments, extraction, sizes, the check a backup makes
// before it keeps its archive, tar entries, and the small text rules.
#include "TestSupport.h"

#include "Backup/BackupArchive.h"
#include "Backup/BackupRun.h"
#include "Backup/BackupTables.h"
#include "Backup/BackupToc.h"
#include "Database/ConnectionValue.h"
#include "Database/PostgresConnection.h"

#include <wx/tarstrm.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using namespace BackupArchive;

namespace {

// Builds test bytes from a fixed recurrence, so the same size and seed give the same string on
// each run. A test can therefore compare a file with the string it came from, and different seeds
// keep the entries of one archive apart.
std::string bytesOf(size_t size, char seed)
{
    std::string out(size, '\0');
    // The cast to unsigned char keeps a seed above 127 from being sign-extended where char is
    // signed, which would give another sequence on another platform.
    unsigned state = static_cast<unsigned char>(seed);
    for (char& c : out) {
        // Unsigned arithmetic wraps by definition, so the overflow here is harmless. The byte is
        // taken from bit 16 upward because the low bits of such a generator repeat after a short
        // period, and a repeating pattern would compress well and hide misplaced blocks.
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 16);
    }
    return out;
}

// An archive of the named entries with the given bytes, written by our writer.
void writeArchive(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries,
                  long long segmentBytes = kSegmentBytes)
{
    // Source files live in their own folder, not beside the archive, so a caller that looks at its
    // folder finds nothing of them. Declared before the writer, the folder is removed after the
    // writer is gone.
    vltest::TempDir sources;
    Writer writer;
    // The segment size is set before the archive is opened, so it holds from the first entry on.
    // Tests pass a small one to see splitting without writing huge files.
    writer.setSegmentBytes(segmentBytes);
    wxString error;
    // ASSERT macros return from the function they stand in, which is why this helper is void and
    // hands nothing back. A failure ends the helper, not the calling test.
    ASSERT_TRUE(writer.open(wxString::FromUTF8(path), error)) << error;
    int n = 0;
    for (const auto& [name, bytes] : entries) {
        // Sources are called f0, f1 and so on, since an entry name may hold a folder such as
        // "Databases/". The entry name is handed to addFile separately and does not depend on the
        // source's name.
        std::string source = sources.file("f" + std::to_string(n++));
        vltest::writeFile(source, bytes);
        ASSERT_TRUE(writer.addFile(wxString::FromUTF8(source), wxString::FromUTF8(name), error)) << error;
    }
    // Closing is checked too: a zip ends with its directory of entries, and a reader needs that
    // directory to find them.
    ASSERT_TRUE(writer.close(error)) << error;
}

// Entry name -> uncompressed size, read by the toolkit's zip reader.
std::map<std::string, long long> listing(const std::string& path)
{
    // The map sorts by name and keeps one size per name, so comparisons with it say nothing about
    // the order of the entries in the archive.
    std::map<std::string, long long> out;
    wxFFileInputStream file(wxString::FromUTF8(path));
    wxZipInputStream zip(file);
    // GetNextEntry hands over ownership of the entry and returns null at the end, hence the delete
    // at the foot of the loop.
    while (wxZipEntry* entry = zip.GetNextEntry()) {
        // Asking for the Unix form keeps the forward slashes of names such as
        // "Databases/DB0.backup" on whatever platform the test runs.
        out[entry->GetName(wxPATH_UNIX).utf8_string()] = entry->GetSize();
        delete entry;
    }
    return out;
}

// Wraps the body in the opening and closing lines of a plain pg_dump script. The closing part
// after the body is 45 bytes long, and the "cut dump" case of the verify test counts on that
// number, so a change here must be carried there.
std::string dump(const std::string& body)
{
    return "--\n-- PostgreSQL database dump\n--\n" + body + "\n--\n-- PostgreSQL database dump complete\n--\n\n";
}

// Wraps database elements in a version 1.04 table. It writes no File elements, so an archive made
// with it can hold files the table does not name.
std::string toc(const std::string& databases)
{
    return "<VL3Backup Version=\"1.04\" VL3Version=\"3, 15, 0, 0\" Platform=\"LINUX\" PostgresVersion=\"15.1\">\n" +
           databases + "</VL3Backup>";
}

// Just the two fields the archive checks need: FileName leads to the dump entry, and LocalName is
// a filler. User, server and port are left out, which the reader accepts.
std::string dbElement(const std::string& fileName)
{
    return "\t<Database>\n\t\t<FileName>" + fileName + "</FileName>\n\t\t<LocalName>x</LocalName>\n\t</Database>\n";
}

} // namespace

// The whole text is compared first, tabs and line ends included, because it is a file format. Then
// names with markup characters, quotes, blanks and non-ASCII letters go through writing and
// reading, which must be exact inverses.
TEST(BackupToc, TheTableIsWrittenLineByLineAndReadsBackEveryNameUnchanged)
{
    BackupToc::Database db;
    db.fileName = "Databases/DB0.backup";
    db.localName = "Cash 2014";
    db.name = "cash2014";
    db.user = "postgres";
    // Set so that the test can show it being dropped: the Password element appears in the expected
    // text below, but empty.
    db.password = "never-written";
    db.server = "localhost";
    db.port = 5432;
    // The table is joined from parts in a fixed order: opening line, databases, files, closing
    // tag. A File element closes on the same line as its Name, and no newline follows the closing
    // tag.
    const wxString text = BackupToc::openingLine("15.1") +
                          BackupToc::databaseElement(db) + BackupToc::fileElement("Optional/Buddies.cfg") +
                          BackupToc::closingTag();
    EXPECT_EQ("<VL3Backup Version=\"1.04\" VL3Version=\"3, 15, 0, 0\" Platform=\"LINUX\" PostgresVersion=\"15.1\">\n"
              "\t<Database>\n"
              "\t\t<FileName>Databases/DB0.backup</FileName>\n"
              "\t\t<LocalName>Cash 2014</LocalName>\n"
              "\t\t<Name>cash2014</Name>\n"
              "\t\t<User>postgres</User>\n"
              "\t\t<Password></Password>\n"
              "\t\t<Server>localhost</Server>\n"
              "\t\t<Port>5432</Port>\n"
              "\t</Database>\n"
              "\t<File>\n"
              "\t\t<Name>Optional/Buddies.cfg</Name>\t</File>\n"
              "</VL3Backup>",
              text.utf8_string());

    // Names a user may give: each comes back as it was, and the table stays
    // readable.
    for (const char* name : {"a&b", "x<y>z", "it's \"quoted\"", "with = sign", "-leading dash", "Ünïcödé café",
                             "  blanks  ", "&amp; literal"}) {
        // The copy keeps file name, server and port constant, so a failure points at the name
        // under test. The last name of the list, "&amp; literal", must have its ampersand escaped
        // again, or it would read back as "& literal".
        BackupToc::Database named = db;
        named.localName = wxString::FromUTF8(name);
        named.name = wxString::FromUTF8(name);
        named.user = wxString::FromUTF8(name);
        BackupToc::Toc read;
        wxString error;
        // The reader takes bytes, so the three parts are turned into UTF-8 before they are joined.
        std::string bytes(BackupToc::openingLine("15").utf8_str());
        bytes += std::string(BackupToc::databaseElement(named).utf8_str());
        bytes += std::string(BackupToc::closingTag().utf8_str());
        ASSERT_TRUE(read.load(bytes, error)) << name << ": " << error;
        ASSERT_EQ(1u, read.databases().size());
        // The name with blanks at both ends shows that the reader does not trim values.
        EXPECT_EQ(name, read.databases()[0].localName.utf8_string());
        EXPECT_EQ(name, read.databases()[0].name.utf8_string());
        EXPECT_EQ(name, read.databases()[0].user.utf8_string());
        EXPECT_EQ("", read.databases()[0].password.utf8_string());
    }
}

// One pair of database elements is read under six version texts. The version changes how a row is
// shown, while the parsed fields stay the same for each of them.
TEST(BackupToc, DatabasesArePairedByElementAndShownByTheVersionsRules)
{
    // The gaps are deliberate: the first database has no User and a port that is not a number, the
    // second has no LocalName. A reader that gathered each field into its own list would shift the
    // second database's user onto the first.
    const std::string databases = "\t<Database>\n\t\t<FileName>Databases/DB2.backup</FileName>\n"
                                  "\t\t<LocalName>Second</LocalName>\n\t\t<Name>second</Name>\n"
                                  "\t\t<Port>54x</Port>\n\t</Database>\n"
                                  "\t<Database>\n\t\t<FileName>Databases/DB5.backup</FileName>\n"
                                  "\t\t<Name>fifth</Name>\n\t\t<User>u</User>\n\t\t<Port>5433</Port>\n\t</Database>\n"
                                  "\t<File>\n\t\t<Name>Optional/Buddies.cfg</Name>\t</File>\n";
    struct Case
    {
        const char* version;
        double read;
        const char* shown;
    };
    // With 1.00 or no version, a row shows the file name without its extension, as in
    // "Databases/DB2". With 1.01 the folder goes too, giving "DB2". From 1.02 on the LocalName is
    // shown, and where it is missing the row falls back to "DB5", not to the Name "fifth".
    const Case cases[] = {
        {"1.00", 1.00, "Databases/DB2|Databases/DB5"},
        {"1.01", 1.01, "DB2|DB5"},
        {"1.02", 1.02, "Second|DB5"},
        {"1.03", 1.03, "Second|DB5"},
        {"1.04", 1.04, "Second|DB5"},
        {"", 0, "Databases/DB2|Databases/DB5"},
    };
    for (const Case& c : cases) {
        std::string text = std::string("<VL3Backup Version=\"") + c.version + "\" Platform=\"MAC\">\n" + databases +
                           "</VL3Backup>";
        BackupToc::Toc read;
        wxString error;
        ASSERT_TRUE(read.load(text, error)) << error;
        EXPECT_NEAR(c.read, read.version(), 1e-9) << c.version;
        // The table says MAC, which the reader reports as a platform other than its own.
        EXPECT_TRUE(read.otherPlatform());
        std::string shown;
        // Rows are joined with "|" so that one comparison covers their number, order and text. The
        // File element adds no row here.
        for (const auto& row : read.rows())
            shown += (shown.empty() ? "" : "|") + row.shown.utf8_string();
        EXPECT_EQ(c.shown, shown) << c.version;
        ASSERT_EQ(2u, read.databases().size());
        EXPECT_EQ("", read.databases()[0].user.utf8_string());
        // "54x" gives port 0, not 54: a number with trailing characters is refused as a whole.
        EXPECT_EQ(0, read.databases()[0].port);
        EXPECT_EQ("u", read.databases()[1].user.utf8_string());
        EXPECT_EQ(5433, read.databases()[1].port);
        EXPECT_EQ(std::vector<wxString>{"Optional/Buddies.cfg"}, read.files());
    }
    // Two kinds of refusal: a stray "<" inside a value makes the text malformed, while "<Other/>"
    // is well-formed but has the wrong root element.
    BackupToc::Toc broken;
    wxString error;
    EXPECT_FALSE(broken.load("<VL3Backup><LocalName>a<b</LocalName></VL3Backup>", error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(broken.load("<Other/>", error));
}

// With segments of 1000 bytes, the three sizes cover a file to be split, one that just fits and
// one far below. Callers keep using the plain entry name; sizes and extraction find the numbered
// parts themselves.
TEST(BackupArchiveEntries, LargeFilesGoInWholeSegmentsAndComeBackJoined)
{
    vltest::TempDir dir;
    const std::string archive = dir.file("a.zip");
    const std::string big = bytesOf(2500, 'b'), exact = bytesOf(1000, 'e'), small = bytesOf(10, 's');
    writeArchive(archive, {{"Databases/DB0.backup", big}, {"Databases/DB1.backup", exact}, {"TOC.xml", small}},
                 1000);
    // 2500 bytes become .001 and .002 with 1000 each and .003 with the remaining 500. A file of
    // exactly 1000 bytes keeps its plain name, so the limit is inclusive and no empty second
    // segment appears.
    EXPECT_EQ((std::map<std::string, long long>{{"Databases/DB0.backup.001", 1000},
                                                {"Databases/DB0.backup.002", 1000},
                                                {"Databases/DB0.backup.003", 500},
                                                {"Databases/DB1.backup", 1000},
                                                {"TOC.xml", 10}}),
              listing(archive));
    // The size of a split entry is the sum of its parts, 1000 + 1000 + 500. A name that is not
    // there gives 0, which a caller cannot tell from an empty entry.
    EXPECT_EQ(2500, entrySize(wxString::FromUTF8(archive), "Databases/DB0.backup"));
    EXPECT_EQ(1000, entrySize(wxString::FromUTF8(archive), "Databases/DB1.backup"));
    EXPECT_EQ(0, entrySize(wxString::FromUTF8(archive), "Databases/DB9.backup"));

    wxString error;
    const std::string target = dir.file("out");
    ASSERT_TRUE(extractEntry(wxString::FromUTF8(archive), "Databases/DB0.backup", wxString::FromUTF8(target), error))
        << error;
    // Compared inside EXPECT_TRUE so that a failure does not print thousands of unreadable bytes.
    EXPECT_TRUE(vltest::readFile(target) == big);
    // The same target is used again: 1000 bytes replace the 2500 written before, so the comparison
    // also shows that nothing of the longer file remains.
    ASSERT_TRUE(extractEntry(wxString::FromUTF8(archive), "Databases/DB1.backup", wxString::FromUTF8(target), error));
    EXPECT_TRUE(vltest::readFile(target) == exact);
    // The two failures carry different texts, so a user can tell a missing entry from an archive
    // that cannot be opened.
    EXPECT_FALSE(extractEntry(wxString::FromUTF8(archive), "Databases/DB9.backup", wxString::FromUTF8(target), error));
    EXPECT_EQ("Databases/DB9.backup not found", error.utf8_string());
    EXPECT_FALSE(extractEntry(wxString::FromUTF8(dir.file("none.zip")), "TOC.xml", wxString::FromUTF8(target), error));
    EXPECT_EQ("Can't open archive", error.utf8_string());

    // The toolkit-independent reader accepts what we wrote.
    if (system("command -v unzip >/dev/null") == 0) {
        // Runs where unzip is installed. Its -t option unpacks each entry in memory and checks the
        // CRC, and exit status 0 means no error was found.
        EXPECT_EQ(0, system(("unzip -tq '" + archive + "' >/dev/null").c_str()));
    }
}

// A suffix of four characters counts as a segment, whatever the characters are. ".old" has four
// and is added, ".orig" has five and is not, so the result is 7 + 11 = 18 and not 31.
TEST(BackupArchiveEntries, TheSizeCountsSegmentsByTheFourCharacterRule)
{
    vltest::TempDir dir;
    const std::string archive = dir.file("a.zip");
    writeArchive(archive, {{"Databases/DB1.backup", bytesOf(7, 'a')},
                           {"Databases/DB1.backup.old", bytesOf(11, 'b')},
                           {"Databases/DB1.backup.orig", bytesOf(13, 'c')}});
    EXPECT_EQ(18, entrySize(wxString::FromUTF8(archive), "Databases/DB1.backup"));
}

// The edge cases of copying by blocks: a file that fills one block exactly, after which the next
// read finds nothing, and one that needs a full block and then half of one.
TEST(BackupArchiveEntries, AChunkSizedEntryAndALargerOneAreCopiedExactly)
{
    vltest::TempDir dir;
    const std::string archive = dir.file("a.zip");
    const std::string one = bytesOf(kChunkBytes, '1'), oneAndHalf = bytesOf(kChunkBytes * 3 / 2, 'h');
    writeArchive(archive, {{"one", one}, {"half", oneAndHalf}});
    wxString error;
    ASSERT_TRUE(extractEntry(wxString::FromUTF8(archive), "one", wxString::FromUTF8(dir.file("o1")), error));
    ASSERT_TRUE(extractEntry(wxString::FromUTF8(archive), "half", wxString::FromUTF8(dir.file("o2")), error));
    EXPECT_TRUE(vltest::readFile(dir.file("o1")) == one);
    EXPECT_TRUE(vltest::readFile(dir.file("o2")) == oneAndHalf);
}

// The source is read a block of kChunkBytes at a time ahead of the
// compression: segments whose edges fall inside those blocks, over more
// blocks than are read ahead, hold every byte once and in order.
TEST(BackupArchiveEntries, SegmentsCrossingTheReadBlocksHoldEveryByteInOrder)
{
    vltest::TempDir dir;
    const std::string archive = dir.file("a.zip");
    // The extra 5 bytes keep segment edges off the block edges. Without them, for a block size
    // that divides by four, four segments would end exactly where the third block ends.
    const long long segment = kChunkBytes * 3 / 4 + 5;
    // The 123 extra bytes make the last block a short one. For a block size that divides by four
    // and is well over a hundred bytes, eight segments take six blocks plus 40 bytes, so a ninth
    // segment holds the remaining 83.
    const std::string big = bytesOf(kChunkBytes * 6 + 123, 'x');
    writeArchive(archive, {{"big", big}}, segment);
    std::map<std::string, long long> expected;
    // Works out the expected listing independently of the writer: numbers start at 001, and the
    // minimum cuts the last segment down to what is left.
    for (long long at = 0, n = 1; at < static_cast<long long>(big.size()); at += segment, ++n) {
        char name[32];
        snprintf(name, sizeof name, "big.%03d", static_cast<int>(n));
        expected[name] = std::min<long long>(segment, static_cast<long long>(big.size()) - at);
    }
    EXPECT_EQ(expected, listing(archive));
    wxString error;
    ASSERT_TRUE(extractEntry(wxString::FromUTF8(archive), "big", wxString::FromUTF8(dir.file("out")), error, segment))
        << error;
    EXPECT_TRUE(vltest::readFile(dir.file("out")) == big);
}

// Each case differs from a good archive in one respect, and the error must begin with the text for
// that fault. Verify is told that a whole segment has 40 bytes, which makes the segment rules
// testable with a dump of 102 bytes.
TEST(BackupArchiveVerify, OnlyAWholeReadableArchiveWithCompleteDumpsPasses)
{
    const std::string good = dump("CREATE TABLE t (a int);");
    // The cut after 40 bytes falls inside the body, so the first part has the opening lines and
    // the second, 62 bytes long, has the closing ones. Neither is a complete dump alone, so the
    // check must look at them joined.
    const std::string seg1 = good.substr(0, 40), seg2 = good.substr(40);
    struct Case
    {
        const char* what;
        std::vector<std::pair<std::string, std::string>> entries;
        const char* fault; // "" when it passes
    };
    // A lone .001 fails although it holds a complete dump, because a split file has at least two
    // parts. The short first segment has 39 bytes instead of 40. The cut dump loses its last 45
    // bytes, exactly the closing lines. A file the table does not name is no fault, as the "no
    // database" case shows.
    const Case cases[] = {
        {"whole dump", {{"Databases/DB0.backup", good}, {"TOC.xml", toc(dbElement("Databases/DB0.backup"))}}, ""},
        {"segments",
         {{"Databases/DB0.backup.001", seg1},
          {"Databases/DB0.backup.002", seg2},
          {"TOC.xml", toc(dbElement("Databases/DB0.backup"))}},
         ""},
        {"no database", {{"Optional/Buddies.cfg", "x"}, {"TOC.xml", toc("")}}, ""},
        {"dump missing", {{"TOC.xml", toc(dbElement("Databases/DB0.backup"))}}, "Databases/DB0.backup is missing"},
        {"cut dump",
         {{"Databases/DB0.backup", good.substr(0, good.size() - 45)}, {"TOC.xml", toc(dbElement("Databases/DB0.backup"))}},
         "Databases/DB0.backup is not a complete dump"},
        {"one segment alone",
         {{"Databases/DB0.backup.001", good}, {"TOC.xml", toc(dbElement("Databases/DB0.backup"))}},
         "Databases/DB0.backup has one segment only"},
        {"short first segment",
         {{"Databases/DB0.backup.001", seg1.substr(1)},
          {"Databases/DB0.backup.002", seg2},
          {"TOC.xml", toc(dbElement("Databases/DB0.backup"))}},
         "Databases/DB0.backup.001 is not a whole segment"},
        {"no table", {{"Databases/DB0.backup", good}}, "TOC.xml is missing"},
        {"unreadable table", {{"TOC.xml", "<VL3Backup><Database><LocalName>a&b</LocalName>"}}, "TOC.xml cannot be read"},
    };
    for (const Case& c : cases) {
        vltest::TempDir dir;
        const std::string archive = dir.file("a.zip");
        // The segment cases are written entry by entry (the writer would make
        // whole segments of them itself).
        writeArchive(archive, c.entries);
        wxString error;
        // The 40 must match the length of seg1 above; it stands in for the default segment size.
        bool ok = verify(wxString::FromUTF8(archive), error, 40);
        EXPECT_EQ(std::string(c.fault).empty(), ok) << c.what << ": " << error;
        // Position 0 means that the error starts with the expected text; details may follow it.
        // The empty text of a passing case is found at 0 as well.
        EXPECT_EQ(0u, error.utf8_string().find(c.fault)) << c.what << ": " << error;
    }
}

// One changed byte must be noticed by both readers of the archive: the check made before it is
// kept, and extraction during a restore.
TEST(BackupArchiveVerify, ADamagedByteIsFoundByVerifyAndByExtraction)
{
    vltest::TempDir dir;
    const std::string archive = dir.file("a.zip");
    // Bytes this irregular hardly compress, so the dump entry takes up nearly the whole archive
    // and a position one third into it lies within that entry's data.
    const std::string body = dump(bytesOf(200000, 'z'));
    writeArchive(archive, {{"Databases/DB0.backup", body}, {"TOC.xml", toc(dbElement("Databases/DB0.backup"))}});
    wxString error;
    // The archive passes before it is damaged, so the later failures come from the changed byte
    // alone. This also shows that the body between the dump's opening and closing lines may hold
    // arbitrary bytes.
    ASSERT_TRUE(verify(wxString::FromUTF8(archive), error)) << error;
    std::string bytes = vltest::readFile(archive);
    // XOR with a value other than zero changes the byte whatever it was, so the damage cannot turn
    // out to be no change.
    bytes[bytes.size() / 3] = static_cast<char>(bytes[bytes.size() / 3] ^ 0x5a);
    vltest::writeFile(archive, bytes);
    EXPECT_FALSE(verify(wxString::FromUTF8(archive), error));
    EXPECT_FALSE(extractEntry(wxString::FromUTF8(archive), "Databases/DB0.backup", wxString::FromUTF8(dir.file("o")),
                              error));
}

// A file size limit stands in for a full disk. The child makes the failing write and reports
// through its exit status and a file, since a failed expectation inside it would not reach the
// parent's test result.
TEST(BackupArchiveEntries, AWriteBeyondTheFileSizeLimitFailsWithItsReason)
{
    vltest::TempDir dir;
    const std::string source = dir.file("src");
    // Irregular bytes, so that compression cannot bring the archive below the limit set further
    // down.
    vltest::writeFile(source, bytesOf(3 * kChunkBytes, 'q'));
    // In a child process, so that the limit binds nothing else.
    const std::string report = dir.file("report");
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // By default this signal ends the process. Once it is ignored, the write itself fails with
        // EFBIG, whose text "File too large" the parent looks for.
        signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limit are both 262144 bytes. A lowered hard limit cannot be raised again
        // without privileges, so it must not be set in the test process itself.
        rlimit limit{256 * 1024, 256 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        Writer writer;
        wxString error;
        if (!writer.open(wxString::FromUTF8(dir.file("a.zip")), error))
            _exit(2);
        bool added = writer.addFile(wxString::FromUTF8(source), "big", error);
        bool closed = added && writer.close(error);
        // The limit applies to each file separately, so this short report can still be written.
        FILE* out = fopen(report.c_str(), "w");
        if (out) {
            fputs(error.utf8_string().c_str(), out);
            fclose(out);
        }
        // Status 0 means that adding failed as expected, 3 that it succeeded, and 2 above that the
        // archive could not be opened. _exit skips destructors, so the child does not remove the
        // folder the parent still reads; it also flushes no streams, which is why the report is
        // closed first.
        _exit(added || closed ? 3 : 0);
    }
    int status = 0;
    // Waiting comes before reading, so the report is finished by then. A child killed by a signal
    // fails the WIFEXITED check.
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    EXPECT_EQ(0u, vltest::readFile(report).find("Write error in big of ")) << vltest::readFile(report);
    EXPECT_NE(std::string::npos, vltest::readFile(report).find("File too large")) << vltest::readFile(report);
}

// Covers the four outcomes of reading a tar entry: text, no such entry, too large, and no archive.
// The first three leave their result in the error argument, the last one does not.
TEST(BackupArchiveTar, OneSmallEntryIsReadAsText)
{
    vltest::TempDir dir;
    const std::string tar = dir.file("d.backup");
    {
        // The inner block destroys both streams, and so closes the file, before it is read back.
        wxFFileOutputStream file(wxString::FromUTF8(tar));
        wxTarOutputStream out(file);
        // The length 36 is given because the text holds a zero byte: 4 for "head", 1 for the zero
        // and 31 for the statement. Without it the string would end after "head".
        std::string toc = std::string("head\0CREATE DATABASE x WITH TEMPLATE", 36);
        out.PutNextEntry("toc.dat");
        out.Write(toc.data(), toc.size());
        out.PutNextEntry("big.dat");
        // One byte over the block size, the smallest entry that must be refused.
        std::string big(kChunkBytes + 1, 'x');
        out.Write(big.data(), big.size());
        out.Close();
    }
    wxString error;
    // The zero byte comes back as a blank. Kept as it was, it could end the text early for code
    // that searches for the statement behind it.
    EXPECT_EQ("head CREATE DATABASE x WITH TEMPLATE", readTarEntry("toc.dat", wxString::FromUTF8(tar), error).utf8_string());
    EXPECT_EQ("", error.utf8_string());
    EXPECT_EQ("", readTarEntry("none.dat", wxString::FromUTF8(tar), error).utf8_string());
    EXPECT_EQ("File Not Found", error.utf8_string());
    // An entry that is too large gives empty text, not its first part, so a caller cannot mistake
    // a piece for the whole.
    EXPECT_EQ("", readTarEntry("big.dat", wxString::FromUTF8(tar), error).utf8_string());
    EXPECT_EQ("File too large for wxString - raise FILE_CHUNK_SIZE", error.utf8_string());
    // Cleared because the next call reports in another way: the message for a missing archive is
    // the returned text, and the error stays empty.
    error.clear();
    EXPECT_EQ("Invalid archive:" + dir.file("gone"), readTarEntry("toc.dat", wxString::FromUTF8(dir.file("gone")), error).utf8_string());
    EXPECT_EQ("", error.utf8_string());
}

TEST(BackupTexts, SmallRulesOfTheBackup)
{
    struct SizeCase
    {
        long long bytes;
        const char* text;
    };
    // The values sit on both sides of each change of unit. Kilobytes are cut off, so 1048575
    // bytes, just short of 1024 KB, show as 1023KB. Megabytes are rounded, so one byte below a
    // gigabyte shows as 1024.00MB.
    for (const SizeCase& c : {SizeCase{0, "file size: 0KB"}, SizeCase{1048575, "file size: 1023KB"},
                              SizeCase{1048576, "file size: 1.00MB"}, SizeCase{1073741823, "file size: 1024.00MB"},
                              SizeCase{1073741824, "file size: 1.000GB"}})
        EXPECT_EQ(c.text, Backup::fileSizeText(c.bytes).utf8_string()) << c.bytes;

    struct GroupCase
    {
        const char* name;
        const char* path;
    };
    // The group is a list separated by semicolons. A name is found wherever it stands in it and is
    // returned joined to the folder; a name outside the list gives an empty path.
    for (const GroupCase& c : {GroupCase{"PokerStars.cfg", "/cfg/PokerStars.cfg"}, GroupCase{"Everest.cfg", "/cfg/Everest.cfg"},
                               GroupCase{"Buddies.cfg", ""}})
        EXPECT_EQ(c.path, fileFromTokenGroup("Everest.cfg;PokerStars.cfg", c.name, "/cfg").utf8_string()) << c.name;

    // A value is emptied when its key ends in "Password", so "PasswordHint" stays. The cut begins
    // after the first "=", which removes "x=y" whole, and stops before the line end, so "\r\n" and
    // "\n" both survive, as does a last line without either.
    EXPECT_EQ("[Database]\nDB1.Name=Main\nDB1.Postgres.Password=\nDefault.Postgres.Password=\r\n"
              "Default.Postgres.User=me\n[Mail]\nSmtpPassword =\nPasswordHint=kept\nLast.Password=",
              Backup::withoutPasswords("[Database]\nDB1.Name=Main\nDB1.Postgres.Password=s3cret\n"
                                       "Default.Postgres.Password=\"two words\"\r\nDefault.Postgres.User=me\n[Mail]\n"
                                       "SmtpPassword = x=y\nPasswordHint=kept\nLast.Password=end"));

    // Values for a libpq connection string stand in single quotes even when plain. Inside them a
    // quote and a backslash get a backslash in front, while blanks and "=" need nothing.
    EXPECT_EQ("'plain'", vlpgConnectionValue("plain").utf8_string());
    EXPECT_EQ("'it\\'s a=b \\\\ c'", vlpgConnectionValue("it's a=b \\ c").utf8_string());

    // Rows 7 and 8 are generated; entry 5 is present when either name is.
    vltest::TempDir cfg;
    // Index 4 is the fifth entry, as the list counts from zero. The folder is empty at first, and
    // creating one of the entry's two files is enough to turn the answer.
    EXPECT_FALSE(BackupTables::anyFileExists(BackupTables::files()[4].files, wxString::FromUTF8(cfg.path())));
    vltest::writeFile(cfg.file("PokerStars.cfg"), "x");
    EXPECT_TRUE(BackupTables::anyFileExists(BackupTables::files()[4].files, wxString::FromUTF8(cfg.path())));
}
