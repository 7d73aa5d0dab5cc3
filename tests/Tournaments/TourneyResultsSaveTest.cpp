// The statements of the tournament results editor's two saves.
#include "Tournaments/TourneyResultsSave.h"

#include <gtest/gtest.h>

namespace {

using TourneyResultsSave::PlayerFields;
using TourneyResultsSave::SummaryTexts;

TEST(TourneyResultsSave, PlayerUpdateTakesNumbersOnly)
{
    PlayerFields typed{"3", "12.5", "1", "10", "0", "0", true};
    wxString problem;
    EXPECT_EQ("UPDATE tourney_holdem_results SET val_finish=3, amt_won=12.50, cnt_rebuy=1, amt_rebuy=10.00, "
              "cnt_addon=0, amt_addon=0.00, flg_sat_seat=true WHERE id_tourney=17 AND id_player=204;",
              TourneyResultsSave::playerUpdate("Holdem", typed, 17, 204, problem));
    EXPECT_EQ("", problem);
    // Amounts as a player types them: currency signs, thousands separators,
    // blanks; empty fields count as 0.
    PlayerFields signs{" 2 ", "$12.50", "", L"\u20ac1,000", "1", L" \u00a3 7 ", false};
    EXPECT_EQ("UPDATE tourney_omaha_results SET val_finish=2, amt_won=12.50, cnt_rebuy=0, amt_rebuy=1000.00, "
              "cnt_addon=1, amt_addon=7.00, flg_sat_seat=false WHERE id_tourney=0 AND id_player=0;",
              TourneyResultsSave::playerUpdate("Omaha", signs, 0, 0, problem));
    EXPECT_EQ("", problem);
}

// A field that is no number is refused with a sentence naming it (the first
// such field), and no statement is made: nothing typed reaches the SQL and
// nothing is stored as 0 in its place.
TEST(TourneyResultsSave, FieldsThatAreNoNumbersAreRefusedByName)
{
    struct Case
    {
        PlayerFields fields;
        const char* problem;
    };
    const Case cases[] = {
        {{"x'; DROP TABLE player; --", "1", "0", "0", "0", "0", false},
         "\"Finish\" must be a whole number, not \"x'; DROP TABLE player; --\"."},
        {{"1", "ten", "0", "0", "0", "0", false}, "\"Amount Won\" must be an amount such as 12.50 or $12.50, not \"ten\"."},
        // A decimal comma is no thousands separator: 12,50 is refused, not
        // read as 1250.
        {{"1", "12,50", "0", "0", "0", "0", false},
         "\"Amount Won\" must be an amount such as 12.50 or $12.50, not \"12,50\"."},
        {{"1", "20 USD", "0", "0", "0", "0", false},
         "\"Amount Won\" must be an amount such as 12.50 or $12.50, not \"20 USD\"."},
        {{"1", "$", "0", "0", "0", "0", false}, "\"Amount Won\" must be an amount such as 12.50 or $12.50, not \"$\"."},
        {{"1", "5", "2.5", "0", "0", "0", false}, "\"Rebuys\" must be a whole number, not \"2.5\"."},
        {{"1", "5", "1", "1.2.3", "0", "0", false},
         "\"Amt Rebuys\" must be an amount such as 12.50 or $12.50, not \"1.2.3\"."},
        {{"1", "5", "1", "1", "one", "abc", false}, "\"Add-ons\" must be a whole number, not \"one\"."},
        {{"1", "5", "1", "1", "1", "$1,00", false},
         "\"Amt Add-ons\" must be an amount such as 12.50 or $12.50, not \"$1,00\"."},
        {{"99999999999", "5", "1", "1", "1", "1", false}, "\"Finish\" must be a whole number, not \"99999999999\"."},
    };
    for (const Case& c : cases) {
        wxString problem;
        EXPECT_EQ("", TourneyResultsSave::playerUpdate("Holdem", c.fields, 1, 2, problem)) << c.problem;
        EXPECT_EQ(wxString::FromUTF8(c.problem), problem);
    }
}

TEST(TourneyResultsSave, SummaryUpdateSetsTheChangedColumns)
{
    const SummaryTexts shown{"10.00", "1.00", "Regular", "STT (6 max) SNG", "6"};
    struct Case
    {
        const char* what;
        SummaryTexts fields;
        int tourneyTypeId;
        int tableTypeId;
        const char* expected;
    };
    const Case cases[] = {
        {"nothing changed", shown, 1, 5, ""},
        {"entrants only", {"10.00", "1.00", "Regular", "STT (6 max) SNG", "9"}, 1, 5,
         "UPDATE tourney_holdem_summary SET cnt_players=9 WHERE id_tourney=42;"},
        // Texts are compared, not amounts.
        {"buy-in typed without decimals", {"10", "1.00", "Regular", "STT (6 max) SNG", "6"}, 1, 5,
         "UPDATE tourney_holdem_summary SET amt_buyin=10.00 WHERE id_tourney=42;"},
        {"every field, in column order", {"20", "2", "Turbo", "MTT ", "8"}, 3, 0,
         "UPDATE tourney_holdem_summary SET amt_buyin=20.00, amt_rake=2.00, id_tourney_type=3, id_table_type=0, "
         "cnt_players=8 WHERE id_tourney=42;"},
        // A type text that is not in the lookup list leaves its column alone.
        {"unknown table type", {"10.00", "1.00", "Regular", "STT ", "6"}, 1, -1, ""},
        {"unknown types beside a change", {"10.00", "1.50", "Nope", "Nope", "6"}, -1, -1,
         "UPDATE tourney_holdem_summary SET amt_rake=1.50 WHERE id_tourney=42;"},
        {"a buy-in with its currency sign", {"$20", "$1.50", "Regular", "STT (6 max) SNG", "6"}, 1, 5,
         "UPDATE tourney_holdem_summary SET amt_buyin=20.00, amt_rake=1.50 WHERE id_tourney=42;"},
        {"entrants emptied", {"10.00", "1.00", "Regular", "STT (6 max) SNG", ""}, 1, 5,
         "UPDATE tourney_holdem_summary SET cnt_players=-1 WHERE id_tourney=42;"},
    };
    for (const Case& c : cases) {
        wxString problem;
        EXPECT_EQ(c.expected, TourneyResultsSave::summaryUpdate("Holdem", c.fields, shown, c.tourneyTypeId,
                                                                c.tableTypeId, 42, problem))
            << c.what;
        EXPECT_EQ("", problem) << c.what;
    }
    // A changed field that is no number: no statement, its sentence. A field
    // left as shown is not read.
    wxString problem;
    EXPECT_EQ("", TourneyResultsSave::summaryUpdate("Holdem", {"ten", "2", "Regular", "STT (6 max) SNG", "many"}, shown, 1,
                                                    5, 42, problem));
    EXPECT_EQ("\"Buy-In\" must be an amount such as 12.50 or $12.50, not \"ten\".", problem);
    EXPECT_EQ("", TourneyResultsSave::summaryUpdate("Holdem", {"10.00", "1.00", "Regular", "STT (6 max) SNG", "many"},
                                                    shown, 1, 5, 42, problem));
    EXPECT_EQ("\"Entrants\" must be a whole number, not \"many\".", problem);
    const SummaryTexts oddShown{"ten", "1.00", "Regular", "STT (6 max) SNG", "6"};
    EXPECT_EQ("UPDATE tourney_holdem_summary SET cnt_players=7 WHERE id_tourney=42;",
              TourneyResultsSave::summaryUpdate("Holdem", {"ten", "1.00", "Regular", "STT (6 max) SNG", "7"}, oddShown,
                                                1, 5, 42, problem));
    EXPECT_EQ("", problem);
    // "All Settings": empty comparison texts make every field count as changed.
    EXPECT_EQ("UPDATE tourney_omaha_summary SET amt_buyin=10.00, amt_rake=1.00, id_tourney_type=1, id_table_type=5, "
              "cnt_players=6 WHERE id_tourney=7;",
              TourneyResultsSave::summaryUpdate("Omaha", shown, SummaryTexts(), 1, 5, 7, problem));
}

} // namespace
