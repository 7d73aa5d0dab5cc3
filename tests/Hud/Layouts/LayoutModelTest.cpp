// The HUD layout model's operations on profiles, groups, items and seat
// layouts, on a model of the test's own.
#include "LayoutTestSupport.h"

#include <thread>

using namespace layouttest;

// Exercises a LayoutManager held in memory, mostly on the sample profile of addSample, with its
// groups "Stats" and "Popup". Each test changes the model through its public operations and then
// reads it back, either through the getters or through the pointers the find functions return. Two
// rules run through the tests: a layout holds one position list per group of its profile, in group
// order, and reads of absent things give defaults instead of failing. The last test covers the
// lock that the operations share.
typedef LayoutManager LM;

// Capitals come before small letters: "Z" is byte 90 and "a" is 97, so the order is A, Z, a, b.
// Names are compared with their case, so "A" and "a" live side by side, while "B" is not found
// although "b" exists.
TEST(LayoutModel, ProfileNamesSortByBytes)
{
    LM model;
    wxString error;
    for (const char* name : {"b", "A", "a", "Z"})
        ASSERT_TRUE(model.addProfile(name, error));
    EXPECT_EQ(plain(model.getProfiles()), plain({"A", "Z", "a", "b"}));
    // The second "a" is refused with a message and the first one stays.
    EXPECT_FALSE(model.addProfile("a", error));
    EXPECT_EQ(error, "This profile already exists");
    EXPECT_TRUE(model.hasProfile("a"));
    EXPECT_FALSE(model.hasProfile("B"));
}

TEST(LayoutModel, DuplicateProfileOutcomes)
{
    struct Case
    {
        const char* from;
        const char* to;
        bool ok;
        const char* error;
    };
    const Case cases[] = {
        {"Main", "Copy", true, ""},
        // The target name is checked first, even when the source is missing.
        {"Missing", "Main", false, "This profile already exists"},
        {"Missing", "Other", false, "Unable to locate profile: Missing"},
    };
    // Each case gets a new model, so the profile "Copy" of the first does not disturb the others.
    for (const Case& c : cases) {
        LM model;
        addSample(model, "Main");
        // Gives the source a layout, so that its absence in the copy means something.
        model.findLayoutInfo("Main", "table 1", true);
        wxString error;
        EXPECT_EQ(model.duplicateProfile(c.from, c.to, error), c.ok) << c.from << " -> " << c.to;
        // On success the message stays empty.
        EXPECT_EQ(error, c.error);
        if (!c.ok)
            continue;
        EXPECT_EQ(plain(model.getGroups("Copy")), plain({"Stats", "Popup"}));
        // A deep copy without layouts.
        EXPECT_EQ(model.findLayoutInfo("Copy", "table 1", false), nullptr);
        // Writes through pointers into the copy, one into a rule list and one into an item. If the
        // lists were shared between the profiles, the source would change with them and the two
        // checks below would fail.
        model.findGroupItemInfo("Copy", "Stats", "VP$IP")->m_condFormat.access(0).m_colour = 5;
        model.findGroupInfo("Copy", "Stats")->m_items.access(0).m_prefix = "changed";
        EXPECT_EQ(model.getGroupItemCondFormat("Main", "Stats", "VP$IP").access(0).m_colour, 0x0000FFu);
        EXPECT_EQ(model.getGroupItemPrefix("Main", "Stats", "_idx:0"), "VP: ");
    }
}

// The position lists of a layout are matched to groups by index alone. Adding or removing a group
// therefore has to change each layout of the profile in the same step, or places would pass to the
// wrong group.
TEST(LayoutModel, GroupListsOfLayoutsFollowTheGroups)
{
    LM model;
    addSample(model, "Main");
    addSample(model, "Other");
    for (const char* table : {"t1", "t2"}) {
        model.findLayoutInfo("Main", table, true);
        // List 0 gets the point (0,0) and list 1 the point (1,1), so a list can be told by its
        // content after the removal.
        for (int g = 0; g < 2; ++g)
            model.findLayoutInfo("Main", table, false)->m_groupLocations.access(g).append(wxPoint(g, g));
    }
    model.findLayoutInfo("Other", "t1", true);

    // A new group gives each layout of its profile one more, empty list.
    model.addGroup("Main", "Third", LM::group_normal, "", 0, LM::show_hero_only, "", "", false, 0, 0);
    for (const char* table : {"t1", "t2"}) {
        LM::layout_info* layout = model.findLayoutInfo("Main", table, false);
        // Fatal, because the next line reads index 2.
        ASSERT_EQ(layout->m_groupLocations.getSize(), 3);
        EXPECT_EQ(layout->m_groupLocations.access(2).getSize(), 0);
    }
    EXPECT_EQ(model.findLayoutInfo("Other", "t1", false)->m_groupLocations.getSize(), 2);

    // Removing the second of three groups removes the second list.
    model.removeGroup("Main", "Popup");
    EXPECT_EQ(plain(model.getGroups("Main")), plain({"Stats", "Third"}));
    for (const char* table : {"t1", "t2"}) {
        LM::layout_info* layout = model.findLayoutInfo("Main", table, false);
        ASSERT_EQ(layout->m_groupLocations.getSize(), 2);
        EXPECT_EQ(layout->m_groupLocations.access(0).access(0), wxPoint(0, 0));
        EXPECT_EQ(layout->m_groupLocations.access(1).getSize(), 0);
    }

    // Removing a profile takes its layouts only.
    model.removeProfile("Main");
    EXPECT_EQ(model.findLayoutInfo("Main", "t1", false), nullptr);
    EXPECT_NE(model.findLayoutInfo("Other", "t1", false), nullptr);
}

// Adding a group under a name already taken replaces its settings and empties its items, but it
// keeps its index. Since position lists go by index, the places the user chose stay with it.
TEST(LayoutModel, ReAddingAGroupKeepsItsPlaceAndPositionsButEmptiesIt)
{
    LM model;
    addSample(model, "Main");
    model.findLayoutInfo("Main", "t", true);
    Array<wxPoint> points;
    points.append(wxPoint(3, 4));
    // Stored through the group's name; the layout made above is needed for it.
    model.addGroupLocations("Main", "t", "Stats", points);

    // Each value differs from the one addSample gave, so a setting that was not taken over would
    // show below.
    model.addGroup("Main", "Stats", LM::group_grid, "|", 9, LM::show_table_averages, "Popup", "f", true, 0x123456,
                   50);
    EXPECT_EQ(plain(model.getGroups("Main")), plain({"Stats", "Popup"}));
    EXPECT_EQ(model.getGroupItems("Main", "Stats").getSize(), 0);
    EXPECT_EQ(model.getGroupType("Main", "Stats"), LM::group_grid);
    EXPECT_EQ(model.getGroupSeparator("Main", "Stats"), "|");
    EXPECT_EQ(model.getGroupPadding("Main", "Stats"), 9);
    EXPECT_EQ(model.getGroupShowType("Main", "Stats"), LM::show_table_averages);
    EXPECT_EQ(model.getGroupPopupGroup("Main", "Stats"), "Popup");
    EXPECT_EQ(model.getGroupFilters("Main", "Stats"), "f");
    EXPECT_TRUE(model.getGroupTransBack("Main", "Stats"));
    EXPECT_EQ(model.getGroupColorBack("Main", "Stats"), 0x123456u);
    EXPECT_EQ(model.getGroupTranslucency("Main", "Stats"), 50);
    // One point is left, the one stored before the group was added again.
    ASSERT_EQ(model.getGroupLocations("Main", "t", "Stats").getSize(), 1);
    EXPECT_EQ(model.getGroupLocations("Main", "t", "Stats").access(0), wxPoint(3, 4));
}

// An item is found by its name or, with the prefix "_idx:", by its place. The sample has VP$IP,
// PFR and Hands at 0 to 2.
TEST(LayoutModel, ItemKeys)
{
    LM model;
    addSample(model, "Main");
    struct Case
    {
        const char* key;
        const char* stat; // nullptr: no item
    };
    // Places below 0 or from 3 upward find nothing, while "_idx:abc", which has no number, finds
    // the item at 0. Names are matched with their case, so "pfr" does not find "PFR", and the
    // empty key finds no item.
    const Case cases[] = {
        {"_idx:0", "VP$IP"},   {"_idx:2", "Hands"},  {"_idx:3", nullptr}, {"_idx:9", nullptr},
        {"_idx:-1", nullptr},  {"_idx:abc", "VP$IP"}, {"PFR", "PFR"},     {"pfr", nullptr},
        {"Hands", "Hands"},    {"", nullptr},
    };
    for (const Case& c : cases) {
        LM::group_item_info* item = model.findGroupItemInfo("Main", "Stats", c.key);
        if (!c.stat) {
            // A case without an item ends here, as the checks below read through the pointer.
            EXPECT_EQ(item, nullptr) << c.key;
            continue;
        }
        ASSERT_NE(item, nullptr) << c.key;
        EXPECT_EQ(item->m_stat, c.stat) << c.key;
    }
    EXPECT_EQ(model.findGroupItemInfo("Main", "Nope", "_idx:0"), nullptr);
    EXPECT_EQ(model.findGroupItemInfo("Nope", "Stats", "_idx:0"), nullptr);
}

// Absent things are no error: getters answer with fixed values and changes are dropped without
// effect.
TEST(LayoutModel, ReadsOfMissingThingsGiveTheDefaults)
{
    LM model;
    addSample(model, "Main");
    EXPECT_EQ(model.getGroupItemColorFore("Main", "Stats", "missing"), 0xFFFFFFu);
    EXPECT_EQ(model.getGroupItemType("Main", "Stats", "missing"), LM::item_text);
    EXPECT_EQ(model.getGroupType("Main", "missing"), LM::group_normal);
    EXPECT_EQ(model.getGroupShowType("Main", "missing"), LM::show_popup_only);
    EXPECT_EQ(model.getGroupItems("Main", "missing").getSize(), 0);
    EXPECT_EQ(model.getGroups("missing").getSize(), 0);
    // The same value as an icon stored at 0,0, so a caller that needs to know whether the layout
    // exists has to use findLayoutInfo.
    EXPECT_EQ(model.getMenuIconLocation("Main", "no table"), wxPoint(0, 0));
    EXPECT_EQ(model.getGroupLocations("Main", "no table", "Stats").getSize(), 0);
    // Changes to missing things do nothing.
    model.addGroupItem("Main", "missing", "X", LM::item_stat, LM::font_info(), 0, 0, 0, "", "", 0, "", false, false,
                       LM::position_all, Array<LM::cond_fmt>());
    model.addGroup("missing", "G", LM::group_normal, "", 0, LM::show_everyone, "", "", false, 0, 0);
    model.setMenuIconLocation("Main", "no table", wxPoint(1, 1));
    // Neither the group for "missing" nor the item for an absent group has created its owner on
    // the way.
    EXPECT_EQ(plain(model.getProfiles()), plain({"Main"}));
    EXPECT_EQ(model.findLayoutInfo("Main", "no table", false), nullptr);
    // A layout is made only for a profile that exists.
    EXPECT_EQ(model.findLayoutInfo("missing", "t", true), nullptr);
}

TEST(LayoutModel, ItemValuesAndSeatPositionsAreStoredAsGiven)
{
    LM model;
    addSample(model, "Main");
    // A copy of the record at place 1, which is PFR, the sample item with the most settings of its
    // own.
    LM::group_item_info item = *model.findGroupItemInfo("Main", "Stats", "_idx:1");
    EXPECT_EQ(item.m_stat, "PFR");
    EXPECT_EQ(item.m_type, LM::item_stat);
    EXPECT_EQ(item.m_font, sampleFont());
    EXPECT_EQ(item.m_colorFore, 0x00FF00u);
    EXPECT_EQ(item.m_decimals, 1);
    EXPECT_EQ(item.m_suffix, "%");
    EXPECT_EQ(item.m_align, 512);
    EXPECT_EQ(item.m_popup, "Popup");
    EXPECT_TRUE(item.m_percent);
    EXPECT_EQ(item.m_positionType, LM::position_late);

    LM::layout_info* layout = model.findLayoutInfo("Main", "t", true);
    ASSERT_NE(layout, nullptr);
    // A new layout starts with one list for each group the profile has at that time.
    EXPECT_EQ(layout->m_groupLocations.getSize(), 2);
    Array<wxPoint> cards;
    cards.append(wxPoint(1, 2));
    model.setCardLocations("Main", "t", cards);
    // Changes the caller's array after handing it over. The stored point stays (1,2), so the model
    // keeps a copy of its own.
    cards.access(0) = wxPoint(9, 9);
    model.setMenuIconLocation("Main", "t", wxPoint(7, 8));
    EXPECT_EQ(model.findLayoutInfo("Main", "t", false)->m_cardLocations.access(0), wxPoint(1, 2));
    EXPECT_EQ(model.getMenuIconLocation("Main", "t"), wxPoint(7, 8));
}

// A face in the table gets its replacement and two points more, as in Tahoma 10 to Geneva 12.
// Other faces keep name and size, and so does "tahoma", because the comparison minds the case.
TEST(LayoutModel, ConvertFont)
{
    struct Case
    {
        const char* face;
        int size;
        const char* expectedFace;
        int expectedSize;
    };
    const Case cases[] = {
        {"Tahoma", 10, "Geneva", 12},          {"Geneva", 10, "Geneva", 10},
        {"Book Antiqua", 9, "Palatino", 11},   {"Lucida Console", 8, "Monaco", 10},
        {"tahoma", 10, "tahoma", 10},
    };
    for (const Case& c : cases) {
        LM::font_info font;
        font.m_faceName = c.face;
        font.m_pointSize = c.size;
        LM::convertFont(font);
        EXPECT_EQ(font.m_faceName, c.expectedFace) << c.face;
        EXPECT_EQ(font.m_pointSize, c.expectedSize) << c.face;
    }
}

// An operation takes the lock itself, so a caller that already holds it to group several steps
// would block forever if the lock could not be entered twice by one thread.
TEST(LayoutModel, TheLockIsReEnteredAndKeepsOtherThreadsOut)
{
    LM model;
    addSample(model, "Main");
    wxMutexLocker outer(model.getMutex());
    // Operations run under the held lock on the same thread.
    EXPECT_TRUE(model.hasProfile("Main"));
    // Atomic, as it is written by one thread and read by the other while neither waits.
    std::atomic<bool> done{false};
    std::thread other([&]() {
        model.getProfiles();
        done = true;
    });
    // Gives the other thread time to reach the lock. Without mutual exclusion it would be expected
    // to finish within this time and set the flag.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(done.load());
    // Has to come before join: the other thread waits for this lock, so joining while holding it
    // would never end.
    model.getMutex().Unlock();
    other.join();
    // Takes the lock again because the destructor of outer releases it at the end of the test.
    model.getMutex().Lock();
    EXPECT_TRUE(done.load());
}
