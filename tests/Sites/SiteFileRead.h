// A file read as the manual import reads it, without a database: the site the
// import would choose for it, that site's feeder, its reader and the hand
// model, hand by hand.
#pragma once

#include "FixtureHands.h"
#include "FullTilt/ParserEvents.h"

#include "HandModel/HandHistoryDatabase.h"
#include "Import/HandHistoryFeeder.h"
#include "Import/ImportManual.h"
#include "Sites/SiteInterface.h"

#include <string>
#include <vector>

namespace vltest {

struct SiteFileRead
{
    std::string site; // empty when no site takes the file
    int hands = 0;    // the hands that came out whole
    // The reader's errors and warnings ("Error(...)", "Warning(...)"), and a
    // feeder's refusal to load the file ("load: ...").
    std::vector<std::string> problems;
    // Every other event of the reader, in order.
    std::vector<std::string> events;
    // The reasons of the hands the feeder itself passed over.
    std::vector<std::string> skipped;
};

inline SiteFileRead readSiteFile(const std::string& path)
{
    SiteFileRead read;
    const std::string bytes = readFile(path);
    SmartPointer<HandHistory> parser;
    ImportSite* site = ImportManual::siteReading(wxString::FromUTF8(path), bytes.substr(0, 1000), parser);
    if (!site)
        return read;
    read.site = site->getSiteName().utf8_string();
    SmartPointer<HandHistoryFeeder> feeder = site->getHandHistoryFeeder();
    HandHistoryDatabase model;
    model.listenTo(*parser, false);
    ParserEvents events(*parser);
    wxString err;
    if (!feeder->loadFile(wxString::FromUTF8(path), true, err)) {
        read.problems.push_back("load: " + err.utf8_string());
        return read;
    }
    for (int guard = 0; guard < 1000000 && feeder->canProcessNow() && !feeder->isComplete(); ++guard) {
        feeder->process(*parser);
        if (model.isHandComplete())
            ++read.hands;
    }
    for (const wxString& reason : feeder->takeSkippedHands())
        read.skipped.push_back(reason.utf8_string());
    for (std::string& e : events.take()) {
        if (e.rfind("Error(", 0) == 0 || e.rfind("Warning(", 0) == 0)
            read.problems.push_back(std::move(e));
        else
            read.events.push_back(std::move(e));
    }
    return read;
}

} // namespace vltest
