// Barriere hands written as the client writes them: tab-separated header
// fields, "Seat #n:" lines, posts, "***" sections and an empty line after
// each hand.
#pragma once

namespace barrieresamples {

// Hero Bob at seat 3 with the preferred seat 3: nothing moves. A raise, a
// call, a flop bet that nobody calls.
inline const char* const kCash =
    "BarrierePoker Game #1001: Table Paris\t$.25/$.50\t6 Handed No Limit Hold'em\t2009-03-15 21:09:43 CET\n"
    "Seat #1: Alice ($50.00)\n"
    "Seat #3: Bob ($40.00) HERO\n"
    "Seat #5: Carl ($30.00)\n"
    "Preferred seat is #3\n"
    "The button is in seat #1\n"
    "Bob posts the small blind of $0.25\n"
    "Carl posts the big blind of $0.50\n"
    "*** HOLE CARDS ***\n"
    "Dealt to Bob [Ah 10d]\n"
    "Alice folds\n"
    "Bob raises $1.25 to $1.50\n"
    "Carl calls $1.00\n"
    "*** FLOP *** [2c 7d Th]\n"
    "Bob bets $2.00\n"
    "Carl folds\n"
    "Uncalled bet of $2.00 returned to Bob\n"
    "*** SUMMARY ***\n"
    "Total pots $3.00 | Rake $0.15\n"
    "Bob collects $2.85\n"
    "\n";

// Pot-limit Omaha hi/lo to a showdown, the zone written with a colon.
inline const char* const kOmaha =
    "BarrierePoker Game #1002: Table Lyon\t$1/$2\t9 Handed Pot Limit Omaha Hi Lo Split\t2009-03-15 21:15:00 +01:00\n"
    "Seat #2: Dan ($100.00)\n"
    "Seat #4: Eve ($80.00)\n"
    "The button is in seat #2\n"
    "Dan posts the small blind of $1.00\n"
    "Eve posts the big blind of $2.00\n"
    "*** HOLE CARDS ***\n"
    "Dan calls $1.00\n"
    "Eve checks\n"
    "*** FLOP *** [Ks Qs Jd]\n"
    "Eve bets $4.00\n"
    "Dan calls $4.00\n"
    "*** TURN *** [Ks Qs Jd] [9c]\n"
    "Eve checks\n"
    "Dan checks\n"
    "*** RIVER *** [Ks Qs Jd 9c] [Kh]\n"
    "Eve checks\n"
    "Dan checks\n"
    "*** SHOWDOWN ***\n"
    "Eve shows [Ac Kd 4h 5h]\n"
    "Dan shows [Qh Qd 2c 3c]\n"
    "Dan collects $11.50\n"
    "*** SUMMARY ***\n"
    "Total pots $12.00 | Rake $0.50\n"
    "Seat 2: Dan showed [Qh Qd 2c 3c] and won ($11.50)\n"
    "\n";

// Everybody folds to the big blind, and no collect line follows.
inline const char* const kFoldedToBlind =
    "BarrierePoker Game #1003: Table Paris\t$.25/$.50\t6 Handed No Limit Hold'em\t2009-03-15 21:20:00 CET\n"
    "Seat #1: Alice ($50.00)\n"
    "Seat #3: Bob ($41.35) HERO\n"
    "Seat #5: Carl ($28.50)\n"
    "The button is in seat #3\n"
    "Carl posts the small blind of $0.25\n"
    "Alice posts the big blind of $0.50\n"
    "*** HOLE CARDS ***\n"
    "Dealt to Bob [2c 7d]\n"
    "Bob folds\n"
    "Carl folds\n"
    "*** SUMMARY ***\n"
    "\n";

// A heads-up tournament hand: hero Fred at seat 1 prefers seat 2, so the
// seats swap. Both finish lines follow the hand.
inline const char* const kTournament =
    "BarrierePoker Game #2001: Tournament #777\t$10+$1\tSit & Go\tTable 1\tBlinds: 10/20\t2 Handed No Limit "
    "Hold'em\t2009-03-15 22:00:00 CET\n"
    "Seat #1: Fred (1500) HERO\n"
    "Seat #2: Gina (1500)\n"
    "Preferred seat is #2\n"
    "The button is in seat #1\n"
    "Fred posts the small blind of 10\n"
    "Gina posts the big blind of 20\n"
    "*** HOLE CARDS ***\n"
    "Dealt to Fred [As Ad]\n"
    "Fred raises 1480 to 1500 and is all-in\n"
    "Gina calls 1480 and is all-in\n"
    "*** FLOP *** [2c 3d 4h]\n"
    "*** TURN *** [2c 3d 4h] [9s]\n"
    "*** RIVER *** [2c 3d 4h 9s] [Jc]\n"
    "*** SHOWDOWN ***\n"
    "Fred shows [As Ad]\n"
    "Gina shows [Kc Kd]\n"
    "Fred collects 3000\n"
    "*** SUMMARY ***\n"
    "Total pots 3000 | Rake 0\n"
    "\n"
    "Gina finished the tournament in 2nd place and won $0\n"
    "Fred finished the tournament in 1st place and won a ticket of $20\n";

} // namespace barrieresamples
