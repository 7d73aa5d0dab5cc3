// The Betfair feeder (character-and-line-feed files, growing files, the last
// hand of a live file), the settings, the auto-importer's masks and the
// descriptor's table windows.
#include "TestSupport.h"

#include "../FullTilt/ParserEvents.h"
#include "FreshSettings.h"
#include "Foundation/Options.h"
#include "Sites/Betfair/BetfairAutoImporter.h"
#include "Sites/Betfair/BetfairHandHistory.h"
#include "Sites/Betfair/BetfairHandHistoryFeederText.h"
#include "Sites/Betfair/BetfairInterface.h"
#include "Sites/Betfair/BetfairOptions.h"

#include <algorithm>
#include <fstream>

namespace {

// Runs Betfair texts through temp files: a test writes bytes, opens them with loadFile, and
// feedAvailable pumps the feeder into a parser. The parser is either LineRecorder, which keeps the
// raw lines, or BetfairHandHistory, whose results ParserEvents turns into strings to compare.
// Tests of growing files append bytes and pump again with the same feeder and parser, because the
// state kept between the two passes is what they check. The BetfairSite tests touch no hand text:
// they write settings, then read them back through the options, the auto-importer and the
// table-window search.
const std::string kHand = "***** Betfair Poker Hand History for Game 7 *****\n"
                          "NL $0.05/$0.10 Texas Hold'em - Sunday, October 18, 20:00:00 GMT 2009\n"
                          "Table Caf\xC3\xA9 6-max (Real Money)\n"
                          "Seat 1 is the button\n"
                          "Seat 1: J\xC3\xBCrgen ( $5 )\n"
                          "Seat 2: Bob ( $5 )\n"
                          "J\xC3\xBCrgen posts small blind [$0.05]\n"
                          "Bob posts big blind [$0.10]\n"
                          "** Dealing down cards **\n"
                          "J\xC3\xBCrgen folds\n"
                          "** Hand Conclusion **\n"
                          "Bob wins $0.15 from main pot\n";

// Every byte followed by a line feed, as some client versions wrote.
std::string paired(const std::string& text)
{
    // Byte i lands at 2i and its line feed at 2i + 1, so a real line end becomes two line feeds.
    // The pairing is by byte, not by character: the accented C3 A9 becomes C3 0A A9 0A, so the
    // pairs have to be undone before the text is decoded as UTF-8.
    std::string out;
    for (char c : text) {
        out += c;
        out += '\n';
    }
    return out;
}

void appendFile(const std::string& path, const std::string& bytes)
{
    // Binary mode keeps line feeds as they are, so offsets computed on the string hold in the file
    // too. The stream closes on return, which puts the new bytes in the file before the next
    // feeding round reads it.
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << bytes;
}

// Feeds what the feeder can give now, as the auto-import's rounds do: each
// round hands on at least one line (a line the parser put back waits for
// the next round, not for the file to grow).
void feedAvailable(HandHistoryFeeder& feeder, HandHistory& parser)
{
    // Pumping stops when the feeder is complete or after three quiet rounds in a row. The guard
    // bounds the loop, so a feeder that claims forever to have more fails the test instead of
    // hanging it.
    int quietRounds = 0;
    for (int guard = 0; guard < 100000 && !feeder.isComplete() && quietRounds < 3; ++guard) {
        feeder.process(parser);
        // A round that leaves more to process resets the count, so quiet rounds must follow one
        // another to end the loop.
        quietRounds = feeder.canProcessNow() ? 0 : quietRounds + 1;
    }
}

// Stands in for a real parser to show exactly what the feeder delivers: nextLine only stores the
// line, as UTF-8, so no line is interpreted or put back.
class LineRecorder : public HandHistory
{
public:
    LineRecorder() : HandHistory("LineRecorder", "Betfair", 1400) {}
    void nextLine(const wxString& line) override { lines.push_back(line.utf8_string()); }
    std::vector<std::string> lines;
};

// Splits at line feeds and keeps empty lines; text after the last line feed is dropped. "a\n\nb"
// gives "a" and "", without "b", so callers end their text with a line feed.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> out;
    size_t from = 0;
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', from)) {
        out.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    return out;
}

class BetfairSite : public FreshSettings
{
};

} // namespace

TEST(BetfairFeeder, PairedBytesAreFoundByTheirFirstBytes)
{
    // Eleven bytes, with a line feed at each even place, are enough to decide; the next case is
    // the same text one byte shorter.
    EXPECT_TRUE(BetfairHandHistoryFeederText::isPairedBytes("a\nb\nc\nd\ne\nf"));
    EXPECT_FALSE(BetfairHandHistoryFeederText::isPairedBytes("a\nb\nc\nd\ne\n"));  // ten bytes only
    // This one also has eleven bytes, so it is refused for its content and not its length: the
    // eighth byte is a "d" where a line feed belongs.
    EXPECT_FALSE(BetfairHandHistoryFeederText::isPairedBytes("a\nb\nc\ndde\nf")); // eighth byte
    EXPECT_FALSE(BetfairHandHistoryFeederText::isPairedBytes(kHand.substr(0, 100)));
}

TEST(BetfairFeeder, APairedFileReachesTheParserWithEverySecondByteDropped)
{
    vltest::TempDir dir;
    const std::string path = dir.file("hands.txt");
    vltest::writeFile(path, paired(kHand + "\n"));
    BetfairHandHistoryFeederText feeder;
    LineRecorder lines;
    wxString err;
    ASSERT_TRUE(feeder.loadFile(wxString::FromUTF8(path), true, err)) << err;
    EXPECT_TRUE(feeder.pairedBytes());
    feedAvailable(feeder, lines);
    // The twelve lines of kHand plus the empty one made by the extra line feed, thirteen in all.
    // The trimming below stops at that count, so it can't remove the wanted empty line or hide a
    // missing one.
    std::vector<std::string> want = linesOf(kHand + "\n");
    // The end of a file read whole adds an empty line or two.
    while (lines.lines.size() > want.size() && lines.lines.back().empty())
        lines.lines.pop_back();
    EXPECT_EQ(lines.lines, want);
}

TEST(BetfairFeeder, AGrowingPairedFileCutBetweenACharacterAndItsLineFeedKeepsItsPairs)
{
    vltest::TempDir dir;
    const std::string path = dir.file("hands.txt");
    const std::string bytes = paired(kHand + "\n");
    // The growth stops after the first character of the text's fourth line,
    // before the byte paired with it: an odd count.
    size_t cut = 0;
    // Each step moves just past the next line feed, so after three steps cut is the offset of the
    // fourth line's first byte.
    for (int n = 0; n < 3; ++n)
        cut = kHand.find('\n', cut) + 1;
    // In the paired bytes that first byte sits at 2 * cut, and one more makes the length that
    // includes it. The appended part therefore starts with the line feed belonging to a byte
    // already written.
    const size_t split = 2 * cut + 1;
    ASSERT_EQ(split % 2, 1u);
    vltest::writeFile(path, bytes.substr(0, split));
    BetfairHandHistoryFeederText feeder;
    BetfairHandHistory parser;
    ParserEvents events(parser);
    wxString err;
    ASSERT_TRUE(feeder.loadFile(wxString::FromUTF8(path), false, err)) << err;
    // This pass must leave the feeder knowing that half a pair is pending. If the second pass took
    // the first new byte for a character, each later pair would be read one byte off and the text
    // would turn into line feeds.
    feedAvailable(feeder, parser);
    appendFile(path, bytes.substr(split));
    feedAvailable(feeder, parser);
    // Accents survive (UTF-8) and the names are whole.
    EXPECT_EQ(events.take({"HandInfo", "Player", "HandEnd", "Error"}),
              (std::vector<std::string>{"HandInfo(Holdem|Cash|Caf\xC3\xA9|$0.10 NL (6 max)||0)",
                                        "Player(1|J\xC3\xBCrgen|5)", "Player(2|Bob|5)", "HandEnd(0|0)"}));
}

// A hand of a file the client is still writing ends at its own end line,
// never at its first winner line, which more winners (side or split pots)
// may follow: the second winner written later is the hand's too.
TEST(BetfairFeeder, ALiveHandEndsAtItsEndLineNotAtItsFirstWinner)
{
    // The first twenty characters, used below as a cut, are the twelve stars, two spaces and "Game
    // 7". The line is then recognisable but unfinished, and must not end the hand until the rest
    // arrives.
    const std::string endLine = "************  Game 7 ends  ************\n";
    const std::string moreWinners = "Bob wins $0.10 from side pot #1\n";
    // In the expected events "|" marks the point between the two writes, so a case fixes when an
    // event comes and not just that it comes. The last case expects nothing before the bar: a hand
    // without its summary waits, with neither an end nor an error.
    struct
    {
        const char* what;
        std::string first;
        std::string later;
        std::vector<std::string> events; // after the first write, then after the later one
    } cases[] = {
        {"stopped after its first winner", kHand, moreWinners + endLine,
         {"Winner(Bob|0.15)", "|", "Winner(Bob|0.1)", "HandEnd(0|0)"}},
        {"written to its end line", kHand + endLine, "", {"Winner(Bob|0.15)", "HandEnd(0|0)", "|"}},
        {"stopped inside its end line", kHand + endLine.substr(0, 20), endLine.substr(20),
         {"Winner(Bob|0.15)", "|", "HandEnd(0|0)"}},
        {"stopped before its summary", kHand.substr(0, kHand.find("** Hand Conclusion")), "", {"|"}},
    };
    for (const auto& c : cases) {
        // Folder, feeder and parser are new for each case, so no position or half-read hand
        // carries over from the one before.
        vltest::TempDir dir;
        const std::string path = dir.file("live.txt");
        vltest::writeFile(path, c.first);
        BetfairHandHistoryFeederText feeder;
        BetfairHandHistory parser;
        ParserEvents events(parser);
        wxString err;
        // With false the file is opened as one that may still grow; the tests of finished files
        // pass true.
        ASSERT_TRUE(feeder.loadFile(wxString::FromUTF8(path), false, err)) << err;
        EXPECT_FALSE(feeder.pairedBytes());
        feedAvailable(feeder, parser);
        // Taking the events here also removes them from the recorder: in the first case the 0.15
        // winner is not seen again after the bar.
        std::vector<std::string> seen = events.take({"Winner", "HandEnd", "Error"});
        seen.push_back("|");
        if (!c.later.empty()) {
            appendFile(path, c.later);
            feedAvailable(feeder, parser);
            for (const std::string& e : events.take({"Winner", "HandEnd", "Error"}))
                seen.push_back(e);
        }
        EXPECT_EQ(seen, c.events) << c.what;
    }
}

TEST(BetfairFeeder, WindowsTextIsReadAsWindows1252AndShortFilesAsOneByteText)
{
    vltest::TempDir dir;
    const std::string path = dir.file("hands.txt");
    std::string latin = kHand;
    // The search restarts from the beginning after each replacement and still ends, since each
    // pass removes one two-byte sequence and adds none.
    for (size_t at = latin.find("\xC3\xBC"); at != std::string::npos; at = latin.find("\xC3\xBC"))
        latin.replace(at, 2, "\xFC");
    for (size_t at = latin.find("\xC3\xA9"); at != std::string::npos; at = latin.find("\xC3\xA9"))
        latin.replace(at, 2, "\xE9");
    // A lone FC or E9 byte, as these names now hold, is not valid UTF-8, so the text can't be read
    // that way. The expected player name is UTF-8 again, which shows that the bytes were converted
    // and not passed through.
    vltest::writeFile(path, latin + "\n");
    BetfairHandHistoryFeederText feeder;
    BetfairHandHistory parser;
    ParserEvents events(parser);
    wxString err;
    ASSERT_TRUE(feeder.loadFile(wxString::FromUTF8(path), true, err)) << err;
    feedAvailable(feeder, parser);
    EXPECT_EQ(events.take({"Player(1"}), (std::vector<std::string>{"Player(1|J\xC3\xBCrgen|5)"}));

    // These ten bytes do alternate with line feeds but are one short of the eleven needed, so the
    // file loads as ordinary text of five one-letter lines.
    vltest::writeFile(path, "a\nb\nc\nd\ne\n");
    BetfairHandHistoryFeederText small;
    ASSERT_TRUE(small.loadFile(wxString::FromUTF8(path), true, err));
    EXPECT_FALSE(small.pairedBytes());
    vltest::writeFile(path, "");
    // An empty file opens without error, while a missing one fails and names its path in err.
    BetfairHandHistoryFeederText empty;
    EXPECT_TRUE(empty.loadFile(wxString::FromUTF8(path), true, err));
    EXPECT_FALSE(empty.loadFile(wxString::FromUTF8(dir.file("missing.txt")), true, err));
    EXPECT_EQ(err, "Unable to open file: " + wxString::FromUTF8(dir.file("missing.txt")));
}

TEST_F(BetfairSite, SettingsFoldersSeatsPointsAndAutoCentre)
{
    EXPECT_EQ(BetfairOptions::handHistoryDirectories().getSize(), 0);
    EXPECT_FALSE(BetfairOptions::isSavingHands());
    EXPECT_FALSE(BetfairOptions::isInstalled());
    // The separator at the end adds no third folder, and the space inside "/b c" is kept.
    Options::setString("Site.Betfair", "HandHistoryDirectories", "/a;/b c;");
    Array<wxString> folders = BetfairOptions::handHistoryDirectories();
    ASSERT_EQ(folders.getSize(), 2);
    EXPECT_EQ(folders.access(1), "/b c");
    EXPECT_TRUE(BetfairOptions::isSavingHands());
    // Storing an empty list writes "-" instead of leaving the old folders in place, and saving
    // then counts as off.
    BetfairOptions::handHistoryDirectories(Array<wxString>());
    EXPECT_EQ(Options::getString("Site.Betfair", "HandHistoryDirectories", ""), "-");
    EXPECT_FALSE(BetfairOptions::isSavingHands());
    // The folders are put back first so that the reset has something to remove.
    BetfairOptions::handHistoryDirectories(folders);
    BetfairOptions::handHistoryDirectoriesReset();
    EXPECT_EQ(BetfairOptions::handHistoryDirectories().getSize(), 0);

    // Zero means that no seat is preferred. The setting is kept per table size, here under
    // "Preferred.6".
    EXPECT_EQ(BetfairOptions::preferredSeat(6), 0);
    Options::setString("Site.Betfair", "Preferred.6", "4");
    EXPECT_EQ(BetfairOptions::preferredSeat(6), 4);

    // Seven points are stored for a table of six. Six come back, and the first is (350, 125), not
    // the stored 1,1.
    Options::setString("Site.Betfair", "CenterPoints.6", "1,1|2,2|3,3|4,4|5,5|6,6|7,7");
    Array<wxPoint> points = BetfairOptions::centerPoints(6);
    ASSERT_EQ(points.getSize(), 6);
    EXPECT_EQ(points.access(0), wxPoint(350, 125));
    // The count fits the table this time, but the second entry has no comma; it becomes (0, 0) and
    // keeps its place in the list.
    Options::setString("Site.Betfair", "CenterPoints.2", "1,1|22");
    points = BetfairOptions::centerPoints(2);
    ASSERT_EQ(points.getSize(), 2);
    EXPECT_EQ(points.access(1), wxPoint(0, 0));

    EXPECT_FALSE(BetfairOptions::autoCenterEnabled());
    BetfairOptions::autoCenterEnabled(true);
    EXPECT_TRUE(BetfairOptions::autoCenterEnabled());
    BetfairOptions::autoCenterEnabled(false);
    EXPECT_EQ(Options::getString("Site.Betfair", "AutoCenter", ""), "");
    EXPECT_FALSE(BetfairOptions::autoCenterEnabled());
}

TEST_F(BetfairSite, AutoImporterTakesTextFilesButTheClientsOwn)
{
    // No folder is configured yet, so load refuses and gives the reason in err.
    BetfairAutoImporter none;
    wxString err;
    EXPECT_FALSE(none.load(err));
    EXPECT_EQ(err, "Betfair auto-importer needs to be configured.");

    vltest::TempDir dir;
    // Three of the eight names are to be taken. "table1" has no extension, and the four other
    // rejected names end in .txt like wanted ones, so the extension alone doesn't decide.
    for (const char* name : {"hands.txt", ".hidden.txt", "table1", "Notes.txt", "lang_en.txt", "pp_1.txt",
                             "history.hhf", "version.txt"})
        vltest::writeFile(dir.file(name), "x");
    Array<wxString> folders;
    folders.append(wxString::FromUTF8(dir.path()));
    BetfairOptions::handHistoryDirectories(folders);
    BetfairAutoImporter importer;
    Array<wxString> files = importer.getFileNames(err);
    std::vector<std::string> names;
    // Cuts off the folder and the separator after it, leaving the bare file name.
    for (int i = 0; i < files.getSize(); ++i)
        names.push_back(files.access(i).Mid(dir.path().size() + 1).utf8_string());
    // The order in which a folder lists its files isn't fixed, so the names are sorted before
    // comparing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".hidden.txt", "hands.txt", "history.hhf"}));
    SmartPointer<HandHistory> parser = importer.getHandHistory();
    EXPECT_EQ(parser->getPokerSite(), "Betfair");
}

TEST_F(BetfairSite, DescriptorFindsTheTableWindow)
{
    BetfairInterface site;
    EXPECT_EQ(site.getSiteID(), 1400);
    EXPECT_EQ(site.getSiteAbbr(), "BFR");
    EXPECT_FALSE(site.supportsAutoImport());
    Array<wxString> names, paths;
    site.getDefaultLaunch(names, paths);
    EXPECT_EQ(names.getSize() + paths.getSize(), 0);
    EXPECT_DOUBLE_EQ(site.getPayoutSnG(3, 100), 20);

    // Fills in only table name, limit, type and occupied seats, which is all these window searches
    // are given to work with.
    const auto hand = [](const char* table, const char* limit, std::vector<int> seats) {
        HandHistoryDatabase::hand_info h;
        h.table_name = table;
        h.limit = limit;
        h.table_type = "Cash";
        for (int seat : seats) {
            HandHistoryDatabase::player_info p;
            p.seat = seat;
            h.players.append(p);
        }
        return h;
    };
    // The first case shows that the table's number need not match: "Death 1" finds "Death 2", and
    // the lobby is passed over. In the second the limit says 6-max, but seat 8 is taken, so the
    // table counts as 9 max. A limit without a size also gives 9 max. The last title lacks
    // "Betfair" and matches nothing, though it names the table.
    struct
    {
        HandHistoryDatabase::hand_info hand;
        std::vector<const char*> titles;
        const char* matched; // "" for none
        const char* kind;
        int width;
    } cases[] = {
        {hand("Death 1", "$0.10 PL Hi (6 max)", {1, 6}), {"Lobby", "Betfair Poker - Death 2 - PLO", "Betfair Poker - Death x"},
         "Betfair Poker - Death 2 - PLO", "Betfair - 6 max - Cash", 990},
        {hand("Death 1", "$0.10 PL 6-max", {1, 8}), {"Betfair Poker - Death 1"}, "Betfair Poker - Death 1",
         "Betfair - 9 max - Cash", 840},
        {hand("Duel 1", "$1 NL 2-max", {1, 2}), {"Betfair Poker - Duel 1"}, "Betfair Poker - Duel 1",
         "Betfair - 2 max - Cash", 990},
        {hand("Oslo", "$1 NL", {1}), {"Betfair Poker - anything"}, "Betfair Poker - anything", "Betfair - 9 max - Cash",
         840},
        {hand("Death 1", "$1 NL", {1}), {"Lobby", "Poker - Death 1"}, "", "", 0},
    };
    for (auto& c : cases) {
        Array<WindowManager::window_detail> windows, matched;
        Array<TableManager::table_detail> tables;
        // Windows keep the order of the titles. That matters in the first case, where "Death x"
        // comes after the expected window and must not be the one returned.
        for (const char* title : c.titles) {
            WindowManager::window_detail w;
            w.name = title;
            windows.append(w);
        }
        site.locateTableWindow(c.hand, windows, matched, tables);
        // Cases without a match end here, because the checks further down read element 0 of both
        // arrays.
        if (!*c.matched) {
            EXPECT_EQ(matched.getSize() + tables.getSize(), 0) << c.hand.table_name;
            continue;
        }
        ASSERT_EQ(matched.getSize(), 1) << c.hand.limit;
        ASSERT_EQ(tables.getSize(), 1) << c.hand.limit;
        EXPECT_EQ(matched.access(0).name, c.matched);
        const TableManager::table_detail& t = tables.access(0);
        EXPECT_EQ(t.m_uniqueDesc, c.kind) << c.hand.limit;
        EXPECT_EQ(t.m_titleBar, c.matched);
        EXPECT_EQ(t.m_tableRect.width, c.width) << c.hand.limit;
        // Zero again means no seat: none is preferred yet and auto-centre is still off.
        EXPECT_EQ(t.m_playerSeat, 0);
    }

    // Auto-centre puts the player in seat 1 whatever is preferred.
    Options::setString("Site.Betfair", "Preferred.9", "5");
    BetfairOptions::autoCenterEnabled(true);
    Array<WindowManager::window_detail> windows, matched;
    Array<TableManager::table_detail> tables;
    WindowManager::window_detail w;
    w.name = "Betfair Poker - Oslo";
    windows.append(w);
    // The limit names no size, so the table counts as 9 max and "Preferred.9" would be the setting
    // to apply; the result is still 1 and not 5.
    site.locateTableWindow(hand("Oslo 1", "$1 NL", {1}), windows, matched, tables);
    ASSERT_EQ(tables.getSize(), 1);
    EXPECT_EQ(tables.access(0).m_playerSeat, 1);
}
