// The export panel under the test display, driven by its events, on copies
// of a database with real PokerStars and Full Tilt hands: the folder asked
// and kept, the highlighted rows exported, the outcome boxes.
#include "GuiFakes.h"
#include "GuiTestUtil.h"
#include "ReplayWindowDatabase.h"
#include "StoredSpotRates.h"

#include "Database/ConnectionManager.h"
#include "Foundation/BuildPaths.h"
#include "Foundation/Platform.h"
#include "Foundation/ThreadPool.h"
#include "Gui/Controls/FlatNotebook.h"
#include "Gui/Controls/QueryReportCtrl.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Replay/WindowDialogExportPanel.h"
#include "Tournaments/CurrencyManager.h"
#include "Gui/Controls/ReportCtrlWindows.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <gtest/gtest.h>

namespace {

using guitest::pumpUntil;

class ExportPanel : public vltest::ReplayWindowDatabase
{
protected:
    void SetUp() override
    {
        ReplayWindowDatabase::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_folder = wxFileName::CreateTempFileName("vl-export");
        wxRemoveFile(m_folder);
        ASSERT_TRUE(wxMkdir(m_folder));
        m_frame = new wxFrame(nullptr, wxID_ANY, "Export", wxDefaultPosition, wxSize(900, 600));
        m_panel = new WindowDialogExportPanel(m_frame, "Holdem", m_name);
        m_frame->Show();
    }
    void TearDown() override
    {
        ReplayWindowDatabase::TearDown();
        if (!m_folder.empty())
            wxFileName::Rmdir(m_folder, wxPATH_RMDIR_RECURSIVE);
    }
    void click(int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(m_panel->FindWindow(id));
        m_panel->GetEventHandler()->ProcessEvent(event);
    }
    static bool loaded(QueryReportCtrl* grid) { return grid->isLoaded() && !grid->isLoading(); }
    int files()
    {
        wxArrayString found;
        wxDir::GetAllFiles(m_folder, &found, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
        return static_cast<int>(found.size());
    }

    vltest::RecordingBoxes m_boxes{wxOK};
    vltest::ScriptedChooser m_chooser;
    wxString m_folder;
    wxFrame* m_frame = nullptr;
    WindowDialogExportPanel* m_panel = nullptr;
};

} // namespace

// The user's sessions: two highlighted go out (one file a table, joined
// sessions together); cancelling the folder exports nothing; the folder is
// kept for the next export.
TEST_F(ExportPanel, HighlightedSessionsAndTheFolderKept)
{
    ReportCtrl* grid = m_panel->getSessions()->getReport();
    ASSERT_TRUE(pumpUntil([&] { return loaded(m_panel->getSessions()) && grid->getRowCount() > 1; }, 30000));
    grid->setActiveRow(0, false, false, true);
    grid->setActiveRow(1, false, true, true);
    ASSERT_EQ(2, grid->getActiveRows().getSize());

    m_chooser.cancelNext();
    click(WindowDialogExportPanel::ID_EXPORT_SESSION);
    EXPECT_TRUE(m_boxes.boxes.empty());
    EXPECT_EQ(0, files()) << "cancelled: nothing exported";
    ASSERT_EQ(1u, m_chooser.calls.size());
    EXPECT_EQ(vlxDocumentsDir(), m_chooser.calls[0].start) << "no export yet: the user's documents";

    m_chooser.answer({m_folder});
    click(WindowDialogExportPanel::ID_EXPORT_SESSION);
    ASSERT_EQ(1u, m_boxes.boxes.size());
    EXPECT_EQ("Export Complete", m_boxes.boxes[0].caption);
    EXPECT_EQ("Session export has finished.", m_boxes.boxes[0].message);
    EXPECT_GE(files(), 1) << "one file a table";
    EXPECT_EQ(m_folder, ApplicationOptions::directory("DatabaseExportDirectory"));

    m_chooser.answer({m_folder});
    click(WindowDialogExportPanel::ID_EXPORT_SESSION);
    ASSERT_EQ(3u, m_chooser.calls.size());
    EXPECT_EQ(m_folder, m_chooser.calls[2].start) << "the kept folder";
    ApplicationOptions::directory("DatabaseExportDirectory", m_folder + "/gone");
    m_chooser.cancelNext();
    click(WindowDialogExportPanel::ID_EXPORT_SESSION);
    ASSERT_EQ(4u, m_chooser.calls.size());
    EXPECT_EQ(vlxDocumentsDir(), m_chooser.calls[3].start) << "a kept folder that is gone";

    // A file where the site folder should be: the first session fails, the
    // run stops there, the reason is shown once.
    const wxString blocked = m_folder + "/blocked";
    ASSERT_TRUE(wxMkdir(blocked));
    vltest::writeFile((blocked + "/PokerStars").utf8_string(), "in the way");
    m_boxes.reset();
    m_chooser.answer({blocked});
    click(WindowDialogExportPanel::ID_EXPORT_SESSION);
    ASSERT_EQ(1u, m_boxes.boxes.size());
    EXPECT_EQ("Errors During Export", m_boxes.boxes[0].caption);
    EXPECT_EQ(1, m_boxes.boxes[0].message.Freq('\n') - 2) << m_boxes.boxes[0].message;
    EXPECT_NE(wxNOT_FOUND, m_boxes.boxes[0].message.Find("a file of that name is in the way"));
}

// The sessions' total is never one sum of two currencies: with one of the
// user's euro sessions moved to a dollar limit, the total is in dollars at
// a stored euro rate and is "mixed" without one; each session keeps its
// number.
TEST_F(ExportPanel, TheSessionsTotalAddsCurrenciesOnlyAtTheStoredRates)
{
    CurrencyManager::m_inst.loadCurrencies();
    CurrencyManager::m_inst.setGlobalCurrency("USD");
    const std::string me = std::to_string(m_me);
    const std::string sessions =
        " FROM holdem_table_session_summary s JOIN holdem_limit l USING (id_limit) WHERE s.id_player = " + me;
    ASSERT_EQ("1", scalar("SELECT count(DISTINCT id_limit)" + sessions)) << "the user plays one limit";
    const std::string other = scalar("SELECT coalesce(min(id_limit), 0) FROM holdem_limit WHERE id_limit <> (SELECT "
                                     "min(id_limit)" + sessions + ")");
    ASSERT_NE("0", other) << "the fixtures hold another limit";
    // The user's limit is in euros, the other in dollars; one of his
    // sessions moves to the other.
    exec("UPDATE holdem_limit SET limit_currency = 'EUR' WHERE id_limit = (SELECT min(id_limit)" + sessions + ")");
    exec("UPDATE holdem_limit SET limit_currency = 'USD' WHERE id_limit = " + other);
    exec("UPDATE holdem_table_session_summary SET id_limit = " + other + " WHERE id_session = (SELECT min(id_session) "
         "FROM holdem_table_session_summary WHERE id_player = " + me + ")");
    auto won = [&](const char* currency) {
        return std::stod(scalar("SELECT sum(s.amt_won)" + sessions + " AND l.limit_currency = '" + currency + "'"));
    };

    struct Case
    {
        const char* what;
        std::string rates;
        const char* total; // nullptr: the converted sum
    } const cases[] = {
        {"no rate stored", "", "mixed"},
        {"a rate stored", vltest::spotRate("EUR", "USD", "1.5"), nullptr},
    };
    QueryReportCtrl* list = m_panel->getSessions();
    ReportCtrl* grid = list->getReport();
    ASSERT_TRUE(pumpUntil([&] { return loaded(list) && grid->getRowCount() > 1; }, 30000));
    const int column = 7;
    ASSERT_EQ(list->getQuery()->getDisplayColTitle(column), "Won");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vltest::storeSpotRates(c.rates);
        wxString error;
        ASSERT_TRUE(list->reload(error, true)) << error;
        ASSERT_TRUE(pumpUntil([&] { return loaded(list); }, 30000));
        pumpUntil([] { return false; }, 100);
        ASSERT_EQ(grid->getRowCount(), number("SELECT count(*)" + sessions));
        for (int r = 0; r < grid->getRowCount(); ++r) {
            double value = 0;
            EXPECT_TRUE(grid->getDataIndex(r, column).ToCDouble(&value)) << grid->getDataIndex(r, column);
        }
        const wxString shown = grid->model().summaryTexts.at(size_t(column));
        if (c.total) {
            EXPECT_EQ(shown, c.total);
            // Wide enough for the grid to show its last column.
            m_frame->SetSize(wxSize(1300, 600));
            m_frame->Layout();
            pumpUntil([] { return false; }, 300);
            EXPECT_EQ(guitest::cutTexts<ReportCtrl>(m_frame), std::vector<wxString>{}) << "export-sessions-mixed-total";
            EXPECT_TRUE(guitest::screenshot(m_frame, "export-sessions-mixed-total"));
        } else {
            double value = 0;
            ASSERT_TRUE(shown.ToCDouble(&value)) << shown;
            EXPECT_NEAR(value, won("EUR") * 1.5 + won("USD"), 0.005 + 1e-9);
        }
    }
    vltest::clearSpotRates();
}

// Tournaments: the count says how many were exported; an error is shown
// escaped, on its own line, instead of the completion text.
TEST_F(ExportPanel, TournamentsCountedAndErrorsShown)
{
    m_panel->getPages()->SetSelection(1);
    ReportCtrl* grid = m_panel->getTournaments()->getReport();
    ASSERT_TRUE(pumpUntil([&] { return loaded(m_panel->getTournaments()) && grid->getRowCount() > 0; }, 30000));
    grid->setActiveRow(0, false, false, true);
    ASSERT_EQ(1, grid->getActiveRows().getSize());
    m_chooser.answer({m_folder});
    click(WindowDialogExportPanel::ID_EXPORT_TOURNEY);
    ASSERT_EQ(1u, m_boxes.boxes.size());
    EXPECT_EQ("Tournament export has finished.\n\n1 tournament exported.", m_boxes.boxes[0].message);
    EXPECT_EQ(2, files()) << "the hands and the summary";

    m_boxes.reset();
    grid->setActiveRow(grid->getActiveRows().access(0), false, true, true);
    m_chooser.answer({m_folder});
    click(WindowDialogExportPanel::ID_EXPORT_TOURNEY);
    ASSERT_EQ(1u, m_boxes.boxes.size());
    EXPECT_EQ("Tournament export has finished.\n\n0 tournament exported.", m_boxes.boxes[0].message);

    WindowDialogExportPanel::Outcome outcome;
    outcome.exported = 2;
    outcome.errors.append("No hands found.");
    outcome.errors.append("Cannot create the folder \"<x>&y\"");
    wxString caption;
    EXPECT_EQ("There were errors during the export:\n\nNo hands found.\nCannot create the folder "
              "&quot;&lt;x&gt;&amp;y&quot;\n",
              WindowDialogExportPanel::outcomeText(outcome, "Tournament", caption));
    EXPECT_EQ("Errors During Export", caption);
    outcome.errors = Array<wxString>();
    outcome.exported = 3;
    EXPECT_EQ("Tournament export has finished.\n\n3 tournaments exported.",
              WindowDialogExportPanel::outcomeText(outcome, "Tournament", caption));
}
