// The fixture of the tournament and limit windows' tests: a copy of the
// database with real PokerStars and Full Tilt hands (PurgeDatabase), the
// build tree's data folder with its pictures, and every window closed and
// the pool stopped after the test.
#pragma once

#include "GuiTestUtil.h"
#include "PurgeDatabase.h"

#include "Foundation/BuildPaths.h"
#include "Foundation/Options.h"
#include "Foundation/ThreadPool.h"
#include "Gui/Controls/QueryReportCtrl.h"

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/toplevel.h>

class TournamentWindows : public vltest::PurgeDatabase
{
protected:
    void SetUp() override
    {
        vltest::PurgeDatabase::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        m_previous = Options::getDirectory();
        Options::setDirectory(wxFileName(wxString(vlBuildTreeDataDir())).GetPath());
    }
    void TearDown() override
    {
        for (wxWindow* w : wxTopLevelWindows)
            w->Destroy();
        guitest::pumpUntil([] { return false; }, 100);
        ThreadPool::inst()->shutdown();
        if (!m_previous.empty())
            Options::setDirectory(m_previous);
        vltest::PurgeDatabase::TearDown();
    }

    static bool loaded(QueryReportCtrl* grid) { return grid->isLoaded() && !grid->isLoading(); }
    static void click(wxWindow* window, int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(window->FindWindow(id));
        window->GetEventHandler()->ProcessEvent(event);
    }

    wxString m_previous;
};
