#include "Replay/ReplayerHands.h"

#include "Foundation/Log.h"
#include "Import/HandHistoryFeeder.h"
#include "Sites/SiteInterface.h"

namespace ReplayerHands {

bool parseHand(const wxString& text, HandHistoryDatabase::hand_info& hand, int& siteId, bool buildXml)
{
    if (text.empty())
        return false;
    SiteInterfaceManager* sites = SiteInterfaceManager::inst();
    const int count = sites->getInterfaceCount(false);
    for (int i = 0; i < count; ++i) {
        SiteInterface* site = sites->getInterface(i);
        if (!site)
            continue;
        SmartPointer<HandHistory> parser = site->getHandHistory();
        if (parser.isNull())
            continue;
        bool flag = false;
        if (!parser->supportsHistory(wxString(), text, flag))
            continue;
        try {
            HandHistoryFeederMemory feeder;
            HandHistoryDatabase model;
            model.listenTo(*parser, buildXml);
            wxString error;
            if (feeder.loadFile(text + "\n\n", true, error)) {
                // Each pass consumes input; the guard only keeps a parser
                // that stopped consuming from hanging the window.
                for (int guard = 0; guard < 1000000 && !model.isHandComplete() && !feeder.isComplete(); ++guard)
                    feeder.process(*parser);
            }
            model.copyHandInfo(hand);
        } catch (const std::exception& e) {
            logMessage("Replayer", wxString::Format("The %s parser failed on a hand text: %s",
                                                    site->getSiteDisplayName(), wxString::FromUTF8(e.what())));
            return false;
        }
        siteId = site->getSiteID();
        if (hand.site_id == 0)
            hand.site_id = siteId;
        return true;
    }
    return false;
}

wxString label(const wxString& text, bool heroCards)
{
    HandHistoryDatabase::hand_info hand;
    int siteId = 0;
    if (!parseHand(text, hand, siteId))
        return wxString();
    wxString result = hand.hand_no;
    if (!heroCards)
        return result;
    for (int i = 0; i < hand.players.getSize(); ++i) {
        const HandHistoryDatabase::player_info& p = hand.players.access(i);
        if (!p.hero)
            continue;
        if (p.card3.empty())
            result += "   [" + p.card1 + " " + p.card2 + "]";
        else
            result += "   [" + p.card1 + " " + p.card2 + " " + p.card3 + " " + p.card4 + "]";
        break;
    }
    return result;
}

} // namespace ReplayerHands
