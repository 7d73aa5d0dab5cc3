#include "Sites/Winamax/WinamaxInterface.h"

#include "Import/HandHistoryFeeder.h"
#include "Sites/Winamax/WinamaxAutoImporter.h"
#include "Sites/Winamax/WinamaxHandHistory.h"
#include "Sites/Winamax/WinamaxOptions.h"

namespace {

// The preferred seat a table of N seats carries for each side the client
// may show the player at (Any, Top, Right, Bottom, Left), row N - 1.
const int arrPrefSeatBySeatCnt[10 * 5] = {
    0, 0, 0, 1, 0, //  1
    0, 2, 2, 1, 1, //  2
    0, 2, 3, 1, 2, //  3
    0, 0, 0, 1, 0, //  4
    0, 3, 5, 1, 2, //  5
    0, 2, 3, 5, 6, //  6
    0, 0, 0, 1, 0, //  7
    0, 0, 0, 1, 0, //  8
    0, 6, 7, 1, 3, //  9
    0, 5, 8, 1, 3, // 10
};

} // namespace

WinamaxInterface::WinamaxInterface()
    : SiteInterface({.id = 2200, .abbr = "WX", .name = "Winamax", .launchExe = "Winamax Poker", .exportEncoding = 1,
                     .configPanel = "WinamaxConfigPanel", .topThreePayout = true, .supportsSelectionOmaha = true,
                     .autoTreatAs = false, .parser = [] { return new WinamaxHandHistory(); },
                     .feeder = [] { return new HandHistoryFeederUTF8(); },
                     .autoImporter = [] { return new WinamaxAutoImporter(); },
                     .autoStart = [] { return WinamaxOptions::isSavingHands(); },
                     .launchers = oneProgram("Winamax", &WinamaxOptions::getExecutable, true)})
{
}

int WinamaxInterface::tableSize(HandHistoryDatabase::hand_info const& hand)
{
    const wxString& limit = hand.limit;
    const wxString& text = hand.limit_reported.empty() ? hand.limit : hand.limit_reported;
    int seats;
    if ((text.Contains("NL") || limit.Contains("PL")) && !text.Contains("10 max"))
        seats = 9;
    else
        seats = text.Contains("9 max") ? 9 : 10;
    if (text.Contains("6 max"))
        seats = 6;
    if (text.Contains("5 max"))
        seats = 5;
    if (text.Contains("3 max"))
        seats = 3;
    if (text.Contains("2 max"))
        seats = 2;
    return seats;
}

void WinamaxInterface::locateTableWindow(HandInfo const& hand, WindowList& windows, WindowList& matched,
                                         TableList& tables)
{
    const wxString& table = hand.table_name;
    if (table.empty())
        return;
    // Titles beginning with the table name first, then titles holding it
    // anywhere; an exact key (the title before its first " / ") wins in
    // either pass, a loose candidate only when it is the only one of its
    // pass.
    const int chosen = beginningThenHolding(
        windows, table,
        [&](const wxString& title) {
            const size_t slash = title.find(" / ");
            if (slash == wxString::npos)
                return TitleMatch::None;
            wxString key = title.Left(slash);
            key.Trim(true).Trim(false);
            return key == table || key == "Winamax - " + table ? TitleMatch::Exact : TitleMatch::Loose;
        },
        false);
    if (chosen < 0)
        return;
    const WindowManager::window_detail window = windows.access(chosen);
    matched.append(window);

    const int seats = tableSize(hand);
    const int side = WinamaxOptions::getPreferredSeat();
    const int height = seats == 6 ? 544 : 600;
    TableManager::table_detail detail = tableDetail(
        wxString::Format("Winamax - %d max - %s", seats, hand.table_type), 1000, height,
        WinamaxOptions::centerPoints(seats), side >= 0 && side <= 4 ? arrPrefSeatBySeatCnt[(seats - 1) * 5 + side] : 0,
        window.name, hand.table_type);
    detail.m_onTop80 = true;
    // The client's narrow layout shows the table in a 750-wide area.
    if (!(window.height > 0 && double(window.width) / window.height > 1.6))
        detail.m_tableRect.width = 750;
    detail.m_secondRect.width = 750;
    detail.m_secondRect.height = height - 100;
    tables.append(detail);
}
