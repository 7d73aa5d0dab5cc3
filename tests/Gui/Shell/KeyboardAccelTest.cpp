// Keyboard shortcuts of the main window: registration, dispatch to notebook
// pages, buttons and check boxes, and the tab titles that show them.
#include "TestSupport.h"

#include "GuiTestUtil.h"

#include "Gui/Shell/WindowMain.h"
#include "Foundation/MessageBox.h"
#include "Foundation/Options.h"

#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <set>

namespace {

// Runs the main window with simulated keys. The window asks a replaceable function which keys are
// down, and that function looks in m_down, so a test sets the keys and then calls the handler
// directly, with no real keyboard input.
class KeyboardAccelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Options::Initialize();
        // Has to be on before a test registers anything, because SetKeyAcc records nothing while
        // it is off.
        Options::setBoolean("General", "KeyboardShortcuts", true);
        vlxSetMessageBoxUi(nullptr); // boxes are answered and logged
        // The function holds a pointer to this fixture and outlives the window, so TearDown must
        // replace it with an empty one after deleting the window.
        WindowMain::setKeyStateForTests([this](int key) { return m_down.count(key) > 0; });
        m_main = new WindowMain();
        m_main->Show();
    }
    void TearDown() override
    {
        delete m_main;
        WindowMain::setKeyStateForTests({});
    }
    // The command event does not say which key was hit; the handler has to work that out from the
    // keys that are down. The set replaces the former one and stays down after the call, until the
    // next press or a change to m_down. The yield lets events queued by the handler arrive.
    void press(std::set<int> keys)
    {
        m_down = std::move(keys);
        wxCommandEvent cmd(wxEVT_MENU, WindowMain::ID_KEYBOARD_ACCEL);
        m_main->KeyboardAccel(cmd);
        wxTheApp->Yield(true);
    }

    std::set<int> m_down;
    WindowMain* m_main = nullptr;
};

} // namespace

TEST_F(KeyboardAccelTest, MnemonicsOfButtonsAndCheckBoxesAreRegistered)
{
    wxPanel* panel = new wxPanel(m_main);
    wxButton* ok = new wxButton(panel, wxID_ANY, "&OK");
    new wxButton(panel, wxID_ANY, "A&B");  // mnemonic on the last character
    new wxButton(panel, wxID_ANY, "&& x"); // an escaped ampersand
    wxCheckBox* box = new wxCheckBox(panel, wxID_ANY, "&Hide");
    m_main->KeyboardAcceleratorRegister(m_main, panel);
    const std::vector<KBAccel>& acc = m_main->getKeyAccels();
    // Four controls give two records: neither the mnemonic on the last character nor the escaped
    // ampersand registers a shortcut.
    ASSERT_EQ(acc.size(), 2u);
    EXPECT_EQ(acc[0].m_keyCode, 'O');
    EXPECT_EQ(acc[0].m_id, ok->GetId());
    // Flag 1 stands for Alt and 2 for Ctrl, as the key presses in the tests below show.
    EXPECT_EQ(acc[0].m_flags, 1);
    EXPECT_EQ(acc[1].m_keyCode, 'H');
    EXPECT_EQ(acc[1].m_id, box->GetId());
    EXPECT_EQ(acc[1].m_eventType, wxEVT_CHECKBOX);

    // Registering again keeps one record per shortcut.
    m_main->KeyboardAcceleratorRegister(m_main, panel);
    EXPECT_EQ(m_main->getKeyAccels().size(), 2u);
}

TEST_F(KeyboardAccelTest, ShortcutsClickButtonsAndInvertCheckBoxes)
{
    wxPanel* panel = new wxPanel(m_main);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    wxButton* button = new wxButton(panel, wxID_ANY, "&Go");
    wxCheckBox* box = new wxCheckBox(panel, wxID_ANY, "&Hide");
    sizer->Add(button);
    sizer->Add(box);
    panel->SetSizer(sizer);
    m_main->Layout();
    m_main->KeyboardAcceleratorRegister(panel, panel);
    ASSERT_TRUE(guitest::pumpUntil([&] { return box->IsShownOnScreen(); }));

    int clicks = 0;
    std::vector<bool> seenValues;
    panel->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++clicks; }, button->GetId());
    // The value is read inside the handler, which proves that the box was inverted before its
    // event went out and not after it.
    panel->Bind(wxEVT_CHECKBOX, [&](wxCommandEvent&) { seenValues.push_back(box->GetValue()); }, box->GetId());

    press({WXK_ALT, 'G'});
    EXPECT_EQ(clicks, 1);
    press({WXK_CONTROL, 'G'}); // the record wants Alt
    EXPECT_EQ(clicks, 1);
    press({WXK_ALT, 'H'});
    ASSERT_TRUE(guitest::pumpUntil([&] { return !seenValues.empty(); }));
    EXPECT_TRUE(box->GetValue());
    EXPECT_EQ(seenValues, std::vector<bool>{true}) << "the click event reads the new value";

    button->Disable();
    press({WXK_ALT, 'G'});
    EXPECT_EQ(clicks, 1) << "a disabled button is not clicked";
}

TEST_F(KeyboardAccelTest, PageShortcutsSelectPagesAndDecorateTitles)
{
    wxAuiNotebook* book = new wxAuiNotebook(m_main);
    book->AddPage(new wxPanel(book), "Import");
    book->AddPage(new wxPanel(book), "Texas Holdem");
    // For a notebook the third argument is the index of the page to select, where a button or
    // check box has its window id.
    m_main->SetKeyAcc(book, wxEVT_AUINOTEBOOK_PAGE_CHANGING, 0, 2, 'I');
    m_main->SetKeyAcc(book, wxEVT_AUINOTEBOOK_PAGE_CHANGING, 1, 2, 'H');
    m_main->Layout();
    ASSERT_TRUE(guitest::pumpUntil([&] { return book->IsShownOnScreen(); }));

    // Page 0 is selected at the start, so going to page 1 first makes both presses change the
    // selection.
    press({WXK_CONTROL, 'H'});
    EXPECT_EQ(book->GetSelection(), 1);
    press({WXK_CONTROL, 'I'});
    EXPECT_EQ(book->GetSelection(), 0);

    wxKeyEvent key(wxEVT_CHAR_HOOK);
    m_down = {WXK_ALT}; // Alt decorates with the records' own "/Ctrl-"
    m_main->evtCharHook(key);
    EXPECT_EQ(book->GetPageText(0), "Import/Ctrl-I");
    EXPECT_EQ(book->GetPageText(1), "Texas Holdem/Ctrl-H");
    m_main->evtCharHook(key);
    EXPECT_EQ(book->GetPageText(0), "Import/Ctrl-I") << "decorated once";

    m_down.clear();
    wxTimer timer;
    wxTimerEvent tick(timer);
    // The timer handler is called directly instead of waiting for a tick. With no key down it
    // takes the decoration off again.
    m_main->tmrRefresh(tick);
    EXPECT_EQ(book->GetPageText(0), "Import");
    EXPECT_EQ(book->GetPageText(1), "Texas Holdem");
    EXPECT_FALSE(m_main->tabTitlesDecorated());

    // A destroyed notebook takes its shortcuts with it.
    book->Destroy();
    wxTheApp->Yield(true);
    EXPECT_TRUE(m_main->getKeyAccels().empty());
    // Nothing is checked after this press: it must simply not reach the destroyed notebook through
    // a leftover record.
    press({WXK_CONTROL, 'H'});
}

TEST_F(KeyboardAccelTest, AtMostOneHundredShortcutsAndNoneWhenSwitchedOff)
{
    wxPanel* panel = new wxPanel(m_main);
    // The ids run from 1000 to 1100, so no record repeats another and the 101st is turned away by
    // the limit, not as a duplicate.
    for (int i = 0; i < 101; ++i)
        m_main->SetKeyAcc(panel, wxEVT_BUTTON, 1000 + i, 1, 'A');
    EXPECT_EQ(m_main->getKeyAccels().size(), 100u);
    m_main->RemoveKeyAcc(panel);
    EXPECT_TRUE(m_main->getKeyAccels().empty());

    // The option is looked up at registration, so switching it off takes effect on a window that
    // already exists.
    Options::setBoolean("General", "KeyboardShortcuts", false);
    m_main->SetKeyAcc(panel, wxEVT_BUTTON, 7, 1, 'A');
    EXPECT_TRUE(m_main->getKeyAccels().empty());
}
