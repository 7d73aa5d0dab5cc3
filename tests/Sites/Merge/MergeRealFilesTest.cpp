// Every real Merge game file through the Merge feeder, the parser and the
// hand model: each game gives a complete hand or is refused with a stated
// reason.
#include "FreshSettings.h"

#include "../RealFiles.h"
#include "Sites/Merge/MergeHandHistory.h"
#include "Sites/Merge/MergeHandHistoryFeeder.h"

class MergeRealFiles : public FreshSettings
{
};

TEST_F(MergeRealFiles, EveryGameParsesOrIsRefusedWithAReason)
{
    VLTEST_REQUIRE_FIXTURES();
    const std::map<std::string, vltest::RealFilesOutcome> expected = {
        {"cash/Merge",
         {15,
          24,
          21,
          {// The fixtures of a player acting after folding and of a flop written without its cards.
           {"Error(Player5 post-fold action (Hand #7173202101470))", 1},
           {"Error(Turn with no flop cards (Hand #3503586600453))", 1},
           {"Warning(Hero left table - cannot import hand #33325037-509)", 1}}}},
        {"tour/Merge",
         {8,
          57,
          56,
          {// A blind posted all-in with a stack written as 0; the refusal names
           // what the two winner lines pay (565 and 1,770).
           {"Error(Invalid pot size/winnings for hand #4513371600041 (calculated pot: $2,225.00; reported winnings: "
            "$2,335.00))",
            1}}}},
    };
    for (const auto& [folder, want] : expected) {
        vltest::RealFilesOutcome got;
        for (const wxString& path : vltest::fixtureFiles(folder, {".hp", ".hands", ".gt"})) {
            const std::string bytes = vltest::readFile(path.utf8_string());
            MergeHandHistory parser;
            bool flag = true;
            EXPECT_TRUE(parser.supportsHistory(path, wxString::FromUTF8(bytes.substr(0, 512)), flag)) << path;
            vltest::feedRealFileTo<MergeHandHistoryFeeder>(parser, path, vltest::countOf(bytes, "<game "), got);
        }
        EXPECT_EQ(got, want) << folder;
    }
}
