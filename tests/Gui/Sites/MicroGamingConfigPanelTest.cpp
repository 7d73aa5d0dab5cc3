// The MicroGaming settings panel: the database list and the seats per
// table size stored at once, Auto Detect emptying the list, and Clear with
// three databases of which the second cannot be emptied; a screenshot.
#include "SitePanelTestUtil.h"

#include "../../Sites/MicroGaming/ClientDatabase.h"
#include "Foundation/Options.h"
#include "Gui/Controls/CtrlDirList.h"
#include "Gui/Sites/MicroGamingConfigPanel.h"
#include "Gui/Sites/SitePanels.h"
#include "Sites/MicroGaming/MicroGamingInterface.h"
#include "Sites/MicroGaming/MicroGamingOptions.h"

#include <wx/button.h>
#include <wx/checkbox.h>

using namespace sitepaneltest;

namespace {

// Opens the MicroGaming settings panel over stored options, raises the events of its controls and
// then reads back the options, the recorded message boxes and the database files themselves. The
// clearing test writes real SQLite files into a temporary folder and counts their hands through a
// connection of its own, so it sees what the button did to the files and not just what the panel
// reports. Answers to message boxes are scripted before the click that brings the box up.
class MicroGamingPanelTest : public PanelFixture
{
protected:
    MicroGamingConfigPanel* open() { return PanelFixture::open<MicroGamingConfigPanel>(); }
    // Gives null when the id is absent or belongs to another kind of control, so callers assert on
    // the result before using it.
    wxComboBox* box(wxWindow* panel, int id) { return wxDynamicCast(panel->FindWindow(id), wxComboBox); }

    // Counts the rows of HandHistory, or gives -1 when the file cannot be opened or the query
    // yields no row. A check for 0 therefore fails on an unreadable file instead of taking it for
    // an emptied one.
    int handsIn(const wxString& path)
    {
        SQLiteConnection db;
        wxString error;
        if (!db.connect(path, error, false))
            return -1;
        SmartPointer<ResultSet> rows = db.execute("SELECT count(*) FROM HandHistory", error);
        // The count is copied out before the connection is closed.
        const int n = !rows.isNull() && rows->next() ? rows->getInt(0) : -1;
        db.disconnect();
        return n;
    }

    vltest::TempDir m_dir;
};

} // namespace

TEST_F(MicroGamingPanelTest, TheSiteAsksForThePanelByItsName)
{
    registerSiteConfigurationPanels();
    MicroGamingInterface site;
    wxWindow* made = site.getConfiguration(m_frame);
    ASSERT_NE(dynamic_cast<MicroGamingConfigPanel*>(made), nullptr);
    EXPECT_EQ(wxString(made->GetClassInfo()->GetClassName()), "MicroGamingConfigPanel");
    wxButton* clear = wxDynamicCast(made->FindWindow(MicroGamingConfigPanel::ID_CLEAR), wxButton);
    // The label is read through this pointer next, so a missing button has to end the test.
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->GetLabel(), "Clear Databases &Now");
}

TEST_F(MicroGamingPanelTest, SeatsPerTableSizeAndTheListAreStored)
{
    MicroGamingOptions::handHistoryDatabases(folders({"/hands/a.dat", "/hands/gamehistory.dat"}));
    // Stored for the two-seat table alone; the size shown first, 10, has no seat and so starts at
    // "None".
    MicroGamingOptions::preferredSeat(2, 2);
    MicroGamingConfigPanel* panel = open();
    EXPECT_EQ(texts(panel->getDatabaseList()->getDirectories()),
              (std::vector<wxString>{"/hands/a.dat", "/hands/gamehistory.dat"}));
    wxComboBox* table = box(panel, MicroGamingConfigPanel::ID_TABLE_SIZE);
    wxComboBox* seat = box(panel, MicroGamingConfigPanel::ID_SEAT);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(seat, nullptr);
    EXPECT_EQ(items(table),
              (std::vector<wxString>{"10 Seat Table", "9 Seat Table", "8 Seat Table", "6 Seat Table", "2 Seat Table"}));
    EXPECT_EQ(table->GetValue(), "10 Seat Table");
    // "None" and ten seats.
    EXPECT_EQ(items(seat).size(), 11u);
    EXPECT_EQ(seat->GetValue(), "None");

    // A change of size refills the seat box and selects the seat stored for that size, here 2.
    select(table, "2 Seat Table");
    EXPECT_EQ(items(seat), (std::vector<wxString>{"None", "Seat 1", "Seat 2"}));
    EXPECT_EQ(seat->GetValue(), "Seat 2");
    select(seat, "None");
    // "None" reads back as 0.
    EXPECT_EQ(MicroGamingOptions::preferredSeat(2), 0);
    select(table, "6 Seat Table");
    select(seat, "Seat 5");
    // Label and stored number agree here, "Seat 5" being 5, unlike in the Merge panel, where they
    // differ by one.
    EXPECT_EQ(MicroGamingOptions::preferredSeat(6), 5);

    // Nothing to detect: said so, and the list stays, shown and stored.
    click(panel->getDatabaseList(), CtrlDirList::ID_AUTO_DETECT);
    // Asserted, because the next line indexes the first box.
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(m_boxes.boxes[0].message,
              "No Microgaming hand history databases were detected on this computer. The list is unchanged.");
    EXPECT_EQ(texts(panel->getDatabaseList()->getDirectories()),
              (std::vector<wxString>{"/hands/a.dat", "/hands/gamehistory.dat"}));
    // In the stored text a semicolon follows each path, the last one included.
    EXPECT_EQ(Options::getString("Site.MicroGaming", "HandHistoryDatabases", ""), "/hands/a.dat;/hands/gamehistory.dat;");
}

TEST_F(MicroGamingPanelTest, TheClearAtTheEndOfAnAutoImportChoiceShowsAndStoresTheSetting)
{
    // Runs from both starting values, so that showing the setting and changing it are each checked
    // for on and off.
    for (const bool stored : {true, false}) {
        MicroGamingOptions::clearDatabaseEndAutoImport(stored);
        // A new panel for each value, as the check box takes its state from the setting when the
        // panel is made. The look-up goes through this panel and not the frame, so it cannot find
        // the box of the previous round.
        MicroGamingConfigPanel* panel = open();
        wxCheckBox* box = wxDynamicCast(panel->FindWindow(MicroGamingConfigPanel::ID_CLEAR_AT_END), wxCheckBox);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetValue(), stored);
        // SetValue raises no event in wxWidgets; the click below sends the one the panel reacts
        // to.
        box->SetValue(!stored);
        click(panel, MicroGamingConfigPanel::ID_CLEAR_AT_END, wxEVT_CHECKBOX);
        EXPECT_EQ(MicroGamingOptions::clearDatabaseEndAutoImport(), !stored);
        // With true stored the box is unchecked and "N" is written; with false stored it is
        // checked and "Y" is written.
        EXPECT_EQ(Options::getString("Site.MicroGaming", "ClearDatabaseEndAutoImport", ""), stored ? "N" : "Y");
    }
}

TEST_F(MicroGamingPanelTest, ClearEmptiesEachDatabaseAndReportsTheOneThatFailed)
{
    const wxString first = wxString::FromUTF8(m_dir.file("gamehistory.dat"));
    const wxString broken = wxString::FromUTF8(m_dir.file("Unibet.dat"));
    const wxString third = wxString::FromUTF8(m_dir.file("Betway.dat"));
    for (const wxString& path : {first, third}) {
        // The client object ends with each round, before the panel works on the file.
        mgtest::ClientDatabase client(path.utf8_string());
        client.addCash(1, 3);
    }
    // Plain text under a database name makes the clearing fail. It stands between two good files,
    // so the third one shows that the run goes on after an error.
    vltest::writeFile(broken.utf8_string(), "not a database");
    MicroGamingOptions::handHistoryDatabases(folders({first, broken, third}));
    MicroGamingConfigPanel* panel = open();

    // No answer but Yes clears anything.
    m_boxes.answerNext(wxNO);
    click(panel, MicroGamingConfigPanel::ID_CLEAR);
    // All three hands are still there after No.
    EXPECT_EQ(handsIn(first), 3);
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(m_boxes.boxes[0].caption, "Confirm Clear");
    EXPECT_EQ(m_boxes.boxes[0].message,
              "Please confirm that you want to clear the following database files:\n\n" + first + "\n" + broken + "\n" +
                  third + "\n\nAll hand information will be permanently deleted.");

    // Forgets the first confirmation, so that the captions and the count below belong to the
    // second click.
    m_boxes.reset();
    m_boxes.answerNext(wxYES);
    click(panel, MicroGamingConfigPanel::ID_CLEAR);
    // An exact 0 also shows that the file still opens and still has its table, since handsIn gives
    // -1 otherwise.
    EXPECT_EQ(handsIn(first), 0);
    EXPECT_EQ(handsIn(third), 0);
    EXPECT_EQ(captions(), (std::vector<wxString>{"Confirm Clear", "Errors During Clear"}));
    ASSERT_EQ(m_boxes.boxes.size(), 2u);
    const wxString report = m_boxes.boxes[1].message;
    // The text is compared up to "Reason: "; what follows is the error's own wording and is left
    // open.
    EXPECT_TRUE(report.StartsWith("There were errors during the clearing process.\n\nUnable to clear file: " + broken +
                                  "\nReason: "))
        << report;
    // The files that were cleared are not named in the report.
    EXPECT_FALSE(report.Contains(first));
    EXPECT_FALSE(report.Contains(third));
    EXPECT_FALSE(report.EndsWith("\n"));
    // The list and the settings stay as they were.
    EXPECT_EQ(MicroGamingOptions::handHistoryDatabases().getSize(), 3);
    screenshot("microgaming-settings-panel");

    // An empty list only beeps.
    MicroGamingOptions::handHistoryDatabases(Array<wxString>());
    // The two boxes of the second click have to go before the check that no box came up.
    m_boxes.reset();
    MicroGamingConfigPanel* empty = open();
    click(empty, MicroGamingConfigPanel::ID_CLEAR);
    EXPECT_TRUE(m_boxes.boxes.empty());
}
