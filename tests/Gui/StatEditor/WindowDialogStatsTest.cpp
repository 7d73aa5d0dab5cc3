// The statistic editor's frame: opening from the menu, the sections and the
// question when the section changes, Apply and Cancel with the files they
// write (or do not), the cache check, a configuration folder that cannot be
// written, a reload of the definitions under the open dialog, the name rule,
// and screenshots of the pages and the insert chooser.
#include "StatEditorFixture.h"


#include "Gui/Controls/FlatNotebook.h"
#include "Gui/Controls/ReportCtrlWindows.h"
#include "Gui/StatEditor/WDSHelperInsert.h"
#include "Gui/Shell/WindowMain.h"

#include <wx/dir.h>

#include <csignal>
#include <sys/resource.h>

namespace {

using namespace stateditortest;

// An aggregate over a column of the hand statistics table. Tests below use it as a column
// expression, and the cache warning test depends on a column built from it counting as cacheable.
const char* const kSumWon = "sum(holdem_hand_player_statistics.amt_won)";

// Every file write of this process beyond a few bytes fails while it lives.
class WritesFail
{
public:
    // The limit holds for the whole process, not only for the dialog under test, so an instance
    // should live just as long as the one call that has to fail.
    WritesFail()
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        // Copying the old limits keeps the hard limit as it was. Only the soft limit is lowered,
        // because a process without privileges can raise a soft limit again up to the hard one but
        // can never raise the hard one.
        struct rlimit tiny = m_old;
        tiny.rlim_cur = 8;
        // SIGXFSZ ends the process by default. Ignoring it turns a write past the limit into an
        // ordinary error return, so this must come before the limit is lowered.
        m_handler = signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &tiny);
    }
    // Undoes the constructor in reverse order: the limit goes up first, so there is no moment in
    // which the small limit is in force while the signal can end the process.
    ~WritesFail()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        signal(SIGXFSZ, m_handler);
    }

private:
    struct rlimit m_old;
    void (*m_handler)(int);
};

class StatEditor : public StatEditorFixture
{
protected:
    // A new variable saved with the page's Save button.
    void saveVariable(const wxString& name, const wxString& expression)
    {
        // The answer is queued before the click because a message box is answered while the click
        // is still running. New comes before the fields are filled so that they describe a new
        // variable and not the one selected before. ChangeValue sends no text event, so Save has
        // to read the box itself.
        StatItemPage& vars = m_dialog->variablesPage();
        boxes.answerNext(wxNO);
        click(m_dialog, WindowDialogStats::ID_VAR_NEW);
        vars.nameBox()->ChangeValue(name);
        vars.expression()->setExpression(expression);
        click(m_dialog, WindowDialogStats::ID_VAR_SAVE);
    }
    // The dialog goes away while events are being handled, so this pumps them until m_dialog turns
    // null. It returns false if that does not happen in time.
    bool closed() { return pumpUntil([this] { return !m_dialog; }, 2000); }

    // An absent file reads as "(none)", so comparing the result before and after an action also
    // notices a file that appeared or vanished, and an absent file differs from an empty one.
    static std::string fileBytes(const wxString& path)
    {
        return wxFileExists(path) ? vltest::readFile(path.utf8_string()) : std::string("(none)");
    }
};

} // namespace

TEST(StatEditorNames, TheNameRuleRefusesSeventeenCharacters)
{
    // The rule is a list of refused characters, not of permitted ones: the empty name, letters
    // outside ASCII and "=" all pass. FromUTF8 is needed because one of the literals holds such
    // letters.
    for (const char* good : {"cnt_saw_flop", "", "flg_p3bet", "_x", "ÄÖ_é", "a=b"})
        EXPECT_TRUE(prv_isValidName(wxString::FromUTF8(good))) << good;
    // The last of the seventeen is the space. The length check guards the list itself against an
    // accidental edit, and the loop puts each character inside an otherwise valid name, as in
    // "cnt-x".
    const wxString forbidden = "-+*/!@#%^&()[],. ";
    ASSERT_EQ(forbidden.length(), 17u);
    for (wxUniChar c : forbidden)
        EXPECT_FALSE(prv_isValidName("cnt" + wxString(c) + "x")) << wxString(c);
}

TEST_F(StatEditor, OpensAfterTheCacheNoticeOnTheFirstSectionAndSwitchesSections)
{
    m_dialog = WindowDialogStats::open(nullptr);
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_EQ(boxes.boxes[0].caption, "Cache Information");
    EXPECT_TRUE(boxes.boxes[0].style & wxICON_QUESTION);
    // The notice must be the only box, so opening may not ask or report anything else.
    EXPECT_EQ(boxes.boxes.size(), 1u) << joined(shown());
    const std::vector<wxString> sections = rows(m_dialog->getSectionList());
    ASSERT_EQ(sections.size(), size_t(StatManager::inst()->getSections().getSize()));
    EXPECT_TRUE(std::is_sorted(sections.begin(), sections.end()));
    EXPECT_EQ(m_dialog->activeSection(), sections.front());
    EXPECT_EQ(m_dialog->GetTitle(), "Configure Statistics - Section '" + sections.front() + "'");
    EXPECT_EQ(m_dialog->getNotebook()->GetSelection(), WindowDialogStats::PAGE_SECTIONS);

    ASSERT_TRUE(selectRow(m_dialog->getSectionList(), kCash));
    EXPECT_EQ(m_dialog->GetTitle(), wxString("Configure Statistics - Section '") + kCash + "'");
    // The pages show the section: its first column, and the insert choosers
    // offer it.
    StatItemPage& cols = m_dialog->columnsPage();
    // The expected text is built on the spot from the store's own names, sorted as the page lists
    // them. Comparing joined strings prints both lists in full when they differ.
    EXPECT_EQ(joined(rows(cols.list())), joined([] {
                  std::vector<wxString> names;
                  Array<wxString> all = StatManager::inst()->getColumns(kCash);
                  for (int i = 0; i < all.getSize(); ++i)
                      names.push_back(all.access(i));
                  std::sort(names.begin(), names.end());
                  return names;
              }()));
    // The first row's column is already in the form although no row of this list was selected by
    // the test.
    EXPECT_EQ(cols.nameBox()->GetValue(), rows(cols.list()).front());
    EXPECT_EQ(cols.expression()->getSection(), kCash);
    EXPECT_EQ(m_dialog->variablesPage().expression()->getSection(), kCash);
}

TEST_F(StatEditor, WithoutSectionsNoneIsActive)
{
    vltest::TempDir empty;
    // The folder has to change before loadStats, which reads the definitions from it. The check
    // for zero sections then confirms the starting point before the dialog is opened on it.
    Options::setDirectory(wxString::FromUTF8(empty.path()));
    StatManager::inst()->loadStats();
    ASSERT_EQ(StatManager::inst()->getSections().getSize(), 0);
    open();
    EXPECT_EQ(m_dialog->GetTitle(), "Configure Statistics");
    EXPECT_TRUE(m_dialog->activeSection().empty());
    EXPECT_EQ(m_dialog->getSectionList()->getRowCount(), 0);
    EXPECT_EQ(m_dialog->columnsPage().list()->getRowCount(), 0);
}

TEST_F(StatEditor, ASectionChangeOverAnUnsavedColumnAsksOnTheColumnsPage)
{
    // The column is added in memory only. No user file exists yet, so finding one later proves
    // that an answer wrote it.
    StatManager::inst()->addColumn(kCash, "zz_editor", kSumWon, false, "Sum", "before", false, false);
    // Cancel stays in the old section, No moves on and drops the edit, Yes moves on, keeps the
    // edit and writes the file.
    struct Case
    {
        int answer;
        const char* active;
        const char* stored;
        bool written;
    } cases[] = {
        {wxCANCEL, kCash, "before", false},
        {wxNO, kTourney, "before", false},
        {wxYES, kTourney, "after", true},
    };
    // The order of the cases matters: the file and the description that Yes leaves behind would
    // still be there for a later case, so Yes comes last.
    for (const Case& c : cases) {
        open(kCash);
        StatItemPage& cols = m_dialog->columnsPage();
        ASSERT_TRUE(selectRow(cols.list(), "zz_editor"));
        // ChangeValue sends no text event, so the unsaved edit has to be found from the content of
        // the box.
        cols.descriptionBox()->ChangeValue("after");
        boxes.answerNext(c.answer);
        selectRow(m_dialog->getSectionList(), kTourney);
        EXPECT_EQ(joined(shown()), "Save Changes: Save changes to this column?|") << c.answer;
        EXPECT_TRUE(boxes.boxes[0].style & wxICON_QUESTION);
        EXPECT_EQ(m_dialog->getNotebook()->GetSelection(), WindowDialogStats::PAGE_COLUMNS);
        EXPECT_EQ(m_dialog->activeSection(), c.active) << c.answer;
        ReportCtrl* sections = m_dialog->getSectionList();
        // After Cancel the list's highlighted row must go back as well. Otherwise the list would
        // show one section while the pages edit another.
        EXPECT_EQ(sections->getDataIndex(sections->getActiveRow(), 0), c.active) << c.answer;
        EXPECT_EQ(StatManager::inst()->getColumnDescription(kCash, "zz_editor"), c.stored) << c.answer;
        EXPECT_EQ(wxFileExists(userStats()), c.written) << c.answer;
        m_dialog->Destroy();
        // A top-level window is deleted only after Destroy returns, when events are handled. The
        // condition is never true, so this pumps for the full time and the old dialog is gone
        // before the next case opens one.
        pumpUntil([] { return false; }, 20);
    }
    StatManager fresh;
    fresh.loadStats();
    EXPECT_EQ(fresh.getColumnDescription(kCash, "zz_editor"), "after");
}

TEST_F(StatEditor, CancelWritesNothingAndApplyWritesWhatAFreshStoreReads)
{
    open(kCash);
    saveVariable("zz_applied", "2 * 21");
    // The page's Save reaches the store in memory at once; the file check after Cancel shows that
    // it goes no further.
    EXPECT_EQ(StatManager::inst()->getVariableExpr(kCash, "zz_applied"), "2 * 21");
    click(m_dialog, wxID_CANCEL);
    EXPECT_TRUE(closed());
    EXPECT_FALSE(wxFileExists(userStats()));

    // The variable lives on in memory; Apply writes it.
    open(kCash);
    EXPECT_TRUE(selectRow(m_dialog->variablesPage().list(), "zz_applied"));
    // Drops the boxes recorded so far, so that the loop at the end judges only what Apply showed.
    // A changed variable alone must not bring up the cache notice.
    boxes.reset();
    click(m_dialog, wxID_OK);
    EXPECT_TRUE(closed());
    EXPECT_TRUE(wxFileExists(userStats()));
    StatManager fresh;
    fresh.loadStats();
    EXPECT_EQ(fresh.getVariableExpr(kCash, "zz_applied"), "2 * 21");
    EXPECT_FALSE(fresh.getVariableProtected(kCash, "zz_applied"));
    for (const auto& b : boxes.boxes)
        EXPECT_NE(b.caption, "Cache Update Needed");
}

TEST_F(StatEditor, ApplyWarnsOnceWhenACacheableColumnIsNotInTheCache)
{
    open(kCash);
    StatItemPage& cols = m_dialog->columnsPage();
    boxes.answerNext(wxNO);
    click(m_dialog, WindowDialogStats::ID_COL_NEW);
    cols.nameBox()->ChangeValue("zz_cached");
    cols.expression()->setExpression(kSumWon);
    click(m_dialog, WindowDialogStats::ID_COL_SAVE);
    // Stops here, printing the boxes shown, if the page refused the column. The warning expected
    // below would make no sense without it.
    ASSERT_FALSE(StatManager::inst()->getColumnExpr(kCash, "zz_cached").empty()) << joined(shown());
    boxes.reset();
    click(m_dialog, wxID_OK);
    EXPECT_TRUE(closed());
    EXPECT_EQ(joined(shown()), "Cache Update Needed: You will need to update the cache in your database in order "
                               "to use the new columns in the Hud with cache support.|");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(boxes.boxes[0].style & wxICON_WARNING);
}

TEST_F(StatEditor, AFolderThatCannotBeWrittenKeepsTheDialogTheOldFilesAndMemory)
{
    // A successful save first gives the failed one a file to damage. Without it the byte
    // comparison would only compare an absent file with itself.
    StatManager::inst()->addVariable(kCash, "zz_old", "1", "Sum", "", false, false);
    ASSERT_TRUE(StatManager::inst()->saveStats());
    const std::string before = fileBytes(userStats());
    open(kCash);
    saveVariable("zz_new", "2");
    boxes.reset();
    {
        // The block ends before the checks, so the limit is lifted again before anything else is
        // done.
        WritesFail fail;
        click(m_dialog, wxID_OK);
    }
    ASSERT_EQ(boxes.boxes.size(), 1u) << joined(shown());
    EXPECT_EQ(boxes.boxes[0].caption, "Unable to Save");
    EXPECT_TRUE(boxes.boxes[0].style & wxICON_ERROR);
    EXPECT_TRUE(boxes.boxes[0].message.Contains("StatDefinitionsCustomized.vl3")) << boxes.boxes[0].message;
    // Gives a wrongly started close the time to finish before the dialog is checked to be still
    // there.
    pumpUntil([] { return false; }, 100);
    EXPECT_TRUE(m_dialog);
    EXPECT_EQ(fileBytes(userStats()), before);
    EXPECT_EQ(StatManager::inst()->getVariableExpr(kCash, "zz_new"), "2");

    // The close check's Yes refuses the close the same way.
    StatItemPage& vars = m_dialog->variablesPage();
    // The form still shows zz_new, stored as "2". Changing it to "3" gives the close check
    // something to ask about.
    vars.expression()->setExpression("3");
    boxes.reset();
    boxes.answerNext(wxYES);
    wxString message, caption;
    {
        WritesFail fail;
        // On a failed write canClose returns false and hands the reason back through its two
        // arguments. The new value "3" nevertheless stays in the store in memory, so a later Apply
        // can still write it.
        EXPECT_FALSE(m_dialog->canClose(message, caption));
    }
    EXPECT_EQ(caption, "Unable to Save");
    EXPECT_TRUE(message.Contains("StatDefinitionsCustomized.vl3")) << message;
    EXPECT_EQ(fileBytes(userStats()), before);
    EXPECT_EQ(StatManager::inst()->getVariableExpr(kCash, "zz_new"), "3");

    // Writable again, Apply writes both.
    boxes.reset();
    click(m_dialog, wxID_OK);
    EXPECT_TRUE(closed());
    StatManager fresh;
    fresh.loadStats();
    EXPECT_EQ(fresh.getVariableExpr(kCash, "zz_old"), "1");
    EXPECT_EQ(fresh.getVariableExpr(kCash, "zz_new"), "3");
}

TEST_F(StatEditor, CloseCheckAsksPageByPageAndStopsOnCancel)
{
    // Each case lists the answers in the order of the questions. With Cancel first, the variables
    // page is never asked about. The case that writes comes last, since its file would otherwise
    // be found by the cases after it.
    struct Case
    {
        std::vector<int> answers;
        bool closes;
        const char* boxes;
        bool written;
    } cases[] = {
        {{wxCANCEL}, false, "Save Changes: Save changes to this column?|", false},
        {{wxNO, wxCANCEL}, false, "Save Changes: Save changes to this column?|Save Changes: Save changes to this variable?|", false},
        {{wxNO, wxNO}, true, "Save Changes: Save changes to this column?|Save Changes: Save changes to this variable?|", false},
        {{wxNO, wxYES}, true, "Save Changes: Save changes to this column?|Save Changes: Save changes to this variable?|", true},
    };
    StatManager::inst()->addColumn(kCash, "zz_col", kSumWon, false, "Sum", "", false, false);
    StatManager::inst()->addVariable(kCash, "zz_var", "1", "Sum", "", false, false);
    for (const Case& c : cases) {
        open(kCash);
        ASSERT_TRUE(selectRow(m_dialog->columnsPage().list(), "zz_col"));
        ASSERT_TRUE(selectRow(m_dialog->variablesPage().list(), "zz_var"));
        m_dialog->columnsPage().descriptionBox()->ChangeValue("edited");
        m_dialog->variablesPage().descriptionBox()->ChangeValue("edited");
        boxes.reset();
        for (int a : c.answers)
            boxes.answerNext(a);
        wxString message, caption;
        EXPECT_EQ(m_dialog->canClose(message, caption), c.closes);
        EXPECT_EQ(joined(shown()), c.boxes);
        // Both stay empty even when Cancel refuses the close, because the user made that choice
        // and there is no failure to explain.
        EXPECT_TRUE(message.empty());
        EXPECT_TRUE(caption.empty());
        EXPECT_EQ(wxFileExists(userStats()), c.written);
        m_dialog->Destroy();
        pumpUntil([] { return false; }, 20);
    }
    StatManager fresh;
    fresh.loadStats();
    EXPECT_EQ(fresh.getVariableDescription(kCash, "zz_var"), "edited");
    // The No for the column must keep "edited" out of the file, although the variable's Yes wrote
    // that file in the same close check.
    EXPECT_EQ(fresh.getColumnDescription(kCash, "zz_col"), wxString());
}

TEST_F(StatEditor, AReloadUnderTheOpenDialogIsNoticedBeforeTheNextAction)
{
    open(kCash);
    saveVariable("zz_unapplied", "5");
    ASSERT_TRUE(selectRow(m_dialog->variablesPage().list(), "zz_unapplied"));
    // The report builder's No, or a cache rebuild, reads the files again.
    StatManager::inst()->loadStats();
    boxes.reset();
    // Apply must stop at the notice: it neither closes the dialog nor writes the reloaded
    // definitions, and the checks below cover both.
    click(m_dialog, wxID_OK);
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_EQ(boxes.boxes[0].caption, "Definitions Reloaded");
    EXPECT_TRUE(boxes.boxes[0].message.Contains("Changes saved here but not applied were discarded"));
    pumpUntil([] { return false; }, 100);
    EXPECT_TRUE(m_dialog);
    EXPECT_FALSE(wxFileExists(userStats()));
    const std::vector<wxString> listed = rows(m_dialog->variablesPage().list());
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "zz_unapplied"), 0);
    // The form still holds the input, which may be saved again.
    StatItemPage& vars = m_dialog->variablesPage();
    EXPECT_EQ(vars.nameBox()->GetValue(), "zz_unapplied");

    // Noticed once.
    boxes.reset();
    click(m_dialog, WindowDialogStats::ID_VAR_SAVE);
    for (const auto& b : boxes.boxes)
        EXPECT_NE(b.caption, "Definitions Reloaded");
    EXPECT_EQ(StatManager::inst()->getVariableExpr(kCash, "zz_unapplied"), "5");
}

TEST_F(StatEditor, PageScreenshots)
{
    open(kCash);
    m_dialog->Raise();
    ASSERT_TRUE(selectRow(m_dialog->columnsPage().list(), "amt_won"));
    ASSERT_TRUE(selectRow(m_dialog->getSectionList(), kCash));
    // Each section's name and description show whole.
    EXPECT_EQ(std::vector<wxString>{}, guitest::cutCells(m_dialog->getSectionList()));
    const char* const names[] = {"StatEditorSections", "StatEditorColumns", "StatEditorVariables",
                                 "StatEditorStatistics"};
    // This goes straight into the store, behind the page's back, so the page has to be refreshed
    // before it can list and select the new variable.
    StatManager::inst()->addVariable(kCash, "flg_big_pot", "amt_won > 100", "Copy", "Pots over 100", false, false);
    m_dialog->variablesPage().refresh("flg_big_pot");
    for (int page = 0; page < 4; ++page) {
        m_dialog->getNotebook()->SetSelection(page);
        pumpUntil([] { return false; }, 300);
        EXPECT_TRUE(guitest::windowShot(m_dialog, names[page]));
    }
    // Every name of the shipped definitions shows whole in its page's list,
    // and every label of every page.
    for (int page = 0; page < 4; ++page) {
        m_dialog->getNotebook()->SetSelection(page);
        pumpUntil([] { return false; }, 200);
        // Comparing with an empty list, instead of testing for emptiness, makes a failure print
        // the texts that were cut.
        EXPECT_EQ(std::vector<wxString>{}, guitest::cutTexts<ReportCtrl>(m_dialog)) << "page " << page;
    }
    for (ReportCtrl* list :
         {m_dialog->columnsPage().list(), m_dialog->variablesPage().list(), m_dialog->statisticsPage().list()})
    {
        EXPECT_EQ(std::vector<wxString>{}, guitest::cutCells(list));
        EXPECT_EQ(std::vector<wxString>{}, guitest::columnsPastView(list));
    }
    WDSHelperInsert chooser(m_dialog->columnsPage().expression(), kCash, 22);
    chooser.Show();
    ReportCtrl* tables = chooser.getList("Database Fields");
    // Selects the hand statistics table by the name in the second column, so that the picture
    // shows a chosen table.
    for (int i = 0; i < tables->getRowCount(); ++i)
        if (tables->getDataIndex(i, 1) == "holdem_hand_player_statistics")
            tables->setActiveRow(i);
    pumpUntil([] { return false; }, 300);
    EXPECT_EQ(std::vector<wxString>{}, guitest::cutTexts<ReportCtrl>(&chooser));
    EXPECT_TRUE(guitest::windowShot(&chooser, "StatEditorInsertChooser"));
    chooser.Hide();
}

// The menu item reaches the real editor.
class StatEditorMenu : public FreshSettings
{
};

TEST_F(StatEditorMenu, ConfigureStatsOpensTheEditorAndLogsNoStandIn)
{
    VLTEST_REQUIRE_PG();
    // GetPath drops the last part of the data folder's path, so the options point to the folder
    // that contains it.
    Options::setDirectory(wxFileName(wxString(vlBuildTreeDataDir())).GetPath());
    vltest::PgTestDatabase db;
    ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(dbtest::addDatabase("Menu", db.name()), true));
    StatManager::inst()->loadStats();
    vltest::RecordingBoxes boxes;
    dbtest::LogCapture log;
    WindowMain* main = new WindowMain(nullptr, "Vantrel  v3.15");
    main->m_activeDatabaseValid = true;
    main->init();
    // Remembers how long the log is before the menu event. Only the text after this point is
    // searched, so messages from the window's start cannot affect the result.
    const size_t logged = log.text().size();
    wxCommandEvent event(wxEVT_MENU, WindowMain::ID_CUSTOMIZE_STATS);
    event.SetEventObject(main);
    main->GetEventHandler()->ProcessEvent(event);
    WindowDialogStats* editor = nullptr;
    // The menu handler returns nothing, so the editor is looked up among the open top-level
    // windows by its type.
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<WindowDialogStats*>(w))
            editor = d;
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->IsShown());
    EXPECT_EQ(editor->GetParent(), main);
    EXPECT_EQ(log.text().substr(logged).find("not available"), std::string::npos) << log.text().substr(logged);
    // The editor goes before the window that owns it. The Yield then lets the delayed deletions
    // happen while the database connections still exist.
    editor->Destroy();
    main->Destroy();
    wxTheApp->Yield(true);
    ConnectionManager::inst()->clearConnections(true);
}
