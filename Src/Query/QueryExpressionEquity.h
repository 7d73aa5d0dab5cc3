#pragma once

// The expression functions that value a player's position in a stored hand:
// all-in equity and expected winnings (through EquityCalculator), and the
// tournament equity by the Independent Chip Model.

#include "Query/QueryExpression.h"

#include <vector>

// equity_allin( id_hand, id_site, player_name_real, allin, showdown, amt_won ):
// the all-in equity (0..1), or -3 no showdown, -4 the site does not value the
// player's all-in, -5 no pots could be built, or the calculator's own code.
class QE_FunctionEquityAllin : public QE_Function
{
public:
    explicit QE_FunctionEquityAllin(Query* query);
    QE_Token execute(Array<QE_Token> args) override;

private:
    Query* m_query;
};

// equity_allin_amt(...): the expected amount won from the all-in; the
// amt_won argument whenever there is none.
class QE_FunctionEquityAllinExpectedAmt : public QE_Function
{
public:
    explicit QE_FunctionEquityAllinExpectedAmt(Query* query);
    QE_Token execute(Array<QE_Token> args) override;

private:
    Query* m_query;
};

// equity_ICM( id_hand, id_site, player_name ) and equity_ICMpct: the
// player's share of a sit-and-go's payouts by his stack at the start of the
// hand, as money or as a percentage of the prize pool; a negative integer
// code when an input is missing.
class QE_FunctionEquityICM : public QE_Function
{
public:
    enum code_e
    {
        code_no_site = -1,
        code_no_tourney = -2,
        code_no_player = -3,
        code_no_buyin = -5,
        code_no_payouts = -6,
        code_no_parser = -7,
        code_bad_entrants = -8,
        code_no_history = -9,
        code_history_refused = -10,
        code_no_summary = -11
    };

    QE_FunctionEquityICM(Query* query, bool percent);
    QE_Token execute(Array<QE_Token> args) override;

    // The hero's expected prize from place on: his chance of taking each
    // paid place (players already placed have stack 0) times its payout.
    // stacks is changed during the call and restored before it returns.
    static double calculateEQ(int hero, int place, double total, Array<double> payouts, Array<double> stacks);

private:
    bool m_percent;
    Query* m_query;
};

class QE_FunctionEquityICMPct : public QE_FunctionEquityICM
{
public:
    explicit QE_FunctionEquityICMPct(Query* query);
};
