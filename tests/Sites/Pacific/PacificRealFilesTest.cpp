// Every real 888 Poker file of the fixtures through the feeder, the parser
// and the hand model: each hand header gives a complete hand or is refused
// with a stated reason.
#include "TestSupport.h"

#include "../RealFiles.h"
#include "Import/HandHistoryFeeder.h"
#include "Sites/Pacific/PacificHandHistory.h"

TEST(PacificRealFiles, EveryHandParsesOrIsRefusedWithAReason)
{
    VLTEST_REQUIRE_FIXTURES();
    setenv("TZ", "UTC", 1);
    tzset();
    const std::map<std::string, vltest::RealFilesOutcome> expected = {
        {"cash/PacificPoker",
         {18,
          158,
          100,
          {// Fixed-limit practice tables (pot-limit practice hands are stored
           // with a "P" limit).
           {"Warning(Play money hands are not supported.)", 53},
           // Dutch card letters (H, B, V) and Russian ones (8-bit letters).
           {"Error(Invalid flop cards: 7cHhTs (Hand #305277727))", 1},
           {"Error(Invalid flop cards: 9s\xC3\x82h2s (Hand #103581731))", 1},
           // "Dealt to Hero [ 8Pik, QPik ]": suits written out.
           {"Error(Unable to locate player cards (Hand #332877236))", 1},
           // The card "Kns" of an observed hand's flop.
           {"Error(Invalid flop line encountered: ** Dealing flop ** [ 2d, Kns, 7d ] (Hand #526119469))", 1},
           // Seats without names: their posts name no seat.
           {"Error(Unable to locate player in hand:  (hand #315882986))", 1}}}},
        {"tour/PacificPoker",
         {15,
          146,
          121,
          {// Practice tournaments.
           {"Warning(Play money hands are not supported.)", 18},
           // Game lines that end in "- ***" without a date (2019 and later).
           {"Error(Invalid date specified in hand history (Hand #1059729553))", 1},
           {"Error(Invalid date specified in hand history (Hand #1140410638))", 1},
           {"Error(Invalid date specified in hand history (Hand #221147108))", 1},
           {"Error(Invalid date specified in hand history (Hand #896313800))", 1},
           // A hand header "***** 888.ro BLAST Hand History": no skin reads it.
           {"Error(Unexpected beginning of hand history.)", 1},
           // PLO8 no.pot.awarded: the summary has no "collected" line, the hand no end.
           {"(never ended)", 1},
           // A pot the summary collects in two halves, each written twice: the
           // refusal names what its lines collect, $308.
           {"Error(Invalid pot size/winnings for hand #489318468 (calculated pot: $808.00; reported winnings: "
            "$308.00))",
            1}}}},
    };
    for (const auto& [folder, want] : expected) {
        vltest::RealFilesOutcome got;
        for (const wxString& path : vltest::fixtureFiles(folder, {}, "*.txt"))
            vltest::feedRealFile<HandHistoryFeederUTF8, PacificHandHistory>(
                path, vltest::countOf(vltest::readFile(path.utf8_string()), " Hand History for Game "), got);
        EXPECT_EQ(got, want) << folder;
    }
}
