/*
 * Runs the overlays, one for a table window: it holds the items, draws them on the cover, handles
 * the mouse and keeps the cover on the table. The constructor registers the overlay and queues the
 * making of its cover; setCoverHandle then adds the table menu as item 0, and other items are
 * accepted from then on. The GUI thread's heartbeat, guiUpdate, calls check on the registered
 * overlays, which places, redraws or closes them. Other calls mostly change state under m_lock and
 * set m_needsRedraw. An overlay holds a reference to itself until close hands it out, to be
 * dropped outside the locks.
 */
#include "HudExe/WindowUpdaterServer.h"

#include "Foundation/Log.h"
#include "Foundation/Options.h"
#include "HudExe/HudWindowMain.h"
#include "HudExe/HudX11.h"
#include "HudExe/TableItemServerMenu.h"
#include "HudExe/WindowCover.h"
#include "HudExe/WindowPopup.h"

#include <wx/app.h>
#include <wx/dc.h>
#include <wx/graphics.h>
#include <wx/thread.h>
#include <wx/time.h>
#include <wx/utils.h>

#include <algorithm>
#include <stdexcept>

namespace {

struct window_updater_info
{
    int id = 0;
    WindowUpdaterServer* server = nullptr;
};

// The registry of overlays, in creation order. Its lock comes before an
// overlay's own lock.
wxCriticalSection& registryLock()
{
    // Made on first use and not freed, so overlays destroyed while the program exits still find a
    // working lock.
    static wxCriticalSection* lock = new wxCriticalSection;
    return *lock;
}
Array<window_updater_info> g_WindowUpdaterServers;
int g_WindowUpdaterServersLastID = 0;

const char* const s_source = "WindowUpdaterServer";

// Shared by every cover; a cover made while "CoverOverlap" is set takes it.
std::atomic<int> s_coverOverlapW{50};
std::atomic<int> s_coverOverlapH{50};

// Whether a compositing manager ran at the last heartbeat; -1 before the
// first. GUI thread only.
int s_compositing = -1;

// Items of other classes go into m_items alone: they are not drawn, yet itemAt still finds them
// when shown.
bool isPainted(const wxString& type)
{
    return type == "TableItemGroup" || type == "TableItemMenu" || type == "TableItemCards";
}

} // namespace

int WindowUpdaterServer::coverOverlapW()
{
    return s_coverOverlapW;
}

int WindowUpdaterServer::coverOverlapH()
{
    return s_coverOverlapH;
}

void WindowUpdaterServer::setCoverOverlap(int overlap)
{
    s_coverOverlapW = overlap;
    s_coverOverlapH = overlap;
}

bool WindowUpdaterServer::withRegistered(int registryId, const std::function<void(WindowUpdaterServer&)>& work)
{
    // Held while work runs. The overlay's destructor needs this lock to leave the registry, so the
    // object stays in memory until work returns. For the same reason work must not wait for a
    // thread that wants the registry.
    wxCriticalSectionLocker lock(registryLock());
    for (int i = 0; i < g_WindowUpdaterServers.getSize(); ++i) {
        const window_updater_info& info = g_WindowUpdaterServers.access(i);
        if (info.id == registryId && info.server) {
            work(*info.server);
            return true;
        }
    }
    return false;
}

WindowUpdaterServer::WindowUpdaterServer(int ipcId, long tableWindow, const wxString& tableText,
                                         const wxString& profile, const Array<wxString>& profiles,
                                         const wxRect& windowRect, const wxRect& clientRect, int flagsA, int flagsB)
    : m_ipcId(ipcId), m_tableWindow(tableWindow), m_tableText(tableText), m_profile(profile),
      m_profiles(profiles.copy()), m_windowRect(windowRect), m_clientRect(clientRect), m_flagsA(flagsA),
      m_flagsB(flagsB)
{
    {
        wxCriticalSectionLocker lock(registryLock());
        window_updater_info info;
        // Ids start at 1 and are not reused, so a late creator that looks up an old id cannot
        // reach a newer overlay.
        info.id = m_registryId = ++g_WindowUpdaterServersLastID;
        info.server = this;
        g_WindowUpdaterServers.append(info);
    }
    if (m_flagsB & 0x40)
        logMessage(s_source, "Always on top mode set for: " + m_tableText);
    // The cover is made on the GUI thread; without a main window (no GUI
    // thread to make it) the overlay stays without one.
    auto* creator = new WindowCoverCreator(m_registryId);
    if (!creator->ready())
        delete creator;
}

WindowUpdaterServer::~WindowUpdaterServer()
{
    WindowCover* cover = nullptr;
    {
        wxCriticalSectionLocker lock(m_lock);
        // The pointer is taken over under the lock, and the window is dealt with after the lock is
        // released.
        cover = m_cover;
        m_cover = nullptr;
        if (m_items.getSize() > 0)
            if (auto* menu = dynamic_cast<TableItemServerMenu*>(m_items.access(0).get()))
                menu->detach();
    }
    if (cover) {
        // The window can outlive this object until the toolkit deletes it, so its owner pointer is
        // cleared first.
        cover->detach();
        // Windows may be destroyed on the GUI thread only; from another thread the call is passed
        // over to it.
        if (wxIsMainThread())
            cover->Destroy();
        else
            cover->CallAfter([cover] { cover->Destroy(); });
    }
    // After shutdown the registry is already empty and the search finds nothing.
    wxCriticalSectionLocker lock(registryLock());
    for (int i = 0; i < g_WindowUpdaterServers.getSize(); ++i)
        if (g_WindowUpdaterServers.access(i).id == m_registryId) {
            g_WindowUpdaterServers.remove(i);
            break;
        }
}

void WindowUpdaterServer::set(SmartPointer<WindowUpdaterServer> self)
{
    wxCriticalSectionLocker lock(m_lock);
    // From here on the overlay keeps itself alive. The cycle is broken by close, which clears
    // m_self.
    m_self = self;
}

void WindowUpdaterServer::stop()
{
    logMessage(s_source, wxString::Format("Stopping Hud for object %p", static_cast<void*>(this)));
    int expected = 0;
    // Only asks for the end: check does the closing on the GUI thread, once no handler runs.
    // Repeated calls change nothing.
    m_stopRequested.compare_exchange_strong(expected, 1);
}

void WindowUpdaterServer::refresh()
{
    wxCriticalSectionLocker lock(m_lock);
    // Nothing is painted here; the next check sees the flag and redraws, so this may be called
    // from any thread.
    m_needsRedraw = true;
}

void WindowUpdaterServer::setProfile(const wxString& name)
{
    logMessage("WindowupdaterServer", "Setting profile: " + name);
    wxCriticalSectionLocker lock(m_lock);
    m_profile = name;
    // Item 0 is the table menu, whose tool tip names the profile in use.
    if (m_items.getSize() > 0 && !m_items.access(0).isNull())
        m_items.access(0)->setToolTip("Current Profile:\n" + name);
}

wxString WindowUpdaterServer::getProfile()
{
    wxCriticalSectionLocker lock(m_lock);
    return m_profile;
}

void WindowUpdaterServer::addTableItem(SmartPointer<TableItemServer> item, int translucency)
{
    // Items offered before the cover window exists are not kept.
    if (item.isNull() || !m_hasCover)
        return;
    // Set before the item enters the lists, where a paint could already pick it up.
    item->setTranslucency(translucency);
    wxCriticalSectionLocker lock(m_lock);
    m_items.append(item);
    if (isPainted(item->getClassName())) {
        // m_paintedItems is a part of m_items in the same order; adding and removing have to keep
        // both lists in step.
        m_paintedItems.append(item);
        m_needsRedraw = true;
    }
}

namespace {

// The item itself when the overlay holds it, else the first group holding it.
TableItemServer* shownTarget(const TableItemList& items, const SmartPointer<TableItemServer>& item)
{
    // Two passes, so an item the overlay holds itself is preferred to a group that also contains
    // it. For a member of a group the group is returned, and showing or hiding the member acts on
    // the whole group.
    for (int i = 0; i < items.getSize(); ++i)
        if (items.access(i).get() == item.get())
            return item.get();
    for (int i = 0; i < items.getSize(); ++i) {
        auto* group = dynamic_cast<TableItemServerGroup*>(items.access(i).get());
        if (group && group->contains(item))
            return group;
    }
    return nullptr;
}

} // namespace

void WindowUpdaterServer::showTableItem(SmartPointer<TableItemServer> item)
{
    setShown(item, true);
}

void WindowUpdaterServer::hideTableItem(SmartPointer<TableItemServer> item)
{
    setShown(item, false);
}

void WindowUpdaterServer::setShown(const SmartPointer<TableItemServer>& item, bool shown)
{
    if (item.isNull()) {
        logMessage(s_source, shown ? "Trying to show a null table item" : "Trying to hide a null table item");
        return;
    }
    wxCriticalSectionLocker lock(m_lock);
    m_needsRedraw = true;
    // An item found neither directly nor in a group is left as it is.
    if (TableItemServer* target = shownTarget(m_items, item))
        target->show(shown);
}

// The item is passed by value, so it outlives its removal even when the caller took it straight
// from the list.
void WindowUpdaterServer::removeTableItem(SmartPointer<TableItemServer> item)
{
    if (item.isNull())
        return;
    wxCriticalSectionLocker lock(m_lock);
    for (int i = 0; i < m_items.getSize(); ++i)
        if (m_items.access(i).get() == item.get()) {
            // m_draggedItem is an index and has to follow the list: while item 3 is dragged,
            // removing item 1 makes it 2. Removing the dragged item itself ends the drag.
            if (i == m_draggedItem)
                endDrag();
            else if (m_draggedItem > i)
                --m_draggedItem;
            m_items.remove(i);
            break;
        }
    for (int i = 0; i < m_paintedItems.getSize(); ++i)
        if (m_paintedItems.access(i).get() == item.get()) {
            m_paintedItems.remove(i);
            m_needsRedraw = true;
            break;
        }
}

void WindowUpdaterServer::removeAllTableItems()
{
    // The lock is taken again inside removeTableItem, so it has to be one that the same thread may
    // enter twice. Going from the end keeps the indexes still to come valid.
    wxCriticalSectionLocker lock(m_lock);
    // Item 0, the table menu, stays.
    for (int i = m_items.getSize() - 1; i >= 1; --i)
        removeTableItem(m_items.access(i));
    m_needsRedraw = true;
}

void WindowUpdaterServer::setMenuItemPos(const wxPoint& point)
{
    wxCriticalSectionLocker lock(m_lock);
    if (m_items.getSize() == 0 || m_items.access(0).isNull())
        return;
    SmartPointer<TableItemServer> menu = m_items.access(0);
    // A point with a zero coordinate, such as (0,40), leaves the menu where it is; the menu is
    // shown either way.
    if (point.x != 0 && point.y != 0)
        menu->setPosition(point, false);
    menu->show(false);
    showTableItem(menu);
}

wxPoint WindowUpdaterServer::getMenuItemPos()
{
    wxCriticalSectionLocker lock(m_lock);
    if (m_items.getSize() == 0 || m_items.access(0).isNull())
        return wxPoint(0, 0);
    return m_items.access(0)->getPosition();
}

void WindowUpdaterServer::hand(const wxString& handNo, const wxString& board, const wxString& heroCards,
                               const wxString& winners, const wxString& xml)
{
    if (xml.empty())
        return;
    wxCriticalSectionLocker lock(m_lock);
    if (m_items.getSize() == 0) {
        // The table menu that shows the hands comes with the cover window;
        // until then the hands wait.
        logMessage(s_source, "Queued: " + handNo);
        m_queuedHands.append(hand_info{handNo, board, heroCards, winners, xml});
        return;
    }
    auto* menu = dynamic_cast<TableItemServerMenu*>(m_items.access(0).get());
    if (!menu)
        return;
    // The waiting hands go to the menu before the new one, so it receives them in the order they
    // came in. They wait until the next hand arrives, as that call is what empties the queue.
    for (int i = 0; i < m_queuedHands.getSize(); ++i) {
        const hand_info& queued = m_queuedHands.access(i);
        logMessage(s_source, "UNQueueing: " + handNo);
        menu->hand(queued.handNo, queued.board, queued.heroCards, queued.winners, queued.xml);
    }
    m_queuedHands = Array<hand_info>();
    menu->hand(handNo, board, heroCards, winners, xml);
}

TableItemList WindowUpdaterServer::getItems()
{
    wxCriticalSectionLocker lock(m_lock);
    // A copy, so the caller can go through it without the lock while other threads add or remove
    // items.
    return m_items.copy();
}

Array<WindowUpdaterServer::hand_info> WindowUpdaterServer::getQueuedHands()
{
    wxCriticalSectionLocker lock(m_lock);
    return m_queuedHands.copy();
}

bool WindowUpdaterServer::coverHidden()
{
    wxCriticalSectionLocker lock(m_lock);
    return m_coverHidden;
}

WindowCover* WindowUpdaterServer::getCoverHandle()
{
    wxCriticalSectionLocker lock(m_lock);
    return m_cover;
}

// Completes the overlay once its cover exists: remembers the window, starts watching the table and
// creates the table menu. Replacing a cover later does not come through here, so the menu and the
// items are kept.
void WindowUpdaterServer::setCoverHandle(WindowCover* cover)
{
    wxCriticalSectionLocker lock(m_lock);
    m_cover = cover;
    m_coverId = HudX11::windowId(cover);
    // The cover follows a move or resize of its table at once; the
    // heartbeat's check stays for what the server does not report.
    HudX11::setStructureHandler(&WindowUpdaterServer::tableChanged);
    HudX11::watchStructure(static_cast<unsigned long>(m_tableWindow));
    SmartPointer<TableItemServerMenu> menu(new TableItemServerMenu(this, m_profiles, m_flagsA, m_flagsB, false));
    const double tableWidth = getTableRect().width;
    // Centred at the top edge: on a table 800 wide, a menu 30 wide gets x = 400 - 15 = 385 and y =
    // 1.
    menu->setPosition(wxPoint(static_cast<int>(tableWidth * 0.5 - menu->getSize().x / 2), 1), false);
    // Has to precede addTableItem, which turns items away until it is set. As nothing was accepted
    // earlier, the menu becomes item 0, which other methods rely on.
    m_hasCover = true;
    addTableItem(SmartPointer<TableItemServer>(menu), 0);
    m_coverHidden = false;
    // The size the table had when the overlay was made is the reference scalePosition works from.
    m_baseSize = m_windowRect.GetSize();
}

wxRect WindowUpdaterServer::getTableRect()
{
    // Asks the window system afresh, whereas m_tableRect holds what the last check saw.
    return HudX11::queryTable(static_cast<unsigned long>(m_tableWindow)).rect;
}

void WindowUpdaterServer::scalePosition(wxPoint& point, bool toLayout)
{
    wxCriticalSectionLocker lock(m_lock);
    const int bw = m_baseSize.x, bh = m_baseSize.y;
    // Without a reference size there is no ratio, and with neither scaling bit set positions stay
    // as they are.
    if (bw <= 0 || bh <= 0 || !(m_flagsB & 0x18))
        return;
    int cw = m_tableRect.width, ch = m_tableRect.height;
    // When the client area was not the whole window at the start, the current size is reduced by
    // the same difference: with a base 800 wide and a client area 780 wide, a table now 1600 wide
    // counts as 1580.
    if (m_clientRect != wxRect(0, 0, bw, bh)) {
        cw = cw - bw + m_clientRect.width;
        ch = ch - bh + m_clientRect.height;
    }
    double fx = 1, fy = 1;
    // Both bits scale each axis by itself; 0x08 alone uses the width's ratio for both axes, 0x10
    // alone the height's. With a base of 800x600, a client area covering it and a table of
    // 1200x900, the factors are 1.5 and (100,40) becomes (150,60).
    if ((m_flagsB & 0x18) == 0x18) {
        fx = double(cw) / bw;
        fy = double(ch) / bh;
    } else if (m_flagsB & 0x08) {
        fx = fy = double(cw) / bw;
    } else {
        fx = fy = double(ch) / bh;
    }
    if (toLayout) {
        // A zero factor has no inverse, so the point is left unchanged.
        if (fx == 0 || fy == 0)
            return;
        // The cast cuts off fractions, so going to the layout and back can lose a pixel: at 1.5,
        // 100 becomes 66 and then 99.
        point = wxPoint(static_cast<int>(point.x / fx), static_cast<int>(point.y / fy));
    } else {
        point = wxPoint(static_cast<int>(point.x * fx), static_cast<int>(point.y * fy));
    }
}

wxPoint WindowUpdaterServer::tablePosition(const SmartPointer<TableItemServer>& item)
{
    wxPoint position = item->getPosition();
    scalePosition(position, false);
    // An item that would reach past the table's right or bottom edge (a seat
    // at the edge, a layout made for a larger table) is moved in: the cover
    // reaches only a margin beyond the table and would cut it.
    const wxSize size = item->getSize();
    wxSize table;
    {
        wxCriticalSectionLocker lock(m_lock);
        table = m_tableRect.GetSize();
    }
    // On a table 800 wide, an item 120 wide at x = 750 moves to 680; one wider than the table
    // starts at 0. The stored layout position is not changed.
    if (table.x > 0 && position.x + size.x > table.x)
        position.x = std::max(0, table.x - size.x);
    if (table.y > 0 && position.y + size.y > table.y)
        position.y = std::max(0, table.y - size.y);
    return position;
}

std::vector<wxRect> WindowUpdaterServer::coverShape()
{
    wxCriticalSectionLocker lock(m_lock);
    std::vector<wxRect> shape;
    const wxPoint margin(coverOverlapW(), coverOverlapH());
    for (int i = 0; i < m_paintedItems.getSize(); ++i) {
        const SmartPointer<TableItemServer>& item = m_paintedItems.access(i);
        if (item.isNull() || !item->isShown())
            continue;
        // Brings the item's size up to date before tablePosition and getSize use it.
        item->calculate();
        // Shape rectangles count from the cover's corner, which lies a margin outside the table:
        // with the margin at 50, an item at (10,20) gives (60,70). draw_cover adds the same
        // margin, or items would be painted outside their shape.
        shape.push_back(wxRect(tablePosition(item) + margin, item->getSize()));
    }
    return shape;
}

// Turns translucency in percent into opacity: 30 gives 0.7 and 80 gives 0.2. Values above 80 stay
// at 0.2 so that an item does not vanish, and negative ones give 1.0.
double WindowUpdaterServer::itemAlpha(int translucency)
{
    if (translucency > 80)
        return 0.2;
    return std::min(1.0, 1.0 - translucency / 100.0);
}

void WindowUpdaterServer::draw_cover(wxDC& dc, wxGraphicsContext* layers)
{
    wxCriticalSectionLocker lock(m_lock);
    const wxPoint margin(coverOverlapW(), coverOverlapH());
    // From the last to the first: the first items, the menu above all, end
    // up on top.
    for (int i = m_paintedItems.getSize() - 1; i >= 0; --i) {
        SmartPointer<TableItemServer> item = m_paintedItems.access(i);
        if (item.isNull() || !item->isShown())
            continue;
        item->calculate();
        // Without a layer context the item is painted opaque, and layers is not touched.
        const double alpha = layers ? itemAlpha(item->getTranslucency()) : 1.0;
        if (alpha < 1.0)
            layers->BeginLayer(alpha);
        item->paint(dc, tablePosition(item) + margin, item->getSize(), 0);
        if (alpha < 1.0)
            layers->EndLayer();
    }
}

// Returns the index of a shown item that contains the point, in table coordinates, or -1. fromLast
// decides which of two overlapping items wins. It takes no lock, so the caller has to hold m_lock,
// also for as long as it uses the index.
int WindowUpdaterServer::itemAt(const wxPoint& point, bool fromLast)
{
    const int n = m_items.getSize();
    for (int k = 0; k < n; ++k) {
        const int i = fromLast ? n - 1 - k : k;
        const SmartPointer<TableItemServer>& item = m_items.access(i);
        if (item.isNull() || !item->isShown())
            continue;
        if (wxRect(tablePosition(item), item->getSize()).Contains(point))
            return i;
    }
    return -1;
}

// Called with m_lock held.
void WindowUpdaterServer::endDrag()
{
    m_dragging = false;
    m_draggedItem = -1;
}

bool WindowUpdaterServer::isDragging()
{
    wxCriticalSectionLocker lock(m_lock);
    return m_dragging;
}

void WindowUpdaterServer::mouseLButtonDown(long, const wxPoint&)
{
    // A click cancels an armed tool tip.
    wxCriticalSectionLocker lock(m_lock);
    // Zero means that no tip is waiting.
    m_hoverDeadline = 0;
}

void WindowUpdaterServer::mouseRButtonDown(long, const wxPoint& point)
{
    wxCriticalSectionLocker lock(m_lock);
    const int index = itemAt(point, false);
    if (index < 0)
        return;
    const SmartPointer<TableItemServer> item = m_items.access(index);
    const wxPoint position = tablePosition(item);
    m_draggedItem = index;
    // The item decides, from the point within it, whether it can be dragged. m_dragging tells
    // whether a drag runs; m_draggedItem alone does not, as it is set even when the item refuses.
    if (item->allowDrag(point - position)) {
        m_dragging = true;
        // Keeps the grabbed spot under the mouse: an item at (100,40) grabbed at (110,45) has the
        // offset (10,5), and a move to (210,145) puts it at (200,140).
        m_dragOffset = point - position;
        m_needsRedraw = true;
    }
}

void WindowUpdaterServer::mouseRButtonUp(long, const wxPoint&)
{
    wxCriticalSectionLocker lock(m_lock);
    endDrag();
}

void WindowUpdaterServer::mouseMove(long, const wxPoint& point)
{
    wxCriticalSectionLocker lock(m_lock);
    if (!m_dragging) {
        // Hover: arm the tool tip of the topmost item under the mouse.
        const int index = itemAt(point, true);
        if (index < 0)
            return;
        const SmartPointer<TableItemServer> item = m_items.access(index);
        const wxString tip = item->getToolTip(point - tablePosition(item), nullptr);
        const wxPoint mouse = wxGetMousePosition();
        // The same mouse position does not arm a second time, so a tip that was shown does not
        // come back until the mouse moves.
        if (!tip.empty() && mouse != m_hoverPosition) {
            m_hoverItem = index;
            // The tip is due 150 ms from now; checkMouse looks at the deadline on later
            // heartbeats.
            m_hoverDeadline = wxGetLocalTimeMillis().GetValue() + 150;
            m_hoverPosition = mouse;
            m_hoverText = tip;
        }
        return;
    }
    // The index is checked again because the list may have changed since the drag began.
    if (m_draggedItem < 0 || m_draggedItem >= m_items.getSize())
        return;
    const SmartPointer<TableItemServer> item = m_items.access(m_draggedItem);
    wxPoint position = point - m_dragOffset;
    // Items store layout positions, so the table position is scaled back; that way it still holds
    // when the table changes size.
    scalePosition(position, true);
    item->setPosition(position, true);
    // The table menu's position is also reported in layout coordinates, on every step of its drag.
    if (m_draggedItem == 0)
        if (HudWindowMain* main = HudWindowMain::get())
            main->sendIpcCommand(m_ipcId, "WindowUpdater",
                                 wxString::Format("setMenuItemPos\t%d,%d", position.x, position.y));
    m_needsRedraw = true;
    if (m_cover) {
        // Done at once instead of at the next check: the shape limits where the cover is drawn, so
        // the item would be cut off at its old place.
        HudX11::setShape(m_coverId, coverShape());
        m_cover->Refresh();
    }
}

void WindowUpdaterServer::mouseLButtonUp(long, const wxPoint& point)
{
    SmartPointer<TableItemServer> clicked;
    wxPoint local;
    {
        wxCriticalSectionLocker lock(m_lock);
        // A release that ends a drag is not a click.
        if (m_dragging) {
            endDrag();
            return;
        }
        const int index = itemAt(point, false);
        // One pop-up at a time: while one is open, clicks on the cover's items do nothing here.
        if (index < 0 || m_popup)
            return;
        // The reference keeps the item alive after the lock is released, even if it is removed
        // meanwhile.
        clicked = m_items.access(index);
        local = point - tablePosition(clicked);
    }
    // The click runs outside the overlay's lock: the table menu it may open
    // runs heartbeats, whose check takes that lock.
    if (clicked->handleClick(local, false))
        return;
    const TableItemList popups = clicked->getPopups(local);
    if (popups.getSize() == 0) {
        logMessage(s_source, "No popup associated with item");
        return;
    }
    logMessage(s_source, "Popup found.  Open.");
    const wxRect table = getTableRect();
    // The click counts from the table's corner: (60,30) on a table at (200,100) is (260,130) on
    // the screen.
    wxPoint screen = point + table.GetPosition();
    SmartPointer<TableItemServerPopup> popup(new TableItemServerPopup());
    popup->setPopups(popups);
    // The size is known only after calculate and is needed to fit the pop-up to the display.
    popup->calculate();
    const wxSize size = popup->getSize();
    prv_adjustPosition(screen, size);
    // enterHandler is used for the reference it returns, which the pop-up then holds to keep the
    // overlay alive. If the overlay has closed, the reference is null and the creator makes
    // nothing.
    auto* creator = new WindowPopupCreator(enterHandler(), screen, SmartPointer<TableItemServer>(popup));
    leaveHandler();
    if (!creator->ready())
        delete creator;
    logMessage(s_source, wxString::Format("Popup (%s) pos: %d, %d; Popup size: %d, %d", popup->getName(), screen.x,
                                          screen.y, size.x, size.y));
}

void WindowUpdaterServer::setPopup(WindowPopup* popup)
{
    wxCriticalSectionLocker lock(m_lock);
    // Set by the pop-up itself when it is ready and cleared by its close, so the pointer does not
    // outlast the window.
    m_popup = popup;
}

void WindowUpdaterServer::setTooltip(WindowToolTip* toolTip)
{
    wxCriticalSectionLocker lock(m_lock);
    m_toolTip = toolTip;
    // Ends the wait begun in queueToolTip, whether a tip was made or its creation failed.
    m_toolTipPending = false;
}

WindowPopup* WindowUpdaterServer::getPopup()
{
    wxCriticalSectionLocker lock(m_lock);
    return m_popup;
}

WindowToolTip* WindowUpdaterServer::getTooltip()
{
    wxCriticalSectionLocker lock(m_lock);
    return m_toolTip;
}

// Called from checkMouse with the lock held. A tip on show or on its way blocks another, and a
// closed overlay has no reference to give.
void WindowUpdaterServer::queueToolTip(const wxPoint& position, const wxRect& rect, const wxString& text)
{
    if (m_toolTip || m_toolTipPending || m_self.isNull())
        return;
    auto* creator = new WindowToolTipCreator(m_self, position, rect, text);
    if (!creator->ready()) {
        delete creator;
        return;
    }
    // Set only once the creator is queued: after a failure nobody would clear it, and no further
    // tip could come.
    m_toolTipPending = true;
}

// Runs inside check, with the lock held, after the cover was placed, so m_lastTablePos and
// m_coverSize are current.
void WindowUpdaterServer::checkMouse()
{
    const wxPoint m = wxGetMousePosition();
    const wxPoint margin(coverOverlapW(), coverOverlapH());
    if (m != m_lastMouse) {
        m_lastMouse = m;
        if (m_toolTip) {
            m_toolTip->close();
            // The tip's close does not clear this pointer, and the window is about to be deleted.
            m_toolTip = nullptr;
        }
        // The cover gets no motion events of its own: hover is polled.
        const wxRect cover(m_lastTablePos - margin, m_coverSize);
        if (cover.Contains(m))
            mouseMove(0, m - cover.GetPosition() - margin);
    }
    if (m_hoverDeadline != 0 && wxGetLocalTimeMillis().GetValue() >= m_hoverDeadline) {
        // The tip appears only if the mouse has not moved since it was armed. The item's index is
        // checked because items may have been removed in between.
        if (m == m_hoverPosition && m_hoverItem >= 0 && m_hoverItem < m_items.getSize() &&
            !m_items.access(m_hoverItem).isNull()) {
            const SmartPointer<TableItemServer> item = m_items.access(m_hoverItem);
            queueToolTip(m_hoverPosition, wxRect(tablePosition(item), item->getSize()), m_hoverText);
        }
        // Cleared whether or not a tip was queued, so one arming is used once.
        m_hoverDeadline = 0;
    }
    if (m_popup) {
        // The pop-up handles no hover motion events, so its tip is polled here as well.
        if (m_popup->GetScreenRect().Contains(m))
            m_popup->mouseMove(m);
        if (m_popup->check_tooltip())
            queueToolTip(m, m_popup->tipRect(), m_popup->tipText());
    }
}

// Counts a running handler and returns a reference to hold for its duration. While the count is
// above zero, check neither closes the overlay nor replaces its cover, so each call needs a
// matching leaveHandler.
SmartPointer<WindowUpdaterServer> WindowUpdaterServer::enterHandler()
{
    wxCriticalSectionLocker lock(m_lock);
    ++m_handlersRunning;
    return m_self;
}

void WindowUpdaterServer::leaveHandler()
{
    wxCriticalSectionLocker lock(m_lock);
    --m_handlersRunning;
}

// Takes the overlay apart, on the GUI thread because windows are destroyed here. A second call
// finds nothing left and returns null. An open pop-up stays, and its own reference keeps the
// overlay alive until it closes.
SmartPointer<WindowUpdaterServer> WindowUpdaterServer::close()
{
    wxCriticalSectionLocker lock(m_lock);
    logMessage("WindowUpdateServer", wxString::Format("[%p] Closing ...", static_cast<void*>(this)));
    // Leaves item 0, the menu, which is detached before the lists let go of it.
    removeAllTableItems();
    if (m_items.getSize() > 0)
        if (auto* menu = dynamic_cast<TableItemServerMenu*>(m_items.access(0).get()))
            menu->detach();
    m_items = TableItemList();
    m_paintedItems = TableItemList();
    m_needsRedraw = false;
    endDrag();
    if (m_toolTip) {
        m_toolTip->close();
        m_toolTip = nullptr;
    }
    if (m_cover) {
        m_cover->detach();
        m_cover->Destroy();
        m_cover = nullptr;
        m_coverId = 0;
    }
    // Handed to the caller instead of dropped: if it is the last reference, dropping it here would
    // destroy the overlay together with the lock this method holds.
    SmartPointer<WindowUpdaterServer> self = m_self;
    m_self = SmartPointer<WindowUpdaterServer>();
    return self;
}

void WindowUpdaterServer::replaceCover(bool forCompositor)
{
    wxCriticalSectionLocker lock(m_lock);
    // Whether a window has an alpha channel is fixed when it is made, so a change of compositing
    // needs a new window.
    auto* cover = new WindowCover(this, forCompositor);
    cover->SetSize(m_cover->GetRect());
    cover->Show();
    // The new cover is placed, shown and shaped before the old one goes, so the items do not
    // disappear in between. check then puts it above the table.
    HudX11::setShape(HudX11::windowId(cover), coverShape());
    m_cover->detach();
    m_cover->Destroy();
    m_cover = cover;
    m_coverId = HudX11::windowId(cover);
    logMessage(s_source, wxString::Format("[%p] Cover made again %s a compositing manager", static_cast<void*>(this),
                                          forCompositor ? "for" : "without"));
}

void WindowUpdaterServer::mac_check()
{
    // The reference goes after the check, outside the overlay's lock.
    SmartPointer<WindowUpdaterServer> closed = check();
}

// One heartbeat of an overlay: follows the table, keeps the stacking, polls the mouse, and then
// closes or redraws. It returns the overlay's own reference when it closed, which the caller drops
// after releasing its locks, and null otherwise.
SmartPointer<WindowUpdaterServer> WindowUpdaterServer::check()
{
    if (!wxIsMainThread())
        return SmartPointer<WindowUpdaterServer>();
    bool redraw = false;
    {
        wxCriticalSectionLocker lock(m_lock);
        if (!m_cover) {
            // An overlay stopped before its cover came closes all the same.
            if (m_stopRequested && !m_self.isNull() && m_handlersRunning == 0)
                return close();
            return SmartPointer<WindowUpdaterServer>();
        }
        redraw = m_needsRedraw;
        try {
            const HudX11::TableState table = HudX11::queryTable(static_cast<unsigned long>(m_tableWindow));
            if (table.state == HudX11::TableState::gone) {
                // Sets the stop request, which is acted on further down in this same pass unless a
                // handler is running.
                stop();
            } else if (table.state == HudX11::TableState::hidden) {
                // While the table is hidden, the cover is neither moved nor stacked, and the mouse
                // is not polled.
                if (!m_coverHidden) {
                    m_cover->Hide();
                    m_coverHidden = true;
                }
            } else {
                if (m_coverHidden) {
                    m_coverHidden = false;
                    m_cover->Show();
                }
                // Not while a handler of the cover runs or an item is
                // dragged: the pointer is the cover's then.
                if (s_compositing >= 0 && m_cover->forCompositor() != (s_compositing == 1) &&
                    m_handlersRunning == 0 && !m_dragging) {
                    replaceCover(s_compositing == 1);
                    redraw = true;
                }
                const int w = coverOverlapW(), h = coverOverlapH();
                const wxRect& r = table.rect;
                // The table's size is compared with the cover less both margins: with the margin
                // at 50, a cover of 900x700 stands for a table of 800x600. A changed margin
                // therefore also leads to a new placement.
                if (r.x != m_lastTablePos.x || r.y != m_lastTablePos.y || r.width != m_coverSize.x - 2 * w ||
                    r.height != m_coverSize.y - 2 * h) {
                    m_coverSize = wxSize(r.width + 2 * w, r.height + 2 * h);
                    m_lastTablePos = r.GetPosition();
                    m_tableRect = r;
                    m_cover->SetSize(r.x - w, r.y - h, m_coverSize.x, m_coverSize.y);
                    redraw = true;
                }
                m_tableRect = r;
                // Directly above the table's frame: windows above the table
                // also cover the HUD.
                if (!HudX11::placeAbove(m_coverId, m_tableFrame)) {
                    // A failed placement means the remembered frame is no longer right, so it is
                    // looked up again and the placement tried once more.
                    m_tableFrame = HudX11::topLevelOf(static_cast<unsigned long>(m_tableWindow));
                    HudX11::placeAbove(m_coverId, m_tableFrame);
                }
                if (m_popup)
                    HudX11::placeAbove(HudX11::windowId(m_popup), m_coverId);
                if (m_toolTip)
                    HudX11::placeAbove(HudX11::windowId(m_toolTip), m_coverId);
                checkMouse();
            }
            // Items can ask for a repaint themselves; the search ends at the first, since one is
            // enough to redraw the cover.
            for (int i = 0; i < m_paintedItems.getSize() && !redraw; ++i)
                if (!m_paintedItems.access(i).isNull() && m_paintedItems.access(i)->needsRefresh())
                    redraw = true;
        } catch (const std::exception& e) {
            // Caught here so that trouble with one table does not keep guiUpdate from checking the
            // others.
            logMessage("::check (Error)", wxString::Format("Exception caught: %s (current: %d) %p", e.what(),
                                                           m_draggedItem, static_cast<void*>(this)));
        } catch (...) {
            logMessage("::check (Error)", wxString::Format("Exception caught: Unknown (current: %d) %p",
                                                           m_draggedItem, static_cast<void*>(this)));
        }
        // Waits for running handlers, which still use the cover; a later heartbeat tries again.
        if (m_stopRequested && m_handlersRunning == 0)
            return close();
        if (redraw) {
            // The shape is set along with the repaint because items may have moved, changed size
            // or been hidden.
            m_needsRedraw = false;
            HudX11::setShape(m_coverId, coverShape());
            m_cover->Refresh();
        }
    }
    return SmartPointer<WindowUpdaterServer>();
}

void WindowUpdaterServer::guiUpdate()
{
    // References dropped after the registry's lock is released: the last
    // one destroys its overlay, which leaves the registry.
    Array<SmartPointer<WindowUpdaterServer>> closed;
    {
        wxCriticalSectionLocker lock(registryLock());
        if (g_WindowUpdaterServers.getSize() > 0)
            s_compositing = HudX11::compositing() ? 1 : 0;
        HudX11::Batch batch;
        for (int i = 0; i < g_WindowUpdaterServers.getSize(); ++i) {
            // Keeping the reference in closed also keeps the registry steady: an overlay destroyed
            // inside the loop would remove its entry and shift those behind it.
            SmartPointer<WindowUpdaterServer> done = g_WindowUpdaterServers.access(i).server->check();
            if (!done.isNull())
                closed.append(done);
        }
    }
    // All covers move in one step.
    HudX11::flush();
}

void WindowUpdaterServer::tableChanged(unsigned long window)
{
    static bool pending = false;
    if (pending || !wxTheApp)
        return;
    {
        // Changes of windows that belong to no registered overlay are ignored.
        wxCriticalSectionLocker lock(registryLock());
        bool known = false;
        for (int i = 0; i < g_WindowUpdaterServers.getSize() && !known; ++i)
            known = static_cast<unsigned long>(g_WindowUpdaterServers.access(i).server->getTableHandle()) == window;
        if (!known)
            return;
    }
    // A drag reports many moves: one check takes them all.
    pending = true;
    wxTheApp->CallAfter([] {
        // Reset before the update, so a change reported while it runs queues another one.
        pending = false;
        guiUpdate();
    });
}

void WindowUpdaterServer::shutdown()
{
    // Declared outside the locked block, so the overlays are let go after the registry's lock is
    // free.
    Array<SmartPointer<WindowUpdaterServer>> closed;
    {
        wxCriticalSectionLocker lock(registryLock());
        for (int i = 0; i < g_WindowUpdaterServers.getSize(); ++i) {
            WindowUpdaterServer* server = g_WindowUpdaterServers.access(i).server;
            server->stop();
            // Unlike check, this does not wait for running handlers.
            closed.append(server->close());
        }
        // Emptied before the references go, so the destructors find no entry left to remove.
        g_WindowUpdaterServers = Array<window_updater_info>();
    }
}

// Counts overlays from construction to destruction, including those still without a cover and
// closed ones that something still refers to.
int WindowUpdaterServer::registeredCount()
{
    wxCriticalSectionLocker lock(registryLock());
    return g_WindowUpdaterServers.getSize();
}
