// Hand-record samples of the Enet and Winning Poker clients, written byte by
// byte: ".phh" lines of "~"-separated records in UTF-16 with a byte-order
// mark, and ".dhh" headers (four bytes, then big-endian UTF-16 text).
#pragma once

#include "TestSupport.h"

#include <string>
#include <vector>

namespace enetsamples {

// One record line from its records.
inline std::string line(const std::vector<std::string>& records)
{
    std::string text;
    for (const std::string& record : records)
        text += (text.empty() ? "" : "~") + record;
    return text;
}

// Text as UTF-16 with a byte-order mark (ASCII text only).
inline std::string utf16(const std::string& text, bool littleEndian = true)
{
    std::string bytes = littleEndian ? std::string("\xFF\xFE", 2) : std::string("\xFE\xFF", 2);
    for (char c : text) {
        if (littleEndian) {
            bytes += c;
            bytes += '\0';
        } else {
            bytes += '\0';
            bytes += c;
        }
    }
    return bytes;
}

// A ".dhh" header: four unused bytes, then the text as big-endian units;
// euro adds a no-break space and a euro sign after the text.
inline std::string header(const std::string& text, bool euro)
{
    std::string bytes("\x01\x02\x03\x04", 4);
    for (char c : text) {
        bytes += '\0';
        bytes += c;
    }
    if (euro)
        bytes += std::string("\x00\xA0\x20\xAC", 4);
    bytes += std::string("\0\0", 2);
    return bytes;
}

// A card triple: rank index, suit index, an unused field.
inline std::string card(int rank, int suit)
{
    return std::to_string(rank) + "~" + std::to_string(suit) + "~0";
}

// A seat result: seat, shown cards, won and net, and the lists not used.
inline std::string result(int seat, const std::string& shown, const std::string& won, const std::string& net)
{
    return "11~" + std::to_string(seat) + "~" + shown + "~0~0~0~0~" + won + "~0~" + net + "~0~0~0~0~0~0";
}

// A game start: day count, game number, button seat, blinds, table, game
// code and seat count.
inline std::string start(const std::string& days, const std::string& game, int button, const std::string& small,
                         const std::string& big, const std::string& table, int code, int seats)
{
    return "19~0~0~" + days + "~" + game + "~0~" + std::to_string(button) + "~0~" + small + "~0~" + big + "~0~" +
           table + "~" + std::to_string(code) + "~" + std::to_string(seats);
}

inline std::string player(int seat, const std::string& name, const std::string& chips)
{
    return "2~" + std::to_string(seat) + "~0~" + name + "~0~" + chips + "~0~0";
}

inline std::string action(int seat, long flags, const std::string& amount)
{
    return "6~" + std::to_string(seat) + "~" + std::to_string(flags) + "~0~" + amount;
}

// A three-handed cash hand: ann and bob post, joe raises 0.30, bob
// calls, joe bets the flop and bob folds (the bet comes back); pot 0.65,
// rake 0.03, joe wins 0.62. Names carry the given prefixes.
inline std::string cashHand(const std::string& game, const std::string& p1, const std::string& p2,
                            const std::string& p3, const std::string& table = "Alpha 1 (Hold'em)", int code = 1098)
{
    return line({start("40299.5", game, 0, "0.05", "0.10", table, code, 6), player(0, p1 + "joe", "10"),
                 player(1, p2 + "ann", "10"), player(2, p3 + "bob", "10"), action(1, 0x4000, "0.05"),
                 action(2, 0x2000, "0.10"), "7~1~0~0", "3~0~0~2~" + card(14, 4) + "~" + card(13, 4),
                 "3~0~1~2~0~0~0~0~0~0", action(0, 0x20, "0.30"), action(1, 0x40, "0"), action(2, 0x10, "0.20"),
                 "7~2~0~0~4~3~" + card(10, 3) + "~" + card(7, 2) + "~" + card(2, 1), action(2, 0x4, "0"),
                 action(0, 0x8, "0.40"), action(2, 0x40, "0"), "15~0~0~0.40", "9~0~0.65~0~0.03",
                 "10~3~" + card(10, 3) + "~" + card(7, 2) + "~" + card(2, 1), result(0, "0", "0.62", "0.32"),
                 result(1, "0", "0", "-0.05"), result(2, "0", "0", "-0.30"), "13~0"});
}

} // namespace enetsamples
