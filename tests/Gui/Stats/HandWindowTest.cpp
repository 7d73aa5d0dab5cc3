// The hand window and the Summary tab on PokerStars fixtures imported once
// per program: the stored text, the re-parsed hand, the detail grids, one
// window per hand, and the Summary tab's rules for reloading.
#include "FreshSettings.h"
#include "GuiFakes.h"
#include "GuiTestUtil.h"
#include "ManualImportRun.h"
#include "PgSupport.h"

#include "Database/ConnectionManager.h"
#include "Query/FilterManager.h"
#include "Query/Query.h"
#include "Query/QueryManager.h"
#include "Foundation/BuildPaths.h"
#include "Foundation/ThreadPool.h"
#include "Gui/Shell/Bell.h"
#include "Gui/Controls/FlatNotebook.h"
#include "Gui/Controls/QueryReportCtrl.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Stats/HOTabGeneral.h"
#include "Gui/Stats/HOTabSummary.h"
#include "Gui/Stats/HOWindowFrameHandHistory.h"
#include "Gui/Stats/StatsDialogServices.h"
#include "Import/ImportManual.h"
#include "Sites/SiteRegistration.h"
#include "Statistics/StatManager.h"

#include <wx/dcclient.h>
#include <wx/filename.h>
#include <wx/bmpcbox.h>
#include <wx/checkbox.h>
#include <wx/hyperlink.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <unistd.h>

namespace {

using guitest::pumpUntil;
using guitest::windowShot;

// Holds the imported hands between tests. The first SetUp that finds it null creates and fills the
// database, and TearDownTestSuite drops it, so each suite built on HandWindow, GeneralTab
// included, starts from its own import. Within a suite the rows a test changes stay changed for
// the tests after it.
std::unique_ptr<vltest::PgTestDatabase> g_db;

// Once set it stays set for the rest of the program. Without it the tests after a failed import
// would find g_db already filled in, skip the import and fail one by one on missing rows.
bool g_failed = false;

// Takes the place of the dialogs and windows that the code under test would open. Each call is
// turned into a text and stored, so a test can compare the whole call, arguments included, with
// one expected string.
class RecordingWindows : public StatsDialogServices
{
public:
    // The object registers itself on construction and clears the registration on destruction. As a
    // member of the fixture it is in place before SetUp runs and is still there while TearDown
    // deletes the windows.
    RecordingWindows() { StatsDialogServices::set(this); }
    ~RecordingWindows() override { StatsDialogServices::set(nullptr); }

    wxWindow* createHandFormatter(wxWindow* parent, const wxString& xml) override
    {
        // The full text is kept for the tests, while the control shows only its first 2000
        // characters. The caller gets a real child window of the parent, because it needs
        // something to place on its page.
        formatted.push_back(xml);
        return new wxStaticText(parent, -1, xml.Left(2000));
    }
    void windowFrameReplayerOpen(const Array<wxString>& histories) override
    {
        for (int i = 0; i < histories.getSize(); ++i)
            replayed.push_back(histories.access(i));
    }
    void windowDialogNotesOpenHand(bool modal, const wxString&, wxWindow*, int siteId, const wxString& hand,
                                   const wxString& game, const wxString& type, QueryReportCtrl*, bool flag1,
                                   bool flag2) override
    {
        // The order is modal, site id, hand, game, note type and the two flags, so a modal call
        // for hand H1 at site 100 reads "1 100 H1 Holdem HH 1 0". The unnamed arguments are not
        // recorded, so no test here notices a change in them.
        notes.push_back(wxString::Format("%d %d %s %s %s %d %d", int(modal), siteId, hand, game, type, int(flag1),
                                         int(flag2)));
    }

    void windowDialogNotesOpenPlayer(wxWindow*, int siteId, const wxString& name, QueryReportCtrl*, bool flag1,
                                     bool flag2) override
    {
        notes.push_back(wxString::Format("player %d %s %d %d", siteId, name, int(flag1), int(flag2)));
    }
    void windowDialogAliasesOpen(int playerId) override { notes.push_back(wxString::Format("aliases %d", playerId)); }

    std::vector<wxString> formatted;
    std::vector<wxString> replayed;
    std::vector<wxString> notes;
};

// Base fixture of both suites. SetUp connects to the shared database and imports the fixtures if
// that has not been done yet; TearDown removes windows, connections and worker threads, so that
// only the database and the loaded singletons carry over to the next test.
class HandWindow : public FreshSettings
{
public:
    static void TearDownTestSuite()
    {
        // The connections are closed before the database goes, since PostgreSQL normally refuses
        // to drop a database that still has open sessions.
        ConnectionManager::inst()->clearConnections(true);
        g_db.reset();
    }

protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        VLTEST_REQUIRE_PG();
        VLTEST_REQUIRE_FIXTURES();
        // The handler list belongs to wxWidgets and outlives the test, so the handler is added
        // only if an earlier SetUp has not done it. GeneralTab needs it to write its icon files.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        registerSiteInterfaces();
        // Kept before the directory is changed, so that TearDown can put it back. GetPath then
        // drops the last component: a data folder /build/Data gives /build, and iconsFolder later
        // appends /Data to that again.
        m_previous = Options::getDirectory();
        Options::setDirectory(wxFileName(wxString(vlBuildTreeDataDir())).GetPath());
        // The hook captures this fixture object, so TearDown must remove it before the object is
        // destroyed; a bell after that would write to a dead counter.
        vlxSetBellHook([this] { ++m_bells; });
        ASSERT_FALSE(g_failed) << "the import failed in an earlier test";
        // Read before the database is created, because afterwards g_db no longer tells whether the
        // import is still to be done.
        const bool fresh = !g_db;
        if (fresh)
            g_db = std::make_unique<vltest::PgTestDatabase>();
        // Needed in every test, not only the first, because TearDown clears the connections while
        // the database itself stays.
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(dbtest::addDatabase("Hands", g_db->name()), true));
        if (fresh) {
            // Three cash files, Hold'em and Omaha, and one heads-up Hold'em tournament. The tests
            // rely on this mix: both cash games must have hands and sessions, and Omaha
            // tournaments have none.
            Array<wxString> files;
            const wxString base = wxString::FromUTF8(vltest::fixturesDir() + "/handhistories/");
            for (const char* file : {"cash/Stars/Flop/NLHE-6max-EUR-0.05-0.10-200911.txt",
                                     "cash/Stars/Flop/PLO-6max-USD-5-10-201509.converted.uncalled.bet.txt",
                                     "cash/Stars/Flop/NLHE-6max-USD-0.05-0.10-200912.Allin-pre.txt"})
                files.append(base + file);
            files.append(base + "tour/Stars/Flop/NLHE-2max-USD-STT-20-201209.txt");
            StatManager::inst()->loadStats();
            FilterManager::inst()->loadFilters();
            // The wait is reached only if the import started with wxOK, as the right side of the
            // || is skipped otherwise. The result goes into g_failed before it is asserted, so
            // that the following tests see it too.
            g_failed = ImportManual::inst()->startImportingFiles(files, false) != wxOK ||
                       !vltest::waitForManualImport(600000);
            ASSERT_FALSE(g_failed);
        }
    }
    // Runs even when SetUp stopped early with a fatal failure, so each step has to cope with a
    // fixture that is only partly set up. Windows go before the connections they may still use.
    void TearDown() override
    {
        vlxSetBellHook({});
        // The loop ends only because a deleted window takes itself off the list; index 0 is
        // therefore a different window each time. Plain delete is used so that the window is gone
        // at once, where Destroy would leave it on the list until events are processed.
        while (HOWindowFrameHandHistory::getWindows().getSize() > 0)
            delete HOWindowFrameHandHistory::getWindows().access(0);
        if (m_frame)
            m_frame->Destroy();
        // The condition is never true, so this simply processes events until the time is up. Here
        // that lets the deferred deletion of the frame happen. The same idiom is used below
        // wherever there is no state to wait for.
        pumpUntil([] { return false; }, 100);
        ConnectionManager::inst()->clearConnections(true);
        // Still empty if SetUp returned before it stored the directory, and then there is nothing
        // to put back.
        if (!m_previous.empty())
            Options::setDirectory(m_previous);
        ThreadPool::inst()->shutdown();
    }

    // Returns false if the grid is still loading when the time runs out. It only looks for the end
    // of a load, so it must be called after the load has been started: a grid that was never asked
    // to load passes at once. The short extra pumping lets events queued by the finished load
    // arrive before rows are read.
    static bool waitGrid(QueryReportCtrl* grid)
    {
        bool ok = pumpUntil([&] { return !grid->isLoading(); }, 60000);
        pumpUntil([] { return false; }, 50);
        return ok;
    }
    static std::string scalar(const std::string& sql) { return g_db->scalar(sql); }

    // The Hold'em cash summary tab, alone in a shown frame.
    HOCashTabSummary* shownSummaryTab()
    {
        // Stored in the member so that TearDown destroys it. The tab is a child of the frame and
        // goes with it, so callers must not delete the pointer they get.
        m_frame = new wxFrame(nullptr, wxID_ANY, "Summary", wxPoint(0, 0), wxSize(900, 650));
        auto* tab = new HOCashTabSummary(m_frame, "Holdem");
        tab->init();
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(tab, 1, wxEXPAND);
        m_frame->SetSizer(sizer);
        m_frame->Show();
        m_frame->Layout();
        return tab;
    }

    wxString m_previous;
    int m_bells = 0;
    // Null means that TearDown has no frame to destroy. A test that destroys its frame early must
    // set this to null as well, or the frame would be destroyed a second time.
    wxFrame* m_frame = nullptr;
    RecordingWindows m_windows;
};

TEST_F(HandWindow, CashAndTournamentHandsShowTheirStoredTextParsedHandAndGrids)
{
    // The prefix goes in front of the table names: "tourney_" with "holdem" gives
    // tourney_holdem_hand_summary, and the empty prefix gives the cash table holdem_hand_summary.
    struct Case
    {
        const char* game;
        const char* kind;
        const char* prefix;
    } cases[] = {
        {"Holdem", "Cash", ""},
        {"Omaha", "Cash", ""},
        {"Holdem", "Tournament", "tourney_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.game) + " " + c.kind);
        const std::string lower = wxString(c.game).Lower().utf8_string();
        const std::string table = std::string(c.prefix) + lower + "_hand_summary";
        // The minimum of an empty table is NULL, which the next check expects to see as an empty
        // text.
        const std::string id = scalar("SELECT min(id_hand) FROM " + table);
        ASSERT_FALSE(id.empty()) << "no hand in " << table;
        const std::string site = scalar("SELECT id_site FROM " + table + " WHERE id_hand = " + id);
        const std::string number = scalar("SELECT hand_no FROM " + table + " WHERE id_hand = " + id);
        // The note type is the game's first letter and H, with a T in front for tournaments: HH,
        // OH and THH for the three cases. The std::string in the comparison makes it compare the
        // characters and not two pointers.
        const std::string type = std::string(c.kind == std::string("Cash") ? "" : "T") + c.game[0] + "H";
        // The note has to be stored before the window is opened, since the notes grid is filled
        // from the database on opening. Ids are continued from the highest one, or start at 1 in
        // an empty table.
        g_db->exec("INSERT INTO notes VALUES ((SELECT coalesce(max(id_note), 0) + 1 FROM notes), " + id + ", '" + type +
                   "', now(), 'note on " + type + "')");
        // Cleared for each case, so that the count of exactly one formatter below belongs to this
        // window alone.
        m_windows.formatted.clear();
        HOWindowFrameHandHistory* window =
            HOWindowFrameHandHistory::open(std::stoi(id), std::stoi(site), wxString::FromUTF8(number), c.game, c.kind);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->GetTitle(), wxString(c.game) + " Hand");
        const std::string stored =
            scalar("SELECT history FROM " + std::string(c.prefix) + lower + "_hand_histories WHERE id_hand = " + id);
        ASSERT_FALSE(stored.empty());
        // The text box must show the stored history unchanged, byte for byte in UTF-8; the parsed
        // form goes to the formatter instead.
        EXPECT_EQ(window->getHistoryText()->GetValue().utf8_string(), stored);
        ASSERT_EQ(m_windows.formatted.size(), 1u);
        EXPECT_NE(m_windows.formatted[0].Find("VL3Hand"), wxNOT_FOUND) << "the text was re-parsed";
        EXPECT_NE(m_windows.formatted[0].Find(wxString::FromUTF8(number)), wxNOT_FOUND);
        EXPECT_EQ(window->getNotebook()->GetPageText(window->getNotebook()->GetSelection()), "Hand Details");
        EXPECT_EQ(window->getNoteType(), wxString(c.kind == std::string("Cash") ? "" : "T") + c.game[0] + "H");

        // The three grids load independently after the window has opened, so each is waited for
        // before any row or error text is read.
        ASSERT_TRUE(waitGrid(window->getSummary()));
        ASSERT_TRUE(waitGrid(window->getDetail()));
        ASSERT_TRUE(waitGrid(window->getNotes()));
        // The detail reports are bound and run without an error of their own.
        for (QueryReportCtrl* grid : {window->getSummary(), window->getDetail(), window->getNotes()})
            EXPECT_EQ(grid->getReport()->getEmptyText().Find("{CLR:FF0000}"), wxNOT_FOUND)
                << grid->getName() << ": " << grid->getReport()->getEmptyText();
        // The grids describe this hand: its number, and one row per player
        // of it.
        ReportCtrl* summary = window->getSummary()->getReport();
        ASSERT_EQ(summary->getRowCount(), 1) << summary->getEmptyText();
        // The column is looked up by its heading, so the check does not depend on the column
        // order. It stays -1 if no column has that heading, and the assertion then stops the test
        // before a cell is read with it.
        int numberColumn = -1;
        for (int col = 0; col < summary->getColumnCount(); ++col)
            if (summary->getColumnName(col) == "Hand #")
                numberColumn = col;
        ASSERT_GE(numberColumn, 0);
        EXPECT_EQ(summary->getDataIndex(0, numberColumn), wxString::FromUTF8(number));
        // The expected number of rows is counted in the database and not written down, so the test
        // holds for whichever hand has the lowest id.
        const std::string players = scalar("SELECT count(*) FROM " + std::string(c.prefix) + lower +
                                           "_hand_player_statistics WHERE id_hand = " + id);
        ReportCtrl* detail = window->getDetail()->getReport();
        EXPECT_EQ(std::to_string(detail->getRowCount()), players) << detail->getEmptyText();
        // Despite the variable's name this is just the first player of the hand in alphabetical
        // order. Any player would do, as the point is that a real participant appears in the first
        // column.
        const std::string hero = scalar("SELECT p.player_name FROM player p, " + std::string(c.prefix) + lower +
                                        "_hand_player_statistics s WHERE s.id_player = p.id_player AND s.id_hand = " +
                                        id + " ORDER BY p.player_name LIMIT 1");
        bool listed = false;
        for (int r = 0; r < detail->getRowCount(); ++r)
            listed = listed || detail->getDataIndex(r, 0) == wxString::FromUTF8(hero);
        EXPECT_TRUE(listed) << hero << " plays this hand";
        ASSERT_EQ(window->getNotes()->getReport()->getRowCount(), 1) << "the note of this hand and type only";
        EXPECT_EQ(window->getNotes()->getReport()->getDataIndex(0, 3), wxString::FromUTF8("note on " + type));

        // The event is handed straight to the window's handler, which runs before ProcessEvent
        // returns, so the recorded call can be compared without pumping. The replayer must receive
        // the stored text, not the re-parsed one.
        wxCommandEvent replay(wxEVT_BUTTON, HOWindowFrameHandHistory::ID_REPLAY);
        m_windows.replayed.clear();
        window->GetEventHandler()->ProcessEvent(replay);
        EXPECT_EQ(m_windows.replayed, std::vector<wxString>{wxString::FromUTF8(stored)});

        window->Raise();
        pumpUntil([] { return false; }, 300);
        // The hand number and every other label show whole.
        EXPECT_EQ(std::vector<wxString>{}, guitest::cutTexts<ReportCtrl>(window));
        // Each page is selected, repainted and given time to settle before its picture is taken,
        // because a page that has not been shown yet has nothing painted.
        for (int page = 0; page < 3; ++page) {
            window->getNotebook()->SetSelection(page);
            window->Refresh();
            window->Update();
            pumpUntil([] { return false; }, 500);
            windowShot(window, wxString::Format("hand-window-%s-%s-%d", c.game, c.kind, page));
        }
        // The window is removed inside the loop and events are pumped, so that the next case
        // starts without it on the screen.
        window->Hide();
        window->Destroy();
        pumpUntil([] { return false; }, 300);
    }
}

TEST_F(HandWindow, OneWindowPerHandAndGameAndANewOneAfterClosing)
{
    // Hand ids are counted per game, so one number can exist in both tables. The join finds such a
    // number at the same site, which is the case where a window list keyed by id alone would mix
    // up two hands.
    const std::string id = scalar("SELECT min(h.id_hand) FROM holdem_hand_summary h, omaha_hand_summary o "
                                  "WHERE h.id_hand = o.id_hand AND h.id_site = o.id_site");
    ASSERT_FALSE(id.empty()) << "a Hold'em and an Omaha hand share an id";
    const int hand = std::stoi(id);
    const int site = std::stoi(scalar("SELECT id_site FROM holdem_hand_summary WHERE id_hand = " + id));

    HOWindowFrameHandHistory* first = HOWindowFrameHandHistory::open(hand, site, "1", "Holdem", "Cash");
    ASSERT_NE(first, nullptr);
    // A second request for the same hand, game and kind gives no new window: the caller gets null
    // and the bell rings once.
    EXPECT_EQ(HOWindowFrameHandHistory::open(hand, site, "1", "Holdem", "Cash"), nullptr);
    EXPECT_EQ(m_bells, 1);
    HOWindowFrameHandHistory* omaha = HOWindowFrameHandHistory::open(hand, site, "1", "Omaha", "Cash");
    ASSERT_NE(omaha, nullptr) << "equal ids of two games are two hands";
    EXPECT_NE(omaha->getHistory(), first->getHistory());
    EXPECT_NE(HOWindowFrameHandHistory::open(hand, site, "1", "Holdem", "Tournament"), nullptr);
    EXPECT_EQ(HOWindowFrameHandHistory::getWindows().getSize(), 3);
    // Still the one ring from the refused request; the Omaha and the tournament window opened
    // without a bell.
    EXPECT_EQ(m_bells, 1);

    // Closing only schedules the deletion, so events must run before the list is counted. It then
    // drops from three to two, and the same hand can be opened again.
    first->Close(true);
    pumpUntil([] { return false; }, 200);
    EXPECT_EQ(HOWindowFrameHandHistory::getWindows().getSize(), 2);
    EXPECT_NE(HOWindowFrameHandHistory::open(hand, site, "1", "Holdem", "Cash"), nullptr);
}

TEST_F(HandWindow, EscapeClosesTheWindow)
{
    // The id is one the fixtures do not hold; the key handling needs an open window but no hand in
    // it.
    HOWindowFrameHandHistory* window = HOWindowFrameHandHistory::open(987654, 100, "x", "Holdem", "Cash");
    ASSERT_NE(window, nullptr);
    // A letter leaves it open; Escape, which the window receives first, closes it.
    for (int key : {int('q'), int(WXK_ESCAPE)}) {
        // Sent as the character hook event, which a top-level window gets before the control with
        // the focus. Escape has to be the last key of the loop, since the window pointer is no
        // longer valid once it has been handled.
        wxKeyEvent press(wxEVT_CHAR_HOOK);
        press.m_keyCode = key;
        press.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(press);
        pumpUntil([] { return false; }, 200);
        // After q the list still holds one window, after Escape none.
        EXPECT_EQ(HOWindowFrameHandHistory::getWindows().getSize(), key == WXK_ESCAPE ? 0 : 1) << key;
    }
}

TEST_F(HandWindow, MissingRowsAndUnreadableTextsGiveEmptyPages)
{
    // A hand without stored rows still opens a window. The text box is empty and the formatter is
    // called all the same, exactly once and with an empty text, so the details page exists.
    m_windows.formatted.clear();
    HOWindowFrameHandHistory* window = HOWindowFrameHandHistory::open(987654, 100, "x", "Holdem", "Cash");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->getHistoryText()->GetValue().empty());
    EXPECT_EQ(m_windows.formatted, std::vector<wxString>{wxString()});
    // The text goes through the same formatting function as a stored one, but no site recognises
    // it, so the result is empty and not an error.
    EXPECT_TRUE(HOWindowFrameHandHistory::formatHistory("This is no hand of any site.\nNor is this.").empty());
}

TEST_F(HandWindow, ControlAInTheTextSelectsAll)
{
    const std::string id = scalar("SELECT min(id_hand) FROM holdem_hand_summary");
    HOWindowFrameHandHistory* window = HOWindowFrameHandHistory::open(std::stoi(id), 100, "x", "Holdem", "Cash");
    ASSERT_NE(window, nullptr);
    wxTextCtrl* text = window->getHistoryText();
    // Starts from an empty selection, so that a selection found later can only come from the key
    // event.
    text->SetSelection(0, 0);
    wxKeyEvent plain(wxEVT_KEY_DOWN);
    // The first event is the letter without Control and must select nothing. The second has
    // Control and uses the lower-case code, and must select from 0 to the last position.
    plain.m_keyCode = 'A';
    text->GetEventHandler()->ProcessEvent(plain);
    long from = 0, to = 0;
    text->GetSelection(&from, &to);
    EXPECT_EQ(to - from, 0);
    wxKeyEvent ctrlA(wxEVT_KEY_DOWN);
    ctrlA.m_keyCode = 'a';
    ctrlA.m_controlDown = true;
    text->GetEventHandler()->ProcessEvent(ctrlA);
    text->GetSelection(&from, &to);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, text->GetLastPosition());
}

TEST_F(HandWindow, NotesLinkAndPurgeByItsEvent)
{
    // This test removes its hand for good and the database is shared. The tests that need a stored
    // Hold'em hand take the lowest id, so the highest one is used up here.
    const std::string id = scalar("SELECT max(id_hand) FROM holdem_hand_summary");
    const int site = std::stoi(scalar("SELECT id_site FROM holdem_hand_summary WHERE id_hand = " + id));
    HOWindowFrameHandHistory* window = HOWindowFrameHandHistory::open(std::stoi(id), site, "H1", "Holdem", "Cash");
    ASSERT_NE(window, nullptr);
    wxHyperlinkEvent link(window, -1, wxEmptyString);
    // The handler is called directly, as the event carries nothing it needs. The expected text
    // reads: modal, the site, hand H1, game Holdem, type HH, then the flags 1 and 0.
    window->hlNotes(link);
    EXPECT_EQ(m_windows.notes, std::vector<wxString>{wxString::Format("1 %d H1 Holdem HH 1 0", site)});

    // Every box is answered with Cancel until told otherwise. The purge must therefore show one
    // box, its confirmation, and leave the row in place.
    vltest::RecordingBoxes boxes(wxCANCEL);
    wxCommandEvent purge(wxEVT_BUTTON, HOWindowFrameHandHistory::ID_PURGE);
    window->GetEventHandler()->ProcessEvent(purge);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].message, "Confirm Hand Purge");
    EXPECT_EQ(scalar("SELECT count(*) FROM holdem_hand_summary WHERE id_hand = " + id), "1") << "cancelled";

    boxes.reset();
    // Only the confirmation needs OK. The second box is the report of the finished purge, which is
    // why two boxes are expected this time and the row count falls to 0.
    boxes.answerNext(wxOK);
    window->GetEventHandler()->ProcessEvent(purge);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].caption, "Purge") << boxes.boxes[1].message;
    EXPECT_EQ(boxes.boxes[1].message, "Purged. Please refresh stats and rebuild cache.");
    EXPECT_EQ(scalar("SELECT count(*) FROM holdem_hand_summary WHERE id_hand = " + id), "0");
}

// ---------------------------------------------------------------------------
// Summary tab
// ---------------------------------------------------------------------------

TEST_F(HandWindow, SummaryReloadsForTheSamePlayerAnEmptySiteReportOrAfterReset)
{
    HOCashTabSummary* tab = shownSummaryTab();
    pumpUntil([] { return false; }, 150);
    EXPECT_TRUE(tab->loadAutomatically());

    // Counts finished loads of one report. The counts tell a reload from a report that merely
    // still shows its old rows, which the row count alone could not.
    struct Counter
    {
        void onLoaded(QueryReportCtrl*) { ++count; }
        int count = 0;
    } site, players;
    // Declared after the two counters and so destroyed before them, since the connections it holds
    // point to those objects.
    SlotContainer slots;
    slots += tab->getSiteReport()->sigLoaded()->connect(&site, &Counter::onLoaded);
    slots += tab->getPlayerReport()->sigLoaded()->connect(&players, &Counter::onLoaded);

    Filter all("Holdem Cash");
    Filter sessionsOnly("Holdem Cash");
    // The value -5 matches no session and no site. In the Sessions filter it must make no
    // difference to the Summary tab, while in the Sites filter it empties the site report.
    Array<wxString> none;
    none.append("-5");
    sessionsOnly.appendFilter("Sessions", none, "no session");
    Filter noSite("Holdem Cash");
    noSite.appendFilter("Sites", none, "no site");

    // The reset flag calls reset before the load, and reloads says whether the site report is
    // expected to run its query again.
    struct Step
    {
        const char* what;
        int id;
        const char* name;
        Filter* filter;
        bool reset;
        bool reloads;
    } steps[] = {
        {"the first player", 1, "Hero", &all, false, true},
        {"another player", 2, "Bob", &all, false, false},
        {"the same player again", 2, "Bob", &all, false, true},
        {"the same name with another id", 3, "Bob", &all, false, false},
        {"after reset", 4, "Al", &all, true, true},
        {"a Sessions filter is left out", 4, "Al", &sessionsOnly, false, true},
        {"another player, site report with rows", 5, "Cy", &sessionsOnly, false, false},
        {"an empty site report", 5, "Cy", &noSite, false, true},
        {"another player, site report empty", 6, "Di", &noSite, false, true},
    };
    // The id handed to load is the same in every step, so the differences between the steps come
    // from playerInfo, the filter and reset.
    Array<wxString> player;
    player.append("1");
    // The order of the steps matters, as each is judged against the player and the rows the
    // previous one left. Cy's first load is skipped because another player's rows are still there;
    // his second one runs and finds no site; that empty report is then why Di is loaded at once
    // although she is new.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.reset)
            tab->reset();
        const int before = site.count;
        tab->playerInfo(s.id, s.name, "PokerStars");
        tab->load(player, *s.filter);
        if (s.reloads) {
            // Waits for a new site load and for the player report to catch up with it, so that the
            // next step does not begin while one of the two is still running.
            ASSERT_TRUE(pumpUntil([&] { return site.count > before && players.count >= site.count; }, 60000));
            pumpUntil([] { return false; }, 50);
        } else {
            // That nothing happens can only be shown by giving it time: events run for a while and
            // the count must not have moved.
            pumpUntil([] { return false; }, 300);
            EXPECT_EQ(site.count, before);
        }
        // Also checked for skipped loads, where the rows of the earlier load must still be on
        // show.
        if (s.filter == &noSite)
            EXPECT_EQ(tab->getSiteReport()->getReport()->getRowCount(), 0);
        else
            EXPECT_GE(tab->getSiteReport()->getReport()->getRowCount(), 1)
                << tab->getSiteReport()->getReport()->getEmptyText();
        if (s.filter == &all && s.reloads) {
            EXPECT_GE(tab->getPlayerReport()->getReport()->getRowCount(), 2)
                << tab->getPlayerReport()->getReport()->getEmptyText();
        }
        if (std::string(s.what) == "after reset")
            guitest::screenshot(m_frame, "stats-summary-holdem-cash");
    }
    // The expected row count is the number of different sites among the players in the Hold'em
    // cash statistics. The reset before the load is what makes the tab run its query for yet
    // another new player.
    const std::string sites = scalar("SELECT count(DISTINCT p.id_site) FROM holdem_hand_player_statistics s, "
                                     "player p WHERE p.id_player = s.id_player");
    tab->reset();
    tab->playerInfo(9, "Ed", "PokerStars");
    tab->load(player, all);
    ASSERT_TRUE(waitGrid(tab->getSiteReport()));
    EXPECT_EQ(std::to_string(tab->getSiteReport()->getReport()->getRowCount()), sites);
}

// The site report names each site by the program's name for it, as the
// player report's Site column does, not by the name stored in the database.
TEST_F(HandWindow, TheSiteSummaryNamesEachSiteAsThePlayerSummaryDoes)
{
    HOCashTabSummary* tab = shownSummaryTab();
    const std::string stored = scalar("SELECT site_name FROM lookup_sites WHERE id_site = 100");
    // The stored name is changed so that it differs from the program's own name for the site; as
    // long as both were equal the test could not tell which one the report uses.
    g_db->exec("UPDATE lookup_sites SET site_name = 'Stored Stars' WHERE id_site = 100");
    Array<wxString> player;
    player.append("1");
    Filter all("Holdem Cash");
    tab->playerInfo(1, "Hero", "PokerStars");
    tab->load(player, all);
    ASSERT_TRUE(waitGrid(tab->getSiteReport()));
    ASSERT_TRUE(waitGrid(tab->getPlayerReport()));
    // Put back once both grids have their rows, because the later tests share this database.
    g_db->exec("UPDATE lookup_sites SET site_name = '" + stored + "' WHERE id_site = 100");
    // Collects the different values below the heading Site. A report without that column or
    // without rows gives an empty set, so the comparisons below fail for it as well.
    auto sites = [](QueryReportCtrl* report) {
        std::set<wxString> names;
        ReportCtrl* grid = report->getReport();
        for (int c = 0; c < grid->getColumnCount(); ++c)
            if (grid->getColumnName(c) == "Site")
                for (int r = 0; r < grid->getRowCount(); ++r)
                    names.insert(grid->getDataIndex(r, c));
        return names;
    };
    EXPECT_EQ(sites(tab->getSiteReport()), std::set<wxString>{"PokerStars"});
    EXPECT_EQ(sites(tab->getPlayerReport()), std::set<wxString>{"PokerStars"});
}

// ---------------------------------------------------------------------------
// Query files of the session, purge and tournament results pages
// ---------------------------------------------------------------------------

// Runs a shipped query by its name; rows of display texts.
std::vector<std::vector<std::string>> runQuery(const wxString& name, const std::vector<wxString>& parameters,
                                               Filter filter = Filter())
{
    std::vector<std::vector<std::string>> rows;
    wxString error;
    SmartPointer<Query> query = QueryManager::inst()->getQuery(name, error, false);
    // The failure is recorded with ADD_FAILURE because the fatal assertions of googletest need a
    // function returning void. The caller goes on with an empty list, so a test that expects no
    // rows still fails through this entry.
    if (query.isNull()) {
        ADD_FAILURE() << name << ": " << error;
        return rows;
    }
    // The preload caches a file under its id: the name callers ask for.
    EXPECT_EQ(query->getName(), name);
    Array<wxString> params;
    for (const wxString& p : parameters)
        params.append(p);
    if (!query->execute(ConnectionManager::inst()->getActiveDatabase(), params, filter, error)) {
        ADD_FAILURE() << name << ": " << error;
        return rows;
    }
    while (query->next()) {
        std::vector<std::string> row;
        // Only the display columns are copied, so the column numbers used by the tests count those
        // and nothing else the query may select.
        for (int c = 0; c < query->getDisplayColCount(); ++c)
            row.push_back(query->getString(c).utf8_string());
        rows.push_back(row);
    }
    return rows;
}

// One column of the rows joined by ",".
std::string columnOf(const std::vector<std::vector<std::string>>& rows, size_t column)
{
    // A row that is too short adds "(none)", so the rows {a, b} and {c} give "b,(none)" for column
    // 1: a missing column shows up as a difference instead of reading past the end.
    std::string text;
    for (const auto& row : rows)
        text += (text.empty() ? "" : ",") + (column < row.size() ? row[column] : std::string("(none)"));
    return text;
}

TEST_F(HandWindow, SessionAndTournamentQueryFilesListTheStoredRows)
{
    for (const char* game : {"Holdem", "Omaha"}) {
        SCOPED_TRACE(game);
        const std::string g = wxString(game).Lower().utf8_string();
        // Sessions of the player with the most, newest first; the first column
        // is the session id.
        const std::string player = scalar("SELECT id_player FROM " + g + "_table_session_summary GROUP BY id_player "
                                          "ORDER BY count(*) DESC, id_player LIMIT 1");
        ASSERT_FALSE(player.empty()) << "the fixtures hold " << game << " cash sessions";
        const auto sessions = runQuery(wxString(game) + " Cash Session/Sessions", {player});
        // The expected list is built by the database in the order the query file should use, so
        // one comparison covers both which rows come back and their order. The session id decides
        // between sessions with the same start.
        EXPECT_EQ(columnOf(sessions, 0),
                  scalar("SELECT string_agg(id_session::text, ',' ORDER BY date_start DESC, id_session DESC) FROM " + g +
                         "_table_session_summary WHERE id_player = " + player));
        // The hand counts are joined in the same order, so a count that ended up beside the wrong
        // session would be noticed.
        EXPECT_EQ(columnOf(sessions, 6), scalar("SELECT string_agg(cnt_hands::text, ',' ORDER BY date_start DESC, "
                                                "id_session DESC) FROM " + g + "_table_session_summary WHERE "
                                                "id_player = " + player));
        EXPECT_TRUE(runQuery(wxString(game) + " Cash Session/Sessions", {"-1"}).empty());

        // Every tournament, and the results editor's list, whose columns the
        // editor reads by position.
        const std::string summary = "tourney_" + g + "_summary";
        // Joining no rows gives NULL in SQL; the coalesce turns it into the empty text that
        // columnOf returns for an empty list, so the comparison also works for a game without
        // tournaments.
        const std::string ids = scalar("SELECT coalesce(string_agg(id_tourney::text, ',' ORDER BY date_start DESC, "
                                       "id_tourney DESC), '') FROM " + summary);
        EXPECT_EQ(columnOf(runQuery(wxString(game) + " Tournament Tournament/Results-Tournaments", {}), 0), ids);
        const auto byDate = runQuery(wxString(game) + " Tournament Tournament/Results-Tournaments-ByDate", {});
        EXPECT_EQ(columnOf(byDate, 0), ids);
        if (ids.empty())
            continue; // the fixtures hold no Omaha tournament: the statements ran
        const std::string tourney = byDate[0][0];
        ASSERT_EQ(byDate[0].size(), 9u);
        // Auto-detection reads the site id from the second column.
        EXPECT_EQ(byDate[0][1], scalar("SELECT id_site FROM " + summary + " WHERE id_tourney = " + tourney));
        EXPECT_EQ(byDate[0][2], scalar("SELECT tourney_no FROM " + summary + " WHERE id_tourney = " + tourney));
        // Money is compared as numbers, because the display text may be formatted differently from
        // the database's: 20 and 20.00 are the same buy-in.
        EXPECT_DOUBLE_EQ(std::stod(byDate[0][3]),
                         std::stod(scalar("SELECT amt_buyin FROM " + summary + " WHERE id_tourney = " + tourney)));
        EXPECT_DOUBLE_EQ(std::stod(byDate[0][4]),
                         std::stod(scalar("SELECT amt_rake FROM " + summary + " WHERE id_tourney = " + tourney)));
        // A tournament without a type is expected to show the description stored under type 0,
        // hence the coalesce; the same goes for the table type below.
        EXPECT_EQ(byDate[0][5], scalar("SELECT t.description FROM lookup_tourney_type t, " + summary + " s WHERE "
                                       "t.id_type = coalesce(s.id_tourney_type, 0) AND s.id_tourney = " + tourney));
        EXPECT_EQ(byDate[0][6], scalar("SELECT t.description FROM tourney_table_type t, " + summary + " s WHERE "
                                       "t.id_table_type = coalesce(s.id_table_type, 0) AND s.id_tourney = " + tourney));

        // "Only Tournaments Needing Results": the tournament without its
        // summary is listed, and no longer once the summary is there.
        Filter needed(wxString(game) + " Tournament");
        // This filter works by its name alone and takes no values, so an empty list is passed.
        needed.appendFilter("Results Needed", Array<wxString>(), "Results Needed");
        // With no summary anywhere the filtered list must equal the full one. After the next
        // update it must be empty, and the last one sets NULL again so that the shared database
        // ends with tournaments that need results.
        g_db->exec("UPDATE " + summary + " SET summary = NULL");
        EXPECT_EQ(columnOf(runQuery(wxString(game) + " Tournament Tournament/Results-Tournaments-ByDate", {}, needed),
                           0),
                  ids);
        g_db->exec("UPDATE " + summary + " SET summary = 'Tournament summary'");
        EXPECT_TRUE(
            runQuery(wxString(game) + " Tournament Tournament/Results-Tournaments-ByDate", {}, needed).empty());
        g_db->exec("UPDATE " + summary + " SET summary = NULL");

        // One tournament's results (ten columns by position) and hands (the
        // hand key first).
        const std::string results = "tourney_" + g + "_results";
        const auto players = runQuery(wxString(game) + " Tournament Tournament/Results-Tournament", {tourney});
        ASSERT_FALSE(players.empty());
        ASSERT_EQ(players[0].size(), 10u);
        for (const auto& row : players) {
            EXPECT_EQ(row[0], tourney);
            // The name in column 3 must belong to the player id in column 1 of the same row.
            EXPECT_EQ(row[3], scalar("SELECT player_name FROM player WHERE id_player = " + row[1]));
            EXPECT_TRUE(row[9] == "true" || row[9] == "false") << row[9];
        }
        std::vector<std::string> ids1;
        for (const auto& row : players)
            ids1.push_back(row[1]);
        // The ids are compared as numbers to match the ORDER BY on the integer column; as texts
        // "10" would come before "9". Sorting first keeps this check to who is listed and leaves
        // the row order to the check further down.
        std::sort(ids1.begin(), ids1.end(), [](const std::string& a, const std::string& b) {
            return std::stoi(a) < std::stoi(b);
        });
        std::string sorted;
        for (const std::string& id : ids1)
            sorted += (sorted.empty() ? "" : ",") + id;
        EXPECT_EQ(sorted, scalar("SELECT string_agg(id_player::text, ',' ORDER BY id_player) FROM " + results +
                                 " WHERE id_tourney = " + tourney));
        // Everyone's finish is cleared first, then one player gets finish 1 and a seat. That
        // player has the highest id, so an order by id would not put the row first by accident.
        g_db->exec("UPDATE " + results + " SET flg_sat_seat = false, val_finish = 0 WHERE id_tourney = " + tourney);
        g_db->exec("UPDATE " + results + " SET flg_sat_seat = true, val_finish = 1 WHERE id_tourney = " + tourney +
                   " AND id_player = " + ids1.back());
        const auto seated = runQuery(wxString(game) + " Tournament Tournament/Results-Tournament", {tourney});
        ASSERT_FALSE(seated.empty());
        EXPECT_EQ(seated[0][1], ids1.back()) << "the known finish comes first";
        EXPECT_EQ(seated[0][2], "1");
        EXPECT_EQ(seated[0][9], "true");

        const std::string hands = "tourney_" + g + "_hand_summary";
        // The first column is the hand key made of hand id, site id, hand number and T, so hand 12
        // at site 100 with number 555 reads 12-100-555-T.
        EXPECT_EQ(columnOf(runQuery(wxString(game) + " Tournament Hand/Results-Tournament-Hands", {tourney}), 0),
                  scalar("SELECT string_agg(id_hand || '-' || id_site || '-' || hand_no || '-T', ',' ORDER BY "
                         "date_played, hand_no) FROM " + hands + " WHERE id_tourney = " + tourney));
        EXPECT_TRUE(runQuery(wxString(game) + " Tournament Hand/Results-Tournament-Hands", {"-1"}).empty());
    }
}

// ---------------------------------------------------------------------------
// General tab
// ---------------------------------------------------------------------------

// Answers every box with OK and, for the captions listed, ticks the opt-out.
class OptingOutBoxes : public vltest::RecordingBoxes
{
public:
    int showDialog(const wxString& message, const wxString& caption, int style, wxWindow* parent, bool allowOptOut,
                   int optOutResult, int seconds, const wxString& ok, const wxString& cancel, const wxString& yes,
                   const wxString& no) override
    {
        // The opt-out is stored before the base class answers, so it is already in effect when the
        // caller gets its result and looks it up.
        if (allowOptOut && optOutCaption == caption)
            ApplicationOptions::messageOptOut(message, true);
        return RecordingBoxes::showDialog(message, caption, style, parent, allowOptOut, optOutResult, seconds, ok,
                                          cancel, yes, no);
    }
    wxString optOutCaption;
};

// Adds to HandWindow what the General tab needs: a framed tab of either kind, a resources folder
// with chosen icons and a way to load a player. Setup, teardown and the database come from the
// base class.
class GeneralTab : public HandWindow
{
protected:
    // The tab class is a template parameter because the cash and the tournament tab are built and
    // framed in the same way. m_frame is overwritten, so a test that calls this twice must destroy
    // the first frame itself.
    template <class Tab> Tab* makeTab(const wxString& game)
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "General", wxPoint(0, 0), wxSize(1000, 700));
        auto* tab = new Tab(m_frame, game);
        tab->init();
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(tab, 1, wxEXPAND);
        m_frame->SetSizer(sizer);
        m_frame->Show();
        m_frame->Layout();
        pumpUntil([] { return false; }, 150);
        return tab;
    }
    // A resources folder whose icons are ar_N.png for the numbers given; the
    // rest of Data is the build tree's.
    void iconsFolder(std::initializer_list<int> numbers)
    {
        // Taken from the directory in use now. On a second call that is the previous icons folder,
        // whose entries are links themselves, so the new links lead through it to the build tree;
        // the earlier folders must therefore stay until the test ends.
        const wxString data = Options::getDirectory() + "/Data";
        // A new numbered folder for each call, so that no image of an earlier set can be found in
        // the later one.
        const std::string root = m_icons.path() + "/r" + std::to_string(++m_folders);
        wxFileName::Mkdir(root + "/Data/Images/Icons", 0755, wxPATH_MKDIR_FULL);
        // The other data folders are linked, not copied. Images is left out, since it is the one
        // folder whose content has to differ.
        for (const char* sub : {"Queries", "Definitions", "Tabs", "Config", "Schemas"})
            symlink((data + "/" + sub).utf8_str().data(), (root + "/Data/" + sub).c_str());
        // The picture's content does not matter; the test only depends on which files exist.
        wxImage image(16, 16);
        for (int n : numbers)
            image.SaveFile(wxString::FromUTF8(root + "/Data/Images/Icons/ar_" + std::to_string(n) + ".png"),
                           wxBITMAP_TYPE_PNG);
        Options::setDirectory(wxString::FromUTF8(root));
    }
    static void loadPlayer(HOTabGeneral* tab, int id, Filter& filter)
    {
        // The name is read from the database so that it belongs to the id. playerInfo comes before
        // load, because load is given only ids and a filter and the tab has to know by then whom
        // it shows.
        const std::string name = scalar("SELECT player_name FROM player WHERE id_player = " + std::to_string(id));
        tab->playerInfo(id, wxString::FromUTF8(name), "PokerStars");
        Array<wxString> players;
        players.append(wxString::Format("%d", id));
        tab->load(players, filter);
    }
    vltest::TempDir m_icons;
    int m_folders = 0;
};

TEST_F(GeneralTab, IconsStopAtTheFirstMissingImageAndEachGameWritesItsOwnColumn)
{
    const int hero = std::stoi(scalar("SELECT id_player FROM player WHERE player_name = 'Hero' LIMIT 1"));
    Filter filter("Holdem Cash");
    // Images 2 and 3 without 1 give no entry, 1 to 5 with 7 give five, as the gap at 6 ends the
    // search, and 1 alone gives one.
    struct Case
    {
        std::initializer_list<int> images;
        int entries;
    } cases[] = {{{2, 3}, 0}, {{1, 2, 3, 4, 5, 7}, 5}, {{1}, 1}};
    for (const Case& c : cases) {
        iconsFolder(c.images);
        auto* tab = makeTab<HOCashTabGeneral>("Holdem");
        loadPlayer(tab, hero, filter);
        EXPECT_EQ(int(tab->getIconChooser()->GetCount()), c.entries);
        // An empty chooser has no entry 0 to ask for.
        if (c.entries > 0) {
            EXPECT_EQ(tab->getIconChooser()->GetString(0), "Icon 1");
        }
        m_frame->Destroy();
        // Cleared because the next makeTab sets it again and TearDown must not destroy a frame
        // that is already gone.
        m_frame = nullptr;
        pumpUntil([] { return false; }, 50);
    }

    iconsFolder({1, 2, 3});
    // The two columns get different values so that a tab reading the wrong one shows the wrong
    // entry. The stored number is the zero-based position in the chooser.
    g_db->exec("UPDATE player SET val_icon = 2, val_icon_omaha = 1 WHERE id_player = " + std::to_string(hero));
    struct Game
    {
        const char* game;
        int shown;
        const char* written;
        const char* untouched;
    } games[] = {{"Holdem", 2, "val_icon", "val_icon_omaha"}, {"Omaha", 1, "val_icon_omaha", "val_icon"}};
    for (const Game& g : games) {
        SCOPED_TRACE(g.game);
        auto* tab = makeTab<HOCashTabGeneral>(g.game);
        loadPlayer(tab, hero, filter);
        EXPECT_EQ(tab->getIconChooser()->GetSelection(), g.shown);
        const std::string before = scalar(std::string("SELECT ") + g.untouched + " FROM player WHERE id_player = " +
                                          std::to_string(hero));
        // SetSelection changes the control without sending an event, so the selection event is
        // built and sent by hand to make the tab write its column.
        tab->getIconChooser()->SetSelection(0);
        wxCommandEvent chosen(wxEVT_COMBOBOX, tab->getIconChooser()->GetId());
        chosen.SetEventObject(tab->getIconChooser());
        tab->getIconChooser()->GetEventHandler()->ProcessEvent(chosen);
        EXPECT_EQ(scalar(std::string("SELECT ") + g.written + " FROM player WHERE id_player = " + std::to_string(hero)),
                  "0");
        EXPECT_EQ(scalar(std::string("SELECT ") + g.untouched + " FROM player WHERE id_player = " +
                         std::to_string(hero)),
                  before);
        // Both columns are reset so that the Omaha round starts from the same values; the Hold'em
        // round has just written 0 into val_icon.
        g_db->exec("UPDATE player SET val_icon = 2, val_icon_omaha = 1 WHERE id_player = " + std::to_string(hero));
        m_frame->Destroy();
        m_frame = nullptr;
        pumpUntil([] { return false; }, 50);
    }
}

TEST_F(GeneralTab, ReportsLinksAndTheExplanationLink)
{
    const int hero = std::stoi(scalar("SELECT id_player FROM player WHERE player_name = 'Hero' LIMIT 1"));
    auto* tab = makeTab<HOCashTabGeneral>("Holdem");
    wxHyperlinkEvent link(tab, -1, wxEmptyString);
    // Both links must do nothing while the tab has no player to pass on.
    tab->hlNotes(link);
    tab->hlAliases(link);
    EXPECT_TRUE(m_windows.notes.empty()) << "no player loaded yet";

    Filter none("Holdem Cash");
    loadPlayer(tab, hero, none);
    ASSERT_TRUE(waitGrid(tab->getSummary()));
    ASSERT_TRUE(waitGrid(tab->getStatistics()));
    EXPECT_EQ(tab->getNameField()->GetValue(), "Hero");
    EXPECT_EQ(tab->getStatistics()->getReport()->getRowCount() > 0, true)
        << tab->getStatistics()->getReport()->getEmptyText();
    ASSERT_NE(tab->getExplanationLink(), nullptr);
    EXPECT_FALSE(tab->getExplanationLink()->IsShown()) << "no filter, no explanation";
    guitest::screenshot(m_frame, "stats-general-holdem-cash");

    tab->hlNotes(link);
    tab->hlAliases(link);
    // The notes link passes the site id 100 and the player's name with the flags 1 and 0, the
    // aliases link only the player's database id.
    EXPECT_EQ(m_windows.notes, (std::vector<wxString>{"player 100 Hero 1 0", wxString::Format("aliases %d", hero)}));
    tab->reset(); // as on a database change: the old player is forgotten
    tab->hlAliases(link);
    // Still the two entries from before the reset, so the link did not use the old player's id.
    EXPECT_EQ(m_windows.notes.size(), 2u);

    Filter limits("Holdem Cash");
    Array<wxString> values;
    values.append("1");
    // One filter is enough for the explanation link to appear.
    limits.appendFilter("Limits", values, "a limit");
    loadPlayer(tab, hero, limits);
    EXPECT_TRUE(tab->getExplanationLink()->IsShown());

    OptingOutBoxes boxes;
    boxes.optOutCaption = "Explanation";
    // Opens the explanation box, whose override stores the opt-out while it is open. On return the
    // tab must have removed its link, which is why the getter gives null and not a hidden control.
    tab->hlNotMatch(link);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].message, HOTabGeneral::explanationText());
    EXPECT_EQ(tab->getExplanationLink(), nullptr) << "opted out: gone for good";
    m_frame->Destroy();
    m_frame = nullptr;
    pumpUntil([] { return false; }, 50);
    // A second tab is built to show that the opt-out is also respected when a tab is created, and
    // not only by the one that asked.
    auto* again = makeTab<HOCashTabGeneral>("Holdem");
    EXPECT_EQ(again->getExplanationLink(), nullptr);
    // Taken back, so that the explanation is available again after this test.
    ApplicationOptions::messageOptOut(HOTabGeneral::explanationText(), false);
}

TEST_F(GeneralTab, MissingTournamentSummariesAreNoticedOncePerRun)
{
    const std::string player = scalar("SELECT min(id_player) FROM tourney_holdem_hand_player_statistics");
    ASSERT_FALSE(player.empty());
    ASSERT_EQ(scalar("SELECT count(*) FROM tourney_holdem_summary WHERE coalesce(summary, '') = ''") == "0", false)
        << "the fixture's tournament has no summary";
    // The flag is static and survives both tabs and tests, so each test of the notice sets it
    // itself and does not depend on the order in which the tests run.
    HOTabGeneral::setSummaryNoticeDue(true);
    vltest::RecordingBoxes boxes;
    auto* tab = makeTab<HOTourneyTabGeneral>("Holdem");
    Filter filter("Holdem Tournament");
    loadPlayer(tab, std::stoi(player), filter);
    ASSERT_TRUE(waitGrid(tab->getSummary()));
    // Both conditions are needed: the check may not have started yet, in which case it is not
    // running either, and only the box shows that it has finished with a finding.
    ASSERT_TRUE(pumpUntil([&] { return !tab->isCheckingSummaries() && !boxes.boxes.empty(); }, 30000));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Missing Tournament Summaries");
    EXPECT_EQ(boxes.boxes[0].message, HOTabGeneral::missingSummariesText());
    EXPECT_FALSE(HOTabGeneral::summaryNoticeDue());
    guitest::screenshot(m_frame, "stats-general-holdem-tourney");
    // ROI of a tournament known only from its hands is a number, not an
    // expression error.
    auto roi = [&]() {
        // Looks the column up by its heading in the first row. The row count is part of the loop
        // condition, so an empty report gives the placeholder text instead of a read from a row
        // that is not there.
        ReportCtrl* summary = tab->getSummary()->getReport();
        for (int c = 0; c < summary->getColumnCount() && summary->getRowCount() > 0; ++c)
            if (summary->getColumnName(c) == "ROI")
                return summary->getDataIndex(0, c);
        return wxString("(no ROI)");
    };
    // The result divided by the cost: nothing won and 21.00 paid is -21.00 / 21.00, or -100
    // percent.
    EXPECT_EQ(roi(), "-100.0") << "21.00 paid, nothing won";

    loadPlayer(tab, std::stoi(player), filter);
    ASSERT_TRUE(waitGrid(tab->getSummary()));
    // The second load would have shown its box within this time if the notice were still due.
    pumpUntil([] { return false; }, 500);
    EXPECT_EQ(boxes.boxes.size(), 1u) << "once per run";

    // Buy-in and fee not known (no summary loaded yet): no buy-in, ROI 0.
    g_db->exec("UPDATE tourney_holdem_summary SET amt_buyin = NULL, amt_rake = NULL");
    // With buy-in and fee NULL there is no cost to divide by, and the report has to give 0.0. The
    // amounts stay NULL in the shared database; the notice tests that follow do not read them.
    loadPlayer(tab, std::stoi(player), filter);
    ASSERT_TRUE(waitGrid(tab->getSummary()));
    EXPECT_EQ(roi(), "0.0");
}

// A notice the user opted out of is not asked again in a later run: no box,
// and no check query either; the once-per-run flag stays as it was.
TEST_F(GeneralTab, AMissingSummariesNoticeOptedOutOfStaysAway)
{
    const std::string player = scalar("SELECT min(id_player) FROM tourney_holdem_hand_player_statistics");
    ASSERT_FALSE(player.empty());
    ApplicationOptions::messageOptOut(HOTabGeneral::missingSummariesText(), true);
    HOTabGeneral::setSummaryNoticeDue(true);
    vltest::RecordingBoxes boxes;
    auto* tab = makeTab<HOTourneyTabGeneral>("Holdem");
    Filter filter("Holdem Tournament");
    // Sticky, because the check may run only briefly between two looks. The flag is updated on
    // each pass of the event loop and keeps a true once seen.
    bool checked = false;
    loadPlayer(tab, std::stoi(player), filter);
    ASSERT_TRUE(pumpUntil([&] {
        checked = checked || tab->isCheckingSummaries();
        // Not loading alone would also hold before the load has begun, so the grid must have
        // loaded as well.
        return !tab->getSummary()->isLoading() && tab->getSummary()->isLoaded();
    }, 30000));
    // Keeps watching after the grid is filled, in case a check starts only then.
    pumpUntil([&] {
        checked = checked || tab->isCheckingSummaries();
        return false;
    }, 500);
    ApplicationOptions::messageOptOut(HOTabGeneral::missingSummariesText(), false);
    EXPECT_FALSE(checked);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(HOTabGeneral::summaryNoticeDue());
}

TEST_F(GeneralTab, NoMissingSummariesNoticeWhenTheTournamentHasItsSummary)
{
    const std::string player = scalar("SELECT min(id_player) FROM tourney_holdem_hand_player_statistics");
    ASSERT_FALSE(player.empty());
    // Any text that is not empty counts as a summary here; its content is not looked at.
    g_db->exec("UPDATE tourney_holdem_summary SET summary = 'PokerStars Tournament summary'");
    HOTabGeneral::setSummaryNoticeDue(true);
    vltest::RecordingBoxes boxes;
    auto* tab = makeTab<HOTourneyTabGeneral>("Holdem");
    Filter filter("Holdem Tournament");
    loadPlayer(tab, std::stoi(player), filter);
    ASSERT_TRUE(waitGrid(tab->getSummary()));
    // There is no box to wait for, so the test waits for the check to end and then gives a late
    // box some time to appear.
    ASSERT_TRUE(pumpUntil([&] { return !tab->isCheckingSummaries(); }, 30000));
    pumpUntil([] { return false; }, 300);
    // The message on the right is evaluated only if the expectation fails, and in that case the
    // list has a first entry to read.
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].message;
    EXPECT_TRUE(HOTabGeneral::summaryNoticeDue()) << "still due for a tournament without its summary";

    // The same load once the summary is gone again: the check did run.
    g_db->exec("UPDATE tourney_holdem_summary SET summary = NULL");
    // The notice is still due because the first load did not use it up. Only the summary differs
    // between the two loads, so the box now shows that the silence before came from the stored
    // text.
    loadPlayer(tab, std::stoi(player), filter);
    ASSERT_TRUE(waitGrid(tab->getSummary()));
    ASSERT_TRUE(pumpUntil([&] { return !tab->isCheckingSummaries() && !boxes.boxes.empty(); }, 30000));
    EXPECT_EQ(boxes.boxes[0].caption, "Missing Tournament Summaries");
}

} // namespace
