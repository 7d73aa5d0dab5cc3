// Auto-rating on real PokerStars hands: the per-database options as stored
// texts, the icon-description cache under concurrent writes, the rule text
// (sanitised descriptions, the older form, damaged lines, completion to
// fourteen icons), the minimum-hands condition in both statement forms, and
// the rating run against icons worked out from VP$IP, PFR and Total AF by
// direct SQL.
#include "FreshSettings.h"
#include "ImportedStarsHands.h"
#include "ManualImportRun.h"
#include "PgSupport.h"

#include "Database/ConnectionManager.h"
#include "Import/ImportManual.h"
#include "Notes/AutoRate.h"
#include "Query/FilterManager.h"
#include "Statistics/StatManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <wx/filename.h>

namespace {

// Fixture for rating runs on a PostgreSQL database of imported hands that the tests share. A test
// stores rules and options under the database's name, rates players through a pool connection and
// compares the icon columns of the player table with expectedIcon, which works from counts read by
// plain SQL and so does not lean on the code under test. Rules and the minimum must be stored
// before the run reads them. Because the database outlives each test, whatever a test changes in
// it has to be reset in SetUp or put back by the test itself.
class AutoRateTest : public FreshSettings
{
public:
    // The imported hands and the second database are held for the whole suite because importing
    // them again for each test would be slow, so they are let go here and not in TearDown.
    static void TearDownTestSuite()
    {
        vltest::ImportedStarsHands::release();
        s_second.reset();
    }

protected:
    void SetUp() override
    {
        // The base class goes first: the steps below configure databases and options, and these
        // have to land in the settings of this test.
        FreshSettings::SetUp();
        VLTEST_REQUIRE_PG();
        VLTEST_REQUIRE_FIXTURES();
        std::string why;
        m_db = vltest::ImportedStarsHands::get(why);
        ASSERT_NE(nullptr, m_db) << why;
        // The statistics and filters the rating report is made of: those
        // the build compiled.
        Options::setDirectory(wxFileName(wxString(vlBuildTreeDataDir())).GetPath());
        // Statistics and filters are read from the directory set just above, so that line has to
        // stay ahead of both loads.
        StatManager::inst()->loadStats();
        FilterManager::inst()->loadFilters();
        // Rules, options, descriptions and icons of the previous test are still in the shared
        // database. Without this a test that expects a default, or an icon of 0 for a player left
        // out, would see what an earlier one stored.
        m_db->exec("DELETE FROM settings WHERE setting_name LIKE 'ar_%' OR setting_name LIKE 'icon_desc_%' OR "
                   "setting_name='my_player_id';"
                   "UPDATE player SET val_icon=0, val_icon_omaha=0;");
        // The pool keeps the active database's settings in memory and skips
        // a write of the value it holds: the rows removed behind its back
        // must leave that copy too, or a setting stored again with the same
        // value as an earlier test's never reaches the table.
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(name(), true));
        wxString error;
        m_conn = ConnectionManager::inst()->getConnection(name(), error, true);
        ASSERT_FALSE(m_conn.isNull()) << error.utf8_string();
    }
    void TearDown() override
    {
        // The fixture's own reference is dropped before the pool is cleared, so that the pool does
        // not close a connection still held here.
        m_conn = SmartPointer<Connection>();
        ConnectionManager::inst()->clearConnections(true);
    }

    static wxString name() { return vltest::ImportedStarsHands::name(); }

    // A second database, imported once per suite: real Omaha cash hands of
    // players with several hands each (the first database's one Omaha cash
    // hand is folded round to the big blind) and a Hold'em file. It is
    // configured again in every test (each starts from empty settings); the
    // first database stays the active one, and its connection is taken
    // again, since configuring a database closes the pool's connections.
    static wxString secondName() { return "Omaha hands"; }
    // Returns the Omaha database, or null when its import failed, so callers assert on the result.
    // It replaces m_conn, and a test must not keep a copy of the old connection across the call.
    vltest::PgTestDatabase* second()
    {
        // The database itself is still there from an earlier test, but its entry went with that
        // test's settings. Only the entry is added again, pointing at the same server database.
        if (s_second)
            dbtest::addDatabase(secondName(), s_second->name());
        else {
            registerSiteInterfaces();
            auto db = std::make_unique<vltest::PgTestDatabase>();
            const wxString second = dbtest::addDatabase(secondName(), db->name());
            // startImportingFiles is given no database name: the hands go to the active database,
            // so the new one is made active for the import and the first one again afterwards.
            EXPECT_TRUE(ConnectionManager::inst()->setActiveDatabase(second, true));
            Array<wxString> files;
            const wxString base = wxString::FromUTF8(vltest::fixturesDir() + "/handhistories/cash/Stars/Flop/");
            for (const char* file : {"5-Card-PLO-6max-USD-3.00-6.00-201303.txt",
                                     "6-Card-PLO-6max-USD-0.10-0.25-202201.multiway.allin.deadcards.txt",
                                     "6-Card-PLO-6max-USD-0.25-0.50-202004.txt", "PLO-6max-USD-2.00-4.00-201403.2.partial.txt",
                                     "PLO-6max-USD-200-400-201505.rit.leaves.table.txt",
                                     "PLO-FR-USD-0.01-0.02-201006.sidepots.txt",
                                     "PLO8-9max-USD-0.01-0.02-20100829.No.VPIP.from.posted.bb.txt",
                                     "NLHE-6max-USD-0.05-0.10-200911.txt"})
                files.append(base + file);
            // The wait is entered only if the import started; a refused start counts as a failed
            // import at once.
            const bool imported =
                ImportManual::inst()->startImportingFiles(files, false) == wxOK && vltest::waitForManualImport(600000);
            EXPECT_TRUE(imported);
            EXPECT_TRUE(ConnectionManager::inst()->setActiveDatabase(name(), true));
            // Ownership moves to the suite only after a complete import. Otherwise db is destroyed
            // at the end of this block, s_second stays empty, and the next test that asks starts
            // over with a new database.
            if (imported)
                s_second = std::move(db);
        }
        wxString error;
        m_conn = ConnectionManager::inst()->getConnection(name(), error, true);
        EXPECT_FALSE(m_conn.isNull()) << error.utf8_string();
        // SetUp cleans only the first database. This one also carries options and icons over from
        // the test before, so it gets its own reset on every call.
        if (s_second)
            s_second->exec("DELETE FROM settings WHERE setting_name LIKE 'ar_%' OR setting_name='my_player_id';"
                           "UPDATE player SET val_icon=0, val_icon_omaha=0;");
        return s_second.get();
    }
    // Empty until second() has imported successfully, then shared by the later tests until
    // TearDownTestSuite.
    static inline std::unique_ptr<vltest::PgTestDatabase> s_second;
    std::string scalar(const std::string& sql) { return m_db->scalar(sql); }
    // Stores a text as it stands, past the option setters, so a test can hold values that no
    // setter would write. The old row is deleted first, which leaves exactly one row for the name.
    // Both arguments are placed inside SQL quotes unescaped and must not contain a single quote.
    void setRaw(const std::string& setting, const std::string& value)
    {
        m_db->exec("DELETE FROM settings WHERE setting_name='" + setting + "'; INSERT INTO settings "
                   "(setting_name, setting_value) VALUES ('" + setting + "', '" + value + "');");
    }

    // The Hold'em cash players with their counts, worked out from the hand
    // rows directly.
    struct Counts
    {
        // Stays 0 in a default-made Counts. The tests that search for a suitable player use that
        // to tell that none was found.
        int id = 0;
        std::string name;
        int site = 0;
        // hands, vpip and pfr count hands, so the last two are at most hands. aggressive and calls
        // count actions on flop, turn and river and can be larger than hands.
        int hands = 0, vpip = 0, pfr = 0, aggressive = 0, calls = 0;
    };
    std::vector<Counts> holdemCounts() { return gameCounts(*m_db, "holdem"); }
    // The same of a game ("holdem", "omaha") of any test database.
    static std::vector<Counts> gameCounts(const vltest::PgTestDatabase& db, const std::string& game)
    {
        // scalar returns one value, so the whole table comes back as a single text with a line for
        // each player, such as "7|2|40|12|6|9|3|Ann": 40 hands, 12 with VP$IP, 6 with PFR, 9 bets
        // and raises, 3 calls. The order must match the reads below. concat_ws leaves out a null
        // argument, which would shift the later fields, so every field must have a value.
        const std::string rows = db.scalar(
            "SELECT string_agg(concat_ws('|', id_player, id_site, hands, vpip, pfr, aggr, calls, player_name), "
            "E'\\n') FROM (SELECT p.id_player, p.id_site, p.player_name, count(*) AS hands, "
            "sum(CASE WHEN s.flg_vpip THEN 1 ELSE 0 END) AS vpip, "
            "sum(CASE WHEN s.cnt_p_raise > 0 THEN 1 ELSE 0 END) AS pfr, "
            "sum((CASE WHEN s.flg_f_bet THEN 1 ELSE 0 END) + s.cnt_f_raise + (CASE WHEN s.flg_t_bet THEN 1 ELSE 0 "
            "END) + s.cnt_t_raise + (CASE WHEN s.flg_r_bet THEN 1 ELSE 0 END) + s.cnt_r_raise) AS aggr, "
            "sum(s.cnt_f_call + s.cnt_t_call + s.cnt_r_call) AS calls "
            "FROM " + game + "_hand_player_statistics s JOIN player p ON p.id_player = s.id_player "
            "GROUP BY p.id_player, p.id_site, p.player_name) t");
        std::vector<Counts> out;
        std::istringstream lines(rows);
        std::string line;
        while (std::getline(lines, line)) {
            Counts c;
            std::istringstream fields(line);
            std::string f;
            // The comma operator finishes the read of a field before it is converted. stoi throws
            // on a field that is not a number, so a row out of step does not pass unnoticed as
            // zeros.
            std::getline(fields, f, '|'), c.id = std::stoi(f);
            std::getline(fields, f, '|'), c.site = std::stoi(f);
            std::getline(fields, f, '|'), c.hands = std::stoi(f);
            std::getline(fields, f, '|'), c.vpip = std::stoi(f);
            std::getline(fields, f, '|'), c.pfr = std::stoi(f);
            std::getline(fields, f, '|'), c.aggressive = std::stoi(f);
            std::getline(fields, f, '|'), c.calls = std::stoi(f);
            // The name comes last and is read without a separator, up to the end of the line, so a
            // name that contains '|' stays whole.
            std::getline(fields, c.name);
            out.push_back(c);
        }
        return out;
    }

    // The icon the built-in rules give (stored value: icon number - 1), by
    // priority; 0 when none matches. Bets and raises without a call are an
    // infinite aggression factor, which the rules compare as 100; without
    // either it is 0.
    static int expectedIcon(const Counts& c)
    {
        // hands is at least 1, because the query groups existing hand rows and a player without
        // any has no group. 12 of 40 hands give a VP$IP of 30, 6 of 40 a PFR of 15.
        const double vpip = 100.0 * c.vpip / c.hands, pfr = 100.0 * c.pfr / c.hands;
        // 9 bets and raises over 3 calls give 3. With no calls, 9 bets and raises give 100, and
        // none give 0.
        const double af = c.calls > 0 ? double(c.aggressive) / c.calls : c.aggressive > 0 ? 100.0 : 0.0;
        auto between = [](double v, double lo, double hi) { return lo <= v && v <= hi; };
        struct Rule
        {
            // The icon number as it appears in the rule text; the stored value is one less.
            int icon;
            bool matches;
        };
        // In priority order 1 to 13 (14, "Not Sure Yet", has no rules).
        const Rule byPriority[] = {
            {2, vpip >= 30 && pfr < 5 && af < 2},
            {14, vpip >= 30 && pfr < 5 && af >= 2},
            {12, between(vpip, 20, 29.99) && pfr < 5 && af < 2},
            {7, between(vpip, 20, 29.99) && pfr < 5 && af >= 2},
            {8, vpip >= 30 && pfr >= 5 && af < 2},
            {10, vpip >= 30 && pfr >= 5 && af >= 2},
            {5, between(vpip, 20, 30) && pfr >= 5 && af < 2},
            {4, between(vpip, 20, 30) && pfr >= 5 && af >= 2},
            {13, vpip < 20 && pfr < 5 && af < 2},
            {9, vpip < 20 && pfr < 5 && af >= 2},
            {6, vpip < 20 && pfr >= 5 && af <= 2},
            {15, vpip < 20 && pfr >= 5 && between(af, 2, 3)},
            {3, vpip < 20 && pfr >= 5 && af >= 3},
        };
        // The first match wins, and the order matters where ranges touch. With VP$IP 30, PFR 10
        // and AF 1 both icon 8 and icon 5 match, and icon 8 comes first, stored as 7. With VP$IP
        // 15, PFR 10 and AF exactly 2 icon 6 wins over icon 15; at exactly 3 icon 15 wins over
        // icon 3.
        for (const Rule& r : byPriority)
            if (r.matches)
                return r.icon - 1;
        // Reached in the gap between 29.99 and 30 when PFR is below 5: 5999 of 20000 hands are
        // 29.995, which fits neither the range ending at 29.99 nor the one starting at 30. The 0
        // cannot be mistaken for an icon, since the lowest here is 2, stored as 1.
        return 0;
    }

    // Passes the built-in rules through the same load and save as a user's set, and stores them in
    // the first database for one game. The other game's set is not touched.
    void storeDefaults(const wxString& game)
    {
        Array<AutoRate::icon_info> icons;
        AutoRate::inst()->loadData(AutoRate::defaultRules(), icons);
        AutoRate::inst()->save(name(), icons, game);
    }

    bool rateAll(const std::vector<Counts>& players, wxString& error, bool holdem = true, bool omaha = false)
    {
        return rateOn(m_conn, players, error, holdem, omaha);
    }
    // Players are handed over by name and site in two parallel arrays, not by id, so both must be
    // filled in the same order. It is static and takes its connection, which lets threads and the
    // second database use it without touching m_conn.
    static bool rateOn(SmartPointer<Connection> connection, const std::vector<Counts>& players, wxString& error,
                       bool holdem, bool omaha)
    {
        Array<wxString> names;
        Array<int> sites;
        for (const Counts& c : players) {
            names.append(wxString::FromUTF8(c.name));
            sites.append(c.site);
        }
        return AutoRate::inst()->ratePlayers(connection, names, sites, nullptr, nullptr, holdem, omaha, error);
    }
    // column is put into the statement as it is: "val_icon" for Hold'em or "val_icon_omaha" for
    // Omaha.
    static std::string iconIn(const vltest::PgTestDatabase& db, const char* column, int id)
    {
        return db.scalar(std::string("SELECT ") + column + " FROM player WHERE id_player=" + std::to_string(id));
    }

    std::string iconOf(int id) { return scalar("SELECT val_icon FROM player WHERE id_player=" + std::to_string(id)); }

    // Not owned: it belongs to ImportedStarsHands, which gives it up in TearDownTestSuite.
    vltest::PgTestDatabase* m_db = nullptr;
    // Always a connection to the first database. The second one is reached through connections its
    // tests take themselves.
    SmartPointer<Connection> m_conn;
};

// ---------------------------------------------------------------------------
// Options

TEST_F(AutoRateTest, StoredOptionTextsReadAsTheirValues)
{
    struct Case
    {
        const char* setting;
        const char* stored; // nullptr: no row
        // Called only after the row has been stored, so the option is read fresh for each case.
        // The cases use the overload by database name in some places and the one by connection in
        // others.
        std::function<std::string()> read;
        const char* expected;
    };
    const wxString db = name();
    auto text = [](int v) { return std::to_string(v); };
    auto flag = [](bool v) { return std::string(v ? "true" : "false"); };
    // Every id is followed by a semicolon, so an empty list gives "" and cannot be confused with a
    // list that holds a 0.
    auto list = [](const Array<int>& ids) {
        std::string out;
        for (int i = 0; i < ids.getSize(); ++i)
            out += std::to_string(ids.access(i)) + ";";
        return out;
    };
    // A missing row and an unreadable one differ: without a row the minimum is 50, with "abc" it
    // is 0. Flags are true only for the exact text "true", so "TRUE" turns dontRateMe off although
    // its default is on, and "1" reads as false. Names of comparisons are case sensitive too, and
    // empty parts of an id list are skipped.
    const Case cases[] = {
        {"ar_crit_minhands", nullptr, [&] { return text(AutoRateOptions::minHands(db)); }, "50"},
        {"ar_crit_minhands", "abc", [&] { return text(AutoRateOptions::minHands(m_conn)); }, "0"},
        {"ar_crit_dontrateme", nullptr, [&] { return flag(AutoRateOptions::dontRateMe(m_conn)); }, "true"},
        {"ar_crit_dontrateme", "TRUE", [&] { return flag(AutoRateOptions::dontRateMe(db)); }, "false"},
        {"ar_crit_handsuseall", "1", [&] { return flag(AutoRateOptions::handsUseAll(db)); }, "false"},
        {"ar_crit_import_manual", "true", [&] { return flag(AutoRateOptions::autoRateManualImport(m_conn)); },
         "true"},
        {"ar_crit_import_auto", nullptr, [&] { return flag(AutoRateOptions::autoRateAutoImport(m_conn)); }, "false"},
        {"ar_crit_pat_which", "Between", [&] { return text(AutoRateOptions::playersAtTableWhich(m_conn)); }, "2"},
        {"ar_crit_pat_which", "between", [&] { return text(AutoRateOptions::playersAtTableWhich(db)); }, "0"},
        {"ar_crit_limits", ",3,,17,", [&] { return list(AutoRateOptions::limits(m_conn, "Holdem")); }, "3;17;"},
        {"ar_crit_limitsomaha", "5,", [&] { return list(AutoRateOptions::limits(db, "Omaha")); }, "5;"},
        {"ar_crit_limits", nullptr, [&] { return list(AutoRateOptions::limits(db, "Holdem")); }, ""},
        {"ar_crit_handsusesin_dt", "2024/02/29",
         [&] { return AutoRateOptions::handsUseSinceDate(m_conn).Format("%Y-%m-%d %H:%M").utf8_string(); },
         "2024-02-29 00:00"},
        {"ar_icon_priority_4", nullptr, [&] { return text(AutoRateOptions::iconPriority(db, 4)); }, "3"},
        {"icon_desc_0", nullptr, [&] { return AutoRateOptions::iconDescription(db, 0).utf8_string(); }, "Icon 1"},
    };
    // The row is removed first even for cases that store nothing, because some settings occur
    // twice and the second case must not read the text of the first.
    for (const Case& c : cases) {
        m_db->exec(std::string("DELETE FROM settings WHERE setting_name='") + c.setting + "'");
        if (c.stored)
            setRaw(c.setting, c.stored);
        EXPECT_EQ(c.expected, c.read()) << c.setting << " = " << (c.stored ? c.stored : "(none)");
    }
    // A date that does not read is 1 January of this year.
    setRaw("ar_crit_handsusesin_dt", "not a date");
    const wxDateTime fallback = AutoRateOptions::handsUseSinceDate(db);
    EXPECT_EQ(1, fallback.GetDay());
    EXPECT_EQ(wxDateTime::Jan, fallback.GetMonth());
    EXPECT_EQ(wxDateTime::Today().GetYear(), fallback.GetYear());
}

TEST_F(AutoRateTest, SettersWriteTheTextsTheReadersAndOtherProgramsExpect)
{
    const wxString db = name();
    AutoRateOptions::playersAtTableWhich(db, AutoRate::pat_less_equal);
    // The lambda is called on the spot to build the argument, since the array is filled by append.
    AutoRateOptions::limits(db, "Omaha", [] {
        Array<int> ids;
        ids.append(7);
        ids.append(12);
        return ids;
    }());
    // Only the day is stored: the 17:45 must be gone from the text checked below.
    AutoRateOptions::handsUseSinceDate(db, wxDateTime(5, wxDateTime::Mar, 2023, 17, 45));
    // A missing row reads as true, so false is the value that shows a row was really written.
    AutoRateOptions::dontRateMe(db, false);
    // These checks read the table with SQL and not through the options, so a value that only
    // reached the pool's copy in memory would fail here.
    EXPECT_EQ("Less Than or Equal To", scalar("SELECT setting_value FROM settings WHERE setting_name='ar_crit_pat_which'"));
    EXPECT_EQ("7,12,", scalar("SELECT setting_value FROM settings WHERE setting_name='ar_crit_limitsomaha'"));
    EXPECT_EQ("2023/03/05", scalar("SELECT setting_value FROM settings WHERE setting_name='ar_crit_handsusesin_dt'"));
    EXPECT_EQ("false", scalar("SELECT setting_value FROM settings WHERE setting_name='ar_crit_dontrateme'"));
}

TEST_F(AutoRateTest, DescriptionsWrittenWhileManyThreadsReadEndAtTheLastText)
{
    const wxString db = name();
    // Reading once before the threads start puts the default text in the cache, so the first write
    // has an older entry to replace.
    ASSERT_EQ("Icon 6", AutoRateOptions::iconDescription(m_conn, 6)); // now cached
    // The readers only count what they see, in an atomic, and the assertion is made once in the
    // main thread after they have ended.
    std::atomic<bool> stop{false};
    std::atomic<int> odd{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&] {
            wxString error;
            // Each reader asks the pool for a connection of its own accord and does not share the
            // fixture's m_conn with the other threads.
            SmartPointer<Connection> c = ConnectionManager::inst()->getConnection(db, error, true);
            while (!stop) {
                const wxString text = AutoRateOptions::iconDescription(c, 6);
                // Before the first write the default is right, afterwards one of the written
                // texts. An empty or half-replaced text matches neither and is counted.
                if (text != "Icon 6" && !text.StartsWith("Shark "))
                    ++odd;
            }
        });
    // The readers keep polling until stop is set after this loop, so all 40 writes can meet reads.
    // The last text is "Shark 39".
    for (int i = 0; i < 40; ++i)
        AutoRateOptions::iconDescription(db, 6, wxString::Format("Shark %d", i));
    stop = true;
    for (std::thread& t : readers)
        t.join();
    EXPECT_EQ(0, odd.load());
    // A reader that fetched an older text from the table could put it into the cache after the
    // last write. Then the table would be right and the cache stale, so both are compared.
    EXPECT_EQ("Shark 39", AutoRateOptions::iconDescription(m_conn, 6));
    EXPECT_EQ("Shark 39", scalar("SELECT setting_value FROM settings WHERE setting_name='icon_desc_6'"));
}

// ---------------------------------------------------------------------------
// Rule text

TEST_F(AutoRateTest, RuleTextKeepsEveryIconWhateverItsDescription)
{
    struct Case
    {
        const char* description;
        const char* loaded;
    };
    // Tabs separate the fields of an icon's line and line ends separate the icons, so inside a
    // description each such character becomes a space: "\r\n" turns into two. An empty description
    // comes back as the icon's default name, while quotes and backslashes pass unchanged.
    const Case cases[] = {
        {"Calling\tstation", "Calling station"},
        {"Two\r\nlines", "Two  lines"},
        {"", "Icon 3"},
        {"O'Br\\ien \"fish\"", "O'Br\\ien \"fish\""},
    };
    for (const Case& c : cases) {
        Array<AutoRate::icon_info> icons;
        AutoRate::inst()->loadData(AutoRate::defaultRules(), icons);
        ASSERT_EQ(14, icons.getSize());
        // Index 1 is icon 3, because the built-in set starts at icon 2. The assertion below guards
        // that, as the expected "Icon 3" depends on it.
        icons.access(1).description = wxString::FromUTF8(c.description); // icon 3
        ASSERT_EQ(3, icons.access(1).icon);
        wxString text;
        AutoRate::inst()->saveData(text, icons);
        Array<AutoRate::icon_info> back;
        AutoRate::inst()->loadData(text, back);
        ASSERT_EQ(14, back.getSize()) << c.description;
        EXPECT_EQ(c.loaded, back.access(1).description.utf8_string());
        // The icon's own rules stand after the description on the same line, so a separator left
        // in the description would damage them. The last of the three is checked field by field.
        EXPECT_EQ(3, back.access(1).rules.getSize());
        EXPECT_EQ("Total AF", back.access(1).rules.access(2).statistic);
        EXPECT_EQ(">=", back.access(1).rules.access(2).oper);
        EXPECT_EQ("3", back.access(1).rules.access(2).value);
        // Every other icon came back whole.
        for (int i = 2; i < 14; ++i) {
            EXPECT_EQ(icons.access(i).icon, back.access(i).icon);
            EXPECT_EQ(icons.access(i).priority, back.access(i).priority);
            EXPECT_EQ(icons.access(i).rules.getSize(), back.access(i).rules.getSize());
        }
    }
}

TEST_F(AutoRateTest, DamagedShortAndOlderTextsLoadWhatTheyHoldAndCompleteTheSet)
{
    struct Case
    {
        const char* label;
        const char* text;
        // Icons read from the text stand at the front of the set, and the missing ones are added
        // after them. With nothing readable the first is icon 2 without rules.
        int firstIcon;
        int firstRules;
    };
    // Bad parts are dropped one at a time. In the fourth case the rule with only "PFR" in it goes
    // and the VP$IP rule behind it stays, leaving 1. In the older form the line starting with 99
    // names no known statistic, so 2 of its 3 rules remain.
    const Case cases[] = {
        {"empty", "", 2, 0},
        {"garbage", "no tabs here\n\x01\x02\n\t\t\t\t\t\t", 2, 0},
        {"one icon", "9\tNit\t1\t\"PFR\",\"<\",\"5\",\"\"|\"VP$IP\",\"between\",\"5\",\"12\"|\n", 9, 2},
        {"broken rule kept out", "9\tNit\t1\t\"PFR\"|\"VP$IP\",\"<\",\"12\",\"\"|\n", 9, 1},
        {"older form", "Autorate data Begin\nARI_4\t2\tOld rock\n1\t4\t25\tx\n2\t1\t3\t9\n99\t1\t1\t1\n", 4, 2},
    };
    for (const Case& c : cases) {
        Array<AutoRate::icon_info> icons;
        AutoRate::inst()->loadData(wxString::FromUTF8(c.text), icons);
        ASSERT_EQ(14, icons.getSize()) << c.label;
        // The set has 14 icons. If they have 14 different numbers, the lowest 2 and the highest
        // 15, then each number from 2 to 15 occurs exactly once.
        std::map<int, int> seen;
        for (int i = 0; i < icons.getSize(); ++i)
            ++seen[icons.access(i).icon];
        EXPECT_EQ(14u, seen.size()) << c.label;
        EXPECT_EQ(2, seen.begin()->first) << c.label;
        EXPECT_EQ(15, seen.rbegin()->first) << c.label;
        EXPECT_EQ(c.firstIcon, icons.access(0).icon) << c.label;
        EXPECT_EQ(c.firstRules, icons.access(0).rules.getSize()) << c.label;
    }
    // The older form's rules: statistic by number, operator by number, a
    // second value only where it reads as a number.
    Array<AutoRate::icon_info> icons;
    // Taken by its position in the table: a case added ahead of the older form moves this index.
    AutoRate::inst()->loadData(wxString::FromUTF8(cases[4].text), icons);
    EXPECT_EQ("Old rock", icons.access(0).description);
    EXPECT_EQ(2, icons.access(0).priority);
    EXPECT_EQ("VP$IP", icons.access(0).rules.access(0).statistic);
    EXPECT_EQ("<=", icons.access(0).rules.access(0).oper);
    EXPECT_EQ("25", icons.access(0).rules.access(0).value);
    EXPECT_EQ("", icons.access(0).rules.access(0).value2);
    EXPECT_EQ("PFR", icons.access(0).rules.access(1).statistic);
    EXPECT_EQ(">", icons.access(0).rules.access(1).oper);
    EXPECT_EQ("9", icons.access(0).rules.access(1).value2);
}

TEST_F(AutoRateTest, GamesKeepTheirOwnRuleSets)
{
    Array<AutoRate::icon_info> holdem, omaha;
    AutoRate::inst()->loadData(AutoRate::defaultRules(), holdem);
    // The text holds a single icon; loadData completes the set before it is saved.
    AutoRate::inst()->loadData("5\tOmaha fish\t1\t\"VP$IP\",\">=\",\"40\",\"\"|\n", omaha);
    // Both sets are saved before either is read back, so a save that wrote over the other game's
    // rules would show.
    AutoRate::inst()->save(name(), holdem, "Holdem");
    AutoRate::inst()->save(name(), omaha, "Omaha");
    EXPECT_EQ("1", scalar("SELECT count(*) FROM settings WHERE setting_name='ar_rulesomaha'"));
    Array<AutoRate::icon_info> back;
    AutoRate::inst()->load(m_conn, back, "Omaha");
    EXPECT_EQ("Omaha fish", back.access(0).description);
    // back still holds the Omaha set here. Finding the Hold'em icon first shows that load replaces
    // the contents of the array and does not append to them.
    AutoRate::inst()->load(name(), back, "Holdem");
    EXPECT_EQ("Loose-Passive/Passive", back.access(0).description);
}

// ---------------------------------------------------------------------------
// Minimum hands

TEST_F(AutoRateTest, MinimumHandsGoesWhereEachStatementFormTakesIt)
{
    struct Case
    {
        const char* sql;
        const char* expected; // nullptr: refused
    };
    // The statements are edited as text and never run, so names such as x and t only mark
    // positions. Matching the whole text also shows that nothing besides the condition was
    // changed.
    const Case cases[] = {
        {"SELECT a FROM (SELECT x FROM t GROUP BY x) s ORDER BY a",
         "SELECT a FROM (SELECT x FROM t GROUP BY x)HAVING (sum((case when(holdem_hand_player_statistics.id_hand > "
         "0) then 1 else 0 end))) >= 25 s ORDER BY a"},
        // Over the cache: on each player's hands added up by the outer
        // statement, never on the parts of its union; ahead of the outer
        // ORDER BY, not of one inside the union.
        {"SELECT id_player, sum(cnt_hands) FROM ( SELECT x GROUP BY x UNION ALL SELECT y GROUP BY y) AS CacheTable "
         "GROUP BY id_player",
         "SELECT id_player, sum(cnt_hands) FROM ( SELECT x GROUP BY x UNION ALL SELECT y GROUP BY y) AS CacheTable "
         "GROUP BY id_player HAVING sum(cnt_hands) >= 25"},
        {"SELECT id_player, sum(cnt_hands) FROM ( (SELECT x GROUP BY x ORDER BY x) UNION ALL SELECT y) AS CacheTable "
         "WHERE z=1 GROUP BY id_player ORDER BY 2 desc",
         "SELECT id_player, sum(cnt_hands) FROM ( (SELECT x GROUP BY x ORDER BY x) UNION ALL SELECT y) AS CacheTable "
         "WHERE z=1 GROUP BY id_player HAVING sum(cnt_hands) >= 25 ORDER BY 2 desc"},
        {"SELECT x FROM t GROUP BY x", nullptr},
    };
    for (const Case& c : cases) {
        // addHandsFilter changes the statement in place, so every case works on its own copy.
        wxString sql = c.sql, error;
        const bool ok = AutoRate::addHandsFilter(sql, "holdem", 25, error);
        if (c.expected) {
            EXPECT_TRUE(ok) << c.sql;
            EXPECT_EQ(c.expected, sql.utf8_string());
        } else {
            EXPECT_FALSE(ok) << c.sql;
            // The refusal has to tell what was missing from the statement, as the caller gets no
            // other explanation.
            EXPECT_TRUE(error.Contains("GROUP BY")) << error.utf8_string();
        }
    }
}

// ---------------------------------------------------------------------------
// Rating

TEST_F(AutoRateTest, DefaultRulesGiveTheIconsTheCountsCallFor)
{
    storeDefaults("Holdem");
    // Every player with a hand qualifies. With the default of 50 many could be left at 0 for lack
    // of hands, and the rules would go untested on them.
    AutoRateOptions::minHands(name(), 1);
    const std::vector<Counts> players = holdemCounts();
    ASSERT_GT(players.size(), 3u);
    wxString error;
    ASSERT_TRUE(rateAll(players, error)) << error.utf8_string();
    // The conditional in the loop picks the counter to add to, and the comparison adds 1 or 0. A
    // player with calls counts in the first; one without calls counts in the second only if he bet
    // or raised, and otherwise adds nothing.
    int withCalls = 0, aggressiveWithoutCalls = 0;
    for (const Counts& c : players) {
        (c.calls > 0 ? withCalls : aggressiveWithoutCalls) += c.calls > 0 || c.aggressive > 0;
        EXPECT_EQ(std::to_string(expectedIcon(c)), iconOf(c.id))
            << c.name << " hands " << c.hands << ", bets and raises " << c.aggressive << ", calls " << c.calls;
    }
    // Guards on the imported hands: without both kinds of player the test would pass without
    // having tried the aggression factor for a player who never called.
    EXPECT_GT(withCalls, 0);
    EXPECT_GT(aggressiveWithoutCalls, 0);
    EXPECT_EQ("0", scalar("SELECT count(*) FROM player WHERE val_icon_omaha <> 0"));
}

// How rules compare, on the player with the most hands: "between" takes
// both ends and never passes reversed, an unknown operator is ">=", icons of
// equal priority go in set order and priority 15 never rates.
TEST_F(AutoRateTest, RuleComparisonsAndPrioritiesAsATable)
{
    AutoRateOptions::minHands(name(), 1);
    // Starts with 0 hands, so the first player replaces it. Of several with the same count the
    // first is kept.
    Counts most;
    for (const Counts& c : holdemCounts())
        if (c.hands > most.hands)
            most = c;
    // The reversed range runs from one above his count to 1. With 40 hands that is "between 41 and
    // 1", which would hold 40 if the ends were swapped; a count above 1 puts him strictly inside.
    ASSERT_GT(most.hands, 1);
    const std::string n = std::to_string(most.hands), above = std::to_string(most.hands + 1);
    // One line of the rule text: icon number, description, priority and rules, separated by tabs.
    auto icon = [](int number, int priority, const std::string& rules) {
        return std::to_string(number) + "\t" + "Icon\t" + std::to_string(priority) + "\t" + rules + "\n";
    };
    // One rule: statistic, operator and two values in quotes, closed by '|'. The second value is
    // empty unless the operator needs a range.
    auto rule = [](const std::string& oper, const std::string& value, const std::string& value2 = "") {
        return "\"Hands\",\"" + oper + "\",\"" + value + "\",\"" + value2 + "\"|";
    };
    // Icon 13 (stored 12) catches whoever icon 9 (stored 8) leaves.
    const std::string fallback = icon(13, 2, rule(">=", "0"));
    struct Case
    {
        std::string label;
        std::string text;
        const char* stored;
    };
    // With the fallback in place, "12" means the first icon was tried and did not match, which
    // differs from a player who was not rated at all. The priority 15 case has no fallback for
    // that reason and expects "0", although its rule matches everybody. With equal priorities icon
    // 10 comes first in the text and wins, stored as 9.
    const Case cases[] = {
        {"between, both ends", icon(9, 1, rule("between", n, n)) + fallback, "8"},
        {"between reversed", icon(9, 1, rule("between", above, "1")) + fallback, "12"},
        {"> at the value", icon(9, 1, rule(">", n)) + fallback, "12"},
        {"<= at the value", icon(9, 1, rule("<=", n)) + fallback, "8"},
        {"'=' is >=, at the value", icon(9, 1, rule("=", n)) + fallback, "8"},
        {"'=' is >=, above the value", icon(9, 1, rule("=", above)) + fallback, "12"},
        {"equal priorities: the earlier", icon(10, 1, rule(">=", "0")) + icon(9, 1, rule(">=", "0")), "9"},
        {"an icon without rules never matches", icon(9, 1, "") + fallback, "12"},
        {"priority 15 never rates", icon(9, 15, rule(">=", "0")), "0"},
    };
    for (const Case& c : cases) {
        // The icon of the previous case would otherwise remain and could pass for the result of
        // this one.
        m_db->exec("UPDATE player SET val_icon=0");
        Array<AutoRate::icon_info> icons;
        AutoRate::inst()->loadData(wxString::FromUTF8(c.text), icons);
        AutoRate::inst()->save(name(), icons, "Holdem");
        wxString error;
        Array<wxString> names, details;
        Array<int> sites, stored;
        names.append(wxString::FromUTF8(most.name));
        sites.append(most.site);
        // Unlike the other tests this one passes both output arrays. They get an entry for a
        // player who received an icon and stay empty for one who did not.
        ASSERT_TRUE(AutoRate::inst()->ratePlayers(m_conn, names, sites, &details, &stored, true, false, error))
            << c.label << ": " << error.utf8_string();
        EXPECT_EQ(c.stored, iconOf(most.id)) << c.label;
        if (std::string(c.stored) != "0") {
            // Fatal, because the lines below read the first entry.
            ASSERT_EQ(1, stored.getSize()) << c.label;
            EXPECT_EQ(c.stored, std::to_string(stored.access(0))) << c.label;
            EXPECT_EQ("Hands: " + n, details.access(0).utf8_string()) << c.label;
        } else {
            EXPECT_EQ(0, stored.getSize()) << c.label;
        }
    }
}

TEST_F(AutoRateTest, PlayersBelowTheMinimumHandsAreNotRated)
{
    storeDefaults("Holdem");
    std::vector<Counts> players = holdemCounts();
    int most = 0;
    for (const Counts& c : players)
        most = std::max(most, c.hands);
    // The minimum is the largest count itself, so whoever has exactly that many hands must still
    // be rated and everybody with one fewer must not.
    AutoRateOptions::minHands(name(), most);
    wxString error;
    ASSERT_TRUE(rateAll(players, error)) << error.utf8_string();
    for (const Counts& c : players) {
        if (c.hands < most) {
            EXPECT_EQ("0", iconOf(c.id)) << c.name;
        }
    }
    // Without this a run that rated nobody would pass the loop above. It fails as well if the
    // minimum excluded the player who exactly meets it.
    EXPECT_NE("0", scalar("SELECT count(*) FROM player WHERE val_icon <> 0"));
}

TEST_F(AutoRateTest, NamesWithQuotesAndBackslashesFindTheirPlayer)
{
    storeDefaults("Holdem");
    AutoRateOptions::minHands(name(), 1);
    std::vector<Counts> players = holdemCounts();
    Counts target;
    // The player must be due an icon other than 0, or a run that failed to find him by name would
    // look the same as one that did.
    for (const Counts& c : players)
        if (c.calls > 0 && expectedIcon(c) != 0)
            target = c;
    ASSERT_GT(target.id, 0);
    const std::string id = std::to_string(target.id);
    // Both names are kept to be put back, since the tests after this one find their players in the
    // same rows.
    const std::string old = scalar("SELECT player_name FROM player WHERE id_player=" + id);
    const std::string oldSearch = scalar("SELECT player_name_search FROM player WHERE id_player=" + id);
    // After C++ has read the literal, SQL sees E'O\'Br\\ien', which is the name O'Br\ien. The
    // search column gets the same name in lower case.
    m_db->exec("UPDATE player SET player_name=E'O\\'Br\\\\ien', player_name_search=E'o\\'br\\\\ien' WHERE id_player=" +
               id);
    target.name = "O'Br\\ien";
    wxString error;
    // The results are only stored here and asserted after the old name is back: a fatal assertion
    // in between would leave the renamed player to the other tests.
    const bool ok = rateAll({target}, error);
    const std::string icon = iconOf(target.id);
    // Dollar quoting takes the old name as it is, whatever quotes or backslashes it contains.
    m_db->exec("UPDATE player SET player_name=$q$" + old + "$q$, player_name_search=$q$" + oldSearch +
               "$q$ WHERE id_player=" + id);
    EXPECT_TRUE(ok) << error.utf8_string();
    EXPECT_EQ(std::to_string(expectedIcon(target)), icon);
}

TEST_F(AutoRateTest, OwnPlayerIsLeftOutWhenAskedAndRatedWhenNot)
{
    storeDefaults("Holdem");
    AutoRateOptions::minHands(name(), 1);
    std::vector<Counts> players = holdemCounts();
    Counts me;
    for (const Counts& c : players)
        if (c.calls > 0 && expectedIcon(c) != 0)
            me = c;
    ASSERT_GT(me.id, 0);
    // The own player is known only by this setting, and it stays in place for both cases, so the
    // option alone decides the outcome.
    setRaw("my_player_id", std::to_string(me.id));
    struct Case
    {
        bool dontRateMe;
        bool rated;
    };
    for (const Case& c : {Case{true, false}, Case{false, true}}) {
        // Needed between the cases: being left out means the stored icon is not touched, so an
        // older one would remain.
        m_db->exec("UPDATE player SET val_icon=0");
        AutoRateOptions::dontRateMe(name(), c.dontRateMe);
        wxString error;
        ASSERT_TRUE(rateAll(players, error)) << error.utf8_string();
        EXPECT_EQ(c.rated ? std::to_string(expectedIcon(me)) : "0", iconOf(me.id)) << c.dontRateMe;
    }
    // Not a number: nobody is left out, and the run goes on.
    m_db->exec("UPDATE player SET val_icon=0");
    AutoRateOptions::dontRateMe(name(), true);
    // The option to leave him out is on again, so he can be rated only if the text is not taken as
    // an id. If it were placed into a statement as it stands, its condition would be true for
    // every player.
    setRaw("my_player_id", "7 OR 1=1");
    wxString error;
    ASSERT_TRUE(rateAll(players, error)) << error.utf8_string();
    EXPECT_EQ(std::to_string(expectedIcon(me)), iconOf(me.id));
}

// A rule on a statistic the report does not know passes; the statistics
// after it are still read from their own columns.
TEST_F(AutoRateTest, RulesOnUnknownStatisticsPassAndLeaveTheOtherColumnsInPlace)
{
    Array<AutoRate::icon_info> icons;
    // The unknown statistic comes first, so a report that kept a column for it would make VP$IP
    // read its neighbour. Icon 9 then rests on VP$IP alone. In icon 13 the limit "x" is no number,
    // and the PFR rule must pass for everybody.
    AutoRate::inst()->loadData("9\tLoose\t1\t\"No Such Statistic\",\">=\",\"1\",\"\"|\"VP$IP\",\">=\",\"30\",\"\"|\n"
                               "13\tTight\t2\t\"VP$IP\",\"<\",\"30\",\"\"|\"PFR\",\">=\",\"x\",\"\"|\n",
                               icons);
    AutoRate::inst()->save(name(), icons, "Holdem");
    AutoRateOptions::minHands(name(), 1);
    const std::vector<Counts> players = holdemCounts();
    wxString error;
    ASSERT_TRUE(rateAll(players, error)) << error.utf8_string();
    bool loose = false, tight = false;
    for (const Counts& c : players) {
        // The two icons split the players at 30 with no gap, so each of them gets exactly one: 12
        // of 40 hands is 30 and loose, 11 of 40 is 27.5 and tight.
        const bool isLoose = 100.0 * c.vpip / c.hands >= 30;
        (isLoose ? loose : tight) = true;
        EXPECT_EQ(isLoose ? "8" : "12", iconOf(c.id)) << c.name;
    }
    // Both kinds must occur, or a column read from the wrong place could still give the one
    // expected icon.
    EXPECT_TRUE(loose && tight);
}

TEST_F(AutoRateTest, OverlappingRunsOnSeveralThreadsAllStoreTheRightIcons)
{
    storeDefaults("Holdem");
    AutoRateOptions::minHands(name(), 1);
    const std::vector<Counts> players = holdemCounts();
    std::atomic<int> failures{0};
    std::vector<std::thread> runs;
    // Three runs over the same players and the same rows. All should arrive at the same icons, so
    // the order in which they finish does not matter, and a wrong icon points to state that the
    // runs share.
    for (int t = 0; t < 3; ++t)
        runs.emplace_back([&] {
            // Error text, connection and player lists belong to the thread; only the counter is
            // shared, and it is atomic.
            wxString error;
            SmartPointer<Connection> c = ConnectionManager::inst()->getConnection(name(), error, true);
            Array<wxString> names;
            Array<int> sites;
            for (const Counts& p : players) {
                names.append(wxString::FromUTF8(p.name));
                sites.append(p.site);
            }
            if (!AutoRate::inst()->ratePlayers(c, names, sites, nullptr, nullptr, true, false, error))
                ++failures;
        });
    for (std::thread& t : runs)
        t.join();
    EXPECT_EQ(0, failures.load());
    for (const Counts& c : players) {
        if (c.calls > 0) {
            EXPECT_EQ(std::to_string(expectedIcon(c)), iconOf(c.id)) << c.name;
        }
    }
}


TEST_F(AutoRateTest, AFailingOmahaReportStoresNothingForEitherGame)
{
    storeDefaults("Holdem");
    // The Omaha pass gets rules of its own, so that it has a report to run and can fail.
    storeDefaults("Omaha");
    AutoRateOptions::minHands(name(), 1);
    const std::vector<Counts> players = holdemCounts();
    // With its table away the Omaha report fails while the Hold'em report still works, which is
    // the case in question: one game's icons are ready when the other's fail.
    m_db->exec("ALTER TABLE omaha_hand_player_statistics RENAME TO omaha_hand_player_statistics_away");
    wxString error;
    const bool ok = rateAll(players, error, true, true);
    // Put back before the first assertion, so that the table is in place for later tests however
    // this one ends.
    m_db->exec("ALTER TABLE omaha_hand_player_statistics_away RENAME TO omaha_hand_player_statistics");
    EXPECT_FALSE(ok);
    EXPECT_FALSE(error.empty());
    // The Hold'em icons must be missing too. A run that stored them before the Omaha report was
    // read would fail here.
    EXPECT_EQ("0", scalar("SELECT count(*) FROM player WHERE val_icon <> 0 OR val_icon_omaha <> 0"));
}

TEST_F(AutoRateTest, AFailingUpdateIsReportedAndTheOthersAreStillStored)
{
    storeDefaults("Holdem");
    AutoRateOptions::minHands(name(), 1);
    const std::vector<Counts> players = holdemCounts();
    Counts refused;
    int rated = 0;
    // Ends with the last suitable player as the one to refuse and the number of suitable players
    // in rated. More than one is needed, or nobody would be left to show that the run goes on.
    for (const Counts& c : players)
        if (c.calls > 0 && expectedIcon(c) != 0)
            refused = c, ++rated;
    ASSERT_GT(rated, 1);
    // The trigger raises an error for this player's row only, so his update fails in the server
    // while those of the others go through.
    m_db->exec("CREATE FUNCTION vl_refuse_icon() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'icon refused'; END; "
               "$$ LANGUAGE plpgsql;"
               "CREATE TRIGGER vl_refuse_icon BEFORE UPDATE ON player FOR EACH ROW WHEN (NEW.id_player = " +
               std::to_string(refused.id) + ") EXECUTE FUNCTION vl_refuse_icon();");
    wxString error;
    const bool ok = rateAll(players, error);
    // Dropped before the assertions. Left in place, it would also stop the update with which SetUp
    // resets the icons of every player.
    m_db->exec("DROP TRIGGER vl_refuse_icon ON player; DROP FUNCTION vl_refuse_icon();");
    EXPECT_FALSE(ok);
    EXPECT_TRUE(error.Contains("icon refused")) << error.utf8_string();
    // The message ends in a line break, so the messages of several failed updates can follow one
    // another.
    EXPECT_TRUE(error.EndsWith("\n"));
    EXPECT_EQ("0", iconOf(refused.id));
    for (const Counts& c : players) {
        if (c.calls > 0 && c.id != refused.id) {
            EXPECT_EQ(std::to_string(expectedIcon(c)), iconOf(c.id)) << c.name;
        }
    }
}

TEST_F(AutoRateTest, AnAliasOfTheUsersOwnPlayerIsRatedAsItsMaster)
{
    storeDefaults("Holdem");
    AutoRateOptions::minHands(name(), 1);
    std::vector<Counts> players = holdemCounts();
    Counts master, alias;
    // The master is the first suitable player and the alias the last one with another id, so the
    // two are never the same.
    for (const Counts& c : players)
        if (c.calls > 0 && expectedIcon(c) != 0 && master.id == 0)
            master = c;
    for (const Counts& c : players)
        if (c.id != master.id)
            alias = c;
    ASSERT_GT(master.id, 0);
    ASSERT_GT(alias.id, 0);
    setRaw("my_player_id", std::to_string(master.id));
    // The option to leave out the user's own player is on and the master is that player, yet he
    // must get an icon: the list holds only the alias.
    AutoRateOptions::dontRateMe(name(), true);
    m_db->exec("UPDATE player SET id_player_alias=" + std::to_string(master.id) +
               " WHERE id_player=" + std::to_string(alias.id));
    wxString error;
    const bool ok = rateAll({alias}, error);
    // 0 stands for no alias. The link is removed before the assertion, as it would merge the
    // counts of the two players in later tests.
    m_db->exec("UPDATE player SET id_player_alias=0 WHERE id_player=" + std::to_string(alias.id));
    ASSERT_TRUE(ok) << error.utf8_string();
    // The alias's statistics are those of its group and the icon goes to
    // the master; only the listed player's own id is compared with the
    // user's.
    EXPECT_NE("0", iconOf(master.id));
}

// The Omaha pass reads the Omaha tables: players with real Omaha counts get
// the icons those counts call for, in val_icon_omaha only.
TEST_F(AutoRateTest, OmahaPlayersGetTheIconsTheirOmahaCountsCallFor)
{
    // Called before anything is stored, because it clears the options of the second database.
    vltest::PgTestDatabase* db = second();
    ASSERT_NE(nullptr, db);
    Array<AutoRate::icon_info> icons;
    AutoRate::inst()->loadData(AutoRate::defaultRules(), icons);
    AutoRate::inst()->save(secondName(), icons, "Omaha");
    AutoRateOptions::minHands(secondName(), 1);
    const std::vector<Counts> players = gameCounts(*db, "omaha");
    // Collects the different icons that are due. If all players were due the same one, a run that
    // gave everybody that icon would pass.
    std::set<int> kinds;
    int voluntary = 0;
    for (const Counts& c : players) {
        if (c.calls > 0)
            kinds.insert(expectedIcon(c));
        if (c.vpip > 0 && c.vpip < c.hands)
            ++voluntary;
    }
    // Players who sometimes play and sometimes fold, and several icons.
    ASSERT_GT(voluntary, 2);
    ASSERT_GT(kinds.size(), 1u);
    wxString error;
    // m_conn leads to the first database, and the run works on whatever database its connection
    // belongs to.
    SmartPointer<Connection> connection = ConnectionManager::inst()->getConnection(secondName(), error, true);
    ASSERT_FALSE(connection.isNull()) << error.utf8_string();
    ASSERT_TRUE(rateOn(connection, players, error, false, true)) << error.utf8_string();
    for (const Counts& c : players) {
        if (c.calls > 0) {
            EXPECT_EQ(std::to_string(expectedIcon(c)), iconIn(*db, "val_icon_omaha", c.id))
                << c.name << " VP$IP " << c.vpip << "/" << c.hands << " PFR " << c.pfr;
        }
    }
    // Only the Omaha pass was asked for, so the Hold'em column must keep the zeros that second()
    // set.
    EXPECT_EQ("0", db->scalar("SELECT count(*) FROM player WHERE val_icon <> 0"));
}

// Two databases rated at the same time, each by its own rules: the first by
// the built-in ones (no Omaha rules), the second with one Hold'em icon for
// everybody and the built-in Omaha rules.
TEST_F(AutoRateTest, TwoDatabasesRatedAtOnceEachGetTheirOwnIcons)
{
    vltest::PgTestDatabase* db = second();
    ASSERT_NE(nullptr, db);
    storeDefaults("Holdem");
    AutoRateOptions::minHands(name(), 1);
    Array<AutoRate::icon_info> everyone, omaha;
    // Having at least 0 hands holds for everybody, so each Hold'em player here is due icon 9,
    // stored as 8.
    AutoRate::inst()->loadData("9\tEveryone\t1\t\"Hands\",\">=\",\"0\",\"\"|\n", everyone);
    AutoRate::inst()->save(secondName(), everyone, "Holdem");
    AutoRate::inst()->loadData(AutoRate::defaultRules(), omaha);
    AutoRate::inst()->save(secondName(), omaha, "Omaha");
    AutoRateOptions::minHands(secondName(), 1);

    const std::vector<Counts> firstHoldem = holdemCounts();
    const std::vector<Counts> secondHoldem = gameCounts(*db, "holdem"), secondOmaha = gameCounts(*db, "omaha");
    ASSERT_FALSE(secondHoldem.empty());
    // Looks for a player of the first database who is due something other than 8. If there were
    // none, rating the first database by the rules of the second would not be noticed.
    bool otherThanEveryone = false;
    for (const Counts& c : firstHoldem)
        otherThanEveryone = otherThanEveryone || (c.calls > 0 && expectedIcon(c) != 8);
    ASSERT_TRUE(otherThanEveryone);
    // Both games run over one list. A player who has hands in both stands in it twice, which must
    // not change his icons.
    std::vector<Counts> secondAll = secondHoldem;
    secondAll.insert(secondAll.end(), secondOmaha.begin(), secondOmaha.end());

    std::atomic<bool> go{false};
    std::atomic<int> failures{0};
    std::mutex errorLock;
    std::string errors;
    // Connects first and then waits for go, so that the time taken to connect does not spread the
    // runs apart. Failures are counted and their texts collected, to be asserted after the join.
    auto run = [&](const wxString& database, const std::vector<Counts>& players) {
        wxString error;
        SmartPointer<Connection> c = ConnectionManager::inst()->getConnection(database, error, true);
        while (!go)
            std::this_thread::yield();
        // Several rounds make it likelier that runs on the two databases overlap. Without a
        // connection every round counts as a failure, and rateOn is not called.
        for (int round = 0; round < 3; ++round)
            if (c.isNull() || !rateOn(c, players, error, true, true)) {
                ++failures;
                // The text is shared by four threads and a string takes no concurrent writes,
                // unlike the atomic counter.
                std::lock_guard<std::mutex> lock(errorLock);
                errors += error.utf8_string() + "\n";
            }
    };
    std::vector<std::thread> runs;
    // Two threads for each database, so runs meet both on the same database and across the two.
    // std::thread copies its arguments, so the references in the lambda refer to the thread's own
    // copies.
    runs.emplace_back(run, name(), firstHoldem);
    runs.emplace_back(run, secondName(), secondAll);
    runs.emplace_back(run, name(), firstHoldem);
    runs.emplace_back(run, secondName(), secondAll);
    go = true;
    for (std::thread& t : runs)
        t.join();
    ASSERT_EQ(0, failures.load()) << errors;

    for (const Counts& c : firstHoldem) {
        if (c.calls > 0) {
            EXPECT_EQ(std::to_string(expectedIcon(c)), iconOf(c.id)) << c.name;
        }
    }
    // The Omaha pass ran here as well, but no Omaha rules were stored, so an icon in this column
    // could only come from the other database's set.
    EXPECT_EQ("0", scalar("SELECT count(*) FROM player WHERE val_icon_omaha <> 0"));
    // Checked for every player, with or without calls, since the one rule looks only at the number
    // of hands.
    for (const Counts& c : secondHoldem)
        EXPECT_EQ("8", iconIn(*db, "val_icon", c.id)) << c.name;
    for (const Counts& c : secondOmaha) {
        if (c.calls > 0) {
            EXPECT_EQ(std::to_string(expectedIcon(c)), iconIn(*db, "val_icon_omaha", c.id)) << c.name;
        }
    }
}

// A manual import rates the players it adds when the database asks for it.
TEST(AutoRateImport, ManualImportRatesItsPlayersOnlyWhenSwitchedOn)
{
    // This test does not use the fixture, as it needs an empty database to import into. It
    // therefore loads the statistics and filters and registers the sites itself.
    VLTEST_REQUIRE_PG();
    VLTEST_REQUIRE_FIXTURES();
    Options::setDirectory(wxFileName(wxString(vlBuildTreeDataDir())).GetPath());
    StatManager::inst()->loadStats();
    FilterManager::inst()->loadFilters();
    registerSiteInterfaces();
    // Each setting gets a new database, so the second import neither finds the hands of the first
    // nor sees the icons it stored.
    for (bool on : {true, false}) {
        vltest::PgTestDatabase db;
        const wxString name = dbtest::addDatabase("RateOnImport", db.name());
        ConnectionManager::inst()->setActiveDatabase(name, true);
        Array<AutoRate::icon_info> icons;
        AutoRate::inst()->loadData(AutoRate::defaultRules(), icons);
        // Rules, minimum and switch are stored before the import starts, since the rating belongs
        // to the import and is not called from here.
        AutoRate::inst()->save(name, icons, "Holdem");
        AutoRateOptions::minHands(name, 1);
        AutoRateOptions::autoRateManualImport(name, on);
        Array<wxString> files;
        files.append(wxString::FromUTF8(vltest::fixturesDir() +
                                        "/handhistories/cash/Stars/Flop/NLHE-6max-EUR-0.05-0.10-200911.txt"));
        ASSERT_EQ(wxOK, ImportManual::inst()->startImportingFiles(files, false));
        ASSERT_TRUE(vltest::waitForManualImport(600000));
        // Shows that hands did arrive. With the switch off, an import that brought in nothing
        // would also leave no icons and would pass.
        ASSERT_NE("0", db.scalar("SELECT count(*) FROM holdem_hand_player_statistics"));
        EXPECT_EQ(on, db.scalar("SELECT count(*) FROM player WHERE val_icon <> 0") != "0") << on;
        // Done while db still exists, so that the pool holds no connection to the database when
        // the object goes at the end of the round.
        ConnectionManager::inst()->clearConnections(true);
    }
}

} // namespace
