// Every real Boss Media file of the fixtures through the Boss feeder, the
// parser and the hand model: each HISTORY element gives a complete hand or
// is refused with a stated reason; sample hands against the fixtures' own
// expectation files.
#include "TestSupport.h"

#include "../RealFiles.h"
#include "Sites/Boss/BossHandHistory.h"
#include "Sites/Boss/BossHandHistoryFeeder.h"

TEST(BossRealFiles, EveryHandParsesOrIsRefusedWithAReason)
{
    VLTEST_REQUIRE_FIXTURES();
    const std::map<std::string, vltest::RealFilesOutcome> expected = {
        {"cash/Boss", {9, 12, 11, {{"Warning(Unrecognized game type: Pot Limit GAME_OMATU)", 1}}}},
        // The client wrote no result for the two players all in: no pass of
        // the hand model makes its stacks add up. Three hands whose antes the
        // client left out and whose last bet was not called are refused
        // rather than stored out of balance, with what the first reading of
        // each found: the antes its pot asks for take more than a player's
        // stack (Player43 has 120 for his blind of 100), or it pays out more
        // than the pot.
        {"tour/Boss",
         {5, 93, 89,
          {{"Error(Invalid stack: Hero (Hand #5857453))", 1},
           {"Error(Invalid stack: Player43 (Hand #5854762))", 1},
           {"Error(Invalid pot size/winnings for hand #5856937 (pot: $1,850.00; rake: $0.00; total winnings: "
            "$2,650.00))",
            1},
           {"Error(Invalid stack: Player42 (Hand #5858949))", 1}}}},
    };
    std::map<std::string, HandHistoryDatabase::hand_info> byHandNo;
    for (const auto& [folder, want] : expected) {
        vltest::RealFilesOutcome got;
        for (const wxString& path : vltest::fixtureFiles(folder, {".hp", ".hands", ".gt"}))
            vltest::feedRealFile<BossHandHistoryFeeder, BossHandHistory>(
                path, vltest::countOf(vltest::readFile(path.utf8_string()), "<HISTORY "), got,
                [&byHandNo](HandHistoryDatabase& db) {
                    HandHistoryDatabase::hand_info copy;
                    db.copyHandInfo(copy);
                    byHandNo[copy.hand_no.utf8_string()] = copy;
                });
        EXPECT_EQ(got, want) << folder;
    }

    // Amounts won per player and the rake, as the fixtures' expectation
    // files give them. The pot is what was put in (the client's pot after
    // rake, plus the rake). In the Omaha hand the expectation file takes the
    // small blind's call of 0.10 as 0.10 more (its rake 0.21); the client's
    // pot and rake (3.05 + 0.16) show that the call completed the blind.
    struct
    {
        const char* handNo;
        double pot, rake;
        std::map<std::string, double> won;
    } samples[] = {
        {"2274477045", 0.60, 0.03, {{"Hero", 0}, {"Player2", 0}, {"Villain", 0.57}}},
        {"2258932267", 3.21, 0.16, {{"Hero", 0}, {"Player2", 0}, {"Player3", 0}, {"Player4", 0}, {"Villain", 3.05}}},
    };
    for (const auto& s : samples) {
        auto found = byHandNo.find(s.handNo);
        ASSERT_NE(found, byHandNo.end()) << s.handNo;
        const HandHistoryDatabase::hand_info& h = found->second;
        EXPECT_NEAR(h.pot, s.pot, 0.001) << s.handNo;
        EXPECT_NEAR(h.rake, s.rake, 0.001) << s.handNo;
        for (int i = 0; i < h.players.getSize(); ++i) {
            const auto& p = h.players.access(i);
            auto w = s.won.find(p.name.utf8_string());
            if (w != s.won.end()) {
                EXPECT_NEAR(p.won, w->second, 0.001) << s.handNo << " " << w->first;
            }
        }
    }
}
