// The filter catalogue editor on a copy of the shipped catalogue in a Data
// folder of the test's own: the form's checks and questions, overwriting and
// protection, expressions the server refuses, Apply's files, a read-only
// shipped catalogue, the display-group tree with its drags and questions,
// and the .vl3filt exchange files.
#include "FilterDialogFixture.h"

#include "Foundation/FileUtil.h"
#include "Foundation/Serialize.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Controls/ReportCtrlWindows.h"
#include "Gui/Filters/WindowDialogFiltersEdit.h"
#include "Gui/Shell/ShellServices.h"
#include "Gui/Stats/WDSHelperExpr.h"
#include "Query/FilterExchange.h"

#include <wx/stdpaths.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace filtertest;
using Edit = WindowDialogFiltersEdit;

// Fixture for the editor's tests. FilterManager::inst() is one catalogue shared by the whole
// process, so what a test adds would still be there for the next; SetUp and TearDown therefore
// both empty the user's part. The program folder is a temporary one, which lets a test compare the
// shipped catalogue byte for byte or take write permission away without touching the build tree.
class FilterEditor : public FilterDialogFixture
{
protected:
    void SetUp() override
    {
        // A fatal failure inside the base SetUp returns from that function alone, and a skip does
        // not stop this one either, so both are asked for before anything is set up on top.
        FilterDialogFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The shipped catalogue, copied into a program folder of our own.
        const std::string data = m_program.path() + "/Data";
        wxFileName::Mkdir(wxString::FromUTF8(data), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        m_shipped = data + "/FilterDefinitions.vl3";
        const std::string built = wxString(vlBuildTreeDataDir()).utf8_string();
        // The catalogue is a real copy while its neighbours are links: a write to it must stay in
        // the temporary folder, and the tests compare its bytes before and after.
        vltest::writeFile(m_shipped, vltest::readFile(built + "/FilterDefinitions.vl3"));
        // The rest of the program's data (the schema that names the tables
        // an expression may use, the images) as it is.
        for (const char* entry : {"Schemas", "Images", "Queries", "Tabs"})
            ASSERT_EQ(symlink((built + "/" + entry).c_str(), (data + "/" + entry).c_str()), 0) << entry;
        // The program folder is switched before the user's filters are reset, because the reset
        // reloads the catalogue and should do so with this test's folder in force.
        Options::setDirectory(wxString::FromUTF8(m_program.path()));
        forgetUserFilters();
    }
    // The catalogue keeps the user's filters of a missing file: an empty
    // one is read instead, then removed.
    static void forgetUserFilters()
    {
        // The file lies in the user's configuration folder, not in the program folder, so it would
        // outlive m_program if it were left there.
        const wxString file = Options::getConfigDirectory() + "/FilterDefinitionsCustomized.vl3";
        wxSerialize ar(FilterManager::fileVersion);
        Array<FilterManager::st_filter> none;
        FilterManager::serializeFilters(ar, none, true);
        vltest::writeFile(file.utf8_string(), ar.getBytes());
        // The reload has to happen while the empty file exists. The file is deleted afterwards, so
        // the test starts with no user catalogue on disk and no user filters in memory.
        FilterManager::inst()->loadFilters();
        wxRemoveFile(file);
    }
    void TearDown() override
    {
        // The loop runs over a copy because wxTopLevelWindows is wxWidgets' own live list, which
        // loses a window when that window is deleted.
        for (wxWindow* w : std::vector<wxWindow*>(wxTopLevelWindows.begin(), wxTopLevelWindows.end()))
            if (dynamic_cast<Edit*>(w))
                w->Destroy();
        // The read-only test leaves the folder at 0555, and entries of a folder without write
        // permission cannot be deleted by an ordinary user, so the temporary folder could not be
        // cleaned up.
        chmod((m_program.path() + "/Data").c_str(), 0755);
        // A test may have pointed the program folder elsewhere, as the read-only one does, and the
        // reload that follows needs the test's own folder again.
        Options::setDirectory(wxString::FromUTF8(m_program.path()));
        forgetUserFilters();
        FilterDialogFixture::TearDown();
    }

    // Opens the editor without a parent and lets events run. The condition given to pumpUntil
    // never holds, so the wait lasts its full time and the window's pending events are handled
    // before a test touches the controls.
    Edit* openEditor()
    {
        Edit* editor = Edit::open(nullptr);
        pumpUntil([] { return false; }, 50);
        return editor;
    }
    // The form filled as a user types it.
    static void fill(Edit* e, const wxString& section, const wxString& name, const wxString& expression,
                     const wxString& description = wxString())
    {
        // An empty section leaves the current choice as it is, so a test that wants no section
        // must clear the selection itself. The description has no such exception: leaving it out
        // empties the field.
        if (!section.empty())
            e->getSection()->SetStringSelection(section);
        e->getName()->SetValue(name);
        e->getExpression()->setExpression(expression);
        e->getDescription()->SetValue(description);
    }
    // Finds a filter by the raw section and name in columns 0 and 1; column 3 would not do, since
    // its text can carry a colour tag before the name. Gives -1 when the filter is not listed.
    // Saving and refreshing can shift rows, so the tests look the row up again each time.
    static int row(Edit* e, const wxString& section, const wxString& name)
    {
        ReportCtrl* list = e->getFilterList();
        for (int i = 0; i < list->getRowCount(); ++i)
            if (list->getDataIndex(i, 0) == section && list->getDataIndex(i, 1) == name)
                return i;
        return -1;
    }
    // The captions of the recorded message boxes in the order they appeared. They add up until
    // boxes.reset(), so a test resets before a step whose boxes it wants to see alone. Comparing
    // the whole list also catches a box too many.
    std::vector<wxString> captions() const
    {
        std::vector<wxString> out;
        for (const auto& b : boxes.boxes)
            out.push_back(b.caption);
        return out;
    }

    vltest::TempDir m_program;
    std::string m_shipped;
    // A condition the server accepts, for tests where the expression itself is not the subject.
    // The catalogue's text is compared with it verbatim.
    const wxString kSql = "holdem_hand_player_statistics.amt_won > 10";
};

TEST_F(FilterEditor, AFilterNeedsASectionANameAndABooleanExpressionTheServerAccepts)
{
    Edit* e = openEditor();
    EXPECT_EQ(Edit::selected(e->getSection()), "") << "no section chosen at first";
    FilterManager* fm = FilterManager::inst();
    // Counted before the cases run, as one of them carries a DELETE on this table.
    const std::string players = m_db->scalar("SELECT count(*) FROM player");
    struct Case
    {
        const char* section;
        const char* name;
        const char* expression;
        // The start of the box's text, with line feeds turned into spaces. Where serverText is
        // empty it is the whole text.
        const char* message;
        const char* serverText; // what the server's reason says, "" for none
    };
    // A refused expression comes with its reason on the line below; one the
    // server refuses says so plainly before the server's own text.
    const std::vector<Case> cases = {
        {"", "T Big", "holdem_hand_player_statistics.amt_won > 10", "You must choose a section.", ""},
        {"Holdem Cash", "", "holdem_hand_player_statistics.amt_won > 10", "You must enter a valid name.", ""},
        {"Holdem Cash", "T Big", "", "You must enter an expression", ""},
        {"Holdem Cash", "T Big", "holdem_hand_player_statistics.amt_won > 10; DELETE FROM player",
         "Expression is NOT valid! The database could not evaluate the expression as written (check its table and "
         "column names and its SQL). Unable to execute query: SELECT holdem_hand_player_statistics.amt_won > 10; "
         "DELETE FROM player FROM holdem_hand_player_statistics",
         "syntax error at or near \"FROM\""},
        {"Holdem Cash", "T Big", "holdem_hand_player_statistics.amt_won",
         "Expression is NOT valid! The expression gives a value of type numeric, not a condition (true or false).",
         ""},
        {"Holdem Cash", "T Big", "no_such_table.x > 1",
         "Expression is NOT valid! The expression names no table of the database (columns are written as "
         "table.column).",
         ""},
        // The server's text shows as written, "<" and quotes included.
        {"Holdem Cash", "T Big", "holdem_hand_player_statistics.amt_won < 5 AND holdem_hand_player_statistics.nope",
         "Expression is NOT valid! The database could not evaluate the expression as written (check its table and "
         "column names and its SQL). Unable to execute query: SELECT holdem_hand_player_statistics.amt_won < 5 AND",
         "column holdem_hand_player_statistics.nope does not exist"},
        {"Holdem Cash", "T Big", "holdem_hand_player_statistics.amt_won > 1|holdem_hand_player_statistics.amt_won",
         "Expression is NOT valid! Alternative 2 (holdem_hand_player_statistics.amt_won): The expression gives a "
         "value of type numeric, not a condition (true or false).",
         ""},
    };
    for (const Case& c : cases) {
        boxes.reset();
        // Needed because fill() skips an empty section: without it, a case without a section would
        // inherit whatever was chosen before, and the result would depend on the order of the
        // cases.
        e->getSection()->SetSelection(wxNOT_FOUND);
        fill(e, c.section, c.name, c.expression);
        click(e, Edit::ID_SAVE);
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.expression;
        EXPECT_EQ(boxes.boxes[0].caption, "Invalid Expression");
        // As the message dialog shows it.
        std::string shown = guitest::shownText(boxes.boxes[0].message).Trim(false).Trim(true).utf8_string();
        // The box puts the reason on a line of its own, while the expected texts are written as
        // one line.
        std::replace(shown.begin(), shown.end(), '\n', ' ');
        // Only the beginning is compared, because the server's own wording follows it. A shown
        // text shorter than the expected one simply compares unequal.
        EXPECT_EQ(shown.substr(0, strlen(c.message)), c.message) << c.expression;
        // An empty serverText is found in any string, so this check says nothing for those cases;
        // the exact comparison after it covers them.
        EXPECT_NE(shown.find(c.serverText), std::string::npos) << shown;
        if (*c.serverText == 0) {
            EXPECT_EQ(shown, c.message);
        }
        // getFilterExpr gives empty text for a filter that does not exist. The two lookups show
        // that a refused save left neither "T Big" in the case's section nor the case's name under
        // an empty section.
        EXPECT_EQ(fm->getFilterExpr(c.section, "T Big"), "");
        EXPECT_EQ(fm->getFilterExpr("", c.name), "");
    }
    // The expression is placed between SELECT and FROM, so the DELETE case becomes "SELECT ...;
    // DELETE FROM player FROM holdem_hand_player_statistics". The second FROM is the syntax error
    // the server reports, and the unchanged count shows that no player was removed.
    EXPECT_EQ(m_db->scalar("SELECT count(*) FROM player"), players) << "the second statement never ran";

    // The "Validate" link says so when it is valid.
    boxes.reset();
    fill(e, "Holdem Cash", "T Big", kSql, "Big pots");
    // The handler is called directly with an event made by hand, so no mouse click on the link has
    // to be simulated. Unlike Save, which stays silent when all is well, Validate also reports
    // success with a box.
    wxHyperlinkEvent link(e->getExpression()->getValidateLink(), WDSHelperExpr::ID_VALIDATE, wxString());
    e->getExpression()->hlValidate(link);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Valid Expression");

    boxes.reset();
    click(e, Edit::ID_SAVE);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(fm->getFilterExpr("Holdem Cash", "T Big"), kSql);
    EXPECT_FALSE(fm->getFilterProtected("Holdem Cash", "T Big"));
    const int saved = row(e, "Holdem Cash", "T Big");
    ASSERT_GE(saved, 0);
    // The list is rebuilt around the new filter and the selection follows it, so the form and the
    // active row speak of the same filter after a save.
    EXPECT_EQ(e->getFilterList()->getActiveRow(), saved);
    // Column 3 is the displayed name. An unprotected filter gets a colour tag in front of it, a
    // protected one does not, which the check of row 0 relies on.
    EXPECT_EQ(e->getFilterList()->getDataIndex(saved, 3), "{CLR:000099}T Big");
    // Section and name together identify a filter in the catalogue, and both are locked right
    // after a save. Choosing an unprotected filter in the list is different: there the section can
    // be changed.
    EXPECT_FALSE(e->getName()->IsEnabled());
    EXPECT_FALSE(e->getSection()->IsEnabled());
    // Protected filters are listed first, then the user's.
    EXPECT_EQ(e->getFilterList()->getDataIndex(0, 3).Find("{CLR:"), wxNOT_FOUND);
    EXPECT_EQ(saved, e->getFilterList()->getRowCount() - 1) << "the only unprotected filter comes last";
}

TEST_F(FilterEditor, OverwritingAsksAndProtectedFiltersStayUnlessProtectedAgain)
{
    Edit* e = openEditor();
    FilterManager* fm = FilterManager::inst();
    // "Sites" exists (protected) in every section. Saving a new one in no
    // matching row's place asks for each section that holds the name.
    boxes.answerNext(wxYES);
    fill(e, "Holdem Cash", "Sites", kSql);
    click(e, Edit::ID_SAVE);
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_EQ(boxes.boxes[0].caption, "Overwrite Existing?");
    // The last box is examined rather than a fixed index, because the number of questions before
    // it depends on how many sections hold the name.
    EXPECT_EQ(boxes.boxes.back().message, "You cannot overwrite a protected filter!");
    EXPECT_NE(fm->getFilterExpr("Holdem Cash", "Sites"), kSql);

    // A name of another section only: Yes stores it beside the other.
    fm->addFilter("Omaha Cash", "T Only", "", "omaha_hand_player_statistics.amt_won > 1", 0, "", false);
    // The filter went straight into the catalogue, behind the editor's back, so the list has to be
    // told to read it again before row() can find it.
    e->refreshFilters();
    click(e, Edit::ID_NEW);
    // The refused save left its entries in the form, so New may have asked about them. The record
    // is cleared after that click so that the captions checked next come from the save alone.
    boxes.reset();
    boxes.answerNext(wxYES);
    fill(e, "Holdem Cash", "T Only", kSql);
    click(e, Edit::ID_SAVE);
    // Exactly one question, since Omaha Cash was the only section holding this name, and no
    // refusal after it, since that filter is unprotected.
    EXPECT_EQ(captions(), std::vector<wxString>{"Overwrite Existing?"});
    EXPECT_EQ(fm->getFilterExpr("Holdem Cash", "T Only"), kSql);
    EXPECT_EQ(fm->getFilterExpr("Omaha Cash", "T Only"), "omaha_hand_player_statistics.amt_won > 1");

    // New: an untouched form resets without a question; Cancel keeps edits.
    boxes.reset();
    // The save just before made the form's contents the stored ones, so there is nothing to lose
    // and no question.
    click(e, Edit::ID_NEW);
    EXPECT_TRUE(boxes.boxes.empty());
    fill(e, "Holdem Cash", "T Draft", kSql);
    boxes.answerNext(wxCANCEL);
    click(e, Edit::ID_NEW);
    EXPECT_EQ(captions(), std::vector<wxString>{"Save Changes?"});
    EXPECT_EQ(e->getName()->GetValue(), "T Draft");

    // Choosing a listed filter with unsaved edits asks; Cancel keeps the row.
    boxes.reset();
    boxes.answerNext(wxCANCEL);
    // Setting the active row from code goes through the same check as a user's choice, which is
    // why a question appears. On Cancel the form keeps the draft instead of loading the row.
    e->getFilterList()->setActiveRow(row(e, "Omaha Cash", "T Only"), false, false, false);
    EXPECT_EQ(captions(), std::vector<wxString>{"Save Changes?"});
    EXPECT_EQ(e->getName()->GetValue(), "T Draft");
    // With No the draft is dropped and the chosen filter is loaded into the form.
    boxes.answerNext(wxNO);
    e->getFilterList()->setActiveRow(row(e, "Omaha Cash", "T Only"), false, false, false);
    EXPECT_EQ(e->getName()->GetValue(), "T Only");
    EXPECT_TRUE(e->getSection()->IsEnabled()) << "unprotected: its section may change";

    // A listed protected filter: the section is fixed.
    e->getFilterList()->setActiveRow(row(e, "Holdem Cash", "Sites"), false, false, false);
    EXPECT_FALSE(e->getSection()->IsEnabled());
    EXPECT_TRUE(e->getProtected()->GetValue());

    // Removing asks; No still resets the form.
    boxes.reset();
    boxes.answerNext(wxNO);
    click(e, Edit::ID_REMOVE);
    EXPECT_EQ(captions(), std::vector<wxString>{"Remove Filter?"});
    EXPECT_EQ(e->getName()->GetValue(), "");
    EXPECT_NE(fm->getFilterExpr("Holdem Cash", "Sites"), "");
}

TEST_F(FilterEditor, ApplyWritesTheUsersFileWhichAFreshCatalogueReads)
{
    // The shipped catalogue's bytes, to be compared after Apply: an unprotected filter must not
    // cause it to be rewritten, not even with equal content in another layout.
    const std::string before = vltest::readFile(m_shipped);
    Edit* e = openEditor();
    fill(e, "Holdem Cash", "T Big", kSql, "Big pots");
    // A type and its data are set as well, so the reload further down is tested on more than the
    // expression.
    e->getType()->SetSelection(1);
    e->getTypeData()->SetValue("Ten:10|Fifty:50");
    click(e, Edit::ID_SAVE);
    click(e, Edit::ID_APPLY);
    pumpUntil([] { return false; }, 100);
    EXPECT_TRUE(captions().empty());
    // Destroying a top-level window only schedules the deletion, so a closed editor may still be
    // in the list. It counts as closed once it is scheduled.
    for (wxWindow* w : wxTopLevelWindows)
        EXPECT_FALSE(dynamic_cast<Edit*>(w) && !wxTheApp->IsScheduledForDestruction(w)) << "Apply closes";
    EXPECT_EQ(vltest::readFile(m_shipped), before) << "nothing shipped changed";

    FilterManager* fm = FilterManager::inst();
    // The filter is taken out of memory first. Otherwise finding it after loadFilters() would not
    // prove that it came from the file.
    fm->remFilter("Holdem Cash", "T Big");
    fm->loadFilters();
    EXPECT_EQ(fm->getFilterExpr("Holdem Cash", "T Big"), kSql);
    EXPECT_EQ(fm->getFilterType("Holdem Cash", "T Big"), 1);
    EXPECT_EQ(fm->getFilterData("Holdem Cash", "T Big"), "Ten:10|Fifty:50");

    // A form saved by the close check: the question, then the files.
    e = openEditor();
    fill(e, "Omaha Cash", "T Close", "omaha_hand_player_statistics.amt_won > 2");
    // Leaving with unsaved entries and answering Yes does the work of Save and Apply in one go;
    // the removal and reload that follow prove that the filter reached the disk.
    boxes.answerNext(wxYES);
    click(e, Edit::ID_CANCEL);
    pumpUntil([] { return false; }, 100);
    EXPECT_EQ(captions(), std::vector<wxString>{"Save Changes"});
    fm->remFilter("Omaha Cash", "T Close");
    fm->loadFilters();
    EXPECT_EQ(fm->getFilterExpr("Omaha Cash", "T Close"), "omaha_hand_player_statistics.amt_won > 2");
}

TEST_F(FilterEditor, AReadOnlyShippedCatalogueRefusesWhatOnlyItKeeps)
{
    const std::string before = vltest::readFile(m_shipped);
    Edit* e = nullptr;
    if (geteuid() == 0) {
        // Permissions do not bind the superuser: the editor looks at the
        // shipped file when it opens, and a program folder where nothing
        // can be created stands in for the read-only one then.
        Options::setDirectory("/proc");
        // The unusable folder is in force only while the editor opens, which is when it decides
        // whether the shipped file can be written. Afterwards the real folder is needed again.
        e = openEditor();
        Options::setDirectory(wxString::FromUTF8(m_program.path()));
    } else {
        // 0555 still allows reading and entering the folder but not creating or replacing files in
        // it. It stays so until TearDown.
        chmod((m_program.path() + "/Data").c_str(), 0555);
        e = openEditor();
    }
    EXPECT_TRUE(e->getReadOnlyNote()->IsShown());
    FilterManager* fm = FilterManager::inst();

    fill(e, "Holdem Cash", "T Shipped", kSql);
    // The protected flag is what directs a filter to the shipped catalogue. The same form without
    // it is saved further down in this test.
    e->getProtected()->SetValue(true);
    click(e, Edit::ID_SAVE);
    EXPECT_EQ(captions(), std::vector<wxString>{"Unable to Save"});
    EXPECT_EQ(fm->getFilterExpr("Holdem Cash", "T Shipped"), "");

    boxes.reset();
    // The refused filter is still in the form as unsaved edits, so choosing another row asks
    // first. This answer lets the row change; the refusal to remove comes after it, which gives
    // the two captions in that order.
    boxes.answerNext(wxNO);
    e->getFilterList()->setActiveRow(row(e, "Holdem Cash", "Sites"), false, false, false);
    click(e, Edit::ID_REMOVE);
    EXPECT_EQ(captions(), (std::vector<wxString>{"Save Changes?", "Unable to Remove"}));
    EXPECT_NE(fm->getFilterExpr("Holdem Cash", "Sites"), "");

    // The display tree the user saves goes to the user's catalogue.
    boxes.reset();
    // For the superuser the folder mode means nothing, so the unusable folder has to be put in
    // place again while the tree is saved. For other users the 0555 folder is still in effect.
    if (geteuid() == 0)
        Options::setDirectory("/proc");
    // No section is chosen here: the tree being edited is that of the section the editor shows
    // first, and the check at the end finds the group under Holdem Cash.
    click(e, Edit::ID_NEW_GROUP);
    click(e, Edit::ID_SAVE_TREE);
    Options::setDirectory(wxString::FromUTF8(m_program.path()));
    EXPECT_EQ(captions(), std::vector<wxString>{});

    // The user's own filters are saved and Apply succeeds.
    boxes.reset();
    click(e, Edit::ID_NEW);
    fill(e, "Holdem Cash", "T Mine", kSql);
    click(e, Edit::ID_SAVE);
    click(e, Edit::ID_APPLY);
    pumpUntil([] { return false; }, 100);
    EXPECT_EQ(captions(), std::vector<wxString>{});
    EXPECT_EQ(vltest::readFile(m_shipped), before);
    // Removed from memory and reloaded, so that both the filter and the display tree checked next
    // come from the files.
    fm->remFilter("Holdem Cash", "T Mine");
    fm->loadFilters();
    EXPECT_EQ(fm->getFilterExpr("Holdem Cash", "T Mine"), kSql);
    FilterManager::st_filter_display tree;
    fm->getFilterDisplay("Holdem Cash", tree);
    bool found = false;
    for (int i = 0; i < tree.groups.getSize(); ++i)
        found = found || tree.groups.access(i).name == "New Group";
    EXPECT_TRUE(found) << "the saved tree is read back from the user's catalogue";
}

TEST_F(FilterEditor, ApplyShowsAFailureToWriteAndStaysOpen)
{
    Edit* e = openEditor();
    fill(e, "Holdem Cash", "T Big", kSql);
    click(e, Edit::ID_SAVE);
    // The user's folder is gone from under the editor: a file stands where
    // the catalogue's folder should be.
    const wxString folder = Options::getConfigDirectory();
    const wxString moved = folder + ".away";
    // Asserted, because the next step needs the path to be free: a plain file cannot be written
    // where a folder still stands.
    ASSERT_TRUE(wxRenameFile(folder, moved));
    // A plain file in the folder's place makes writing beneath it fail for the superuser too, whom
    // missing permissions would not stop.
    vltest::writeFile(folder.utf8_string(), "not a folder");
    click(e, Edit::ID_APPLY);
    // The folder is put back before anything is checked, so that a failed check cannot leave it
    // displaced; TearDown writes its empty catalogue there.
    wxRemoveFile(folder);
    wxRenameFile(moved, folder);
    EXPECT_EQ(captions(), std::vector<wxString>{"Unable to Save Filters"});
    bool open = false;
    // The pointer is only compared with the listed windows until a match is found, so nothing is
    // read through e if the editor has been deleted after all.
    for (wxWindow* w : wxTopLevelWindows)
        open = open || (w == e && !wxTheApp->IsScheduledForDestruction(w));
    EXPECT_TRUE(open);
}

// ---------------------------------------------------------------------------
// Display Settings

std::vector<std::string> tree(wxTreeCtrl* t, wxTreeItemId item, int depth = 0)
{
    // Lists what lies below the item, parents before children, with two spaces for each level:
    // "Root", "  Pages", "    Inner". The item itself is left out, so starting from the control's
    // root item puts the top group at depth 0.
    std::vector<std::string> out;
    // The cookie holds the position of one walk over the children. It is local, so each level of
    // the recursion has its own and the inner walk does not disturb the outer one.
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = t->GetFirstChild(item, cookie); child.IsOk(); child = t->GetNextChild(item, cookie)) {
        out.push_back(std::string(size_t(depth) * 2, ' ') + t->GetItemText(child).utf8_string());
        for (const std::string& line : tree(t, child, depth + 1))
            out.push_back(line);
    }
    return out;
}

wxTreeItemId find(wxTreeCtrl* t, wxTreeItemId item, const wxString& text)
{
    // Depth first, so of several groups with the same text the first from the top is found. The
    // control's root item is passed over; the top group is its child and can be found. Without a
    // match the result is an invalid id, for which IsOk() is false.
    if (item.IsOk() && item != t->GetRootItem() && t->GetItemText(item) == text)
        return item;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = t->GetFirstChild(item, cookie); child.IsOk(); child = t->GetNextChild(item, cookie)) {
        wxTreeItemId found = find(t, child, text);
        if (found.IsOk())
            return found;
    }
    return wxTreeItemId();
}

TEST_F(FilterEditor, TheDisplayTreeGrowsShrinksAndMovesGroups)
{
    // A section without a tree of its own.
    FilterManager::inst()->setFilterDisplay("Holdem Tournament", FilterManager::st_filter_display());
    Edit* e = openEditor();
    e->choose(e->getDisplaySection(), "Holdem Tournament");
    wxTreeCtrl* t = e->getTree();
    EXPECT_EQ(tree(t, t->GetRootItem()), std::vector<std::string>{"Root"}) << "no tree: one top group";
    EXPECT_EQ(e->getGroupName()->GetValue(), "Root") << "the top group is in the form";
    EXPECT_EQ(t->GetSelection(), e->topGroup());

    // A new group goes under the selected one and becomes the selection. Pages therefore lands
    // under Root, and Inner, made while Pages is selected, under Pages.
    click(e, Edit::ID_NEW_GROUP);
    EXPECT_EQ(e->getGroupName()->GetValue(), "New Group");
    EXPECT_EQ(e->getGroupType()->GetSelection(), 0);
    EXPECT_EQ(e->getGroupColumns()->GetValue(), "1");
    e->getGroupName()->SetValue("Pages");
    click(e, Edit::ID_SAVE_GROUP);
    click(e, Edit::ID_NEW_GROUP);
    e->getGroupName()->SetValue("Inner");
    click(e, Edit::ID_SAVE_GROUP);
    // Selecting the top group again makes the next group a neighbour of Pages instead of a child
    // of Inner.
    t->SelectItem(e->topGroup());
    click(e, Edit::ID_NEW_GROUP);
    e->getGroupName()->SetValue("Other");
    click(e, Edit::ID_SAVE_GROUP);
    EXPECT_EQ(tree(t, t->GetRootItem()), (std::vector<std::string>{"Root", "  Pages", "    Inner", "  Other"}));

    // Drops: onto another group it goes last under it, with its subtree;
    // onto itself, nowhere, or its own sub-group nothing moves.
    const wxTreeItemId pages = find(t, t->GetRootItem(), "Pages");
    e->dropGroup(pages, pages);
    e->dropGroup(pages, wxTreeItemId());
    // A group placed beneath its own descendant would be cut off from the top group, so this drop
    // must leave the tree as it is.
    e->dropGroup(pages, find(t, t->GetRootItem(), "Inner"));
    EXPECT_EQ(tree(t, t->GetRootItem()), (std::vector<std::string>{"Root", "  Pages", "    Inner", "  Other"}));
    // wxTreeCtrl has no call that moves an item; a move means adding it anew and deleting the old
    // one. The id in pages is therefore not used after this, and the selection is asked instead.
    e->dropGroup(pages, find(t, t->GetRootItem(), "Other"));
    EXPECT_EQ(tree(t, t->GetRootItem()), (std::vector<std::string>{"Root", "  Other", "    Pages", "      Inner"}));
    // The selection follows the moved group, which is also what makes the removal below act on
    // Pages.
    EXPECT_EQ(t->GetItemText(t->GetSelection()), "Pages");

    // Removing asks, takes the subtree and selects the parent; the top
    // group cannot go.
    boxes.reset();
    boxes.answerNext(wxYES);
    click(e, Edit::ID_REMOVE_GROUP);
    EXPECT_EQ(captions(), std::vector<wxString>{"Confirm Removal"});
    EXPECT_EQ(tree(t, t->GetRootItem()), (std::vector<std::string>{"Root", "  Other"}));
    EXPECT_EQ(t->GetItemText(t->GetSelection()), "Other");
    t->SelectItem(e->topGroup());
    boxes.reset();
    click(e, Edit::ID_REMOVE_GROUP);
    EXPECT_EQ(captions(), std::vector<wxString>{"Remove Group"});
    EXPECT_EQ(tree(t, t->GetRootItem()), (std::vector<std::string>{"Root", "  Other"}));
}

TEST_F(FilterEditor, TheGroupFormTakesMembersAndAnyColumnCount)
{
    Edit* e = openEditor();
    e->choose(e->getDisplaySection(), "Holdem Cash");
    wxTreeCtrl* t = e->getTree();
    t->SelectItem(find(t, t->GetRootItem(), "Players"));
    ReportCtrl* members = e->getGroupFilters();
    EXPECT_EQ(members->getRowCount(), 2);

    members->setActiveRow(0, false, false, false);
    click(e, Edit::ID_MEMBER_UP);
    EXPECT_EQ(bells, 1) << "up from the first";
    members->setActiveRow(1, false, false, false);
    click(e, Edit::ID_MEMBER_DOWN);
    EXPECT_EQ(bells, 2) << "down from the last";
    // The failed move down left row 1 active, so this swaps the two members and brings the second
    // to the top.
    click(e, Edit::ID_MEMBER_UP);
    EXPECT_EQ(members->getDataIndex(0, 0), "Players - At Flop");

    ReportCtrl* all = e->getSectionFilters();
    int sites = -1;
    for (int i = 0; i < all->getRowCount(); ++i)
        if (all->getDataIndex(i, 0) == "Sites")
            sites = i;
    ASSERT_GE(sites, 0);
    all->setActiveRow(sites, false, false, false);
    click(e, Edit::ID_MEMBER_ADD);
    // Adding does not look for duplicates: two shipped members plus Sites twice make four, with
    // the new ones at positions 2 and 3.
    click(e, Edit::ID_MEMBER_ADD);
    EXPECT_EQ(members->getRowCount(), 4) << "the same filter twice";

    struct Columns
    {
        const char* text;
        int stored;
    };
    // The column count is free text turned into a number: "abc" is stored as 0, and "-2" keeps its
    // sign rather than being limited to a valid range.
    for (const Columns& c : std::vector<Columns>{{"3", 3}, {"abc", 0}, {"-2", -2}}) {
        e->getGroupColumns()->SetValue(c.text);
        // Two steps lead to the catalogue: Save Group takes the form into the tree, and Save Tree
        // stores the tree for the section. Without the first, the second would store the old
        // values.
        click(e, Edit::ID_SAVE_GROUP);
        click(e, Edit::ID_SAVE_TREE);
        FilterManager::st_filter_display saved;
        FilterManager::inst()->getFilterDisplay("Holdem Cash", saved);
        // The stored list holds the groups under the top group and not the top group itself. The
        // assertion also guards the access to element 0.
        ASSERT_EQ(saved.groups.getSize(), 4);
        EXPECT_EQ(saved.groups.access(0).columns, c.stored) << c.text;
        EXPECT_EQ(saved.groups.access(0).filters.getSize(), 4);
        EXPECT_EQ(saved.groups.access(0).filters.access(2), "Sites");
        EXPECT_EQ(saved.groups.access(0).filters.access(3), "Sites");
    }

    // A changed form asks before another group is shown; Cancel stays.
    boxes.reset();
    e->getGroupName()->SetValue("Renamed");
    boxes.answerNext(wxCANCEL);
    // The tree control has already moved its selection when the question comes, so Cancel has to
    // bring it back to Players as well as keep the edited form.
    t->SelectItem(find(t, t->GetRootItem(), "Date"));
    EXPECT_EQ(captions(), std::vector<wxString>{"Save Changes?"});
    EXPECT_EQ(t->GetItemText(t->GetSelection()), "Players");
    EXPECT_EQ(e->getGroupName()->GetValue(), "Renamed");
}

// The group form says where the filter dialog will show the group, and the
// dialog shows it there: the shipped groups are no pages until one is made
// a Drop Down group.
TEST_F(FilterEditor, TheGroupFormSaysWhereTheFilterDialogShowsTheGroup)
{
    // The note as one line: it is broken where its place ends.
    const auto note = [](Edit* e) {
        // GetLabelText() removes mnemonic ampersands, so the name "Days & Months" comes back whole
        // only if the note's label has its ampersand escaped.
        wxString text = e->getPlacementNote()->GetLabelText();
        text.Replace("\n", " ");
        return text;
    };
    Edit* e = openEditor();
    e->getNotebook()->SetSelection(1);
    e->choose(e->getDisplaySection(), "Holdem Cash");
    wxTreeCtrl* t = e->getTree();
    // The top group's name is read from the tree, because the note quotes it.
    const wxString top = t->GetItemText(e->topGroup());
    const wxString notAPage =
        "Not shown in the filter dialog: only a Drop Down group directly under \"" + top + "\" becomes a page.";
    t->SelectItem(find(t, t->GetRootItem(), "Date"));
    EXPECT_EQ(note(e), notAPage) << "a shipped Static Box group";
    pumpUntil([] { return false; }, 100);
    EXPECT_EQ(guitest::cutTexts<ReportCtrl>(e), std::vector<wxString>{});

    // The note follows the form as it is edited: type and name change it here before either is
    // saved.
    e->choose(e->getGroupType(), "Drop Down");
    EXPECT_EQ(note(e), "Shown in the filter dialog as the page \"Date\".");
    e->getGroupName()->SetValue("Days & Months");
    EXPECT_EQ(note(e), "Shown in the filter dialog as the page \"Days & Months\".");
    // The filter dialog reads the catalogue, so the group must be saved into the tree and the tree
    // into the catalogue before the dialog is opened.
    click(e, Edit::ID_SAVE_GROUP);
    click(e, Edit::ID_SAVE_TREE);
    t->SelectItem(find(t, t->GetRootItem(), "Players"));
    EXPECT_EQ(note(e), notAPage);
    t->SelectItem(e->topGroup());
    EXPECT_TRUE(note(e).StartsWith("Not shown in the filter dialog: the top group"));

    Filter filter("Holdem Cash");
    HOWindowDialogFilters* dialog = open(filter);
    ASSERT_NE(dialog, nullptr);
    std::vector<std::string> pages;
    for (size_t i = 0; i < dialog->getNotebook()->GetPageCount(); ++i)
        pages.push_back(dialog->getNotebook()->GetPageText(i).utf8_string());
    // General and Hole Cards are the dialog's own pages. Of the section's groups, the one changed
    // to Drop Down is added after them, with its ampersand intact.
    EXPECT_EQ(pages, (std::vector<std::string>{"General", "Hole Cards", "Days & Months"}));
}

TEST_F(FilterEditor, ASectionSwitchAsksAboutTheShownSectionsTree)
{
    FilterManager::inst()->setFilterDisplay("Holdem Tournament", FilterManager::st_filter_display());
    Edit* e = openEditor();
    e->choose(e->getDisplaySection(), "Holdem Tournament");
    click(e, Edit::ID_NEW_GROUP);
    e->getGroupName()->SetValue("Extra");
    // Saving the group changes the tree in the editor but not the catalogue, which is the state
    // displayChanged() reports and a switch of section asks about.
    click(e, Edit::ID_SAVE_GROUP);
    ASSERT_TRUE(e->displayChanged());

    boxes.reset();
    boxes.answerNext(wxCANCEL);
    e->choose(e->getDisplaySection(), "Omaha Cash");
    EXPECT_EQ(captions(), std::vector<wxString>{"Save Changes?"});
    EXPECT_EQ(Edit::selected(e->getDisplaySection()), "Holdem Tournament") << "Cancel keeps the section";
    EXPECT_NE(find(e->getTree(), e->getTree()->GetRootItem(), "Extra"), wxTreeItemId());

    // When the answer is given the other section is already chosen in the control, so the tree
    // must be stored under the section it was loaded for; both sections are checked below.
    boxes.answerNext(wxYES);
    e->choose(e->getDisplaySection(), "Omaha Cash");
    EXPECT_EQ(Edit::selected(e->getDisplaySection()), "Omaha Cash");
    EXPECT_FALSE(e->displayChanged());
    FilterManager::st_filter_display stored;
    FilterManager::inst()->getFilterDisplay("Holdem Tournament", stored);
    ASSERT_EQ(stored.groups.getSize(), 1) << "stored under the section it belongs to";
    EXPECT_EQ(stored.groups.access(0).name, "Extra");
    FilterManager::st_filter_display omaha;
    FilterManager::inst()->getFilterDisplay("Omaha Cash", omaha);
    EXPECT_EQ(omaha.name, "Filters") << "the shipped tree of the other section is untouched";

    // The saved tree's "Drop Down" group is a page of the filter dialog.
    Filter filter;
    HOWindowDialogFilters* dialog = open(filter, "Holdem", "Tournament", "holdem-tourney");
    std::vector<std::string> pages;
    for (size_t i = 0; i < dialog->getNotebook()->GetPageCount(); ++i)
        pages.push_back(dialog->getNotebook()->GetPageText(i).utf8_string());
    // Extra kept the type a new group starts with, and that is enough to make it a page.
    EXPECT_EQ(pages, (std::vector<std::string>{"General", "Tournaments", "Hole Cards", "Extra"}));
    dialog->Destroy();

    // Closing with only an edited group form asks nothing and drops it.
    boxes.reset();
    // The name is typed but Save Group is not clicked, so the tree still equals the stored one.
    // The check on closing looks at the tree, not at this form.
    e->getGroupName()->SetValue("Unsaved");
    click(e, Edit::ID_CANCEL);
    pumpUntil([] { return false; }, 100);
    EXPECT_TRUE(boxes.boxes.empty());
}

// ---------------------------------------------------------------------------
// Exchange files

TEST_F(FilterEditor, AnExportedFilterComesBackWhole)
{
    vltest::ScriptedChooser chooser;
    FilterManager* fm = FilterManager::inst();
    // The values are chosen to strain a text file of keys: a placeholder in braces and a line feed
    // here, then a slash in the name and outer spaces and a bar in the description.
    const wxString expression = "holdem_hand_player_statistics.amt_won > {int:1}\nAND holdem_hand_player_statistics."
                                "amt_won < 1000";
    fm->addFilter("Holdem Cash", "T a/b", " Big pots|won ", expression, 1, "Ten:10|Fifty:50", false);
    Edit* e = openEditor();
    e->getFilterList()->setActiveRow(row(e, "Holdem Cash", "T a/b"), false, false, false);
    // Unsaved edits of the form do not go into the file.
    e->getDescription()->SetValue("edited");

    const wxString path = wxString::FromUTF8(m_program.path()) + "/out.vl3filt";
    // The target already holds a foreign section and a foreign key in the filter's own section.
    // Export must write its keys into the file rather than replace the file.
    vltest::writeFile(path.utf8_string(), "[Other]\nKeep=yes\n[Filter]\nExtra=kept\n");
    chooser.answer({path});
    click(e, Edit::ID_EXPORT);
    ASSERT_EQ(chooser.calls.size(), 1u);
    EXPECT_EQ(chooser.calls[0].title, "Choose File to Export");
    // The proposal is section, hyphen and name, with the slash of "T a/b" turned into a hyphen;
    // left as it was, it would be taken for a folder "Holdem Cash-T a".
    EXPECT_EQ(chooser.calls[0].start, "Holdem Cash-T a-b.vl3filt") << "no folder hidden in the proposed name";
    EXPECT_EQ(chooser.calls[0].wildcard, FilterExchange::wildcard);
    EXPECT_EQ(Options::getString("Other", "Keep", "", path), "yes");
    EXPECT_EQ(Options::getString("Filter", "Extra", "", path), "kept");
    // The C++ literal stands for two backslashes and an n: the line feed is written as \n, and
    // that backslash is doubled in the file.
    EXPECT_NE(vltest::readFile(path.utf8_string()).find("\\\\n"), std::string::npos) << "line feeds as \\n";

    // Imported into a fresh form: everything as stored, the edit left out.
    boxes.answerNext(wxNO);
    chooser.answer({path});
    click(e, Edit::ID_IMPORT);
    EXPECT_EQ(Edit::selected(e->getSection()), "Holdem Cash");
    EXPECT_EQ(e->getName()->GetValue(), "T a/b");
    EXPECT_EQ(e->getDescription()->GetValue(), " Big pots|won ");
    EXPECT_EQ(e->getExpression()->getExpression(), expression);
    EXPECT_EQ(e->getType()->GetSelection(), 1);
    EXPECT_TRUE(e->getTypeData()->IsEnabled());
    EXPECT_EQ(e->getTypeData()->GetValue(), "Ten:10|Fifty:50");
    EXPECT_FALSE(e->getProtected()->GetValue());

    // Nothing to export: the bell, no chooser.
    click(e, Edit::ID_NEW);
    boxes.reset();
    // The chooser's calls add up over the test, so the number is noted and must be the same after
    // the click.
    const size_t calls = chooser.calls.size();
    boxes.answerNext(wxNO);
    click(e, Edit::ID_NEW);
    click(e, Edit::ID_EXPORT);
    EXPECT_EQ(chooser.calls.size(), calls);
    EXPECT_GE(bells, 1);
}

TEST_F(FilterEditor, FilesWithoutAValidFilterAndUnwritableTargetsAreRefused)
{
    vltest::ScriptedChooser chooser;
    Edit* e = openEditor();
    const std::string dir = m_program.path();
    struct Case
    {
        const char* file;
        // The text to put into the file; null means that the file is not created at all.
        const char* content;
    };
    // The last two with content differ from an acceptable file only in Type: 7 is a number but not
    // an accepted type, and x is not a number.
    const std::vector<Case> cases = {
        {"foreign.vl3filt", "[Hud]\nProfile=x\n"},
        {"empty.vl3filt", ""},
        {"damaged.vl3filt", "\x01\x02[Filter\nSection"},
        {"nameless.vl3filt", "[Filter]\nSection=Holdem Cash\nExpression=x.y > 1\n"},
        {"typed.vl3filt", "[Filter]\nSection=Holdem Cash\nFilter=A\nExpression=x.y > 1\nType=7\n"},
        {"words.vl3filt", "[Filter]\nSection=Holdem Cash\nFilter=A\nExpression=x.y > 1\nType=x\n"},
        {"missing.vl3filt", nullptr},
    };
    fill(e, "Holdem Cash", "T Kept", kSql);
    for (const Case& c : cases) {
        const wxString path = wxString::FromUTF8(dir + "/" + c.file);
        if (c.content)
            vltest::writeFile(path.utf8_string(), c.content);
        boxes.reset();
        chooser.answer({path});
        click(e, Edit::ID_IMPORT);
        // The form holds unsaved entries, yet the only box is the refusal. The file is judged
        // before the question about the edits, so a useless file costs the user no decision.
        EXPECT_EQ(captions(), std::vector<wxString>{"Invalid Filter"}) << c.file;
        EXPECT_EQ(e->getName()->GetValue(), "T Kept") << "the form is untouched";
    }

    // A valid file while the form holds edits: Cancel stops the import.
    const wxString good = wxString::FromUTF8(dir + "/good.vl3filt");
    // The expression is the one in the refused files, so it was not the reason for their refusal.
    // Type is absent and the file still counts as valid, so that key is optional.
    vltest::writeFile(good.utf8_string(), "[Filter]\nSection=Omaha Cash\nFilter=Other\nExpression=x.y > 1\n");
    boxes.reset();
    boxes.answerNext(wxCANCEL);
    chooser.answer({good});
    click(e, Edit::ID_IMPORT);
    EXPECT_EQ(captions(), std::vector<wxString>{"Save Changes?"});
    EXPECT_EQ(e->getName()->GetValue(), "T Kept");
    // Import opens the chooser without a proposed name, unlike Export.
    EXPECT_EQ(chooser.calls.back().start, "");

    // Export into a folder that does not exist: the box says so.
    click(e, Edit::ID_SAVE);
    boxes.reset();
    chooser.answer({wxString::FromUTF8(dir + "/no/such/folder/x.vl3filt")});
    click(e, Edit::ID_EXPORT);
    EXPECT_EQ(captions(), std::vector<wxString>{"Unable to Export Filter"});
}

TEST_F(FilterEditor, TheConfigureMenusServiceOpensTheEditorAndItsPagesShow)
{
    ShellServices builtIn;
    builtIn.windowDialogFiltersEditOpen(nullptr);
    pumpUntil([] { return false; }, 100);
    Edit* e = nullptr;
    // The service returns nothing, so the editor it opened is looked for among the top-level
    // windows.
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* edit = dynamic_cast<Edit*>(w))
            e = edit;
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetTitle(), "Configure Filters");
    EXPECT_FALSE(e->getReadOnlyNote()->IsShown());
    e->getFilterList()->setActiveRow(row(e, "Holdem Cash", "Players - At Table"), false, false, false);
    e->Raise();
    // A longer wait than elsewhere, so that the raised window is laid out and painted before its
    // texts are measured and the picture is taken.
    pumpUntil([] { return false; }, 300);
    EXPECT_EQ(std::vector<wxString>{}, guitest::cutTexts<ReportCtrl>(e));
    EXPECT_TRUE(guitest::screenshot(e, "filters-editor-filters"));
    e->getNotebook()->SetSelection(1);
    e->choose(e->getDisplaySection(), "Holdem Cash");
    e->getTree()->SelectItem(find(e->getTree(), e->getTree()->GetRootItem(), "Position"));
    pumpUntil([] { return false; }, 300);
    EXPECT_EQ(std::vector<wxString>{}, guitest::cutTexts<ReportCtrl>(e));
    // The filters' long names ("Hud - Date Played - Before") show whole.
    for (ReportCtrl* list : {e->getSectionFilters(), e->getGroupFilters()})
        EXPECT_EQ(std::vector<wxString>{}, guitest::cutCells(list)) << list->getSid();
    // The note where the group shows, on as many lines as it takes.
    wxStaticText* note = e->getPlacementNote();
    // The note must be at least as high as its lines: one line feed in the label means two lines,
    // so twice the height of "Xg", a text with both a capital and a descender.
    EXPECT_GE(note->GetSize().y, note->GetTextExtent("Xg").y * (note->GetLabel().Freq('\n') + 1));
    EXPECT_TRUE(guitest::screenshot(e, "filters-editor-display"));
}

} // namespace
