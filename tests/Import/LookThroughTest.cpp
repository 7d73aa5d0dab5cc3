// A file whose first bytes no site reads is looked through for the first line
// from which a site reads the next thousand bytes. Only the sites whose head
// marks lie near a line are asked there; these tests hold that choice to the
// plain one (every site asked at every line start), so a mark that a site's
// own test does not need would show as a file chosen differently. Binary data
// is not looked through at all.

#include "FixtureHands.h"
#include "ImportFakes.h"
#include "TestSupport.h"
#include "UnreadableFiles.h"

#include "Import/HandHistoryFeeder.h"
#include "Import/ImportManual.h"
#include "Import/ImportParseAhead.h"
#include "Import/ImportServices.h"

#include <gtest/gtest.h>

#include <clocale>
#include <fstream>
#include <map>
#include <memory>
#include <string>

using namespace vltest;

namespace {

std::string readBytes(const std::string& path, size_t most)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes(most, '\0');
    in.read(&bytes[0], static_cast<std::streamsize>(most));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

// The plain look-through: every site asked at every line start, within the
// same bounds as the import's (256 KB, 4,000 lines, a thousand bytes shown).
// The site's id and the line start it chose, or -1 and 0.
std::pair<int, long long> plainLookThrough(const wxString& path, const std::string& bytes)
{
    int lines = 0;
    for (size_t at = bytes.find('\n'); at != std::string::npos && at + 1 < bytes.size() && lines < 4000;
         at = bytes.find('\n', at + 1)) {
        const size_t start = at + 1;
        if (bytes[start] == '\n' || bytes[start] == '\r')
            continue;
        ++lines;
        SmartPointer<HandHistory> parser;
        if (ImportManual::siteReading(path, bytes.substr(start, 1000), parser))
            return {parser->getPokerSiteID(), static_cast<long long>(start)};
    }
    return {-1, 0};
}

// The plain choice for a whole file as the import opens it: its head, then
// (unless it is UTF-16 text, chosen by its head only) the plain look-through.
std::pair<int, long long> plainOpen(const wxString& path, const std::string& bytes)
{
    SmartPointer<HandHistory> parser;
    if (!bytes.empty() && ImportManual::siteReading(path, bytes.substr(0, 1000), parser))
        return {parser->getPokerSiteID(), 0};
    if (bytes.size() < 1000 || HandHistoryFeederUTF16::isUTF16le(bytes) || HandHistoryFeederUTF16::isUTF16be(bytes))
        return {-1, 0};
    return plainLookThrough(path, bytes.substr(0, 256 * 1024));
}

// The program's sites, each counting how often its reader is made: once for
// every head the site is asked about.
class CountingSites : public ImportSites
{
public:
    CountingSites() : m_real(ImportSites::inst()) { ImportSites::setForTests(this); }
    ~CountingSites() override { ImportSites::setForTests(nullptr); }

    int getInterfaceCount(bool withGeneric) override { return m_real->getInterfaceCount(withGeneric); }
    ImportSite* getInterface(int index) override
    {
        ImportSite* site = m_real->getInterface(index);
        if (!site)
            return nullptr;
        std::unique_ptr<Counting>& counting = m_sites[site];
        if (!counting)
            counting.reset(new Counting(*site, m_made));
        return counting.get();
    }
    ImportSite* getInterface(const wxString& text, bool prefix) override { return m_real->getInterface(text, prefix); }

    int made() const { return m_made; }

private:
    class Counting : public ImportSite
    {
    public:
        Counting(ImportSite& site, int& made) : m_site(site), m_made(made) {}
        int getSiteID() override { return m_site.getSiteID(); }
        wxString getSiteName() override { return m_site.getSiteName(); }
        wxString getSiteAbbr() override { return m_site.getSiteAbbr(); }
        SmartPointer<HandHistory> getHandHistory() override
        {
            ++m_made;
            return m_site.getHandHistory();
        }
        SmartPointer<HandHistoryFeeder> getHandHistoryFeeder() override { return m_site.getHandHistoryFeeder(); }
        SmartPointer<AutoImporter> getAutoImporter() override { return m_site.getAutoImporter(); }

    private:
        ImportSite& m_site;
        int& m_made;
    };

    ImportSites* m_real;
    std::map<ImportSite*, std::unique_ptr<Counting>> m_sites;
    int m_made = 0;
};

class LookThrough : public ::testing::Test
{
protected:
    void SetUp() override { useShippedSites(); }

    // The file written whole (its head damaged: no site reads it), opened
    // as the import opens it, and compared with the plain look-through of its
    // first 256 KB. The site the plain look-through chose, or -1.
    int expectPlainChoice(const std::string& bytes, const std::string& what)
    {
        const wxString path = wxString::FromUTF8(m_dir.file("damaged.txt"));
        writeFile(path.utf8_string(), bytes);
        const std::pair<int, long long> plain = plainLookThrough(path, bytes.substr(0, 256 * 1024));
        expectChoice(path, plain, what);
        return plain.first;
    }

    // The file at path opened as the import opens it, compared with the
    // plain choice: a site's id and the bytes skipped, or -1 for none.
    static void expectChoice(const wxString& path, std::pair<int, long long> plain, const std::string& what)
    {
        const auto [site, start] = plain;
        const ImportOpenedFile opened = ImportOpenedFile::open(path);
        if (site < 0) {
            EXPECT_TRUE(opened.kind == ImportOpenedFile::unrecognized || opened.kind == ImportOpenedFile::emptyFile)
                << what << ": chosen by site " << (opened.parser.isNull() ? -1 : opened.parser->getPokerSiteID())
                << " at " << opened.skipped << ", no site by the plain look-through";
            return;
        }
        ASSERT_FALSE(opened.parser.isNull()) << what << ": no site chosen, the plain look-through chose " << site
                                             << " at " << start;
        EXPECT_EQ(opened.parser->getPokerSiteID(), site) << what;
        EXPECT_EQ(opened.skipped, start) << what;
    }

    TempDir m_dir;
};

// A first line of junk longer than the part of a head a site is shown.
const std::string kJunk = std::string(1100, 'x') + "\n";

// A hand's first lines, as a PokerStars file begins it.
const std::string kStarsHand = "PokerStars Hand #111: Hold'em No Limit ($0.01/$0.02 USD) - 2010/01/01 0:00:00 ET\n"
                               "Table 'T' 9-max Seat #1 is the button\n";

// The bytes with a zero byte after every tenth line end.
std::string withStrayZeros(const std::string& bytes)
{
    std::string out;
    int lines = 0;
    for (char c : bytes) {
        out += c;
        if (c == '\n' && ++lines % 10 == 0)
            out += '\0';
    }
    return out;
}

} // namespace

// Every site's real files, their heads damaged three ways: junk before the
// first line (the first line then chooses the site), the first line itself
// turned into junk (a later line chooses it, often the next hand), and junk
// before the file with a zero byte after every tenth line.
TEST_F(LookThrough, EverySitesFilesWithADamagedHeadChooseAsEveryLineAskedOfEverySite)
{
    VLTEST_REQUIRE_FIXTURES();
    int looked = 0;
    for (const FixtureSite& site : fixtureSites())
        for (const std::string& file : siteFolderFiles(site)) {
            const std::string bytes = readBytes(file, 300 * 1024);
            // UTF-16 text is chosen by its decoded head only.
            if (bytes.size() < 2 || HandHistoryFeederUTF16::isUTF16le(bytes) ||
                HandHistoryFeederUTF16::isUTF16be(bytes))
                continue;
            SmartPointer<HandHistory> parser;
            // Files that no site reads cost the plain look-through every
            // line of every site: they are left to the cases below.
            if (!ImportManual::siteReading(wxString::FromUTF8(file), bytes.substr(0, 1000), parser))
                continue;
            expectPlainChoice(kJunk + bytes, file + " after junk");
            const size_t firstEnd = bytes.find('\n');
            if (firstEnd != std::string::npos)
                expectPlainChoice(kJunk + bytes.substr(firstEnd + 1), file + " without its first line");
            // A few zero bytes between the lines (the XML readers drop those
            // in markup) leave it text.
            expectPlainChoice(kJunk + withStrayZeros(bytes), file + " with stray zero bytes, after junk");
            ++looked;
        }
    EXPECT_GT(looked, 300) << "the fixtures' files of every site";
}

// A mark at each side of the edge of what a line start shows: whole inside
// the thousand bytes, or cut by their end; at a line's start, or later in it.
TEST_F(LookThrough, AMarkCountsOnlyWholeInsideTheBytesALineStartShows)
{
    const std::string& hand = kStarsHand;
    // The mark "PokerStars Hand" is 15 bytes: after a lead of 985 bytes in
    // its line it ends at the thousandth byte, after 986 one beyond; after a
    // lead line of 969 bytes and 15 more in the next, the same.
    for (size_t lead = 965; lead <= 990; ++lead) {
        const std::string what = ", lead " + std::to_string(lead);
        expectPlainChoice(kJunk + std::string(lead, 'y') + hand, "mark late in the line" + what);
        expectPlainChoice(kJunk + std::string(lead, 'y') + "\n" + std::string(15, 'z') + hand,
                          "mark in the next line" + what);
    }
    // A head that must begin the text (a Playing History Audit, a TruePoker
    // date line) is found only at a line start.
    expectPlainChoice(kJunk + "x Playing History Audit 2010\nmore\n", "audit heading inside a line");
    expectPlainChoice(kJunk + "Playing History Audit 2010\nmore\n", "audit heading at a line start");
    expectPlainChoice(kJunk + "Mon Jan 04 10:00:00 2010\nmore\n", "a date line");
}

// Heads that a site is shown decoded: a UTF-8 byte-order mark at the line
// start is dropped (a text that must begin the head may follow it), one of
// UTF-16 makes the rest UTF-16 text, and an overlong form of an ASCII letter
// (which the lenient decoding takes) is that letter.
TEST_F(LookThrough, HeadsASiteIsShownDecodedChooseAsThePlainLookThrough)
{
    const struct
    {
        const char* what;
        std::string text;
    } cases[] = {
        {"an audit heading after a byte-order mark", "\xEF\xBB\xBFPlaying History Audit 2010\nmore\n"},
        {"a date line after a byte-order mark", "\xEF\xBB\xBFMon Jan 04 10:00:00 2010\nmore\n"},
        {"a hand in UTF-16 after its byte-order mark", utf16WithMark(kStarsHand + "more\n")},
        {"an overlong o", "P\xF0\x80\x81\xAFkerStars Hand #1: Hold'em No Limit ($0.01/$0.02 USD)\nmore\n"},
    };
    for (const auto& c : cases) {
        ASSERT_GE(plainLookThrough(wxString::FromUTF8(m_dir.file("damaged.txt")), kJunk + c.text).first, 0)
            << "a site takes " << c.what;
        expectPlainChoice(kJunk + c.text, c.what);
    }
}

// Letters that the sites' searches without case take for ASCII ones where
// the locale lowers them so: the Kelvin sign and the dotted capital I lower
// to "k" and "i" in a UTF-8 locale, and a Turkish or Azeri one lowers "I" to
// the dotless i. Each locale of these that the system has is tried.
TEST_F(LookThrough, CharactersThatLowerToAsciiLettersChooseAsThePlainLookThrough)
{
    const std::string before = std::setlocale(LC_CTYPE, nullptr);
    const std::string kelvin = "\xE2\x84\xAA", dottedI = "\xC4\xB0", dotlessI = "\xC4\xB1";
    const std::string stars = "Po" + kelvin + "erStars Hand #1: Hold'em No Limit ($0.01/$0.02 USD)\nmore\n";
    const std::string fullTilt = "Full T" + dottedI + "lt Poker Game #1: Table T - $0.01/$0.02\nmore\n";
    const std::string dotless = "Full T" + dotlessI + "lt Poker Game #1: Table T - $0.01/$0.02\nmore\n";
    const std::string wpex = "Hand " + dotlessI + "D 12: a penalty \nmore\n";
    int locales = 0;
    for (const char* locale : {"C.UTF-8", "tr_TR.UTF-8", "az_AZ.UTF-8"}) {
        if (!std::setlocale(LC_CTYPE, locale))
            continue;
        ++locales;
        const std::string in = std::string(", ") + locale;
        for (const std::string& text : {stars, fullTilt})
            EXPECT_GE(plainLookThrough(wxString::FromUTF8(m_dir.file("damaged.txt")), kJunk + text).first, 0)
                << "a site takes " << text.substr(0, 20) << in;
        expectPlainChoice(kJunk + stars, "a Kelvin sign for k" + in);
        expectPlainChoice(kJunk + fullTilt, "a dotted capital I for i" + in);
        expectPlainChoice(kJunk + dotless, "a dotless i for i" + in);
        expectPlainChoice(kJunk + wpex, "a dotless i for I" + in);
        // Before a mark near the end of what a line start shows, letters of
        // two and three bytes (folded to one for the search): the mark is
        // whole there by its bytes. "Po", the Kelvin sign and "erStars Hand"
        // are 17 bytes: after a lead of 983 bytes the mark ends at the
        // thousandth.
        for (size_t lead = 975; lead <= 990; ++lead) {
            std::string text;
            while (text.size() + 5 <= lead)
                text += dotlessI + kelvin;
            text += std::string(lead - text.size(), 'y');
            expectPlainChoice(kJunk + text + stars,
                              "folded letters before the mark, lead " + std::to_string(lead) + in);
            expectPlainChoice(kJunk + text.substr(0, lead - 1) + "\n" + stars,
                              "folded letters before the mark's line, lead " + std::to_string(lead) + in);
        }
    }
    std::setlocale(LC_CTYPE, before.c_str());
    EXPECT_GT(locales, 0) << "no UTF-8 locale";
}

// Text that no site reads is refused as before, past the whole look-through.
TEST_F(LookThrough, AFileOfLinesNoSiteReadsIsRefused)
{
    std::string text;
    while (text.size() < 300 * 1024)
        text += "2016-05-01 14:00:01 a line of a log that names no site, Game 12 Hand 3\n";
    expectPlainChoice(kJunk + text, "a log");
}

namespace {

// Files no site reads, of every kind the look-through meets, larger than
// the part of them it looks through.
struct UnreadKind
{
    const char* what;
    const char* file;
    std::string bytes;
};

std::vector<UnreadKind> unreadKinds()
{
    const size_t size = 300 * 1024;
    std::string log;
    while (log.size() < size)
        log += "2016-05-01 14:00:01 a line of a log that names no site, Game 12 Hand 3\n";
    return {
        {"a log", "server.log", log},
        {"random bytes", "random.dat", randomBytes(size, 1)},
        {"other random bytes", "random.dat", randomBytes(size, 2)},
        {"Turkish text", "notlar.txt", turkishText(size, 1)},
        {"Azeri text", "qeydler.txt", azeriText(size, 1)},
        {"Turkish text in UTF-16 with its mark", "notlar16.txt", utf16WithMark(turkishText(size / 2, 1))},
        {"Turkish text in UTF-16 without a mark", "notlar16.txt", utf16WithMark(turkishText(size / 2, 1)).substr(2)},
        {"Windows-1252 text", "lettre.txt", windows1252Text(size, 1)},
        {"a zip archive", "notes.zip", zipArchive(size, 1)},
        {"a PNG image", "table.png", pngImage(size, 1)},
    };
}

} // namespace

// A file that no site reads is refused without its lines shown to the
// sites: none of its line starts has a mark near, or it is binary data
// (where it is looked through at all). Each site's reader is made for its
// head and once for its marks at most.
TEST_F(LookThrough, AFileNoSiteReadsIsRefusedWithoutItsLinesShownToTheSites)
{
    for (const UnreadKind& kind : unreadKinds()) {
        const wxString path = wxString::FromUTF8(m_dir.file(kind.file));
        writeFile(path.utf8_string(), kind.bytes);
        ASSERT_EQ(plainOpen(path, kind.bytes).first, -1) << kind.what << " is read by a site";
        CountingSites sites;
        EXPECT_EQ(ImportOpenedFile::open(path).kind, ImportOpenedFile::unrecognized) << kind.what;
        EXPECT_LE(sites.made(), 2 * sites.getInterfaceCount(true)) << kind.what << ": site readers made";
    }
}

// Hands after bytes that no site reads: found where the plain look-through
// finds them, unless the bytes before them are most of what is looked
// through and binary data (no site's text), where none is looked for.
TEST_F(LookThrough, HandsAfterBytesNoSiteReadsChooseAsThePlainLookThrough)
{
    std::string hands;
    while (hands.size() < 200 * 1024)
        hands += kStarsHand + "Seat 1: Hero ($2 in chips)\n\n";
    for (const UnreadKind& kind : unreadKinds()) {
        // UTF-16 text is chosen by its head only.
        if (HandHistoryFeederUTF16::isUTF16le(kind.bytes))
            continue;
        const std::string what = kind.what + std::string(", then hands");
        EXPECT_GE(expectPlainChoice(kJunk + kind.bytes.substr(0, 80 * 1024) + "\n" + hands, what), 0)
            << what << ": the plain look-through finds none";
    }
    const wxString path = wxString::FromUTF8(m_dir.file("random.dat"));
    writeFile(path.utf8_string(), randomBytes(200 * 1024, 3) + "\n" + hands);
    EXPECT_EQ(ImportOpenedFile::open(path).kind, ImportOpenedFile::unrecognized)
        << "hands behind 200 KB of random bytes";
    // Text in Windows-1252 is text, however long before the hands.
    EXPECT_GE(expectPlainChoice(kJunk + windows1252Text(250 * 1024, 2) + hands, "Windows-1252 text, then hands"), 0)
        << "the plain look-through finds no hand after Windows-1252 text";
}

// A site that names no marks may read a head of any bytes (its files may be
// binary): binary data is looked through line by line for it.
TEST_F(LookThrough, BinaryDataIsLookedThroughForASiteWithoutMarks)
{
    TestSite site("TestSite", 900);
    TestSites registry;
    registry.sites = {&site};
    struct Installed
    {
        explicit Installed(ImportSites* sites) { ImportSites::setForTests(sites); }
        ~Installed() { ImportSites::setForTests(nullptr); }
    } installed(&registry);
    EXPECT_EQ(expectPlainChoice(randomBytes(200 * 1024, 4) + "\nHAND 1 T\nline\n\n", "random bytes, then a hand"), 900)
        << "the plain look-through finds the hand";
}

// Every fixture file as it is (the files of every site, their expectation
// files, the files that no site reads) is chosen as the plain open chooses
// it: by its head, or looked through as every site asked at every line.
TEST_F(LookThrough, EveryFixtureFileChoosesAsThePlainOpen)
{
    VLTEST_REQUIRE_FIXTURES();
    int looked = 0;
    for (const wxString& file : fixtureFiles("")) {
        const std::string bytes = readBytes(file.utf8_string(), 300 * 1024);
        expectChoice(file, plainOpen(file, bytes), file.utf8_string());
        ++looked;
    }
    EXPECT_GT(looked, 500) << "every fixture file";
}

// A message a site gives about a head it refuses (a PokerStars audit in a
// layout it does not read) is given once for the file, however many of the
// line starts looked through show that head to the site again.
TEST_F(LookThrough, ASitesMessageAboutARefusedHeadIsGivenOncePerFile)
{
    std::string lines, page = "<html><head><title>Playing History Audit</title></head>\n";
    for (int i = 0; lines.size() < 300 * 1024; ++i)
        lines += "2016-05-01 14:00:12 mail: the audit at PokerStars: request " + std::to_string(i) + " sent\n";
    for (int i = 0; i < 40; ++i)
        page += "<tr><td>row " + std::to_string(i) + "</td></tr>\n";
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"lines naming an audit at PokerStars", lines},
        {"an audit page", page + lines},
    };
    for (const auto& c : cases) {
        const wxString path = wxString::FromUTF8(m_dir.file("audit.txt"));
        writeFile(path.utf8_string(), c.bytes);
        std::vector<ImportManual::said> said;
        ImportManual::recordMessagesOfThisThread(&said);
        const ImportOpenedFile opened = ImportOpenedFile::open(path);
        ImportManual::recordMessagesOfThisThread(nullptr);
        EXPECT_EQ(opened.kind, ImportOpenedFile::unrecognized) << c.what;
        ASSERT_EQ(said.size(), 1u) << c.what;
        EXPECT_TRUE(said[0].text.StartsWith("Only audit files requested from the PokerStars Lobby")) << c.what;
    }
}
