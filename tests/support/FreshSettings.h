#pragma once

// Test fixture: an initialised settings store whose main settings file is
// empty and whose option caches are empty at the start of every test.

#include "TestSupport.h"

#include "Foundation/Options.h"

#include <wx/app.h>

class FreshSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (wxTheApp)
            wxTheApp->SetAppName("Vantrel");
        Options::Initialize();
        vltest::writeFile(Options::getDefaultConfigFile().utf8_string(), "");
        GeneralOptions::resetCachesForTests();
    }
};
