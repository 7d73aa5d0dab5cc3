// The Enet hand-record feeder: what a record line becomes, what the header
// file and the file name change, refused records, the framing of a file
// into lines (growing, cut, shortened) and the move with the header.
#include "TestSupport.h"

#include "EnetSamples.h"
#include "FreshSettings.h"
#include "HandModel/HandHistory.h"
#include "Import/ImportOptions.h"
#include "Sites/Enet/EnetHandHistoryFeeder.h"

#include <wx/dir.h>
#include <wx/filefn.h>

#include <cstdlib>
#include <random>

using namespace enetsamples;

namespace {

// Takes the lines the feeder hands on.
class LineRecorder : public HandHistory
{
public:
    LineRecorder() : HandHistory("LineRecorder", "Test", 0) {}
    void nextLine(const wxString& line) override
    {
        if (!line.empty())
            text += line + "\n";
    }
    wxString text;
};

// Feeds a whole file and returns every non-empty line handed on.
wxString feedAll(EnetHandHistoryFeeder& feeder, const std::string& path, bool complete = true)
{
    wxString err;
    EXPECT_TRUE(feeder.loadFile(wxString::FromUTF8(path), complete, err)) << err;
    LineRecorder lines;
    // Ends when the feeder can process nothing more for now, as with a growing file, or is
    // complete. The guard keeps a feeder that reaches neither state from hanging the test run.
    for (int guard = 0; guard < 100000 && feeder.canProcessNow() && !feeder.isComplete(); ++guard)
        feeder.process(lines);
    return lines.text;
}

class EnetFeeder : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        setenv("TZ", "UTC", 1);
        // The C library reads TZ again here; the expected start times are written in UTC and would
        // otherwise depend on the machine's zone.
        tzset();
    }
};

} // namespace

// The amounts tie together: ann's blind of 0.05, joe's 0.30 and bob's 0.10 + 0.20 make the pot of
// 0.65. Less the rake of 0.03 joe wins 0.62, a gain of 0.32 over his own 0.30. His uncalled bet of
// 0.40 goes back to him and is not in the pot. The comparison is exact, so it also fixes the CRLF
// line ends and the two blank lines that close a hand.
TEST_F(EnetFeeder, CashHandBecomesTheTextLayout)
{
    EnetHandHistoryFeeder feeder(network_winning);
    const wxString text = feeder.convertLine(cashHand("1001", "", "", ""));
    EXPECT_EQ(text, "Winning Poker Network Game #1001: No Limit Holdem ($0.05/$0.10) [2010/05/01 12:00:00 UTC]\r\n"
                    "Table: Alpha 1\r\n"
                    "Seats: 6\r\n"
                    "Seat 1: joe ($10)\r\n"
                    "Seat 2: ann ($10)\r\n"
                    "Seat 3: bob ($10)\r\n"
                    "Button is seat 1\r\n"
                    "ann: posts small blind $0.05\r\n"
                    "bob: posts big blind $0.10\r\n"
                    "*** HOLE CARDS ***\r\n"
                    "joe: dealt [As Ks]\r\n"
                    "joe: raises $0.30\r\n"
                    "ann: folds\r\n"
                    "bob: calls $0.20\r\n"
                    "*** FLOP *** [Th 7d 2c]\r\n"
                    "bob: checks\r\n"
                    "joe: bets $0.40\r\n"
                    "bob: folds\r\n"
                    "joe: pulls back uncalled bet $0.40\r\n"
                    "*** SUMMARY ***\r\n"
                    "Pot: $0.65 | Rake: $0.03 |\r\n"
                    "Board: [Th 7d 2c]\r\n"
                    "Seat 1: joe won $0.62 (+$0.32)\r\n"
                    "Seat 2: ann lost -$0.05\r\n"
                    "Seat 3: bob lost -$0.30\r\n"
                    "\r\n\r\n");
}

namespace {

// A hand of one seated player whose records are given; ended by record 13.
std::string handWith(const std::vector<std::string>& records, const std::string& table = "Alpha")
{
    // Game number 7 is what the refusal messages quote. Seats count from 0 in the records and from
    // 1 in the text: the button in seat 0 is written as "Button is seat 1". The given records
    // follow the two players, and record 13 closes the hand.
    std::vector<std::string> all = {start("40299.5", "7", 0, "0.05", "0.10", table, 1098, 6), player(0, "joe", "10"),
                                    player(1, "ann", "10")};
    all.insert(all.end(), records.begin(), records.end());
    all.push_back("13~0");
    return line(all);
}

} // namespace

TEST_F(EnetFeeder, RecordsBecomeTheirLines)
{
    // Five cards in one record: the converter splits them into flop, turn and river groups, [Th 7d
    // 2c] [Js] [Ac]. In card(10, 3) the rank comes first, 10 as T, then the suit, 3 as h.
    const std::string river = "7~4~0~0~4~5~" + card(10, 3) + "~" + card(7, 2) + "~" + card(2, 1) + "~" +
                              card(11, 4) + "~" + card(1, 1);
    // One flag can give different lines: 0x1000 with an amount of 3 is an all-in raise, with 0 a
    // disconnected all-in. In the jackpot case ann loses 10, joe gains 9 and the rake is 0.50, so
    // 10 - 9 - 0.50 leaves 0.50 as BBJ. The same records at table Alpha give a pot line without a
    // jackpot.
    const struct
    {
        std::vector<std::string> records;
        const char* expected;
        const char* table = nullptr;
    } cases[] = {
        {{action(0, 0x1, "0.01")}, "joe: antes $0.01\r\n"},
        {{action(0, 48, "1")}, "joe: calls $1\r\n"},
        {{action(0, 0x20000000, "2.5")}, "joe: caps $2.50\r\n"},
        {{action(0, 0x200, "0.05")}, "joe: posts dead blind $0.05\r\n"},
        {{action(0, 0x800, "0")}, "joe: sits out\r\n"},
        {{action(0, 0x1000, "3")}, "joe: raises all-in $3\r\n"},
        {{action(0, 0x1000, "0")}, "joe: disconnected all-in\r\n"},
        {{action(0, 0x40000, "0")}, "joe: mucks\r\n"},
        {{action(0, 0x100000, "0.20")}, "joe: posts a straddle $0.20\r\n"},
        {{action(0, 0x200000, "0")}, "joe: waits for the big blind\r\n"},
        {{action(0, 2, "0")}, "joe: 2 $0\r\n"},
        {{"21~1~0~0.10"}, "ann: posts dead blind $0.10\r\n"},
        {{"3~0~0~4~" + card(14, 4) + "~" + card(13, 3) + "~" + card(12, 2) + "~" + card(11, 1)},
         "joe: dealt [As Kh Qd Jc]\r\n"},
        // Unknown cards are left out: no dealt line for two of them.
        {{"3~0~0~2~0~0~0~0~0~0", action(0, 0x4, "0")}, "Button is seat 1\r\njoe: checks\r\n"},
        {{river}, "*** RIVER *** [Th 7d 2c] [Js] [Ac]\r\n"},
        // A flop record with two cards writes nothing: the action stays where it was.
        {{"7~1~0~0", "7~2~0~0~4~2~" + card(10, 3) + "~" + card(7, 2), action(0, 0x4, "0")},
         "*** HOLE CARDS ***\r\njoe: checks\r\n"},
        {{"8~0~0"}, "*** SUMMARY ***\r\nBlinds chopped\r\n"},
        {{"9~0~1234.5~0~0.5"}, "Pot: $1,234.50 | Rake: $0.50 |\r\n"},
        {{"20~0~10~0~0.5~0~2", result(0, "0", "10", "9.5")}, "Pot: $10 | Rake: $0.50 | BBJ: $2 |\r\n"},
        {{result(0, "2~" + card(14, 4) + "~" + card(13, 4), "0", "0")}, "Seat 1: joe didn't bet [As Ks]\r\n"},
        {{result(0, "0", "0", "5")}, "Seat 1: joe lost $5\r\n"},
        // The losers paid more than the rake and the winner's gain: a jackpot
        // table's summary gets the difference as its jackpot.
        {{"9~0~10~0~0.5", result(0, "0", "9.5", "9"), result(1, "0", "0", "-10")},
         "Pot: $10 | Rake: $0.50 | BBJ: $0.50 |\r\n", "Bad Beat (JP)"},
        {{"9~0~10~0~0.5", result(0, "0", "9.5", "9"), result(1, "0", "0", "-10")}, "Pot: $10 | Rake: $0.50 |\r\n"},
        // With a jackpot the pot line shows what the winners took.
        {{"20~0~10~0~0.5~0~2", result(0, "0", "12", "11")}, "Pot: $12 | Rake: $0.50 | BBJ: $2 |\r\n"},
    };
    for (const auto& c : cases) {
        EnetHandHistoryFeeder feeder(network_winning);
        const wxString text = feeder.convertLine(handWith(c.records, c.table ? c.table : "Alpha"));
        // The expected text is a piece of the hand. Where it spans two lines, as with "Button is
        // seat 1" before "joe: checks", it also shows that nothing was written between them.
        EXPECT_TRUE(text.Contains(c.expected)) << c.expected << "\n" << text;
        EXPECT_FALSE(text.Contains("DEBUG")) << text;
    }
}

TEST_F(EnetFeeder, UnreadableRecordsAreRefusedByName)
{
    // Several cases sit just past the accepted ranges: seats -1 and 10, rank 15 where 14 is the
    // ace, suit 5 where 4 is spades. Flags 2 with amount 0 is accepted in the test above; with
    // amount 1 it is refused. The last three lines break off inside their first record, and their
    // messages name no game.
    const struct
    {
        std::string line;
        const char* reason;
    } cases[] = {
        {handWith({"5~0~0"}), "DEBUG Got: cmd=5 in game #7"},
        {handWith({"7~6~0~0"}), "DEBUG Got: which=6 in game #7"},
        {handWith({"7~9~0~0"}), "DEBUG Got: which=9 in game #7"},
        {handWith({action(10, 0x4, "0")}), "DEBUG Seat number 10 out of range in game #7"},
        {handWith({action(-1, 0x4, "0")}), "DEBUG Seat number -1 out of range in game #7"},
        // An action of a kind not known would leave its money out.
        {handWith({action(0, 2, "1")}),
         "DEBUG Action of a kind the converter does not know (flags 2) with an amount in game #7"},
        {handWith({"3~0~0~2~15~1~0~2~1~0"}), "DEBUG Card 15/1 out of range in game #7"},
        {handWith({"3~0~0~2~14~5~0~2~1~0"}), "DEBUG Card 14/5 out of range in game #7"},
        {handWith({"10~-1"}), "DEBUG Card count -1 does not fit the line in game #7"},
        {handWith({"10~400~1~1~0"}), "DEBUG Card count 400 does not fit the line in game #7"},
        {handWith({"11~0~0~0~0~0"}), "DEBUG Record 11 runs past the end of the line in game #7"},
        {line({start("40299.5", "8", 0, "1", "2", "T", 4098, 6)}), "DEBUG Unrecognized game type: 4098 in game #8"},
        {line({start("-3", "9", 0, "1", "2", "T", 1098, 6)}), "DEBUG Unreadable start time -3 in game #9"},
        {line({start("40299.5", "9", 11, "1", "2", "T", 1098, 6)}), "DEBUG Seat number 11 out of range in game #9"},
        {"19~0~0~40299.5~1~0", "DEBUG Record 19 runs past the end of the line"},
        {"2~0~0~joe", "DEBUG Record 2 runs past the end of the line"},
        {"6~0~4", "DEBUG Record 6 runs past the end of the line"},
    };
    for (const auto& c : cases) {
        EnetHandHistoryFeeder feeder(network_winning);
        const wxString text = feeder.convertLine(c.line);
        // In the handWith cases the start and player records before the bad one are valid, yet
        // exact equality demands that none of their text appears beside the refusal.
        EXPECT_EQ(text, wxString(c.reason) + "\r\n") << c.line;
    }
    // A complete hand before an unknown record is still written.
    EnetHandHistoryFeeder feeder(network_winning);
    // handWith closes its hand with record 13, so the appended record 5 comes after a finished
    // hand on the same line. That hand's text stays, with its blank lines, and the refusal still
    // quotes game 7, the last one started.
    const wxString text = feeder.convertLine(handWith({}) + "~5~1");
    EXPECT_TRUE(text.StartsWith("Winning Poker Network Game #7")) << text;
    EXPECT_TRUE(text.EndsWith("\r\n\r\n\r\nDEBUG Got: cmd=5 in game #7\r\n")) << text;
}

TEST_F(EnetFeeder, AmountsAsTheHandsWriteThem)
{
    // Whole amounts have no cents and others two digits: 10 gives $10, 0.5 gives P0.50. The minus
    // goes before the symbol, and an amount that rounds to zero loses it, so -0.0004 gives $0 and
    // not -$0.
    const struct
    {
        double amount;
        const char* symbol;
        const char* expected;
    } cases[] = {
        {1234.5, "$", "$1,234.50"}, {10, "$", "$10"},    {-5, "$", "-$5"},       {1500, "", "1,500"},
        {0.0004, "$", "$0"},        {-0.0004, "$", "$0"}, {0.5, "P", "P0.50"}, {1000000, "$", "$1,000,000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(prv::FormatMoney(c.amount, c.symbol), c.expected) << c.amount;
}

TEST_F(EnetFeeder, NetworkFromTheFirstLine)
{
    // The player names decide: with prefixes such as ABC- the line counts as network_enet, and one
    // name without a prefix is enough for network_winning, even beside two that have one. A line
    // with no complete player record gives network_enet, so that is the answer for an empty head
    // as well.
    const struct
    {
        std::string head;
        enet_network_e expected;
    } cases[] = {
        {line({player(0, "ABC-joe", "1"), player(1, "XYZ-ann", "1")}), network_enet},
        {line({player(0, "ABC-joe", "1"), player(1, "XYZ-ann", "1"), player(2, "joe", "1")}), network_winning},
        {line({start("1", "1", 0, "1", "2", "T", 1098, 6), player(0, "joe", "1")}), network_winning},
        {line({start("1", "1", 0, "1", "2", "T", 1098, 6)}), network_enet},
        {line({player(0, "abc", "1")}), network_winning},
        {"", network_enet},
        // Cut inside a player record: the cut record is not counted.
        {"2~0~0", network_enet},
        // Only the first line counts.
        {line({player(0, "ABC-joe", "1")}) + "\r\n" + line({player(0, "joe", "1")}), network_enet},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EnetHandHistoryFeeder::quickParse(c.head), c.expected) << c.head;
}

TEST_F(EnetFeeder, HeaderAndFileNameSetMoneyLimitAndTournament)
{
    vltest::TempDir dir;
    // The length 15 is passed because the text contains zero bytes; built from the literal alone
    // the string would end before the first of them, after four bytes.
    const std::string brokenEuro = std::string("\x01\x02\x03\x04\x00N\x00L\x00\xA0\x00\xAC\x20\x00\x00", 15);
    // The header text sets currency and limit. Without a usable one, missing or two bytes long,
    // the network gives the currency, euro or dollar, and the limit stays empty. A tournament
    // number in the file name wins over the header: T4711-2 with Play Money has no currency, not
    // P. The T of Tango is followed by letters and gives no number.
    const struct
    {
        const char* name;
        enet_network_e network;
        std::string header; // "" for no header file
        const char* currency;
        const char* limit;
        const char* tournament;
    } cases[] = {
        {"HAND.PHH", network_enet, header("Table No Limit", true), "\xE2\x82\xAC", "No Limit", ""},
        {"a.phh", network_enet, header("Table Pot Limit", false), "P", "Pot Limit", ""},
        {"b.phh", network_enet, brokenEuro, "\xE2\x82\xAC", "", ""},
        {"c.phh", network_enet, "", "\xE2\x82\xAC", "", ""},
        {"d.phh", network_winning, header("Fixed Play Money", false), "P", "Limit", ""},
        {"e.phh", network_winning, header("No Limit", false), "$", "No Limit", ""},
        {"Table T4711-2.phh", network_winning, header("Play Money", false), "", "", "4711"},
        {"Alpha Tango-3.phh", network_winning, "", "$", "", ""},
        {"Short.phh", network_winning, "\x01\x02", "$", "", ""},
    };
    for (const auto& c : cases) {
        const std::string path = dir.file(c.name);
        vltest::writeFile(path, utf16(line({player(0, "joe", "1")}) + "\r\n"));
        if (!c.header.empty()) {
            // The header's name is the record file's with the last four characters replaced, so
            // HAND.PHH gets HAND.dhh and the feeder has to find it despite the upper-case
            // extension.
            std::string companion = path.substr(0, path.size() - 4) + ".dhh";
            vltest::writeFile(companion, c.header);
        }
        EnetHandHistoryFeeder feeder(c.network);
        wxString err;
        ASSERT_TRUE(feeder.loadFile(wxString::FromUTF8(path), true, err)) << err;
        EXPECT_EQ(feeder.currency(), wxString::FromUTF8(c.currency)) << c.name;
        EXPECT_EQ(feeder.limit(), c.limit) << c.name;
        EXPECT_EQ(feeder.tournament(), c.tournament) << c.name;
    }
}

TEST_F(EnetFeeder, FilesAreFramedIntoLines)
{
    vltest::TempDir dir;
    const std::string two = cashHand("1", "", "", "") + "\r\n" + cashHand("2", "", "", "");
    for (bool little : {true, false}) {
        // Read as finished: the last line counts without its line break.
        const std::string path = dir.file(little ? "le.phh" : "be.phh");
        vltest::writeFile(path, utf16(two, little));
        EnetHandHistoryFeeder feeder(network_winning);
        const wxString text = feedAll(feeder, path);
        EXPECT_TRUE(text.Contains("Game #1:")) << little;
        EXPECT_TRUE(text.Contains("Game #2:")) << little;
        EXPECT_TRUE(feeder.isComplete());
    }
    // Followed while written: the unfinished last line waits.
    const std::string path = dir.file("growing.phh");
    // Hand 2 is a whole hand here and lacks just the line break. Fed with complete = false it must
    // be held back, since the feeder cannot know that the line has ended; the loop above, with
    // complete = true, gets it from the same text.
    vltest::writeFile(path, utf16(two));
    EnetHandHistoryFeeder feeder(network_winning);
    const wxString text = feedAll(feeder, path, false);
    EXPECT_TRUE(text.Contains("Game #1:"));
    EXPECT_FALSE(text.Contains("Game #2:"));
    EXPECT_FALSE(feeder.isComplete());
}

TEST_F(EnetFeeder, BadFilesAreRefusedAndTheNextLineConverts)
{
    vltest::TempDir dir;
    const std::string good = cashHand("5", "", "", "");
    // An empty expected text is contained in any output, so those cases check that the file loads
    // and that a hand in it gets through. cut.phh holds half a hand, a line break and then the
    // whole hand. In odd.phh the last byte of the line feed is replaced by x, so the line break is
    // damaged.
    const struct
    {
        const char* name;
        std::string bytes;
        const char* expected;
    } cases[] = {
        {"empty.phh", "", ""},
        {"mark.phh", "\xFF\xFE", ""},
        {"cut.phh", utf16(good.substr(0, good.size() / 2) + "\r\n" + good),
         "DEBUG Record line ends before its hand ended in game #5"},
        {"odd.phh", utf16(good + "\r\n").substr(0, utf16(good).size() + 3) + "x", ""},
        {"nocompanion.phh", utf16("\r\n\r\n" + good + "\r\n"), ""},
    };
    for (const auto& c : cases) {
        const std::string path = dir.file(c.name);
        vltest::writeFile(path, c.bytes);
        EnetHandHistoryFeeder feeder(network_winning);
        const wxString text = feedAll(feeder, path);
        EXPECT_TRUE(text.Contains(c.expected)) << c.name << "\n" << text;
        if (c.bytes.size() > 2) {
            EXPECT_TRUE(text.Contains("Game #5:")) << c.name << "\n" << text;
        }
    }
    wxString err;
    EnetHandHistoryFeeder missing(network_winning);
    EXPECT_FALSE(missing.loadFile(wxString::FromUTF8(dir.file("none.phh")), true, err));
    EXPECT_TRUE(err.StartsWith("Unable to open file: ")) << err;
}

TEST_F(EnetFeeder, MutatedLinesConvertOrAreRefused)
{
    // Seeded mutations of a valid line: fields changed, dropped, cut or
    // repeated. Each converts to hands or to one refusal, never anything else.
    const std::string base = cashHand("77", "", "", "");
    std::vector<std::string> fields;
    // Splits at each ~ and keeps empty fields. The last field ends at base.size(), which sets at
    // to one past the size and ends the loop; with < in place of <= an empty last field would be
    // lost.
    for (size_t at = 0; at <= base.size();) {
        size_t end = base.find('~', at);
        if (end == std::string::npos)
            end = base.size();
        fields.push_back(base.substr(at, end - at));
        at = end + 1;
    }
    // A fixed seed, and plain remainders in place of the library's distributions, whose results
    // may differ between implementations, make a failing round repeatable.
    std::mt19937 random(4711);
    const char* values[] = {"0", "-1", "99999999999", "x", "4", "1.5", "15", "-7", "3", "1e308", "nan"};
    for (int round = 0; round < 5000; ++round) {
        std::vector<std::string> mutated = fields;
        const int changes = 1 + static_cast<int>(random() % 4);
        // Erasing or cutting can leave no fields, and the remainder by mutated.size() below would
        // then divide by zero.
        for (int k = 0; k < changes && !mutated.empty(); ++k) {
            const size_t at = random() % mutated.size();
            switch (random() % 4) {
            case 0:
                mutated[at] = values[random() % (sizeof values / sizeof *values)];
                break;
            case 1:
                mutated.erase(mutated.begin() + static_cast<long>(at));
                break;
            case 2:
                mutated.resize(at);
                break;
            default:
                mutated.insert(mutated.begin() + static_cast<long>(at), mutated[at]);
                break;
            }
        }
        EnetHandHistoryFeeder feeder(network_winning);
        const wxString text = feeder.convertLine(line(mutated));
        // At most one refusal, and it ends the output.
        const int refusal = text.Find("DEBUG ");
        if (refusal != wxNOT_FOUND) {
            // From the refusal on, one line break may follow, its own: more would mean hand text
            // after the refusal.
            const wxString rest = text.Mid(refusal);
            ASSERT_EQ(rest.Freq('\n'), 1) << text;
        }
        const int refusals = static_cast<int>(wxString(text).Replace("DEBUG ", ""));
        ASSERT_LE(refusals, 1) << text;
    }
}

TEST_F(EnetFeeder, FinishedFileMovesWithItsHeader)
{
    vltest::TempDir source, target;
    ImportOptions::moveProcessedFiles(true);
    ImportOptions::moveProcessedFilesDirectory(wxString::FromUTF8(target.path()));
    ImportOptions::moveProcessedFilesBySite(false);
    ImportOptions::moveProcessedFilesByDate(false);
    // Both names are taken in the target folder already.
    vltest::writeFile(target.file("t.phh"), "old");
    vltest::writeFile(target.file("t.dhh"), "old");
    const std::string path = source.file("t.phh");
    vltest::writeFile(path, utf16(cashHand("1", "", "", "") + "\r\n"));
    vltest::writeFile(source.file("t.dhh"), header("No Limit", false));
    // Written long ago: the client is done with both files.
    const wxDateTime old = wxDateTime::Now() - wxTimeSpan::Hours(1);
    wxFileName(wxString::FromUTF8(path)).SetTimes(&old, &old, nullptr);
    {
        // The feeder is destroyed at the end of this block, so the folders are checked in their
        // final state. With complete = false the file is fed as one that may still grow.
        EnetHandHistoryFeeder feeder(network_winning);
        feedAll(feeder, path, false);
    }
    // The files already in the target keep their names, so the moved ones get numbers, and not the
    // same one: t_1.phh and t_2.dhh.
    EXPECT_TRUE(wxFileExists(wxString::FromUTF8(target.file("t_1.phh"))));
    EXPECT_TRUE(wxFileExists(wxString::FromUTF8(target.file("t_2.dhh"))));
    EXPECT_FALSE(wxFileExists(wxString::FromUTF8(path)));
    EXPECT_FALSE(wxFileExists(wxString::FromUTF8(source.file("t.dhh"))));
}
