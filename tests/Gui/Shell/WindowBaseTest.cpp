// The base window classes: parents, styles, registration with the main
// window and the close protocol.
#include "TestSupport.h"

#include "GuiTestUtil.h"

#include "Gui/Shell/WindowBase.h"
#include "Gui/Shell/WindowMain.h"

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
