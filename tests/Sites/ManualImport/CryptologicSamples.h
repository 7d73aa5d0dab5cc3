// Cryptologic hands written for the tests: cash no-limit, pot-limit Omaha
// hi/lo and fixed-limit, a tournament with antes, all-ins and rebuys (in
// money and in points), a watched hand, dead posts and a join, chat, and a
// hand cut off by the next header.
#pragma once

namespace cryptosamples {

// The pot is Bob's 0.25 plus 1.50 each from Alice and Carl, 3.25, less 0.25 rake, which leaves
// 3.00. Alice's $2.00 flop bet is not called and no line returns it, so the reader has to keep it
// out of the pot. One test cuts this text at "----- SUMMARY", so that marker must stay.
inline const char* kCashNoLimit = R"(Game #1001: Hold'em NL ($.25/$.50 USD) - 2006/01/20 - 21:43:12 (ET)
Table "Ruby" (Real Money) Seat 1 is the button
Seat 1: Alice ($50.00 in chips)
Seat 2: Bob ($40.00 in chips)
Seat 3: Carl ($25.00 in chips)
Bob: posts small blind $0.25
Carl: posts big blind $0.50
----- HOLE CARDS -----
dealt to Alice [Ah Kd]
Alice: raises $1.50
Bob: folds
Carl said, "gl"
Carl: calls $1.00
----- FLOP ----- [2c 7d Jh]
Carl: checks
Alice: bets $2.00
Carl: folds
----- SUMMARY -----
Alice collected $3.00 from main pot
Total pot $3.25 | Rake $0.25

)";

// Three times 2.00 before the flop and two times 6.00 on it make 18.00, and 17.10 after rake
// splits into 8.55 each. Both players make the five-high straight with ace and deuce, so they tie
// for high and low alike. Turn and river lines repeat the old board in the first bracket and give
// the new card in the second. Seat 3 is empty.
inline const char* kOmahaHiLo = R"(Game #1002: Omaha Hi/Lo PL ($1/$2 USD) - 2006/07/04 - 20:00:00 (ET)
Table "Opal" (Real Money) Seat 1 is the button
Seat 1: Dee ($100.00 in chips)
Seat 2: Eve ($80.00 in chips)
Seat 4: Fay ($60.00 in chips)
Eve: posts small blind $1.00
Fay: posts big blind $2.00
----- HOLE CARDS -----
dealt to Dee [Ah 2h Kc Qd]
Dee: calls $2.00
Eve: calls $1.00
Fay: checks
----- FLOP ----- [3h 4h 9c]
Eve: checks
Fay: bets $6.00
Dee: calls $6.00
Eve: folds
----- TURN ----- [3h 4h 9c] [Kd]
Fay: checks
Dee: checks
----- RIVER ----- [3h 4h 9c Kd] [5s]
Fay: checks
Dee: checks
Fay: shows [As 2s Jc Jd]
Dee: shows [Ah 2h Kc Qd]
----- SUMMARY -----
Fay collected $8.55 from main pot
Dee collected $8.55 from main pot
Total pot $18.00 | Rake $0.90

)";

// A header without NL or PL means fixed limit. Ivy's "raises $2.00" is her full amount, while
// Hal's "calls $1.00" comes on top of his blind. The pot is 0.50 + 2.00 + 2.00 + 1.00 + 1.00 =
// 6.50, less 0.30 rake, without the uncalled turn bet. No blank line follows the closing marker,
// so a text appended to this one starts right after it.
inline const char* kFixedLimit = R"(Game #1003: Hold'em ($1.00/$2.00 USD) - 2006/01/21 - 10:00:00 (ET)
Table "Jade" (Real Money) Seat 3 is the button
Seat 1: Gus ($20.00 in chips)
Seat 2: Hal ($20.00 in chips)
Seat 3: Ivy ($20.00 in chips)
Gus: posts small blind $0.50
Hal: posts big blind $1.00
----- HOLE CARDS -----
dealt to Ivy [Tc Td]
Ivy: raises $2.00
Gus: folds
Hal: calls $1.00
----- FLOP ----- [2c 5d 8h]
Hal: checks
Ivy: bets $1.00
Hal: calls $1.00
----- TURN ----- [2c 5d 8h] [Js]
Hal: checks
Ivy: bets $2.00
Hal: folds
----- SUMMARY -----
Ivy collected $6.20 from main pot
Total pot $6.50 | Rake $0.30
****HAND ENDS****
)";

// Amounts at the table are chips without a currency sign. After the ante of 10 and 300 before the
// flop, 1190 of 1500 is left, which is why both all-ins are 1190. The pot is 30 in antes, Kim's
// 50, twice 300 and twice 1190, together 3060. The rebuy lines stand after the summary but before
// the closing blank line, one paid in money and one in points.
inline const char* kTournament = R"(Game #2001: Tournament, $10+$1 - Hold'em NL (50/100) Blinds - (ID4567) - 2006/03/10 18:00:00 ET
Table "Tourney 4567" (Tournament) Seat 1 is the button
Seat 1: Jan (1500 in chips)
Seat 2: Kim (1500 in chips)
Seat 3: Lou (1500 in chips)
Jan: posts ante 10
Kim: posts ante 10
Lou: posts ante 10
Kim: posts small blind 50
Lou: posts big blind 100
----- HOLE CARDS -----
Jan: raises 300
Kim: folds
Lou: calls 200
----- FLOP ----- [Qs 9d 4c]
Lou: bets 1190 and is all-in
Jan: calls 1190 and is all-in
----- TURN ----- [Qs 9d 4c] [2h]
----- RIVER ----- [Qs 9d 4c 2h] [7s]
Lou: shows [Qh Qd]
Jan: shows [Ac Kc]
----- SUMMARY -----
Lou collected 3060 from main pot
Total pot 3060
Jan re-buys and receives 1500 chips for $10
Kim re-buys and receives 1500 chips for 10 FPPs

)";

// Watched, not played: read whole, never stored.
inline const char* kObserved = R"(OBSERVED Game #1005: Hold'em NL ($.25/$.50 USD) - 2006/01/22 - 12:10:00 (ET)
Table "Ruby" (Real Money) Seat 1 is the button
Seat 1: Alice ($50.00 in chips)
Seat 2: Bob ($40.00 in chips)
Alice: posts small blind $0.25
Bob: posts big blind $0.50
----- HOLE CARDS -----
Alice: folds
----- SUMMARY -----
Bob collected $0.50 from main pot
Total pot $0.50 | Rake $0

)";

// A player joins between hands and posts a dead blind beside the blinds.
inline const char* kDeadPost = R"(Game #1004: Hold'em NL ($.25/$.50 USD) - 2006/01/22 - 12:00:00 (ET)
Table "Ruby" (Real Money) Seat 3 is the button
Seat 1: Alice ($50.00 in chips)
Seat 2: Bob ($40.00 in chips)
Seat 3: Carl ($25.00 in chips)
Dan joins the table at seat #4
Seat 4: Dan ($30.00 in chips)
Alice: posts small blind $0.25
Bob: posts big blind $0.50
Dan: posts big blind $0.50
----- HOLE CARDS -----
Carl: folds
Dan: checks
Alice: calls $0.25
Bob: checks
----- FLOP ----- [Kh 8s 3d]
Alice: checks
Bob: checks
Dan: bets $1.50
Alice: folds
Bob: folds
----- SUMMARY -----
Dan collected $1.50 from main pot
Total pot $1.50 | Rake $0

)";

// Cut off on the flop by the next hand's header: refused, the next hand read.
inline const char* kCutOff = R"(Game #1006: Hold'em NL ($.25/$.50 USD) - 2006/01/22 - 12:20:00 (ET)
Table "Ruby" (Real Money) Seat 1 is the button
Seat 1: Alice ($50.00 in chips)
Seat 2: Bob ($40.00 in chips)
Alice: posts small blind $0.25
Bob: posts big blind $0.50
----- HOLE CARDS -----
Alice: calls $0.25
Bob: checks
----- FLOP ----- [Kh 8s 3d]
Game #1007: Hold'em NL ($.25/$.50 USD) - 2006/01/22 - 12:21:00 (ET)
Table "Ruby" (Real Money) Seat 2 is the button
Seat 1: Alice ($50.00 in chips)
Seat 2: Bob ($40.00 in chips)
Bob: posts small blind $0.25
Alice: posts big blind $0.50
----- HOLE CARDS -----
Bob: folds
----- SUMMARY -----
Alice collected $0.50 from main pot
Total pot $0.50 | Rake $0

)";

} // namespace cryptosamples
