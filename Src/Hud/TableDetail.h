// One poker-table window as a site describes it: its kind (the key of its
// seat layouts and default profile), the reference area and seat anchors
// the HUD is placed in, and what the table's HUD menu offers. The table
// manager knows it as TableManager::table_detail; the layout model builds
// a table's HUD from it.
#pragma once

#include "Foundation/Array.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

struct TableRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool isZero() const { return x == 0 && y == 0 && width == 0 && height == 0; }
    // The last column and row inside the area.
    int right() const { return x + width - 1; }
    int bottom() const { return y + height - 1; }
};

struct TableDetail
{
    // The key of this kind of table (layout and default profile name).
    wxString m_uniqueDesc;
    // The client's reference table area of the seat positions.
    TableRect m_tableRect;
    // A second area handed to the HUD with the first.
    TableRect m_secondRect;
    // One anchor point per seat (index = seat - 1).
    Array<wxPoint> m_centerPoints;
    // The seat at which the client shows the user; 0 = no rotation.
    int m_playerSeat = 0;
    wxString m_titleBar;
    wxString m_tableType;
    wxString m_heroName;
    // Offers "Treat as 10 max" ... "Treat as 2 max".
    bool m_treatAs10 = false;
    bool m_treatAs9 = false;
    bool m_treatAs8 = false;
    bool m_treatAs6 = false;
    bool m_treatAs5 = false;
    bool m_treatAs4 = false;
    bool m_treatAs3 = false;
    bool m_treatAs2 = false;
    bool m_scaleWidth = true;
    bool m_scaleHeight = true;
    bool m_alwaysOnTop = false;
    bool m_onTop80 = false;
    // The site hides the players' names at this table (they change from one
    // sitting to the next).
    bool m_anonymousTable = false;
    bool m_replaceWaiting = false;
    bool m_sessionOnly = false;

    TableDetail() { m_centerPoints.setLabel("CenterPoints"); }
};
