// Helpers of the database dialogs' tests: the main window as the start-up
// leaves it, entries of the test cluster (a good one, one on a dead port),
// and clicks on a dialog's controls.
#pragma once

#include "ImportFakes.h"
#include "MainFixture.h"
#include "PgSupport.h"

#include "Database/DatabaseOptions.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Import/ImportAuto.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

namespace admintest {

inline void click(wxWindow* window, int id)
{
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(window->FindWindow(id));
    window->GetEventHandler()->ProcessEvent(event);
}

inline void check(wxCheckBox* box, bool value)
{
    box->SetValue(value);
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetEventObject(box);
    event.SetInt(value ? 1 : 0);
    box->GetEventHandler()->ProcessEvent(event);
}

// An entry on the test cluster's server but a port where no server listens.
inline wxString addDeadDatabase(const wxString& name)
{
    return dbtest::addDatabase(name, "vlt_dead", "postgres", dbtest::port() + 1);
}

inline std::string settingsFile()
{
    return vltest::readFile(Options::getDefaultConfigFile().utf8_string());
}

inline std::vector<std::string> entryNames()
{
    std::vector<std::string> out;
    for (int i = 0; i < DatabaseOptions::indexMax(); ++i)
        out.push_back(DatabaseOptions::name(i).utf8_string());
    return out;
}

inline int defaultEntry()
{
    for (int i = 0; i < DatabaseOptions::indexMax(); ++i)
        if (DatabaseOptions::isDefault(i))
            return i;
    return -1;
}

// The cells of a list, row by row, as "a|b|c" per row.
inline std::vector<std::string> rows(ReportCtrl* list, std::vector<int> columns)
{
    std::vector<std::string> out;
    for (int r = 0; r < list->getRowCount(); ++r) {
        std::string row;
        for (size_t i = 0; i < columns.size(); ++i)
            row += (i ? "|" : "") + list->getDataIndex(r, columns[i]).utf8_string();
        out.push_back(row);
    }
    return out;
}

// An automatic import that runs and finds nothing, while the object lives.
class RunningImport
{
public:
    RunningImport() : m_site("Quiet", 901, &vltest::QuietImporter::make)
    {
        m_standIns.registry.sites.push_back(&m_site);
        ImportAuto::inst()->startImporting("Quiet");
        running = guitest::pumpUntil([] { return ImportAuto::inst()->isRunning(); }, 10000);
    }
    ~RunningImport()
    {
        ImportAuto::inst()->stopImport();
        guitest::pumpUntil([] { return !ImportAuto::inst()->isRunning(); }, 10000);
    }
    bool running = false;

private:
    vltest::ImportStandIns m_standIns;
    vltest::TestSite m_site;
};

} // namespace admintest
