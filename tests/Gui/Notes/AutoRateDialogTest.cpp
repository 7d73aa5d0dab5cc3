// The auto-rate dialog on the imported PokerStars hands: opened through the
// main window's service, criteria stored by "&Close" and Escape and not by
// the close box, limits stored by game and id, the game switch, the rule
// editor and priority renumbering, rule files through real files, and the
// rating page with its worker (results, "&Stop" mid-run and while the
// worker waits for its error box, close refused while rating).
#include "NotesFixture.h"
#include "GuiFakes.h"

#include "Gui/Controls/FlatNotebook.h"
#include "Gui/Notes/WindowDialogAutoRate.h"
#include "Gui/Shell/ShellServices.h"
#include "Gui/Shell/WindowBase.h"
#include "Gui/Shell/WindowMain.h"
#include "Foundation/NumberUtil.h"
#include "Notes/AutoRate.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Controls/ReportCtrlWindows.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

namespace {

using notestest::OnModal;
using notestest::pressEscape;
using guitest::pumpUntil;

// Fixture that clears the stored auto-rate settings and the players' icons both before and after a
// test. The tests write to the imported database, so without this one test's rules, priorities or
// icons would show up in the next.
class AutoRateDialog : public notestest::NotesWindows
{
protected:
    void SetUp() override
    {
        NotesWindows::SetUp();
        // A fatal failure or a skip in the base set-up returns here like a normal call, so it has
        // to be asked for before the database is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        reset();
    }
    void TearDown() override
    {
        // After a skipped set-up there may be no connection to clean up with.
        if (m_db)
            reset();
        NotesWindows::TearDown();
    }
    // Removes the settings rows and sets both icons of all players back to 0. Deleting the rows
    // alone would leave the old descriptions in the cache, so "Icon 2" to "Icon 15" are written
    // through AutoRateOptions afterwards.
    void reset()
    {
        m_db->exec("DELETE FROM settings WHERE setting_name LIKE 'ar_%' OR setting_name LIKE 'icon_desc_%';"
                   "UPDATE player SET val_icon=0, val_icon_omaha=0;");
        // Descriptions are cached per database: start from the table.
        for (int n = 2; n <= 15; ++n)
            AutoRateOptions::iconDescription(db(), n, wxString::Format("Icon %d", n));
    }
    static wxString db() { return vltest::ImportedStarsHands::name(); }
    // Makes an SQL literal by doubling each single quote. The search goes on two characters later,
    // past the pair just made, or it would find the same quote again without end: O'Neil has its
    // quote at 1, becomes O''Neil, and the search continues at 3.
    static std::string quoted(std::string text)
    {
        for (size_t at = text.find('\''); at != std::string::npos; at = text.find('\'', at + 2))
            text.insert(at, 1, '\'');
        return "'" + text + "'";
    }

    // Opens the dialog without a parent and on Hold'em. It lives on the heap because wxWidgets
    // deletes top-level windows itself; a test ends it with Destroy(), Close(), Escape or the
    // close button and must not delete it.
    WindowDialogAutoRate* make()
    {
        auto* d = new WindowDialogAutoRate(nullptr, "Holdem", db());
        d->Show();
        return d;
    }
    // Setting a choice from code sends no event, so the one a user's pick would send is built by
    // hand; without it the dialog would not react. The assertion leaves this helper only, and the
    // calling test goes on.
    static void choose(WindowDialogAutoRate* d, wxChoice* choice, const wxString& text)
    {
        ASSERT_TRUE(choice->SetStringSelection(text)) << text.utf8_string();
        wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
        event.SetEventObject(choice);
        event.SetString(text);
        d->GetEventHandler()->ProcessEvent(event);
    }
    static wxChoice* choiceOf(WindowDialogAutoRate* d, int id) { return static_cast<wxChoice*>(d->FindWindow(id)); }
    // The rule grid as "statistic operator value|".
    static std::string rules(WindowDialogAutoRate* d)
    {
        std::string out;
        ReportCtrl* grid = d->getRuleList();
        for (int i = 0; i < grid->getRowCount(); ++i)
            out += (grid->getDataIndex(i, 0) + " " + grid->getDataIndex(i, 1) + " " + grid->getDataIndex(i, 2) + "|")
                       .utf8_string();
        return out;
    }
    // The icon grid as "icon:priority|" in its shown order.
    static std::string priorities(WindowDialogAutoRate* d)
    {
        std::string out;
        ReportCtrl* grid = d->getIconList();
        // The sort value of column 0 is the bare icon number, and column 2 holds the priority, so
        // icon 6 at priority 2 gives "6:2|".
        for (int i = 0; i < grid->getRowCount(); ++i)
            out += (grid->getSortDataIndex(i, 0) + ":" + grid->getDataIndex(i, 2) + "|").utf8_string();
        return out;
    }
    // The grid is sorted by priority, so an icon's row moves when priorities change and has to be
    // looked up each time. Gives -1 when no row has the icon.
    static int rowOf(WindowDialogAutoRate* d, int icon)
    {
        ReportCtrl* grid = d->getIconList();
        for (int i = 0; i < grid->getRowCount(); ++i)
            if (grid->getSortDataIndex(i, 0) == wxString::Format("%d", icon))
                return i;
        return -1;
    }
    // Makes the icon's row the active one, which brings its rules into the rule grid and the
    // editor.
    static void showIcon(WindowDialogAutoRate* d, int icon)
    {
        d->getIconList()->setActiveRow(rowOf(d, icon), true, false, true);
    }
    // Fills the rule editor and clicks a rule button.
    void editRule(WindowDialogAutoRate* d, const wxString& stat, const wxString& oper, const wxString& value,
                  const wxString& value2, int button = WindowDialogAutoRate::ID_RULE_SAV)
    {
        // An empty name leaves the statistic as it is, which the delete cases use.
        if (!stat.empty())
            d->getStatChoice()->SetSelection(statIndex(d, stat));
        // The operator goes through choose() so that the dialog handles the change, while the
        // value boxes are filled with ChangeValue, which sends no text event. The button click at
        // the end is what makes the dialog read them.
        choose(d, choiceOf(d, WindowDialogAutoRate::ID_OPER), oper);
        d->getValue()->ChangeValue(value);
        d->getValue2()->ChangeValue(value2);
        click(d, button);
    }
    // The choice entry that stores the statistic name.
    static int statIndex(WindowDialogAutoRate* d, const wxString& stat)
    {
        // The choice shows a statistic by its description, by its title when that is empty, and by
        // its own name when both are. This follows the same order, so that tests can use the
        // stored name.
        const wxString desc = StatManager::inst()->getStatDesc("Holdem Cash Player Statistics", stat);
        const wxString title = StatManager::inst()->getStatTitle("Holdem Cash Player Statistics", stat);
        const int at = d->getStatChoice()->FindString(!desc.empty() ? desc : !title.empty() ? title : stat);
        EXPECT_NE(wxNOT_FOUND, at) << stat.utf8_string();
        return at;
    }
    // Loads the saved set afresh from the database and turns it into export text, so edits that
    // are still held by the dialog do not appear. Tests search it for pieces such as
    // "VP$IP",">","45".
    static std::string storedRules(const wxString& game)
    {
        Array<AutoRate::icon_info> icons;
        AutoRate::inst()->load(db(), icons, game);
        wxString text;
        AutoRate::inst()->exportRules(icons, text);
        return text.utf8_string();
    }
    // Counts players who are no alias of another and have a Hold'em session, the number of rows a
    // complete Hold'em run has to produce.
    int holdemPlayers()
    {
        return std::stoi(scalar("SELECT count(*) FROM player WHERE id_player_alias=0 AND id_player IN (SELECT "
                                "id_player FROM holdem_table_session_summary)"));
    }
    int omahaPlayers()
    {
        return std::stoi(scalar("SELECT count(*) FROM player WHERE id_player_alias=0 AND id_player IN (SELECT "
                                "id_player FROM omaha_table_session_summary)"));
    }
    // Saves the shipped rules for both games without opening the dialog. The minimum of one hand
    // keeps players with few imported hands in the rating.
    void storeDefaults()
    {
        for (const char* game : {"Holdem", "Omaha"}) {
            Array<AutoRate::icon_info> icons;
            AutoRate::inst()->importRules(icons, AutoRate::defaultRules());
            AutoRate::inst()->save(db(), icons, game);
        }
        AutoRateOptions::minHands(db(), 1);
    }
};

TEST_F(AutoRateDialog, TheServiceOpensItModalOnHoldemForTheDatabase)
{
    bool seen = false;
    // Runs while the service call below is inside the modal dialog. It has to close the dialog
    // itself, or the call would not return, and it sets the flag because its checks would go
    // unnoticed if no dialog came up.
    OnModal<WindowDialogAutoRate> check([&](WindowDialogAutoRate* d) {
        seen = true;
        EXPECT_EQ("Auto Rate - Database: " + db(), d->GetTitle());
        EXPECT_EQ("Holdem", d->getGame()) << "the game argument is not used";
        EXPECT_EQ("Criteria", d->getNotebook()->GetPageText(d->getNotebook()->GetSelection()));
        EXPECT_EQ(14, d->getIconList()->getRowCount()) << "icons 2 to 15 are shipped";
        pressEscape(d);
    });
    ShellServices().windowDialogAutoRateOpen(nullptr, "Omaha", db());
    EXPECT_TRUE(seen);
}

TEST_F(AutoRateDialog, EscapeStoresTheCriteriaAndTheCloseBoxDoesNot)
{
    WindowDialogAutoRate* d = make();
    // The test ticks the last limit, so there has to be one; with an empty list the index below
    // would be -1.
    ASSERT_GE(d->getLimitList()->GetCount(), 1u);
    EXPECT_FALSE(d->getSinceDate()->IsEnabled());
    EXPECT_FALSE(d->getPlayersMax()->IsEnabled());
    d->getDontRateMe()->SetValue(true);
    d->getMinHands()->ChangeValue("25");
    d->getUseSince()->SetValue(true);
    // SetValue on a radio button sends no event either, so it is sent by hand to let the dialog
    // enable the date.
    wxCommandEvent radio(wxEVT_RADIOBUTTON, d->getUseSince()->GetId());
    d->GetEventHandler()->ProcessEvent(radio);
    EXPECT_TRUE(d->getSinceDate()->IsEnabled());
    const wxDateTime since(14, wxDateTime::Mar, 2011);
    d->getSinceDate()->SetValue(since);
    // "Between" is the choice that needs a second number, so it enables the maximum.
    choose(d, d->getPlayersWhich(), "Between");
    EXPECT_TRUE(d->getPlayersMax()->IsEnabled());
    d->getPlayersMin()->SetStringSelection("3");
    d->getPlayersMax()->SetStringSelection("6");
    d->getAutoImport()->SetValue(true);
    d->getManualImport()->SetValue(true);
    const int last = static_cast<int>(d->getLimitList()->GetCount()) - 1;
    d->getLimitList()->Check(last, true);
    pressEscape(d);
    // Gives the closing dialog 50 ms of event loop, so that pending events and its deletion are
    // done before the settings are read.
    pumpUntil([] { return false; }, 50);

    EXPECT_TRUE(AutoRateOptions::dontRateMe(db()));
    EXPECT_EQ(25, AutoRateOptions::minHands(db()));
    EXPECT_TRUE(AutoRateOptions::handsUseSince(db()));
    EXPECT_FALSE(AutoRateOptions::handsUseAll(db()));
    // Compared as ISO dates, so the time of day plays no part.
    EXPECT_EQ(since.FormatISODate(), AutoRateOptions::handsUseSinceDate(db()).FormatISODate());
    EXPECT_EQ(AutoRate::pat_between, AutoRateOptions::playersAtTableWhich(db()));
    EXPECT_EQ(3, AutoRateOptions::playersAtTableMin(db()));
    EXPECT_EQ(6, AutoRateOptions::playersAtTableMax(db()));
    EXPECT_TRUE(AutoRateOptions::autoRateAutoImport(db()));
    EXPECT_TRUE(AutoRateOptions::autoRateManualImport(db()));
    const Array<AutoRateEditing::limit_item> items = AutoRateEditing::limitItems();
    // A row of the limit list has the same index as its entry in limitItems(), which tells the
    // game and the id. The id must be stored under that game, and the other game's list must stay
    // empty.
    const AutoRateEditing::limit_item& item = items.access(last);
    const Array<int> stored = AutoRateOptions::limits(db(), item.omaha ? "Omaha" : "Holdem");
    ASSERT_EQ(1, stored.getSize());
    EXPECT_EQ(item.id, stored.access(0));
    EXPECT_EQ(0, AutoRateOptions::limits(db(), item.omaha ? "Holdem" : "Omaha").getSize());

    // A new dialog shows what was stored; the close box drops new edits.
    d = make();
    EXPECT_TRUE(d->getDontRateMe()->GetValue());
    EXPECT_EQ("25", d->getMinHands()->GetValue());
    EXPECT_TRUE(d->getSinceDate()->IsEnabled());
    EXPECT_EQ("Between", d->getPlayersWhich()->GetStringSelection());
    EXPECT_EQ("6", d->getPlayersMax()->GetStringSelection());
    EXPECT_TRUE(d->getLimitList()->IsChecked(last));
    d->getMinHands()->ChangeValue("abc");
    d->getDontRateMe()->SetValue(false);
    // Close() takes the way of the close box. Both edits above are dropped, so the 25 and the tick
    // stored by Escape are still there.
    d->Close();
    pumpUntil([] { return false; }, 50);
    EXPECT_EQ(25, AutoRateOptions::minHands(db()));
    EXPECT_TRUE(AutoRateOptions::dontRateMe(db()));

    // A box that holds no number stores 0.
    d = make();
    d->getMinHands()->ChangeValue("abc");
    click(d, WindowDialogAutoRate::ID_CLOSE);
    // This time the dialog is left with its own close button, which does store.
    EXPECT_EQ(0, AutoRateOptions::minHands(db()));
}

TEST_F(AutoRateDialog, SwitchingGamesStoresWhatWasEditedAndShowsTheOtherSet)
{
    storeDefaults();
    WindowDialogAutoRate* d = make();
    d->getMinHands()->ChangeValue("40");
    showIcon(d, 11);
    // No rule is selected, so saving adds one; icon 11 had none in the shipped set, which is why
    // the grid then shows just this rule.
    editRule(d, "VP$IP", ">", "45", "");
    EXPECT_EQ("VP$IP > 45|", rules(d));
    // Kept to show at the end that switching to Omaha and back has not altered its rules.
    const std::string omahaBefore = storedRules("Omaha");

    choose(d, choiceOf(d, WindowDialogAutoRate::ID_GAME), "Omaha");
    EXPECT_EQ("Omaha", d->getGame());
    EXPECT_EQ(40, AutoRateOptions::minHands(db())) << "the criteria are saved before the switch";
    EXPECT_EQ("40", d->getMinHands()->GetValue());
    // The switch also saves the rules of the game being left, without the dialog being closed.
    EXPECT_NE(std::string::npos, storedRules("Holdem").find("VP$IP\",\">\",\"45\""));
    showIcon(d, 11);
    EXPECT_EQ("", rules(d)) << "Omaha's icon 11 has no rules";

    choose(d, choiceOf(d, WindowDialogAutoRate::ID_GAME), "Holdem");
    showIcon(d, 11);
    // Read back after the switch, so the rule has made the round trip through the database.
    EXPECT_EQ("VP$IP > 45|", rules(d));
    EXPECT_EQ(omahaBefore, storedRules("Omaha"));
    d->Destroy();
}

TEST_F(AutoRateDialog, TheRuleEditorSavesReplacesDeletesAndRefusesAsATable)
{
    WindowDialogAutoRate* d = make();
    showIcon(d, 3);
    ASSERT_EQ("", rules(d));
    // One click in the rule editor: what is typed, which rule is selected, which button is
    // pressed, and the bell and the whole rule grid expected afterwards.
    struct Case
    {
        const char* what;
        const char* stat;
        const char* oper;
        const char* value;
        const char* value2;
        int selectRow; // -1: a new rule
        int button;
        bool bell;
        const char* shown;
    };
    const int sav = WindowDialogAutoRate::ID_RULE_SAV, add = WindowDialogAutoRate::ID_RULE_ADD,
              del = WindowDialogAutoRate::ID_RULE_DEL;
    // The cases run in this order on one dialog, and each starts from the rules the one before it
    // left. A case put in between or taken out changes the expected grid of those after it.
    const Case cases[] = {
        {"no value", "VP$IP", ">=", "", "", -1, sav, true, ""},
        {"between without its second value", "VP$IP", "between", "20", "", -1, sav, true, ""},
        {"a comma in the value", "VP$IP", ">=", "2,5", "", -1, sav, true, ""},
        {"a double quote in the value", "VP$IP", "between", "2", "5\"", -1, sav, true, ""},
        {"a new rule", "VP$IP", ">=", "30", "", -1, sav, false, "VP$IP >= 30|"},
        {"between shows both values", "PFR", "between", "20", "30", -1, add, false,
         "VP$IP >= 30|PFR between 20 and 30|"},
        {"save on a selected rule replaces it", "PFR", "<", "5", "", 0, sav, false, "PFR < 5|PFR between 20 and 30|"},
        {"add on a selected rule adds a new one", "VP$IP", "<=", "9", "", 0, add, false,
         "PFR < 5|PFR between 20 and 30|VP$IP <= 9|"},
        {"delete with no rule selected deletes nothing", "", ">=", "7", "", -1, del, false,
         "PFR < 5|PFR between 20 and 30|VP$IP <= 9|"},
        {"delete the selected rule", "", ">=", "", "", 1, del, false, "PFR < 5|VP$IP <= 9|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With -1 nothing is selected here, so such a case relies on the one before it having left
        // no rule selected. The add on row 0 does so, and the delete that follows it finds nothing
        // to remove.
        if (c.selectRow >= 0)
            d->getRuleList()->setActiveRow(c.selectRow, true, false, true);
        // The bell counter runs on over the whole test, so each case looks at the difference.
        const int bells = m_bells;
        editRule(d, c.stat, c.oper, c.value, c.value2, c.button);
        EXPECT_EQ(c.bell ? 1 : 0, m_bells - bells);
        EXPECT_EQ(c.shown, rules(d));
        // The 7 typed for this case has to be gone, although no rule was deleted.
        if (c.button == del && c.selectRow < 0) {
            EXPECT_EQ("", d->getValue()->GetValue()) << "the value boxes are emptied";
        }
    }
    // A second value with another operator is dropped when saved.
    choose(d, choiceOf(d, WindowDialogAutoRate::ID_OPER), ">=");
    d->getStatChoice()->SetSelection(statIndex(d, "VP$IP"));
    d->getValue()->ChangeValue("12");
    // Typed after the operator was chosen, so the box really holds 99 at the click; ">=" takes one
    // value and the rule becomes "VP$IP >= 12".
    d->getValue2()->ChangeValue("99");
    click(d, sav);
    EXPECT_EQ("PFR < 5|VP$IP <= 9|VP$IP >= 12|", rules(d));
    // Rules live in memory until the dialog saves.
    EXPECT_EQ(std::string::npos, storedRules("Holdem").find("\"12\""));
    click(d, WindowDialogAutoRate::ID_CLOSE);
    EXPECT_NE(std::string::npos, storedRules("Holdem").find("\"VP$IP\",\">=\",\"12\","));
}

TEST_F(AutoRateDialog, APriorityMovesItsIconAndRenumbersTheOthersAtOnce)
{
    WindowDialogAutoRate* d = make();
    // The list is sorted by priority: its title, in bold, and the sort mark
    // (a box as high as a glyph) fit the column with the header's margins.
    guitest::pumpUntil([] { return false; }, 200);
    {
        ReportCtrl* icons = d->getIconList();
        wxClientDC dc(icons);
        wxFont bold = icons->GetFont();
        bold.SetWeight(wxFONTWEIGHT_BOLD);
        dc.SetFont(bold);
        const wxSize title = dc.GetTextExtent("Priority");
        // Adds a mark as wide as the title is high and 10 pixels for the margins: a title of 50 by
        // 15 pixels needs a column of 75.
        EXPECT_GE(icons->getColumnWidth(2), title.x + title.y + 10) << "Priority";
    }
    // With no stored priorities, icon n stands at n - 1, from icon 2 at 1 to icon 15 at 14.
    ASSERT_EQ("2:1|3:2|4:3|5:4|6:5|7:6|8:7|9:8|10:9|11:10|12:11|13:12|14:13|15:14|", priorities(d));
    showIcon(d, 6); // priority 5
    // Icon 6 goes from 5 to 2. Icons 3, 4 and 5, which held 2, 3 and 4, each move down one to 3, 4
    // and 5. Icon 2 before them and icons 7 to 15 after them keep their places, so the numbers
    // stay 1 to 14 without a gap or a duplicate.
    choose(d, choiceOf(d, WindowDialogAutoRate::ID_PRIORITY), "2");
    EXPECT_EQ("2:1|6:2|3:3|4:4|5:5|7:6|8:7|9:8|10:9|11:10|12:11|13:12|14:13|15:14|", priorities(d));
    // Already stored while the dialog is open, unlike the rules, which wait for a save.
    EXPECT_EQ(2, AutoRateOptions::iconPriority(db(), 6));
    EXPECT_EQ(3, AutoRateOptions::iconPriority(db(), 3));
    EXPECT_EQ(6, AutoRateOptions::iconPriority(db(), 7));

    // The description is stored at every change and shown in the grid.
    auto* desc = static_cast<wxTextCtrl*>(d->FindWindow(WindowDialogAutoRate::ID_DESC));
    // SetValue and not ChangeValue, because the dialog stores the description from the text event
    // that only SetValue sends.
    desc->SetValue("Calling station");
    EXPECT_EQ("Calling station", AutoRateOptions::iconDescription(db(), 6));
    EXPECT_EQ("Calling station", d->getIconList()->getDataIndex(rowOf(d, 6), 1));
    d->Destroy();
}

TEST_F(AutoRateDialog, DefaultsThenTheCloseBoxKeepDescriptionsAndPrioritiesButNotRules)
{
    WindowDialogAutoRate* d = make();
    m_boxes.answers.push_back(wxYES);
    click(d, WindowDialogAutoRate::ID_OPT_DEFAULT);
    ASSERT_EQ("Import Rules?|", m_boxes.captions());
    showIcon(d, 2);
    EXPECT_EQ("VP$IP >= 30|PFR < 5|Total AF < 2|", rules(d));
    EXPECT_EQ("Loose-Passive/Passive", AutoRateOptions::iconDescription(db(), 2));
    // Priorities from the shipped set; after the reset icon 3 stood at 2 and icon 11 at 10, so
    // neither value can be a leftover.
    EXPECT_EQ(13, AutoRateOptions::iconPriority(db(), 3));
    EXPECT_EQ(14, AutoRateOptions::iconPriority(db(), 11));
    // The close box saves no rules, but the descriptions and priorities were written when the
    // defaults were imported and so outlast it.
    d->Close();
    pumpUntil([] { return false; }, 50);
    EXPECT_EQ(std::string::npos, storedRules("Holdem").find("VP$IP")) << "rules wait for a save";
    EXPECT_EQ("Loose-Passive/Passive", AutoRateOptions::iconDescription(db(), 2));
    EXPECT_EQ(13, AutoRateOptions::iconPriority(db(), 3));
}

TEST_F(AutoRateDialog, RuleFilesExportAndImportThroughRealFilesAndFailuresAreShown)
{
    storeDefaults();
    vltest::TempDir dir;
    // Takes the place of the file dialog: it hands out the queued paths and records the calls, so
    // each answer has to be queued before its click.
    vltest::ScriptedChooser chooser;
    WindowDialogAutoRate* d = make();
    // Export and import work on the game being shown, so from here on they concern the Omaha set.
    choose(d, choiceOf(d, WindowDialogAutoRate::ID_GAME), "Omaha");
    const wxString exported = wxString::FromUTF8(dir.file("omaha.ate"));
    chooser.answer({exported});
    click(d, WindowDialogAutoRate::ID_OPT_EXPORT);
    ASSERT_EQ(1u, chooser.calls.size());
    EXPECT_EQ("AutoRateVL3.ate", chooser.calls[0].start);
    wxString expected;
    // The expected text is made from the icons the dialog holds at this moment, and the file has
    // to match it byte for byte.
    AutoRate::inst()->exportRules(d->currentIcons(), expected);
    EXPECT_EQ(expected.utf8_string(), vltest::readFile(dir.file("omaha.ate")));

    // Import a set with one rule into Omaha: the Hold'em set stays.
    const std::string holdemBefore = storedRules("Holdem");
    // A set of one line with its fields separated by tabs: icon 2, the description "Nit" and a
    // single rule, closed by a bar.
    vltest::writeFile(dir.file("mine.ate"), "2\tNit\t1\t\"VPIP\",\"<\",\"12\"|\n");
    m_boxes.answers.push_back(wxYES);
    chooser.answer({wxString::FromUTF8(dir.file("mine.ate"))});
    click(d, WindowDialogAutoRate::ID_OPT_IMPORT);
    EXPECT_EQ("Import Rules?|", m_boxes.captions());
    showIcon(d, 2);
    EXPECT_EQ("VPIP < 12|", rules(d));
    EXPECT_EQ("Nit", AutoRateOptions::iconDescription(db(), 2));

    // A file that is empty or gone: an error, and the edits stay.
    vltest::writeFile(dir.file("empty.ate"), "");
    for (const std::string name : {"empty.ate", "gone.ate"}) {
        // Cleared for each file, so that the captions show the question and the error of this one
        // alone.
        m_boxes.boxes.clear();
        m_boxes.answers.push_back(wxYES);
        chooser.answer({wxString::FromUTF8(dir.file(name))});
        click(d, WindowDialogAutoRate::ID_OPT_IMPORT);
        EXPECT_EQ("Import Rules?|Unable to Import Rules|", m_boxes.captions()) << name;
        showIcon(d, 2);
        EXPECT_EQ("VPIP < 12|", rules(d)) << name;
    }
    // An export that cannot be written says so.
    m_boxes.boxes.clear();
    // The folder does not exist, so the file cannot be created.
    chooser.answer({wxString::FromUTF8(dir.file("no/such/folder/x.ate"))});
    click(d, WindowDialogAutoRate::ID_OPT_EXPORT);
    EXPECT_EQ("Unable to Export Rules|", m_boxes.captions());

    click(d, WindowDialogAutoRate::ID_CLOSE);
    // The dialog closes while it shows Omaha, so its save has to go to that set and leave Hold'em
    // as it was before the import.
    EXPECT_EQ(holdemBefore, storedRules("Holdem"));
    EXPECT_NE(std::string::npos, storedRules("Omaha").find("\"VPIP\",\"<\",\"12\""));
}

TEST_F(AutoRateDialog, RatingListsEveryPlayerWithOldAndNewIconsAndStoresThem)
{
    storeDefaults();
    // Gives each player the old Hold'em icon 4, while the old Omaha icon is still 0 from the
    // reset. The two games can then be told apart in the column of old icons.
    m_db->exec("UPDATE player SET val_icon=4");
    // A view of the main window, told to load again when the dialog goes
    // (the players' icons changed).
    notestest::MainWithView views;
    notestest::CountingView* view = views.view;
    WindowDialogAutoRate* d = make();
    // Brings up the third page, the one with the rating.
    d->getNotebook()->SetSelection(2);
    const int bells = m_bells;
    click(d, WindowDialogAutoRate::ID_RATE);
    EXPECT_TRUE(d->isRating());
    EXPECT_FALSE(d->getCloseButton()->IsEnabled());
    EXPECT_FALSE(d->getRateButton()->IsEnabled());
    EXPECT_TRUE(d->getStopButton()->IsEnabled());
    wxString message, caption;
    // While the worker runs, closing is refused and both strings are filled in for the caller to
    // show.
    EXPECT_FALSE(d->canClose(message, caption));
    EXPECT_EQ("You cannot close this window while players are being rated", message);
    EXPECT_EQ("Cannot Close Window", caption);

    // The worker's results reach the grid through the event loop, so it has to keep running while
    // the test waits; sleeping would leave the page unchanged.
    ASSERT_TRUE(pumpUntil([&] { return !d->isRating(); }, 120000));
    EXPECT_EQ(1, m_bells - bells);
    EXPECT_TRUE(d->getCloseButton()->IsEnabled());
    EXPECT_TRUE(d->canClose(message, caption));
    ReportCtrl* grid = d->getRatedList();
    ASSERT_GT(grid->getRowCount(), 0);
    int holdem = 0, omaha = 0;
    for (int i = 0; i < grid->getRowCount(); ++i) {
        const wxString name = grid->getDataIndex(i, 1);
        const bool isHoldem = name.EndsWith(" (Holdem)");
        ASSERT_TRUE(isHoldem || name.EndsWith(" (Omaha)")) << name.utf8_string();
        (isHoldem ? holdem : omaha) += 1;
        // Cuts at the last bracket, so a name with brackets of its own stays whole: "Ann (x)
        // (Holdem)" gives "Ann (x)" once the trailing blank is trimmed.
        const wxString player = name.BeforeLast('(').Trim();
        // The sort value of column 0 is the site's id, while its shown text is the site's picture.
        const int site = wxGetAsInt(grid->getSortDataIndex(i, 0), 10, -1);
        EXPECT_EQ(wxString::Format("{IMG:Icons/site_%d.png:55}", site), grid->getDataIndex(i, 0));
        const std::string column = isHoldem ? "val_icon" : "val_icon_omaha";
        // Looked up by name and site together, because the same screen name can exist at two
        // sites.
        const std::string stored = scalar("SELECT " + column + " FROM player WHERE player_name=" +
                                          quoted(player.utf8_string()) + " AND id_site=" + std::to_string(site));
        // The number in the picture's name is the stored icon plus one: icon 4 is shown as
        // ar_5.png and no icon, 0, as ar_1.png. Column 3 is the new icon, column 2 the old one.
        EXPECT_EQ("{IMG:Icons/ar_" + std::to_string(std::stoi(stored) + 1) + ".png:55}",
                  grid->getDataIndex(i, 3).utf8_string())
            << name.utf8_string();
        EXPECT_EQ(isHoldem ? "{IMG:Icons/ar_5.png:55}" : "{IMG:Icons/ar_1.png:55}",
                  grid->getDataIndex(i, 2).utf8_string());
    }
    EXPECT_EQ(holdemPlayers(), holdem) << "every rated Hold'em player has a row";
    EXPECT_GT(omaha, 0);
    // The rating is over and its icons are stored, but the views wait until the dialog goes.
    EXPECT_EQ(0, view->reloads);
    // Destroy() only marks a top-level window for deletion; it goes once the event loop runs, so
    // the reload is counted after the pumping.
    d->Destroy();
    pumpUntil([] { return false; }, 100);
    EXPECT_EQ(1, view->reloads) << "the views load the new icons";
}

TEST_F(AutoRateDialog, StopEndsTheRunAfterThePlayerBeingRated)
{
    storeDefaults();
    // Every stored icon takes a while, so that the run is still in its
    // Hold'em part when the stop comes.
    m_db->exec("CREATE FUNCTION vl_slow_icon() RETURNS trigger AS $$ BEGIN PERFORM pg_sleep(0.1); RETURN NEW; "
               "END; $$ LANGUAGE plpgsql;"
               "CREATE TRIGGER vl_slow_icon BEFORE UPDATE ON player FOR EACH ROW EXECUTE FUNCTION vl_slow_icon();");
    WindowDialogAutoRate* d = make();
    click(d, WindowDialogAutoRate::ID_RATE);
    // The first row shows that the run is under way. The delay of 0.1 seconds for each stored icon
    // leaves most of the players still to come.
    ASSERT_TRUE(pumpUntil([&] { return d->getRatedList()->getRowCount() > 0; }, 60000));
    // Removed before the stop, as the trigger would otherwise also slow down the update of all
    // players in the reset at the end.
    m_db->exec("DROP TRIGGER vl_slow_icon ON player; DROP FUNCTION vl_slow_icon();");
    const int bells = m_bells;
    click(d, WindowDialogAutoRate::ID_STOP);
    // Nothing is pumped between the click and these checks, so the click itself has to wait until
    // the worker is gone.
    EXPECT_FALSE(d->isRating());
    EXPECT_EQ(nullptr, d->getThread());
    EXPECT_EQ(1, m_bells - bells);
    EXPECT_TRUE(d->getRateButton()->IsEnabled());
    EXPECT_FALSE(d->getStopButton()->IsEnabled());
    const int rows = d->getRatedList()->getRowCount();
    EXPECT_LT(rows, holdemPlayers()) << "the Hold'em part was cut short";
    for (int i = 0; i < rows; ++i)
        EXPECT_TRUE(d->getRatedList()->getDataIndex(i, 1).EndsWith(" (Holdem)")) << "no Omaha player was rated";
    // Gives results that were still queued at the stop 700 ms to arrive; none may add a row.
    pumpUntil([] { return false; }, 700);
    EXPECT_EQ(rows, d->getRatedList()->getRowCount()) << "nothing arrives after the stop";
    d->Destroy();
}

TEST_F(AutoRateDialog, StopWhileTheWorkerWaitsForItsErrorBoxShowsTheBoxAndEnds)
{
    storeDefaults();
    // Makes each update of a player fail, so the worker cannot store an icon and has an error to
    // report.
    m_db->exec("CREATE FUNCTION vl_refuse_icon() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'icon refused'; END; "
               "$$ LANGUAGE plpgsql;"
               "CREATE TRIGGER vl_refuse_icon BEFORE UPDATE ON player FOR EACH ROW EXECUTE FUNCTION "
               "vl_refuse_icon();");
    // A main window hands the worker's box to the GUI thread, which must
    // keep running its queue while the stop waits.
    WindowMain* main = new WindowMain(nullptr, "Vantrel  v3.15");
    WindowDialogAutoRate* d = make();
    click(d, WindowDialogAutoRate::ID_RATE);
    // A player count above 0 shows that the worker has connected and found its players, so that it
    // is about to meet the refused update.
    ASSERT_TRUE(pumpUntil([&] { return d->getThread() && d->getThread()->getTotalPlayerCount() > 0; }, 60000));
    // A plain sleep, which runs no events: the worker gets time to reach its error box and then
    // waits for this thread to show it.
    wxMilliSleep(200);
    // The worker waits for the GUI thread and the stop waits for the worker. A stop that merely
    // joined the thread would hang here, so it has to go on handling events until the box has been
    // shown.
    click(d, WindowDialogAutoRate::ID_STOP);
    // Dropped before the checks, because the reset in the tear-down updates the same table and
    // would be refused as well.
    m_db->exec("DROP TRIGGER vl_refuse_icon ON player; DROP FUNCTION vl_refuse_icon();");
    EXPECT_EQ(nullptr, d->getThread());
    ASSERT_EQ("Auto Rate Errors|", m_boxes.captions());
    EXPECT_TRUE(m_boxes.boxes[0].message.Contains("icon refused"));
    EXPECT_EQ(0, d->getRatedList()->getRowCount()) << "a failed rating gets no row";
    d->Destroy();
    main->Destroy();
}

TEST_F(AutoRateDialog, ADatabaseThatCannotBeReachedIsReportedAndThePageReturnsToIdle)
{
    WindowMain* main = new WindowMain(nullptr, "Vantrel  v3.15");
    // The angle brackets in the name are there for the message: they have to arrive escaped, as
    // &lt; and &gt;, and not as a tag.
    auto* d = new WindowDialogAutoRate(nullptr, "Holdem", "No <Such> Database");
    d->Show();
    const int bells = m_bells;
    click(d, WindowDialogAutoRate::ID_RATE);
    // The failed connection has to end the run by itself; no stop is pressed.
    ASSERT_TRUE(pumpUntil([&] { return !d->isRating(); }, 30000));
    // The bell rings at the end of a failed run just as after a complete one.
    EXPECT_EQ(1, m_bells - bells);
    ASSERT_EQ("Unable to Connect to Database|", m_boxes.captions());
    EXPECT_TRUE(m_boxes.boxes[0].message.Contains("&lt;Such&gt;")) << m_boxes.boxes[0].message.utf8_string();
    EXPECT_EQ(0, d->getRatedList()->getRowCount());
    EXPECT_TRUE(d->getRateButton()->IsEnabled());
    EXPECT_TRUE(d->getCloseButton()->IsEnabled());
    d->Destroy();
    main->Destroy();
}

TEST_F(AutoRateDialog, ScreenshotsOfThePages)
{
    storeDefaults();
    WindowDialogAutoRate* d = make();
    // A fixed size, so that the check for cut texts and the pictures do not depend on the size the
    // dialog opens with.
    d->SetSize(900, 620);
    pumpUntil([] { return false; }, 200);
    EXPECT_EQ(guitest::cutTexts<ReportCtrl>(d), std::vector<wxString>{}) << "autorate-criteria";
    EXPECT_TRUE(guitest::screenshot(d, "autorate-criteria"));
    d->getNotebook()->SetSelection(1);
    showIcon(d, 4);
    pumpUntil([] { return false; }, 200);
    // The icons' descriptions show whole, the shipped ones and a longer one
    // typed in.
    EXPECT_EQ(std::vector<wxString>{}, guitest::cutCells(d->getIconList()));
    EXPECT_EQ(guitest::cutTexts<ReportCtrl>(d), std::vector<wxString>{}) << "autorate-rules";
    EXPECT_TRUE(guitest::screenshot(d, "autorate-rules"));
    // SetValue sends the text event that takes the description into the icon grid, whose cells are
    // then measured again with the longer text.
    static_cast<wxTextCtrl*>(d->FindWindow(WindowDialogAutoRate::ID_DESC))
        ->SetValue("Semi-Loose-Aggressive/Aggressive, calls three-bets light");
    EXPECT_EQ(std::vector<wxString>{}, guitest::cutCells(d->getIconList()));
    d->getNotebook()->SetSelection(2);
    click(d, WindowDialogAutoRate::ID_RATE);
    // The picture is taken after the run has ended, so the page is shown with its rows filled in.
    ASSERT_TRUE(pumpUntil([&] { return !d->isRating(); }, 120000));
    pumpUntil([] { return false; }, 200);
    EXPECT_EQ(guitest::cutTexts<ReportCtrl>(d), std::vector<wxString>{}) << "autorate-rate";
    EXPECT_TRUE(guitest::screenshot(d, "autorate-rate"));
    d->Destroy();
}

} // namespace
