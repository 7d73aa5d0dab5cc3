// Small WPEX hand histories written for the tests (no real WPEX file is at
// hand), and a writer that stores a text as the client does: UTF-16,
// little-endian, with a byte-order mark.
#pragma once

#include "TestSupport.h"

#include <string>

namespace wpexsamples {

// A no-limit cash hand: a raise, a bet returned, nobody shows.
inline const char* const kCash = "***** Hand history for game #1001 *****\n"
                                 "Hand ID 1001\n"
                                 "NL $0.25/$0.50 Texas Hold'em (No Limit) - 21:43:12 15/03/2008 EST\n"
                                 "Table 'Oakland', 6 seats max, penalty blinds off\n"
                                 "Seat 2 is the button, Small Blind $0.25, Big Blind $0.50\n"
                                 "Seat 1 (in): Alice, amount $50.00, playing\n"
                                 "Seat 2 (in): Bob, amount $20.00, playing\n"
                                 "Seat 3 (in): Carl, amount $30.00, playing\n"
                                 "Carl: Small Blind ($0.25)\n"
                                 "Alice: Big Blind ($0.50)\n"
                                 "** Dealing Down Cards **\n"
                                 "Dealt to Alice: [Ah, Kd]\n"
                                 "Bob: Raise ($1.50)\n"
                                 "Carl: Fold\n"
                                 "Alice: Call ($1.00)\n"
                                 "** Dealing Flop **\n"
                                 "Community cards: [2c, 3d, 4h]\n"
                                 "Alice: Check\n"
                                 "Bob said, \"nice\"\n"
                                 "Bob: Bet ($2.00)\n"
                                 "Alice: Fold\n"
                                 "Uncalled bet ($2.00) returned to Bob\n"
                                 "** Evaluate **\n"
                                 "Main pot $3.25, Rake $0.00\n"
                                 "Summary Bob: won $3.25, pot $3.25\n"
                                 "Summary Alice: won $0, lost\n"
                                 "Summary Carl: won $0, lost\n"
                                 "\n";

// Pot-limit Omaha hi/lo heads-up with seats numbered from 0, a bet returned
// on the river and the loser's cards in the summary.
inline const char* const kOmahaHiLo = "***** Hand history for game #1002 *****\n"
                                      "Hand ID 1002\n"
                                      "PL $0.25/$0.50 Omaha Hi/Lo (Pot Limit) - 21:50:00 15/03/2008 EST\n"
                                      "Table 'Big Oakland (1)', 2 seats max, penalty blinds off\n"
                                      "Seat 0 is the button, Small Blind $0.25, Big Blind $0.50\n"
                                      "Note: seat IDs range from 0 to 1\n"
                                      "Seat 0 (in): Dee (Oakland), amount $40.00, playing\n"
                                      "Seat 1 (in): Eve, amount $40.00, playing\n"
                                      "Dee: Small Blind ($0.25)\n"
                                      "Eve: Big Blind ($0.50)\n"
                                      "** Dealing Down Cards **\n"
                                      "Dealt to Dee: [Ah, Kd, 2c, 3c]\n"
                                      "Dee: Call ($0.25)\n"
                                      "Eve: Check\n"
                                      "** Dealing Flop **\n"
                                      "Community cards: [4c, 5d, 9h]\n"
                                      "Eve: Bet ($1.00)\n"
                                      "Dee: Call ($1.00)\n"
                                      "** Dealing Turn **\n"
                                      "Community cards: [4c, 5d, 9h] [Ts]\n"
                                      "Eve: Check\n"
                                      "Dee: Check\n"
                                      "** Dealing River **\n"
                                      "Community cards: [4c, 5d, 9h, Ts] [Jh]\n"
                                      "Eve: Bet ($2.00)\n"
                                      "Dee: Fold\n"
                                      "Uncalled bet ($2.00) returned to Eve\n"
                                      "** Evaluate **\n"
                                      "Summary Eve: won $3.00, pot $3.00, Rake $0.00\n"
                                      "Summary Dee: won $0, HoleCards [Ah, Kd, 2c, 3c], lost\n"
                                      "\n";

// A tournament hand whose game line names no tournament: its number comes
// from the "Tournament_<n>" folder of the file. July: summer time.
inline const char* const kTournament = "***** Hand history for game #1003 *****\n"
                                       "Hand ID 1003\n"
                                       "$10 + $1 Texas Hold'em (No Limit) - 10:00:00 01/07/2008 EST\n"
                                       "Table 'Tourney 77 (1)', 9 seats max, penalty blinds off\n"
                                       "Seat 1 is the button, Small Blind 50, Big Blind 100\n"
                                       "Seat 1 (in): Alice, amount 1500, playing\n"
                                       "Seat 2 (in): Bob, amount 1500, playing\n"
                                       "Alice: Small Blind (50)\n"
                                       "Bob: Big Blind (100)\n"
                                       "** Dealing Down Cards **\n"
                                       "Alice: Raise (300)\n"
                                       "Bob: Fold\n"
                                       "Uncalled bet (200) returned to Alice\n"
                                       "** Evaluate **\n"
                                       "Summary Alice: won 200, pot 200, Rake 0\n"
                                       "\n";

// A tournament hand that names its tournament, then one of play money, a
// cancelled one, and one cut short by the next hand's header.
inline const char* const kNamedTournament = "***** Hand history for game #1004 *****\n"
                                            "Hand ID 1004\n"
                                            "$5 + $0.50 [Tournament#555] Texas Hold'em (Pot Limit) - 10:00:00 "
                                            "01/12/2008 EST\n"
                                            "Table 'Final (2)', 6 seats max, penalty blinds off\n"
                                            "Seat 1 is the button, Small Blind 10, Big Blind 20\n"
                                            "Seat 1 (in): Alice, amount 1500, playing\n"
                                            "Seat 2 (in): Bob, amount 1500, playing\n"
                                            "Alice: Small Blind (10)\n"
                                            "Bob: Big Blind (20)\n"
                                            "** Dealing Down Cards **\n"
                                            "Alice: Call (10)\n"
                                            "Bob: Check\n"
                                            "** Dealing Flop **\n"
                                            "Community cards: [2c, 3d, 4h]\n"
                                            "Bob: Check\n"
                                            "Alice: Check\n"
                                            "** Dealing Turn **\n"
                                            "Community cards: [2c, 3d, 4h] [5s]\n"
                                            "Bob: Check\n"
                                            "Alice: Check\n"
                                            "** Dealing River **\n"
                                            "Community cards: [2c, 3d, 4h, 5s] [Kh]\n"
                                            "Bob: Check\n"
                                            "Alice: shows [Ah, Qd]\n"
                                            "Bob: shows [7h, 7d]\n"
                                            "Summary Alice: won 40, HoleCards [Ah, Qd], pot 40, Rake 0\n"
                                            "Summary Bob: won 0, HoleCards [7h, 7d]\n"
                                            "\n";

// Three hands, each refused at another point: 1005 at its table line, 1006 at "Hand cancelled"
// after a seat was read, and 1007 when the "WPEX Game" line comes before the hand is over. The
// first two give warnings and only the third an error, so the import test counts one error for the
// whole file. The empty lines after the first two must not bring a second report. The parser test
// expects "(Hand #1007)" word for word, so renumbering the hand here means changing it there as
// well.
inline const char* const kRefused = "***** Hand history for game #1005 *****\n"
                                    "Hand ID 1005\n"
                                    "NL $0.25/$0.50 Texas Hold'em (No Limit) - 21:43:12 15/03/2008 EST\n"
                                    "Table 'Funland', 6 seats max (Play Money), penalty blinds off\n"
                                    "\n"
                                    "***** Hand history for game #1006 *****\n"
                                    "Hand ID 1006\n"
                                    "NL $0.25/$0.50 Texas Hold'em (No Limit) - 21:45:12 15/03/2008 EST\n"
                                    "Table 'Oakland', 6 seats max, penalty blinds off\n"
                                    "Seat 2 is the button, Small Blind $0.25, Big Blind $0.50\n"
                                    "Seat 1 (in): Alice, amount $50.00, playing\n"
                                    "Hand cancelled\n"
                                    "\n"
                                    "***** Hand history for game #1007 *****\n"
                                    "Hand ID 1007\n"
                                    "NL $0.25/$0.50 Texas Hold'em (No Limit) - 21:46:12 15/03/2008 EST\n"
                                    "Table 'Oakland', 6 seats max, penalty blinds off\n"
                                    "Seat 2 is the button, Small Blind $0.25, Big Blind $0.50\n"
                                    "Seat 1 (in): Alice, amount $50.00, playing\n"
                                    "WPEX Game #1008\n";

// The summary of the tournament of kNamedTournament: its two players, the
// winner with the prize.
inline const char* const kNamedSummary = "***** Tournament summary for tournament #555 - Texas Hold'em (Pot Limit) "
                                         "*****\n"
                                         "Buy-In $5 + $0.50\n"
                                         "Tournament started 09:30:00 01/12/2008 EST\n"
                                         "Tournament finished 10:20:00 01/12/2008 EST\n"
                                         "2 players\n"
                                         "1: Alice (Leeds), $10.00\n"
                                         "2: Bob (York), $0\n"
                                         "\n";

// The bytes the client writes for a text: UTF-16LE with its mark.
inline std::string utf16(const char* text)
{
    // The text is decoded first so that the loop sees characters, not UTF-8 bytes. The no-break
    // space in a player's name is two bytes here, C2 A0, but one character, U+00A0, and must come
    // out as one unit. The argument ends at its first zero byte, like any C string. FromUTF8 gives
    // an empty string for bytes that are not valid UTF-8, and the result would then be the mark
    // alone, so a damaged sample shows up as a file without hands.
    const wxString s = wxString::FromUTF8(text);
    // The mark is U+FEFF with its low byte first, which tells a reader both that the text is
    // UTF-16 and which byte of each pair comes first. It has to be written once, before any
    // character, and its order must agree with the order of the two bytes in the loop. An empty
    // text still gets its mark, so the result is never shorter than two bytes.
    std::string bytes = "\xFF\xFE";
    // Each character becomes one unit of two bytes, which covers characters up to U+FFFF: the
    // plain letters of the samples, the no-break space and the euro sign among them. Line breaks
    // go through like any other character, so "\n" becomes 0A 00 and no carriage return is added.
    for (wxUniChar c : s) {
        // Taking the value as unsigned keeps the shift and the masks below free of sign questions,
        // whatever the platform does with plain char.
        const unsigned v = c.GetValue();
        // Low byte first, as the mark promises. "H" is 0x48 and gives 48 00; the euro sign,
        // U+20AC, gives AC 20. Swapping this line with the next would turn every pair round while
        // the mark still said little-endian, and a reader would see 0x4800 in place of "H".
        bytes += static_cast<char>(v & 0xFF);
        // For plain ASCII this byte is zero, so about half of a sample's bytes are zeros.
        // Appending char by char keeps them, because std::string stores its length and does not
        // stop at a zero. The mask leaves only the eight bits that belong to this byte.
        bytes += static_cast<char>((v >> 8) & 0xFF);
    }
    // The length is two for the mark plus two for each character, so "Hand" gives 2 + 4 * 2 = 10
    // bytes. The string has to be passed on as a std::string with its length. Taken through
    // c_str() as a C string it would end at the first zero byte, which for text starting with
    // "Hand" comes right after the mark and the "H".
    return bytes;
}

} // namespace wpexsamples
