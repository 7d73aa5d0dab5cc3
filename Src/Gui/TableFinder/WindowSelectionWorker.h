#pragma once

#include "Gui/TableFinder/WindowSelection.h"

// The search thread of the Seatwise tab: asks the service (a search) or
// reuses the tab's records (a re-population), fills the table and buddy
// lists, and runs the statistics step of every table. It never waits for
// the GUI thread: its boxes are shown without waiting and its window work
// is queued, so the tab may stop it and wait for it at any moment.
class WindowSelection::Worker : public wxThread
{
public:
    Worker(WindowSelection* tab, int game, Array<int> siteServiceIds, Array<int> siteIds, Array<int> siteServiceCodes,
           Array<double> amounts, Array<int> structures, int minPlayers, int maxPlayers, bool repopulate,
           int buddySite, wxString buddyName, bool hideWithout, wxString server);
    bool started() const { return m_started; }

protected:
    ExitCode Entry() override;

private:
    void run();
    void status(const wxString& text);
    bool stopping() { return TestDestroy(); }

    WindowSelection* m_tab;
    selection::search_request m_request;
    bool m_repopulate;
    int m_buddySite;
    wxString m_buddyName;
    bool m_hideWithout;
    wxString m_server;
    bool m_started = false;
};
