// The global HUD settings, in section "Hud" of the main settings file. There
// is no state here: every call reads or writes the settings store at once, so
// a change is seen by the next read on any thread.
#pragma once

#include "Foundation/Array.h"

#include <wx/string.h>

class HudOptions
{
public:
    // Also retrieve session statistics for the tool tips.
    static bool retrieveSessionStats();
    static void retrieveSessionStats(bool value);
    // Statistics from each player's last N hands only; 0 = all hands.
    static int lastXHands();
    static void lastXHands(int value);
    static bool muckedCardsDisplay();
    static void muckedCardsDisplay(bool value);
    // Seconds the shown-down cards stay visible.
    static int muckedCardsLength();
    static void muckedCardsLength(int value);
    // The setters store at most 90.
    static int muckedCardsTranslucency();
    static void muckedCardsTranslucency(int value);
    static int notesTranslucency();
    static void notesTranslucency(int value);
    // Sent to the HUD program at its start; changed only in the settings file.
    static int coverOverlap();
    static bool adjustWindowPos();
    // Players with fewer hands get no values in the groups shown per seat.
    static int minHandsRequired();
    static void minHandsRequired(int value);
    static bool currentBlindOnly();
    static void currentBlindOnly(bool value);
    static bool currentLimitOnly();
    static void currentLimitOnly(bool value);

    // Ranges of the table's player count (minimum, maximum), appended to the
    // caller's arrays; stored only when both have the same length.
    static void playerRangesGet(Array<int>& mins, Array<int>& maxes);
    static void playerRangesSet(const Array<int>& mins, const Array<int>& maxes);
    // Refresh rates (from, to, every N hands), appended to the caller's
    // arrays; stored only when all three have the same length.
    static void refreshRatesGet(Array<int>& from, Array<int>& to, Array<int>& every);
    static void refreshRatesSet(const Array<int>& from, const Array<int>& to, const Array<int>& every);

    // The databases the HUD reads from: the stored names that still exist,
    // else the import databases.
    static Array<wxString> databases();
    // Stores the list; a list equal to the import databases is stored empty,
    // so the setting keeps following them.
    static void databases(const Array<wxString>& names);

    // The profile chosen for tables of a key ("" when none).
    static wxString defaultProfile(const wxString& tableKey);
    static void defaultProfile(const wxString& tableKey, const wxString& profile);
};
