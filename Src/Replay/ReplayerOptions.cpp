/*
 * Each accessor goes straight to the settings store through two helpers that fix the group name,
 * so nothing is cached here. Getter and setter of one option share the same key text and must keep
 * doing so. Two functions in prv build on them: one decides whether the HUD is permitted, the
 * other whether it is also wanted.
 */
#include "Replay/ReplayerOptions.h"

#include "Foundation/Options.h"
#include "Import/ImportAuto.h"

namespace {

const char* const kGroup = "HandReplayer";

bool read(const char* key, bool defaultValue)
{
    return Options::getBoolean(kGroup, key, defaultValue);
}

void write(const char* key, bool value)
{
    Options::setBoolean(kGroup, key, value);
}

} // namespace

bool ReplayerOptions::alwaysAllowHud() { return read("AlwaysAllowHud", false); }
bool ReplayerOptions::autoPlayHands() { return read("AutoPlayHands", true); }
void ReplayerOptions::autoPlayHands(bool value) { write("AutoPlayHands", value); }
bool ReplayerOptions::showHud() { return read("ShowHud", false); }
void ReplayerOptions::showHud(bool value) { write("ShowHud", value); }
bool ReplayerOptions::showHeroCards() { return read("ShowHeroCards", false); }
void ReplayerOptions::showHeroCards(bool value) { write("ShowHeroCards", value); }
bool ReplayerOptions::showKnownCards() { return read("ShowKnownCards", false); }
void ReplayerOptions::showKnownCards(bool value) { write("ShowKnownCards", value); }

namespace prv {

bool couldShowHud()
{
    // The override is tested first, so with it set the importer is not asked.
    if (ReplayerOptions::alwaysAllowHud())
        return true;
    return !ImportAuto::inst()->isRunning();
}

bool shouldShowHud()
{
    return couldShowHud() && ReplayerOptions::showHud();
}

} // namespace prv
