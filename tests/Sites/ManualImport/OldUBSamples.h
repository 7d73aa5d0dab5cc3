// Older Ultimate Bet hands written for the tests: cash no-limit, pot-limit
// Omaha hi/lo and fixed-limit, a sit-and-go hand with all-ins, a dead post
// and a join, chat, paragraphs wrapped over several lines, and a hand cut off
// by the next header.
#pragma once

namespace oldubsamples {

// The pot is Bob's $0.25 blind plus $1.50 each from Alice and Carl, $3.25, and $3.00 after the
// rake. The $2 flop bet goes back uncalled and is not part of it. Wrapped sentences and a chat
// line stand between the actions on purpose of testing the reading.
inline const char* kCashNoLimit = R"(Hand #1001-1 at Cascade ($0.25/$0.50 No Limit Hold'em)
Started at 01/20/06 21:43:12

Alice is at seat 0 with $50.00.
Bob is at seat 1 with $40.00.
Carl is at seat 2 with $25.00.
The button is at seat 0.
Bob posts the small blind of $0.25.
Carl posts the big blind of $0.50.
Pre-flop:
Alice:  Ah Kd
Alice raises to $1.50. Bob
folds. Carl calls
$1.50.

Carl said, "gl"

Flop (board: 2c 7d Jh):
Carl checks. Alice bets $2. Carl folds. Alice is returned $2 (uncalled).

Summary:
$0.25 is raked from a pot of $3.25.
Alice wins $3.00 with a pair of jacks.
--------------
)";

// A call is written as the player's total for the round: Eve calls $2 with $1 already posted, so
// pre-flop holds $6, not $7. The flop adds $12, and $18.00 less $0.90 leaves $17.10, or $8.55 for
// each half. Seat 2 is empty, so the seat numbers have a gap.
inline const char* kOmahaHiLo = R"(Hand #1002-1 at Opal ($1/$2 Pot Limit Omaha Hi/Lo)
Started at 07/04/06 20:00:00

Dee is at seat 0 with $100.00.
Eve is at seat 1 with $80.00.
Fay is at seat 3 with $60.00.
The button is at seat 0.
Eve posts the small blind of $1.
Fay posts the big blind of $2.
Pre-flop:
Dee:  Ah 2h Kc Qd
Dee calls $2. Eve calls $2. Fay checks.

Flop (board: 3h 4h 9c):
Eve checks. Fay bets $6. Dee calls $6. Eve folds.

Turn (board: 3h 4h 9c Kd):
Fay checks. Dee checks.

River (board: 3h 4h 9c Kd 5s):
Fay checks. Dee checks.

Showdown:
Fay shows As 2s Jc Jd.
Dee shows Ah 2h Kc Qd.
$0.90 is raked from a pot of $18.00.
Fay wins $8.55 with a high hand.
Dee wins $8.55 with a low hand.
--------------
)";

// A header with no limit word stands for fixed limit, and its $1/$2 are the bet sizes, not the
// blinds of $0.50 and $1. The pot is $0.50 from Gus, $4 from the two who went on and $2 on the
// flop. The turn bet is returned.
inline const char* kFixedLimit = R"(Hand #1003-1 at Jade ($1/$2 Hold'em)
Started at 01/21/06 10:00:00

Gus is at seat 0 with $20.00.
Hal is at seat 1 with $20.00.
Ivy is at seat 2 with $20.00.
The button is at seat 2.
Gus posts the small blind of $0.50.
Hal posts the big blind of $1.
Pre-flop:
Ivy:  Tc Td
Ivy raises to $2. Gus folds. Hal calls $2.

Flop (board: 2c 5d 8h):
Hal checks. Ivy bets $1. Hal calls $1.

Turn (board: 2c 5d 8h Js):
Hal checks. Ivy bets $2. Hal folds. Ivy is returned $2 (uncalled).

Summary:
$0.30 is raked from a pot of $6.50.
Ivy wins $6.20 with a pair of tens.
--------------
)";

// Chips are written without a dollar sign. Lou's call to 300 and all-in for 1200 use up the whole
// 1500, and Jan matches it, so the pot is 3000 plus Kim's 50. The turn and river paragraphs hold
// no action because nobody has chips left to bet.
inline const char* kSitAndGo = R"(Hand #2001-5 at Table 1 (Sit and Go, No Limit Hold'em)
Started at 03/10/06 18:00:00

Jan is at seat 0 with 1500.
Kim is at seat 1 with 1500.
Lou is at seat 2 with 1500.
The button is at seat 0.
Kim posts the small blind of 50.
Lou posts the big blind of 100.
Pre-flop:
Jan:  Ac Kc
Jan raises to 300. Kim folds. Lou calls 300.

Flop (board: Qs 9d 4c):
Lou goes all-in for 1200. Jan calls 1200.

Turn (board: Qs 9d 4c 2h):

River (board: Qs 9d 4c 2h 7s):

Showdown:
Lou shows Qh Qd.
Jan shows Ac Kc.
0 is raked from a pot of 3050.
Lou wins 3050 with three queens.
--------------
)";

// A player joins and posts a dead blind beside the blinds.
inline const char* kDeadPost = R"(Hand #1004-1 at Cascade ($0.25/$0.50 No Limit Hold'em)
Started at 01/22/06 12:00:00

Alice is at seat 0 with $50.00.
Bob is at seat 1 with $40.00.
Carl is at seat 2 with $25.00.
Dan joins the table at seat #4
The button is at seat 2.
Alice posts the small blind of $0.25.
Bob posts the big blind of $0.50.
Dan posts the big blind of $0.50.
Pre-flop:
Carl folds. Dan checks. Alice calls $0.50. Bob checks.

Flop (board: Kh 8s 3d):
Alice checks. Bob checks. Dan bets $1.50. Alice folds.
Bob folds. Dan is returned $1.50 (uncalled).

Summary:
$0 is raked from a pot of $1.50.
Dan wins $1.50 with ace high.
--------------
)";

// Cut off on the flop by the next hand's header: refused, the next hand read.
inline const char* kCutOff = R"(Hand #1006-1 at Cascade ($0.25/$0.50 No Limit Hold'em)
Started at 01/22/06 12:20:00

Alice is at seat 0 with $50.00.
Bob is at seat 1 with $40.00.
The button is at seat 0.
Alice posts the small blind of $0.25.
Bob posts the big blind of $0.50.
Pre-flop:
Alice calls $0.50. Bob checks.

Flop (board: Kh 8s 3d):
Hand #1007-1 at Cascade ($0.25/$0.50 No Limit Hold'em)
Started at 01/22/06 12:21:00

Alice is at seat 0 with $50.00.
Bob is at seat 1 with $40.00.
The button is at seat 1.
Bob posts the small blind of $0.25.
Alice posts the big blind of $0.50.
Pre-flop:
Bob folds. Alice is returned $0.25 (uncalled).

Summary:
$0 is raked from a pot of $0.50.
Alice wins $0.50 with nothing.
--------------
)";

} // namespace oldubsamples
