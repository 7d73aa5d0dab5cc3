// Auto-import of PokerStars: watches every configured hand-history folder for
// "*.txt" files and hands each new file to the import loop as a feeder; with
// the memory grabber switched on it also feeds the files of observed tables
// that the grabber writes.
#pragma once

#include "Import/AutoImporter.h"

#include <memory>

class Authorize;
class PokerStarsMemoryGrabber;

class PokerStarsAutoImporter : public AutoImporter
{
public:
    PokerStarsAutoImporter();
    ~PokerStarsAutoImporter() override;

    int getFileCount(wxString& err) override;
    Array<wxString> getFileNames(wxString& err) override;
    bool load(wxString& err) override;
    void stop() override;
    void getNewFeeders(Array<SmartPointer<HandHistoryFeeder>>& feeders) override;
    SmartPointer<HandHistory> getHandHistory() override;

private:
    // Every matching file of every watched folder, in folder order.
    Array<wxString> allFiles();
    // A loaded feeder for the file; null (with the error reported) when it
    // cannot be opened.
    SmartPointer<HandHistoryFeederText> openFeeder(const wxString& file);

    Array<int> m_monitorIds;
    bool m_firstPass = true;
    std::unique_ptr<PokerStarsMemoryGrabber> m_grabber;
    std::unique_ptr<Authorize> m_authorization;
};
