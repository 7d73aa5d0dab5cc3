// The server database picker on the test cluster: its three filters, a role
// that may not connect to "postgres", a server that cannot be reached, one
// that accepts and never answers, and the conversion of a previous-
// generation database that the main window's menu starts through it.
#include "AdminFixture.h"

#include "Database/PostgresConnection.h"
#include "Gui/DatabaseAdmin/WindowDialogDatabaseEdit.h"
#include "Gui/DatabaseAdmin/WindowDialogDatabasePostgresPicker.h"
#include "Gui/Shell/ShellServices.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Controls/ReportCtrlWindows.h"

#include <wx/hyperlink.h>
#include <wx/listctrl.h>
#include <wx/menu.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <set>

using admintest::click;
using Picker = WindowDialogDatabasePostgresPicker;

namespace {

// Fixture for the picker's tests. What a test changes on the cluster itself, a role or a
// long-named database, is noted in the members so that the tear-down can undo it even when an
// assertion ends the body early.
class PickerTest : public MainFixture
{
protected:
    void TearDown() override
    {
        if (!m_role.empty()) {
            // The revoked right concerns the whole cluster, so it is given back here; otherwise
            // later tests that log in through "postgres" as an ordinary role would be refused.
            m_admin->exec("GRANT CONNECT ON DATABASE postgres TO PUBLIC");
            m_admin->exec("DROP ROLE IF EXISTS \"" + m_role + "\"");
        }
        if (!m_longName.empty())
            m_admin->exec("DROP DATABASE IF EXISTS \"" + m_longName + "\"");
        ConnectionManager::inst()->clearConnections(true);
        MainFixture::TearDown();
    }
    // Waits until the picker shows its result.
    static bool loaded(Picker& picker) { return guitest::pumpUntil([&] { return !picker.isLoading(); }, 30000); }
    // The listed rows as name -> system.
    static std::map<std::string, std::string> listed(Picker& picker)
    {
        // Keyed by name, which loses no row because database names are unique on a server. Column
        // 1 holds the name and column 0 the system.
        std::map<std::string, std::string> out;
        ReportCtrl* list = picker.getList();
        for (int r = 0; r < list->getRowCount(); ++r)
            out[list->getDataIndex(r, 1).utf8_string()] = list->getDataIndex(r, 0).utf8_string();
        return out;
    }
    // A previous-generation database: the five tables that tell it.
    static void makePrevious(const vltest::PgTestDatabase& db)
    {
        // One dummy column per table is enough, as the picker recognises the generation without
        // needing any rows in them.
        db.exec("CREATE TABLE game (x int); CREATE TABLE game_players (x int); CREATE TABLE session (x int); "
                "CREATE TABLE poker_sites (x int); CREATE TABLE tourney_game (x int);");
    }

    // Both names are empty unless a test sets them, and a test that does must have created m_admin
    // first, since the tear-down uses it without asking.
    std::string m_role;
    std::string m_longName;
    // A member and not a local of the test, because its connection is still needed in the
    // tear-down.
    std::unique_ptr<vltest::PgTestDatabase> m_admin;
};

} // namespace

TEST_F(PickerTest, EachFilterListsItsGenerationOnly)
{
    VLTEST_REQUIRE_PG();
    // One database of each kind: current has this program's own tables, foreign is made without
    // them, and previous gets its tables on the next line.
    vltest::PgTestDatabase current, foreign(false), previous(false);
    makePrevious(previous);
    dbtest::addDatabase("Configured name", current.name());

    struct Case
    {
        Picker::flags_e flags;
        std::set<std::string> systems;
    } cases[] = {
        {Picker::FLAG_VL3, {"VL3"}},
        {Picker::FLAG_VL2, {"VL2"}},
        {Picker::FLAG_ALL, {"VL3", "VL2", "???"}},
    };
    for (const Case& c : cases) {
        // The picker starts loading in its constructor, so each filter gets a new one.
        Picker picker(nullptr, dbtest::server(), dbtest::port(), dbtest::user(), "", c.flags);
        // Checked before the event loop runs, while no result can have been shown yet.
        EXPECT_FALSE(picker.FindWindow(Picker::ID_OK)->IsEnabled()) << "loading";
        ASSERT_TRUE(loaded(picker));
        const std::map<std::string, std::string> rows = listed(picker);
        std::set<std::string> systems;
        for (const auto& row : rows) {
            systems.insert(row.second);
            // rfind with start position 0 can match only at the beginning, so this says that the
            // name does not start with "template", which covers template0 and template1.
            EXPECT_NE(row.first.rfind("template", 0), 0u) << row.first;
            EXPECT_NE(row.first, "postgres");
        }
        // Sets are compared, not row counts, because the cluster may hold databases besides the
        // three made here.
        EXPECT_EQ(systems, c.systems) << c.flags;
        // Under FLAG_VL3 the three counts are 1, 0 and 0, under FLAG_VL2 they are 0, 1 and 0, and
        // under FLAG_ALL each is 1.
        EXPECT_EQ(rows.count(current.name()), c.flags != Picker::FLAG_VL2 ? 1u : 0u);
        EXPECT_EQ(rows.count(previous.name()), c.flags != Picker::FLAG_VL3 ? 1u : 0u);
        EXPECT_EQ(rows.count(foreign.name()), c.flags == Picker::FLAG_ALL ? 1u : 0u);
        EXPECT_TRUE(picker.FindWindow(Picker::ID_OK)->IsEnabled());
        if (c.flags == Picker::FLAG_VL3) {
            ReportCtrl* list = picker.getList();
            for (int r = 0; r < list->getRowCount(); ++r) {
                // Not finding the row would pass unnoticed in this loop; the count checked above
                // already guarantees that it is there.
                if (list->getDataIndex(r, 1) == wxString::FromUTF8(current.name())) {
                    EXPECT_EQ(list->getDataIndex(r, 2), "Configured name");
                }
            }
        }
    }
}

TEST_F(PickerTest, ARoleRefusedOnPostgresIsListedThroughTemplate1AndARowActivatedIsOK)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase current;
    m_admin = std::make_unique<vltest::PgTestDatabase>(false);
    // Noted before the role is created, so the tear-down cleans up whatever happens next.
    m_role = "vlt_picker_" + std::to_string(getpid());
    m_admin->exec("CREATE ROLE \"" + m_role + "\" LOGIN");
    // A new role may connect to a database only through PUBLIC, so taking the right from PUBLIC
    // shuts it out of "postgres". template1 is untouched and remains the way in.
    m_admin->exec("REVOKE CONNECT ON DATABASE postgres FROM PUBLIC");

    Picker picker(nullptr, dbtest::server(), dbtest::port(), wxString::FromUTF8(m_role), "", Picker::FLAG_VL3);
    ASSERT_TRUE(loaded(picker));
    // On a failed login the reason is shown as the list's empty text, so it is printed if the
    // count is wrong.
    EXPECT_EQ(listed(picker).count(current.name()), 1u) << picker.getList()->getEmptyText();

    ReportCtrl* list = picker.getList();
    for (int r = 0; r < list->getRowCount(); ++r)
        if (list->getDataIndex(r, 1) == wxString::FromUTF8(current.name()))
            list->setActiveRow(r);
    // Queued before ShowModal() so that it runs inside the modal loop. The event is built by hand
    // and stands for a double click or Enter on the selected row.
    picker.CallAfter([&] {
        wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, list->GetId());
        activated.SetEventObject(list);
        picker.GetEventHandler()->ProcessEvent(activated);
    });
    // The picker ends with wxOK or wxCANCEL, not with the wxID_ values that the PostgreSQL
    // database dialog returns.
    EXPECT_EQ(picker.ShowModal(), wxOK);
    EXPECT_EQ(picker.getDatabase(), wxString::FromUTF8(current.name()));
}

TEST_F(PickerTest, AServerThatCannotBeReachedShowsWhyAndCancelReturnsNothing)
{
    // libpq takes a host that begins with a slash as the directory of a Unix socket. This one does
    // not exist, so the attempt fails at once, without network or cluster.
    const wxString nowhere = wxString::FromUTF8(vltest::homeDir() + "/no-server-here");
    Picker picker(nullptr, nowhere, 5432, "nobody", "", Picker::FLAG_VL3);
    ASSERT_TRUE(loaded(picker));
    // The message names template1, the fallback, because that is the last database tried.
    EXPECT_TRUE(picker.getList()->getEmptyText().StartsWith("{CLR:990000}Unable to login to database (template1). "
                                                            "Reason: "))
        << picker.getList()->getEmptyText();
    EXPECT_EQ(picker.getList()->getRowCount(), 0);
    EXPECT_FALSE(picker.FindWindow(Picker::ID_OK)->IsEnabled());
    // The queued click is what ends the modal loop; without it ShowModal() would not return.
    picker.CallAfter([&] { click(&picker, Picker::ID_CANCEL); });
    EXPECT_EQ(picker.ShowModal(), wxCANCEL);
    EXPECT_EQ(picker.getDatabase(), "");
    // Escape, which the dialog receives first, is Cancel too.
    picker.CallAfter([&] {
        // Sent as wxEVT_CHAR_HOOK, the event a dialog gets before its focused control, so the list
        // cannot swallow the key. The same picker is shown a second time for this.
        wxKeyEvent escape(wxEVT_CHAR_HOOK);
        escape.m_keyCode = WXK_ESCAPE;
        escape.SetEventObject(&picker);
        picker.GetEventHandler()->ProcessEvent(escape);
    });
    EXPECT_EQ(picker.ShowModal(), wxCANCEL);
}

TEST_F(PickerTest, CancelAgainstAServerThatNeverAnswersReturnsWithinOneConnectTimeOut)
{
    // A socket that accepts connections and never says a word.
    vltest::TempDir dir;
    const int port = 45999;
    // libpq looks for a socket of this name in the host directory, so port 45999 becomes
    // ".s.PGSQL.45999". No TCP port is opened.
    const std::string path = dir.file(".s.PGSQL." + std::to_string(port));
    int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address structure has a short fixed buffer, and a long temporary path would overrun it
    // in the copy below. Strictly less leaves room for the closing zero.
    ASSERT_LT(path.size(), sizeof(address.sun_path));
    strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    // accept() is never called: the kernel completes waiting connections by itself, so the client
    // gets through and then waits for an answer.
    ASSERT_EQ(listen(listener, 8), 0);
    // A setting shared by all connections. No assertion that could leave the test early follows
    // this line, so the reset below is reached.
    PostgresConnection::setConnectTimeoutForTests(2);

    Picker picker(nullptr, wxString::FromUTF8(dir.path()), port, "nobody", "", Picker::FLAG_VL3);
    // Time for the loading job to get into its first connection attempt.
    guitest::pumpUntil([] { return false; }, 300);
    EXPECT_TRUE(picker.isLoading());
    EXPECT_TRUE(picker.getList()->getEmptyText().StartsWith("{CLR:999999}Loading"));
    const auto start = std::chrono::steady_clock::now();
    wxCommandEvent event;
    // Called directly, without a modal loop. It returns only when loading has stopped, which is
    // why the time it takes is measured.
    picker.btnCancel(event);
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    PostgresConnection::setConnectTimeoutForTests(10);
    // Closed after the cancel; closing it sooner would end the attempt early and hide the wait
    // being measured.
    close(listener);
    EXPECT_FALSE(picker.isLoading());
    // The attempt began about 300 milliseconds before the cancel, so roughly 1700 of its 2000 are
    // left. A second attempt on template1 would bring the wait to about 3700 and fail the check.
    EXPECT_LT(waited, 2500) << "one connection attempt at most, not the fallback's as well";
    EXPECT_EQ(picker.getDatabase(), "");
}

TEST_F(PickerTest, TheConversionMenuItemHandsThePickedPreviousGenerationDatabaseToTheImportTab)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase active, previous(false);
    makePrevious(previous);
    dbtest::addDatabase("Active", active.name());
    ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase("Active", false));
    // The menu command has no server fields of its own; the picker it opens connects with these
    // defaults.
    DatabaseOptions::defaultPostgresServer(dbtest::server());
    DatabaseOptions::defaultPostgresPort(dbtest::port());
    DatabaseOptions::defaultPostgresUser(dbtest::user());
    WindowMain* main = build();

    // The menu's item, in the Database menu.
    wxMenuBar* bar = main->GetMenuBar();
    wxMenu* database = bar->GetMenu(bar->FindMenu("Database"));
    wxMenuItem* item = database->FindItem(WindowMain::ID_DBASE_CONVERT_VL2);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetItemLabel(), "Convert Previous-Generation Database...");

    // The real picker; the conversion itself recorded.
    class Services : public ShellServices
    {
    public:
        // Only the last step is replaced, so the command opens the real picker through the
        // inherited services. The trace tells whether an import window was passed along.
        void windowImportConvertVl2(WindowImport* import, const wxString& db, const wxString& type) override
        {
            trace += (import ? "import:" : "none:") + db.utf8_string() + ":" + type.utf8_string();
        }
        std::string trace;
    } real;
    ShellServices::setForTests(&real);
    guitest::ModalScript script({{guitest::isA<Picker>, [&](wxDialog* d) {
                                      auto* picker = static_cast<Picker*>(d);
                                      // Runs a nested event loop inside the picker's modal one,
                                      // since rows can be selected only after loading.
                                      loaded(*picker);
                                      ReportCtrl* list = picker->getList();
                                      for (int r = 0; r < list->getRowCount(); ++r) {
                                          EXPECT_EQ(list->getDataIndex(r, 0), "VL2");
                                          if (list->getDataIndex(r, 1) == wxString::FromUTF8(previous.name()))
                                              list->setActiveRow(r);
                                      }
                                      click(d, Picker::ID_OK);
                                  }}});
    // Yes to the notice lets the conversion go on.
    boxes.answers = {wxYES};
    command(main, WindowMain::ID_DBASE_CONVERT_VL2);
    // Put back before the test returns, as the services object above is a local and the pointer to
    // it would dangle.
    ShellServices::setForTests(&services);
    EXPECT_EQ(script.done, 1);
    EXPECT_EQ(boxes.captions(), "Conversion Notice|");
    EXPECT_EQ(real.trace, "import:" + previous.name() + ":postgres");
}

TEST_F(PickerTest, TheEditDialogsBrowseLinkPutsThePickedDatabaseInItsField)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase a, b;
    dbtest::addDatabase("Entry", a.name());
    // Entry 0 has not been made the active database, so its server fields and the browse link can
    // be used.
    WindowDialogDatabaseEdit edit(nullptr, 0, "", "", false);
    guitest::ModalScript script({{guitest::isA<Picker>, [&](wxDialog* d) {
                                      auto* picker = static_cast<Picker*>(d);
                                      loaded(*picker);
                                      ReportCtrl* list = picker->getList();
                                      for (int r = 0; r < list->getRowCount(); ++r)
                                          if (list->getDataIndex(r, 1) == wxString::FromUTF8(b.name()))
                                              list->setActiveRow(r);
                                      click(d, Picker::ID_OK);
                                  }}});
    wxHyperlinkEvent link(edit.m_hlBrowse, edit.m_hlBrowse->GetId(), "");
    // The handler is called directly on a dialog that is never shown, and returns once the script
    // has closed the picker.
    edit.hlBrowse(link);
    EXPECT_EQ(script.done, 1);
    EXPECT_EQ(edit.m_txtDatabase->GetValue(), wxString::FromUTF8(b.name()));
}

TEST_F(PickerTest, Screenshot)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase current, foreign(false), previous(false);
    makePrevious(previous);
    dbtest::addDatabase("Main database", current.name());
    // A name as long as the server keeps, of broad letters, reads whole.
    m_admin = std::make_unique<vltest::PgTestDatabase>(false);
    const std::string pid = std::to_string(getpid());
    // PostgreSQL keeps names of up to 63 bytes. With the process ID 12345 this is 57 letters, the
    // underscore and 5 digits, 63 in all; one more would be cut by the server, and the tear-down
    // would look for another name.
    m_longName = std::string(62 - pid.size(), 'W') + "_" + pid;
    m_admin->exec("CREATE DATABASE \"" + m_longName + "\"");
    // The filter that shows all three systems, so the picture has a row of each.
    Picker* picker = new Picker(nullptr, dbtest::server(), dbtest::port(), dbtest::user(), "", Picker::FLAG_ALL);
    picker->Show();
    ASSERT_TRUE(loaded(*picker));
    guitest::pumpUntil([] { return false; }, 300);
    EXPECT_EQ(guitest::cutTexts<ReportCtrl>(picker), std::vector<wxString>{}) << "postgres-picker";
    EXPECT_TRUE(guitest::windowShot(picker, "postgres-picker"));
    picker->Destroy();
    wxTheApp->Yield(true);
}
