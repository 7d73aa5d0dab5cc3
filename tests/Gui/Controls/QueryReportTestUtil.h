// Helpers of the report control tests: a program folder of the test's own
// (the project's images and the shipped "Players" query, plus query files the
// tests write), a database of the test cluster configured under a name, and
// a shown frame holding one report control whose signals are recorded.
#pragma once

#include "FreshSettings.h"
#include "UseSite.h"
#include "GridTestUtil.h"
#include "ManualImportRun.h"
#include "PgSupport.h"

#include "Database/ConnectionManager.h"
#include "Foundation/ThreadPool.h"
#include "Gui/Shell/Bell.h"
#include "Gui/Controls/QueryReportCtrl.h"
#include "Import/ImportManual.h"
#include "Sites/PokerStars/PokerStarsInterface.h"
#include "Sites/PokerStars/PokerStarsOptions.h"
#include "Sites/SiteInterface.h"

#include <wx/filename.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/sizer.h>

#include <memory>
#include <string>
#include <unistd.h>

namespace reporttest {

using gridtest::pump;
using gridtest::pumpFor;
using gridtest::pumpUntil;

inline Array<wxString> values(std::initializer_list<const char*> list)
{
    Array<wxString> out;
    for (const char* v : list)
        out.append(v);
    return out;
}

// Rows 1 .. {1}: the number, "name <n>" and n * 1.5, summed in a summary row.
// {2} seconds of pg_sleep before the rows come.
inline std::string seriesXml()
{
    return "<query id=\"Series\"><sql><raw><![CDATA[SELECT g, 'name ' || g, g * 1.5 "
           "from generate_series(1, {1}) g, pg_sleep({2}) s where true]]></raw>"
           "<select type=\"int\" name=\"n\" summary=\"count\"/><select type=\"string\" name=\"label\"/>"
           "<select type=\"float\" name=\"amount\" summary=\"sum\"/></sql>"
           "<display hassummary=\"true\" sortstats=\"0:asc\">"
           "<column title=\"N\" detail=\"Row number\" width=\"40\" value=\"n\" align=\"right\"/>"
           "<column title=\"Label\" detail=\"Text\" width=\"80\" value=\"label\" align=\"left\"/>"
           "<column title=\"Amount\" detail=\"Money\" width=\"60\" value=\"amount\" format=\"/%.2f\" "
           "align=\"center\"/></display></query>";
}

// A program folder holding Data/Images (the project's) and Data/Queries
// (the shipped Players query and the tests' own files), a database of the
// test cluster configured as "Reports", and the pool shut down at the end.
class ReportFixture : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        VLTEST_REQUIRE_PG();
        // The button images, as the program's start-up provides.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        m_previousDirectory = Options::getDirectory();
        const std::string data = m_program.path() + "/Data";
        wxFileName::Mkdir(wxString::FromUTF8(data + "/Queries"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        ASSERT_EQ(symlink((vltest::dataDir() + "/Images").c_str(), (data + "/Images").c_str()), 0);
        ASSERT_EQ(symlink((vltest::dataDir() + "/Schemas").c_str(), (data + "/Schemas").c_str()), 0);
        ASSERT_EQ(symlink((vltest::dataDir() + "/Queries/Players.xml").c_str(), (data + "/Queries/Players.xml").c_str()),
                  0);
        Options::setDirectory(wxString::FromUTF8(m_program.path()));
        writeQuery("Series", seriesXml());
        m_db = std::make_unique<vltest::PgTestDatabase>();
        m_database = dbtest::addDatabase("Reports", m_db->name());
        vlxSetBellHook([this] { ++bells; });
    }
    void TearDown() override
    {
        vlxSetBellHook({});
        QueryReportCtrl::setFillHookForTests({});
        ThreadPool::failThreadCreationForTests(false);
        if (!m_previousDirectory.empty())
            Options::setDirectory(m_previousDirectory);
        ThreadPool::inst()->shutdown();
    }

    void writeQuery(const std::string& name, const std::string& xml)
    {
        vltest::writeFile(m_program.path() + "/Data/Queries/" + name + ".xml", xml);
    }

    // Declared first, so put back last, once the test's own database is gone.
    dbtest::KeptActiveDatabase m_activeBefore;
    vltest::TempDir m_program;
    wxString m_previousDirectory;
    std::unique_ptr<vltest::PgTestDatabase> m_db;
    wxString m_database;
    int bells = 0;
};

// A frame holding one report control; counts sigLoaded.
class ReportFrame : public wxEvtHandler
{
public:
    explicit ReportFrame(bool show = true, const wxString& name = "Test Report")
    {
        frame = new wxFrame(nullptr, wxID_ANY, "report test", wxPoint(40, 40), wxSize(460, 280));
        control = new QueryReportCtrl(frame, 4242, name, wxEmptyString);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(control, 1, wxEXPAND);
        frame->SetSizer(sizer);
        grid = control->getReport();
        grid->allowRowHighlight(true);
        slots += control->sigLoaded()->connect(this, &ReportFrame::onLoaded);
        if (show) {
            frame->Show();
            frame->Layout();
            pump(5);
        }
    }
    ~ReportFrame() override
    {
        if (frame)
            frame->Destroy();
        pump(2);
    }

    void onLoaded(QueryReportCtrl* c)
    {
        EXPECT_EQ(c, control);
        ++loaded;
        rowsAtSignal = grid->getRowCount();
        activeAtSignal = grid->getActiveRow();
    }

    // Waits for the load in progress (and the signal) to end.
    bool waitLoaded(int timeoutMs = 20000)
    {
        const int before = loaded;
        return pumpUntil([&] { return loaded > before; }, timeoutMs);
    }

    std::string column(int col)
    {
        std::string out;
        for (int i = 0; i < grid->getRowCount(); ++i)
            out += grid->getDataIndex(i, col).utf8_string() + "|";
        return out;
    }

    wxFrame* frame;
    QueryReportCtrl* control;
    ReportCtrl* grid;
    SlotContainer slots;
    int loaded = 0;
    int rowsAtSignal = -1;
    int activeAtSignal = -2;
};

// Imports one PokerStars cash fixture file into the active database, with the
// client's preferences in prefs; true when the import ended in time.
inline bool importStarsFixture(const vltest::TempDir& prefs)
{
    Options::setString("Directories", "ClientPreferences", wxString::FromUTF8(prefs.path()));
    PokerStarsOptions::resetForTests();
    vltest::useSite(new PokerStarsInterface);
    Array<wxString> files;
    files.append(wxString::FromUTF8(vltest::fixturesDir() +
                                    "/handhistories/cash/Stars/Flop/NLHE-6max-EUR-0.05-0.10-200911.txt"));
    ImportManual::inst()->startImportingFiles(files, false);
    return vltest::waitForManualImport(180000);
}

// Saves what the screen shows of a top-level window into
// build/tests/screenshots/<name>.png.
inline void screenshotWindow(wxWindow* window, const wxString& name)
{
    wxFileName::Mkdir("screenshots", 0755, wxPATH_MKDIR_FULL);
    window->Raise();
    window->Update();
    pumpFor(300);
    wxScreenDC screen;
    const wxRect r = window->GetScreenRect();
    wxBitmap shot(r.width, r.height);
    wxMemoryDC mem(shot);
    mem.Blit(0, 0, r.width, r.height, &screen, r.x, r.y);
    mem.SelectObject(wxNullBitmap);
    shot.SaveFile("screenshots/" + name + ".png", wxBITMAP_TYPE_PNG);
}

// The open top-level window of that class, or null.
template <class W>
W* findTopLevel()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* found = dynamic_cast<W*>(w))
            if (!found->IsBeingDeleted())
                return found;
    return nullptr;
}

} // namespace reporttest
