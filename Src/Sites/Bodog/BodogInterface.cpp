/*
 * Registers Bodog's parser, text feeder and auto-importer with the framework, and matches a hand
 * to an open table window. The match yields both the window and a table detail with layout,
 * preferred seat and on-top setting.
 */
#include "Sites/Bodog/BodogInterface.h"

#include "Foundation/Log.h"
#include "Import/HandHistoryFeeder.h"
#include "Sites/Bodog/BodogAutoImporter.h"
#include "Sites/Bodog/BodogHandHistory.h"
#include "Sites/Bodog/BodogOptions.h"

BodogInterface::BodogInterface()
    : SiteInterface({.id = 1300, .abbr = "BDG", .name = "Bodog", .configPanel = "BodogConfigPanel",
                     .supportsAutoImport = false, .autoTreatAs = false, .parser = [] { return new BodogHandHistory(); },
                     .feeder = [] { return new HandHistoryFeederText(); },
                     .autoImporter = [] { return new BodogAutoImporter(); }})
{
}

void BodogInterface::locateTableWindow(HandInfo const& hand, WindowList& windows, WindowList& matched, TableList& found)
{
    const wxString& name = hand.table_name;
    const size_t comma = name.find(", ");
    // "Alpha, Beta" gives "Beta". Without ", " the short name stays empty, and the check below
    // skips it, because every title starts with an empty string.
    const wxString shortName = comma == wxString::npos ? wxString() : name.Mid(comma + 2);
    int match = -1;
    for (int i = 0; i < windows.getSize() && match < 0; ++i) {
        const wxString& title = windows.access(i).name;
        if (title.StartsWith(name) || (!shortName.empty() && title.StartsWith(shortName)))
            match = i;
    }
    if (match < 0)
        return;
    const WindowManager::window_detail window = windows.access(match);
    matched.append(window);

    // The hand's own seat count is the fallback; a size written in the limit text overrides it.
    int size = hand.max_seats;
    if (hand.limit.Contains("10 max"))
        size = 10;
    else if (hand.limit.Contains("9 max"))
        size = 9;
    else if (hand.limit.Contains("6 max"))
        size = 6;

    const bool tourney = !hand.tourney_no.empty();
    TableManager::table_detail detail =
        tableDetail(wxString::Format("Bodog - %d max - %s", size, hand.table_type), 794, 570,
                    BodogOptions::centerPoints(size), size == 6 ? 4 : 5, window.name, hand.table_type);
    // Tournament hands alone, known by their tournament number, may use the 10, 9 and 6 seat
    // treatments.
    detail.m_treatAs10 = detail.m_treatAs9 = detail.m_treatAs6 = tourney;
    detail.m_alwaysOnTop = BodogOptions::alwaysOnTop();
    found.append(detail);
    logMessage("BodogInterface", "Found Table: " + window.name);
}
