// The real MicroGaming records into a real database: the game-XML files
// through the manual import, and every record, written into a client hand
// database, on the database road; one hand's results as its expectation
// files give them; a second import adds nothing.
#include "TestSupport.h"

#include "../RealFiles.h"
#include "ClientDatabase.h"
#include "SiteIntoDatabase.h"
#include "Import/HandHistoryFeeder.h"
#include "Sites/MicroGaming/MicroGamingInterface.h"
#include "Tournaments/CurrencyManager.h"

namespace {

class MicroGamingIntoDatabase : public SiteIntoDatabase
{
protected:
    void SetUp() override
    {
        SiteIntoDatabase::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
        Options::setDirectory(wxString::FromUTF8(vltest::dataDir()).BeforeLast('/'));
        CurrencyManager::m_inst.load();
        useSite(m_siteInterface, "MicroGamingImport");
    }

    // The Walk.in.second.bb hand: net won per player and the rake, as its
    // expectation files give them (Hero -10, Player1 +30, Player5 -20 cents).
    void expectWalkHand()
    {
        EXPECT_EQ(scalar("SELECT string_agg(p.player_name || '=' || s.amt_won, ' ' ORDER BY p.player_name) FROM "
                         "holdem_hand_player_statistics s JOIN player p ON p.id_player = s.id_player JOIN "
                         "holdem_hand_summary h ON h.id_hand = s.id_hand WHERE h.hand_no = 4155596174"),
                  "Hero=-0.10 Player1=0.30 Player2=0.00 Player3=0.00 Player4=0.00 Player5=-0.20");
        EXPECT_EQ(scalar("SELECT date_played || ' ' || amt_rake FROM holdem_hand_summary WHERE hand_no = 4155596174"),
                  "2011-11-01 23:42:20 0.00");
    }

    MicroGamingInterface m_siteInterface;
};

// The value of an attribute of the record's Game start tag.
wxString gameAttribute(const wxString& record, const wxString& name)
{
    return wxGetBetween(record, " " + name + "=\"", "\"");
}

} // namespace

TEST_F(MicroGamingIntoDatabase, GameXmlFilesThroughTheManualImport)
{
    // Ten files begin "----PRIMA.DAT----"; the three bare "<Game " records
    // are no MicroGaming file (no mark, no database name) and are passed by.
    const std::vector<FolderCounts> folders = {{"cash/Microgaming", 9, 0, 0}, {"tour/Microgaming", 1, 0, 0}};
    const int total = importFolders(folders);
    EXPECT_EQ(storedHands(), total);
    // The freeroll's own number is kept: it is unique already.
    EXPECT_EQ(scalar("SELECT count(*) FROM tourney_holdem_summary WHERE tourney_no = 4685921"), "1");
    importFoldersAgainAddsNothing(folders, total);
}

TEST_F(MicroGamingIntoDatabase, EveryRecordThroughAClientDatabase)
{
    vltest::TempDir dir;
    int records = 0;
    {
        mgtest::ClientDatabase client(dir.file("gamehistory.dat"));
        client.run("BEGIN");
        for (const char* folder : {"cash/Microgaming", "tour/Microgaming"})
            for (const wxString& path : vltest::fixtureFiles(folder, {}, "*.txt")) {
                // Stored as the client stores it: UTF-8 text (two files
                // carry an 8-bit euro sign).
                const std::string raw = vltest::readFile(path.utf8_string());
                const wxString text = vlxDecodeUTF8Lenient(raw, false, nullptr);
                const size_t start = text.find("<Game ");
                const size_t end = text.find("</Game>");
                ASSERT_NE(start, wxString::npos) << path;
                ASSERT_NE(end, wxString::npos) << path;
                const wxString record = text.Mid(start, end + 7 - start);
                client.add(gameAttribute(record, "id"), record,
                           wxReplace(gameAttribute(record, "tablename"), "&apos;", "'"),
                           gameAttribute(record, "tabletype"));
                ++records;
            }
        // Two hands the feeder leaves out: a Blaze table and play money.
        const wxString walk = vlxDecodeUTF8Lenient(
            vltest::readFile(vltest::fixturesDir() +
                             "/handhistories/cash/Microgaming/Flop/NLHE-0.10-0.20-201111.Walk.in.second.bb.txt"),
            false, nullptr);
        client.add("11", wxReplace(walk, "id=\"4155596174\"", "id=\"11\""), "Blaze - Rapid 1");
        client.add("12", wxReplace(wxReplace(walk, "id=\"4155596174\"", "id=\"12\""), "realmoney=\"true\"",
                                   "realmoney=\"false\""));
        records += 2;
        client.run("COMMIT");
        client.settle();
    }
    ASSERT_EQ(records, 15);
    // Stored hands are the records less the hands not stored (the reasons
    // the feeder reports; the feeder tests check the texts); the real
    // records hold none of them.
    const std::map<std::string, int> refusals = {{"Hand #11: Blaze hands are not currently supported.", 1},
                                                 {"Hand #12: Play money hand skipped", 1}};
    int refused = 0;
    for (const auto& [reason, n] : refusals)
        refused += n;
    const std::vector<FolderCounts> folders = {{dir.path().c_str(), records - refused, 0, 0}};
    const int total = importFolders(folders);
    EXPECT_EQ(ImportManual::inst()->getNotStoredCount(), refused);
    EXPECT_EQ(storedHands(), total);
    expectWalkHand();
    importFoldersAgainAddsNothing(folders, total);
}
