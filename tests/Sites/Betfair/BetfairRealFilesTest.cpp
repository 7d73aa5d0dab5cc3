// The real Betfair file of the fixtures through the Betfair feeder, the
// parser and the hand model: every hand header gives a complete hand, whose
// pot, rake and winners are those its text states.
#include "TestSupport.h"

#include "../RealFiles.h"
#include "Sites/Betfair/BetfairHandHistory.h"
#include "Sites/Betfair/BetfairHandHistoryFeederText.h"

TEST(BetfairRealFiles, EveryHandParsesWithThePotItsTextStates)
{
    VLTEST_REQUIRE_FIXTURES();
    vltest::RealFilesOutcome got;
    std::vector<std::string> hands;
    for (const wxString& path : vltest::fixtureFiles("cash/Betfair", {}))
        vltest::feedRealFile<BetfairHandHistoryFeederText, BetfairHandHistory>(
            path, vltest::countOf(vltest::readFile(path.utf8_string()), "***** Betfair Poker Hand History "), got,
            [&hands](HandHistoryDatabase& db) {
                const auto& h = db.accessHandInfo();
                wxString text = h.hand_no + " " + h.limit + " " + h.table_name +
                                wxString::Format(" pot=%.2f rake=%.2f", h.pot, h.rake);
                for (int i = 0; i < h.players.getSize(); ++i)
                    if (h.players.access(i).won > 0.001)
                        text += wxString::Format(" %s+%.2f", h.players.access(i).name, h.players.access(i).won);
                hands.push_back(text.utf8_string());
            });
    vltest::RealFilesOutcome want;
    want.files = 1;
    want.records = 1;
    want.hands = 1;
    EXPECT_EQ(got, want);
    // Contributions: four players 1.00 each, two 4.13 (11.26 in all); the
    // two winner lines pay 6.26 and 4.44 (10.70): 0.56 rake.
    EXPECT_EQ(hands, std::vector<std::string>({"100000000 $0.10 PL Hi (6 max) Death 1 pot=11.26 rake=0.56 Player4+10.70"}));
}
