/*
 * Describes the Enet site to the program and finds the open window of a hand's table. The override
 * in EnetInterface only supplies the network's TableLook; the search is the free function in
 * enetsite, which takes the look as a parameter. The hand's table name and the window titles are
 * cut by the same helpers, so that base name and number can be compared directly.
 */
#include "Sites/Enet/EnetInterface.h"

#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"
#include "Sites/Enet/EnetAutoImporter.h"
#include "Sites/Enet/EnetHandHistory.h"
#include "Sites/Enet/EnetHandHistoryFeeder.h"
#include "Sites/Enet/EnetOptions.h"

namespace {

wxString stripped(wxString text)
{
    return text.Trim(true).Trim(false);
}

// The number text between the first and the second " - " as an integer.
int tableNumber(const wxString& text)
{
    wxString number = wxGetBetween(text, " - ", " - ");
    number.Replace(",", "");
    return wxGetAsInt(number, 10, 0);
}

} // namespace

void enetsite::locateTableWindow(const TableLook& look, HandHistoryDatabase::hand_info const& hand,
                                 Array<WindowManager::window_detail>& windows,
                                 Array<WindowManager::window_detail>& matched,
                                 Array<TableManager::table_detail>& tables)
{
    const wxString& table = hand.table_name;
    wxString base = stripped(wxGetBetween(table, "", " - "));
    if (base.empty())
        base = table;
    int number = tableNumber(table);
    // A table name may end with its number, as in "Oslo - 1,204". With no second " - " the rest of
    // the name is the number, here 1204 once the comma is dropped. Window titles get no such
    // second try.
    if (wxGetBetween(table, " - ", " - ").empty()) {
        wxString rest = wxGetBetween(table, " - ", "");
        rest.Replace(",", "");
        number = wxGetAsInt(rest, 10, 0);
    }
    for (int i = 0; i < windows.getSize(); ++i) {
        const WindowManager::window_detail& window = windows.access(i);
        if (stripped(wxGetBetween(window.name, "", " - ")) != base || tableNumber(window.name) != number)
            continue;
        matched.append(window);
        // The description must take an int and then a string, in this order. matched and tables
        // each grow by one entry for the window found, and by none when no title fits.
        tables.append(SiteInterface::tableDetail(wxString::Format(look.description, hand.max_seats, hand.table_type),
                                                 1000, 720, look.centerPoints(hand.max_seats),
                                                 look.preferredSeat(hand.max_seats), window.name, hand.table_type));
        return;
    }
}

// Each factory call makes a new object. The feeder is tied to network_enet here, since it takes
// its network from the constructor.
EnetInterface::EnetInterface()
    : SiteInterface({.id = 2500, .abbr = "ENT", .name = "Enet Network", .exportEncoding = 1, .saveSummaryText = true,
                     .configPanel = "EnetConfigPanel", .topThreePayout = true, .supportsAutoImport = false,
                     .autoTreatAs = false, .parser = [] { return new EnetHandHistory(); },
                     .feeder = [] { return new EnetHandHistoryFeeder(network_enet); },
                     .autoImporter = [] { return new EnetAutoImporter(); },
                     .autoStart = [] { return EnetOptions::isSavingHands(); }})
{
}

void EnetInterface::locateTableWindow(HandInfo const& hand, WindowList& windows, WindowList& matched, TableList& tables)
{
    static const enetsite::TableLook look{"Enet Network - %d max - %s", &EnetOptions::centerPoints,
                                          &EnetOptions::preferredSeat};
    enetsite::locateTableWindow(look, hand, windows, matched, tables);
}
