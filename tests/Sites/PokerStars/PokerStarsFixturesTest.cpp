// The PokerStars parser over every real PokerStars file of the shared
// fixtures: every hand parses or is refused with a reason, and a sample is
// compared with the expectations written beside the files.
#include "TestSupport.h"

#include "FreshSettings.h"
#include "StarsRun.h"

#include <wx/dir.h>
#include <wx/filename.h>

#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>

namespace {

std::string fixture(const std::string& relative)
{
    return vltest::fixturesDir() + "/handhistories/" + relative;
}

// The history files of a fixture folder (expectation files left out).
std::vector<std::string> historyFiles(const std::string& folder)
{
    std::vector<std::string> out;
    wxArrayString names;
    wxDir::GetAllFiles(wxString::FromUTF8(fixture(folder)), &names, wxEmptyString, wxDIR_FILES | wxDIR_DIRS);
    for (const wxString& name : names) {
        if (name.EndsWith(".hp") || name.EndsWith(".hands") || name.EndsWith(".gt"))
            continue;
        out.push_back(name.utf8_string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Hand headers in a file's bytes (any encoding that keeps ASCII readable).
int headerCount(const std::string& bytes)
{
    // A header also counts inside a line, where a history goes on with the
    // next hand in the middle of a cut one.
    static const std::regex header("(\\xEF\\xBB\\xBF)?(OBSERVED )?PokerStars (Hand|Game|Zoom Hand|Home Game) #",
                                   std::regex::icase);
    return (int)std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), header), std::sregex_iterator());
}

// A reason without the parts that name one hand, one number or one line.
std::string reasonKind(const wxString& reason)
{
    wxString kind = reason;
    static const std::regex number("#[0-9]+");
    int at = kind.Find(" (Hand #");
    if (at != wxNOT_FOUND)
        kind = kind.Left(at);
    at = kind.Find(": ");
    if (at != wxNOT_FOUND)
        kind = kind.Left(at);
    at = kind.Find(" (");
    if (at != wxNOT_FOUND)
        kind = kind.Left(at);
    return std::regex_replace(kind.utf8_string(), number, "#N");
}

class PokerStarsFixtures : public FreshSettings
{
};

} // namespace

namespace {

// What the parser makes of one fixture folder.
struct FolderOutcome
{
    int files = 0, headers = 0, hands = 0, summaries = 0;
    std::map<std::string, int> refused;   // reason kind -> hands and summaries refused
    std::map<std::string, int> notStored; // game -> headers of games not stored
    bool operator==(const FolderOutcome& o) const
    {
        return files == o.files && headers == o.headers && hands == o.hands && summaries == o.summaries &&
               refused == o.refused && notStored == o.notStored;
    }
};

std::ostream& operator<<(std::ostream& out, const FolderOutcome& o)
{
    out << o.files << " files, " << o.headers << " hand headers, " << o.hands << " hands, " << o.summaries
        << " summaries";
    for (const auto& [reason, n] : o.refused)
        out << "\n  refused " << n << ": " << reason;
    for (const auto& [game, n] : o.notStored)
        out << "\n  not stored " << n << ": " << game;
    return out;
}

} // namespace

TEST_F(PokerStarsFixtures, EveryHandParsesOrIsRefusedWithAReason)
{
    VLTEST_REQUIRE_FIXTURES();
    // What each folder gives, reason by reason: a parser that refuses more
    // (or other) hands than these fails here.
    const std::map<std::string, FolderOutcome> expected = {
        {"cash/Stars",
         {58,
          297,
          289,
          0,
          {{"Encountered cancelled hand history.", 1},
           // Files cut short in a hand.
           {"Encountered unexpected end of hand history.", 2},
           {"Invalid flop line encountered", 1},
           // A turn without its card.
           {"Invalid turn line encountered", 1},
           // A converted hand whose players are named after the blinds.
           {"Invalid pot size/winnings for hand #N", 1}},
          {{" courchevel hi/lo pot limit", 1}, {" courchevel pot limit", 1}}}},
        // One tournament number is beyond what a bigint holds.
        // Two hands cut off inside a line by the next hand's header.
        {"tour/Stars",
         {36,
          579,
          575,
          0,
          {{"Encountered unexpected end of hand history.", 2}, {"Invalid tournament number", 1}},
          {{"$3.41+$3.41+$0.68 courchevel hi/lo pot limit - level i", 1}}}},
        {"summaries/Stars",
         {27,
          0,
          0,
          22,
          {},
          {{"PokerStars Tournament #N, 8-Game", 1},
           {"PokerStars Tournament #N, Mixed PLH/PLO", 1},
           {"PokerStars Tournament #N, No Limit Single Draw 2-7 Lowball", 1}}}},
    };
    for (const auto& [folder, want] : expected) {
        FolderOutcome got;
        for (const std::string& path : historyFiles(folder)) {
            StarsRun run;
            const std::string bytes = vltest::readFile(path);
            bool flag = true;
            const bool supported = run.parser.supportsHistory(wxString::FromUTF8(path),
                                                              vlxDecodeUTF8Lenient(bytes.substr(0, 4096), false, nullptr), flag);
            ++got.files;
            ASSERT_TRUE(run.file(path)) << path;
            const int inFile = headerCount(bytes);
            got.headers += inFile;
            got.hands += (int)run.hands.size();
            got.summaries += (int)run.summaries.size();
            int unknownGames = 0;
            for (const wxString& w : run.warnings)
                if (w.StartsWith("Unrecognized game type: ")) {
                    ++unknownGames;
                    ++got.notStored[reasonKind(w.Mid(24))];
                }
            for (const wxString& e : run.errors)
                if (e.StartsWith("Tournament summary"))
                    ++got.refused[reasonKind(e)];
            for (const wxString& r : run.refused) {
                EXPECT_NE(r, "(no reason given)") << path;
                ++got.refused[reasonKind(r)];
            }
            // Every header either began a hand or was named as a game that is
            // not stored; every hand begun was parsed or refused.
            EXPECT_EQ(run.begun, (int)(run.hands.size() + run.refused.size())) << path;
            EXPECT_LE(run.begun, inFile) << path;
            EXPECT_GE(run.begun + unknownGames, inFile) << path;
            if (inFile > 0 || !run.summaries.empty()) {
                EXPECT_TRUE(supported) << path;
            }
        }
        EXPECT_EQ(got, want) << folder;
    }
}

namespace {

struct Expected
{
    long winnings = 0, startCash = 0, rake = 0;
};

// A Python string literal's text with its "\\xNN" escapes decoded, as UTF-8.
std::string unescape(const std::string& text)
{
    wxString out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
            out += wxUniChar(std::stoi(text.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else {
            out += wxUniChar((unsigned char)text[i]);
        }
    }
    return out.utf8_string();
}

// The per-player figures of an expectation file (amounts in cents), read
// from its Python-literal text: a "'name': {" line opens a player.
std::map<std::string, Expected> readPlayerExpectations(const std::string& path)
{
    std::map<std::string, Expected> out;
    std::istringstream in(vltest::readFile(path));
    static const std::regex open("^\\{?\\s*u?'(.*)': \\{");
    static const std::regex field("'(winnings|startCash|rake)': (-?[0-9]+)");
    std::string line, player;
    std::smatch m;
    while (std::getline(in, line)) {
        if (std::regex_search(line, m, open))
            player = unescape(m[1]);
        if (!player.empty() && std::regex_search(line, m, field)) {
            const long value = std::stol(m[2]);
            if (m[1] == "winnings")
                out[player].winnings = value;
            else if (m[1] == "startCash")
                out[player].startCash = value;
            else
                out[player].rake = value;
        }
    }
    return out;
}

long cents(double amount)
{
    return std::lround(amount * 100);
}

// The expectation files' card code: hearts, diamonds, clubs, spades, deuce
// to ace within each, from 1.
int cardCode(const wxString& card)
{
    if (card.length() != 2)
        return 0;
    const int rank = wxString("23456789TJQKA").Find(card.Left(1));
    const int suit = wxString("hdcs").Find(card.Mid(1, 1));
    return rank < 0 || suit < 0 ? 0 : suit * 13 + rank + 1;
}

} // namespace

TEST_F(PokerStarsFixtures, WinnersAmountsAndRakeMatchTheExpectationFiles)
{
    VLTEST_REQUIRE_FIXTURES();
    const char* const samples[] = {
        "cash/Stars/Flop/NLHE-6max-USD-0.05-0.10-200912.Allin-pre.txt",
        "cash/Stars/Flop/LHE-USD-1.00-200508.BB.and.Button.same.player.txt",
        "cash/Stars/Flop/NLHE-CAP-9max-USD-0.25-0.50-201011.Capped.preflop.txt",
        "cash/Stars/Flop/NLHE-FR-USD-0.01-0.02-201004.4betPF.txt",
        "cash/Stars/Flop/PLO8-9max-USD-0.01-0.02-20100829.No.VPIP.from.posted.bb.txt",
    };
    for (const char* sample : samples) {
        StarsRun run;
        ASSERT_TRUE(run.file(fixture(sample))) << sample;
        ASSERT_EQ(run.hands.size(), 1u) << sample;
        const StarsRun::hand_info& h = run.hands[0];
        const std::map<std::string, Expected> expected = readPlayerExpectations(fixture(sample) + ".hp");
        ASSERT_EQ((int)expected.size(), h.players.getSize()) << sample;
        long rake = 0;
        for (const auto& e : expected) {
            const HandHistoryDatabase::player_info* p = playerOf(h, wxString::FromUTF8(e.first));
            ASSERT_TRUE(p) << sample << ": " << e.first;
            EXPECT_EQ(cents(p->won), e.second.winnings) << sample << ": " << e.first;
            EXPECT_EQ(cents(p->chips), e.second.startCash) << sample << ": " << e.first;
            rake += e.second.rake;
        }
        EXPECT_EQ(cents(h.rake), rake) << sample;
    }

    // A tournament hand: number, table, time, board and pot.
    StarsRun run;
    ASSERT_TRUE(run.file(fixture("tour/Stars/Flop/PLO-USD-MTT-3-201201.Sample.txt")));
    ASSERT_EQ(run.hands.size(), 1u);
    const StarsRun::hand_info& h = run.hands[0];
    const std::string hands = vltest::readFile(fixture("tour/Stars/Flop/PLO-USD-MTT-3-201201.Sample.txt.hands"));
    std::smatch m;
    ASSERT_TRUE(std::regex_search(hands, m, std::regex("'siteHandNo': u'([0-9]+)'")));
    EXPECT_EQ(h.hand_no, wxString(m[1].str()));
    ASSERT_TRUE(std::regex_search(hands, m, std::regex("'tableName': u'([^']*)'")));
    EXPECT_EQ(h.table_name, wxString(m[1].str()));
    ASSERT_TRUE(std::regex_search(hands, m, std::regex("'startTime': datetime.datetime\\(([0-9, ]+), tzinfo")));
    EXPECT_EQ(h.date.Format("%Y, %-m, %-d, %-H, %-M, %-S").utf8_string(), m[1].str());
    const wxString board[] = {h.flop1, h.flop2, h.flop3, h.turn, h.river};
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(std::regex_search(hands, m, std::regex("'boardcard" + std::to_string(i + 1) + "': ([0-9]+)")));
        EXPECT_EQ(cardCode(board[i]), std::stoi(m[1])) << "board card " << i + 1;
    }
    ASSERT_TRUE(std::regex_search(hands, m, std::regex("'street1Pot': ([0-9]+)")));
    EXPECT_EQ(cents(h.pot), std::stol(m[1]));
    EXPECT_EQ(h.tourney_no, "492967531");
}

TEST_F(PokerStarsFixtures, RealSummariesGiveBuyInsAndPlaces)
{
    VLTEST_REQUIRE_FIXTURES();
    struct Finish
    {
        const char* name;
        int place;
        double winnings;
        bool ticket;
    };
    struct Case
    {
        const char* file;
        const char* tourney;
        double buyin, fee;
        int places;
        std::vector<Finish> finishes;
    };
    const Case cases[] = {
        // Buy-in, bounty and fee: the bounty is no part of the buy-in.
        {"NLHE-9max-MTT-USD-2.50-201305.KO.v2.txt", "734695129", 2, 0.2, 6643,
         {{"Strehnin", 1, 2062.96, false}, {"flipIT2win", 10, 77.05, false}}},
        // Paid in player points; the seats won are worth the target's buy-in
        // and fee, and their winners share first place.
        {"NLHE-MTT-FPP-100-201309.Finished.Super.Satellite.txt", "783127276", 0, 0, 36,
         {{"ProCepera", 1, 11, true}, {"valdisa303", 1, 11, true}, {"THarder1", 6, 0, false}}},
        {"6+Holdem-3max-STT-USD-1.00-201907.txt", "", -1, -1, 3,
         {{"freddie10248", 1, 3, false}, {"mignolinu", 2, 0, false}}},
        // A summary of a tournament still running: nobody has a place yet.
        {"NLHE-GBP-MTT-75-201212.txt", "661361197", 75, 7, 43, {{"haliu1954", 0, 0, false}}},
    };
    for (const Case& c : cases) {
        StarsRun run;
        ASSERT_TRUE(run.file(fixture(std::string("summaries/Stars/") + c.file))) << c.file;
        ASSERT_EQ(run.summaries.size(), 1u) << c.file;
        const StarsRun::tourney_summary_info& s = run.summaries[0];
        if (*c.tourney) {
            EXPECT_EQ(s.tourney_no, c.tourney) << c.file;
        }
        if (c.buyin >= 0) {
            EXPECT_NEAR(s.buyin, c.buyin, 1e-6) << c.file;
            EXPECT_NEAR(s.fee, c.fee, 1e-6) << c.file;
        }
        EXPECT_EQ(s.places.getSize(), c.places) << c.file;
        for (const Finish& f : c.finishes) {
            bool found = false;
            for (int i = 0; i < s.places.getSize(); ++i) {
                const HandHistoryDatabase::tourney_place_info& p = s.places.access(i);
                if (p.name != f.name)
                    continue;
                found = true;
                EXPECT_EQ(p.place, f.place) << c.file << ": " << f.name;
                EXPECT_NEAR(p.winnings, f.winnings, 1e-6) << c.file << ": " << f.name;
                EXPECT_EQ(p.place_flag, f.ticket) << c.file << ": " << f.name;
            }
            EXPECT_TRUE(found) << c.file << ": " << f.name;
        }
    }
}

namespace {

// The analysis a hand's end gives each player and the hand, as text.
std::string analysisOf(const StarsRun::hand_info& h)
{
    std::ostringstream out;
    out << h.winning_hand.utf8_string() << "|" << h.winning_hand_rank;
    for (int i = 0; i < h.players.getSize(); ++i) {
        const HandHistoryDatabase::player_info& p = h.players.access(i);
        const Hand::analysis& a = p.analysis;
        out << "\n" << p.name.utf8_string() << ": " << p.final_hand.utf8_string() << "|" << p.final_hand_rank << "|"
            << p.hand_value << "|" << a.streetReached;
        for (int s = 0; s < 3; ++s)
            out << "|" << a.madeHand[s] << "," << a.madeDetail[s] << "," << a.kicker[s] << "," << a.handValue[s];
        for (int s = 0; s < 2; ++s)
            out << "|" << a.gutshot[s] << a.openEnded[s] << a.flushDraw[s] << a.flushDrawQuality[s] << ","
                << a.straightOutScore[s];
    }
    return out.str();
}

// A hand whose showdown the player who cashed out won: his share of the pot
// is not awarded, so at the pot check nobody has won it.
const char* const kCashedOutWinner =
    "PokerStars Hand #257180854571: Hold'em No Limit ($0.05/$0.10 USD) - 2025/08/02 11:24:53 CET [2025/08/02 "
    "5:24:53 ET]\n"
    "Table 'Wezen' 6-max Seat #3 is the button\n"
    "Seat 1: Player1 ($13.53 in chips)\n"
    "Seat 3: Player3 ($18.39 in chips)\n"
    "Seat 4: Hero ($15.35 in chips)\n"
    "Hero: posts small blind $0.05\n"
    "Player1: posts big blind $0.10\n"
    "*** HOLE CARDS ***\n"
    "Dealt to Hero [9s 6s]\n"
    "Player3: raises $0.20 to $0.30\n"
    "Hero: folds\n"
    "Player1: calls $0.20\n"
    "*** FLOP *** [Qh Ad Ts]\n"
    "Player1: bets $13.23 and is all-in\n"
    "Player3: calls $13.23\n"
    "*** TURN *** [Qh Ad Ts] [As]\n"
    "*** RIVER *** [Qh Ad Ts As] [Qd]\n"
    "*** SHOW DOWN ***\n"
    "Player1: shows [Th Tc] (a full house, Tens full of Aces)\n"
    "Player3: shows [Qs Js] (a full house, Queens full of Aces)\n"
    "Player3 cashed out the hand for $22.77 | Cash Out Fee $0.46\n"
    "*** SUMMARY ***\n"
    "Total pot $27.11 | Rake $1.25\n"
    "Board [Qh Ad Ts As Qd]\n"
    "Seat 1: Player1 (big blind) showed [Th Tc] and lost with a full house, Tens full of Aces\n"
    "Seat 3: Player3 (button) showed [Qs Js] and won with a full house, Queens full of Aces (cashed out)\n"
    "Seat 4: Hero (small blind) folded before Flop\n"
    "\n\n";

} // namespace

// The import's parse-ahead worker leaves each hand's analysis to a thread of
// its own: done later on the finished hand, it gives what the hand's end
// gives, every hand of every PokerStars file and a hand whose winnings
// change after its pot is checked (a cash-out) included.
TEST_F(PokerStarsFixtures, AnAnalysisLeftForLaterMatchesTheOneAtTheHandsEnd)
{
    VLTEST_REQUIRE_FIXTURES();
    auto compare = [](StarsRun& now, StarsRun& later, const std::string& what) {
        ASSERT_EQ(now.hands.size(), later.hands.size()) << what;
        for (size_t i = 0; i < now.hands.size(); ++i) {
            StarsRun::hand_info& h = later.hands[i];
            EXPECT_TRUE(h.analysis_pending) << what << " #" << h.hand_no;
            HandHistoryDatabase::analyseHand(h);
            EXPECT_EQ(analysisOf(now.hands[i]), analysisOf(h)) << what << " #" << h.hand_no;
        }
    };
    int hands = 0;
    for (const std::string folder : {"cash/Stars", "tour/Stars"})
        for (const std::string& path : historyFiles(folder)) {
            StarsRun now, later;
            later.model.analyseLater(true);
            ASSERT_TRUE(now.file(path)) << path;
            ASSERT_TRUE(later.file(path)) << path;
            compare(now, later, path);
            hands += (int)now.hands.size();
        }
    EXPECT_EQ(hands, 289 + 575);

    StarsRun now, later;
    later.model.analyseLater(true);
    now.text(kCashedOutWinner);
    later.text(kCashedOutWinner);
    ASSERT_EQ(now.hands.size(), 1u) << (now.refused.empty() ? std::string() : now.refused[0].utf8_string());
    const HandHistoryDatabase::player_info* cashedOut = playerOf(now.hands[0], "Player3");
    ASSERT_TRUE(cashedOut);
    EXPECT_EQ(cashedOut->analysed_won, 0);
    EXPECT_GT(cashedOut->won, 22);
    compare(now, later, "the cashed-out winner");
}
