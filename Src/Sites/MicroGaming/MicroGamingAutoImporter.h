// Auto-import of the MicroGaming client databases listed in the settings:
// each database that exists is handed to one feeder per run, which then
// follows it; a database that appears during the run is taken when it does.
#pragma once

#include "Foundation/Array.h"
#include "Import/AutoImporter.h"

class MicroGamingAutoImporter : public AutoImporter
{
public:
    MicroGamingAutoImporter() { }

    int getFileCount(wxString& err) override;
    Array<wxString> getFileNames(wxString& err) override;
    bool load(wxString& err) override;
    void stop() override;
    void getNewFeeders(Array<SmartPointer<HandHistoryFeeder>>& feeders) override;
    SmartPointer<HandHistory> getHandHistory() override;

private:
    // The configured databases not yet handed to a feeder in this run.
    Array<wxString> m_databases;
};
