// Auto-import of PokerStars: watches every configured hand-history folder for
// "*.txt" files and hands each new file to the import loop as a feeder; with
// the memory grabber switched on it also feeds the files of observed tables
// that the grabber writes.
#pragma once

#include "Sites/FolderSiteAutoImporter.h"

#include <memory>

class Authorize;
class HandHistoryFeederText;
class PokerStarsMemoryGrabber;

class PokerStarsAutoImporter : public FolderSiteAutoImporter
{
public:
    PokerStarsAutoImporter();
    ~PokerStarsAutoImporter() override;

    // The folders' steps, and the memory grabber's start, end and tables.
    bool load(wxString& err) override;
    void stop() override;
    void getNewFeeders(Array<SmartPointer<HandHistoryFeeder>>& feeders) override;

private:
    // A loaded feeder for the file; null (with the error reported) when it
    // cannot be opened.
    SmartPointer<HandHistoryFeederText> openFeeder(const wxString& file);

    std::unique_ptr<PokerStarsMemoryGrabber> m_grabber;
    std::unique_ptr<Authorize> m_authorization;
};
