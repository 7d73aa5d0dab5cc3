// Pictures of the three pages on "Cash - Default", for a person to look at
// (build/tests/screenshots/hud-config-*.png).
#include "HudConfigFixture.h"

#include "Gui/Controls/FlatNotebook.h"

using namespace hudconfigtest;

TEST_F(HudConfigTest, ScreenshotsOfTheThreePages)
{
    Frame* frame = openFrame("Cash - Default");
    ASSERT_NE(frame, nullptr);
    frame->SetPosition(wxPoint(0, 0));
    const char* names[] = {"hud-config-group", "hud-config-stats", "hud-config-options"};
    for (int page = 0; page < 3; ++page) {
        frame->notebook()->SetSelection(page);
        guitest::pumpUntil([] { return false; }, 300);
        EXPECT_TRUE(guitest::screenshot(frame, names[page])) << names[page];
    }
}
