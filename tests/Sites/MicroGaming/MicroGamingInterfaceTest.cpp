// The MicroGaming descriptor (tournament numbers, also from two threads,
// and the cash table windows), the site's settings and the auto-importer
// on real files.
#include "TestSupport.h"

#include "ClientDatabase.h"
#include "FreshSettings.h"
#include "ImportFakes.h"
#include "PgSupport.h"
#include "Foundation/Options.h"
#include "Sites/MicroGaming/MicroGamingAutoImporter.h"
#include "Sites/MicroGaming/MicroGamingInterface.h"
#include "Sites/MicroGaming/MicroGamingOptions.h"

#include <thread>

namespace {

Array<WindowManager::window_detail> windowsTitled(std::initializer_list<const char*> titles)
{
    Array<WindowManager::window_detail> windows;
    int id = 1;
    for (const char* title : titles) {
        WindowManager::window_detail w;
        w.name = wxString::FromUTF8(title);
        w.windowId = id++;
        windows.append(w);
    }
    return windows;
}

HandHistoryDatabase::hand_info hand(const wxString& table, const wxString& type, const wxString& limit)
{
    HandHistoryDatabase::hand_info h;
    h.table_name = table;
    h.table_type = type;
    h.limit = limit;
    return h;
}

Array<wxString> list(std::initializer_list<wxString> items)
{
    Array<wxString> out;
    for (const wxString& i : items)
        out.append(i);
    return out;
}

} // namespace

class MicroGamingSite : public FreshSettings
{
protected:
    // The tournament keys tested below are made from dates, and the expected numbers hold for UTC.
    // The base SetUp must be called here, as the override replaces it.
    void SetUp() override
    {
        FreshSettings::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
    }
};

TEST_F(MicroGamingSite, TournamentNumbersFollowTimeBlindsAndEnds)
{
    MicroGamingInterface site;
    // The key is the number followed by the minutes since 2003-01-01 00:00. 2011-12-15 is 3270
    // days on, and 3270 * 1440 + 21 * 60 = 4710060, put behind 1234. The minutes are those of the
    // hand that began the tournament; later hands of the run get the same key back. For 77, ten
    // minutes past that midnight gives 7710.
    const wxString first = site.generateUniqueTourneyNo("1234", "2011-12-15 21:00:00", 20, false);
    EXPECT_EQ(first, "12344710060");
    EXPECT_EQ(site.generateUniqueTourneyNo("1234", "2011-12-15 21:10:00", 40, false), first);
    // An earlier hand of the run also belongs to it.
    EXPECT_EQ(site.generateUniqueTourneyNo("1234", "2011-12-15 21:05:00", 40, false), first);
    // Twenty minutes after the last hand: another tournament.
    const wxString later = site.generateUniqueTourneyNo("1234", "2011-12-15 21:30:00", 40, false);
    EXPECT_NE(later, first);
    // Within the time but at lower blinds: another tournament.
    const wxString lower = site.generateUniqueTourneyNo("1234", "2011-12-15 21:31:00", 10, false);
    EXPECT_NE(lower, later);
    EXPECT_NE(lower, first);
    // The same number of another site tournament never joins.
    EXPECT_EQ(site.generateUniqueTourneyNo("77", "2003-01-01 00:10:00", 5, false), "7710");

    wxString key = later;
    site.endTourney(key);
    const wxString afterEnd = site.generateUniqueTourneyNo("1234", "2011-12-15 21:35:00", 40, false);
    EXPECT_NE(afterEnd, later);
    // With true as the last argument an ended tournament is found again; with false, the call for
    // 21:35 passed it over.
    EXPECT_EQ(site.generateUniqueTourneyNo("1234", "2011-12-15 21:36:00", 40, true), later);
    wxString unknown = "nothing";
    // Ending a key that is not known changes nothing, so the hand at 21:37 still gets the key of
    // the one at 21:35.
    site.endTourney(unknown);
    EXPECT_EQ(site.generateUniqueTourneyNo("1234", "2011-12-15 21:37:00", 40, false), afterEnd);
    // An unreadable date still gets a key and joins its number's tournament.
    EXPECT_FALSE(site.generateUniqueTourneyNo("55", "someday", 5, false).empty());
    // A date that cannot be read counts as minute 0, hence 55 followed by 0.
    EXPECT_EQ(site.generateUniqueTourneyNo("55", "someday", 5, false), "550");

    site.clearTourneys();
    // Before, 21:10 joined the run begun at 21:00. With the memory emptied it begins a tournament
    // of its own, and the key ends in its own minute, 4710070.
    EXPECT_EQ(site.generateUniqueTourneyNo("1234", "2011-12-15 21:10:00", 40, false), "12344710070");
}

TEST_F(MicroGamingSite, TournamentNumbersFromTwoThreadsAgree)
{
    MicroGamingInterface site;
    // Each thread fills only its own element, so the vectors need no lock; the site object is what
    // both use at once.
    std::vector<wxString> shared[2], own[2];
    auto run = [&site, &shared, &own](int thread) {
        const wxString mine = wxString::Format("90%d", thread + 1);
        for (int i = 0; i < 400; ++i) {
            // Hands within a quarter of an hour of each other, in any order.
            const wxString date = wxString::Format("2012-01-01 00:%02d:00", i % 15);
            // The minutes run from 0 to 14 and start over, so no two hands are more than 14
            // minutes apart, and the blinds stay at 10. Whichever thread comes first, all hands of
            // a number belong together.
            shared[thread].push_back(site.generateUniqueTourneyNo("900", date, 10, false));
            own[thread].push_back(site.generateUniqueTourneyNo(mine, date, 10, false));
            wxString other = "none";
            // The key "none" belongs to no tournament: the call runs beside the other thread's
            // lookups without ending anything.
            site.endTourney(other);
        }
    };
    std::thread one(run, 0);
    std::thread two(run, 1);
    // Both joins must come before the results are read and before the locals that run refers to go
    // out of scope.
    one.join();
    two.join();
    // One tournament for both threads, and one for each thread's own number.
    for (int t = 0; t < 2; ++t) {
        for (const wxString& k : shared[t])
            EXPECT_EQ(k, shared[0].front());
        for (const wxString& k : own[t])
            EXPECT_EQ(k, own[t].front());
    }
    EXPECT_NE(own[0].front(), own[1].front());
}

TEST_F(MicroGamingSite, CashTableWindowsAndTheirSeatCounts)
{
    MicroGamingInterface site;
    MicroGamingOptions::preferredSeat(6, 4);
    // The table name must match as a whole: Brighton passes over Brighton2, although that window
    // is listed first, and York does not take Yorkshire. Only "Anon" followed by a blank makes a
    // table anonymous; the name Anonymous does not.
    const struct
    {
        const char* name;
        HandHistoryDatabase::hand_info hand;
        std::initializer_list<const char*> titles;
        const char* matched; // "" for none
        // A count in the title goes before one in the limit, and without either it is 9: [8 Seat]
        // beats (2 max), and $2 NL alone gives 9. Where no window matches, the 0 is not looked at.
        int seats;
        bool anonymous = false;
    } cases[] = {
        {"named table",
         hand("Brighton", "Cash", "$2 NL"),
         {"MicroGaming - Brighton2 [$1/$2]", "MicroGaming - Brighton [$1/$2 NL]"},
         "MicroGaming - Brighton [$1/$2 NL]",
         9},
        {"title names 6 seats",
         hand("Leeds", "Cash", "$2 NL"),
         {"Poker - Leeds [6 Seat]"},
         "Poker - Leeds [6 Seat]",
         6},
        {"limit names 2 max", hand("Ely", "Cash", "$2 NL (2 max)"), {"Poker - Ely [x]"}, "Poker - Ely [x]", 2},
        {"8 before 2", hand("Ely", "Cash", "$2 NL (2 max)"), {"Poker - Ely [8 Seat]"}, "Poker - Ely [8 Seat]", 8},
        {"5 max", hand("Ely", "Cash", "$2 NL (5 max)"), {"Poker - Ely [x]"}, "Poker - Ely [x]", 5},
        {"no table", hand("York", "Cash", "$2 NL"), {"Poker - Yorkshire [x]"}, "", 0},
        {"anonymous table",
         hand("Anon Table 12", "Cash", "$2 NL"),
         {"MicroGaming - Anon Table 12 [$1/$2 NL]"},
         "MicroGaming - Anon Table 12 [$1/$2 NL]",
         9,
         true},
        {"Anon without its blank", hand("Anonymous", "Cash", "$2 NL"), {"Poker - Anonymous [x]"}, "Poker - Anonymous [x]",
         9},
    };
    for (const auto& c : cases) {
        Array<WindowManager::window_detail> windows = windowsTitled(c.titles);
        Array<WindowManager::window_detail> matched;
        Array<TableManager::table_detail> found;
        site.locateTableWindow(c.hand, windows, matched, found);
        if (std::string(c.matched).empty()) {
            EXPECT_EQ(matched.getSize() + found.getSize(), 0) << c.name;
            continue;
        }
        ASSERT_EQ(found.getSize(), 1) << c.name;
        ASSERT_EQ(matched.getSize(), 1) << c.name;
        const TableManager::table_detail& t = found.access(0);
        EXPECT_EQ(matched.access(0).name, c.matched) << c.name;
        EXPECT_FALSE(matched.access(0).flag) << c.name;
        EXPECT_EQ(t.m_uniqueDesc, wxString::Format("MicroGaming - %d max - Cash", c.seats)) << c.name;
        EXPECT_EQ(t.m_centerPoints.getSize(), c.seats) << c.name;
        EXPECT_EQ(t.m_playerSeat, c.seats == 6 ? 4 : 0) << c.name;
        EXPECT_EQ(t.m_tableRect.width, 800) << c.name;
        EXPECT_EQ(t.m_tableRect.height, 600) << c.name;
        EXPECT_EQ(t.m_titleBar, c.matched) << c.name;
        EXPECT_FALSE(t.m_scaleWidth) << c.name;
        EXPECT_EQ(t.m_anonymousTable, c.anonymous) << c.name;
        EXPECT_TRUE(t.m_treatAs8 && t.m_treatAs6 && t.m_treatAs5 && !t.m_treatAs2 && !t.m_treatAs9) << c.name;
    }
}

TEST_F(MicroGamingSite, TournamentTablesGetANoticeOnceAndNoWindow)
{
    dbtest::LogCapture log;
    // The mark that the notice was given belongs to the class, not to an object. Without the
    // reset, an earlier test in the same process could have used it up, and the count below would
    // be 0.
    MicroGamingInterface::resetTournamentNoticeForTests();
    MicroGamingInterface site;
    Array<WindowManager::window_detail> windows = windowsTitled({"MicroGaming - Freeroll [x]"});
    for (int i = 0; i < 2; ++i) {
        Array<WindowManager::window_detail> matched;
        Array<TableManager::table_detail> found;
        // The window's title holds the table name Freeroll, so it is the type Tournament that
        // keeps it from being matched.
        site.locateTableWindow(hand("Freeroll", "Tournament", "50/100 NL"), windows, matched, found);
        EXPECT_EQ(matched.getSize() + found.getSize(), 0);
    }
    const std::string text = log.text();
    int notices = 0;
    for (size_t at = text.find("Tournaments Not Supported"); at != std::string::npos;
         at = text.find("Tournaments Not Supported", at + 1))
        ++notices;
    EXPECT_EQ(notices, 1) << text;
}

TEST_F(MicroGamingSite, SettingsReadBackAsStored)
{
    // An empty list is stored as "-", which differs from the empty default, so an emptied list can
    // be told from one not stored yet. Both "-" and "-;" read back as no entries.
    MicroGamingOptions::handHistoryDatabases(Array<wxString>());
    EXPECT_EQ(Options::getString("Site.MicroGaming", "HandHistoryDatabases", ""), "-");
    EXPECT_EQ(MicroGamingOptions::handHistoryDatabases().getSize(), 0);
    Options::setString("Site.MicroGaming", "HandHistoryDatabases", "-;");
    EXPECT_EQ(MicroGamingOptions::handHistoryDatabases().getSize(), 0);
    MicroGamingOptions::handHistoryDatabases(list({"a.dat", "b.dat"}));
    EXPECT_EQ(Options::getString("Site.MicroGaming", "HandHistoryDatabases", ""), "a.dat;b.dat;");
    EXPECT_EQ(MicroGamingOptions::handHistoryDatabases().getSize(), 2);

    // Needs both a known name in the path and the ending .dat, in any letter case; the next two
    // paths each lack one of them.
    EXPECT_TRUE(MicroGamingOptions::backupDatFile("/Users/x/Library/Preferences/UNIBET/Data.DAT"));
    EXPECT_FALSE(MicroGamingOptions::backupDatFile("/Users/x/Unibet/Data.txt"));
    EXPECT_FALSE(MicroGamingOptions::backupDatFile("/Users/x/Other/Data.dat"));

    EXPECT_EQ(MicroGamingOptions::preferredSeat(9), 0);
    MicroGamingOptions::preferredSeat(9, 3);
    EXPECT_EQ(MicroGamingOptions::preferredSeat(9), 3);
    MicroGamingOptions::preferredSeat(9, 0);
    EXPECT_EQ(MicroGamingOptions::preferredSeat(9), 0);

    EXPECT_FALSE(MicroGamingOptions::clearDatabaseEndAutoImport());
    MicroGamingOptions::clearDatabaseEndAutoImport(true);
    EXPECT_TRUE(MicroGamingOptions::clearDatabaseEndAutoImport());

    // Five points do not fill six seats, so the stored text is put aside and the built-in points
    // come back, (712, 92) first.
    Options::setString("Site.MicroGaming", "CenterPoints.6", "1,1|2,2|3,3|4,4|5,5");
    const Array<wxPoint> builtIn = MicroGamingOptions::centerPoints(6);
    ASSERT_EQ(builtIn.getSize(), 6);
    EXPECT_EQ(builtIn.access(0), wxPoint(712, 92));
    // Six parts are enough for the stored text to be used. The x is read as 0 instead of refusing
    // the point, so the last one is (6, 0).
    Options::setString("Site.MicroGaming", "CenterPoints.6", "1,1|2,2|3,3|4,4|5,5|6,x");
    const Array<wxPoint> stored = MicroGamingOptions::centerPoints(6);
    ASSERT_EQ(stored.getSize(), 6);
    EXPECT_EQ(stored.access(5), wxPoint(6, 0));
    Options::setString("Site.MicroGaming", "CenterPoints.4", "1,1|2,2");
    // Two points stored for 4 come back as they are, and 3, with nothing stored, gives an empty
    // list; built-in points such as those for 6 do not step in here.
    EXPECT_EQ(MicroGamingOptions::centerPoints(4).getSize(), 2);
    EXPECT_EQ(MicroGamingOptions::centerPoints(3).getSize(), 0);
}

TEST_F(MicroGamingSite, AutoImporterTakesEachExistingDatabaseOnce)
{
    vltest::TempDir dir;
    const wxString a = wxString::FromUTF8(dir.file("A/gamehistory.dat"));
    const wxString b = wxString::FromUTF8(dir.file("B/gamehistory.dat"));
    const wxString c = wxString::FromUTF8(dir.file("C/gamehistory.dat"));
    // SQLite makes a missing file but not a missing folder, so B's is the only one of the three
    // databases that can be written yet.
    wxMkdir(wxString::FromUTF8(dir.file("B")));
    {
        mgtest::ClientDatabase client(b.utf8_string());
        client.addCash(1, 3);
    }
    MicroGamingOptions::handHistoryDatabases(list({a, b, c}));
    MicroGamingAutoImporter importer;
    wxString err;
    EXPECT_EQ(importer.getFileCount(err), 1);
    wxMkdir(wxString::FromUTF8(dir.file("A")));
    {
        mgtest::ClientDatabase client(a.utf8_string());
        client.addCash(10, 2);
    }
    const Array<wxString> names = importer.getFileNames(err);
    ASSERT_EQ(names.getSize(), 2);
    // b was found by the count before A's database existed, and it stays ahead although a stands
    // first in the setting.
    EXPECT_EQ(names.access(0), b);
    EXPECT_EQ(names.access(1), a);
    // Counting and listing each start and stop the import by themselves, hence two pairs of
    // messages.
    EXPECT_EQ(vltest::takeAutoImportMessages(),
              (std::vector<wxString>{"Microgaming: Starting auto-import.", "Microgaming: Stopping auto-import.",
                                     "Microgaming: Starting auto-import.", "Microgaming: Stopping auto-import."}));

    ASSERT_TRUE(importer.load(err));
    // Removed after load but before the feeders are asked for, so a gets none although it was
    // listed a moment ago.
    wxRemoveFile(a);
    Array<SmartPointer<HandHistoryFeeder>> feeders;
    importer.getNewFeeders(feeders);
    ASSERT_EQ(feeders.getSize(), 1);
    EXPECT_EQ(feeders.access(0)->getFileName(), b);
    // getNewFeeders adds to the list it is given: the same list passed again stays at 1, since b
    // is not taken twice.
    importer.getNewFeeders(feeders);
    EXPECT_EQ(feeders.getSize(), 1);
    // A database that appears during the run is taken at the next call;
    // two appearing together come last first.
    {
        mgtest::ClientDatabase client(a.utf8_string());
        client.addCash(10, 2);
    }
    wxMkdir(wxString::FromUTF8(dir.file("C")));
    {
        mgtest::ClientDatabase client(c.utf8_string());
        client.addCash(20, 2);
    }
    importer.getNewFeeders(feeders);
    ASSERT_EQ(feeders.getSize(), 3);
    EXPECT_EQ(feeders.access(1)->getFileName(), c);
    EXPECT_EQ(feeders.access(2)->getFileName(), a);
    importer.stop();
}

// What the site framework reads of the descriptor: its identity, the
// sit-and-go payouts of a prize pool (the top three places), the entry it
// gives the table-finding lists, and the answers that keep MicroGaming out
// of the auto-import and table-opening lists.
TEST_F(MicroGamingSite, IdentityPayoutsAndFixedAnswers)
{
    MicroGamingInterface site;
    EXPECT_EQ(site.getSiteID(), 1100);
    EXPECT_EQ(site.getSiteAbbr(), "PNL");
    EXPECT_EQ(site.getSiteName(), "MicroGaming");
    EXPECT_EQ(site.getSiteDisplayName(), "MicroGaming (MPN)");
    EXPECT_EQ(site.getSiteExportEncoding(), 1);
    const struct
    {
        int place;
        double share;
    } payouts[] = {{1, 0.5}, {2, 0.3}, {3, 0.2}, {4, 0}, {0, 0}, {-1, 0}};
    // A pool of 200 pays 100, 60 and 40; place 4 and the impossible places 0 and -1 pay 0.
    for (const auto& p : payouts)
        EXPECT_DOUBLE_EQ(site.getPayoutSnG(p.place, 200), 200 * p.share) << p.place;

    Array<int> codes, codes2, ids;
    Array<wxString> names;
    site.getSelectionSites(codes, names, codes2, ids);
    ASSERT_EQ(codes.getSize(), 1);
    EXPECT_EQ(codes.access(0), 64);
    EXPECT_EQ(names.access(0), "MicroGaming");
    EXPECT_EQ(codes2.access(0), -1);
    EXPECT_EQ(ids.access(0), 1100);

    EXPECT_FALSE(site.supportsAutoImport());
    // The site's own tournament numbers can come again, which is what the minutes in the keys of
    // generateUniqueTourneyNo make up for.
    EXPECT_FALSE(site.hasUniqueTourneyIds());
    EXPECT_FALSE(site.canOpenTable(1));
    EXPECT_FALSE(site.saveSummaryText());
    EXPECT_TRUE(site.getSiteLaunchEXEName("").empty());
}
