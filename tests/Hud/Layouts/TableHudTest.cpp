// Building a table's HUD from a profile: the elements of each seat, the
// queries the groups share, popups, hole-cards places and the reports the
// queries are made from. The elements announce themselves to the stand-in
// HUD behind a link of the test's own.
#include "../HudLinkFixture.h"
#include "LayoutTestSupport.h"

#include "Database/ConnectionManager.h"
#include "Query/Query.h"
#include "Foundation/BuildPaths.h"
#include "Hud/TableDetail.h"
#include "Hud/TableItem.h"
#include "Statistics/StatManager.h"

using namespace layouttest;

// Builds table HUDs with LayoutManager::loadProfile and inspects the profile_data it fills. A test
// describes groups with group(), which puts them into a profile, and calls load() with a table
// from nineSeats(). The result holds the seat elements, the queries whose cells point at those
// elements, the hole cards and the note editors. Each query is also made into a report in the
// model's own statistics, named after table, profile and query number. The fixture starts the link
// first and lets go of the built elements before it takes the link down.
typedef LayoutManager LM;

namespace {

// Names the table both in the stored layouts and at the front of its report names.
const char* const kKey = "Test - 9 max - Cash";
// The section that reports of a Holdem cash table go to.
const char* const kSection = "Holdem Cash Player Statistics";
// The popup groups of the default profile in page order; the index here is the popup index.
const char* const kGroupsOfPopups[] = {"Overview", "Preflop Statistics", "Flop Statistics", "Turn Statistics",
                                       "River Statistics"};

// The type decides which default profile stands in for a missing one, and which section gets the
// reports.
TableDetail nineSeats(const char* type = "Cash")
{
    TableDetail detail;
    detail.m_uniqueDesc = kKey;
    detail.m_tableType = type;
    detail.m_titleBar = "Test table";
    detail.m_tableRect = {0, 0, 794, 547};
    // Read in pairs with ys, so seat 0 has its centre at (400,80). The number of centre points is
    // the number of seats for which player groups are built.
    const int xs[] = {400, 600, 700, 650, 500, 300, 150, 100, 200};
    const int ys[] = {80, 100, 250, 400, 450, 450, 400, 250, 100};
    for (int i = 0; i < 9; ++i)
        detail.m_centerPoints.append(wxPoint(xs[i], ys[i]));
    return detail;
}

// One seat's elements: statistic and text items by name (separators as
// "sep(<text>)"), line breaks "NL", lines "HL", note editors "NOTE".
std::string seatItems(TableItem* group)
{
    std::string out;
    // The caller has to pass a group, since the cast does not check. Likewise an element named
    // "separator" is taken to be a text item further down.
    const Array<SmartPointer<TableItem>>& items = static_cast<TableItemGroup*>(group)->getItems();
    for (int i = 0; i < items.getSize(); ++i) {
        TableItem* item = items.access(i).get();
        const wxString kind = item->getClassName();
        // Puts the bar between elements only, so "VP$IP|sep(/)|PFR" stands for three elements.
        if (!out.empty())
            out += "|";
        if (kind == "TableItemGroupNL")
            out += "NL";
        else if (kind == "TableItemHorzLine")
            out += "HL";
        else if (kind == "TableItemNoteEditor")
            out += "NOTE";
        else if (item->getName() == "separator")
            out += "sep(" + static_cast<TableItemText*>(item)->getText().utf8_string() + ")";
        else
            out += item->getName().utf8_string();
    }
    return out;
}

// Name and kind are what differs between the items of these tests; group() gives the same values
// to the rest.
struct Item
{
    const char* name;
    LM::group_item_type_e type;
};

class TableHud : public hudtest::LinkTest
{
protected:
    // The base class and the link have to be up before a HUD is built, as the elements announce
    // themselves through it.
    void SetUp() override
    {
        hudtest::LinkTest::SetUp();
        start();
        // The shipped definitions are compiled into the build tree's Data.
        const wxString data = wxString::FromUTF8(vlBuildTreeDataDir());
        ASSERT_TRUE(wxFileExists(data + "/StatDefinitions.vl3")) << "the build writes the shipped definitions";
        const wxString previous = Options::getDirectory();
        // Gets the folder above Data, and only for the one load that follows. The old value is put
        // back at once, so nothing else in the test runs with the changed directory.
        Options::setDirectory(wxPathOnly(data));
        m_model.getStats().loadStats();
        Options::setDirectory(previous);
        ApplicationOptions::setLoggingOverride(true);
        vlxLog::restart();
    }

    void TearDown() override
    {
        // Releases the elements while the link still stands; the base class takes it down after
        // that.
        m_data = LM::profile_data();
        ApplicationOptions::setLoggingOverride(false);
        hudtest::LinkTest::TearDown();
    }

    // Adds to the profile if it exists already, so several calls build up one profile in order.
    // The popup text is either the name of one group or a list of pages. The separator "/" and the
    // translucency 25 given here are what the tests expect in the built seats.
    void group(const char* name, LM::show_type_e type, const std::vector<Item>& items, const char* popup = "",
               const char* profile = "P")
    {
        wxString error;
        m_model.addProfile(profile, error);
        m_model.addGroup(profile, name, LM::group_normal, "/", 1, type, popup, "", false, 0x203040, 25);
        LM::font_info font;
        for (const Item& item : items)
            m_model.addGroupItem(profile, name, item.name, item.type, font, 0xFFFFFF, 0x000000, 0, "", "", 0, "",
                                 false, true, LM::position_all, Array<LM::cond_fmt>());
    }

    // Fills m_data anew on each call. "Holdem" together with the table type selects the section of
    // the statistics.
    bool load(const TableDetail& detail, const char* profile = "P")
    {
        m_error.clear();
        return m_model.loadProfile(detail, profile, m_data, "Holdem", m_error);
    }

    // Includes the two columns at the front of each query, which belong to no item.
    static std::vector<std::string> stats(const LM::profile_query& query) { return plain(query.m_stats); }

    static bool logged(const std::string& text)
    {
        return vltest::readFile((vlxLog::folder() + "/Vantrel.log").utf8_string()).find(text) != std::string::npos;
    }

    LM m_model;
    LM::profile_data m_data;
    wxString m_error;
};

// The plain case: one group, three statistics, nine seats. It yields nine copies of the group but
// a single query that serves them all.
TEST_F(TableHud, ANineSeatTableGetsNineInstancesOneQueryAndAGridOfTexts)
{
    group("Shown", LM::show_everyone, {{"VP$IP", LM::item_stat}, {"PFR", LM::item_stat}, {"Hands", LM::item_stat}});
    ASSERT_TRUE(load(nineSeats())) << m_error.utf8_string();

    // Fatal, since the following lines read the first group.
    ASSERT_EQ(m_data.m_playerGroups.getSize(), 1);
    const LM::profile_group& shown = m_data.m_playerGroups.access(0);
    EXPECT_EQ(shown.m_name, "Shown");
    ASSERT_EQ(shown.m_items.getSize(), 9);
    EXPECT_EQ(m_data.m_heroGroups.getSize() + m_data.m_tableGroups.getSize(), 0);

    ASSERT_EQ(m_data.m_queries.getSize(), 1);
    const LM::profile_query& query = m_data.m_queries.access(0);
    // The player's name and the hand count lead each query and the items follow in group order.
    // "Hands" is there twice because the group shows it as well.
    EXPECT_EQ(stats(query), plain({"_PlayerNameReal", "Hands", "VP$IP", "PFR", "Hands"}));
    EXPECT_EQ(query.m_showType, LM::show_everyone);
    EXPECT_FALSE(query.m_query.isNull());
    // Three rows for five columns: row r belongs to the column r + 2.
    ASSERT_EQ(query.m_items.getSize(), 3);
    // Cell (row, seat) is the statistic text inside that seat's group.
    for (int row = 0; row < 3; ++row) {
        ASSERT_EQ(query.m_items.access(row).getSize(), 9);
        for (int seat = 0; seat < 9; ++seat) {
            TableItem* cell = query.m_items.access(row).access(seat).get();
            // Statistics and separators alternate in the seat, so rows 0, 1 and 2 are at elements
            // 0, 2 and 4. It is the pointer that is compared: a value written to the cell appears
            // in the seat without a copy.
            EXPECT_EQ(cell, shown.m_items.access(seat)->getItems().access(row * 2).get()) << row << "," << seat;
            // Four spaces keep the place until there is a value.
            EXPECT_EQ(static_cast<TableItemText*>(cell)->getText(), "    ");
        }
    }
    EXPECT_EQ(seatItems(shown.m_items.access(4).get()), "VP$IP|sep(/)|PFR|sep(/)|Hands");
    EXPECT_EQ(shown.m_items.access(0)->getTranslucency(), 25);

    // The report the query was made from, in the game's section.
    const wxString report = wxString(kKey) + "-P0";
    // The report name ends in the number of the query, here 0, and its columns are those of the
    // query.
    EXPECT_EQ(plain(m_model.getStats().getReportStats(kSection, report, false)), stats(query));
    EXPECT_TRUE(logged("Loading profile: Test - 9 max - Cash - P"));
    EXPECT_TRUE(logged("Profile successfully loaded"));
}

// Shows what lies between the statistics of a seat, depending on the special items among them, and
// which groups get a note editor.
TEST_F(TableHud, SpecialItemsShapeEachSeatsElements)
{
    struct Case
    {
        const char* what;
        LM::show_type_e type;
        std::vector<Item> items;
        const char* seat;
        int noteEditors;
    };
    const LM::group_item_type_e stat = LM::item_stat, special = LM::item_special;
    // Two neighbours get a separator between them. A new line takes its place, and a second one
    // directly after adds nothing. A horizontal line stands on a line of its own, without a break
    // behind it if it is last. A group item or an unknown special item makes no element, yet its
    // separators stay, which gives three in a row. In table averages the note editor leaves out
    // its separator too.
    const Case cases[] = {
        {"two statistics", LM::show_everyone, {{"VP$IP", stat}, {"PFR", stat}}, "VP$IP|sep(/)|PFR", 0},
        {"new line", LM::show_everyone, {{"VP$IP", stat}, {"New Line", special}, {"PFR", stat}}, "VP$IP|NL|PFR", 0},
        {"two new lines", LM::show_everyone,
         {{"VP$IP", stat}, {"New Line", special}, {"New Line", special}, {"PFR", stat}}, "VP$IP|NL|PFR", 0},
        {"line", LM::show_everyone, {{"VP$IP", stat}, {"Horizontal Line", special}, {"PFR", stat}},
         "VP$IP|NL|HL|NL|PFR", 0},
        {"line then new line", LM::show_everyone,
         {{"VP$IP", stat}, {"Horizontal Line", special}, {"New Line", special}, {"PFR", stat}}, "VP$IP|NL|NL|PFR", 0},
        {"line last", LM::show_everyone, {{"VP$IP", stat}, {"Horizontal Line", special}}, "VP$IP|NL|HL", 0},
        {"text", LM::show_everyone, {{"_TXT:Stack", LM::item_text}, {"PFR", stat}}, "_TXT:Stack|sep(/)|PFR", 0},
        {"group item and unknown special", LM::show_everyone,
         {{"VP$IP", stat}, {"Popup", LM::item_group}, {"Spacer", special}, {"PFR", stat}},
         "VP$IP|sep(/)|sep(/)|sep(/)|PFR", 0},
        {"note editor for everyone", LM::show_everyone, {{"Note Editor", special}, {"VP$IP", stat}},
         "NOTE|sep(/)|VP$IP", 1},
        {"note editor of the hero", LM::show_hero_only, {{"VP$IP", stat}, {"Note Editor", special}, {"PFR", stat}},
         "VP$IP|sep(/)|NOTE|sep(/)|PFR", 1},
        {"note editor in table averages", LM::show_table_averages,
         {{"VP$IP", stat}, {"Note Editor", special}, {"PFR", stat}}, "VP$IP|sep(/)|PFR", 0},
    };
    for (const Case& c : cases) {
        // Empties the profile between cases, as group() would otherwise add to the groups of the
        // case before.
        m_model.removeProfile("P");
        group("G", c.type, c.items);
        ASSERT_TRUE(load(nineSeats())) << c.what;
        // A group is filed under player, hero or table according to its show type.
        const Array<LM::profile_group>& built = c.type == LM::show_everyone ? m_data.m_playerGroups
                                                : c.type == LM::show_hero_only ? m_data.m_heroGroups
                                                                               : m_data.m_tableGroups;
        ASSERT_EQ(built.getSize(), 1) << c.what;
        // Groups for everyone are built per seat, those of the hero and of the table once.
        const int seats = c.type == LM::show_everyone ? 9 : 1;
        ASSERT_EQ(built.access(0).m_items.getSize(), seats) << c.what;
        // Looks at the last instance, so the elements have to be complete up to the ninth seat and
        // not just in the first.
        EXPECT_EQ(seatItems(built.access(0).m_items.access(seats - 1).get()), c.seat) << c.what;
        // Each instance has its own editor: a group for everyone gives 1 * 9, the hero's group 1 *
        // 1.
        EXPECT_EQ(m_data.m_noteEditors.getSize(), c.noteEditors * seats) << c.what;
        EXPECT_EQ(m_data.m_hasNoteEditor, c.noteEditors > 0) << c.what;
        for (int i = 0; i < m_data.m_noteShowTypes.getSize(); ++i)
            EXPECT_EQ(m_data.m_noteShowTypes.access(i), c.type) << c.what;
    }
}

// Fewer queries mean less work, but the rows of a query are all asked for under one show type.
// This lists when a popup group joins a shown group's query and when it gets another.
TEST_F(TableHud, GroupsShareQueriesUnlessTheirPopupsServeDifferentShowTypes)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, LM::show_type_e>> groups; // name, show type; popup "Pop" for shown ones
        std::vector<std::vector<std::string>> queries;               // show type, then the statistics
    };
    const LM::show_type_e everyone = LM::show_everyone, popup = LM::show_popup_only, hero = LM::show_hero_only,
                          table = LM::show_table_averages;
    // A single popup group behind a single shown group adds its column to that group's query. Two
    // popup groups share a query of their own, and so does a popup used by both a player and a
    // hero group. Shown groups are never merged in these cases, not even two for the hero. A group
    // that is only listed brings no query.
    const Case cases[] = {
        {"one popup group", {{"Shown", everyone}, {"Pop", popup}}, {{"2", "VP$IP", "PFR"}}},
        {"two popup groups",
         {{"Shown", everyone}, {"Pop", popup}, {"Other", popup}},
         {{"2", "VP$IP"}, {"1", "PFR", "PFR"}}},
        {"player, hero and table groups",
         {{"Table", table}, {"Shown", everyone}, {"Hero", hero}},
         {{"5", "VP$IP"}, {"2", "VP$IP"}, {"4", "VP$IP"}}},
        {"two hero groups", {{"Hero", hero}, {"Hero 2", hero}}, {{"4", "VP$IP"}, {"4", "VP$IP"}}},
        {"one popup serving a player and a hero group",
         {{"Shown", everyone}, {"Hero", hero}, {"Pop", popup}},
         {{"2", "VP$IP"}, {"4", "VP$IP"}, {"1", "PFR"}}},
        {"popup groups listed only", {{"Shown", everyone}, {"Listed", LM::show_popup_listed}}, {{"2", "VP$IP"}}},
    };
    for (const Case& c : cases) {
        m_model.removeProfile("P");
        for (const auto& g : c.groups) {
            // Popup groups hold PFR and shown groups VP$IP, so the columns tell which kind of
            // group they came from. Shown groups name "Pop" even where the case has no such group,
            // which then attaches nothing.
            const bool isPopup = g.second == LM::show_popup_only || g.second == LM::show_popup_listed;
            group(g.first, g.second, {{isPopup ? "PFR" : "VP$IP", LM::item_stat}}, isPopup ? "" : "Pop");
        }
        ASSERT_TRUE(load(nineSeats())) << c.what;
        std::vector<std::vector<std::string>> queries;
        for (int q = 0; q < m_data.m_queries.getSize(); ++q) {
            const LM::profile_query& query = m_data.m_queries.access(q);
            // The show type goes first as its number: 1 for popup only, 2 for everyone, 4 for the
            // hero and 5 for table averages.
            std::vector<std::string> row = {std::to_string(query.m_showType)};
            // Starts at 2 to pass over the player's name and the hand count.
            for (int s = 2; s < query.m_stats.getSize(); ++s)
                row.push_back(query.m_stats.access(s).utf8_string());
            queries.push_back(row);
            // Each column after the first two has its row of cells, also those that came from a
            // popup group.
            EXPECT_EQ(query.m_items.getSize(), query.m_stats.getSize() - 2) << c.what;
            // Table averages are reported over the whole table.
            EXPECT_EQ(m_model.getStats().getReportSummary(kSection, wxString(kKey) + "-P" + std::to_string(q)),
                      query.m_showType == LM::show_table_averages)
                << c.what;
        }
        // The order counts too: with the groups Table, Shown and Hero the types come out as 5, 2,
        // 4.
        EXPECT_EQ(queries, c.queries) << c.what;
    }
}

TEST_F(TableHud, PopupsAttachByNavigationText)
{
    // Player group: its seat's instance of each page; hero group: all of a
    // popup's instances as one group; a missing popup attaches nothing.
    group("Shown", LM::show_everyone, {{"VP$IP", LM::item_stat}},
          "TTL:Overview\tPOP:Pop\nTTL:Missing\tPOP:Nowhere\n\nTTL:Second\tPOP:Pop 2\n");
    // A bare group name works as popup text as well as the list of titled pages above.
    group("Hero", LM::show_hero_only, {{"VP$IP", LM::item_stat}}, "Pop");
    group("Table", LM::show_table_averages, {{"VP$IP", LM::item_stat}}, "Pop 2");
    // The popup groups are added after the groups that name them, so the names have to be resolved
    // when the profile is loaded.
    group("Pop", LM::show_popup_only, {{"PFR", LM::item_stat}});
    group("Pop 2", LM::show_popup_only, {{"Hands", LM::item_stat}});
    ASSERT_TRUE(load(nineSeats()));

    const LM::profile_group& shown = m_data.m_playerGroups.access(0);
    const LM::profile_group& hero = m_data.m_heroGroups.access(0);
    const LM::profile_group& table = m_data.m_tableGroups.access(0);
    // Puts together the elements of each popup the item offers at its current popup index; the
    // result is empty if there is none.
    auto popupNames = [](TableItem* item) {
        std::string out;
        const Array<SmartPointer<TableItem>> popups = item->getPopups(wxPoint(0, 0));
        for (int i = 0; i < popups.getSize(); ++i)
            out += seatItems(popups.access(i).get()) + ";";
        return out;
    };
    // Two pages per seat, the seat's own instances.
    TableItem* seat3 = shown.m_items.access(3).get();
    // The text names three pages, but the one for the unknown group "Nowhere" is not made. "Pop 2"
    // is therefore page 1, and index 2 is already past the end, where the element offers no popup.
    EXPECT_EQ(seat3->getPopupIndex(), 0);
    EXPECT_EQ(popupNames(seat3), "PFR;");
    seat3->setPopupIndex(1);
    EXPECT_EQ(popupNames(seat3), "Hands;");
    seat3->setPopupIndex(2);
    EXPECT_EQ(popupNames(seat3), "");
    // The hero's one instance shows every seat's popup instance.
    EXPECT_EQ(popupNames(hero.m_items.access(0).get()), "PFR;PFR;PFR;PFR;PFR;PFR;PFR;PFR;PFR;");
    // The table group gets the first instance as its page.
    EXPECT_EQ(popupNames(table.m_items.access(0).get()), "Hands;");
    // Popup groups are not shown on the table by themselves.
    EXPECT_EQ(m_data.m_playerGroups.getSize(), 1);
}

// First without stored places, then with them, on the same table.
TEST_F(TableHud, HoleCardsSitAtTheCentrePointsOrWhereTheyWereStored)
{
    group("Shown", LM::show_everyone, {{"VP$IP", LM::item_stat}});
    TableDetail detail = nineSeats();
    ASSERT_TRUE(load(detail));
    // Nine seats and the board, which is the last entry.
    ASSERT_EQ(m_data.m_cards.getSize(), 10);
    for (int i = 0; i < 9; ++i) {
        // The cards are placed around the centre: seat 0 at (400,80) has its corner at (376,46).
        const wxPoint& c = detail.m_centerPoints.access(i);
        EXPECT_EQ(m_data.m_cards.access(i)->getPosition(), wxPoint(c.x - 24, c.y - 34)) << i;
    }
    // The middle of the table in whole numbers: 397 - 60 and 273 - 16 give (337,257).
    EXPECT_EQ(m_data.m_cards.access(9)->getPosition(), wxPoint(794 / 2 - 60, 547 / 2 - 16));

    // Stored places are used as stored; with a second area only the board's
    // place is scaled back.
    Array<wxPoint> stored;
    stored.append(wxPoint(11, 12));
    stored.append(wxPoint(300, 200));
    // Two places for a table of nine seats. As many cards are made as places are stored, and the
    // last of them is taken as the board's.
    m_model.setCardLocations("P", kKey, stored);
    detail.m_secondRect = {0, 0, 1587, 1093}; // right and bottom twice the reference area's
    ASSERT_TRUE(load(detail));
    ASSERT_EQ(m_data.m_cards.getSize(), 2);
    EXPECT_EQ(m_data.m_cards.access(0)->getPosition(), wxPoint(11, 12));
    // The second area is twice as large, so the stored (300,200) is halved. The seat's cards above
    // stay at (11,12).
    EXPECT_EQ(m_data.m_cards.access(1)->getPosition(), wxPoint(150, 100));
}

// Places are only good for the number of instances they were stored for. If the count differs, the
// list is filled anew with one (0,0) per instance.
TEST_F(TableHud, StoredGroupPlacesOfAnotherSeatCountAreReset)
{
    group("Shown", LM::show_everyone, {{"VP$IP", LM::item_stat}});
    group("Hero", LM::show_hero_only, {{"VP$IP", LM::item_stat}});
    // The first build makes the table's layout, then the user moves groups.
    ASSERT_TRUE(load(nineSeats()));
    Array<wxPoint> six;
    for (int i = 0; i < 6; ++i)
        six.append(wxPoint(10 * (i + 1), 20));
    // Six places for a group that is built nine times. The layout they go into was made by the
    // first load; without it the call would have no effect.
    m_model.addGroupLocations("P", kKey, "Shown", six);
    Array<wxPoint> heroPlace;
    heroPlace.append(wxPoint(5, 6));
    // One place for the one instance of the hero's group, which fits and has to outlast the reset
    // of the other list.
    m_model.addGroupLocations("P", kKey, "Hero", heroPlace);
    ASSERT_TRUE(load(nineSeats()));
    EXPECT_EQ(dumpPoints(m_model.getGroupLocations("P", kKey, "Shown")), "(0,0;0,0;0,0;0,0;0,0;0,0;0,0;0,0;0,0;)");
    EXPECT_EQ(dumpPoints(m_model.getGroupLocations("P", kKey, "Hero")), "(5,6;)");
}

// Report names consist of table, profile and query number, so a second load arrives at the same
// names. If it added new ones instead, the section would grow each time a table is opened.
TEST_F(TableHud, LoadingAgainOverwritesTheTablesReports)
{
    group("Shown", LM::show_everyone, {{"VP$IP", LM::item_stat}});
    group("Hero", LM::show_hero_only, {{"PFR", LM::item_stat}});
    ASSERT_TRUE(load(nineSeats()));
    const int reports = m_model.getStats().getReports(kSection).getSize();
    ASSERT_TRUE(load(nineSeats()));
    EXPECT_EQ(m_model.getStats().getReports(kSection).getSize(), reports);
    // Two and not four: the result of the first load is replaced, not extended.
    EXPECT_EQ(m_data.m_queries.getSize(), 2);
}

TEST_F(TableHud, AMissingProfileFallsBackToTheTableTypesDefault)
{
    group("Shown", LM::show_everyone, {{"VP$IP", LM::item_stat}}, "", "Tournament - Default");
    ASSERT_TRUE(load(nineSeats("Tournament"), "Gone"));
    ASSERT_EQ(m_data.m_playerGroups.getSize(), 1);
    // The report bears the name of the profile that was really used, and lies in the tournament
    // section.
    EXPECT_FALSE(m_model.getStats().getReport("Holdem Tournament Player Statistics",
                                              wxString(kKey) + "-Tournament - Default0") == nullptr);

    // No default either: nothing is built and the reason names the profile
    // asked for.
    EXPECT_FALSE(load(nineSeats("Cash"), "Gone"));
    // The message puts the table's key before the name of the profile.
    EXPECT_EQ(m_error, "Unable to locate profile: Test - 9 max - Cash - Gone");
    // The first load had filled m_data, so a failed load has to clear it; the old elements would
    // otherwise pass for the new ones.
    EXPECT_EQ(m_data.m_queries.getSize() + m_data.m_playerGroups.getSize(), 0);
}

// Without seats the load still succeeds. The player group exists with no instance, while the
// hero's group does not depend on the centre points and keeps its one.
TEST_F(TableHud, ATableWithoutCentrePointsBuildsItsSeatGroupsForNoSeat)
{
    group("Shown", LM::show_everyone, {{"VP$IP", LM::item_stat}});
    group("Hero", LM::show_hero_only, {{"PFR", LM::item_stat}});
    TableDetail detail = nineSeats();
    detail.m_centerPoints = Array<wxPoint>();
    ASSERT_TRUE(load(detail));
    EXPECT_EQ(m_data.m_playerGroups.access(0).m_items.getSize(), 0);
    EXPECT_EQ(m_data.m_heroGroups.access(0).m_items.getSize(), 1);
    // The board's cards only.
    EXPECT_EQ(m_data.m_cards.getSize(), 1);
    // No instance was built, so VP$IP has added no column and only the two leading ones remain.
    EXPECT_EQ(stats(m_data.m_queries.access(0)), plain({"_PlayerNameReal", "Hands"}));
}

// The built-in default profile on a nine-seat table, with its positional
// statistics made on a test database.
TEST_F(TableHud, TheDefaultProfileOnANineSeatTable)
{
    // Needs a PostgreSQL server for the temporary database.
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db;
    // The database has to be active before the profile is made and loaded, since its positional
    // statistics are made on it.
    ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(dbtest::addDatabase("Table HUD", db.name()), true));
    m_model.createDefault("Cash - Default");
    ASSERT_TRUE(load(nineSeats(), "Cash - Default"));

    // The player group, shown for everyone, with the five popup groups as
    // pages of each seat's instance.
    ASSERT_EQ(m_data.m_playerGroups.getSize(), 1);
    const LM::profile_group& shown = m_data.m_playerGroups.access(0);
    EXPECT_EQ(shown.m_name, "Player Stats");
    ASSERT_EQ(shown.m_items.getSize(), 9);
    // Two lines of text: note editor, player and hands, then after the break the three statistics.
    EXPECT_EQ(seatItems(shown.m_items.access(0).get()), "NOTE|sep(/)|Player|sep(/)|Hands|NL|VP$IP|sep(/)|PFR|sep(/)|Total AFq");
    EXPECT_EQ(m_data.m_noteEditors.getSize(), 9);
    for (int seat = 0; seat < 9; ++seat) {
        TableItem* element = shown.m_items.access(seat).get();
        for (int page = 0; page < 5; ++page) {
            // getPopups answers for the page chosen here, so each of the five pages is picked in
            // turn and has to bring the group at the same index in kGroupsOfPopups.
            element->setPopupIndex(page);
            const Array<SmartPointer<TableItem>> popups = element->getPopups(wxPoint(0, 0));
            ASSERT_EQ(popups.getSize(), 1);
            EXPECT_EQ(popups.access(0)->getName(), wxString(kGroupsOfPopups[page]));
        }
    }

    // Five popup groups: the shown group's query and one the popups share.
    ASSERT_EQ(m_data.m_queries.getSize(), 2);
    const LM::profile_query& main = m_data.m_queries.access(0);
    EXPECT_EQ(main.m_showType, LM::show_everyone);
    EXPECT_EQ(stats(main), plain({"_PlayerNameReal", "Hands", "Player", "Hands", "VP$IP", "PFR", "Total AFq"}));
    // Five rows for seven columns; the note editor and the line break have none.
    ASSERT_EQ(main.m_items.getSize(), 5);
    const LM::profile_query& popups = m_data.m_queries.access(1);
    EXPECT_EQ(popups.m_showType, LM::show_popup_only);
    // Counts the statistic items of the five groups in the model, so the check still holds if the
    // default profile gains or loses some. Texts and special items are left out, as they get no
    // row.
    int rows = 0;
    for (const char* name : kGroupsOfPopups) {
        const LM::group_info* info = m_model.findGroupInfo("Cash - Default", name);
        for (int i = 0; i < info->m_items.getSize(); ++i)
            rows += info->m_items.access(i).m_type == LM::item_stat ? 1 : 0;
    }
    ASSERT_EQ(popups.m_items.getSize(), rows);
    // The name and the hand count come on top of the rows here as well.
    EXPECT_EQ(popups.m_stats.getSize(), rows + 2);
    for (int r = 0; r < rows; ++r) {
        // Popups are built for each seat too, so a row has nine cells.
        ASSERT_EQ(popups.m_items.access(r).getSize(), 9) << r;
        // Positional statistics are asked for under their variant's name.
        EXPECT_FALSE(popups.m_stats.access(r + 2).empty()) << r;
    }
    // Both reports plan into queries.
    EXPECT_FALSE(main.m_query.isNull());
    EXPECT_FALSE(popups.m_query.isNull());
    // Closes the connections before db goes out of scope with its temporary database.
    ConnectionManager::inst()->clearConnections(true);
}

// A profile may name a statistic that the section does not define. The load has to succeed all the
// same, with the seats and the other groups complete.
TEST_F(TableHud, AStatisticTheGamesSectionLacksLeavesTheRestOfTheHudStanding)
{
    group("Shown", LM::show_everyone, {{"VP$IP", LM::item_stat}, {"No Such Statistic", LM::item_stat}});
    group("Hero", LM::show_hero_only, {{"PFR", LM::item_stat}});
    ASSERT_TRUE(load(nineSeats())) << m_error.utf8_string();
    ASSERT_EQ(m_data.m_queries.getSize(), 2);
    EXPECT_EQ(m_data.m_playerGroups.access(0).m_items.getSize(), 9);
    // The unknown name keeps its column, so rows and columns still match by position.
    EXPECT_EQ(stats(m_data.m_queries.access(0)), plain({"_PlayerNameReal", "Hands", "VP$IP", "No Such Statistic"}));
    // A query is made for the rest of the group in spite of the unknown name, and the hero's query
    // is not affected.
    EXPECT_FALSE(m_data.m_queries.access(0).m_query.isNull());
    EXPECT_FALSE(m_data.m_queries.access(1).m_query.isNull());
}

} // namespace
