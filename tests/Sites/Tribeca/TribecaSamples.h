// Tribeca hands written as the client writes them: a game line, then lines
// prefixed with the bracketed month, day and time.
#pragma once

namespace tribecasamples {

// The amounts must keep adding up, because the import test checks them: Bob puts in $0.25 and
// raises $1.25, Carl puts in $0.50 and calls $1.00, so the pot is $3.00. Bob's $2.00 bet goes
// uncalled and is not in that total. He wins $3.00 less $0.15 rake, $2.85, a net 1.35 against
// Carl's -1.50. The game line's 12-345 is stored as hand 12345. Tests also search this text
// literally: the import test cuts it at the first [Jan 15 21:09:55], and the damaged-line tests
// replace Alice's fold, one of them matching both consecutive fold lines with their time stamp.
inline const char* const kCash = "Kansas 12-345 Holdem No Limit $0.25/$0.50\n"
                                 "[Jan 15 21:09:43] : Hand Start.\n"
                                 "[Jan 15 21:09:43] : Seat 1 : Alice has $50.00\n"
                                 "[Jan 15 21:09:43] : Seat 3 : Bob has $40.00\n"
                                 "[Jan 15 21:09:43] : Seat 5 : Carl has $30.00\n"
                                 "[Jan 15 21:09:43] : Alice is the dealer.\n"
                                 "[Jan 15 21:09:44] : Bob posted small blind.\n"
                                 "[Jan 15 21:09:44] : Carl posted big blind.\n"
                                 "[Jan 15 21:09:45] : Dealing Hole Cards.\n"
                                 "[Jan 15 21:09:45] : Seat 3 : Bob has Ah 10d\n"
                                 "[Jan 15 21:09:50] : Alice folded.\n"
                                 "[Jan 15 21:09:50] : Alice folded.\n"
                                 "[Jan 15 21:09:51] : Bob raised $1.25\n"
                                 "[Jan 15 21:09:51] : Carl has 15 seconds to respond\n"
                                 "[Jan 15 21:09:52] : Carl called $1.00\n"
                                 "[Jan 15 21:09:53] : Dealing flop.\n"
                                 "[Jan 15 21:09:53] : Board cards [2c 7d 10h]\n"
                                 "[Jan 15 21:09:54] : Carl said, \"nice raise\"\n"
                                 "[Jan 15 21:09:55] : Bob bet $2.00\n"
                                 "[Jan 15 21:09:56] : Carl folded.\n"
                                 "[Jan 15 21:09:56] : Bob wins $2.85 .\n"
                                 "Total Pot($3.00) Rake ($0.15)\n"
                                 "[Jan 15 21:09:57] : Hand is over.\n";

// Pot-limit Omaha hi/lo to a showdown with the board given at the end.
inline const char* const kOmaha = "Boston 12-346 Omaha Hi/Lo Pot Limit $0.50/$1.00\n"
                                  "[Jan 15 21:12:00] : Hand Start.\n"
                                  "[Jan 15 21:12:00] : Seat 2 : Dan has $100.00\n"
                                  "[Jan 15 21:12:00] : Seat 4 : Eve has $80.00\n"
                                  "[Jan 15 21:12:00] : Dan is the dealer.\n"
                                  "[Jan 15 21:12:01] : Dan posted small blind.\n"
                                  "[Jan 15 21:12:01] : Eve posted big blind.\n"
                                  "[Jan 15 21:12:02] : Dealing Hole Cards.\n"
                                  "[Jan 15 21:12:03] : Dan called $0.50\n"
                                  "[Jan 15 21:12:04] : Eve checked.\n"
                                  "[Jan 15 21:12:05] : Dealing flop.\n"
                                  "[Jan 15 21:12:05] : Board cards [Ks Qs Jd]\n"
                                  "[Jan 15 21:12:06] : Eve bet $2.00\n"
                                  "[Jan 15 21:12:07] : Dan called $2.00\n"
                                  "[Jan 15 21:12:08] : Dealing turn.\n"
                                  "[Jan 15 21:12:09] : Eve checked.\n"
                                  "[Jan 15 21:12:09] : Dan checked.\n"
                                  "[Jan 15 21:12:10] : Dealing river.\n"
                                  "[Jan 15 21:12:11] : Eve checked.\n"
                                  "[Jan 15 21:12:11] : Dan checked.\n"
                                  "[Jan 15 21:12:12] : Showdown!\n"
                                  "[Jan 15 21:12:12] : Seat 4 : Eve has Ac Kd 4h 5h\n"
                                  "[Jan 15 21:12:12] : Seat 2 : Dan has Qh Qd 2c 3c\n"
                                  "[Jan 15 21:12:12] : Dan wins $5.75 with a full house\n"
                                  "Total Pot($6.00) Rake ($0.25)\n"
                                  "[Jan 15 21:12:12] : Board cards [Ks Qs Jd 9c Kh]\n"
                                  "[Jan 15 21:12:13] : Hand is over.\n";

} // namespace tribecasamples
