// The status bar's parked dialogs and cache status, and the tray icon.
#include "GuiTestUtil.h"
#include "MainFixture.h"

#include "Gui/Shell/WindowBase.h"
#include "Gui/Shell/WindowMainStatusbar.h"
#include "Gui/Shell/WindowMainTaskbar.h"

#include <wx/button.h>
#include <wx/frame.h>

#include <string>
#include <vector>

namespace {

// Dialogs that are minimised park on the status bar as buttons, and these tests follow them from
// there back to the screen. Most layout checks use a bar on a plain frame, where the width can be
// set freely and the buttons' positions read back as text. The minimising, tray and whole-line
// checks need the real main window from build(). Events are mostly made by hand and sent straight
// to their handler, so no window manager or mouse is needed.
class ParkedDialog : public WindowDialog
{
public:
    ParkedDialog(wxWindow* parent, const wxString& title)
        : WindowDialog(parent, title, false, true, false, true, false, false)
    {
    }
};

// Stands for a dialog that is busy: its canClose() says no and supplies the box's text. Being a
// child of the main window is enough to hold up that window's close.
class RefusingDialog : public WindowDialog
{
public:
    explicit RefusingDialog(wxWindow* parent) : WindowDialog(parent, "Busy", false, false, false, true, false, false)
    {
    }
    bool canClose(wxString& message, wxString& caption) override
    {
        message = "An export is running.";
        caption = "Busy";
        return false;
    }
};

class StatusbarTest : public MainFixture
{
protected:
    // The base class goes first, as the bar relies on the services it puts in place. The frame is
    // not the main window, which is why housekeeping is later traced with the parent "other".
    void SetUp() override
    {
        MainFixture::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, "Bar");
        bar = new WindowMainStatusbar(frame, nullptr);
    }
    // Dialogs go before the frame that is their parent, and the base class comes last. Only
    // dialogs made through dialog() are known here; a test that makes its own must destroy it.
    void TearDown() override
    {
        for (ParkedDialog* d : dialogs)
            d->Destroy();
        frame->Destroy();
        MainFixture::TearDown();
    }
    // Remembers each dialog for TearDown(); it is not parked until the test attaches it.
    ParkedDialog* dialog(const wxString& title)
    {
        dialogs.push_back(new ParkedDialog(frame, title));
        return dialogs.back();
    }
    // "x:width" of each parked button, then "status@x".
    std::string layout() const
    {
        std::string out;
        for (wxButton* b : bar->getButtons())
            out += std::to_string(b->GetPosition().x) + ":" + std::to_string(b->GetSize().x) + " ";
        return out + "status@" + std::to_string(bar->getCacheStatusButton()->GetPosition().x);
    }
    // Sends the event that a real press would send, with the button as its source, and returns
    // once the handler has run.
    void click(wxButton* button)
    {
        wxCommandEvent e(wxEVT_BUTTON, button->GetId());
        e.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(e);
    }

    wxFrame* frame = nullptr;
    WindowMainStatusbar* bar = nullptr;
    std::vector<ParkedDialog*> dialogs;
};

} // namespace

TEST_F(StatusbarTest, ParkedDialogButtonsShareTheWidthUpToTheirLimit)
{
    struct Case
    {
        // Eight buttons on 1000 pixels get 1000 / 8 = 125 each. One button on 1200 stops at the
        // limit of 160, and with none the status starts at 0.
        int width, parked;
        const char* layout;
    } cases[] = {
        {1200, 1, "0:160 status@160"},
        {1000, 8, "0:125 125:125 250:125 375:125 500:125 625:125 750:125 875:125 status@1000"},
        {1000, 0, "status@0"},
    };
    for (const Case& c : cases) {
        bar->SetSize(c.width, 30);
        for (int i = 0; i < c.parked; ++i)
            bar->attachDialog(dialog(wxString::Format("Dialog %d", i)));
        EXPECT_EQ(layout(), c.layout) << c.width << " " << c.parked;
        // The list grows from case to case, so dialogs detached earlier are detached again. That
        // is harmless, since detaching one that is not parked changes nothing.
        for (ParkedDialog* d : dialogs)
            bar->detachDialog(d);
    }
    // The bar is never lower than a button with 4 pixels to spare. The button made for measuring
    // is gone again at the end of the statement.
    EXPECT_EQ(bar->GetMinSize().y, wxButton(frame, wxID_ANY, " ").GetSize().y + 4);
}

TEST_F(StatusbarTest, RestoringTheMiddleDialogClosesTheGapAndTheStatusFollowsTheButtons)
{
    // Narrow enough to stay below the limit of 160: three buttons take 300 / 3 = 100 each, and two
    // take 150 after the middle one leaves.
    bar->SetSize(300, 30);
    ParkedDialog* first = dialog("Stats");
    ParkedDialog* middle = dialog("Filters");
    ParkedDialog* last = dialog("Currency");
    for (ParkedDialog* d : {first, middle, last})
        bar->attachDialog(d);
    EXPECT_EQ(layout(), "0:100 100:100 200:100 status@300");
    EXPECT_EQ(bar->getButtons()[1]->GetLabel(), " Filters");

    // One press does three things: it shows the dialog, takes its button away and spreads the
    // other two over the freed space.
    click(bar->getButtons()[1]);
    EXPECT_TRUE(middle->IsShown());
    EXPECT_EQ(bar->getDialogs(), (std::vector<WindowDialog*>{first, last}));
    EXPECT_EQ(layout(), "0:150 150:150 status@300");

    // The status hides while empty and shows at its best size after the
    // last parked button.
    EXPECT_FALSE(bar->getCacheStatusButton()->IsShown());
    bar->setCacheStatus("Cache: 1,024 hands");
    EXPECT_TRUE(bar->getCacheStatusButton()->IsShown());
    EXPECT_EQ(bar->getCacheStatusButton()->GetSize().y, bar->getCacheStatusButton()->GetBestSize().y);
    EXPECT_GE(bar->getCacheStatusButton()->GetSize().x, guitest::buttonSizeFor(bar->getCacheStatusButton()).x);
    bar->setCacheStatus("");
    EXPECT_FALSE(bar->getCacheStatusButton()->IsShown());

    // A dialog that is not parked changes nothing.
    bar->detachDialog(middle);
    EXPECT_EQ(layout(), "0:150 150:150 status@300");

    services.trace.clear();
    // The status button is hidden while its text is empty, so it is given a text before it is
    // pressed.
    bar->setCacheStatus("Cache: 1 hand");
    click(bar->getCacheStatusButton());
    EXPECT_EQ(services.trace, "housekeep:other|") << "housekeeping opens under the bar's parent";
}

TEST_F(StatusbarTest, MinimisedDialogsOfTheMainWindowParkOnItsBar)
{
    WindowMain* main = build();
    main->Show(true);
    ParkedDialog* stats = new ParkedDialog(main, "Stats");
    stats->Show(true);
    // Handed to the dialog directly, so that the test does not depend on a window manager that can
    // minimise.
    wxIconizeEvent minimised(stats->GetId(), true);
    minimised.SetEventObject(stats);
    stats->GetEventHandler()->ProcessEvent(minimised);
    EXPECT_FALSE(stats->IsShown());
    ASSERT_EQ(main->getStatusbar()->getDialogs().size(), 1u);
    // A dialog destroyed while parked takes its button with it.
    stats->Destroy();
    // The dialog is really deleted here, and only then can the bar have let go of it.
    wxTheApp->Yield(true);
    EXPECT_TRUE(main->getStatusbar()->getDialogs().empty());
    EXPECT_TRUE(main->getStatusbar()->getButtons().empty());
}

TEST_F(StatusbarTest, MinimiseToTrayWithoutATrayMinimisesNormally)
{
    // The test means something only without a tray; with one, the window would be allowed to hide.
    ASSERT_FALSE(wxTaskBarIcon::IsAvailable()) << "the test display has no tray";
    ApplicationOptions::setMinimizeToTray(true);
    WindowMain* main = build();
    main->Show(true);
    wxIconizeEvent minimised(main->GetId(), true);
    minimised.SetEventObject(main);
    main->GetEventHandler()->ProcessEvent(minimised);
    EXPECT_TRUE(main->IsShown()) << "a hidden frame without an icon could not be brought back";
    EXPECT_EQ(main->getTaskbar(), nullptr);
}

TEST_F(StatusbarTest, TrayMenuRestoresAndExitAsksTheMainWindowToClose)
{
    WindowMain* main = build();
    RefusingDialog* busy = new RefusingDialog(main);
    main->Show(true);
    // The frame reaches the screen first, as it has long done when the tray
    // is used: a map still pending would mark it shown again after Exit hid it.
    guitest::pumpUntil([] { return false; }, 1000);
    WindowMainTaskbar tray(main);
    // The caller owns the menu that CreatePopupMenu() returns. In the program wxWidgets deletes it
    // after use; here the pointer does.
    std::unique_ptr<wxMenu> menu(tray.CreatePopupMenu());
    ASSERT_EQ(menu->GetMenuItemCount(), 2u);
    EXPECT_EQ(menu->FindItemByPosition(0)->GetItemLabel(), "&Restore Vantrel");
    EXPECT_EQ(menu->FindItemByPosition(0)->GetId(), 9599);
    EXPECT_EQ(menu->FindItemByPosition(1)->GetItemLabel(), "E&xit");
    EXPECT_EQ(menu->FindItemByPosition(1)->GetId(), 9600);

    // Exit hides the window first; a refused close leaves it hidden, and
    // Restore brings it back.
    wxCommandEvent exit(wxEVT_MENU, WindowMainTaskbar::ID_EXIT);
    tray.ProcessEvent(exit);
    // Gives the close request time to reach the main window and be refused by the busy dialog.
    wxTheApp->Yield(true);
    ASSERT_EQ(WindowMain::get(), main);
    EXPECT_FALSE(main->IsShown());
    EXPECT_EQ(boxes.captions(), "Busy|");
    wxCommandEvent restore(wxEVT_MENU, WindowMainTaskbar::ID_RESTORE);
    tray.ProcessEvent(restore);
    EXPECT_TRUE(main->IsShown());
    // Made without dialog(), so TearDown() does not know about it.
    busy->Destroy();
}

// The cache status of a database holding hands of all four kinds, on the
// frame at the smallest size a user may give it: the whole line reads, and
// so does a longer one after a shorter one.
TEST_F(StatusbarTest, TheCacheStatusOfEveryKindReadsWholeAtTheSmallestFrame)
{
    WindowMain* main = build();
    main->Show(true);
    ASSERT_TRUE(guitest::pumpUntil([&] { return main->IsShownOnScreen(); }));
    main->SetSize(0, 0, 1024, 700);
    // The condition is never true, so this is a plain wait of 300 ms in which the new size is laid
    // out.
    guitest::pumpUntil([] { return false; }, 300);
    WindowMainStatusbar* status = main->getStatusbar();
    for (const char* text : {"Cache Status: Holdem: 100%",
                             "Cache Status: empty. Database > Housekeeping > Update Cache fills it.",
                             "Cache Status: Holdem: 0%   Holdem Tourney: 0%   Omaha: 0%   Omaha Tourney: 0%",
                             "Cache Status: Holdem: 100%   Holdem Tourney: 100%   Omaha: 100%   Omaha Tourney: 100%"}) {
        // The texts are set one after another on the same bar, short ones before the longest, so a
        // button that kept its earlier width would cut the later text.
        status->setCacheStatus(text);
        guitest::pumpUntil([] { return false; }, 100);
        EXPECT_EQ(guitest::cutLabels(status), std::vector<wxString>{}) << text;
    }
}
