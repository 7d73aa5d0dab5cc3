// Positional variants of statistics, their columns run on a database built
// from the schema script, with a few hands to count.
#include "DefinitionDbSupport.h"

#include "Database/PostgresConnection.h"

using namespace stattest;

namespace {

// Adds a plain sum statistic, "Won", beside the shipped ratio VPIP, so that both shapes of column
// can be made positional.
class Positional : public DefinitionDb
{
protected:
    void SetUp() override
    {
        DefinitionDb::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be tested here before m_store is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_store->addStat(kHoldemCash, "Won", "won", "Won", "amt_won", "format_number(amt_won, 2)", "", 8, 32, false,
                         false);
    }

    // The value of a column's SQL over the test hands, each joined to its
    // position.
    std::string overHands(const wxString& column)
    {
        // Column expressions use the if[condition, x, y] form, which PostgreSQL does not accept,
        // so the text goes through the connection's fix before it is run.
        PostgresConnection dialect;
        const wxString sql = dialect.fix(m_store->expandColumnExpr(kHoldemCash, column, false, true));
        // The positional conditions read flags of lookup_positions, so that table has to be
        // joined. Both table size and position are matched, as the same position number can mean
        // something else at another table size. A hand without a matching row drops out.
        return scalar("SELECT " + sql.utf8_string() +
                      " FROM holdem_hand_player_statistics JOIN lookup_positions ON"
                      " lookup_positions.cnt_players = holdem_hand_player_statistics.cnt_players AND"
                      " lookup_positions.\"position\" = holdem_hand_player_statistics.\"position\"");
    }
};

} // namespace

TEST_F(Positional, EachPositionGetsItsColumnsAndTemporaryStatistic)
{
    // The four spellings of a position are not interchangeable: for the blinds the statistic's
    // name ends in BLD, its columns in blind, the lookup flag in blinds and the title shows Blind.
    struct
    {
        SM::position_type_e position;
        const char* suffix;
        const char* word;
        const char* flag;
        const char* title;
    } positions[] = {
        {SM::position_blinds, "BLD", "blind", "blinds", "Blind"},
        {SM::position_early, "EP", "ep", "ep", "EP"},
        {SM::position_middle, "MP", "mp", "mp", "MP"},
        {SM::position_late, "LP", "lp", "lp", "LP"},
    };
    for (const auto& p : positions) {
        const std::string condition = std::string("(lookup_positions.flg_") + p.flag + "=true)";
        // A sum over a field.
        const wxString won = m_store->makeStatPositional(kHoldemCash, "Won", p.position);
        EXPECT_EQ(won, wxString("_POS:Won:") + p.suffix);
        const wxString wonColumn = wxString("_pos_amt_won_") + p.word;
        // The summed field is wrapped in the position's condition and gives 0 for hands elsewhere.
        EXPECT_EQ(m_store->getColumnExpr(kHoldemCash, wonColumn).utf8_string(),
                  "sum(if[" + condition + ", (holdem_hand_player_statistics.amt_won), 0])");
        EXPECT_EQ(m_store->getColumnType(kHoldemCash, wonColumn), 5);
        SM::st_stat* stat = m_store->getStat(kHoldemCash, won);
        ASSERT_NE(stat, nullptr);
        EXPECT_EQ(stat->value, wonColumn);
        // The column name inside the format is replaced too; otherwise the cell would print the
        // amount won from all positions.
        EXPECT_EQ(stat->format, "format_number(" + wonColumn + ", 2)");
        EXPECT_TRUE(stat->temporary);
        EXPECT_TRUE(stat->formatSummary.empty());
        EXPECT_EQ(stat->title, wxString("Won (") + p.title + ")");
        EXPECT_EQ(stat->width, 8);
        EXPECT_EQ(stat->align, 32);

        // An aggregate that is already conditional, inside a ratio.
        const wxString vpip = m_store->makeStatPositional(kHoldemCash, "VPIP", p.position);
        const wxString vpipColumn = wxString("_pos_cnt_vpip_") + p.word;
        const wxString handsColumn = wxString("_pos_cnt_hands_") + p.word;
        // The position is joined to the existing condition with AND in the same if[], not nested
        // around it. In the ratio both columns are replaced, so the percentage is of the hands
        // played in that position.
        EXPECT_EQ(m_store->getColumnExpr(kHoldemCash, vpipColumn).utf8_string(),
                  "sum(if[" + condition + " AND holdem_hand_player_statistics.flg_vpip, 1, 0])");
        EXPECT_EQ(m_store->getStatValue(kHoldemCash, vpip), "(" + vpipColumn + " * 1.0 / " + handsColumn + ") * 100");
        EXPECT_EQ(m_store->getStatTitle(kHoldemCash, vpip), wxString("VPIP (") + p.title + ")");

        // Every new column runs as SQL.
        wxString error;
        // Matching text does not prove valid SQL, so each column is also checked by the store
        // against the database.
        for (const wxString& column : {wonColumn, vpipColumn, handsColumn})
            EXPECT_TRUE(m_store->validColumnExpr(kHoldemCash, column, error)) << column << ": " << error;
    }
}

TEST_F(Positional, AskingAgainAddsNothing)
{
    const wxString first = m_store->makeStatPositional(kHoldemCash, "Won", SM::position_late);
    const int columns = m_store->getColumns(kHoldemCash).getSize();
    // The changed expression serves as a marker: if the second call built the column anew, the
    // marker would be gone even though the column count stayed the same.
    m_store->getColumn(kHoldemCash, "_pos_amt_won_lp")->expression = "changed";
    EXPECT_EQ(m_store->makeStatPositional(kHoldemCash, "Won", SM::position_late), first);
    EXPECT_EQ(m_store->getColumns(kHoldemCash).getSize(), columns);
    EXPECT_EQ(m_store->getColumnExpr(kHoldemCash, "_pos_amt_won_lp"), "changed");
}

TEST_F(Positional, OtherPositionsAndUnknownStatistics)
{
    // The capture has to exist before the call whose message it collects. A position without a
    // variant is logged and gives back the plain statistic's name, while an unknown statistic
    // gives an empty name.
    dbtest::LogCapture log;
    EXPECT_EQ(m_store->makeStatPositional(kHoldemCash, "Won", SM::position_any), "Won");
    EXPECT_NE(log.text().find("Invalid Position - " + kHoldemCash.utf8_string() + " - Won - Pos: 0"),
              std::string::npos);
    EXPECT_EQ(m_store->makeStatPositional(kHoldemCash, "No Such", SM::position_early), "");
}

TEST_F(Positional, CountsAndSumsOverRealHandsKeepToThePosition)
{
    // Three hands at a six-handed table: button (late), big blind, and the
    // first to act (early), with 1, 2 and 4 won.
    m_db->exec("INSERT INTO holdem_hand_player_statistics (id_hand, id_player, id_player_real, id_holecard, id_limit,"
               " id_session, date_played, id_final_hand, cnt_players, \"position\", amt_won, flg_vpip) VALUES"
               " (1, 1, 1, 1, 1, 1, now(), 1, 6, 0, 1, true),"
               " (2, 1, 1, 1, 1, 1, now(), 1, 6, 8, 2, false),"
               " (3, 1, 1, 1, 1, 1, now(), 1, 6, 3, 4, true)");
    // The join drops hands whose position is not in the lookup table, so the three rows are
    // confirmed first; a low count below then comes from the column's condition.
    ASSERT_EQ(scalar("SELECT count(*) FROM lookup_positions WHERE cnt_players = 6 AND \"position\" IN (0, 3, 8)"),
              "3");
    // These calls create the _pos_ columns that are expanded below; the VPIP one makes both the
    // vpip and the hands column.
    m_store->makeStatPositional(kHoldemCash, "Won", SM::position_blinds);
    m_store->makeStatPositional(kHoldemCash, "VPIP", SM::position_blinds);
    EXPECT_EQ(overHands("_pos_amt_won_blind"), "2.00");
    // A count keeps to the position as a sum does: rows of other positions
    // give it nothing to count.
    EXPECT_EQ(overHands("_pos_cnt_hands_blind"), "1");
    // The big blind hand has flg_vpip false and the two hands with it true are in other positions,
    // so the count is 0; without the position condition it would be 2.
    EXPECT_EQ(overHands("_pos_cnt_vpip_blind"), "0");
    // The plain column still sees all three hands, so it is the positional condition, not the
    // join, that narrows the counts above.
    EXPECT_EQ(overHands("cnt_hands"), "3");
}
