// Every real Everest file of the fixtures through the Everest feeder, the
// parser and the hand model: each HAND element gives a complete hand or is
// refused with a stated reason; sample hands against the fixtures' own
// expectation files.
#include "TestSupport.h"

#include "../RealFiles.h"
#include "Sites/Everest/EverestHandHistory.h"
#include "Sites/Everest/EverestHandHistoryFeeder.h"

TEST(EverestRealFiles, EveryHandParsesOrIsRefusedWithAReason)
{
    VLTEST_REQUIRE_FIXTURES();
    // The 0-byte penalty.txt of cash/Everest holds no hand.
    const std::map<std::string, vltest::RealFilesOutcome> expected = {
        {"cash/Everest", {4, 3, 3, {}}},
        {"tour/Everest", {3, 3, 3, {}}},
    };
    std::map<std::string, HandHistoryDatabase::hand_info> byHandNo;
    for (const auto& [folder, want] : expected) {
        vltest::RealFilesOutcome got;
        for (const wxString& path : vltest::fixtureFiles(folder, {".hp", ".hands", ".gt"}))
            vltest::feedRealFile<EverestHandHistoryFeeder, EverestHandHistory>(
                path, vltest::countOf(vltest::readFile(path.utf8_string()), "<HAND "), got,
                [&byHandNo](HandHistoryDatabase& db) {
                    HandHistoryDatabase::hand_info copy;
                    db.copyHandInfo(copy);
                    byHandNo[copy.hand_no.utf8_string()] = copy;
                });
        EXPECT_EQ(got, want) << folder;
    }

    // Start stacks, amounts won per player and the rake as the fixtures'
    // expectation files give them (in hundredths of the hundredths the
    // client writes).
    struct
    {
        const char* handNo;
        double pot, rake;
        std::map<std::string, std::pair<double, double>> stackAndWon;
    } samples[] = {
        {"6351562000", 180.0, 2.5, {{"Hero", {1000.0, 0}}, {"Villain", {500.0, 177.5}}}},
        {"6754716931", 0.10, 0, {{"Player2", {0.67, 0.10}}, {"Hero", {2.00, 0}}}},
    };
    for (const auto& s : samples) {
        auto found = byHandNo.find(s.handNo);
        ASSERT_NE(found, byHandNo.end()) << s.handNo;
        const HandHistoryDatabase::hand_info& h = found->second;
        EXPECT_NEAR(h.pot, s.pot, 0.001) << s.handNo;
        EXPECT_NEAR(h.rake, s.rake, 0.001) << s.handNo;
        for (int i = 0; i < h.players.getSize(); ++i) {
            const auto& p = h.players.access(i);
            auto w = s.stackAndWon.find(p.name.utf8_string());
            if (w != s.stackAndWon.end()) {
                EXPECT_NEAR(p.chips, w->second.first, 0.001) << s.handNo << " " << w->first;
                EXPECT_NEAR(p.won, w->second.second, 0.001) << s.handNo << " " << w->first;
            }
        }
    }
}

TEST(EverestRealFiles, BadInputIsRefusedAndTheNextHandsImport)
{
    VLTEST_REQUIRE_FIXTURES();
    const std::string sample =
        vltest::readFile(vltest::fixturesDir() + "/handhistories/cash/Everest/Flop/LHE-USD-0.02-0.04-201204.txt");
    const size_t handAt = sample.find("<HAND ");
    const std::string head = sample.substr(0, handAt), good = sample.substr(handAt);
    const auto renumbered = [&](const std::string& number) {
        std::string h = good;
        h.replace(h.find("7526266449"), 10, number);
        return h;
    };
    std::string noTime = renumbered("1"), badSeat = renumbered("2");
    noTime.replace(noTime.find("time=\"1335014414\""), 17, "");
    badSeat.replace(badSeat.find("<SEAT position=\"5\""), 18, "<SEAT position=\"15\"");
    const std::string cut = renumbered("3");

    vltest::TempDir dir;
    vltest::writeFile(dir.file("empty.txt"), "");
    vltest::writeFile(dir.file("no-hands.xml"), head);
    vltest::writeFile(dir.file("bad.xml"), head + noTime + "<<HAND>> junk </HAND>\n" + renumbered("10") + badSeat +
                                               renumbered("11") + cut.substr(0, cut.size() / 2));
    vltest::RealFilesOutcome got;
    for (const char* name : {"empty.txt", "no-hands.xml", "bad.xml"}) {
        const std::string path = dir.file(name);
        vltest::feedRealFile<EverestHandHistoryFeeder, EverestHandHistory>(
            wxString::FromUTF8(path), vltest::countOf(vltest::readFile(path), "<HAND "), got);
    }
    // The seat outside the table and the hand never closed are dropped by
    // the converter (logged with their numbers and reasons).
    EXPECT_EQ(got, (vltest::RealFilesOutcome{
                       3, 5, 2, {{"Error(Invalid date specified in hand history)", 1}, {"(never ended)", 2}}}));
}
