// The hand viewer of a table: its list and title, stepping through the
// hands, Auto Load, new hands, Mark for Review, the fading slider, its place
// beside the table, and its life with the table menu (opened and raised by
// "Show Hand History", fed through the menu icon, closed with the table).
#include "OverlayTestSupport.h"

#include "FreshSettings.h"
#include "GuiTestUtil.h"

#include "Foundation/Buffer.h"
#include "Foundation/FileUtil.h"
#include "Gui/Replay/CtrlHandFormatter.h"
#include "HudExe/TableItemServerMenu.h"
#include "HudExe/WindowDialogShowHand.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/slider.h>

#include <X11/keysym.h>

#include <dlfcn.h>

namespace {

// One hand of the table; no winner when player is empty.
wxString hand(const char* handNo, const char* player = "", const char* amount = "", const char* table = "Alpha",
              const char* limit = "$0.50/$1", const char* type = "Cash")
{
    const std::string head = std::string("<VL3Hand Site=\"PokerStars\" HandNo=\"") + handNo +
                             "\" Date=\"2026-12-01 10:00:00\"><HandInfo GameType=\"Holdem\" TableType=\"" + type +
                             "\" TableName=\"" + table + "\" Limit=\"" + limit + "\" TourneyNo=\"\" Seats=\"6\"/>";
    wxString xml = wxString::FromUTF8(head);
    if (*player)
        xml += wxString::Format("<Winner player=\"%s\" amount=\"%s\"/>", wxString::FromUTF8(player), amount);
    xml += "<HandHistory data=\"" + wxBase64Encode(Buffer(wxString("PokerStars Hand #") + handNo + "\nSeat 1: Bob")) +
           "\"/></VL3Hand>";
    return xml;
}

Array<wxString> threeHands()
{
    Array<wxString> hands;
    hands.append(hand("101", "Bob", "1000.00", "Alpha"));
    hands.append(hand("102", "Ann", "12.5", "Beta"));
    hands.append(hand("103"));
    return hands;
}

std::string entries(wxComboBox* list)
{
    std::string text;
    for (unsigned int i = 0; i < list->GetCount(); ++i)
        text += (i ? "|" : "") + list->GetString(i).utf8_string();
    return text;
}

class HandViewer : public vltest::OverlayFixture
{
protected:
    void SetUp() override
    {
        OverlayFixture::SetUp();
        wxTheApp->SetAppName("Vantrel");
        Options::Initialize();
        vltest::writeFile(Options::getDefaultConfigFile().utf8_string(), "");
        Options::setBoolean("HandFormatting", "DisplayHandHistory", true);
    }
    void TearDown() override
    {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* viewer = dynamic_cast<WindowDialogShowHand*>(w))
                viewer->Destroy();
        pump(30);
        OverlayFixture::TearDown();
    }

    void click(wxWindow* viewer, int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(viewer->FindWindow(id));
        viewer->GetEventHandler()->ProcessEvent(event);
    }
    void tickAuto(WindowDialogShowHand* viewer, bool ticked)
    {
        viewer->getAutoLoad()->SetValue(ticked);
        wxCommandEvent event(wxEVT_CHECKBOX, WindowDialogShowHand::ID_AUTO);
        event.SetInt(ticked);
        event.SetEventObject(viewer->getAutoLoad());
        viewer->GetEventHandler()->ProcessEvent(event);
    }
    void pick(WindowDialogShowHand* viewer, int entry)
    {
        viewer->getHistoryList()->SetSelection(entry);
        wxCommandEvent event(wxEVT_COMBOBOX, viewer->getHistoryList()->GetId());
        event.SetInt(entry);
        event.SetEventObject(viewer->getHistoryList());
        viewer->getHistoryList()->GetEventHandler()->ProcessEvent(event);
    }
    // The raw-text page of the hand on show names its number.
    static bool shows(WindowDialogShowHand* viewer, const char* handNo)
    {
        return viewer->getFormatter()->getPage().Contains(wxString("PokerStars Hand #") + handNo + "<");
    }
    static bool isOpen(WindowDialogShowHand* viewer)
    {
        for (wxWindow* w : wxTopLevelWindows)
            if (w == viewer)
                return !wxPendingDelete.Member(w);
        return false;
    }
    // The table's menu icon, once the overlay has its cover.
    static TableItemServerMenu* menuOf(SmartPointer<WindowUpdaterServer>& overlay)
    {
        return dynamic_cast<TableItemServerMenu*>(overlay->getItems().access(0).get());
    }
};

} // namespace

TEST(HandViewerEntries, WinnerAmountOrHandNumber)
{
    wxString twoWinners = hand("6", "Bob", "1.00");
    twoWinners.insert(twoWinners.Find("<HandHistory"), "<Winner player=\"Zoe\" amount=\"3.00\"/>");
    struct Case
    {
        const char* name;
        wxString xml;
        const char* entry;
    } cases[] = {
        {"whole amount loses its decimals", hand("1", "Bob", "1000.00"), "$1,000 Bob"},
        {"cents stay", hand("2", "Bob", "100.05"), "$100.05 Bob"},
        {"one decimal", hand("3", "Bob", "12.5"), "$12.50 Bob"},
        {"no winner", hand("4"), "[4]"},
        {"empty amount", hand("5", "Bob", ""), "[5]"},
        {"the last winner", twoWinners, "$3 Zoe"},
        {"tournament chips have no currency", hand("7", "Bob", "1500.00", "T", "$10+$1|100/200", "Tournament"),
         "1,500 Bob"},
        {"a limit without a sign", hand("8", "Bob", "2.00", "T", "0.50 NL"), "2 Bob"},
        {"names are read as text", hand("9", "Tom &amp; Jerry", "4.00", "T", "\xE2\x82\xAC" "1/2"),
         "\xE2\x82\xAC" "4 Tom & Jerry"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wxString::FromUTF8(c.entry), WindowDialogShowHand::entryText(c.xml));
    }
}

// Opening with three hands shows the newest, lists them newest first and
// takes its title from the oldest.
TEST_F(HandViewer, OpensOnTheNewestHand)
{
    WindowDialogShowHand* viewer = WindowDialogShowHand::display(nullptr, threeHands(), nullptr);
    EXPECT_EQ("Hands for Alpha", viewer->GetTitle());
    EXPECT_EQ("[103]|$12.50 Ann|$1,000 Bob", entries(viewer->getHistoryList()));
    EXPECT_EQ(0, viewer->getHistoryList()->GetSelection());
    EXPECT_TRUE(shows(viewer, "103")) << viewer->getFormatter()->getPage();
    EXPECT_TRUE(viewer->getAutoLoad()->GetValue());
    EXPECT_EQ(255, viewer->getSlider()->GetValue());
    EXPECT_EQ(75, viewer->getSlider()->GetMin());
}

// Each step: the selection and hand on show after it, and Auto Load.
// With the hand text option off the viewer shows the formatted hand, in
// the HUD's form: no title line.
TEST_F(HandViewer, ShowsTheFormattedHand)
{
    Options::setBoolean("HandFormatting", "DisplayHandHistory", false);
    WindowDialogShowHand* viewer = WindowDialogShowHand::display(nullptr, threeHands(), nullptr);
    pick(viewer, 2);
    EXPECT_EQ("<html><body>Bob wins $1,000.00<br></body></html>", viewer->getFormatter()->getPage());
}

TEST_F(HandViewer, StepsThroughTheHands)
{
    WindowDialogShowHand* viewer = WindowDialogShowHand::display(nullptr, threeHands(), nullptr);
    struct Step
    {
        const char* name;
        int button; // 0: tick Auto Load
        int selection;
        const char* shown;
        bool autoLoad;
    } steps[] = {
        {"next at the top changes nothing", WindowDialogShowHand::ID_NEXT, 0, "103", true},
        {"previous", WindowDialogShowHand::ID_PREV, 1, "102", false},
        {"previous to the oldest", WindowDialogShowHand::ID_PREV, 2, "101", false},
        {"previous at the bottom changes nothing", WindowDialogShowHand::ID_PREV, 2, "101", false},
        {"next", WindowDialogShowHand::ID_NEXT, 1, "102", false},
        {"ticking Auto Load jumps to the newest", 0, 0, "103", true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.button)
            click(viewer, s.button);
        else
            tickAuto(viewer, true);
        EXPECT_EQ(s.selection, viewer->getHistoryList()->GetSelection());
        EXPECT_TRUE(shows(viewer, s.shown)) << viewer->getFormatter()->getPage();
        EXPECT_EQ(s.autoLoad, viewer->getAutoLoad()->GetValue());
    }
}

// With Auto Load a new hand is shown at once; without it only the list
// grows and the selection stays on the hand on show.
TEST_F(HandViewer, NewHandsFollowAutoLoad)
{
    WindowDialogShowHand* viewer = WindowDialogShowHand::display(nullptr, threeHands(), nullptr);
    viewer->addHistory(hand("104", "Cy", "3.00"));
    EXPECT_EQ(0, viewer->getHistoryList()->GetSelection());
    EXPECT_TRUE(shows(viewer, "104"));

    pick(viewer, 2);
    EXPECT_TRUE(shows(viewer, "102"));
    EXPECT_FALSE(viewer->getAutoLoad()->GetValue());
    viewer->addHistory(hand("105"));
    EXPECT_EQ("[105]|$3 Cy|[103]|$12.50 Ann|$1,000 Bob", entries(viewer->getHistoryList()));
    EXPECT_EQ(3, viewer->getHistoryList()->GetSelection()) << "still names hand 102";
    EXPECT_TRUE(shows(viewer, "102"));
    click(viewer, WindowDialogShowHand::ID_NEXT);
    EXPECT_TRUE(shows(viewer, "103"));
}

// Mark for Review sends the shown hand's number for the table and is then
// disabled until another hand is shown.
TEST_F(HandViewer, MarkForReviewSendsTheHandOnce)
{
    const Window table = makeTable(wxRect(100, 100, 300, 200));
    SmartPointer<WindowUpdaterServer> overlay = makeOverlay(table, wxSize(300, 200), 0x20, 7);
    tick();
    WindowDialogShowHand* viewer = WindowDialogShowHand::display(nullptr, threeHands(), menuOf(overlay));
    sent();
    pick(viewer, 1);
    click(viewer, WindowDialogShowHand::ID_MARK);
    EXPECT_EQ("7\tWindowUpdater\tmarkHand\t102\r\n", sent());
    EXPECT_FALSE(viewer->getMarkButton()->IsEnabled());
    pick(viewer, 2);
    EXPECT_TRUE(viewer->getMarkButton()->IsEnabled());

    // Once the table's overlay has closed nothing is sent.
    overlay->stop();
    tick();
    click(viewer, WindowDialogShowHand::ID_MARK);
    EXPECT_EQ("", sent());
}

// The slider fades the window down to 75/255, never further.
TEST_F(HandViewer, SliderSetsTheWindowOpacity)
{
    WindowDialogShowHand* viewer = WindowDialogShowHand::display(nullptr, threeHands(), nullptr);
    pump(50);
    // The window's opacity as the toolkit holds it (GTK headers are not
    // part of the build: the function is looked up).
    auto opacity = [&]() -> double {
        using GetOpacity = double (*)(void*);
        auto get = reinterpret_cast<GetOpacity>(dlsym(RTLD_DEFAULT, "gtk_widget_get_opacity"));
        return get ? get(viewer->GetHandle()) : -1;
    };
    auto slide = [&](int value) {
        viewer->getSlider()->SetValue(value);
        wxScrollEvent event(wxEVT_SCROLL_THUMBTRACK, viewer->getSlider()->GetId(), value);
        event.SetEventObject(viewer->getSlider());
        viewer->getSlider()->GetEventHandler()->ProcessEvent(event);
        pump(30);
    };
    slide(0);
    EXPECT_EQ(75, viewer->getSlider()->GetValue());
    EXPECT_NEAR(75.0 / 255, opacity(), 0.01);
    slide(255);
    EXPECT_NEAR(1.0, opacity(), 0.01);
}

// Beside the table with its height: right when there is room, else left
// when that place fits in one coordinate, else the right place fitted.
TEST_F(HandViewer, SitsBesideTheTable)
{
    WindowDialogShowHand* viewer = WindowDialogShowHand::display(nullptr, threeHands(), nullptr);
    const int width = viewer->GetSize().x;
    const wxSize screen = wxGetDisplaySize();
    struct Case
    {
        const char* name;
        wxRect table;
        wxPoint expected;
    } cases[] = {
        {"room on the right", wxRect(100, 100, 400, 300), wxPoint(500, 100)},
        {"no room on the right", wxRect(screen.x - 400, 60, 400, 300), wxPoint(screen.x - 400 - width, 60)},
        {"room on neither side", wxRect(0, 40, screen.x, 300), wxPoint(screen.x - width, 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        viewer->setParentSize(c.table);
        pump(30);
        EXPECT_EQ(c.expected, viewer->GetPosition());
        EXPECT_EQ(wxSize(width, 300), viewer->GetSize());
    }
}

// "Show Hand History" opens one viewer per table beside it, raises it the
// second time, feeds it the table's new hands through the menu icon, lets
// the player close it, and closes it with the table.
TEST_F(HandViewer, LivesWithTheTableMenu)
{
    dbtest::LogCapture log;
    const Window table = makeTable(wxRect(60, 80, 420, 300));
    SmartPointer<WindowUpdaterServer> overlay = makeOverlay(table, wxSize(420, 300), 0x20, 5);
    tick();
    TableItemServerMenu* item = menuOf(overlay);
    ASSERT_NE(nullptr, item);
    TableMenu::execute(TableMenu::idHistory, overlay.get(), item, Array<wxString>(), nullptr, nullptr);
    EXPECT_FALSE(item->hasShowHandWindow());
    EXPECT_NE(std::string::npos, log.text().find("Unable to launch hand window due to no histories passed in"));

    overlay->hand("101", "", "", "Bob:$1", hand("101", "Bob", "1.00", "Alpha"));
    overlay->hand("102", "", "", "", hand("102"));
    Array<wxString> histories = item->handHistories();
    TableMenu::execute(TableMenu::idHistory, overlay.get(), item, Array<wxString>(), nullptr, &histories);
    WindowDialogShowHand* viewer = item->getShowHandWindow();
    ASSERT_NE(nullptr, viewer);
    pump(50);
    EXPECT_EQ(wxPoint(480, 80), viewer->GetPosition());
    EXPECT_EQ(300, viewer->GetSize().y);
    EXPECT_EQ("[102]|$1 Bob", entries(viewer->getHistoryList()));
    EXPECT_TRUE(guitest::windowShot(viewer, "hud-hand-viewer"));
    wxMkPath("screenshots");
    EXPECT_TRUE(screen(wxRect(40, 60, 440 + viewer->GetSize().x, 340))
                    .SaveFile("screenshots/hud-hand-viewer-beside-table.png", wxBITMAP_TYPE_PNG));

    XMoveWindow(m_x, table, 100, 120);
    XSync(m_x, False);
    TableMenu::execute(TableMenu::idHistory, overlay.get(), item, Array<wxString>(), nullptr, &histories);
    EXPECT_EQ(viewer, item->getShowHandWindow()) << "raised, not opened again";
    pump(30);
    EXPECT_EQ(wxPoint(520, 120), viewer->GetPosition());

    overlay->hand("103", "", "", "", hand("103"));
    tick();
    EXPECT_EQ("[103]|[102]|$1 Bob", entries(viewer->getHistoryList()));
    EXPECT_TRUE(shows(viewer, "103"));

    viewer->Close();
    EXPECT_FALSE(item->hasShowHandWindow());
    overlay->hand("104", "", "", "", hand("104"));
    tick();
    pump(30);
    EXPECT_FALSE(isOpen(viewer));

    histories = item->handHistories();
    TableMenu::execute(TableMenu::idHistory, overlay.get(), item, Array<wxString>(), nullptr, &histories);
    viewer = item->getShowHandWindow();
    ASSERT_NE(nullptr, viewer);
    EXPECT_EQ("[104]|[103]|[102]|$1 Bob", entries(viewer->getHistoryList())) << "a fresh viewer, the current list";

    XDestroyWindow(m_x, table);
    XSync(m_x, False);
    item = nullptr;
    tick();
    pump(30);
    EXPECT_FALSE(isOpen(viewer)) << "closed with its table";
}

// A menu icon released on another thread (the dispatcher dropping the last
// reference) closes its viewer on the GUI thread; a viewer the player closed
// first is left alone.
TEST_F(HandViewer, IconReleasedOffTheGuiThreadClosesItsViewer)
{
    for (bool playerClosedFirst : {false, true}) {
        SCOPED_TRACE(playerClosedFirst ? "closed by the player first" : "still open");
        auto* item = new TableItemServerMenu(nullptr, Array<wxString>(), 0, 0x20, false);
        WindowDialogShowHand* viewer = WindowDialogShowHand::display(nullptr, threeHands(), item);
        item->setShowHandWindow(viewer);
        if (playerClosedFirst)
            viewer->Close();
        std::thread([item] { delete item; }).join();
        tick();
        pump(30);
        EXPECT_FALSE(isOpen(viewer));
    }
}

// A real click on the menu icon and its fourth entry, "Show Hand History",
// chosen with the keyboard: the viewer opens from inside the open menu.
TEST_F(HandViewer, OpensFromTheRealMenu)
{
    const Window table = makeTable(wxRect(100, 100, 400, 300));
    SmartPointer<WindowUpdaterServer> overlay = makeOverlay(table, wxSize(400, 300), 0x20, 4);
    tick();
    overlay->hand("101", "", "", "", hand("101", "Bob", "1.00"));
    TableItemServerMenu* item = menuOf(overlay);
    ASSERT_NE(nullptr, item);
    overlay->setMenuItemPos(wxPoint(0, 0));
    tick();
    const wxPoint icon = overlay->getMenuItemPos();
    const wxSize size = item->getSize();
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (KeySym key : {XK_Down, XK_Down, XK_Down, XK_Down, XK_Return}) {
            XTestFakeKeyEvent(m_x, XKeysymToKeycode(m_x, key), True, 0);
            XTestFakeKeyEvent(m_x, XKeysymToKeycode(m_x, key), False, 0);
        }
        XSync(m_x, False);
    });
    timer.StartOnce(400);
    OverlayFixture::click(100 + icon.x + size.x / 2, 100 + icon.y + size.y / 2);
    ASSERT_TRUE(guitest::pumpUntil([&] { return item->hasShowHandWindow(); }, 3000));
    WindowDialogShowHand* viewer = item->getShowHandWindow();
    pump(50);
    EXPECT_EQ(wxPoint(500, 100), viewer->GetPosition());
    EXPECT_EQ("$1 Bob", entries(viewer->getHistoryList()));
}
