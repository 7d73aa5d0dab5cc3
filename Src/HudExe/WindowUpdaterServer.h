// VantrelHud's overlay of one poker-table window, made by the "new" command
// of a "WindowUpdater" object. It holds the table's description from the
// main program, its profile, its items and the hands for the table menu.
//
// Every overlay is listed in one registry that the GUI thread walks on each
// heartbeat (guiUpdate). Until an overlay has its cover window it keeps no
// items and queues the hands it receives; a stopped overlay closes at the
// next heartbeat, which releases its items and its reference to itself.
#pragma once

#include "Foundation/Array.h"
#include "HudExe/TableItemServer.h"

#include <wx/gdicmn.h>
#include <wx/string.h>
#include <wx/thread.h>

#include <atomic>

class WindowUpdaterServer
{
public:
    // One "hand" command: hand number, board, the hero's cards, winners and
    // the hand's XML text.
    struct hand_info
    {
        wxString handNo;
        wxString board;
        wxString heroCards;
        wxString winners;
        wxString xml;
    };

    WindowUpdaterServer(int ipcId, long tableWindow, const wxString& tableText, const wxString& profile,
                        const Array<wxString>& profiles, const wxRect& windowRect, const wxRect& clientRect,
                        int flagsA, int flagsB);
    ~WindowUpdaterServer();

    // The reference to itself that keeps the overlay alive until it closed.
    void set(SmartPointer<WindowUpdaterServer> self);
    // Asks the overlay to close at the next heartbeat; any thread.
    void stop();
    void refresh();
    void setProfile(const wxString& name);
    void addTableItem(SmartPointer<TableItemServer> item, int translucency);
    void showTableItem(SmartPointer<TableItemServer> item);
    void hideTableItem(SmartPointer<TableItemServer> item);
    void removeTableItem(SmartPointer<TableItemServer> item);
    void removeAllTableItems();
    void setMenuItemPos(const wxPoint& point);
    wxPoint getMenuItemPos();
    void hand(const wxString& handNo, const wxString& board, const wxString& heroCards, const wxString& winners,
              const wxString& xml);

    // GUI thread, every heartbeat: closes the overlays that were stopped.
    static void guiUpdate();
    // GUI thread, at program exit: stops and closes every overlay.
    static void shutdown();

    int getIpcID() const { return m_ipcId; }
    long getTableHandle() const { return m_tableWindow; }
    const wxString& getTableText() const { return m_tableText; }
    wxString getProfile();
    const Array<wxString>& getProfiles() const { return m_profiles; }
    const wxRect& getWindowRect() const { return m_windowRect; }
    const wxRect& getClientRect() const { return m_clientRect; }
    int getFlagsA() const { return m_flagsA; }
    int getFlagsB() const { return m_flagsB; }
    bool stopRequested() const { return m_stopRequested != 0; }
    bool hasCover() const { return m_hasCover; }
    TableItemList getItems();
    Array<hand_info> getQueuedHands();
    // How many overlays are registered.
    static int registeredCount();

private:
    WindowUpdaterServer(const WindowUpdaterServer&) = delete;
    WindowUpdaterServer& operator=(const WindowUpdaterServer&) = delete;

    // Shows or hides the item, or the group of the overlay that holds it.
    void setShown(const SmartPointer<TableItemServer>& item, bool shown);
    // Closes the overlay: its items go; returns the self reference, which
    // the caller drops outside the registry's lock.
    SmartPointer<WindowUpdaterServer> close();

    const int m_ipcId;
    wxCriticalSection m_lock;
    const long m_tableWindow;
    std::atomic<int> m_stopRequested{0};
    bool m_needsRedraw = false;
    int m_registryId = 0;
    const wxString m_tableText;
    wxString m_profile;
    const Array<wxString> m_profiles;
    const wxRect m_windowRect;
    const wxRect m_clientRect;
    const int m_flagsA;
    const int m_flagsB;
    bool m_hasCover = false;
    TableItemList m_items;
    TableItemList m_paintedItems;
    SmartPointer<WindowUpdaterServer> m_self;
    Array<hand_info> m_queuedHands;
};
