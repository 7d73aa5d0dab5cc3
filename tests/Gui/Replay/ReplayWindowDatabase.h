// The database copy of the replay windows' tests (real PokerStars and Full
// Tilt hands), with the program's own folder and the user's player set: the
// player with the most hold'em cash sessions. The windows left open are
// destroyed with the test.
#pragma once

#include "GuiTestUtil.h"
#include "PurgeDatabase.h"

#include "Database/ConnectionManager.h"
#include "Foundation/BuildPaths.h"
#include "Foundation/ThreadPool.h"

#include <wx/filename.h>
#include <wx/image.h>

namespace vltest {

class ReplayWindowDatabase : public PurgeDatabase
{
protected:
    void SetUp() override
    {
        PurgeDatabase::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        m_previous = Options::getDirectory();
        Options::setDirectory(wxFileName(wxString(vlBuildTreeDataDir())).GetPath());
        m_me = number("SELECT id_player FROM holdem_hand_player_statistics GROUP BY id_player ORDER BY "
                      "count(DISTINCT id_session) DESC, id_player LIMIT 1");
        ConnectionManager::inst()->setSetting(m_name, "my_player_id", wxString::Format("%d", m_me));
    }
    void TearDown() override
    {
        for (wxWindow* w : wxTopLevelWindows)
            w->Destroy();
        guitest::pumpUntil([] { return false; }, 100);
        ThreadPool::inst()->shutdown();
        if (!m_previous.empty())
            Options::setDirectory(m_previous);
        PurgeDatabase::TearDown();
    }

    wxString m_previous;
    int m_me = -1;
};

} // namespace vltest
