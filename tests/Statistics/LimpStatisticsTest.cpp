// The shipped "LWPC" (limped with previous callers) and "RWPC" (raised with
// previous callers) on hands read by the PokerStars parser: both count the
// player's first preflop action when it came behind at least one caller, with
// no raise before it and an amount to call. A raise after the limp changes
// nothing; the big blind who checks, the big blind given a walk and a small
// blind completing an unopened pot are not in the denominator; the small
// blind completing behind a limper limps with previous callers.
#include "PgSupport.h"

#include "FreshSettings.h"
#include "ManualImportRun.h"
#include "StarsHandText.h"
#include "StoredRowsCheck.h"

#include "Foundation/BuildPaths.h"
#include "Database/ConnectionManager.h"
#include "Import/ImportManual.h"
#include "Import/ImportOptions.h"
#include "Query/Filter.h"
#include "Query/Query.h"
#include "Statistics/StatManager.h"

#include <wx/filename.h>

#include <map>
#include <memory>
#include <string>

namespace {

// Six players P1 to P6 on seats 1 to 6, the button on the given seat and the
// blinds after it. Blinds 1/2.
std::string sixHanded(int number, int button, const std::string& actions)
{
    std::string text = "PokerStars Hand #" + std::to_string(number) +
                       ":  Hold'em No Limit ($1/$2 USD) - " + vltest::starsHandDate(number % 1000) +
                       "\nTable 'Limps' 6-max Seat #" + std::to_string(button) + " is the button\n";
    for (int seat = 1; seat <= 6; ++seat)
        text += "Seat " + std::to_string(seat) + ": P" + std::to_string(seat) + " ($200 in chips)\n";
    const std::string sb = "P" + std::to_string(button % 6 + 1), bb = "P" + std::to_string((button + 1) % 6 + 1);
    return text + sb + ": posts small blind $1\n" + bb + ": posts big blind $2\n*** HOLE CARDS ***\n" + actions +
           "\n\n\n";
}

// The button's seat and the hand's actions. In the first four P1 is under
// the gun, P4 on the button, P5 and P6 the blinds.
const std::pair<int, const char*> kHands[] = {
    // P1 limps, P2 limps behind him, P3 raises behind both; P1 re-raises,
    // P2 and P3 fold.
    {4, "P1: calls $2\nP2: calls $2\nP3: raises $8 to $10\nP4: folds\nP5: folds\nP6: folds\n"
        "P1: raises $20 to $30\nP2: folds\nP3: folds\nUncalled bet ($20) returned to P1\nP1 collected $25 from pot\n"
        "*** SUMMARY ***\nTotal pot $25 | Rake $0\nSeat 1: P1 collected ($25)\n"},
    // P1 limps, P2 and P3 fold behind him, P4 limps, P5 completes, P6 checks.
    {4, "P1: calls $2\nP2: folds\nP3: folds\nP4: calls $2\nP5: calls $1\nP6: checks\n*** FLOP *** [2c 7d Jh]\n"
        "P5: bets $8\nP6: folds\nP1: folds\nP4: folds\nUncalled bet ($8) returned to P5\nP5 collected $8 from pot\n"
        "*** SUMMARY ***\nTotal pot $8 | Rake $0\nBoard [2c 7d Jh]\nSeat 5: P5 (small blind) collected ($8)\n"},
    // Everyone folds to the big blind: a walk.
    {4, "P1: folds\nP2: folds\nP3: folds\nP4: folds\nP5: folds\nUncalled bet ($1) returned to P6\n"
        "P6 collected $2 from pot\n*** SUMMARY ***\nTotal pot $2 | Rake $0\nSeat 6: P6 (big blind) collected ($2)\n"},
    // Folded to the small blind, who completes; the big blind checks.
    {4, "P1: folds\nP2: folds\nP3: folds\nP4: folds\nP5: calls $1\nP6: checks\n*** FLOP *** [2c 7d Jh]\n"
        "P5: checks\nP6: bets $2\nP5: folds\nUncalled bet ($2) returned to P6\nP6 collected $4 from pot\n"
        "*** SUMMARY ***\nTotal pot $4 | Rake $0\nBoard [2c 7d Jh]\nSeat 6: P6 (big blind) collected ($4)\n"},
    // P6 on the button, P1 and P2 the blinds: P3 limps, P4 and P5 fold
    // behind him, P6 limps behind him, P1 folds, P2 checks.
    {6, "P3: calls $2\nP4: folds\nP5: folds\nP6: calls $2\nP1: folds\nP2: checks\n*** FLOP *** [2c 7d Jh]\n"
        "P2: bets $6\nP3: folds\nP6: folds\nUncalled bet ($6) returned to P2\nP2 collected $7 from pot\n"
        "*** SUMMARY ***\nTotal pot $7 | Rake $0\nBoard [2c 7d Jh]\nSeat 2: P2 (big blind) collected ($7)\n"},
};

class LimpStatistics : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        VLTEST_REQUIRE_PG();
        m_previous = Options::getDirectory();
        Options::setDirectory(wxFileName(wxString(vlBuildTreeDataDir())).GetPath());
        vltest::useStarsSite(m_prefs.path());
        ImportOptions::moveProcessedFiles(false);
        StatManager::inst()->loadStats();
        m_db = std::make_unique<vltest::PgTestDatabase>();
        m_name = dbtest::addDatabase("Limps", m_db->name());
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(m_name, true));
    }
    void TearDown() override
    {
        ImportManual::inst()->stopImport();
        vltest::waitForManualImport(60000);
        ConnectionManager::inst()->clearConnections(true);
        PokerStarsOptions::resetForTests();
        if (!m_previous.empty())
            Options::setDirectory(m_previous);
    }

    // Player -> "LWPC RWPC", each with one decimal as the HUD shows it.
    std::map<std::string, std::string> shown()
    {
        StatManager* stats = StatManager::inst();
        const wxString section = "Holdem Cash Player Statistics";
        Array<wxString> columns;
        for (const char* name : {"Player", "LWPC", "RWPC"})
            columns.append(name);
        stats->addReport(section, "_check-limps", "", columns, Array<wxString>(), false,
                         Array<StatManager::st_orderby>(), Array<StatManager::st_override>(), true, "", false);
        std::map<std::string, std::string> values;
        Query query(section, "_check-limps", false, stats);
        query.setAllowCache(false);
        wxString error;
        Filter none;
        EXPECT_TRUE(query.execute(m_name, Array<wxString>(), none, error)) << error;
        while (query.next())
            values[query.getString(0).utf8_string()] =
                wxString::Format("%.1f %.1f", wxAtof(query.getString(1)), wxAtof(query.getString(2))).utf8_string();
        stats->remReport(section, "_check-limps");
        return values;
    }

    vltest::TempDir m_prefs, m_input;
    std::unique_ptr<vltest::PgTestDatabase> m_db;
    wxString m_name;
    wxString m_previous;
};

} // namespace

TEST_F(LimpStatistics, CountFirstActionsBehindCallersWithAnAmountToCall)
{
    std::string text;
    int number = 500001;
    for (const auto& [button, actions] : kHands)
        text += sixHanded(number++, button, actions);
    const std::string file = m_input.file("limps.txt");
    vltest::writeFile(file, text);
    Array<wxString> files;
    files.append(wxString::FromUTF8(file));
    ASSERT_EQ(ImportManual::inst()->startImportingFiles(files, false), wxOK);
    ASSERT_TRUE(vltest::waitForManualImport(120000));
    ASSERT_EQ(m_db->scalar("SELECT count(*) FROM holdem_hand_summary"), "5");

    const std::map<std::string, std::string> values = shown();
    const std::map<std::string, std::string> expected = {
        {"P1", "0.0 0.0"},   // open limps, unopened folds; folded behind P3 from the small blind
        {"P2", "50.0 0.0"},  // limped behind P1 (raised later), folded behind P1; checked his big blind
        {"P3", "0.0 50.0"},  // raised behind two limpers (re-raised later), folded behind P1; an open limp
        {"P4", "50.0 0.0"},  // faced a raise; limped behind P1, folded behind P3
        {"P5", "50.0 0.0"},  // completed behind limpers, folded behind P3; completing unopened is not counted
        {"P6", "100.0 0.0"}, // limped behind P3; as the big blind checked and was given a walk
    };
    EXPECT_EQ(values, expected);
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
}
