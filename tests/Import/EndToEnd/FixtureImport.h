// The tests that run the manual import over real files: the shipped sites
// read them, and a run still going is stopped after each test.
#pragma once

#include "FixtureHands.h"
#include "FreshSettings.h"
#include "ManualImportRun.h"
#include "PgSupport.h"

#include "Database/ConnectionManager.h"
#include "Import/ImportManual.h"

class FixtureImport : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        VLTEST_REQUIRE_FIXTURES();
        VLTEST_REQUIRE_PG();
        vltest::useShippedSites();
    }
    void TearDown() override
    {
        ImportManual::inst()->stopImport();
        vltest::waitForManualImport(60000);
        ConnectionManager::inst()->clearConnections(true);
    }
};
