// The export dialog under the test display, driven by its events, on copies
// of a database with real PokerStars and Full Tilt hands: its pages and
// lists (read from the exported database), the Advanced export's boxes, its
// closing, and screenshots of the pages.
#include "GuiFakes.h"
#include "GuiTestUtil.h"
#include "ReplayWindowDatabase.h"

#include "Database/ConnectionManager.h"
#include "Gui/Controls/FlatNotebook.h"
#include "Gui/Controls/PlayerListCtrl.h"
#include "Gui/Controls/QueryReportCtrl.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Controls/ReportCtrlWindows.h"
#include "Gui/Replay/WindowDialogExport.h"
#include "Gui/Replay/WindowDialogExportPanel.h"
#include "Gui/Shell/ShellServices.h"

#include <wx/checklst.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using guitest::OnModal;

class ExportDialog : public vltest::ReplayWindowDatabase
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
    }
    void TearDown() override
    {
        ReplayWindowDatabase::TearDown();
        if (!m_folder.empty())
            wxFileName::Rmdir(m_folder, wxPATH_RMDIR_RECURSIVE);
    }
    WindowDialogExport* openDialog(const wxString& database)
    {
        auto* dialog = new WindowDialogExport(nullptr, database);
        dialog->Show();
        return dialog;
    }
    static void click(wxWindow* window, int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(window->FindWindow(id));
        window->GetEventHandler()->ProcessEvent(event);
    }
    int files()
    {
        wxArrayString found;
        wxDir::GetAllFiles(m_folder, &found, wxEmptyString, wxDIR_FILES | wxDIR_DIRS);
        return static_cast<int>(found.size());
    }

    vltest::RecordingBoxes m_boxes{wxOK};
    vltest::ScriptedChooser m_chooser;
    wxString m_folder;
};

} // namespace

// Opened on a database that is not the active one and whose limit and
// table-type ids differ: its lists show that database's rows with its ids,
// the buy-ins of both games once each after "N/A"; a ticked limit exports
// that database's hands of the limit.
TEST_F(ExportDialog, ListsAndExportOfTheDialogsOwnDatabase)
{
    const std::string other = copyWithOtherIds("ExportOther");
    ASSERT_FALSE(other.empty());
    WindowDialogExport* dialog = openDialog("ExportOther");
    EXPECT_TRUE(m_boxes.boxes.empty()) << m_boxes.boxes[0].message;
    EXPECT_EQ("Export - Database: ExportOther", dialog->GetTitle());
    EXPECT_EQ(0, dialog->getNotebook()->GetSelection()) << "Holdem first";
    EXPECT_EQ(3u, dialog->getNotebook()->GetPageCount());
    EXPECT_EQ(0, dialog->getAdvPages()->GetSelection()) << "Cash Hands first";

    wxCheckListBox* limits = dialog->getCshLimits();
    const Array<int>& ids = dialog->getIds(limits);
    ASSERT_EQ(number("SELECT count(*) FROM holdem_limit", other), static_cast<int>(limits->GetCount()));
    ASSERT_EQ(ids.getSize(), static_cast<int>(limits->GetCount()));
    for (int i = 0; i < ids.getSize(); ++i)
        EXPECT_EQ(scalar("SELECT limit_name FROM holdem_limit WHERE id_limit = " + std::to_string(ids.access(i)), other),
                  limits->GetString(i).utf8_string());
    wxCheckListBox* types = dialog->getTnyTableTypes();
    EXPECT_EQ(number("SELECT count(*) FROM tourney_table_type", other), static_cast<int>(types->GetCount()));
    wxCheckListBox* buyins = dialog->getTnyBuyins();
    ASSERT_GT(buyins->GetCount(), 1u);
    EXPECT_EQ("N/A", buyins->GetString(0));
    EXPECT_EQ(number("SELECT count(DISTINCT amt_buyin) FROM (SELECT amt_buyin FROM tourney_holdem_summary UNION ALL "
                     "SELECT amt_buyin FROM tourney_omaha_summary) b",
                     other) +
                  1,
              static_cast<int>(buyins->GetCount()));
    EXPECT_EQ("500", dialog->getCshHandsPerFile()->GetValue());

    const int limit = number("SELECT min(id_limit) FROM holdem_hand_summary WHERE id_site = 100", other);
    for (int i = 0; i < ids.getSize(); ++i)
        if (ids.access(i) == limit)
            limits->Check(i);
    const int hands = number("SELECT count(*) FROM holdem_hand_summary WHERE id_limit = " + std::to_string(limit),
                             other);
    m_chooser.cancelNext();
    click(dialog, WindowDialogExport::ID_CSH_EXPORT);
    EXPECT_TRUE(m_boxes.boxes.empty());
    EXPECT_EQ(0, files()) << "cancelled: nothing written";

    m_chooser.answer({m_folder});
    click(dialog, WindowDialogExport::ID_CSH_EXPORT);
    ASSERT_EQ(1u, m_boxes.boxes.size()) << m_boxes.boxes[0].message;
    EXPECT_EQ("Export Complete", m_boxes.boxes[0].caption);
    EXPECT_EQ(wxString::Format("Export Complete.\n\n%d hands exported.", hands), m_boxes.boxes[0].message);
    EXPECT_EQ(wxOK | wxICON_INFORMATION, m_boxes.boxes[0].style);
    EXPECT_EQ(1, files()) << "one PokerStars Hold'em file, no Omaha file";
    EXPECT_EQ(m_folder, ApplicationOptions::directory("DatabaseExportDirectory"));
}

// An unreachable database: the buy-ins box when the dialog is built, and
// "Unable to Export" with the reason when exporting.
TEST_F(ExportDialog, UnreachableDatabaseSaysWhy)
{
    const wxString gone = dbtest::addDatabase("ExportGone", "vl_no_such_database");
    ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(m_name, true));
    WindowDialogExport* dialog = openDialog(gone);
    ASSERT_EQ(1u, m_boxes.boxes.size());
    EXPECT_EQ("Error Retrieving Buy-Ins", m_boxes.boxes[0].caption);
    EXPECT_TRUE(m_boxes.boxes[0].message.StartsWith("Unable to retrieve tournament buy-ins.\nReason: "));
    EXPECT_EQ(0u, dialog->getTnyBuyins()->GetCount());
    m_boxes.reset();
    m_chooser.answer({m_folder});
    click(dialog, WindowDialogExport::ID_TNY_EXPORT);
    ASSERT_EQ(1u, m_boxes.boxes.size());
    EXPECT_EQ("Unable to Export", m_boxes.boxes[0].caption);
    EXPECT_NE(wxString::npos, m_boxes.boxes[0].message.find("ExportGone")) << m_boxes.boxes[0].message;
    EXPECT_EQ(0, files());
}

// The database manager's Export button opens the dialog modally for the
// selected database; Close ends it with 16.
TEST_F(ExportDialog, OpenedModallyAndClosedWith16)
{
    int result = 0;
    OnModal<WindowDialogExport> close([&](WindowDialogExport* d) {
        EXPECT_EQ("Export - Database: " + m_name, d->GetTitle());
        wxCommandEvent event(wxEVT_BUTTON, WindowDialogExport::ID_CLOSE);
        d->GetEventHandler()->ProcessEvent(event);
        result = d->GetReturnCode();
    });
    ShellServices::inst()->windowDialogExportOpen(nullptr, m_name);
    EXPECT_TRUE(close.seen());
    EXPECT_EQ(WindowDialogExport::ID_CLOSE, result);
}

// Pictures of the pages for a person to look at. At its first size the
// Sessions page shows every column of its lists.
TEST_F(ExportDialog, Screenshots)
{
    WindowDialogExport* dialog = openDialog(m_name);
    guitest::pumpUntil([] { return false; }, 1500);
    WindowDialogExportPanel* holdem = dialog->getHoldem();
    guitest::pumpUntil([&] { return holdem->getSessions()->getReport()->getRowCount() > 0; }, 10000);
    EXPECT_GT(holdem->getSessions()->getReport()->getRowCount(), 0);
    EXPECT_EQ(guitest::cutTexts<ReportCtrl>(dialog), std::vector<wxString>{});
    EXPECT_TRUE(guitest::screenshot(dialog, "export-dialog-holdem"));
    dialog->getNotebook()->SetSelection(2);
    guitest::pumpUntil([] { return false; }, 300);
    EXPECT_TRUE(guitest::screenshot(dialog, "export-dialog-advanced-cash"));
    dialog->getAdvPages()->SetSelection(1);
    guitest::pumpUntil([] { return false; }, 300);
    EXPECT_TRUE(guitest::screenshot(dialog, "export-dialog-advanced-tournaments"));
}
