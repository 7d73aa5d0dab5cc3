// The Colors tab: the checks of a condition, the list's cells, its order
// through removals, Apply and a fresh load, edits dropped or asked about on a
// row change, and the conditions of a protected statistic.
#include "StatEditorFixture.h"

#include "Gui/Controls/CtrlColor.h"
#include "Gui/Controls/FlatNotebook.h"

namespace {

using namespace stateditortest;

// Edits colour conditions through the dialog's own controls and follows them through three stages:
// the page's working list, the statistic saved in the dialog, and the data a second StatManager
// loads after OK. One statistic is added by the fixture and can be edited freely; the other is
// protected, and its conditions can still change. Message boxes are recorded and compared as
// "caption: message|", with replies queued before the action that asks. Once OK has closed the
// dialog its pages are gone, so later checks use the statistics manager alone.
const char* const kProtected = "$/100";
// The cell text of a ticked box; an unticked one leaves its cell empty.
const char* const kOn = "{IMG:Icons/check_nb_on.png}";

class ColorConditions : public StatEditorFixture
{
protected:
    void SetUp() override
    {
        StatEditorFixture::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it must be
        // checked here before the dialog is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Added before the dialog opens, so that it is in the list to be selected.
        StatManager::inst()->addStat(kCash, "zz user", "mine", "Mine", "cnt_hands", "", "", 50, 32, false, false);
        open(kCash);
        m_dialog->getNotebook()->SetSelection(WindowDialogStats::PAGE_STATISTICS);
        stats().tabs()->SetSelection(StatisticsPage::TAB_COLORS);
    }
    StatisticsPage& stats() { return m_dialog->statisticsPage(); }
    // Types a condition into the editor and saves it there.
    void addCondition(const wxString& condition, long color, bool hud, bool vantrel)
    {
        stats().conditionExpr()->setExpression(condition);
        stats().swatch()->setColor(color);
        stats().hudBox()->SetValue(hud);
        stats().vantrelBox()->SetValue(vantrel);
        // Saving goes through the button's handler, so an invalid condition raises a box and
        // stores nothing.
        click(m_dialog, WindowDialogStats::ID_STAT_CLR_SAVE);
    }
    // Column 0 holds the condition, 1 the colour sample, 2 the HUD mark and 3 the vantrel mark.
    std::vector<wxString> cells(int col) { return rows(stats().colorList(), col); }
};

} // namespace

TEST_F(ColorConditions, AConditionMustBeAValidBooleanAndAnEmptyOneStoresNothing)
{
    ASSERT_TRUE(selectRow(stats().list(), kProtected));
    EXPECT_FALSE(stats().saveButton()->IsEnabled());
    // Remove with nothing in the editor does nothing, not even enabling Save.
    click(m_dialog, WindowDialogStats::ID_STAT_CLR_REMOVE);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_FALSE(stats().saveButton()->IsEnabled());
    struct Case
    {
        const char* condition;
        const char* box; // "" for none
        bool stored;
    } cases[] = {
        {"", "", false},
        {"cnt_hands >",
         "Invalid Expression: Color condition expression is NOT valid!\nExpression: Invalid operation specified in "
         "expression|",
         false},
        {"cnt_hands + 1", "Invalid Expression: Color condition expression must evaluate to a boolean!|", false},
        {"cnt_hands > 10", "", true},
    };
    // The refused rows come first on purpose: once the last row is stored, the list holds one
    // condition and Save stays enabled, so a refused row after it would fail the checks.
    for (const Case& c : cases) {
        boxes.reset();
        addCondition(c.condition, 0x0000ff, true, false);
        EXPECT_EQ(joined(shown()), c.box) << c.condition;
        EXPECT_EQ(stats().workingColors().getSize(), c.stored ? 1 : 0) << c.condition;
        // Storing a condition lets a protected statistic be saved with it.
        EXPECT_EQ(stats().saveButton()->IsEnabled(), c.stored) << c.condition;
        if (!c.stored && *c.box) {
            // Refused text stays in the editor, where it can be corrected.
            EXPECT_EQ(stats().conditionExpr()->getExpression(), c.condition);
        }
    }
    boxes.reset();
    stats().conditionExpr()->setExpression("cnt_hands > 3");
    // The check takes the dialog as a plain pointer and reports success in a box, whereas storing
    // a valid condition shows none.
    EXPECT_TRUE(WindowDialogStats::statValidateColorCond(static_cast<void*>(m_dialog.get())));
    EXPECT_EQ(joined(shown()), "Valid Expression: Color condition expression is valid.|");
}

TEST_F(ColorConditions, TheOrderIsKeptThroughRemovalsApplyAndAFreshLoad)
{
    ASSERT_TRUE(selectRow(stats().list(), "zz user"));
    // The first and third conditions have the same text but different colours. Duplicates are kept
    // as separate rows, and the colours tell them apart later.
    addCondition("cnt_hands > 100", 0x0000ff, true, false);
    addCondition("cnt_hands > 50", 0xff0000, false, true);
    addCondition("cnt_hands > 100", 0x00ff00, true, true);
    addCondition("cnt_hands > 10", 0x000000, false, false);
    EXPECT_TRUE(boxes.boxes.empty()) << joined(shown());
    EXPECT_EQ(joined(cells(0)), "cnt_hands > 100|cnt_hands > 50|cnt_hands > 100|cnt_hands > 10|");
    // Colours are numbers with red in the lowest byte, while the cell writes red first: 0x0000ff
    // becomes ff0000 and 0xff0000 becomes 0000ff.
    EXPECT_EQ(joined(cells(1)), "{CLR:ff0000}Sample|{CLR:0000ff}Sample|{CLR:00ff00}Sample|{CLR:000000}Sample|");
    EXPECT_EQ(joined(cells(2)), wxString(kOn) + "||" + kOn + "||");
    EXPECT_EQ(joined(cells(3)), wxString("|") + kOn + "|" + kOn + "||");
    // The editor is empty after each store.
    EXPECT_TRUE(stats().conditionExpr()->getExpression().empty());
    // With -1 no row is being edited, so the next save appends a condition and replaces none.
    EXPECT_EQ(stats().colorIndex(), -1);
    EXPECT_EQ(stats().colorList()->getActiveRow(), -1);

    // A removal in the middle closes the gap.
    stats().colorList()->setActiveRow(1);
    // Activating a row loads its condition and colour into the editor, which is what Remove then
    // works on.
    EXPECT_EQ(stats().conditionExpr()->getExpression(), "cnt_hands > 50");
    EXPECT_EQ(stats().swatch()->getColor(), 0xff0000);
    boxes.answerNext(wxYES);
    click(m_dialog, WindowDialogStats::ID_STAT_CLR_REMOVE);
    EXPECT_EQ(joined(shown()), "Remove Condition?: Are you sure you want to remove this color condition?|");
    EXPECT_EQ(joined(cells(0)), "cnt_hands > 100|cnt_hands > 100|cnt_hands > 10|");
    EXPECT_EQ(stats().colorList()->getActiveRow(), -1);
    EXPECT_TRUE(stats().conditionExpr()->getExpression().empty());
    EXPECT_FALSE(stats().hudBox()->GetValue());

    // Changed, saved with the statistic, written by Apply and read back in order.
    EXPECT_TRUE(stats().statChanged());
    boxes.reset();
    // This saves the conditions into the statistic and clears the changed state; OK below then
    // writes them out.
    click(m_dialog, WindowDialogStats::ID_STAT_SAVE);
    EXPECT_TRUE(boxes.boxes.empty()) << joined(shown());
    EXPECT_FALSE(stats().statChanged());
    click(m_dialog, wxID_OK);
    // Closing is not immediate. m_dialog turns null once the window is gone, and stats() must not
    // be called after that.
    EXPECT_TRUE(pumpUntil([this] { return !m_dialog; }, 2000));
    // A separate manager loads the written data, so the check can't pass on what the shared
    // instance still holds in memory.
    StatManager fresh;
    fresh.loadStats();
    Array<StatManager::st_color> colors = fresh.getStatColors(kCash, "zz user");
    ASSERT_EQ(colors.getSize(), 3);
    // The blue condition, 0xff0000, was removed. The two duplicates remain in their first order,
    // red before green.
    const int expected[] = {0x0000ff, 0x00ff00, 0x000000};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(colors.access(i).color, expected[i]) << i;
    EXPECT_TRUE(colors.access(1).hud && colors.access(1).reports);
    EXPECT_FALSE(colors.access(2).hud || colors.access(2).reports);
}

TEST_F(ColorConditions, ARowChangeDropsAColourEditButAsksAboutAnEditedCondition)
{
    ASSERT_TRUE(selectRow(stats().list(), "zz user"));
    addCondition("cnt_hands > 100", 0x0000ff, true, false);
    addCondition("cnt_hands > 50", 0xff0000, false, true);
    stats().colorList()->setActiveRow(0);
    // Colour and HUD box change while the condition text stays the same, so moving to row 1 asks
    // nothing and row 0 keeps 0x0000ff and its HUD mark.
    stats().swatch()->setColor(0x123456);
    stats().hudBox()->SetValue(false);
    stats().colorList()->setActiveRow(1);
    EXPECT_TRUE(boxes.boxes.empty()) << joined(shown());
    EXPECT_EQ(stats().workingColors().access(0).color, 0x0000ff);
    EXPECT_TRUE(stats().workingColors().access(0).hud);

    // Cancel stays on row 1, while No moves on to row 0 and drops the edit. Either way the entry
    // keeps "cnt_hands > 50".
    struct Case
    {
        int answer;
        int row;
        const char* entry;
    } cases[] = {{wxCANCEL, 1, "cnt_hands > 50"}, {wxNO, 0, "cnt_hands > 50"}};
    for (const Case& c : cases) {
        // After a No the active row is 0, so row 1 has to be made active again before it is
        // edited.
        stats().colorList()->setActiveRow(1);
        stats().conditionExpr()->setExpression("cnt_hands > 60");
        boxes.reset();
        boxes.answerNext(c.answer);
        stats().colorList()->setActiveRow(0);
        EXPECT_EQ(joined(shown()), "Save Changes?: Save changes to this color condition?|");
        EXPECT_EQ(stats().colorList()->getActiveRow(), c.row);
        EXPECT_EQ(stats().workingColors().access(1).condition, c.entry);
    }
    // Yes stores the edit in place.
    stats().colorList()->setActiveRow(1);
    stats().conditionExpr()->setExpression("cnt_hands > 60");
    boxes.reset();
    boxes.answerNext(wxYES);
    stats().colorList()->setActiveRow(0);
    EXPECT_EQ(stats().workingColors().access(1).condition, "cnt_hands > 60");
    // Still two entries: an edited row is replaced, not added again.
    EXPECT_EQ(stats().workingColors().getSize(), 2);

    // An unsaved condition is asked about first when the dialog closes.
    stats().colorList()->setActiveRow(0);
    stats().conditionExpr()->setExpression("cnt_hands > 70");
    // Another page is shown first, so that canClose() has to bring back the Statistics page and
    // its Colors tab for the question.
    m_dialog->getNotebook()->SetSelection(WindowDialogStats::PAGE_SECTIONS);
    boxes.reset();
    boxes.answerNext(wxCANCEL);
    wxString message, caption;
    // Cancelling the question keeps the dialog open.
    EXPECT_FALSE(m_dialog->canClose(message, caption));
    EXPECT_EQ(joined(shown()), "Save Changes: Save changes to this color condition?|");
    EXPECT_EQ(m_dialog->getNotebook()->GetSelection(), WindowDialogStats::PAGE_STATISTICS);
    EXPECT_EQ(stats().tabs()->GetSelection(), StatisticsPage::TAB_COLORS);
}

TEST_F(ColorConditions, AProtectedStatisticKeepsItsEditedConditionsAfterApplyAndAFreshLoad)
{
    ASSERT_TRUE(selectRow(stats().list(), kProtected));
    // The count is taken beforehand, so the test holds whatever conditions the statistic starts
    // with; the new one is appended at index before.
    const int before = StatManager::inst()->getStatColors(kCash, kProtected).getSize();
    EXPECT_TRUE(stats().conditionExpr()->IsEnabled());
    addCondition("cnt_hands > 1000", 0x00ffff, true, true);
    EXPECT_TRUE(stats().saveButton()->IsEnabled());
    click(m_dialog, WindowDialogStats::ID_STAT_SAVE);
    EXPECT_TRUE(boxes.boxes.empty()) << joined(shown());
    // Saving new conditions must not lift the protection, here or in the reloaded data below.
    EXPECT_TRUE(StatManager::inst()->getStatProtected(kCash, kProtected));
    click(m_dialog, wxID_OK);
    EXPECT_TRUE(pumpUntil([this] { return !m_dialog; }, 2000));
    StatManager fresh;
    fresh.loadStats();
    Array<StatManager::st_color> colors = fresh.getStatColors(kCash, kProtected);
    ASSERT_EQ(colors.getSize(), before + 1);
    EXPECT_EQ(colors.access(before).condition, "cnt_hands > 1000");
    EXPECT_EQ(colors.access(before).color, 0x00ffff);
    EXPECT_TRUE(fresh.getStatProtected(kCash, kProtected));
}
