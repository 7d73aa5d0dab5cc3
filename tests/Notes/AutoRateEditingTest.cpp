// What the auto-rate dialog edits, without a display: limits checked and
// stored by their game and id (never by their text), the rule fields that
// would break the rule text, priority renumbering, and rule files written
// through a temporary file and read back, with their failures.
#include "TestSupport.h"

#include "Notes/AutoRate.h"
#include "Notes/AutoRateEditing.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

using Item = AutoRateEditing::limit_item;

Array<int> ints(std::vector<int> values)
{
    Array<int> a;
    for (int v : values)
        a.append(v);
    return a;
}

std::vector<int> vec(const Array<int>& a)
{
    std::vector<int> v;
    for (int i = 0; i < a.getSize(); ++i)
        v.push_back(a.access(i));
    return v;
}

// Hold'em and Omaha limits that share descriptions, and an Omaha limit
// whose id is also a Hold'em id.
Array<Item> sharedTexts()
{
    Array<Item> items;
    items.append(Item{"$0.05/$0.10 NL", false, 4});
    items.append(Item{"$0.25/$0.50 NL", false, 7});
    items.append(Item{"$0.05/$0.10 NL", true, 9});
    items.append(Item{"$0.25/$0.50 NL", true, 4});
    return items;
}

TEST(AutoRateEditing, LimitsMapBetweenItemsAndIdsByGameAndPosition)
{
    struct Case
    {
        std::vector<bool> checked;
        std::vector<int> holdem, omaha;
    };
    const Case cases[] = {
        {{false, false, false, false}, {}, {}},
        {{false, false, true, false}, {}, {9}},   // an Omaha limit described like a Hold'em one
        {{true, false, false, true}, {4}, {4}},    // one id in both games
        {{true, true, true, true}, {4, 7}, {9, 4}},
    };
    const Array<Item> items = sharedTexts();
    for (const Case& c : cases) {
        Array<bool> checked;
        for (bool b : c.checked)
            checked.append(b);
        Array<int> holdem, omaha;
        AutoRateEditing::checkedLimits(items, checked, holdem, omaha);
        EXPECT_EQ(vec(holdem), c.holdem);
        EXPECT_EQ(vec(omaha), c.omaha);
        // And back: the stored ids check exactly the items they came from.
        const Array<bool> again = AutoRateEditing::checkedItems(items, holdem, omaha);
        ASSERT_EQ(again.getSize(), 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(again.access(i), c.checked[i]) << "item " << i;
    }
}

TEST(AutoRateEditing, StoredIdsOfUnknownLimitsCheckNothing)
{
    const Array<bool> checked = AutoRateEditing::checkedItems(sharedTexts(), ints({99}), ints({7}));
    for (int i = 0; i < checked.getSize(); ++i)
        EXPECT_FALSE(checked.access(i)) << "item " << i;
}

TEST(AutoRateEditing, RuleFieldsRefuseWhatEndsARuleInItsText)
{
    const std::pair<const char*, bool> cases[] = {
        {"30", true}, {"29.99", true}, {"-1.5e3", true}, {"VP$IP", true}, {"Total AF", true},
        {"3,5", false}, {",", false}, {"5\"", false}, {"\"|", false},
    };
    for (const auto& [text, allowed] : cases)
        EXPECT_EQ(AutoRateEditing::ruleFieldAllowed(wxString::FromUTF8(text)), allowed) << text;
}

TEST(AutoRateEditing, GivingAnIconAPriorityRenumbersTheOthersInTheirOrder)
{
    struct Case
    {
        std::vector<int> shown;
        int row, priority;
        std::vector<int> expected;
    };
    const Case cases[] = {
        // Icon at priority 5 (row 4) moves to 2; the others keep their order.
        {{1, 2, 3, 4, 5, 6}, 4, 2, {1, 3, 4, 5, 2, 6}},
        // To the top.
        {{1, 2, 3, 4}, 3, 1, {2, 3, 4, 1}},
        // Down to the last place.
        {{1, 2, 3, 4}, 0, 4, {4, 1, 2, 3}},
        // The priority it already has: nothing changes, gaps stay.
        {{1, 3, 7}, 1, 3, {1, 3, 7}},
        // Gaps and duplicates are closed up around the chosen priority.
        {{2, 2, 9, 14}, 3, 2, {1, 3, 4, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vec(AutoRateEditing::renumberPriorities(ints(c.shown), c.row, c.priority)), c.expected)
            << "row " << c.row << " to " << c.priority;
}

Array<AutoRate::icon_info> defaults()
{
    Array<AutoRate::icon_info> icons;
    AutoRate::inst()->importRules(icons, AutoRate::defaultRules());
    return icons;
}

TEST(AutoRateEditing, ExportedRulesReplaceTheFileAndImportBackWhole)
{
    vltest::TempDir dir;
    const wxString path = wxString::FromUTF8(dir.file("AutoRateVL3.ate"));
    vltest::writeFile(dir.file("AutoRateVL3.ate"), std::string(100000, 'x'));
    Array<AutoRate::icon_info> icons = defaults();
    icons.access(0).description = wxString::FromUTF8("Fisch \xC3\xBC");
    wxString error;
    ASSERT_TRUE(AutoRateEditing::exportRulesFile(path, icons, error)) << error.utf8_string();
    wxString expected;
    AutoRate::inst()->exportRules(icons, expected);
    EXPECT_EQ(vltest::readFile(dir.file("AutoRateVL3.ate")), expected.utf8_string());

    Array<AutoRate::icon_info> read;
    ASSERT_TRUE(AutoRateEditing::importRulesFile(path, read, error)) << error.utf8_string();
    wxString again;
    AutoRate::inst()->exportRules(read, again);
    EXPECT_EQ(again, expected);
}

TEST(AutoRateEditing, RuleFilesThatFailLeaveTheSetAndTheOldFileAsTheyWere)
{
    vltest::TempDir dir;
    const Array<AutoRate::icon_info> before = defaults();
    wxString beforeText;
    AutoRate::inst()->exportRules(before, beforeText);

    vltest::writeFile(dir.file("empty.ate"), "");
    vltest::writeFile(dir.file("blank.ate"), " \n\n");
    for (const std::string name : {"missing.ate", "empty.ate", "blank.ate"}) {
        Array<AutoRate::icon_info> icons = defaults();
        wxString error;
        EXPECT_FALSE(AutoRateEditing::importRulesFile(wxString::FromUTF8(dir.file(name)), icons, error)) << name;
        EXPECT_FALSE(error.empty()) << name;
        wxString text;
        AutoRate::inst()->exportRules(icons, text);
        EXPECT_EQ(text, beforeText) << name;
    }

    // A folder that cannot be written: the error comes back and the file
    // already there is untouched.
    const std::string locked = dir.file("locked");
    ::mkdir(locked.c_str(), 0700);
    vltest::writeFile(locked + "/rules.ate", "old");
    ::chmod(locked.c_str(), 0500);
    if (::geteuid() != 0) { // root writes anywhere
        wxString error;
        EXPECT_FALSE(AutoRateEditing::exportRulesFile(wxString::FromUTF8(locked + "/rules.ate"), before, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(vltest::readFile(locked + "/rules.ate"), "old");
    }
    ::chmod(locked.c_str(), 0700);
    wxString error;
    EXPECT_FALSE(AutoRateEditing::exportRulesFile(wxString::FromUTF8(dir.file("no/such/folder/r.ate")), before,
                                                  error));
    EXPECT_FALSE(error.empty());
}

} // namespace
