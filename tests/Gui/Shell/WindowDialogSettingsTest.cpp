// The settings dialog: what it shows, what Apply stores and where, and
// what Close and the player search leave alone.
#include "GuiTestUtil.h"
#include "MainFixture.h"
#include "PgSupport.h"

#include "Gui/Controls/CtrlColor.h"
#include "Gui/Shell/WindowDialogSettings.h"
#include "Notes/AutoRate.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include <string>

namespace {

// Checks the settings dialog against two scratch databases, "Mine" and "Other", and the options
// file. SetUp builds an icon folder and points Options at it; a test then registers the databases
// if it needs them, opens the dialog, changes controls and calls press(). What was stored is read
// back by SQL through rows() and by Options::getString. The dialog pointer is shared with
// TearDown, so a test that lets the dialog close itself must clear it.
class SettingsTest : public MainFixture
{
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        // Icons 1 to 8, and 10 after the gap.
        wxFileName::Mkdir(wxString(data.path()) + "/Data/Images/Icons", 0755, wxPATH_MKDIR_FULL);
        // Icon 9 is left out on purpose: counting the files would give 9 and taking the highest
        // number 10, while stopping at the gap gives 8. The red value 20 * n runs from 20 to 200
        // and so fits in a byte.
        for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 10}) {
            wxImage icon(16, 16);
            icon.SetRGB(wxRect(0, 0, 16, 16), 20 * n, 100, 200);
            icon.SaveFile(wxString(data.path()) + wxString::Format("/Data/Images/Icons/ar_%d.png", n),
                          wxBITMAP_TYPE_PNG);
        }
        // Must come before a dialog is opened, since its icon rows follow from the files found
        // below this directory.
        Options::setDirectory(data.path());
    }
    void TearDown() override
    {
        // Non-null just when the test left its dialog open; destroying one that had already closed
        // itself would use a dead pointer.
        if (dialog)
            dialog->Destroy();
        MainFixture::TearDown();
    }

    // The test databases, "Mine" active.
    void databases()
    {
        dbtest::addDatabase("Mine", mine.name());
        dbtest::addDatabase("Other", other.name());
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase("Mine", false));
        // Reloaded after the switch so that the general options in memory are those of the
        // database that is now active.
        GeneralOptions::reloadSettings();
    }

    // Puts the chosen settings of one database into a single "key=value " string, so one
    // comparison shows both what was written and what was not. A setting without a row appears
    // with nothing after its equals sign.
    static std::string rows(const vltest::PgTestDatabase& db)
    {
        std::string out;
        for (const char* key : {"my_player_id", "day_start_offset", "filter_player_list", "icon_desc_1",
                                "icon_desc_8", "icon_desc_9", "icon_desc_10"})
            out += std::string(key) + "=" +
                   db.scalar(std::string("SELECT setting_value FROM settings WHERE setting_name='") + key + "'") +
                   " ";
        return out;
    }

    void press(int id)
    {
        // The event goes straight to the dialog's handler, so the button needs neither focus nor a
        // visible position, and the handler has run when press() returns.
        wxCommandEvent e(wxEVT_BUTTON, id);
        e.SetEventObject(dialog->FindWindow(id));
        dialog->GetEventHandler()->ProcessEvent(e);
    }

    vltest::TempDir data;
    vltest::PgTestDatabase mine, other;
    // Not owned here. Set it to null once Apply or Close has closed the dialog.
    WindowDialogSettings* dialog = nullptr;
};

} // namespace

TEST_F(SettingsTest, ApplyStoresEveryValueWithItsDefaults)
{
    VLTEST_REQUIRE_PG();
    // 30 lies outside the 24 choices, 0 to 23, so nothing is selected. Apply then stores the
    // list's wxNOT_FOUND, which is -1, and the row changes from 30 to -1.
    mine.exec("INSERT INTO settings VALUES ('day_start_offset', '30')");
    databases();
    WindowMain* main = build();
    dialog = WindowDialogSettings::open(main, "Holdem", "Cash", "Mine");
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_FALSE(dialog->IsModal());

    // What it shows.
    EXPECT_EQ(dialog->dayStart()->GetSelection(), wxNOT_FOUND) << "a day start out of range selects nothing";
    EXPECT_EQ(dialog->dayStart()->GetCount(), 24u);
    EXPECT_EQ(dialog->dayStart()->GetString(0), "12 Midnight");
    EXPECT_EQ(dialog->dayStart()->GetString(12), "12 Noon");
    EXPECT_EQ(dialog->dayStart()->GetString(23), "11 PM");
    EXPECT_EQ(dialog->screenName()->GetValue(), "");
    ASSERT_EQ(dialog->iconDescriptions().getSize(), 8) << "the icons end at the first gap";
    // The list counts from 0 and the icons from 1, so index 7 is icon 8.
    EXPECT_EQ(dialog->iconDescriptions().access(7)->GetValue(), "Icon 8");
    EXPECT_EQ(dialog->invalidText()->GetValue(), "NA");
    EXPECT_EQ(dialog->invalidColor()->getColor(), 0xC0C0C0);
    EXPECT_EQ(dialog->colorPositiveText()->getColor(), 0x009900L) << "green in the middle byte either way";
    // getColor() keeps red in the low byte, while the options file holds RRGGBB text: 0x0000AA
    // here is stored as "AA0000" below.
    EXPECT_EQ(dialog->colorNegativeText()->getColor(), 0x0000AAL) << "red in the low byte";
    EXPECT_EQ(dialog->colorPositiveRow()->getColor(), 0xEBFFEBL);
    EXPECT_EQ(dialog->colorNegativeRow()->getColor(), 0xEBEBFFL);

    press(WindowDialogSettings::ID_APPLY);
    EXPECT_EQ(rows(mine), "my_player_id=-1 day_start_offset=-1 filter_player_list= icon_desc_1=Icon 1 "
                          "icon_desc_8=Icon 8 icon_desc_9= icon_desc_10= ");
    // The database that is neither named nor active gets no rows at all.
    EXPECT_EQ(rows(other), "my_player_id= day_start_offset= filter_player_list= icon_desc_1= icon_desc_8= "
                           "icon_desc_9= icon_desc_10= ");
    struct Key
    {
        const char* group;
        const char* key;
        const char* value;
    } keys[] = {
        {"General", "InvalidText", "#C0C0C0:NA"},     {"General", "UseCardImages", "Y"},
        {"General", "BestHudPerformance", "N"},       {"General", "ColorPositiveText", "009900"},
        {"General", "ColorPositiveRow", "EBFFEB"},    {"General", "ColorNegativeText", "AA0000"},
        {"General", "ColorNegativeRow", "FFEBEB"},    {"Import", "MoveProcessedFilesBySite", "Y"},
        {"Import", "MoveProcessedFilesByDate", "Y"},
    };
    for (const Key& k : keys)
        EXPECT_EQ(Options::getString(k.group, k.key, "(absent)"), k.value) << k.key;
    // The dialog leaves the main window's list only once events have run, so wait for that before
    // dropping the pointer.
    ASSERT_TRUE(guitest::pumpUntil([&] { return WindowMain::get()->getDialogs().empty(); }))
        << "Apply closes the dialog";
    dialog = nullptr;
}

TEST_F(SettingsTest, CloseStoresNothingAndApplySplitsBetweenTheNamedAndTheActiveDatabase)
{
    VLTEST_REQUIRE_PG();
    databases();
    WindowMain* main = build();
    // Taken before the dialog opens, to show later that Close left the options file unchanged to
    // the byte.
    const std::string file = vltest::readFile(Options::getDefaultConfigFile().utf8_string());

    // A player chosen, then Close. The search needs a database with hands.
    mine.exec("INSERT INTO holdem_hand_histories (id_hand, history) VALUES (1, 'hand')");
    services.foundPlayer = 42;
    dialog = WindowDialogSettings::open(main, "", "", "Mine");
    press(WindowDialogSettings::ID_PLAYER_SEARCH);
    EXPECT_EQ(dialog->screenName()->GetValue(), "player 42 of Mine");
    press(WindowDialogSettings::ID_CLOSE);
    ASSERT_TRUE(guitest::pumpUntil([&] { return main->getDialogs().empty(); }));
    dialog = nullptr;
    EXPECT_EQ(vltest::readFile(Options::getDefaultConfigFile().utf8_string()), file);
    // The dialog was showing player 42 when it closed, so a count of 0 proves that the choice was
    // dropped and no icon text was written.
    EXPECT_EQ(mine.scalar("SELECT count(*) FROM settings WHERE setting_name LIKE 'icon_desc_%' OR "
                          "setting_name='my_player_id'"),
              "0");

    // Opened for "Mine"; "Other" becomes active before Apply.
    dialog = WindowDialogSettings::open(main, "", "", "Mine");
    press(WindowDialogSettings::ID_PLAYER_SEARCH);
    dialog->dayStart()->SetSelection(5);
    dialog->filterPlayerList()->SetValue(false);
    // Switching while the dialog is open separates the two targets. The player id and the icon
    // texts go to "Mine", the database it was opened for; the day start and the player filter go
    // to "Other", the one active at Apply.
    ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase("Other", false));
    GeneralOptions::reloadSettings();
    press(WindowDialogSettings::ID_APPLY);
    dialog = nullptr;
    EXPECT_EQ(rows(mine), "my_player_id=42 day_start_offset= filter_player_list= icon_desc_1=Icon 1 "
                          "icon_desc_8=Icon 8 icon_desc_9= icon_desc_10= ");
    EXPECT_EQ(rows(other), "my_player_id= day_start_offset=5 filter_player_list=false icon_desc_1= "
                           "icon_desc_8= icon_desc_9= icon_desc_10= ");
}

TEST_F(SettingsTest, SearchOnADatabaseWithoutHandsOnlyWarns)
{
    VLTEST_REQUIRE_PG();
    // A stored player gives the name field a value, so the last check can tell an untouched field
    // from a cleared one.
    mine.exec("INSERT INTO settings VALUES ('my_player_id', '7')");
    databases();
    WindowMain* main = build();
    dialog = WindowDialogSettings::open(main, "", "", "Mine");
    const wxString shown = dialog->screenName()->GetValue();
    EXPECT_EQ(shown, "player 7 of Mine");
    // Drops whatever opening the dialog recorded, leaving the trace to show just what the search
    // does.
    services.trace.clear();
    press(WindowDialogSettings::ID_PLAYER_SEARCH);
    EXPECT_EQ(boxes.captions(), "Empty Database Warning|");
    EXPECT_EQ(boxes.boxes[0].message, "Before you can select your screen name, you must first import a hand "
                                      "history that you were dealt into.");
    EXPECT_EQ(services.trace, "") << "no player search";
    EXPECT_EQ(dialog->screenName()->GetValue(), shown);
}

TEST_F(SettingsTest, ScreenshotOfTheGeneralPage)
{
    WindowMain* main = build();
    main->Show(true);
    // With empty names and no call to databases(), this test needs no PostgreSQL server.
    dialog = WindowDialogSettings::open(main, "", "", "");
    dialog->Update();
    guitest::pumpUntil([] { return false; }, 300);
    EXPECT_EQ(dialog->GetScreenRect().GetSize(), wxSize(600, 400));
    EXPECT_EQ(std::vector<wxString>{}, guitest::cutTexts<ReportCtrl>(dialog));
    EXPECT_TRUE(guitest::windowShot(dialog, "settings-dialog"));
}

// The rating icons' descriptions are cached for icondesc: a text changed
// here is what it shows next.
TEST_F(SettingsTest, ChangedIconDescriptionIsWhatIconDescriptionsAnswerNext)
{
    VLTEST_REQUIRE_PG();
    databases();
    // This read has to come before Apply: with nothing cached yet, the later check would pass even
    // if Apply left old texts in the cache.
    ASSERT_EQ(AutoRateOptions::iconDescription(wxString("Mine"), 3), "Icon 3"); // now cached
    WindowMain* main = build();
    dialog = WindowDialogSettings::open(main, "Holdem", "Cash", "Mine");
    ASSERT_GE(dialog->iconDescriptions().getSize(), 3);
    // Index 2 is icon 3, the same one that is asked for by number above and below.
    dialog->iconDescriptions().access(2)->SetValue("Rock");
    press(WindowDialogSettings::ID_APPLY);
    EXPECT_EQ(AutoRateOptions::iconDescription(wxString("Mine"), 3), "Rock");
    // The answer above could come from the cache alone, so the row itself is checked too.
    EXPECT_EQ(mine.scalar("SELECT setting_value FROM settings WHERE setting_name='icon_desc_3'"), "Rock");
    ASSERT_TRUE(guitest::pumpUntil([&] { return WindowMain::get()->getDialogs().empty(); }));
    dialog = nullptr;
}
