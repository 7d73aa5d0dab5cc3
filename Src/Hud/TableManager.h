// Table tracking: the record a site descriptor fills for a table window it
// found for a hand, and the seat count a table is treated as.
#pragma once

#include "Foundation/Array.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

class TableManager
{
public:
    // The seat count a table is treated as: the count itself, 0 = normal.
    enum treatas_e
    {
        treatAsNormal = 0,
        treatAs2Max = 2,
        treatAs3Max = 3,
        treatAs4Max = 4,
        treatAs5Max = 5,
        treatAs6Max = 6,
        treatAs7Max = 7,
        treatAs8Max = 8,
        treatAs9Max = 9,
        treatAs10Max = 10,
    };

    struct rect_info
    {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    struct table_detail
    {
        // The key of this kind of table (layout and default profile name).
        wxString m_uniqueDesc;
        // The client's reference table area of the seat positions.
        rect_info m_tableRect;
        // A second area handed to the HUD with the first.
        rect_info m_secondRect;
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
        bool m_replaceWaiting = false;
        bool m_sessionOnly = false;

        table_detail() { m_centerPoints.setLabel("CenterPoints"); }
    };
};
