#pragma once

// The statistics that the default HUD profiles show, in every player
// section, each also per position.

// The 75 statistics of the default HUD profiles.
inline const char* const kHudStats[] = {
    "Player", "Hands", "VP$IP", "PFR", "Total AFq", "Amount Won", "BB/100", "Win %", "WTSD", "W$SD", "Total AF",
    "Call PFR", "Call PF 3Bet", "Fold to PF 3Bet", "LWPC", "CCPF", "Fold BB to Steal", "Fold SB to Steal",
    "Fold Steal to Blind Reraise", "3Bet Preflop", "4Bet Preflop", "RFI", "RWPC", "Preflop AFq", "Preflop AF",
    "Att To Steal", "Saw Flop %", "Saw Turn %", "Saw River %", "W$WSF", "Fold to F Bet", "Fold to T Bet",
    "Fold to R Bet", "Fold to F CBet", "Fold to T CBet", "Fold to R CBet", "Fold to F Raise", "Fold to T Raise",
    "Fold to R Raise", "Fold to F 3Bet", "Fold to T 3Bet", "Fold to R 3Bet", "W$SD % When Call Flop",
    "W$SD % When Call Turn", "W$SD % When Call River", "WTSD % When Call Flop", "WTSD % When Call Turn",
    "WTSD % When Call River", "Bet Flop", "Bet Turn", "Bet River", "Raise Flop", "Raise Turn", "Raise River",
    "3Bet Flop", "3Bet Turn", "3Bet River", "Check Raise Flop", "Check Raise Turn", "Check Raise River", "CBet Flop",
    "CBet Turn", "CBet River", "Flop AFq", "Turn AFq", "River AFq", "Flop AF", "Turn AF", "River AF",
    "W$SD % When Bet or Raise Flop", "W$SD % When Bet or Raise Turn", "W$SD % When Bet or Raise River",
    "WTSD % When Bet or Raise Flop", "WTSD % When Bet or Raise Turn", "WTSD % When Bet or Raise River"};

