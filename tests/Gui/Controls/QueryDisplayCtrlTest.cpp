// The query display control: resolving and reading display definitions (file
// names, sections, generated reports), bad definitions, and displays built
// from the shipped statistics for a player without rows and for a fixture
// player.
#include "QueryReportTestUtil.h"

#include "Foundation/BuildPaths.h"
#include "Foundation/NumberUtil.h"
#include "Gui/Controls/DisplayCtrl.h"
#include "Gui/Controls/QueryDisplayCtrl.h"
#include "Statistics/StatManager.h"

#include <gtest/gtest.h>

#include <wx/filename.h>

using namespace reporttest;

namespace {

const wxString kCash = "Holdem Cash Player Statistics";
const wxString kTourney = "Holdem Tournament Player Statistics";
// Colour markup that precedes an error in the display surface's empty text. The comparison takes
// the whole string, markup included.
const wxString kRed = "{CLR:FF0000}";

// The shipped statistics and images of the build's Data folder, with a
// Queries folder of the test's own.
class QueryDisplay : public ReportFixture
{
protected:
    // The data links come first, then the statistics are loaded and the test database made active,
    // and only then is the control created. The closing pump lets the shown frame handle its first
    // events before a test body starts.
    void SetUp() override
    {
        ReportFixture::SetUp();
        // A skip or a fatal assertion inside the base SetUp returns from that function only, so it
        // has to be asked about here before anything is built on the base fixture.
        if (IsSkipped() || HasFatalFailure())
            return;
        const std::string data = m_program.path() + "/Data/";
        // A failed link ends SetUp at once and leaves frame null, which TearDown allows for.
        for (const char* file : {"StatDefinitions.vl3", "Reports.vl3", "FilterDefinitions.vl3"})
            ASSERT_EQ(symlink((std::string(vlBuildTreeDataDir()) + "/" + file).c_str(), (data + file).c_str()), 0);
        StatManager::inst()->loadStats();
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(m_database, true));
        frame = new wxFrame(nullptr, wxID_ANY, "display test", wxPoint(40, 40), wxSize(520, 360));
        control = new QueryDisplayCtrl(frame, wxID_ANY, "Test Display");
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(control, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        pump(5);
    }
    void TearDown() override
    {
        // frame is still null when SetUp was skipped or stopped early. Destroy on a top-level
        // window only queues the deletion, so the pump after it is what really takes the frame and
        // its control away before the base fixture is torn down.
        if (frame)
            frame->Destroy();
        pump(2);
        PokerStarsOptions::resetForTests();
        ReportFixture::TearDown();
    }
    // The path is relative to Data/Queries and may name a folder, as in "Cash/Summary.xml". The
    // full-path flag creates missing parents and accepts a folder that is already there, so
    // several definitions can share one.
    void writeDefinition(const std::string& relative, const std::string& xml)
    {
        const std::string path = m_program.path() + "/Data/Queries/" + relative;
        wxFileName::Mkdir(wxFileName(wxString::FromUTF8(path)).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        vltest::writeFile(path, xml);
    }
    // An ordinary load starts with a paint, hence the Refresh and the pumping of events. The
    // result is false both when the load is refused, with the reason in err, and when it is still
    // running after 60 seconds.
    bool loadAndWait(const std::string& player, wxString& err)
    {
        Filter filter;
        if (!control->load(values({player.c_str()}), filter, err))
            return false;
        control->Refresh();
        return pumpUntil([&] { return !control->isLoading(); }, 60000);
    }
    // The texts of the surface's items, in the order of adding.
    std::vector<wxString> texts()
    {
        std::vector<wxString> out;
        for (int i = 0; i < control->getDisplay()->getItems().getSize(); ++i) {
            DisplayCtrl::DispItem* item = control->getDisplay()->getItems().access(i);
            out.push_back(item->GetLabel());
        }
        return out;
    }

    // Both stay null until SetUp reaches them. The control is a child of the frame and goes with
    // it, so it is never deleted separately.
    wxFrame* frame = nullptr;
    QueryDisplayCtrl* control = nullptr;
};

// Wraps the given items in a root with one vertical box sizer and two item types, "title" and
// "stat", whose attributes apply to items naming that type. The items text goes in unescaped, so
// it must be well-formed XML; it may hold nested sizers.
std::string definition(const std::string& name, const std::string& items)
{
    return "<displaydef name=\"" + name + "\"><itemdef name=\"title\" font-size=\"14\" font-bold=\"true\" "
           "color=\"3366CC\"/><itemdef name=\"stat\" color=\"006600\"/>"
           "<item type=\"sizer\" szrtype=\"box\" dir=\"vertical\">" + items + "</item></displaydef>";
}

// The part of the name before the dash picks both the folder and the default section: "Cash" leads
// to Cash/ and the cash statistics, "Tournament" to Tourney/ and the tournament statistics. Each
// section used gets a generated report, named from a fixed prefix, the root's name and the
// section.
TEST_F(QueryDisplay, NamesResolveIntoSectionsAndGeneratedReports)
{
    struct Case
    {
        const char* name;    // given to setDisplayDefinition
        const char* file;    // where the definition lies
        // Differs from the file name on purpose of the lookup: the generated report carries this
        // name, so "Tournament-Summary" yields a report with "Tourney Summary" in it.
        const char* defName; // the root's name
        const char* items;
        // The expected lists are written in the control's order with a bar after each entry, so a
        // missing, extra or swapped entry changes the string.
        const char* sections;
        const char* queries;
    };
    const Case cases[] = {
        {"Cash-Summary", "Cash/Summary.xml", "Cash Summary", "<item type=\"stat\" value=\"Hands\"/>",
         "Holdem Cash Player Statistics|",
         "Holdem Cash Player Statistics/_qd__qd_Cash SummaryHoldem Cash Player Statistics|"},
        {"Tournament-Summary", "Tourney/Summary.xml", "Tourney Summary", "<item type=\"stat\" value=\"Hands\"/>",
         "Holdem Tournament Player Statistics|",
         "Holdem Tournament Player Statistics/_qd__qd_Tourney SummaryHoldem Tournament Player Statistics|"},
        // A second section by "@"; one naming the default section joins it.
        {"Cash-Two", "Cash/Two.xml", "Cash Two",
         "<item type=\"stat\" value=\"Hands\"/><item type=\"stat\" value=\"@Holdem Tournament Player "
         "Statistics:Hands\"/><item type=\"stat\" value=\"@Holdem Cash Player Statistics:VP$IP\"/>",
         "Holdem Cash Player Statistics|Holdem Tournament Player Statistics|",
         "Holdem Cash Player Statistics/_qd__qd_Cash TwoHoldem Cash Player Statistics|"
         "Holdem Tournament Player Statistics/_qd__qd_Cash TwoHoldem Tournament Player Statistics|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeDefinition(c.file, definition(c.defName, c.items));
        wxString err;
        // One control serves all the cases, so setting a definition has to replace the sections
        // and reports of the one before. The tournament case would otherwise still list the cash
        // section.
        ASSERT_TRUE(control->setDisplayDefinition(c.name, err)) << err;
        std::string sections, queries;
        for (int i = 0; i < control->getSections().getSize(); ++i)
            sections += control->getSections().access(i).utf8_string() + "|";
        for (int i = 0; i < control->getQueryNames().getSize(); ++i)
            queries += control->getQueryNames().access(i).utf8_string() + "|";
        EXPECT_EQ(sections, c.sections);
        EXPECT_EQ(queries, c.queries);
    }
    // The default section's report holds both of its statistics.
    Array<wxString> stats = StatManager::inst()->getReportStats(kCash, "_qd__qd_Cash TwoHoldem Cash Player Statistics",
                                                                true);
    // The closing bar marks the end of a name, so a longer name that only begins with "Hands" does
    // not match.
    std::string names;
    for (int i = 0; i < stats.getSize(); ++i)
        names += stats.access(i).utf8_string() + "|";
    EXPECT_NE(names.find("Hands|"), std::string::npos) << names;
    EXPECT_NE(names.find("VP$IP|"), std::string::npos) << names;
}

// Covers a name without a file and a file that is not well-formed, then a load with neither
// definition accepted.
TEST_F(QueryDisplay, BadDefinitionsGiveTheirTextAndLeaveTheControlUsable)
{
    wxString err;
    EXPECT_FALSE(control->setDisplayDefinition("Cash-Missing", err));
    // The dash has become a folder separator, and the path in the message carries no extension.
    EXPECT_EQ(err, "File does not exist: " + Options::getDirectory() + "/Data/Queries/Cash/Missing");
    // The text breaks off inside a tag. A name without a dash is looked up directly in the Queries
    // folder.
    writeDefinition("Broken.xml", "<displaydef name=\"x\"><item type=\"sizer\"");
    err.clear();
    EXPECT_FALSE(control->setDisplayDefinition("Broken", err));
    // The wording of the parse error is left open; only its presence is checked.
    EXPECT_FALSE(err.empty());
    Filter filter;
    // The failed definition leaves nothing to load, so the load is refused, with the same text in
    // err and, in red, on the surface.
    EXPECT_FALSE(control->load(values({"1"}), filter, err));
    EXPECT_EQ(err, "No query specified to query display control.");
    EXPECT_EQ(control->getDisplay()->getEmptyText(), kRed + err);
}

TEST_F(QueryDisplay, APlayerWithoutRowsShowsTheInvalidValueText)
{
    // One item for each way a value can be absent. The expected texts follow in order: the plain
    // title; the invalid-value text for "Player" and for "Hands", whose "Hands: {1}" template is
    // not applied; zero counts for the details of VP$IP; "ERR" for the unknown statistic; the
    // load's first parameter for "/.parm_1"; and the title inside the sizer of unknown type, which
    // is still shown.
    writeDefinition("Cash/Empty.xml",
                    definition("Cash Empty",
                               "<item type=\"title\" value=\"Summary\"/>"
                               "<item type=\"stat\" value=\"Player\"/>"
                               "<item type=\"stat\" value=\"Hands\" format=\"Hands: {1}\"/>"
                               "<item type=\"stat\" value=\"VP$IP\" oppdetails=\"true\"/>"
                               "<item type=\"stat\" value=\"No Such Statistic\"/>"
                               "<item type=\"title\" value=\"/.parm_1\"/>"
                               "<item type=\"image\" value=\"Icons/no_such_image.png\"/>"
                               "<item type=\"sizer\" szrtype=\"pyramid\"><item type=\"title\" value=\"in\"/></item>"
                               "<item value=\"after the end\"/>"));
    wxString err;
    ASSERT_TRUE(control->setDisplayDefinition("Cash-Empty", err)) << err;
    ASSERT_TRUE(loadAndWait("-1", err)) << err;
    // Text and colour are read from the options, so the test does not depend on their configured
    // values.
    wxString invalid;
    wxColour colour;
    GeneralOptions::getInvalidValueText(invalid, colour);
    // "Player" groups the rows by player, so there are none for this id.
    const std::vector<wxString> expected = {"Summary", invalid, invalid, "(0 out of 0)", "ERR", "-1", "in"};
    // The missing image is a spacer, not an item; the item without a type
    // ends the list.
    EXPECT_EQ(texts(), expected);
    // The comparison of the texts above does not stop the test, so the size is asserted before
    // items 0 and 1 are accessed.
    ASSERT_GE(control->getDisplay()->getItems().getSize(), 2);
    // The invalid-value text in its colour; a title in its item type's.
    EXPECT_EQ(control->getDisplay()->getItems().access(1)->GetForegroundColour(), colour);
    EXPECT_EQ(control->getDisplay()->getItems().access(0)->GetForegroundColour(), wxColour(0x33, 0x66, 0xCC));
    pumpFor(200);
    screenshotWindow(frame, "display-no-rows");

    // A load at once builds the same display without waiting for a paint.
    Filter filter;
    // The final argument makes the load complete before it returns. The list must again have
    // exactly seven entries: the items of the first load are replaced, not added to.
    ASSERT_TRUE(control->load(m_database, values({"-1"}), filter, err, true)) << err;
    EXPECT_FALSE(control->isLoading());
    EXPECT_EQ(texts(), expected);
}

TEST_F(QueryDisplay, AFixturePlayersDisplay)
{
    VLTEST_REQUIRE_FIXTURES();
    vltest::TempDir prefs;
    ASSERT_TRUE(importStarsFixture(prefs));
    // The player with the most rows, the lowest id on a tie, so the same fixture always selects
    // the same player.
    const std::string player = m_db->scalar("SELECT id_player FROM holdem_hand_player_statistics GROUP BY id_player "
                                            "ORDER BY count(*) DESC, id_player LIMIT 1");
    const std::string hands =
        m_db->scalar("SELECT count(*) FROM holdem_hand_player_statistics WHERE id_player = " + player);
    // Expected counts come straight from the table, independent of the statistics engine under
    // test.
    const std::string vpip = m_db->scalar(
        "SELECT count(*) FROM holdem_hand_player_statistics WHERE flg_vpip AND id_player = " + player);
    ASSERT_FALSE(player.empty());

    // Three items are expected from this: the title and the two statistics. The grid sizer
    // arranges its items but is not one itself.
    writeDefinition("Cash/Player.xml",
                    definition("Cash Player",
                               "<item type=\"title\" value=\"Player\"/>"
                               "<item type=\"sizer\" szrtype=\"grid\" cols=\"2\">"
                               "<item type=\"stat\" value=\"Hands\" format=\"Hands: {1}\"/>"
                               "<item type=\"stat\" value=\"VP$IP\" oppdetails=\"true\" oppformat=\"{1} of {2}\"/>"
                               "</item>"));
    wxString err;
    ASSERT_TRUE(control->setDisplayDefinition("Cash-Player", err)) << err;
    ASSERT_TRUE(loadAndWait(player, err)) << err;
    const std::vector<wxString> got = texts();
    // An error would appear as the surface's empty text, so that text is printed when the count is
    // wrong. The assertion also guards the indexing that follows.
    ASSERT_EQ(got.size(), 3u) << control->getDisplay()->getEmptyText();
    ASSERT_TRUE(got[1].StartsWith("Hands: ")) << got[1];
    // "Hands: " is seven characters long, so Mid(7) is the number alone. It is compared as a
    // number because the statistic's formatting may differ from the database's plain count.
    EXPECT_NEAR(wxGetAsDouble(got[1].Mid(7), -1), std::stod(hands), 1e-6) << got[1];
    // The counts behind the percentage, in the item's own template.
    EXPECT_EQ(got[2], wxString(vpip) + " of " + wxString(hands));
    pumpFor(200);
    screenshotWindow(frame, "display-fixture-player");
}

} // namespace
