// The Cake network's site descriptor (shown as "Revolution Gaming
// Network"): ties the Cake parser, feeder, auto-importer and settings to the
// site framework, finds the client's table windows for the HUD, and after an
// import pass that completed Cake hands switches on the "Cake" player-list
// filter of the pass's databases.
#pragma once

#include "Sites/SiteInterface.h"

#include <atomic>

class CakeInterface : public SiteInterface
{
public:
    CakeInterface();

    // The registered Cake descriptor (site 1200); null when none is.
    static CakeInterface* registered();

    void importCompleted(wxString mainDatabase, wxString observedDatabase) override;
    void locateTableWindow(HandInfo const& hand, WindowList& windows, WindowList& matched, TableList& found) override;

    // One more Cake hand completed by a parser (any importing thread).
    void handImported() { ++m_handsImported; }
    int handsImported() const { return m_handsImported; }

private:
    std::atomic<int> m_handsImported{0};
};
