// Bodog hand histories written from the client's line forms: a no-limit
// cash hand with a show-down, a dead blind and an uncalled bet, an Omaha
// Hi/Lo tournament hand, a fixed-limit hand, an observed hand and a
// play-money hand.
#pragma once

namespace bodogsamples {

// A raise names the player's new total for the round: Alice's $6.00 includes her $1.00 blind, and
// Carl adds $4.00 to his $2.00. Alice and Carl each put in 6 + 10 + 20 = $36.00, which with Bob's
// $2.00 makes the $74.00 won. In the second hand $6.00 of Bob's $8.00 goes back, since the highest
// bet against it is $2.00; Dave's post puts a live and a dead blind on one line.
const char* const kCash = R"(------------------------------------------------------------
Bodog History for Hand #1000000001
Hold'em No Limit ($1.00/$2.00) - 2010-05-01 12:00:00
Table 'Denali' 6-max Seat #1 is the button
Seat 1: Alice ($100.00)
Seat 2: Bob ($200.00)
Seat 3: Carl ($50.00)
Alice: posts small blind $1.00
Bob: posts big blind $2.00
--- DEALING POCKETS
Alice is dealt [Ah Kd]
Carl: calls $2.00
Alice: raises $6.00
Bob: folds
Carl: calls $4.00
--- DEALING FLOP [2c 3d 4h]
Alice: bets $10.00
Carl: calls $10.00
--- DEALING TURN [5s]
Alice: checks
Carl: checks
--- DEALING RIVER [Kh]
Alice: bets $20.00
Carl: calls $20.00
Alice: shows [Ah Kd]
Carl: mucks [7c 7d]
Hand Summary
Alice: wins ($74.00)

------------------------------------------------------------
Bodog History for Hand #1000000002
Hold'em No Limit ($1.00/$2.00) - 2010-05-01 12:05:00
Table 'Denali' 6-max Seat #2 is the button
Seat 1: Alice ($100.00)
Seat 2: Bob ($200.00)
Seat 3: Carl ($50.00)
Seat 4: Dave ($80.00)
Bob: posts small blind $1.00
Carl: posts big blind $2.00
Dave: posts big blind $2.00 + dead small blind $1.00
--- DEALING POCKETS
Alice is dealt [2h 7d]
Dave: folds
Alice: folds
Bob: raises $8.00
Carl: folds
$6.00 is not called, return back to Bob:
Hand Summary
Bob: wins ($6.00)

)";

// Amounts are chips without a currency sign. Each player puts in an ante of 10 and 100 more, so
// Bob wins 220; his turn bet of 200 is returned and stays out of that sum. The pockets hold four
// cards.
const char* const kTournament = R"(------------------------------------------------------------
Bodog History for Hand #2000000001
Omaha Hi/Lo Pot Limit Tournament #1234-56 (50/100) - 2010-05-01 13:00:00
Table 'Tourney 1' 9-max Seat #1 is the button
Seat 1: Alice (1500)
Seat 2: Bob (1500)
Alice: posts ante 10
Bob: posts ante 10
Alice: posts small blind 50
Bob: posts big blind 100
--- DEALING POCKETS
Alice is dealt [Ah Kd 2c 3d]
Alice: calls 50
Bob: checks
--- DEALING FLOP [2h 3s 4c]
Bob: checks
Alice: checks
--- DEALING TURN [5s]
Bob: bets 200
Alice: folds
200 is not called, return back to Bob:
Hand Summary
Bob: wins (220)

)";

// Alice's raise to $1.00 and Bob's $0.50 on top of his blind make the $2.00 won; her flop bet
// comes back uncalled.
const char* const kFixedLimit = R"(------------------------------------------------------------
Bodog History for Hand #1000000004
Hold'em Limit ($0.25/$0.50) - 2010-05-01 12:10:00
Table 'Rainier' 9-max Seat #1 is the button
Seat 1: Alice ($10.00)
Seat 2: Bob ($10.00)
Alice: posts small blind $0.25
Bob: posts big blind $0.50
--- DEALING POCKETS
Alice is dealt [Qs Qd]
Alice: raises $1.00
Bob: calls $0.50
--- DEALING FLOP [2c 3d 4h]
Bob: checks
Alice: bets $0.50
Bob: folds
$0.50 is not called, return back to Alice:
Hand Summary
Alice: wins ($2.00)

)";

// The word OBSERVED splits the usual header text, and no line deals pocket cards to a player, so
// the hand has no hero.
const char* const kObserved = R"(------------------------------------------------------------
Bodog History OBSERVED for Hand #1000000005
Hold'em No Limit ($1.00/$2.00) - 2010-05-01 12:15:00
Table 'Denali' 6-max Seat #1 is the button
Seat 1: Alice ($100.00)
Seat 2: Bob ($200.00)
Alice: posts small blind $1.00
Bob: posts big blind $2.00
--- DEALING POCKETS
Alice: folds
Hand Summary
Bob: wins ($2.00)

)";

// Amounts lack a currency sign as in the tournament hand, but the header names no tournament. The
// 3 won is both blinds, 1 + 2.
const char* const kPlayMoney = R"(------------------------------------------------------------
Bodog History for Hand #1000000006
Hold'em No Limit (1/2) - 2010-05-01 12:20:00
Table 'Play 12' 6-max Seat #1 is the button
Seat 1: Alice (100)
Seat 2: Bob (200)
Alice: posts small blind 1
Bob: posts big blind 2
--- DEALING POCKETS
Alice: folds
Hand Summary
Bob: wins (3)

)";

} // namespace bodogsamples
