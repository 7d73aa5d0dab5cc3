// The Entraction descriptor, settings and auto-importer: table windows on
// made-up window lists, the seating notice once per run, and the files the
// auto-importer follows.
#include "TestSupport.h"

#include "FreshSettings.h"
#include "ImportFakes.h"
#include "TableWindows.h"
#include "PgSupport.h"
#include "Foundation/Options.h"
#include "Sites/Entraction/EntractionAutoImporter.h"
#include "Sites/Entraction/EntractionInterface.h"
#include "Sites/Entraction/EntractionOptions.h"

#include <wx/filename.h>

#include <algorithm>
#include <sys/stat.h>

namespace {

// Checks how the Entraction site finds table windows, reads its settings, shows its seating notice
// and follows hand files. The window tests pass a made-up hand and a list of titles to the
// interface and compare the table details it fills in; the importer test works on real files in a
// temporary folder. The options, the message list and the memory of the notice having been shown
// outlive a single object, so the set-up resets them before each test.
class EntractionSettings : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        EntractionInterface::resetSeatingNoticeForTests();
        vltest::takeAutoImportMessages();
    }
};

// The table size can be given twice, as the seat count and as "(6 max)" inside the limit text; the
// cases below use this to let the two differ.
HandHistoryDatabase::hand_info handAt(const char* type, const char* table, const char* limit, int seats)
{
    HandHistoryDatabase::hand_info hand;
    hand.table_type = type;
    hand.table_name = table;
    hand.limit = limit;
    hand.max_seats = seats;
    return hand;
}


} // namespace

TEST_F(EntractionSettings, TableWindows)
{
    // A cash title must have " (" right after the table name, so neither "Malmo" nor "Malmo 2 (6
    // max)" will do for Malmo. A tournament is looked up by the last two words of its name,
    // "123456 7", and a title that begins with them is not taken. With a seat count of 0 the size
    // comes from the limit text, as in "(2 max)", and is 10 when that has none either.
    const struct
    {
        const char* name;
        HandHistoryDatabase::hand_info hand;
        std::initializer_list<const char*> titles;
        const char* matched; // "" for none
        const char* layout;
        int points;
    } cases[] = {
        {"cash table", handAt("Cash", "Malmo", "$1 NL (6 max)", 6), {"Malmo", "Malmo 2 (6 max)", "Malmo (6 max)"},
         "Malmo (6 max)", "Entraction - 6 max - Cash", 6},
        {"no window", handAt("Cash", "Malmo", "$1 NL", 6), {"Malmo", "Malmo 2 (6 max)"}, "", "", 0},
        {"tournament by its last two words", handAt("Tournament", "Turbo 123456 7", "25/50 NL", 9),
         {"Lobby", "Tournament 123456 7 - Level 3", "123456 7 again"}, "Tournament 123456 7 - Level 3",
         "Entraction - 9 max - Tournament", 9},
        {"no seat count and no size in the limit", handAt("Cash", "Lund", "$1 NL", 0), {"Lund (Hold'em)"},
         "Lund (Hold'em)", "Entraction - 10 max - Cash", 10},
        {"no seat count, the size from the limit", handAt("Cash", "Lund", "$1 NL (2 max)", 0), {"Lund (Hold'em)"},
         "Lund (Hold'em)", "Entraction - 2 max - Cash", 2},
    };
    for (auto& c : cases) {
        EntractionInterface site;
        const vltest::LocatedTable located = vltest::locateTable(site, c.hand, vltest::windowsTitled(c.titles));
        if (!*c.matched) {
            EXPECT_EQ(located.matchedCount + located.foundCount, 0) << c.name;
            // Nothing was located, so there is no window or table to compare.
            continue;
        }
        ASSERT_EQ(located.matchedCount, 1) << c.name;
        ASSERT_EQ(located.foundCount, 1) << c.name;
        EXPECT_EQ(located.window.name, c.matched) << c.name;
        const TableManager::table_detail& t = located.table;
        EXPECT_EQ(t.m_uniqueDesc, c.layout) << c.name;
        EXPECT_EQ(t.m_centerPoints.getSize(), c.points) << c.name;
        // The table rectangle is the same for every size in the list.
        EXPECT_EQ(t.m_tableRect.width, 794) << c.name;
        EXPECT_EQ(t.m_tableRect.height, 535) << c.name;
        EXPECT_EQ(t.m_titleBar, c.matched) << c.name;
    }
}

TEST_F(EntractionSettings, SeatingNoticeOnceForSixSeatTablesWithAPreferredSeat)
{
    // Counts how often the heading occurs in the log. Each search starts one character after the
    // last hit, or it would find the same one for ever.
    const auto notices = [](const std::string& log) {
        int n = 0;
        for (size_t at = log.find("Entraction Preferred Seating"); at != std::string::npos;
             at = log.find("Entraction Preferred Seating", at + 1))
            ++n;
        return n;
    };
    // Each call builds a new interface. The result is -1 when no window was found, which keeps
    // that apart from 0, the answer for no preferred seat.
    const auto locate = [](const char* limit, int seats) {
        EntractionInterface site;
        const vltest::LocatedTable located =
            vltest::locateTable(site, handAt("Cash", "Malmo", limit, seats), vltest::windowsTitled({"Malmo (x)"}));
        return located.foundCount ? located.table.m_playerSeat : -1;
    };
    {
        // Each block has its own capture, so the count in the second block does not include what
        // was logged in the first.
        dbtest::LogCapture log;
        // No preferred seat: no notice.
        EXPECT_EQ(locate("$1 NL (6 max)", 6), 0);
        // The seat is stored for size 10 only, yet the tables of nine and six seats located below
        // are expected to answer 4 as well.
        EntractionOptions::preferredSeat(10, 4);
        // Another size: no notice.
        EXPECT_EQ(locate("$1 NL", 9), 4);
        EXPECT_EQ(notices(log.text()), 0);
    }
    {
        dbtest::LogCapture log;
        EXPECT_EQ(locate("$1 NL (6 max)", 6), 4);
        // The second interface must stay silent, so the memory of the notice cannot be a plain
        // member of the object.
        EXPECT_EQ(locate("$1 NL (6 max)", 6), 4);
        // No window library here: the notice is logged, never waited for.
        EXPECT_EQ(notices(log.text()), 1) << log.text();
    }
}

TEST_F(EntractionSettings, SettingsAndAnswers)
{
    EXPECT_EQ(EntractionOptions::handHistoryDirectories().getSize(), 0);
    EntractionOptions::preferredSeat(6, 2);
    EXPECT_EQ(EntractionOptions::preferredSeat(6), 2);
    // Storing 0 writes the value and does not remove the key, so hasKey() stays true while the
    // seat reads as none.
    EntractionOptions::preferredSeat(6, 0);
    EXPECT_TRUE(Options::hasKey("Site.Entraction", "Preferred.6"));
    EXPECT_EQ(EntractionOptions::preferredSeat(6), 0);
    // Text that is not a number is read as 0.
    Options::setString("Site.Entraction", "Preferred.9", "nine");
    EXPECT_EQ(EntractionOptions::preferredSeat(9), 0);

    // A stored list is used when its length fits the table: two points for size 2 are returned,
    // while three points for size 2 give way to the built-in pair that starts at 747,299. Size 5
    // has no built-in layout and gives no points. In the last row the stored list comes back
    // although it is one short of size 3, with the unreadable "x" still counted as a point.
    const struct
    {
        const char* stored;
        int size;
        int count;
        wxPoint first;
    } cases[] = {
        {"", 10, 10, wxPoint(551, 22)},
        {"", 2, 2, wxPoint(747, 299)},
        {"1,1|2,2", 2, 2, wxPoint(1, 1)},
        {"1,1|2,2|3,3", 2, 2, wxPoint(747, 299)},
        {"", 5, 0, wxPoint()},
        {"1,1|x", 3, 2, wxPoint(1, 1)},
    };
    for (const auto& c : cases) {
        // The rows for the same size write the same key, so each row replaces what the one before
        // it stored.
        Options::setString("Site.Entraction", wxString::Format("CenterPoints.%d", c.size), c.stored);
        const Array<wxPoint> points = EntractionOptions::centerPoints(c.size);
        ASSERT_EQ(points.getSize(), c.count) << c.stored << " " << c.size;
        // Size 5 returns an empty list, where access(0) would have no element to give.
        if (c.count) {
            EXPECT_EQ(points.access(0), c.first) << c.stored << " " << c.size;
        }
    }

    EntractionInterface site;
    EXPECT_EQ(site.getSiteID(), 1000);
    EXPECT_EQ(site.getSiteAbbr(), "B2B");
    EXPECT_EQ(site.getSiteName(), "Entraction");
    // This name, not "Entraction", begins the auto-importer's messages and errors.
    EXPECT_EQ(site.getSiteDisplayName(), "IGT Poker Network");
    EXPECT_FALSE(site.supportsAutoImport());
    EXPECT_FALSE(site.autoStartSuggestion());
    // First place gets half of a prize pool of 100.
    EXPECT_DOUBLE_EQ(site.getPayoutSnG(1, 100), 50);
    EXPECT_EQ(site.getHandHistory()->getParserName(), "EntractionHandHistory");
}

TEST_F(EntractionSettings, AutoImporterFollowsDbAndTextFiles)
{
    vltest::TempDir dir;
    ::mkdir(dir.file("sub").c_str(), 0700);
    // The subfolder has to exist before its file is written. d.txt is expected among the results,
    // so folders are searched in depth, while c.xml is left out by its extension.
    for (const char* f : {"a.txt", "b.db", "c.xml", "sub/d.txt"})
        vltest::writeFile(dir.file(f), "Game # 1\n");
    Array<wxString> folders;
    folders.append(wxString::FromUTF8(dir.path()));
    // A missing folder is only reported: load() must still succeed and follow the first one.
    folders.append(wxString::FromUTF8(dir.file("missing")));
    EntractionOptions::handHistoryDirectories(folders);

    EntractionAutoImporter importer;
    wxString err;
    ASSERT_TRUE(importer.load(err));
    Array<SmartPointer<HandHistoryFeeder>> feeders;
    importer.getNewFeeders(feeders);
    std::vector<wxString> names;
    for (int i = 0; i < feeders.getSize(); ++i)
        names.push_back(wxFileName(feeders.access(i)->getFileName()).GetFullName());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<wxString>{"a.txt", "b.db", "d.txt"}));
    // Written after the first call, so the second one must return this file alone and not repeat
    // the three already handed out.
    vltest::writeFile(dir.file("e.db"), "");
    Array<SmartPointer<HandHistoryFeeder>> more;
    importer.getNewFeeders(more);
    ASSERT_EQ(more.getSize(), 1);
    EXPECT_EQ(wxFileName(more.access(0)->getFileName()).GetFullName(), "e.db");
    importer.stop();

    // Taken after stop(), so that the stopping message is in the list too.
    const std::vector<wxString> messages = vltest::takeAutoImportMessages();
    // Only the presence of the messages is checked, not their order. The count is 3 because e.db
    // did not exist yet at the start. The plain texts are wrapped in wxString because the elements
    // of a braced list in a range-for must all have one type.
    for (const wxString& m :
         {wxString("IGT Poker Network: Starting auto-import."),
          "Unable to monitor IGT Poker Network directory: " + wxString::FromUTF8(dir.file("missing")),
          wxString("IGT Poker Network: Found 3 files to monitor."),
          "IGT Poker Network: Loading hand history file: " + wxString::FromUTF8(dir.file("e.db")),
          wxString("IGT Poker Network: Stopping auto-import.")})
        EXPECT_NE(std::find(messages.begin(), messages.end(), m), messages.end()) << m;

    // Storing an empty list takes the configuration away again, so that a new importer refuses to
    // load and counts no files.
    EntractionOptions::handHistoryDirectories(Array<wxString>());
    EntractionAutoImporter unconfigured;
    EXPECT_FALSE(unconfigured.load(err));
    EXPECT_EQ(err, "IGT Poker Network auto-importer needs to be configured.");
    EXPECT_EQ(unconfigured.getFileCount(err), 0);
}
