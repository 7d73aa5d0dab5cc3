// HUD profile and group exports passed from one installation to a second
// one (another temporary HOME), with a user statistic that travels along
// and is converted to Omaha on the importing side.
#include "../../Statistics/DefinitionDbSupport.h"
#include "LayoutTestSupport.h"

using namespace stattest;


// Builds a HUD profile and a user statistic in one HOME, exports them to files, and imports those
// files into a fresh model under another HOME. The fixture fills m_model and the shared
// StatManager; a test then exports, and only after that creates an OtherHome, which switches HOME
// and reloads that same StatManager. The export has to come first, because from the switch on the
// shared statistics no longer know "My Stat". Imports go into a second LayoutManager, and a newly
// made StatManager is used where a test asks what was written to disk.
typedef LayoutManager LM;

namespace {

// Used to look up a section the definitions do not have, so a lookup in it gives an empty value.
const wxString kOmahaTourney = "Omaha Tournament Player Statistics";

// A second installation: its own HOME, so its own settings (where the test
// database is entered again as the active one) and definition files.
class OtherHome
{
public:
    // Switches the process to the new HOME. Options::Initialize has to follow setenv, since the
    // configuration directory is found from HOME, and the directory has to exist before the
    // database is entered in the settings. Statistics are loaded last, from the new and still
    // empty folder, so the user statistics of the first installation drop out of the shared
    // StatManager.
    explicit OtherHome(const std::string& database)
    {
        // Kept before setenv overwrites it, for the destructor to put back.
        m_home = getenv("HOME");
        setenv("HOME", m_dir.path().c_str(), 1);
        Options::Initialize();
        wxMkPath(Options::getConfigDirectory());
        ConnectionManager::inst()->clearConnections(true);
        ConnectionManager::inst()->setActiveDatabase(dbtest::addDatabase("Second", database), true);
        StatManager::inst()->loadStats();
    }
    // Puts the first HOME back and reloads settings and statistics from it. The body runs before
    // the members are destroyed, so HOME no longer points into m_dir when that goes.
    ~OtherHome()
    {
        setenv("HOME", m_home.c_str(), 1);
        Options::Initialize();
        StatManager::inst()->loadStats();
    }

private:
    std::string m_home;
    vltest::TempDir m_dir;
};

// Keeps the exported files in m_files, a folder apart from either HOME, so they stay reachable
// after OtherHome has switched.
class LayoutExports : public DefinitionDb
{
protected:
    void SetUp() override
    {
        DefinitionDb::SetUp();
        // A skip or a fatal failure in the base SetUp ends only that function. Without this check
        // the rest would run with no test database behind it.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The first installation's own statistic.
        Sections user;
        user.section(kHoldemCash);
        user.stat(kHoldemCash, "My Stat", "(cnt_vpip / cnt_hands) * 100");
        writeCustom(user);
        // writeCustom only changes the file; the shared StatManager learns of "My Stat" through
        // this reload.
        StatManager::inst()->loadStats();
        // Stops here if the statistic did not arrive, as the exports would then have nothing to
        // carry.
        ASSERT_FALSE(StatManager::inst()->getStatValue(kHoldemCash, "My Stat").empty());

        wxString error;
        m_model.addProfile("Cash - Mine", error);
        m_model.addGroup("Cash - Mine", "Stats", LM::group_normal, "/", 1, LM::show_everyone, "", "", false, 0, 0);
        // "My Stat" stands three times among the built-in "Hands" and "Player", so that an export
        // listing a statistic once per item would show.
        for (const char* stat : {"Hands", "My Stat", "Player", "My Stat", "My Stat"})
            m_model.addGroupItem("Cash - Mine", "Stats", stat, LM::item_stat, LM::font_info(), 0xFFFFFF, 0, 0, "",
                                 "", 0, "", false, true, LM::position_all, Array<LM::cond_fmt>());
        m_model.addGroupItem("Cash - Mine", "Stats", "_TXT:label", LM::item_text, LM::font_info(), 0xFFFFFF, 0, 0,
                             "", "", 0, "", false, true, LM::position_all, Array<LM::cond_fmt>());
        m_model.addGroup("Cash - Mine", "Popup", LM::group_grid, "", 6, LM::show_popup_only, "", "", false, 0, 7);
        // The last argument true makes the layout. It comes after both groups, so the layout
        // starts with two empty position lists, "Stats" at 0 and "Popup" at 1.
        LM::layout_info* layout = m_model.findLayoutInfo("Cash - Mine", "Table A", true);
        layout->m_menuIconLocation = wxPoint(5, 6);
        // Gives only "Stats" a place; the list of "Popup" stays empty, which the dump after the
        // import shows as "()".
        layout->m_groupLocations.access(0).append(wxPoint(7, 8));
        m_model.findLayoutInfo("Cash - Mine", "Table B", true);
    }

    // The reload follows the base class's clean-up, so the shared StatManager does not take the
    // definitions of this test into the next one.
    void TearDown() override
    {
        DefinitionDb::TearDown();
        StatManager::inst()->loadStats();
    }

    wxString file(const char* name) const { return wxString::FromUTF8(m_files.file(name)); }

    LM m_model;
    vltest::TempDir m_files;
};

// The names of the statistics block of an export file.
std::vector<std::string> exportedNames(const std::string& bytes, bool profile)
{
    // Reads the parts in the order they lie in the file. Entering an object and leaving it at once
    // steps over its content, so this reader needs to know only the names and the nesting.
    wxSerialize ar(bytes, 0);
    wxString text;
    int n = 0;
    ar >> text;
    ar.EnterObject();
    ar.LeaveObject();
    // A profile export has one more count and block at this place than a group export. With the
    // wrong flag the reads that follow would be out of step.
    if (profile) {
        ar >> n;
        ar.EnterObject();
        ar.LeaveObject();
    }
    // Replaces the count read for the skipped block; from here on n is the number of statistics.
    ar >> n;
    ar.EnterObject();
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) {
        // Each entry is a name followed by an object with the rest of the statistic, which is
        // stepped over to reach the next name.
        ar >> text;
        names.push_back(text.utf8_string());
        ar.EnterObject();
        ar.LeaveObject();
    }
    return names;
}

} // namespace

// Imports over a profile that already exists under another name, so replacing, renaming and
// converting are all seen in one pass.
TEST_F(LayoutExports, AProfileTravelsWithItsLayoutsAndItsUserStatistic)
{
    wxString error;
    ASSERT_TRUE(m_model.exportProfile("Cash - Mine", file("mine.vl3hud"), error)) << error;
    // Built-in statistics stay behind; the user's goes once.
    EXPECT_EQ(exportedNames(vltest::readFile(m_files.file("mine.vl3hud")), true), plain({"My Stat"}));

    OtherHome second(m_db->name());
    // Makes sure the second installation starts without the statistic; otherwise the checks after
    // the import would prove nothing.
    ASSERT_TRUE(StatManager::inst()->getStatValue(kHoldemCash, "My Stat").empty());
    LM other;
    other.createDefault("Cash - Theirs");
    // A layout of the profile about to be replaced. It has to be gone after the import.
    other.findLayoutInfo("Cash - Theirs", "Old table", true);
    ASSERT_TRUE(other.importProfile(file("mine.vl3hud"), "Cash - Theirs", error)) << error;

    // Replaced, with the layouts under the new name.
    EXPECT_EQ(plain(other.getGroups("Cash - Theirs")), plain({"Stats", "Popup"}));
    EXPECT_EQ(other.findLayoutInfo("Cash - Theirs", "Old table", false), nullptr);
    ASSERT_NE(other.findLayoutInfo("Cash - Theirs", "Table A", false), nullptr);
    // Table and icon place are kept while the profile name changes from "Cash - Mine" to "Cash -
    // Theirs". The first "()" is the empty card list, "(7,8;)" belongs to "Stats" and the last
    // "()" to "Popup".
    EXPECT_EQ(layouttest::dumpLayout(*other.findLayoutInfo("Cash - Theirs", "Table A", false)),
              "layout[Table A|Cash - Theirs|5,6|()(7,8;)()]\n");
    EXPECT_NE(other.findLayoutInfo("Cash - Theirs", "Table B", false), nullptr);

    // The statistic is imported and converted to Omaha; what the Omaha
    // section lacks and the file does not carry becomes dark red text.
    EXPECT_EQ(StatManager::inst()->getStatValue(kHoldemCash, "My Stat"), "(cnt_vpip / cnt_hands) * 100");
    EXPECT_FALSE(StatManager::inst()->getStatValue(kOmahaCash, "My Stat").empty());
    EXPECT_EQ(plain(other.getGroupItems("Cash - Theirs", "Stats")),
              plain({"_TXT:Hands", "My Stat", "_TXT:Player", "My Stat", "My Stat", "_TXT:label"}));
    EXPECT_EQ(other.getGroupItemType("Cash - Theirs", "Stats", "_TXT:Hands"), LM::item_text);
    // 99 is 0x000063, so only the lowest byte, the red part, is set. The label below was text
    // before the import and keeps its white.
    EXPECT_EQ(other.getGroupItemColorFore("Cash - Theirs", "Stats", "_TXT:Hands"), 99u);
    EXPECT_EQ(other.getGroupItemColorFore("Cash - Theirs", "Stats", "_TXT:label"), 0xFFFFFFu);
    EXPECT_EQ(other.getGroupItemType("Cash - Theirs", "Stats", "My Stat"), LM::item_stat);
    // Saved to the second installation's files at once.
    StatManager reloaded;
    // A new StatManager has only what the files hold, so this finds the statistic only if the
    // import wrote it.
    reloaded.loadStats();
    EXPECT_FALSE(reloaded.getStatValue(kOmahaCash, "My Stat").empty());
}

// Here the importing side has its own "My Stat" in both sections. Its formulas differ from the
// exported one and from each other, so an overwrite of either would be noticed.
TEST_F(LayoutExports, AStatisticBothSectionsKnowIsNotImportedAgain)
{
    wxString error;
    ASSERT_TRUE(m_model.exportProfile("Cash - Mine", file("mine.vl3hud"), error)) << error;

    OtherHome second(m_db->name());
    Sections own;
    own.section(kHoldemCash);
    own.section(kOmahaCash);
    own.stat(kHoldemCash, "My Stat", "cnt_hands * 2");
    own.stat(kOmahaCash, "My Stat", "cnt_hands * 3");
    writeCustom(own);
    StatManager::inst()->loadStats();
    // Taken after the reload and before the import, so a later difference can only come from the
    // import.
    const std::string before = vltest::readFile(userFile("StatDefinitionsCustomized.vl3"));

    LM other;
    ASSERT_TRUE(other.importProfile(file("mine.vl3hud"), "Cash - Mine", error)) << error;
    EXPECT_EQ(StatManager::inst()->getStatValue(kHoldemCash, "My Stat"), "cnt_hands * 2");
    EXPECT_EQ(StatManager::inst()->getStatValue(kOmahaCash, "My Stat"), "cnt_hands * 3");
    EXPECT_EQ(vltest::readFile(userFile("StatDefinitionsCustomized.vl3")), before);
    // The item stays a statistic because the Omaha section knows the name.
    EXPECT_EQ(other.getGroupItemType("Cash - Mine", "Stats", "My Stat"), LM::item_stat);
}

// A group file goes into a profile name that does not exist in the model. The name is enough to
// have the statistic imported into the tournament section.
TEST_F(LayoutExports, AGroupTravelsIntoATournamentProfile)
{
    wxString error;
    EXPECT_FALSE(m_model.exportGroup("Cash - Mine", "Nope", file("nope.vl3hudgroup"), error));
    EXPECT_EQ(error, "Group 'Nope' not found.");
    // The unknown group is found out before a file is made, so the refusal leaves nothing behind.
    EXPECT_FALSE(wxFileExists(file("nope.vl3hudgroup")));
    ASSERT_TRUE(m_model.exportGroup("Cash - Mine", "Stats", file("stats.vl3hudgroup"), error)) << error;
    EXPECT_EQ(exportedNames(vltest::readFile(m_files.file("stats.vl3hudgroup")), false), plain({"My Stat"}));

    OtherHome second(m_db->name());
    LM other;
    LM::group_info group;
    ASSERT_TRUE(other.importGroup(file("stats.vl3hudgroup"), "Tournament - X", group, error)) << error;
    EXPECT_EQ(group.m_name, "Stats");
    // Five statistic items, repeats included, and the text label.
    EXPECT_EQ(group.m_items.getSize(), 6);
    // Imported as a tournament statistic. The definitions have no Omaha
    // tournament section, so the conversion fails: the import stays, saved.
    EXPECT_EQ(StatManager::inst()->getStatValue(kHoldemTourney, "My Stat"), "(cnt_vpip / cnt_hands) * 100");
    EXPECT_TRUE(StatManager::inst()->getStatValue(kOmahaTourney, "My Stat").empty());
    // Asks the files again, to show that the failed conversion did not keep the import from being
    // saved.
    StatManager reloaded;
    reloaded.loadStats();
    EXPECT_FALSE(reloaded.getStatValue(kHoldemTourney, "My Stat").empty());
    // The group is the caller's to add.
    EXPECT_EQ(other.getProfiles().getSize(), 0);
}

TEST_F(LayoutExports, RefusedAndDamagedFilesChangeNothing)
{
    wxString error;
    ASSERT_TRUE(m_model.exportProfile("Cash - Mine", file("mine.vl3hud"), error)) << error;
    ASSERT_TRUE(m_model.exportGroup("Cash - Mine", "Stats", file("stats.vl3hudgroup"), error)) << error;
    const std::string whole = vltest::readFile(m_files.file("mine.vl3hud"));
    // Holds just the header and a profile name. That suffices, as the case below expects the
    // refusal for a newer version and not the message for a damaged file.
    wxSerialize tooNew(1012, "VL3.Hud.Layout.Export");
    tooNew << wxString("Cash - Mine");
    vltest::writeFile(m_files.file("new.vl3hud"), tooNew.getBytes());
    // Keeps the first third of a valid export, so the header is in order and the content breaks
    // off.
    vltest::writeFile(m_files.file("cut.vl3hud"), whole.substr(0, whole.size() / 3));

    struct Case
    {
        const char* file;
        const char* error;
    };
    // The messages are compared by their beginning, since some of them go on with the path of the
    // file.
    const Case cases[] = {
        {"stats.vl3hudgroup", "This file is not a HUD profile export: "},
        {"new.vl3hud", "This HUD profile was exported from a newer version of Vantrel. It cannot be imported."},
        {"cut.vl3hud", "The file "},
        {"missing.vl3hud", "Unable to read "},
    };
    for (const Case& c : cases) {
        LM other;
        other.createDefault("Cash - Theirs");
        // The text of the whole profile before the import; comparing it afterwards shows a
        // half-done import as well as a full one.
        const std::string before = layouttest::dump(other);
        // The string is shared by the cases, so a message left from the one before could otherwise
        // satisfy the check.
        error.clear();
        EXPECT_FALSE(other.importProfile(file(c.file), "Cash - Theirs", error)) << c.file;
        EXPECT_TRUE(error.StartsWith(c.error)) << c.file << ": " << error;
        EXPECT_EQ(layouttest::dump(other), before) << c.file;
    }
    LM::group_info group;
    group.m_name = "untouched";
    // The opposite mix-up to the first case above: a profile file given to the group import.
    EXPECT_FALSE(m_model.importGroup(file("mine.vl3hud"), "Cash - Mine", group, error));
    EXPECT_EQ(error, "This file is not a HUD group export: " + file("mine.vl3hud"));
    // The result parameter keeps its old content when the import is refused.
    EXPECT_EQ(group.m_name, "untouched");

    // A target that cannot be written: an error, no file.
    EXPECT_FALSE(m_model.exportProfile("Cash - Mine", file("no folder/mine.vl3hud"), error));
    EXPECT_TRUE(error.StartsWith("Unable to write ")) << error;
    EXPECT_FALSE(wxFileExists(file("no folder/mine.vl3hud")));
}
