// The system backup and restore dialog: opened from the File menu in both
// modes, the rows and rules of backup mode, what restore mode lists from an
// archive of each format version, invalid archives, and a whole backup run
// through the dialog with its worker and GUI-thread tool runs.
#include "AdminFixture.h"
#include "GuiFakes.h"
#include "Gui/Shell/FileChooser.h"
#include "PastTheDumpCheck.h"
#include "PrivateCluster.h"
#include "ScreenGrab.h"
#include "StderrCapture.h"
#include "StoredRowsCheck.h"
#include "WindowManager.h"

#include "Backup/BackupArchive.h"
#include "Backup/BackupRun.h"
#include "Backup/BackupTables.h"
#include "Backup/BackupToc.h"
#include "Backup/RestoreLeftovers.h"
#include "Foundation/Platform.h"
#include "Gui/DatabaseAdmin/WindowDialogBackupRestore.h"
#include "Gui/DatabaseAdmin/WindowDialogDatabaseBackupRestore.h"
#include "Gui/DatabaseAdmin/WindowDialogDatabaseMaintain.h"
#include "Gui/Shell/App.h"
#include "Gui/Shell/WindowMain.h"

#include <wx/checklst.h>
#include <wx/statbox.h>
#include <wx/textdlg.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// An archive with the given table of contents and entries.
void makeArchive(const std::string& path, const std::string& toc,
                 const std::vector<std::pair<std::string, std::string>>& entries)
{
    BackupArchive::Writer writer;
    wxString error;
    ASSERT_TRUE(writer.open(wxString::FromUTF8(path), error)) << error;
    for (const auto& [name, bytes] : entries)
        ASSERT_TRUE(writer.addBytes(bytes, wxString::FromUTF8(name), error)) << error;
    if (!toc.empty()) {
        ASSERT_TRUE(writer.addBytes(toc, "TOC.xml", error)) << error;
    }
    ASSERT_TRUE(writer.close(error)) << error;
}

std::string tocOf(const char* version)
{
    return std::string("<VL3Backup Version=\"") + version +
           "\" VL3Version=\"3, 15, 0, 0\" Platform=\"LINUX\" PostgresVersion=\"15\">\n"
           "\t<Database>\n\t\t<FileName>Databases/DB0.backup</FileName>\n\t\t<LocalName>Cash &amp; Co</LocalName>\n"
           "\t\t<Name>cash</Name>\n\t\t<Port>5432</Port>\n\t</Database>\n"
           "\t<Database>\n\t\t<FileName>Databases/DB2.backup</FileName>\n\t\t<LocalName>Tourneys</LocalName>\n"
           "\t\t<Name>mtt</Name>\n\t\t<Port>5432</Port>\n\t</Database>\n"
           "\t<File>\n\t\t<Name>Optional/Buddies.cfg</Name>\t</File>\n"
           "\t<File>\n\t\t<Name>Optional/Layouts.vl3</Name>\t</File>\n</VL3Backup>";
}

std::vector<std::string> listRows(wxCheckListBox* list)
{
    std::vector<std::string> out;
    for (unsigned i = 0; i < list->GetCount(); ++i)
        out.push_back((list->IsChecked(i) ? "[x] " : "[ ] ") + list->GetString(i).utf8_string());
    return out;
}

// "E"/"-" enabled and "x"/" " checked per optional row.
std::string fileRows(WindowDialogBackupRestore& d)
{
    std::string out;
    for (size_t r = 0; r < BackupTables::files().size(); ++r)
        out += std::string(d.fileBox(static_cast<int>(r))->IsEnabled() ? "E" : "-") +
               (d.fileBox(static_cast<int>(r))->GetValue() ? "x" : " ") + "|";
    return out;
}

class BackupDialog : public MainFixture
{
protected:
    void SetUp() override
    {
        VLTEST_REQUIRE_PG();
        MainFixture::SetUp();
        m_db = std::make_unique<vltest::PgTestDatabase>();
        DatabaseOptions::defaultPostgresServer(dbtest::server());
        DatabaseOptions::defaultPostgresPort(dbtest::port());
        DatabaseOptions::defaultPostgresUser(dbtest::user());
        ConnectionManager::inst()->setActiveDatabase(dbtest::addDatabase("Main", m_db->name()), true);
        DatabaseOptions::isDefault(0, true);
        // A size stored by an earlier session, as most users have one.
        ApplicationOptions::setWindowSize("Main", 1020, 680);
        m_main = build();
        // Shown as the program shows it, and on the screen before the user
        // can reach its menu.
        m_main->start();
        guitest::pumpUntil([this] { return m_main->IsShownOnScreen(); });
        guitest::pumpUntil([] { return false; }, 300);
        setenv("TMPDIR", m_tmp.path().c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("TMPDIR");
        MainFixture::TearDown();
    }

    // File > Restore on the archive: OK pressed in the dialog, which is
    // left once the run ended; the status log. The boxes are answered by the
    // caller's.
    std::string restoreThroughTheDialog(const std::string& archive)
    {
        ShellServices::setForTests(nullptr);
        vltest::ScriptedChooser chooser;
        chooser.answer({wxString::FromUTF8(archive)});
        std::string log;
        guitest::ModalScript script({
            {[](wxDialog* d) { return dynamic_cast<WindowDialogBackupRestore*>(d) != nullptr; },
             [&](wxDialog* d) {
                 auto* dialog = static_cast<WindowDialogBackupRestore*>(d);
                 admintest::click(d, WindowDialogBackupRestore::ID_OK);
                 EXPECT_TRUE(guitest::pumpUntil([&] { return !d->IsModal(); }, 120000));
                 log = dialog->statusText().utf8_string();
             }},
        });
        command(m_main, WindowMain::ID_FILE_RESTORE);
        EXPECT_EQ(1, script.done);
        return log;
    }

    std::unique_ptr<vltest::PgTestDatabase> m_db;
    WindowMain* m_main = nullptr;
    vltest::TempDir m_out;
    vltest::TempDir m_tmp;
};

// The same on a desktop with a window manager, as users have: there the
// toolkit says on standard error when it finds a control with less room
// than it needs (on the suite's bare displays it has no such moment).
class BackupDialogOnADesktop : public BackupDialog
{
protected:
    void SetUp() override
    {
        m_manager = std::make_unique<vltest::WindowManager>();
        VLTEST_REQUIRE_WINDOW_MANAGER(*m_manager);
        BackupDialog::SetUp();
    }
    void TearDown() override
    {
        BackupDialog::TearDown();
        m_manager.reset();
    }
    std::unique_ptr<vltest::WindowManager> m_manager;
};

} // namespace

TEST_F(BackupDialog, TheFileMenuOpensTheDialogInBothModes)
{
    ShellServices::setForTests(nullptr);
    const std::string archive = m_out.file("old backup.zip");
    makeArchive(archive, tocOf("1.04"), {{"Databases/DB0.backup", "x"}, {"Databases/DB2.backup", "yy"}});
    vltest::ScriptedChooser chooser;
    chooser.answer({wxString::FromUTF8(archive)});
    dbtest::LogCapture log;
    std::vector<std::string> seen;
    auto inMode = [](WindowDialogBackupRestore::eBkpAction mode) {
        return [mode](wxDialog* d) {
            auto* dialog = dynamic_cast<WindowDialogBackupRestore*>(d);
            return dialog && dialog->mode() == mode;
        };
    };
    guitest::ModalScript script({
        {inMode(WindowDialogBackupRestore::ACTION_BACKUP),
         [&](wxDialog* d) {
             auto* dialog = static_cast<WindowDialogBackupRestore*>(d);
             seen.push_back(d->GetTitle().utf8_string() + ":" + std::to_string(dialog->mode()));
             d->Raise();
             guitest::pumpUntil([] { return false; }, 500);
             EXPECT_TRUE(guitest::screenshot(d, "backup-dialog-backup-mode"));
             d->EndModal(WindowDialogBackupRestore::ID_CANCEL);
         }},
        {inMode(WindowDialogBackupRestore::ACTION_RESTORE),
         [&](wxDialog* d) {
             auto* dialog = static_cast<WindowDialogBackupRestore*>(d);
             seen.push_back(d->GetTitle().utf8_string() + ":" + std::to_string(dialog->mode()));
             EXPECT_EQ((std::vector<std::string>{"[x] Cash & Co", "[x] Tourneys"}), listRows(dialog->databaseList()));
             EXPECT_TRUE(guitest::screenshot(d, "backup-dialog-restore-mode"));
             d->EndModal(WindowDialogBackupRestore::ID_CANCEL);
         }},
    });
    command(m_main, WindowMain::ID_FILE_BACKUP);
    command(m_main, WindowMain::ID_FILE_RESTORE);
    EXPECT_EQ((std::vector<std::string>{"System Backup:0", "System Restore:1"}), seen);
    ASSERT_EQ(1u, chooser.calls.size());
    EXPECT_EQ("Choose Backup File to Restore", chooser.calls[0].title.utf8_string());
    EXPECT_EQ(vlxDocumentsDir(), chooser.calls[0].folder) << "no archive was chosen before";
    EXPECT_EQ(std::string::npos, log.text().find("not available")) << log.text();
    // The test server is far newer than 8.3, whatever its distributor adds
    // to its version text.
    for (const auto& b : boxes.boxes)
        EXPECT_EQ(wxNOT_FOUND, b.message.Find("recommended to upgrade")) << b.message;
}

TEST_F(BackupDialog, BackupRowsFollowTheFilesPresentAndOkNeedsOneChoice)
{
    vltest::writeFile((Options::getConfigDirectory() + "/PokerStars.cfg").utf8_string(), "x");
    vltest::writeFile((Options::getConfigDirectory() + "/FilterDefinitionsCustomized.vl3").utf8_string(), "x");
    WindowDialogBackupRestore d(m_main, WindowDialogBackupRestore::ACTION_BACKUP, "");
    ASSERT_EQ(1u, d.databaseList()->GetCount());
    EXPECT_TRUE(d.databaseList()->IsChecked(0));
    EXPECT_EQ(0u, d.databaseList()->GetString(0).utf8_string().find("Main (")) << d.databaseList()->GetString(0);
    // Vantrel.cfg and Buddies.cfg exist in every fresh settings folder; the
    // user's filter catalogue is the last row.
    EXPECT_EQ("Ex|- |- |- |Ex|Ex|E |E |Ex|", fileRows(d));
    wxButton* ok = static_cast<wxButton*>(d.FindWindow(WindowDialogBackupRestore::ID_OK));
    EXPECT_TRUE(ok->IsEnabled());
    for (int row : {0, 4, 5, 8})
        admintest::check(d.fileBox(row), false);
    EXPECT_TRUE(ok->IsEnabled());
    admintest::click(&d, WindowDialogBackupRestore::ID_UNCHECK_ALL);
    EXPECT_FALSE(ok->IsEnabled());
    EXPECT_EQ("0 of 1 Databases", d.databasesLabel().utf8_string());
    admintest::check(d.fileBox(BackupTables::kNotesRow), true);
    EXPECT_TRUE(ok->IsEnabled());
}

TEST_F(BackupDialog, RestoreModeListsTheArchiveByItsVersionsRules)
{
    // Buddies.cfg exists here, Layouts.vl3 does not.
    struct Case
    {
        const char* version;
        std::vector<std::string> rows;
        const char* estimate;
        // The optional rows at first, and with "Overwrite Existing Optional
        // Files" off.
        const char* files;
        const char* notOverwriting;
    };
    // Up to 1.0 a File name is a path below the program's folder, which no
    // row names.
    const Case cases[] = {
        {"1.00", {"[x] Databases/DB0", "[x] Databases/DB2"}, "Estimated Space Required: 4 MB*",
         "- |- |- |- |- |- |- |- |- |", "- |- |- |- |- |- |- |- |- |"},
        {"1.01", {"[x] DB0", "[x] DB2"}, "Estimated Space Required: 4 MB*", "- |Ex|- |- |- |Ex|- |- |- |",
         "- |Ex|- |- |- |- |- |- |- |"},
        {"1.02", {"[x] Cash & Co", "[x] Tourneys"}, "Estimated Space Required: 4 MB*", "- |Ex|- |- |- |Ex|- |- |- |",
         "- |Ex|- |- |- |- |- |- |- |"},
        {"1.03", {"[x] Cash & Co", "[x] Tourneys"}, "Estimated Space Required: 6 MB*", "- |Ex|- |- |- |Ex|- |- |- |",
         "- |Ex|- |- |- |- |- |- |- |"},
        {"1.04", {"[x] Cash & Co", "[x] Tourneys"}, "Estimated Space Required: 6 MB*", "- |Ex|- |- |- |Ex|- |- |- |",
         "- |Ex|- |- |- |- |- |- |- |"},
    };
    for (const Case& c : cases) {
        const std::string archive = m_out.file(std::string("v") + c.version + ".zip");
        // 1 MiB and 2 MiB of dumps, the second in two segments.
        makeArchive(archive, tocOf(c.version),
                    {{"Databases/DB0.backup", std::string(1048576, 'a')},
                     {"Databases/DB2.backup.001", std::string(1048576, 'b')},
                     {"Databases/DB2.backup.002", std::string(1048576, 'c')}});
        WindowDialogBackupRestore d(m_main, WindowDialogBackupRestore::ACTION_RESTORE, wxString::FromUTF8(archive));
        ASSERT_EQ(WindowDialogBackupRestore::STATUS_OK, d.status()) << c.version;
        EXPECT_EQ(c.rows, listRows(d.databaseList())) << c.version;
        EXPECT_EQ(c.estimate, d.estimateText().utf8_string()) << c.version;
        // Only the two files the archive holds can be restored.
        EXPECT_EQ(c.files, fileRows(d)) << c.version;
        for (int r = 0; r < 6; ++r)
            EXPECT_TRUE(d.restoreOptionBox(r)->GetValue());
        // Not overwriting keeps the present Buddies.cfg out; Layouts stays.
        admintest::check(d.restoreOptionBox(1), false);
        EXPECT_EQ(c.notOverwriting, fileRows(d)) << c.version;
        admintest::check(d.restoreOptionBox(1), true);
        EXPECT_EQ(c.files, fileRows(d)) << c.version;
        // At its own size every label shows whole (the disk space lines).
        d.Show();
        guitest::pumpUntil([] { return false; }, 100);
        EXPECT_EQ(std::vector<wxString>{}, guitest::cutTexts<ReportCtrl>(&d)) << c.version;
    }
}

TEST_F(BackupDialog, AnArchiveThatCannotBeReadShowsNoDialog)
{
    const std::string notZip = m_out.file("not.zip"), noToc = m_out.file("notoc.zip"), badToc = m_out.file("bad.zip");
    vltest::writeFile(notZip, "this is no zip");
    makeArchive(noToc, "", {{"Databases/DB0.backup", "x"}});
    makeArchive(badToc, "<VL3Backup><Database><LocalName>a<b</LocalName>", {});
    struct Case
    {
        std::string path;
        std::vector<wxString> boxes;
    };
    const Case cases[] = {
        {notZip, {"Can't open archive", "Invalid Archive."}},
        {noToc, {"Invalid Archive."}},
        {badToc, {"Invalid Archive."}},
        {m_out.file("missing.zip"), {"Can't open archive", "Invalid Archive."}},
    };
    for (const Case& c : cases) {
        boxes.boxes.clear();
        WindowDialogBackupRestore d(m_main, WindowDialogBackupRestore::ACTION_RESTORE, wxString::FromUTF8(c.path));
        EXPECT_EQ(WindowDialogBackupRestore::STATUS_INVALID_ARCHIVE, d.status()) << c.path;
        std::vector<wxString> shown;
        for (const auto& b : boxes.boxes)
            shown.push_back(b.message);
        EXPECT_EQ(c.boxes, shown) << c.path;
    }
}

TEST_F(BackupDialog, ABadArchiveChosenLaterKeepsTheArchiveAndTheListsShown)
{
    const std::string archive = m_out.file("good.zip"), bad = m_out.file("bad.zip");
    makeArchive(archive, tocOf("1.04"), {{"Databases/DB0.backup", "x"}, {"Databases/DB2.backup", "yy"}});
    vltest::writeFile(bad, "this is no zip");
    WindowDialogBackupRestore d(m_main, WindowDialogBackupRestore::ACTION_RESTORE, wxString::FromUTF8(archive));
    ASSERT_EQ(WindowDialogBackupRestore::STATUS_OK, d.status());
    const std::vector<std::string> rows = listRows(d.databaseList());
    vltest::ScriptedChooser chooser;
    chooser.answer({wxString::FromUTF8(bad)});
    boxes.boxes.clear();
    admintest::click(&d, WindowDialogBackupRestore::ID_TARGET);
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ("Error: Invalid Archive", boxes.boxes[0].message);
    EXPECT_EQ(wxString::FromUTF8(archive), d.archivePath());
    EXPECT_EQ(rows, listRows(d.databaseList()));
}

// The backup's file chooser opens in the last backup's folder with no name
// (given the last name, the toolkit showed it with ".zip" and selected only
// the part before it: "x.zip" typed there saved "x.zip.zip"); a name without
// an extension gets ".zip", and a file of that name is replaced only after
// Yes (No shows the chooser again).
TEST_F(BackupDialog, TheBackupChooserOffersNoNameAddsZipAndAsksBeforeAReplace)
{
    const wxString folder = wxString::FromUTF8(m_out.path());
    vltest::writeFile(m_out.file("first.zip"), "an older backup");
    struct Case
    {
        const char* what;
        std::vector<wxString> answers; // the chooser's, one per showing
        std::deque<int> replies;       // to the replace question
        const char* chosen;            // under the folder; empty: cancelled
        int showings;
        int questions;
    } cases[] = {
        {"a whole name", {folder + "/x.zip"}, {}, "x.zip", 1, 0},
        {"a name without an extension", {folder + "/second"}, {}, "second.zip", 1, 0},
        {"another extension stays", {folder + "/notes.txt"}, {}, "notes.txt", 1, 0},
        {"the last name again, replaced on Yes", {folder + "/first"}, {wxYES}, "first.zip", 1, 1},
        {"the last name again, No and another name", {folder + "/first", folder + "/third"}, {wxNO}, "third.zip", 2,
         1},
        {"cancelled", {}, {}, "", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vltest::ScriptedChooser chooser;
        for (const wxString& answer : c.answers)
            chooser.answer({answer});
        boxes.boxes.clear();
        boxes.answers = c.replies;
        wxString path;
        const bool chosen = FileChooser::inst()->chooseSaveFileOfKind(
            m_main, "Choose Backup File to Save", "/elsewhere", folder + "/first.zip", "ZIP Files (*.zip)|*.zip",
            "zip", path);
        EXPECT_EQ(chosen, *c.chosen != 0);
        if (chosen) {
            EXPECT_EQ(path, folder + "/" + c.chosen);
        }
        ASSERT_EQ(chooser.calls.size(), size_t(c.showings));
        for (const auto& call : chooser.calls) {
            EXPECT_EQ(call.start, "") << "no name offered";
            EXPECT_EQ(call.folder, folder);
        }
        ASSERT_EQ(boxes.boxes.size(), size_t(c.questions));
        if (c.questions) {
            EXPECT_EQ(boxes.boxes[0].caption, "Replace File");
        }
    }
}

TEST_F(BackupDialogOnADesktop, ARunThroughTheDialogEndsWithAVerifiedArchiveAndACloseButton)
{
    m_db->exec("CREATE TABLE kept (a text); INSERT INTO kept VALUES ('row one');");
    vltest::ScriptedChooser chooser;
    const std::string target = m_out.file("my backup");
    chooser.answer({wxString::FromUTF8(target)});
    WindowDialogBackupRestore d(m_main, WindowDialogBackupRestore::ACTION_BACKUP, "");
    // The run lays the main window out at each step: at no size does the
    // toolkit find a control with less room than it needs.
    vltest::StderrCapture errors;
    d.Show();
    admintest::click(&d, WindowDialogBackupRestore::ID_OK);
    ASSERT_TRUE(guitest::pumpUntil([&] { return !d.running(); }, 120000));
    ASSERT_TRUE(guitest::pumpUntil([&] { return d.FindWindow(WindowDialogBackupRestore::ID_OK)->IsEnabled(); }, 5000));
    EXPECT_EQ(errors.text().find("Gtk-CRITICAL"), std::string::npos);
    const wxString log = d.statusText();
    EXPECT_TRUE(log.EndsWith("Backup Complete.\n")) << log;
    EXPECT_NE(wxNOT_FOUND, log.Find("Database:Main......Success.\n")) << log;
    EXPECT_NE(wxNOT_FOUND, log.Find("Verifying archive...OK\n")) << log;
    EXPECT_EQ("&Close", d.FindWindow(WindowDialogBackupRestore::ID_CANCEL)->GetLabel().utf8_string());
    wxString error;
    EXPECT_TRUE(BackupArchive::verify(wxString::FromUTF8(target + ".zip"), error)) << error;
    std::string dump;
    ASSERT_TRUE(BackupArchive::readEntry(wxString::FromUTF8(target + ".zip"), "Databases/DB0.backup", dump, error));
    EXPECT_NE(std::string::npos, dump.find("row one"));
    d.Raise();
    guitest::pumpUntil([] { return false; }, 500);
    EXPECT_TRUE(guitest::screenshot(&d, "backup-dialog-finished-run"));
    // A second backup opens the chooser in the folder just written to, with
    // no name.
    chooser.cancelNext();
    admintest::click(&d, WindowDialogBackupRestore::ID_OK);
    ASSERT_EQ(chooser.calls.size(), 2u);
    EXPECT_EQ(chooser.calls[1].start, "");
    EXPECT_EQ(chooser.calls[1].folder, wxString::FromUTF8(m_out.path()));
    EXPECT_FALSE(d.running());
    d.Hide();
}

namespace {

// The first value of a query on a database of the test cluster.
std::string firstValue(const std::string& database, const std::string& sql)
{
    PostgresConnection connection;
    wxString error;
    if (!dbtest::connect(connection, database, error))
        return "connect failed: " + error.utf8_string();
    SmartPointer<ResultSet> rs = connection.execute(wxString::FromUTF8(sql), error);
    return !rs.isNull() && rs->next() ? rs->getString(0).utf8_string() : "query failed: " + error.utf8_string();
}

// Message boxes answered by their caption (in turn where a caption has
// several answers; OK when none is left), their captions and the last box
// recorded. The ready check's version warning is answered and not recorded.
class CaptionBoxes : public MessageBoxUi
{
public:
    explicit CaptionBoxes(shelltest::RecordingBoxes& fixture) : m_fixture(fixture) { vlxSetMessageBoxUi(this); }
    ~CaptionBoxes() override { vlxSetMessageBoxUi(&m_fixture); }
    int showDialog(const wxString& message, const wxString& caption, int style, wxWindow*, bool, int, int,
                   const wxString&, const wxString&, const wxString&, const wxString&) override
    {
        if (caption == "Warning" && message.StartsWith("PostgreSQL version "))
            return wxOK;
        captions += caption.utf8_string() + "|";
        last = {caption, message, "", "", style, false, nullptr};
        std::deque<int>& queue = answers[caption.utf8_string()];
        if (queue.empty())
            return wxOK;
        int answer = queue.front();
        queue.pop_front();
        return answer;
    }
    bool hasMainWindow() override { return true; }
    void abortMainWindow() override {}
    void bringToTop(wxWindow*) override {}

    std::map<std::string, std::deque<int>> answers;
    std::string captions;
    shelltest::RecordingBoxes::Box last;

private:
    shelltest::RecordingBoxes& m_fixture;
};

// A plain (or, with tar, a tar-format) dump of a database of the test
// cluster into the file.
void dumpInto(const std::string& database, const std::string& file, bool tar)
{
    Backup::ToolRun run =
        Backup::dumpRun(PostgresConnection::getBinPath(SmartPointer<Connection>(), "pg_dump"),
                        wxString::FromUTF8(file), dbtest::server(), dbtest::port(), dbtest::user(), "",
                        wxString::FromUTF8(database));
    if (tar)
        for (size_t i = 0; i + 1 < run.argv.size(); ++i)
            if (run.argv[i] == "-F")
                run.argv[i + 1] = "t";
    Backup::ToolOutcome outcome = Backup::runTool(run);
    ASSERT_EQ(Backup::kToolSuccess, outcome.result) << outcome.errorText;
}

// An archive of one database, its dump in Databases/DB0.backup restored as
// the database name under the configured name localName on the server of the
// element given (empty: the table of contents names none), and the
// settings files (name, bytes) listed after it.
void makeDatabaseArchive(const std::string& path, const std::string& localName, const std::string& name,
                         const std::string& dump, const BackupToc::Database& server = BackupToc::Database(),
                         const std::vector<std::pair<std::string, std::string>>& files = {})
{
    BackupToc::Database element = server;
    element.fileName = "Databases/DB0.backup";
    element.localName = wxString::FromUTF8(localName);
    element.name = wxString::FromUTF8(name);
    std::string toc = BackupToc::openingLine("15.0").utf8_string() + BackupToc::databaseElement(element).utf8_string();
    std::vector<std::pair<std::string, std::string>> entries = {{"Databases/DB0.backup", dump}};
    for (const auto& file : files) {
        toc += BackupToc::fileElement(wxString::FromUTF8(file.first)).utf8_string();
        entries.push_back(file);
    }
    makeArchive(path, toc + BackupToc::closingTag().utf8_string(), entries);
}

// The connection part of a table of contents' database element.
BackupToc::Database serverOf(const wxString& server, int port, const wxString& user)
{
    BackupToc::Database element;
    element.server = server;
    element.port = port;
    element.user = user;
    return element;
}

// An archive (made in the folder) of a database of the test server holding
// the table "kept" with the row "from the archive", under the names given and
// with the files given.
void keptTableArchive(const vltest::TempDir& folder, const std::string& archive, const std::string& localName,
                      const std::string& target, const std::vector<std::pair<std::string, std::string>>& files)
{
    vltest::PgTestDatabase source;
    source.exec("CREATE TABLE kept (a text); INSERT INTO kept VALUES ('from the archive');");
    const std::string dump = folder.file("dump.sql");
    dumpInto(source.name(), dump, false);
    makeDatabaseArchive(archive, localName, target, vltest::readFile(dump),
                        serverOf(dbtest::server(), dbtest::port(), dbtest::user()), files);
}

} // namespace

TEST_F(BackupDialogOnADesktop, ARestoreThroughTheDialogLoadsTheDatabaseAndTheFileAndSaysSo)
{
    // Nor in a restore and the box that ends it.
    vltest::StderrCapture errors;
    const std::string target = "vltest_dialog_restore_" + std::to_string(getpid());
    const std::string archive = m_out.file("to restore.zip");
    keptTableArchive(m_out, archive, "Restored Here", target, {{"Optional/Buddies.cfg", "[Buddies]\n"}});

    ShellServices::setForTests(nullptr);
    vltest::ScriptedChooser chooser;
    chooser.answer({wxString::FromUTF8(archive)});
    // Yes to "will restart", Yes to the settings file, OK when complete.
    CaptionBoxes answered(boxes);
    answered.answers = {{"Restore", {wxYES}}, {"Restore Optional File", {wxYES}}};
    std::string log;
    guitest::ModalScript script({
        {[](wxDialog* d) { return dynamic_cast<WindowDialogBackupRestore*>(d) != nullptr; },
         [&](wxDialog* d) {
             auto* dialog = static_cast<WindowDialogBackupRestore*>(d);
             admintest::click(d, WindowDialogBackupRestore::ID_OK);
             EXPECT_TRUE(guitest::pumpUntil([&] { return dialog->statusText().Find("Restore Complete.") != wxNOT_FOUND; },
                                            120000));
             log = dialog->statusText().utf8_string();
             EXPECT_TRUE(guitest::screenshot(d, "restore-dialog-finished-run"));
         }},
    });
    command(m_main, WindowMain::ID_FILE_RESTORE);
    ASSERT_EQ(1, script.done);
    EXPECT_EQ("Restore|Restore Optional File|Restore Complete|", answered.captions) << log;
    const shelltest::RecordingBoxes::Box complete = answered.last;
    EXPECT_EQ("Restore Complete. Vantrel will now restart for the restore's changes to take effect.",
              complete.message.utf8_string());
    // As the first question said: the program ends and starts again.
    EXPECT_TRUE(App::restartRequested());
    App::requestRestart(false);
    // The completion box as the program shows it.
    auto* shown = new WindowDialogMessage(m_main, complete.message, complete.caption, complete.style, false, wxOK, 0,
                                          "&OK", "&Cancel", "&Yes", "&No");
    guitest::pumpUntil([] { return false; }, 300);
    EXPECT_TRUE(guitest::windowShot(shown, "restore-completion-box"));
    shown->Destroy();
    const std::string written = errors.text();
    EXPECT_EQ(written.find("Gtk-CRITICAL"), std::string::npos) << written;
    EXPECT_NE(std::string::npos, log.find("Optional/Buddies.cfg...Restored\n")) << log;
    EXPECT_NE(std::string::npos, log.find(target + " Decompressing... Create......Success.\n Extracting......Success.\n"))
        << log;
    EXPECT_NE(std::string::npos, log.find("Restore Complete. Vantrel must be restarted")) << log;
    EXPECT_EQ("[Buddies]\n", vltest::readFile((Options::getConfigDirectory() + "/Buddies.cfg").utf8_string()));
    const int entry = DatabaseOptions::indexFromName("Restored Here");
    ASSERT_GE(entry, 0);
    EXPECT_EQ(wxString::FromUTF8(target), DatabaseOptions::postgresDatabase(entry));
    vltest::PgTestDatabase admin(false);
    EXPECT_EQ("from the archive", firstValue(target, "SELECT a FROM kept"));
    ConnectionManager::inst()->clearConnections(true);
    admin.exec("DROP DATABASE IF EXISTS \"" + target + "\"");
}

TEST_F(BackupDialog, AFailedRestoreEndsWithABoxThatSaysItFailed)
{
    // The archive's dump stops before pg_dump's closing line: nothing of it
    // is loaded, and the run fails.
    const std::string target = "vltest_dialog_failed_" + std::to_string(getpid());
    const std::string archive = m_out.file("cut.zip");
    makeDatabaseArchive(archive, "Never Restored", target,
                        "--\n-- PostgreSQL database dump\n--\n\nCREATE TABLE t (a text);\n");

    CaptionBoxes answered(boxes);
    answered.answers = {{"Restore", {wxYES}}};
    const std::string log = restoreThroughTheDialog(archive);
    EXPECT_NE(std::string::npos, log.find("is not a complete dump")) << log;
    EXPECT_NE(std::string::npos, log.find("Restore Failed: ")) << log;
    EXPECT_EQ("Restore|Restore Failed|", answered.captions) << log;
    const wxString said = answered.last.message;
    EXPECT_TRUE(said.StartsWith("Restore Failed: not everything chosen was restored.")) << said;
    EXPECT_EQ(wxNOT_FOUND, said.Find("Complete")) << said;
    EXPECT_LT(DatabaseOptions::indexFromName("Never Restored"), 0);
    EXPECT_EQ("0", firstValue("postgres", "SELECT count(*) FROM pg_database WHERE datname = '" + target + "'"));
    App::requestRestart(false);
}

// The archived filters refused by their merge: the database is restored, and
// the last box says that the filters were not, and why, as written.
TEST_F(BackupDialog, ARestoreThatLeftOutAPartEndsWithABoxThatSaysWhatAndWhy)
{
    const std::string target = "vltest_dialog_partly_" + std::to_string(getpid());
    const std::string archive = m_out.file("partly.zip");
    keptTableArchive(m_out, archive, "Partly <Here>", target,
                     {{"Aggregated/vlfilters.xml", "<VL_FILTERS><DB>not closed"}});

    CaptionBoxes answered(boxes);
    answered.answers = {{"Restore", {wxYES}}, {"Confirmation", {wxYES}}};
    const std::string log = restoreThroughTheDialog(archive);
    EXPECT_EQ("Restore|Confirmation|Restore Incomplete|", answered.captions) << log;
    const wxString shown = guitest::shownText(answered.last.message, answered.last.style);
    EXPECT_TRUE(shown.Contains("Restore Incomplete: not everything chosen was restored.")) << shown;
    EXPECT_TRUE(shown.Contains("- the archived filters, into Partly <Here>: the filters file vlfilters.xml is not "
                               "readable XML: "))
        << shown;
    EXPECT_FALSE(shown.Contains("Complete")) << shown;
    EXPECT_NE(std::string::npos, log.find("Restore Incomplete: ")) << log;
    EXPECT_EQ("from the archive", firstValue(target, "SELECT a FROM kept"));
    EXPECT_GE(DatabaseOptions::indexFromName("Partly <Here>"), 0);
    EXPECT_TRUE(App::restartRequested());
    App::requestRestart(false);
    ConnectionManager::inst()->clearConnections(true);
    vltest::PgTestDatabase admin(false);
    admin.exec("DROP DATABASE IF EXISTS \"" + target + "\"");
}

TEST_F(BackupDialog, ASingleDumpReplacesItsDatabaseOnlyWhenConfirmedAndWhole)
{
    vltest::PgTestDatabase source;
    source.exec("CREATE TABLE kept (a text); INSERT INTO kept VALUES ('in the dump');");
    source.closeSession();
    const std::string dump = m_out.file("single.backup");
    dumpInto(source.name(), dump, true);
    source.exec("UPDATE kept SET a='changed after the dump'");
    source.closeSession();
    const std::string cut = m_out.file("cut.backup");
    {
        // toc.dat (the first member) whole, the data members after it gone.
        std::string bytes = vltest::readFile(dump);
        const long size = strtol(bytes.substr(124, 12).c_str(), nullptr, 8);
        vltest::writeFile(cut, bytes.substr(0, 512 + (size + 511) / 512 * 512) + std::string(1024, '\0'));
    }
    auto kept = [&] { return firstValue(source.name(), "SELECT a FROM kept"); };
    ShellServices::setForTests(nullptr);
    bool exited = false;
    m_main->Bind(wxEVT_MENU, [&](wxCommandEvent&) { exited = true; }, wxID_EXIT);

    struct Case
    {
        const char* what;
        std::string file;
        int overwrite;
        const char* kept;
        std::string boxes;
        bool restored;
    };
    const std::vector<Case> cases = {
        {"No keeps it", dump, wxNO, "changed after the dump", "Restore|", false},
        {"a failed load keeps it", cut, wxYES, "changed after the dump", "Restore|Restore Error|", false},
        {"Yes replaces it", dump, wxYES, "in the dump", "Restore|Restore|Restore Complete|", true},
    };
    bool shot = false;
    for (const Case& c : cases) {
        exited = false;
        vltest::ScriptedChooser chooser;
        chooser.answer({wxString::FromUTF8(c.file)});
        // The overwrite question, then OK to whatever follows.
        CaptionBoxes answered(boxes);
        answered.answers = {{"Restore", {c.overwrite}}};
        std::deque<guitest::ModalScript::Step> steps = {
            {[](wxDialog* d) { return dynamic_cast<WindowDialogDatabaseBackupRestore*>(d) != nullptr; },
             [&](wxDialog* d) {
                 if (!shot) {
                     d->Raise();
                     guitest::pumpUntil([] { return false; }, 300);
                     EXPECT_EQ(guitest::cutTexts<ReportCtrl>(d), std::vector<wxString>{});
                     shot = guitest::screenshot(d, "single-dump-restore-dialog");
                 }
                 admintest::click(d, wxOK);
                 // After No the dialog stays open: Cancel leaves it.
                 if (d->IsModal())
                     admintest::click(d, wxCANCEL);
             }},
        };
        guitest::ModalScript script(steps);
        command(m_main, WindowMain::ID_FILE_RESTORE);
        EXPECT_EQ(1, script.done) << c.what;
        guitest::pumpUntil([] { return false; }, 200);
        ConnectionManager::inst()->clearConnections(true);
        EXPECT_EQ(c.boxes, answered.captions) << c.what;
        EXPECT_EQ(c.kept, kept()) << c.what;
        EXPECT_EQ(c.restored, exited) << c.what;
        EXPECT_EQ(c.restored, DatabaseOptions::indexFromName(wxString::FromUTF8(source.name()) + "-Restored") >= 0)
            << c.what;
    }
    EXPECT_TRUE(shot);
}

TEST_F(BackupDialog, ARestoreAsksForThePasswordTheArchivedUserLacksAndLoadsWithIt)
{
    // A fresh server that asks every connection for its password. The
    // machine's default connection has its password; the archive names the
    // same user without one (a backup never writes passwords), and the
    // restore is told to use the archive's user.
    vltest::PrivateCluster::Options withPassword;
    withPassword.password = "pw-of-the-server";
    vltest::PrivateCluster cluster(withPassword);
    ASSERT_TRUE(cluster.ready()) << cluster.why();
    wxString error;
    DatabaseOptions::defaultPostgresServer(cluster.socket());
    DatabaseOptions::defaultPostgresPort(cluster.port());
    DatabaseOptions::defaultPostgresUser(cluster.user());
    DatabaseOptions::defaultPostgresPassword(cluster.password());

    vltest::PgTestDatabase source;
    source.exec("CREATE TABLE kept (a text); INSERT INTO kept VALUES ('loaded with the password');");
    source.closeSession();
    const std::string plain = m_out.file("plain.sql");
    dumpInto(source.name(), plain, false);
    const std::string target = "vltest_asked_" + std::to_string(getpid());
    const std::string archive = m_out.file("asked.zip");
    makeDatabaseArchive(archive, "Asked", target, vltest::readFile(plain),
                        serverOf(cluster.socket(), cluster.port(), cluster.user()));

    ShellServices::setForTests(nullptr);
    m_main->Bind(wxEVT_MENU, [](wxCommandEvent&) {}, wxID_EXIT);
    vltest::ScriptedChooser chooser;
    chooser.answer({wxString::FromUTF8(archive)});
    CaptionBoxes answered(boxes);
    answered.answers = {{"Restore", {wxYES}}};
    int prompts = 0;
    std::string log;
    guitest::ModalScript script({
        {guitest::isA<WindowDialogBackupRestore>,
         [&](wxDialog* d) {
             auto* dialog = static_cast<WindowDialogBackupRestore*>(d);
             const auto& options = BackupTables::restoreOptions();
             for (size_t r = 0; r < options.size(); ++r)
                 if (options[r].label == wxString("Use Default User/Pword for DBs"))
                     admintest::check(dialog->restoreOptionBox(static_cast<int>(r)), false);
             admintest::click(d, WindowDialogBackupRestore::ID_OK);
             EXPECT_TRUE(guitest::pumpUntil([&] { return !d->IsModal(); }, 120000));
             log = dialog->statusText().utf8_string();
         }},
        {guitest::isA<wxPasswordEntryDialog>,
         [&](wxDialog* d) {
             ++prompts;
             static_cast<wxPasswordEntryDialog*>(d)->SetValue(cluster.password());
             d->EndModal(wxID_OK);
         }},
    });
    command(m_main, WindowMain::ID_FILE_RESTORE);
    EXPECT_EQ(2, script.done);
    EXPECT_EQ(1, prompts) << log;
    EXPECT_EQ("Restore|Restore Complete|", answered.captions) << log;
    {
        PostgresConnection restored;
        ASSERT_TRUE(restored.connect(wxString::FromUTF8(target), cluster.socket(), cluster.port(), cluster.user(),
                                     cluster.password(), error))
            << error << log;
        SmartPointer<ResultSet> rs = restored.execute("SELECT a FROM kept", error);
        ASSERT_FALSE(rs.isNull()) << error;
        ASSERT_TRUE(rs->next());
        EXPECT_EQ("loaded with the password", rs->getString(0));
    }
    App::requestRestart(false);
    ConnectionManager::inst()->clearConnections(true);
}

// Database > Database Management > Restore of a single dump: the management
// dialog ends and only then, once its loop has returned, does the main window
// close to start the program again. Deleted from inside that loop, the frame
// took the dialog (which its caller owns) with it, and the program aborted.
TEST_F(BackupDialog, ARestoreFromDatabaseManagementEndsTheDialogAndThenClosesForTheRestart)
{
    vltest::PgTestDatabase source;
    source.exec("CREATE TABLE kept (a text); INSERT INTO kept VALUES ('in the dump');");
    source.closeSession();
    const std::string dump = m_out.file("managed.backup");
    dumpInto(source.name(), dump, true);
    source.exec("UPDATE kept SET a='changed after the dump'");
    source.closeSession();

    ShellServices::setForTests(nullptr);
    vltest::ScriptedChooser chooser;
    chooser.answer({wxString::FromUTF8(dump)});
    // Yes to replacing the database, OK to "Restore Complete".
    CaptionBoxes answered(boxes);
    answered.answers = {{"Restore", {wxYES}}};
    guitest::ModalScript script({
        {guitest::isA<WindowDialogDatabaseMaintain>,
         [](wxDialog* d) { admintest::click(d, WindowDialogDatabaseMaintain::ID_RESTORE); }},
        {guitest::isA<WindowDialogDatabaseBackupRestore>, [](wxDialog* d) { admintest::click(d, wxOK); }},
    });
    command(m_main, WindowMain::ID_DBASE_MAINTAIN);
    // The dialog's loop has returned and the dialog is gone; the frame is
    // still there, closing.
    EXPECT_EQ(2, script.done);
    EXPECT_EQ(nullptr, WindowDialogDatabaseMaintain::instance());
    EXPECT_EQ(m_main, WindowMain::get());
    EXPECT_EQ("Restore|Restore|Restore Complete|", answered.captions);
    EXPECT_TRUE(App::restartRequested());
    EXPECT_TRUE(guitest::pumpUntil([] { return WindowMain::get() == nullptr; })) << "the frame does not close";
    m_main = nullptr;
    App::requestRestart(false);
    ConnectionManager::inst()->clearConnections(true);
    EXPECT_EQ("in the dump", firstValue(source.name(), "SELECT a FROM kept"));
    EXPECT_STORED_ROWS_CONSISTENT(source.conninfo());
}

namespace {

// While a restore's tool runs (the only time its dialog processes events),
// each tick looks for the load's server session asleep and then clicks the
// Cancel button once, through the X server as a user's click arrives. A
// Cancel that has not ended the load a minute later is followed by the end
// of that session on the server, so that the test fails at once instead of
// waiting out the sleep.
class CancelWhenTheLoadSleeps : public wxTimer
{
public:
    explicit CancelWhenTheLoadSleeps(wxDialog* dialog) : m_dialog(dialog) { Start(100); }
    void Notify() override
    {
        const std::string sleeping = "FROM pg_stat_activity WHERE datname LIKE 'vl\\_restore\\_" +
                                     std::to_string(getpid()) + "\\_%' AND wait_event = 'PgSleep'";
        if (!clicked) {
            loader = m_probe.scalar("SELECT coalesce(min(usename), '') " + sleeping);
            if (loader.empty())
                return;
            guitest::windowShot(m_dialog, "single-dump-restore-loading");
            clicked = vltest::clickThroughServer(m_dialog->FindWindow(wxCANCEL)->GetScreenRect());
            m_clickedAt = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - m_clickedAt > std::chrono::minutes(1)) {
            m_probe.scalar("SELECT count(pg_terminate_backend(pid)) " + sleeping);
            Stop();
        }
    }
    bool clicked = false;
    // The role the load runs as.
    std::string loader;

private:
    wxDialog* m_dialog;
    vltest::PgTestDatabase m_probe{false};
    std::chrono::steady_clock::time_point m_clickedAt;
};

} // namespace

// Database > Database Management > Restore of a single dump whose load never
// ends (its SQL ends sleeping for ten minutes). Clicked while psql loads,
// Cancel ends psql and the load role's session well within a minute; the
// dialog says the restore was canceled, and nothing is left: no load role,
// session, temporary database or note, no entry and no restart, and the
// database as it was.
TEST_F(BackupDialog, CancelWhilePsqlLoadsASingleDumpFromDatabaseManagementLeavesNothing)
{
    vltest::PgTestDatabase source;
    const std::string dump = m_out.file("sleeping.backup");
    dumpInto(source.name(), dump, true);
    source.exec("INSERT INTO settings VALUES ('written-after-the-dump', 'yes')");
    source.closeSession();
    // The SQL pg_restore writes out of the dump ends sleeping.
    vltest::PastTheDumpCheck sleeping("SELECT pg_catalog.pg_sleep(600);\n");

    ShellServices::setForTests(nullptr);
    vltest::ScriptedChooser chooser;
    chooser.answer({wxString::FromUTF8(dump)});
    // Yes to replacing the database.
    CaptionBoxes answered(boxes);
    answered.answers = {{"Restore", {wxYES}}};
    bool clicked = false;
    std::string loader;
    long long seconds = -1;
    guitest::ModalScript script({
        // The management dialog stays open after a restore that changed
        // nothing: closed then.
        {guitest::isA<WindowDialogDatabaseMaintain>,
         [](wxDialog* d) {
             admintest::click(d, WindowDialogDatabaseMaintain::ID_RESTORE);
             admintest::click(d, wxID_OK);
         }},
        {guitest::isA<WindowDialogDatabaseBackupRestore>,
         [&](wxDialog* d) {
             CancelWhenTheLoadSleeps canceler(d);
             const auto start = std::chrono::steady_clock::now();
             // Returns once the run has ended.
             admintest::click(d, wxOK);
             seconds =
                 std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
             clicked = canceler.clicked;
             loader = canceler.loader;
         }},
    });
    command(m_main, WindowMain::ID_DBASE_MAINTAIN);
    EXPECT_EQ(2, script.done);
    ConnectionManager::inst()->clearConnections(true);
    ASSERT_TRUE(clicked) << "the load never slept";
    EXPECT_LT(seconds, 60);
    EXPECT_EQ("Restore|Restore Canceled|", answered.captions);
    const wxString said = answered.last.message;
    EXPECT_TRUE(said.Contains("Restore Canceled.")) << said;
    EXPECT_TRUE(said.Contains("the existing database " + wxString::FromUTF8(source.name()) + " was not changed"))
        << said;
    EXPECT_FALSE(App::restartRequested());
    EXPECT_LT(DatabaseOptions::indexFromName(wxString::FromUTF8(source.name()) + "-Restored"), 0);
    ASSERT_TRUE(Backup::loadRoleForm(wxString::FromUTF8(loader))) << loader;
    EXPECT_EQ("0", firstValue("postgres", "SELECT count(*) FROM pg_roles WHERE rolname = '" + loader + "'"));
    EXPECT_EQ("0", firstValue("postgres", "SELECT count(*) FROM pg_stat_activity WHERE usename = '" + loader + "'"));
    EXPECT_EQ("0", firstValue("postgres", "SELECT count(*) FROM pg_database WHERE datname LIKE 'vl\\_restore\\_" +
                                              std::to_string(getpid()) + "\\_%'"));
    EXPECT_TRUE(Backup::notedLeftovers().empty());
    EXPECT_EQ("1", firstValue(source.name(), "SELECT count(*) FROM settings WHERE setting_name = "
                                             "'written-after-the-dump'"));
    EXPECT_STORED_ROWS_CONSISTENT(source.conninfo());
}

// The refusal while hands are imported says what ends the live import, which
// never ends by itself.
TEST_F(BackupDialog, WhileHandsAreImportedBackupAndRestoreSayWhatEndsTheImport)
{
    ShellServices::setForTests(nullptr);
    admintest::RunningImport import;
    ASSERT_TRUE(import.running);
    for (int id : {WindowMain::ID_FILE_BACKUP, WindowMain::ID_FILE_RESTORE}) {
        boxes.boxes.clear();
        command(m_main, id);
        ASSERT_EQ(1u, boxes.boxes.size()) << id;
        EXPECT_EQ("Not Available", boxes.boxes[0].caption);
        EXPECT_EQ("Hands are being imported: wait until the import has ended, then try again. The live import goes "
                  "on until Stop Auto Import on the Import tab ends it.",
                  boxes.boxes[0].message);
    }
}
