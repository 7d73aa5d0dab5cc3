// The COPY text of the per-hand rows, loaded into the tables of a real
// database: every value must land in the column of its name, in all four
// table families.
#include "PgSupport.h"

#include "Foundation/TextUtil.h"
#include "Import/HandImportRows.h"

#include <cstdlib>
#include <ctime>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// One of the four sets of tables the hand rows go to. The two flags pick the row generator and
// must agree with the prefix, since the tests choose from them which columns to expect.
struct Family
{
    // Put before a bare table name, so "omaha_" and "hand_summary" give "omaha_hand_summary".
    const char* prefix;
    bool omaha;
    bool tournament;
};

// The tests loop over all four, as Omaha has columns Hold'em lacks and a tournament row differs
// from a cash row in some columns or their names.
const Family kFamilies[] = {
    {"holdem_", false, false},
    {"tourney_holdem_", false, true},
    {"omaha_", true, false},
    {"tourney_omaha_", true, true},
};

// Each test gets a fixture object of its own and with it a new database, so the tables hold only
// the rows that test loads and a test can select from them without a WHERE.
class HandImportRows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stands before anything that needs a server.
        VLTEST_REQUIRE_PG();
        m_db = std::make_unique<vltest::PgTestDatabase>();
        wxString error;
        // A fatal failure in SetUp keeps the test body from running, so the tests may take the
        // connection for granted.
        ASSERT_TRUE(dbtest::connect(m_connection, m_db->name(), error)) << error;
    }

    // Loads rows of COPY text into table. The statement names no columns, so the server assigns
    // values purely by position: a value written one place off lands in a neighbouring column, or
    // is refused for its type, which is what the tests look for. A failed assertion here leaves
    // only this helper; the calling test goes on.
    void copy(const std::string& table, const wxString& rows)
    {
        wxString error;
        SmartPointer<ResultSet> result = m_connection.executeCopy("COPY " + wxString(table) + " FROM STDIN;", rows, error);
        ASSERT_TRUE(result.get() != nullptr) << table << ": " << error;
    }

    // The same rows loaded as COPY text into table and in COPY's binary form
    // into a twin of it, "binary_<table>".
    void loadTextAndBinary(const std::string& table, const std::string& text, const std::string& binary)
    {
        // LIKE gives the twin the same columns in the same order with the same types, so any
        // difference found between the two tables comes from the form of the rows and not from the
        // tables.
        m_db->exec("CREATE TABLE binary_" + table + " (LIKE " + table + ")");
        wxString error;
        // A fatal failure returns from this helper alone, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop before they compare half-loaded tables.
        ASSERT_TRUE(m_connection.executeCopyUtf8("COPY " + wxString(table) + " FROM STDIN;", text, error).get() !=
                    nullptr)
            << error;
        // Binary input must carry the format's header and trailer around its rows, so callers put
        // beginBinaryCopy and endBinaryCopy around what they append.
        ASSERT_TRUE(m_connection
                        .executeCopyUtf8("COPY binary_" + wxString(table) + " FROM STDIN (FORMAT binary);", binary,
                                         error)
                        .get() != nullptr)
            << error;
    }

    // Asks through m_db and not through m_connection, which loads the rows.
    std::string scalar(const std::string& sql) { return m_db->scalar(sql); }

    // Declared before m_connection on purpose of order: members are destroyed in reverse, so the
    // connection goes first and the database object after it.
    std::unique_ptr<vltest::PgTestDatabase> m_db;
    PostgresConnection m_connection;
};

// The type of row picks the generator's overload, so the same call serves summary, detail,
// combinations and statistics rows.
template <class Row> wxString rowText(const Row& row, const Family& f)
{
    return f.omaha ? generateOmahaSQL(row, f.tournament) : generateHoldemSQL(row, f.tournament);
}

// Gives each field a value of its own where it can, so that two swapped columns show up in the
// text read back.
TEST_F(HandImportRows, SummaryRowFillsEveryFamilysColumns)
{
    for (const Family& f : kFamilies)
    {
        SCOPED_TRACE(f.prefix);
        // Made anew for each family, so nothing set for one is carried into the next.
        db_ho_hand_summary row;
        row.id_hand = 41;
        row.id_site = 2;
        row.id_tourney = 17;
        // Read back from id_limit in the cash tables and from id_blinds in the tournament ones.
        row.id_limit = 5;
        row.id_table = 9;
        // Thirteen digits, more than a 32-bit integer holds, so the number has to travel as text.
        row.hand_no = "1234567890123";
        row.date_played = wxDateTime(3, wxDateTime::Feb, 2009, 21, 4, 5);
        row.date_imported = wxDateTime(4, wxDateTime::Feb, 2009, 8, 0, 0);
        row.cnt_players = 6;
        row.cnt_players_f = 3;
        row.cnt_players_t = 2;
        row.cnt_players_r = 1;
        row.amt_p_effective_stack = 100;
        row.amt_f_effective_stack = 90.25;
        row.amt_t_effective_stack = 80;
        row.amt_r_effective_stack = 70.5;
        row.amt_pot = 12.75;
        row.amt_rake = 0.5;
        // Has a third decimal to be rounded away: 0.083 is written and stored as 0.08.
        row.amt_mgr = 0.083;
        row.id_win_hand = 33;
        // Set for all families but read back only from the Omaha tables, together with
        // id_winner_lo.
        row.id_win_hand_lo = 54321;
        row.id_winner = 12;
        row.id_winner_lo = 13;
        row.seat_button = 4;
        row.card_1 = 1;
        row.card_2 = 2;
        row.card_3 = 3;
        row.card_4 = 4;
        row.card_5 = 52;
        wxString text = rowText(row, f);
        if (!f.tournament)
        {
            // Rake and amt_mgr stand side by side in a cash row. The text is checked before the
            // load, because the column's own scale would round 0.083 to 0.08 as well and hide an
            // unrounded value.
            EXPECT_NE(text.Find("\t0.50\t0.08\t"), wxNOT_FOUND) << text;
        }
        copy(std::string(f.prefix) + "hand_summary", text);

        std::string table = std::string(f.prefix) + "hand_summary";
        std::string limit = f.tournament ? "id_blinds" : "id_limit";
        // In SQL, joining NULL to a string gives NULL, so one column left null spoils the whole
        // answer instead of passing unnoticed. The last value, flg_note, is never set above and
        // shows what an untouched flag is stored as.
        EXPECT_EQ(scalar("SELECT hand_no || ' ' || " + limit + " || ' ' || id_table || ' ' || cnt_players_r || ' ' || "
                         "amt_f_effective_stack || ' ' || amt_pot || ' ' || id_win_hand || ' ' || id_winner || ' ' || "
                         "seat_button || ' ' || card_1 || ' ' || card_5 || ' ' || flg_note FROM " + table),
                  "1234567890123 5 9 1 90.25 12.75 33 12 4 1 52 false");
        // to_char fixes the format, so the comparison does not depend on the server's date style.
        EXPECT_EQ(scalar("SELECT to_char(date_played, 'YYYY-MM-DD HH24:MI:SS') FROM " + table), "2009-02-03 21:04:05");
        if (f.tournament)
        {
            EXPECT_EQ(scalar("SELECT id_tourney FROM " + table), "17");
        }
        else
        {
            EXPECT_EQ(scalar("SELECT amt_rake || ' ' || amt_mgr FROM " + table), "0.50 0.08");
        }
        if (f.omaha)
        {
            EXPECT_EQ(scalar("SELECT id_win_hand_lo || ' ' || id_winner_lo FROM " + table), "54321 13");
        }
    }
}

// Checks that array indexes become the right street letters in the column names. Only some streets
// of each array are set, and with different values, so a row written with the streets shifted
// gives another answer.
TEST_F(HandImportRows, DetailRowPutsEachStreetsSizesInItsColumns)
{
    for (const Family& f : kFamilies)
    {
        SCOPED_TRACE(f.prefix);
        db_ho_hand_player_detail row;
        row.id_hand = 7;
        row.id_player = 3;
        row.seat = 6;
        row.holecard_1 = 11;
        row.holecard_2 = 12;
        row.holecard_3 = 13;
        row.holecard_4 = 14;
        row.id_suits = 4;
        row.amt_before = 200;
        row.amt_blind = 1;
        row.amt_ante = 0.25;
        // amt_bet, id_action and sizes count from preflop: 0 to 3 are the columns with p, f, t and
        // r, so these two go to amt_p_bet and amt_r_bet.
        row.amt_bet[0] = 6;
        row.amt_bet[3] = 30;
        row.amt_bet_ttl = 66;
        row.id_action[1] = 21;
        row.id_action[3] = 23;
        // flags starts at the flop, one street later than the other arrays: index 1 is
        // flg_t_open_opp and index 2 is flg_r_last.
        row.flags[1].open_opp = true;
        row.flags[2].last = true;
        row.sizes[0].val_raise_facing_pos = 8;
        row.sizes[0].amt_raise_made_2 = 18;
        row.sizes[1].amt_bet_made = 9;
        row.sizes[1].val_bet_facing_pos = 2;
        row.sizes[2].val_raise_made_pct = 55.5;
        row.sizes[3].val_raise_made_2_pct = 150;
        row.sizes[3].val_raise_facing_pos = 9;
        copy(std::string(f.prefix) + "hand_player_detail", rowText(row, f));

        std::string table = std::string(f.prefix) + "hand_player_detail";
        EXPECT_EQ(scalar("SELECT seat || ' ' || holecard_2 || ' ' || amt_ante || ' ' || amt_p_bet || ' ' || "
                         "amt_r_bet || ' ' || amt_bet_ttl || ' ' || id_action_f || ' ' || id_action_r || ' ' || "
                         "flg_t_open_opp || ' ' || flg_r_last || ' ' || flg_f_first FROM " + table),
                  "6 12 0.25 6.00 30.00 66.00 21 23 true true false");
        // The last value read, val_t_bet_facing_pos, was not set above: a position nobody filled
        // in is stored as -1, which keeps it apart from position 0.
        EXPECT_EQ(scalar("SELECT val_p_raise_facing_pos || ' ' || amt_p_raise_made_2 || ' ' || amt_f_bet_made || ' ' || "
                         "val_f_bet_facing_pos || ' ' || val_t_raise_made_pct || ' ' || val_r_raise_made_2_pct || "
                         "' ' || val_r_raise_facing_pos || ' ' || val_t_bet_facing_pos FROM " + table),
                  "8 18.00 9.00 2 55.50 150.00 9 -1");
        if (f.omaha)
        {
            EXPECT_EQ(scalar("SELECT holecard_3 || ' ' || holecard_4 || ' ' || id_suits FROM " + table), "13 14 4");
        }
    }
}

// Checks how the indexes of the three later streets turn into column names, where some of the
// columns count from 0 and others from 1.
TEST_F(HandImportRows, CombinationsRowPutsEachStreetsAnalysisInItsColumns)
{
    for (const Family& f : kFamilies)
    {
        SCOPED_TRACE(f.prefix);
        db_ho_hand_player_combinations row;
        row.id_hand = 7;
        row.id_player = 3;
        // A category is a number that raises one flag out of a row of them: 0 sets flg_f_cat_0 and
        // leaves flg_f_cat_1 false. These columns count from 0, so 4 on the turn is flg_t_cat_4.
        row.category[0] = 0;
        row.category[1] = 4;
        row.category[2] = 8;
        // The value columns count from 1: street 0, index 2 is val_f_value_3.
        row.value[0][2] = 2;
        row.value[1][0] = 5;
        row.value[2][1] = 6;
        // Marks and counts are numbered from 1 too, so f_mark[5] is flg_f_mark_6. The query also
        // reads flg_f_mark_5, which must stay false, to catch a shift by one.
        row.f_mark[5] = true;
        row.f_count[1] = 14;
        row.t_mark[3] = true;
        row.t_count[0] = 3;
        copy(std::string(f.prefix) + "hand_player_combinations", rowText(row, f));

        std::string table = std::string(f.prefix) + "hand_player_combinations";
        EXPECT_EQ(scalar("SELECT flg_f_cat_0 || ' ' || flg_f_cat_1 || ' ' || flg_t_cat_4 || ' ' || flg_r_cat_8 || ' ' || "
                         "val_f_value_3 || ' ' || val_t_value_1 || ' ' || val_r_value_2 || ' ' || flg_f_mark_6 || ' ' || "
                         "flg_f_mark_5 || ' ' || val_f_count_2 || ' ' || flg_t_mark_4 || ' ' || val_t_count_1 FROM " +
                         table),
                  "true false true true 2 5 6 true false 14 true 3");
    }
}

// One statistics column: how to set it, how to find it set, and in which
// families it exists.
struct StatColumn
{
    // The name in the cash tables. The one that differs in tournaments, id_limit, is translated
    // where the query is built.
    std::string name;
    // Changes a single field of a row that is otherwise at its defaults.
    std::function<void(db_ho_hand_player_statistics&)> set;
    // Follows the quoted column name in a WHERE clause, so it must fit the value that set writes:
    // a letter column is set to 'R' and compared with 'R'.
    const char* test; // SQL condition true only for the row that set it
    // True for the two columns the tournament tables do not have, flg_blind_ds and flg_blind_db.
    bool cashOnly = false;
    // True for id_final_hand_lo, which only the Omaha tables have.
    bool omahaOnly = false;
};

// Lists the columns the statistics test goes through. The order here is free, as the test finds
// columns by name, but a column's index decides the hand number of its row. A column added to the
// tables is tested only once it is added here.
std::vector<StatColumn> statColumns()
{
    typedef db_ho_hand_player_statistics S;
    std::vector<StatColumn> c;
    // The three helpers differ in the comparison they attach. They hold c by reference and are
    // used only inside this function; the functions they store keep nothing of it.
    auto flag = [&](const char* name, std::function<void(S&)> set) { c.push_back({name, set, ""}); };
    auto letter = [&](const char* name, std::function<void(S&)> set) { c.push_back({name, set, "= 'R'"}); };
    auto count = [&](const char* name, std::function<void(S&)> set) { c.push_back({name, set, "= 3"}); };
    // Street letters by index, in the order of the row's streets array.
    static const char* st[] = {"p", "f", "t", "r"};
    flag("flg_p_open", [](S& s) { s.flg_p_open = true; });
    flag("flg_p_open_opp", [](S& s) { s.flg_p_open_opp = true; });
    flag("flg_p_limp", [](S& s) { s.flg_p_limp = true; });
    flag("flg_p_ccall", [](S& s) { s.flg_p_ccall = true; });
    flag("flg_vpip", [](S& s) { s.flg_vpip = true; });
    flag("flg_p_squeeze", [](S& s) { s.flg_p_squeeze = true; });
    flag("flg_p_squeeze_opp", [](S& s) { s.flg_p_squeeze_opp = true; });
    flag("flg_p_squeeze_def_opp", [](S& s) { s.flg_p_squeeze_def_opp = true; });
    letter("enum_p_squeeze_action", [](S& s) { s.enum_p_squeeze_action = 'R'; });
    for (int n = 0; n < 4; ++n)
    {
        std::string p = std::string("_") + st[n] + "_";
        // Takes a pointer to a member of street, so one helper serves the flags of all four
        // streets: with n at 1 and "fold" it yields flg_f_fold and sets streets[1].fold.
        auto flg = [&](const char* rest, bool S::street::*m) {
            std::string col = "flg" + p + rest;
            // n and m are captured by value, because the setter runs long after this pass of the
            // loop and after statColumns has returned; references would dangle.
            c.push_back({col, [n, m](S& s) { s.streets[n].*m = true; }, ""});
        };
        auto act = [&](const char* rest, char S::street::*m) {
            std::string col = "enum" + p + rest;
            c.push_back({col, [n, m](S& s) { s.streets[n].*m = 'R'; }, "= 'R'"});
        };
        // The counts are set to 3, a value that a flag or an untouched field written in their
        // place would not give.
        c.push_back({"cnt" + p + "raise", [n](S& s) { s.streets[n].cnt_raise = 3; }, "= 3"});
        c.push_back({"cnt" + p + "call", [n](S& s) { s.streets[n].cnt_call = 3; }, "= 3"});
        flg("first_raise", &S::street::first_raise);
        flg("fold", &S::street::fold);
        flg("face_raise", &S::street::face_raise);
        flg("3bet", &S::street::b3bet);
        flg("3bet_opp", &S::street::b3bet_opp);
        flg("3bet_def_opp", &S::street::b3bet_def_opp);
        act("3bet_action", &S::street::b3bet_action);
        flg("4bet", &S::street::b4bet);
        flg("4bet_opp", &S::street::b4bet_opp);
        flg("4bet_def_opp", &S::street::b4bet_def_opp);
        act("4bet_action", &S::street::b4bet_action);
        // The preflop columns end here: bet, check, saw and continuation bet columns exist from
        // the flop on.
        if (n == 0)
            continue;
        flg("bet", &S::street::bet);
        flg("check", &S::street::check);
        flg("check_raise", &S::street::check_raise);
        flg("saw", &S::street::saw);
        flg("cbet", &S::street::cbet);
        flg("cbet_opp", &S::street::cbet_opp);
        flg("cbet_def_opp", &S::street::cbet_def_opp);
        act("cbet_action", &S::street::cbet_action);
        // Float and donk columns exist on the turn and river only.
        if (n == 1)
            continue;
        // The member is called flt, as float is a keyword in C++, while the column keeps the full
        // word.
        flg("float", &S::street::flt);
        flg("float_opp", &S::street::flt_opp);
        flg("float_def_opp", &S::street::flt_def_opp);
        act("float_action", &S::street::flt_action);
        flg("donk", &S::street::donk);
        flg("donk_opp", &S::street::donk_opp);
        flg("donk_def_opp", &S::street::donk_def_opp);
        act("donk_action", &S::street::donk_action);
    }
    letter("enum_allin", [](S& s) { s.enum_allin = 'R'; });
    letter("enum_face_allin", [](S& s) { s.enum_face_allin = 'R'; });
    letter("enum_face_allin_action", [](S& s) { s.enum_face_allin_action = 'R'; });
    letter("enum_folded", [](S& s) { s.enum_folded = 'R'; });
    flag("flg_blind_s", [](S& s) { s.flg_blind_s = true; });
    flag("flg_blind_b", [](S& s) { s.flg_blind_b = true; });
    // The fourth value is cashOnly.
    c.push_back({"flg_blind_ds", [](S& s) { s.flg_blind_ds = true; }, "", true});
    c.push_back({"flg_blind_db", [](S& s) { s.flg_blind_db = true; }, "", true});
    flag("flg_sb_steal_fold", [](S& s) { s.flg_sb_steal_fold = true; });
    flag("flg_bb_steal_fold", [](S& s) { s.flg_bb_steal_fold = true; });
    flag("flg_blind_def_opp", [](S& s) { s.flg_blind_def_opp = true; });
    flag("flg_steal_att", [](S& s) { s.flg_steal_att = true; });
    flag("flg_steal_opp", [](S& s) { s.flg_steal_opp = true; });
    flag("flg_blind_k", [](S& s) { s.flg_blind_k = true; });
    flag("flg_showdown", [](S& s) { s.flg_showdown = true; });
    flag("flg_won_hand", [](S& s) { s.flg_won_hand = true; });
    flag("flg_showed", [](S& s) { s.flg_showed = true; });
    count("id_final_hand", [](S& s) { s.id_final_hand = 3; });
    // The false fills cashOnly so that the true reaches omahaOnly.
    c.push_back({"id_final_hand_lo", [](S& s) { s.id_final_hand_lo = 3; }, "= 3", false, true});
    count("id_holecard", [](S& s) { s.id_holecard = 3; });
    count("id_limit", [](S& s) { s.id_limit = 3; });
    count("position", [](S& s) { s.position = 3; });
    count("cnt_players", [](S& s) { s.cnt_players = 3; });
    count("id_player_real", [](S& s) { s.id_player_real = 3; });
    // Negative, so that a lost sign shows as well as a wrong place.
    c.push_back({"amt_won", [](S& s) { s.amt_won = -3; }, "= -3"});
    return c;
}

// Each statistics column, set alone in a row of its own, is found set in that
// row only: the row text has every column in the table's order.
TEST_F(HandImportRows, StatisticsRowPutsEveryFlagInItsOwnColumn)
{
    std::vector<StatColumn> columns = statColumns();
    for (const Family& f : kFamilies)
    {
        SCOPED_TRACE(f.prefix);
        std::string table = std::string(f.prefix) + "hand_player_statistics";
        wxString rows;
        // Indexes into columns of those this family has. The hand number is the index plus one, so
        // skipped columns leave gaps in the numbers and the results must be matched through this
        // list.
        std::vector<int> used;
        for (size_t i = 0; i < columns.size(); ++i)
        {
            const StatColumn& col = columns[i];
            if ((col.cashOnly && f.tournament) || (col.omahaOnly && !f.omaha))
                continue;
            // A new row for each column: everything but the one field stays at its default.
            db_ho_hand_player_statistics row;
            row.id_hand = (int)i + 1;
            row.id_player = 1;
            row.date_played = wxDateTime(1, wxDateTime::Jan, 2010);
            col.set(row);
            wxString text = rowText(row, f);
            // The generated text leaves a "{1}" where the session's id belongs. It is filled in
            // here with 77, which the check below looks for in id_session, or in id_tourney for
            // tournaments.
            text.Replace("{1}", "77");
            rows += text;
            used.push_back((int)i);
        }
        copy(table, rows);
        // The hands each column's test holds for, all columns in one
        // statement: "|" between the columns, "," between the hands.
        std::string sql;
        // Builds one subquery per column, each returning the list of hands for which the column's
        // test holds, so a family takes one round trip instead of one per column.
        for (int i : used)
        {
            const StatColumn& col = columns[i];
            std::string name = f.tournament && col.name == "id_limit" ? "id_blinds" : col.name;
            // The quotes make the server read each name as a plain column name; position, for one,
            // is also an SQL keyword.
            std::string condition = "\"" + name + "\" " + col.test;
            // string_agg over no rows gives NULL, and NULL joined to the rest would wipe out the
            // answers of all the other columns. coalesce keeps an unmatched column as an empty
            // place between its bars.
            sql += std::string(sql.empty() ? "SELECT " : " || '|' || ") + "coalesce((SELECT string_agg(id_hand::text, "
                   "',' ORDER BY id_hand) FROM " + table + " WHERE " + condition + "), '')";
        }
        std::vector<std::string> holds;
        {
            // The added bar closes the last piece, so the loop finds each piece by the bar after
            // it: "1|2" becomes "1|2|" and gives "1" and "2". Hand lists hold only digits and
            // commas, so a bar is never part of one.
            const std::string all = scalar(sql) + "|";
            for (size_t from = 0, bar; (bar = all.find('|', from)) != std::string::npos; from = bar + 1)
                holds.push_back(all.substr(from, bar - from));
        }
        // Fatal, because the loop below indexes holds by the positions of used.
        ASSERT_EQ(holds.size(), used.size());
        // Each column must name its own hand and no other. If hand 2's flag, flg_p_open_opp,
        // landed in flg_p_limp, the first would come back empty and the second as "2,3", so both
        // the place missed and the place hit are reported.
        for (size_t k = 0; k < used.size(); ++k)
            EXPECT_EQ(holds[k], std::to_string(used[k] + 1)) << columns[used[k]].name;
        std::string sessionColumn = f.tournament ? "id_tourney" : "id_session";
        // All rows must have the session id, which shows that the placeholder was replaced in each
        // and stood in the right column.
        EXPECT_EQ(scalar("SELECT count(*) FROM " + table + " WHERE " + sessionColumn + " = 77"),
                  std::to_string(used.size()));
        if (!f.tournament)
        {
            // Checked for cash rows only. No setter touches this column, so the value comes from
            // the row's defaults.
            EXPECT_EQ(scalar("SELECT count(*) FROM " + table + " WHERE val_curr_conv = 0"), std::to_string(used.size()));
        }
    }
}

TEST(HandImportRowsText, CopyEscapingOfTexts)
{
    // The strings are C++ literals: "a\\tb" in out is a, a backslash, t and b, the two-character
    // escape that COPY turns back into the tab of in. Only backslash, tab, line feed and return
    // change; quotes and UTF-8 letters pass through.
    struct Case
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"plain", "plain"},
        {"a\tb", "a\\tb"},
        {"back\\slash", "back\\\\slash"},
        {"line\nfeed\r", "line\\nfeed\\r"},
        {"it's \"q\"", "it's \"q\""},
        {"", ""},
        {"Jos\xC3\xA9 M\xC3\xBCller", "Jos\xC3\xA9 M\xC3\xBCller"},
        {"caf\xC3\xA9\tau\\lait \xE2\x82\xAC", "caf\xC3\xA9\\tau\\\\lait \xE2\x82\xAC"},
        {"ends in a tab\t", "ends in a tab\\t"},
    };
    for (const Case& c : cases) {
        // Decoded explicitly as UTF-8, so the accented cases do not depend on the locale the tests
        // run in.
        const wxString text = wxString::FromUTF8(c.in);
        EXPECT_EQ(copyEscape(text), wxString::FromUTF8(c.out)) << c.in;
        // Appended as UTF-8 after what a row holds already.
        std::string row = "7\t";
        // The row already ends in a raw tab, a column separator. It has to stay as it is: only the
        // appended text is escaped.
        appendCopyEscapedUtf8(row, text);
        EXPECT_EQ(row, std::string("7\t") + c.out) << c.in;
    }
}

// The rounding is done on the amount in cents. 2.675 times 100 gives 267.5 in double arithmetic
// and becomes 2.68, while 1.005 times 100 gives 100.49999999999999 and becomes 1.00. An amount
// that rounds to nothing loses its sign, so -0.004 is "0.00".
TEST(HandImportRowsText, AmountsHaveTwoDecimals)
{
    // 999999999999999.9 shows the limit of a double: it is held as 999999999999999.875, and a
    // hundred times that falls on the nearest multiple of 16, 99999999999999984 cents, hence the
    // .84.
    struct Case
    {
        double value;
        const char* text;
    } cases[] = {
        {0, "0.00"}, {-0.0, "0.00"}, {0.5, "0.50"}, {-6, "-6.00"}, {1234567.891, "1234567.89"}, {-0.004, "0.00"}, {0.999, "1.00"}, {-13.05, "-13.05"},
        // Halves of a cent go away from zero; a product just under a half
        // does not.
        {0.125, "0.13"}, {-0.125, "-0.13"}, {-0.005, "-0.01"}, {-2.675, "-2.68"}, {1.005, "1.00"},
        {0.004999999999999999, "0.00"}, {45035996273.70495, "45035996273.70"}, {123456789012.345, "123456789012.35"},
        // The largest amounts the cents count.
        {999999999999999.9, "999999999999999.84"}, {-999999999999999.9, "-999999999999999.84"},
        // Beyond what the cents can count: written as they are, for the
        // server to refuse, never wrapped into another amount.
        {1e30, "1000000000000000019884624838656.00"}, {-1e30, "-1000000000000000019884624838656.00"},
    };
    for (const Case& c : cases)
    {
        db_ho_hand_summary row;
        row.amt_pot = c.value;
        // Trim takes the line end off the last column. The 0 turns off wxSplit's escape character,
        // so a backslash would stay in its column and not join two of them.
        wxArrayString columns = wxSplit(generateHoldemSQL(row, false).Trim(), '\t', 0);
        // Stops before the index below if the row has another number of columns; 15 is amt_pot's
        // place in a cash row.
        ASSERT_EQ(columns.size(), 27u);
        EXPECT_EQ(columns[15], wxString(c.text)) << c.value;
    }
}

// The date columns hold the local time of their instant, as the C library
// gives it, under the TZ of the moment of writing: rows that repeat a date
// and rows that take turns between dates (a hand's date and the import's)
// write each its own, and a TZ changed between two rows shows in the next.
// A batch's rows (appended with the batch's memo of date texts) are written
// the same way, and the next batch, under another TZ, writes its own zone's
// texts for the same instants.
TEST(HandImportRowsText, DateColumnsAreTheLocalTimeOfTheirInstant)
{
    const char* given = getenv("TZ");
    // A copy, because setenv below may invalidate what getenv returned. given itself is used
    // afterwards only to tell whether TZ was set at all.
    const std::string kept = given ? given : "";
    // The expected text, from the C library directly. localtime_r is not required to look at TZ
    // again, so tzset must have run after each change of it.
    auto localText = [](time_t instant) {
        struct tm parts;
        localtime_r(&instant, &parts);
        char text[32];
        strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &parts);
        return std::string(text);
    };
    // The summary's two dates (columns 5 and 6), the statistics row's one
    // (column 6).
    auto column = [](const std::string& line, int index) {
        // Skips index tabs and reads up to the next tab or line end. The line must have that many
        // tabs: a find that fails returns npos, and npos + 1 starts over at 0. Given several rows,
        // it reads from the first.
        size_t from = 0;
        for (int i = 0; i < index; ++i)
            from = line.find('\t', from) + 1;
        return line.substr(from, line.find_first_of("\t\n", from) - from);
    };
    const time_t imported = 1262349296;  // 2010-01-01 12:34:56 UTC
    // Chosen to try repeats and changes: the same second twice, one a minute later, a return to an
    // earlier date, 49 seconds after the epoch, and the two sides of midnight UTC between June and
    // July 2009. February and July also have different offsets from UTC in New York and in Sydney.
    const time_t played[] = {1234567890, 1234567890, 1234567950, 1246406399, 1234567890, 49, 1246406400, 1246406400};
    for (const char* zone : {"UTC", "America/New_York", "Australia/Sydney"})
    {
        SCOPED_TRACE(zone);
        setenv("TZ", zone, 1);
        tzset();
        // Made anew for each zone, because the date texts it keeps are right only for the TZ they
        // were written under.
        CopyDateTexts batch;
        for (time_t instant : played)
        {
            SCOPED_TRACE(instant);
            db_ho_hand_summary summary;
            summary.date_played = wxDateTime(instant);
            summary.date_imported = wxDateTime(imported);
            const std::string line = copyRow(summary, false, false);
            EXPECT_EQ(column(line, 5), localText(instant));
            EXPECT_EQ(column(line, 6), localText(imported));
            db_ho_hand_player_statistics statistics;
            statistics.date_played = wxDateTime(instant);
            EXPECT_EQ(column(copyRow(statistics, false, false), 6), localText(instant));
            std::string batchRows;
            appendCopyRow(batchRows, summary, false, false, batch);
            EXPECT_EQ(column(batchRows, 5), localText(instant));
            EXPECT_EQ(column(batchRows, 6), localText(imported));
            batchRows.clear();
            // Two equal rows in one batch, the second written when the batch has already met the
            // date.
            appendCopyRow(batchRows, statistics, false, false, 7, batch);
            appendCopyRow(batchRows, statistics, false, false, 7, batch);
            EXPECT_EQ(column(batchRows, 6), localText(instant));
            // Everything after the first line end must equal the first row with its line end, so
            // the repeat is the same to the byte and nothing follows it.
            EXPECT_EQ(batchRows.substr(batchRows.find('\n') + 1), batchRows.substr(0, batchRows.find('\n') + 1));
        }
    }
    // A date never read is written as the epoch's day.
    db_ho_hand_summary summary;
    // A wxDateTime without a value is invalid and has no instant to convert.
    summary.date_played = wxDateTime();
    summary.date_imported = wxDateTime(imported);
    const std::string line = copyRow(summary, false, false);
    // TZ is still Sydney's here, where the epoch itself would read 10:00:00. The text is therefore
    // a fixed one and not the local time of instant 0.
    EXPECT_EQ(column(line, 5), "1970/01/01 00:00:00");
    EXPECT_EQ(column(line, 6), localText(imported));
    // Put back for the tests that run later in this process. The checks above are EXPECTs, which
    // do not return, so a failure still reaches this. An unset TZ is unset again rather than set
    // to an empty one, which the C library treats differently.
    if (given)
        setenv("TZ", kept.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

// Whole numbers as they are, in the first column and in a later one.
TEST(HandImportRowsText, WholeNumbersAsTheyAre)
{
    // The cases take in one and two digits, both signs and both ends of int. The lowest is spelled
    // -2147483647 - 1 because 2147483648 alone does not fit an int.
    const struct
    {
        int value;
        const char* text;
    } cases[] = {{0, "0"},   {7, "7"},   {9, "9"},   {10, "10"}, {-1, "-1"}, {-9, "-9"}, {-10, "-10"},
                 {123456, "123456"}, {2147483647, "2147483647"}, {-2147483647 - 1, "-2147483648"}};
    for (const auto& c : cases)
    {
        db_ho_hand_summary row;
        // Columns 0 and 19 of the row: the first has no tab before it, the other does.
        row.id_hand = c.value;
        row.id_winner = c.value;
        const std::string line = copyRow(row, false, false);
        wxArrayString columns = wxSplit(wxString::FromUTF8(line).Trim(), '\t', 0);
        ASSERT_EQ(columns.size(), 27u) << line;
        EXPECT_EQ(columns[0], wxString(c.text)) << c.value;
        EXPECT_EQ(columns[19], wxString(c.text)) << c.value;
    }
}

// The amounts a column holds, to the half cent that rounds beyond it; the
// first amount that does not fit is named, with its player.
TEST(HandImportRowsText, AmountsBeyondTheirColumnsAreNamed)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The limit applies to the rounded amount. 999999999.994 rounds to 999999999.99 and fits;
    // 999999999.995 rounds to 1000000000.00, a digit too many. 9999999.995 still fits the narrow
    // column because the nearest double lies just under the half cent, while 9999999.996 rounds to
    // 10000000.00.
    struct Case
    {
        double value;
        bool fits9;  // numeric(11,2): pots, bets, percentages
        bool fits7;  // numeric(9,2): the won amount of a cash hand
    } cases[] = {
        {0, true, true}, {999999999.99, true, false}, {999999999.994, true, false}, {999999999.995, false, false},
        {-999999999.994, true, false}, {-999999999.995, false, false}, {1e300, false, false},
        {inf, false, false}, {-inf, false, false}, {nan, false, false},
        {9999999.99, true, true}, {9999999.995, true, true}, {9999999.996, true, false}, {-9999999.996, true, false},
        {-10000000, true, false},
    };
    const wxString player = "Bob";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        db_ho_hand_summary summary;
        summary.amt_pot = c.value;
        // An empty answer means that every amount fits; otherwise it is the message that names the
        // amount.
        EXPECT_EQ(outOfColumnRange(summary).empty(), c.fits9);
        db_ho_hand_player_detail detail;
        detail.sizes[2].val_raise_made_2_pct = c.value;
        EXPECT_EQ(outOfColumnRange(detail, player).empty(), c.fits9);
        db_ho_hand_player_statistics statistics;
        statistics.amt_won = c.value;
        // With true the won amount has the wide column's limit, with false the narrower one of a
        // cash hand, so 999999999.99 passes here and fails in the next line.
        EXPECT_EQ(outOfColumnRange(statistics, true, player).empty(), c.fits9);
        EXPECT_EQ(outOfColumnRange(statistics, false, player).empty(), c.fits7);
    }

    db_ho_hand_player_detail detail;
    // Two amounts are too large. Only amt_ante, which is checked first, appears in the message.
    detail.amt_ante = 2e9;
    detail.sizes[1].amt_bet_made = -3e9;
    EXPECT_EQ(outOfColumnRange(detail, player),
              "Amount beyond what the database holds: amt_ante 2000000000.00 (at most 999,999,999.99) for player Bob");
    db_ho_hand_player_statistics statistics;
    // Beyond the cash limit but not the other one. Without a player's name the message ends after
    // the limit.
    statistics.amt_won = -12345678.9;
    EXPECT_EQ(outOfColumnRange(statistics, false, wxString()),
              "Amount beyond what the database holds: amt_won -12345678.90 (at most 9,999,999.99)");
}

// Rows longer than usual (every amount at the most the text is written for,
// a long hand number, a long name) come out whole, each column in its place.
TEST(HandImportRowsText, LongRowsKeepEveryColumn)
{
    // 17 characters as text. The 44 amounts make 748 and the 75 tabs bring the row past 800.
    const double big = -9999999999999.99;
    const std::string bigText = "-9999999999999.99";
    db_ho_hand_player_detail detail;
    detail.id_hand = 2147483647;
    detail.id_player = -2147483647 - 1;
    detail.amt_before = detail.amt_blind = detail.amt_ante = detail.amt_bet_ttl = big;
    for (double& bet : detail.amt_bet)
        bet = big;
    // All ten sizes are set on each street, but a preflop row has columns for six of them, so four
    // values of sizes[0] are not written.
    for (db_ho_hand_player_detail::sizing& z : detail.sizes)
        z.amt_bet_facing = z.val_bet_facing_pct = z.amt_bet_made = z.val_bet_made_pct = z.amt_raise_facing =
            z.val_raise_facing_pct = z.amt_raise_made = z.val_raise_made_pct = z.amt_raise_made_2 =
                z.val_raise_made_2_pct = big;
    const std::string line = copyRow(detail, false, true);
    // Makes sure that the row really is a long one, or the checks below would prove little.
    ASSERT_GT(line.size(), 800u);
    ASSERT_EQ(line.back(), '\n');
    std::vector<std::string> columns;
    size_t from = 0;
    for (size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
        columns.push_back(line.substr(from, tab - from));
    // The last column has no tab after it; the 1 leaves out the line end.
    columns.push_back(line.substr(from, line.size() - 1 - from));
    ASSERT_EQ(columns.size(), 76u);
    EXPECT_EQ(columns[0], "2147483647");
    EXPECT_EQ(columns[1], "-2147483648");
    int amounts = 0;
    for (const std::string& column : columns)
        if (column == bigText)
            ++amounts;
    // Every amount and percentage: 8 of the player, 6 of preflop and 10 of
    // each later street.
    EXPECT_EQ(amounts, 8 + 6 + 3 * 10);
    EXPECT_EQ(line.find('\n'), line.size() - 1);

    // A text column longer than the line's buffer, between short ones.
    db_ho_hand_summary summary;
    summary.id_hand = 5;
    // Over 6000 characters with a tab in the middle, so escaping has to work inside a text this
    // long, not only at its start.
    summary.hand_no = wxString(L'7', 3000) + L"\t" + wxString(L'8', 3000);
    summary.amt_pot = 12.5;
    const std::string text = copyRow(summary, false, false);
    // The ids before the long text and amt_pot after it must come out unharmed.
    EXPECT_EQ(text.substr(0, 5), "5\t0\t0");
    EXPECT_NE(text.find("\t" + std::string(3000, '7') + "\\t" + std::string(3000, '8') + "\t"), std::string::npos);
    EXPECT_NE(text.find("\t12.50\t"), std::string::npos);
    EXPECT_EQ(text.find('\n'), text.size() - 1);
}

// A detail row whose values sit at the edges of their columns' forms: the
// amounts' cents split over base-10000 digits, rounding at the half cent,
// signs, and the ends of smallint and integer.
std::vector<db_ho_hand_player_detail> edgeDetailRows()
{
    // In the server's binary numeric form a digit counts up to 9999, so 12345678.9 is 1234, 5678
    // and 9000, and 100000000.05 is 1, 0, 0 and 500. The list has amounts with zero digits inside
    // or at the end, amounts on both sides of 10000, and some that round to zero.
    const double amounts[] = {0,        0.01,        -0.01,         0.05,        0.5,          2.675,
                              0.995,    1,           99.99,         100.1,       9999.99,      10000,
                              10000.01, 12345678.9,  100000000.05,  999999999.99, -999999999.99, -0.004,
                              1e-9,     -4321.5,     50000,         0.3333333};
    std::vector<db_ho_hand_player_detail> rows;
    int n = 0;
    for (double amount : amounts)
    {
        db_ho_hand_player_detail row;
        // Different for each row, so the two tables can be read back in the same order.
        row.id_hand = 100 + n;
        // Odd rows take the lowest int, even ones a value at or close to the highest.
        row.id_player = n % 2 ? -2147483647 - 1 : 2147483647 - n;
        row.seat = n % 2 ? -32768 : 32767;
        row.holecard_1 = n;
        row.holecard_2 = -n;
        row.holecard_3 = 51;
        row.holecard_4 = 0;
        // Too large for a smallint, so it shows that the column is written as a four-byte integer.
        row.id_suits = 7000000 + n;
        row.amt_before = amount;
        row.amt_blind = -amount;
        // Thirds, halves and sevenths bring decimals past the cents, so both forms have to round
        // them alike.
        row.amt_ante = amount / 3;
        // The remainders move the values from street to street with n, so across the rows each
        // street gets amounts, actions and flags while the others stay at their defaults.
        row.amt_bet[n % 4] = amount;
        row.amt_bet_ttl = amount / 2;
        row.id_action[(n + 1) % 4] = 1000 + n;
        row.flags[n % 3].open = true;
        row.flags[(n + 1) % 3].last = true;
        row.flg_p_reserved = n % 2 == 0;
        row.sizes[n % 4].amt_raise_made_2 = amount;
        row.sizes[(n + 2) % 4].val_raise_facing_pos = n % 2 ? -1 : 9;
        row.sizes[3].val_bet_made_pct = amount / 7;
        rows.push_back(row);
        ++n;
    }
    return rows;
}

TEST_F(HandImportRows, BinaryDetailRowsStoreWhatTheirTextStores)
{
    const std::vector<db_ho_hand_player_detail> rows = edgeDetailRows();
    for (const Family& f : kFamilies)
    {
        SCOPED_TRACE(f.prefix);
        const std::string table = std::string(f.prefix) + "hand_player_detail";
        const std::string twin = "binary_" + table;
        std::string text, binary;
        // Writes the header that has to precede the rows; endBinaryCopy has to follow the last one
        // before the text is sent.
        beginBinaryCopy(binary);
        for (const db_ho_hand_player_detail& row : rows)
        {
            appendCopyRow(text, row, f.omaha);
            // False would mean that the row cannot be written in binary form. All the edge values
            // are meant to fit.
            EXPECT_TRUE(appendBinaryCopyRow(binary, row, f.omaha)) << row.id_hand;
        }
        endBinaryCopy(binary);
        ASSERT_NO_FATAL_FAILURE(loadTextAndBinary(table, text, binary));
        // Each row's text as the server gives it: every value and its scale.
        auto rowsOf = [&](const std::string& name) {
            // Casting the row to text shows every column at once, with a numeric's trailing zeros,
            // so 1 and 1.00 would differ. The ORDER BY is needed because a table has no order of
            // its own.
            return scalar("SELECT string_agg(d::text, E'\\n' ORDER BY id_hand) FROM " + name + " d");
        };
        const std::string stored = rowsOf(table);
        // Two empty tables would compare equal below, so the number of rows is checked as well.
        EXPECT_EQ(scalar("SELECT count(*) FROM " + table), std::to_string(rows.size()));
        EXPECT_EQ(rowsOf(twin), stored);
        // These two amounts are looked for literally, so the test does not rest only on both forms
        // agreeing.
        EXPECT_NE(stored.find("999999999.99"), std::string::npos);
        EXPECT_NE(stored.find("100000000.05"), std::string::npos);
    }
}

// A binary row is refused when a value does not fit its column, and the caller learns it from the
// false. The limits are those after rounding: 999999999.994 passes, 999999999.995 does not. A
// smallint ends at -32768 and 32767, while id_action is a full integer and takes 2000000000.
TEST(HandImportRowsBinary, ValuesBeyondTheirColumnsSendTheRowsAsText)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* what;
        std::function<void(db_ho_hand_player_detail&)> set;
        bool fits;
    } cases[] = {
        {"nothing set", [](db_ho_hand_player_detail&) {}, true},
        {"largest amount", [](db_ho_hand_player_detail& r) { r.amt_before = 999999999.994; }, true},
        {"amount rounding past the column", [](db_ho_hand_player_detail& r) { r.amt_before = 999999999.995; }, false},
        {"negative amount past the column", [](db_ho_hand_player_detail& r) { r.sizes[3].amt_bet_made = -2e9; }, false},
        {"amount beyond every count", [](db_ho_hand_player_detail& r) { r.amt_bet[2] = 1e300; }, false},
        {"amount not a number", [nan](db_ho_hand_player_detail& r) { r.amt_ante = nan; }, false},
        {"smallint at its ends", [](db_ho_hand_player_detail& r) { r.seat = -32768; r.holecard_1 = 32767; }, true},
        {"smallint past its top", [](db_ho_hand_player_detail& r) { r.sizes[1].val_raise_facing_pos = 32768; }, false},
        {"smallint past its bottom", [](db_ho_hand_player_detail& r) { r.holecard_2 = -32769; }, false},
        {"integer column", [](db_ho_hand_player_detail& r) { r.id_action[0] = 2000000000; }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        db_ho_hand_player_detail row;
        c.set(row);
        std::string out;
        // Tried for both layouts, Hold'em and Omaha, which must agree on what fits.
        EXPECT_EQ(appendBinaryCopyRow(out, row, false), c.fits);
        EXPECT_EQ(appendBinaryCopyRow(out, row, true), c.fits);
    }
}

TEST_F(HandImportRows, BinaryHistoryRowsStoreWhatTheirTextStores)
{
    // 4000 seats of 32 bytes each make 128,000 bytes, so the length in the binary row needs more
    // than two bytes.
    std::string longHistory;
    for (int n = 0; n < 4000; ++n)
        longHistory += "Seat " + std::to_string(n % 10) + ": J\xc3\xb6rg (1,000 in chips)\\n";
    // These are already in COPY's escaped form, where "\\n" is a backslash and an n. An escaped
    // backslash followed by N is the text \N, which must not be taken for the null marker, a
    // single backslash and N.
    const std::string histories[] = {
        "",
        "PokerStars Hand #1: Hold'em\\nSeat 1: \xe5\xbc\xa0\xe4\xb8\x89 ($5)\\n",
        "a tab\\there, a return\\r\\n and a backslash \\\\ at the end \\\\",
        "\\\\N",
        "\\\\\\\\\\t",
        longHistory,
    };
    for (const char* family : {"holdem_", "tourney_omaha_"})
    {
        SCOPED_TRACE(family);
        const std::string table = std::string(family) + "hand_histories";
        const std::string twin = "binary_" + table;
        std::string text, binary;
        beginBinaryCopy(binary);
        // Starts ten below the highest int, at 2147483637, so the fourth history gets 2147483640,
        // the hand that the last query asks for.
        int id = 2147483647 - 10;
        for (const std::string& history : histories)
        {
            // The same text line serves both forms: COPY reads it as it is, and
            // appendBinaryHistoryRow takes it apart and decodes the escapes itself.
            const std::string row = std::to_string(id++) + "\t" + history + "\n";
            text += row;
            EXPECT_TRUE(appendBinaryHistoryRow(binary, row)) << row.substr(0, 60);
        }
        endBinaryCopy(binary);
        ASSERT_NO_FATAL_FAILURE(loadTextAndBinary(table, text, binary));
        auto rowsOf = [&](const std::string& name) {
            // A hash and a length stand in for each history, which keeps a failure readable with
            // the long one among them.
            return scalar("SELECT string_agg(id_hand || ':' || md5(history) || ':' || length(history), ' ' ORDER BY "
                          "id_hand) FROM " + name);
        };
        EXPECT_EQ(rowsOf(twin), rowsOf(table));
        // Looks for real tab, return and line feed characters in the stored text. Only the third
        // history has all of them, so escapes left undecoded would give 0.
        EXPECT_EQ(scalar("SELECT count(*) FROM " + twin + " WHERE history LIKE '%' || chr(9) || '%' || chr(13) || "
                         "chr(10) || '%'"),
                  "1");
        EXPECT_EQ(scalar("SELECT history FROM " + twin + " WHERE id_hand = 2147483640"), "\\N");
    }
}

// appendBinaryHistoryRow accepts only what it can decode exactly as COPY would. A bare \N means
// null, \x41 means the letter A, and a raw tab would start another column, so each of these is
// refused and left to the text form.
TEST(HandImportRowsBinary, HistoryRowsTheTextFormWouldReadOtherwiseGoAsText)
{
    const char* const rows[] = {
        "no tab at all\n",
        "12 x\tid not a number\n",
        "\tno id\n",
        "2147483648\tid beyond an integer\n",
        "5\tno line end",
        "5\t\\N\n",
        "5\ta raw\ttab\n",
        "5\ta raw\rreturn\n",
        "5\ta raw\nline end\n",
        "5\tan escape \\x41 not written here\n",
        "5\ta lone backslash at the end \\\n",
    };
    for (const char* row : rows)
    {
        SCOPED_TRACE(row);
        // Filled beforehand to show that a refused row leaves the buffer alone: the rows already
        // in it stay usable.
        std::string out = "kept";
        EXPECT_FALSE(appendBinaryHistoryRow(out, row));
        EXPECT_EQ(out, "kept");
    }
}

// The history's bytes as the binary row holds them (past the column count,
// the id and the text's length).
std::string binaryHistoryText(const std::string& row)
{
    // A binary row is two bytes for the column count, four for the id's length, four for the id
    // and four for the text's length, which makes the text start at byte 14.
    std::string out;
    // An EXPECT, because a fatal assertion cannot be used in a function that returns a value; the
    // size check below then guards the reads.
    EXPECT_TRUE(appendBinaryHistoryRow(out, row));
    if (out.size() < 14)
        return std::string();
    // Lengths are sent with the highest byte first. The casts matter where char is signed: a byte
    // of 0x80 or more would otherwise turn negative and fill the upper bits.
    const size_t length = (size_t((unsigned char)out[10]) << 24) | (size_t((unsigned char)out[11]) << 16) |
                          (size_t((unsigned char)out[12]) << 8) | size_t((unsigned char)out[13]);
    EXPECT_EQ(out.size(), 14 + length);
    return out.substr(14);
}

TEST(HandImportRowsBinary, EveryPlaceOfAHistoryIsLookedAtForItsEscapes)
{
    // Plain bytes around the place: ASCII, UTF-8 and the control
    // characters the text form takes as they are.
    const std::string plain = "Seat \xc3\xb6\x01\x0e\x1f\x7f\xff: x.yz 1234567";
    // Goes one past the last byte, so the escape also stands at the very end. The places are bytes
    // and may fall inside a UTF-8 letter, which must make no difference.
    for (size_t place = 0; place <= plain.size(); ++place)
    {
        SCOPED_TRACE(place);
        const std::string before = plain.substr(0, place), after = plain.substr(place);
        EXPECT_EQ(binaryHistoryText("7\t" + before + after + "\n"), before + after);
        // An escape at the place and an escaped backslash right before the line end, which must
        // not be mistaken for a lone one.
        EXPECT_EQ(binaryHistoryText("7\t" + before + "\\n" + after + "\\\\\n"), before + "\n" + after + "\\");
        // Two escapes in a row, so the second begins where the first ends.
        EXPECT_EQ(binaryHistoryText("7\t" + before + "\\t\\r" + after + "\n"), before + "\t\r" + after);
        // The same three characters unescaped must be found at every place, and nothing may be
        // written for the row.
        for (char raw : {'\t', '\n', '\r'})
        {
            std::string out;
            EXPECT_FALSE(appendBinaryHistoryRow(out, "7\t" + before + raw + after + "\n")) << int(raw);
            EXPECT_TRUE(out.empty());
        }
    }
}

// Binary values are written for fixed column types, and the rows do not name them. This compares
// the types the writer assumes with those of the real tables, so a changed, added or moved column
// fails here until the writer and its list follow.
TEST_F(HandImportRows, BinaryRowsAreWrittenForTheShippedTables)
{
    auto joined = [](const std::vector<std::string>& types) {
        std::string text;
        for (const std::string& type : types)
            text += (text.empty() ? "" : ",") + type;
        return text;
    };
    auto typesOf = [&](const std::string& table) {
        // format_type includes the precision, as in numeric(11,2). Columns numbered below 1 belong
        // to the system, and dropped ones stay in the catalogue, so both are left out.
        return scalar("SELECT string_agg(format_type(atttypid, atttypmod), ',' ORDER BY attnum) FROM pg_attribute "
                      "WHERE attrelid = '" + table + "'::regclass AND attnum > 0 AND NOT attisdropped");
    };
    for (const Family& f : kFamilies)
    {
        SCOPED_TRACE(f.prefix);
        EXPECT_EQ(typesOf(std::string(f.prefix) + "hand_player_detail"), joined(detailColumnTypes(f.omaha)));
        EXPECT_EQ(typesOf(std::string(f.prefix) + "hand_histories"), joined(historyColumnTypes()));
    }
}

TEST_F(HandImportRows, EscapedTextComesBackUnchanged)
{
    // Has each kind of character that COPY treats specially, next to quotes and a UTF-8 letter
    // that it does not.
    wxString history = wxString::FromUTF8("Seat 1: J\xc3\xb6rg\tx \\o/ 'q'\r\nnext line");
    // The tab and line end added here are the row's own separators and stay raw; only the history
    // is escaped.
    copy("holdem_hand_histories", "5\t" + copyEscape(history) + "\n");
    wxString error;
    SmartPointer<ResultSet> rs = m_connection.execute("SELECT history FROM holdem_hand_histories", error);
    ASSERT_TRUE(rs.get() != nullptr) << error;
    // Moves to the first row, which has to be done before a value is read.
    ASSERT_TRUE(rs->next());
    EXPECT_EQ(rs->getString(0), history);
}

} // namespace
