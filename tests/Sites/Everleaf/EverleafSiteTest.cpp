// The Everleaf descriptor, settings, copying feeder and auto-importer: table
// windows on made-up window lists, the skin data file, folders, seats and
// centre points, a client file followed through its private copy while it
// grows, and the files the auto-importer follows.
#include "TestSupport.h"

#include "../FullTilt/ParserEvents.h"
#include "FreshSettings.h"
#include "ImportFakes.h"
#include "TableWindows.h"
#include "Foundation/Options.h"
#include "HandModel/HandHistoryDatabase.h"
#include "Import/ImportOptions.h"
#include "Sites/Everleaf/EverleafAutoImporter.h"
#include "Sites/Everleaf/EverleafHandHistory.h"
#include "Sites/Everleaf/EverleafHandHistoryFeeder.h"
#include "Sites/Everleaf/EverleafInterface.h"
#include "Sites/Everleaf/EverleafOptions.h"

#include <wx/dir.h>
#include <wx/filename.h>

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>
#include <utime.h>

namespace {

// Gives each test its own settings, an empty message list and the program's shipped data
// directory, so a folder list or centre point stored by one test does not reach the next.
class EverleafSettings : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        // The returned messages are dropped on purpose: a later test looks for its own start and
        // stop messages and must not find those of an earlier one.
        vltest::takeAutoImportMessages();
        // wxFileName takes the last part of the path as a file name, so GetPath gives the parent:
        // a data directory /a/data sets /a. The skin headings of the shipped Everleaf.cfg are
        // looked up from there.
        Options::setDirectory(wxFileName(wxString::FromUTF8(vltest::dataDir())).GetPath());
    }
};

// Fills in what the table search and the size rule are tested on and leaves the rest of the hand
// at its defaults. The limit text goes into both limit fields, and a player carries nothing but a
// seat number.
HandHistoryDatabase::hand_info handAt(const char* type, const char* table, const char* tourney, const char* limit,
                                      int maxSeats, std::initializer_list<int> seats)
{
    HandHistoryDatabase::hand_info hand;
    hand.table_type = type;
    hand.table_name = table;
    hand.tourney_no = tourney;
    hand.limit = limit;
    hand.limit_reported = limit;
    hand.max_seats = maxSeats;
    for (int seat : seats) {
        HandHistoryDatabase::player_info p;
        p.seat = seat;
        hand.players.append(p);
    }
    return hand;
}

} // namespace

TEST_F(EverleafSettings, TableWindowsAndTheTableDescription)
{
    const struct
    {
        const char* type;
        const char* tourney;
        // The order of the titles matters, as the search goes through them in turn. With "Tokyo
        // II" first and "Tokyo" second the exact name still wins over the one inexact candidate
        // before it; a lone "Tokyo II" is accepted for want of a better one; "Tokyo 1/2" lacks the
        // dash after the name and is no candidate.
        std::initializer_list<const char*> titles;
        const char* matched; // "" for none
    } cases[] = {
        {"Cash", "", {"Tokyo II - 1/2", "Tokyo - 1/2"}, "Tokyo - 1/2"},
        {"Cash", "", {"Tokyo - 1/2", "Tokyo II - 1/2"}, "Tokyo - 1/2"},
        {"Cash", "", {"Tokyo II - 1/2", "Tokyo III - 1/2"}, ""},
        // Two inexact candidates end the search even before an exact one.
        {"Cash", "", {"Tokyo II - 1/2", "Tokyo III - 1/2", "Tokyo - 1/2"}, ""},
        {"Cash", "", {"Tokyo II - 1/2"}, "Tokyo II - 1/2"},
        {"Cash", "", {"Tokyo 1/2"}, ""},
        {"Tournament", "123", {"Tokyo - 1/2", "Tournament ID: 123 - Table 4"}, "Tournament ID: 123 - Table 4"},
    };
    for (const auto& c : cases) {
        EverleafInterface site;
        // The hand's table is called Tokyo in the tournament case too, yet the window "Tokyo -
        // 1/2" is passed over there: a tournament window is found by the number 123 in its title.
        const vltest::LocatedTable located = vltest::locateTable(
            site, handAt(c.type, "Tokyo", c.tourney, "$2 NL", 9, {}), vltest::windowsTitled(c.titles));
        if (!*c.matched) {
            // Counts are not negative, so a sum of 0 means that both are 0: neither a new table
            // nor one already known came out of the search.
            EXPECT_EQ(located.matchedCount + located.foundCount, 0) << *c.titles.begin();
            continue;
        }
        ASSERT_EQ(located.foundCount, 1) << c.matched;
        EXPECT_EQ(located.window.name, c.matched);
        EXPECT_EQ(located.table.m_titleBar, c.matched);
        EXPECT_EQ(located.table.m_uniqueDesc, wxString("Everleaf - 9 max - Default - ") + c.type);
        EXPECT_EQ(located.table.m_tableRect.width, 788);
        EXPECT_EQ(located.table.m_tableRect.height, 544);
    }

    // The hand's own maximum comes first: 4 stands against a limit text saying 6. At 0 the "(n
    // max)" in the limit decides, unless a player sits beyond it: seat 7 does not fit a table of
    // 6, so the size becomes 10. Without either source the size is 10 as well.
    const struct
    {
        int maxSeats;
        const char* limit;
        std::initializer_list<int> seats;
        int size;
    } sizes[] = {
        {4, "$2 NL (6 max)", {1, 2}, 4},
        {0, "$2 NL (6 max)", {1, 2, 3, 4, 5}, 6},
        {0, "$2 NL (6 max)", {1, 7}, 10},
        {0, "$2 NL (2 max)", {1, 2}, 2},
        {0, "$2 NL", {1, 2}, 10},
    };
    for (const auto& s : sizes)
        EXPECT_EQ(EverleafInterface::tableSize(handAt("Cash", "T", "", s.limit, s.maxSeats, s.seats)), s.size)
            << s.limit;
}

TEST_F(EverleafSettings, SkinDataSeatsCentrePointsAndFolders)
{
    Array<wxString> skins, headings;
    // The line "x" has no key and is skipped, the tab before Beta is trimmed, and the semicolon
    // after it does not add an empty third skin.
    EverleafOptions::readSkinData("x\nList=\"Alpha;\tBeta;\"\nHeadings=\"Alpha Poker;Beta Poker\"\n", skins, headings);
    ASSERT_EQ(skins.getSize(), 2);
    EXPECT_EQ(skins.access(1), "Beta");
    ASSERT_EQ(headings.getSize(), 2);
    EXPECT_EQ(headings.access(1), "Beta Poker");
    // The shipped file knows the skins' headings.
    const std::vector<wxString> shipped = EverleafOptions::headings();
    EXPECT_NE(std::find(shipped.begin(), shipped.end(), "Everleaf Gaming Game #"), shipped.end());
    EXPECT_TRUE(wxFileExists(Options::getConfigDirectory() + "/Everleaf.cfg"));

    // Three points cannot serve six seats, so the stored list is ignored and the six built-in
    // points come back. The full list of six stored next is taken as it is.
    Options::setString("Site.Everleaf", "CenterPoints.Default.6", "1,1|2,2|3,3");
    EXPECT_EQ(vltest::pointsText(EverleafOptions::centerPoints(6, "Default")),
              "528,130|730,272|490,444|306,444|62,272|270,129");
    Options::setString("Site.Everleaf", "CenterPoints.Default.6", "1,1|2,2|3,3|4,4|5,5|6,6");
    EXPECT_EQ(vltest::pointsText(EverleafOptions::centerPoints(6, "Default")), "1,1|2,2|3,3|4,4|5,5|6,6");
    // There are no built-in points for nine seats, so nothing stored means an empty list. For the
    // same reason the short list below is not replaced. Its unreadable "x" becomes 0,0 instead of
    // being left out, which keeps 3,3 in third place.
    EXPECT_EQ(EverleafOptions::centerPoints(9, "Default").getSize(), 0);
    Options::setString("Site.Everleaf", "CenterPoints.Default.9", "1,1|x|3,3");
    EXPECT_EQ(vltest::pointsText(EverleafOptions::centerPoints(9, "Default")), "1,1|0,0|3,3");

    // With two arguments the call stores the seat for a table size, with one it reads it back; 0
    // stands for no preferred seat.
    EverleafOptions::preferredSeat(6, 4);
    EXPECT_EQ(EverleafOptions::preferredSeat(6), 4);
    EverleafOptions::preferredSeat(6, 0);
    EXPECT_EQ(EverleafOptions::preferredSeat(6), 0);

    EXPECT_EQ(EverleafOptions::handHistoryDirectories().getSize(), 0);
    // The semicolon ends the entry "A" and does not begin a second, empty folder.
    Options::setString("Site.Everleaf", "HandHistoryDirectories", "A;");
    ASSERT_EQ(EverleafOptions::handHistoryDirectories().getSize(), 1);
    Array<wxString> none;
    EverleafOptions::handHistoryDirectories(none);
    // An empty list is written as "-", which must read back as no folders and not as a folder of
    // that name.
    EXPECT_EQ(Options::getString("Site.Everleaf", "HandHistoryDirectories", ""), "-");
    EXPECT_EQ(EverleafOptions::handHistoryDirectories().getSize(), 0);

    EverleafInterface site;
    EXPECT_EQ(site.getSiteID(), 2300);
    EXPECT_EQ(site.getSiteAbbr(), "EL");
    EXPECT_FALSE(site.supportsAutoImport());
    EXPECT_FALSE(site.autoStartSuggestion());
    EXPECT_TRUE(site.allowAutoTreatAs(false));
    EXPECT_EQ(site.getSiteExportEncoding(), 2) << "its reader takes Windows-1252 only";
    EXPECT_DOUBLE_EQ(site.getPayoutSnG(2, 10), 3);
}

TEST_F(EverleafSettings, TheCopyFollowsAGrowingClientFileAndIsRemovedAtTheEnd)
{
    VLTEST_REQUIRE_FIXTURES();
    const std::string bytes =
        vltest::readFile(vltest::fixturesDir() + "/handhistories/tour/Everleaf/TID_876731-3.txt");
    // The cut falls on the first heading past the middle, so the first part ends between two hands
    // and the second part begins with a whole one.
    const size_t cut = bytes.find("Everleaf Gaming Game #", bytes.size() / 2);
    ASSERT_NE(cut, std::string::npos);
    vltest::TempDir client, processed;
    const std::string path = client.file("TID_876731-3.txt");
    vltest::writeFile(path, bytes.substr(0, cut));
    // With the sorting by site and by date off, the file lands directly in the processed folder
    // under its own name, where the last check looks for it.
    ImportOptions::moveProcessedFiles(true);
    ImportOptions::moveProcessedFilesDirectory(wxString::FromUTF8(processed.path()));
    ImportOptions::moveProcessedFilesBySite(false);
    ImportOptions::moveProcessedFilesByDate(false);

    // Both outlive the block below, because the copy's path is still needed once the feeder that
    // knew it is gone.
    int hands = 0;
    wxString copy;
    {
        EverleafHandHistory parser;
        HandHistoryDatabase db;
        db.listenTo(parser, false);
        ParserEvents events(parser);
        // Held by pointer so that the test can destroy the feeder at a chosen moment, after the
        // client file has been made to look old.
        auto feeder = std::make_unique<EverleafHandHistoryFeeder>(true);
        wxString err;
        ASSERT_TRUE(feeder->loadFile(wxString::FromUTF8(path), false, err)) << err;
        copy = feeder->getFileName();
        // The parser reads only the copy; its name still names the tournament.
        EXPECT_TRUE(copy.StartsWith(EverleafHandHistoryFeeder::copiesFolder())) << copy;
        EXPECT_TRUE(copy.EndsWith("/TID_876731-3.txt")) << copy;
        EXPECT_EQ(feeder->clientFileName(), wxString::FromUTF8(path));
        struct stat st;
        ASSERT_EQ(::stat(EverleafHandHistoryFeeder::copiesFolder().fn_str(), &st), 0);
        // The mask leaves out the file type bits; what remains must give access to the owner
        // alone.
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        bool flag = true;
        // The parser takes the tournament number from the file name, here that of the copy. This
        // is why the copy must keep the client's name, and why the call comes before the first
        // line is fed.
        parser.supportsHistory(copy, "Everleaf Gaming", flag);

        // Feeds until the feeder has nothing to read for now or is complete, asking after each
        // step whether a hand was finished. The guard turns a feeder that never runs dry into a
        // wrong count instead of an endless loop.
        const auto drain = [&] {
            for (int guard = 0; guard < 100000 && feeder->canProcessNow() && !feeder->isComplete(); ++guard) {
                feeder->process(parser);
                if (db.isHandComplete()) {
                    ++hands;
                    EXPECT_EQ(db.accessHandInfo().tourney_no, "876731");
                }
            }
        };
        drain();
        const int first = hands;
        EXPECT_GT(first, 0);
        // The client writes the rest: the copy catches up before the next line.
        if (FILE* f = std::fopen(path.c_str(), "ab")) {
            std::fwrite(bytes.data() + cut, 1, bytes.size() - cut, f);
            // The empty lines end the last hand, which would otherwise stay open and be missing
            // from the count.
            std::fwrite("\n\n", 1, 2, f);
            std::fclose(f);
        }
        drain();
        // The count runs on from the first part, so ten also shows that no hand was lost or read
        // twice where the two parts meet.
        EXPECT_EQ(hands, 10);
        EXPECT_EQ(events.take({"Error(", "Warning("}), std::vector<std::string>{});
        // Old enough for the client to be done with it.
        struct utimbuf old = {0, 0};
        ::utime(path.c_str(), &old);
        // The cleaning up happens in the destructor: it removes the copy and moves the client's
        // file. The file time must be set before this.
        feeder.reset();
    }
    EXPECT_FALSE(wxFileExists(copy));
    EXPECT_FALSE(wxDirExists(wxFileName(copy).GetPath()));
    // The client's file, read whole through its copy, went to the processed folder.
    EXPECT_FALSE(wxFileExists(wxString::FromUTF8(path)));
    EXPECT_TRUE(wxFileExists(wxString::FromUTF8(processed.file("TID_876731-3.txt"))));
}

TEST_F(EverleafSettings, ACopyIsRemovedEvenWhenTheFileWasNotReadToItsEnd)
{
    vltest::TempDir client;
    vltest::writeFile(client.file("a.txt"), "Everleaf Gaming Game #1\nline\nline\n");
    wxString copy;
    {
        // No line is processed before the feeder goes out of scope, so the copy's removal cannot
        // depend on reading. The client's own file stays where it is.
        EverleafHandHistoryFeeder feeder(true);
        wxString err;
        ASSERT_TRUE(feeder.loadFile(wxString::FromUTF8(client.file("a.txt")), false, err));
        copy = feeder.getFileName();
        EXPECT_TRUE(wxFileExists(copy));
    }
    EXPECT_FALSE(wxFileExists(copy));
    EXPECT_TRUE(wxFileExists(wxString::FromUTF8(client.file("a.txt"))));
    // A client file that is not there is refused.
    EverleafHandHistoryFeeder missing(true);
    wxString err;
    EXPECT_FALSE(missing.loadFile(wxString::FromUTF8(client.file("gone.txt")), false, err));
    EXPECT_EQ(err, "Unable to open file: " + wxString::FromUTF8(client.file("gone.txt")));
}

TEST_F(EverleafSettings, AutoImporterFollowsTextFilesOfItsFolders)
{
    vltest::TempDir one, two;
    vltest::writeFile(one.file("a.txt"), "x\n");
    vltest::writeFile(one.file("b.log"), "x\n");
    vltest::writeFile(two.file("c.txt"), "x\n");
    Array<wxString> folders;
    folders.append(wxString::FromUTF8(one.path()));
    // The missing folder stands between two good ones, so c.txt is found only if loading goes on
    // after the failure.
    folders.append(wxString::FromUTF8(two.file("missing")));
    folders.append(wxString::FromUTF8(two.path()));
    EverleafOptions::handHistoryDirectories(folders);

    EverleafAutoImporter importer;
    wxString err;
    // One folder cannot be watched: the others are, and the text says which.
    ASSERT_TRUE(importer.load(err));
    EXPECT_EQ(err, "Unable to monitor Everleaf directory: " + wxString::FromUTF8(two.file("missing")));
    Array<SmartPointer<HandHistoryFeeder>> feeders;
    importer.getNewFeeders(feeders);
    std::vector<wxString> names;
    for (int i = 0; i < feeders.getSize(); ++i)
        names.push_back(wxFileName(feeders.access(i)->getFileName()).GetFullName());
    // The test does not depend on the order in which the files are found, so the names are sorted
    // before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<wxString>{"a.txt", "c.txt"}));
    // The importer is stopped before the messages are taken, as the stopping message is among
    // those expected.
    importer.stop();
    const std::vector<wxString> messages = vltest::takeAutoImportMessages();
    for (const wxString& m : {wxString("Everleaf: Starting auto-import."), wxString("Everleaf: Found 2 files to monitor."),
                              wxString("Everleaf: Stopping auto-import.")})
        EXPECT_NE(std::find(messages.begin(), messages.end(), m), messages.end()) << m;

    // No folder that can be watched: the start fails.
    Array<wxString> onlyMissing;
    onlyMissing.append(wxString::FromUTF8(two.file("missing")));
    EverleafOptions::handHistoryDirectories(onlyMissing);
    EverleafAutoImporter nothing;
    EXPECT_FALSE(nothing.load(err));
    EverleafOptions::handHistoryDirectories(Array<wxString>());
    EverleafAutoImporter unconfigured;
    // With no folders configured the count is 0 and the text asks for configuration, unlike the
    // text for a folder that cannot be watched.
    EXPECT_EQ(unconfigured.getFileCount(err), 0);
    EXPECT_EQ(err, "Everleaf auto-importer needs to be configured.");
}
