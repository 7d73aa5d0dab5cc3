#include "Sites/Everest/EverestInterface.h"

#include "Sites/Everest/EverestAutoImporter.h"
#include "Sites/Everest/EverestHandHistory.h"
#include "Sites/Everest/EverestHandHistoryFeeder.h"
#include "Sites/Everest/EverestOptions.h"

#include <wx/filefn.h>

namespace {

void launchers(Array<wxString>& names, Array<wxString>& paths)
{
    const wxString executable = EverestOptions::getExecutable();
    if (executable.empty() || !wxFileExists(executable))
        return;
    names.append("Everest Poker");
    paths.append(executable);
}

} // namespace

EverestInterface::EverestInterface()
    : SiteInterface({.id = 500, .abbr = "EVP", .name = "Everest", .launchExe = "CStart.exe", .exportEncoding = 1,
                     .configPanel = "EverestConfigPanel", .topThreePayout = true, .supportsAutoImport = false,
                     .autoTreatAs = false,
                     .parser = [] { return new EverestHandHistory(); },
                     .feeder = [] { return new EverestHandHistoryFeeder(); },
                     .autoImporter = [] { return new EverestAutoImporter(); },
                     .autoStart = [] { return EverestOptions::handHistoryDirectories().getSize() > 0; },
                     .launchers = launchers})
{
}

int EverestInterface::tableSize(HandHistoryDatabase::hand_info const& hand)
{
    const int highestSeat = highestPlayerSeat(hand);
    for (int size : {9, 6, 2})
        if (hand.limit.Contains(wxString::Format("%d max", size)) && highestSeat <= size)
            return size;
    return 10;
}

void EverestInterface::locateTableWindow(HandInfo const& hand, WindowList& windows, WindowList& matched,
                                         TableList& found)
{
    const wxString english = "Table " + hand.table_name + " (";
    const wxString german = "Tisch " + hand.table_name + " (";
    for (int i = 0; i < windows.getSize(); ++i) {
        const WindowManager::window_detail& window = windows.access(i);
        if (!window.name.Contains(english) && !window.name.Contains(german))
            continue;
        const int size = tableSize(hand);
        TableManager::table_detail detail =
            tableDetail(wxString::Format("Everest - %d max - %s", size, hand.table_type), 800, 600,
                        EverestOptions::centerPoints(size), 1, window.name, hand.table_type);
        detail.m_treatAs6 = detail.m_treatAs2 = true;
        matched.append(window);
        found.append(detail);
        return;
    }
}

void EverestInterface::getSelectionSites(Array<int>& codes, Array<wxString>& names, Array<int>& codes2,
                                         Array<int>& ids)
{
    appendSelectionSite(codes, names, codes2, ids, 0x800, 10);
    appendSelectionSite(codes, names, codes2, ids, 0x400000, 10);
    names.access(names.getSize() - 1) = getSiteName() + ".FR";
}
