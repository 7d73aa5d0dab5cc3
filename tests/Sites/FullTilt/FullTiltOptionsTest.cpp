// Full Tilt options: the client's folders and preference files found through
// the client roots, the import folder and auto-centre settings, centre points
// and the Rush table lists.
#include "TestSupport.h"

#include "FreshSettings.h"
#include "Foundation/Options.h"
#include "Sites/FullTilt/FullTiltOptions.h"

#include <wx/filename.h>

namespace {

// Checks the answers of FullTiltOptions against throwaway client folders instead of an installed
// client. SetUp points the two client roots at temporary directories and then resets
// FullTiltOptions; a test adds what it needs with makeClient, whose file contents come from
// userPrefs and machinePrefs. The tests then call the static getters and setters and compare both
// the answers and the values stored under Site.FullTilt. Settings are reached through static calls
// and so outlive a test object, which is why the reset runs before and after each test.
class FullTiltOptionsTest : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        // GetPath drops the last part of the path, so the program directory becomes the folder
        // that holds the data folder: /a/data gives /a.
        Options::setDirectory(wxFileName(wxString::FromUTF8(vltest::dataDir())).GetPath());
        Options::setString("Directories", "ClientApplicationSupport", m_support.path());
        Options::setString("Directories", "ClientApplications", m_apps.path());
        // Comes after the roots are set, so that nothing worked out from earlier roots reaches the
        // test.
        FullTiltOptions::resetForTests();
    }
    void TearDown() override { FullTiltOptions::resetForTests(); }

    // Creates the client's data folder with the two preference files.
    std::string makeClient(const std::string& userPrefs, const std::string& machinePrefs,
                           const std::string& folder = "FullTiltPoker")
    {
        std::string dir = m_support.file(folder);
        wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        // An empty text leaves the file out altogether, which is how a test gets a client with
        // only one of the two files.
        if (!userPrefs.empty())
            vltest::writeFile(dir + "/user.prefs", userPrefs);
        if (!machinePrefs.empty())
            vltest::writeFile(dir + "/machine.prefs", machinePrefs);
        return dir;
    }

    // autoRotate comes back as the client's own auto-centre value and style as the table view,
    // where "1" is the racetrack. Both go into the XML unescaped, so they must not hold quotes,
    // ampersands or angle brackets.
    static std::string userPrefs(const std::string& autoRotate, const std::string& style)
    {
        return "<SETTINGS><KEY Name=\"Application\"><KEY Name=\"Preferences\"><KEY Name=\"AutoRotate\">"
               "<BOOL Value=\"" + autoRotate + "\"/></KEY></KEY></KEY>"
               "<KEY Name=\"Table\"><KEY Name=\"Display\"><KEY Name=\"Style\"><DWORD Value=\"" + style +
               "\"/></KEY></KEY></KEY></SETTINGS>";
    }
    static std::string machinePrefs(const std::string& folder)
    {
        return "<SETTINGS><KEY Name=\"LastHand\"><KEY Name=\"Path\"><WSTRING Value=\"" + folder +
               "\"/></KEY></KEY></SETTINGS>";
    }

    vltest::TempDir m_support;
    vltest::TempDir m_apps;
};

// Writes points in the form the CenterPoints settings use, so that results compare as text: (7,8)
// and (9,10) become "7,8|9,10", and an empty array gives an empty string.
wxString pointsText(const Array<wxPoint>& points)
{
    wxString text;
    for (int i = 0; i < points.getSize(); ++i)
        text += wxString::Format("%s%d,%d", i ? "|" : "", points.access(i).x, points.access(i).y);
    return text;
}

} // namespace

TEST_F(FullTiltOptionsTest, ClientNotInstalledGivesEmptyAnswers)
{
    EXPECT_FALSE(FullTiltOptions::isInstalled());
    EXPECT_EQ(FullTiltOptions::getExecutable(), "");
    EXPECT_EQ(FullTiltOptions::handHistoryDirectory(), "");
    EXPECT_FALSE(FullTiltOptions::isSavingHands());
    EXPECT_FALSE(FullTiltOptions::autoCenterEnabledSystem());
    EXPECT_EQ(FullTiltOptions::currentTableType(), FullTiltOptions::TABLE_CLASSIC);

    // The application folder alone, without a data folder or preference files, is enough to count
    // as installed.
    wxString program = m_apps.file("Full Tilt Poker.app");
    wxFileName::Mkdir(program, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    EXPECT_TRUE(FullTiltOptions::isInstalled());
    EXPECT_EQ(FullTiltOptions::getExecutable(), program);
}

TEST_F(FullTiltOptionsTest, HandHistoryFolderFollowsTheClientUntilTheUserChooses)
{
    vltest::TempDir hands;
    makeClient(userPrefs("false", "0"), machinePrefs(hands.path()));
    EXPECT_EQ(FullTiltOptions::handHistoryDirectory(), hands.path());
    EXPECT_TRUE(FullTiltOptions::isSavingHands());

    // Choosing no folder is stored as "-", which keeps it apart from a setting that was never
    // made. Only the latter falls back to the client's folder.
    FullTiltOptions::handHistoryDirectory("");
    EXPECT_EQ(Options::getString("Site.FullTilt", "HandHistoryDirectory", "x"), "-");
    EXPECT_EQ(FullTiltOptions::handHistoryDirectory(), "");
    Options::setString("Site.FullTilt", "HandHistoryDirectory", "-;");
    EXPECT_EQ(FullTiltOptions::handHistoryDirectory(), "");
    FullTiltOptions::handHistoryDirectory("/somewhere/else");
    EXPECT_EQ(FullTiltOptions::handHistoryDirectory(), "/somewhere/else");
}

TEST_F(FullTiltOptionsTest, ClientFolderMissingOrNotSavingIsNotSaving)
{
    // The folder is reported as the client names it even though it does not exist; only
    // isSavingHands looks at whether it is usable.
    makeClient(userPrefs("false", "0"), machinePrefs("/no/such/folder"));
    EXPECT_EQ(FullTiltOptions::handHistoryDirectory(), "/no/such/folder");
    EXPECT_FALSE(FullTiltOptions::isSavingHands());
}

TEST_F(FullTiltOptionsTest, FrenchClientFolderIsTriedFirst)
{
    makeClient(userPrefs("false", "0"), "");
    // The two folders hold opposite values, so true and racetrack can only have come from the .fr
    // one.
    makeClient(userPrefs("true", "1"), "", "FullTiltPoker.fr");
    EXPECT_TRUE(FullTiltOptions::autoCenterEnabledSystem());
    EXPECT_EQ(FullTiltOptions::currentTableType(), FullTiltOptions::TABLE_RACETRACK);
}

TEST_F(FullTiltOptionsTest, TableStyleGivesTheView)
{
    std::string dir = makeClient(userPrefs("false", "0"), "");
    struct
    {
        std::string prefs;
        int view;
    } cases[] = {
        {userPrefs("false", "1"), FullTiltOptions::TABLE_RACETRACK},
        {userPrefs("false", "0"), FullTiltOptions::TABLE_CLASSIC},
        {userPrefs("false", "2"), FullTiltOptions::TABLE_CLASSIC},
        {"<SETTINGS><KEY", FullTiltOptions::TABLE_CLASSIC}, // not well-formed: logged, empty
    };
    // The file is rewritten while the options stay in use and no reset is made, so a remembered
    // view would fail at the second case, where the style goes from 1 to 0.
    for (const auto& c : cases) {
        vltest::writeFile(dir + "/user.prefs", c.prefs);
        EXPECT_EQ(FullTiltOptions::currentTableType(), c.view) << c.prefs;
    }
}

TEST_F(FullTiltOptionsTest, AutoCenterFollowsTheClientWhenSetToItsValue)
{
    std::string dir = makeClient(userPrefs("false", "0"), "");
    EXPECT_FALSE(FullTiltOptions::autoCenterEnabled());
    // Differs from the client's false, so it has to be stored as the user's own choice.
    FullTiltOptions::autoCenterEnabled(true);
    EXPECT_EQ(Options::getString("Site.FullTilt", "AutoCenter", ""), "Y");
    EXPECT_TRUE(FullTiltOptions::autoCenterEnabled());
    FullTiltOptions::autoCenterEnabled(false); // the client's own value: cleared
    // Getting the default "x" back shows that the key is gone, not merely set to "N".
    EXPECT_EQ(Options::getString("Site.FullTilt", "AutoCenter", "x"), "x");
    // With no stored choice left, the answer changes with the client's file alone.
    vltest::writeFile(dir + "/user.prefs", userPrefs("true", "0"));
    EXPECT_TRUE(FullTiltOptions::autoCenterEnabled());
}

TEST_F(FullTiltOptionsTest, CenterPointsStoredOrBuiltIn)
{
    Options::setString("Site.FullTilt", "CenterPoints.1.6", "1,1|2,2|3,3|4,4|5,5");
    // The keys end in view and table size, 2 being the racetrack. The middle entry has no comma
    // and reads as 0,0 but keeps its place, so the points after it do not move up.
    Options::setString("Site.FullTilt", "CenterPoints.2.4", "10,20|100;200|30,40");
    Options::setString("Site.FullTilt", "CenterPoints.2.2", "7,8|9,10");
    struct
    {
        int size;
        FullTiltOptions::e_ttype view;
        const char* expected;
    } cases[] = {
        {6, FullTiltOptions::TABLE_CLASSIC, "670,161|725,351|399,477|69,351|128,161|399,107"},
        {9, FullTiltOptions::TABLE_RACETRACK,
         "562,79|713,151|713,294|607,417|396,431|179,417|81,292|81,153|229,79"},
        {2, FullTiltOptions::TABLE_CLASSIC, "402,474|402,109"},
        {4, FullTiltOptions::TABLE_RACETRACK, "10,20|0,0|30,40"},
        {2, FullTiltOptions::TABLE_RACETRACK, "7,8|9,10"},
        {5, FullTiltOptions::TABLE_CLASSIC, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pointsText(FullTiltOptions::centerPoints(c.size, c.view)), c.expected) << c.size << "/" << c.view;
}

TEST_F(FullTiltOptionsTest, RushListsStopAtTheFirstGap)
{
    wxString file = FullTiltOptions::configFile();
    EXPECT_EQ(file, Options::getConfigDirectory() + "/FullTilt.cfg");
    EXPECT_TRUE(wxFileExists(file)); // copied from the shipped data
    // Number 3 is missing, so reading ends after 2 and Ares at 4 is not listed. The .fr section is
    // numbered on its own.
    vltest::writeFile(file.utf8_string(), "[RushTables]\n1=Adrenaline\n2=Apollo (6 max)\n4=Ares\n"
                                          "[RushTables.fr]\n1=Hermes\n");
    Array<wxString> main = FullTiltOptions::rushTables();
    ASSERT_EQ(main.getSize(), 2);
    EXPECT_EQ(main.access(0), "Adrenaline");
    EXPECT_EQ(main.access(1), "Apollo (6 max)");
    ASSERT_EQ(FullTiltOptions::rushTablesFr().getSize(), 1);
    EXPECT_EQ(FullTiltOptions::rushTablesFr().access(0), "Hermes");
    // With the file gone and no shipped copy to be found, the list has to come back empty rather
    // than fail. The program directory is kept first and put back at the end because it is a
    // shared setting.
    wxRemoveFile(file);
    wxString program = Options::getDirectory();
    Options::setDirectory("/no/such/program"); // nothing shipped either
    EXPECT_EQ(FullTiltOptions::rushTables().getSize(), 0);
    Options::setDirectory(program);
}
