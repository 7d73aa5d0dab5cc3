#pragma once

// The hand XML that the real site readers make of fixture hands, as the hand
// window makes it from a stored hand.

#include "FixtureHands.h"
#include "UseSite.h"

#include "Sites/FullTilt/FullTiltInterface.h"
#include "Sites/PokerStars/PokerStarsInterface.h"

#include "HandModel/HandHistory.h"
#include "HandModel/HandHistoryDatabase.h"
#include "Import/HandHistoryFeeder.h"
#include "Sites/SiteInterface.h"

#include <wx/ffile.h>

#include <vector>

namespace vltest {

// PokerStars and Full Tilt as the program registers them.
inline void useStarsAndFullTilt()
{
    useSite(new PokerStarsInterface);
    useSite(new FullTiltInterface);
}

// Every whole hand of the PokerStars or Full Tilt file below
// handhistories/.
inline std::vector<wxString> fixtureHandXml(const std::string& below)
{
    // The readers' shipped settings files are found in the program's folder.
    Options::setDirectory(wxFileName(wxString::FromUTF8(dataDir())).GetPath());
    useStarsAndFullTilt();
    const wxString path = wxString::FromUTF8(fixturesDir() + "/handhistories/" + below);
    std::vector<wxString> hands;
    wxFFile file(path, "rb");
    wxString text;
    if (!file.IsOpened() || !file.ReadAll(&text, wxConvUTF8))
        return hands;
    SiteInterfaceManager* sites = SiteInterfaceManager::inst();
    for (int i = 0; i < sites->getInterfaceCount(false); ++i) {
        SiteInterface* site = sites->getInterface(i);
        SmartPointer<HandHistory> parser = site ? site->getHandHistory() : SmartPointer<HandHistory>();
        bool flag = false;
        if (parser.isNull() || !parser->supportsHistory(path, text, flag))
            continue;
        SmartPointer<HandHistoryFeeder> feeder = site->getHandHistoryFeeder();
        HandHistoryDatabase model;
        model.listenTo(*parser, true);
        wxString err;
        if (feeder.isNull() || !feeder->loadFile(path, true, err))
            return hands;
        for (int guard = 0; guard < 1000000 && feeder->canProcessNow() && !feeder->isComplete(); ++guard) {
            feeder->process(*parser);
            if (model.isHandComplete())
                hands.push_back(model.accessHandInfo().hand_xml);
        }
        return hands;
    }
    return hands;
}

// The hand of the file whose XML holds `HandNo="<number>"`; empty when none.
inline wxString fixtureHand(const std::string& below, const std::string& number)
{
    for (const wxString& xml : fixtureHandXml(below))
        if (xml.find("HandNo=\"" + wxString(number) + "\"") != wxString::npos)
            return xml;
    return wxString();
}

} // namespace vltest
