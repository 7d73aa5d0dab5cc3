// 888 Poker's settings: folders, preferred seats and centre points that
// must fit the client's fixed seat positions.
#include "TestSupport.h"

#include "FreshSettings.h"
#include "PgSupport.h"
#include "Foundation/Options.h"
#include "Sites/Pacific/PacificOptions.h"

namespace {

using PacificSettings = FreshSettings;

// Nine places, three of them "0,0" (the third, fifth and eighth), where the client seats nobody at
// a six-handed table. A stored text must have the same length and the same empty places.
const char* const kSixBuiltIn = "527,72|720,205|0,0|514,405|0,0|290,405|83,205|0,0|280,72";

} // namespace

TEST_F(PacificSettings, CentrePointsMustFitTheClientsSeatPositions)
{
    // The third case differs from the second only in "3,3" where the client has no seat, and that
    // is enough to refuse the whole text and return the built-in points. Size 7 has no built-in
    // points to fall back on, so its list comes back empty.
    const struct
    {
        const char* name;
        int size;
        const char* stored;
        int count;
        wxPoint first;
        bool reset; // logged and cleared
    } cases[] = {
        {"nothing stored", 6, "", 9, wxPoint(527, 72), false},
        {"fits", 6, "1,1|2,2|0,0|4,4|0,0|6,6|7,7|0,0|9,9", 9, wxPoint(1, 1), false},
        {"a real point where the client has none", 6, "1,1|2,2|3,3|4,4|0,0|6,6|7,7|0,0|9,9", 9, wxPoint(527, 72),
         true},
        {"another length", 6, "1,1|2,2", 9, wxPoint(527, 72), true},
        {"a size without positions", 7, "1,1|2,2", 0, wxPoint(), true},
    };
    for (const auto& c : cases) {
        const wxString key = wxString::Format("CenterPoints.%d", c.size);
        Options::setString("Site.Pacific", key, c.stored);
        // Made anew for each case and after the setting is written, so it holds only what this
        // reading logs.
        dbtest::LogCapture log;
        const Array<wxPoint> points = PacificOptions::centerPoints(c.size, true);
        ASSERT_EQ(points.getSize(), c.count) << c.name;
        if (c.count) {
            EXPECT_EQ(points.access(0), c.first) << c.name;
        }
        EXPECT_EQ(log.text().find("Invalid seat coordinates. Resetting to default") != std::string::npos, c.reset)
            << c.name;
        // The key ends up empty after a reset or when nothing was stored; a text that fits stays.
        EXPECT_EQ(Options::getString("Site.Pacific", key, "").empty(), c.reset || !*c.stored) << c.name;
    }
    // Eight bars separate nine points.
    EXPECT_EQ(PacificOptions::centerPoints(6, false).getSize(), wxString(kSixBuiltIn).Freq('|') + 1);
}

TEST_F(PacificSettings, FoldersSeatsAndClient)
{
    EXPECT_EQ(PacificOptions::handHistoryDirectories().getSize(), 0);
    Array<wxString> folders;
    folders.append("/a");
    folders.append("/b grabber");
    PacificOptions::handHistoryDirectories(folders);
    // Every folder is followed by ";", the last one too.
    EXPECT_EQ(Options::getString("Site.Pacific", "HandHistoryDirectories", ""), "/a;/b grabber;");
    EXPECT_EQ(PacificOptions::handHistoryDirectories().getSize(), 2);
    // An empty list is stored as "-", which keeps "no folders chosen" apart from the "" of a
    // reset.
    PacificOptions::handHistoryDirectories(Array<wxString>());
    EXPECT_EQ(Options::getString("Site.Pacific", "HandHistoryDirectories", ""), "-");
    PacificOptions::handHistoryDirectoriesReset();
    EXPECT_EQ(Options::getString("Site.Pacific", "HandHistoryDirectories", ""), "");
    EXPECT_EQ(PacificOptions::handHistoryDirectories().getSize(), 0);

    PacificOptions::preferredSeat(9, 5);
    EXPECT_EQ(PacificOptions::preferredSeat(9), 5);
    PacificOptions::preferredSeat(9, 0);
    // Seat 0 is written as a value; it does not remove the key.
    EXPECT_TRUE(Options::hasKey("Site.Pacific", "Preferred.9"));
    EXPECT_EQ(PacificOptions::preferredSeat(9), 0);

    Array<wxString> names, paths;
    // An entry put in beforehand shows that the call neither clears nor extends the array.
    names.append("kept");
    PacificOptions::getExecutables(names, paths);
    EXPECT_EQ(names.getSize(), 1);
    EXPECT_EQ(paths.getSize(), 0);
    EXPECT_FALSE(PacificOptions::isInstalled());
}
