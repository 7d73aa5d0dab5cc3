// The statistic editor on a fresh test database made active, with the
// shipped definitions loaded, every message box recorded and answered from a
// script, and the bell counted.
#pragma once

#include "FreshSettings.h"
#include "GuiFakes.h"
#include "GuiTestUtil.h"
#include "PgSupport.h"

#include "Database/ConnectionManager.h"
#include "Foundation/BuildPaths.h"
#include "Foundation/ThreadPool.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Shell/Bell.h"
#include "Gui/StatEditor/WindowDialogStats.h"
#include "Gui/Stats/WDSHelperExpr.h"
#include "Statistics/StatManager.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

namespace stateditortest {

using guitest::pumpUntil;

const char* const kCash = "Holdem Cash Player Statistics";
const char* const kTourney = "Holdem Tournament Player Statistics";

// The rows of a list, column col, in the order shown.
inline std::vector<wxString> rows(ReportCtrl* list, int col = 0)
{
    std::vector<wxString> out;
    for (int i = 0; i < list->getRowCount(); ++i)
        out.push_back(list->getDataIndex(i, col));
    return out;
}

inline wxString joined(const std::vector<wxString>& items)
{
    wxString out;
    for (const wxString& item : items)
        out += item + "|";
    return out;
}

// Selects the row of a list whose column 0 is name, as a click would.
inline bool selectRow(ReportCtrl* list, const wxString& name)
{
    for (int i = 0; i < list->getRowCount(); ++i)
        if (list->getDataIndex(i, 0) == name) {
            list->setActiveRow(i, true, false, false);
            return true;
        }
    return false;
}

inline void click(wxWindow* target, int id)
{
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(target);
    target->GetEventHandler()->ProcessEvent(event);
}

// The recorded boxes, with a hook that runs as each box comes up (before
// it is answered).
class EditorBoxes : public vltest::RecordingBoxes
{
public:
    EditorBoxes() : vltest::RecordingBoxes(wxOK) {}
    int showDialog(const wxString& message, const wxString& caption, int style, wxWindow* parent, bool optOut,
                   int optOutResult, int countdown, const wxString& labelOK, const wxString& labelCancel,
                   const wxString& labelYes, const wxString& labelNo) override
    {
        if (onBox)
            onBox(caption);
        return vltest::RecordingBoxes::showDialog(message, caption, style, parent, optOut, optOutResult, countdown,
                                                  labelOK, labelCancel, labelYes, labelNo);
    }
    std::function<void(const wxString& caption)> onBox;
};

class StatEditorFixture : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        VLTEST_REQUIRE_PG();
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        m_previous = Options::getDirectory();
        Options::setDirectory(wxFileName(wxString(vlBuildTreeDataDir())).GetPath());
        vlxSetBellHook([this] { ++m_bells; });
        // The user's definition files of earlier tests of this process go.
        wxArrayString leftovers;
        wxDir::GetAllFiles(Options::getConfigDirectory(), &leftovers, "*Customized*", wxDIR_FILES);
        for (const wxString& file : leftovers)
            wxRemoveFile(file);
        // The definitions first: the first connection to the new database
        // builds its cache tables for them, and reloads the definitions
        // when that changes a table (it would drop what a test put in
        // memory before).
        StatManager::inst()->loadStats();
        m_db = std::make_unique<vltest::PgTestDatabase>();
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(dbtest::addDatabase("Editor", m_db->name()), true));
    }
    void TearDown() override
    {
        boxes.onBox = {};
        if (m_dialog)
            m_dialog->Destroy();
        pumpUntil([] { return false; }, 50);
        vlxSetBellHook({});
        ConnectionManager::inst()->clearConnections(true);
        m_db.reset();
        if (!m_previous.empty())
            Options::setDirectory(m_previous);
        StatManager::inst()->loadStats();
        ThreadPool::inst()->shutdown();
    }

    // The editor, shown, on the section (the first one when empty).
    WindowDialogStats* open(const wxString& section = wxEmptyString)
    {
        m_dialog = WindowDialogStats::open(nullptr);
        pumpUntil([] { return false; }, 100);
        if (!section.empty())
            selectRow(m_dialog->getSectionList(), section);
        boxes.reset();
        return m_dialog;
    }

    // The path of the user's statistic definitions.
    static wxString userStats() { return Options::getConfigDirectory() + "/StatDefinitionsCustomized.vl3"; }

    // The captions and texts of the boxes shown, one "caption: text" each.
    std::vector<wxString> shown() const
    {
        std::vector<wxString> out;
        for (const auto& b : boxes.boxes)
            out.push_back(b.caption + ": " + b.message);
        return out;
    }

    EditorBoxes boxes;
    std::unique_ptr<vltest::PgTestDatabase> m_db;
    wxWeakRef<WindowDialogStats> m_dialog;
    int m_bells = 0;
    wxString m_previous;
};

} // namespace stateditortest
