// Table overlays over real X windows: the cover's place, size and stacking
// as the table moves, resizes, hides and closes; item scaling; drags and
// clicks with real pointer events; windows that never existed.
#include "OverlayTestSupport.h"

#include "HudExe/HudX11.h"
#include "HudExe/TableItemServer.h"
#include "HudExe/TableItemServerMenu.h"

#include <wx/filename.h>

#include <X11/keysym.h>

namespace {

using vltest::OverlayFixture;

class Overlays : public OverlayFixture
{
};

// A group holding one notes icon (clickable) at a layout position.
SmartPointer<TableItemServerGroup> notesGroup(int id, const wxPoint& position, int notesId = 40)
{
    TableItemList cells;
    cells.append(SmartPointer<TableItemServer>(new TableItemServerNoteEditor(notesId)));
    SmartPointer<TableItemServerGroup> group(new TableItemServerGroup(id, "Seat", 2, 2, false, 0x302820, cells));
    group->setPosition(position, false);
    group->calculate();
    return group;
}

} // namespace

TEST_F(Overlays, CoverSurroundsAndFollowsTheTable)
{
    dbtest::LogCapture log;
    const Window table = makeTable(wxRect(200, 150, 400, 300));
    SmartPointer<WindowUpdaterServer> overlay = makeOverlay(table, wxSize(400, 300));
    tick();
    WindowCover* cover = overlay->getCoverHandle();
    ASSERT_NE(nullptr, cover) << "the first heartbeat makes the cover";
    const Window coverId = cover->xid();
    ASSERT_NE(0u, coverId);
    EXPECT_EQ(wxRect(180, 130, 440, 340), geometry(coverId).rect) << "20 pixels of overlap on every side";
    EXPECT_TRUE(geometry(coverId).viewable);
    EXPECT_EQ(coverId, above(table)) << "directly above its table";
    EXPECT_NE(std::string::npos, log.text().find("Cover object created for table 'Table 1'. (20)")) << log.text();

    // Another window raised over the table also covers the HUD; the next
    // heartbeat puts the cover back directly above its table.
    const Window other = makeTable(wxRect(700, 100, 100, 100), 0x000080, "Other");
    XRaiseWindow(m_x, table);
    XSync(m_x, False);
    tick();
    EXPECT_EQ(coverId, above(table));

    XMoveWindow(m_x, table, 320, 210);
    XSync(m_x, False);
    tick();
    tick();
    EXPECT_EQ(wxRect(300, 190, 440, 340), geometry(coverId).rect) << "moved within two heartbeats";

    XResizeWindow(m_x, table, 500, 360);
    XSync(m_x, False);
    tick();
    tick();
    EXPECT_EQ(wxRect(300, 190, 540, 400), geometry(coverId).rect) << "resized within two heartbeats";

    XUnmapWindow(m_x, table);
    XSync(m_x, False);
    tick();
    EXPECT_FALSE(geometry(coverId).viewable) << "hidden with its table";
    EXPECT_TRUE(overlay->coverHidden());
    XMapWindow(m_x, table);
    XSync(m_x, False);
    tick();
    EXPECT_TRUE(geometry(coverId).viewable) << "back with its table";
    EXPECT_EQ(coverId, above(table));

    XDestroyWindow(m_x, table);
    XDestroyWindow(m_x, other);
    XSync(m_x, False);
    tick();
    EXPECT_EQ(nullptr, overlay->getCoverHandle()) << "closed when its table is gone";
    EXPECT_EQ(0, overlay->getItems().getSize());
    EXPECT_NE(std::string::npos, log.text().find("Closing ...")) << log.text();
    pump(50);
    EXPECT_FALSE(geometry(coverId).viewable) << "the cover window is gone";
}

// A window id that never existed, one that dies before the cover is made,
// and a table partly off the screen: logged, closed or followed, no crash.
TEST_F(Overlays, TablesThatAreGoneOrOffTheScreen)
{
    dbtest::LogCapture log;
    SmartPointer<WindowUpdaterServer> never = makeOverlay(0x7ffffff0, wxSize(400, 300));
    const Window dying = makeTable(wxRect(10, 10, 100, 100));
    SmartPointer<WindowUpdaterServer> dies = makeOverlay(dying, wxSize(100, 100), 0, 4);
    XDestroyWindow(m_x, dying);
    const Window offScreen = makeTable(wxRect(1450, -40, 300, 200));
    SmartPointer<WindowUpdaterServer> partly = makeOverlay(offScreen, wxSize(300, 200), 0, 5);
    XSync(m_x, False);
    tick();
    tick();
    EXPECT_EQ(nullptr, never->getCoverHandle());
    EXPECT_EQ(nullptr, dies->getCoverHandle());
    EXPECT_TRUE(never->stopRequested());
    ASSERT_NE(nullptr, partly->getCoverHandle());
    EXPECT_EQ(wxRect(1430, -60, 340, 240), geometry(partly->getCoverHandle()->xid()).rect);
    EXPECT_NE(std::string::npos, log.text().find("Closing ...")) << log.text();
}

// Item positions follow the table's size by flag word B: 0x18 both ratios,
// 0x08 the width's for both, 0 none; a narrower client area counts.
TEST_F(Overlays, ItemPositionsScaleWithTheTable)
{
    struct Case
    {
        int flags;
        wxSize table;
        wxRect client;
        wxPoint expected;
    } cases[] = {
        {0x18, {600, 400}, {0, 0, 300, 200}, {20, 60}},
        {0x08, {600, 300}, {0, 0, 300, 200}, {20, 60}},
        {0x10, {600, 300}, {0, 0, 300, 200}, {15, 45}},
        {0x00, {600, 400}, {0, 0, 300, 200}, {10, 30}},
        {0x18, {310, 200}, {0, 0, 290, 200}, {10, 30}},
        {0x18, {300, 200}, {40, 40, 300, 200}, {10, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString::Format("flags %#x, table %dx%d", c.flags, c.table.x, c.table.y).ToStdString());
        const Window table = makeTable(wxRect(wxPoint(100, 100), c.table));
        SmartPointer<WindowUpdaterServer> overlay(new WindowUpdaterServer(
            3, static_cast<long>(table), "T", "P", Array<wxString>(), wxRect(0, 0, 300, 200), c.client, 0, c.flags));
        overlay->set(overlay);
        tick();
        ASSERT_NE(nullptr, overlay->getCoverHandle());
        wxPoint point(10, 30);
        overlay->scalePosition(point, false);
        EXPECT_EQ(c.expected, point);
        overlay->scalePosition(point, true);
        EXPECT_EQ(wxPoint(10, 30), point) << "and back";
        overlay->stop();
        tick();
        XDestroyWindow(m_x, table);
        XSync(m_x, False);
    }
}

// Real pointer events: a click on an item's notes icon and drags of an item
// and of the menu icon give the messages; a click beside the items reaches
// the table window.
TEST_F(Overlays, PointerEventsOnTheCover)
{
    const Window table = makeTable(wxRect(200, 150, 400, 300));
    SmartPointer<WindowUpdaterServer> overlay = makeOverlay(table, wxSize(400, 300));
    tick();
    ASSERT_NE(nullptr, overlay->getCoverHandle());
    SmartPointer<TableItemServerGroup> group = notesGroup(12, wxPoint(50, 60));
    overlay->addTableItem(SmartPointer<TableItemServer>(group), 0);
    overlay->showTableItem(SmartPointer<TableItemServer>(group));
    overlay->setMenuItemPos(wxPoint(180, 4));
    tick();
    tick();
    sent();
    const wxSize g = group->getSize();
    ASSERT_GT(g.x, 0);

    // A click on the icon.
    click(200 + 50 + g.x / 2, 150 + 60 + g.y / 2);
    std::string all;
    EXPECT_TRUE(waitForSent(all, "40\tTableItem\tnotes\r\n")) << all;

    // A right-button drag of the group by (30, 25).
    all.clear();
    moveTo(200 + 52, 150 + 62);
    button(3, true);
    moveTo(200 + 70, 150 + 75);
    moveTo(200 + 82, 150 + 87);
    button(3, false);
    EXPECT_TRUE(waitForSent(all, "12\tTableItem\tsetPosition\t80,85\r\n")) << all;
    EXPECT_EQ(wxPoint(80, 85), group->getPosition());
    EXPECT_FALSE(overlay->isDragging());

    // Control with the left button drags too; the menu icon's drag tells
    // where the menu is now (its own position message has no id).
    all.clear();
    const wxPoint menu = overlay->getMenuItemPos();
    moveTo(200 + menu.x + 2, 150 + menu.y + 2);
    XTestFakeKeyEvent(m_x, XKeysymToKeycode(m_x, XK_Control_L), True, 0);
    button(1, true);
    moveTo(200 + menu.x + 12, 150 + menu.y + 42);
    button(1, false);
    XTestFakeKeyEvent(m_x, XKeysymToKeycode(m_x, XK_Control_L), False, 0);
    XSync(m_x, False);
    const std::string expected = wxString::Format("3\tWindowUpdater\tsetMenuItemPos\t%d,%d\r\n", menu.x + 10,
                                                  menu.y + 40).ToStdString();
    EXPECT_TRUE(waitForSent(all, expected)) << all;
    EXPECT_EQ(std::string::npos, all.find("TableItem\t")) << all;

    // Beside the items the click reaches the table.
    XEvent event;
    while (XCheckWindowEvent(m_x, table, ButtonPressMask, &event)) {
    }
    click(200 + 300, 150 + 250);
    pump(50);
    XSync(m_x, False);
    ASSERT_TRUE(XCheckWindowEvent(m_x, table, ButtonPressMask, &event)) << "the table got the click";
    EXPECT_EQ(300, event.xbutton.x);
    EXPECT_EQ(250, event.xbutton.y);
}
