// Auto-import of Full Tilt: watches the configured hand-history folder and
// hands every new hand-history file to the import loop as a feeder.
#pragma once

#include "Import/AutoImporter.h"

class FullTiltAutoImporter : public AutoImporter
{
public:
    FullTiltAutoImporter() {}

    int getFileCount(wxString& err) override;
    Array<wxString> getFileNames(wxString& err) override;
    bool load(wxString& err) override;
    void stop() override;
    void getNewFeeders(Array<SmartPointer<HandHistoryFeeder>>& feeders) override;
    SmartPointer<HandHistory> getHandHistory() override;

private:
    int m_monitorId = -1;
    bool m_firstPass = true;
};
