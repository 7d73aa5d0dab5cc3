// PokerStars hand histories made up for tests: cash hands of three players
// at one table, 30 seconds apart so that they make sessions, and tournament
// hands whose blind level rises as the tournament goes on.
#pragma once

#include "Foundation/Options.h"
#include "UseSite.h"
#include "Sites/PokerStars/PokerStarsInterface.h"
#include "Sites/PokerStars/PokerStarsOptions.h"
#include "Sites/SiteInterface.h"

#include <cstdio>
#include <string>

namespace vltest {

// The PokerStars site registered (once per program) for the imports of such
// texts, its options fresh, the client's preferences in prefsFolder.
inline void useStarsSite(const std::string& prefsFolder)
{
    Options::setString("Directories", "ClientPreferences", wxString::FromUTF8(prefsFolder));
    PokerStarsOptions::resetForTests();
    useSite(new PokerStarsInterface());
}

// The "Hold'em No Limit ... - 2012/07/dd hh:mm:ss ET" date of the index-th
// hand, 30 seconds after the one before.
inline std::string starsHandDate(int index)
{
    const int seconds = index * 30;
    char date[40];
    std::snprintf(date, sizeof date, "2012/07/%02d %02d:%02d:%02d ET", 1 + seconds / 86400, seconds / 3600 % 24,
                  seconds / 60 % 60, seconds % 60);
    return date;
}

// One hand of Ann, Bob and Cid (each name followed by suffix) at the table:
// Ann raises, Cid calls and folds to Ann's flop bet. stake is the text of
// one big blind ("$0.10", "100"), small blind half of it.
inline std::string starsThreeHanded(const std::string& header, const std::string& table, const std::string& suffix,
                                    const std::string& chips, const std::string& sb, const std::string& bb,
                                    const std::string& raise, const std::string& raiseTo, const std::string& call,
                                    const std::string& bet, const std::string& collected, const std::string& pot,
                                    const std::string& rake)
{
    const std::string ann = "Ann" + suffix, bob = "Bob" + suffix, cid = "Cid" + suffix;
    return header + "Table '" + table + "' 6-max Seat #1 is the button\n" + "Seat 1: " + ann + " (" + chips +
           " in chips)\nSeat 2: " + bob + " (" + chips + " in chips)\nSeat 3: " + cid + " (" + chips +
           " in chips)\n" + bob + ": posts small blind " + sb + "\n" + cid + ": posts big blind " + bb + "\n" +
           "*** HOLE CARDS ***\nDealt to " + ann + " [Ah Kd]\n" + ann + ": raises " + raise + " to " + raiseTo +
           "\n" + bob + ": folds\n" + cid + ": calls " + call + "\n*** FLOP *** [2c 7d Jh]\n" + cid + ": checks\n" +
           ann + ": bets " + bet + "\n" + cid + ": folds\nUncalled bet (" + bet + ") returned to " + ann + "\n" +
           ann + " collected " + collected + " from pot\n*** SUMMARY ***\nTotal pot " + pot + " | Rake " + rake +
           "\nBoard [2c 7d Jh]\n" + "Seat 1: " + ann + " (button) collected (" + collected + ")\nSeat 2: " + bob +
           " (small blind) folded before Flop\n" + "Seat 3: " + cid + " (big blind) folded on the Flop\n\n\n";
}

// A $0.05/$0.10 cash hand numbered number at table "Stop <table>", the
// index-th of the day.
inline std::string starsCashHand(long number, int table, int index)
{
    const std::string header = "PokerStars Hand #" + std::to_string(number) +
                               ":  Hold'em No Limit ($0.05/$0.10 USD) - " + starsHandDate(index) + "\n";
    const std::string t = std::to_string(table);
    return starsThreeHanded(header, "Stop " + t, t, "$10", "$0.05", "$0.10", "$0.20", "$0.30", "$0.20", "$0.40",
                            "$0.62", "$0.65", "$0.03");
}

// Hands first .. first + count - 1 of one cash table.
inline std::string starsCashHands(long first, int count, int table)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += starsCashHand(first + i, table, static_cast<int>(first % 100000) + i);
    return text;
}

// The index-th hand of tournament 5550001 at table "5550001 <table>": the
// level rises every levelHands hands (10/20, 20/40, ...).
inline std::string starsTourneyHand(long number, int table, int index, int levelHands)
{
    const int level = index / levelHands + 1;
    const int bb = 20 * level, sb = bb / 2;
    const std::string header = "PokerStars Hand #" + std::to_string(number) +
                               ": Tournament #5550001, $1+$0.10 USD Hold'em No Limit - Level " +
                               std::to_string(level) + " (" + std::to_string(sb) + "/" + std::to_string(bb) +
                               ") - " + starsHandDate(index) + "\n";
    const std::string t = std::to_string(table);
    auto n = [](int v) { return std::to_string(v); };
    return starsThreeHanded(header, "5550001 " + t, "T" + t, "5000", n(sb), n(bb), n(2 * bb), n(3 * bb), n(2 * bb),
                            n(4 * bb), n(6 * bb + sb), n(6 * bb + sb), "0");
}

} // namespace vltest
