// Damaged and odd copies of the fixtures (cut, swapped, flipped, re-encoded)
// that the import once stored wrong, lost without a word or hung on: each is
// imported alone into a fresh database, and each hand it holds is stored
// right or refused with a message that says why, and counted.
#include "FixtureHands.h"
#include "FreshSettings.h"
#include "ManualImportRun.h"
#include "PgSupport.h"
#include "StoredRowsCheck.h"

#include "Database/ConnectionManager.h"
#include "Foundation/FileUtil.h"
#include "Foundation/Options.h"
#include "Import/HandHistoryFeeder.h"
#include "Import/ImportManual.h"
#include "Import/ImportOptions.h"
#include "Sites/SiteInterface.h"
#include "Sites/SiteRegistration.h"

#include <wx/filename.h>

#include <chrono>
#include <sstream>

namespace {

std::string copiesDir()
{
    return vltest::fixturesDir() + "/../repro/import-2";
}

bool copiesPresent()
{
    return wxDirExists(wxString::FromUTF8(copiesDir()));
}

#define REQUIRE_COPIES()                                                                  \
    do {                                                                                  \
        if (!copiesPresent()) {                                                           \
            if (vltest::runningInCi())                                                    \
                FAIL() << "damaged copies missing: " << copiesDir();                      \
            GTEST_SKIP() << "damaged copies absent (" << copiesDir() << "): skipping";    \
        }                                                                                 \
    } while (0)

const char* const kStored = vltest::storedHandsQuery();

class DamagedCopies : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        VLTEST_REQUIRE_FIXTURES();
        REQUIRE_COPIES();
        vltest::useShippedSites();
    }
    void TearDown() override
    {
        ImportManual::inst()->stopImport();
        vltest::waitForManualImport(60000);
        ConnectionManager::inst()->clearConnections(true);
    }

    // Imports one file; its outcome and whether the run ended within 30 s.
    bool importFile(const std::string& path, vltest::FileOutcome& outcome)
    {
        Array<wxString> files;
        files.append(wxString::FromUTF8(path));
        std::vector<wxString> messages;
        EXPECT_EQ(ImportManual::inst()->startImportingFiles(files, false), wxOK);
        const bool ended = vltest::waitForManualImport(30000, &messages);
        const std::map<std::string, vltest::FileOutcome> outcomes = vltest::outcomesByFile(messages);
        auto found = outcomes.find(path);
        outcome = found == outcomes.end() ? vltest::FileOutcome() : found->second;
        return ended;
    }
};

std::string describe(const vltest::FileOutcome& o)
{
    std::ostringstream text;
    text << o.hands << " stored, " << o.errors << " refused, " << o.notStored << " left out, " << o.duplicates
         << " duplicates";
    for (const std::string& problem : o.problems)
        text << "\n  " << problem;
    return text.str();
}

// Whether one of the file's messages holds the text.
bool says(const vltest::FileOutcome& o, const char* text)
{
    for (const std::string& problem : o.problems)
        if (problem.find(text) != std::string::npos)
            return true;
    return false;
}

} // namespace

TEST_F(DamagedCopies, EachHandIsStoredRightOrRefusedWithItsReason)
{
    VLTEST_REQUIRE_PG();
    const struct
    {
        const char* file;
        int stored;
        int refused;
        int leftOut;
        // What the refusal says (a part of it), "" when none is wanted.
        const char* message;
    } cases[] = {
        {"absolute_collected_twice/absolute_collected_twice.txt", 0, 1, 0, "Invalid pot size/winnings"},
        {"absolute_unknown_poster/absolute_unknown_poster.txt", 0, 1, 0, "Invalid pot size"},
        {"betfair_cr_hang/betfair_header_cr.txt", 0, 1, 0, ""},
        {"boss_unbalanced/Boss-t_NLHE-CAD-MTT-201708.CAD.buyin.txt_swap.txt", 0, 1, 0, "Invalid pot size"},
        {"boss_won_50m/Boss-t_NLHE-CAD-MTT-201708.CAD.buyin.txt_amt_50m.txt", 0, 1, 0, "Invalid pot size"},
        {"cake_cut_before_wins/cake_cut_before_wins.txt", 0, 1, 0, "no winner"},
        {"cash_won_over_numeric9/stars_won_30m.txt", 0, 1, 0, "Amount beyond what the database holds: amt_won"},
        {"date_1970_2999/stars_date_1970.txt", 0, 1, 0, "lies before 1990"},
        {"date_1970_2999/stars_date_2999.txt", 0, 1, 0, "lies more than a day ahead"},
        // The hand cut where the next one begins is refused, the three after it stored.
        {"empty_handno/stars_tour_joined_line.txt", 3, 1, 0, "unexpected end of hand history. (Hand #86564040647)"},
        // The flipped post line leaves Player4 without a seat: his raise is
        // an action of a name no seat line has.
        {"entraction_unbalanced/Entraction-c_PLO-6max-EUR-0.50-1-201108.Second.small._flip16.txt", 0, 1, 0,
         "Invalid action line encountered: Player4 "},
        {"hand_no_0_duplicate/Merge-c_Tropicana_VII.new.format.txt_hand_0.txt", 1, 0, 0, ""},
        {"hand_no_0_duplicate/Winamax-c_PLO-5max-EUR-2.00-4.00-201412.sb.oop.txt_hand_0.txt", 1, 0, 0, ""},
        {"invalid_date_stored/Absolute-c_NLHE-USD-0.50-1.00-200912.postboth.txt_date_bad.txt", 0, 1, 0,
         "Invalid date"},
        {"invalid_date_stored/Microgaming-c_NLHE-EUR-0.05-0.10-2011011.multi.allin.t_date_bad.txt", 0, 1, 0,
         "Invalid date"},
        {"ipoker_cut_xml/ipoker_last_game_cut.txt", 0, 0, 1, "The file ends inside the XML of game"},
        {"ipoker_unbalanced/ipoker_one_game.txt", 0, 1, 0, "Invalid pot size"},
        {"mixed_cr_wrong_store/Absolute-c_IHH20090610_Chile_Way_-_Hold_em_No_Limit_mixed.txt", 1, 0, 0, ""},
        {"mixed_cr_wrong_store/Stars-c_NLHE-6max-USD-2.00-4.00.PT2.export.txt_mixed.txt", 1, 0, 0, ""},
        {"ongame_cut_last_hand/OnGame-c_NLHE-9max-USD-0.05-0.10-201009.Dead.Smal_cut474.txt", 0, 1, 0,
         "unexpected end of hand history"},
        {"party_cut_last_hand/PartyPoker-c_NLHE-6max-USD-0.01-0.02-201812.converted_cut1027.txt", 0, 1, 0,
         "unexpected end of hand history"},
        {"raise_pct_overflow/stars_raise_3m_into_0.15.txt", 0, 1, 0, "Amount beyond what the database holds"},
        {"utf16_other_sites/cake_as_utf16le.txt", 1, 0, 0, ""},
        {"utf16_other_sites/ongame_as_utf16le.txt", 1, 0, 0, ""},
        // The next set, beside this one.
        {"../import-3/winamax_crcrlf/two_hands_crcrlf.txt", 2, 0, 0, ""},
        {"../import-3/winamax_lf_control/two_hands_lf.txt", 2, 0, 0, ""},
        {"../import-3/ongame_start_line/start_line_damaged.txt", 0, 1, 0, "Invalid start line encountered"},
        {"../import-3/ongame_head_only/head_only.txt", 0, 1, 0, "unexpected end of hand history"},
        {"../import-3/ongame_clean/one_hand.txt", 1, 0, 0, ""},
        // The first hand, its header line gone, is skipped with a warning.
        {"../import-3/stars_first_line_gone/first_line_gone.txt", 72, 0, 0, "hold no hand a site reads"},
        // A zero byte inside the all-caps PokerStars header: no site's hand
        // begins the file, which is said as not read ("Unrecognized file
        // format."); iPoker took it and read nothing.
        {"../import-3/stars_upper_nul/upper_nul.txt", 0, 0, 1, ""},
        {"../import-3/ipoker_utf16/as_utf16le.xml", 1, 0, 0, ""},
        {"../import-3/ipoker_utf16_control/as_utf8.xml", 1, 0, 0, ""},
        // Hero's small blind of a kind no reader knows: left out by the
        // converter, which names it (the hand would otherwise be stored a
        // fraction of a cent per player out of balance).
        {"../import-5/boss_xml_unknown_action_type/one_game_blinds_type_flipped.txt", 0, 0, 1,
         "Action of a kind the converter does not know"},
        {"../import-5/boss_xml_unknown_action_type_control/one_game.txt", 1, 0, 0, ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        vltest::PgTestDatabase db;
        const wxString database = dbtest::addDatabase(wxString::Format("Copy%d", ++n), db.name());
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(database, true));
        const std::string path = copiesDir() + "/" + c.file;
        vltest::FileOutcome o;
        ASSERT_TRUE(importFile(path, o)) << "the import did not end";
        const std::string told = describe(o);
        EXPECT_EQ(o.hands, c.stored) << told;
        EXPECT_EQ(o.errors, c.refused) << told;
        EXPECT_EQ(o.notStored, c.leftOut) << told;
        EXPECT_EQ(db.scalar(kStored), std::to_string(c.stored)) << told;
        if (*c.message) {
            EXPECT_TRUE(says(o, c.message)) << "no message with \"" << c.message << "\": " << told;
        }
        EXPECT_EQ(db.scalar(vltest::unbalancedHandsQuery()), "") << "stored hands that do not balance";
        // A second import finds what the first one stored.
        if (c.stored > 0) {
            vltest::FileOutcome again;
            ASSERT_TRUE(importFile(path, again));
            EXPECT_EQ(again.duplicates, c.stored) << describe(again);
            EXPECT_EQ(again.hands, 0) << describe(again);
            EXPECT_EQ(again.errors, c.refused) << describe(again);
        }
        EXPECT_STORED_ROWS_CONSISTENT(db.conninfo());
        ConnectionManager::inst()->clearConnections(true);
    }
}

// Tournament summaries dated where no tournament can be (1970, 2999) or on
// a day that does not exist are refused with the summary's number and the
// date, and nothing of them is stored.
TEST_F(DamagedCopies, SummariesWithDatesNoTournamentCanHaveAreRefused)
{
    VLTEST_REQUIRE_PG();
    const std::string dir = vltest::fixturesDir() + "/../repro/import-3";
    if (!wxDirExists(wxString::FromUTF8(dir))) {
        if (vltest::runningInCi())
            FAIL() << "damaged copies missing: " << dir;
        GTEST_SKIP() << "damaged copies absent (" << dir << "): skipping";
    }
    const struct
    {
        const char* file;
        const char* message;
    } cases[] = {
        {"ftp_summary_date_1970/summary.txt", "lies before 1990 (tournament summary #247042894)"},
        {"ftp_summary_date_2999/summary.txt",
         "2999/12/31 15:31:00 lies more than a day ahead (tournament summary #247042894)"},
        {"ftp_summary_date_bad/summary.txt", "Invalid date: 2009/13/45 10:31:00 ET (tournament summary #247042894)"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        vltest::PgTestDatabase db;
        const wxString database = dbtest::addDatabase(wxString::Format("Summary%d", ++n), db.name());
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(database, true));
        vltest::FileOutcome o;
        ASSERT_TRUE(importFile(dir + "/" + c.file, o)) << "the import did not end";
        const std::string told = describe(o);
        EXPECT_TRUE(says(o, c.message)) << "no message with \"" << c.message << "\": " << told;
        EXPECT_EQ(db.scalar("SELECT (SELECT count(*) FROM tourney_holdem_summary) + (SELECT count(*) FROM "
                            "tourney_holdem_results)"),
                  "0")
            << told;
        EXPECT_STORED_ROWS_CONSISTENT(db.conninfo());
        ConnectionManager::inst()->clearConnections(true);
    }
}

// A Cake tournament hand whose tournament number is "T0": the number reads
// as empty once its leading zeros go, which no bigint holds. The reader
// refuses the hand with its own message, as it refuses a number beyond the
// column's range, and nothing of it is stored: no hand, no tournament, no
// player.
TEST_F(DamagedCopies, ATournamentNumberOfZerosIsRefusedAndNothingIsWritten)
{
    VLTEST_REQUIRE_PG();
    const std::string file = vltest::fixturesDir() + "/../repro/import-5/cake_tournament_T0_server_text/one_hand_T0.txt";
    if (!wxFileExists(wxString::FromUTF8(file))) {
        if (vltest::runningInCi())
            FAIL() << "damaged copy missing: " << file;
        GTEST_SKIP() << "damaged copy absent (" << file << "): skipping";
    }
    vltest::PgTestDatabase db;
    ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(dbtest::addDatabase("TourneyZero", db.name()), true));
    const std::string players = "SELECT count(*) FROM player WHERE id_player > 0";
    const std::string before = db.scalar(players);
    vltest::FileOutcome o;
    ASSERT_TRUE(importFile(file, o)) << "the import did not end";
    const std::string told = describe(o);
    EXPECT_EQ(o.hands, 0) << told;
    EXPECT_EQ(o.errors, 1) << told;
    EXPECT_TRUE(says(o, "Invalid tournament number: 0 (Hand #")) << told;
    EXPECT_FALSE(says(o, "invalid input syntax")) << told;
    EXPECT_EQ(db.scalar(players), before) << told;
    EXPECT_EQ(db.scalar("SELECT (SELECT count(*) FROM tourney_holdem_summary) + (SELECT count(*) FROM "
                        "tourney_holdem_results) + (SELECT count(*) FROM tourney_holdem_hand_summary)"),
              "0")
        << told;
    EXPECT_STORED_ROWS_CONSISTENT(db.conninfo());
    ConnectionManager::inst()->clearConnections(true);
}

// The fixture's text saved as UTF-16LE with its byte-order mark, as an
// editor re-saves it.
std::string asUtf16le(const std::string& path)
{
    const std::string bytes = vltest::readFile(path);
    const wxString text = vlxDecodeText(bytes.data(), bytes.size());
    std::string out("\xFF\xFE");
    const auto unit = [&out](unsigned u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    };
    for (wxUniChar c : text) {
        const unsigned cp = c.GetValue();
        if (cp >= 0x10000) {
            unit(0xD800 + ((cp - 0x10000) >> 10));
            unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            unit(cp);
        }
    }
    return out;
}

// A game file saved as UTF-16 imports the hands of the file as written.
TEST_F(DamagedCopies, AGameFileSavedAsUtf16StoresTheHandsOfTheOriginal)
{
    VLTEST_REQUIRE_PG();
    const char* const files[] = {
        "handhistories/cash/Microgaming/Flop/NLHE-EUR-1.00-2.00-200911.2allins.txt",
        // The XML sessions: each is named .txt, so only its decoded text
        // shows it is one.
        "handhistories/cash/iPoker/Flop/NLHE-GBP-0.05-0.10-201307.uncalled.less.than.rake.xml",
        "handhistories/cash/Boss/Flop/LO8-EUR-0.05-0.10-201207.xml",
        "handhistories/cash/Everest/Flop/NLHE-EUR-0.01-0.02-201104.Sample.emailed.txt",
        "handhistories/cash/Merge/Flop/PLO-6max-USD-0.10-0.20.20110428.xml",
    };
    // Each hand with its pot and its stored text.
    const char* const handsQuery =
        "SELECT string_agg(x, E'\\n' ORDER BY x) FROM (SELECT concat_ws('|', s.hand_no, s.amt_pot, t.history) x "
        "FROM holdem_hand_summary s JOIN holdem_hand_histories t ON t.id_hand = s.id_hand UNION ALL "
        "SELECT concat_ws('|', s.hand_no, s.amt_pot, t.history) FROM omaha_hand_summary s JOIN "
        "omaha_hand_histories t ON t.id_hand = s.id_hand) h";
    vltest::TempDir dir;
    int n = 0;
    for (const char* file : files) {
        SCOPED_TRACE(file);
        const std::string original = vltest::fixturesDir() + "/" + file;
        const std::string copy = dir.file(wxString::Format("copy%d.txt", ++n).ToStdString());
        vltest::writeFile(copy, asUtf16le(original));
        std::string stored[2];
        for (int pass = 0; pass < 2; ++pass) {
            vltest::PgTestDatabase db;
            const wxString database = dbtest::addDatabase(wxString::Format("Utf16_%d_%d", n, pass), db.name());
            ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(database, true));
            vltest::FileOutcome o;
            ASSERT_TRUE(importFile(pass == 0 ? original : copy, o));
            EXPECT_GT(o.hands, 0) << describe(o);
            EXPECT_EQ(o.errors, 0) << describe(o);
            stored[pass] = db.scalar(handsQuery);
            ConnectionManager::inst()->clearConnections(true);
        }
        EXPECT_EQ(stored[1], stored[0]);
    }
}

// No site's reader loops on any of the copies: each is fed whole to every
// site's parser, which reaches the end of the text within a second.
TEST_F(DamagedCopies, EverySitesReaderEndsOnEachCopy)
{
    wxArrayString found;
    wxDir::GetAllFiles(wxString::FromUTF8(copiesDir()), &found, "*.txt", wxDIR_FILES | wxDIR_DIRS);
    found.Sort();
    ASSERT_FALSE(found.empty());
    SiteInterfaceManager* sites = SiteInterfaceManager::inst();
    for (const wxString& file : found) {
        for (int i = 0; i < sites->getInterfaceCount(false); ++i) {
            SiteInterface* site = sites->getInterface(i);
            SmartPointer<HandHistory> parser = site->getHandHistory();
            SmartPointer<HandHistoryFeeder> feeder = site->getHandHistoryFeeder();
            if (parser.isNull() || feeder.isNull())
                continue;
            wxString err;
            if (!feeder->loadFile(file, true, err))
                continue;
            const auto start = std::chrono::steady_clock::now();
            bool late = false;
            while (!feeder->isComplete() && !late) {
                feeder->process(*parser);
                late = std::chrono::steady_clock::now() - start > std::chrono::seconds(1);
            }
            parser->onTextEnd();
            EXPECT_FALSE(late) << site->getSiteName() << " on " << file.AfterLast('/');
        }
    }
}
