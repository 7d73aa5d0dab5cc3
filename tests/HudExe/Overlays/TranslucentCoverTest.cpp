// Items painted at their translucency: under a compositing manager the
// cover has an alpha channel and each item blends with the table behind it;
// on the bare display the cover is opaque and shaped to its items. Either
// way the table takes every click beside the items.
#include "OverlayTestSupport.h"

#include "Foundation/FileUtil.h"
#include "HudExe/HudX11.h"
#include "HudExe/TableItemServer.h"
#include "HudExe/WindowPopup.h"

#include <memory>

namespace {

using vltest::HudPeer;
using vltest::OverlayFixture;

class TranslucentCover : public OverlayFixture
{
protected:
    // The pixel's red, green and blue on the screen as the viewer sees it
    // (the compositing manager's picture when one runs).
    wxColour pixel(const wxPoint& at)
    {
        const wxImage one = screen(wxRect(at, wxSize(1, 1)));
        return wxColour(one.GetRed(0, 0), one.GetGreen(0, 0), one.GetBlue(0, 0));
    }
    bool pressReachedTable(Window table)
    {
        XEvent event;
        return HudPeer::waitFor(
            [&] {
                pump(10);
                return XCheckWindowEvent(m_x, table, ButtonPressMask, &event) == True;
            },
            1000);
    }
    // Whether a white item at the point is seen at the opacity over the
    // green table (3 s for the compositing manager to catch up).
    bool whiteSeenAt(const wxPoint& at, double alpha, std::string& why)
    {
        auto blend = [&](int table) { return static_cast<int>(alpha * 255 + (1 - alpha) * table + 0.5); };
        const wxColour wanted(blend(s_green.Red()), blend(s_green.Green()), blend(s_green.Blue()));
        wxColour seen;
        const bool ok = HudPeer::waitFor(
            [&] {
                pump(10);
                seen = pixel(at);
                return near(seen.Red(), wanted.Red()) && near(seen.Green(), wanted.Green()) &&
                       near(seen.Blue(), wanted.Blue());
            },
            3000);
        why = "seen " + seen.GetAsString(wxC2S_HTML_SYNTAX).ToStdString() + ", wanted " +
              wanted.GetAsString(wxC2S_HTML_SYNTAX).ToStdString();
        return ok;
    }
    static bool near(int a, int b) { return std::abs(a - b) <= 3; }
    static inline const wxColour s_green{0x20, 0x60, 0x30};
    static constexpr unsigned long s_greenPixel = 0x206030;

    void forgetPresses(Window table)
    {
        XEvent event;
        while (XCheckWindowEvent(m_x, table, ButtonPressMask, &event)) {
        }
    }
};

// A white group of one notes icon with a wide margin of its own colour.
SmartPointer<TableItemServerGroup> whiteGroup(int id, const wxPoint& position)
{
    TableItemList cells;
    cells.append(SmartPointer<TableItemServer>(new TableItemServerNoteEditor(40 + id)));
    SmartPointer<TableItemServerGroup> group(
        new TableItemServerGroup(id, "Seat", TableItemServerGroup::layoutGrid, 10, false, 0xFFFFFF, cells));
    group->setPosition(position, false);
    group->calculate();
    return group;
}

} // namespace

TEST_F(TranslucentCover, ItemsBlendWithTheTableOnlyUnderACompositor)
{
    // White items over a green table: under a compositing manager each
    // channel seen is alpha * 255 + (1 - alpha) * the table's.
    struct Case
    {
        int translucency;
        double alpha;
    } cases[] = {{0, 1.0}, {50, 0.5}, {80, 0.2}, {95, 0.2}};
    for (bool composited : {false, true}) {
        SCOPED_TRACE(composited ? "with xcompmgr" : "bare display");
        std::unique_ptr<vltest::Compositor> compositor;
        if (composited) {
            vltest::Compositor::start(m_x, compositor);
            if (!compositor)
                return;
        }
        const wxPoint origin(200, 150);
        const Window table = makeTable(wxRect(origin, wxSize(400, 300)), s_greenPixel);
        SmartPointer<WindowUpdaterServer> overlay = makeOverlay(table, wxSize(400, 300));
        tick();
        WindowCover* cover = overlay->getCoverHandle();
        ASSERT_NE(nullptr, cover);
        EXPECT_EQ(composited, cover->translucent());
        EXPECT_EQ(composited ? 32 : 24, HudX11::depth(cover->xid())) << "an alpha channel only when it can blend";

        for (size_t i = 0; i < std::size(cases); ++i) {
            SmartPointer<TableItemServerGroup> group = whiteGroup(10 + static_cast<int>(i), wxPoint(20 + 80 * i, 80));
            overlay->addTableItem(group, cases[i].translucency);
            overlay->showTableItem(group);
        }
        tick();
        tick();
        for (size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(cases[i].translucency);
            const wxPoint at = origin + wxPoint(20 + 80 * i + 3, 80 + 3);
            std::string why;
            EXPECT_TRUE(whiteSeenAt(at, composited ? cases[i].alpha : 1.0, why)) << why;
        }
        // Beside the items, within the cover's margin and over the table,
        // the table shows unchanged.
        EXPECT_EQ(s_green, pixel(origin + wxPoint(300, 250)));
        EXPECT_EQ(s_green, pixel(origin + wxPoint(5, 5)));
        if (composited) {
            wxMkPath("screenshots");
            EXPECT_TRUE(screen(wxRect(origin - wxPoint(20, 20), wxSize(440, 340)))
                            .SaveFile("screenshots/hud-translucent-items.png", wxBITMAP_TYPE_PNG));
        }

        // A click beside the items reaches the table; one on an item (even
        // the faintest) is the cover's.
        forgetPresses(table);
        click(origin.x + 300, origin.y + 250);
        EXPECT_TRUE(pressReachedTable(table)) << "click beside the items";
        forgetPresses(table);
        click(origin.x + 20 + 80 * 3 + 3, origin.y + 80 + 3);
        EXPECT_FALSE(pressReachedTable(table)) << "click on the faintest item";

        XDestroyWindow(m_x, table);
        XSync(m_x, False);
        tick();
        EXPECT_EQ(nullptr, overlay->getCoverHandle());
        m_overlays.clear();
    }
}

// A compositing manager that starts or stops while a cover exists: at the
// next heartbeat a cover of the right kind takes the old one's place, over
// its table, with the items and the click-through of the old.
TEST_F(TranslucentCover, CoverFollowsACompositorThatComesAndGoes)
{
    const wxPoint origin(200, 150);
    const Window table = makeTable(wxRect(origin, wxSize(400, 300)), s_greenPixel);
    SmartPointer<WindowUpdaterServer> overlay = makeOverlay(table, wxSize(400, 300));
    tick();
    ASSERT_NE(nullptr, overlay->getCoverHandle());
    SmartPointer<TableItemServerGroup> group = whiteGroup(10, wxPoint(40, 80));
    overlay->addTableItem(group, 50);
    overlay->showTableItem(group);
    const wxPoint onItem = origin + wxPoint(43, 83);

    std::unique_ptr<vltest::Compositor> compositor;
    for (bool composited : {false, true, false}) {
        SCOPED_TRACE(composited ? "compositing manager started" : "bare display");
        if (composited) {
            vltest::Compositor::start(m_x, compositor);
            if (!compositor)
                return;
        } else {
            compositor.reset();
        }
        const Window before = overlay->getCoverHandle()->xid();
        tick();
        tick();
        WindowCover* cover = overlay->getCoverHandle();
        ASSERT_NE(nullptr, cover);
        EXPECT_EQ(composited ? 32 : 24, HudX11::depth(cover->xid()));
        EXPECT_EQ(cover->xid(), above(table)) << "directly above its table";
        EXPECT_EQ(wxRect(180, 130, 440, 340), geometry(cover->xid()).rect);
        if (cover->xid() != before) {
            pump(50);
            EXPECT_EQ(0, HudX11::depth(before)) << "the old cover is gone";
        }
        std::string why;
        EXPECT_TRUE(whiteSeenAt(onItem, composited ? 0.5 : 1.0, why)) << why;
        EXPECT_EQ(s_green, pixel(origin + wxPoint(300, 250)));
        forgetPresses(table);
        click(origin.x + 300, origin.y + 250);
        EXPECT_TRUE(pressReachedTable(table)) << "click beside the items";
        forgetPresses(table);
        click(onItem.x, onItem.y);
        EXPECT_FALSE(pressReachedTable(table)) << "click on the item";
    }
}

// A statistic pop-up is painted at its page's opacity the same way.
TEST_F(TranslucentCover, PopupsBlendWithTheTableOnlyUnderACompositor)
{
    const wxPoint origin(200, 150);
    const Window table = makeTable(wxRect(origin, wxSize(400, 300)), s_greenPixel);
    SmartPointer<WindowUpdaterServer> overlay = makeOverlay(table, wxSize(400, 300));
    tick();
    ASSERT_NE(nullptr, overlay->getCoverHandle());
    std::unique_ptr<vltest::Compositor> compositor;
    for (bool composited : {false, true}) {
        SCOPED_TRACE(composited ? "with xcompmgr" : "bare display");
        if (composited) {
            vltest::Compositor::start(m_x, compositor);
            if (!compositor)
                return;
        }
        SmartPointer<TableItemServerGroup> page = whiteGroup(20, wxPoint(0, 0));
        page->setTranslucency(50);
        TableItemList pages;
        pages.append(SmartPointer<TableItemServer>(page));
        SmartPointer<TableItemServerPopup> item(new TableItemServerPopup());
        item->setPopups(pages);
        const wxPoint at = origin + wxPoint(100, 100);
        auto* popup = new WindowPopup(overlay, at, SmartPointer<TableItemServer>(item));
        ASSERT_EQ(popup, overlay->getPopup());
        std::string why;
        EXPECT_TRUE(whiteSeenAt(at + wxPoint(3, 3), composited ? 0.5 : 1.0, why)) << why;
        popup->close();
        pump(50);
    }
}
