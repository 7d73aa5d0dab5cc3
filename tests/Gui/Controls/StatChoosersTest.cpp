// The statistic picker on the shipped statistics: folders from categories and
// from words of the names, "All Stats", the filter of hidden and grouped
// statistics with its exceptions and log line, activation and tool tips; and
// the rule editor: rules in its grid, loading a rule into the inputs, saving,
// deleting and the values read back.
#include "FreshSettings.h"
#include "PgSupport.h"
#include "QueryReportTestUtil.h"

#include "Foundation/BuildPaths.h"
#include "Foundation/Options.h"
#include "Gui/Shell/Bell.h"
#include "Gui/Controls/CtrlListStats.h"
#include "Gui/Controls/CtrlStatRules.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Statistics/StatManager.h"

#include <gtest/gtest.h>

#include <wx/combobox.h>
#include <wx/filename.h>
#include <wx/textctrl.h>
#include <wx/frame.h>

#include <set>
#include <thread>

using gridtest::pump;

namespace {

// The one section these tests use, for the picker, the editor's choice and the engine calls that
// compute the expected lists, so both sides of a comparison draw on the same definitions.
const wxString kSec = "Holdem Cash Player Statistics";

// folderPath gets two plain strings and no picker, so this needs neither fixture nor loaded
// statistics. Order matters: the category's parts come first, then the streets, then the words
// found in the name.
TEST(CtrlListStatsNaming, FoldersFromCategoryAndName)
{
    struct Case
    {
        const char* category;
        const char* identifier;
        // The expected path with "|" after each folder, so a missing, extra or misplaced folder
        // changes the text.
        const char* folders;
    };
    // The category is split at its dashes and blank parts are dropped: " - Positional - " gives
    // one folder. "PF" leads to the same street folder as "Preflop". Word folders do not follow
    // the order in the name: "Turn Check River Call" gives Call before Check.
    const Case cases[] = {
        {"Preflop - Aggression", "Preflop Raise", "Preflop|Aggression|Street: Preflop|Raise|"},
        // "Flop" is no longer found once "Preflop" was taken out.
        {"General", "Preflop Fold", "General|Street: Preflop|Fold|"},
        {"General", "Flop Bet", "General|Street: Flop|Bet|"},
        {"General", "Fold to PF Raise", "General|Street: Preflop|Fold|Raise|"},
        {"General", "Att to Steal", "General|Steal|"},
        {"General", "Turn Check River Call", "General|Street: Turn|Street: River|Call|Check|"},
        // A folder the category already has followed by "/" is not added again.
        {"Fold - x", "Fold to Bet", "Fold|x|Bet|"},
        // The key is case-sensitive.
        {"Uncategorized", "preflop raise", "Uncategorized|"},
        {" - Positional - ", "Total Hands", "Positional|Total|"},
    };
    for (const Case& c : cases) {
        std::string got;
        for (const wxString& f : CtrlListStats::folderPath(c.category, c.identifier))
            got += f.utf8_string() + "|";
        EXPECT_EQ(got, c.folders) << c.category << " / " << c.identifier;
    }
}

// The shipped statistics of the build's Data folder, and a frame for the picker.
class StatPicker : public FreshSettings
{
protected:
    // The directory has to change before loadStats, which reads the definitions from it.
    // wxFileName takes the last part of a path without a trailing slash as a file name, so GetPath
    // yields the folder that contains Data.
    void SetUp() override
    {
        FreshSettings::SetUp();
        m_previous = Options::getDirectory();
        Options::setDirectory(wxFileName(wxString(vlBuildTreeDataDir())).GetPath());
        StatManager::inst()->loadStats();
        // A failed assertion here leaves SetUp before the frame exists, which is why frame starts
        // as nullptr and TearDown tests it.
        ASSERT_GT(StatManager::inst()->getStats(kSec).getSize(), 20);
        frame = new wxFrame(nullptr, wxID_ANY, "picker test", wxPoint(30, 30), wxSize(360, 520));
    }
    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        // Destroy on a frame only schedules its deletion. Pumping lets the frame and the picker in
        // it go before the statistics are loaded again.
        pump(2);
        Options::setDirectory(m_previous);
        // The engine is one object shared by the tests of the process, so its definitions are read
        // again from the restored directory rather than left as a test changed them.
        StatManager::inst()->loadStats();
    }

    // The texts of an item's children.
    std::vector<wxString> children(wxTreeCtrl* tree, const wxTreeItemId& item)
    {
        // Direct children in tree order. The tests compare this vector as it is, so they check the
        // sorting along with the content.
        std::vector<wxString> out;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk(); c = tree->GetNextChild(item, cookie))
            out.push_back(tree->GetItemText(c));
        return out;
    }
    wxTreeItemId child(wxTreeCtrl* tree, const wxTreeItemId& item, const wxString& text)
    {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk(); c = tree->GetNextChild(item, cookie))
            if (tree->GetItemText(c) == text)
                return c;
        // An invalid id tells the caller that no direct child has exactly this text.
        return wxTreeItemId();
    }
    // Every statistic item under a folder, at any depth.
    void collect(wxTreeCtrl* tree, const wxTreeItemId& item, std::multiset<wxString>& out)
    {
        // Each level of the recursion has its own cookie, so walking a subfolder does not disturb
        // the walk of its parent.
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk(); c = tree->GetNextChild(item, cookie)) {
            // Items with data are the statistics; a folder has none and is only descended into.
            // The multiset keeps duplicates, so a statistic found in two folders counts twice.
            if (tree->GetItemData(c))
                out.insert(tree->GetItemText(c));
            collect(tree, c, out);
        }
    }
public:
    // Public because a test body belongs to a derived class, and C++ does not let it form
    // &StatPicker::onSelected for a protected member. Each emission is appended, so the string
    // shows how many came and in which order.
    void onSelected(CtrlListStats*, wxString section, wxString stat) { selected += (section + "/" + stat + "|"); }

protected:

    wxString m_previous;
    wxFrame* frame = nullptr;
    wxString selected;
};

TEST_F(StatPicker, FoldersSortedAllStatsLastAndEveryStatisticOncePerCategory)
{
    // With true as the last argument, statistics grouped by a column stay in the tree: the
    // expectation below leaves out just the names with a leading "_". The next test passes false
    // and finds the grouped ones gone.
    auto* picker = new CtrlListStats(frame, 7360, kSec, true);
    wxTreeCtrl* tree = picker->getTree();
    const wxTreeItemId root = tree->GetRootItem();
    std::vector<wxString> top = children(tree, root);
    // Two folders at least, so that top.front() and top.back() still exist once "All Stats" has
    // been popped.
    ASSERT_GE(top.size(), 2u);
    EXPECT_EQ(top.back(), "All Stats");
    // "All Stats" stands last whatever the other names are, so it would spoil the sort check.
    // Without it, top holds just the category folders that are collected further down.
    top.pop_back();
    EXPECT_TRUE(std::is_sorted(top.begin(), top.end())) << top.front() << " ... " << top.back();

    // What the engine says should be listed, and in how many folders.
    StatManager* engine = StatManager::inst();
    Array<wxString> stats = engine->getStats(kSec);
    std::multiset<wxString> expectedInFolders;
    std::vector<wxString> expectedAll;
    wxString twoCategories;
    for (int i = 0; i < stats.getSize(); ++i) {
        const wxString id = stats.access(i);
        if (id.StartsWith("_") && id != "Player" && id != "Player Icon")
            continue;
        expectedAll.push_back(id);
        // A statistic without a category still appears in one folder, hence at least 1. One with
        // two categories is inserted twice, to match the two items that collect finds.
        const int n = std::max(1, engine->getStatCategoryList(kSec, id).getSize());
        // Remembers the first statistic with exactly two categories, so that the doubling is
        // checked on a definite name and not just through the totals.
        if (n == 2 && twoCategories.empty())
            twoCategories = id;
        for (int k = 0; k < n; ++k)
            expectedInFolders.insert(id);
    }
    std::sort(expectedAll.begin(), expectedAll.end());
    const wxTreeItemId all = child(tree, root, "All Stats");
    EXPECT_EQ(children(tree, all), expectedAll);

    // Gathered over all category folders at any depth. A multiset fits because the order across
    // folders carries no meaning here, while the number of occurrences does.
    std::multiset<wxString> inFolders;
    for (const wxString& folder : top)
        collect(tree, child(tree, root, folder), inFolders);
    EXPECT_EQ(inFolders, expectedInFolders);
    ASSERT_FALSE(twoCategories.empty()) << "the shipped statistics have one with two categories";
    EXPECT_EQ(inFolders.count(twoCategories), 2u);

    // Activation: a statistic emits its identifier, a folder nothing.
    SlotContainer slots;
    slots += picker->sigStatSelected.connect(this, &StatPicker::onSelected);
    const wxTreeItemId firstFolder = child(tree, root, top.front());
    // The events are built by hand and handed to the tree's handler, which runs before
    // ProcessEvent returns. The folder goes first: had it emitted anything, that text would stand
    // before the statistic's in the final comparison.
    wxTreeEvent folderEvent(wxEVT_TREE_ITEM_ACTIVATED, tree, firstFolder);
    tree->GetEventHandler()->ProcessEvent(folderEvent);
    wxTreeItemIdValue cookie;
    const wxTreeItemId firstStat = tree->GetFirstChild(all, cookie);
    wxTreeEvent statEvent(wxEVT_TREE_ITEM_ACTIVATED, tree, firstStat);
    tree->GetEventHandler()->ProcessEvent(statEvent);
    EXPECT_EQ(selected, kSec + "/" + expectedAll.front() + "|");

    // Tool tips: the description, and none for folders.
    wxTreeEvent tipEvent(wxEVT_TREE_ITEM_GETTOOLTIP, tree, firstStat);
    tree->GetEventHandler()->ProcessEvent(tipEvent);
    // wxTreeEvent keeps a tool tip set by a handler in its label, so the answer is read back from
    // there. A folder's event keeps the empty label it started with.
    EXPECT_EQ(tipEvent.GetLabel(), engine->getStatDesc(kSec, expectedAll.front()));
    wxTreeEvent folderTip(wxEVT_TREE_ITEM_GETTOOLTIP, tree, firstFolder);
    tree->GetEventHandler()->ProcessEvent(folderTip);
    EXPECT_EQ(folderTip.GetLabel(), "");

    // Shown just for the picture; the checks above read the tree's data and need no visible
    // window.
    frame->Show();
    tree->Expand(firstFolder);
    const std::vector<wxString> inFirst = children(tree, firstFolder);
    if (!inFirst.empty())
        tree->Expand(child(tree, firstFolder, inFirst.front()));
    pump(5);
    reporttest::screenshotWindow(frame, "stat-picker");
}

size_t countOf(const std::string& text, const std::string& what)
{
    size_t n = 0;
    // Advances by one character, so overlapping matches count too: "aa" is found twice in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The warning for 'My Grouped' serves as a counter of rebuilds in which that statistic was
// dropped. Its count goes 1 after construction, 1 after the same section again, 1 with the
// exceptions, 2 once they are cleared, 2 after the worker's call and 3 after the direct one.
TEST_F(StatPicker, GroupedAndHiddenStatisticsAreDroppedUnlessExcepted)
{
    StatManager* engine = StatManager::inst();
    Array<wxString> stats = engine->getStats(kSec);
    wxString grouped;
    for (int i = 0; i < stats.getSize() && grouped.empty(); ++i)
        if (!stats.access(i).StartsWith("_") && engine->hasHudUnsafeGroupByColumn(kSec, stats.access(i)))
            grouped = stats.access(i);
    ASSERT_FALSE(grouped.empty()) << "the shipped section has a statistic grouped by a column";
    // The later check that built-in statistics are dropped without a log line makes sense just for
    // a protected one.
    ASSERT_TRUE(engine->getStatProtected(kSec, grouped));
    // A user's statistic of the same value, and a hidden one of the user's.
    engine->addStat(kSec, "My Grouped", "mine", "My Grouped", engine->getStatValue(kSec, grouped), "/%d", "/%d", 40, 0,
                    false, false);
    // Both additions borrow the value of the grouped statistic and so are grouped as well. "_Mine"
    // is therefore kept out on two counts, by its name and by its grouping, and the exceptions
    // must override both.
    engine->addStat(kSec, "_Mine", "", "_Mine", engine->getStatValue(kSec, grouped), "/%d", "/%d", 40, 0, false,
                    false);
    ASSERT_TRUE(engine->hasHudUnsafeGroupByColumn(kSec, "My Grouped"));

    // The capture must exist before the picker, because the constructor already fills the tree and
    // logs the first warning.
    dbtest::LogCapture log;
    auto* picker = new CtrlListStats(frame, wxID_ANY, kSec, false);
    wxTreeCtrl* tree = picker->getTree();
    // Looks up "All Stats" afresh on each call, since a rebuild replaces the items and an id kept
    // from before may be stale.
    auto allStats = [&] {
        std::multiset<wxString> out;
        collect(tree, child(tree, tree->GetRootItem(), "All Stats"), out);
        return out;
    };
    const std::string line = "(Warning) Stat: 'My Grouped' cannot be used in the hud due to a Grouped column.";
    std::multiset<wxString> shown = allStats();
    EXPECT_EQ(shown.count("My Grouped"), 0u);
    EXPECT_EQ(shown.count(grouped), 0u);
    EXPECT_EQ(shown.count("_Mine"), 0u);
    // Shows that the folder is filled, so the three zeros above do not come from an empty tree.
    EXPECT_EQ(shown.count("Player"), 1u);
    EXPECT_EQ(countOf(log.text(), line), 1u);
    EXPECT_EQ(countOf(log.text(), ("'" + grouped + "'").utf8_string()), 0u) << "built-in ones are dropped silently";
    // User statistics are drawn in blue.
    wxTreeItemIdValue cookie;
    const wxTreeItemId all = child(tree, tree->GetRootItem(), "All Stats");
    for (wxTreeItemId c = tree->GetFirstChild(all, cookie); c.IsOk(); c = tree->GetNextChild(all, cookie))
        if (tree->GetItemText(c) == "Player") {
            EXPECT_NE(tree->GetItemTextColour(c), wxColour(0, 0, 255));
        }

    // The same section again: no rebuild, so no second line.
    picker->changeSection(kSec);
    EXPECT_EQ(countOf(log.text(), line), 1u);

    // Exceptions replace the first two and are shown whatever they are.
    Array<wxString> exceptions;
    exceptions.append("My Grouped");
    exceptions.append("_Mine");
    picker->setExceptions(exceptions);
    shown = allStats();
    EXPECT_EQ(shown.count("My Grouped"), 1u);
    EXPECT_EQ(shown.count("_Mine"), 1u);
    // The exceptions rebuilt the tree, but 'My Grouped' was let through this time, so there was
    // nothing to warn about.
    EXPECT_EQ(countOf(log.text(), line), 1u);
    const wxTreeItemId allNow = child(tree, tree->GetRootItem(), "All Stats");
    for (wxTreeItemId c = tree->GetFirstChild(allNow, cookie); c.IsOk(); c = tree->GetNextChild(allNow, cookie))
        if (tree->GetItemText(c) == "My Grouped") {
            EXPECT_EQ(tree->GetItemTextColour(c), wxColour(0, 0, 255));
        }

    // Every rebuild logs again; a change signal from a worker rebuilds nothing.
    picker->setExceptions(Array<wxString>());
    EXPECT_EQ(countOf(log.text(), line), 2u);
    // The join comes before the count, so the worker's call has finished and cannot add a line
    // afterwards, nor overlap with the direct call that follows.
    std::thread worker([&] { picker->statsChanged(); });
    worker.join();
    EXPECT_EQ(countOf(log.text(), line), 2u);
    picker->statsChanged();
    EXPECT_EQ(countOf(log.text(), line), 3u);

    // An unknown section: only the empty "All Stats".
    picker->changeSection("No Such Section");
    EXPECT_EQ(children(tree, tree->GetRootItem()), std::vector<wxString>{"All Stats"});
}

// A rule editor in a shown frame; records sigRuleUpdated and the bell.
class StatRules : public StatPicker
{
protected:
    void SetUp() override
    {
        StatPicker::SetUp();
        // A fatal failure in the base SetUp returns from that function alone. Without this test
        // the editor would be built on a null frame.
        if (HasFatalFailure())
            return;
        editor = new CtrlStatRules(frame, wxID_ANY);
        slots += editor->sigRuleUpdated.connect(this, &StatRules::onUpdated);
        // The hook captures this fixture, so TearDown has to remove it before the object goes; a
        // later ring would otherwise touch a dead counter.
        vlxSetBellHook([this] { ++bells; });
        frame->SetSize(620, 420);
        frame->Show();
        pump(5);
    }
    void TearDown() override
    {
        vlxSetBellHook({});
        StatPicker::TearDown();
    }
    // Sends the button's event straight to the editor, so the reaction has run when this returns,
    // and whether the button is visible or enabled plays no part.
    void press(int id)
    {
        wxCommandEvent click(wxEVT_BUTTON, id);
        editor->GetEventHandler()->ProcessEvent(click);
    }
    // SetStringSelection sends no event, so the operator's pick is sent by hand. That comes before
    // the values are filled in, because the editor's reaction to an operator concerns the second
    // field. ChangeValue sets a text without sending a text event.
    void inputs(const wxString& stat, const wxString& op, const wxString& value, const wxString& upper)
    {
        editor->getStatChoice()->SetStringSelection(stat);
        editor->getOperatorChoice()->SetStringSelection(op);
        wxCommandEvent pick(wxEVT_COMBOBOX, CtrlStatRules::ID_OPERATOR);
        editor->GetEventHandler()->ProcessEvent(pick);
        editor->getValueField()->ChangeValue(value);
        editor->getValueMaxField()->ChangeValue(upper);
    }
    // One "statistic operator value|" per grid row. Both bounds of a "between" rule share the
    // third column, as in "VPIP between 10.00 and 25.00|".
    std::string rules()
    {
        std::string out;
        ReportCtrl* grid = editor->getRulesReport();
        for (int i = 0; i < grid->getRowCount(); ++i)
            out += (grid->getDataIndex(i, 0) + " " + grid->getDataIndex(i, 1) + " " + grid->getDataIndex(i, 2))
                       .utf8_string() +
                   "|";
        return out;
    }

public:
    void onUpdated(int index) { updates += std::to_string(index) + "|"; }

protected:
    CtrlStatRules* editor = nullptr;
    SlotContainer slots;
    std::string updates;
    int bells = 0;
};

// The getters work from the texts in the grid, so a rule is just as exact as its text: 3.14159 is
// written as "3.14" and read back as 3.14. The upper value 99 given with ">" is not written and
// reads as 0.
TEST_F(StatRules, RulesReadBackFromTheirTexts)
{
    editor->addRule("VPIP", CtrlStatRules::OP_BETWEEN, 10, 25);
    editor->addRule("PFR", CtrlStatRules::OP_GREATER, 3.14159, 99);
    editor->addRule("WTSD", CtrlStatRules::OP_LESS_EQUAL, -2.5, 0);
    EXPECT_EQ(rules(), "VPIP between 10.00 and 25.00|PFR > 3.14|WTSD <= -2.50|");
    struct Case
    {
        int n;
        const char* stat;
        int op;
        double value, max;
    };
    // The operators are spelled as numbers on purpose of comparison: renumbering the enumerators
    // would show here. Rows 3 and -1 lie outside the three rules and must give an empty name and
    // zeros.
    const Case cases[] = {
        {0, "VPIP", 4, 10, 25}, {1, "PFR", 1, 3.14, 0}, {2, "WTSD", 2, -2.5, 0}, {3, "", 0, 0, 0}, {-1, "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(editor->getRuleStatistic(c.n), c.stat);
        EXPECT_EQ(editor->getRuleOperator(c.n), c.op);
        // The number reader nudges by 1e-10 before rounding.
        EXPECT_NEAR(editor->getRuleValue(c.n), c.value, 1e-6);
        EXPECT_NEAR(editor->getRuleValueMax(c.n), c.max, 1e-6);
    }
    // Texts the editor did not write: an unknown operator and a word.
    editor->getRulesReport()->setDataIndex(2, 1, "!=");
    editor->getRulesReport()->setDataIndex(2, 2, "many");
    // An unknown operator answers 0, the same as a row that does not exist, and a value that is no
    // number reads as 0 too.
    EXPECT_EQ(editor->getRuleOperator(2), 0);
    EXPECT_EQ(editor->getRuleValue(2), 0);
    EXPECT_EQ(updates, "") << "addRule emits nothing";

    editor->getValueField()->ChangeValue("4");
    editor->clear();
    EXPECT_EQ(editor->getRuleCount(), 0);
    EXPECT_EQ(editor->getValueField()->GetValue(), "");
}

TEST_F(StatRules, ChoiceOffersUngroupedVisibleStatisticsAndAddStatGoesFirst)
{
    wxComboBox* choice = editor->getStatChoice();
    ASSERT_GT(choice->GetCount(), 10u);
    EXPECT_EQ(choice->GetSelection(), wxNOT_FOUND) << "the constructor selects none";
    StatManager* engine = StatManager::inst();
    std::vector<wxString> items;
    for (unsigned i = 0; i < choice->GetCount(); ++i) {
        items.push_back(choice->GetString(i));
        // An item reads "identifier - description". Cutting at the first space may shorten the
        // identifier, but its first character, which is what counts here, survives.
        const wxString id = choice->GetString(i).BeforeFirst(' ');
        EXPECT_FALSE(id.StartsWith("_")) << id;
    }
    // The toolkit's sorted list: by text, letter case aside.
    EXPECT_TRUE(std::is_sorted(items.begin(), items.end(),
                               [](const wxString& a, const wxString& b) { return a.CmpNoCase(b) < 0; }));
    Array<wxString> stats = engine->getStats(kSec);
    for (int i = 0; i < stats.getSize(); ++i) {
        const wxString id = stats.access(i);
        wxString desc = engine->getStatDesc(kSec, id);
        // The text after the dash falls back from description to title to the identifier itself,
        // so a statistic "X" with neither is offered as "X - X".
        if (desc.empty())
            desc = engine->getStatTitle(kSec, id).empty() ? id : engine->getStatTitle(kSec, id);
        const bool offered = choice->FindString(id + " - " + desc, true) != wxNOT_FOUND;
        // Checked in both directions: each ungrouped visible statistic is offered, and each other
        // one is not. The editor goes by hasGroupByColumn, while the picker's test above goes by
        // hasHudUnsafeGroupByColumn.
        EXPECT_EQ(offered, !id.StartsWith("_") && !engine->hasGroupByColumn(kSec, id)) << id;
    }

    editor->addStat("Zed Custom", "Zed", "my own");
    editor->addStat("AAA Custom", "AAA", "mine too");
    EXPECT_EQ(choice->GetCount(), items.size() + 2);
    EXPECT_EQ(choice->GetSelection(), 0);
    // The first shipped item still leads the list, so the new "AAA Custom" was sorted in behind it
    // and the selection simply went to the top.
    EXPECT_EQ(choice->GetValue(), items.front());
    EXPECT_LT(choice->FindString("AAA Custom - mine too", true), choice->FindString("Zed Custom - my own", true));
    // The item carries its list index: the newest statistic is entry 0.
    inputs("Zed Custom - my own", ">=", "1", "");
    press(CtrlStatRules::ID_SAVE);
    // Adding "AAA Custom" moved "Zed Custom" from entry 0 to entry 1. The right name in the rule
    // shows that the items' stored indexes moved along.
    EXPECT_EQ(rules(), "Zed Custom >= 1|");
}

TEST_F(StatRules, SaveDeleteAndLoadingARule)
{
    editor->addStat("Custom", "Custom", "custom stat");
    const wxString custom = "Custom - custom stat";

    // Incomplete input rings and keeps the inputs.
    inputs(custom, "between", "5", "");
    // "between" needs both bounds, and the second is empty here; the next press lacks the first
    // value. Each refusal rings once, hence two bells.
    press(CtrlStatRules::ID_SAVE);
    inputs(custom, ">", "", "");
    press(CtrlStatRules::ID_ADD);
    EXPECT_EQ(bells, 2);
    EXPECT_EQ(editor->getRuleCount(), 0);
    EXPECT_EQ(updates, "");

    // ">" keeps the first value only; texts are stored as typed.
    inputs(custom, ">", "5", "");
    editor->getValueMaxField()->ChangeValue("7");
    press(CtrlStatRules::ID_SAVE);
    inputs(custom, "between", "1.5", "3");
    // With no row active, Add appends just as Save does.
    press(CtrlStatRules::ID_ADD);
    inputs(custom, "<", "0", "");
    press(CtrlStatRules::ID_SAVE);
    EXPECT_EQ(rules(), "Custom > 5|Custom between 1.5 and 3|Custom < 0|");
    // Each save reports the row it filled, here the three appended ones.
    EXPECT_EQ(updates, "0|1|2|");
    EXPECT_EQ(editor->getValueField()->GetValue(), "");
    // A save leaves no row active. Otherwise the next Add would overwrite the rule just saved.
    EXPECT_EQ(editor->getRulesReport()->getActiveRow(), -1);

    // Loading a rule: a "between" one enables the second field with its value.
    editor->addRule("Not Offered", CtrlStatRules::OP_LESS, 9, 0);
    // Gives the choice a known text, so that the row with "Not Offered" can be seen to leave it
    // alone.
    editor->getStatChoice()->SetStringSelection(custom);
    editor->getRulesReport()->setActiveRow(1, true, false, false);
    EXPECT_EQ(editor->getStatChoice()->GetValue(), custom);
    EXPECT_EQ(editor->getOperatorChoice()->GetValue(), "between");
    EXPECT_EQ(editor->getValueField()->GetValue(), "1.5");
    EXPECT_EQ(editor->getValueMaxField()->GetValue(), "3");
    EXPECT_TRUE(editor->getValueMaxField()->IsEnabled());
    // A statistic the choice does not offer leaves the choice as it was.
    editor->getRulesReport()->setActiveRow(3, true, false, false);
    EXPECT_EQ(editor->getStatChoice()->GetValue(), custom);
    EXPECT_EQ(editor->getOperatorChoice()->GetValue(), "<");
    // addRule wrote the 9 with two decimals, unlike the typed "1.5" above, and the field takes
    // over the grid's text.
    EXPECT_EQ(editor->getValueField()->GetValue(), "9.00");
    EXPECT_FALSE(editor->getValueMaxField()->IsEnabled());
    // The "3" of the "between" rule loaded before must not linger in the disabled field.
    EXPECT_EQ(editor->getValueMaxField()->GetValue(), "");

    // Add with a row active replaces that row.
    editor->getRulesReport()->setActiveRow(0, true, false, false);
    editor->getValueField()->ChangeValue("6");
    press(CtrlStatRules::ID_ADD);
    EXPECT_EQ(rules(), "Custom > 6|Custom between 1.5 and 3|Custom < 0|Not Offered < 9.00|");
    // Drops what the saves and the replacement reported, so the last comparison covers the deletes
    // and the final save alone.
    updates.clear();

    // Deleting the second rule; then a new rule is appended at the end.
    editor->getRulesReport()->setActiveRow(1, true, false, false);
    press(CtrlStatRules::ID_DELETE);
    EXPECT_EQ(editor->getRuleStatistic(0), "Custom");
    // The rows behind the deleted one move up: old rows 0, 2 and 3 are now 0, 1 and 2, so row 1
    // holds the "<" rule.
    EXPECT_EQ(editor->getRuleOperator(1), CtrlStatRules::OP_LESS);
    EXPECT_EQ(editor->getRuleStatistic(2), "Not Offered");
    press(CtrlStatRules::ID_DELETE);
    EXPECT_EQ(editor->getRuleCount(), 3) << "nothing active: nothing removed";
    inputs(custom, ">=", "2", "");
    press(CtrlStatRules::ID_SAVE);
    EXPECT_EQ(editor->getRuleStatistic(3), "Custom");
    // The two deletes account for -1 twice, and the appended rule reports its row, 3.
    EXPECT_EQ(updates, "-1|-1|3|");
    pump(5);
    reporttest::screenshotWindow(frame, "stat-rules");
}

} // namespace
