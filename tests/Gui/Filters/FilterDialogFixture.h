// The filter dialog's tests: the shipped catalogue and sites, a fresh test
// database made active, recorded message boxes and a bell counter, and
// helpers that drive the dialog's controls as a user would.
#pragma once

#include "FreshSettings.h"
#include "GuiFakes.h"
#include "GuiTestUtil.h"
#include "PgSupport.h"

#include "Database/ConnectionManager.h"
#include "Database/LookupManager.h"
#include "Foundation/BuildPaths.h"
#include "Foundation/ThreadPool.h"
#include "Gui/Controls/CtrlDatePicker.h"
#include "Gui/Controls/FlatNotebook.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Controls/ReportCtrlWindows.h"
#include "Gui/Filters/FilterGroup.h"
#include "Gui/Filters/HOWindowDialogFilters.h"
#include "Gui/Filters/HoleCardToggleButton.h"
#include "Gui/Shell/Bell.h"
#include "Query/FilterManager.h"
#include "Sites/SiteRegistration.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/filename.h>
#include <wx/hyperlink.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace filtertest {

using guitest::pumpUntil;

// Each test gets its own database and puts the shared state it changed back afterwards: options
// directory, filter catalogue, bell hook, connections and thread pool.
class FilterDialogFixture : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        // A skip here leaves SetUp early, yet TearDown still runs, so it must cope with an empty
        // m_previous and a null m_db.
        VLTEST_REQUIRE_PG();
        // Handlers are global to wxImage, so the PNG one is added only when no earlier test has
        // done so.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        registerSiteInterfaces();
        m_previous = Options::getDirectory();
        // GetPath() drops the last component, so "/b/data" becomes "/b". The directory is set
        // before loadFilters(), and TearDown keeps the same order when it restores it.
        Options::setDirectory(wxFileName(wxString(vlBuildTreeDataDir())).GetPath());
        FilterManager::inst()->loadFilters();
        // The hook captures this fixture, so TearDown must clear it before the fixture is gone.
        vlxSetBellHook([this] { ++bells; });
        m_db = std::make_unique<vltest::PgTestDatabase>();
        m_name = dbtest::addDatabase("Filters", m_db->name());
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(m_name, true));
    }
    void TearDown() override
    {
        CtrlDatePicker::setClockForTests({});
        // Walks a copy of the window list, since destroying windows can change the list itself.
        for (wxWindow* w : std::vector<wxWindow*>(wxTopLevelWindows.begin(), wxTopLevelWindows.end()))
            if (dynamic_cast<HOWindowDialogFilters*>(w))
                w->Destroy();
        // Destroy() on a top-level window is deferred, so events are handled for 100 ms to let the
        // dialogs go while their database still exists.
        pumpUntil([] { return false; }, 100);
        vlxSetBellHook({});
        // Connections go before the test database, as PostgreSQL will not drop a database that
        // still has sessions.
        ConnectionManager::inst()->clearConnections(true);
        m_db.reset();
        if (!m_previous.empty())
            Options::setDirectory(m_previous);
        FilterManager::inst()->loadFilters();
        ThreadPool::inst()->shutdown();
    }

    // The dialog is not modal: it is returned after 50 ms of event handling, ready to be driven.
    // The defaults describe a Hold'em cash view.
    HOWindowDialogFilters* open(Filter& filter, const wxString& game = "Holdem", const wxString& kind = "Cash",
                                const wxString& key = "holdem-cash")
    {
        HOWindowDialogFilters* dialog = HOWindowDialogFilters::display(nullptr, filter, game, kind, key);
        pumpUntil([] { return false; }, 50);
        return dialog;
    }

    // Checks that the dialog's texts read whole, then saves its screenshot.
    static void shot(HOWindowDialogFilters* dialog, const char* name)
    {
        EXPECT_EQ(guitest::cutTexts<ReportCtrl>(dialog), std::vector<wxString>{}) << name;
        EXPECT_TRUE(guitest::screenshot(dialog, name)) << name;
    }
    // Sends the button event straight to the window's handler, so its effects are there on return.
    // No mouse is involved, and whether the button is enabled is not tested.
    static void click(wxWindow* window, int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(window->FindWindow(id));
        window->GetEventHandler()->ProcessEvent(event);
    }
    // Matches the whole text, case included. Check() sends no event, so the dialog is not told of
    // the change. A missing text fails the test but returns only from this helper.
    static void check(wxCheckListBox* list, const wxString& text)
    {
        const int at = list->FindString(text, true);
        ASSERT_NE(at, wxNOT_FOUND) << text;
        list->Check(unsigned(at), true);
    }
    // SetValue() sends no event, so one is made by hand; its integer is what IsChecked() reads in
    // a handler.
    static void tick(wxCheckBox* box, bool on = true)
    {
        box->SetValue(on);
        wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
        event.SetEventObject(box);
        event.SetInt(on ? 1 : 0);
        box->GetEventHandler()->ProcessEvent(event);
    }
    static void follow(wxHyperlinkCtrl* link)
    {
        wxHyperlinkEvent event(link, link->GetId(), link->GetURL());
        link->GetEventHandler()->ProcessEvent(event);
    }
    // Finds a link by its URL rather than its label; nullptr when none has it.
    static wxHyperlinkCtrl* link(HOWindowDialogFilters* dialog, const wxString& target)
    {
        for (int i = 0; i < dialog->getOmahaLinks().getSize(); ++i)
            if (dialog->getOmahaLinks().access(i)->GetURL() == target)
                return dialog->getOmahaLinks().access(i);
        return nullptr;
    }
    // Selects entries of the selected-filter list (and tells the dialog).
    static void select(HOWindowDialogFilters* dialog, std::vector<int> rows)
    {
        wxListBox* list = dialog->getSelectedList();
        // Clears the old selection first, since each SetSelection() below adds a row to it. An
        // empty list of rows thus deselects everything, and one event reports the final state.
        list->SetSelection(wxNOT_FOUND);
        for (int row : rows)
            list->SetSelection(row);
        wxCommandEvent event(wxEVT_LISTBOX, list->GetId());
        event.SetEventObject(list);
        list->GetEventHandler()->ProcessEvent(event);
    }
    static std::vector<std::string> entries(HOWindowDialogFilters* dialog)
    {
        std::vector<std::string> out;
        for (unsigned i = 0; i < dialog->getSelectedList()->GetCount(); ++i)
            out.push_back(dialog->getSelectedList()->GetString(i).utf8_string());
        return out;
    }
    static HoleCardToggleButton* hand(HOWindowDialogFilters* dialog, const wxString& label)
    {
        for (int i = 0; i < dialog->getHoleCards().getSize(); ++i)
            if (dialog->getHoleCards().access(i)->GetLabel() == label)
                return dialog->getHoleCards().access(i);
        return nullptr;
    }
    static int pressedCount(HOWindowDialogFilters* dialog)
    {
        int n = 0;
        for (int i = 0; i < dialog->getHoleCards().getSize(); ++i)
            n += dialog->getHoleCards().access(i)->GetValue() ? 1 : 0;
        return n;
    }
    // An unknown title leaves the current page in place without failing. The dialog is raised and
    // given 300 ms to draw.
    static void showPage(HOWindowDialogFilters* dialog, const wxString& title)
    {
        wxFlatNotebook* book = dialog->getNotebook();
        for (size_t i = 0; i < book->GetPageCount(); ++i)
            if (book->GetPageText(i) == title)
                book->SetSelection(i);
        dialog->Raise();
        pumpUntil([] { return false; }, 300);
    }
    // Reads the stored row itself, so a test sees what was saved and not what the dialog holds in
    // memory. The name goes into the SQL as it is, so pass plain names only.
    std::string setting(const std::string& name)
    {
        return m_db->scalar("SELECT setting_value FROM settings WHERE setting_name = '" + name + "'");
    }

    wxString m_previous;
    wxString m_name;
    std::unique_ptr<vltest::PgTestDatabase> m_db;
    vltest::RecordingBoxes boxes{wxOK};
    int bells = 0;
};

} // namespace filtertest
