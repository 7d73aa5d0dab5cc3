// The detection of the tournaments at a manual import's end, the database
// server stopped at one of its points (before a tournament's detection, or
// after it has stored its type): the next import of the same files stores
// every tournament as a clean import does, its type decided again from all
// its facts where the stopped run would have decided it so. The test stops
// the whole test server, so it runs alone.
#include "PgSupport.h"
#include "FreshSettings.h"
#include "ManualImportRun.h"
#include "StoredRowsCheck.h"
#include "TestServer.h"

#include "Database/ConnectionManager.h"
#include "Foundation/Options.h"
#include "Import/ImportManual.h"
#include "Import/ImportOptions.h"
#include "Import/ImportServices.h"
#include "Sites/SiteRegistration.h"
#include "Tournaments/TourneyDetect.h"

#include <wx/filename.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The import's detection, with the server stopped at once before the
// stopBefore-th tournament's detection or after the stopAfter-th's.
class StoppingDetection : public ImportTourneyDetection
{
public:
    explicit StoppingDetection(ImportTourneyDetection* real) : m_real(real) {}

    wxString detect(SmartPointer<Connection> connection, int siteId, const wxString& tourneyNo, const wxString& game,
                    const wxString& fileName, bool overwriteSummary, wxString& desc) override
    {
        ++m_count;
        if (m_count == stopBefore)
            m_stopped = testServerControl("stop", "immediate");
        const wxString error = m_real->detect(connection, siteId, tourneyNo, game, fileName, overwriteSummary, desc);
        if (m_count == stopAfter)
            m_stopped = testServerControl("stop", "immediate");
        return error;
    }
    void reset(int before, int after)
    {
        stopBefore = before;
        stopAfter = after;
        m_count = 0;
        m_stopped = false;
    }
    bool stopped() const { return m_stopped; }

    int stopBefore = 0, stopAfter = 0;

private:
    ImportTourneyDetection* m_real;
    int m_count = 0;
    bool m_stopped = false;
};

class DetectionServerStop : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        VLTEST_REQUIRE_PG();
        VLTEST_REQUIRE_FIXTURES();
        if (!getenv("VL_PG_CTL"))
            GTEST_SKIP() << "no pg_ctl for the test server (run scripts/test)";
        registerSiteInterfaces();
        // The shipped detection rules, read afresh.
        Options::setDirectory(wxFileName(vltest::dataDir(), "").GetPath(0) + "/..");
        wxRemoveFile(Options::getConfigDirectory() + "/TournamentDetect.cfg");
        TourneyDetect::setRulesForTests("");
        ImportOptions::detectOnCompletion(true);
        ImportOptions::moveProcessedFiles(false);
        m_real = ImportServiceSlots::tourneyDetection().get();
        ASSERT_NE(m_real, nullptr);
        m_stopping = std::make_unique<StoppingDetection>(m_real);
        ImportServiceSlots::tourneyDetection().set(m_stopping.get());
    }
    void TearDown() override
    {
        if (m_real)
            ImportServiceSlots::tourneyDetection().set(m_real);
        if (!getenv("VL_PG_CTL"))
            return;
        // Whatever happened, the next tests find the server running.
        if (!testServerControl("status"))
            testServerControl("start");
        ImportManual::inst()->stopImport();
        vltest::waitForManualImport(60000);
        ConnectionManager::inst()->clearConnections(true);
        m_db.reset();
        TourneyDetect::setRulesForTests("");
    }

    void freshDatabase()
    {
        m_db = std::make_unique<vltest::PgTestDatabase>();
        // The test cluster answers a COMMIT before its record is written,
        // which an immediate stop may then lose; here a committed detection
        // must stay committed, as it does on a normal server.
        m_db->exec("ALTER DATABASE \"" + m_db->name() + "\" SET synchronous_commit = on;");
        ASSERT_TRUE(
            ConnectionManager::inst()->setActiveDatabase(dbtest::addDatabase("DetectStop", m_db->name()), true));
    }

    void importAll()
    {
        Array<wxString> files;
        for (const char* file : kFiles)
            files.append(wxString::FromUTF8(vltest::fixturesDir() + "/handhistories/" + file));
        ASSERT_EQ(ImportManual::inst()->startImportingFiles(files, false), wxOK);
        ASSERT_TRUE(vltest::waitForManualImport(300000));
    }

    // Every tournament by what its ids stand for: its type and seats,
    // entrants and each player's finish and prize.
    std::string stored()
    {
        return m_db->scalar(
            "SELECT string_agg(x, E'\\n' ORDER BY x) FROM (SELECT concat_ws('|', s.g, s.tourney_no, t.description, "
            "t.val_seats, s.cnt_players, (SELECT string_agg(p.player_name || '=' || r.val_finish || ':' || r.amt_won, "
            "',' ORDER BY p.player_name) FROM (SELECT 'holdem' g, * FROM tourney_holdem_results UNION ALL SELECT "
            "'omaha', * FROM tourney_omaha_results) r JOIN player p ON p.id_player = r.id_player WHERE r.g = s.g AND "
            "r.id_tourney = s.id_tourney)) x FROM (SELECT 'holdem' g, * FROM tourney_holdem_summary UNION ALL SELECT "
            "'omaha', * FROM tourney_omaha_summary) s LEFT JOIN tourney_table_type t ON t.id_table_type = "
            "s.id_table_type) q");
    }

    // A shoot-out's hands and then its summary (whose type the detection
    // decides again from all the facts), an Omaha tournament's hands and
    // a Winamax tournament's.
    static constexpr const char* kFiles[] = {
        "tour/Stars/Flop/NLHE-4max-MTT-USD-2-201305.shootout.txt",
        "summaries/Stars/NLHE-4max-MTT-USD-2-201305.shootout.txt",
        "tour/Stars/Flop/NLO8-USD-STT-201109.Knockout.sample.txt",
        "tour/Winamax/Flop/20110305_Freeroll 150%80(5142226)_real_holdem_no-limit.txt",
    };

    std::unique_ptr<vltest::PgTestDatabase> m_db;
    ImportTourneyDetection* m_real = nullptr;
    std::unique_ptr<StoppingDetection> m_stopping;
};

} // namespace

TEST_F(DetectionServerStop, ARunStoppedDuringItsDetectionsIsMadeWholeByTheNextImport)
{
    freshDatabase();
    importAll();
    const std::string clean = stored();
    ASSERT_NE(clean.find("|734703906|MTT (4 max) SHOOTOUT|4|"), std::string::npos) << clean;
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());

    const struct {
        const char* where;
        int before, after;
    } stops[] = {
        {"before the first detection", 1, 0},
        {"after the first detection stored its type", 0, 1},
        {"before the second detection", 2, 0},
        {"after the second detection stored its type", 0, 2},
        {"before the last detection", 3, 0},
    };
    for (const auto& stop : stops) {
        SCOPED_TRACE(stop.where);
        freshDatabase();
        m_stopping->reset(stop.before, stop.after);
        importAll();
        EXPECT_TRUE(m_stopping->stopped()) << "the server was not stopped";
        ASSERT_TRUE(testServerControl("start"));
        ConnectionManager::inst()->clearConnections(true);
        m_stopping->reset(0, 0);

        importAll();
        EXPECT_EQ(stored(), clean);
        EXPECT_EQ(m_db->scalar("SELECT (SELECT count(*) FROM tourney_holdem_summary WHERE val_detect <> 0) + (SELECT "
                               "count(*) FROM tourney_omaha_summary WHERE val_detect <> 0)"),
                  "0")
            << "marks left after the detections";
        EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
    }
}
