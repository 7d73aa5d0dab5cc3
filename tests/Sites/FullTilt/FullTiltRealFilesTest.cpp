// Every real Full Tilt file of the fixtures goes through the Full Tilt feeder, the
// parser and the hand model: each hand header either gives a complete hand
// or is refused with a stated reason, and each summary header a summary.
#include "TestSupport.h"

#include "HandModel/HandHistoryDatabase.h"
#include "Import/HandHistoryFeeder.h"
#include "ParserEvents.h"
#include "Sites/FullTilt/FullTiltHandHistory.h"
#include "Sites/FullTilt/FullTiltHandHistoryFeeder.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/arrstr.h>
#include <wx/strconv.h>

#include <map>
#include <regex>

namespace {

struct FileResult
{
    int hands = 0;
    int summaries = 0;
    std::map<std::string, int> refused; // reason -> count
    std::vector<HandHistoryDatabase::hand_info> handInfos;
    std::vector<HandHistoryDatabase::tourney_summary_info> summaryInfos;
};

// The reason of an error without the hand number and the quoted line.
std::string reasonOf(const std::string& event)
{
    std::string r = event;
    size_t at = r.find(" (Hand #");
    if (at == std::string::npos)
        at = r.find(" (file ");
    if (at != std::string::npos)
        r = r.substr(0, at) + ")";
    r = std::regex_replace(r, std::regex("#[0-9]+"), "#N");
    for (const char* cut : {"Invalid hand history line: ", "Unrecognized game type: "}) {
        at = r.find(cut);
        if (at != std::string::npos)
            r = r.substr(0, at + std::string(cut).size() - 2) + ")";
    }
    return r;
}

// Hand and summary header lines of a text, not counting hands the client
// marked as partial (skipped without a message).
int countHeaders(const wxString& text)
{
    int count = 0;
    for (wxString line : wxSplit(text, '\n', '\0')) {
        line.Trim(true);
        if (line.StartsWith(wxString(wxUniChar(0xFEFF))))
            line.Remove(0, 1);
        if (line.StartsWith("OBSERVED "))
            line.Remove(0, 9);
        if (line.EndsWith(" (partial)"))
            continue;
        for (const char* head : {"Full Tilt Poker Game #", "FullTiltPoker Game #", "Full Tilt Poker.fr Game #",
                                 "Full Tilt Poker Tournament ", "Full Tilt Poker.fr Tournament "})
            if (line.StartsWith(head))
                ++count;
    }
    return count;
}

wxString decode(const std::string& bytes)
{
    if (bytes.size() >= 2 && bytes.compare(0, 2, "\xFF\xFE") == 0)
        return wxString(bytes.data() + 2, wxMBConvUTF16LE(), (bytes.size() - 2) & ~size_t(1));
    wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    return text.empty() ? wxString(bytes.data(), wxConvISO8859_1, bytes.size()) : text;
}

FileResult runFile(const wxString& path)
{
    FileResult result;
    FullTiltHandHistoryFeeder feeder;
    FullTiltHandHistory parser;
    HandHistoryDatabase db;
    db.listenTo(parser, false);
    ParserEvents events(parser);
    wxString err;
    if (!feeder.loadFile(path, true, err))
        return result;
    for (int guard = 0; guard < 2000000 && feeder.canProcessNow() && !feeder.isComplete(); ++guard) {
        feeder.process(parser);
        if (db.isHandComplete()) {
            if (db.isTourneySummary()) {
                ++result.summaries;
                HandHistoryDatabase::tourney_summary_info copy;
                db.copyTourneySummaryInfo(copy);
                result.summaryInfos.push_back(copy);
            } else {
                ++result.hands;
                HandHistoryDatabase::hand_info copy;
                db.copyHandInfo(copy);
                result.handInfos.push_back(copy);
            }
        }
    }
    for (const std::string& e : events.take())
        if (e.rfind("Error(", 0) == 0 || e.rfind("Warning(", 0) == 0)
            ++result.refused[reasonOf(e)];
    return result;
}

} // namespace

namespace {

// What the feeder, parser and hand model make of one fixture folder.
struct FolderOutcome
{
    int files = 0, headers = 0, hands = 0, summaries = 0;
    std::map<std::string, int> refused; // reason -> hands and summaries refused or not stored
    bool operator==(const FolderOutcome& o) const
    {
        return files == o.files && headers == o.headers && hands == o.hands && summaries == o.summaries &&
               refused == o.refused;
    }
};

std::ostream& operator<<(std::ostream& out, const FolderOutcome& o)
{
    out << o.files << " files, " << o.headers << " headers, " << o.hands << " hands, " << o.summaries << " summaries";
    for (const auto& [reason, n] : o.refused)
        out << "\n  " << n << " x " << reason;
    return out;
}

} // namespace

TEST(FullTiltRealFiles, EveryHandParsesOrIsRefusedWithAReason)
{
    VLTEST_REQUIRE_FIXTURES();
    wxString root = wxString::FromUTF8(vltest::fixturesDir()) + "/handhistories/";
    // What each folder gives, reason by reason: a parser that refuses more
    // (or other) hands than these fails here.
    const std::map<std::string, FolderOutcome> expected = {
        {"cash/FTP",
         {21,
          23,
          19,
          0,
          {{"Warning(5 Card Omaha is not supported)", 1},
           {"Warning(6 Card Omaha is not supported)", 1},
           // Irish and Courchevel.
           {"Warning(Unrecognized game type)", 2}}}},
        // One hand of a match file is too incomplete to mend.
        {"tour/FTP", {18, 150, 148, 1, {{"Error(Unable to fix incomplete hand history. Not enough information available.)", 1}}}},
        // Stud, draw, razz and mixed-game tournaments.
        {"summaries/FTP", {33, 32, 0, 26, {{"Warning(Only Holdem and Omaha tournaments are supported)", 6}}}},
    };
    std::map<std::string, HandHistoryDatabase::hand_info> byHandNo;
    std::map<std::string, HandHistoryDatabase::tourney_summary_info> byTourneyNo;
    for (const auto& [folder, want] : expected) {
        wxArrayString files;
        wxDir::GetAllFiles(root + folder, &files, wxEmptyString, wxDIR_FILES | wxDIR_DIRS);
        files.Sort();
        FolderOutcome got;
        for (const wxString& path : files) {
            if (path.EndsWith(".hp") || path.EndsWith(".hands") || path.EndsWith(".gt"))
                continue;
            ++got.files;
            // Several files are users' copies whose every line end is
            // doubled: the feeder reads them as found.
            const int headers = countHeaders(decode(vltest::readFile(path.utf8_string())));
            got.headers += headers;
            FileResult r = runFile(path);
            got.hands += r.hands;
            got.summaries += r.summaries;
            for (const auto& h : r.handInfos)
                byHandNo[h.hand_no.utf8_string()] = h;
            for (const auto& t : r.summaryInfos)
                byTourneyNo[t.tourney_no.utf8_string()] = t;
            int refusedHere = 0;
            for (const auto& [reason, n] : r.refused) {
                got.refused[reason] += n;
                refusedHere += n;
            }
            EXPECT_EQ(r.hands + r.summaries + refusedHere, headers) << path;
        }
        EXPECT_EQ(got, want) << folder;
    }

    // A sample of hands against the values of the fixtures' own expectation
    // files (.hands/.hp: start time in UTC, pot, rake, amounts won).
    struct
    {
        const char* handNo;
        const char* utc;
        const char* table;
        const char* limit;
        const char* tourneyNo;
        double pot, rake;
        const char* winner;
        double won;
    } samples[] = {
        {"26321049583", "2010-12-12 01:26:12", "Slaw", "$1/$2", "", 15.5, 0.75, "Player3", 14.75},
        {"1088791321", "2006-10-11 04:03:34", "Vero (6 max)", "$200/$400 Hi/Lo (6 max)", "", 4100, 3, "zbubop", 2048.5},
        {"20000000801", "2010-08-13 19:59:02", "Douai\u2013Lens (6 max)", "\u20AC0.02 NL (6 max)", "", 0.05, 0, "Player3",
         0.05},
        {"28014530000", "2011-02-01 16:00:00", "Atable (6 max)", "$50 CAP PL Hi (6 max)", "", 50, 0, "Hero", 50},
        {"31318697695", "2012-11-06 16:00:14", "Rymer (6 max, shallow)", "$4 PL Hi (6 max)", "", 234.55, 3, "Player1",
         153.95},
        {"32616909390", "2013-05-08 12:55:55", "Vera (6 max)", "$0.02 NL (6 max)", "", 0.32, 0.01, "Player0", 0.31},
        {"29537846954", "2011-04-01 20:06:40", "$7,000 KO Guarantee (229436420), Table 11", "50000/100000 NL",
         "229436420", 3386836, 0, "Hero", 3386836},
        {"31493005893", "2012-11-23 07:20:06", "$26 Super Turbo Matrix (244669447), Match 1", "15/30 NL", "2446694471",
         75, 0, "Player0", 75},
    };
    for (const auto& c : samples) {
        auto found = byHandNo.find(c.handNo);
        ASSERT_NE(found, byHandNo.end()) << c.handNo;
        const HandHistoryDatabase::hand_info& h = found->second;
        EXPECT_EQ(h.date.FormatISOCombined(' '), c.utc) << c.handNo;
        EXPECT_EQ(h.table_name, wxString::FromUTF8(c.table)) << c.handNo;
        EXPECT_EQ(h.limit, wxString::FromUTF8(c.limit)) << c.handNo;
        EXPECT_EQ(h.tourney_no, c.tourneyNo) << c.handNo;
        EXPECT_NEAR(h.pot, c.pot, 0.001) << c.handNo;
        EXPECT_NEAR(h.rake, c.rake, 0.001) << c.handNo;
        double won = -1;
        for (int i = 0; i < h.players.getSize(); ++i)
            if (h.players.access(i).name == c.winner)
                won = h.players.access(i).won;
        EXPECT_NEAR(won, c.won, 0.001) << c.handNo;
    }

    // A sample of summaries: buy-in, entrants and the first places.
    struct
    {
        const char* tourneyNo;
        double buyin, fee;
        int places;
        const char* first;
        int firstPlace;
        double firstWon;
        bool ticket;
    } summarySamples[] = {
        {"214976900", 2, 0.25, 9, "Player1", 1, 9, false},
        {"130659004", 11, 1, 9, "Hero", 1, 75, true},
        {"205101700", 11, 0.5, 9, "killa bill", 1, 33, true},
        {"2446694471", 5.2, 0, 6, "Player0", 1, 19.5, false},
        {"166137000", 2, 0.2, 176, "Hero", 2, 246.09, false},
        {"266648538", 19.6, 0.4, 2, "Player0", 1, 39.2, false},
        // Play chips: "250 Play Chips + 0 Play Chips", "1,125 Play Chips".
        {"247472173", 250, 0, 9, "Player0 snake bit", 1, 1125, false},
    };
    for (const auto& c : summarySamples) {
        auto found = byTourneyNo.find(c.tourneyNo);
        ASSERT_NE(found, byTourneyNo.end()) << c.tourneyNo;
        const HandHistoryDatabase::tourney_summary_info& t = found->second;
        EXPECT_NEAR(t.buyin, c.buyin, 0.001) << c.tourneyNo;
        EXPECT_NEAR(t.fee, c.fee, 0.001) << c.tourneyNo;
        ASSERT_EQ(t.places.getSize(), c.places) << c.tourneyNo;
        EXPECT_EQ(t.places.access(0).name, wxString::FromUTF8(c.first)) << c.tourneyNo;
        EXPECT_EQ(t.places.access(0).place, c.firstPlace) << c.tourneyNo;
        EXPECT_NEAR(t.places.access(0).winnings, c.firstWon, 0.001) << c.tourneyNo;
        EXPECT_EQ(t.places.access(0).place_flag, c.ticket) << c.tourneyNo;
    }
}
