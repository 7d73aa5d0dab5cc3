// Table overlays over real X windows: the cover's place, size and stacking
// as the table moves, resizes, hides and closes; item scaling; drags and
// clicks with real pointer events; windows that never existed.
#include "OverlayTestSupport.h"

#include <algorithm>
#include <functional>

#include "Foundation/FileUtil.h"
#include "HudExe/HudX11.h"
#include "HudExe/WindowPopup.h"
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
    SmartPointer<TableItemServerGroup> group(new TableItemServerGroup(id, "Seat", TableItemServerGroup::layoutGrid, 2, false, 0x302820, cells));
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

// With the heartbeat stopped, the server's reports alone keep the cover
// over its table: moved, resized, unmapped and mapped again, destroyed.
TEST_F(Overlays, CoverFollowsTheServersReportsAtOnce)
{
    const Window table = makeTable(wxRect(200, 150, 400, 300));
    SmartPointer<WindowUpdaterServer> overlay = makeOverlay(table, wxSize(400, 300));
    tick();
    ASSERT_NE(nullptr, overlay->getCoverHandle());
    const Window coverId = overlay->getCoverHandle()->xid();
    m_main->stopHeartbeat();
    struct Step
    {
        const char* name;
        std::function<void()> change;
        wxRect cover;
        bool viewable;
    } steps[] = {
        {"moved", [&] { XMoveWindow(m_x, table, 260, 170); }, wxRect(240, 150, 440, 340), true},
        {"resized", [&] { XResizeWindow(m_x, table, 480, 320); }, wxRect(240, 150, 520, 360), true},
        {"unmapped", [&] { XUnmapWindow(m_x, table); }, wxRect(240, 150, 520, 360), false},
        {"mapped", [&] { XMapWindow(m_x, table); }, wxRect(240, 150, 520, 360), true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.change();
        XSync(m_x, False);
        pump(150);
        EXPECT_EQ(s.cover, geometry(coverId).rect);
        EXPECT_EQ(s.viewable, geometry(coverId).viewable);
    }
    XDestroyWindow(m_x, table);
    XSync(m_x, False);
    pump(150);
    EXPECT_EQ(nullptr, overlay->getCoverHandle()) << "closed when its table is gone";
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

// A group placed so far right or down that it would reach past the table
// (the right-hand seats of a layout) is drawn inside the table, whole.
TEST_F(Overlays, GroupsPastTheTablesEdgeAreMovedIn)
{
    const wxRect tableRect(200, 150, 400, 300);
    const Window table = makeTable(tableRect);
    SmartPointer<WindowUpdaterServer> overlay = makeOverlay(table, tableRect.GetSize());
    tick();
    ASSERT_NE(nullptr, overlay->getCoverHandle());
    const wxPoint places[] = {{390, 100}, {100, 295}, {395, 298}, {20, 20}};
    int id = 20;
    for (const wxPoint& at : places) {
        SmartPointer<TableItemServer> group(notesGroup(id++, at));
        overlay->addTableItem(group, 0);
        overlay->showTableItem(group);
    }
    tick();
    const std::vector<wxRect> shape = overlay->coverShape();
    ASSERT_EQ(shape.size(), 4u);
    const wxPoint margin(WindowUpdaterServer::coverOverlapW(), WindowUpdaterServer::coverOverlapH());
    for (const wxRect& r : shape) {
        const wxRect onTable(r.GetPosition() - margin, r.GetSize());
        EXPECT_TRUE(wxRect(tableRect.GetSize()).Contains(onTable))
            << onTable.x << "," << onTable.y << " " << onTable.width << "x" << onTable.height;
    }
    // One inside the table stays where the layout put it.
    EXPECT_TRUE(std::any_of(shape.begin(), shape.end(),
                            [&](const wxRect& r) { return r.GetPosition() - margin == wxPoint(20, 20); }));
    overlay->stop();
    tick();
    XDestroyWindow(m_x, table);
    XSync(m_x, False);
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

namespace {

// A stat text whose click opens a pop-up of two pages.
SmartPointer<TableItemServerText> statWithPopup(const wxString& name, const wxString& tip)
{
    const char* font = "10,74,DejaVu Sans,90,90,false";
    SmartPointer<TableItemServerText> stat(new TableItemServerText(20, name, "22.4", 0xE0E0E0, 0x302820, false, font,
                                                                   wxPoint(0, 0), "", "%", 1, 0,
                                                                   Array<TableItemServerText::cond_fmt>()));
    stat->setText("22.4", "22.4");
    stat->setToolTip(tip);
    for (const char* page : {"Preflop", "Flop"}) {
        SmartPointer<TableItemServerText> line(new TableItemServerText(
            21, page, wxString(page) + " raise 12.5%", 0x202020, 0xF0F0F0, false, font, wxPoint(0, 0), "", "", -1, 0,
            Array<TableItemServerText::cond_fmt>()));
        line->setText(wxString(page) + " raise 12.5%", "");
        line->setToolTip(wxString(page) + " details");
        TableItemList cells;
        cells.append(SmartPointer<TableItemServer>(line));
        stat->addPopup(SmartPointer<TableItemServer>(
            new TableItemServerGroup(22, page, TableItemServerGroup::layoutNormal, 4, false, 0xF0F0F0, cells)));
    }
    return stat;
}

} // namespace

// Resting on an item shows its tool tip after the hover delay, moving closes
// it; a click opens the item's pop-up, a click in it that its item does not
// take closes it. Screenshots of the HUD over its table before and after a
// move, with the tool tip and with the pop-up.
TEST_F(Overlays, ToolTipsPopupsAndScreenshots)
{
    dbtest::LogCapture log;
    wxMkPath("screenshots");
    const wxRect tableRect(200, 150, 500, 350);
    const Window table = makeTable(tableRect);
    SmartPointer<WindowUpdaterServer> overlay = makeOverlay(table, tableRect.GetSize());
    tick();
    SmartPointer<TableItemServerText> stat = statWithPopup("VPIP", "VPIP: 22.4%\n\nover 1,254 hands");
    TableItemList cells;
    cells.append(SmartPointer<TableItemServer>(stat));
    cells.append(SmartPointer<TableItemServer>(new TableItemServerNoteEditor(40)));
    SmartPointer<TableItemServerGroup> group(new TableItemServerGroup(12, "Seat 1", TableItemServerGroup::layoutNormal, 3, false, 0x302820, cells));
    group->setPosition(wxPoint(60, 80), false);
    overlay->addTableItem(SmartPointer<TableItemServer>(group), 0);
    overlay->showTableItem(SmartPointer<TableItemServer>(group));
    overlay->setMenuItemPos(wxPoint(0, 0));
    tick();
    const wxRect shot(150, 100, 700, 500);
    const wxImage before = screen(shot);
    EXPECT_TRUE(before.SaveFile("screenshots/hud-over-table.png", wxBITMAP_TYPE_PNG));
    // The item is drawn on the table, the table shows beside it.
    const wxColour tableColour(0x20, 0x60, 0x30);
    const wxPoint itemAt = wxPoint(200 + 60 + 4, 150 + 80 + 4) - shot.GetPosition();
    EXPECT_EQ(wxColour(0x20, 0x28, 0x30),
              wxColour(before.GetRed(itemAt.x, itemAt.y), before.GetGreen(itemAt.x, itemAt.y),
                       before.GetBlue(itemAt.x, itemAt.y)))
        << "the group's background";
    EXPECT_EQ(tableColour, wxColour(before.GetRed(300, 300), before.GetGreen(300, 300), before.GetBlue(300, 300)));

    // Rest on the stat text: armed at one check, due 150 ms on, made at the
    // following heartbeat.
    moveTo(200 + 60 + 8, 150 + 80 + 6);
    for (int i = 0; i < 4 && !overlay->getTooltip(); ++i)
        tick(100);
    ASSERT_NE(nullptr, overlay->getTooltip()) << log.text();
    EXPECT_EQ("VPIP: 22.4%\n\nover 1,254 hands", overlay->getTooltip()->text());
    pump(50);
    EXPECT_TRUE(screen(shot).SaveFile("screenshots/hud-tool-tip.png", wxBITMAP_TYPE_PNG));
    moveTo(200 + 300, 150 + 300);
    tick();
    EXPECT_EQ(nullptr, overlay->getTooltip()) << "closed when the mouse moved";

    // A click opens the pop-up at the mouse.
    click(200 + 60 + 8, 150 + 80 + 6);
    tick();
    tick();
    ASSERT_NE(nullptr, overlay->getPopup()) << log.text();
    EXPECT_NE(std::string::npos, log.text().find("Popup found.  Open.")) << log.text();
    const wxRect popup = overlay->getPopup()->GetScreenRect();
    EXPECT_EQ(wxPoint(200 + 68, 150 + 86), popup.GetPosition());
    pump(50);
    EXPECT_TRUE(screen(shot).SaveFile("screenshots/hud-popup.png", wxBITMAP_TYPE_PNG));
    // A second click on the item while the pop-up is open opens nothing more.
    click(200 + 60 + 4, 150 + 80 + 2);
    tick();
    // Below the page, where neither a button nor the page takes the click.
    click(popup.GetRight() - 2, popup.GetBottom() - 1);
    pump(50);
    EXPECT_EQ(nullptr, overlay->getPopup());

    // After a move the HUD is drawn over the table's new place.
    XMoveWindow(m_x, table, 260, 210);
    XSync(m_x, False);
    tick();
    tick();
    const wxImage after = screen(shot);
    EXPECT_TRUE(after.SaveFile("screenshots/hud-over-table-moved.png", wxBITMAP_TYPE_PNG));
    const wxPoint movedItem = itemAt + wxPoint(60, 60);
    EXPECT_EQ(wxColour(0x20, 0x28, 0x30),
              wxColour(after.GetRed(movedItem.x, movedItem.y), after.GetGreen(movedItem.x, movedItem.y),
                       after.GetBlue(movedItem.x, movedItem.y)));
}

// Pop-ups and tool tips stay on a display (the test display is 1600 x 1000).
TEST_F(Overlays, WindowsAreKeptOnTheDisplay)
{
    struct Case
    {
        wxPoint point;
        wxSize size;
        wxPoint expected;
    } cases[] = {
        {{100, 100}, {200, 100}, {100, 100}},
        {{1500, 100}, {200, 100}, {1400, 100}},
        {{1500, 950}, {200, 100}, {1400, 900}},
        {{1600, 1000}, {200, 100}, {1400, 900}},
        {{-50, 100}, {200, 100}, {700, 450}},
        {{1700, 100}, {200, 100}, {700, 450}},
    };
    for (const Case& c : cases) {
        wxPoint p = c.point;
        prv_adjustPosition(p, c.size);
        EXPECT_EQ(c.expected, p) << c.point.x << "," << c.point.y;
    }
}
