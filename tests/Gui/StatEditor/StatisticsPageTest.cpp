// The Statistics page: what the form shows and stores (width, alignment,
// protection, hidden helpers), every way a new form gets saved and the
// question it asks before it replaces a statistic, removal, duplication,
// categories, Apply's name clash, and screenshots of the form's tabs.
#include "StatEditorFixture.h"

#include "Gui/Controls/FlatNotebook.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Controls/ReportCtrlWindows.h"

namespace {

using namespace stateditortest;

// A shipped statistic that must be protected; SetUp() asserts this, since the refusal tests would
// be meaningless otherwise.
const char* const kProtected = "$/100";

// Adds one unprotected statistic, "zz user", to the shipped definitions before a dialog is opened,
// so the form can be compared with known values: title "Mine", width 50 and alignment 32. Checks
// read the shared store directly, and the form is reached through the open dialog.
class StatisticsPageTest : public StatEditorFixture
{
protected:
    void SetUp() override
    {
        StatEditorFixture::SetUp();
        // A skip or a fatal failure in the base SetUp() returns only from that method. Without
        // this check the code below would go on without a database.
        if (IsSkipped() || HasFatalFailure())
            return;
        StatManager* store = StatManager::inst();
        store->addStat(kCash, "zz user", "mine", "Mine", "cnt_hands", "", "", 50, 32, false, false);
        ASSERT_TRUE(store->getStatProtected(kCash, kProtected));
    }
    StatisticsPage& stats() { return m_dialog->statisticsPage(); }
    // ChangeValue() sends no text event, so the title does not follow a name set here. Tests of
    // the title use SetValue() instead.
    void fill(const wxString& name, const wxString& value)
    {
        stats().nameBox()->ChangeValue(name);
        stats().valueExpr()->setExpression(value);
    }
    // New with any earlier input dropped.
    void newForm()
    {
        // The No is for the save question, which comes up if the form holds changes. The reset
        // afterwards drops the record of that box, so a test sees just the boxes it causes itself.
        boxes.answerNext(wxNO);
        click(m_dialog, WindowDialogStats::ID_STAT_NEW);
        boxes.reset();
    }
    // Reads the store and not the form. An empty result stands for a statistic that does not
    // exist, as the removal test relies on.
    static wxString value(const wxString& name) { return StatManager::inst()->getStatValue(kCash, name); }
};

} // namespace

TEST_F(StatisticsPageTest, TheFormStoresWidthAlignmentAndHidesHelpers)
{
    StatManager* store = StatManager::inst();
    store->addStat(kCash, "_zz helper", "", "", "1", "", "", 0, 0, false, false);
    // Stored value, the text shown for it and the value after Save. The values 1, 16 and 32 come
    // back unchanged, while 0 and 7 are shown as Right and become 32 on saving.
    struct Align
    {
        int stored;
        const char* shown;
        int saved;
    } aligns[] = {{0, "Right", 32}, {32, "Right", 32}, {1, "Center", 1}, {16, "Left", 16}, {7, "Right", 32}};
    for (const Align& a : aligns)
        store->addStat(kCash, wxString::Format("zz align %d", a.stored), "", "", "cnt_hands", "", "", 10, a.stored,
                       false, false);
    open(kCash);
    ReportCtrl* list = stats().list();
    // Helpers are not listed; the others keep their place in the store's list as row id.
    Array<wxString> names = store->getStats(kCash);
    // The store's list includes the helpers and the control skips them, so a row's position can't
    // serve as an index into the store. The row id has to.
    for (int i = 0; i < list->getRowCount(); ++i) {
        const wxString name = list->getDataIndex(i, 0);
        EXPECT_FALSE(name.StartsWith("_"));
        EXPECT_EQ(names.access(list->getRowID(i)), name);
    }
    const std::vector<wxString> listed = rows(list);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), wxString("_zz helper")), 0);
    ASSERT_TRUE(selectRow(list, "zz user"));
    // A user's statistic gets a colour prefix in the displayed column and a protected one does
    // not. Column 0 stays plain, which is why selectRow() can find both by name.
    EXPECT_EQ(list->getDataIndex(list->getActiveRow(), 1), "{CLR:0000DD}zz user");
    ASSERT_TRUE(selectRow(list, kProtected));
    EXPECT_EQ(list->getDataIndex(list->getActiveRow(), 1), kProtected);

    for (const Align& a : aligns) {
        const wxString name = wxString::Format("zz align %d", a.stored);
        ASSERT_TRUE(selectRow(list, name));
        EXPECT_EQ(stats().alignList()->GetStringSelection(), a.shown) << a.stored;
        EXPECT_EQ(stats().widthBox()->GetValue(), "10");
        // Saved without an edit: the alignment is written from the choice even so, which turns a
        // stored 7 into 32.
        click(m_dialog, WindowDialogStats::ID_STAT_SAVE);
        EXPECT_EQ(store->getStatAlign(kCash, name), a.saved) << a.stored;
    }

    // The fraction is cut off and not rounded, so "12.7" gives 12, and an empty box is stored as
    // 0.
    struct Width
    {
        const char* text;
        int stored;
    } widths[] = {{"12.7", 12}, {"", 0}, {"75", 75}};
    for (const Width& w : widths) {
        ASSERT_TRUE(selectRow(list, "zz user"));
        stats().widthBox()->ChangeValue(w.text);
        click(m_dialog, WindowDialogStats::ID_STAT_SAVE);
        EXPECT_EQ(store->getStatWidth(kCash, "zz user"), w.stored) << w.text;
    }
    // None of the saves above may ask anything: storing a statistic under its own name is not an
    // overwrite.
    EXPECT_TRUE(boxes.boxes.empty()) << joined(shown());

    // A blank form is never a change; a name alone is.
    newForm();
    stats().descriptionBox()->ChangeValue("only this");
    stats().titleBox()->ChangeValue("and this");
    EXPECT_FALSE(stats().statChanged());
    stats().nameBox()->ChangeValue("zz named");
    EXPECT_TRUE(stats().statChanged());

    // The statistic already in the form is not loaded again.
    ASSERT_TRUE(selectRow(list, "zz user"));
    stats().descriptionBox()->ChangeValue("edited");
    const int row = list->getActiveRow();
    // Activates the row that is already active. A reload would bring back the stored description,
    // "mine", and the edit would be lost.
    list->setActiveRow(row, true, false, true);
    EXPECT_EQ(stats().descriptionBox()->GetValue(), "edited");
}

// A statistic made with New has a column: the title follows the name as it
// is typed (until the user types a title of its own) and the width is one a
// column shows at. Dup's copy follows the new name only where its title was
// the source's name.
TEST_F(StatisticsPageTest, NewGivesTheStatisticATitleFromItsNameAndAUsableWidth)
{
    open(kCash);
    // The second case types its own title and then changes the name to "zz own title 2" and back.
    // The title must stay "Mine Too" through both changes.
    struct Case
    {
        const char* name;
        const char* typedTitle; // typed after the name; null for none
        const char* title;
    } cases[] = {
        {"zz fresh", nullptr, "zz fresh"},
        {"zz own title", "Mine Too", "Mine Too"},
    };
    for (const Case& c : cases) {
        newForm();
        // Nothing is proposed before a name is typed.
        EXPECT_EQ(stats().titleBox()->GetValue(), "");
        // Typed, as the toolkit reports each change of the text.
        stats().nameBox()->SetValue(c.name);
        // SetValue() sends the text event that the title follows, as typing does; ChangeValue()
        // would leave the title blank.
        EXPECT_EQ(stats().titleBox()->GetValue(), c.name);
        if (c.typedTitle) {
            stats().titleBox()->SetValue(c.typedTitle);
            stats().nameBox()->SetValue(wxString(c.name) + " 2");
            stats().nameBox()->SetValue(c.name);
        }
        stats().valueExpr()->setExpression("cnt_hands");
        click(m_dialog, WindowDialogStats::ID_STAT_SAVE);
        EXPECT_EQ(StatManager::inst()->getStatTitle(kCash, c.name), c.title) << c.name;
        // The test types no width, so the 50 comes from the new form itself. An empty width box
        // would have been stored as 0.
        EXPECT_EQ(StatManager::inst()->getStatWidth(kCash, c.name), 50) << c.name;
    }

    EXPECT_TRUE(boxes.boxes.empty()) << joined(shown());

    // "zz user" is titled "Mine": its copy keeps that title under a new name;
    // the copy of "zz fresh" (titled by its name) takes the new name.
    const std::pair<const char*, const char*> copies[] = {{"zz user", "Mine"}, {"zz fresh", "zz fresh copy"}};
    for (const auto& [source, title] : copies) {
        // The copy before is dropped unsaved.
        boxes.answerNext(wxNO);
        // In the second round the form still holds the unsaved "zz user copy", so leaving it asks,
        // and the No queued above lets the row change go through.
        ASSERT_TRUE(selectRow(stats().list(), source));
        click(m_dialog, WindowDialogStats::ID_STAT_DUP);
        stats().nameBox()->SetValue(wxString(source) + " copy");
        EXPECT_EQ(stats().titleBox()->GetValue(), wxString(title)) << source;
    }
}

// A refused expression says why under the refusal, as the log does.
TEST_F(StatisticsPageTest, ARefusedExpressionShowsTheReason)
{
    open(kCash);
    newForm();
    // One letter off from cnt_hands, so the message must name exactly this token.
    fill("zz typo", "cnt_handz");
    // Calls the check directly, without a save, so the single box expected below is the one from
    // the validation.
    EXPECT_FALSE(WindowDialogStats::statValidateValue(static_cast<void*>(m_dialog.get())));
    EXPECT_EQ(joined(shown()),
              "Invalid Expression: Value expression is NOT valid!\nUnknown token encountered: cnt_handz|");
}

// The reason quotes the expression: it shows as written in the message page,
// "<" and "&" included, not as markup.
TEST_F(StatisticsPageTest, ARefusedExpressionsReasonShowsAsWritten)
{
    open(kCash);
    newForm();
    // The quote is never closed, so the unknown token runs from it to the end of the text and
    // carries both "<" and "&" into the message. The valid cnt_hands before it is not quoted.
    fill("zz typo", "cnt_hands + \"a<b & c");
    EXPECT_FALSE(WindowDialogStats::statValidateValue(static_cast<void*>(m_dialog.get())));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // Compares the text as the message page displays it, because the raw message may hold escapes.
    // The trims remove white space at both ends that is not part of the wording.
    EXPECT_EQ(guitest::shownText(boxes.boxes[0].message, boxes.boxes[0].style).Trim(false).Trim(true),
              "Value expression is NOT valid!\nUnknown token encountered: \"a<b & c")
        << boxes.boxes[0].message;
}

// Runs six ways of saving a new form against three targets, 18 rounds in all. Each round checks
// the boxes in order, the stored value and, where nothing was saved, that the form still holds the
// input.
TEST_F(StatisticsPageTest, EverySaveOfANewFormAsksBeforeReplacingAndRefusesProtected)
{
    const char* const overwrite =
        "Overwrite Existing?: A statistic with this name already exists.  Do you want to overwrite it?|";
    const char* const refused = "Unable to Save: You cannot overwrite a protected statistic!|";
    enum Path { SaveButton, RowChange, New, Dup, Export, Close };
    struct Case
    {
        Path path;
        const char* question; // the save question before the save, "" for none
    } paths[] = {
        {SaveButton, ""},
        {RowChange, "Save Changes?: Save changes to this statistic, %s?|"},
        {New, "Save Changes?: Save changes to this statistic, %s?|"},
        {Dup, "Save Changes?: Save changes to this statistic, %s?|"},
        {Export, "Save Changes?: Save changes to this statistic, %s? Unsaved statistics cannot be exported.|"},
        {Close, "Save Changes?: Save changes to this statistic, %s?|"},
    };
    // The same existing name is answered No and then Yes. The protected name is answered Yes,
    // since the refusal must come even after the user agreed.
    struct Target
    {
        const char* name;
        int answer;
        bool stored;
        bool protectedName;
    } targets[] = {{"zz user", wxNO, false, false}, {"zz user", wxYES, true, false}, {kProtected, wxYES, false, true}};
    vltest::ScriptedChooser chooser;
    for (const Case& c : paths)
        for (const Target& t : targets) {
            // Put back in each round, because a round answered Yes has replaced its value with
            // "cnt_hands * 2".
            StatManager::inst()->addStat(kCash, "zz user", "mine", "Mine", "cnt_hands", "", "", 50, 32, false, false);
            const wxString before = value(t.name);
            open(kCash);
            newForm();
            fill(t.name, "cnt_hands * 2");
            // Answers are queued in the order the boxes come up: first Yes to saving, then the
            // target's answer to overwriting. The Save button asks no save question, so a Yes
            // queued for it would be spent on the overwrite question.
            if (*c.question)
                boxes.answerNext(wxYES);
            boxes.answerNext(t.answer);
            // After a successful save the Export round goes on to the file chooser; cancelling
            // there keeps the round to the save itself.
            chooser.cancelNext();
            bool closes = false;
            switch (c.path) {
            case SaveButton: click(m_dialog, WindowDialogStats::ID_STAT_SAVE); break;
            case RowChange: stats().list()->setActiveRow(0); break;
            case New: click(m_dialog, WindowDialogStats::ID_STAT_NEW); break;
            case Dup: click(m_dialog, WindowDialogStats::ID_STAT_DUP); break;
            case Export: click(m_dialog, WindowDialogStats::ID_STAT_EXPORT); break;
            case Close: {
                wxString message, caption;
                // Asks the dialog whether it may close without closing it. A failed save is
                // reported through the caption parameter, which is why the expected boxes are the
                // same as for the other paths.
                closes = m_dialog->canClose(message, caption);
                if (!t.stored) {
                    EXPECT_EQ(caption, "Unable to Save Statistic");
                }
                break;
            }
            }
            // For example, New with the protected name expects three boxes: the save question, the
            // overwrite question and the refusal. The Save button with "zz user" expects just the
            // middle one.
            const wxString expected = wxString::Format(c.question, t.name) + overwrite + (t.protectedName ? refused : "");
            EXPECT_EQ(joined(shown()), expected) << int(c.path) << " " << t.name << " " << t.answer;
            // An unsaved round must leave the earlier value, which for the protected statistic is
            // the shipped one.
            EXPECT_EQ(value(t.name), t.stored ? wxString("cnt_hands * 2") : before) << int(c.path) << " " << t.name;
            if (!t.stored) {
                // The form stays for the user to rename.
                EXPECT_EQ(stats().nameBox()->GetValue(), t.name) << int(c.path);
                EXPECT_EQ(stats().valueExpr()->getExpression(), "cnt_hands * 2") << int(c.path);
            }
            if (c.path == Close) {
                // The dialog may close only if the input was stored; otherwise closing would throw
                // it away.
                EXPECT_EQ(closes, t.stored);
            }
            // The next round needs a new dialog, as the form may still hold input that was not
            // saved.
            m_dialog->Destroy();
            pumpUntil([] { return false; }, 20);
        }
}

TEST_F(StatisticsPageTest, RemovalShowsTheNeighbourAndDupOfAProtectedStatisticIsAUserCopy)
{
    StatManager* store = StatManager::inst();
    for (const char* name : {"zz s1", "zz s2", "zz s3"})
        store->addStat(kCash, name, "", "", "cnt_hands", "", "", 50, 32, false, false);
    open(kCash);
    ReportCtrl* list = stats().list();
    const std::vector<wxString> order = rows(list);
    // "zz user" has to be the last row, so that removing it tests the case with no row after it.
    ASSERT_EQ(order.back(), "zz user");
    // After a removal the form shows the row that follows, or the one before if the last row went.
    // From s1, s2, s3, user: removing s2 shows s3, removing user falls back to s3, and removing s1
    // shows s3 again. A No leaves both the form and the store alone.
    struct Case
    {
        const char* remove;
        int answer;
        const char* shown;
        bool gone;
    } cases[] = {
        {"zz s2", wxNO, "zz s2", false},
        {"zz s2", wxYES, "zz s3", true},
        {"zz user", wxYES, "zz s3", true},
        {"zz s1", wxYES, "zz s3", true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(selectRow(list, c.remove));
        // Cleared after the row is selected, so the first recorded box is the removal question.
        boxes.reset();
        boxes.answerNext(c.answer);
        click(m_dialog, WindowDialogStats::ID_STAT_REMOVE);
        EXPECT_EQ(boxes.boxes.front().caption + ": " + boxes.boxes.front().message,
                  wxString("Remove Statistic?: Are you sure you want to remove the statistic '") + c.remove + "'?");
        EXPECT_EQ(stats().nameBox()->GetValue(), c.shown) << c.remove;
        EXPECT_EQ(value(c.remove).empty(), c.gone) << c.remove;
    }

    ASSERT_TRUE(selectRow(list, kProtected));
    // For a protected statistic the expression, Remove and the category button are disabled
    // together.
    EXPECT_FALSE(stats().valueExpr()->IsEnabled());
    EXPECT_FALSE(stats().removeButton()->IsEnabled());
    EXPECT_FALSE(stats().addCategoryButton()->IsEnabled());
    boxes.reset();
    boxes.answerNext(wxYES);
    // The event goes straight to the dialog, so the handler runs although the button is disabled.
    // This shows that the handler refuses by itself and does not rely on the button's state.
    click(m_dialog, WindowDialogStats::ID_STAT_REMOVE);
    EXPECT_EQ(joined(shown()), wxString("Remove Statistic?: Are you sure you want to remove the statistic '") +
                                   kProtected + "'?|Unable to Delete: You cannot delete a protected statistic|");
    EXPECT_FALSE(value(kProtected).empty());
    EXPECT_EQ(stats().nameBox()->GetValue(), kProtected);

    // Dup: an editable, unprotected copy under the same name.
    boxes.reset();
    // The copy lives in the form and is not stored yet. Its name still equals the protected one,
    // so the Save below must first ask and then refuse.
    click(m_dialog, WindowDialogStats::ID_STAT_DUP);
    EXPECT_TRUE(stats().nameBox()->IsEnabled());
    EXPECT_TRUE(stats().valueExpr()->IsEnabled());
    EXPECT_FALSE(stats().protectedBox()->GetValue());
    EXPECT_TRUE(stats().saveButton()->IsEnabled());
    // Remove and the category buttons wait for a statistic that is the user's.
    EXPECT_FALSE(stats().removeButton()->IsEnabled());
    EXPECT_FALSE(stats().addCategoryButton()->IsEnabled());
    boxes.answerNext(wxYES);
    click(m_dialog, WindowDialogStats::ID_STAT_SAVE);
    EXPECT_EQ(joined(shown()), "Overwrite Existing?: A statistic with this name already exists.  Do you want to "
                               "overwrite it?|Unable to Save: You cannot overwrite a protected statistic!|");
    boxes.reset();
    stats().nameBox()->ChangeValue("zz copy");
    // Under a free name the same form saves without a question, and the copy carries the value but
    // not the protection.
    click(m_dialog, WindowDialogStats::ID_STAT_SAVE);
    EXPECT_TRUE(boxes.boxes.empty()) << joined(shown());
    EXPECT_EQ(value("zz copy"), value(kProtected));
    EXPECT_FALSE(store->getStatProtected(kCash, "zz copy"));
    // Selected from the list, the copy is now a stored statistic of the user's, so Remove becomes
    // available.
    ASSERT_TRUE(selectRow(list, "zz copy"));
    EXPECT_TRUE(stats().removeButton()->IsEnabled());
}

TEST_F(StatisticsPageTest, CategoriesAreAssignedInTheFormAndCountAsAChange)
{
    open(kCash);
    ASSERT_TRUE(selectRow(stats().list(), "zz user"));
    ReportCtrl* available = stats().availableList();
    ReportCtrl* assigned = stats().assignedList();
    // The full number of categories, kept to show that Add and Remove move a category between the
    // two lists: one less is available after Add, and the full number is back after Remove.
    const size_t all = rows(available).size();
    ASSERT_GT(all, 1u);
    EXPECT_EQ(assigned->getRowCount(), 0);

    // Without a chosen category the buttons ring.
    click(m_dialog, WindowDialogStats::ID_STAT_CAT_ADD);
    click(m_dialog, WindowDialogStats::ID_STAT_CAT_REMOVE);
    // One ring for each button. The count comes from the bell hook set by the fixture, and nothing
    // in the form may have changed.
    EXPECT_EQ(m_bells, 2);
    EXPECT_FALSE(stats().statChanged());

    ASSERT_TRUE(selectRow(available, "Preflop"));
    click(m_dialog, WindowDialogStats::ID_STAT_CAT_ADD);
    EXPECT_EQ(joined(rows(assigned)), "Preflop|");
    EXPECT_EQ(rows(available).size(), all - 1);
    // The category counts as a change before anything is stored; that is what makes the row change
    // below ask.
    EXPECT_TRUE(stats().statChanged());
    // Leaving asks with the statistic's name.
    boxes.answerNext(wxYES);
    // The row change asks, and the Yes queued above stores the category along with the statistic.
    selectRow(stats().list(), kProtected);
    EXPECT_EQ(joined(shown()), "Save Changes?: Save changes to this statistic, zz user?|");
    Array<wxString> stored = StatManager::inst()->getStatCategoryList(kCash, "zz user");
    ASSERT_EQ(stored.getSize(), 1);
    EXPECT_EQ(stored.access(0), "Preflop");

    ASSERT_TRUE(selectRow(stats().list(), "zz user"));
    ASSERT_TRUE(selectRow(assigned, "Preflop"));
    click(m_dialog, WindowDialogStats::ID_STAT_CAT_REMOVE);
    EXPECT_EQ(assigned->getRowCount(), 0);
    EXPECT_EQ(rows(available).size(), all);
    // The store still has "Preflop", so the emptied list differs from it and counts as a change
    // again.
    EXPECT_TRUE(stats().statChanged());
}

TEST_F(StatisticsPageTest, ApplyRefusesANewNameThatAnotherStatisticHas)
{
    open(kCash);
    newForm();
    // Unlike Save, Apply offers no overwrite for a new form whose name is taken; it names the
    // clash and stops.
    fill("zz user", "cnt_hands + 1");
    click(m_dialog, wxID_OK);
    EXPECT_EQ(joined(shown()), "Duplicate Statistic: A statistic with this name already exists.  Please change the name.|");
    // A dialog that was closing would be deleted while these events run, so the check that it
    // still exists means something only after the wait.
    pumpUntil([] { return false; }, 100);
    EXPECT_TRUE(m_dialog);
    // The refused Apply must not have written the user's definitions either.
    EXPECT_FALSE(wxFileExists(userStats()));
    // With the name of the statistic shown it goes on.
    boxes.reset();
    boxes.answerNext(wxNO);
    // Selecting the row leaves the new form, and the No drops its input. The form then holds the
    // stored "zz user", whose own name is no clash.
    ASSERT_TRUE(selectRow(stats().list(), "zz user"));
    boxes.reset();
    click(m_dialog, wxID_OK);
    EXPECT_TRUE(pumpUntil([this] { return !m_dialog; }, 2000));
    EXPECT_TRUE(wxFileExists(userStats()));
}

TEST_F(StatisticsPageTest, TabScreenshots)
{
    StatManager* store = StatManager::inst();
    Array<StatManager::st_color> colors;
    // The three conditions refer to the statistic itself as #zz user# and differ in their flags
    // and colours, so the rows of the Colors tab don't look alike.
    colors.append({"#zz user# > 20", true, true, 0x0000ff});
    colors.append({"#zz user# > 10", false, true, 0x00a5ff});
    colors.append({"#zz user# <= 10", true, false, 0xff0000});
    // Colours and categories go into the store before open(), so the form loads them when the row
    // is selected.
    store->setStatColors(kCash, "zz user", colors);
    Array<wxString> cats;
    cats.append("General");
    store->setStatCategories(kCash, "zz user", cats);
    open(kCash);
    m_dialog->getNotebook()->SetSelection(WindowDialogStats::PAGE_STATISTICS);
    ASSERT_TRUE(selectRow(stats().list(), "zz user"));
    stats().formatExpr()->setExpression("/1");
    const char* const names[] = {"StatEditorStatDefinition", "StatEditorStatFormat", "StatEditorStatCategories",
                                 "StatEditorStatColors"};
    // The names follow the order of the tabs; adding or moving a tab means changing this list and
    // the count together.
    for (int tab = 0; tab < 4; ++tab) {
        stats().tabs()->SetSelection(tab);
        // Lets the newly selected tab lay itself out and paint before its texts are measured and
        // the picture is taken.
        pumpUntil([] { return false; }, 300);
        // Compares with an empty list instead of a count, so a failure prints the texts that were
        // cut off.
        EXPECT_EQ(guitest::cutTexts<ReportCtrl>(m_dialog), std::vector<wxString>{}) << names[tab];
        EXPECT_TRUE(guitest::windowShot(m_dialog, names[tab]));
    }
}

// A statistic's name is text: the questions that name it show it as typed,
// never as markup of the message page.
TEST_F(StatisticsPageTest, QuestionsShowTheStatisticsNameAsWritten)
{
    // Holds a complete tag, a bare "&" and an unclosed "<", so both well-formed and broken markup
    // would show up as altered text.
    const wxString name = "zz <b>x</b> & <y";
    StatManager::inst()->addStat(kCash, name, "", "", "cnt_hands", "", "", 50, 32, false, false);
    open(kCash);
    ReportCtrl* list = stats().list();
    ASSERT_TRUE(selectRow(list, name));

    // Leaving a changed form asks to save it.
    stats().descriptionBox()->ChangeValue("changed");
    boxes.answerNext(wxNO);
    // The No drops the edit, so coming back to the statistic and removing it brings up no second
    // save question.
    ASSERT_TRUE(selectRow(list, "zz user"));
    // Removing asks first.
    ASSERT_TRUE(selectRow(list, name));
    boxes.answerNext(wxNO);
    // Answered No as well: the wording of the question is what is tested, not the removal.
    click(m_dialog, WindowDialogStats::ID_STAT_REMOVE);

    ASSERT_EQ(boxes.boxes.size(), 2u) << joined(shown());
    // Looks at the text the user would read. The raw message, which may hold escapes, is printed
    // only if the check fails.
    EXPECT_TRUE(guitest::shownText(boxes.boxes[0].message, boxes.boxes[0].style)
                    .Contains("Save changes to this statistic, zz <b>x</b> & <y?"))
        << boxes.boxes[0].message;
    EXPECT_TRUE(guitest::shownText(boxes.boxes[1].message, boxes.boxes[1].style)
                    .Contains("Are you sure you want to remove the statistic 'zz <b>x</b> & <y'?"))
        << boxes.boxes[1].message;
}
