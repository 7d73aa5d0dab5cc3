// The partypoker feeder (encodings, stray zero bytes, a live file whose hand
// ends when the next one starts), the settings, the auto-importer's folders
// and masks, and the descriptor (windows, table sizes, payouts, rooms).
#include "TestSupport.h"

#include "../FullTilt/ParserEvents.h"
#include "FreshSettings.h"
#include "Foundation/Options.h"
#include "Sites/Party/PartyAutoImporter.h"
#include "Sites/Party/PartyHandHistory.h"
#include "Sites/Party/PartyHandHistoryFeederText.h"
#include "Sites/Party/PartyInterface.h"
#include "Sites/Party/PartyOptions.h"

#include <wx/filename.h>

#include <algorithm>

namespace {

// The euro sign stands as its three UTF-8 bytes, and the literal is closed after them: in "\xAC10"
// the digits would be read as part of the hex escape. Bob's 0.15 is the two blinds, 0.05 + 0.10,
// as Ann folds.
const char* const kHand = "***** Hand History for Game 9864152000 *****\n"
                          "\xE2\x82\xAC" "10 EUR NL Texas Hold'em - Sunday, November 21, 19:00:00 CET 2010\n"
                          "Table Paris (Real Money)\n"
                          "Seat 1 is the button\n"
                          "Seat 1: Ann ( \xE2\x82\xAC" "5 EUR )\n"
                          "Seat 2: Bob ( \xE2\x82\xAC" "5 EUR )\n"
                          "Ann posts small blind [\xE2\x82\xAC" "0.05 EUR].\n"
                          "Bob posts big blind [\xE2\x82\xAC" "0.10 EUR].\n"
                          "** Dealing down cards **\n"
                          "Ann folds\n"
                          "Bob does not show cards.\n"
                          "Bob wins \xE2\x82\xAC" "0.15 EUR\n";

// Writes two bytes for a character, so the text must stay below U+10000. The euro sign, U+20AC,
// becomes AC 20 in little-endian order and 20 AC in big-endian order.
std::string utf16(const std::string& utf8, bool little, bool mark)
{
    const std::wstring text = wxString::FromUTF8(utf8).ToStdWstring();
    std::string out;
    if (mark)
        out += little ? "\xFF\xFE" : "\xFE\xFF";
    for (wchar_t c : text) {
        const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>((c >> 8) & 0xFF);
        // The braces choose the initializer-list constructor, which makes a two-byte string even
        // when one of the bytes is zero. A C string would end at the zero byte of an ASCII
        // character.
        out += little ? std::string{lo, hi} : std::string{hi, lo};
    }
    return out;
}

// The events of a file read whole through the partypoker feeder.
std::vector<std::string> readThrough(const std::string& path, std::initializer_list<const char*> prefixes)
{
    PartyHandHistoryFeederText feeder;
    PartyHandHistory parser;
    // The recorder has to listen before the first process call, or the events of the first lines
    // would be missed.
    ParserEvents events(parser);
    wxString err;
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile in
    // a function that returns a vector.
    EXPECT_TRUE(feeder.loadFile(wxString::FromUTF8(path), true, err)) << err;
    // The guard ends the loop when the feeder never reports itself complete, so the test fails on
    // its events instead of hanging.
    for (int guard = 0; guard < 100000 && feeder.canProcessNow() && !feeder.isComplete(); ++guard)
        feeder.process(parser);
    return events.take(prefixes);
}

// Points the two folders that client detection searches at empty temporary ones. A client
// installed on the machine running the tests is therefore not found, and a test sees just the
// folders it creates.
class PartySite : public FreshSettings
{
protected:
    void SetUp() override
    {
        // The base class goes first, because the two options below are written into the settings
        // it sets up.
        FreshSettings::SetUp();
        Options::setString("Directories", "ClientHome", wxString::FromUTF8(m_home.path()));
        Options::setString("Directories", "ClientApplications", wxString::FromUTF8(m_apps.path()));
    }
    // With wxPATH_MKDIR_FULL missing parents are created too, so a test can name a deep path in
    // one call. The result is not checked; a failure shows up in the expectations that follow.
    static void makeFolder(const std::string& path) { wxFileName::Mkdir(wxString::FromUTF8(path), 0755, wxPATH_MKDIR_FULL); }

    // Members of the fixture, so both folders exist before SetUp reads their paths and last until
    // the test is over. GoogleTest builds a new fixture object for each test, which gives each one
    // its own pair.
    vltest::TempDir m_home;
    vltest::TempDir m_apps;
};

} // namespace

// One hand is written in several byte forms and must give the same events in all of them, so a new
// encoding needs one more row and no new expectation.
TEST(PartyFeeder, ReadsEveryEncodingTheClientsWrote)
{
    const wxString euro = wxString::FromUTF8("\xE2\x82\xAC");
    const std::string hand = kHand;
    std::string eightBit = hand;
    // Turns the three-byte euro sign into 0x80, its windows-1252 code. The loop ends because the
    // replacement no longer contains the searched bytes.
    for (size_t at; (at = eightBit.find("\xE2\x82\xAC")) != std::string::npos;)
        eightBit.replace(at, 3, "\x80");
    // The strings with zero bytes are built with an explicit length, since a plain literal would
    // stop at the zero. In the stray-zero row the second one falls at offset 40, after the first
    // of the five stars that close the header line.
    struct
    {
        const char* name;
        std::string bytes;
    } files[] = {
        {"utf8", hand},
        {"utf8 with mark", "\xEF\xBB\xBF" + hand},
        {"windows-1252", eightBit},
        {"stray zero bytes", std::string("\0", 1) + "Game #9864152000 starts.\n\n" + hand.substr(0, 40) +
                                 std::string("\0", 1) + hand.substr(40)},
        {"utf16 little-endian with mark", utf16(hand, true, true)},
        {"utf16 little-endian without mark", utf16(hand, true, false)},
        {"utf16 big-endian with mark", utf16(hand, false, true)},
        {"utf16 big-endian without mark", utf16(hand, false, false)},
    };
    // The limit field reads 0.10, the big blind, although the game line of the hand says 10.
    // Amounts lose their trailing zeros: the big blind of 0.10 is reported as 0.1.
    const std::vector<std::string> expected = {
        "HandInfo(Holdem|Cash|Paris|" + (euro + "0.10 NL").utf8_string() + "||0)", "Small(Ann|0.05)", "Big(Bob|0.1)",
        "Winner(Bob|0.15)", "HandEnd(0|0)"};
    vltest::TempDir dir;
    for (const auto& f : files) {
        const std::string path = dir.file(std::string(f.name) + ".txt");
        vltest::writeFile(path, f.bytes);
        // "Error" is among the prefixes so that a parser error adds an entry and breaks the
        // equality, even when the wanted events are all there.
        EXPECT_EQ(readThrough(path, {"HandInfo", "Small", "Big", "Winner", "HandEnd", "Error"}), expected) << f.name;
    }
    // Nothing in an empty file.
    vltest::writeFile(dir.file("empty.txt"), "");
    // Loading must succeed for an empty file as well, since readThrough expects loadFile to return
    // true; there are just no events afterwards.
    EXPECT_TRUE(readThrough(dir.file("empty.txt"), {""}).empty());
}

// A hand of a file the client is still writing ends when the client starts
// the next one (its "starts." line and the empty line after it), never at
// a winner line that more winners (side pots) may follow.
TEST(PartyFeeder, ALiveHandEndsWhenTheNextOneStartsNotAtItsWinnerLine)
{
    vltest::TempDir dir;
    const std::string path = dir.file("live.txt");
    vltest::writeFile(path, kHand);
    // Opens the file in binary append mode, so the bytes go to the end unchanged, and closes it
    // again at once, so that they are out of the stdio buffer before the feeder's next step.
    const auto append = [&](const char* text) {
        if (FILE* f = std::fopen(path.c_str(), "ab")) {
            std::fputs(text, f);
            std::fclose(f);
        }
    };

    PartyHandHistoryFeederText feeder;
    PartyHandHistory parser;
    ParserEvents events(parser);
    wxString err;
    // The second argument is false here, unlike in readThrough: the file counts as still being
    // written, so reaching its end does not end the hand.
    ASSERT_TRUE(feeder.loadFile(wxString::FromUTF8(path), false, err)) << err;
    // As the auto-import's rounds do: at least one step each.
    const auto drain = [&] {
        for (int round = 0; round < 3; ++round) {
            // Called without asking canProcessNow, which may say no while nothing is pending; this
            // step gives the feeder its chance to notice appended text.
            feeder.process(parser);
            for (int guard = 0; guard < 10000 && feeder.canProcessNow(); ++guard)
                feeder.process(parser);
        }
    };
    drain();
    // The winner is reported straight away but HandEnd is not. take also removes what it returns,
    // so the later checks see just the events since the previous one.
    EXPECT_EQ(events.take({"Winner", "HandEnd", "Error"}), (std::vector<std::string>{"Winner(Bob|0.15)"}));

    // The client goes on after a pause: the side pot's winner is the hand's.
    append("Ann wins \xE2\x82\xAC" "0.05 EUR from the side pot #1\n");
    drain();
    EXPECT_EQ(events.take({"Winner", "HandEnd", "Error"}), (std::vector<std::string>{"Winner(Ann|0.05)"}));

    // The header of the next hand is not needed: this line and the empty one after it are enough
    // to close the hand.
    append("Game #9864152001 starts.\n\n");
    drain();
    EXPECT_EQ(events.take({"Winner", "HandEnd", "Error"}), (std::vector<std::string>{"HandEnd(0|0)"}));
    EXPECT_TRUE(feeder.atLastHand());
}

// The results tell how the text is to be read: 1 for UTF-16 little-endian, 2 for big-endian, 3 for
// one-byte units and 0 for undecided. The lengths are passed explicitly because the samples
// contain zero bytes.
TEST(PartyFeeder, TextKindOfTheFirstBytes)
{
    EXPECT_EQ(PartyHandHistoryFeederText::textKind(std::string("\xFF\xFE", 2)), 1);
    EXPECT_EQ(PartyHandHistoryFeederText::textKind(std::string("G\0a\0m\0e\0 \0#\0", 12)), 1);
    EXPECT_EQ(PartyHandHistoryFeederText::textKind(std::string("\0G\0a\0m\0e\0 \0#", 12)), 2);
    // A zero byte at the start also begins big-endian text, but here the following bytes are not
    // alternately zero, so it counts as a stray byte and the answer is 3, not 2.
    EXPECT_EQ(PartyHandHistoryFeederText::textKind(std::string("\0Game #9582251255 starts.", 25)), 3);
    EXPECT_EQ(PartyHandHistoryFeederText::textKind("Game #1"), 3);
    // Two bytes are too few to tell the start of UTF-16 text from a stray zero, so the kind stays
    // open until more has been written.
    EXPECT_EQ(PartyHandHistoryFeederText::textKind(std::string("G\0", 2)), 0);
}

TEST_F(PartySite, FoldersAreDetectedUntilAListIsStored)
{
    // Neither a stored list nor a client folder exists yet, so detection comes back empty and
    // saving counts as off.
    EXPECT_EQ(PartyOptions::handHistoryDirectories().getSize(), 0);
    EXPECT_FALSE(PartyOptions::isSavingHands());

    makeFolder(m_apps.path() + "/PartyGaming/PartyPoker/HandHistory");
    Array<wxString> found = PartyOptions::handHistoryDirectories();
    ASSERT_EQ(found.getSize(), 1);
    EXPECT_EQ(found.access(0), wxString::FromUTF8(m_apps.path() + "/PartyGaming/PartyPoker/HandHistory"));

    // The skins' own folders come first, PartyPoker before bwin Poker, and
    // then the program folder is not looked at.
    makeFolder(m_home.path() + "/bwinPoker/HandHistory");
    makeFolder(m_home.path() + "/PartyPoker/HandHistory");
    found = PartyOptions::handHistoryDirectories();
    // Two and not three: the PartyGaming folder made above still exists but is left out as soon as
    // a skin's own folder is found.
    ASSERT_EQ(found.getSize(), 2);
    EXPECT_EQ(found.access(0), wxString::FromUTF8(m_home.path() + "/PartyPoker/HandHistory"));
    EXPECT_EQ(found.access(1), wxString::FromUTF8(m_home.path() + "/bwinPoker/HandHistory"));

    // An empty list is stored as "-" and detects nothing.
    PartyOptions::handHistoryDirectories(Array<wxString>());
    // The dash keeps "the user wants no folders" apart from "nothing stored yet"; without it the
    // two existing folders would be detected again.
    EXPECT_EQ(Options::getString("Site.Party", "HandHistoryDirectories", ""), "-");
    EXPECT_FALSE(PartyOptions::isSavingHands());
    // Empty pieces between and after semicolons are dropped, while a space inside a path is kept:
    // this text gives "/a" and "/b c".
    Options::setString("Site.Party", "HandHistoryDirectories", "/a;;/b c;");
    found = PartyOptions::handHistoryDirectories();
    ASSERT_EQ(found.getSize(), 2);
    EXPECT_EQ(found.access(1), "/b c");
    // Removes the stored list, so detection works again and finds the two folders in the home
    // directory.
    PartyOptions::handHistoryDirectoriesReset();
    EXPECT_EQ(PartyOptions::handHistoryDirectories().getSize(), 2);
}

TEST_F(PartySite, SeatsPointsAndInstalledClients)
{
    PartyOptions::preferredSeat(9, 4);
    EXPECT_EQ(PartyOptions::preferredSeat(9), 4);
    // Seat 0 means no preference and deletes the key, which the default "x" coming back in the
    // next line proves.
    PartyOptions::preferredSeat(9, 0);
    EXPECT_EQ(Options::getString("Site.Party", "Preferred.9", "x"), "x");
    EXPECT_EQ(PartyOptions::preferredSeat(9), 0);

    // Five points are stored for six seats. They are not used: six points come back, and the first
    // is (506, 76) instead of (1, 1).
    Options::setString("Site.Party", "CenterPoints.6", "1,1|2,2|3,3|4,4|5,5");
    Array<wxPoint> points = PartyOptions::centerPoints(6);
    ASSERT_EQ(points.getSize(), 6);
    EXPECT_EQ(points.access(0), wxPoint(506, 76));
    // Here the five stored entries are returned as they are. The one without a comma becomes (0,
    // 0) and keeps its place, so the points after it do not move up.
    Options::setString("Site.Party", "CenterPoints.8", "1,1|2,2|33|4,4|5,5");
    points = PartyOptions::centerPoints(8);
    ASSERT_EQ(points.getSize(), 5);
    EXPECT_EQ(points.access(1), wxPoint(2, 2));
    EXPECT_EQ(points.access(2), wxPoint(0, 0));

    EXPECT_FALSE(PartyOptions::isInstalled());
    // An empty folder of this name is enough to count as an installed client. Names and paths are
    // filled in parallel, one index for one client.
    makeFolder(m_apps.path() + "/bwinPoker.app");
    Array<wxString> names, paths;
    PartyOptions::getExecutables(names, paths);
    ASSERT_EQ(names.getSize(), 1);
    EXPECT_EQ(names.access(0), "bwin Poker");
    EXPECT_EQ(paths.access(0), wxString::FromUTF8(m_apps.path() + "/bwinPoker.app"));
    EXPECT_TRUE(PartyOptions::isInstalled());
}

TEST_F(PartySite, AutoImporterTakesEveryFileButTheClientsOwn)
{
    PartyAutoImporter none;
    // Stores an explicitly empty list, so load has no folder to watch and must fail with a
    // message.
    PartyOptions::handHistoryDirectories(Array<wxString>());
    wxString err;
    EXPECT_FALSE(none.load(err));
    EXPECT_EQ(err, "Party auto-importer needs to be configured.");

    vltest::TempDir dir;
    makeFolder(dir.path() + "/inner");
    // Notes.txt in any case, lang_en.txt, pp_x.txt and .DS_Store are to be left out. The extension
    // does not decide: table1 has none and is taken, as is history.hhf.
    for (const char* name : {"hands.txt", "Notes.txt", "NOTES.TXT", "lang_en.txt", ".DS_Store", "table1",
                             "pp_x.txt", "history.hhf", "inner/deep.txt"})
        vltest::writeFile(dir.file(name), "x");
    Array<wxString> folders;
    folders.append(wxString::FromUTF8(dir.path()));
    folders.append(wxString::FromUTF8(dir.path() + "/inner"));
    folders.append(wxString::FromUTF8(dir.path() + "/missing"));
    PartyOptions::handHistoryDirectories(folders);

    PartyAutoImporter importer;
    err.clear();
    Array<wxString> files = importer.getFileNames(err);
    // A missing folder is reported through err but does not stop the search; the files of the
    // other two are still returned.
    EXPECT_EQ(err, "Unable to monitor Party directory: " + wxString::FromUTF8(dir.path() + "/missing"));
    std::vector<std::string> names;
    // Cuts off the temporary folder and the slash after it, which leaves a relative name such as
    // "inner/deep.txt".
    for (int i = 0; i < files.getSize(); ++i)
        names.push_back(files.access(i).Mid(dir.path().size() + 1).utf8_string());
    // Sorted so that the comparison does not depend on the order in which the directory is read.
    std::sort(names.begin(), names.end());
    // The inner folder is watched twice: its file comes once.
    EXPECT_EQ(names, (std::vector<std::string>{"hands.txt", "history.hhf", "inner/deep.txt", "table1"}));
}

TEST_F(PartySite, DescriptorFindsTheTableWindow)
{
    PartyInterface site;
    // Builds a hand with just the fields the window search is tested on. An empty tournament
    // number makes it a cash hand.
    const auto hand = [](const char* table, const char* tourney, const char* limit, std::vector<int> seats) {
        HandHistoryDatabase::hand_info h;
        h.table_name = table;
        h.tourney_no = tourney;
        h.limit = limit;
        h.table_type = *tourney ? "Tournament" : "Cash";
        for (int seat : seats) {
            HandHistoryDatabase::player_info p;
            p.seat = seat;
            h.players.append(p);
        }
        return h;
    };
    // The number must end where the title's does ("#35" is not "#3"), and a title that is the bare
    // table name is passed over, as the last row shows. Table size comes from the limit text
    // unless a seat contradicts it: seat 7 at a "(6 max)" table gives 9 max.
    struct
    {
        HandHistoryDatabase::hand_info hand;
        std::vector<const char*> titles;
        const char* matched; // "" for none
        const char* kind;
    } cases[] = {
        {hand("Speed #Rebuy 12", "", "$1 NL", {1, 2}), {"Speed Rebuy 12 - $0.50/$1"}, "Speed Rebuy 12 - $0.50/$1",
         "PartyGaming - 9 max - Cash"},
        {hand("Oslo #3", "", "$1 NL (6 max)", {1, 2, 6}), {"Oslo #35 - x", "Oslo #3", "Oslo 3 (6 max)"},
         "Oslo 3 (6 max)", "PartyGaming - 6 max - Cash"},
        {hand("Oslo #3", "", "$1 NL (6 max)", {1, 7}), {"Oslo #3 - NL"}, "Oslo #3 - NL", "PartyGaming - 9 max - Cash"},
        {hand("Oslo (No DP) Table 4", "", "$2/$4", {1}), {"Oslo (Ingen AB) Bord 4 - Limit"},
         "Oslo (Ingen AB) Bord 4 - Limit", "PartyGaming - 10 max - Cash"},
        {hand("Beginners 2", "", "$1 NL", {1}), {"Beginners 2 - x"}, "Beginners 2 - x", "PartyGaming - 10 max - Cash"},
        {hand("Table (304152365) 1", "304152365", "$0+$0|10/20 (2 max)", {1, 2}),
         {"Lobby", "Sit & Go (304152365) 1 - Heads-up"}, "Sit & Go (304152365) 1 - Heads-up",
         "PartyGaming - 2 max - Tournament"},
        {hand("Turbo 5", "77", "$10+$1|10/20 NL", {1, 2}), {"Turbo 5 - x"}, "Turbo 5 - x",
         "PartyGaming - 10 max - Tournament"},
        {hand("Oslo #3", "", "$1 NL", {1}), {"Lobby", "Oslo #3"}, "", ""},
    };
    for (auto& c : cases) {
        Array<WindowManager::window_detail> windows, matched;
        Array<TableManager::table_detail> tables;
        for (const char* title : c.titles) {
            WindowManager::window_detail w;
            w.name = title;
            windows.append(w);
        }
        site.locateTableWindow(c.hand, windows, matched, tables);
        if (!*c.matched) {
            EXPECT_EQ(matched.getSize(), 0) << c.hand.table_name;
            EXPECT_EQ(tables.getSize(), 0) << c.hand.table_name;
            // Without a match both arrays are empty, and the access(0) calls below would have no
            // element to read.
            continue;
        }
        ASSERT_EQ(matched.getSize(), 1) << c.hand.table_name;
        ASSERT_EQ(tables.getSize(), 1) << c.hand.table_name;
        EXPECT_EQ(matched.access(0).name, c.matched);
        const TableManager::table_detail& t = tables.access(0);
        EXPECT_EQ(t.m_uniqueDesc, c.kind) << c.hand.table_name;
        EXPECT_EQ(t.m_titleBar, c.matched);
        EXPECT_EQ(t.m_tableRect.width, 790);
        EXPECT_EQ(t.m_tableRect.height, 550);
        // Takes the size out of the description: "PartyGaming - 9 max - Cash" gives " 9 max -
        // Cash", then " 9 ", then 9. There must be as many centre points as seats.
        const int size = wxAtoi(wxString(c.kind).AfterFirst('-').BeforeFirst('m').Trim());
        EXPECT_EQ(t.m_centerPoints.getSize(), size) << c.kind;
    }

    EXPECT_DOUBLE_EQ(site.getPayoutSnG(2, 100), 30);
    EXPECT_DOUBLE_EQ(site.getPayoutSnG(4, 100), 0);
    // The four arrays run in parallel: index 2 is the code, name, third value and id of the same
    // entry.
    Array<int> codes, third, ids;
    Array<wxString> names;
    site.getSelectionSites(codes, names, third, ids);
    ASSERT_EQ(codes.getSize(), 3);
    EXPECT_EQ(codes.access(1), 262144);
    EXPECT_EQ(codes.access(2), 131072);
    EXPECT_EQ(names.access(0), "PartyGaming");
    EXPECT_EQ(names.access(1), "PartyGaming.IT");
    EXPECT_EQ(names.access(2), "PartyGaming.FR");
    EXPECT_EQ(ids.access(2), 200);
    EXPECT_EQ(third.access(2), 1);
}
