/*
 * Describes the site to the program: its number and names, its options, and the functions that
 * make its parser, feeder and auto-importer when asked. Parser and importer are its own, while the
 * feeder and the search for table windows are those of the Enet code, given this network's values.
 */
#include "Sites/Yatahay/TruePokerInterface.h"

#include "Sites/Enet/EnetHandHistoryFeeder.h"
#include "Sites/Enet/EnetInterface.h"
#include "Sites/Yatahay/TruePokerAutoImporter.h"
#include "Sites/Yatahay/TruePokerOptions.h"
#include "Sites/Yatahay/YatahayHandHistory.h"

TruePokerInterface::TruePokerInterface()
    : SiteInterface({.id = 2400, .abbr = "YN", .name = "Yatahay Network", .displayName = "Winning Poker Network",
                     .exportEncoding = 1, .saveSummaryText = true, .configPanel = "TruePokerConfigPanel",
                     .topThreePayout = true, .supportsAutoImport = false, .autoTreatAs = false,
                     .parser = [] { return static_cast<HandHistory*>(new YatahayHandHistory()); },
                     .feeder = [] { return new EnetHandHistoryFeeder(network_winning); },
                     .autoImporter = [] { return new TruePokerAutoImporter(); },
                     .autoStart = [] { return TruePokerOptions::isSavingHands(); }})
{
}

void TruePokerInterface::locateTableWindow(HandInfo const& hand, WindowList& windows, WindowList& matched,
                                           TableList& tables)
{
    // Built once and holding pointers to the TruePokerOptions members, not copies of their values.
    // The title pattern takes a number, then a text.
    static const enetsite::TableLook look{"Yatahay Network - %d max - %s", &TruePokerOptions::centerPoints,
                                          &TruePokerOptions::preferredSeat};
    enetsite::locateTableWindow(look, hand, windows, matched, tables);
}
