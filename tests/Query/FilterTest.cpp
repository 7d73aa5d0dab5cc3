// The filter model: its text form, descriptions, copies and editing.

#include "TestSupport.h"

#include "Query/Filter.h"
#include "StringsOf.h"

#include <string>

namespace {

std::string str(const wxString& text)
{
    return text.utf8_string();
}

// Tabs shown as "|" so that expectations stay readable.
std::string shown(const wxString& text)
{
    // Replace changes the string it is called on, so it works on a copy.
    wxString copy = text;
    copy.Replace("\t", "|");
    return str(copy);
}

Filter::info item(const wxString& name, const wxString& description, std::vector<wxString> parameters = {},
                  bool visible = true)
{
    Filter::info i;
    i.name = name;
    i.description = description;
    for (const wxString& p : parameters)
        i.parameters.append(p);
    i.visible = visible;
    return i;
}

// The combination is a plain int, so a test can also pass a value that is none of the three
// constants.
Filter::group groupOf(const wxString& section, int combination, std::vector<Filter::info> items,
                      std::vector<Filter::group> groups = {})
{
    Filter::group g;
    g.section = section;
    g.combination = combination;
    for (const Filter::info& i : items)
        g.items.append(i);
    for (const Filter::group& n : groups)
        g.groups.append(n);
    return g;
}

// The tree in one line: "[section/type: name(description;p1;p2) ... [nested]]".
std::string tree(const Filter::group& g)
{
    // The combination appears as its number: 0 for AND, 1 for OR, 2 for NOT. Items come before
    // sub-groups, and the visible flag is not printed.
    std::string out = "[" + str(g.section) + "/" + std::to_string(g.combination) + ":";
    for (int i = 0; i < g.items.getSize(); ++i) {
        const Filter::info& it = g.items.access(i);
        out += " " + str(it.name) + "(" + str(it.description);
        for (int p = 0; p < it.parameters.getSize(); ++p)
            out += ";" + str(it.parameters.access(p));
        out += ")";
    }
    for (int i = 0; i < g.groups.getSize(); ++i)
        out += " " + tree(g.groups.access(i));
    return out + "]";
}

std::string treeOf(const Filter& filter)
{
    Filter::group root;
    filter.getFilters(root);
    return tree(root);
}

} // namespace

TEST(FilterTest, SaveWritesTheTextForm)
{
    Filter filter("Holdem Cash");
    // A filter without content saves as an empty text, not as an empty BEG and END pair.
    EXPECT_EQ("", str(filter.save()));
    EXPECT_EQ("", str(filter.getFilterList(false)));

    filter.appendFilter("Date Played - Today", Array<wxString>(), "Played Today");
    EXPECT_EQ("BEG|SEC:Holdem Cash|TYP:AND|FLT:Date Played - Today|DSC:Played Today|END|", shown(filter.save()));

    Filter::group root = groupOf(
        "Holdem Cash", Filter::group::combine_and,
        {item("Stakes", "Stakes: 1:2", {"1", "2"}), item("Hidden", "never written", {"x"}, false)},
        {groupOf("Holdem Cash", Filter::group::combine_or, {}), // empty: leaves no trace
         groupOf("Omaha Cash", Filter::group::combine_not, {item("Only", "hidden", {}, false)}),
         groupOf("Holdem Cash", 3, {item("Odd", "odd")})});
    filter.setFilters(root);
    // Invisible items are never written, but they still count when deciding whether a group is
    // empty. The Omaha group therefore leaves its BEG, SEC, TYP and END, while the OR group with
    // no members at all leaves nothing. Combination 3 has no name, so its TYP token is left out.
    EXPECT_EQ("BEG|SEC:Holdem Cash|TYP:AND|FLT:Stakes|DSC:Stakes: 1:2|PRM:1|PRM:2|"
              "BEG|SEC:Omaha Cash|TYP:NOT|END|"
              "BEG|SEC:Holdem Cash|FLT:Odd|DSC:odd|END|END|",
              shown(filter.save()));
}

TEST(FilterTest, LoadReadsWhatSaveWroteAndToleratesDamage)
{
    struct Case
    {
        const char* text; // "|" stands for a tab
        const char* tree;
    };
    // Only a token closed by a tab is read, so a bare "BEG" does nothing, and neither does a text
    // that starts with another token. The value begins after the first colon, which keeps "x:y"
    // whole. An unknown type such as XOR leaves the group at AND.
    const Case cases[] = {
        {"", "[Holdem Cash/0:]"},
        {"BEG", "[Holdem Cash/0:]"},
        {"XBEG|SEC:Omaha Cash|END|", "[Holdem Cash/0:]"},
        {"BEG|SEC:Omaha Cash|TYP:OR|FLT:a|DSC:A|PRM:1|PRM:x:y|END|", "[Omaha Cash/1: a(A;1;x:y)]"},
        // A nested group starts from the filter's bound section, not its parent's.
        {"BEG|SEC:Omaha Cash|BEG|FLT:n|END|END|", "[Omaha Cash/0: [Holdem Cash/0: n()]]"},
        // Cut short: what was read stays, the final token without a tab is not read.
        {"BEG|SEC:Omaha Cash|FLT:a|DSC:A|BEG|TYP:NOT|FLT:b|DSC", "[Omaha Cash/0: a(A) [Holdem Cash/2: b()]]"},
        // DSC and PRM before any FLT are ignored, as are unknown and empty tokens.
        {"BEG|DSC:lost|PRM:lost||ZZZ|FLT:a|END|", "[Holdem Cash/0: a()]"},
        {"BEG|TYP:XOR|FLT:a|END|", "[Holdem Cash/0: a()]"},
    };
    for (const Case& c : cases) {
        Filter filter("Holdem Cash");
        // Loading replaces the content instead of adding to it. This item must be gone in every
        // case, even when the text holds nothing usable.
        filter.appendFilter("old", Array<wxString>(), "replaced by the load");
        wxString text = wxString::FromUTF8(c.text);
        text.Replace("|", "\t");
        filter.load(text);
        EXPECT_EQ(c.tree, treeOf(filter)) << c.text;
    }
}

TEST(FilterTest, RoundTripDropsOnlyInvisibleItems)
{
    Filter filter("Holdem Cash");
    Filter::group root = groupOf(
        "Holdem Cash", Filter::group::combine_or, {item("a", "A", {"1"}), item("hidden", "H", {}, false)},
        {groupOf("Holdem Cash", Filter::group::combine_not, {},
                 {groupOf("Omaha Cash", Filter::group::combine_and, {item("b", "B", {"x", "y"})})}),
         groupOf("Holdem Cash", Filter::group::combine_and, {item("gone", "G", {}, false)})});
    filter.setFilters(root);
    const wxString saved = filter.save();

    Filter copy("Holdem Cash");
    copy.load(saved);
    // The group whose only item was invisible comes back as an empty group, because its BEG and
    // END were saved. The NOT group has no items either, but its sub-group survives with it.
    EXPECT_EQ("[Holdem Cash/1: a(A;1) [Holdem Cash/2: [Omaha Cash/0: b(B;x;y)]] [Holdem Cash/0:]]", treeOf(copy));
    // The group that is empty now writes nothing.
    wxString expected = saved;
    // The first save still has the frame of that group. The copy, in which it is really empty,
    // leaves it out, so the two texts differ by exactly this piece.
    expected.Replace("BEG\tSEC:Holdem Cash\tTYP:AND\tEND\t", "");
    EXPECT_EQ(str(expected), str(copy.save()));
}

TEST(FilterTest, TabsInsideFieldsCannotSplitTheTree)
{
    Filter filter("Holdem Cash");
    Array<wxString> parameters;
    // Tabs separate the tokens of the saved text, so this value would close the group and open
    // another if written as it is. Read back, each tab has become a space: "1 END BEG".
    parameters.append("1\tEND\tBEG");
    filter.appendFilter("name\twith tab", parameters, "desc\tFLT:injected");
    Filter copy("Holdem Cash");
    copy.load(filter.save());
    EXPECT_EQ("[Holdem Cash/0: name with tab(desc FLT:injected;1 END BEG)]", treeOf(copy));
}

TEST(FilterTest, DeepNestingIsCutAtTheBound)
{
    wxString text;
    // Far more levels than the loader accepts, so unbounded recursion would show.
    const int depth = 10000;
    for (int i = 0; i < depth; ++i)
        text += "BEG\tFLT:f\t";
    for (int i = 0; i < depth; ++i)
        text += "END\t";
    Filter filter("Holdem Cash");
    filter.load(text); // must not exhaust the stack

    Filter::group root;
    filter.getFilters(root);
    int levels = 0;
    const Filter::group* g = &root;
    // Follows the first sub-group downwards. The root itself is not counted, so the bound applies
    // to the groups below it.
    while (g->groups.getSize() > 0) {
        g = &g->groups.access(0);
        ++levels;
    }
    EXPECT_EQ(Filter::maxLoadDepth, levels);
}

TEST(FilterTest, Descriptions)
{
    struct Case
    {
        Filter::group root;
        bool truncate;
        const char* expected;
    };
    // Exactly 25 characters, the longest description that truncation leaves alone. With the added
    // z it has 26 and is cut back to 25 followed by three dots.
    const wxString d25 = "abcdefghijklmnopqrstuvwxy";
    const Case cases[] = {
        {groupOf("S", 0, {item("a", "A"), item("b", "B")}), false, "A AND B"},
        // Nested groups are not parenthesised; invisible items are described.
        {groupOf("S", 0, {item("a", "A")}, {groupOf("S", 1, {item("b", "B"), item("c", "C", {}, false)})}), false,
         "A AND B OR C"},
        {groupOf("S", 2, {item("a", "A"), item("b", "B")}), false, "NOT (A NOT B)"},
        {groupOf("S", 0, {item("a", d25), item("b", d25 + "z")}), true, "abcdefghijklmnopqrstuvwxy AND "
                                                                         "abcdefghijklmnopqrstuvwxy..."},
        {groupOf("S", 0, {item("b", d25 + "z")}), false, "abcdefghijklmnopqrstuvwxyz"},
        {groupOf("S", 0, {}, {groupOf("S", 1, {})}), false, ""},
    };
    for (const Case& c : cases) {
        Filter filter("S");
        // The cases are const, so setFilters works on a copy.
        Filter::group root = c.root;
        filter.setFilters(root);
        EXPECT_EQ(c.expected, str(filter.getFilterList(c.truncate)));
    }
}

TEST(FilterTest, RemoveFilterReachesEveryGroup)
{
    Filter filter("S");
    Filter::group root = groupOf("S", 0, {item("x", "1"), item("y", "2"), item("x", "3")},
                                 {groupOf("S", 1, {item("x", "4")}, {groupOf("S", 0, {item("x", "5"), item("X", "6")})})});
    filter.setFilters(root);
    // Matching is by name, exact in case and at every depth: "x" goes in all three groups and "X"
    // stays. The middle group loses its only item but remains, as it still holds a sub-group.
    filter.removeFilter("x");
    EXPECT_EQ("[S/0: y(2) [S/1: [S/0: X(6)]]]", treeOf(filter));
}

TEST(FilterTest, CopiesShareNoNodeAndKeepTheirBoundSection)
{
    Filter original("Holdem Cash");
    Array<wxString> parameters;
    parameters.append("1");
    original.appendFilter("a", parameters, "A");
    // Changed after the append; the tree below still shows 1, so the filter keeps its own copy of
    // the parameters.
    parameters.access(0) = "changed by the caller";

    Filter copy(original);
    // Copy construction takes over the tree but not the bound section.
    EXPECT_EQ("", str(copy.getBoundSection()));
    Filter::group root;
    copy.getFilters(root);
    // These edits go to the tree handed out by getFilters. Neither filter may change, which shows
    // that it is a deep copy.
    root.items.access(0).parameters.access(0) = "changed in a copy";
    root.items.append(item("b", "B"));
    EXPECT_EQ("[Holdem Cash/0: a(A;1)]", treeOf(original));
    EXPECT_EQ("[Holdem Cash/0: a(A;1)]", treeOf(copy));

    // The copy's bound section is empty: loading nothing gives an unnamed root.
    copy.load("");
    EXPECT_EQ("[/0:]", treeOf(copy));

    // A root without a section takes the other filter's bound section; the
    // assigned-to filter keeps its own.
    Filter unnamed("Omaha Cash");
    Filter::group bare;
    unnamed.setFilters(bare);
    Filter target("Holdem Tournament");
    // The source's root has no section, so its bound section "Omaha Cash" is written into the
    // assigned tree. Otherwise the root would later seem to belong to the target's "Holdem
    // Tournament".
    target = unnamed;
    EXPECT_EQ("Holdem Tournament", str(target.getBoundSection()));
    EXPECT_EQ("[Omaha Cash/0:]", treeOf(target));

    // Clearing keeps the section of the root, unlike a load of empty text, which goes back to the
    // bound section.
    target.clear();
    EXPECT_EQ("[Omaha Cash/0:]", treeOf(target));
}
