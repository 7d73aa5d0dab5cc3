// What the manual-import formats read alike: game keywords per format, the
// buy-in of a tournament text, satellite tickets and rebuy lines; and the
// later Absolute and Ultimate Bet layouts of the fixtures, which these
// formats' file checks must leave to the Cereus parser.
#include "TestSupport.h"

#include "FixtureFiles.h"
#include "Import/HandHistoryFeeder.h"
#include "Foundation/TextUtil.h"
#include "Sites/Cryptologic/CryptologicHandHistory.h"
#include "Sites/ManualImport/ManualImportFormats.h"
#include "Sites/OldAP/OldAPHandHistory.h"
#include "Sites/OldUB/OldUBHandHistory.h"

#include <fstream>
#include <memory>

// The keyword is the format's own spelling of hold'em, and it must match apostrophe and all,
// though not in case.
TEST(ManualImportFormats, GameKeywordsPerFormat)
{
    struct Case
    {
        const char* keyword;
        const char* description;
        bool known;
        const char* game;
        const char* suffix;
    };
    // Hold'em is looked for before Omaha, so a description with both is Holdem. The suffix is
    // written for Omaha alone, as " Hi/Lo" or " Hi".
    const Case cases[] = {
        {"hold'em", "Hold'em NL", true, "Holdem", "unchanged"},
        {"hold'em", "Holdem NL", false, "before", "unchanged"},
        {"holdem", "HOLDEM no limit", true, "Holdem", "unchanged"},
        {"holdem", "Hold'em no limit", false, "before", "unchanged"},
        {"hold'em", "Omaha Hi/Lo PL", true, "Omaha", " Hi/Lo"},
        {"holdem", "omaha pot limit", true, "Omaha", " Hi"},
        {"hold'em", "Hold'em or Omaha", true, "Holdem", "unchanged"},
        {"hold'em", "7 Card Stud", false, "before", "unchanged"},
    };
    for (const Case& c : cases) {
        // Marker values show which outputs were written: an unknown game must leave both as they
        // were.
        wxString game = "before", suffix = "unchanged";
        EXPECT_EQ(manualimport::gameType(c.description, c.keyword, game, suffix), c.known) << c.description;
        EXPECT_EQ(game, c.game) << c.description;
        EXPECT_EQ(suffix, c.suffix) << c.description;
    }
}

TEST(ManualImportFormats, SatelliteTicketValue)
{
    const wxString euro = manualimport::euroSign();
    struct Case
    {
        const char* text;
        const char* tourneyNo;
        bool found;
        double buyIn;
        double fee;
    };
    // The number given must equal what stands after "ID" in the brackets, so an empty number
    // matches "(ID)" but not "(ID55)". A price without a fee gives a fee of 0. The line has to end
    // in a line break: the same text without one is not found.
    const Case cases[] = {
        {"Satellite\nTarget Tournament #9 Buy-In: (ID) $10+$1 [Holdem]\nPlaces\n", "", true, 10, 1},
        {"Target Tournament #9 Buy-In: (ID) $10 and more\n", "", true, 10, 0},
        {"Target Tournament #9 Buy-In: (ID55) $20+$2\n", "55", true, 20, 2},
        {"Target Tournament #9 Buy-In: (ID55) $20+$2\n", "", false, 0, 0},
        {"Target Tournament #9 Buy-In: (ID) $10+$1", "", false, 0, 0},
        {"Target Tournament #9 Buy-In: $10+$1\n", "", false, 0, 0},
        {"No target here\n", "", false, 0, 0},
    };
    for (const Case& c : cases) {
        // Set to zero for each row, so a row that is not found also shows that no value was
        // written.
        double buyIn = 0, fee = 0;
        EXPECT_EQ(manualimport::satelliteTicketValue(c.text, c.tourneyNo, euro, buyIn, fee), c.found) << c.text;
        EXPECT_NEAR(buyIn, c.buyIn, 1e-6) << c.text;
        EXPECT_NEAR(fee, c.fee, 1e-6) << c.text;
    }
    double buyIn = 0, fee = 0;
    // A new parser knows no tournament number, as the conversion of an old
    // database meets it.
    CryptologicHandHistory parser;
    // The target line here has no "#9" either, and the ticket is still worth 10 + 1 = 11.
    EXPECT_TRUE(parser.satelliteTicketValue("Target Tournament: Buy-In: (ID) $10+$1 [x]\n", buyIn, fee));
    EXPECT_NEAR(buyIn + fee, 11, 1e-6);
}

TEST(ManualImportFormats, RebuyLines)
{
    struct Case
    {
        const char* line;
        double buyin;
        int count;
        double cost;
        double chips;
    };
    // The count is the price divided by the buy-in where that comes out whole: 10 / 5 gives 2.
    // With a buy-in of 0, or 7.5 which does not divide 10, it is 1. Points are counted the same
    // way, 200 / 100 = 2, but cost no money. The 0.29 row guards the rounding, since 0.29 * 100 in
    // a double falls just below 29.
    const Case cases[] = {
        {"Jan re-buys and receives 1500 chips for $10", 5, 2, 10, 1500},
        {"Jan re-buys and receives 1500 chips for $10", 0, 1, 10, 1500},
        {"Jan re-buys and receives 1500 chips for $10", 7.5, 1, 10, 1500},
        {"Jan re-buys and receives 1000 chips for $0.29", 0.29, 1, 0.29, 1000},
        {"Jan re-buys and receives 1500 chips for 200 FPPs", 100, 2, 0, 1500},
    };
    for (const Case& c : cases) {
        manualimport::Rebuy rebuy;
        ASSERT_TRUE(manualimport::readRebuy(c.line, c.buyin, rebuy)) << c.line;
        EXPECT_EQ(rebuy.player, "Jan");
        EXPECT_EQ(rebuy.count, c.count) << c.line << " at " << c.buyin;
        EXPECT_DOUBLE_EQ(rebuy.cost, c.cost) << c.line;
        EXPECT_DOUBLE_EQ(rebuy.chips, c.chips) << c.line;
    }
    manualimport::Rebuy rebuy;
    // Both the hyphen and the chips are missing here, and the line is not taken for a rebuy.
    EXPECT_FALSE(manualimport::readRebuy("Jan rebuys for $10", 5, rebuy));
}

namespace {

// The text the manual import hands a parser's file check: the first 1000
// bytes of the file, decoded as the import decodes them.
wxString headOf(const wxString& path)
{
    std::ifstream in(path.utf8_string(), std::ios::binary);
    std::string head(1000, '\0');
    in.read(&head[0], head.size());
    // A file shorter than 1000 bytes would otherwise leave zero bytes at the end of the text.
    head.resize(static_cast<size_t>(in.gcount()));
    // The byte order mark decides the encoding. Its two bytes are cut off before decoding, which
    // keeps the rest aligned on whole 16-bit units.
    if (HandHistoryFeederUTF16::isUTF16le(head))
        return HandHistoryFeederUTF16::fromUTF16(head.substr(2), true, true);
    if (HandHistoryFeederUTF16::isUTF16be(head))
        return HandHistoryFeederUTF16::fromUTF16(head.substr(2), false, true);
    size_t used = 0;
    // Skips a UTF-8 mark if there is one; compare copes with a head shorter than three bytes. The
    // cut at 1000 bytes can split a character, which a strict decoder might refuse.
    return vlxDecodeUTF8Lenient(head.substr(head.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0), true, &used);
}

} // namespace

TEST(ManualImportFormats, LaterAbsoluteAndUltimateBetFilesAreLeftToCereus)
{
    VLTEST_REQUIRE_FIXTURES();
    // Counted so that the test cannot pass by finding no files at all.
    int files = 0;
    for (const char* folder : {"cash/Absolute", "tour/Absolute", "cash/UltimateBet"})
        for (const wxString& path : vltest::fixtureFiles(folder, {}, "*.txt")) {
            ++files;
            const wxString head = headOf(path);
            // Built anew for each file, so that no parser carries anything over from the file
            // before.
            std::vector<std::unique_ptr<HandHistory>> parsers;
            parsers.emplace_back(new CryptologicHandHistory());
            parsers.emplace_back(new OldAPHandHistory());
            parsers.emplace_back(new OldUBHandHistory());
            for (const auto& parser : parsers) {
                bool flag = true;
                EXPECT_FALSE(parser->supportsHistory(path, head, flag)) << parser->getParserName() << " " << path;
            }
        }
    EXPECT_GT(files, 0);
}
