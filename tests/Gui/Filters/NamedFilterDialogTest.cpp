// Named filters in the dialog: saving under a trimmed name, refusing bad
// names and an empty list, loading into a second dialog with the replace or
// add question, names kept per view key and database, and deleting one
// whole name.
#include "FilterDialogFixture.h"

namespace {

using namespace filtertest;

// Works the dialog through its own controls and then reads the settings it wrote. For the view key
// "holdem-cash" the names stand in "filters-list:holdem-cash", each followed by a tab, and the
// text of a filter in "filters-holdem-cash:" plus its name, so a save or a delete has two settings
// to keep in step.
class NamedFilterDialog : public FilterDialogFixture
{
protected:
    // Adds one entry made of a date type.
    static void addDate(HOWindowDialogFilters* dialog, const wxString& type)
    {
        dialog->choose(dialog->getDateType(), type);
        click(dialog, HOWindowDialogFilters::ID_ADD_SELECTED);
    }
    static void saveAs(HOWindowDialogFilters* dialog, const wxString& name)
    {
        dialog->getDescriptionBox()->SetValue(name);
        click(dialog, HOWindowDialogFilters::ID_FILTER_SAVE);
    }
    // Choosing a name loads it at once. When the list has entries a question comes up during this
    // call, so an answer has to be queued beforehand.
    static void pick(HOWindowDialogFilters* dialog, const wxString& name)
    {
        dialog->choose(dialog->getFiltersCombo(), name);
    }
    static std::vector<std::string> offered(HOWindowDialogFilters* dialog)
    {
        std::vector<std::string> out;
        for (unsigned i = 0; i < dialog->getFiltersCombo()->GetCount(); ++i)
            out.push_back(dialog->getFiltersCombo()->GetString(i).utf8_string());
        return out;
    }
};

TEST_F(NamedFilterDialog, SaveStoresTheListUnderTheTrimmedNameAndRefusesBadOnes)
{
    Filter filter("Holdem Cash");
    HOWindowDialogFilters* dialog = open(filter);

    saveAs(dialog, "   ");
    EXPECT_EQ(bells, 1) << "no name";
    saveAs(dialog, "Empty");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Filter Error");
    EXPECT_EQ(boxes.boxes[0].message, "Filter 'Empty' is invalid.");
    // A tab ends each name in the stored list, so a name that held one would read back as two.
    saveAs(dialog, "Tab\tName");
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].caption, "Filter Error");
    EXPECT_EQ(setting("filters-list:holdem-cash"), "") << "nothing stored";

    addDate(dialog, "Today");
    addDate(dialog, "Yesterday");
    saveAs(dialog, "  Recent <days>  ");
    ASSERT_EQ(boxes.boxes.size(), 3u);
    EXPECT_EQ(boxes.boxes[2].caption, "Filter Saved");
    EXPECT_EQ(boxes.boxes[2].message, "Filter 'Recent &lt;days&gt;' saved.") << "shown as typed, not as markup";
    EXPECT_EQ(setting("filters-list:holdem-cash"), "Recent <days>\t");
    Filter stored;
    // Reading the stored text back through Filter::load checks what it means rather than how it is
    // written.
    stored.load(wxString::FromUTF8(setting("filters-holdem-cash:Recent <days>")));
    EXPECT_EQ(stored.getFilterList(false), "Played Today AND Played Yesterday");
    EXPECT_EQ(offered(dialog), std::vector<std::string>{"Recent <days>"});
    EXPECT_EQ(dialog->getFiltersCombo()->GetValue(), "Recent <days>");

    // The same name again: one entry, the new filter.
    select(dialog, {1});
    click(dialog, HOWindowDialogFilters::ID_REMOVE);
    saveAs(dialog, "Recent <days>");
    EXPECT_EQ(setting("filters-list:holdem-cash"), "Recent <days>\t");
    // The same Filter object is loaded a second time: the expected text has "Today" once, so
    // load() replaces what was there.
    stored.load(wxString::FromUTF8(setting("filters-holdem-cash:Recent <days>")));
    EXPECT_EQ(stored.getFilterList(false), "Played Today");
}

TEST_F(NamedFilterDialog, ASavedFilterLoadsInAnotherDialogOfTheSameViewOnly)
{
    Filter filter("Holdem Cash");
    HOWindowDialogFilters* dialog = open(filter);
    addDate(dialog, "Today");
    saveAs(dialog, "Pots");
    // Emptied so that "Big Pots" holds "This Year" and not "Today" as well.
    dialog->getSelectedList()->Clear();
    addDate(dialog, "This Year");
    saveAs(dialog, "Big Pots");
    click(dialog, wxID_OK);
    // The condition never holds, so this simply runs events for 50 ms and lets the closed dialog
    // go away before the next one opens.
    pumpUntil([] { return false; }, 50);

    // Another view of the same game and another database see none of them.
    Filter other;
    HOWindowDialogFilters* tourney = open(other, "Holdem", "Tournament", "holdem-tourney");
    EXPECT_TRUE(offered(tourney).empty());
    tourney->Destroy();
    HOWindowDialogFilters* omaha = open(other, "Omaha", "Cash", "omaha-cash");
    EXPECT_TRUE(offered(omaha).empty());
    omaha->Destroy();
    // Declared in the test's own scope, so this database lasts through the switch back to m_name
    // below.
    vltest::PgTestDatabase second;
    ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(dbtest::addDatabase("Second", second.name()), true));
    HOWindowDialogFilters* elsewhere = open(other);
    EXPECT_TRUE(offered(elsewhere).empty());
    EXPECT_EQ(elsewhere->getDatabase(), "Second");
    elsewhere->Destroy();
    pumpUntil([] { return false; }, 50);
    ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(m_name, true));

    // A second dialog of the view: an empty list loads without a question.
    Filter again("Holdem Cash");
    dialog = open(again);
    EXPECT_EQ(offered(dialog), (std::vector<std::string>{"Pots", "Big Pots"}));
    // The two saves above left their boxes in the recorder; the checks that follow count from
    // zero.
    boxes.reset();
    pick(dialog, "Pots");
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(entries(dialog), std::vector<std::string>{"Played Today"});
    EXPECT_EQ(dialog->getDescriptionBox()->GetValue(), "Pots");

    // With entries: "Add" keeps them in front, "Replace" clears them.
    boxes.answerNext(wxNO);
    pick(dialog, "Big Pots");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Replace Current?");
    EXPECT_EQ(entries(dialog), (std::vector<std::string>{"Played Today", "Played This Year"}));
    boxes.answerNext(wxYES);
    pick(dialog, "Pots");
    EXPECT_EQ(entries(dialog), std::vector<std::string>{"Played Today"});

    // A name whose filter is gone: the bell, nothing changes.
    m_db->exec("DELETE FROM settings WHERE setting_name = 'filters-holdem-cash:Big Pots'");
    // Done after each direct change to the settings table, before the dialog looks the setting up
    // again.
    ConnectionManager::inst()->setActiveDatabase(m_name, true);
    pick(dialog, "Big Pots");
    EXPECT_EQ(bells, 1);
    EXPECT_EQ(entries(dialog), std::vector<std::string>{"Played Today"});

    // A damaged stored text: a box before any question, the list kept.
    for (const char* damaged : {"garbage", "BEG\tSEC:Holdem Cash\tTYP:0\tEND\t"}) {
        m_db->exec(wxString::Format("UPDATE settings SET setting_value = '%s' WHERE setting_name = "
                                    "'filters-holdem-cash:Pots'",
                                    damaged)
                       .utf8_string());
        ConnectionManager::inst()->setActiveDatabase(m_name, true);
        boxes.reset();
        pick(dialog, "Pots");
        ASSERT_EQ(boxes.boxes.size(), 1u) << damaged;
        EXPECT_EQ(boxes.boxes[0].caption, "Unable to Load Filter");
        EXPECT_EQ(entries(dialog), std::vector<std::string>{"Played Today"}) << damaged;
    }

    // Loaded, changed and saved: the loaded name is overwritten.
    addDate(dialog, "Yesterday");
    click(dialog, HOWindowDialogFilters::ID_FILTER_SAVE);
    Filter stored;
    stored.load(wxString::FromUTF8(setting("filters-holdem-cash:Pots")));
    EXPECT_EQ(stored.getFilterList(false), "Played Today AND Played Yesterday");
}

// A filter loaded by a long name: the dialog shows the name and the filter
// whole.
TEST_F(NamedFilterDialog, ALoadedFilterReadsWhole)
{
    Filter filter("Holdem Cash");
    HOWindowDialogFilters* dialog = open(filter);
    addDate(dialog, "This Month");
    saveAs(dialog, "Late sessions at the deep-stacked tables");
    click(dialog, wxID_OK);
    pumpUntil([] { return false; }, 50);
    Filter again("Holdem Cash");
    dialog = open(again);
    pick(dialog, "Late sessions at the deep-stacked tables");
    EXPECT_EQ(entries(dialog), std::vector<std::string>{"Played This Month"});
    // Time for the dialog to draw before its picture is taken.
    pumpUntil([] { return false; }, 200);
    shot(dialog, "filters-named");
}

TEST_F(NamedFilterDialog, DeleteTakesOutTheChosenNameAlone)
{
    Filter filter("Holdem Cash");
    HOWindowDialogFilters* dialog = open(filter);
    addDate(dialog, "Today");
    // One list under two names, so the delete has a second filter of equal content that must
    // survive.
    saveAs(dialog, "Pots");
    saveAs(dialog, "Big Pots");
    boxes.reset();

    dialog->getFiltersCombo()->SetSelection(wxNOT_FOUND);
    click(dialog, HOWindowDialogFilters::ID_FILTER_DELETE);
    EXPECT_EQ(bells, 1) << "nothing chosen";
    pick(dialog, "Pots");
    click(dialog, HOWindowDialogFilters::ID_FILTER_DELETE);
    ASSERT_FALSE(boxes.boxes.empty());
    // The list has entries, so picking "Pots" already asked the replace question; the delete's own
    // box is therefore looked for at the end.
    EXPECT_EQ(boxes.boxes.back().caption, "Filter Deleted");
    EXPECT_EQ(boxes.boxes.back().message, "Filter 'Pots' deleted.");
    EXPECT_EQ(setting("filters-list:holdem-cash"), "Big Pots\t");
    EXPECT_EQ(setting("filters-holdem-cash:Pots"), "");
    EXPECT_NE(setting("filters-holdem-cash:Big Pots"), "");
    EXPECT_EQ(offered(dialog), std::vector<std::string>{"Big Pots"});
    EXPECT_EQ(dialog->getDescriptionBox()->GetValue(), "");
}

} // namespace
