// The notes dialog on real hands: one dialog per target, titles and
// look-ups, saving, changing and deleting with the change-of-row question,
// what the opener and the HUD are told, the HUD mode's Enter and size, and
// a session that ends during a save. Screenshots of both modes.
#include "NotesFixture.h"

#include "Foundation/Log.h"
#include "Foundation/Options.h"
#include "Gui/Notes/WindowDialogNotes.h"
#include "Hud/HudServices.h"
#include "Hud/Layouts/HudOptions.h"
#include "Hud/TableItem.h"
#include "Foundation/GuiTaskQueue.h"
#include "Notes/Notes.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Controls/ReportCtrlWindows.h"

#include "WindowManager.h"

#include <wx/frame.h>
#include <wx/hyperlink.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include <dlfcn.h>
#include <wx/textctrl.h>

namespace {

using namespace notestest;
using guitest::pumpUntil;

class NotesDialog : public NotesWindows
{
protected:
    // The grid's notes as "text|text|" (the new-note row as "<new>") and
    // the box's text after them.
    static std::string shown(WindowDialogNotes* d)
    {
        ReportCtrl* grid = d->getList()->getReport();
        std::string out;
        for (int r = 0; r < grid->getRowCount(); ++r) {
            const bool last = r == grid->getRowCount() - 1;
            out += last ? std::string("<new>") : grid->getDataIndex(r, 2).utf8_string();
            if (r == grid->getActiveRow())
                out += "*";
            out += "|";
        }
        return out + " box:" + d->getText()->GetValue().utf8_string() + (d->getText()->IsModified() ? " (edited)" : "");
    }
    static void type(WindowDialogNotes* d, const wxString& text)
    {
        d->getText()->SetValue(text);
        d->getText()->MarkDirty();
    }
    static void select(WindowDialogNotes* d, int row) { d->getList()->getReport()->setActiveRow(row, true, false, false); }
    // The row of a note's text.
    static int rowOf(WindowDialogNotes* d, const wxString& text)
    {
        ReportCtrl* grid = d->getList()->getReport();
        for (int r = 0; r < grid->getRowCount() - 1; ++r)
            if (grid->getDataIndex(r, 2) == text)
                return r;
        return -1;
    }
    std::string stored() { return scalar("SELECT string_agg(notes, '|' ORDER BY notes) FROM notes"); }
    // Adds notes to the player behind the dialog's back, a minute apart.
    void seed(const Player& p, std::initializer_list<const char*> texts)
    {
        wxDateTime when(1, wxDateTime::Mar, 2024, 9, 0, 0);
        wxString error;
        wxString name;
        for (const char* text : texts) {
            when += wxTimeSpan::Minutes(1);
            ASSERT_TRUE(Notes::inst()->addPlayerNote(connection(), p.site, p.name, when, text, error)) << error;
        }
    }
    static SmartPointer<Connection> connection()
    {
        wxString error;
        return ConnectionManager::inst()->getConnection(vltest::ImportedStarsHands::name(), error, true);
    }
    static void close(WindowDialogNotes* d)
    {
        d->Close();
        pumpUntil([&] { return WindowDialogNotes::getWindows().getSize() == 0; }, 2000);
    }
};

TEST_F(NotesDialog, OneDialogPerTargetAndAnotherTargetGetsItsOwn)
{
    const Player p = player();
    const std::string hand = scalar("SELECT hand_no FROM holdem_hand_summary ORDER BY id_hand LIMIT 1");
    const int site = std::stoi(scalar("SELECT id_site FROM holdem_hand_summary ORDER BY id_hand LIMIT 1"));
    WindowDialogNotes* first = WindowDialogNotes::openPlayer(false, "", nullptr, p.site, p.name, nullptr, false, false);
    ASSERT_NE(nullptr, first);
    WindowDialogNotes* handNotes =
        WindowDialogNotes::openHand(false, "", nullptr, site, wxString::FromUTF8(hand), "Holdem", "HH", nullptr, false, false);
    ASSERT_NE(nullptr, handNotes);
    struct Case
    {
        const char* what;
        std::function<WindowDialogNotes*()> open;
        bool opens;
    } cases[] = {
        {"the same player", [&] { return WindowDialogNotes::openPlayer(false, "", nullptr, p.site, p.name, nullptr, true, false); }, false},
        {"the hand as type H",
         [&] { return WindowDialogNotes::openHand(false, "", nullptr, site, wxString::FromUTF8(hand), "Holdem", "H", nullptr, false, false); },
         false},
        {"the same name on another site",
         [&] { return WindowDialogNotes::openPlayer(false, "", nullptr, p.site + 1, p.name, nullptr, false, false); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int bells = m_bells;
        const int open = WindowDialogNotes::getWindows().getSize();
        WindowDialogNotes* d = c.open();
        EXPECT_EQ(c.opens, d != nullptr);
        EXPECT_EQ(c.opens ? 0 : 1, m_bells - bells);
        EXPECT_EQ(open + (c.opens ? 1 : 0), WindowDialogNotes::getWindows().getSize());
    }
    EXPECT_EQ("Notes for Player " + p.name, first->GetTitle());
    EXPECT_EQ("Notes for Holdem Hand #" + wxString::FromUTF8(hand), handNotes->GetTitle());
}

TEST_F(NotesDialog, TitlesComeFromTheTypeOrFromTheTargetsRow)
{
    const Player p = player();
    const std::string handId = scalar("SELECT min(id_hand) FROM tourney_omaha_hand_summary");
    const std::string handNo = scalar("SELECT hand_no FROM tourney_omaha_hand_summary WHERE id_hand=" + handId);
    struct Case
    {
        const char* type;
        int id;
        const char* title;
        const char* box; // the start of the load error shown, "" for none
        const char* gridTitle;
    } cases[] = {
        {"P", p.id, "", "", "Player Notes"},
        {"TOH", std::stoi(handId), "", "", "Omaha Tournament Hand Notes"},
        {"HS", 1, "Notes for Holdem Session", "", "Holdem Session Notes"},
        {"TOS", 1, "Notes for Omaha Tournament", "", "Omaha Tournament Notes"},
        {"H", 5, "Notes for Unknown", "An error occurred while loading notes:\n\nUnknown note type &#39;H&#39;", "Hand Notes"},
        {"P", 987654, "Notes for Unknown", "An error occurred while loading notes:\n\nUnable to locate player information",
         "Player Notes"},
        {"ZZ", 1, "Notes for Unknown", "", "Unknown Notes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.id));
        m_boxes.boxes.clear();
        WindowDialogNotes* d = WindowDialogNotes::open(false, "", nullptr, c.id, "", c.type, nullptr, false, false);
        ASSERT_NE(nullptr, d);
        wxString title = c.title;
        if (title.empty())
            title = std::string(c.type) == "P" ? "Notes for Player " + p.name
                                               : "Notes for Omaha Tournament Hand #" + wxString::FromUTF8(handNo);
        EXPECT_EQ(title, d->GetTitle());
        EXPECT_EQ(c.gridTitle, d->getList()->getTitle());
        if (*c.box) {
            ASSERT_EQ(1u, m_boxes.boxes.size());
            EXPECT_EQ("Error Loading Notes", m_boxes.boxes[0].caption);
            EXPECT_TRUE(m_boxes.boxes[0].message.StartsWith(c.box)) << m_boxes.boxes[0].message;
        } else {
            EXPECT_EQ(0u, m_boxes.boxes.size());
        }
        // A player found by id is named by site and name from then on.
        if (std::string(c.type) == "P" && c.id == p.id) {
            EXPECT_EQ(p.site, d->getId());
            EXPECT_EQ(p.name, d->getIdText());
        }
        // Every dialog starts on its new-note row.
        EXPECT_EQ(d->getList()->getReport()->getRowCount() - 1, d->getList()->getReport()->getActiveRow());
        d->Destroy();
        pumpUntil([] { return WindowDialogNotes::getWindows().getSize() == 0; }, 2000);
    }
}

TEST_F(NotesDialog, SaveAddsAndChangesAndOnlyTheFirstNoteIsNewsToTheOpener)
{
    const Player p = player();
    WindowDialogNotes* d = WindowDialogNotes::openPlayer(false, "", nullptr, p.site, p.name, nullptr, false, false);
    ASSERT_NE(nullptr, d);
    // An empty box on the new-note row: nothing, not even a reload (a note
    // stored behind the dialog's back stays unseen).
    seed(p, {"behind"});
    click(d, WindowDialogNotes::ID_SAVE);
    EXPECT_EQ("<new>*| box:", shown(d));
    m_db->exec("DELETE FROM notes;");

    type(d, "It's a \"first\" <b>note</b>\nwith two lines");
    click(d, WindowDialogNotes::ID_SAVE);
    EXPECT_EQ("It's a \"first\" <b>note</b>\nwith two lines|<new>*| box:", shown(d));
    EXPECT_EQ("It's a \"first\" <b>note</b>\nwith two lines", stored());
    EXPECT_TRUE(d->isChanged());
    EXPECT_EQ("t", scalar("SELECT flg_note FROM player WHERE id_player=" + std::to_string(p.id)));
    close(d);

    // A second note and a change are no news to the opener.
    d = WindowDialogNotes::openPlayer(false, "", nullptr, p.site, p.name, nullptr, false, false);
    ASSERT_NE(nullptr, d);
    type(d, "second");
    click(d, WindowDialogNotes::ID_SAVE);
    EXPECT_FALSE(d->isChanged());
    select(d, rowOf(d, "second"));
    EXPECT_NE(std::string::npos, shown(d).find(" box:second")) << shown(d);
    // An empty box on a note stores the empty text; nothing is deleted.
    type(d, "");
    click(d, WindowDialogNotes::ID_SAVE);
    EXPECT_EQ("|It's a \"first\" <b>note</b>\nwith two lines", stored());
    EXPECT_FALSE(d->isChanged());
    EXPECT_EQ(0u, m_boxes.boxes.size()) << m_boxes.captions();
}

TEST_F(NotesDialog, TheChangeOfRowQuestion)
{
    const Player p = player();
    seed(p, {"one", "two"});
    struct Case
    {
        int answer;
        const char* stored;
        const char* shown;
    } cases[] = {
        // Yes: the edits go to the note they were made on, then the chosen
        // row is shown.
        {wxYES, "one edited|two", "two*|one edited|<new>| box:two"},
        // No: dropped.
        {wxNO, "one|two", "two*|one|<new>| box:two"},
        // Cancel: the edited row stays selected with the edits.
        {wxCANCEL, "one|two", "two|one*|<new>| box:one edited (edited)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        WindowDialogNotes* d = WindowDialogNotes::openPlayer(false, "", nullptr, p.site, p.name, nullptr, false, false);
        ASSERT_NE(nullptr, d);
        select(d, rowOf(d, "one"));
        type(d, "one edited");
        m_boxes.boxes.clear();
        m_boxes.answers.push_back(c.answer);
        select(d, rowOf(d, "two"));
        EXPECT_EQ("Save Changes|", m_boxes.captions());
        EXPECT_EQ("Do you want to save changes to the current note?", m_boxes.boxes.at(0).message);
        EXPECT_EQ(c.stored, stored());
        EXPECT_EQ(c.shown, shown(d));
        close(d);
        m_db->exec("UPDATE notes SET notes='one' WHERE notes='one edited';");
    }
}

// A first note typed into the empty box and Add: the note is stored without
// a question, and the box is ready for the next one.
TEST_F(NotesDialog, AddAfterAFirstNoteTypedIntoTheEmptyBoxStoresItUnasked)
{
    const Player p = player();
    WindowDialogNotes* d = WindowDialogNotes::openPlayer(false, "", nullptr, p.site, p.name, nullptr, false, false);
    ASSERT_NE(nullptr, d);
    type(d, "first");
    click(d, WindowDialogNotes::ID_ADD);
    EXPECT_EQ("", m_boxes.captions());
    EXPECT_EQ("first", stored());
    EXPECT_EQ("first|<new>*| box:", shown(d));
    close(d);
}

TEST_F(NotesDialog, AddWithEditsAsksOnceAndDeleteAsksBeforeRemoving)
{
    const Player p = player();
    seed(p, {"one"});
    WindowDialogNotes* d = WindowDialogNotes::openPlayer(false, "", nullptr, p.site, p.name, nullptr, false, false);
    ASSERT_NE(nullptr, d);
    select(d, rowOf(d, "one"));
    type(d, "one edited");
    // Add, No: the note is unchanged, the new-note row chosen, one question.
    m_boxes.answers.push_back(wxNO);
    click(d, WindowDialogNotes::ID_ADD);
    EXPECT_EQ("Save Changes|", m_boxes.captions());
    EXPECT_EQ("Save changes to the current note?", m_boxes.boxes.at(0).message);
    EXPECT_EQ("one|<new>*| box:", shown(d));
    EXPECT_EQ("one", stored());

    // Delete with an empty box does nothing, also on a note.
    m_boxes.boxes.clear();
    select(d, rowOf(d, "one"));
    d->getText()->ChangeValue("");
    click(d, WindowDialogNotes::ID_DELETE);
    EXPECT_EQ("", m_boxes.captions());
    // Delete on the new-note row only empties the box, after the question.
    select(d, 1);
    type(d, "draft");
    m_boxes.answers.push_back(wxYES);
    click(d, WindowDialogNotes::ID_DELETE);
    EXPECT_EQ("Confirm Delete|", m_boxes.captions());
    EXPECT_EQ("one|<new>*| box:", shown(d));
    EXPECT_EQ("one", stored());
    // The only note: No keeps it, Yes removes it and clears the flag, and
    // that is news to the opener.
    select(d, rowOf(d, "one"));
    m_boxes.answers.push_back(wxNO);
    click(d, WindowDialogNotes::ID_DELETE);
    EXPECT_EQ("one", stored());
    EXPECT_FALSE(d->isChanged());
    m_boxes.answers.push_back(wxYES);
    click(d, WindowDialogNotes::ID_DELETE);
    EXPECT_EQ("", stored());
    EXPECT_EQ("<new>*| box:", shown(d));
    EXPECT_TRUE(d->isChanged());
    EXPECT_EQ("f", scalar("SELECT flg_note FROM player WHERE id_player=" + std::to_string(p.id)));
}

TEST_F(NotesDialog, EditsLeftInTheBoxOfADeletedNoteBecomeANewNoteOnYes)
{
    const Player p = player();
    seed(p, {"one", "two"});
    WindowDialogNotes* d = WindowDialogNotes::openPlayer(false, "", nullptr, p.site, p.name, nullptr, false, false);
    ASSERT_NE(nullptr, d);
    select(d, rowOf(d, "one"));
    type(d, "kept words");
    // Delete names the row's note, not the box's text; the reload asks
    // about the edits, and Yes adds them.
    m_boxes.answers = {wxYES, wxYES};
    click(d, WindowDialogNotes::ID_DELETE);
    EXPECT_EQ("Confirm Delete|Save Changes|", m_boxes.captions());
    EXPECT_EQ("kept words|two", stored());
    EXPECT_EQ("<new>*", shown(d).substr(shown(d).find("<new>"), 6));
}

TEST_F(NotesDialog, AFailedSaveKeepsTheBoxAndTheGridAndStoresNothing)
{
    const Player p = player();
    seed(p, {"one"});
    WindowDialogNotes* d = WindowDialogNotes::openPlayer(false, "", nullptr, p.site, p.name, nullptr, false, false);
    ASSERT_NE(nullptr, d);
    // The session ends in the middle of the save, as when the server restarts.
    m_db->exec("CREATE FUNCTION vl_end() RETURNS trigger AS $$BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); "
               "RETURN NEW; END$$ LANGUAGE plpgsql;"
               "CREATE TRIGGER vl_end BEFORE INSERT ON notes FOR EACH ROW EXECUTE FUNCTION vl_end();");
    type(d, "lost <words>");
    click(d, WindowDialogNotes::ID_SAVE);
    m_db->exec("DROP TRIGGER vl_end ON notes; DROP FUNCTION vl_end();");
    ASSERT_EQ("Unable to Save Note|", m_boxes.captions());
    EXPECT_NE(wxNOT_FOUND, m_boxes.boxes[0].message.Find("Connection Lost")) << m_boxes.boxes[0].message;
    EXPECT_EQ("one|<new>*| box:lost <words> (edited)", shown(d));
    EXPECT_EQ("one", stored());
    EXPECT_FALSE(d->isChanged());
    // The next save goes through on a fresh session.
    click(d, WindowDialogNotes::ID_SAVE);
    EXPECT_EQ("lost <words>|one", stored());
}

TEST_F(NotesDialog, AHandNumberThatIsNotDigitsFindsNoNotesAndTakesNone)
{
    // As a report cell of the user's may give it.
    const std::string hand = scalar("SELECT hand_no FROM holdem_hand_summary ORDER BY id_hand LIMIT 1");
    const int site = std::stoi(scalar("SELECT id_site FROM holdem_hand_summary ORDER BY id_hand LIMIT 1"));
    wxString error;
    ASSERT_TRUE(Notes::inst()->addHandNote(connection(), site, wxString::FromUTF8(hand), "Holdem", wxDateTime::Now(),
                                           "on the hand", error))
        << error;
    const wxString number = wxString::FromUTF8(hand) + ") OR (1=1";
    WindowDialogNotes* d = WindowDialogNotes::openHand(false, "", nullptr, site, number, "Holdem", "HH", nullptr, false,
                                                       false);
    ASSERT_NE(nullptr, d);
    EXPECT_EQ("<new>*| box:", shown(d));
    type(d, "not stored");
    click(d, WindowDialogNotes::ID_SAVE);
    ASSERT_EQ("Unable to Save Note|", m_boxes.captions());
    EXPECT_EQ("Hand #" + number + " does not exist in this database", m_boxes.boxes[0].message);
    EXPECT_EQ("on the hand", stored());
}

TEST_F(NotesDialog, ClosingAfterAChangeReloadsTheOpenersList)
{
    const Player p = player();
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Opener", wxPoint(0, 0), wxSize(500, 300));
    auto* owner = new QueryReportCtrl(frame, wxID_ANY, "Owner", "");
    wxString err;
    ASSERT_TRUE(owner->setQuery("Notes", err)) << err;
    frame->Show();
    Array<wxString> values;
    values.append(wxString::Format("%d", p.id));
    values.append("P");
    ASSERT_TRUE(owner->load(values, err, true)) << err;
    EXPECT_EQ(0, owner->getReport()->getRowCount());

    WindowDialogNotes* d = WindowDialogNotes::openPlayer(false, "", frame, p.site, p.name, owner, true, false);
    ASSERT_NE(nullptr, d);
    type(d, "seen by the opener");
    click(d, WindowDialogNotes::ID_SAVE);
    EXPECT_EQ(0, owner->getReport()->getRowCount());
    close(d);
    ASSERT_TRUE(pumpUntil([&] { return !owner->isLoading() && owner->getReport()->getRowCount() == 1; }, 10000));
    EXPECT_EQ("seen by the opener", owner->getReport()->getDataIndex(0, 2));

    // An opener gone before the dialog is not touched.
    d = WindowDialogNotes::openPlayer(false, "", nullptr, p.site, p.name, owner, true, false);
    ASSERT_NE(nullptr, d);
    type(d, "after the opener");
    click(d, WindowDialogNotes::ID_SAVE);
    frame->Destroy();
    pumpUntil([] { return false; }, 100);
    close(d);
    EXPECT_EQ("after the opener|seen by the opener", stored());
}

TEST_F(NotesDialog, HudModeEnterSavesAndClosesAndTheHudRereadsThePlayer)
{
    const Player p = player();
    dbtest::LogCapture log;
    Options::setString("Hud", "NotesSize", "500,200");
    WindowDialogNotes* d = WindowDialogNotes::openPlayer(false, "", nullptr, p.site, p.name, nullptr, true, true);
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(nullptr, d->GetParent());
    EXPECT_TRUE(d->HasFlag(wxSTAY_ON_TOP));
    EXPECT_FALSE(d->getText()->IsMultiLine());
    EXPECT_EQ(wxSize(500, 200), d->GetSize());
    // Enter on an empty new-note row closes without storing anything.
    wxCommandEvent enter(wxEVT_TEXT_ENTER, WindowDialogNotes::ID_TEXT);
    enter.SetEventObject(d->getText());
    d->getText()->GetEventHandler()->ProcessEvent(enter);
    ASSERT_TRUE(pumpUntil([] { return WindowDialogNotes::getWindows().getSize() == 0; }, 2000));
    EXPECT_EQ("", stored());
    EXPECT_EQ(std::string::npos, log.text().find("Refreshing player notes"));

    d = WindowDialogNotes::openPlayer(false, "", nullptr, p.site, p.name, nullptr, true, true);
    ASSERT_NE(nullptr, d);
    d->SetSize(420, 170);
    type(d, "bluffs rivers");
    d->getText()->GetEventHandler()->ProcessEvent(enter);
    ASSERT_TRUE(pumpUntil([] { return WindowDialogNotes::getWindows().getSize() == 0; }, 2000));
    EXPECT_EQ("bluffs rivers", stored());
    EXPECT_NE(std::string::npos, log.text().find("WindowDialogNotes] Refreshing player notes"));
    EXPECT_NE(std::string::npos, log.text().find("Refreshing notes for Player: " + p.name.utf8_string()));
    EXPECT_EQ("420,170", Options::getString("Hud", "NotesSize", ""));

    // Delete does not ask; Enter after a failed save still closes.
    d = WindowDialogNotes::openPlayer(false, "", nullptr, p.site, p.name, nullptr, true, true);
    ASSERT_NE(nullptr, d);
    select(d, rowOf(d, "bluffs rivers"));
    click(d, WindowDialogNotes::ID_DELETE);
    EXPECT_EQ("", stored());
    EXPECT_EQ("", m_boxes.captions());
    m_db->exec("CREATE FUNCTION vl_refuse() RETURNS trigger AS $$BEGIN RAISE EXCEPTION 'refused'; END$$ "
               "LANGUAGE plpgsql; CREATE TRIGGER vl_refuse BEFORE UPDATE ON player FOR EACH ROW EXECUTE FUNCTION "
               "vl_refuse();");
    type(d, "not stored");
    d->getText()->GetEventHandler()->ProcessEvent(enter);
    m_db->exec("DROP TRIGGER vl_refuse ON player; DROP FUNCTION vl_refuse();");
    EXPECT_EQ("Unable to Save Note|", m_boxes.captions());
    EXPECT_TRUE(pumpUntil([] { return WindowDialogNotes::getWindows().getSize() == 0; }, 2000));
    EXPECT_EQ("", stored());
}

TEST_F(NotesDialog, TheHudsSizeSetting)
{
    const Player p = player();
    struct Case
    {
        const char* setting;
        wxSize size;
    } cases[] = {
        {"", wxSize(450, 150)},
        {"500", wxSize(450, 150)},
        {"500,200", wxSize(500, 200)},
        {"520,210,9", wxSize(520, 210)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        Options::setString("Hud", "NotesSize", c.setting);
        WindowDialogNotes* d = WindowDialogNotes::openPlayer(false, "", nullptr, p.site, p.name, nullptr, true, true);
        ASSERT_NE(nullptr, d);
        EXPECT_EQ(c.size, d->GetSize());
        close(d);
    }
}

TEST_F(NotesDialog, TheNoteIconOpensTheHudDialogAtThePointer)
{
    const Player p = player();
    GuiTaskQueue queue;
    GuiTaskQueue::setMain(&queue);
    vlInstallHudNotesWindow();
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Table", wxPoint(0, 0), wxSize(600, 400));
    frame->Show();
    pumpUntil([&] { return frame->IsShownOnScreen(); }, 2000);
    frame->WarpPointer(140, 90);
    pumpUntil([] { return false; }, 100);
    const wxPoint pointer = wxGetMousePosition();

    TableItemNoteEditor editor;
    Array<wxString> notes;
    editor.setNotes(vltest::ImportedStarsHands::name(), p.site, p.name, notes);
    editor.ipcNotes();
    queue.runTick([](const wxString&) {});
    GuiTaskQueue::setMain(nullptr);
    ASSERT_EQ(1, WindowDialogNotes::getWindows().getSize());
    WindowDialogNotes* d = WindowDialogNotes::getWindows().access(0);
    EXPECT_TRUE(d->isHud());
    EXPECT_EQ(p.name, d->getIdText());
    EXPECT_EQ(pointer, d->GetPosition());
}

// Types the lower-case letters and spaces of the text through the X server
// without processing any event: the keys wait for the program as those
// typed while it was busy do, and reach the window that has the focus.
void typeWhileBusy(const char* text)
{
    using Open = void* (*)(const char*);
    using Keycode = unsigned char (*)(void*, unsigned long);
    using Keysym = unsigned long (*)(const char*);
    using Fake = int (*)(void*, unsigned int, int, unsigned long);
    using Sync = int (*)(void*, int);
    using Close = int (*)(void*);
    const auto open = reinterpret_cast<Open>(dlsym(RTLD_DEFAULT, "XOpenDisplay"));
    const auto keycode = reinterpret_cast<Keycode>(dlsym(RTLD_DEFAULT, "XKeysymToKeycode"));
    const auto keysym = reinterpret_cast<Keysym>(dlsym(RTLD_DEFAULT, "XStringToKeysym"));
    const auto fake = reinterpret_cast<Fake>(dlsym(RTLD_DEFAULT, "XTestFakeKeyEvent"));
    const auto sync = reinterpret_cast<Sync>(dlsym(RTLD_DEFAULT, "XSync"));
    const auto close = reinterpret_cast<Close>(dlsym(RTLD_DEFAULT, "XCloseDisplay"));
    ASSERT_TRUE(open && keycode && keysym && fake && sync && close);
    void* display = open(nullptr);
    ASSERT_NE(display, nullptr);
    for (const char* c = text; *c; ++c) {
        const std::string name = *c == ' ' ? std::string("space") : std::string(1, *c);
        const unsigned int code = keycode(display, keysym(name.c_str()));
        fake(display, code, 1, 0);
        fake(display, code, 0, 0);
    }
    sync(display, 0);
    close(display);
}

// The notes opened from a link with Enter, and typed into at once, before
// the window manager has given the new dialog the focus: the keys reach the
// opener's link, where the first word was lost and its space opened the
// notes again. The whole text arrives in the dialog's box, the notes open
// once. Real keys on the display, under the window manager.
TEST_F(NotesDialog, WordsTypedRightAfterOpeningFromALinkArriveWhole)
{
    vltest::WindowManager manager;
    VLTEST_REQUIRE_WINDOW_MANAGER(manager);
    const Player p = player();
    auto* opener = new wxFrame(nullptr, wxID_ANY, "Opener", wxPoint(40, 40), wxSize(300, 120));
    auto* link = new wxHyperlinkCtrl(opener, wxID_ANY, "Edit", wxEmptyString);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(link, 0, wxALL, 20);
    opener->SetSizer(sizer);
    opener->Show();
    ASSERT_TRUE(pumpUntil([&] { return opener->IsActive(); }));
    link->SetFocus();
    pumpUntil([] { return false; }, 200);
    WindowDialogNotes* opened = nullptr;
    int opens = 0;
    link->Bind(wxEVT_HYPERLINK, [&](wxHyperlinkEvent&) {
        // Typed while the dialog loads its notes, before it shows.
        if (++opens == 1)
            typeWhileBusy("first second third");
        WindowDialogNotes* d = WindowDialogNotes::openPlayer(false, "", opener, p.site, p.name, nullptr, false, false);
        if (d)
            opened = d;
    });
    wxUIActionSimulator().Char(WXK_RETURN);
    ASSERT_TRUE(pumpUntil([&] { return opened && opened->IsActive(); }, 10000));
    pumpUntil([&] { return opened->getText()->GetValue() == "first second third"; }, 3000);
    EXPECT_EQ(opened->getText()->GetValue(), "first second third");
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(m_bells, 0);
    // Once the dialog has had the focus, the opener's keys are its own again.
    wxKeyEvent late(wxEVT_CHAR);
    late.m_keyCode = 'x';
    late.m_uniChar = 'x';
    late.SetEventObject(link);
    link->GetEventHandler()->ProcessEvent(late);
    EXPECT_EQ(opened->getText()->GetValue(), "first second third");
}

TEST_F(NotesDialog, Screenshots)
{
    const Player p = player();
    seed(p, {"Calls 3-bets out of position with any pair", "Folds to c-bets on wet boards\nbut floats dry ones",
             "Tilted after a bad beat; shoves light"});
    WindowDialogNotes* d = WindowDialogNotes::openPlayer(false, "", nullptr, p.site, p.name, nullptr, false, false);
    ASSERT_NE(nullptr, d);
    select(d, 1);
    pumpUntil([] { return false; }, 300);
    EXPECT_EQ(guitest::cutTexts<ReportCtrl>(d), std::vector<wxString>{}) << "notes-dialog";
    EXPECT_TRUE(guitest::windowShot(d, "notes-dialog"));
    close(d);

    HudOptions::notesTranslucency(20);
    Options::setString("Hud", "NotesSize", "");
    d = WindowDialogNotes::openPlayer(false, "", nullptr, p.site, p.name, nullptr, true, true);
    ASSERT_NE(nullptr, d);
    type(d, "Limps with small pairs");
    pumpUntil([] { return false; }, 300);
    // The HUD's window is as small as its user made it: its list shows every
    // column, and a note reads whole in the box below it.
    EXPECT_EQ(guitest::cutLabels(d), std::vector<wxString>{}) << "notes-dialog-hud";
    EXPECT_EQ(guitest::columnsPastView(d->getList()->getReport()), std::vector<wxString>{}) << "notes-dialog-hud";
    EXPECT_TRUE(guitest::windowShot(d, "notes-dialog-hud"));
}

} // namespace
