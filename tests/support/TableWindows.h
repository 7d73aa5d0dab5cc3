// Made-up window lists for a site's table-window matching, and one call of
// its locateTableWindow with what came back.
#pragma once

#include "Sites/SiteInterface.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace vltest {

// Windows with the given owners and titles.
inline Array<WindowManager::window_detail> windowsOf(std::initializer_list<std::pair<const char*, const char*>> list)
{
    Array<WindowManager::window_detail> windows;
    for (const auto& [owner, title] : list) {
        WindowManager::window_detail w;
        w.owner = owner;
        w.name = title;
        windows.append(w);
    }
    return windows;
}

// Windows of no known owner with the given titles.
inline Array<WindowManager::window_detail> windowsTitled(std::initializer_list<const char*> titles)
{
    Array<WindowManager::window_detail> windows;
    for (const char* t : titles) {
        WindowManager::window_detail w;
        w.name = t;
        windows.append(w);
    }
    return windows;
}

struct LocatedTable
{
    int matchedCount = 0;
    int foundCount = 0;
    // The first window claimed and table record made, when there are any.
    WindowManager::window_detail window;
    TableManager::table_detail table;
};

inline LocatedTable locateTable(SiteInterface& site, const HandHistoryDatabase::hand_info& hand,
                                Array<WindowManager::window_detail> windows)
{
    Array<WindowManager::window_detail> matched;
    Array<TableManager::table_detail> found;
    site.locateTableWindow(hand, windows, matched, found);
    LocatedTable result;
    result.matchedCount = matched.getSize();
    result.foundCount = found.getSize();
    if (result.matchedCount)
        result.window = matched.access(0);
    if (result.foundCount)
        result.table = found.access(0);
    return result;
}

// Seat points as "x,y" entries joined by "|".
inline std::string pointsText(const Array<wxPoint>& points)
{
    std::string out;
    for (int i = 0; i < points.getSize(); ++i)
        out += (i ? "|" : "") + std::to_string(points.access(i).x) + "," + std::to_string(points.access(i).y);
    return out;
}

} // namespace vltest
