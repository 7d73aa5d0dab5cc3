// The statistic picker on the shipped statistics: folders from categories and
// from words of the names, "All Stats", the filter of hidden and grouped
// statistics with its exceptions and log line, activation and tool tips.
#include "FreshSettings.h"
#include "PgSupport.h"
#include "QueryReportTestUtil.h"

#include "Foundation/BuildPaths.h"
#include "Foundation/Options.h"
#include "Gui/Controls/CtrlListStats.h"
#include "Statistics/StatManager.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/frame.h>

#include <set>
#include <thread>

using gridtest::pump;

namespace {

// Checks how the statistic picker sorts statistics into folders, which ones it leaves out and when
// it builds its tree again. The naming test calls the static folderPath() alone; the others load
// the shipped statistics into the StatManager singleton, build a picker in a frame and walk its
// tree. Expected contents are mostly worked out from the engine, so they follow the shipped data.
// The warning about a dropped user statistic doubles as a counter of rebuilds. The options
// directory and the loaded statistics are process-wide, so TearDown() restores the directory and
// loads again.
const wxString kSec = "Holdem Cash Player Statistics";

TEST(CtrlListStatsNaming, FoldersFromCategoryAndName)
{
    struct Case
    {
        const char* category;
        const char* identifier;
        const char* folders;
    };
    // The category is split at " - " and empty parts vanish; then come the streets found in the
    // name, then its action words. Those words follow a fixed order, not that of the name: "Turn
    // Check River Call" gives Call before Check. "PF" counts as Preflop.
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
        // Each folder is closed by "|", so an empty folder name would show up as a doubled bar.
        for (const wxString& f : CtrlListStats::folderPath(c.category, c.identifier))
            got += f.utf8_string() + "|";
        EXPECT_EQ(got, c.folders) << c.category << " / " << c.identifier;
    }
}

// The shipped statistics of the build's Data folder, and a frame for the picker.
class StatPicker : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        m_previous = Options::getDirectory();
        // GetPath() cuts off the last part of the data path, since the options directory is the
        // folder above it. This has to come before loadStats().
        Options::setDirectory(wxFileName(wxString(vlBuildTreeDataDir())).GetPath());
        StatManager::inst()->loadStats();
        // A failure here ends SetUp() before the frame is made, but TearDown() still runs, hence
        // its test for a null frame.
        ASSERT_GT(StatManager::inst()->getStats(kSec).getSize(), 20);
        frame = new wxFrame(nullptr, wxID_ANY, "picker test", wxPoint(30, 30), wxSize(360, 520));
    }
    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        pump(2);
        Options::setDirectory(m_previous);
        StatManager::inst()->loadStats();
    }

    // The texts of an item's children.
    std::vector<wxString> children(wxTreeCtrl* tree, const wxTreeItemId& item)
    {
        // Takes direct children only, in tree order, which lets the tests check the sorting;
        // collect() is the one that descends.
        std::vector<wxString> out;
        wxTreeItemIdValue cookie;
        // The cookie holds the position of the walk, so the same variable must go from
        // GetFirstChild() to the following GetNextChild() calls.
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
        // No match gives an invalid item, so callers ask for names they expect to be there.
        return wxTreeItemId();
    }
    // Every statistic item under a folder, at any depth.
    void collect(wxTreeCtrl* tree, const wxTreeItemId& item, std::multiset<wxString>& out)
    {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk(); c = tree->GetNextChild(item, cookie)) {
            // Item data tells a statistic from a folder, which has none. The multiset keeps
            // repeats, because a statistic may stand in several folders.
            if (tree->GetItemData(c))
                out.insert(tree->GetItemText(c));
            collect(tree, c, out);
        }
    }
public:
    // Public because a test class derived from the fixture could not form the pointer
    // &StatPicker::onSelected to a protected member.
    void onSelected(CtrlListStats*, wxString section, wxString stat) { selected += (section + "/" + stat + "|"); }

protected:

    wxString m_previous;
    wxFrame* frame = nullptr;
    wxString selected;
};

TEST_F(StatPicker, FoldersSortedAllStatsLastAndEveryStatisticOncePerCategory)
{
    // With true as the last argument grouped statistics stay in the list; the filter test passes
    // false.
    auto* picker = new CtrlListStats(frame, 7360, kSec, true);
    wxTreeCtrl* tree = picker->getTree();
    const wxTreeItemId root = tree->GetRootItem();
    std::vector<wxString> top = children(tree, root);
    // At least one folder besides "All Stats" is needed, as top.front() and top.back() are used
    // after the last entry is removed.
    ASSERT_GE(top.size(), 2u);
    EXPECT_EQ(top.back(), "All Stats");
    // "All Stats" stands last whatever its name sorts to, and it repeats the statistics of the
    // folders. Left in, it would spoil both the sorting check and the count below.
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
        // A statistic without a category is still expected once, in one folder; one with two
        // categories is expected twice.
        const int n = std::max(1, engine->getStatCategoryList(kSec, id).getSize());
        // Remembers the first statistic with exactly two categories, so the double listing is
        // checked on a real one.
        if (n == 2 && twoCategories.empty())
            twoCategories = id;
        for (int k = 0; k < n; ++k)
            expectedInFolders.insert(id);
    }
    std::sort(expectedAll.begin(), expectedAll.end());
    const wxTreeItemId all = child(tree, root, "All Stats");
    EXPECT_EQ(children(tree, all), expectedAll);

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
    wxTreeEvent folderEvent(wxEVT_TREE_ITEM_ACTIVATED, tree, firstFolder);
    // Nothing is checked right after this event. That the folder stayed silent shows below, where
    // selected holds the one entry of the statistic.
    tree->GetEventHandler()->ProcessEvent(folderEvent);
    wxTreeItemIdValue cookie;
    const wxTreeItemId firstStat = tree->GetFirstChild(all, cookie);
    wxTreeEvent statEvent(wxEVT_TREE_ITEM_ACTIVATED, tree, firstStat);
    tree->GetEventHandler()->ProcessEvent(statEvent);
    EXPECT_EQ(selected, kSec + "/" + expectedAll.front() + "|");

    // Tool tips: the description, and none for folders.
    wxTreeEvent tipEvent(wxEVT_TREE_ITEM_GETTOOLTIP, tree, firstStat);
    tree->GetEventHandler()->ProcessEvent(tipEvent);
    // The handler leaves the tip in the event, and wxTreeEvent keeps it in its label.
    EXPECT_EQ(tipEvent.GetLabel(), engine->getStatDesc(kSec, expectedAll.front()));
    wxTreeEvent folderTip(wxEVT_TREE_ITEM_GETTOOLTIP, tree, firstFolder);
    tree->GetEventHandler()->ProcessEvent(folderTip);
    EXPECT_EQ(folderTip.GetLabel(), "");

    // The checks so far need no visible window; the frame is shown only for the screenshot.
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
    // The search resumes one character behind the last match, so overlapping matches would count
    // too.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST_F(StatPicker, GroupedAndHiddenStatisticsAreDroppedUnlessExcepted)
{
    StatManager* engine = StatManager::inst();
    Array<wxString> stats = engine->getStats(kSec);
    wxString grouped;
    // Takes the first statistic that is grouped but not hidden, so that its absence later is due
    // to the grouping alone.
    for (int i = 0; i < stats.getSize() && grouped.empty(); ++i)
        if (!stats.access(i).StartsWith("_") && engine->hasHudUnsafeGroupByColumn(kSec, stats.access(i)))
            grouped = stats.access(i);
    ASSERT_FALSE(grouped.empty()) << "the shipped section has a statistic grouped by a column";
    // It has to be a built-in one, because those are dropped without a log line while a user's
    // statistic is logged.
    ASSERT_TRUE(engine->getStatProtected(kSec, grouped));
    // A user's statistic of the same value, and a hidden one of the user's.
    engine->addStat(kSec, "My Grouped", "mine", "My Grouped", engine->getStatValue(kSec, grouped), "/%d", "/%d", 40, 0,
                    false, false);
    // Shares the grouped value but also starts with an underscore, so there are two reasons to
    // leave it out.
    engine->addStat(kSec, "_Mine", "", "_Mine", engine->getStatValue(kSec, grouped), "/%d", "/%d", 40, 0, false,
                    false);
    ASSERT_TRUE(engine->hasHudUnsafeGroupByColumn(kSec, "My Grouped"));

    // Must exist before the picker, whose constructor builds the tree and writes the first
    // warning.
    dbtest::LogCapture log;
    auto* picker = new CtrlListStats(frame, wxID_ANY, kSec, false);
    wxTreeCtrl* tree = picker->getTree();
    // Looks up "All Stats" anew on each call, since a rebuild replaces the tree items and an id
    // kept from before would be stale.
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
    // Shows that the filter left ordinary statistics in, so the zeros above don't come from an
    // empty tree.
    EXPECT_EQ(shown.count("Player"), 1u);
    EXPECT_EQ(countOf(log.text(), line), 1u);
    EXPECT_EQ(countOf(log.text(), ("'" + grouped + "'").utf8_string()), 0u) << "built-in ones are dropped silently";
    // User statistics are drawn in blue.
    wxTreeItemIdValue cookie;
    // Only the opposite can be checked for now: a built-in statistic is not blue. "My Grouped" has
    // to be let in by an exception before its colour can be read.
    const wxTreeItemId all = child(tree, tree->GetRootItem(), "All Stats");
    for (wxTreeItemId c = tree->GetFirstChild(all, cookie); c.IsOk(); c = tree->GetNextChild(all, cookie))
        if (tree->GetItemText(c) == "Player")
            EXPECT_NE(tree->GetItemTextColour(c), wxColour(0, 0, 255));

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
    // The tree was rebuilt, but an excepted statistic is not dropped and so not logged; the count
    // stays at one.
    EXPECT_EQ(countOf(log.text(), line), 1u);
    const wxTreeItemId allNow = child(tree, tree->GetRootItem(), "All Stats");
    for (wxTreeItemId c = tree->GetFirstChild(allNow, cookie); c.IsOk(); c = tree->GetNextChild(allNow, cookie))
        if (tree->GetItemText(c) == "My Grouped")
            EXPECT_EQ(tree->GetItemTextColour(c), wxColour(0, 0, 255));

    // Every rebuild logs again; a change signal from a worker rebuilds nothing.
    picker->setExceptions(Array<wxString>());
    EXPECT_EQ(countOf(log.text(), line), 2u);
    std::thread worker([&] { picker->statsChanged(); });
    // Joined before counting, so the unchanged number can't be due to the worker not having run
    // yet.
    worker.join();
    EXPECT_EQ(countOf(log.text(), line), 2u);
    // The same call as on the worker, now on the GUI thread, does rebuild and brings the third
    // line.
    picker->statsChanged();
    EXPECT_EQ(countOf(log.text(), line), 3u);

    // An unknown section: only the empty "All Stats".
    picker->changeSection("No Such Section");
    EXPECT_EQ(children(tree, tree->GetRootItem()), std::vector<wxString>{"All Stats"});
}

} // namespace
