#include "ClientSettings.h"

#include "Foundation/Options.h"
#include "Foundation/Platform.h"
#include "Sites/PokerStars/PokerStarsOptions.h"

#include <wx/filefn.h>

namespace {

using PokerStarsSettings = PokerStarsClientSettings;

std::vector<wxString> strings(const Array<wxString>& a)
{
    std::vector<wxString> out;
    for (int i = 0; i < a.getSize(); ++i)
        out.push_back(a.access(i));
    return out;
}

TEST(PokerStarsClientIni, SectionAndKeyMatching)
{
    vltest::TempDir dir;
    const wxString file = wxString::FromUTF8(dir.file("client.ini"));
    EXPECT_EQ("dflt", prvGetOption("Options", "SeatPref", "dflt", file));  // no file
    vltest::writeFile(dir.file("client.ini"),
                      "SeatPref=0 0\r\n[Other]\r\nSeatPref=1 1\r\n[Options]\r\nSeatPrefX=9\r\n"
                      "SeatPref=2 3=4 \r\n[options]\r\nSaveMyHands=1\r\n[themes]\r\n0=nova;x\r\n");
    struct Case { const char* section; const char* key; const char* expected; } cases[] = {
        {"Options", "SeatPref", "2 3=4 "},      // rest of the line unchanged
        {"Other", "SeatPref", "1 1"},
        {"Options", "SaveMyHands", "dflt"},     // section names are case-sensitive
        {"options", "SaveMyHands", "1"},
        {"themes", "0", "nova;x"},
        {"Missing", "SeatPref", "dflt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, prvGetOption(c.section, c.key, "dflt", file)) << c.section << "/" << c.key;
}

TEST_F(PokerStarsSettings, HandHistoryFoldersFollowTheClientUntilTheUserChooses)
{
    EXPECT_TRUE(strings(PokerStarsOptions::handHistoryDirectories()).empty());
    writeClientIni("[Options]\nSaveMyHandsPath=/h/hands\nSaveMyTournSummariesPath=/h/summaries\n");
    EXPECT_EQ((std::vector<wxString>{"/h/hands", "/h/summaries"}), strings(PokerStarsOptions::handHistoryDirectories()));

    Array<wxString> none;
    PokerStarsOptions::handHistoryDirectories(none);
    EXPECT_EQ("-", Options::getString("Site.PokerStars", "HandHistoryDirectory", ""));
    EXPECT_TRUE(strings(PokerStarsOptions::handHistoryDirectories()).empty());

    Array<wxString> mine;
    mine.append("/a");
    mine.append("/b c");
    PokerStarsOptions::handHistoryDirectories(mine);
    EXPECT_EQ("/a;/b c;", Options::getString("Site.PokerStars", "HandHistoryDirectory", ""));
    EXPECT_EQ((std::vector<wxString>{"/a", "/b c"}), strings(PokerStarsOptions::handHistoryDirectories()));

    PokerStarsOptions::handHistoryDirectoriesReset();
    EXPECT_EQ((std::vector<wxString>{"/h/hands", "/h/summaries"}), strings(PokerStarsOptions::handHistoryDirectories()));
}

TEST_F(PokerStarsSettings, FrenchClientFileIsUsedWhenTheMainOneIsMissing)
{
    writeClientIni("[Options]\nSaveMyHands=1\n", "com.pokerstars.fr.user.ini");
    EXPECT_TRUE(PokerStarsOptions::isSavingHands());
    vltest::writeFile(m_prefs.file("com.pokerstars.user.ini"), "[Options]\nSaveMyHands=0\n");
    // The first file found is kept for the rest of the run.
    EXPECT_TRUE(PokerStarsOptions::isSavingHands());
}

TEST_F(PokerStarsSettings, PreferredSeats)
{
    writeClientIni("[Options]\nSeatPref=-1  3 0 -2\n");
    struct Case { int seats; int expected; } cases[] = {
        {2, 0}, {6, 4}, {8, 1}, {9, 0}, {10, 0}, {4, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, PokerStarsOptions::preferredSeatSystem(c.seats)) << c.seats;

    PokerStarsOptions::preferredSeat(6, 2);
    EXPECT_EQ("2", Options::getString("Site.PokerStars", "Preferred.6", ""));
    EXPECT_EQ(2, PokerStarsOptions::preferredSeat(6));
    PokerStarsOptions::preferredSeat(6, 4);  // the client's own choice
    EXPECT_EQ("", Options::getString("Site.PokerStars", "Preferred.6", ""));
    EXPECT_EQ(4, PokerStarsOptions::preferredSeat(6));
}

TEST_F(PokerStarsSettings, ThemeAndCenterPoints)
{
    EXPECT_EQ("Default", PokerStarsOptions::currentTheme());
    writeClientIni("[themes]\n0=nova@pokerstars.com;1;2\n");
    const wxString theme = PokerStarsOptions::currentTheme();
    EXPECT_EQ("nova@pokerstars.com", theme);

    Array<wxPoint> two = PokerStarsOptions::centerPoints(2, theme);
    ASSERT_EQ(2, two.getSize());
    EXPECT_EQ(wxPoint(719, 215), two.access(0));
    EXPECT_EQ(wxPoint(81, 215), two.access(1));
    EXPECT_EQ(wxPoint(717, 272), PokerStarsOptions::centerPoints(2, "Default").access(0));

    // A stored list of the wrong length is ignored where a built-in row exists.
    Options::setString("Site.PokerStars", "CenterPoints.Default.9", "1,1|2,2|3,3|4,4|5,5|6,6|7,7|8,8");
    Array<wxPoint> nine = PokerStarsOptions::centerPoints(9, "Default");
    ASSERT_EQ(9, nine.getSize());
    EXPECT_EQ(wxPoint(603, 48), nine.access(0));
    // Nothing is built in for 5 seats: the stored text is used as it is.
    Options::setString("Site.PokerStars", "CenterPoints.Default.5", "1,2|x,4|5|7,8");
    Array<wxPoint> five = PokerStarsOptions::centerPoints(5, "Default");
    ASSERT_EQ(4, five.getSize());
    EXPECT_EQ(wxPoint(1, 2), five.access(0));
    EXPECT_EQ(wxPoint(0, 4), five.access(1));
    EXPECT_EQ(wxPoint(0, 0), five.access(2));
    // A stored list of the right length wins.
    Options::setString("Site.PokerStars", "CenterPoints.Default.2", "10,20|30,40");
    EXPECT_EQ(wxPoint(30, 40), PokerStarsOptions::centerPoints(2, "Default").access(1));
}

TEST_F(PokerStarsSettings, TourneyValues)
{
    const wxString file = Options::getConfigDirectory() + "/PokerStars.cfg";
    wxRemoveFile(file);
    EXPECT_EQ("27", PokerStarsOptions::tourneyValue("Step 2 - $27 Entry"));
    EXPECT_FALSE(wxFileExists(file));
    EXPECT_EQ("82", PokerStarsOptions::tourneyValue("Step 3"));
    EXPECT_TRUE(wxFileExists(file));
    EXPECT_EQ("2.20", PokerStarsOptions::tourneyValue("Step A"));
    EXPECT_EQ("", PokerStarsOptions::tourneyValue("Sunday Million"));

    PokerStarsOptions::tourneyValue("Sunday Million", "Unknown");
    EXPECT_EQ("", PokerStarsOptions::tourneyValue("Sunday Million"));
    PokerStarsOptions::tourneyValue("Step 3", "90");
    EXPECT_EQ("90", PokerStarsOptions::tourneyValue("Step 3"));

    // A name read from a file cannot reach another group of the file.
    PokerStarsOptions::tourneyValue("../Other/Step 1", "1000");
    EXPECT_EQ("7.50", PokerStarsOptions::tourneyValue("Step 1"));
    EXPECT_EQ("1000", PokerStarsOptions::tourneyValue("../Other/Step 1"));
    EXPECT_EQ("", Options::getString("Other", "Step 1", "", file));
}

TEST_F(PokerStarsSettings, MemoryGrabberAndInstallation)
{
    EXPECT_FALSE(PokerStarsOptions::memoryGrabber());
    PokerStarsOptions::memoryGrabber(true);
    EXPECT_TRUE(PokerStarsOptions::memoryGrabber());
    EXPECT_FALSE(PokerStarsOptions::isInstalled());
    vltest::writeFile(m_prefs.file("com.pokerstars.PokerStars.plist"), "");
    EXPECT_TRUE(PokerStarsOptions::isInstalled());
    EXPECT_EQ("", PokerStarsOptions::getExecutable());
}

} // namespace
