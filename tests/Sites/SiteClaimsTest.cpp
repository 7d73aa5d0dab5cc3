// Which site reads a file: the registered sites are asked in their start-up
// order, and each fixture folder's files are taken by the folder's own site
// (some sites' recognition is looser than others': partypoker would take
// every Everleaf hand).
#include "FixtureHands.h"
#include "FreshSettings.h"
#include "WPEX/WPEXSamples.h"

#include "Foundation/Options.h"
#include "Import/ImportManual.h"
#include "Import/ImportServices.h"
#include "Sites/SiteInterface.h"
#include "Sites/SiteRegistration.h"

#include <wx/filename.h>

#include <fstream>
#include <map>

namespace {

class SiteClaims : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        vltest::useShippedSites();
    }
};

std::string headOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string head(1000, '\0');
    in.read(&head[0], static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(in.gcount()));
    return head;
}

} // namespace

TEST_F(SiteClaims, SitesAreAskedInTheirStartUpOrder)
{
    // OldAP, Barriere, Betfair, Bodog, Cereus, Cryptologic, Enet, Everest,
    // Everleaf, Full Tilt, Entraction, Boss, iPoker, Merge, MicroGaming,
    // OnGame, 888, partypoker, PokerStars, Cake, Tribeca, OldUB, Winamax,
    // WPEX, TruePoker.
    const std::vector<int> ids = {1700, 2600, 1400, 1300, 800, 1500, 2500, 500, 2300, 300, 1000, 700, 400,
                                  2100, 1100, 600,  900,  200,  100, 1200, 1900, 1600, 2200, 1800, 2400};
    SiteInterfaceManager* sites = SiteInterfaceManager::inst();
    std::vector<int> got;
    for (int i = 0; i < sites->getInterfaceCount(false); ++i)
        got.push_back(sites->getInterface(i)->getSiteID());
    EXPECT_EQ(got, ids);
}

TEST_F(SiteClaims, EveryFixtureFolderIsReadByItsOwnSite)
{
    VLTEST_REQUIRE_FIXTURES();
    for (const vltest::FixtureSite& folder : vltest::fixtureSites()) {
        int own = 0, none = 0;
        std::map<std::string, std::string> others; // file -> the site that took it
        std::vector<std::string> unread;
        const std::vector<std::string> files = vltest::siteFolderFiles(folder);
        for (const std::string& file : files) {
            SmartPointer<HandHistory> parser;
            ImportSite* site = ImportManual::siteReading(wxString::FromUTF8(file), headOf(file), parser);
            if (!site) {
                ++none;
                unread.push_back(file.substr(file.find_last_of('/') + 1));
            } else if (site->getSiteName() == folder.site) {
                ++own;
            } else {
                others[file.substr(file.find_last_of('/') + 1)] = site->getSiteName().utf8_string();
            }
        }
        EXPECT_TRUE(others.empty()) << folder.folder << ": " << others.size() << " files taken by another site, "
                                    << (others.empty() ? "" : others.begin()->first + " by " + others.begin()->second);
        EXPECT_EQ(none, folder.unread) << folder.folder << ": no site reads "
                                       << (unread.empty() ? std::string() : unread.front());
        EXPECT_EQ(own + none, static_cast<int>(files.size())) << folder.folder;
    }
}

// Sites whose hands begin with the same words ("***** Hand history for
// game"), asked in their start-up order: each takes the files its own client
// writes and those the export writes for it (the stored text in UTF-8).
TEST_F(SiteClaims, SitesSharingAHeadingTakeTheirOwnFiles)
{
    const std::string wpexSummary = "***** Tournament summary for tournament #4567 - Texas Hold'em (No Limit) *****\n"
                                    "Buy-In $10 + $1\n";
    const struct
    {
        const char* what;
        std::string bytes;
        const char* site;
    } cases[] = {
        {"Everleaf file",
         "Everleaf Gaming Game #500\n***** Hand history for game #500 *****\n"
         "Blinds $0.05/$0.10 NL Hold'em - 2010/01/05 - 10:00:00\nTable Tokyo\nSeat 1 is the button\n",
         "Everleaf"},
        {"Everleaf skin file",
         "- - Grand Poker - Game #15649156\n***** Hand history for game #15649156 *****\n"
         "Tournament #2768325 - Level 2\nBlinds 15/30 NL Hold'em - 9 Max - 2019/01/21 - 13:05:02\n",
         "Everleaf"},
        {"WPEX file", wpexsamples::utf16(wpexsamples::kCash), "WPEX"},
        {"WPEX tournament file", wpexsamples::utf16(wpexsamples::kNamedTournament), "WPEX"},
        {"WPEX summary file", wpexsamples::utf16(wpexSummary.c_str()), "WPEX"},
        {"WPEX export", wpexsamples::kCash, "WPEX"},
        {"partypoker file",
         "***** Hand History for Game 6123456789 *****\n$0.25/$0.50 NL Texas Hold'em - Monday, March 17, "
         "21:43:12 EDT 2008\nTable Oakland (Real Money)\n",
         "PartyGaming"},
    };
    vltest::TempDir dir;
    for (const auto& c : cases) {
        const std::string path = dir.file("hands.txt");
        vltest::writeFile(path, c.bytes);
        SmartPointer<HandHistory> parser;
        ImportSite* site = ImportManual::siteReading(wxString::FromUTF8(path), headOf(path), parser);
        ASSERT_NE(site, nullptr) << c.what;
        EXPECT_EQ(site->getSiteName().utf8_string(), c.site) << c.what;
    }
}
