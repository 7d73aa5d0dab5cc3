// The main program's proxy of one table's overlay in the HUD program: the
// cover window over a poker-table window that holds the table's HUD items
// and its HUD menu. Its commands attach, show and hide items, switch the
// profile and pass each finished hand for the menu; the user's menu choices
// come back to it and go to the table manager on the GUI thread, except
// "Mark Hand for Review", which it carries out itself.
#pragma once

#include "Foundation/Array.h"
#include "HandModel/HandHistoryDatabase.h"
#include "Hud/TableItem.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

class WindowUpdater
{
public:
    // Registers the proxy and queues its "new". A second rectangle of all
    // zeros is replaced by the reference rectangle.
    WindowUpdater(long windowId, const wxString& description, const wxString& profile, const wxRect& reference,
                  const wxRect& second, int flagsA, int siteId, int flagsB);
    ~WindowUpdater();

    void setProfile(const wxString& name);
    void addTableItem(SmartPointer<TableItem> item, int translucency);
    void showTableItem(SmartPointer<TableItem> item);
    void hideTableItem(SmartPointer<TableItem> item);
    void removeAllTableItems();
    void refresh();
    void stop();
    void setMenuItemPos(const wxPoint& position);
    wxPoint getMenuItemPos() const { return m_menuItemPos; }
    // Passes a finished hand to the HUD menu (nothing without its XML).
    void hand(const HandHistoryDatabase::hand_info& hand);

    // Reports of the HUD, dispatched by the HUD link.
    void ipcMenuItemPos(const wxPoint& position) { m_menuItemPos = position; }
    void ipcConfig();
    void ipcSave();
    void ipcReset();
    void ipcReview();
    void ipcTreatAs(int seats);
    void ipcProfileActiveDefault();
    void ipcChangeProfile(const wxString& name);
    // Stores the note "Marked for review" on the hand in the first database
    // that accepts it.
    void ipcMarkHand(const wxString& handNumber);

    int getIpcID() const { return m_ipcId; }
    int getSiteId() const { return m_siteId; }
    long getWindowId() const { return m_windowId; }
    // The game of the last hand passed to hand().
    const wxString& getGame() const { return m_game; }

    // The selectable profiles of the HUD menu, each followed by "|": those
    // whose name begins with the profile's kind ("Cash - Default": "Cash"),
    // or the kind the description names, or all.
    static wxString profileList(const wxString& profile, const wxString& description);

private:
    WindowUpdater(const WindowUpdater&) = delete;
    WindowUpdater& operator=(const WindowUpdater&) = delete;

    void queue(const wxString& command);

    int m_ipcId;
    int m_siteId;
    long m_windowId;
    wxPoint m_menuItemPos;
    wxString m_game;
};
