// Cake files through the manual import into a test database: every fixture
// hand stored once, the expectation file's amounts, and the "Cake" entry of
// the player-list filter written after the pass.
#include "TestSupport.h"

#include "SiteIntoDatabase.h"
#include "Database/ConnectionManager.h"
#include "Sites/Cake/CakeInterface.h"
#include "Sites/SiteRegistration.h"

#include <cstdlib>
#include <iterator>
#include <thread>

namespace {

class CakeImport : public SiteIntoDatabase
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        setenv("TZ", "America/New_York", 1);
        tzset();
        // The registered descriptor: the import tells every registered site
        // that its pass ended, and the parsers count on this one.
        registerSiteInterfaces();
        ASSERT_NE(CakeInterface::registered(), nullptr);
        useSite(*CakeInterface::registered(), "CakeImportDb");
    }
    wxString filter() { return ConnectionManager::inst()->getSetting("CakeImportDb", "player-list-filter", "<none>"); }
};

} // namespace

TEST_F(CakeImport, BothFolderAreStoredOnceWithTheExpectationFileAmounts)
{
    EXPECT_EQ(filter(), "<none>");
    importFolder("cash/Cake");
    // 28 headers: one play-money hand is refused.
    EXPECT_EQ(storedHands(), 27);
    EXPECT_EQ(filter(), ";Cake;");
    importFolder("tour/Cake");
    // 12 headers: the coin flip without bets and the hand whose winner left
    // are refused.
    EXPECT_EQ(storedHands(), 37);
    // Written once, however many passes completed Cake hands.
    EXPECT_EQ(filter(), ";Cake;");

    // The sample against its expectation file: net won and stack per
    // player, rake, and the start time read as US Eastern. Masked players
    // are stored under their mask without the seat number.
    EXPECT_EQ(scalar("SELECT string_agg(p.player_name || '=' || s.amt_won || '/' || d.amt_before, ' ' ORDER BY "
                     "p.player_name) FROM holdem_hand_player_statistics s JOIN holdem_hand_player_detail d ON "
                     "d.id_hand = s.id_hand AND d.id_player = s.id_player JOIN player p ON p.id_player = s.id_player "
                     "JOIN holdem_hand_summary h ON h.id_hand = s.id_hand WHERE h.hand_no = 2589013774000163"),
              "Hero=0.00/1.78 Play***=-0.04/1.04 Vill***=0.00/0.31");
    EXPECT_EQ(scalar("SELECT amt_rake FROM holdem_hand_summary WHERE hand_no = 2589013774000163"), "0.04");
    EXPECT_EQ(scalar("SELECT date_played FROM holdem_hand_summary WHERE hand_no = 2589013774000163"),
              "2011-05-08 14:37:17");

    // A second import adds nothing.
    importFolder("cash/Cake");
    importFolder("tour/Cake");
    EXPECT_EQ(storedHands(), 37);
}

TEST_F(CakeImport, TheFilterEntryIsAddedOnceAndOnlyAfterCakeHands)
{
    CakeInterface& site = *CakeInterface::registered();
    // No Cake hand completed: nothing is written.
    site.importCompleted("CakeImportDb", "CakeImportDb");
    EXPECT_EQ(filter(), "<none>");

    const struct
    {
        const char* before;
        const char* after;
    } cases[] = {
        {"", ";Cake;"},
        {";Stars;", ";Stars;;Cake;"},
        {";Stars;;Cake;;Tilt;", ";Stars;;Cake;;Tilt;"},
        {"Cake", "Cake;Cake;"},
    };
    for (const auto& c : cases) {
        ConnectionManager::inst()->setSetting("CakeImportDb", "player-list-filter", c.before);
        // Hands counted by two threads at once all count.
        std::thread a([&] {
            for (int i = 0; i < 1000; ++i)
                site.handImported();
        });
        std::thread b([&] {
            for (int i = 0; i < 1000; ++i)
                site.handImported();
        });
        a.join();
        b.join();
        EXPECT_EQ(site.handsImported(), 2000);
        // The same database twice: the second look finds the entry.
        site.importCompleted("CakeImportDb", "CakeImportDb");
        EXPECT_EQ(filter(), c.after) << c.before;
        EXPECT_EQ(site.handsImported(), 0);
    }
}

TEST_F(CakeImport, BadFilesLoseOnlyTheirBrokenHands)
{
    const std::string sample =
        vltest::readFile(vltest::fixturesDir() + "/handhistories/cash/Cake/Flop/LHE-FR-0.02-0.04-201105.All-in.txt");
    const std::string cut = sample.substr(0, sample.find("*** TURN"));
    std::string next = sample;
    next.replace(next.find("Hand#2589013774000163"), 21, "Hand#2589013774000164");
    vltest::TempDir dir;
    vltest::writeFile(dir.file("empty.txt"), "");
    vltest::writeFile(dir.file("truncated.txt"), cut);
    // A hand cut by the next header: the first is lost, the second stored.
    std::string headerInside = cut + next;
    headerInside.replace(headerInside.find("Hand#2589013774000163"), 21, "Hand#2589013774000165");
    vltest::writeFile(dir.file("header-inside.txt"), headerInside);
    vltest::writeFile(dir.file("garbage.txt"), "Hand# what\n\x01\x02 nothing here\n\n");
    importFolder(wxString::FromUTF8(dir.path()));
    EXPECT_EQ(storedHands(), 1);
    EXPECT_EQ(scalar("SELECT count(*) FROM holdem_hand_summary WHERE hand_no = 2589013774000164"), "1");
}

// A file whose hands follow one another without an empty line between them:
// each hand's header ends the hand before it, so every hand is stored with
// its own text, the same hands as the file as written.
TEST_F(CakeImport, AHandHeaderRightAfterAHandsLastLineBeginsTheNextHand)
{
    const std::string written = vltest::readFile(vltest::fixturesDir() +
                                                 "/handhistories/cash/Cake/Flop/NLHE-6-max-0.05-0.10-201108.Sample.txt");
    std::string joined;
    for (size_t at = 0; at < written.size();) {
        size_t end = written.find('\n', at);
        end = end == std::string::npos ? written.size() : end + 1;
        const std::string line = written.substr(at, end - at);
        if (line.find_first_not_of("\r\n ") != std::string::npos)
            joined += line;
        at = end;
    }
    ASSERT_LT(joined.size(), written.size());
    vltest::TempDir dir;
    vltest::writeFile(dir.file("joined.txt"), joined);
    ImportManual* im = ImportManual::inst();
    importFolder(wxString::FromUTF8(dir.path()));
    EXPECT_EQ(im->getCurrentHands(), 20);
    EXPECT_EQ(im->getErrorCount(), 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM holdem_hand_histories WHERE history LIKE '%Hand#%Hand#%'"), "0");
    EXPECT_STORED_ROWS_CONSISTENT(conninfo());

    vltest::TempDir asWritten;
    vltest::writeFile(asWritten.file("written.txt"), written);
    importFolder(wxString::FromUTF8(asWritten.path()));
    EXPECT_EQ(im->getCurrentHands(), 0);
    EXPECT_EQ(im->getDuplicateCount(), 20);
}

// Two hands of the sample file, the first left unfinished in several ways:
// the first is refused under its own number and the second is stored as it is
// from the undamaged pair, whatever the first left open. Each case gets hand
// numbers of its own, so that every case lives in one database.
TEST_F(CakeImport, AHandLeftUnfinishedIsRefusedByItsOwnNumberAndTheNextHandIsStoredWhole)
{
    const std::string sample = vltest::readFile(vltest::fixturesDir() +
                                                "/handhistories/cash/Cake/Flop/NLHE-6-max-0.05-0.10-201108.Sample.txt");
    const size_t from = sample.find("Hand#2701011985001702");
    const size_t second = sample.find("Hand#2701011985001703");
    const size_t to = sample.find("Hand#2701011985001704");
    ASSERT_TRUE(from != std::string::npos && second != std::string::npos && to != std::string::npos);
    const std::string first = sample.substr(from, second - from);
    const std::string next = sample.substr(second, to - second);
    ASSERT_NE(first.find("***SHOW DOWN***\nHero: mucks\nHero wins $0.20\n\n"), std::string::npos) << first;

    const auto replaced = [](std::string text, const std::string& what, const std::string& with) {
        text.replace(text.find(what), what.size(), with);
        return text;
    };
    struct
    {
        const char* what;
        std::string first;
        // The refusal of the first hand; "#" stands for its number.
        const char* refusal;
    } cases[] = {
        {"undamaged", first, nullptr},
        // One byte of the showdown line flipped, as a damaged copy has it.
        {"a damaged section line", replaced(first, "***SHOW DOWN***", "***\xE1HOW DOWN***"),
         "Invalid section line encountered: ***\xC3\xA1HOW DOWN*** (Hand ##)"},
        {"its summary missing", replaced(first, "***SHOW DOWN***\nHero: mucks\nHero wins $0.20\n", ""),
         "Encountered unexpected end of hand history. (Hand ##)"},
        // Without a winner the hand is read a second time before it is
        // refused; the next header right after it waits for that reading.
        {"its winner missing", replaced(first, "Hero wins $0.20\n", ""),
         "Invalid pot size/winnings for hand ## (pot: $0.20; no winner)"},
        {"its winner and the empty lines after it missing", replaced(first, "Hero wins $0.20\n\n\n", ""),
         "Invalid pot size/winnings for hand ## (pot: $0.20; no winner)"},
    };
    // The rows of a stored hand but for its keys and its number.
    const auto rowsOf = [this](const std::string& number) {
        return scalar("SELECT (to_jsonb(h) - 'id_hand' - 'hand_no' - 'date_imported')::text || E'\\n' || "
                      "replace(t.history, h.hand_no::text, '#') || E'\\n' || (SELECT string_agg(p.player_name || ' ' "
                      "|| (to_jsonb(s) - 'id_hand' - 'id_player' - 'id_player_real' - 'id_session')::text, E'\\n' "
                      "ORDER BY p.player_name) FROM holdem_hand_player_statistics s JOIN player p ON p.id_player = "
                      "s.id_player WHERE s.id_hand = h.id_hand) FROM holdem_hand_summary h JOIN holdem_hand_histories "
                      "t USING (id_hand) WHERE h.hand_no = " +
                      number);
    };
    std::string controlRows;
    ImportManual* im = ImportManual::inst();
    for (size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(cases[k].what);
        // 270101198500k702 and 270101198500k703.
        const std::string prefix = "Hand#270101198500" + std::to_string(k);
        const std::string firstNo = prefix.substr(5) + "702", nextNo = prefix.substr(5) + "703";
        vltest::TempDir dir;
        vltest::writeFile(dir.file("h.txt"), replaced(cases[k].first, "Hand#2701011985001", prefix) +
                                                 replaced(next, "Hand#2701011985001", prefix));
        wxString said;
        ASSERT_TRUE(importFile(dir.file("h.txt"), said));
        const std::string rows = rowsOf(nextNo);
        ASSERT_NE(rows, "") << said;
        if (!cases[k].refusal) {
            EXPECT_EQ(im->getCurrentHands(), 2) << said;
            controlRows = rows;
            continue;
        }
        EXPECT_EQ(im->getCurrentHands(), 1) << said;
        EXPECT_EQ(im->getErrorCount(), 1) << said;
        std::string refusal = cases[k].refusal;
        refusal.replace(refusal.find("##"), 2, "#" + firstNo);
        EXPECT_TRUE(said.Contains(wxString::FromUTF8(refusal))) << said;
        EXPECT_EQ(scalar("SELECT count(*) FROM holdem_hand_summary WHERE hand_no = " + firstNo), "0");
        EXPECT_EQ(rows, controlRows);
    }
    expectStoredRowsConsistent();
}
