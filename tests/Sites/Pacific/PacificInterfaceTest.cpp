// 888 Poker's descriptor: the three passes of the table-window search, the
// table size from the limit, the seats and the jackpot list, and the
// record handed to the HUD.
#include "FreshSettings.h"
#include "TableWindows.h"
#include "TestSupport.h"

#include "Foundation/Options.h"
#include "Sites/Pacific/PacificInterface.h"

#include <wx/filename.h>

namespace {

using vltest::locateTable;
using vltest::windowsTitled;

// Builds a hand record with just the fields set here. The players carry a seat number and no name,
// because the table size is judged by which seats are taken. An empty tourney makes a cash hand,
// "4711" a tournament one. Its first character is read directly, so the argument must be a string
// and not null.
HandHistoryDatabase::hand_info handAt(const char* table, const char* game, const char* tourney, const char* limit,
                                      std::initializer_list<int> seats)
{
    HandHistoryDatabase::hand_info hand;
    hand.table_name = table;
    hand.game = game;
    hand.tourney_no = tourney;
    hand.limit = limit;
    hand.table_type = *tourney ? "Tournament" : "Cash";
    for (int seat : seats) {
        HandHistoryDatabase::player_info p;
        p.seat = seat;
        hand.players.append(p);
    }
    return hand;
}

class PacificDescriptor : public FreshSettings
{
protected:
    // wxFileName takes the last part of the data path for a file name, so GetPath gives the folder
    // above it, the one that holds Data. The base class sets up first; the program folder is set
    // on top of that.
    void SetUp() override
    {
        FreshSettings::SetUp();
        // The program folder holds the shipped Data folder.
        Options::setDirectory(wxFileName(wxString::FromUTF8(vltest::dataDir())).GetPath());
    }
    // Replaces the whole list, at the same path the descriptor copies its shipped list to. A test
    // that needs a listed table has to call this before it asks the descriptor.
    void writeJackpotList(const std::string& text)
    {
        vltest::writeFile((Options::getConfigDirectory() + "/888.cfg").utf8_string(), text);
    }
    PacificInterface m_site;
};

} // namespace

// Each case offers window titles for one hand and names the title that must win. In "cash pass 1"
// the weaker match stands first in the list, so taking the first window that fits anything would
// fail.
TEST_F(PacificDescriptor, WindowSearchPasses)
{
    const struct
    {
        const char* name;
        HandHistoryDatabase::hand_info hand;
        std::initializer_list<const char*> titles;
        const char* expected; // the title matched, "" for none
    } cases[] = {
        // Pass 1 "Hold'em <table>" wins over a later pass's match.
        {"cash pass 1", handAt("Lisbon 6 Max", "Holdem", "", "$0.10 NL (6 max)", {1}),
         {"Lisbon - $0.05/$0.10", "Hold'em Lisbon 6 Max - $0.05/$0.10"}, "Hold'em Lisbon 6 Max - $0.05/$0.10"},
        // Only pass 3: the name less its "6 Max".
        {"cash pass 3", handAt("Lisbon 6 Max", "Holdem", "", "$0.10 NL (6 max)", {1}),
         {"Oslo - $1/$2", "Lisbon - $0.05/$0.10"}, "Lisbon - $0.05/$0.10"},
        // The tournament's "<no> Table <table>" in any case.
        {"tournament pass 2", handAt("12", "Holdem", "4711", "$1+$0.10|50/100 NL", {1}),
         {"Lobby", "4711 TABLE 12 - Blinds 50/100"}, "4711 TABLE 12 - Blinds 50/100"},
        {"tournament pass 3", handAt("12", "Holdem", "4711", "$1+$0.10|50/100 NL", {1}),
         {"Lobby", "12 - Blinds 50/100"}, "12 - Blinds 50/100"},
        // Omaha: the table name for all three, cut before "(" (the blank stays).
        {"omaha", handAt("Oslo (Turbo)", "Omaha", "", "$2 PL Hi", {1}), {"Oslo(x)", "Oslo - $1/$2"}, "Oslo - $1/$2"},
        {"none", handAt("Lisbon", "Holdem", "", "$0.10 NL", {1}), {"Oslo - $1/$2"}, ""},
    };
    for (const auto& c : cases) {
        const auto found = locateTable(m_site, c.hand, windowsTitled(c.titles));
        // An expected title stands for exactly one match and "" for none. The found count must
        // agree, so a window that matches also has to yield a table.
        EXPECT_EQ(found.matchedCount, *c.expected ? 1 : 0) << c.name;
        EXPECT_EQ(found.foundCount, found.matchedCount) << c.name;
        if (found.matchedCount) {
            EXPECT_EQ(found.window.name, c.expected) << c.name;
        }
    }
}

// The size is read back from the description, such as "Pacific Poker - 9 max - Cash". Without a
// named size, a no-limit table has 9 seats, or 10 if seat 8 is taken, the name begins with Royal,
// or table and limit are both listed. "(6 max)" beats even a listed table with a player in seat 8.
TEST_F(PacificDescriptor, TableSizeAndRecord)
{
    writeJackpotList("[JackpotTables]\nLisbon=Y\n[JackpotLimits]\n$0.25 NL=Yes\n");
    const struct
    {
        const char* name;
        HandHistoryDatabase::hand_info hand;
        int size;
    } cases[] = {
        {"no limit, seats 1-7 and 9", handAt("Oslo", "Holdem", "", "$0.25 NL", {1, 2, 3, 4, 5, 6, 7, 9}), 9},
        {"a player in seat 8", handAt("Oslo", "Holdem", "", "$0.25 NL", {8}), 10},
        {"a Royal table", handAt("Royal Oslo", "Holdem", "", "$0.25 NL", {1}), 10},
        {"listed table and limit", handAt("Lisbon  ", "Holdem", "", "$0.25 NL", {1}), 10},
        {"listed table, other limit", handAt("Lisbon", "Holdem", "", "$0.50 NL", {1}), 9},
        {"named size wins", handAt("Lisbon", "Holdem", "", "$0.25 NL (6 max)", {8}), 6},
        {"fixed limit", handAt("Oslo", "Holdem", "", "$0.10/$0.20", {1}), 10},
        {"fixed limit heads-up", handAt("Oslo", "Holdem", "", "$0.10/$0.20 (2 max)", {1}), 2},
    };
    for (const auto& c : cases) {
        const wxString title = c.hand.table_name + " - stakes";
        // The title begins with the hand's own table name, trailing blanks included, so that the
        // window is found and the size is what decides the case. The UTF-8 buffer is a temporary
        // that lives until the end of this statement.
        const auto found = locateTable(m_site, c.hand, windowsTitled({title.utf8_str().data()}));
        ASSERT_EQ(found.foundCount, 1) << c.name;
        EXPECT_EQ(found.table.m_uniqueDesc, wxString::Format("Pacific Poker - %d max - Cash", c.size)) << c.name;
    }
    const auto found = locateTable(m_site, handAt("Oslo", "Holdem", "", "$0.25 NL (6 max)", {1}),
                                   windowsTitled({"Oslo - $0.10/$0.25"}));
    const TableManager::table_detail& t = found.table;
    EXPECT_EQ(t.m_tableRect.width, 810);
    EXPECT_EQ(t.m_tableRect.height, 584);
    EXPECT_EQ(t.m_titleBar, "Oslo - $0.10/$0.25");
    EXPECT_EQ(t.m_tableType, "Cash");
    EXPECT_GT(t.m_centerPoints.getSize(), 0);
    // Sizes 10, 9, 8, 6 and 2 are flagged, 5, 4 and 3 are not.
    EXPECT_TRUE(t.m_treatAs10 && t.m_treatAs9 && t.m_treatAs8 && t.m_treatAs6 && t.m_treatAs2);
    EXPECT_FALSE(t.m_treatAs5 || t.m_treatAs4 || t.m_treatAs3);
}

TEST_F(PacificDescriptor, JackpotListIsCopiedWhenMissingAndReadWhereItLies)
{
    const wxString copy = Options::getConfigDirectory() + "/888.cfg";
    // A copy left in place would hide the missing-file case.
    if (wxFileExists(copy))
        wxRemoveFile(copy);
    // The question itself makes the copy, so it has to come before the check that the file exists.
    EXPECT_FALSE(m_site.jackpotTable(handAt("Lisbon", "Holdem", "", "$0.25 NL", {1})));
    EXPECT_TRUE(wxFileExists(copy)); // the shipped, empty list
    EXPECT_TRUE(m_site.jackpotTable(handAt("Royal Flush", "Holdem", "", "$0.25 NL", {1})));
    // The same descriptor object has already read the empty list. Finding Lisbon now shows that
    // the list is read again from the file.
    writeJackpotList("[JackpotTables]\nLisbon=true\n[JackpotLimits]\n$0.25 NL=1\n");
    EXPECT_TRUE(m_site.jackpotTable(handAt("Lisbon", "Holdem", "", "$0.25 NL", {1})));
    EXPECT_FALSE(m_site.jackpotTable(handAt("Lisbon", "Holdem", "", "$0.50 NL", {1})));
}

TEST_F(PacificDescriptor, Identity)
{
    EXPECT_EQ(m_site.getSiteID(), 900);
    EXPECT_EQ(m_site.getSiteName(), "888 Poker");
    EXPECT_EQ(m_site.getPayoutSnG(1, 100), 50);
    EXPECT_EQ(m_site.getPayoutSnG(4, 100), 0);
    EXPECT_FALSE(m_site.autoStartSuggestion());
    EXPECT_EQ(m_site.getHandHistory()->getPokerSiteID(), 900);
    Array<int> codes, codes2, ids;
    Array<wxString> names;
    m_site.getSelectionSites(codes, names, codes2, ids);
    // Stops the test before access(0) would reach into an empty array.
    ASSERT_EQ(codes.getSize(), 1);
    EXPECT_EQ(codes.access(0), 4);
    EXPECT_EQ(names.access(0), "888 Poker");
    EXPECT_EQ(codes2.access(0), 3);
    EXPECT_EQ(ids.access(0), 900);
}
