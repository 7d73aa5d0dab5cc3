// Detection of small PokerStars tournaments written for the test, stored by
// the real manual import: the facts the hands show, the rule chosen and what
// is stored in the summary and the results.
#include "TestSupport.h"

#include "FreshSettings.h"
#include "ManualImportRun.h"
#include "PgSupport.h"
#include "StoredRowsCheck.h"
#include "Database/ConnectionManager.h"
#include "Foundation/TextUtil.h"
#include "Import/ImportManual.h"
#include "Import/ImportOptions.h"
#include "Import/ImportServices.h"
#include "Sites/SiteRegistration.h"
#include "Tournaments/TourneyDetect.h"

#include <memory>
#include <string>

namespace {

// A 3-handed $10+$1 sit-and-go of 1500 chips. The first hand Hero takes the
// blinds; at the second, at the next level, Hero covers both others, who are
// knocked out together: Villain2 started it with more chips than Villain1.
// The "%s" takes the lines of the places, when the text gives them.
const char* const kThreeHandedFormat =
    "PokerStars Game #50000000001: Tournament #400000001, $10+$1 USD Hold'em No Limit - Level I (10/20) - "
    "2010/06/05 18:00:00 ET\n"
    "Table '400000001 1' 3-max Seat #3 is the button\n"
    "Seat 1: Hero (1500 in chips)\n"
    "Seat 2: Villain1 (1500 in chips)\n"
    "Seat 3: Villain2 (1500 in chips)\n"
    "Hero: posts small blind 10\n"
    "Villain1: posts big blind 20\n"
    "*** HOLE CARDS ***\n"
    "Dealt to Hero [Ah Kh]\n"
    "Villain2: folds\n"
    "Hero: raises 40 to 60\n"
    "Villain1: folds\n"
    "Uncalled bet (40) returned to Hero\n"
    "Hero collected 40 from pot\n"
    "Hero: doesn't show hand\n"
    "*** SUMMARY ***\n"
    "Total pot 40 | Rake 0\n"
    "Seat 1: Hero (small blind) collected (40)\n"
    "Seat 2: Villain1 (big blind) folded before Flop\n"
    "Seat 3: Villain2 (button) folded before Flop (didn't bet)\n"
    "\n\n\n"
    "PokerStars Game #50000000002: Tournament #400000001, $10+$1 USD Hold'em No Limit - Level II (15/30) - "
    "2010/06/05 18:10:00 ET\n"
    "Table '400000001 1' 3-max Seat #1 is the button\n"
    "Seat 1: Hero (1520 in chips)\n"
    "Seat 2: Villain1 (1480 in chips)\n"
    "Seat 3: Villain2 (1500 in chips)\n"
    "Villain1: posts small blind 15\n"
    "Villain2: posts big blind 30\n"
    "*** HOLE CARDS ***\n"
    "Dealt to Hero [As Ad]\n"
    "Hero: raises 1490 to 1520 and is all-in\n"
    "Villain1: calls 1465 and is all-in\n"
    "Villain2: calls 1470 and is all-in\n"
    "Uncalled bet (20) returned to Hero\n"
    "*** FLOP *** [Kd Qs 9h]\n"
    "*** TURN *** [Kd Qs 9h] [5c]\n"
    "*** RIVER *** [Kd Qs 9h 5c] [4d]\n"
    "*** SHOW DOWN ***\n"
    "Villain2: shows [7c 2d] (high card King)\n"
    "Hero: shows [As Ad] (a pair of Aces)\n"
    "Hero collected 40 from side pot\n"
    "Villain1: shows [8c 3d] (high card King)\n"
    "Hero collected 4440 from main pot\n"
    "%s"
    "*** SUMMARY ***\n"
    "Total pot 4480 Main pot 4440. Side pot 40. | Rake 0\n"
    "Board [Kd Qs 9h 5c 4d]\n"
    "Seat 1: Hero (button) showed [As Ad] and won (4480) with a pair of Aces\n"
    "Seat 2: Villain1 (small blind) showed [8c 3d] and lost with high card King\n"
    "Seat 3: Villain2 (big blind) showed [7c 2d] and lost with high card King\n"
    "\n\n\n";

// Hero's line alone names a prize; Villain2's second place comes without an amount. The closing
// newline matters because the text is put directly before the summary line of the hand.
const char* const kPlaces = "Villain1 finished the tournament in 3rd place\n"
                            "Villain2 finished the tournament in 2nd place\n"
                            "Hero wins the tournament and receives $15.00 - congratulations!\n";

// Without places the hands do not say who finished where, and the detection has to work it out
// from the stacks. The format is expanded by wxString::Format, so a literal percent sign added to
// it would have to be doubled.
std::string threeHanded(const char* places = "")
{
    return wxString::Format(kThreeHandedFormat, places).utf8_string();
}

// The first rule fits the hands above; the second asks for nine entrants and must be passed over.
// The percentages are shares of the prize pool: 3 buy-ins of $10 make $30, so 70% is $21 and 30%
// is $9. The tests put the version element in front of this text themselves.
const char* const kThreeHandedRules =
    "<site name=\"Generic\">"
    "<t RULES=\"entrants='3';seats='3';starting_chips='1500';hh_text='*Tournament*'\" SEATS=\"3\" TABLES=\"1\" "
    "FLAGS=\"SNG\">70%,30%</t>"
    "<t RULES=\"entrants='9';seats='9'\" SEATS=\"9\" TABLES=\"1\" FLAGS=\"SNG\">50%,30%,20%</t>"
    "</site>";

// Gives a test its own PostgreSQL database, fills it through the real import and reads the outcome
// back with plain SQL. The usual order is importText, then setRulesForTests, then a detector with
// a connection, then execute, with results() and summary() compared before and after.
class DetectStoredHands : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        VLTEST_REQUIRE_PG();
        registerSiteInterfaces();
        m_db = std::make_unique<vltest::PgTestDatabase>();
        // The import is not told which database to use; it stores into the active one, so the new
        // database has to be registered and made active before importText runs.
        const wxString name = dbtest::addDatabase("TourneyFacts", m_db->name());
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(name, true));
        ImportOptions::moveProcessedFiles(false);
        // With detection at the end of an import switched off, the rows seen after importText are
        // the import's own, and a later change comes from the test's call of execute.
        ImportOptions::detectOnCompletion(false);
    }
    // The rules are set through a static call and are not tied to a detector object, so they are
    // reset here to keep them from reaching the next test.
    void TearDown() override { TourneyDetect::setRulesForTests(""); }

    // The text goes to the same file name on a later call, replacing the earlier text. A failing
    // ASSERT in here ends only this helper, not the test that called it.
    void importText(const std::string& text)
    {
        vltest::writeFile(m_dir.file("hands.txt"), text);
        Array<wxString> files;
        files.append(wxString::FromUTF8(m_dir.file("hands.txt")));
        // wxOK only tells that the import was started; the wait that follows, of up to 60 seconds,
        // covers the work itself. The count check then catches an import that ends without having
        // taken in a hand.
        ASSERT_EQ(ImportManual::inst()->startImportingFiles(files, false), wxOK);
        ASSERT_TRUE(vltest::waitForManualImport(60000));
        ASSERT_GT(ImportManual::inst()->getCurrentHands(), 0);
    }
    // The error text is dropped here; a null connection shows up in the callers, because setConn
    // returns false for it.
    SmartPointer<Connection> connection()
    {
        wxString err;
        return ConnectionManager::inst()->getConnection(ConnectionManager::inst()->getActiveDatabase(), err, true);
    }
    // "name:finish:won" of every result row, by finish.
    std::string results()
    {
        // The order inside string_agg makes the text stable: finish first, then name, so players
        // who still have finish 0 come out alphabetically. A null in one of the joined columns
        // would make that player's whole entry null, and string_agg leaves nulls out.
        return m_db->scalar("SELECT string_agg(p.player_name || ':' || r.val_finish || ':' || r.amt_won, ' ' ORDER "
                            "BY r.val_finish, p.player_name) FROM tourney_holdem_results r JOIN player p ON "
                            "p.id_player = r.id_player");
    }
    std::string summary()
    {
        // Players, buy-in, rake and table type, with spaces between. The left join keeps the row
        // when no type is stored yet, and "-" then stands in its place.
        return m_db->scalar("SELECT s.cnt_players || ' ' || s.amt_buyin || ' ' || s.amt_rake || ' ' || "
                            "coalesce(t.description, '-') FROM tourney_holdem_summary s LEFT JOIN tourney_table_type "
                            "t ON t.id_table_type = s.id_table_type");
    }

    // Held by pointer because it is created in SetUp and because one test replaces it for each of
    // its cases.
    std::unique_ptr<vltest::PgTestDatabase> m_db;
    vltest::TempDir m_dir;
};

TEST_F(DetectStoredHands, ThreeHandedSitAndGo)
{
    importText(threeHanded());
    TourneyDetect::setRulesForTests(wxString("<version number=\"1\"/>") + kThreeHandedRules);
    // Taken before execute to show that the import alone stored neither places nor prizes.
    const std::string before = results();

    TourneyDetect detect;
    ASSERT_TRUE(detect.setConn(connection()));
    wxString desc;
    // An empty return value means success; otherwise it is the error text. The description comes
    // back through the reference argument.
    EXPECT_EQ(detect.execute(100, "400000001", "Holdem", false, desc, true, true, true), wxString());
    EXPECT_EQ(desc, wxString("STT (3 max) SNG"));
    // Read from the first hand, where the three stacks are equal; in the second they are already
    // 1520, 1480 and 1500.
    EXPECT_EQ(detect.m_nStartingChips, 1500);
    EXPECT_EQ(detect.m_nEntrants, 3);
    // The three stacks add up to 4500 in both hands: 3 x 1500, and 1520 + 1480 + 1500.
    EXPECT_NEAR(detect.m_dFinalTableChips, 4500.0, 1e-6);
    EXPECT_EQ(detect.m_strSpeed, wxString("N"));
    // Villain2 started the hand of the double knock-out with more chips; the
    // last place of a full table is never paid.
    EXPECT_EQ(before, "Hero:0:0.00 Villain1:0:0.00 Villain2:0:0.00");
    // Villain2 began the last hand with 1500 against Villain1's 1480, so he is second and gets 30%
    // of $30, which is $9. Hero gets 70%, $21; the $1 rake is not part of the pool.
    EXPECT_EQ(results(), "Hero:1:21.00 Villain2:2:9.00 Villain1:3:0.00");
    EXPECT_EQ(summary(), "3 10.00 1.00 STT (3 max) SNG");
}

// The table size the hands name holds over the most players seen at the
// table (three here); without a named size the players seen decide.
TEST_F(DetectStoredHands, TheTableSizeNamedInTheHandsHolds)
{
    struct Case
    {
        // The space at the end belongs to the text being replaced; the empty case thus removes the
        // size from the table line without leaving a double space.
        const char* size;  // as the table line names it
        int seats;
    };
    int serial = 0;
    for (const Case& c : {Case{"9-max ", 9}, Case{"10-max ", 10}, Case{"3-max ", 3}, Case{"", 3}}) {
        SCOPED_TRACE(c.size);
        // A tournament and hands of their own numbers for each case.
        const wxString tourney = wxString::Format("40000010%d", ++serial);
        wxString text = wxReplace(wxString::FromUTF8(threeHanded()), "3-max ", c.size);
        // The replaced text is the hand number without its last digit, so the two hands of a case
        // stay distinct: in the first case 50000000001 becomes 50000001011 and 50000000002 becomes
        // 50000001012. The four cases share one database, so repeated numbers would collide with
        // hands already stored.
        text = wxReplace(wxReplace(text, "400000001", tourney), "Game #5000000000", wxString::Format("Game #500000010%d", serial));
        importText(text.utf8_string());
        TourneyDetect::setRulesForTests(wxString("<version number=\"1\"/>") + kThreeHandedRules);
        TourneyDetect detect;
        ASSERT_TRUE(detect.setConn(connection()));
        wxString desc;
        // The return value is not looked at, since only the seat count matters. With 9 or 10 seats
        // neither rule fits: the first wants 3 seats, the second 9 entrants.
        detect.execute(100, tourney, "Holdem", false, desc, false, false, false);
        EXPECT_EQ(detect.m_nSeats, c.seats);
    }
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
}

TEST_F(DetectStoredHands, WhatTheImportStoredStays)
{
    importText(threeHanded(kPlaces));
    TourneyDetect::setRulesForTests(wxString("<version number=\"1\"/>") + kThreeHandedRules);
    // Confirms the starting point: the import took the places and Hero's $15 from the text, and
    // Villain2 has a place but no prize.
    ASSERT_EQ(results(), "Hero:1:15.00 Villain2:2:0.00 Villain1:3:0.00");
    TourneyDetect detect;
    ASSERT_TRUE(detect.setConn(connection()));
    wxString desc;
    EXPECT_EQ(detect.execute(100, "400000001", "holdem", false, desc, true, true, true), wxString());
    // The prize the hand text gave Hero stays; the one not stored is filled in.
    EXPECT_EQ(results(), "Hero:1:15.00 Villain2:2:9.00 Villain1:3:0.00");
}

TEST_F(DetectStoredHands, BadRequestsChangeNothing)
{
    importText(threeHanded());
    TourneyDetect::setRulesForTests(wxString("<version number=\"1\"/>") + kThreeHandedRules);
    const std::string stored = results() + "|" + summary();
    // One detector serves the whole list, so a refused request must not spoil the next one either.
    TourneyDetect detect;
    ASSERT_TRUE(detect.setConn(connection()));
    struct Case
    {
        // The game has to be a known name as a whole, so SQL added after "holdem" is refused and
        // quoted back. A number with other characters in it gets the same answer as one that is
        // not stored, and so does a stored number asked for under the other game.
        const char* game;
        const char* number;
        const char* error;
    } cases[] = {
        {"Stud", "400000001", "Unknown game \"Stud\": expected Holdem or Omaha."},
        {"holdem; DROP TABLE player", "400000001",
         "Unknown game \"holdem; DROP TABLE player\": expected Holdem or Omaha."},
        {"Holdem", "4000x0001", "Can't find Tourney"},
        {"Holdem", "400000001' OR '1'='1", "Can't find Tourney"},
        {"Holdem", "999", "Can't find Tourney"},
        {"Omaha", "400000001", "Can't find Tourney"},
    };
    for (const Case& c : cases) {
        // A preset text shows that a refused request leaves the caller's description alone, which
        // an empty one could not show.
        wxString desc = "untouched";
        EXPECT_EQ(detect.execute(100, c.number, c.game, false, desc, true, true, true), wxString(c.error)) << c.game;
        EXPECT_EQ(desc, wxString("untouched"));
    }
    wxString desc;
    EXPECT_EQ(detect.execute(0, 100, "Holdem", false, desc, true, true, true), wxString("invalid tourney ID"));
    // Compared once after the whole list, so a change made by one of the requests would still show
    // here.
    EXPECT_EQ(results() + "|" + summary(), stored);
}

TEST_F(DetectStoredHands, AFailedWriteLeavesEverythingAsItWas)
{
    importText(threeHanded());
    TourneyDetect::setRulesForTests(wxString("<version number=\"1\"/>") + kThreeHandedRules);
    // The server refuses the second player's prize, after the summary and
    // the first prize were written.
    m_db->exec("CREATE FUNCTION refuse_prize() RETURNS trigger AS $$ BEGIN IF NEW.amt_won BETWEEN 8 AND 10 THEN "
               "RAISE EXCEPTION 'prize refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql; CREATE TRIGGER "
               "refuse_prize BEFORE UPDATE ON tourney_holdem_results FOR EACH ROW EXECUTE FUNCTION refuse_prize()");
    // The trigger fires on updates only and is created after the import, so the stored rows are
    // unaffected by it. Its range of 8 to 10 catches Villain2's $9 and lets Hero's $21 through.
    const std::string stored = results() + "|" + summary();
    // Kept in a variable because the second half opens its own transaction on the very connection
    // the detector uses.
    SmartPointer<Connection> conn = connection();
    TourneyDetect detect;
    ASSERT_TRUE(detect.setConn(conn));
    wxString desc = "untouched";
    // Checked only for not being empty, since the wording includes what the server reports.
    EXPECT_NE(detect.execute(100, "400000001", "holdem", false, desc, true, true, true), wxString());
    EXPECT_EQ(desc, wxString("untouched"));
    EXPECT_EQ(results() + "|" + summary(), stored);

    // Inside a transaction of the caller's the same failure undoes only the
    // detection's own writes.
    wxString err;
    // After an error PostgreSQL rejects further statements in a transaction until it is rolled
    // back, at least to a savepoint. The commit below can therefore keep the caller's rake of 2
    // only if the detection has undone its own part and left the outer transaction usable.
    ASSERT_FALSE(conn->execute(conn->begin(), err).isNull()) << err;
    ASSERT_FALSE(conn->execute("UPDATE tourney_holdem_summary SET amt_rake = 2", err).isNull()) << err;
    EXPECT_NE(detect.execute(100, "400000001", "holdem", false, desc, true, true, true), wxString());
    ASSERT_FALSE(conn->execute(conn->commit(), err).isNull()) << err;
    // The caller's own write stays; the detection's type and prizes do not.
    EXPECT_EQ(m_db->scalar("SELECT amt_rake FROM tourney_holdem_summary"), "2.00");
    // The whole summary can no longer match, as the rake is now 2.00 instead of 1.00, so only the
    // text after the last space, the end of the type description, is compared. The results are the
    // part of the snapshot before the "|".
    EXPECT_EQ(summary().substr(summary().rfind(' ') + 1), stored.substr(stored.rfind(' ') + 1));
    EXPECT_EQ(results(), stored.substr(0, stored.find('|')));
}

TEST_F(DetectStoredHands, NoConnectionNothingRuns)
{
    // The two entry points report a missing connection in different words, so each text is checked
    // on its own.
    EXPECT_EQ(importDetectTourney(SmartPointer<Connection>(), 100, "400000001", "Holdem", "hands.txt", true),
              wxString("no database connection"));
    TourneyDetect detect;
    EXPECT_FALSE(detect.setConn(SmartPointer<Connection>()));
    wxString desc;
    // Calling execute after setConn has refused the connection must return an error text, not use
    // the null pointer.
    EXPECT_EQ(detect.execute(100, "400000001", "Holdem", false, desc, true, true, true),
              wxString("NULL Connection Object."));
}

TEST_F(DetectStoredHands, StoredHandsThatCannotBeReadStoreNothing)
{
    // Each change damages one thing the detection reads: the hand summaries, the text of the last
    // hand, the history of the first hand while its summary stays, or Villain2's stack. The last
    // change reaches both hands, since he has 1500 in each, but the error names the second, where
    // he is knocked out.
    struct Case
    {
        const char* change;
        const char* error;
    } cases[] = {
        {"DELETE FROM tourney_holdem_hand_summary", "No hands found."},
        {"UPDATE tourney_holdem_hand_histories SET history = 'not a hand' WHERE id_hand = (SELECT max(id_hand) FROM "
         "tourney_holdem_hand_histories)",
         "Hand History is not supported!"},
        {"DELETE FROM tourney_holdem_hand_histories WHERE id_hand = (SELECT min(id_hand) FROM "
         "tourney_holdem_hand_histories)",
         "Error: Hand "},
        // Knocked out with half a chip: no whole chip to place him by.
        {"UPDATE tourney_holdem_hand_histories SET history = replace(history, 'Villain2 (1500 in chips)', "
         "'Villain2 (0.5 in chips)')",
         "Player eliminated with 0 stack in hand 50000000002"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // The change damages the stored rows and the same hand numbers are imported again, so each
        // case starts from a new database, which must be made active before importText.
        m_db = std::make_unique<vltest::PgTestDatabase>();
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(dbtest::addDatabase("TourneyFacts", m_db->name()),
                                                                 true));
        importText(threeHanded());
        m_db->exec(c.change);
        // Rules that the hand text alone (the fall-back) cannot satisfy.
        TourneyDetect::setRulesForTests("<version number=\"1\"/><site name=\"Generic\"><t RULES=\"entrants='3';"
                                        "seats='3'\" SEATS=\"3\" TABLES=\"1\" FLAGS=\"SNG\">70%,30%</t></site>");
        const std::string stored = results() + "|" + summary();
        TourneyDetect detect;
        ASSERT_TRUE(detect.setConn(connection()));
        wxString desc = "untouched";
        const wxString err = detect.execute(100, "400000001", "holdem", false, desc, true, true, true);
        // The expected text is only a part of the message; "Error: Hand ", for one, is followed by
        // more.
        EXPECT_TRUE(err.Contains(c.error)) << err;
        EXPECT_EQ(desc, wxString("untouched"));
        EXPECT_EQ(results() + "|" + summary(), stored);
    }
}

TEST_F(DetectStoredHands, AHandOfZeroStacksCountsOnlyForItsTime)
{
    importText(threeHanded());
    // Only the earliest hand is changed, so the second still has its real stacks for the places.
    m_db->exec("UPDATE tourney_holdem_hand_histories SET history = replace(history, '(1500 in chips)', '(0 in "
               "chips)') WHERE id_hand = (SELECT id_hand FROM tourney_holdem_hand_summary ORDER BY date_played LIMIT 1)");
    // This rule does not ask for starting chips: the detection finds 0 here, and the 1500 asked
    // for in kThreeHandedRules could not be met.
    TourneyDetect::setRulesForTests("<version number=\"1\"/><site name=\"Generic\"><t RULES=\"seats='3';"
                                    "hh_text='*Tournament*'\" SEATS=\"3\" TABLES=\"1\" FLAGS=\"SNG\">70%,30%</t></site>");
    TourneyDetect detect;
    ASSERT_TRUE(detect.setConn(connection()));
    wxString desc;
    EXPECT_EQ(detect.execute(100, "400000001", "holdem", false, desc, true, true, true), wxString());
    // The first hand tells no starting stack; the knock-outs still give the places.
    EXPECT_EQ(detect.m_nStartingChips, 0);
    EXPECT_EQ(results(), "Hero:1:21.00 Villain2:2:9.00 Villain1:3:0.00");
}

TEST_F(DetectStoredHands, NamesWithAQuoteAndAccents)
{
    wxString text = wxString::FromUTF8(threeHanded());
    // The apostrophe would end an SQL string literal early if the name went into a statement
    // unescaped.
    text.Replace("Villain1", "O'Brien");
    // The accented letters are two UTF-8 bytes each. A hex escape runs on as long as hex digits
    // follow, so it matters that R and M come next; a letter from A to F would be taken into the
    // escape.
    text.Replace("Villain2", wxString::FromUTF8("J\xC3\x89R\xC3\x94ME"));
    importText(text.utf8_string());
    TourneyDetect::setRulesForTests(wxString("<version number=\"1\"/>") + kThreeHandedRules);
    TourneyDetect detect;
    ASSERT_TRUE(detect.setConn(connection()));
    wxString desc;
    EXPECT_EQ(detect.execute(100, "400000001", "holdem", false, desc, true, true, true), wxString());
    EXPECT_EQ(results(), "Hero:1:21.00 J\xC3\x89R\xC3\x94ME:2:9.00 O'Brien:3:0.00");
}

TEST_F(DetectStoredHands, AGivenDescriptionBringsTheFlagsItNames)
{
    importText(threeHanded());
    TourneyDetect::setRulesForTests(
        "<version number=\"1\"/><site name=\"Generic\"><t RULES=\"entrants='3';seats='3'\" SEATS=\"3\" "
        "TABLES=\"1\" DESC=\"STT (3 max) Turbo SNG BOUNTY\">70%,30%</t></site>");
    TourneyDetect detect;
    ASSERT_TRUE(detect.setConn(connection()));
    wxString desc;
    EXPECT_EQ(detect.execute(100, "400000001", "holdem", false, desc, true, true, true), wxString());
    EXPECT_EQ(desc, wxString("STT (3 max) Turbo SNG BOUNTY"));
    // The rule has no FLAGS, so the letters can only come from its DESC: SNG gives "S" and BOUNTY
    // gives "B". The trim removes padding spaces around the stored value.
    EXPECT_EQ(m_db->scalar("SELECT trim(t.val_flags) FROM tourney_table_type t JOIN tourney_holdem_summary s ON "
                           "s.id_table_type = t.id_table_type"),
              "SB");
}

TEST_F(DetectStoredHands, NoFittingRuleStoresNothing)
{
    importText(threeHanded());
    TourneyDetect::setRulesForTests(
        "<version number=\"1\"/><site name=\"Generic\"><t RULES=\"entrants='9';seats='9'\">1</t></site>");
    const std::string stored = results() + "|" + summary();
    TourneyDetect detect;
    ASSERT_TRUE(detect.setConn(connection()));
    wxString desc;
    // Finding no fitting rule is not an error: the return value is empty as on success, and only
    // the empty description tells a caller that nothing was chosen.
    EXPECT_EQ(detect.execute(100, "400000001", "holdem", false, desc, true, true, true), wxString());
    EXPECT_EQ(desc, wxString());
    // Not even the places are written, although the same hands give them when a rule fits.
    EXPECT_EQ(results() + "|" + summary(), stored);
}

} // namespace
