// The written samples of the manual-import formats into a real database
// through the manual import: every hand stored once or refused with its
// reason counted, winnings as written, and a second import that adds nothing.
#include "TestSupport.h"

#include "CryptologicSamples.h"
#include "OldAPSamples.h"
#include "OldUBSamples.h"
#include "SiteIntoDatabase.h"
#include "Sites/Cryptologic/CryptologicInterface.h"
#include "Sites/OldAP/OldAPInterface.h"
#include "Sites/OldUB/OldUBInterface.h"

#include <cstdlib>
#include <utility>
#include <vector>

namespace {

template <class Site>
class IntoDatabase : public SiteIntoDatabase
{
protected:
    void SetUp() override
    {
        setenv("TZ", "UTC", 1);
        tzset();
        SiteIntoDatabase::SetUp();
        useSite(m_siteInterface, "ManualImportSites");
    }

    // "name=won" of one hand's players, by name.
    std::string winnings(const char* handNo)
    {
        std::string parts;
        for (const char* game : {"holdem", "omaha", "tourney_holdem"})
            parts += std::string(parts.empty() ? "" : " UNION ALL ") + "SELECT p.player_name, s.amt_won FROM " + game +
                     "_hand_summary h JOIN " + game + "_hand_player_statistics s ON s.id_hand = h.id_hand JOIN player p "
                     "ON p.id_player = s.id_player WHERE h.hand_no = " + handNo;
        return scalar("SELECT string_agg(player_name || '=' || amt_won, ' ' ORDER BY player_name) FROM (" + parts +
                      ") w");
    }

    // Imports the folder's files twice: the first import stores what the
    // samples hold (the watched hand read but not stored, the hand cut off
    // by the next header refused, the empty and the foreign file passed
    // over), the second adds nothing.
    struct Expected
    {
        std::vector<std::pair<const char*, const char*>> winnings; // hand number, "name=won ..."
        const char* tourneyNo;
    };
    void storedOnceWithTheirWinnings(const std::vector<std::pair<const char*, std::string>>& files,
                                     const Expected& expected)
    {
        vltest::TempDir dir;
        for (const auto& [name, text] : files)
            vltest::writeFile(dir.file(name), text);
        vltest::writeFile(dir.file("empty.txt"), "");
        vltest::writeFile(dir.file("foreign.txt"), "Dear diary,\nno poker today.\n");

        ImportManual* im = ImportManual::inst();
        importFolder(wxString::FromUTF8(dir.path()));
        EXPECT_EQ(im->getCurrentHands(), 6);
        EXPECT_EQ(im->getErrorCount(), 1);
        EXPECT_EQ(storedHands(), 6);
        for (const auto& [handNo, won] : expected.winnings)
            EXPECT_EQ(winnings(handNo), won) << "hand " << handNo;
        EXPECT_EQ(scalar(std::string("SELECT count(*) FROM tourney_holdem_summary WHERE tourney_no = '") +
                         expected.tourneyNo + "'"),
                  "1");

        importFolder(wxString::FromUTF8(dir.path()));
        EXPECT_EQ(im->getCurrentHands(), 0);
        EXPECT_EQ(storedHands(), 6);
    }

    // A stored hand's rows but for its keys and its number (written "#"
    // in its text): the summary, the text and every player's figures.
    std::string rowsOf(const std::string& handNo)
    {
        std::string parts;
        for (const char* game : {"holdem", "omaha"})
            parts += std::string(parts.empty() ? "" : " UNION ALL ") +
                     "SELECT (to_jsonb(h) - 'id_hand' - 'hand_no' - 'date_imported')::text || E'\\n' || "
                     "replace(t.history, h.hand_no::text, '#') || E'\\n' || (SELECT string_agg(p.player_name || ' ' "
                     "|| (to_jsonb(s) - 'id_hand' - 'id_player' - 'id_player_real' - 'id_session')::text, E'\\n' "
                     "ORDER BY p.player_name) FROM " + game + "_hand_player_statistics s JOIN player p ON p.id_player = "
                     "s.id_player WHERE s.id_hand = h.id_hand) AS r FROM " + game + "_hand_summary h JOIN " + game +
                     "_hand_histories t USING (id_hand) WHERE h.hand_no = " + handNo;
        return scalar("SELECT string_agg(r, '') FROM (" + parts + ") w");
    }

    Site m_siteInterface;
};

using CryptologicIntoDatabase = IntoDatabase<CryptologicInterface>;
using OldAPIntoDatabase = IntoDatabase<OldAPInterface>;
using OldUBIntoDatabase = IntoDatabase<OldUBInterface>;

} // namespace

// Cryptologic and old Absolute Poker: eight headers each.
TEST_F(CryptologicIntoDatabase, SamplesAreStoredOnceWithTheirWinnings)
{
    using namespace cryptosamples;
    storedOnceWithTheirWinnings({{"cash.txt", std::string(kCashNoLimit) + kOmahaHiLo + kFixedLimit},
                                 {"tourney.txt", kTournament},
                                 {"more.txt", std::string(kObserved) + kDeadPost + kCutOff}},
                                {{{"1001", "Alice=1.50 Bob=-0.25 Carl=-1.50"},
                                  {"1002", "Dee=0.55 Eve=-2.00 Fay=0.55"},
                                  {"1003", "Gus=-0.50 Hal=-3.00 Ivy=3.20"},
                                  {"2001", "Jan=-1500.00 Kim=-60.00 Lou=1560.00"},
                                  {"1004", "Alice=-0.50 Bob=-0.50 Carl=0.00 Dan=1.00"},
                                  {"1007", "Alice=0.25 Bob=-0.25"}},
                                 "4567"});
}

TEST_F(OldAPIntoDatabase, SamplesAreStoredOnceWithTheirWinnings)
{
    using namespace oldapsamples;
    storedOnceWithTheirWinnings({{"cash.txt", std::string(kCashNoLimit) + kOmahaHiLo + kFixedLimit},
                                 {"tourney.txt", kTournament},
                                 {"more.txt", std::string(kObserved) + kDeadPost + kCutOff}},
                                {{{"1001", "Alice=1.50 Bob=-0.25 Carl=-1.50"},
                                  {"1002", "Dee=0.55 Eve=-2.00 Fay=0.55"},
                                  {"1003", "Gus=-0.25 Hal=-1.50 Ivy=1.60"},
                                  {"2001", "Jan=-1500.00 Kim=-60.00 Lou=1560.00"},
                                  {"1004", "Alice=-0.50 Bob=-0.50 Carl=0.00 Dan=1.00"},
                                  {"1007", "Alice=0.25 Bob=-0.25"}},
                                 "4567"});
}

// Old Ultimate Bet: seven headers (no watched hand).
TEST_F(OldUBIntoDatabase, SamplesAreStoredOnceWithTheirWinnings)
{
    using namespace oldubsamples;
    storedOnceWithTheirWinnings({{"cash.txt", std::string(kCashNoLimit) + kOmahaHiLo + kFixedLimit},
                                 {"sng.txt", kSitAndGo},
                                 {"more.txt", std::string(kDeadPost) + kCutOff}},
                                {{{"10011", "Alice=1.50 Bob=-0.25 Carl=-1.50"},
                                  {"10021", "Dee=0.55 Eve=-2.00 Fay=0.55"},
                                  {"10031", "Gus=-0.50 Hal=-3.00 Ivy=3.20"},
                                  {"20015", "Jan=-1500.00 Kim=-50.00 Lou=1550.00"},
                                  {"10041", "Alice=-0.50 Bob=-0.50 Carl=0.00 Dan=1.00"},
                                  {"10071", "Alice=0.25 Bob=-0.25"}},
                                 "2001"});
}

// The client does not always write an empty line after a hand's summary: the
// next header, of a hand played or watched, then ends the hand as the empty
// line would. Every hand is stored as the same hand written with the empty
// lines (numbered apart, so that both live in one database).
TEST_F(CryptologicIntoDatabase, AHeaderRightAfterASummaryEndsThatHand)
{
    using namespace cryptosamples;
    const std::string written = std::string(kCashNoLimit) + kObserved + kOmahaHiLo + kDeadPost + kFixedLimit;
    std::string joined;
    for (size_t at = 0; at < written.size();) {
        const size_t end = written.find('\n', at) + 1;
        if (end > at + 1)
            joined += written.substr(at, end - at);
        at = end;
    }
    ASSERT_EQ(joined.find("\n\n"), std::string::npos);
    for (size_t at = joined.find("Game #100"); at != std::string::npos; at = joined.find("Game #100", at))
        joined.replace(at, 9, "Game #300");

    vltest::TempDir dir;
    ImportManual* im = ImportManual::inst();
    for (const auto& [name, text] : {std::pair{"written.txt", written}, std::pair{"joined.txt", joined}}) {
        vltest::writeFile(dir.file(name), text);
        wxString said;
        ASSERT_TRUE(importFile(dir.file(name), said));
        // Four hands; the watched one is read but not stored.
        EXPECT_EQ(im->getCurrentHands(), 4) << said;
        EXPECT_EQ(im->getErrorCount(), 0) << said;
    }
    for (const char* n : {"1", "2", "3", "4"}) {
        const std::string rows = rowsOf(std::string("100") + n);
        EXPECT_NE(rows, "") << "hand 100" << n;
        EXPECT_TRUE(rowsOf(std::string("300") + n) == rows) << "hand 300" << n << " differs from hand 100" << n;
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM holdem_hand_summary WHERE hand_no IN (1005, 3005)"), "0");
    expectStoredRowsConsistent();
}
