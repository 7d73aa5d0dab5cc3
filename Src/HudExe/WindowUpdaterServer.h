// VantrelHud's overlay of one poker-table window, made by the "new" command
// of a "WindowUpdater" object. It owns the cover window that lies over the
// table window with a margin on every side, keeps the table's drawn items
// and the table menu item, paints them on the cover and follows the table:
// every heartbeat it hides or shows the cover with the table, gives it the
// table's bounds plus the margin and stacks it directly above the table. It
// turns mouse input on the cover into item drags (reported to the main
// program) and clicks, and hands the table's last hands to the menu item.
//
// Coordinates: layout (an item's stored position, at the table's base
// size), table (layout scaled to the table's current size, origin at the
// table's corner), cover (table plus the margins) and screen.
//
// Every overlay is listed in one registry that the GUI thread walks on each
// heartbeat (guiUpdate). Until an overlay has its cover window it keeps no
// items and queues the hands it receives; a stopped overlay closes at the
// next heartbeat, which releases its items, its cover and its reference to
// itself.
#pragma once

#include "Foundation/Array.h"
#include "HudExe/TableItemServer.h"

#include <wx/gdicmn.h>
#include <wx/string.h>
#include <wx/thread.h>

class wxDC;
class wxGraphicsContext;

#include <atomic>
#include <functional>
#include <vector>

class WindowCover;
class WindowPopup;
class WindowToolTip;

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

    // GUI thread, every heartbeat: checks every overlay in creation order,
    // then sends the cover changes to the X server at once.
    static void guiUpdate();
    // GUI thread: the X server reported that the window moved, changed size,
    // was mapped, unmapped or destroyed; when it is a table, the overlays
    // are checked soon (once for a burst of reports).
    static void tableChanged(unsigned long window);
    // GUI thread, at program exit: stops and closes every overlay.
    static void shutdown();
    // The overlay's check (GUI thread): follows the table window, closes the
    // overlay when it was stopped or its table is gone.
    void mac_check();

    // Pixels by which every cover extends past its table on each side.
    static int coverOverlapW();
    static int coverOverlapH();
    static void setCoverOverlap(int overlap);
    // GUI thread: the cover was made; the table menu item becomes item 0.
    void setCoverHandle(WindowCover* cover);
    WindowCover* getCoverHandle();
    // The table window's current bounds on the screen (empty when gone).
    wxRect getTableRect();
    // Layout to table coordinates, or back with toLayout, by the table's
    // size against its base size as flag word B asks.
    void scalePosition(wxPoint& point, bool toLayout);
    // Paints the shown painted items on the cover, the first item on top.
    // With layers (the context under dc, on a cover with an alpha channel)
    // each item is painted at its opacity (itemAlpha).
    void draw_cover(wxDC& dc, wxGraphicsContext* layers = nullptr);
    // An item's opacity from its translucency in percent: 1 - t / 100, never
    // below 0.2 (nor above 1), so no item fades away.
    static double itemAlpha(int translucency);
    // The cover's drawn and clickable area: the shown painted items, in
    // cover coordinates.
    std::vector<wxRect> coverShape();

    // Mouse input on the cover, points in table coordinates (GUI thread).
    void mouseLButtonDown(long, const wxPoint& point);
    void mouseLButtonUp(long, const wxPoint& point);
    void mouseRButtonDown(long, const wxPoint& point);
    void mouseRButtonUp(long, const wxPoint& point);
    void mouseMove(long, const wxPoint& point);
    bool isDragging();

    // The open pop-up and tool tip; their windows set and clear these.
    // Setting the tool tip (or none, when its window could not be made)
    // ends its pending creation.
    void setPopup(WindowPopup* popup);
    void setTooltip(WindowToolTip* toolTip);
    WindowPopup* getPopup();
    WindowToolTip* getTooltip();

    // The cover's event handlers hold the overlay while they run; its close
    // waits for the check after the last one returned (a pop-up menu runs
    // heartbeats inside a click).
    SmartPointer<WindowUpdaterServer> enterHandler();
    void leaveHandler();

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
    bool coverHidden();
    TableItemList getItems();
    Array<hand_info> getQueuedHands();
    // Runs the work on the registered overlay, under the registry's lock;
    // false when no overlay has that registry id (it is gone).
    static bool withRegistered(int registryId, const std::function<void(WindowUpdaterServer&)>& work);
    int getRegistryId() const { return m_registryId; }
    // How many overlays are registered.
    static int registeredCount();

private:
    WindowUpdaterServer(const WindowUpdaterServer&) = delete;
    WindowUpdaterServer& operator=(const WindowUpdaterServer&) = delete;

    // Shows or hides the item, or the group of the overlay that holds it.
    void setShown(const SmartPointer<TableItemServer>& item, bool shown);
    // Closes the overlay: its items and cover go; returns the self
    // reference, which the caller drops outside the registry's lock.
    SmartPointer<WindowUpdaterServer> close();
    // The check; returns the self reference when it closed the overlay.
    SmartPointer<WindowUpdaterServer> check();
    // The first shown item (in list order, or from the last with
    // fromLast) whose hit rectangle holds the table point; -1 when none.
    int itemAt(const wxPoint& point, bool fromLast);
    wxPoint tablePosition(const SmartPointer<TableItemServer>& item);
    void endDrag();
    // The mouse and tool-tip steps of the check.
    void checkMouse();
    // Queues a tool tip unless one is open or on its way.
    void queueToolTip(const wxPoint& position, const wxRect& rect, const wxString& text);
    // Hands the queued hands, then this one, to the menu item.
    void passHand(const hand_info& hand);
    // A compositing manager came or went since the cover was made: a new
    // cover of the right kind takes the old one's place.
    void replaceCover(bool forCompositor);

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
    std::atomic<bool> m_hasCover{false};
    WindowCover* m_cover = nullptr;
    unsigned long m_coverId = 0;
    unsigned long m_tableFrame = 0;
    bool m_coverHidden = false;
    wxSize m_coverSize{0, 0};
    wxSize m_baseSize{0, 0};
    wxRect m_tableRect;
    wxPoint m_lastTablePos{0, 0};
    bool m_dragging = false;
    int m_draggedItem = -1;
    wxPoint m_dragOffset;
    int m_handlersRunning = 0;
    WindowPopup* m_popup = nullptr;
    WindowToolTip* m_toolTip = nullptr;
    bool m_toolTipPending = false;
    int m_hoverItem = -1;
    long long m_hoverDeadline = 0;
    wxPoint m_hoverPosition{-1, -1};
    wxString m_hoverText;
    wxPoint m_lastMouse{-1, -1};
    TableItemList m_items;
    TableItemList m_paintedItems;
    SmartPointer<WindowUpdaterServer> m_self;
    Array<hand_info> m_queuedHands;
};
