// The OnGame client-database feeder on small databases written here: the
// worked hand's text line by line, tournament hands with their finishes and
// summaries, batches of 100, rows added between passes, a failing
// statement, and the copy removed; the text through the parser into the
// test database.
#include "TestSupport.h"

#include "../FullTilt/ParserEvents.h"
#include "../RealFiles.h"
#include "FreshSettings.h"
#include "SiteIntoDatabase.h"
#include "Database/SQLiteConnection.h"
#include "Sites/OnGame/OnGameHandHistory.h"
#include "Sites/OnGame/OnGameHandHistoryFeeder.h"
#include "Sites/OnGame/OnGameInterface.h"
#include "Sites/OnGame/OnGameQueries.h"

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/utils.h>

namespace {

// A client database of the tables the feeder reads.
class ClientDb
{
public:
    // Opens the new file and creates the tables. They have no keys or constraints, so a test can
    // insert the same table or tournament link twice. The checks are EXPECT, because the fatal
    // ASSERT macros return from the function and cannot be used in a constructor.
    explicit ClientDb(const std::string& path) : m_path(wxString::FromUTF8(path))
    {
        wxString error;
        EXPECT_TRUE(m_db.connect(m_path, error, true)) << error;
        // Tables have to exist before the rows for them, so the order of the statements counts.
        // Amounts are in cents: the limits 50 and 100 of table 7 appear as "$0.50-$1 NL", and 2000
        // and 4000 of the tournament table 8 lead to blinds of 10/20.
        for (const char* sql : {
                 "CREATE TABLE PokerTable (id INTEGER, name TEXT, gameType INTEGER, moneyType INTEGER, maxPlayers "
                 "INTEGER, ante INTEGER)",
                 "CREATE TABLE Hand (id TEXT, dealerPosition INTEGER, rake INTEGER, pot INTEGER, tableID INTEGER, "
                 "endedAtYear INTEGER, endedAtMonth INTEGER, endedAtDay INTEGER, endedAtHour INTEGER, endedAtMinute "
                 "INTEGER, endedAtSecond INTEGER)",
                 "CREATE TABLE BlindInfo (tableID INTEGER, counter INTEGER, amount INTEGER)",
                 "CREATE TABLE LimitInfo (tableID INTEGER, round INTEGER, isNoLimit INTEGER, isPotLimit INTEGER, "
                 "lowLimit INTEGER, highLimit INTEGER)",
                 "CREATE TABLE Player (handID TEXT, name TEXT, position INTEGER, relativePosition INTEGER, cash "
                 "INTEGER, betAmount INTEGER, isActiveUser INTEGER, potShare INTEGER, netResult INTEGER)",
                 "CREATE TABLE PlayerCard (handID TEXT, playerName TEXT, cardColor INTEGER, cardValue INTEGER, "
                 "counter INTEGER)",
                 "CREATE TABLE CommunityCard (handID TEXT, cardValue INTEGER, cardColor INTEGER, counter INTEGER)",
                 "CREATE TABLE Action (handID TEXT, counter INTEGER, action INTEGER, time INTEGER, amount INTEGER, "
                 "phase INTEGER, playerRelativeSeat INTEGER, isActiveUser INTEGER, playerName TEXT)",
                 "CREATE TABLE Tournament (id INTEGER, moneyType INTEGER, entryFeePot INTEGER, entryFeeRake INTEGER, "
                 "startedAtYear INTEGER, startedAtMonth INTEGER, startedAtDay INTEGER, startedAtHour INTEGER, "
                 "startedAtMinute INTEGER, startedAtSecond INTEGER, duration INTEGER, name TEXT, nrOfContestants "
                 "INTEGER, tournamentType INTEGER, playerHasBeenKnockedOut INTEGER)",
                 "CREATE TABLE TournamentHand (handID TEXT, tournamentID INTEGER)",
                 "CREATE TABLE TournamentResult (tournamentID INTEGER, name TEXT, finalPosition INTEGER, winAmount "
                 "INTEGER)",
                 // The no-limit cash table of blinds 25/50 and a tournament table.
                 "INSERT INTO PokerTable VALUES (7, 'Mercury', 0, 1, 10, 0)",
                 "INSERT INTO BlindInfo VALUES (7, 0, 25)",
                 "INSERT INTO BlindInfo VALUES (7, 1, 50)",
                 "INSERT INTO LimitInfo VALUES (7, 0, 1, 0, 50, 100)",
                 "INSERT INTO PokerTable VALUES (8, 'Table 1', 0, 2, 2, 0)",
                 "INSERT INTO LimitInfo VALUES (8, 0, 1, 0, 2000, 4000)",
             })
            exec(sql);
    }
    // Runs one statement and reports a failure together with its SQL, without ending the test.
    // Outside a BEGIN each statement is its own transaction in SQLite, which is why the tests with
    // many hands put BEGIN and COMMIT around their loops.
    void exec(const wxString& sql)
    {
        wxString error;
        m_db.execute(sql, error);
        EXPECT_TRUE(error.empty()) << sql << ": " << error;
    }
    // The worked cash hand, under the given id, ended at the given second.
    void workedHand(const wxString& id, int second = 0)
    {
        // The id column holds text, so the id is quoted once here and used in each statement. It
        // must not contain a quote itself.
        const wxString q = "'" + id + "'";
        // The pot is stored without the rake: 190 + 10 = 200 is what the converted text shows as
        // "Pot: $2".
        exec(wxString::Format("INSERT INTO Hand VALUES (%s, 0, 10, 190, 7, 2012, 3, 5, 14, 7, %d)", q, second));
        // Positions start at 0 and the seats in the text at 1, so carol's position 3 is seat 4,
        // while the relative position counts on without the gap. Her net result is her share less
        // her bets: 190 - 150 = 40.
        for (const char* p : {"'alice', 0, 0, 5000, 0, 0, 0, 0", "'bob', 1, 1, 2500, 50, 1, 0, -50",
                              "'carol', 3, 2, 10000, 150, 0, 190, 40"})
            exec("INSERT INTO Player VALUES (" + q + ", " + p + ")");
        // Here the colour stands before the value, in the community cards below after it. Values
        // start with 0 for the deuce, so 12 is the ace and 11 the king; the pair 1, 12 becomes AS
        // and 3, 11 becomes KD.
        exec("INSERT INTO PlayerCard VALUES (" + q + ", 'bob', 1, 12, 0)");
        exec("INSERT INTO PlayerCard VALUES (" + q + ", 'bob', 3, 11, 1)");
        // Value first, then colour: 0, 0 is 2C, 5, 2 is 7H and 8, 1 is 10S. The counter gives the
        // order on the board.
        exec("INSERT INTO CommunityCard VALUES (" + q + ", 0, 0, 0)");
        exec("INSERT INTO CommunityCard VALUES (" + q + ", 5, 2, 1)");
        exec("INSERT INTO CommunityCard VALUES (" + q + ", 8, 1, 2)");
        // The fields are counter, action code, time, amount, phase, relative seat, user mark and
        // name. Code 0 depends on the phase: in phase 0 it is a blind post, later a fold. The
        // others used here are 1 for a check, 2 for a call and 3 for a bet. Bob's call stores 25,
        // the part added to his blind.
        const char* actions[] = {"1, 0, 0, 25, 0, 0, 1, 'bob'",   "2, 0, 0, 50, 0, 0, 0, 'carol'",
                                 "3, 0, 0, 0, 1, 0, 0, 'alice'",  "4, 2, 0, 25, 1, 0, 1, 'bob'",
                                 "5, 1, 0, 0, 1, 0, 0, 'carol'",  "6, 1, 0, 0, 2, 0, 1, 'bob'",
                                 "7, 3, 0, 100, 2, 0, 0, 'carol'", "8, 0, 0, 0, 2, 0, 1, 'bob'"};
        for (const char* a : actions)
            exec("INSERT INTO Action VALUES (" + q + ", " + a + ")");
    }
    // A heads-up tournament hand in which bob goes out second to carol.
    void tournamentHand(const wxString& id, int tournament)
    {
        // Inserts the hand and its link but not the tournament itself. A test has to call
        // tournament with the same id as well, or the feeder's query does not select the hand.
        const wxString q = "'" + id + "'";
        // Chips are kept in hundredths, like money.
        exec(wxString::Format("INSERT INTO Hand VALUES (%s, 0, 0, 300000, 8, 2012, 3, 6, 9, 0, 0)", q));
        exec(wxString::Format("INSERT INTO TournamentHand VALUES (%s, %d)", q, tournament));
        // Both put in their whole 150000: bob 1000 + 149000, carol 2000 + 148000. The pot is then
        // 300000, which the parser reports as 3000 chips.
        exec("INSERT INTO Player VALUES (" + q + ", 'bob', 0, 0, 150000, 150000, 1, 0, -150000)");
        exec("INSERT INTO Player VALUES (" + q + ", 'carol', 1, 1, 150000, 150000, 0, 300000, 150000)");
        exec("INSERT INTO Action VALUES (" + q + ", 1, 0, 0, 1000, 0, 0, 1, 'bob')");
        exec("INSERT INTO Action VALUES (" + q + ", 2, 0, 0, 2000, 0, 0, 0, 'carol')");
        // Bob's bet, its all-in mark, Carol's call.
        exec("INSERT INTO Action VALUES (" + q + ", 3, 3, 0, 149000, 1, 0, 1, 'bob')");
        // The all-in mark repeats the amount of the bet before it. It must not be added to the pot
        // again, or bob would have put in more than he has.
        exec("INSERT INTO Action VALUES (" + q + ", 4, 8, 0, 149000, 1, 0, 1, 'bob')");
        exec("INSERT INTO Action VALUES (" + q + ", 5, 2, 0, 148000, 1, 0, 0, 'carol')");
    }
    // Adds a real-money tournament of two players with an entry of $10+$1, and its results. It can
    // stand without hands; a summary is written for it all the same.
    void tournament(int id)
    {
        exec(wxString::Format("INSERT INTO Tournament VALUES (%d, 1, 1000, 100, 2012, 3, 6, 8, 30, 0, 5400000, 'NL "
                              "Turbo', 2, 0, 1)",
                              id));
        // Carol's 2000 is both entry fees without the rake, $20. The place comes from this table,
        // independent of who wins a hand.
        exec(wxString::Format("INSERT INTO TournamentResult VALUES (%d, 'carol', 1, 2000)", id));
        exec(wxString::Format("INSERT INTO TournamentResult VALUES (%d, 'bob', 2, 0)", id));
    }
    // Ends the connection, so that the file can be read, copied or overwritten without this one
    // still open. The rows to be added have to be written before it.
    void close() { m_db.disconnect(); }

private:
    wxString m_path;
    SQLiteConnection m_db;
};

// Feeds a feeder's text to a parser and gives the events asked for; the
// feeder runs passes until nothing is pending.
std::vector<std::string> feedAll(OnGameHandHistoryFeeder& feeder, std::initializer_list<const char*> only)
{
    // A new parser for each call, so only what this feeder delivers is seen.
    OnGameHandHistory parser;
    ParserEvents events(parser);
    // The loop ends when the feeder has nothing to do or says it is complete. The guard is there
    // for a feeder that never gets that far: the test then fails on its events instead of hanging.
    for (int guard = 0; guard < 100000 && feeder.canProcessNow() && !feeder.isComplete(); ++guard)
        feeder.process(parser);
    return events.take(only);
}

// Finds the feeder's working copies, which lie beside the client's database and end in .xb. Only
// the folder itself is searched, not its subfolders. An empty result after a run means the copy
// was deleted.
std::vector<wxString> xbFiles(const std::string& folder)
{
    wxArrayString found;
    wxDir::GetAllFiles(wxString::FromUTF8(folder), &found, "*.xb", wxDIR_FILES);
    return std::vector<wxString>(found.begin(), found.end());
}

class OnGameFeeder : public FreshSettings
{
protected:
    // The zone is fixed after the base class has set up, and tzset makes it take effect, so the
    // times in the expected events hold on machines in other zones.
    void SetUp() override
    {
        FreshSettings::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
    }
    // The fixture object is made anew for each test, and so is this folder; the tests can
    // therefore share the name poker.db without meeting each other's files.
    vltest::TempDir m_dir;
};

} // namespace

// Calls the conversion directly, without copy, passes or parser, so a difference in the text
// points to the conversion alone.
TEST_F(OnGameFeeder, TheWorkedHandIsWrittenLineByLine)
{
    ClientDb db(m_dir.file("poker.db"));
    db.workedHand("1234567");
    db.close();
    Array<OnGameHandHistoryFeeder::limit_info> limits;
    SQLiteConnection conn;
    wxString error;
    ASSERT_TRUE(conn.connect(wxString::FromUTF8(m_dir.file("poker.db")), error, false));
    // The limits are read once per connection and handed to each conversion. Without them the game
    // line would have no stakes, and the parser takes a line without stakes for no hand.
    ASSERT_TRUE(OnGameHandHistoryFeeder::loadTableLimits(conn, limits));
    // Filled by hand with what the query for new hands would supply; seats, cards and actions are
    // read from the database by the conversion itself.
    OnGameHandHistoryFeeder::new_hand_info hand;
    hand.handId = "1234567";
    hand.rake = 10;
    hand.pot = 190;
    hand.tableId = "7";
    hand.year = 2012;
    hand.month = 3;
    hand.day = 5;
    hand.hour = 14;
    hand.minute = 7;
    hand.tableName = "Mercury";
    Array<OnGameHandHistoryFeeder::tournament_finish_info> reported;
    // Apart from its CRLF line ends and the blank lines after it, this is the worked hand the
    // parser test reads. Changing the wording here means changing it there, or the two halves no
    // longer fit together.
    EXPECT_EQ(OnGameHandHistoryFeeder::convertHand(conn, hand, limits, "copy", reported),
              "Texas Hold'em $0.50-$1 NL (real money), hand #1234567\r\n"
              "Table Mercury, 5 Mar 2012 2:07 PM\r\n"
              "\r\n"
              "Seat 1: alice ($50 in chips)\r\n"
              "Seat 2: bob [ AS,KD ] ($25 in chips)\r\n"
              "Seat 4: carol ($100 in chips)\r\n"
              "ANTES/BLINDS\r\n"
              "bob posts blind ($0.25), carol posts blind ($0.50).\r\n"
              "\r\n"
              "PRE-FLOP\r\n"
              "alice folds, bob calls $0.25, carol checks.\r\n"
              "\r\n"
              "FLOP [board cards 2C,7H,10S ]\r\n"
              "bob checks, carol bets $1, bob folds.\r\n"
              "\r\n"
              "SHOWDOWN\r\n"
              "carol wins $1.90.\r\n"
              "\r\n"
              "SUMMARY\r\n"
              "Dealer: alice\r\n"
              "Pot: $2, (including rake: $0.10)\r\n"
              "alice loses $0\r\n"
              "bob loses $0.50\r\n"
              "carol bets $1.50, collects $1.90, net $0.40\r\n");
    conn.disconnect();
    const struct
    {
        // Whole amounts are written without decimals, others with two, the minus sign stands
        // before the dollar sign, and there is no thousands separator.
        int cents;
        const char* text;
    } amounts[] = {{150, "$1.50"}, {100, "$1"}, {5, "$0.05"}, {0, "$0"}, {-250, "-$2.50"}, {123456, "$1234.56"}};
    for (const auto& a : amounts)
        EXPECT_EQ(OnGameHandHistoryFeeder::money(a.cents), a.text);
}

// A tournament hand reports its finishes before its own end; the summary then follows as a
// separate block and gives the places again from the result table.
TEST_F(OnGameFeeder, TournamentHandsGiveFinishesThenSummaries)
{
    ClientDb db(m_dir.file("poker.db"));
    db.tournament(42);
    db.tournamentHand("900", 42);
    db.close();
    OnGameHandHistoryFeeder feeder(false);
    // Shortens the feeder's quiet time to 10 milliseconds, so the test need not wait longer.
    feeder.setQuietMillisForTests(10);
    wxString err;
    ASSERT_TRUE(feeder.loadFile(wxString::FromUTF8(m_dir.file("poker.db")), true, err)) << err;
    // Inside the hand bob comes first, as the player who goes out; the summary begins with the
    // winner. Error is in the filter to show that the text of both blocks is accepted.
    EXPECT_EQ(feedAll(feeder, {"HandInfo", "HandEnd", "Error", "TnyBegin", "TnyPlace", "TnyBuyin", "TnyEnd"}),
              (std::vector<std::string>{"HandInfo(Holdem|Tournament|Table 1, |$10+$1|10/20  NL|42|0)",
                                        "TnyPlace(bob|2|0|0)", "TnyPlace(carol|1|20|0)", "HandEnd(3000|0)",
                                        "TnyBegin(42)", "TnyBuyin(10|1)", "TnyPlace(carol|1|20|0)",
                                        "TnyPlace(bob|2|0|0)", "TnyEnd"}));
    // The feeder object still exists at this point, so the copy is removed by finishing the work,
    // not by the destructor.
    EXPECT_TRUE(xbFiles(m_dir.path()).empty()) << "the copy is removed";
}

// The feeder is made with true here and goes on after the file is read through: it has to notice
// later rows and deliver only those.
TEST_F(OnGameFeeder, BatchesOfAHundredAndRowsAddedBetweenPasses)
{
    ClientDb db(m_dir.file("poker.db"));
    // One hand takes 17 inserts, 250 hands 4250. In one transaction they are written once instead
    // of being committed one by one.
    db.exec("BEGIN");
    for (int i = 0; i < 250; ++i)
        db.workedHand(wxString::Format("%d", 1000 + i), i % 60);
    db.exec("COMMIT");
    OnGameHandHistoryFeeder feeder(true);
    feeder.setQuietMillisForTests(10);
    wxString err;
    ASSERT_TRUE(feeder.loadFile(wxString::FromUTF8(m_dir.file("poker.db")), false, err)) << err;
    // The copy lies beside the database and shares the start of its name, which is what the search
    // for leftover files relies on.
    EXPECT_TRUE(feeder.copyPathForTests().StartsWith(wxString::FromUTF8(m_dir.file("poker."))));
    EXPECT_TRUE(feeder.copyPathForTests().EndsWith(".xb"));
    OnGameHandHistory parser;
    ParserEvents events(parser);
    // Unlike feedAll this asks canProcessNow alone, since the database may still grow. Taking the
    // events also empties the record: the second call counts 1 and not 251.
    const auto run = [&] {
        for (int guard = 0; guard < 200000 && feeder.canProcessNow(); ++guard)
            feeder.process(parser);
        return int(events.take({"HandEnd"}).size());
    };
    EXPECT_EQ(run(), 250);
    // A hand added later (the file may keep its length): the next pass
    // delivers it alone.
    wxMilliSleep(20);
    // The new hand ends at 14:07:00, the same time as the first hand of the batch. It is still
    // found, so a late end time is not what makes a hand new.
    db.workedHand("5000");
    db.close();
    EXPECT_TRUE(feeder.canProcessNow());
    EXPECT_EQ(run(), 1);
    EXPECT_TRUE(xbFiles(m_dir.path()).empty());
}

TEST_F(OnGameFeeder, PassesOfAHundredThenTheSummaries)
{
    // Opens two inner values of the feeder to the test: the mark that another pass is due, and the
    // text the first pass has stored.
    struct Passes : OnGameHandHistoryFeeder
    {
        Passes() : OnGameHandHistoryFeeder(false) {}
        bool again() const { return m_forceRead; }
        const wxString& first() const { return m_buffer; }
    } feeder;
    ClientDb db(m_dir.file("poker.db"));
    db.exec("BEGIN");
    for (int i = 0; i < 250; ++i)
        db.workedHand(wxString::Format("%d", 1000 + i));
    db.exec("COMMIT");
    // No hand belongs to this tournament. Its summary shows at which pass the summaries are
    // written.
    db.tournament(42);
    db.close();
    feeder.setQuietMillisForTests(10);
    wxString err;
    ASSERT_TRUE(feeder.loadFile(wxString::FromUTF8(m_dir.file("poker.db")), true, err)) << err;
    // loadFile ran the first pass.
    const std::string first = feeder.first().utf8_string();
    EXPECT_EQ(vltest::countOf(first, "hand #"), 100);
    // With 150 hands still to come the feeder must not say it is complete, or a caller that stops
    // there would lose them.
    EXPECT_FALSE(feeder.isComplete());
    const std::string second = feeder.readMore().utf8_string();
    EXPECT_EQ(vltest::countOf(second, "hand #"), 100);
    // After a full batch the mark asks for another pass; after the third, with only 50 hands, it
    // is off and the summaries can follow.
    EXPECT_TRUE(feeder.again());
    const std::string third = feeder.readMore().utf8_string();
    EXPECT_EQ(vltest::countOf(third, "hand #"), 50);
    EXPECT_FALSE(feeder.again());
    // The summary comes with the last batch only.
    EXPECT_EQ(vltest::countOf(first + second, "OnGame Tournament Summary"), 0);
    EXPECT_EQ(vltest::countOf(third, "OnGame Tournament Summary"), 1);
    // Nothing new: an empty pass, and no hand twice.
    EXPECT_EQ(feeder.readMore(), "");
}

// The hands are converted before the summaries are read, so an error in the later step must not
// take back what is already done.
TEST_F(OnGameFeeder, AFailingSummaryStatementKeepsTheHands)
{
    ClientDb db(m_dir.file("poker.db"));
    db.workedHand("1");
    // Without this table the statement for the summaries cannot run at all.
    db.exec("DROP TABLE TournamentResult");
    db.close();
    OnGameHandHistoryFeeder feeder(false);
    feeder.setQuietMillisForTests(10);
    wxString err;
    ASSERT_TRUE(feeder.loadFile(wxString::FromUTF8(m_dir.file("poker.db")), true, err)) << err;
    EXPECT_EQ(feedAll(feeder, {"HandEnd", "Error", "TnyBegin"}), std::vector<std::string>{"HandEnd(2|0.1)"});
    // The failed statement counts as finished. If it left the feeder pending, the caller would go
    // on asking for passes.
    EXPECT_TRUE(feeder.isComplete());
}

// A hand that cannot be converted writes no text, so the parser sees neither a beginning nor an
// error for it. Its reason is kept in a list of the feeder, which the caller has to fetch.
TEST_F(OnGameFeeder, SkippedHandsAreReportedWithTheirReasonAndTheOthersGoOn)
{
    ClientDb db(m_dir.file("poker.db"));
    // The end times 0, 1 and 2 fix the order of the hands, and with it the order of the reasons.
    db.workedHand("1");
    db.workedHand("2", 1);
    db.workedHand("3", 2);
    // Hand 2 has nobody in the dealer's place or below; hand 3 no winner.
    db.exec("UPDATE Player SET position = position + 20 WHERE handID = '2'");
    db.exec("UPDATE Player SET potShare = 0 WHERE handID = '3'");
    db.close();
    OnGameHandHistoryFeeder feeder(false);
    feeder.setQuietMillisForTests(10);
    wxString err;
    ASSERT_TRUE(feeder.loadFile(wxString::FromUTF8(m_dir.file("poker.db")), true, err)) << err;
    EXPECT_EQ(feedAll(feeder, {"HandBegin", "HandEnd", "Error"}),
              (std::vector<std::string>{"HandBegin(1|2012-03-05 14:07:00|0)", "HandEnd(2|0.1)"}));
    EXPECT_EQ(feeder.takeSkippedHands(), (std::vector<wxString>{"Unable to locate dealer for hand #2",
                                                                "No winner found for hand #3"}));
}

// An action code the converter does not know that moves money would be left
// out of the text: its hand is refused by the code, the others go on. The
// codes known without a line (4 to 6) and an unknown one without money pass.
TEST_F(OnGameFeeder, AnActionOfAnUnknownKindWithMoneyRefusesItsHand)
{
    ClientDb db(m_dir.file("poker.db"));
    db.workedHand("1");
    db.workedHand("2", 1);
    // Counter 7 is carol's bet of $1. Left out of the text, it would be missing from the pot
    // without a trace, so the whole hand is given up.
    db.exec("UPDATE Action SET action = 12 WHERE handID = '1' AND counter = 7");
    // Codes 5 and 13 come with an amount of 0. Nothing is missing from the money when they are
    // passed over, so hand 2 is kept.
    db.exec("INSERT INTO Action VALUES ('2', 9, 5, 0, 0, 2, 0, 1, 'bob')");
    db.exec("INSERT INTO Action VALUES ('2', 10, 13, 0, 0, 2, 0, 1, 'bob')");
    db.close();
    OnGameHandHistoryFeeder feeder(false);
    feeder.setQuietMillisForTests(10);
    wxString err;
    ASSERT_TRUE(feeder.loadFile(wxString::FromUTF8(m_dir.file("poker.db")), true, err)) << err;
    EXPECT_EQ(feedAll(feeder, {"HandBegin", "Error"}),
              (std::vector<std::string>{"HandBegin(2|2012-03-05 14:07:00|0)"}));
    EXPECT_EQ(feeder.takeSkippedHands(),
              (std::vector<wxString>{"Action of a kind the converter does not know (code 12) in hand #1"}));
}

// Covers a break between two passes. The hands already found but not yet converted have to be
// named one by one, so that an import can count them.
TEST_F(OnGameFeeder, HandsLeftWhenTheDatabaseBreaksAreReportedSkippedAndTheFeedEnds)
{
    ClientDb db(m_dir.file("poker.db"));
    db.exec("BEGIN");
    for (int i = 0; i < 150; ++i)
        db.workedHand(wxString::Format("%d", 1000 + i));
    db.exec("COMMIT");
    db.close();
    OnGameHandHistoryFeeder feeder(false);
    feeder.setQuietMillisForTests(10);
    wxString err;
    // The first pass converts a hundred hands; then the client's file is
    // no database any more and the other fifty cannot be read.
    ASSERT_TRUE(feeder.loadFile(wxString::FromUTF8(m_dir.file("poker.db")), true, err)) << err;
    // Waits longer than the quiet time of 10 milliseconds set above before the file is changed.
    wxMilliSleep(20);
    vltest::writeFile(m_dir.file("poker.db"), "not a database at all, just text that is long enough");
    // Exactly the hundred hands of the first pass come through; the text stored by that pass is
    // not touched by the later failure.
    EXPECT_EQ(feedAll(feeder, {"HandEnd"}).size(), 100u);
    const std::vector<wxString> skipped = feeder.takeSkippedHands();
    // Fatal, because the next line takes the first entry and an empty list has none. The hundred
    // converted hands are 1000 to 1099, so the list begins with 1100.
    ASSERT_EQ(skipped.size(), 50u);
    EXPECT_EQ(skipped.front(), "Hand #1100 not converted: the database copy could not be read.");
    EXPECT_TRUE(feeder.isComplete());
}

// Loading succeeds even for a file that is no database; the trouble shows only as an empty result.
// The feeder still has to become complete, or an import would wait for it without end.
TEST_F(OnGameFeeder, ADatabaseWithoutTheTablesGivesNothingAndEnds)
{
    vltest::writeFile(m_dir.file("broken.db"), "not a database at all, just text that is long enough");
    OnGameHandHistoryFeeder feeder(false);
    feeder.setQuietMillisForTests(10);
    wxString err;
    ASSERT_TRUE(feeder.loadFile(wxString::FromUTF8(m_dir.file("broken.db")), true, err)) << err;
    EXPECT_TRUE(feedAll(feeder, {"HandBegin", "Error"}).empty());
    EXPECT_TRUE(feeder.isComplete());
}

namespace {

class OnGameDatabaseIntoDatabase : public SiteIntoDatabase
{
protected:
    // The base class sets up its database first; only then is the site made known to the import.
    void SetUp() override
    {
        SiteIntoDatabase::SetUp();
        useSite(m_siteInterface, "OnGameClientDb");
    }
    // A member and not a local of SetUp, because the import uses the site after SetUp has
    // returned.
    OnGameInterface m_siteInterface;
};

} // namespace

// Follows a skipped hand through the whole import: it counts as not stored and not as an error,
// and its reason appears in the messages.
TEST_F(OnGameDatabaseIntoDatabase, AHandTheConversionSkipsIsCountedAsNotStored)
{
    vltest::TempDir dir;
    {
        // The inner block ends the life of the client database object, so its connection is gone
        // before the import opens the folder.
        ClientDb db(dir.file("poker.db"));
        db.workedHand("1");
        db.workedHand("2", 1);
        db.exec("UPDATE Player SET potShare = 0 WHERE handID = '2'");
    }
    std::vector<wxString> messages;
    // This only starts the import. The wait below, with a limit of 120000 milliseconds, has to
    // come before the counters are read; both checks are fatal, since the numbers mean nothing
    // without a finished run.
    ASSERT_EQ(ImportManual::inst()->startImportingDirectory(wxString::FromUTF8(dir.path()), true, false), wxOK);
    ASSERT_TRUE(vltest::waitForManualImport(120000, &messages));
    ImportManual* im = ImportManual::inst();
    EXPECT_EQ(im->getCurrentHands(), 1);
    EXPECT_EQ(im->getNotStoredCount(), 1);
    EXPECT_EQ(im->getErrorCount(), 0);
    // Counts the matching messages and expects one: a reason given twice would be as wrong as
    // none.
    EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                            [](const wxString& m) {
                                return m.StartsWith("\t\tHand not stored. Reason: No winner found for hand #2");
                            }),
              1);
    EXPECT_EQ(scalar("SELECT string_agg(hand_no::text, ' ') FROM holdem_hand_summary"), "1");
}

// Runs the same folder twice. Cash and tournament hands go to separate tables, so each is asked
// for its hand numbers.
TEST_F(OnGameDatabaseIntoDatabase, AClientDatabaseIsImportedOnceAndTheCopyRemoved)
{
    vltest::TempDir dir;
    {
        ClientDb db(dir.file("poker.db"));
        db.workedHand("1234567");
        db.tournament(42);
        db.tournamentHand("900", 42);
    }
    ImportManual* im = ImportManual::inst();
    importFolder(wxString::FromUTF8(dir.path()));
    // Two hands; the tournament's summary is no hand.
    EXPECT_EQ(im->getCurrentHands(), 2);
    EXPECT_EQ(im->getErrorCount(), 0);
    EXPECT_EQ(scalar("SELECT string_agg(hand_no::text, ' ') FROM holdem_hand_summary"), "1234567");
    EXPECT_EQ(scalar("SELECT string_agg(hand_no::text, ' ') FROM tourney_holdem_hand_summary"), "900");
    // The summary that follows the tournament hand is no part of it: the
    // hand is not written a second time with the summary.
    const int stored = storedHands();
    EXPECT_EQ(stored, 2);
    EXPECT_EQ(scalar("SELECT count(*) FROM tourney_omaha_hand_summary"), "0");
    EXPECT_EQ(scalar("SELECT string_agg(p.player_name || '=' || r.val_finish::text, ' ' ORDER BY r.val_finish) "
                     "FROM tourney_holdem_results r JOIN player p ON p.id_player = r.id_player"),
              "carol=1 bob=2");
    // The stored result is the net: bob loses his 0.50, and carol has 1.90 - 1.50 = 0.40.
    EXPECT_EQ(scalar("SELECT string_agg(p.player_name || '=' || s.amt_won, ' ' ORDER BY p.player_name) FROM "
                     "holdem_hand_player_statistics s JOIN player p ON p.id_player = s.id_player JOIN "
                     "holdem_hand_summary h ON h.id_hand = s.id_hand WHERE h.hand_no = 1234567"),
              "alice=0.00 bob=-0.50 carol=0.40");
    EXPECT_TRUE(wxFileExists(wxString::FromUTF8(dir.file("poker.db")))) << "the client's database stays";
    EXPECT_TRUE(xbFiles(dir.path()).empty());
    // The database is still in the folder, so the second run meets it again; it must neither
    // report hands nor add rows.
    importFolder(wxString::FromUTF8(dir.path()));
    EXPECT_EQ(im->getCurrentHands(), 0);
    EXPECT_EQ(storedHands(), stored);
}

// The feeder's two hand queries on the client's tables: which hands each
// selects. Only hold'em (game type 0), cash hands of real money (money type
// 1) and tournament hands of a real-money tournament at a tournament table
// (money type 2); a hand that joins twice (two tables of its id, or two
// tournaments) is left out rather than read twice, whatever else it is.
TEST_F(OnGameFeeder, TheHandQueriesSelectEachHandOnceAndOnlyTheStoredKinds)
{
    ClientDb db(m_dir.file("queries.db"));
    // Hand c1 is inserted before c0 but ends one second later, so the result order cannot come
    // from the order of the rows.
    for (const char* sql : {
             // Tables: 7 cash hold'em (made by ClientDb), 8 tournament
             // hold'em, 9 cash of another game, 10 play money, 11 twice.
             "INSERT INTO PokerTable VALUES (9, 'Omaha', 1, 1, 10, 0)",
             "INSERT INTO PokerTable VALUES (10, 'Play', 0, 0, 10, 0)",
             "INSERT INTO PokerTable VALUES (11, 'Twin', 0, 1, 10, 0)",
             "INSERT INTO PokerTable VALUES (11, 'Twin', 0, 1, 10, 0)",
             "INSERT INTO Hand VALUES ('c1', 0, 0, 100, 7, 2012, 3, 5, 14, 7, 2)",
             "INSERT INTO Hand VALUES ('c0', 0, 0, 100, 7, 2012, 3, 5, 14, 7, 1)",
             "INSERT INTO Hand VALUES ('omaha', 0, 0, 100, 9, 2012, 3, 5, 14, 7, 3)",
             "INSERT INTO Hand VALUES ('play', 0, 0, 100, 10, 2012, 3, 5, 14, 7, 4)",
             "INSERT INTO Hand VALUES ('twin', 0, 0, 100, 11, 2012, 3, 5, 14, 7, 5)",
             // Tournament hands: t1 of a real-money tournament, t2 of a play
             // one, t3 in two tournaments, t4 at a table that is no tournament table.
             "INSERT INTO Tournament VALUES (1, 1, 1000, 100, 2012, 3, 6, 8, 30, 0, 0, 'Real', 2, 0, 0)",
             "INSERT INTO Tournament VALUES (2, 0, 0, 0, 2012, 3, 6, 8, 30, 0, 0, 'Play', 2, 0, 0)",
             "INSERT INTO Hand VALUES ('t1', 0, 0, 100, 8, 2012, 3, 6, 9, 0, 0)",
             "INSERT INTO Hand VALUES ('t2', 0, 0, 100, 8, 2012, 3, 6, 9, 0, 1)",
             "INSERT INTO Hand VALUES ('t3', 0, 0, 100, 8, 2012, 3, 6, 9, 0, 2)",
             "INSERT INTO Hand VALUES ('t4', 0, 0, 100, 10, 2012, 3, 6, 9, 0, 3)",
             "INSERT INTO TournamentHand VALUES ('t1', 1)",
             "INSERT INTO TournamentHand VALUES ('t2', 2)",
             "INSERT INTO TournamentHand VALUES ('t3', 1)",
             "INSERT INTO TournamentHand VALUES ('t3', 1)",
             "INSERT INTO TournamentHand VALUES ('t4', 1)",
         })
        db.exec(sql);
    db.close();

    SQLiteConnection c;
    wxString error;
    ASSERT_TRUE(c.connect(wxString::FromUTF8(m_dir.file("queries.db")), error, false)) << error;
    // Runs a query and joins the first column, the hand id, with spaces. The null check is
    // repeated in the loop, since the EXPECT above it reports a failed statement but does not stop
    // the test.
    const auto ids = [&](const wxString& sql) {
        std::string out;
        SmartPointer<ResultSet> rs = c.execute(sql, error);
        EXPECT_FALSE(rs.isNull()) << error;
        while (!rs.isNull() && rs->next())
            out += (out.empty() ? "" : " ") + rs->getString(0).utf8_string();
        return out;
    };
    // In the order the hands ended.
    EXPECT_EQ(ids(g_sqlNewCashHands), "c0 c1");
    // Of the four, t2 drops out for its play-money tournament, t3 because its doubled link joins
    // twice, and t4 because table 10 is no tournament table.
    EXPECT_EQ(ids(g_sqlNewTournamentHands), "t1");
    c.disconnect();
}
