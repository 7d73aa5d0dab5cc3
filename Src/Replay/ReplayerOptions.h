// The hand replayer's settings (group "HandReplayer" of the main settings
// file, read anew at every use) and the two decisions on showing the HUD
// over a replayer window.
#pragma once

class ReplayerOptions
{
public:
    // Allows the replayer's HUD even while auto-import runs (no setter: set
    // by hand in the settings file).
    static bool alwaysAllowHud();
    // After the last step of a hand the next step loads the next hand.
    static bool autoPlayHands();
    static void autoPlayHands(bool value);
    // The user wants the HUD over the replayer.
    static bool showHud();
    static void showHud(bool value);
    // The hero's hole cards are face up from the deal.
    static bool showHeroCards();
    static void showHeroCards(bool value);
    // Every hole card the hand history reveals is face up from the deal.
    static bool showKnownCards();
    static void showKnownCards(bool value);
};

namespace prv {
// The HUD may be shown over a replayer: always allowed, or auto-import is
// not running (a manual import does not matter).
bool couldShowHud();
// couldShowHud() and the user's "ShowHud" option.
bool shouldShowHud();
} // namespace prv
