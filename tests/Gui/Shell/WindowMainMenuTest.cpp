// The main window's menu bar: what it holds, the options it toggles and the
// tools its commands open.
#include "MainFixture.h"
#include "PgSupport.h"

#include "Database/DatabaseOptions.h"

#include <string>
#include <vector>

#include <wx/menu.h>

namespace {

// Builds the real main window, reads its menu bar as the user would see it, and sends menu
// commands whose effects are caught by the fixture. Tools that a command would open leave their
// name in services.trace, and message boxes land in boxes, so a test clears both and then compares
// exact text. The two helpers serve the label checks: menu() finds a menu by its title and
// labels() flattens it into one string. Settings that the menu reads while it is built have to be
// written before build().
class WindowMainMenu : public MainFixture
{
protected:
    // Every entry ends in "|", the last one too, and a separator reads "---". Labels keep their
    // "&" marks, so a wrong shortcut letter or a changed order fails the comparison as well as a
    // wrong word.
    static std::string labels(wxMenu* menu)
    {
        std::string out;
        for (wxMenuItem* item : menu->GetMenuItems())
            out += (item->IsSeparator() ? std::string("---") : item->GetItemLabel().utf8_string()) + "|";
        return out;
    }
    // FindMenu() ignores the "&" marks, so "Help" finds the menu titled "&Help".
    static wxMenu* menu(WindowMain* main, const char* title)
    {
        wxMenuBar* bar = main->GetMenuBar();
        return bar->GetMenu(bar->FindMenu(title));
    }
};

} // namespace

TEST_F(WindowMainMenu, MenusInOrderAndTheHelpMenuFollowsLoggingWhenBuilt)
{
    struct Case
    {
        bool logging;
        std::string help;
    } cases[] = {
        {false, "Guides && &Documentation|User &Forums|Contact &Support|&About|"},
        {true, "Guides && &Documentation|User &Forums|Contact &Support|&About|---|Dump &Diagnostic Info to Log|"},
    };
    for (const Case& c : cases) {
        // Written before build(), because the Help menu decides on its diagnostic item while the
        // window is being made: with false it ends at "&About|", with true a separator and the log
        // item follow.
        Options::setBoolean("General", "Logging", c.logging);
        WindowMain* main = build();
        wxMenuBar* bar = main->GetMenuBar();
        ASSERT_NE(bar, nullptr);
        std::string titles;
        for (size_t i = 0; i < bar->GetMenuCount(); ++i)
            titles += bar->GetMenuLabel(i).utf8_string() + "|";
        EXPECT_EQ(titles, "&File|&Database|&Tournaments|&Configure|&Help|");
        EXPECT_EQ(labels(menu(main, "Help")), c.help) << c.logging;
        // The toolkit's Quit item ends the File menu.
        wxMenu* file = menu(main, "File");
        EXPECT_EQ(file->FindItemByPosition(file->GetMenuItemCount() - 1)->GetId(), wxID_EXIT);
        EXPECT_EQ(bar->FindItem(WindowMain::ID_OPTIONS_LOGGING)->IsChecked(), c.logging);
        // Destroy() on a frame only schedules the deletion. The Yield() carries it out, so that
        // the next case builds its window with the old one gone.
        main->Destroy();
        wxTheApp->Yield(true);
    }
}

TEST_F(WindowMainMenu, DatabaseSubmenuHasOneRadioItemPerDatabaseNamedAsWritten)
{
    VLTEST_REQUIRE_PG();
    // None configured.
    WindowMain* main = build();
    wxMenu* databases = main->getMenuDatabases();
    ASSERT_EQ(databases->GetMenuItemCount(), 1u);
    // With no database configured the submenu is not left empty: it holds one disabled placeholder
    // with an ID of its own.
    wxMenuItem* none = databases->FindItemByPosition(0);
    EXPECT_EQ(none->GetId(), WindowMain::ID_DBASE_NONE);
    EXPECT_EQ(none->GetItemLabel(), "No Databases Available");
    EXPECT_FALSE(none->IsEnabled());

    // One, then two: names with "&", quotes and braces show as written and
    // the active one carries the mark.
    vltest::PgTestDatabase first, second;
    // The label comes back as "Cash && ..." because a single "&" would mark a shortcut letter. The
    // menu has to double it for the name to show as written.
    dbtest::addDatabase("Cash & \"Tourneys\"", first.name());
    main->initMenuDBase();
    EXPECT_EQ(labels(databases), "Cash && \"Tourneys\"|");
    dbtest::addDatabase("{Omaha} 'PLO'", second.name());
    // Made active before the menu is filled again, since initMenuDBase() is what puts the mark on
    // the active entry. The same wxMenu is refilled, so the pointer taken above stays usable.
    ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase("{Omaha} 'PLO'", false));
    main->initMenuDBase();
    ASSERT_EQ(databases->GetMenuItemCount(), 2u);
    EXPECT_EQ(labels(databases), "Cash && \"Tourneys\"|{Omaha} 'PLO'|");
    // The item's ID gives the index of its database: ID_DATABASE_FIRST + 1 is entry 1, here
    // "{Omaha} 'PLO'", the active one. GetItemLabelText() undoes the doubled "&", so it can be
    // compared with the stored name directly.
    for (int i = 0; i < 2; ++i) {
        wxMenuItem* item = databases->FindItemByPosition(i);
        EXPECT_EQ(item->GetId(), WindowMain::ID_DATABASE_FIRST + i);
        EXPECT_EQ(item->GetKind(), wxITEM_RADIO);
        EXPECT_EQ(item->GetItemLabelText(), DatabaseOptions::name(i));
        EXPECT_EQ(item->IsChecked(), i == 1);
    }
}

TEST_F(WindowMainMenu, OptionTogglesFlipTheirSettingAndSayARestartIsNeeded)
{
    WindowMain* main = build();
    struct Case
    {
        int id;
        // Reads the stored setting afresh on each call, so the loop sees what the command wrote
        // and not what the menu item displays.
        std::function<bool()> setting;
        const char* notice; // nullptr: no notice
    } cases[] = {
        {WindowMain::ID_OPTIONS_TABS_OMAHA, [] { return ApplicationOptions::showTab("Main", "Omaha"); },
         "Please restart Vantrel in order to see your changes."},
        {WindowMain::ID_OPTIONS_TABS_HOLDEM, [] { return ApplicationOptions::showTab("Main", "Texas Holdem"); },
         "Please restart Vantrel in order to see your changes."},
        {WindowMain::ID_OPTIONS_TABS_SELECTION, [] { return ApplicationOptions::showTab("Main", "Seatwise"); },
         "Please restart Vantrel in order to see your changes."},
        {WindowMain::ID_OPTIONS_LOGGING, [] { return Options::getBoolean("General", "Logging", false); }, nullptr},
        {WindowMain::ID_OPTIONS_SHOW_CACHE_STATUS,
         [] { return Options::getBoolean("General", "ShowCacheStatus", true); }, nullptr},
        {WindowMain::ID_OPTIONS_MINIMIZE_TO_TRAY,
         [] { return Options::getBoolean("General", "MinimizeToTray", false); }, nullptr},
    };
    for (const Case& c : cases) {
        // The starting value is read and not assumed, as the defaults differ: ShowCacheStatus
        // falls back to true, MinimizeToTray to false.
        const bool before = c.setting();
        // Two rounds per option: the first must turn the setting over, the second must bring it
        // back. This also leaves every setting as it was for the next case.
        for (int round = 1; round <= 2; ++round) {
            boxes.boxes.clear();
            command(main, c.id);
            const bool now = c.setting();
            EXPECT_EQ(now, round == 1 ? !before : before) << c.id << " round " << round;
            // A null notice only skips this check. Logging does raise a box, but its text depends
            // on the direction, so it is tested on its own after the loop.
            if (c.notice) {
                ASSERT_EQ(boxes.boxes.size(), 1u) << c.id;
                EXPECT_EQ(boxes.boxes[0].caption, "Restart Required");
                EXPECT_EQ(boxes.boxes[0].message, c.notice);
            }
        }
    }
    // Logging says when it takes effect: on is "begin.", off is "end.".
    Options::setBoolean("General", "Logging", false);
    // The loop has left boxes behind. They are dropped so that entries 0 and 1 belong to the two
    // commands that follow: off to on, then on to off.
    boxes.boxes.clear();
    command(main, WindowMain::ID_OPTIONS_LOGGING);
    command(main, WindowMain::ID_OPTIONS_LOGGING);
    ASSERT_EQ(boxes.captions(), "Restart Required|Restart Required|");
    EXPECT_EQ(boxes.boxes[0].message, "You must restart Vantrel for logging to begin.");
    EXPECT_EQ(boxes.boxes[1].message, "You must restart Vantrel for logging to end.");
    EXPECT_EQ(boxes.boxes[0].style, wxOK | wxICON_INFORMATION);
    EXPECT_FALSE(boxes.boxes[0].optOut);
    // The cache status toggle shows no box; its item follows the setting.
    EXPECT_EQ(main->GetMenuBar()->FindItem(WindowMain::ID_OPTIONS_SHOW_CACHE_STATUS)->IsChecked(),
              ApplicationOptions::getShowCacheStatus());
}

TEST_F(WindowMainMenu, CommandsOpenTheirToolsWithTheActiveDatabase)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db;
    // The configured name "Main DB" and not the server's name for the database is what the
    // currency and autorate traces must end in.
    dbtest::addDatabase("Main DB", db.name());
    ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase("Main DB", false));
    // The three help commands build their addresses from this host. Each adds its own scheme and
    // path, which the last traces in the table spell out.
    Options::setString("General", "WebSite", "help.vantrel.test");
    WindowMain* main = build();
    struct Case
    {
        int id;
        // The expected call, then its arguments parted by colons. "main" stands for the main
        // window as the parent, so a tool opened under another window would not match.
        const char* trace;
    } cases[] = {
        {WindowMain::ID_FILE_SETUP_WIZARD, "wizard|"},
        {WindowMain::ID_FILE_BACKUP, "backup:main|"},
        {WindowMain::ID_FILE_RESTORE, "restore:main|"},
        {WindowMain::ID_DBASE_MAINTAIN, "manager|"},
        {WindowMain::ID_DBASE_HOUSEKEEP, "housekeep:main|"},
        {WindowMain::ID_TOURNEY_RESULTS_HOLDEM, "results:Holdem|"},
        {WindowMain::ID_TOURNEY_RESULTS_OMAHA, "results:Omaha|"},
        {WindowMain::ID_CUSTOMIZE_STATS, "stats:main|"},
        {WindowMain::ID_CUSTOMIZE_FILTERS, "filters:main|"},
        {WindowMain::ID_CUSTOMIZE_CURRENCY, "currency:main:Main DB|"},
        {WindowMain::ID_CONFIGURE_AUTORATE, "autorate:main:Holdem:Main DB|"},
        {WindowMain::ID_CONFIGURE_HUD, "hud:|"},
        {WindowMain::ID_HELP_DIAGNOSTIC, "diagnostics|"},
        {WindowMain::ID_HELP_DOCUMENTATION, "browser:http://help.vantrel.test/products/VL3/docs/|"},
        {WindowMain::ID_HELP_USER_FORUMS, "browser:http://help.vantrel.test/forums/|"},
        {WindowMain::ID_HELP_CONTACT_SUPPORT, "browser:https://help.vantrel.test/support/?cat_id=3|"},
    };
    for (const Case& c : cases) {
        // Emptied for each command, so the comparison also catches a tool that opens twice or a
        // second tool opening with it.
        services.trace.clear();
        command(main, c.id);
        EXPECT_EQ(services.trace, c.trace) << c.id;
    }
    // Checked once after the whole table: none of the commands may have raised a message box.
    EXPECT_EQ(boxes.captions(), "");
}

TEST_F(WindowMainMenu, TheConfigureMenuOffersTheFilterEditorAfterTheStatisticEditor)
{
    WindowMain* main = build();
    wxMenuBar* bar = main->GetMenuBar();
    wxMenu* configure = bar->GetMenu(size_t(bar->FindMenu("Configure")));
    ASSERT_NE(configure, nullptr);
    const wxMenuItemList& items = configure->GetMenuItems();
    // Hides the fixture's labels() inside this test; here the labels are kept apart so that they
    // can be checked by position.
    std::vector<wxString> labels;
    for (wxMenuItem* item : items)
        labels.push_back(item->GetItemLabel());
    // Stops the test before labels[1] and items[1] are read from a menu that is too short.
    ASSERT_GE(labels.size(), 2u);
    EXPECT_EQ(labels[0], "Configure &Stats");
    EXPECT_EQ(labels[1], "Configure &Filters");
    services.trace.clear();
    // The ID is taken from the item that carries the label, which proves that this very entry, and
    // not just some command of the menu, opens the filter editor.
    command(main, items[1]->GetId());
    EXPECT_EQ(services.trace, "filters:main|");
}

TEST_F(WindowMainMenu, ConversionAsksThePickerThenTheUserAndStartsOnTheImportTab)
{
    WindowMain* main = build();
    struct Case
    {
        // The cases walk through the three gates in order. Cancelling the picker or picking an
        // empty name ends before any question, answering No ends after it, and only the last case
        // reaches "convert:old:postgres|".
        int picker;
        const char* picked;
        int answer;
        const char* trace;
        const char* captions;
    } cases[] = {
        {wxCANCEL, "old", wxYES, "picker:main:2|", ""},
        {wxOK, "", wxYES, "picker:main:2|", ""},
        {wxOK, "old", wxNO, "picker:main:2|", "Conversion Notice|"},
        {wxOK, "old", wxYES, "picker:main:2|convert:old:postgres|", "Conversion Notice|"},
    };
    for (const Case& c : cases) {
        services.trace.clear();
        boxes.boxes.clear();
        services.pickerResult = c.picker;
        services.pickedDatabase = c.picked;
        // Queued before the command, because the box is answered while the command is still
        // running.
        boxes.answers = {c.answer};
        command(main, WindowMain::ID_DBASE_CONVERT_VL2);
        EXPECT_EQ(services.trace, c.trace);
        EXPECT_EQ(boxes.captions(), c.captions);
        // The first two cases never ask, so their answer is still waiting. It is removed so that
        // no later box can take it.
        boxes.answers.clear();
    }
}

TEST_F(WindowMainMenu, ExitCommandClosesTheFrameThroughItsNormalClose)
{
    WindowMain* main = build();
    main->Show(true);
    command(main, wxID_EXIT);
    // The frame is deleted some time after the command returns, so the test pumps events until the
    // window no longer reports itself. The main pointer must not be used from here on.
    EXPECT_TRUE(guitest::pumpUntil([] { return WindowMain::get() == nullptr; }));
}
