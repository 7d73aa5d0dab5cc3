// Text hands of the Yatahay network's own format, written for the tests.
#pragma once

namespace yatahaysamples {

// A three-handed cash hand: Alice raises, Carl calls, Alice bets the flop
// and Carl folds; Alice wins the pot of $0.65.
inline const char* const kCash = "Sat Jul 12 2014 @ 21:05:33\n"
                                 "Aces 6 max 3\n"
                                 "Holdem NL - $0.05/$0.10 - Real Money - Game #123\n"
                                 "Alice (Vegas) is in seat #1 [$10.00]\n"
                                 "Bob (Reno) is in seat #2 [$10.00]\n"
                                 "Carl (Elko) is in seat #3 [$10.00]\n"
                                 "Alice has the dealer button\n"
                                 "Bob posts the small blind $0.05\n"
                                 "Carl posts the big blind $0.10\n"
                                 "Dealing Pockets\n"
                                 "Dealer deals Alice [Ah, Kd]\n"
                                 "Alice raises $0.30\n"
                                 "Bob folds\n"
                                 "Carl calls $0.20\n"
                                 "Dealing Flop [Th, 7d, 2c]\n"
                                 "Carl checks\n"
                                 "Alice bets $0.40\n"
                                 "Carl folds\n"
                                 "Alice's uncalled bet was returned $0.40 chips\n"
                                 "Alice wins $0.65 from the pot\n"
                                 "Game Lasted: 1:05\n"
                                 "\n";

// A heads-up sit-and-go hand with its own tournament number; Dan re-buys
// while the hand is played.
inline const char* const kTournament = "Sun Jul 13 2014 @ 10:00:00\n"
                                       "$5 + $0.50 Sit and Go 3\n"
                                       "Tournament#777\n"
                                       "Holdem NL - 10/20 - Play - Game #124\n"
                                       "Dan (A) is in seat #1 [1500]\n"
                                       "Eve (B) is in seat #2 [1500]\n"
                                       "Dan has the dealer button\n"
                                       "Dan posts the small blind 10\n"
                                       "Eve posts the big blind 20\n"
                                       "Dealing Pockets\n"
                                       "Dealer deals Dan [Qs, Qh]\n"
                                       "Dan re-buys and receives 1500 chips for $5\n"
                                       "Dan raises 60\n"
                                       "Eve folds\n"
                                       "Dan wins 40 from the pot\n"
                                       "\n";

} // namespace yatahaysamples
