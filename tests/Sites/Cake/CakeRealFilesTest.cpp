// Every real Cake file of the fixtures through the site's feeder, the parser
// and the hand model: each hand header gives a complete hand or is refused
// with a stated reason.
#include "TestSupport.h"

#include "../RealFiles.h"
#include "Import/HandHistoryFeeder.h"
#include "Sites/Cake/CakeHandHistory.h"

#include <cstdlib>

TEST(CakeRealFiles, EveryHandParsesOrIsRefusedWithAReason)
{
    VLTEST_REQUIRE_FIXTURES();
    setenv("TZ", "America/New_York", 1);
    tzset();
    const std::map<std::string, vltest::RealFilesOutcome> expected = {
        {"cash/Cake", {9, 28, 27, {{"Warning(Play money hands are not supported.)", 1}}}},
        {"tour/Cake",
         {12,
          13,
          10,
          {// The coin flip: both players all in without a bet line.
           {"Error(Invalid pot size/winnings for hand #11522749000001)", 1},
           // The winner line reads "Player left the table".
           {"Error(Invalid pot size/winnings for hand #12946035000009 (pot: $530.00; no winner))", 1},
           // A finish line between hands is a tournament summary without a
           // buy-in; the hands themselves are stored.
           {"Error(Tournament summary #11096121 not stored: no buy-in was read)", 1}}}},
    };
    for (const auto& [folder, want] : expected) {
        vltest::RealFilesOutcome got;
        for (const wxString& path : vltest::fixtureFiles(folder, {}, "*.txt")) {
            // Records: the hand headers and the finish lines, each of which is
            // a tournament summary.
            const std::string bytes = vltest::readFile(path.utf8_string());
            CakeHandHistory parser(nullptr);
            vltest::feedRealFileTo<HandHistoryFeederUTF8>(
                parser, path, vltest::countOf(bytes, "Hand#") + vltest::countOf(bytes, " players.\n"), got);
        }
        EXPECT_EQ(got, want) << folder;
    }
}
