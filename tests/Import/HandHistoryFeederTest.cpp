// Feeders on real files: lines handed over, followed files, put-back lines,
// the processed-files move, and the decoding of 8-bit, UTF-8 and UTF-16 text.
#include "TestSupport.h"

#include "FreshSettings.h"
#include "Foundation/FileUtil.h"
#include "HandModel/HandHistory.h"
#include "Import/HandHistoryFeeder.h"
#include "Import/ImportOptions.h"

#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/strconv.h>
#include <wx/utils.h>

#include <algorithm>
#include <sys/stat.h>
#include <utime.h>

namespace {

// A parser that records the lines it is given; a line "PUSHBACK" puts the
// line "again" back.
class RecordingParser : public HandHistory
{
public:
    explicit RecordingParser(bool trim = true) : HandHistory("Recorder", "TestSite", 0), m_trim(trim) {}
    void nextLine(const wxString& line) override
    {
        lines.push_back(line);
        if (line == "PUSHBACK")
            pushLine("again", true);
    }
    bool trimLines() override { return m_trim; }
    std::vector<wxString> lines;

private:
    bool m_trim;
};

// Feeds until the feeder has nothing to hand over now.
template <typename Feeder> std::vector<wxString> feedAll(Feeder& feeder, RecordingParser& parser, int limit = 100000)
{
    for (int i = 0; i < limit && feeder.canProcessNow(); ++i)
        feeder.process(parser);
    return parser.lines;
}

void appendFile(const std::string& path, const std::string& bytes)
{
    FILE* f = fopen(path.c_str(), "ab");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

void setAge(const std::string& path, int minutes)
{
    struct utimbuf t;
    t.actime = t.modtime = time(nullptr) - minutes * 60;
    utime(path.c_str(), &t);
}

std::vector<wxString> splitLines(const wxString& text)
{
    std::vector<wxString> out;
    wxString rest = text;
    for (;;) {
        int at = rest.Find('\n');
        if (at == wxNOT_FOUND) {
            if (!rest.empty())
                out.push_back(rest);
            return out;
        }
        out.push_back(rest.Left(at));
        rest = rest.Mid(at + 1);
    }
}

} // namespace

TEST(HandHistoryFeederText, CompleteFileEndsWithTwoEmptyLines)
{
    vltest::TempDir dir;
    std::string text;
    for (int i = 1; i <= 10; ++i)
        text += "line " + std::to_string(i) + "\n";
    vltest::writeFile(dir.file("ten.txt"), text);
    HandHistoryFeederText feeder;
    wxString err;
    ASSERT_TRUE(feeder.loadFile(dir.file("ten.txt"), true, err));
    RecordingParser parser;
    std::vector<wxString> lines = feedAll(feeder, parser);
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0], "line 1");
    EXPECT_EQ(lines[9], "line 10");
    EXPECT_EQ(lines[10], "");
    EXPECT_EQ(lines[11], "");
    EXPECT_TRUE(feeder.isComplete());
    EXPECT_EQ(feeder.getInfoProgress(), "(Line #12)");

    // Sixteen bytes or less: no empty lines appended.
    vltest::writeFile(dir.file("short.txt"), "0123456789abcde\n");
    HandHistoryFeederText small;
    ASSERT_TRUE(small.loadFile(dir.file("short.txt"), true, err));
    RecordingParser p2;
    EXPECT_EQ(feedAll(small, p2), std::vector<wxString>{"0123456789abcde"});

    HandHistoryFeederText missing;
    EXPECT_FALSE(missing.loadFile(dir.file("none.txt"), true, err));
    EXPECT_EQ(err, "Unable to open file: " + dir.file("none.txt"));
    // A named pipe is refused at once instead of waiting for a writer.
    ASSERT_EQ(mkfifo(dir.file("pipe.txt").c_str(), 0600), 0);
    HandHistoryFeederText pipe;
    EXPECT_FALSE(pipe.loadFile(dir.file("pipe.txt"), true, err));
    EXPECT_EQ(err, "Unable to open file: " + dir.file("pipe.txt"));
}

TEST(HandHistoryFeederText, FollowsAGrowingFile)
{
    FreshSettings::SetUpTestSuite();
    vltest::TempDir dir;
    std::string path = dir.file("live.txt");
    vltest::writeFile(path, "PokerStars Hand #1\nSeat 1: Hero (");
    HandHistoryFeederText feeder;
    feeder.moveProcessed(false);
    wxString err;
    ASSERT_TRUE(feeder.loadFile(path, false, err));
    RecordingParser parser;
    feedAll(feeder, parser);
    // The client is still writing: the last line waits for its end, and no
    // empty line ends the hand at the end of what is on disk.
    EXPECT_EQ(parser.lines, (std::vector<wxString>{"PokerStars Hand #1"}));
    EXPECT_FALSE(feeder.canProcessNow());
    EXPECT_FALSE(feeder.isComplete()) << "a followed file with content never completes";
    EXPECT_TRUE(feeder.atLastHand());

    appendFile(path, "$10 in chips)\nHero: folds\n");
    EXPECT_TRUE(feeder.canProcessNow()) << "the file grew";
    feedAll(feeder, parser);
    EXPECT_EQ(parser.lines,
              (std::vector<wxString>{"PokerStars Hand #1", "Seat 1: Hero ($10 in chips)", "Hero: folds"}));

    vltest::writeFile(dir.file("empty.txt"), "");
    HandHistoryFeederText empty;
    empty.moveProcessed(false);
    ASSERT_TRUE(empty.loadFile(dir.file("empty.txt"), false, err));
    EXPECT_TRUE(empty.isComplete());
}

// A followed file written over in place anywhere in what was read, its
// first and last kilobytes as they were, is read again from its start and
// says why; one that only grows (a line cut by the write included) goes on
// where it was.
TEST(HandHistoryFeederText, AFollowedFileWrittenOverInsideWhatWasReadIsReadAgain)
{
    FreshSettings::SetUpTestSuite();
    std::string lines;
    for (int i = 0; i < 400; ++i)
        lines += wxString::Format("line %04d of the hands\n", i).utf8_string();
    const size_t middle = lines.find("line 0200");
    struct Case
    {
        const char* what;
        std::string written; // at the middle of the file, over what is there
        std::string appended;
        bool readAgain;
    };
    const Case cases[] = {
        {"one line written over, same length", "LINE 0200", "", true},
        {"one line written over and more appended", "LINE 0200", "line 0400 of the hands\n", true},
        {"the same bytes written again", "line 0200", "", false},
        {"only appended, in two pieces", "", "line 0400 of", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vltest::TempDir dir;
        const std::string path = dir.file("live.txt");
        vltest::writeFile(path, lines);
        HandHistoryFeederText feeder;
        feeder.moveProcessed(false);
        wxString err;
        ASSERT_TRUE(feeder.loadFile(path, false, err));
        RecordingParser parser;
        ASSERT_EQ(feedAll(feeder, parser).size(), 400u);

        // A write a moment later, so that the file's time changes.
        wxMilliSleep(20);
        if (!c.written.empty()) {
            FILE* f = std::fopen(path.c_str(), "r+b");
            ASSERT_TRUE(f);
            std::fseek(f, static_cast<long>(middle), SEEK_SET);
            std::fwrite(c.written.data(), 1, c.written.size(), f);
            std::fclose(f);
        }
        // The drivers look at a followed file with nothing new now and then.
        const auto look = [&] {
            feeder.process(parser);
            feedAll(feeder, parser);
        };
        appendFile(path, c.appended);
        look();
        if (c.appended == "line 0400 of") {
            appendFile(path, " the hands\n");
            look();
        }
        const std::vector<wxString> notices = feeder.takeNotices();
        if (c.readAgain) {
            ASSERT_EQ(notices.size(), 1u);
            EXPECT_EQ(notices[0], path + " was written over: its text up to where it was read changed: it is read "
                                         "again from its start; the hands already stored are skipped as duplicates.");
            const size_t total = 400 + 400 + (c.appended.empty() ? 0 : 1);
            ASSERT_EQ(parser.lines.size(), total);
            EXPECT_EQ(parser.lines[400], "line 0000 of the hands");
            EXPECT_EQ(parser.lines[600], "LINE 0200 of the hands");
        } else {
            EXPECT_TRUE(notices.empty()) << notices[0];
            ASSERT_EQ(parser.lines.size(), c.appended.empty() ? 400u : 401u);
        }
        if (!c.appended.empty()) {
            EXPECT_EQ(parser.lines.back(), "line 0400 of the hands");
        }
    }
}

// A large followed file (4 MB) is compared with what was read of it a few
// blocks at a time when it grew, so that a growth costs the same in a file
// of any size: a change inside it that came without growth is found at the
// next look, one that came with a growth within a few growths (fewer than
// its blocks of 256 KB).
TEST(HandHistoryFeederText, ALargeFollowedFileWrittenOverInsideIsReadAgain)
{
    FreshSettings::SetUpTestSuite();
    std::string lines;
    for (int i = 0; lines.size() < 4u << 20; ++i)
        lines += wxString::Format("line %06d of the hands\n", i).utf8_string();
    const size_t middle = lines.find("line 091000");
    ASSERT_NE(middle, std::string::npos);
    for (const bool grows : {false, true}) {
        SCOPED_TRACE(grows ? "written over and grown" : "written over, same length");
        vltest::TempDir dir;
        const std::string path = dir.file("live.txt");
        vltest::writeFile(path, lines);
        HandHistoryFeederText feeder;
        feeder.moveProcessed(false);
        wxString err;
        ASSERT_TRUE(feeder.loadFile(path, false, err));
        RecordingParser parser;
        feedAll(feeder, parser, 1000000);
        const size_t read = parser.lines.size();
        FILE* f = std::fopen(path.c_str(), "r+b");
        ASSERT_TRUE(f);
        std::fseek(f, static_cast<long>(middle), SEEK_SET);
        std::fwrite("LINE", 1, 4, f);
        std::fclose(f);
        int looks = 0;
        std::vector<wxString> notices;
        while (notices.empty() && looks < 16) {
            if (grows)
                appendFile(path, wxString::Format("more %02d\n", looks).utf8_string());
            feeder.process(parser);
            feedAll(feeder, parser, 1000000);
            notices = feeder.takeNotices();
            ++looks;
        }
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_TRUE(notices[0].StartsWith(path + " was written over")) << notices[0];
        if (!grows) {
            EXPECT_EQ(looks, 1);
        }
        // Read again from its start, the changed line as it now stands.
        EXPECT_NE(std::find(parser.lines.begin() + static_cast<std::ptrdiff_t>(read), parser.lines.end(),
                            wxString("LINE 091000 of the hands")),
                  parser.lines.end());
    }
}

// A client writes a file in pieces. Where the feeder first reads it in the
// middle of a hand, that hand waits for the rest instead of ending at what is
// on disk; a last hand without an empty line after it ends once the file has
// stayed unchanged for the settle time, and the file goes on when it grows.
TEST(HandHistoryFeederText, AHandWrittenInPiecesWaitsForItsEnd)
{
    FreshSettings::SetUpTestSuite();
    HandHistoryFeederText::setSettleForTests(200);
    vltest::TempDir dir;
    const std::string path = dir.file("live.txt");
    vltest::writeFile(path, "Hand #1\nSeat 1: Hero\n");
    HandHistoryFeederText feeder;
    feeder.moveProcessed(false);
    wxString err;
    ASSERT_TRUE(feeder.loadFile(path, false, err));
    RecordingParser parser;
    for (int i = 0; i < 20; ++i)
        feeder.process(parser);
    EXPECT_EQ(parser.lines, (std::vector<wxString>{"Hand #1", "Seat 1: Hero"})) << "the hand was ended early";

    appendFile(path, "Hero: folds\n");
    for (int i = 0; i < 20; ++i)
        feeder.process(parser);
    EXPECT_EQ(parser.lines, (std::vector<wxString>{"Hand #1", "Seat 1: Hero", "Hero: folds"}));

    // Unchanged for the settle time: what is there is the hand's end.
    wxMilliSleep(400);
    for (int i = 0; i < 20; ++i)
        feeder.process(parser);
    ASSERT_GE(parser.lines.size(), 4u);
    EXPECT_EQ(parser.lines[3], "");
    const size_t ended = parser.lines.size();
    wxMilliSleep(400);
    for (int i = 0; i < 20; ++i)
        feeder.process(parser);
    EXPECT_EQ(parser.lines.size(), ended) << "the end is given once";

    appendFile(path, "\nHand #2\n");
    for (int i = 0; i < 20; ++i)
        feeder.process(parser);
    EXPECT_EQ(parser.lines.back(), "Hand #2");
    EXPECT_FALSE(feeder.isComplete());
    HandHistoryFeederText::setSettleForTests(15000);
}

// Lines may end in CR, LF or CR LF, mixed in one file (a file re-saved in
// pieces by different programs); CR CR LF (LF turned into CR LF twice) is
// one line end too, and two CRs alone are two.
TEST(HandHistoryFeederText, LinesEndInCrLfOrBoth)
{
    vltest::TempDir dir;
    vltest::writeFile(dir.file("mixed.txt"), "one\rtwo\r\nthree\nfour\r\r\nfive\r\rsix");
    HandHistoryFeederText feeder;
    wxString err;
    ASSERT_TRUE(feeder.loadFile(dir.file("mixed.txt"), true, err));
    RecordingParser parser;
    feedAll(feeder, parser);
    ASSERT_GE(parser.lines.size(), 7u);
    EXPECT_EQ(std::vector<wxString>(parser.lines.begin(), parser.lines.begin() + 7),
              (std::vector<wxString>{"one", "two", "three", "four", "five", "", "six"}));
}

// The file is read in chunks of 64 KiB: a line end that a chunk cuts (after
// the CR of a CR LF or CR CR LF) is one line end all the same, and two CRs
// alone are two.
TEST(HandHistoryFeederText, LineEndsCutByAChunkAreReadWhole)
{
    struct Case
    {
        const char* what;
        size_t before; // characters of the first line
        const char* cut; // what the first chunk ends with, the next begins with
        std::vector<wxString> after; // the lines after the first
    };
    const Case cases[] = {
        {"CR | LF", 65535, "\r|\nnext\n", {"next"}},
        {"CR CR | LF", 65534, "\r\r|\nnext\n", {"next"}},
        {"CR | CR LF", 65535, "\r|\r\nnext\n", {"next"}},
        {"CR CR | text", 65534, "\r\r|next\n", {"", "next"}},
    };
    for (const Case& c : cases) {
        vltest::TempDir dir;
        std::string text(c.before, 'a');
        const std::string cut = c.cut;
        text += cut.substr(0, cut.find('|'));
        ASSERT_EQ(text.size(), 65536u) << c.what;
        text += cut.substr(cut.find('|') + 1);
        vltest::writeFile(dir.file("cut.txt"), text);
        HandHistoryFeederText feeder;
        wxString err;
        ASSERT_TRUE(feeder.loadFile(dir.file("cut.txt"), true, err)) << c.what;
        RecordingParser parser;
        feedAll(feeder, parser);
        ASSERT_GE(parser.lines.size(), 1 + c.after.size()) << c.what;
        EXPECT_EQ(parser.lines[0], wxString(c.before, 'a')) << c.what;
        EXPECT_EQ(std::vector<wxString>(parser.lines.begin() + 1, parser.lines.begin() + 1 + c.after.size()),
                  c.after)
            << c.what;
    }
}

TEST(HandHistoryFeederText, PutBackLineComesFirstAndAlone)
{
    vltest::TempDir dir;
    vltest::writeFile(dir.file("push.txt"), "PUSHBACK\nnext\n");
    HandHistoryFeederText feeder;
    wxString err;
    ASSERT_TRUE(feeder.loadFile(dir.file("push.txt"), true, err));
    RecordingParser parser;
    feeder.process(parser);
    feeder.process(parser);
    EXPECT_EQ(parser.lines, (std::vector<wxString>{"PUSHBACK", "again"}));
    EXPECT_FALSE(feeder.isComplete()) << "a pending line is still to come... then the rest";
    feeder.process(parser);
    EXPECT_EQ(parser.lines.back(), "next");
}

TEST(HandHistoryFeederText, LinesKeepTrailingBlanksWhenTheParserAsks)
{
    vltest::TempDir dir;
    vltest::writeFile(dir.file("crlf.txt"), "first  \r\nsecond\r\n");
    HandHistoryFeederText feeder;
    wxString err;
    ASSERT_TRUE(feeder.loadFile(dir.file("crlf.txt"), true, err));
    RecordingParser raw(false);
    feeder.process(raw);
    EXPECT_EQ(raw.lines[0], "first  ");
}

class FeederMoveTest : public FreshSettings
{
};

TEST_F(FeederMoveTest, FinishedFileMovesWithTheNextFreeName)
{
    vltest::TempDir source, target;
    ImportOptions::moveProcessedFiles(true);
    ImportOptions::moveProcessedFilesDirectory(target.path());
    ImportOptions::moveProcessedFilesBySite(false);
    ImportOptions::moveProcessedFilesByDate(false);
    vltest::writeFile(target.file("a.txt"), "old");
    vltest::writeFile(target.file("a_1.txt"), "old");
    vltest::writeFile(source.file("a.txt"), "hand one\nhand two\n");
    setAge(source.file("a.txt"), 10);
    {
        HandHistoryFeederText feeder;
        wxString err;
        ASSERT_TRUE(feeder.loadFile(source.file("a.txt"), false, err));
        RecordingParser parser;
        feedAll(feeder, parser);
    }
    EXPECT_EQ(vltest::readFile(target.file("a_2.txt")), "hand one\nhand two\n");
    EXPECT_FALSE(wxFileExists(source.file("a.txt"))) << "written 10 minutes ago: moved";

    // A file written 2 minutes ago is copied and stays.
    vltest::writeFile(source.file("b.txt"), "hand three\n");
    setAge(source.file("b.txt"), 2);
    {
        HandHistoryFeederText feeder;
        wxString err;
        ASSERT_TRUE(feeder.loadFile(source.file("b.txt"), false, err));
        RecordingParser parser;
        feedAll(feeder, parser);
    }
    EXPECT_TRUE(wxFileExists(target.file("b.txt")));
    EXPECT_TRUE(wxFileExists(source.file("b.txt")));
}

TEST_F(FeederMoveTest, BySiteAndDateFolders)
{
    vltest::TempDir source, target;
    ImportOptions::moveProcessedFiles(true);
    ImportOptions::moveProcessedFilesDirectory(target.path());
    ImportOptions::moveProcessedFilesBySite(true);
    ImportOptions::moveProcessedFilesByDate(true);
    vltest::writeFile(source.file("c.txt"), "hand\n");
    {
        HandHistoryFeederText feeder;
        wxString err;
        ASSERT_TRUE(feeder.loadFile(source.file("c.txt"), false, err));
        RecordingParser parser;
        feedAll(feeder, parser);
    }
    wxDateTime now = wxDateTime::Now();
    wxString expected = target.path() + "/TestSite/" + wxString::Format("%4d/%02d-%02d/c.txt", now.GetYear(),
                                                                         now.GetMonth() + 1, now.GetDay());
    EXPECT_TRUE(wxFileExists(expected)) << expected;
}

TEST_F(FeederMoveTest, UnfinishedFileIsNotMoved)
{
    vltest::TempDir source, target;
    ImportOptions::moveProcessedFiles(true);
    ImportOptions::moveProcessedFilesDirectory(target.path());
    vltest::writeFile(source.file("d.txt"), "line one\nline two\nline three\n");
    {
        HandHistoryFeederText feeder;
        wxString err;
        ASSERT_TRUE(feeder.loadFile(source.file("d.txt"), false, err));
        RecordingParser parser;
        feeder.process(parser); // only the first line was fed
    }
    EXPECT_TRUE(wxFileExists(source.file("d.txt")));
    EXPECT_FALSE(wxFileExists(target.file("d.txt")));
}

TEST(UnicodeSequences, LegalUtf8AsTheImporterJudgesIt)
{
    struct
    {
        std::string bytes;
        bool legal;
    } cases[] = {
        {"\xC3\xA9", true},         {"\xE2\x82\xAC", true},     {"\xE0\x80\x80", false},
        {"\xED\xA0\x80", true},     {"\xF4\x90\x80\x80", true}, {"\xC0\x80", false},
        {"\xC1\xBF", false},        {"\xF5\x80\x80\x80", false}, {"\xE2\x82", false},
        {"\xF8\x88\x80\x80\x80", false}, {"\x80", false},
    };
    for (const auto& c : cases) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(c.bytes.data());
        EXPECT_EQ(unicode_inc::is_legal_utf8_sequence(p, p + c.bytes.size()), c.legal) << c.bytes;
    }
    EXPECT_EQ(HandHistoryFeederUTF8::detectEncoding("\xEF\xBB\xBFHand"), 4);
    EXPECT_EQ(HandHistoryFeederUTF8::detectEncoding("Caf\xC3\xA9"), 4);
    EXPECT_EQ(HandHistoryFeederUTF8::detectEncoding("Caf\xE9 au lait"), 2);
    EXPECT_EQ(HandHistoryFeederUTF8::detectEncoding(std::string("plain\0\xE9", 7)), 1);
    EXPECT_FALSE(HandHistoryFeederUTF16::isUTF16le("\xFF"));
}

// The lenient decoding takes runs of ASCII sixteen bytes at a time and
// gathers the characters in stretches: every sequence must come out as the
// same character wherever it falls in a run, and a sequence cut by the end
// is held back (or read byte by byte) wherever the end falls.
TEST(UnicodeSequences, LenientDecodingGivesEverySequenceItsCharacterWhereverItFalls)
{
    struct Sequence
    {
        std::string bytes;
        wxString text;
    };
    const Sequence sequences[] = {
        {"\xC3\xA9", wxString(L"\u00e9")},
        {"\xE2\x82\xAC", wxString(L"\u20ac")},
        {"\xF0\x9F\x82\xA1", wxString(wxUniChar(0x1F0A1))},
        {"\xED\xA0\x80", wxString(L"\ufffd")}, // legal as judged here, a surrogate: replaced
        {"\xE9", vlxFromWindows1252("\xE9", 1)},
        {"\x80", vlxFromWindows1252("\x80", 1)},
        {"\x81", vlxFromWindows1252("\x81", 1)},
        {"\xC0\xAF", vlxFromWindows1252("\xC0\xAF", 2)},
    };
    const auto ascii = [](size_t length, size_t seed) {
        static const char marks[] = "Seat 1: Player ($12.50 in chips) #0123456789\t|";
        std::string run;
        for (size_t i = 0; i < length; ++i)
            run += marks[(i + seed) % (sizeof marks - 1)];
        return run;
    };
    const size_t lengths[] = {0, 1, 7, 8, 15, 16, 17, 31, 33, 1000, 1007, 1008, 1009, 1023, 1024, 1025, 2049};
    for (const Sequence& sequence : sequences)
        for (size_t before : lengths)
            for (size_t after : {size_t(0), size_t(5), size_t(16), size_t(40)}) {
                const std::string head = ascii(before, before), tail = ascii(after, after + 3);
                const std::string bytes = head + sequence.bytes + tail + sequence.bytes + "\n";
                const wxString expected = wxString(head) + sequence.text + wxString(tail) + sequence.text + "\n";
                for (bool holdBack : {false, true}) {
                    size_t used = 0;
                    ASSERT_EQ(vlxDecodeUTF8Lenient(bytes, holdBack, &used), expected)
                        << sequence.bytes << " after " << before << ", then " << after;
                    ASSERT_EQ(used, bytes.size());
                }
            }
    // A character cut by the end of the bytes.
    for (size_t before : lengths) {
        const std::string head = ascii(before, 1);
        size_t used = 0;
        ASSERT_EQ(vlxDecodeUTF8Lenient(head + "\xE2\x82", true, &used), wxString(head)) << before;
        ASSERT_EQ(used, before);
        ASSERT_EQ(vlxDecodeUTF8Lenient(head + "\xE2\x82", false, &used), wxString(head) + vlxFromWindows1252("\xE2\x82", 2));
        ASSERT_EQ(used, before + 2);
    }
}

TEST(HandHistoryFeederUTF8, DecodesMarkedUnmarkedAnd8BitFiles)
{
    vltest::TempDir dir;
    struct
    {
        std::string bytes;
        int encoding;
        const char* firstLineUtf8;
    } cases[] = {
        {"\xEF\xBB\xBFTable \xE2\x82\xAC" "5\nnext\n", 4, "Table \xE2\x82\xAC" "5"},
        {"Joueur Ren\xC3\xA9\nnext\n", 4, "Joueur Ren\xC3\xA9"},
        {"Joueur Ren\xE9 and more\nnext\n", 2, "Joueur Ren\xC3\xA9 and more"},
        {"Price \x80" "5 in Windows-1252\n", 2, "Price \xE2\x82\xAC" "5 in Windows-1252"},
    };
    for (const auto& c : cases) {
        vltest::writeFile(dir.file("f.txt"), c.bytes);
        HandHistoryFeederUTF8 feeder;
        wxString err;
        ASSERT_TRUE(feeder.loadFile(dir.file("f.txt"), true, err));
        RecordingParser parser;
        feedAll(feeder, parser);
        EXPECT_EQ(feeder.getEncoding(), c.encoding) << c.firstLineUtf8;
        ASSERT_FALSE(parser.lines.empty());
        EXPECT_EQ(parser.lines[0], wxString::FromUTF8(c.firstLineUtf8));
    }
}

TEST(HandHistoryFeederUTF8, LineAndCharacterCutByAChunkArriveWhole)
{
    vltest::TempDir dir;
    // A line longer than what is left of the first 64 KiB chunk, then a euro
    // sign that the chunk cuts after its first byte.
    std::string text(65534, 'a');
    text += "\n\xE2\x82\xAC tail\n";
    vltest::writeFile(dir.file("big.txt"), "\xC3\xA9\n" + text);
    HandHistoryFeederUTF8 feeder;
    wxString err;
    ASSERT_TRUE(feeder.loadFile(dir.file("big.txt"), true, err));
    RecordingParser parser;
    feedAll(feeder, parser);
    ASSERT_GE(parser.lines.size(), 3u);
    EXPECT_EQ(parser.lines[1], wxString(65534, 'a'));
    EXPECT_EQ(parser.lines[2], wxString::FromUTF8("\xE2\x82\xAC tail"));
}

TEST(HandHistoryFeederUTF8, FollowedAsciiFileTurnsUtf8Later)
{
    vltest::TempDir dir;
    std::string path = dir.file("live.txt");
    std::string ascii(99, 'x');
    ascii.push_back('\n');
    vltest::writeFile(path, ascii);
    HandHistoryFeederUTF8 feeder;
    feeder.moveProcessed(false);
    wxString err;
    ASSERT_TRUE(feeder.loadFile(path, false, err));
    EXPECT_EQ(feeder.getEncoding(), 1);
    RecordingParser parser;
    feedAll(feeder, parser);
    appendFile(path, "Seat 2: J\xC3\xBCrgen\n");
    feedAll(feeder, parser);
    EXPECT_EQ(feeder.getEncoding(), 4);
    EXPECT_EQ(parser.lines.back(), wxString::FromUTF8("Seat 2: J\xC3\xBCrgen"));
}

TEST(HandHistoryFeederUTF16, DecodesByTheByteOrderMark)
{
    vltest::TempDir dir;
    wxString text = wxString::FromUTF8("Full Tilt Poker Game #1\nSeat 1: Bj\xC3\xB6rn\n");
    struct
    {
        const char* mark;
        bool little;
        int encoding;
    } orders[] = {{"\xFF\xFE", true, 48}, {"\xFE\xFF", false, 80}};
    for (const auto& o : orders) {
        std::string bytes = o.mark;
        for (wxUniChar c : text) {
            unsigned v = c.GetValue();
            if (o.little) {
                bytes += char(v & 0xFF);
                bytes += char(v >> 8);
            } else {
                bytes += char(v >> 8);
                bytes += char(v & 0xFF);
            }
            if (c == '\n') // a mark written in the middle of the file
                bytes += o.little ? std::string("\xFF\xFE") : std::string("\xFE\xFF");
        }
        vltest::writeFile(dir.file("u16.txt"), bytes);
        HandHistoryFeederUTF16 feeder(true);
        wxString err;
        ASSERT_TRUE(feeder.loadFile(dir.file("u16.txt"), true, err));
        RecordingParser parser;
        feedAll(feeder, parser);
        EXPECT_EQ(feeder.getEncoding(), o.encoding);
        ASSERT_GE(parser.lines.size(), 2u);
        EXPECT_EQ(parser.lines[0], "Full Tilt Poker Game #1");
        EXPECT_EQ(parser.lines[1], wxString::FromUTF8("Seat 1: Bj\xC3\xB6rn"));
    }
}

TEST(HandHistoryFeederUTF16, RealFileReadsAsAWholeFileDecode)
{
    VLTEST_REQUIRE_FIXTURES();
    std::string path = vltest::fixturesDir() +
                       "/handhistories/cash/FTP/Flop/NLHE-6max-EUR-0.01-0.02.201008.Weird.table.character.txt";
    std::string bytes = vltest::readFile(path);
    ASSERT_GT(bytes.size(), 2u);
    // The file ends with an odd byte, which is ignored.
    wxString whole(bytes.data() + 2, wxMBConvUTF16LE(), (bytes.size() - 2) & ~size_t(1));
    std::vector<wxString> expected;
    for (wxString line : splitLines(whole))
        expected.push_back(line.Trim(true));

    HandHistoryFeederUTF16 feeder(true);
    wxString err;
    ASSERT_TRUE(feeder.loadFile(path, true, err));
    RecordingParser parser;
    feedAll(feeder, parser);
    EXPECT_TRUE(feeder.isComplete());
    std::vector<wxString> lines = parser.lines;
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    while (!expected.empty() && expected.back().empty())
        expected.pop_back();
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(lines[0].StartsWith("Full Tilt Poker Game #"));
}

TEST(HandHistoryFeederMemory, FeedsTextAndTakesPutBackLinesIntoIt)
{
    HandHistoryFeederMemory feeder;
    wxString err;
    ASSERT_TRUE(feeder.loadFile("PUSHBACK\nlast   \n", true, err));
    RecordingParser parser;
    feedAll(feeder, parser);
    EXPECT_EQ(parser.lines, (std::vector<wxString>{"PUSHBACK", "again", "last"}));
    EXPECT_TRUE(feeder.isComplete());
}

namespace {

// A reader that never gets past the line "LOOP": it holds it and puts it
// back behind the line before it, as a block, each time it gets it.
class LoopingParser : public RecordingParser
{
public:
    LoopingParser() { m_slots += sigError.connect(this, &LoopingParser::onErrorSeen); }
    void nextLine(const wxString& line) override
    {
        RecordingParser::nextLine(line);
        if (line == "LOOP")
            pushLine("held\nLOOP", false);
    }
    void reset() override { lines.push_back("<reset>"); }
    void onErrorSeen(wxString text) { errors.push_back(text); }
    std::vector<wxString> errors;

private:
    SlotContainer m_slots;
};

} // namespace

// A reader that puts back what it is given, for ever, makes no progress: the
// feeder gives it its lines back for a bounded while, then its hand is
// refused with the line, the reader starts again and the text goes on, in
// every feeder that gives put-back lines again.
TEST(HandHistoryFeeders, AReaderThatNeverGetsPastALineIsRefusedAndTheTextGoesOn)
{
    const char* const text = "first\nLOOP\nafter\n";
    vltest::TempDir dir;
    vltest::writeFile(dir.file("loop.txt"), text);
    HandHistoryFeederText fromFile;
    HandHistoryFeederMemory fromMemory;
    const struct
    {
        const char* name;
        HandHistoryFeeder* feeder;
        wxString source;
    } cases[] = {
        {"text file", &fromFile, dir.file("loop.txt")},
        {"memory", &fromMemory, text},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wxString err;
        ASSERT_TRUE(c.feeder->loadFile(c.source, true, err));
        LoopingParser parser;
        int steps = 0;
        for (; steps < 10 * HandHistory::kMostGivenBack && !c.feeder->isComplete(); ++steps)
            c.feeder->process(parser);
        EXPECT_TRUE(c.feeder->isComplete()) << "still feeding after " << steps << " lines";
        ASSERT_EQ(parser.errors.size(), 1u);
        EXPECT_EQ(parser.errors[0], "The line cannot be read: LOOP");
        // The reader starts again, with nothing of what it held, at the next line.
        const auto reset = std::find(parser.lines.begin(), parser.lines.end(), "<reset>");
        ASSERT_NE(reset, parser.lines.end());
        EXPECT_EQ(std::vector<wxString>(reset + 1, std::find(reset, parser.lines.end(), wxString())),
                  std::vector<wxString>{"after"});
    }
}

