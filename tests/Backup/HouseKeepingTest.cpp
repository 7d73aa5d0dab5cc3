// Housekeeping without its windows: the actions the dialog's boxes give, the
// order of a run over several databases with its cancel and its failures,
// and one action on a database that cannot be reached.
#include "PgSupport.h"

#include "FreshSettings.h"

#include "Backup/HouseKeeping.h"

#include <stdexcept>
#include <string>

using namespace HouseKeeping;

namespace {

// Each number is followed by a space, the last one too, so the actions 2 and 3 give "2 3 " and an
// empty list gives "". The expected strings in the table below end in a space for that reason.
std::string codes(const Array<int>& actions)
{
    std::string out;
    for (int i = 0; i < actions.getSize(); ++i)
        out += std::to_string(actions.access(i)) + " ";
    return out;
}

Array<wxString> list(std::initializer_list<const char*> items)
{
    Array<wxString> out;
    for (const char* item : items)
        out.append(item);
    return out;
}

// The element type of the braces picks the overload: string literals give database names, integers
// give action codes.
Array<int> list(std::initializer_list<int> items)
{
    Array<int> out;
    for (int item : items)
        out.append(item);
    return out;
}

// The whole run as "database:action|", with the errors the callback gives.
std::string trace(HouseKeeping::Run& run, const std::function<wxString(const wxString&, int)>& outcome = {})
{
    std::string out;
    // advance() has to return true before database() and action() are read, and actionEnded()
    // closes each step before the next advance(). An empty text reports success, which is also
    // what every step gets when no outcome is passed.
    while (run.advance()) {
        out += run.database().utf8_string() + ":" + std::to_string(run.action()) + "|";
        run.actionEnded(outcome ? outcome(run.database(), run.action()) : wxString());
    }
    return out;
}

} // namespace

TEST(HouseKeepingChoices, TheBoxesGiveTheActionsInTheirFixedOrder)
{
    struct Case
    {
        // The advice is what the callback returns if it is called, and advised says whether the
        // call is expected at all.
        Choices choices;
        const char* advice;
        const char* actions;
        bool advised;
    };
    auto choose = [](bool cluster, bool vacuum, bool analyze, bool update, bool reindex, bool rebuild) {
        Choices c;
        c.cluster = cluster;
        c.vacuum = vacuum;
        c.analyze = analyze;
        c.updateCache = update;
        c.reindex = reindex;
        c.rebuildCache = rebuild;
        return c;
    };
    // With every box set, the rebuild (6) takes the place of the update (4), and the reindex (5)
    // comes first although its box is the fifth. The advice counts only for an update without a
    // rebuild: a text starting with UPDATE keeps 4, while a REBUILD text or an empty one turns it
    // into 6.
    const Case cases[] = {
        {choose(true, true, true, true, true, true), "UPDATE Combined: 95%", "5 2 3 1 6 ", false},
        {choose(false, false, false, true, false, false), "UPDATE Combined: 95%", "4 ", true},
        {choose(false, false, false, true, false, false), "REBUILD Combined: 40%", "6 ", true},
        {choose(false, false, false, true, false, false), "", "6 ", true},
        {choose(false, false, false, true, false, true), "UPDATE", "6 ", false},
        {choose(false, true, true, false, false, false), "UPDATE", "2 3 ", false},
        {choose(false, false, false, false, false, false), "UPDATE", "", false},
    };
    for (const Case& c : cases) {
        // Set anew for each case, so that a call made in one row cannot count for the next.
        bool asked = false;
        const Array<int> actions = chosenActions(c.choices, [&] {
            asked = true;
            return wxString(c.advice);
        });
        EXPECT_EQ(codes(actions), c.actions) << c.actions;
        EXPECT_EQ(asked, c.advised) << c.actions;
    }
}

TEST(HouseKeepingRun, EveryActionOnEachDatabaseInTurnUntilACancel)
{
    HouseKeeping::Run two(list({"Main", "Old & <b>"}), list({5, 2, 3}));
    EXPECT_EQ(trace(two), "Main:5|Main:2|Main:3|Old & <b>:5|Old & <b>:2|Old & <b>:3|");
    EXPECT_FALSE(two.advance()) << "over stays over";

    // A cancel during the second of four actions: it ends, nothing more runs.
    HouseKeeping::Run cancelled(list({"A", "B"}), list({5, 2, 3, 1}));
    std::string ran;
    while (cancelled.advance()) {
        ran += std::to_string(cancelled.action()) + "|";
        if (cancelled.action() == 2)
            cancelled.cancel();
        // The cancelled action is still reported as ended; only the following advance() returns
        // false, so actions 3 and 1 and the whole of database B are left out.
        cancelled.actionEnded(wxString());
    }
    EXPECT_EQ(ran, "5|2|");
    // The time is given in milliseconds: 3723000 is 3723 seconds, that is 3600 + 2 * 60 + 3, shown
    // as 1:02:03.
    EXPECT_EQ(cancelled.summaryLine(3723000), "Housekeeping canceled, ran for 1:02:03");

    // Nothing to run on, or nothing to run: over at once.
    for (HouseKeeping::Run* empty : {new HouseKeeping::Run(list({"A", "B"}), Array<int>()), new HouseKeeping::Run(Array<wxString>(), list({2}))}) {
        EXPECT_EQ(trace(*empty), "");
        // An empty run counts as complete, not as canceled, and half a second shows as zero
        // seconds.
        EXPECT_EQ(empty->summaryLine(500), "Housekeeping complete, ran for 0:00:00");
        // The checks above are EXPECT and not ASSERT, so a failed one still reaches this delete.
        delete empty;
    }
}

TEST(HouseKeepingRun, FailuresAreKeptInTheirOrderAndTheStatusNamesTheAction)
{
    HouseKeeping::Run run(list({"Main", "Spare"}), list({4, 6}));
    trace(run, [](const wxString& database, int action) {
        return database == "Main" && action == 6 ? wxString("disk full") :
               database == "Spare" && action == 4 ? wxString("no cache tables") : wxString();
    });
    // The steps run as Main 4, Main 6, Spare 4, Spare 6. The second and third fail, which shows
    // that a failure stops neither its database nor the run; each message ends in a line break.
    EXPECT_EQ(run.errors(), "disk full\nno cache tables\n");

    HouseKeeping::Run status(list({"Main"}), list({4}));
    // The status line names the current action, so without a first step there is nothing to check
    // and the test stops here.
    ASSERT_TRUE(status.advance());
    // 187000 milliseconds are 187 seconds, 3 * 60 + 7.
    EXPECT_EQ(status.statusLine(187000), "Updating Cache on database Main... (running 0:03:07)");
    struct Word
    {
        int action;
        const char* word;
    } words[] = {{1, "Clustering"}, {2, "Vacuuming"}, {3, "Analyzing"}, {4, "Updating Cache on"},
                 {5, "Reindexing"}, {6, "Rebuilding Cache on"}};
    for (const Word& w : words)
        EXPECT_EQ(actionWord(w.action), w.word);
}

class HouseKeepingAction : public FreshSettings
{
protected:
    // The hook outlives a single test, so it is cleared here, even after a failed check, or later
    // tests would get its results instead of real actions.
    void TearDown() override
    {
        setActionHookForTests(nullptr);
        ConnectionManager::shutdown();
    }
};

TEST_F(HouseKeepingAction, AFailureAlwaysCarriesItsReason)
{
    VLTEST_REQUIRE_PG();
    // The port is one above the test server's, where no server is expected to answer.
    dbtest::addDatabase("Dead", "vlt_dead", "postgres", dbtest::port() + 1);
    wxString error;
    // Starts as true so that the check for false below proves runAction() wrote it: a failed
    // connection is reported as an ordinary error.
    bool exception = true;
    EXPECT_FALSE(runAction("Dead", ACTION_VACUUM, error, &exception));
    EXPECT_FALSE(error.empty()) << "the unreachable database's reason";
    EXPECT_FALSE(exception);

    // Returning true makes the hook's text the outcome of the action, so "held back" arrives
    // instead of the connection error that "Dead" gave above.
    setActionHookForTests([](const wxString&, int action, wxString& text) {
        if (action == ACTION_REINDEX)
            throw std::runtime_error("index file damaged");
        text = "held back";
        return true;
    });
    EXPECT_FALSE(runAction("Dead", ACTION_ANALYZE, error, &exception));
    EXPECT_EQ(error, "held back");
    EXPECT_FALSE(exception);
    // The exception does not leave runAction(): its what() text replaces the "held back" still in
    // error, and the flag turns true.
    EXPECT_FALSE(runAction("Dead", ACTION_REINDEX, error, &exception));
    EXPECT_EQ(error, "index file damaged");
    EXPECT_TRUE(exception);
}
