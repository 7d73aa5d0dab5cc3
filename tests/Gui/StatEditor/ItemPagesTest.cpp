// The Columns and Variables pages: their checks and boxes, the overwrite,
// protection and name-clash rules, the changed test, what a removal shows
// next, and a column whose test query fails when it is stored.
#include "StatEditorFixture.h"

namespace {

using namespace stateditortest;

// A valid column with a single aggregate. The tests that overwrite it use max or min instead, so a
// changed definition can be told from a kept one.
const char* const kSum = "sum(holdem_hand_player_statistics.amt_won)";

// Runs most checks on both pages through one flag, true for columns and false for variables. The
// helpers turn that flag into the matching page, button id or getter of the store.
class ItemPages : public StatEditorFixture
{
protected:
    void SetUp() override
    {
        StatEditorFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        StatManager* store = StatManager::inst();
        store->addColumn(kCash, "zz_mine", kSum, false, "Sum", "mine", false, false);
        store->addVariable(kCash, "zz_var", "1 + 2", "Sum", "mine", false, false);
        // Storing a column can fail, so this is checked at once. A fatal failure in SetUp keeps
        // the test body from running on missing items.
        ASSERT_EQ(store->getColumnExpr(kCash, "zz_mine"), kSum);
        // The shipped definitions hold no variables: one is made protected.
        m_shippedVariable = "flg_builtin";
        store->addVariable(kCash, m_shippedVariable, "3 > 2", "Sum", "built in", true, false);
        // The tests need one protected item of each kind; without them the protection cases would
        // pass or fail for the wrong reason.
        ASSERT_TRUE(store->getVariableProtected(kCash, m_shippedVariable));
        ASSERT_TRUE(store->getColumnProtected(kCash, "amt_won"));
    }

    // Needs the dialog, so a test has to call open before it uses this or the helpers built on it.
    StatItemPage& page(bool columns) { return columns ? m_dialog->columnsPage() : m_dialog->variablesPage(); }

    static void fill(StatItemPage& page, const wxString& name, const wxString& expression)
    {
        // ChangeValue sends no text event, unlike SetValue, so filling the box does not set off
        // handlers as typing would.
        page.nameBox()->ChangeValue(name);
        page.expression()->setExpression(expression);
    }
    static int newId(bool columns) { return columns ? WindowDialogStats::ID_COL_NEW : WindowDialogStats::ID_VAR_NEW; }
    static int saveId(bool columns)
    {
        return columns ? WindowDialogStats::ID_COL_SAVE : WindowDialogStats::ID_VAR_SAVE;
    }
    static int removeId(bool columns)
    {
        return columns ? WindowDialogStats::ID_COL_REMOVE : WindowDialogStats::ID_VAR_REMOVE;
    }
    // Reads the store and not the page, so it shows what was really saved. An unknown name gives
    // an empty string, which the tests use as "not stored".
    static wxString storedExpr(bool columns, const wxString& name)
    {
        return columns ? StatManager::inst()->getColumnExpr(kCash, name)
                       : StatManager::inst()->getVariableExpr(kCash, name);
    }
    wxString shownName(bool columns) { return page(columns).nameBox()->GetValue(); }

    wxString m_shippedVariable;
};

} // namespace

TEST_F(ItemPages, RefusedInputShowsItsBoxAndStoresNothing)
{
    // One known row makes sure that the table is not empty; otherwise a DELETE that did run would
    // leave the count unchanged.
    m_db->exec("INSERT INTO player (id_player, id_site, player_name) VALUES (1000, 1, 'Kept')");
    const std::string players = m_db->scalar("SELECT count(*) FROM player");
    struct Case
    {
        bool columns;
        // The name is checked in a fixed order: "zz a-b" holds both a blank and a forbidden
        // character, and the blank is what gets reported.
        const char* name;
        // The section is a cash one, so a tournament table alone is refused for the section, while
        // both kinds together get the message about mixing. Two aggregates are refused though each
        // is valid by itself.
        const char* expression;
        // Caption and message joined by a colon and a blank, the form in which shown() lists a
        // box.
        const char* box;
    } cases[] = {
        {true, "", kSum, "Invalid Expression: You must enter a valid name."},
        {true, "zz a-b", kSum, "Invalid Expression: You must enter a valid name.  Names cannot contain spaces."},
        {true, "zz-a", kSum, "Invalid Expression: You must enter a valid name.  The chosen name contains invalid characters."},
        {true, "zz.a", kSum, "Invalid Expression: You must enter a valid name.  The chosen name contains invalid characters."},
        {true, "zz_new", "", "Invalid Expression: You must enter an expression"},
        {true, "zz_new", "sum(tourney_holdem_hand_player_statistics.amt_won)",
         "Invalid Expression: You can only use tournament database tables in tournament sections"},
        {true, "zz_new", "sum(holdem_hand_player_statistics.amt_won + tourney_holdem_hand_player_statistics.amt_won)",
         "Invalid Expression: Cash and Tournament tables cannot be used together"},
        {true, "zz_new", "sum(holdem_hand_player_statistics.no_such_field)",
         "Invalid Expression: The statement is not valid SQL"},
        {true, "zz_new", "sum(holdem_hand_player_statistics.amt_won) + sum(holdem_hand_player_statistics.amt_bet)",
         "Invalid Expression: You cannot use multiple aggregate functions in a single column."},
        // A second statement never runs.
        {true, "zz_new", "count(*); DELETE FROM player", "Invalid Expression: The statement is not valid SQL"},
        {false, "", "1 + 2", "Invalid Expression: You must enter a valid name."},
        {false, "zz a#b", "1 + 2", "Invalid Expression: You must enter a valid name.  Names cannot contain spaces."},
        {false, "zz#a", "1 + 2", "Invalid Expression: You must enter a valid name.  The chosen name contains invalid characters."},
        {false, "zz_new", "", "Invalid Expression: You must enter an expression"},
        {false, "zz_new", "1 +* (", "Invalid Expression: Expression is NOT valid!\nMismatched parenthesis in expression"},
    };
    open(kCash);
    for (const Case& c : cases) {
        // The input refused before is dropped.
        boxes.answerNext(wxNO);
        // From the second case on, the page still holds the refused input, and New asks whether to
        // save it. The No queued above lets New clear the page.
        click(m_dialog, newId(c.columns));
        // Drops the box of that question, and an answer that was not used, so that the comparison
        // below sees the refusal alone.
        boxes.reset();
        fill(page(c.columns), c.name, c.expression);
        click(m_dialog, saveId(c.columns));
        // The whole list is compared, so a second box after the refusal would fail the case too.
        EXPECT_EQ(joined(shown()), wxString(c.box) + "|") << c.name << " " << c.expression;
        ASSERT_FALSE(boxes.boxes.empty());
        EXPECT_TRUE(boxes.boxes[0].style & wxICON_ERROR);
        EXPECT_TRUE(storedExpr(c.columns, c.name).empty()) << c.name;
        // The input stays for the user to mend.
        EXPECT_EQ(shownName(c.columns), c.name);
        EXPECT_EQ(page(c.columns).expression()->getExpression(), c.expression);
    }
    // The count taken before the loop still holds, so the DELETE behind the semicolon had no
    // effect.
    EXPECT_EQ(m_db->scalar("SELECT count(*) FROM player"), players);

    // Validate checks the name first and reports success only when asked.
    boxes.answerNext(wxNO);
    click(m_dialog, newId(true));
    boxes.reset();
    fill(page(true), "", kSum);
    // The callback takes a void pointer, as the expression panel passes it, and this one expects
    // the dialog itself.
    EXPECT_FALSE(WindowDialogStats::colValidate(static_cast<void*>(m_dialog.get())));
    fill(page(true), "zz_ok", kSum);
    EXPECT_TRUE(WindowDialogStats::colValidate(static_cast<void*>(m_dialog.get())));
    fill(page(false), "zz_ok", "1 + 2");
    // Both pages use the name "zz_ok" without a clash, because validating stores nothing that the
    // other page could collide with.
    EXPECT_TRUE(WindowDialogStats::varValidate(static_cast<void*>(m_dialog.get())));
    EXPECT_EQ(joined(shown()), "Invalid Expression: You must enter a valid name.|"
                               "Valid Expression: Expression is valid.|Valid Expression: Expression is valid.|");
    EXPECT_TRUE(storedExpr(true, "zz_ok").empty());
}

TEST_F(ItemPages, OverwriteProtectionAndNameClashes)
{
    struct Case
    {
        bool columns;
        const char* name; // "*" stands for a shipped variable's name
        // Answers the overwrite question. The cases with wxOK expect no question, just the
        // refusal.
        int answer;
        // The order of the boxes shows the order of the checks: a name of the other kind is
        // refused without a question, while a protected item of the same kind is refused after the
        // user agreed to overwrite it.
        const char* boxes;
        bool stored;
    } cases[] = {
        {true, "zz_mine", wxNO, "Overwrite Existing?: A column with this name already exists.  Do you want to overwrite it?|", false},
        {true, "zz_mine", wxYES, "Overwrite Existing?: A column with this name already exists.  Do you want to overwrite it?|", true},
        {true, "amt_won", wxYES, "Overwrite Existing?: A column with this name already exists.  Do you want to overwrite it?|"
                                 "Unable to Save: You cannot overwrite a protected column!|", false},
        {true, "*", wxOK, "Unable to Save: You cannot save a column with the same name as an existing variable!|", false},
        {false, "zz_var", wxNO, "Overwrite Existing?: A variable with this name already exists.  Do you want to overwrite it?|", false},
        {false, "zz_var", wxYES, "Overwrite Existing?: A variable with this name already exists.  Do you want to overwrite it?|", true},
        {false, "*", wxYES, "Overwrite Existing?: A variable with this name already exists.  Do you want to overwrite it?|"
                            "Unable to Save: You cannot overwrite a protected variable!|", false},
        {false, "amt_won", wxOK, "Unable to Save: You cannot save a variable with the same name as an existing column!|", false},
    };
    open(kCash);
    for (const Case& c : cases) {
        const wxString name = wxString(c.name) == "*" ? m_shippedVariable : wxString(c.name);
        // Differs from what SetUp stored under these names, so a wrong overwrite becomes visible.
        const wxString expression = c.columns ? "max(holdem_hand_player_statistics.amt_won)" : "7 * 6";
        // Both kinds are read before the click. For a clashing name the own kind has nothing
        // stored, so "before" is empty and must stay empty.
        const wxString before = storedExpr(c.columns, name);
        const wxString other = c.columns ? StatManager::inst()->getVariableExpr(kCash, name)
                                         : StatManager::inst()->getColumnExpr(kCash, name);
        // New detaches the page from the item shown. Without it, saving "zz_mine" again would
        // count as saving the shown item, and no overwrite question would come.
        click(m_dialog, newId(c.columns));
        boxes.reset();
        boxes.answerNext(c.answer);
        fill(page(c.columns), name, expression);
        click(m_dialog, saveId(c.columns));
        EXPECT_EQ(joined(shown()), c.boxes) << name;
        EXPECT_EQ(storedExpr(c.columns, name), c.stored ? expression : before) << name;
        // The other kind's item of that name is never touched.
        EXPECT_EQ(c.columns ? StatManager::inst()->getVariableExpr(kCash, name)
                            : StatManager::inst()->getColumnExpr(kCash, name),
                  other);
        if (c.stored) {
            // After a save the page shows the stored item: the name can no longer be edited and
            // its row is active.
            EXPECT_FALSE(page(c.columns).nameBox()->IsEnabled());
            EXPECT_EQ(page(c.columns).list()->getDataIndex(page(c.columns).list()->getActiveRow(), 0), name);
        }
    }

    // Saving the item shown asks nothing.
    boxes.answerNext(wxNO);
    // The last column case was refused and its input is still on the page, so the change of row
    // asks about it. The queued No drops it.
    ASSERT_TRUE(selectRow(page(true).list(), "zz_mine"));
    boxes.reset();
    page(true).expression()->setExpression("min(holdem_hand_player_statistics.amt_won)");
    click(m_dialog, saveId(true));
    EXPECT_TRUE(boxes.boxes.empty()) << joined(shown());
    EXPECT_EQ(storedExpr(true, "zz_mine"), "min(holdem_hand_player_statistics.amt_won)");
}

TEST_F(ItemPages, DuplicateOfAProtectedColumnIsAnEditableUserCopy)
{
    open(kCash);
    StatItemPage& cols = page(true);
    // A protected column serves as the source, since its lock is what the copy must not inherit.
    ASSERT_TRUE(selectRow(cols.list(), "amt_won"));
    // Shown locked.
    EXPECT_FALSE(cols.expression()->IsEnabled());
    EXPECT_FALSE(cols.saveButton()->IsEnabled());
    EXPECT_FALSE(cols.removeButton()->IsEnabled());
    EXPECT_TRUE(cols.protectedBox()->GetValue());

    click(m_dialog, WindowDialogStats::ID_COL_DUP);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(cols.nameBox()->IsEnabled());
    EXPECT_TRUE(cols.expression()->IsEnabled());
    EXPECT_FALSE(cols.protectedBox()->GetValue());
    // Without an active row the page holds new input, which is why the Save below asks before
    // overwriting although the name is that of the column just copied.
    EXPECT_EQ(cols.list()->getActiveRow(), -1);
    EXPECT_EQ(cols.expression()->getExpression(), StatManager::inst()->getColumnExpr(kCash, "amt_won"));

    boxes.answerNext(wxYES);
    // The copy still carries the name "amt_won". Agreeing to overwrite does not help, because the
    // stored column is protected even though the copy is not.
    click(m_dialog, WindowDialogStats::ID_COL_SAVE);
    EXPECT_EQ(joined(shown()), "Overwrite Existing?: A column with this name already exists.  Do you want to "
                               "overwrite it?|Unable to Save: You cannot overwrite a protected column!|");
    boxes.reset();
    // The refusal kept the input, so a new name is enough to save it.
    cols.nameBox()->ChangeValue("zz_amt_copy");
    click(m_dialog, WindowDialogStats::ID_COL_SAVE);
    EXPECT_TRUE(boxes.boxes.empty()) << joined(shown());
    EXPECT_FALSE(StatManager::inst()->getColumnProtected(kCash, "zz_amt_copy"));
    ASSERT_TRUE(selectRow(cols.list(), "zz_amt_copy"));
    // Column 0 holds the plain name and column 1 the displayed text, which has a colour prefix for
    // this unprotected column.
    EXPECT_EQ(cols.list()->getDataIndex(cols.list()->getActiveRow(), 1), "{CLR:0000DD}zz_amt_copy");
    EXPECT_TRUE(StatManager::inst()->getColumnProtected(kCash, "amt_won"));
}

TEST_F(ItemPages, ChangedTestIgnoresCarriageReturnsOnlyOnTheColumnsPage)
{
    StatManager* store = StatManager::inst();
    // Stored with a carriage return and a line feed, so that the texts below differ from it either
    // in the carriage return alone or in a real character.
    store->addColumn(kCash, "zz_lines", "sum(holdem_hand_player_statistics.amt_won) +\r\n0", false, "Sum", "", false,
                     false);
    store->addVariable(kCash, "zz_lines_var", "1 +\r\n2", "Sum", "", false, false);
    ASSERT_FALSE(store->getColumnExpr(kCash, "zz_lines").empty());
    open(kCash);
    StatItemPage& cols = page(true);
    StatItemPage& vars = page(false);
    ASSERT_TRUE(selectRow(cols.list(), "zz_lines"));
    EXPECT_FALSE(cols.changed());
    // Without the carriage return the text still counts as the same; the next step turns the 0
    // into a 1, which counts as a change.
    cols.expression()->setExpression("sum(holdem_hand_player_statistics.amt_won) +\n0");
    EXPECT_FALSE(cols.changed());
    cols.expression()->setExpression("sum(holdem_hand_player_statistics.amt_won) +\n1");
    EXPECT_TRUE(cols.changed());

    ASSERT_TRUE(selectRow(vars.list(), "zz_var"));
    // The changed test compares with the variable named in the box, not with the selected row. The
    // page was filled from "zz_var", yet it counts as unchanged once name, expression and
    // description match those of "zz_lines_var".
    vars.nameBox()->ChangeValue("zz_lines_var");
    vars.expression()->setExpression("1 +\r\n2");
    // The description counts as well: "zz_var" brought "mine" along, while the variable named now
    // has an empty one.
    vars.descriptionBox()->ChangeValue("");
    EXPECT_FALSE(vars.changed());
    // The same edit that the columns page ignores is a change here.
    vars.expression()->setExpression("1 +\n2");
    EXPECT_TRUE(vars.changed());

    // An empty name and expression is never a change, whatever else holds.
    boxes.answerNext(wxNO);
    // Both pages hold changed input at this point, so each New asks once, and the boxes below
    // appear in the order of the clicks.
    click(m_dialog, WindowDialogStats::ID_VAR_NEW);
    boxes.answerNext(wxNO);
    click(m_dialog, WindowDialogStats::ID_COL_NEW);
    EXPECT_EQ(joined(shown()), "Save Changes?: Save changes to this variable?|Save Changes?: Save changes to this column?|");
    boxes.reset();
    vars.descriptionBox()->ChangeValue("only a description");
    EXPECT_FALSE(vars.changed());
    cols.descriptionBox()->ChangeValue("only a description");
    cols.groupByBox()->SetValue(true);
    EXPECT_FALSE(cols.changed());
    // Leaving a page that has just a description and a ticked box must not ask either, so the row
    // changes without a box.
    ASSERT_TRUE(selectRow(cols.list(), "zz_mine"));
    EXPECT_TRUE(boxes.boxes.empty()) << joined(shown());
}

TEST_F(ItemPages, LeavingUnsavedInputAsksAndEachAnswerDoesItsPart)
{
    struct Case
    {
        // Cancel stays on the item and keeps the edit, No moves on and drops it, Yes stores it
        // first and then moves on.
        int answer;
        bool moved;
        bool stored;
    } cases[] = {{wxCANCEL, false, false}, {wxNO, true, false}, {wxYES, true, true}};
    for (const Case& c : cases) {
        // Each answer gets a fresh dialog, since the one before leaves the page in a different
        // state.
        open(kCash);
        StatItemPage& vars = page(false);
        ASSERT_TRUE(selectRow(vars.list(), "zz_var"));
        vars.expression()->setExpression("40 + 2");
        boxes.answerNext(c.answer);
        // The result is not checked, because after Cancel the row is not meant to change. What the
        // page shows is tested instead.
        selectRow(vars.list(), m_shippedVariable);
        EXPECT_EQ(joined(shown()), "Save Changes?: Save changes to this variable?|") << c.answer;
        EXPECT_EQ(shownName(false), c.moved ? m_shippedVariable : wxString("zz_var")) << c.answer;
        EXPECT_EQ(storedExpr(false, "zz_var"), c.stored ? "40 + 2" : "1 + 2") << c.answer;
        if (!c.moved) {
            EXPECT_EQ(vars.expression()->getExpression(), "40 + 2");
        }
        m_dialog->Destroy();
        // Destroy defers the deletion, so events are handled for 20 ms to let the old dialog go
        // before the next one opens.
        pumpUntil([] { return false; }, 20);
        // The store outlives the dialog, so the definition is put back for the next case; the Yes
        // case has changed it to "40 + 2".
        StatManager::inst()->addVariable(kCash, "zz_var", "1 + 2", "Sum", "mine", false, false);
    }
}

TEST_F(ItemPages, RemovalShowsTheNeighbourAndRefusesProtectedItems)
{
    StatManager* store = StatManager::inst();
    for (const char* name : {"zz_a", "zz_b", "zz_c"})
        store->addColumn(kCash, name, kSum, false, "Sum", "", false, false);
    open(kCash);
    StatItemPage& cols = page(true);
    // The expected neighbours rest on the list ending in zz_a, zz_b, zz_c, zz_mine. A later name
    // in the section would change what follows "zz_mine".
    ASSERT_EQ(rows(cols.list()).back(), "zz_mine");

    struct Case
    {
        const char* remove;
        int answer;
        // After a removal the next row is shown, or the one before if the last row went. Removing
        // zz_b from a, b, c, mine shows zz_c; removing zz_mine, then the last, shows zz_c again;
        // removing zz_a leaves zz_c as the follower. The cases build on each other and must keep
        // this order.
        const char* shown;
        bool gone;
    } cases[] = {
        {"zz_b", wxNO, "zz_b", false},
        {"zz_b", wxYES, "zz_c", true},
        {"zz_mine", wxYES, "zz_c", true},
        {"zz_a", wxYES, "zz_c", true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(selectRow(cols.list(), c.remove));
        // Unsaved edits are dropped by the reload that follows.
        cols.descriptionBox()->ChangeValue("edited");
        boxes.reset();
        // Answers are used in the order they are queued: the first goes to the removal question,
        // the next to the question about the unsaved edit.
        boxes.answerNext(wxYES); // "Remove Column?"
        if (c.answer == wxNO) {
            // Clears the Yes queued above, so that the removal question itself gets the No.
            boxes.reset();
            boxes.answerNext(wxNO);
        } else {
            boxes.answerNext(wxNO); // drop the edit when the list is rebuilt
        }
        click(m_dialog, WindowDialogStats::ID_COL_REMOVE);
        // Looks at the first box alone, because a question about the edited description may follow
        // it.
        EXPECT_EQ(boxes.boxes.front().caption, "Remove Column?");
        EXPECT_EQ(boxes.boxes.front().message, wxString("Are you sure you want to remove the column '") + c.remove + "'?");
        EXPECT_EQ(shownName(true), c.shown) << c.remove;
        EXPECT_EQ(store->getColumnExpr(kCash, c.remove).empty(), c.gone) << c.remove;
        // The text "edited" must be gone in each case, even after the removal was declined.
        EXPECT_EQ(cols.descriptionBox()->GetValue(), store->getColumnDescription(kCash, c.shown));
    }

    // A protected column stays, with its box.
    ASSERT_TRUE(selectRow(cols.list(), "amt_won"));
    boxes.reset();
    boxes.answerNext(wxYES);
    click(m_dialog, WindowDialogStats::ID_COL_REMOVE);
    // The question comes before the protection check, so the user is asked first and refused
    // afterwards.
    EXPECT_EQ(joined(shown()), "Remove Column?: Are you sure you want to remove the column 'amt_won'?|"
                               "Unable to Delete: You cannot delete a protected column|");
    EXPECT_FALSE(store->getColumnExpr(kCash, "amt_won").empty());
    EXPECT_EQ(shownName(true), "amt_won");

    // Variables show the first of the list after a removal.
    StatItemPage& vars = page(false);
    ASSERT_TRUE(selectRow(vars.list(), "zz_var"));
    boxes.reset();
    boxes.answerNext(wxYES);
    click(m_dialog, WindowDialogStats::ID_VAR_REMOVE);
    EXPECT_EQ(joined(shown()), "Remove Variable?: Are you sure you want to remove the variable 'zz_var'?|");
    EXPECT_TRUE(store->getVariableExpr(kCash, "zz_var").empty());
    // Unlike the columns page, this one does not look for a neighbour.
    EXPECT_EQ(shownName(false), rows(vars.list()).front());
    ASSERT_TRUE(selectRow(vars.list(), m_shippedVariable));
    boxes.reset();
    boxes.answerNext(wxYES);
    click(m_dialog, WindowDialogStats::ID_VAR_REMOVE);
    // Compares the last box, which is the refusal that follows the question.
    EXPECT_EQ(boxes.boxes.back().caption + ": " + boxes.boxes.back().message,
              "Unable to Delete: You cannot delete a protected variable");
    EXPECT_FALSE(store->getVariableExpr(kCash, m_shippedVariable).empty());
}

TEST_F(ItemPages, AColumnWhoseTestQueryFailsWhenStoredKeepsTheInput)
{
    // Remembered so that the test can return to the working database after the switch below.
    const wxString good = ConnectionManager::inst()->getActiveDatabase();
    dbtest::addDatabase("Gone", "vl_no_such_database");
    open(kCash);
    StatItemPage& cols = page(true);
    click(m_dialog, WindowDialogStats::ID_COL_NEW);
    // The name exists already on purpose: the overwrite question it causes is the moment at which
    // the hook changes the database.
    fill(cols, "zz_mine", "max(holdem_hand_player_statistics.amt_won)");
    // The check passes; the server is gone by the time the column is stored.
    boxes.onBox = [](const wxString& caption) {
        // Runs while the question is up, after the expression was checked and before the column is
        // stored. Filtering by caption keeps the later error box from switching again.
        if (caption == "Overwrite Existing?")
            ConnectionManager::inst()->setActiveDatabase("Gone", true);
    };
    boxes.answerNext(wxYES);
    click(m_dialog, WindowDialogStats::ID_COL_SAVE);
    // Removed before the second save, which asks the same question and would otherwise lose the
    // database once more.
    boxes.onBox = {};
    ASSERT_EQ(boxes.boxes.size(), 2u) << joined(shown());
    EXPECT_EQ(boxes.boxes[1].caption, "Unable to Save");
    // The start of the message is fixed; the rest depends on the error, so it is not compared.
    EXPECT_TRUE(boxes.boxes[1].message.StartsWith("The column was not saved: ")) << boxes.boxes[1].message;
    // The failed save must leave the earlier definition in place, not an empty or half-written
    // one.
    EXPECT_EQ(StatManager::inst()->getColumnExpr(kCash, "zz_mine"), kSum);
    EXPECT_EQ(shownName(true), "zz_mine");
    // The page still treats the input as new: the name can be edited and no row is active. That is
    // why the retry below asks about overwriting again.
    EXPECT_TRUE(cols.nameBox()->IsEnabled());
    EXPECT_EQ(cols.expression()->getExpression(), "max(holdem_hand_player_statistics.amt_won)");
    EXPECT_EQ(cols.list()->getActiveRow(), -1);

    // Back on the database, the same input saves.
    ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(good, true));
    boxes.reset();
    boxes.answerNext(wxYES);
    click(m_dialog, WindowDialogStats::ID_COL_SAVE);
    // One question and no error box: the input kept on the page was complete enough to be saved
    // without being entered again.
    EXPECT_EQ(joined(shown()), "Overwrite Existing?: A column with this name already exists.  Do you want to "
                               "overwrite it?|");
    EXPECT_EQ(StatManager::inst()->getColumnExpr(kCash, "zz_mine"), "max(holdem_hand_player_statistics.amt_won)");
}
