// The lookup expression functions over the in-memory lookup cache: limits,
// blinds, ids, cards, hand ranks and buddies, with the Hold'em and Omaha
// tables chosen by the owning query's name.
#include "FreshSettings.h"

#include "Database/LookupManager.h"
#include "Query/Query.h"
#include "Foundation/Options.h"
#include "Foundation/Players.h"

#include <memory>

namespace {

// Limit 7 and blind 3 are entered in both the Hold'em and the Omaha tables with different values,
// so a result shows which table the lookup read. The cache is one object shared by the whole
// program, so it is emptied before the entries go in and again in TearDown.
class LookupFunctions : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        LookupManager* lm = LookupManager::inst();
        lm->resetLimits();
        lm->resetBlinds();
        // The program's earlier tests may have loaded the lookups of a
        // database: its hands go, and the site takes an id no site has.
        lm->resetHands();
        lm->setLimit(7, "$1/$2 NL (6 max)", "USD", 1, 2, false, 1);
        lm->setLimit(8, "$2/$4 PL", "EUR", 2, 4, false, 1);
        lm->setOmahaLimit(7, "$5/$10 PL (9 max)", "GBP", 5, 10, false, 1, false);
        lm->setBlind(3, "10/20 NL", 10, 20, false, 1);
        lm->setOmahaBlind(3, "50/100 PL", 50, 100, false, 1, false);
        lm->addSite(990, "PS", "PokerStars", "Poker Stars");
        lm->addHand(3, "One Pair", "Aces");
    }
    void TearDown() override
    {
        LookupManager::inst()->resetLimits();
        LookupManager::inst()->resetBlinds();
        LookupManager::inst()->resetHands();
    }

    // Parses the expression and evaluates it at once, with the query as its context; a null query
    // is allowed. An exception from either step reaches the caller, which the check of wrong
    // argument kinds relies on.
    QE_Token call(Query* query, const wxString& expression)
    {
        QE_Predicate predicate(query);
        return predicate.evaluate(predicate.parsePredicate(expression, true));
    }

    // The three queries differ in their ids alone, and these tests never run their SQL.
    Query m_holdem{"<query id='Holdem Cash Player Statistics/Limits'><sql><raw>SELECT 1</raw></sql></query>"};
    Query m_omaha{"<query id='Omaha Cash Player Statistics/Limits'><sql><raw>SELECT 1</raw></sql></query>"};
    // Lookups through this query give the Hold'em values: the match on the name heeds case, so a
    // lower case "omaha" does not choose the Omaha tables.
    Query m_lowerOmaha{"<query id='omaha cash/Limits'><sql><raw>SELECT 1</raw></sql></query>"};
};

struct Case
{
    // Index into the queries array of the test below, so the order there must stay the same as
    // here.
    int query; // 0 none, 1 Hold'em, 2 Omaha, 3 "omaha" in lower case
    const char* expression;
    // The value as text. A number carries six decimals, as in 2.000000, while an integer carries
    // none.
    const char* text;
    QE_Token::type_e type;
};

TEST_F(LookupFunctions, ResultsAndKindsOfEachLookup)
{
    const QE_Token::type_e S = QE_Token::type_string, N = QE_Token::type_number, I = QE_Token::type_integer,
                           B = QE_Token::type_bool;
    // An unknown property or kind gives back the id itself, as 7 for 'xyz'. 'icondesc' counts in
    // lower case alone, so 'IconDesc' gives 4, and the letter of lookup_handrank heeds case too:
    // 'F' is a fold, 'f' shows the hand. The blinds sort like the limits: 20 * 100 - 10 for NL is
    // 1990, and 100 * 100 - 20 for PL is 9980.
    const Case cases[] = {
        {1, "lookup_limit_desc(7)", "$1/$2 NL (6 max)", S},
        {2, "lookup_limit_desc(7)", "$5/$10 PL (9 max)", S},
        {3, "lookup_limit_desc(7)", "$1/$2 NL (6 max)", S},
        {0, "lookup_limit_desc(7)", "$1/$2 NL (6 max)", S},
        {1, "lookup_limit_bb(7)", "2.000000", N},
        {2, "lookup_limit_bb(7)", "10.000000", N},
        {1, "lookup_limit_currency(8)", "EUR", S},
        {2, "lookup_limit_currency(7)", "GBP", S},
        {1, "lookup_limit_info(7, 'SortVal')", "10003.000000", N},
        {1, "lookup_limit_info(8, 'sortval')", "10004.000000", N},
        {1, "lookup_limit_info(7, 'bb')", "2.000000", N},
        {1, "lookup_limit_info(7, 'SB')", "1.000000", N},
        {1, "lookup_limit_info(7, 'desc')", "$1/$2 NL (6 max)", S},
        {1, "lookup_limit_info(7, 'nl')", "true", B},
        {1, "lookup_limit_info(7, 'pl')", "false", B},
        {1, "lookup_limit_info(7, 'xyz')", "7", I},
        {1, "lookup_from_id(3, 'blindsbb')", "20.000000", N},
        {2, "lookup_from_id(3, 'BlindsBB')", "100.000000", N},
        {1, "lookup_from_id(3, 'blindsdesc')", "10/20 NL", S},
        {1, "lookup_from_id(3, 'blindssort')", "1990.000000", N},
        {2, "lookup_from_id(3, 'blindssort')", "9980.000000", N},
        {1, "lookup_from_id(7, 'limitsort')", "187.000000", N},     // 200 - 10 (NL) - 3 (6 max)
        {2, "lookup_from_id(7, 'limitsort')", "979.000000", N},     // 1000 - 20 (PL) - 1 (9 max)
        {1, "lookup_from_id(8, 'limitbb')", "4.000000", N},
        {1, "lookup_from_id(8, 'limitdesc')", "$2/$4 PL", S},
        {1, "lookup_from_id(990, 'sitename')", "PokerStars", S},
        {1, "lookup_from_id(990, 'sitedisplayname')", "Poker Stars", S},
        {1, "lookup_from_id(990, 'siteabbr')", "PS", S},
        {1, "lookup_from_id(1, 'cardpair')", "AA", S},
        {1, "lookup_from_id(9, 'card_rank')", "10", I},
        {1, "lookup_from_id(13, 'card_rank')", "14", I},
        {1, "lookup_from_id(0, 'card_rank')", "", S},
        {1, "lookup_from_id(0, 'finalhand')", "{CLR:999999}(did not show hand)", S},
        {1, "lookup_from_id(3, 'finalhand')", "One Pair, Aces", S},
        {1, "lookup_from_id(86421, 'finalhandlo')", "8,6,4,2,A", S},
        {1, "lookup_from_id(0, 'finalhandlo')", "{CLR:999999}(no low hand shown)", S},
        {1, "lookup_from_id(123, 'finalhandlo')", "", S},
        {1, "lookup_from_id(0, 'finalgroup')", "{CLR:999999}(did not show hand)", S},
        {1, "lookup_from_id(2, 'MONTH')", "February", S},
        {1, "lookup_from_id(13, 'MONTH')", "13", I},
        {1, "lookup_from_id(4, 'TourneyType')", "4", I},
        {1, "lookup_from_id(4, 'IconDesc')", "4", I},
        {1, "lookup_from_id(4, 'icondesc')", "true", B},   // the query has no connection
        {0, "lookup_from_id(4, 'icondesc')", "true", B},
        {1, "lookup_from_id('x', 'nothing')", "x", S},
        {0, "lookup_handrank(3, false, 'F')", "{CLR:999999}(folded flop)", S},
        {0, "lookup_handrank(3, true, 'P')", "{CLR:999999}(folded preflop)", S},
        {0, "lookup_handrank(3, true, 'T')", "{CLR:999999}(folded turn)", S},
        {0, "lookup_handrank(3, true, 'R')", "{CLR:999999}(folded river)", S},
        {0, "lookup_handrank(3, false, 'N')", "{CLR:999999}(did not show hand)", S},
        {0, "lookup_handrank(3, true, 'f')", "One Pair, Aces", S},
        {0, "lookup_handrank(5, true, '')", "{CLR:999999}(no valid hand)", S},
        {0, "lookup_handrank(86421, true, 'N')", "8,6,4,2,A", S},
    };
    Query* queries[] = {nullptr, &m_holdem, &m_omaha, &m_lowerOmaha};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        const QE_Token result = call(queries[c.query], c.expression);
        EXPECT_EQ(wxString::FromUTF8(c.text), result.getValue());
        // The kind is checked beside the text because the text alone can't tell them apart: "7"
        // could be a string or an integer.
        EXPECT_EQ(c.type, result.getType());
    }
}

TEST_F(LookupFunctions, CardsAsPicturesOrColouredText)
{
    // A picture is cut from a sheet of 20 by 14 cells, 13 to a row. Card 52 has index 51, which is
    // row 3 and column 12, so its offset is 12 * 20 = 240 across and 3 * 14 = 42 down. Id 0 is no
    // card: a blank with pictures, an empty text without. Spades carry no colour mark.
    const struct
    {
        bool images;
        int id;
        const char* text;
    } cases[] = {
        {true, 14, "{IMG:Icons/minicards.png|0,14,20,14}"},
        {true, 1, "{IMG:Icons/minicards.png|0,0,20,14}"},
        {true, 52, "{IMG:Icons/minicards.png|240,42,20,14}"},
        {true, 0, " "},
        {false, 1, "{CLR:007700}2c"},
        {false, 14, "{CLR:0000AA}2d"},
        {false, 27, "{CLR:AA0000}2h"},
        {false, 52, "As"},
        {false, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // The option is set before the call because the same id gives a different text under each
        // setting.
        GeneralOptions::useCardImages(c.images);
        const QE_Token result = call(nullptr, wxString::Format("lookup_from_id(%d, 'card')", c.id));
        EXPECT_EQ(wxString::FromUTF8(c.text), result.getValue());
        EXPECT_EQ(QE_Token::type_string, result.getType());
    }
}

TEST_F(LookupFunctions, BuddiesAndArgumentKinds)
{
    // With true as the last argument the call enters the buddy for this site; the lookup below
    // then finds the name.
    Players::inst()->isBuddy("Friend", 100, true);
    EXPECT_EQ("true", call(nullptr, "lookup_isbuddy('Friend', 100)").getValue());
    EXPECT_EQ("false", call(nullptr, "lookup_isbuddy('Stranger', 100)").getValue());
    // The players object outlives the test, so the entry is taken back for the tests that follow.
    Players::inst()->isBuddy("Friend", 100, false);

    // These need a numeric id and throw when given text. That differs from an unknown kind in
    // lookup_from_id, which hands the text back unchanged.
    for (const char* bad : {"lookup_limit_desc('x')", "lookup_limit_bb('x')", "lookup_limit_currency('x')",
                            "lookup_limit_info('x', 'bb')", "lookup_from_id('x', 'finalhandlo')"})
        EXPECT_THROW(call(&m_holdem, bad), std::exception) << bad;
}

} // namespace
