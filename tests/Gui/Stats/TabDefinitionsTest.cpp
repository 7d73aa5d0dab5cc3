// Reading tab definition files: every attribute's rule, the failures, and
// the four shipped files with the queries they name.
#include "FreshSettings.h"

#include "Foundation/BuildPaths.h"
#include "Gui/Stats/HOWindowStats.h"
#include "Gui/Stats/WindowStatsTabGeneric.h"

#include <wx/filename.h>

#include <gtest/gtest.h>

namespace {

using Tabs = Array<WindowStatsTabGeneric::tab_info>;
using Info = WindowStatsTabGeneric::report_info;

// Fixture for the tests below: tab XML is written to a temporary directory and parsed by
// WindowStatsTabGeneric::getTabs, so the tests exercise real file loading and not just the parser.
class TabDefinitions : public FreshSettings
{
protected:
    // Every call overwrites the same Tabs.xml, and the failure test rebuilds that path to check
    // the message, so the file name must match there. The err string is passed through without
    // being cleared, so a caller that reuses one clears it between reads.
    Tabs read(const std::string& xml, wxString& err)
    {
        const std::string path = m_dir.path() + "/Tabs.xml";
        vltest::writeFile(path, xml);
        return WindowStatsTabGeneric::getTabs(wxString::FromUTF8(path), err);
    }
    // One tab holding one report with the given attributes.
    Info one(const std::string& attributes)
    {
        wxString err;
        // The attributes are pasted in as raw XML, so they carry their own quotes and must not
        // repeat name, since a duplicate attribute is not well-formed.
        Tabs tabs = read("<tabsconfig><tab name=\"T\"><report name=\"R\" " + attributes + "/></tab></tabsconfig>", err);
        EXPECT_EQ(err, "");
        EXPECT_EQ(tabs.getSize(), 1);
        // EXPECT does not stop the function, so this check keeps access(0) from running on an
        // empty array.
        if (tabs.getSize() != 1 || tabs.access(0).reports.getSize() != 1)
            return Info();
        return tabs.access(0).reports.access(0);
    }
    vltest::TempDir m_dir;
};

TEST_F(TabDefinitions, TwoTabsWithNameOnlyReportsTakeTheDefaults)
{
    wxString err;
    Tabs tabs = read("<tabsconfig><tab name=\"A\" icon=\"a.png\"><report name=\"One\"/></tab>"
                     "<tab name=\"B\"><report name=\"Two\"/></tab></tabsconfig>",
                     err);
    ASSERT_EQ(err, "");
    ASSERT_EQ(tabs.getSize(), 2);
    EXPECT_EQ(tabs.access(0).name, "A");
    EXPECT_EQ(tabs.access(0).icon, "a.png");
    EXPECT_EQ(tabs.access(1).icon, "");
    const Info& r = tabs.access(1).reports.access(0);
    EXPECT_EQ(r.name, "Two");
    // With no display attribute, the report's name is shown instead.
    EXPECT_EQ(r.display, "Two");
    // Comparing with a default-constructed Info keeps the default values out of the test; name and
    // display are left out below because the file sets them.
    const Info defaults;
    EXPECT_TRUE(r.query == defaults.query && r.kind == defaults.kind && r.size == defaults.size &&
                r.highlight == defaults.highlight && r.bookmark == defaults.bookmark && r.config == defaults.config &&
                r.linked == defaults.linked && r.linkedto == defaults.linkedto && r.group == defaults.group &&
                r.panel == defaults.panel);
}

TEST_F(TabDefinitions, AttributeRules)
{
    struct Case
    {
        const char* attributes;
        // Receives the parsed report and tells whether the rule held.
        std::function<bool(const Info&)> holds;
        const char* what;
    };
    // Type words and booleans match in any case. Flags that start off need the word true, so "yes"
    // leaves bookmark off, while highlight starts on and only "false" among these cases turns it
    // off. Sizes drop the comma and the fraction, so "1,000" gives 1000 and "2.7" gives 2; text
    // that is no number gives 1, but an explicit 0 is kept. The bookmarkaction and notesparms
    // values stay empty when their flag is off.
    const Case cases[] = {
        {"type=\"GraphFull\"", [](const Info& r) { return r.kind == Info::KindGraphFull; }, "GraphFull is a full graph"},
        {"type=\"graph\"", [](const Info& r) { return r.kind == Info::KindGraph; }, "graph is compact"},
        {"type=\"DISPLAY\"", [](const Info& r) { return r.kind == Info::KindDisplay; }, "display in capitals"},
        {"type=\"table\"", [](const Info& r) { return r.kind == Info::KindGrid; }, "table is a grid"},
        {"type=\"grid\"", [](const Info& r) { return r.kind == Info::KindGrid; }, "grid"},
        {"size=\"abc\"", [](const Info& r) { return r.size == 1; }, "size abc gives 1"},
        {"size=\"2.7\"", [](const Info& r) { return r.size == 2; }, "size 2.7 gives 2"},
        {"size=\"1,000\"", [](const Info& r) { return r.size == 1000; }, "size 1,000 gives 1000"},
        {"size=\"0\"", [](const Info& r) { return r.size == 0; }, "size 0 is fixed height"},
        {"linked=\"\"", [](const Info& r) { return r.linked == 0; }, "empty linked gives 0"},
        {"bookmark=\"yes\" bookmarkaction=\"filter:Limits,0\"",
         [](const Info& r) { return !r.bookmark && r.bookmarkaction.empty(); }, "yes is not true"},
        {"bookmark=\"TRUE\" bookmarkaction=\"filter:Limits,0\"",
         [](const Info& r) { return r.bookmark && r.bookmarkaction == "filter:Limits,0"; }, "TRUE turns it on"},
        {"highlight=\"FALSE\"", [](const Info& r) { return !r.highlight; }, "FALSE turns highlight off"},
        {"highlight=\"no\"", [](const Info& r) { return r.highlight; }, "no leaves highlight on"},
        {"notes=\"false\" notesparms=\"1,2\"", [](const Info& r) { return !r.notes && r.notesparms.empty(); },
         "notesparms unread without notes"},
        {"play=\"true\" playparms=\"3\"", [](const Info& r) { return r.play && r.playparms == "3"; }, "play"},
        {"display=\"Shown\" notice=\"Note\" query=\"Q\"",
         [](const Info& r) { return r.display == "Shown" && r.notice == "Note" && r.query == "Q"; }, "texts"},
        {"linkedto=\"Src\" linked=\"2\" ignorefilters=\"A,B\" group=\"G\" panel=\"P\" hands=\"True\" cellselect=\"true\"",
         [](const Info& r) {
             return r.linkedto == "Src" && r.linked == 2 && r.ignorefilters == "A,B" && r.group == "G" &&
                    r.panel == "P" && r.hands && r.cellselect;
         },
         "links and layout"},
    };
    // Each case gets its own parse, so no attribute carries over, and a failing rule does not stop
    // the rest.
    for (const Case& c : cases)
        EXPECT_TRUE(c.holds(one(c.attributes))) << c.what;
}

TEST_F(TabDefinitions, FailuresGiveTheirTextAndNoTabs)
{
    wxString err;
    // getTabs is called directly here because read() would create the file.
    const wxString missing = wxString::FromUTF8(m_dir.path() + "/none.xml");
    EXPECT_EQ(WindowStatsTabGeneric::getTabs(missing, err).getSize(), 0);
    EXPECT_EQ(err, "Unable to load tab file: " + missing);

    err.clear();
    // An empty file gives the load message, like a missing one, and not the XML message with a
    // reason.
    EXPECT_EQ(read("", err).getSize(), 0);
    EXPECT_TRUE(err.StartsWith("Unable to load tab file: ")) << err;

    err.clear();
    // The report element is never closed, so the closing tab tag mismatches and the parser fails.
    EXPECT_EQ(read("<tabsconfig><tab name=\"A\"><report name=\"R\"></tab></tabsconfig>", err).getSize(), 0);
    const wxString prefix = "Unable to load tab xml file: " + wxString::FromUTF8(m_dir.path()) + "/Tabs.xml. Reason: ";
    EXPECT_TRUE(err.StartsWith(prefix)) << err;
    // Only the presence of a reason is checked, so the parser's wording may change freely.
    EXPECT_GT(err.length(), prefix.length()) << "the parser's text follows";
}

// The shipped files parse, and every report names a query the program ships.
TEST_F(TabDefinitions, ShippedFilesNameShippedQueries)
{
    const wxString data = wxString(vlBuildTreeDataDir());
    // The directory is static state that outlives this test, so it is saved here and put back at
    // the end. The checks in between are EXPECT, not ASSERT, because an early return would skip
    // the restore.
    const wxString previous = Options::getDirectory();
    // wxFileName takes the last path component as a file name, so GetPath yields the parent:
    // /x/data becomes /x.
    Options::setDirectory(wxFileName(data).GetPath());
    for (const char* game : {"Holdem", "Omaha"})
        for (bool tournament : {false, true}) {
            const wxString path = HOWindowStatsTab::tabFile(game, tournament);
            wxString err;
            Tabs tabs = WindowStatsTabGeneric::getTabs(path, err);
            EXPECT_EQ(err, "") << path;
            EXPECT_GT(tabs.getSize(), 0) << path;
            // Reset for each file, so all four must show every feature by themselves; one file
            // cannot cover for another.
            bool linked = false, grouped = false, bookmarked = false, hands = false;
            for (int i = 0; i < tabs.getSize(); ++i)
                for (int j = 0; j < tabs.access(i).reports.getSize(); ++j) {
                    const Info& r = tabs.access(i).reports.access(j);
                    EXPECT_TRUE(wxFileExists(data + "/Queries/" + r.query + ".xml")) << r.query;
                    // Keeps a Holdem file from naming an Omaha query, and the reverse.
                    EXPECT_TRUE(r.query.StartsWith(game)) << r.query;
                    linked |= r.linked > 0;
                    grouped |= !r.group.empty();
                    bookmarked |= !r.bookmarkaction.empty();
                    // Needs one report with hands, play and notes all on; three reports with one
                    // flag each would not count.
                    hands |= r.hands && r.play && r.notes;
                }
            EXPECT_TRUE(linked && grouped && bookmarked && hands) << path;
        }
    Options::setDirectory(previous);
}

} // namespace
