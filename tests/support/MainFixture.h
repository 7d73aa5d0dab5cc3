// A main window built as the start-up builds it, with its message boxes and
// the tools it opens recorded.
#pragma once

#include "FreshSettings.h"
#include "GuiTestUtil.h"
#include "PgSupport.h"
#include "ShellTestUtil.h"

#include "Database/ConnectionManager.h"
#include "Foundation/Options.h"
#include "Gui/Shell/WindowMain.h"

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/menu.h>

class MainFixture : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        Options::setDirectory(wxFileName(VL_DATA_DIR).GetPath());
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
    }
    void TearDown() override
    {
        if (WindowMain* main = WindowMain::get())
            main->Destroy();
        wxTheApp->Yield(true);
        ConnectionManager::shutdown();
    }

    // The main window after init, its default database taken as valid.
    WindowMain* build()
    {
        WindowMain* main = new WindowMain(nullptr, "Vantrel  v3.15");
        main->m_activeDatabaseValid = true;
        main->init();
        return main;
    }

    // Sends a menu command to the frame as a click on its item would.
    static void command(WindowMain* main, int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(main);
        main->GetEventHandler()->ProcessEvent(event);
    }

    static void tick(WindowMain* main)
    {
        wxTimer timer;
        wxTimerEvent event(timer);
        main->tmrRefresh(event);
    }

    // Declared first, so put back last, once the window and the pool are gone.
    dbtest::KeptActiveDatabase activeBefore;
    shelltest::RecordingBoxes boxes;
    shelltest::RecordingServices services;
};
