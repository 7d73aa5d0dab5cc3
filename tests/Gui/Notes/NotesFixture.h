// The window tests of the notes, search and aliases dialogs: the imported
// PokerStars hands as the active database, message boxes answered by
// script, and the bell counted.
#pragma once

#include "FreshSettings.h"
#include "GuiTestUtil.h"
#include "ImportedStarsHands.h"
#include "PgSupport.h"
#include "ShellTestUtil.h"

#include "Database/ConnectionManager.h"
#include "Foundation/BuildPaths.h"
#include "Foundation/ThreadPool.h"
#include "Gui/Controls/QueryReportCtrl.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Shell/Bell.h"
#include "Gui/Shell/WindowBase.h"
#include "Gui/Shell/WindowMain.h"

#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace notestest {

using guitest::pumpUntil;

using guitest::OnModal;

// The Escape key on a dialog.
inline void pressEscape(wxWindow* dialog)
{
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = WXK_ESCAPE;
    key.SetEventObject(dialog);
    dialog->GetEventHandler()->ProcessEvent(key);
}

class NotesWindows : public FreshSettings
{
public:
    static void TearDownTestSuite() { vltest::ImportedStarsHands::release(); }

protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        VLTEST_REQUIRE_PG();
        VLTEST_REQUIRE_FIXTURES();
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        m_previous = Options::getDirectory();
        Options::setDirectory(wxFileName(wxString(vlBuildTreeDataDir())).GetPath());
        vlxSetBellHook([this] { ++m_bells; });
        std::string why;
        m_db = vltest::ImportedStarsHands::get(why);
        ASSERT_NE(nullptr, m_db) << why;
        vltest::ImportedStarsHands::clearNotes();
    }
    void TearDown() override
    {
        vlxSetBellHook({});
        for (wxWindow* w : wxTopLevelWindows)
            w->Destroy();
        pumpUntil([] { return false; }, 100);
        ConnectionManager::inst()->clearConnections(true);
        if (!m_previous.empty())
            Options::setDirectory(m_previous);
        ThreadPool::inst()->shutdown();
    }

    std::string scalar(const std::string& sql) { return m_db->scalar(sql); }

    // A player of the database: id, site and name.
    struct Player
    {
        int id = 0;
        int site = 0;
        wxString name;
    };
    Player player(int n = 0)
    {
        Player p;
        const std::string at = " ORDER BY id_player OFFSET " + std::to_string(n) + " LIMIT 1";
        p.id = std::stoi(scalar("SELECT id_player FROM player WHERE id_player > 0" + at));
        p.site = std::stoi(scalar("SELECT id_site FROM player WHERE id_player=" + std::to_string(p.id)));
        p.name = wxString::FromUTF8(scalar("SELECT player_name FROM player WHERE id_player=" + std::to_string(p.id)));
        return p;
    }

    static void click(wxWindow* window, int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(window->FindWindow(id));
        window->GetEventHandler()->ProcessEvent(event);
    }

    vltest::PgTestDatabase* m_db = nullptr;
    wxString m_previous;
    int m_bells = 0;
    shelltest::RecordingBoxes m_boxes;
};

// A view of the main window that counts the reloads it is told of.
class CountingView : public WindowBase
{
public:
    explicit CountingView(wxWindow* parent) : WindowBase(parent, wxID_ANY, 0) {}
    void databaseChange() override { ++reloads; }
    int reloads = 0;
};

// A main window and one counting view of it, for the dialogs that tell the
// views to load again when they go.
struct MainWithView
{
    // The view comes after the main window's start, which tells every view
    // once.
    MainWithView()
    {
        main->m_activeDatabaseValid = true;
        main->init();
        frame = new wxFrame(nullptr, wxID_ANY, "Views");
        view = new CountingView(frame);
    }
    ~MainWithView()
    {
        frame->Destroy();
        main->Destroy();
    }
    shelltest::RecordingServices services;
    WindowMain* main = new WindowMain(nullptr, "Vantrel  v3.15");
    wxFrame* frame = nullptr;
    CountingView* view = nullptr;
};

} // namespace notestest
