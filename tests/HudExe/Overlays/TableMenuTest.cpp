// The table menu icon: the menu's entries for the table's profiles, flags
// and recent hands, what each choice sends, the hand labels, hands that
// wait for the icon, and the menu opened by a real click on the icon.
#include "OverlayTestSupport.h"

#include "Foundation/FileUtil.h"

#include "HudExe/TableItemServerMenu.h"

#include <wx/filename.h>
#include <wx/menu.h>

#include <X11/keysym.h>

namespace {

using vltest::OverlayFixture;

class TableMenus : public OverlayFixture
{
};

// The entries as text: labels, "-" for separators, sub-menus in brackets.
std::string describe(const wxMenu& menu)
{
    // Sub-menus are described by calling this again, so a whole menu tree becomes one line such as
    // "A|-|B[C|D]" that a case can compare at once.
    std::string text;
    for (const wxMenuItem* item : menu.GetMenuItems()) {
        // The bar goes in front of an entry once there is text, so none stands at the start or the
        // end.
        if (!text.empty())
            text += "|";
        // Separators are asked for first because they have no label worth printing.
        // GetItemLabelText drops mnemonic marks and accelerators, so the expected strings hold
        // plain words.
        if (item->IsSeparator())
            text += "-";
        else if (item->IsSubMenu())
            text += item->GetItemLabelText().ToStdString() + "[" + describe(*item->GetSubMenu()) + "]";
        else
            text += item->GetItemLabelText().ToStdString();
    }
    return text;
}

Array<wxString> listOf(std::initializer_list<const char*> texts)
{
    Array<wxString> list;
    for (const char* t : texts)
        list.append(t);
    return list;
}

// Names count from 1 while menu ids count from 0: the profile at index 2 is P3, which is why
// idProfile + 2 is expected to send P3.
Array<wxString> profiles(int n)
{
    Array<wxString> list;
    for (int i = 1; i <= n; ++i)
        list.append(wxString::Format("P%d", i));
    return list;
}

} // namespace

TEST_F(TableMenus, EntriesFollowProfilesFlagsAndHands)
{
    // Five labels, #2 to #6, oldest first as the icon keeps them; the menu is expected to list
    // them from #6 down.
    Array<wxString> sixLabels;
    for (int i = 2; i <= 6; ++i)
        sixLabels.append(wxString::Format("#%d [no flop] ", i));
    // Builds "P1|P2|...|P20", the inside of the sub-menu's brackets, with a bar before each name
    // but the first.
    std::string twenty;
    for (int i = 1; i <= 20; ++i)
        twenty += (i > 1 ? "|P" : "P") + std::to_string(i);
    struct Case
    {
        const char* name;
        Array<wxString> profiles;
        // Bit n of treatAs offers the choice with id idTreatAs10 + n. 0x09 has bits 0 and 3, so 10
        // max and 6 max appear, followed by the separator and the way back to normal.
        int treatAs;
        int menuFlags;
        Array<wxString> labels;
        std::string expected;
    } cases[] = {
        {"one profile", profiles(1), 0, 0, {}, "Configure Statistics|Save Layout|Reset"},
        {"twenty-five profiles list the first twenty", profiles(25), 0, 0, {},
         "Configure Statistics|Save Layout|Reset|-|Change Profile[" + twenty +
             "]|-|Make Active Profile Default for Table Type"},
        {"0x22: one separator for both hand entries", profiles(1), 0, 0x22, {},
         "Configure Statistics|Save Layout|Reset|-|Show Last Hand|Show Hand History"},
        {"0x20 alone has its own separator", profiles(1), 0, 0x20, {},
         "Configure Statistics|Save Layout|Reset|-|Show Hand History"},
        {"treat as 0x09", profiles(1), 0x09, 0, {},
         "Configure Statistics|Save Layout|Reset|-|Treat as[Treat as 10 max|Treat as 6 max|-|Treat as Normal]"},
        {"five hands, newest first", profiles(1), 0, 0x04, sixLabels.copy(),
         "Configure Statistics|Save Layout|Reset|-|Mark Hand for Review[#6 [no flop] |#5 [no flop] |#4 [no flop] "
         "|#3 [no flop] |#2 [no flop] ]"},
        {"0x04 without hands", profiles(1), 0, 0x04, {}, "Configure Statistics|Save Layout|Reset"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the structure is looked at here, so the menu gets no overlay and an empty last
        // list; no entry is chosen.
        TableMenu menu(nullptr, nullptr, c.profiles, c.treatAs, c.menuFlags, c.labels, Array<wxString>());
        EXPECT_EQ(c.expected, describe(menu));
    }
}

TEST_F(TableMenus, ChoicesSendTheirMessages)
{
    dbtest::LogCapture log;
    const Window table = makeTable(wxRect(100, 100, 300, 200));
    // The last argument, 7, comes back as the first field of each message, which ties a message to
    // its overlay.
    SmartPointer<WindowUpdaterServer> overlay = makeOverlay(table, wxSize(300, 200), 0, 7);
    Array<wxString> labels = listOf({"#2 [no flop] ", "#3 [Ah Kd 2c] (Bob won $1)"});
    const Array<wxString> names = profiles(25);
    // An empty text means that the choice must send nothing. That covers idMark + 2, one past the
    // two labels, and 6800, which belongs to no entry. A mark sends the number read from the label
    // at that index: idMark + 1 finds "#3 [Ah ..." and sends 3, not the index.
    struct Case
    {
        int id;
        const char* sent;
    } cases[] = {
        {TableMenu::idConfig, "7\tWindowUpdater\tconfig\r\n"},
        {TableMenu::idSave, "7\tWindowUpdater\tsave\r\n"},
        {TableMenu::idSaveApply, ""},
        {TableMenu::idReset, "7\tWindowUpdater\treset\r\n"},
        {TableMenu::idReview, "7\tWindowUpdater\treview\r\n"},
        {TableMenu::idProfile + 2, "7\tWindowUpdater\tchangeProfile\tP3\r\n"},
        {TableMenu::idProfile + 19, "7\tWindowUpdater\tchangeProfile\tP20\r\n"},
        {TableMenu::idProfileDefault, "7\tWindowUpdater\tprofActDflt\r\n"},
        {TableMenu::idTreatAs10, "7\tWindowUpdater\ttreatAs\t10\r\n"},
        {TableMenu::idTreatAs10 + 3, "7\tWindowUpdater\ttreatAs\t6\r\n"},
        {TableMenu::idTreatAs10 + 7, "7\tWindowUpdater\ttreatAs\t2\r\n"},
        {TableMenu::idTreatAsNormal, "7\tWindowUpdater\ttreatAs\t0\r\n"},
        {TableMenu::idMark, "7\tWindowUpdater\tmarkHand\t2\r\n"},
        {TableMenu::idMark + 1, "7\tWindowUpdater\tmarkHand\t3\r\n"},
        {TableMenu::idMark + 2, ""},
        {6800, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        TableMenu::execute(c.id, overlay.get(), nullptr, names, &labels, nullptr);
        // The whole of what was sent is compared, so a second message or one left over from the
        // case before fails the check too.
        EXPECT_EQ(c.sent, sent());
    }
    // Without a list of histories there is no hand window to open; the choice must end in a log
    // line, not in a use of the null pointer.
    TableMenu::execute(TableMenu::idHistory, overlay.get(), nullptr, names, &labels, nullptr);
    EXPECT_NE(std::string::npos,
              log.text().find("[TableMenu] Unable to launch hand window due to no histories passed in"));
}

TEST(TableMenuLabels, HandLabels)
{
    // Winners are separated by semicolons, each as name:amount with optional cards after a second
    // colon. Quotes protect a semicolon within a name, so "A;B" stays one winner, and "lonely",
    // which has no amount, is left out. Without winners the label ends in a space.
    struct Case
    {
        const char *number, *board, *cards, *winners, *label;
    } cases[] = {
        {"12", "", "", "", "#12 [no flop] "},
        {"13", "Ah Kd 2c", "Qs Qh", "\"Bob\":$1.50:Qs Qh", "#13 [Qs Qh] [Ah Kd 2c] (Bob [Qs Qh] won $1.50)"},
        {"14", "Ah Kd 2c 3d 4s", "", "\"A;B\":$2;Zoe:$2;lonely", "#14 [Ah Kd 2c 3d 4s] (A;B won $2, Zoe won $2)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wxString::FromUTF8(c.label), TableItemServerMenu::handLabel(c.number, c.board, c.cards, c.winners));
}

// Hands sent before the cover are queued and reach the icon, oldest first,
// with the first hand after it; labels roll over at five.
TEST_F(TableMenus, HandsReachTheIconInOrder)
{
    dbtest::LogCapture log;
    const Window table = makeTable(wxRect(100, 100, 300, 200));
    SmartPointer<WindowUpdaterServer> overlay = makeOverlay(table, wxSize(300, 200));
    // Three hands arrive before the first heartbeat; the second has no history, so it adds a label
    // but nothing to the histories.
    overlay->hand("1", "", "", "", "<h1/>");
    overlay->hand("2", "", "", "", "");
    overlay->hand("3", "", "", "", "<h3/>");
    tick();
    ASSERT_EQ(1, overlay->getItems().getSize());
    auto* menu = dynamic_cast<TableItemServerMenu*>(overlay->getItems().access(0).get());
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ(0, menu->handHistories().getSize()) << "still queued";
    for (int i = 4; i <= 8; ++i)
        overlay->hand(wxString::Format("%d", i), "", "", "", wxString::Format("<h%d/>", i));
    // Hands 1 and 3 from the queue and 4 to 8 sent directly make seven histories. Eight labels
    // were added but five are kept, so #1 to #3 have dropped out.
    const Array<wxString> histories = menu->handHistories();
    ASSERT_EQ(7, histories.getSize());
    EXPECT_EQ("<h1/>", histories.access(0));
    EXPECT_EQ("<h3/>", histories.access(1));
    const Array<wxString> labels = menu->handLabels();
    ASSERT_EQ(5, labels.getSize());
    EXPECT_EQ("#4 [no flop] ", labels.access(0));
    EXPECT_EQ("#8 [no flop] ", labels.access(4));
    EXPECT_NE(std::string::npos, log.text().find("Queued: 1")) << log.text();
    EXPECT_NE(std::string::npos, log.text().find("UNQueueing: 4")) << log.text();
    EXPECT_EQ(0, overlay->getQueuedHands().getSize());
}

// A real click on the icon opens the menu from the cover; the menu is
// photographed and a choice made with the keyboard. The toolkit runs
// heartbeats while the menu is open: one that finds the overlay stopped
// waits until the click is over before it closes it.
TEST_F(TableMenus, ClickOnTheIconOpensTheMenu)
{
    const Window table = makeTable(wxRect(300, 200, 500, 350));
    SmartPointer<WindowUpdaterServer> overlay = makeOverlay(table, wxSize(500, 350), 0, 9, profiles(3), 0x09);
    tick();
    overlay->setMenuItemPos(wxPoint(0, 0));
    tick();
    const wxPoint icon = overlay->getMenuItemPos();
    const wxSize size = overlay->getItems().access(0)->getSize();
    ASSERT_GT(size.x, 0);
    // Empties what was sent while the overlay was set up, so that the wait below sees the click's
    // messages.
    sent();
    bool shot = false;
    bool coverDuringMenu = false;
    wxTimer timer;
    // The open menu runs its own event loop and the code after the click has to wait for it. The
    // timer fires inside that loop, so the heartbeat, the picture and the keys all happen while
    // the menu is up.
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        overlay->stop();
        wxTimerEvent heartbeat(timer);
        m_main->tmrRefresh(heartbeat);
        // Read directly after the heartbeat that found the overlay stopped: the cover must still
        // be there, because the menu was opened from it.
        coverDuringMenu = overlay->getCoverHandle() != nullptr;
        wxMkPath("screenshots");
        shot = screen(wxRect(280, 180, 560, 420)).SaveFile("screenshots/hud-table-menu.png", wxBITMAP_TYPE_PNG);
        // The first entry, "Configure Statistics".
        for (KeySym key : {XK_Down, XK_Return}) {
            // Each key is pressed and then released. Down moves to the first entry and Return
            // chooses it, which closes the menu and lets the click finish.
            XTestFakeKeyEvent(m_x, XKeysymToKeycode(m_x, key), True, 0);
            XTestFakeKeyEvent(m_x, XKeysymToKeycode(m_x, key), False, 0);
        }
        XSync(m_x, False);
    });
    // Started before the click, since nothing after it may run until the menu closes; 400 ms leave
    // the menu time to appear.
    timer.StartOnce(400);
    // The table's corner plus the icon's position in it plus half the icon's size gives the icon's
    // centre on the screen.
    click(300 + icon.x + size.x / 2, 200 + icon.y + size.y / 2);
    std::string all;
    EXPECT_TRUE(waitForSent(all, "9\tWindowUpdater\tconfig\r\n")) << all;
    EXPECT_TRUE(shot);
    EXPECT_TRUE(coverDuringMenu);
    tick();
    EXPECT_EQ(nullptr, overlay->getCoverHandle()) << "closed at the first heartbeat after the click";
}
