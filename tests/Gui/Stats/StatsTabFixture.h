// A statistics tab in a frame, holding one generic sub tab with the reports a
// test gives, on a fresh test database made active; the calls the row
// actions make into other windows are recorded.
#pragma once

#include "FreshSettings.h"
#include "GuiFakes.h"
#include "GuiTestUtil.h"
#include "PgSupport.h"

#include "Database/ConnectionManager.h"
#include "Foundation/BuildPaths.h"
#include "Foundation/ThreadPool.h"
#include "Gui/Controls/QueryReportCtrl.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Stats/StatsDialogServices.h"
#include "Gui/Stats/WindowStatsTab.h"
#include "Gui/Stats/WindowStatsTabGeneric.h"

#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace statstabtest {

using guitest::pumpUntil;

// Records every call the row actions make into other windows.
class RecordingDialogs : public StatsDialogServices
{
public:
    // The registration is global: the constructor sets this object and the destructor sets null,
    // not whatever was set before. Two recorders alive at once would therefore end with null set
    // as soon as the inner one goes.
    RecordingDialogs() { StatsDialogServices::set(this); }
    ~RecordingDialogs() override { StatsDialogServices::set(nullptr); }

    void windowDialogNotesOpen(bool modal, const wxString& text, wxWindow*, int id, const wxString& game,
                               const wxString& type, QueryReportCtrl*, bool, bool) override
    {
        // Free text goes last because it may hold spaces. Id 5, Holdem, Cash, modal and the text
        // "x" give "notes 5 Holdem Cash 1 x".
        calls.push_back(wxString::Format("notes %d %s %s %d %s", id, game, type, int(modal), text));
    }
    void windowDialogNotesOpenHand(bool modal, const wxString& text, wxWindow*, int siteId, const wxString& hand,
                                   const wxString& game, const wxString& type, QueryReportCtrl*, bool,
                                   bool) override
    {
        calls.push_back(wxString::Format("hand notes %d %s %s %s %d %s", siteId, hand, game, type, int(modal), text));
    }
    void hoWindowFrameHandHistoryOpen(int handId, int siteId, const wxString& label, const wxString& game,
                                      const wxString& kind) override
    {
        // Tests compare the whole string, so the order is part of the contract: hand id, site id,
        // label, game, kind, as in "hand 12 100 987 Holdem Cash".
        calls.push_back(wxString::Format("hand %d %d %s %s %s", handId, siteId, label, game, kind));
    }
    void windowFrameReplayerOpen(const Array<wxString>& histories) override
    {
        // The histories follow the word in array order, so "a" and "b" record "play a b"; an empty
        // array still records "play".
        wxString text = "play";
        for (int i = 0; i < histories.getSize(); ++i)
            text += " " + histories.access(i);
        calls.push_back(text);
    }

    std::vector<wxString> calls;
};

class TestStatsTab : public WindowStatsTab
{
public:
    TestStatsTab(wxWindow* parent, const wxString& query) : WindowStatsTab(parent, query, "test-cash", "Holdem", "Cash")
    {
    }
};

class StatsTabFixture : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        VLTEST_REQUIRE_PG();
        // The handler list lives as long as the process and wxImage owns what is added, so the
        // look-up keeps a second test from adding another PNG handler.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        // Saved before the directory changes. If set-up ends earlier, this stays empty and
        // TearDown leaves the directory alone.
        m_previous = Options::getDirectory();
        // GetPath drops the last part of the path, so "/b/Data" makes "/b" the program directory.
        Options::setDirectory(wxFileName(wxString(vlBuildTreeDataDir())).GetPath());
        m_db = std::make_unique<vltest::PgTestDatabase>();
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(dbtest::addDatabase("Own", m_db->name()), true));
    }
    void TearDown() override
    {
        // The order matters. Destroy deletes a frame later, from the event loop, so events run
        // before the connections close, and the connections close before the database object goes,
        // because PostgreSQL refuses to drop a database with open sessions.
        if (m_frame)
            m_frame->Destroy();
        pumpUntil([] { return false; }, 100);
        ConnectionManager::inst()->clearConnections(true);
        m_db.reset();
        if (!m_previous.empty())
            Options::setDirectory(m_previous);
        ThreadPool::inst()->shutdown();
    }

    // Builds a query file whose outputs are named by position: the types {"int", "string"} declare
    // c0 and c1, shown under the titles C0 and C1. The types must follow the order of the SELECT
    // list. The SQL sits in CDATA, so "<" and "&" need no escaping but "]]>" would end it. The
    // name is also the file name, so using it twice overwrites the first file.
    wxString writeQuery(const std::string& name, const std::string& sql, const std::vector<std::string>& types)
    {
        std::string xml = "<query id=\"" + name + "\"><sql><raw><![CDATA[" + sql + "]]></raw>";
        for (size_t i = 0; i < types.size(); ++i)
            xml += "<select type=\"" + types[i] + "\" name=\"c" + std::to_string(i) + "\"/>";
        xml += "</sql><display>";
        for (size_t i = 0; i < types.size(); ++i)
            xml += "<column title=\"C" + std::to_string(i) + "\" detail=\"C\" width=\"80\" value=\"c" +
                   std::to_string(i) + "\"/>";
        xml += "</display></query>";
        const std::string path = m_dir.path() + "/" + name + ".xml";
        vltest::writeFile(path, xml);
        return wxString::FromUTF8(path);
    }

    // A statistics tab listing one player (id 17), holding one generic sub
    // tab with the reports; the player is chosen and the sub tab loaded.
    // playersFrom, when given, is the FROM part of the player list's query
    // (its one row is player 17, "Bob"); waitForList false returns while the
    // list still loads.
    WindowStatsTabGeneric* makeTab(Array<WindowStatsTabGeneric::report_info> reports,
                                   const std::string& playersFrom = "(SELECT 1) x", bool waitForList = true)
    {
        const wxString players = writeQuery("TestPlayers",
                                            "SELECT 17, 0, '', 'Bob', 'PokerStars' FROM " + playersFrom + " where true",
                                            {"int", "int", "string", "string", "string"});
        m_frame = new wxFrame(nullptr, wxID_ANY, "Row actions", wxPoint(0, 0), wxSize(900, 600));
        m_stats = new TestStatsTab(m_frame, players);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_stats, 1, wxEXPAND);
        m_frame->SetSizer(sizer);
        m_stats->init();
        // The sub tab is a child of the statistics tab's notebook and is added before start(), so
        // the player chosen after the first load reaches it.
        auto* tab = new WindowStatsTabGeneric(m_stats->getTabForParent(), reports);
        m_stats->addTab(tab, "Rows", true, -1);
        m_frame->Show();
        m_frame->Layout();
        m_stats->start();
        if (waitForList) {
            // The first wait ends with the load, the second lets the deferred choice of row run. A
            // timeout is not reported here; the caller gets the tab either way.
            pumpUntil([&] { return !m_stats->getPlayerList()->isLoading(); }, 60000);
            pumpUntil([] { return false; }, 200);
        }
        return tab;
    }

    // The name is what findGrid looks a report up by; the display text is set to the same.
    static WindowStatsTabGeneric::report_info report(const wxString& name, const wxString& query)
    {
        WindowStatsTabGeneric::report_info r;
        r.name = r.display = name;
        r.query = query;
        return r;
    }
    // A tab with one report "Play" over the query, whose rows are hand keys
    // that "Play Hands" plays; its grid once loaded, null when it did not
    // load.
    QueryReportCtrl* playTab(const wxString& query, WindowStatsTabGeneric*& tab)
    {
        Array<WindowStatsTabGeneric::report_info> reports;
        WindowStatsTabGeneric::report_info r = report("Play", query);
        r.play = true;
        r.playparms = "0";
        reports.append(r);
        // The caller's pointer is set before the grid is awaited, so it is valid even when the
        // result is null.
        tab = makeTab(reports);
        QueryReportCtrl* grid = tab->findGrid("Play");
        return waitGrid(grid) ? grid : nullptr;
    }
    static bool waitGrid(QueryReportCtrl* grid)
    {
        // The load may begin a little after the action that asks for it. Without this short wait
        // the next one could see an idle grid and succeed at once; a load that ended unseen costs
        // just the 300 ms.
        pumpUntil([&] { return grid->isLoading(); }, 300);
        bool ok = pumpUntil([&] { return !grid->isLoading(); }, 60000);
        pumpUntil([] { return false; }, 50);
        return ok;
    }
    static void activate(QueryReportCtrl* grid, int row)
    {
        // The event goes straight to the list's handler and is processed before the call returns,
        // so recorded calls can be checked right after it. Rows count from 0.
        wxListEvent event(wxEVT_LIST_ITEM_ACTIVATED, grid->getReport()->GetId());
        event.SetEventObject(grid->getReport());
        event.SetIndex(row);
        grid->getReport()->GetEventHandler()->ProcessEvent(event);
    }

    wxString m_previous;
    std::unique_ptr<vltest::PgTestDatabase> m_db;
    vltest::TempDir m_dir;
    // Owned by wxWidgets, not by the fixture: TearDown destroys it and the tab inside goes with
    // it. Null when the test made no tab.
    wxFrame* m_frame = nullptr;
    TestStatsTab* m_stats = nullptr;
    // A member, so it is registered before SetUp and outlives the windows that TearDown destroys.
    RecordingDialogs m_dialogs;
};

} // namespace statstabtest
