// Older Absolute Poker hands written for the tests: cash no-limit, pot-limit
// Omaha hi/lo and fixed-limit, a tournament with antes, all-ins and rebuys,
// a watched hand, a dead post and a join, chat, and a hand cut off by the
// next header.
#pragma once

namespace oldapsamples {

// Holds hand texts as raw strings that tests join freely and feed to the parser or import into a
// database. Each string ends with a rule and a newline, so the next header starts on its own line,
// and hand numbers differ so that all can be stored together. Amounts must add up, since tests
// compare collected and net winnings. Here 0.25 + 1.50 + 1.50 makes the pot of 3.25, without
// Alice's uncalled 2.00 bet; less 0.25 rake she collects 3.00, a net 1.50.
inline const char* kCashNoLimit = R"(Stage #1001: Holdem  No Limit $0.25/$0.50 [ 2005-01-20 21:43:12 ET ]
Table Ruby (Real Money)
Seat 1 - Alice $50.00 in chips
Seat 2 - Bob $40.00 in chips
Seat 3 - Carl $25.00 in chips
*** BLIND *** [dealer 1]
Bob - Post small blind $0.25
Carl - Post big blind $0.50
Alice - Pocket [Ah,Kd]
Alice - Raises $1.50
Bob - Folds
Carl said, "gl"
Carl - Calls $1.00
*** FLOP *** [2c,7d,Jh]
Carl - Checks
Alice - Bets $2.00
Carl - Folds
*** RESULT ***
Total Pot($3.25) | Rake ($0.25)
Alice - Total ($3.00)
########################################################
)";

// A split pot with an empty seat 3. Each player puts in 2.00 before the flop, then Fay and Dee
// 6.00 more, which makes 18.00; less 0.90 rake, 17.10 is shared as 8.55 each, a net 0.55. Fay and
// Dee both hold an ace and a deuce, which with 3, 4 and 5 on the board give the same straight and
// the same low. Turn and river lines repeat the whole board, as the parser expects.
inline const char* kOmahaHiLo = R"(Stage #1002: Omaha Pot Limit Hi/Lo, $1/$2 [ 2005-07-04 20:00:00 ET ]
Table Opal (Real Money)
Seat 1 - Dee $100.00 in chips
Seat 2 - Eve $80.00 in chips
Seat 4 - Fay $60.00 in chips
*** BLIND *** [dealer 1]
Eve - Post small blind $1.00
Fay - Post big blind $2.00
Dee - Pocket [Ah,2h,Kc,Qd]
Dee - Calls $2.00
Eve - Calls $1.00
Fay - Checks
*** FLOP *** [3h,4h,9c]
Eve - Checks
Fay - Bets $6.00
Dee - Calls $6.00
Eve - Folds
*** TURN *** [3h,4h,9c,Kd]
Fay - Checks
Dee - Checks
*** RIVER *** [3h,4h,9c,Kd,5s]
Fay - Checks
Dee - Checks
*** SHOW DOWN ***
Fay - Show [As,2s,Jc,Jd]
Dee - Show [Ah,2h,Kc,Qd]
Total Pot($18.00) | Rake ($0.90)
Fay - Total ($8.55)
Dee - Total ($8.55)
########################################################
)";

inline const char* kFixedLimit = R"(Stage #1003: Holdem  Limit, $.50/$1.00 [ 2005-01-21 10:00:00 ET ]
Table Jade (Real Money)
Seat 1 - Gus $20.00 in chips
Seat 2 - Hal $20.00 in chips
Seat 3 - Ivy $20.00 in chips
*** BLIND *** [dealer 3]
Gus - Post small blind $0.25
Hal - Post big blind $0.50
Ivy - Pocket [10c,10d]
Ivy - Raises $1.00
Gus - Folds
Hal - Calls $0.50
*** FLOP *** [2c,5d,8h]
Hal - Checks
Ivy - Bets $0.50
Hal - Calls $0.50
*** TURN *** [2c,5d,8h,Js]
Hal - Checks
Ivy - Bets $1.00
Hal - Folds
*** RESULT ***
Total Pot($3.25) | Rake ($0.15)
Ivy - Total ($3.10)
########################################################
)";

// The header differs from the cash ones: the tournament number and buy-in come first, and the date
// stands without brackets. Jan puts in 10 + 300 + 1190 and Lou 10 + 100 + 200 + 1190, both their
// whole 1500; with Kim's 10 + 50 the pot is 3060, so Lou nets 1560. The rebuy line comes after the
// winner but before the rule, so it is read while this hand is still open.
inline const char* kTournament = R"(Stage #2001: Tournament (ID4567), $10+$1 - Holdem No Limit (NORMAL HOLDEM NO LIMIT 50/100) - 2005-03-10 18:00:00 ET
Table 1
Seat 1 - Jan $1500 in chips
Seat 2 - Kim $1500 in chips
Seat 3 - Lou $1500 in chips
*** BLIND *** [dealer 1]
Jan - Post ante $10
Kim - Post ante $10
Lou - Post ante $10
Kim - Post small blind $50
Lou - Post big blind $100
Jan - Pocket [Ac,Kc]
Jan - Raises $300
Kim - Folds
Lou - Calls $200
*** FLOP *** [Qs,9d,4c]
Lou - Bets $1190 and is all-in
Jan - All-In $1190
*** TURN *** [Qs,9d,4c,2h]
*** RIVER *** [Qs,9d,4c,2h,7s]
*** SHOW DOWN ***
Lou - Show [Qh,Qd]
Jan - Show [Ac,Kc]
Total Pot($3060) | Rake ($0)
Lou - Total ($3060)
Jan re-buys and receives 1500 chips for $10
########################################################
)";

// Watched, not played: read whole, never stored.
inline const char* kObserved = R"(OBSERVED Stage #1005: Holdem  No Limit $0.25/$0.50 [ 2005-01-22 12:10:00 ET ]
Table Ruby (Real Money)
Seat 1 - Alice $50.00 in chips
Seat 2 - Bob $40.00 in chips
*** BLIND *** [dealer 1]
Alice - Post small blind $0.25
Bob - Post big blind $0.50
Bob - Pocket [2c,2d]
Alice - Folds
*** RESULT ***
Total Pot($0.50) | Rake ($0)
Bob - Total ($0.50)
########################################################
)";

// A player joins and posts a dead blind beside the blinds.
inline const char* kDeadPost = R"(Stage #1004: Holdem  No Limit $0.25/$0.50 [ 2005-01-22 12:00:00 ET ]
Table Ruby (Real Money)
Seat 1 - Alice $50.00 in chips
Seat 2 - Bob $40.00 in chips
Seat 3 - Carl $25.00 in chips
Dan joins the table at seat #4
Seat 4 - Dan $30.00 in chips
*** BLIND *** [dealer 3]
Alice - Post small blind $0.25
Bob - Post big blind $0.50
Dan - Post dead $0.50
Dan - Pocket [9s,9h]
Carl - Folds
Dan - Checks
Alice - Calls $0.25
Bob - Checks
*** FLOP *** [Kh,8s,3d]
Alice - Checks
Bob - Checks
Dan - Bets $1.50
Alice - Folds
Bob - Folds
*** RESULT ***
Total Pot($1.50) | Rake ($0)
Dan - Total ($1.50)
########################################################
)";

// Cut off on the flop by the next hand's header: refused, the next hand read.
inline const char* kCutOff = R"(Stage #1006: Holdem  No Limit $0.25/$0.50 [ 2005-01-22 12:20:00 ET ]
Table Ruby (Real Money)
Seat 1 - Alice $50.00 in chips
Seat 2 - Bob $40.00 in chips
*** BLIND *** [dealer 1]
Alice - Post small blind $0.25
Bob - Post big blind $0.50
Bob - Pocket [2c,2d]
Alice - Calls $0.25
Bob - Checks
*** FLOP *** [Kh,8s,3d]
Stage #1007: Holdem  No Limit $0.25/$0.50 [ 2005-01-22 12:21:00 ET ]
Table Ruby (Real Money)
Seat 1 - Alice $50.00 in chips
Seat 2 - Bob $40.00 in chips
*** BLIND *** [dealer 2]
Bob - Post small blind $0.25
Alice - Post big blind $0.50
Alice - Pocket [3c,3d]
Bob - Folds
*** RESULT ***
Total Pot($0.50) | Rake ($0)
Alice - Total ($0.50)
########################################################
)";

} // namespace oldapsamples
