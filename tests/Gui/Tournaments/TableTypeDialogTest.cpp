// The "Add Table Type" dialog under the test display: presets, the parts as
// the player changes them, the description they make, and what "&Add" adds
// to the active database's table types.
#include "FreshSettings.h"
#include "GuiTestUtil.h"
#include "PgSupport.h"

#include "Database/ConnectionManager.h"
#include "Database/LookupManager.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Controls/ReportCtrlWindows.h"
#include "Gui/Tournaments/WindowDialogAddTableType.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using guitest::OnModal;

// The dialog as a user changes it: each change raises its control's event.
void pickSeats(WindowDialogAddTableType* d, const char* text)
{
    // Setting the selection raises no event, so the choice event is sent by hand for the dialog to
    // compose its description anew.
    d->getSeats()->SetStringSelection(text);
    wxCommandEvent event(wxEVT_CHOICE, WindowDialogAddTableType::ID_CHANGE);
    d->GetEventHandler()->ProcessEvent(event);
}

void pickSpeed(WindowDialogAddTableType* d, const char* text)
{
    // Seats, speed and the flags share the id ID_CHANGE; a handler cannot tell from the id which
    // of them changed.
    d->getSpeed()->SetStringSelection(text);
    wxCommandEvent event(wxEVT_CHOICE, WindowDialogAddTableType::ID_CHANGE);
    d->GetEventHandler()->ProcessEvent(event);
}

void tick(WindowDialogAddTableType* d, const char* tag)
{
    // The flag is found by its label, so the cases do not depend on its index. It is set and not
    // flipped: ticking it twice leaves it on.
    for (int i = 0; i < WindowDialogAddTableType::kFlagCount; ++i)
        if (d->getFlag(i)->GetLabel() == tag) {
            d->getFlag(i)->SetValue(true);
            wxCommandEvent event(wxEVT_CHECKBOX, WindowDialogAddTableType::ID_CHANGE);
            d->GetEventHandler()->ProcessEvent(event);
            return;
        }
    // A label that matches no flag fails the test here instead of leaving the dialog unchanged
    // without a word.
    ADD_FAILURE() << "no flag " << tag;
}

std::string ticked(WindowDialogAddTableType* d)
{
    // Labels come in index order with a space after each, not in the order they were ticked.
    // SHOOTOUT and REBUY give "SHOOTOUT REBUY ".
    std::string out;
    for (int i = 0; i < WindowDialogAddTableType::kFlagCount; ++i)
        if (d->getFlag(i)->GetValue())
            out += d->getFlag(i)->GetLabel().utf8_string() + " ";
    return out;
}

TEST(TableTypeDialog, PresetsChangesAndDescriptions)
{
    // The preset is the description the dialog is opened with, and change is what the user then
    // does, null for nothing. The other fields are what the controls must show afterwards, whether
    // touched or not.
    struct Case
    {
        const char* what;
        const char* preset;
        std::function<void(WindowDialogAddTableType*)> change;
        const char* seats;
        const char* tables;
        const char* speed;
        const char* flags;
        const char* description;
    };
    // The spaces at the end are part of the expected texts: "STT " and "STT (2 max) " keep one,
    // while a description closed by a flag, such as "MTT 2-Table DEEP", has none. One table makes
    // an STT, any other entry here an MTT.
    const Case cases[] = {
        {"no preset", "", nullptr, "Full", "1", "Normal", "", "STT "},
        {"N/A", "N/A", nullptr, "Full", "0", "Normal", "", "MTT "},
        {"a full preset", "MTT 180-Table (6 max) Turbo SNG DON", nullptr, "6", "180", "Turbo", "SNG DON ",
         "MTT 180-Table (6 max) Turbo SNG DON"},
        {"one table", "MTT 180-Table (6 max) Turbo SNG DON", [](auto* d) { d->getTables()->SetValue("1"); }, "6", "1",
         "Turbo", "SNG DON ", "STT (6 max) Turbo SNG DON"},
        {"no tables", "", [](auto* d) { d->getTables()->SetValue("0"); }, "Full", "0", "Normal", "", "MTT "},
        {"tables not a number", "", [](auto* d) { d->getTables()->SetValue("ten"); }, "Full", "ten", "Normal", "",
         "MTT "},
        {"heads-up", "", [](auto* d) { pickSeats(d, "2"); }, "2", "1", "Normal", "", "STT (2 max) "},
        {"back to a full ring", "STT (6 max) ", [](auto* d) { pickSeats(d, "Full"); }, "Full", "1", "Normal", "",
         "STT "},
        {"rebuy before shootout",
         "",
         [](auto* d) {
             // The description has an order of its own: REBUY comes before SHOOTOUT, although
             // SHOOTOUT is ticked first and stands first among the boxes.
             tick(d, "SHOOTOUT");
             tick(d, "REBUY");
         },
         "Full", "1", "Normal", "SHOOTOUT REBUY ", "STT REBUY SHOOTOUT"},
        {"speed", "MTT 3-Table ", [](auto* d) { pickSpeed(d, "Hyper-Turbo"); }, "Full", "3", "Hyper-Turbo", "",
         "MTT 3-Table Hyper-Turbo "},
        // Seat counts the choice does not offer show a full ring.
        {"one seat", "STT (1 max) ", nullptr, "Full", "1", "Normal", "", "STT "},
        {"nine seats", "MTT 2-Table (9 max) DEEP", nullptr, "Full", "2", "Normal", "DEEP ", "MTT 2-Table DEEP"},
    };
    for (const Case& c : cases) {
        // A new dialog per case, so nothing carries over and the cases can be put in any order.
        WindowDialogAddTableType dialog(nullptr, c.preset);
        // The table count is set with SetValue, which raises a text event by itself; that is why
        // it has no helper like the seats and the speed.
        if (c.change)
            c.change(&dialog);
        EXPECT_EQ(c.seats, dialog.getSeats()->GetStringSelection()) << c.what;
        // What was typed stays in the field. With "ten" the field still shows "ten", and the
        // description falls back to "MTT " as it does for 0.
        EXPECT_EQ(c.tables, dialog.getTables()->GetValue()) << c.what;
        EXPECT_EQ(c.speed, dialog.getSpeed()->GetStringSelection()) << c.what;
        EXPECT_EQ(c.flags, ticked(&dialog)) << c.what;
        EXPECT_EQ(c.description, dialog.getType()->GetValue()) << c.what;
    }
}

// At its own size, on the longest preset, the dialog reads whole.
TEST(TableTypeDialog, Screenshot)
{
    WindowDialogAddTableType dialog(nullptr, "MTT 180-Table (6 max) Hyper-Turbo SNG DON REBUY SHOOTOUT");
    guitest::shownWhole<ReportCtrl>(&dialog, "table-type-dialog");
}

// Gives each test a new PostgreSQL database of its own as the active one, so that what the dialog
// adds can be counted there. The tests go through run and press to work the dialog modally, as a
// user would.
class TableTypeDialogAdd : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        VLTEST_REQUIRE_PG();
        m_db = std::make_unique<vltest::PgTestDatabase>();
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(dbtest::addDatabase("TableTypes", m_db->name()),
                                                                 true));
    }
    // The connections are closed while the database still exists: m_db goes with the fixture
    // object, after TearDown.
    void TearDown() override { ConnectionManager::inst()->clearConnections(true); }

    // Runs the dialog modally, lets the action act on it and returns its result.
    int run(WindowDialogAddTableType& dialog, std::function<void(WindowDialogAddTableType*)> action)
    {
        // Set up before ShowModal, which blocks until the dialog ends. The action has to press a
        // button that ends it.
        OnModal<WindowDialogAddTableType> act([action](WindowDialogAddTableType* d) { action(d); });
        const int result = dialog.ShowModal();
        // Tells a result the action brought about from a dialog that ended without the action
        // having run.
        EXPECT_TRUE(act.seen());
        return result;
    }
    static void press(WindowDialogAddTableType* d, int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(d->FindWindow(id));
        d->GetEventHandler()->ProcessEvent(event);
    }
    std::string count(const std::string& description)
    {
        // The text goes between SQL quotes as it is, so the caller has to double an apostrophe.
        return m_db->scalar("SELECT count(*) FROM tourney_table_type WHERE description = '" + description + "'");
    }

    std::unique_ptr<vltest::PgTestDatabase> m_db;
};

TEST_F(TableTypeDialogAdd, TypedDescriptionIsStoredOnceAsTyped)
{
    // The SQL form of the text typed below, with its apostrophe doubled. The spaces at both ends
    // are meant, as they must survive storing.
    const std::string typed = "  MTT 4-Table (5 max) Turbo BOUNTY Joe''s Special ";
    // The second round adds a description that is already there. The dialog still ends with OK and
    // the count stays at 1.
    for (int round = 0; round < 2; ++round) {
        WindowDialogAddTableType dialog(nullptr, "");
        EXPECT_EQ(wxID_OK, run(dialog, [](WindowDialogAddTableType* d) {
                      d->getType()->ChangeValue("  MTT 4-Table (5 max) Turbo BOUNTY Joe's Special ");
                      press(d, WindowDialogAddTableType::ID_ADD);
                  }));
        EXPECT_EQ("  MTT 4-Table (5 max) Turbo BOUNTY Joe's Special ", dialog.getResult());
        EXPECT_EQ("1", count(typed)) << "round " << round;
    }
    // The parts were read from the typed text.
    EXPECT_EQ("4|5|T|B", m_db->scalar("SELECT val_tables || '|' || val_seats || '|' || val_speed || '|' || val_flags "
                                      "FROM tourney_table_type WHERE description = '" + typed + "'"));
    // The lookup cache must find the new type as well; a negative index would mean that it is not
    // there.
    EXPECT_GE(LookupManager::inst()->getTableType(wxString("  MTT 4-Table (5 max) Turbo BOUNTY Joe's Special ")), 0);
}

TEST_F(TableTypeDialogAdd, NotApplicableAndCancelAddNothing)
{
    const std::string before = m_db->scalar("SELECT count(*) FROM tourney_table_type");
    {
        // The block destroys this dialog before the next one is built.
        WindowDialogAddTableType dialog(nullptr, "");
        EXPECT_EQ(wxID_OK, run(dialog, [](WindowDialogAddTableType* d) {
                      // The spaces around "N/A" do not make it a description: the dialog ends with
                      // OK, but with an empty result and no row.
                      d->getType()->ChangeValue("  N/A ");
                      press(d, WindowDialogAddTableType::ID_ADD);
                  }));
        EXPECT_EQ("", dialog.getResult());
    }
    {
        // The preset fills the description at once, so an empty result after Cancel shows that
        // this text was not taken over.
        WindowDialogAddTableType dialog(nullptr, "MTT 7-Table ");
        EXPECT_EQ(wxID_CANCEL,
                  run(dialog, [](WindowDialogAddTableType* d) { press(d, wxID_CANCEL); }));
        EXPECT_EQ("", dialog.getResult());
    }
    EXPECT_EQ(before, m_db->scalar("SELECT count(*) FROM tourney_table_type"));
}

} // namespace
