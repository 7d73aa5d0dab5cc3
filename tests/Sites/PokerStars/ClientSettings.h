#pragma once

// Test fixture: fresh settings, with the PokerStars client's preferences
// folder pointed at an empty temporary folder (no client installed).

#include "FreshSettings.h"

#include "Foundation/Options.h"
#include "Sites/PokerStars/PokerStarsOptions.h"

class PokerStarsClientSettings : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        Options::setString("Directories", "ClientPreferences", wxString::FromUTF8(m_prefs.path()));
        PokerStarsOptions::resetForTests();
    }
    void TearDown() override { PokerStarsOptions::resetForTests(); }

    // Writes the client's own settings file (or another file of its folder).
    void writeClientIni(const std::string& text, const std::string& name = "com.pokerstars.user.ini")
    {
        vltest::writeFile(m_prefs.file(name), text);
        PokerStarsOptions::resetForTests();
    }

    vltest::TempDir m_prefs;
};
