// A file whose first bytes no site reads is looked through for the first line
// from which a site reads the next thousand bytes. Only the sites whose head
// marks lie near a line are asked there; these tests hold that choice to the
// plain one (every site asked at every line start), so a mark that a site's
// own test does not need would show as a file chosen differently.

#include "FixtureHands.h"
#include "TestSupport.h"

#include "Import/HandHistoryFeeder.h"
#include "Import/ImportManual.h"
#include "Import/ImportParseAhead.h"

#include <gtest/gtest.h>

#include <clocale>
#include <fstream>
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

class LookThrough : public ::testing::Test
{
protected:
    void SetUp() override { useShippedSites(); }

    // The file written whole, opened as the import opens it, and compared
    // with the plain look-through of its first 256 KB.
    void expectPlainChoice(const std::string& bytes, const std::string& what)
    {
        const wxString path = wxString::FromUTF8(m_dir.file("damaged.txt"));
        writeFile(path.utf8_string(), bytes);
        const auto [site, start] = plainLookThrough(path, bytes.substr(0, 256 * 1024));
        const ImportOpenedFile opened = ImportOpenedFile::open(path);
        if (site < 0) {
            EXPECT_EQ(opened.kind, ImportOpenedFile::unrecognized) << what;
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

} // namespace

// Every site's real files, their heads damaged two ways: junk before the
// first line (the first line then chooses the site), and the first line
// itself turned into junk (a later line chooses it, often the next hand).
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
            ++looked;
        }
    EXPECT_GT(looked, 300) << "the fixtures' files of every site";
}

// A mark at each side of the edge of what a line start shows: whole inside
// the thousand bytes, or cut by their end; at a line's start, or later in it.
TEST_F(LookThrough, AMarkCountsOnlyWholeInsideTheBytesALineStartShows)
{
    const std::string hand = "PokerStars Hand #111: Hold'em No Limit ($0.01/$0.02 USD) - 2010/01/01 0:00:00 ET\n"
                             "Table 'T' 9-max Seat #1 is the button\n";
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

// Letters that the sites' searches without case take for ASCII ones where
// the locale lowers them so: the Kelvin sign and the dotted capital I lower
// to "k" and "i" in a UTF-8 locale.
TEST_F(LookThrough, CharactersThatLowerToAsciiLettersChooseAsThePlainLookThrough)
{
    const std::string before = std::setlocale(LC_CTYPE, nullptr);
    ASSERT_TRUE(std::setlocale(LC_CTYPE, "C.UTF-8"));
    const std::string kelvin = "\xE2\x84\xAA", dottedI = "\xC4\xB0";
    const std::string stars = kJunk + "Po" + kelvin + "erStars Hand #1: Hold'em No Limit ($0.01/$0.02 USD)\nmore\n";
    const std::string fullTilt = kJunk + "Full T" + dottedI + "lt Poker Game #1: Table T - $0.01/$0.02\nmore\n";
    for (const std::string& text : {stars, fullTilt})
        EXPECT_GE(plainLookThrough(wxString::FromUTF8(m_dir.file("damaged.txt")), text).first, 0)
            << "a site takes " << text.substr(kJunk.size(), 20);
    expectPlainChoice(stars, "a Kelvin sign for k");
    expectPlainChoice(fullTilt, "a dotted capital I for i");
    std::setlocale(LC_CTYPE, before.c_str());
}

// Text that no site reads is refused as before, past the whole look-through.
TEST_F(LookThrough, AFileOfLinesNoSiteReadsIsRefused)
{
    std::string text;
    while (text.size() < 300 * 1024)
        text += "2016-05-01 14:00:01 a line of a log that names no site, Game 12 Hand 3\n";
    expectPlainChoice(kJunk + text, "a log");
}
