// Pictures of the three pages on "Cash - Default", for a person to look at
// (build/tests/screenshots/hud-config-*.png).
#include "HudConfigFixture.h"

#include "Database/DatabaseOptions.h"
#include "Gui/Controls/FlatNotebook.h"
#include "Gui/Controls/ReportCtrlWindows.h"
#include "Hud/Layouts/HudOptions.h"

using namespace hudconfigtest;

TEST_F(HudConfigTest, ScreenshotsOfTheThreePages)
{
    for (const char* name : {"VL3 DB", "Old Hands"}) {
        const int index = DatabaseOptions::indexMax();
        DatabaseOptions::name(index, name);
        DatabaseOptions::type(index, "postgres");
    }
    HudOptions::databases(texts({"VL3 DB"}));
    Array<int> mins, maxes;
    mins.append(2);
    maxes.append(6);
    mins.append(7);
    maxes.append(10);
    HudOptions::playerRangesSet(mins, maxes);

    Frame* frame = openFrame("Cash - Default");
    ASSERT_NE(frame, nullptr);
    frame->SetPosition(wxPoint(0, 0));
    // The Stats page shows the "Hands" statistic of the player group.
    frame->itemList()->setActiveRow(2);
    const char* names[] = {"hud-config-group", "hud-config-stats", "hud-config-options"};
    for (int page = 0; page < 3; ++page) {
        frame->notebook()->SetSelection(page);
        guitest::pumpUntil([] { return false; }, 300);
        EXPECT_EQ(guitest::cutTexts<ReportCtrl>(frame), std::vector<wxString>{}) << names[page];
        EXPECT_TRUE(guitest::screenshot(frame, names[page])) << names[page];
        if (page != 1)
            continue;
        // The item's font shows its whole value beside its name.
        wxPropertyGrid* grid = frame->itemProperties();
        const wxString font = grid->GetPropertyValueAsString("Font");
        EXPECT_LE(grid->GetSplitterPosition() + grid->GetTextExtent(font).x + 10, grid->GetClientSize().x) << font;
        // And every name whole before it.
        for (const char* name : {"Show Times/Opportunities", "Alignment (Grid Only)", "Transparent Background"})
            EXPECT_GE(grid->GetSplitterPosition(), grid->GetTextExtent(name).x + 20) << name;
    }
}

// The frame's small dialogs, each at its own size as the frame makes it:
// their texts read whole.
TEST_F(HudConfigTest, TheSmallDialogsReadWhole)
{
    Frame* frame = openFrame("Cash - Test");
    ASSERT_NE(frame, nullptr);
    const auto look = [&](const char* name) {
        dialogs.then([name](wxDialog& dialog) {
            guitest::shownWhole<ReportCtrl>(&dialog, name);
            dialog.Hide();
            return static_cast<int>(wxID_CANCEL);
        });
    };
    look("hud-config-popup");
    frame->popupList()->getReport()->setActiveRow(0);
    click(frame->popupList(), CtrlListItems::ID_EDIT);
    // The group's name is asked once the file to import is chosen.
    vltest::ScriptedChooser chooser;
    chooser.answer({"/nowhere/seats.vl3hudgroup"});
    look("hud-config-group-name");
    click(frame, Frame::ID_GROUP_IMPORT);
    selectGroup(frame, "Table");
    look("hud-config-colour-range");
    click(frame->colorRanges(), CtrlListItems::ID_ADD);
    look("hud-config-player-range");
    click(frame->playerRanges(), CtrlListItems::ID_ADD);
    look("hud-config-refresh-rate");
    click(frame->refreshRates(), CtrlListItems::ID_ADD);
    look("hud-config-profile-name");
    menu(frame, Frame::ID_PROFILE_NEW);
    EXPECT_TRUE(dialogs.done());
    EXPECT_EQ(dialogs.titles, (std::vector<std::string>{"Popups", "New Group Name", "Color Range", "Player Range",
                                                        "Refresh Rate", "New Profile Name"}));
}
