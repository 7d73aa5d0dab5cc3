// The MicroGaming feeder on client databases written here: a database
// growing between reads, batches of 500, tables the feeder leaves out,
// tournament table names, per-hand failures, copies, the settle wait, bad
// databases and the purge.
#include "TestSupport.h"

#include "ClientDatabase.h"
#include "FreshSettings.h"
#include "PgSupport.h"
#include "Foundation/Profiler.h"
#include "Sites/MicroGaming/MicroGamingHandHistory.h"
#include "Sites/MicroGaming/MicroGamingHandHistoryFeeder.h"

#include <wx/dir.h>
#include <wx/filefn.h>

namespace {

// The feeder with the text of its first read in view.
class PeekFeeder : public MicroGamingHandHistoryFeeder
{
public:
    PeekFeeder() : MicroGamingHandHistoryFeeder(false)
    {
        // The settle wait moves the program clock instead of sleeping.
        setSleepForTests([this](int millis) {
            // Counted before onSleep runs, so a callback that tests sleeps sees the current wait
            // included: one that stops at 3 acts during the third wait.
            ++sleeps;
            // The clock is advanced in seconds, and 1000.0 keeps the fraction: 500 ms gives 0.5,
            // where whole-number division would give 0 and the 15-second limit would come no
            // nearer.
            Profiler::advanceForTests(millis / 1000.0);
            if (onSleep)
                onSleep();
        });
    }
    wxString firstRead() const { return m_buffer; }
    int sleeps = 0;
    std::function<void()> onSleep;
};

// Counts hands by their header mark. Each search starts one character past the last match;
// starting on the match itself would find it again without end.
int games(const wxString& text)
{
    int n = 0;
    for (size_t at = text.find("** Game ID "); at != wxString::npos; at = text.find("** Game ID ", at + 1))
        ++n;
    return n;
}

// Gives bare names without paths and does not enter subfolders, as wxDIR_FILES is passed alone.
// Sorting makes the result comparable with a fixed list.
std::vector<std::string> filesIn(const std::string& folder)
{
    wxArrayString found;
    wxDir::GetAllFiles(wxString::FromUTF8(folder), &found, "", wxDIR_FILES);
    found.Sort();
    std::vector<std::string> names;
    for (const wxString& f : found)
        names.push_back(f.AfterLast('/').utf8_string());
    return names;
}

// Marks the file as changed this very moment.
void touchNow(const wxString& path)
{
    // With null for the times, access and modification time both become the system's current time.
    // That is the real clock, not the program clock the sleep hook moves.
    utimensat(AT_FDCWD, path.fn_str(), nullptr, 0);
}

} // namespace

class MicroGamingFeeder : public FreshSettings
{
protected:
    vltest::TempDir m_dir;
};

TEST_F(MicroGamingFeeder, ReadsNewHandsOfAGrowingDatabaseInBatchesOf500)
{
    mgtest::ClientDatabase client(m_dir.file("gamehistory.dat"));
    // Hands 1000 to 2199, which makes batches of 500, 500 and 200.
    client.addCash(1000, 1200);
    PeekFeeder feeder;
    wxString err;
    ASSERT_TRUE(feeder.loadFile(client.path(), false, err)) << err;
    EXPECT_EQ(feeder.modeForTests(), MicroGamingHandHistoryFeeder::ModeDatabase);
    EXPECT_EQ(games(feeder.firstRead()), 500);
    EXPECT_TRUE(feeder.morePendingForTests());
    EXPECT_TRUE(feeder.canProcessNow());
    EXPECT_FALSE(feeder.isComplete());
    EXPECT_EQ(games(feeder.readMore()), 500);
    EXPECT_TRUE(feeder.morePendingForTests());
    const wxString third = feeder.readMore();
    EXPECT_EQ(games(third), 200);
    EXPECT_TRUE(third.Contains("** Game ID 2199 "));
    EXPECT_FALSE(feeder.morePendingForTests());
    EXPECT_EQ(feeder.readMore(), "");

    // The client adds a hand: the change is seen and only that hand is fed.
    client.addCash(5000, 1);
    EXPECT_TRUE(feeder.canProcessNow());
    EXPECT_FALSE(feeder.isComplete());
    const wxString added = feeder.readMore();
    // One hand and not 1201: the hands fed before are left out although they are still in the
    // database.
    EXPECT_EQ(games(added), 1);
    EXPECT_TRUE(added.Contains("** Game ID 5000 "));
    // Loaded with false as the second argument, the feeder stays open for later hands even when it
    // has handed out the last one; the broken database test passes true and expects an end.
    EXPECT_FALSE(feeder.isComplete());
}

TEST_F(MicroGamingFeeder, LeavesOutBlazeAndPlayMoneyAndUsesATournamentsTableName)
{
    mgtest::ClientDatabase client(m_dir.file("Unibet.dat"));
    client.add("1", mgtest::cashGame(1, "Blaze - Rapid"), "Blaze - Rapid");
    client.add("2", wxReplace(mgtest::cashGame(2), "realmoney=\"true\"", "realmoney=\"false\""));
    // The XML names Table 1 and the TableName column Table 9. The text must show Table 9, so the
    // column wins over the XML.
    client.add("3", wxReplace(mgtest::cashGame(3, "Freeroll [77]:Table 1"), "Cash Game", "MTT"),
               "Freeroll [77]:Table 9", "MTT");
    client.add("4", mgtest::cashGame(4));
    // The inner quotes make the number a text value in SQL. Its OR 1=1 would hold for every row if
    // the text were put into a query's condition.
    client.add("'5 OR 1=1'", mgtest::cashGame(5));
    client.settle();
    PeekFeeder feeder;
    wxString err;
    ASSERT_TRUE(feeder.loadFile(client.path(), false, err)) << err;
    const wxString text = feeder.firstRead();
    EXPECT_EQ(games(text), 2) << text;
    EXPECT_TRUE(text.Contains("** Freeroll [77]:Table 9 [")) << text;
    EXPECT_FALSE(text.Contains("Blaze"));
    // Reported to the import as not stored, with their reasons; the number
    // is refused while the numbers are read, before any hand.
    EXPECT_EQ(feeder.takeSkippedHands(), (std::vector<wxString>{"Hand #5 OR 1=1: hand number is not a number",
                                                                "Hand #1: Blaze hands are not currently supported.",
                                                                "Hand #2: Play money hand skipped"}));
    // Never fed again, not even by a later read.
    client.addCash(6, 1);
    EXPECT_EQ(games(feeder.readMore()), 1);
    EXPECT_TRUE(feeder.takeSkippedHands().empty());
}

TEST_F(MicroGamingFeeder, AFailingHandQueryCostsThatHandAloneUntilTheNextRead)
{
    mgtest::ClientDatabase client(m_dir.file("gamehistory.dat"));
    // The view takes over the table's name, so the feeder's own query runs into an expression that
    // can be made to fail for a single row.
    client.run("ALTER TABLE HandHistory RENAME TO Raw");
    // Reading hand 2's XML overflows an integer: that query fails.
    const wxString view =
        "CREATE VIEW HandHistory AS SELECT HandID, CASE WHEN HandID = 2 AND "
        "abs(-9223372036854775807 - %s) > 0 THEN XMLDump ELSE XMLDump END AS XMLDump, TableName, TableType FROM Raw";
    // With 1 the sum is -9223372036854775808, which has no positive 64-bit counterpart, so
    // SQLite's abs raises an overflow error. With 0 it is -9223372036854775807 and abs succeeds.
    // Both branches of the CASE give the same XML, so only the error tells the two views apart.
    client.run(wxString::Format(view, "1"));
    for (int id : {1, 2, 3})
        client.run("INSERT INTO Raw VALUES (" + wxString::Format("%d", id) + ", " +
                   mgtest::ClientDatabase::quoted(mgtest::cashGame(id)) + ", 'Newbury', 'Cash Game')");
    client.settle();
    PeekFeeder feeder;
    wxString err;
    ASSERT_TRUE(feeder.loadFile(client.path(), false, err)) << err;
    EXPECT_EQ(games(feeder.firstRead()), 2);
    EXPECT_FALSE(feeder.firstRead().Contains("** Game ID 2 "));

    client.run("DROP VIEW HandHistory");
    client.run(wxString::Format(view, "0"));
    client.settle();
    const wxString again = feeder.readMore();
    // Hands 1 and 3 were fed by the first read and stay out; hand 2 did not count as fed when its
    // query failed, so it comes now.
    EXPECT_EQ(games(again), 1);
    EXPECT_TRUE(again.Contains("** Game ID 2 "));
}

TEST_F(MicroGamingFeeder, TwoFeedersUseTwoCopiesAndRemoveThem)
{
    {
        mgtest::ClientDatabase client(m_dir.file("gamehistory.dat"));
        // 700 hands are more than one batch: after loadFile 200 still wait in each copy, which
        // keeps both copies on disk.
        client.addCash(1, 700);
    }
    {
        PeekFeeder a, b;
        wxString err;
        ASSERT_TRUE(a.loadFile(wxString::FromUTF8(m_dir.file("gamehistory.dat")), false, err));
        ASSERT_TRUE(b.loadFile(wxString::FromUTF8(m_dir.file("gamehistory.dat")), false, err));
        EXPECT_NE(a.tempFileForTests(), b.tempFileForTests());
        EXPECT_TRUE(a.tempFileForTests().EndsWith(".xat"));
        EXPECT_TRUE(a.tempFileForTests().StartsWith(wxString::FromUTF8(m_dir.file("gamehistory."))));
        // Both keep their copy while hands of it wait.
        EXPECT_EQ(filesIn(m_dir.path()).size(), 3u);
    }
    EXPECT_EQ(filesIn(m_dir.path()), std::vector<std::string>{"gamehistory.dat"});
}

TEST_F(MicroGamingFeeder, TheSettleWaitGivesUpAfter15SecondsOrAtAStop)
{
    mgtest::ClientDatabase client(m_dir.file("gamehistory.dat"));
    client.addCash(1, 2);
    dbtest::LogCapture capture;
    {
        // The client keeps writing: every look finds a fresh change.
        PeekFeeder feeder;
        // Touching the file inside each wait means the next look finds it just changed, so only
        // the time limit can end the waiting.
        feeder.onSleep = [&] { touchNow(client.path()); };
        touchNow(client.path());
        wxString err;
        ASSERT_TRUE(feeder.loadFile(client.path(), false, err)) << err;
        // Giving up on the wait does not give up on the file: it is read as it stands.
        EXPECT_EQ(games(feeder.firstRead()), 2);
        EXPECT_GE(feeder.sleeps, 30);
        EXPECT_LE(feeder.sleeps, 33);
    }
    EXPECT_NE(capture.text().find("Waited for 15 seconds for file to become available, aborting."), std::string::npos);
    {
        PeekFeeder feeder;
        feeder.onSleep = [&] {
            touchNow(client.path());
            // The stop is asked for inside the third wait, and no fourth follows. The load still
            // succeeds and gives both hands.
            if (feeder.sleeps == 3)
                feeder.requestStop();
        };
        touchNow(client.path());
        wxString err;
        ASSERT_TRUE(feeder.loadFile(client.path(), false, err)) << err;
        EXPECT_EQ(feeder.sleeps, 3);
        EXPECT_EQ(games(feeder.firstRead()), 2);
    }
    {
        // A quiet file is copied at once.
        client.settle();
        PeekFeeder feeder;
        wxString err;
        ASSERT_TRUE(feeder.loadFile(client.path(), false, err)) << err;
        EXPECT_EQ(feeder.sleeps, 0);
    }
}

TEST_F(MicroGamingFeeder, ABrokenDatabaseYieldsNothingAndEnds)
{
    const std::string path = m_dir.file("gamehistory.dat");
    vltest::writeFile(path, "this is not a database at all, only text");
    mgtest::ClientDatabase::dateBack(wxString::FromUTF8(path));
    dbtest::LogCapture capture;
    {
        PeekFeeder feeder;
        wxString err;
        // The load itself succeeds even though the file is no database; that shows up in the log
        // and in a first read without hands.
        ASSERT_TRUE(feeder.loadFile(wxString::FromUTF8(path), true, err)) << err;
        EXPECT_EQ(feeder.firstRead(), "\n\n");
        EXPECT_NE(capture.text().find("Unable to load temporary dat file: "), std::string::npos) << capture.text();
        // A manual import of it ends instead of waiting for ever.
        MicroGamingHandHistory parser;
        // The guard ends the loop after ten rounds, so a feeder that did not complete would fail
        // the check below instead of hanging the test.
        for (int guard = 0; guard < 10 && feeder.canProcessNow() && !feeder.isComplete(); ++guard)
            feeder.process(parser);
        EXPECT_TRUE(feeder.isComplete());
    }
    EXPECT_EQ(filesIn(m_dir.path()), std::vector<std::string>{"gamehistory.dat"});

    PeekFeeder missing;
    wxString err;
    EXPECT_FALSE(missing.loadFile(wxString::FromUTF8(m_dir.file("gone/gamehistory.dat")), true, err));
    EXPECT_TRUE(err.StartsWith("Unable to open file: ")) << err;
}

TEST_F(MicroGamingFeeder, PurgeEmptiesTheHandTableAndReportsFailures)
{
    mgtest::ClientDatabase client(m_dir.file("gamehistory.dat"));
    client.addCash(1, 30);
    wxString err;
    EXPECT_TRUE(MicroGamingHandHistoryFeeder::purgeDatabase(client.path(), err)) << err;
    SQLiteConnection check;
    ASSERT_TRUE(check.connect(client.path(), err, false));
    SmartPointer<ResultSet> rows = check.execute("SELECT count(*) FROM HandHistory", err);
    ASSERT_FALSE(rows.isNull());
    ASSERT_TRUE(rows->next());
    // The query succeeds and counts 0, so the purge deletes the rows and keeps the table.
    EXPECT_EQ(rows->getInt(0), 0);
    check.disconnect();

    err.clear();
    EXPECT_FALSE(MicroGamingHandHistoryFeeder::purgeDatabase(wxString::FromUTF8(m_dir.file("none.dat")), err));
    EXPECT_FALSE(err.empty());
    const std::string other = m_dir.file("other.dat");
    {
        // A real SQLite database without the hand table: the purge must fail and name the table it
        // misses.
        SQLiteConnection db;
        ASSERT_TRUE(db.connect(wxString::FromUTF8(other), err, true));
        db.execute("CREATE TABLE Something (x INTEGER)", err);
        db.disconnect();
    }
    err.clear();
    EXPECT_FALSE(MicroGamingHandHistoryFeeder::purgeDatabase(wxString::FromUTF8(other), err));
    EXPECT_TRUE(err.Contains("HandHistory")) << err;
}
