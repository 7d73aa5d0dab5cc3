// Checks of definition expressions: SQL expressions probed on a database
// built from the schema script, expression-language texts parsed and
// evaluated with placeholders, and the aggregate test.
#include "DefinitionDbSupport.h"

#include "Statistics/StatManagerInternal.h"

using namespace stattest;

namespace {

// Adds nothing to DefinitionDb. It gives these tests a suite name of their own and passes on the
// inherited definition store m_store and database handle m_db that they work with.
class Checks : public DefinitionDb
{
};

} // namespace

// Works on the expression text alone, so it needs no fixture and no database. What counts is the
// same function name twice, whatever its case or the space before its parenthesis: max, min, Max
// repeats max and gives true, while sum with count uses each name once and gives false.
TEST(StatAggregates, RepeatedAggregateIsOneFunctionCalledTwice)
{
    struct
    {
        const char* expression;
        bool repeated;
    } cases[] = {
        {"sum(a.x) / count(a.y)", false},
        {"sum(a.x) / sum(a.y)", true},
        {"SUM(a.x) + sum (a.y)", true},
        {"sum (a.x) + count (a.y)", false},
        {"max(a.x) - min(a.x) + Max(a.z)", true},
        {"a.x + a.y", false},
        {"bool_or(a.f) and bool_or(a.g)", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(prvIsCacheTooManyAggregate(c.expression), c.repeated) << c.expression;
}

// Each row goes through validColumnExpr. Mixing cash and tournament tables gives the same message
// in both sections, so that finding takes precedence over the one about a table of the wrong
// section.
TEST_F(Checks, ColumnExpressionMessages)
{
    struct
    {
        const wxString& section;
        const char* expression;
        const char* message; // "" when accepted
    } cases[] = {
        {kHoldemCash, "sum(holdem_hand_player_statistics.amt_won) / count(holdem_hand_player_statistics.id_hand)", ""},
        {kHoldemCash, "cnt_vpip + cnt_hands", ""},
        {kHoldemCash, "sum(holdem_hand_player_statistics.amt_won) / sum (holdem_hand_player_statistics.cnt_players)",
         "You cannot use multiple aggregate functions in a single column."},
        {kHoldemTourney, "count(holdem_hand_summary.id_hand) + max(tourney_holdem_hand_summary.id_hand)",
         "Cash and Tournament tables cannot be used together"},
        {kHoldemCash, "count(holdem_hand_summary.id_hand) + max(tourney_holdem_hand_summary.id_hand)",
         "Cash and Tournament tables cannot be used together"},
        {kHoldemCash, "count(tourney_holdem_hand_summary.id_hand)",
         "You can only use tournament database tables in tournament sections"},
        {kHoldemTourney, "count(holdem_hand_summary.id_hand)", "You can only use cash database tables in cash sections"},
        // Without its comment neutralised the line end would close the
        // parenthesis and the probe would pass.
        {kHoldemCash, "count(holdem_hand_summary.id_hand) --x\n", "The statement is not valid SQL"},
        {kHoldemCash, "count(holdem_hand_summary.no_such_field)", "The statement is not valid SQL"},
        {kHoldemCash, "sum(nowhere.amt_won)", "The statement is not valid SQL"},
        {kHoldemCash, "count(player_winner.id_player) + max(lookup_actions_p.id_action)", ""},
    };
    for (const auto& c : cases) {
        wxString error;
        bool ok = m_store->validColumnExpr(c.section, c.expression, error);
        // An empty message starts with its terminator, so the comparison is true exactly for the
        // rows that must be accepted.
        EXPECT_EQ(ok, *c.message == 0) << c.expression;
        if (!ok) {
            // The text is compared only on a refusal; what an accepted expression leaves in error
            // is not checked here.
            EXPECT_EQ(error, c.message) << c.expression;
        }
    }
}

// Each text is tried through four entrances: the column check, the filter check, adding a column
// and adding a statistic. Refusal alone would not prove that nothing ran, so the stored rows are
// compared afterwards as well.
TEST_F(Checks, SecondStatementsInDefinitionsNeverRun)
{
    const std::string players = scalar("SELECT count(*) FROM player");
    // A marker row for the second text, which would turn 'kept' into 'changed' if its UPDATE ran.
    m_db->exec("INSERT INTO settings VALUES ('probe-mark', 'kept')");
    // The first two texts close a parenthesis early and open another at the end, so they still
    // balance when placed inside one; the third has none, for a place where the text stands bare.
    const char* injections[] = {
        "count(holdem_hand_summary.id_hand)) FROM holdem_hand_summary; DELETE FROM player; SELECT (1",
        "1); UPDATE settings SET setting_value = 'changed'; SELECT (1",
        "1; DELETE FROM player",
    };
    for (const char* text : injections) {
        wxString error;
        EXPECT_FALSE(m_store->validColumnExpr(kHoldemCash, text, error)) << text;
        EXPECT_EQ(error, "The statement is not valid SQL");
        EXPECT_FALSE(m_store->validFilter(kHoldemCash, text)) << text;
        m_store->addColumn(kHoldemCash, "injected", text, false, "Sum", "", false, false);
        // The refusal shows in the store: a column that was not taken on has an empty expression.
        EXPECT_TRUE(m_store->getColumnExpr(kHoldemCash, "injected").empty());
        m_store->addStat(kHoldemCash, "Injected", "", "", text, "", "", 10, 1, false, false);
        EXPECT_FALSE(m_store->canFilterBy(kHoldemCash, "Injected"));
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM player"), players);
    EXPECT_EQ(scalar("SELECT setting_value FROM settings WHERE setting_name = 'probe-mark'"), "kept");
    // A probe that writes inside its one statement is stopped by the
    // read-only transaction (an aggregate without rows still gives a row).
    m_db->exec("CREATE SEQUENCE probe_seq");
    wxString error;
    EXPECT_FALSE(m_store->validColumnExpr(kHoldemCash, "count(holdem_hand_summary.id_hand) + nextval('probe_seq')",
                                          error));
    // A new sequence has is_called false until its first nextval, and a rollback does not undo
    // that call. So "f" proves that nextval did not take effect, which a table row could not tell
    // from a write that was rolled back.
    EXPECT_EQ(scalar("SELECT is_called FROM probe_seq"), "f");
}

TEST_F(Checks, NoDatabaseFailsEverySqlCheck)
{
    // The name becomes the active one even though it cannot be reached.
    ConnectionManager::inst()->setActiveDatabase(dbtest::addDatabase("Nowhere", "no_such_database_here"), true);
    wxString error;
    // The column test above accepts cnt_hands as part of an expression, so the refusal here comes
    // from the database that cannot be reached and not from the text.
    EXPECT_FALSE(m_store->validColumnExpr(kHoldemCash, "cnt_hands", error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(m_store->validFilter(kHoldemCash, "cnt_hands > 1"));
    // Adding a column depends on the same check, so without a database even a plain count is not
    // stored.
    m_store->addColumn(kHoldemCash, "cnt_new", "count(holdem_hand_summary.id_hand)", false, "Sum", "", false, false);
    EXPECT_TRUE(m_store->getColumnExpr(kHoldemCash, "cnt_new").empty());
}

TEST_F(Checks, FiltersMustBeBooleanConditions)
{
    EXPECT_TRUE(m_store->validFilter(kHoldemCash, "cnt_hands > 10"));
    EXPECT_TRUE(m_store->validFilter(kHoldemCash, "#Hands# > 10 AND #VPIP# < 30"));
    // A sum is sound arithmetic but yields a number, not a condition; the next text breaks off
    // after its operator.
    EXPECT_FALSE(m_store->validFilter(kHoldemCash, "cnt_hands + 10"));
    EXPECT_FALSE(m_store->validFilter(kHoldemCash, "cnt_hands >"));
    // A filter over a grouping column is probed grouped by it: without the
    // GROUP BY the aggregate and the plain field could not be selected
    // together.
    EXPECT_TRUE(m_store->validFilter(kHoldemCash, "#Per Limit# > 3"));
}

// Names are looked up both bare and between # signs, and an unknown one is named in the message. A
// statistic that leads back to itself must end in an error instead of being followed without end.
TEST_F(Checks, VariableExpressions)
{
    struct
    {
        const char* expression;
        const char* error; // "" when valid
    } cases[] = {
        {"cnt_hands + 1", ""},
        {"/%.1f", ""},
        {"if(cnt_hands = 0, 0, (cnt_vpip / cnt_hands) * 100)", ""},
        {"#VPIP Twice# + var_half", ""},
        {"row_count > 0", ""},
        {"date_last", ""},
        {"cnt_hands + nosuch", "Unknown token encountered: nosuch"},
        {"#Hands# + cnt_missing", "Unknown token encountered: cnt_missing"},
        {"(cnt_hands + 1", "Mismatched parenthesis in expression"},
        {"#Loop#", "Statistic refers to itself: Loop"},
    };
    // One capture collects the log of all rows. The expected messages all differ, so a match found
    // for one row cannot stem from an earlier one.
    dbtest::LogCapture log;
    for (const auto& c : cases) {
        wxString error;
        EXPECT_EQ(m_store->validVariableExpr(kHoldemCash, c.expression, &error, true), *c.error == 0)
            << c.expression;
        // Compared for valid rows too: unlike in the column test, success must leave the message
        // empty.
        EXPECT_EQ(error, c.error) << c.expression;
        if (*c.error) {
            EXPECT_NE(log.text().find(std::string("Variable expression not valid: ") + c.error), std::string::npos);
        }
    }
    // The same check without a message holder or a log line.
    EXPECT_FALSE(m_store->validVariableExpr(kHoldemCash, "cnt_hands + oops", nullptr, false));
    // No row above contains "oops", so finding it could only mean that this last call had logged.
    EXPECT_EQ(log.text().find("oops"), std::string::npos);
}

// The kind is worked out from the whole expression: an integer statistic times 2.5 is a number. An
// expression that cannot be resolved, such as the self-referring #Loop#, matches no requested kind
// and gives false.
TEST_F(Checks, VariableExpressionKinds)
{
    struct
    {
        const char* expression;
        QE_Token::type_e kind;
        bool expected;
    } cases[] = {
        {"cnt_hands > 1", QE_Token::type_bool, true},
        {"cnt_hands", QE_Token::type_integer, true},
        {"amt_won", QE_Token::type_number, true},
        {"str_player_name", QE_Token::type_string, true},
        {"#Hands# * 2.5", QE_Token::type_number, true},
        {"cnt_hands", QE_Token::type_string, false},
        {"#Loop#", QE_Token::type_integer, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_store->variableExprReturns(kHoldemCash, c.expression, c.kind), c.expected) << c.expression;
}

// The second check is narrower than the first: Player groups without being unsafe for the HUD,
// while Per Limit is both. VPIP stands for a statistic with no grouping column.
TEST_F(Checks, GroupingColumnsOfStatistics)
{
    EXPECT_FALSE(m_store->hasGroupByColumn(kHoldemCash, "VPIP"));
    EXPECT_TRUE(m_store->hasGroupByColumn(kHoldemCash, "Player"));
    EXPECT_FALSE(m_store->hasHudUnsafeGroupByColumn(kHoldemCash, "Player"));
    EXPECT_TRUE(m_store->hasGroupByColumn(kHoldemCash, "Per Limit"));
    EXPECT_TRUE(m_store->hasHudUnsafeGroupByColumn(kHoldemCash, "Per Limit"));
}
