#include "HudExe/WindowUpdaterServer.h"

#include "Foundation/Log.h"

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
    static wxCriticalSection* lock = new wxCriticalSection;
    return *lock;
}
Array<window_updater_info> g_WindowUpdaterServers;
int g_WindowUpdaterServersLastID = 0;

const char* const s_source = "WindowUpdaterServer";

} // namespace

WindowUpdaterServer::WindowUpdaterServer(int ipcId, long tableWindow, const wxString& tableText,
                                         const wxString& profile, const Array<wxString>& profiles,
                                         const wxRect& windowRect, const wxRect& clientRect, int flagsA, int flagsB)
    : m_ipcId(ipcId), m_tableWindow(tableWindow), m_tableText(tableText), m_profile(profile),
      m_profiles(profiles.copy()), m_windowRect(windowRect), m_clientRect(clientRect), m_flagsA(flagsA),
      m_flagsB(flagsB)
{
    wxCriticalSectionLocker lock(registryLock());
    window_updater_info info;
    info.id = m_registryId = ++g_WindowUpdaterServersLastID;
    info.server = this;
    g_WindowUpdaterServers.append(info);
}

WindowUpdaterServer::~WindowUpdaterServer()
{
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
    m_self = self;
}

void WindowUpdaterServer::stop()
{
    logMessage(s_source, wxString::Format("Stopping Hud for object %p", static_cast<void*>(this)));
    int expected = 0;
    m_stopRequested.compare_exchange_strong(expected, 1);
}

void WindowUpdaterServer::refresh()
{
    wxCriticalSectionLocker lock(m_lock);
    m_needsRedraw = true;
}

void WindowUpdaterServer::setProfile(const wxString& name)
{
    logMessage("WindowupdaterServer", "Setting profile: " + name);
    wxCriticalSectionLocker lock(m_lock);
    m_profile = name;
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
    item->setTranslucency(translucency);
    wxCriticalSectionLocker lock(m_lock);
    m_items.append(item);
    const wxString type = item->getClassName();
    if (type == "TableItemGroup" || type == "TableItemMenu" || type == "TableItemCards") {
        m_paintedItems.append(item);
        m_needsRedraw = true;
    }
}

namespace {

// The item itself when the overlay holds it, else the first group holding it.
TableItemServer* shownTarget(const TableItemList& items, const SmartPointer<TableItemServer>& item)
{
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
    if (TableItemServer* target = shownTarget(m_items, item))
        target->show(shown);
}

void WindowUpdaterServer::removeTableItem(SmartPointer<TableItemServer> item)
{
    if (item.isNull())
        return;
    wxCriticalSectionLocker lock(m_lock);
    for (int i = 0; i < m_items.getSize(); ++i)
        if (m_items.access(i).get() == item.get()) {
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
    // The table menu that shows the hands comes with the cover window; until
    // then the hands wait.
    logMessage(s_source, "Queued: " + handNo);
    m_queuedHands.append(hand_info{handNo, board, heroCards, winners, xml});
}

TableItemList WindowUpdaterServer::getItems()
{
    wxCriticalSectionLocker lock(m_lock);
    return m_items.copy();
}

Array<WindowUpdaterServer::hand_info> WindowUpdaterServer::getQueuedHands()
{
    wxCriticalSectionLocker lock(m_lock);
    return m_queuedHands.copy();
}

SmartPointer<WindowUpdaterServer> WindowUpdaterServer::close()
{
    wxCriticalSectionLocker lock(m_lock);
    logMessage("WindowUpdateServer", wxString::Format("[%p] Closing ...", static_cast<void*>(this)));
    removeAllTableItems();
    m_items = TableItemList();
    m_paintedItems = TableItemList();
    m_needsRedraw = false;
    SmartPointer<WindowUpdaterServer> self = m_self;
    m_self = SmartPointer<WindowUpdaterServer>();
    return self;
}

void WindowUpdaterServer::guiUpdate()
{
    // References dropped after the registry's lock is released: the last
    // one destroys its overlay, which leaves the registry.
    Array<SmartPointer<WindowUpdaterServer>> closed;
    {
        wxCriticalSectionLocker lock(registryLock());
        for (int i = 0; i < g_WindowUpdaterServers.getSize(); ++i) {
            WindowUpdaterServer* server = g_WindowUpdaterServers.access(i).server;
            wxCriticalSectionLocker serverLock(server->m_lock);
            if (server->stopRequested() && !server->m_self.isNull())
                closed.append(server->close());
        }
    }
}

void WindowUpdaterServer::shutdown()
{
    Array<SmartPointer<WindowUpdaterServer>> closed;
    {
        wxCriticalSectionLocker lock(registryLock());
        for (int i = 0; i < g_WindowUpdaterServers.getSize(); ++i) {
            WindowUpdaterServer* server = g_WindowUpdaterServers.access(i).server;
            server->stop();
            closed.append(server->close());
        }
        g_WindowUpdaterServers = Array<window_updater_info>();
    }
}

int WindowUpdaterServer::registeredCount()
{
    wxCriticalSectionLocker lock(registryLock());
    return g_WindowUpdaterServers.getSize();
}
