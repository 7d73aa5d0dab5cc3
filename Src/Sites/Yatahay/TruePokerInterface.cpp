#include "Sites/Yatahay/TruePokerInterface.h"

#include "Sites/Enet/EnetHandHistoryFeeder.h"
#include "Sites/Enet/EnetInterface.h"
#include "Sites/Yatahay/TruePokerAutoImporter.h"
#include "Sites/Yatahay/TruePokerOptions.h"
#include "Sites/Yatahay/YatahayHandHistory.h"

SmartPointer<HandHistory> TruePokerInterface::getHandHistory()
{
    return SmartPointer<HandHistory>(static_cast<HandHistory*>(new YatahayHandHistory()));
}

SmartPointer<HandHistoryFeeder> TruePokerInterface::getHandHistoryFeeder()
{
    return SmartPointer<HandHistoryFeeder>(new EnetHandHistoryFeeder(network_winning));
}

bool TruePokerInterface::autoStartSuggestion()
{
    return TruePokerOptions::isSavingHands();
}

SmartPointer<AutoImporter> TruePokerInterface::getAutoImporter()
{
    return SmartPointer<AutoImporter>(new TruePokerAutoImporter());
}

wxWindow* TruePokerInterface::getConfiguration(wxWindow* parent)
{
    return makeConfiguration("TruePokerConfigPanel", parent);
}

void TruePokerInterface::locateTableWindow(HandHistoryDatabase::hand_info const& hand,
                                           Array<WindowManager::window_detail>& windows,
                                           Array<WindowManager::window_detail>& matched,
                                           Array<TableManager::table_detail>& tables)
{
    static const enetsite::TableLook look{"Yatahay Network - %d max - %s", &TruePokerOptions::centerPoints,
                                          &TruePokerOptions::preferredSeat};
    enetsite::locateTableWindow(look, hand, windows, matched, tables);
}
