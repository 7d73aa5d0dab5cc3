#include "ClientSettings.h"

#include "Import/HandHistoryFeeder.h"
#include "Foundation/Options.h"
#include "Sites/PokerStars/PokerStarsInterface.h"
#include "Sites/PokerStars/PokerStarsOptions.h"

namespace {

class PokerStarsDescriptor : public PokerStarsClientSettings
{
protected:
    // The title of the window found for the hand among the titles ("" when none).
    wxString locate(const HandHistoryDatabase::hand_info& hand, std::initializer_list<const char*> titles)
    {
        Array<WindowManager::window_detail> windows, matched;
        for (const char* t : titles) {
            WindowManager::window_detail w;
            w.name = wxString::FromUTF8(t);
            w.windowId = windows.getSize() + 1;
            windows.append(w);
        }
        m_found = Array<TableManager::table_detail>();
        m_site.locateTableWindow(hand, windows, matched, m_found);
        EXPECT_EQ(matched.getSize(), m_found.getSize());
        return matched.getSize() ? matched.access(0).name : wxString();
    }

    static HandHistoryDatabase::hand_info cashHand(const char* table, int seats = 9)
    {
        HandHistoryDatabase::hand_info hand;
        hand.table_name = table;
        hand.table_type = "Cash";
        hand.max_seats = seats;
        hand.limit = "$0.50/$1 NL";
        return hand;
    }

    PokerStarsInterface m_site;
    Array<TableManager::table_detail> m_found;
};

TEST_F(PokerStarsDescriptor, WindowMatching)
{
    struct Case
    {
        const char* table;
        std::initializer_list<const char*> titles;
        const char* expected;
    } cases[] = {
        {"Alpha", {"Alpha - $0.50/$1 USD - No Limit Hold'em"}, "Alpha - $0.50/$1 USD - No Limit Hold'em"},
        {"Alpha", {"Alpha deep, fast - $1/$2"}, "Alpha deep, fast - $1/$2"},
        {"Alpha", {"Alpha 20-50 BB Restricted - $1/$2"}, "Alpha 20-50 BB Restricted - $1/$2"},
        {"Alpha", {"Alpha II - $1/$2", "Alpha - $1/$2"}, ""},   // ambiguous in the second pass
        {"Alpha", {"Alpha II - $1/$2"}, ""},                    // inexact only
        {"Alpha", {"Alpha Beta - $1/$2"}, ""},                  // a word that is no descriptor
        {"Alpha", {"Lobby", "Alpha"}, ""},                      // titles without " - "
        {"Alpha", {"Table Alpha - $1/$2"}, "Table Alpha - $1/$2"},  // the only window holding the name
        {"Bigcap", {"Bigcap - $1/$2"}, ""},                     // a name ending in a descriptor
        {"Alpha", {"Beta - $1/$2", "Alpha - $1/$2", "Gamma - $1/$2"}, "Alpha - $1/$2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wxString::FromUTF8(c.expected), locate(cashHand(c.table), c.titles)) << c.table;
}

TEST_F(PokerStarsDescriptor, TournamentTableName)
{
    HandHistoryDatabase::hand_info hand = cashHand("123456789 3");
    hand.table_type = "Tournament";
    EXPECT_EQ("Tournament 123456789 Table 3 - Blinds $10/$20 - No Limit Hold'em",
              locate(hand, {"Tournament 123456789 Table 13 - x", "Tournament 123456789 Table 3 - Blinds $10/$20 - No Limit Hold'em"}));
}

TEST_F(PokerStarsDescriptor, TableRecord)
{
    ASSERT_EQ("Alpha - $1/$2", locate(cashHand("Alpha", 6), {"Alpha - $1/$2"}));
    const TableManager::table_detail& table = m_found.access(0);
    EXPECT_EQ("PokerStars - 6 max - Default - Cash", table.m_uniqueDesc);
    EXPECT_EQ(0, table.m_tableRect.x);
    EXPECT_EQ(792, table.m_tableRect.width);
    EXPECT_EQ(546, table.m_tableRect.height);
    EXPECT_EQ(0, table.m_secondRect.width);
    ASSERT_EQ(6, table.m_centerPoints.getSize());
    EXPECT_EQ(wxPoint(744, 104), table.m_centerPoints.access(0));
    EXPECT_EQ("CenterPoints", table.m_centerPoints.getLabel());
    EXPECT_EQ(0, table.m_playerSeat);
    EXPECT_EQ("Alpha - $1/$2", table.m_titleBar);
    EXPECT_EQ("Cash", table.m_tableType);
    EXPECT_TRUE(table.m_scaleWidth);
}

TEST(PokerStarsInterface, SeatsFromLimit)
{
    struct Case { const char* limit; int seats; } cases[] = {
        {"$1/$2 NL (6 max)", 6}, {"$1/$2", 10}, {"$1/$2 NL (10 max)", 10}, {"$1/$2 PL", 9},
        {"$1/$2 (9 max)", 9}, {"$1/$2 NL (2 max)", 2}, {"$1/$2 (8 max)", 8}, {"$1/$2 NL (4 max)", 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.seats, PokerStarsInterface::seatsFromLimit(c.limit)) << c.limit;
}

TEST_F(PokerStarsDescriptor, HandWithoutSeatCountTakesItFromTheLimit)
{
    HandHistoryDatabase::hand_info hand = cashHand("Alpha", 0);
    hand.limit = "$1/$2 NL (6 max)";
    ASSERT_NE("", locate(hand, {"Alpha - $1/$2"}));
    EXPECT_EQ("PokerStars - 6 max - Default - Cash", m_found.access(0).m_uniqueDesc);
}

TEST_F(PokerStarsDescriptor, SiteAnswers)
{
    EXPECT_EQ(100, m_site.getSiteID());
    EXPECT_EQ("PS", m_site.getSiteAbbr());
    EXPECT_EQ("PokerStars", m_site.getSiteDisplayName());
    EXPECT_EQ(50.0, m_site.getPayoutSnG(1, 100.0));
    EXPECT_EQ(30.0, m_site.getPayoutSnG(2, 100.0));
    EXPECT_EQ(20.0, m_site.getPayoutSnG(3, 100.0));
    EXPECT_EQ(0.0, m_site.getPayoutSnG(4, 100.0));
    EXPECT_FALSE(m_site.allowAutoTreatAs(false));
    EXPECT_FALSE(m_site.allowAutoTreatAs(true));
    EXPECT_FALSE(m_site.autoStartSuggestion());
    writeClientIni("[Options]\nSaveMyHands=1\n");
    EXPECT_TRUE(m_site.autoStartSuggestion());
    EXPECT_FALSE(m_site.getHandHistoryFeeder().isNull());
    SmartPointer<HandHistory> parser = m_site.getHandHistory();
    ASSERT_FALSE(parser.isNull());
    EXPECT_EQ(100, parser->getPokerSiteID());
    EXPECT_EQ(28, PokerStarsInterface::s_descriptors.getSize());
}

TEST_F(PokerStarsDescriptor, SelectionSitesAndLaunchSetting)
{
    Options::setString("Seatwise", "Launch.PokerStars", "C:/PokerStars/pokerstarsupdate.EXE");
    Array<int> codes, codes2, ids;
    Array<wxString> names;
    m_site.getSelectionSites(codes, names, codes2, ids);
    ASSERT_EQ(3, names.getSize());
    EXPECT_EQ("PokerStars", names.access(0));
    EXPECT_EQ("PokerStars.IT", names.access(1));
    EXPECT_EQ("PokerStars.FR", names.access(2));
    EXPECT_EQ(32, codes.access(0));
    EXPECT_EQ(2097152, codes.access(1));
    EXPECT_EQ(16384, codes.access(2));
    EXPECT_EQ(6, codes2.access(2));
    EXPECT_EQ(100, ids.access(1));
    EXPECT_EQ("", Options::getString("Seatwise", "Launch.PokerStars", ""));

    Array<wxString> launchNames, paths;
    m_site.getDefaultLaunch(launchNames, paths);
    EXPECT_EQ(0, launchNames.getSize());
}

} // namespace

TEST(PokerStarsInterface, FoundByIdSkinAndClientVariantName)
{
    SiteInterfaceManager sites;
    SiteInterface* stars = new PokerStarsInterface();
    sites.addInterface(stars);
    EXPECT_EQ(stars, sites.getInterfaceFromID(100));
    EXPECT_EQ(stars, sites.getInterfaceFromID(150));
    EXPECT_EQ(stars, sites.getInterface("PS", false));
    EXPECT_EQ(nullptr, sites.getInterface("ps", false));
    EXPECT_EQ(stars, sites.getInterface("PokerStars.IT", true));
    EXPECT_EQ(nullptr, sites.getInterface("PokerStars.IT", false));
}
