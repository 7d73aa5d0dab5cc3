// The base window classes: parents, styles, registration with the main
// window and the close protocol.
#include "TestSupport.h"

#include "GuiTestUtil.h"
#include "WindowManager.h"

#include "Gui/Shell/WindowBase.h"
#include "Gui/Shell/WindowMain.h"

#include <wx/button.h>
#include <wx/display.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include <algorithm>

namespace {

class RefusingDialog : public WindowDialog
{
public:
    RefusingDialog(wxWindow* parent, bool noParent)
        : WindowDialog(parent, "Refuser", true, true, false, true, noParent, false)
    {
    }
    bool canClose(wxString&, wxString&) override
    {
        ++asked;
        return allow;
    }
    int asked = 0;
    bool allow = false;
};

class Tab : public WindowBase
{
public:
    explicit Tab(wxWindow* parent) : WindowBase(parent, wxID_ANY, 0) {}
    void init() override {}
};

// A dialog with one button that counts its clicks.
class ClickedDialog : public WindowDialog
{
public:
    ClickedDialog(wxWindow* parent, const wxString& title, wxPoint at)
        : WindowDialog(parent, title, false, false, false, true, false, false)
    {
        button = new wxButton(this, wxID_ANY, "Count", wxPoint(10, 10), wxSize(120, 40));
        button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ++clicks; });
        SetSize(at.x, at.y, 260, 140);
    }
    wxButton* button;
    int clicks = 0;
};
class BelowDialog : public ClickedDialog
{
    using ClickedDialog::ClickedDialog;
};
class NestedDialog : public ClickedDialog
{
    using ClickedDialog::ClickedDialog;
};

// A frame with one button that counts its clicks, and whether it closed.
class ClickedFrame : public WindowFrame
{
public:
    ClickedFrame(wxPoint at, bool* closed) : WindowFrame("Beside", true), m_closed(closed)
    {
        button = new wxButton(this, wxID_ANY, "Count", wxPoint(10, 10), wxSize(120, 40));
        button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            ++clicks;
            if (onClick)
                onClick();
        });
        SetSize(at.x, at.y, 260, 140);
    }
    ~ClickedFrame() override
    {
        if (m_closed)
            *m_closed = true;
    }
    wxButton* button;
    int clicks = 0;
    std::function<void()> onClick;

private:
    bool* m_closed;
};

bool shownOnScreen(wxWindow* window)
{
    return guitest::pumpUntil([&] { return window->IsShownOnScreen(); }) &&
           guitest::pumpUntil([] { return false; }, 300);
}

template <typename T> bool contains(const std::vector<T*>& list, T* item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

} // namespace

TEST(WindowDialogStyle, SwitchesGiveTheirStyleBits)
{
    long base = wxCAPTION | wxFRAME_NO_TASKBAR;
    EXPECT_EQ(WindowDialog::styleFor(false, false, false, false, false, false), base);
    EXPECT_EQ(WindowDialog::styleFor(true, true, false, true, false, false),
              base | wxRESIZE_BORDER | wxMINIMIZE_BOX | wxSYSTEM_MENU | wxCLOSE_BOX);
    EXPECT_EQ(WindowDialog::styleFor(false, false, true, false, true, true),
              base | wxMAXIMIZE_BOX | wxDIALOG_NO_PARENT | wxSTAY_ON_TOP);
}

TEST(WindowDialog, ParentsAndRegistration)
{
    WindowMain* main = new WindowMain();
    EXPECT_EQ(WindowDialog::getTopLevelParent(nullptr), nullptr) << "the main window is hidden";
    main->Show();
    EXPECT_EQ(WindowDialog::getTopLevelParent(nullptr), main);

    wxPanel* inner = new wxPanel(main);
    RefusingDialog* owned = new RefusingDialog(inner, false);
    EXPECT_EQ(owned->GetParent(), main) << "the top-level window above the given parent";
    RefusingDialog* free = new RefusingDialog(inner, true);
    EXPECT_EQ(free->GetParent(), nullptr);
    EXPECT_TRUE(free->GetWindowStyleFlag() & wxDIALOG_NO_PARENT);
    EXPECT_TRUE(contains(main->getDialogs(), static_cast<WindowDialog*>(owned)));

    Tab* tab = new Tab(main);
    EXPECT_TRUE(contains(main->getWindows(), static_cast<WindowBase*>(tab)));
    delete tab;
    EXPECT_FALSE(contains(main->getWindows(), static_cast<WindowBase*>(tab)));

    delete owned;
    delete free;
    EXPECT_TRUE(main->getDialogs().empty());
    delete main;
}

TEST(WindowDialog, CloseProtocol)
{
    WindowMain* main = new WindowMain();
    main->Show();

    // Modeless: a refused close box keeps the dialog; OK closes it without
    // asking.
    RefusingDialog* modeless = new RefusingDialog(main, false);
    modeless->Show();
    EXPECT_FALSE(modeless->Close(false));
    EXPECT_EQ(modeless->asked, 1);
    EXPECT_TRUE(contains(main->getDialogs(), static_cast<WindowDialog*>(modeless)));
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    modeless->GetEventHandler()->ProcessEvent(ok);
    EXPECT_EQ(modeless->asked, 1) << "OK does not ask canClose";
    guitest::pumpUntil([&] { return main->getDialogs().empty(); });
    EXPECT_TRUE(main->getDialogs().empty());

    // Modal: the close box of an agreeing dialog ends it with Cancel.
    RefusingDialog* modal = new RefusingDialog(main, false);
    modal->allow = true;
    main->CallAfter([&] { modal->Close(false); });
    EXPECT_EQ(modal->ShowModal(), wxID_CANCEL);
    delete modal;
    delete main;
}

// Escape on a modal dialog, as the window receives the key first: a Cancel
// button is pressed, a dialog without one closes as its close box does
// (asking canClose), and a dialog that turned Escape off stays.
TEST(WindowDialog, EscapePressesCancelOrClosesTheDialog)
{
    struct Case
    {
        const char* what;
        bool cancelButton;
        bool escapeOff;
        int result; // -1: still open
        int asked;
    } cases[] = {{"a Cancel button", true, false, wxID_CANCEL, 0},
                 {"no button", false, false, wxID_CANCEL, 1},
                 {"Escape turned off", false, true, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RefusingDialog dialog(nullptr, false);
        dialog.allow = true;
        if (c.cancelButton)
            new wxButton(&dialog, wxID_CANCEL, "&Cancel");
        if (c.escapeOff)
            dialog.SetEscapeId(wxID_NONE);
        bool stillOpen = false;
        dialog.CallAfter([&] {
            wxKeyEvent escape(wxEVT_CHAR_HOOK);
            escape.m_keyCode = WXK_ESCAPE;
            escape.SetEventObject(&dialog);
            dialog.GetEventHandler()->ProcessEvent(escape);
            dialog.CallAfter([&] {
                stillOpen = dialog.IsModal();
                if (stillOpen)
                    dialog.EndModal(-1);
            });
        });
        EXPECT_EQ(dialog.ShowModal(), c.result);
        EXPECT_EQ(stillOpen, c.result == -1);
        EXPECT_EQ(dialog.asked, c.asked);
    }
}

TEST(WindowFrame, OwnedByTheMainWindow)
{
    WindowMain* main = new WindowMain();
    WindowFrame* frame = new WindowFrame("Replayer", true);
    EXPECT_EQ(frame->GetParent(), main);
    EXPECT_TRUE(frame->GetWindowStyleFlag() & wxRESIZE_BORDER);
    WindowFrame* fixed = new WindowFrame("Fixed", false);
    EXPECT_FALSE(fixed->GetWindowStyleFlag() & wxRESIZE_BORDER);
    delete main; // takes its frames with it
}

// A shown dialog that grows to its content stays on the screen: near the
// right and lower edges it moves back as far as it grows.
TEST(WindowDialog, GrowingWhileShownKeepsItOnTheScreen)
{
    auto* dialog = new ClickedDialog(nullptr, "Grows", wxPoint(0, 0));
    const wxRect area = wxDisplay(0u).GetClientArea();
    dialog->SetPosition(wxPoint(area.GetRight() - 300, area.GetBottom() - 200));
    dialog->Show();
    shownOnScreen(dialog);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxPanel(dialog, wxID_ANY, wxDefaultPosition, wxSize(900, 600)));
    dialog->SetSizer(sizer);
    dialog->growToBestSize();
    guitest::pumpUntil([] { return false; }, 200);
    const wxRect shown = dialog->GetScreenRect();
    EXPECT_GE(shown.width, 900);
    EXPECT_LE(shown.GetRight(), area.GetRight());
    EXPECT_LE(shown.GetBottom(), area.GetBottom());
    dialog->Destroy();
}

// On a desktop: windows opened while a modal dialog runs take clicks and
// close on the window manager's request, as the dialog does; a modal dialog
// opened from one of them holds every other window, the dialog below among
// them, until it ends; then the dialog below takes input again.
TEST(WindowsBesideAModalDialog, TakeInputWhileTheDialogRuns)
{
    vltest::WindowManager manager;
    VLTEST_REQUIRE_WINDOW_MANAGER(manager);
    WindowMain* main = new WindowMain();
    main->SetSize(0, 0, 300, 200);
    main->Show();
    shownOnScreen(main);

    bool closed = false, frameClicked = false, nestedRan = false, belowHeld = false, openerHeld = false;
    int belowAfter = 0;
    auto* below = new BelowDialog(main, "Below", wxPoint(20, 300));
    guitest::OnModal<BelowDialog> act([&](BelowDialog* dialog) {
        shownOnScreen(dialog);
        auto* frame = new ClickedFrame(wxPoint(400, 20), &closed);
        frame->Show();
        shownOnScreen(frame);
        guitest::clickOn(frame->button);
        frameClicked = frame->clicks == 1;
        vltest::WindowManager::requestClose(frame);
        guitest::pumpUntil([&] { return closed; }, 3000);

        // A modal dialog from a window beside the dialog: clicks on the
        // dialog below and on the window that opened it go nowhere.
        auto* opener = new ClickedFrame(wxPoint(400, 300), nullptr);
        opener->onClick = [&, opener] {
            NestedDialog nested(opener, "Nested", wxPoint(800, 300));
            guitest::OnModal<NestedDialog> inside([&](NestedDialog* n) {
                shownOnScreen(n);
                guitest::clickOn(n->button);
                nestedRan = n->clicks == 1;
                const int openerClicks = opener->clicks;
                guitest::clickOn(dialog->button);
                guitest::clickOn(opener->button);
                belowHeld = dialog->clicks == 0 && dialog->IsModal();
                openerHeld = opener->clicks == openerClicks;
                n->EndModal(wxID_CANCEL);
            });
            nested.ShowModal();
        };
        opener->Show();
        shownOnScreen(opener);
        guitest::clickOn(opener->button);
        guitest::pumpUntil([] { return false; }, 300);
        // The dialog below takes input again.
        guitest::clickOn(dialog->button);
        belowAfter = dialog->clicks;
        opener->Destroy();
        dialog->EndModal(wxID_OK);
    });
    EXPECT_EQ(below->ShowModal(), wxID_OK);
    ASSERT_TRUE(act.seen());
    EXPECT_TRUE(frameClicked) << "the window beside the modal dialog took no click";
    EXPECT_TRUE(closed) << "the window beside the modal dialog ignored the window manager's close request";
    EXPECT_TRUE(nestedRan) << "the modal dialog opened from a window beside it took no click";
    EXPECT_TRUE(belowHeld) << "the dialog below took a click while a dialog above it ran";
    EXPECT_TRUE(openerHeld) << "the window that opened a modal dialog took a click while the dialog ran";
    EXPECT_EQ(belowAfter, 1) << "the dialog took no click once the dialog above it ended";
    below->Destroy();
    delete main;
}

// A window with scroll bars opened while a modal dialog runs (the hand
// window's lists have them): once its scroll bars are made, the dialog and
// the window each still take clicks and keys; when the dialog ends with the
// window still open, the window and the main window take input.
TEST(WindowsBesideAModalDialog, AWindowWithScrollBarsLeavesTheDialogItsInput)
{
    vltest::WindowManager manager;
    VLTEST_REQUIRE_WINDOW_MANAGER(manager);
    WindowMain* main = new WindowMain();
    main->SetSize(0, 0, 300, 200);
    auto* mainButton = new wxButton(main, wxID_ANY, "Count", wxPoint(10, 10), wxSize(120, 40));
    int mainClicks = 0;
    mainButton->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++mainClicks; });
    main->Show();
    shownOnScreen(main);

    bool closed = false;
    ClickedFrame* frame = nullptr;
    int dialogClicks = -1, dialogKeys = -1, frameClicks = -1, frameKeys = -1;
    auto* dialog = new BelowDialog(main, "Below", wxPoint(20, 300));
    guitest::OnModal<BelowDialog> act([&](BelowDialog* d) {
        shownOnScreen(d);
        frame = new ClickedFrame(wxPoint(400, 20), &closed);
        frame->SetSize(400, 300);
        auto* list = new wxListBox(frame, wxID_ANY, wxPoint(10, 70), wxSize(200, 120));
        for (int i = 0; i < 100; ++i)
            list->Append(wxString::Format("Row %d", i));
        // Beside the list: a frame's only child would have filled it.
        frame->button->SetSize(220, 10, 120, 40);
        frame->Show();
        shownOnScreen(frame);
        wxUIActionSimulator keys;
        guitest::clickOn(d->button);
        dialogClicks = d->clicks;
        // The focused button takes the space bar as a click.
        keys.Char(' ');
        guitest::pumpUntil([&] { return d->clicks > dialogClicks; }, 1000);
        dialogKeys = d->clicks - dialogClicks;
        const int frameBefore = frame->clicks;
        guitest::clickOn(frame->button);
        frameClicks = frame->clicks - frameBefore;
        keys.Char(' ');
        guitest::pumpUntil([&] { return frame->clicks > frameBefore + frameClicks; }, 1000);
        frameKeys = frame->clicks - frameBefore - frameClicks;
        d->EndModal(wxID_OK);
    });
    EXPECT_EQ(dialog->ShowModal(), wxID_OK);
    ASSERT_TRUE(act.seen());
    EXPECT_EQ(dialogClicks, 1) << "the modal dialog took no click while the window beside it was open";
    EXPECT_EQ(dialogKeys, 1) << "the modal dialog took no key while the window beside it was open";
    EXPECT_EQ(frameClicks, 1) << "the window beside the modal dialog took no click";
    EXPECT_EQ(frameKeys, 1) << "the window beside the modal dialog took no key";
    dialog->Destroy();

    // The dialog is gone and the window is still open: nothing holds input.
    guitest::pumpUntil([] { return false; }, 200);
    guitest::clickOn(mainButton);
    EXPECT_EQ(mainClicks, 1) << "the main window took no click after the dialog ended";
    ASSERT_FALSE(closed);
    const int before = frame->clicks;
    guitest::clickOn(frame->button);
    EXPECT_EQ(frame->clicks, before + 1) << "the window took no click after the dialog ended";
    delete main;
}
