// The statements of the tournament results editor's two saves.
#include "Tournaments/TourneyResultsSave.h"

#include <gtest/gtest.h>

namespace {

using TourneyResultsSave::PlayerFields;
using TourneyResultsSave::SummaryTexts;

TEST(TourneyResultsSave, PlayerUpdateTakesNumbersOnly)
{
    PlayerFields typed{"3", "12.5", "1", "10", "0", "0", true};
    EXPECT_EQ("UPDATE tourney_holdem_results SET val_finish=3, amt_won=12.50, cnt_rebuy=1, amt_rebuy=10.00, "
              "cnt_addon=0, amt_addon=0.00, flg_sat_seat=true WHERE id_tourney=17 AND id_player=204;",
              TourneyResultsSave::playerUpdate("Holdem", typed, 17, 204));
    // Letters are no numbers: they are written as 0, and nothing typed
    // reaches the statement.
    PlayerFields letters{"x'; DROP TABLE player; --", "ten", "one", "7.5", "", "abc", false};
    EXPECT_EQ("UPDATE tourney_omaha_results SET val_finish=0, amt_won=0.00, cnt_rebuy=0, amt_rebuy=7.50, "
              "cnt_addon=0, amt_addon=0.00, flg_sat_seat=false WHERE id_tourney=0 AND id_player=0;",
              TourneyResultsSave::playerUpdate("Omaha", letters, 0, 0));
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
        {"every field, in column order", {"20", "2", "Turbo", "MTT ", "x"}, 3, 0,
         "UPDATE tourney_holdem_summary SET amt_buyin=20.00, amt_rake=2.00, id_tourney_type=3, id_table_type=0, "
         "cnt_players=-1 WHERE id_tourney=42;"},
        // A type text that is not in the lookup list leaves its column alone.
        {"unknown table type", {"10.00", "1.00", "Regular", "STT ", "6"}, 1, -1, ""},
        {"unknown types beside a change", {"10.00", "1.50", "Nope", "Nope", "6"}, -1, -1,
         "UPDATE tourney_holdem_summary SET amt_rake=1.50 WHERE id_tourney=42;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, TourneyResultsSave::summaryUpdate("Holdem", c.fields, shown, c.tourneyTypeId,
                                                                c.tableTypeId, 42))
            << c.what;
    // "All Settings": empty comparison texts make every field count as changed.
    EXPECT_EQ("UPDATE tourney_omaha_summary SET amt_buyin=10.00, amt_rake=1.00, id_tourney_type=1, id_table_type=5, "
              "cnt_players=6 WHERE id_tourney=7;",
              TourneyResultsSave::summaryUpdate("Omaha", shown, SummaryTexts(), 1, 5, 7));
}

} // namespace
