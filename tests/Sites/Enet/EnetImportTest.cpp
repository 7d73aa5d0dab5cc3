// Hand-record files of both networks, and the Yatahay text files, through
// the manual import into a test database; a second import adds nothing.
#include "TestSupport.h"

#include "../Yatahay/YatahaySamples.h"
#include "EnetSamples.h"
#include "AutoImportRun.h"
#include "SiteIntoDatabase.h"
#include "Import/ImportOptions.h"
#include "Sites/Enet/EnetOptions.h"
#include "Sites/Enet/EnetInterface.h"
#include "Sites/Yatahay/TruePokerInterface.h"

#include <algorithm>
#include <cstdlib>

using namespace enetsamples;

namespace {

// The tests run the same way for both site interfaces; a test picks its site through the fixture
// alias, and files of the other network are then turned away.
template <typename Site>
class NetworkImport : public SiteIntoDatabase
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
        useSite(m_site, "EnetImportDb");
    }
    // Imports a folder and returns its status messages.
    std::vector<wxString> importWithMessages(const std::string& folder)
    {
        ImportManual* im = ImportManual::inst();
        EXPECT_EQ(im->startImportingDirectory(wxString::FromUTF8(folder), true, false), wxOK);
        std::vector<wxString> messages;
        EXPECT_TRUE(vltest::waitForManualImport(120000, &messages));
        return messages;
    }
    static int countOf(const std::vector<wxString>& messages, const wxString& text)
    {
        // Counts messages, not occurrences: a message that contains the text twice counts once.
        return static_cast<int>(std::count_if(messages.begin(), messages.end(),
                                              [&](const wxString& m) { return m.Contains(text); }));
    }
    std::string wonBy(const char* hand)
    {
        // Ordering by name inside string_agg fixes the order of the players, so the result can be
        // compared as one string. amt_won is the net amount: joe's 0.62 less his 0.30 gives 0.32.
        return scalar(std::string("SELECT string_agg(p.player_name || '=' || s.amt_won, ' ' ORDER BY p.player_name) "
                                  "FROM holdem_hand_player_statistics s JOIN player p ON p.id_player = s.id_player "
                                  "JOIN holdem_hand_summary h ON h.id_hand = s.id_hand WHERE h.hand_no = ") +
                      hand);
    }
    Site m_site;
};

using EnetImport = NetworkImport<EnetInterface>;
using YatahayImport = NetworkImport<TruePokerInterface>;

} // namespace

TEST_F(EnetImport, HandRecordFilesAreStoredOnce)
{
    vltest::TempDir dir;
    // Two euro hands and a line with an unknown record.
    vltest::writeFile(dir.file("Alpha.phh"),
                      utf16(cashHand("1001", "ABC-", "DEF-", "GHI-") + "\r\n" +
                            cashHand("1002", "ABC-", "DEF-", "GHI-") + "\r\n" +
                            line({start("40299.6", "1003", 0, "1", "2", "Alpha", 1098, 6), "5~0"}) + "\r\n"));
    vltest::writeFile(dir.file("Alpha.dhh"), header("Alpha No Limit", true));
    // Big-endian, a cut line and a last line without its line break.
    const std::string whole = cashHand("1004", "ABC-", "DEF-", "GHI-");
    // The first line stops after 200 characters, before its hand has ended; the second has no line
    // break but still counts, because the manual import reads the file as finished.
    vltest::writeFile(dir.file("Beta.phh"),
                      utf16(whole.substr(0, 200) + "\r\n" + cashHand("1005", "ABC-", "DEF-", "GHI-"), false));
    vltest::writeFile(dir.file("empty.phh"), "");

    const std::vector<wxString> messages = importWithMessages(dir.path());
    // 1001, 1002 and 1005 stored; the unknown record and the cut line refused.
    EXPECT_EQ(storedHands(), 3);
    EXPECT_EQ(countOf(messages, "Unreadable hand record: Got: cmd=5 in game #1003"), 1);
    // The count over all games closes the list: one refusal for 1003 and one for 1004, and none
    // for the empty file or the good hands.
    EXPECT_EQ(countOf(messages, "Unreadable hand record: "), 2);
    EXPECT_EQ(countOf(messages, " in game #1004"), 1);
    // The three results add up to -0.03, which is the rake.
    EXPECT_EQ(wonBy("1001"), "ABC-joe=0.32 DEF-ann=-0.05 GHI-bob=-0.30");
    EXPECT_EQ(scalar("SELECT to_char(date_played, 'YYYY-MM-DD HH24:MI:SS') FROM holdem_hand_summary WHERE hand_no = "
                     "1001"),
              "2010-05-01 12:00:00");

    importWithMessages(dir.path());
    EXPECT_EQ(storedHands(), 3);
}

TEST_F(EnetImport, AutoImportFollowsAFileWrittenLineByLine)
{
    vltest::TempDir dir, processed;
    Array<wxString> folders;
    folders.append(wxString::FromUTF8(dir.path()));
    EnetOptions::handHistoryDirectories(folders);
    ImportOptions::moveProcessedFiles(true);
    ImportOptions::moveProcessedFilesDirectory(wxString::FromUTF8(processed.path()));
    ImportOptions::moveProcessedFilesBySite(false);
    ImportOptions::moveProcessedFilesByDate(false);
    vltest::writeFile(dir.file("Alpha.dhh"), header("Alpha No Limit", true));
    const std::string first = utf16(cashHand("3001", "ABC-", "DEF-", "GHI-") + "\r\n");
    // utf16 puts a byte-order mark at the start; those two bytes are cut from the second part so
    // that the joined file has just one.
    const std::string bytes =
        first + utf16(cashHand("3002", "ABC-", "DEF-", "GHI-") + "\r\n" + cashHand("3003", "ABC-", "DEF-", "GHI-") +
                      "\r\n").substr(2);
    // Pieces cut inside the second line and inside the third (on whole
    // UTF-16 units).
    const size_t second = first.size() + 200, third = bytes.size() - 300;
    // The pieces end at these offsets, counted in bytes: 200 bytes are 100 characters into the
    // second line. The offsets have to stay even, or a piece would end inside a character. Two of
    // them fall inside the second line, which has to wait until its line break is written.
    const vltest::AutoImportCounts counts = vltest::followSessionInPieces(
        "Enet Network", dir.file("Alpha.phh"), bytes, {first.size() + 100, second, third, bytes.size()}, 3,
        [this] { return storedHands(); });
    EXPECT_EQ(storedHands(), 3);
    EXPECT_EQ(counts.imported, 3);
    // No errors: an unfinished line is held back here, while the manual import above refuses a cut
    // one.
    EXPECT_EQ(counts.errors, 0);
    // The finished file went to the processed folder with its header (the
    // sources stay while the client may still write them).
    EXPECT_TRUE(wxFileExists(wxString::FromUTF8(processed.file("Alpha.phh"))));
    EXPECT_TRUE(wxFileExists(wxString::FromUTF8(processed.file("Alpha.dhh"))));
}

TEST_F(EnetImport, OtherTextLayoutsOfTheNetworkAreNotRead)
{
    VLTEST_REQUIRE_FIXTURES();
    const std::vector<wxString> messages =
        importWithMessages(vltest::fixturesDir() + "/handhistories/cash/Enet");
    // The count follows the files in that fixture folder, so a change there can change this
    // number.
    EXPECT_EQ(countOf(messages, "Unrecognized file format."), 5);
    EXPECT_EQ(storedHands(), 0);
}

TEST_F(YatahayImport, TextAndHandRecordFilesAreStoredOnce)
{
    vltest::TempDir dir;
    vltest::writeFile(dir.file("Aces 6 max 3.txt"), std::string(yatahaysamples::kCash) + "\n" +
                                                        yatahaysamples::kTournament);
    // The prefix x makes names like xjoe, without the ABC- form that marks the Enet network, so
    // the file counts as this site's.
    vltest::writeFile(dir.file("Gamma.phh"), utf16(cashHand("2001", "x", "x", "x") + "\r\n"));
    vltest::writeFile(dir.file("Gamma.dhh"), header("Gamma Pot Limit", false));
    // A tournament table's file: the number comes from its name.
    vltest::writeFile(dir.file("Duel T4711-2.phh"), utf16(cashHand("2003", "y", "y", "y", "Duel 7") + "\r\n"));
    // An Enet file is not the Yatahay site's.
    vltest::writeFile(dir.file("Enet.phh"), utf16(cashHand("2002", "ABC-", "DEF-", "GHI-") + "\r\n"));

    const std::vector<wxString> messages = importWithMessages(dir.path());
    // Four hands: cash and tournament from the text file, then 2001 and 2003. Hand 2002 is the one
    // turned away, which accounts for the single format message.
    EXPECT_EQ(storedHands(), 4);
    EXPECT_EQ(countOf(messages, "Unrecognized file format."), 1);
    EXPECT_EQ(wonBy("2001"), "xann=-0.05 xbob=-0.30 xjoe=0.32");
    // Sorted as text, so 4711 comes before 777. The 777 is from the text sample, 4711 from the
    // file name Duel T4711-2.
    EXPECT_EQ(scalar("SELECT string_agg(t.tourney_no::text, ' ' ORDER BY t.tourney_no::text) FROM "
                     "tourney_holdem_hand_summary h JOIN tourney_holdem_summary t ON t.id_tourney = h.id_tourney"),
              "4711 777");

    importWithMessages(dir.path());
    EXPECT_EQ(storedHands(), 4);
}
