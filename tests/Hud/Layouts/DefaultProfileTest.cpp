// The built-in default HUD profile.
#include "LayoutTestSupport.h"

#include "PgSupport.h"
#include "FreshSettings.h"

#include "Database/ConnectionManager.h"
#include "Foundation/BuildPaths.h"
#include "Statistics/StatManager.h"

using namespace layouttest;

typedef LayoutManager LM;

namespace {

// Each colour packs three bytes, lowest first. 98, 255 and 176 give 0xB0FF62, which the expected
// item text below prints as b0ff62.
const unsigned int kPlayer = 98 + 256 * 255 + 65536 * 176;
const unsigned int kHands = 255 + 256 * 128 + 65536 * 64;
const unsigned int kFirst = 198 + 256 * 255 + 65536 * 198;
const unsigned int kWhite = 0xFFFFFF;

// The order is the one the profile must have. The position in this array is also the group number
// used by the tests below, with 0 as the main group and 1 to 5 as its popups.
const char* const kGroups[] = {"Player Stats", "Overview", "Preflop Statistics", "Flop Statistics",
                               "Turn Statistics", "River Statistics"};

} // namespace

TEST(DefaultProfile, GroupsInOrderWithTheirAttributesAndItemCounts)
{
    LM model;
    model.createDefault("Cash - Default");
    ASSERT_EQ(plain(model.getGroups("Cash - Default")), plain({kGroups[0], kGroups[1], kGroups[2], kGroups[3],
                                                                kGroups[4], kGroups[5]}));
    // One line for each of the five popup groups, with its title and the popup it opens, separated
    // by a TAB. It is expected in the main group alone.
    const std::string navigation = "TTL:Overview\tPOP:Overview\nTTL:Preflop Statistics\tPOP:Preflop Statistics\n"
                                   "TTL:Flop Statistics\tPOP:Flop Statistics\nTTL:Turn Statistics\tPOP:Turn "
                                   "Statistics\nTTL:River Statistics\tPOP:River Statistics\n";
    // The numbers follow from the grid. A popup starts with seven header items, and a row is a
    // label, five values and a New Line item, so seven again. The second group has ten such rows
    // and two horizontal lines: 7 + 70 + 2 = 79. The preflop group has 17 rows and one line: 7 +
    // 119 + 1 = 127.
    const int counts[] = {7, 79, 127, 127, 120, 120};
    for (int g = 0; g < 6; ++g) {
        LM::group_info* group = model.findGroupInfo("Cash - Default", kGroups[g]);
        const bool main = g == 0;
        // Main group and popups differ in several attributes, such as "/" against nothing, 1
        // against 6 and 35 against 7. A popup's 6 matches its label and five values per row.
        const std::string expected = wxString::Format(" group[%s|%d|%s|%d|%d|%s||0|000000|%d]\n", kGroups[g],
                                                      main ? 1 : 2, main ? "/" : "", main ? 1 : 6, main ? 2 : 1,
                                                      main ? wxString::FromUTF8(navigation) : wxString(),
                                                      main ? 35 : 7)
                                         .utf8_string();
        // Compares just the head of the dump, which is the line of the group itself. The items
        // behind it are left to the next test.
        EXPECT_EQ(dumpGroup(*group).substr(0, expected.size()), expected);
        EXPECT_EQ(group->m_items.getSize(), counts[g]) << kGroups[g];
    }
}

// Goes over the items twice. The first pass checks attributes shared by all 580 items, and the
// second compares chosen items in detail, mainly those where a row or the layout changes.
TEST(DefaultProfile, Items)
{
    LM model;
    model.createDefault("Tournament - Default");

    // Attributes every item shares.
    LM::font_info font;
    // Size and face are the two values that differ from a default font_info. The comparison with
    // the whole font also requires the others to be at their defaults.
    font.m_pointSize = 10;
    font.m_faceName = "Geneva";
    for (const char* name : kGroups) {
        LM::group_info* group = model.findGroupInfo("Tournament - Default", name);
        for (int i = 0; i < group->m_items.getSize(); ++i) {
            const LM::group_item_info& item = group->m_items.access(i);
            ASSERT_TRUE(item.m_font == font && item.m_colorBack == 0 && item.m_transBack && item.m_align == 0 &&
                        item.m_popup.empty() && item.m_condFormat.getSize() == 0)
                << name << " " << i << dumpItem(item);
            // "Player" shows text everywhere; suffixes are "%" exactly on
            // percentage items.
            if (item.m_stat == "Player") {
                ASSERT_EQ(item.m_decimals, -1);
            }
            // Compares two truth values, so it fails in both directions: a "%" on another item,
            // and a percentage statistic without one. Empty text cells in the steal rows are
            // marked as percentages but are not statistics, so they must have no suffix.
            ASSERT_EQ(item.m_suffix == "%", item.m_percent && item.m_type == LM::item_stat) << name << " " << i;
        }
    }

    // Apart from group and index, the fields stand in the order in which the dump writes them.
    struct Case
    {
        int group;
        int index;
        const char* stat;
        int type;
        unsigned int colour;
        int decimals;
        const char* prefix;
        const char* suffix;
        bool percent;
        int position;
    };
    // Indexes can be worked out from the grid. The label "Win %" would stand at 28, its five
    // values at 29 to 33 with positions 0 to 4, and the New Line item at 34. The New Line items
    // listed after aggression factor rows have 2 decimals like the row, where the others listed
    // have 0. Inserting a row shifts the later indexes of its group by seven.
    const Case cases[] = {
        // The main group.
        {0, 0, "Note Editor", 2, kWhite, 0, "", "", false, 0},
        {0, 1, "Player", 1, kPlayer, -1, "", "", false, 0},
        {0, 2, "Hands", 1, kHands, 0, "(", ")", false, 0},
        {0, 3, "New Line", 2, kWhite, 0, "", "", false, 0},
        {0, 4, "VP$IP", 1, kWhite, 0, "VP: ", "", false, 0},
        {0, 5, "PFR", 1, kWhite, 0, "PR: ", "", false, 0},
        {0, 6, "Total AFq", 1, kWhite, 0, "AFq: ", "", false, 0},
        // The popup header row.
        {1, 0, "Player", 1, kPlayer, -1, "", "", false, 0},
        {1, 1, "_TXT:Total", 4, kFirst, 0, "", "", false, 0},
        {1, 2, "_TXT:Blinds", 4, kWhite, 0, "", "", false, 0},
        {1, 5, "_TXT:LP", 4, kWhite, 0, "", "", false, 0},
        {1, 6, "Horizontal Line", 2, kWhite, 0, "", "", false, 0},
        // Overview rows: a plain row, a percentage row with a line after it,
        // the aggression factor row ending the group.
        {1, 7, "_TXT:Hands Played", 4, kWhite, 0, "", "", false, 0},
        {1, 8, "Hands", 1, kFirst, 0, "", "", false, 0},
        {1, 9, "Hands", 1, kWhite, 0, "", "", false, 1},
        {1, 13, "New Line", 2, kWhite, 0, "", "", false, 0},
        {1, 15, "Amount Won", 1, kFirst, 2, "", "", false, 0},
        {1, 29, "Win %", 1, kFirst, 0, "", "%", true, 0},
        {1, 33, "Win %", 1, kWhite, 0, "", "%", true, 4},
        {1, 34, "New Line", 2, kWhite, 0, "", "", false, 0},
        {1, 35, "Horizontal Line", 2, kWhite, 0, "", "", false, 0},
        {1, 36, "_TXT:VP$IP", 4, kWhite, 0, "", "", false, 0},
        {1, 71, "_TXT:Total Aggr Factor", 4, kWhite, 0, "", "", false, 0},
        {1, 72, "Total AF", 1, kFirst, 2, "", "", false, 0},
        {1, 76, "Total AF", 1, kWhite, 2, "", "", false, 4},
        {1, 77, "New Line", 2, kWhite, 2, "", "", false, 0},
        {1, 78, "Horizontal Line", 2, kWhite, 0, "", "", false, 0},
        // Preflop: the steal rows show the statistic in the blinds column only.
        {2, 7, "_TXT:VP$IP", 4, kWhite, 0, "", "", false, 0},
        {2, 49, "_TXT:Fold BB to Steal", 4, kWhite, 0, "", "", false, 0},
        {2, 50, "", 4, kFirst, 0, "", "", true, 0},
        {2, 51, "Fold BB to Steal", 1, kWhite, 0, "", "%", true, 1},
        {2, 52, "", 4, kWhite, 0, "", "", true, 0},
        {2, 54, "", 4, kWhite, 0, "", "", true, 0},
        {2, 55, "New Line", 2, kWhite, 0, "", "", false, 0},
        {2, 58, "Fold SB to Steal", 1, kWhite, 0, "", "%", true, 1},
        {2, 63, "_TXT:Fold Steal to Reraise", 4, kWhite, 0, "", "", false, 0},
        {2, 64, "Fold Steal to Blind Reraise", 1, kFirst, 0, "", "%", true, 0},
        {2, 70, "Horizontal Line", 2, kWhite, 0, "", "", false, 0},
        {2, 71, "_TXT:PFR", 4, kWhite, 0, "", "", false, 0},
        {2, 113, "_TXT:Aggr Factor", 4, kWhite, 0, "", "", false, 0},
        {2, 114, "Preflop AF", 1, kFirst, 2, "", "", false, 0},
        {2, 119, "New Line", 2, kWhite, 2, "", "", false, 0},
        {2, 120, "_TXT:Attempt to Steal", 4, kWhite, 0, "", "", false, 0},
        {2, 122, "Att To Steal", 1, kWhite, 0, "", "%", true, 1},
        {2, 126, "New Line", 2, kWhite, 0, "", "", false, 0},
        // Flop has the row "Won $ When Saw Flop"; turn and river do not.
        {3, 7, "_TXT:Saw Flop", 4, kWhite, 0, "", "", false, 0},
        {3, 8, "Saw Flop %", 1, kFirst, 0, "", "%", true, 0},
        {3, 14, "_TXT:Won $ When Saw Flop", 4, kWhite, 0, "", "", false, 0},
        {3, 15, "W$WSF", 1, kFirst, 0, "", "%", true, 0},
        {3, 22, "Fold to F Bet", 1, kFirst, 0, "", "%", true, 0},
        {3, 57, "WTSD % When Call Flop", 1, kFirst, 0, "", "%", true, 0},
        {3, 63, "Horizontal Line", 2, kWhite, 0, "", "", false, 0},
        {3, 65, "Bet Flop", 1, kFirst, 0, "", "%", true, 0},
        {3, 106, "_TXT:Aggr Factor", 4, kWhite, 0, "", "", false, 0},
        {3, 107, "Flop AF", 1, kFirst, 2, "", "", false, 0},
        {3, 112, "New Line", 2, kWhite, 2, "", "", false, 0},
        {3, 121, "WTSD % When Bet or Raise Flop", 1, kFirst, 0, "", "%", true, 0},
        {3, 126, "New Line", 2, kWhite, 0, "", "", false, 0},
        {4, 7, "_TXT:Saw Turn", 4, kWhite, 0, "", "", false, 0},
        {4, 8, "Saw Turn %", 1, kFirst, 0, "", "%", true, 0},
        {4, 14, "_TXT:Fold to Bet", 4, kWhite, 0, "", "", false, 0},
        {4, 16, "Fold to T Bet", 1, kWhite, 0, "", "%", true, 1},
        {4, 50, "WTSD % When Call Turn", 1, kFirst, 0, "", "%", true, 0},
        {4, 56, "Horizontal Line", 2, kWhite, 0, "", "", false, 0},
        {4, 100, "Turn AF", 1, kFirst, 2, "", "", false, 0},
        {4, 105, "New Line", 2, kWhite, 2, "", "", false, 0},
        {4, 119, "New Line", 2, kWhite, 0, "", "", false, 0},
        {5, 7, "_TXT:Saw River", 4, kWhite, 0, "", "", false, 0},
        {5, 22, "Fold to R CBet", 1, kFirst, 0, "", "%", true, 0},
        {5, 85, "_TXT:Continuation Bet", 4, kWhite, 0, "", "", false, 0},
        {5, 89, "CBet River", 1, kWhite, 0, "", "%", true, 3},
        {5, 107, "W$SD % When Bet or Raise River", 1, kFirst, 0, "", "%", true, 0},
        {5, 113, "_TXT:WTSD When Bet/Raise", 4, kWhite, 0, "", "", false, 0},
        {5, 119, "New Line", 2, kWhite, 0, "", "", false, 0},
    };
    for (const Case& c : cases) {
        LM::group_info* group = model.findGroupInfo("Tournament - Default", kGroups[c.group]);
        // Stops the test before access() would be called with an index outside the group.
        ASSERT_LT(c.index, group->m_items.getSize());
        const LM::group_item_info& item = group->m_items.access(c.index);
        // The "Hands" item of the main group gives "  item[Hands|1|4080ff|000000|0|(|)|0||0|1|0|".
        // The fixed values between the fields are the same for every case.
        const std::string expected = wxString::Format("  item[%s|%d|%06x|000000|%d|%s|%s|0||%d|1|%d|",
                                                      wxString::FromUTF8(c.stat), c.type, c.colour, c.decimals,
                                                      c.prefix, c.suffix, c.percent, c.position)
                                         .utf8_string();
        EXPECT_EQ(dumpItem(item).substr(0, expected.size()), expected) << kGroups[c.group] << " " << c.index;
    }
}

TEST(DefaultProfile, RunningItAgainResetsTheSixGroupsAndKeepsEverythingElse)
{
    // A profile built once from nothing, used as the yardstick for the six groups after the edits
    // and repeated runs.
    LM once;
    once.createDefault("Mine");

    LM model;
    wxString error;
    model.addProfile("Mine", error);
    // Added before the default groups exist, so it has to stay in front of them.
    model.addGroup("Mine", "Own First", LM::group_normal, "", 0, LM::show_hero_only, "", "", false, 0, 0);
    model.createDefault("Mine");
    // The layout exists from here on, so the edits and the later runs must keep its group lists in
    // step with the profile.
    model.findLayoutInfo("Mine", "table", true);
    // Edits to a default group, and a group of another name between them.
    model.addGroup("Mine", "Overview", LM::group_normal, "x", 1, LM::show_everyone, "", "", true, 5, 5);
    model.addGroupItem("Mine", "Flop Statistics", "Extra", LM::item_stat, LM::font_info(), 0, 0, 0, "", "", 0, "",
                       false, false, LM::position_all, Array<LM::cond_fmt>());
    // A removed default group is expected back at the end of the profile, behind "Own Last", and
    // not in its former place.
    model.removeGroup("Mine", "Turn Statistics");
    model.addGroup("Mine", "Own Last", LM::group_normal, "", 0, LM::show_hero_only, "", "", false, 0, 0);
    model.addGroupItem("Mine", "Own Last", "Kept", LM::item_stat, LM::font_info(), 0, 0, 0, "", "", 0, "", false,
                       false, LM::position_all, Array<LM::cond_fmt>());

    // Run twice in a row to show that the second run adds no duplicates and does not change the
    // order.
    model.createDefault("Mine");
    model.createDefault("Mine");
    EXPECT_EQ(plain(model.getGroups("Mine")),
              plain({"Own First", "Player Stats", "Overview", "Preflop Statistics", "Flop Statistics",
                     "River Statistics", "Own Last", "Turn Statistics"}));
    // Whole dumps are compared, so both the changed attributes of one group and the extra item in
    // another must be gone.
    for (const char* name : kGroups)
        EXPECT_EQ(dumpGroup(*model.findGroupInfo("Mine", name)), dumpGroup(*once.findGroupInfo("Mine", name)))
            << name;
    // A group with a name of its own keeps its item, even though it was added behind the default
    // groups.
    EXPECT_EQ(plain(model.getGroupItems("Mine", "Own Last")), plain({"Kept"}));
    // The layout has one list per group, the re-appended one included.
    EXPECT_EQ(model.findLayoutInfo("Mine", "table", false)->m_groupLocations.getSize(), 8);
    // Names are matched exactly.
    model.createDefault("mine");
    // "mine" becomes a second profile beside "Mine", because names that differ in case are
    // different names.
    EXPECT_EQ(plain(model.getProfiles()), plain({"Mine", "mine"}));
}

// Adds nothing to the fixture and gives these tests a suite name of their own.
class DefaultProfileFiles : public LayoutFiles
{
};

TEST_F(DefaultProfileFiles, LoadCreatesTheMissingDefaultsWithoutSaving)
{
    LM model;
    wxString error;
    model.createDefault("Tournament - Default");
    // Adding a group under an existing name leaves it without items. The empty group serves as a
    // mark: had load() rebuilt the profile, there would be seven items again.
    model.addGroup("Tournament - Default", "Player Stats", LM::group_normal, "", 0, LM::show_everyone, "", "",
                   false, 0, 0);
    ASSERT_TRUE(model.save(error)) << error;
    // Read before load() runs, as the reference for the comparison at the end.
    const std::string saved = vltest::readFile(LM::archivePath().utf8_string());

    LM loaded;
    ASSERT_TRUE(loaded.load(error)) << error;
    EXPECT_EQ(plain(loaded.getProfiles()), plain({"Cash - Default", "Tournament - Default"}));
    // The existing profile is not touched.
    EXPECT_EQ(loaded.getGroupItems("Tournament - Default", "Player Stats").getSize(), 0);
    // The archive held no cash profile, so these seven items can come only from the defaults made
    // during loading.
    EXPECT_EQ(loaded.getGroupItems("Cash - Default", "Player Stats").getSize(), 7);
    // Equal contents show that the added profile exists in memory alone and that load() did not
    // rewrite the archive.
    EXPECT_EQ(vltest::readFile(LM::archivePath().utf8_string()), saved);
}

// On a database of its own, with fresh settings to register it in.
using DefaultProfileOnADatabase = FreshSettings;

// Ties the default profile to the shipped definitions: a statistic the profile names must exist in
// four sections, and where a column is limited to a position, its variant must be obtainable too.
// Adding a statistic to the profile without a definition in one of the sections fails here.
TEST_F(DefaultProfileOnADatabase, EveryStatisticItShowsIsShippedInTheFourPlayerSectionsWithItsPositionalVariants)
{
    // The definitions are compiled into the build tree's Data folder.
    const wxString data = wxString::FromUTF8(vlBuildTreeDataDir());
    ASSERT_TRUE(wxFileExists(data + "/StatDefinitions.vl3")) << "the build writes the shipped statistic definitions";
    VLTEST_REQUIRE_PG();
    // The positional variants are made on the active database.
    vltest::PgTestDatabase db;
    ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(dbtest::addDatabase("Default profile", db.name()), true));
    // The program folder holding the project's Data folder.
    const wxString previous = Options::getDirectory();
    // wxPathOnly() drops the last part of the path, so a folder "x/Data" gives "x".
    Options::setDirectory(wxPathOnly(data));
    StatManager stats;
    stats.loadStats();
    Options::setDirectory(previous);
    LM model;
    model.createDefault("Cash - Default");
    for (const char* name : kGroups) {
        LM::group_info* group = model.findGroupInfo("Cash - Default", name);
        for (int i = 0; i < group->m_items.getSize(); ++i) {
            const LM::group_item_info& item = group->m_items.access(i);
            // Labels, lines and the note editor have no statistic definition to look up.
            if (item.m_type != LM::item_stat)
                continue;
            for (const char* section : {"Holdem Cash Player Statistics", "Holdem Tournament Player Statistics",
                                        "Omaha Cash Player Statistics", "Omaha Tournament Player Statistics"}) {
                ASSERT_FALSE(stats.getStatValue(section, item.m_stat).empty()) << section << ": " << item.m_stat;
                // Items that cover all positions use the plain statistic, so there is no variant
                // to ask for.
                if (item.m_positionType == LM::position_all)
                    continue;
                // Returns the name of the variant, which must begin with "_POS:" and be found in
                // the same section. The cast relies on LayoutManager and StatManager numbering the
                // positions alike.
                const wxString variant = stats.makeStatPositional(
                    section, item.m_stat, static_cast<StatManager::position_type_e>(item.m_positionType));
                EXPECT_TRUE(variant.StartsWith("_POS:") && !stats.getStatValue(section, variant).empty())
                    << section << ": " << item.m_stat << " at position " << item.m_positionType;
            }
        }
    }
    // Done while db is still in scope, so the connections are cleared before the test database
    // object is destroyed.
    ConnectionManager::inst()->clearConnections(true);
}
