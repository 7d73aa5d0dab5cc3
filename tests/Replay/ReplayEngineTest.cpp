// The replayer's engine without a display: real hand texts played step by
// step (stages, actors, pot, log), every fixture hand played to its end
// against the fixtures' own expectation files, the jumps against stepping,
// the equities, the money texts and the chip stacks.
#include "FixtureHands.h"
#include "FreshSettings.h"

#include "Database/LookupManager.h"
#include "Foundation/Options.h"
#include "HandModel/HandEvaluator.h"
#include "Import/HandHistoryFeeder.h"
#include "Replay/ReplayEngine.h"
#include "Replay/ReplayerChips.h"
#include "Replay/ReplayerHands.h"
#include "Replay/ReplayerOptions.h"
#include "Sites/SiteInterface.h"
#include "Import/ImportOptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// An engine that records what the window would be told.
class Replay : public ReplayEngine
{
public:
    explicit Replay(const Array<wxString>& texts) : ReplayEngine(texts) { m_handLabels = readHands(); }

    int loadFailures = 0;
    int timerStops = 0;
    wxString title;
    std::vector<wxString> given, removed; // table names handed to / removed from the HUD

protected:
    void showLoadFailure() override { ++loadFailures; }
    void setReplayTitle(const wxString& t) override { title = t; }
    void stopStepTimer() override { ++timerStops; }
    void hudProcessHand(const HandHistoryDatabase::hand_info& hand) override { given.push_back(hand.table_name); }
    void hudRemoveHandTable(const HandHistoryDatabase::hand_info& hand) override
    {
        removed.push_back(hand.table_name);
    }
};

Array<wxString> texts(std::initializer_list<wxString> list)
{
    Array<wxString> out;
    for (const wxString& t : list)
        out.append(t);
    return out;
}

std::string fixture(const std::string& relative)
{
    return vltest::fixturesDir() + "/handhistories/" + relative;
}

wxString fixtureText(const std::string& relative)
{
    const std::string bytes = vltest::readFile(fixture(relative));
    if (HandHistoryFeederUTF16::isUTF16le(bytes) || HandHistoryFeederUTF16::isUTF16be(bytes))
        return HandHistoryFeederUTF16::fromUTF16(bytes, HandHistoryFeederUTF16::isUTF16le(bytes), true);
    wxString text = wxString::FromUTF8(bytes);
    if (text.empty() && !bytes.empty())
        text = wxString(bytes.data(), wxConvISO8859_1, bytes.size());
    if (text.StartsWith(wxString(wxUniChar(0xFEFF))))
        text.Remove(0, 1);
    return text;
}

// The last line of the log.
wxString lastLine(const wxString& log)
{
    wxString rest = log;
    rest.Trim();
    return rest.AfterLast('\n');
}

int playerNamed(const ReplayEngine& r, const wxString& name)
{
    for (int i = 0; i < r.m_players.getSize(); ++i)
        if (r.m_players.access(i).name == name)
            return i;
    return -1;
}

long cents(double amount)
{
    return std::lround(amount * 100);
}

class ReplayEngineTest : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        if (!vltest::fixturesPresent()) {
            if (vltest::runningInCi())
                FAIL() << "the fixtures folder is missing";
            GTEST_SKIP() << "no fixtures folder: " << vltest::fixturesDir();
        }
        vltest::useShippedSites();
    }
};

// ---------------------------------------------------------------------------
// One real hand, step by step

TEST_F(ReplayEngineTest, UncalledBetHandStepsThroughEveryStage)
{
    Replay r(texts({fixtureText("cash/Stars/Flop/2025-NL-uncalled-bet.txt")}));
    r.readNextHand();
    ASSERT_EQ(r.m_players.getSize(), 6);
    EXPECT_EQ(r.title, "Playback for PokerStars - " + r.m_hand.limit + " - Texas Holdem");
    EXPECT_EQ(r.m_gameCode, "HH");
    const int hero = playerNamed(r, "Hero"), p5 = playerNamed(r, "Player5");
    EXPECT_EQ(r.m_dealer, p5);
    EXPECT_EQ(r.m_actor, hero) << "the first player after the button";

    struct Step
    {
        int stage;         // after the step
        const char* actor; // the player to act after it ("" for none)
        const char* last;  // the step's last log line
    };
    const Step steps[] = {
        {3, "Player2", "Player1 posts the big blind of $0.05"},
        {3, "Player3", "Player2 folds."},
        {3, "Player4", "Player3 raises to $0.15."},
        {3, "Player5", "Player4 folds."},
        {3, "Hero", "Player5 calls $0.15."},
        {3, "Player1", "Hero calls $0.13."},
        {4, "", "Player1 folds."},
        {5, "Hero", "Dealing Flop [Kh 7c 5d]"},
        {5, "Player3", "Hero checks."},
        {5, "Player5", "Player3 checks."},
        {6, "", "Player5 checks."},
        {7, "Hero", "Dealing Turn [Ad]"},
        {7, "Player3", "Hero bets $0.48."},
        {7, "Player5", "Player3 folds."},
        {8, "", "Player5 calls $0.48."},
        {9, "Hero", "Dealing River [3c]"},
        {9, "Player5", "Hero bets $2.54."},
        {10, "", "Player5 calls $2.20, and is all-in."},
        {10, "Player5", ""},
        {11, "", ""},
        {12, "", "Hero wins $5.50"},
    };
    int n = 0;
    for (const Step& s : steps) {
        ++n;
        r.step();
        ASSERT_EQ(r.m_step, n);
        EXPECT_EQ(r.m_stage, s.stage) << "step " << n;
        EXPECT_EQ(r.m_actor, *s.actor ? playerNamed(r, s.actor) : -1) << "step " << n;
        if (*s.last) {
            EXPECT_EQ(lastLine(r.logText()), s.last) << "step " << n;
        }
        if (n == 1) {
            const wxString expected = "Dealing down cards\nDealt to Hero [As Kc]\nHero posts the small blind of "
                                      "$0.02\nPlayer1 posts the big blind of $0.05\n";
            EXPECT_TRUE(r.logText().EndsWith(expected)) << r.logText();
            EXPECT_TRUE(r.logText().StartsWith("Hand #255867983097 begins at 2025/04/24")) << r.logText();
        }
        if (n == 17) {
            EXPECT_NEAR(r.m_players.access(hero).committed, 0.15 + 0.48 + 2.54, 1e-9);
            EXPECT_NEAR(r.m_currentBet, 2.54, 1e-9);
        }
        if (n == 19) {
            // The sweep takes what the hand record shows for the river: the
            // uncalled $0.34 went back to Hero.
            EXPECT_NEAR(r.m_players.access(hero).committed, 0.15 + 0.48 + 2.20, 1e-9);
            EXPECT_TRUE(r.m_players.access(hero).showCards);
            EXPECT_TRUE(lastLine(r.logText()).StartsWith("Hero has ")) << r.logText();
            EXPECT_NEAR(r.m_pot, 5.86, 1e-9);
        }
    }
    EXPECT_TRUE(r.m_handDone);
    EXPECT_NEAR(r.m_players.access(hero).chips - r.m_players.access(hero).committed, 5.77 - 2.83 + 5.50, 1e-9);
    EXPECT_NEAR(r.m_players.access(p5).chips - r.m_players.access(p5).committed, 0, 1e-9);
    EXPECT_NEAR(r.m_players.access(hero).bet, 5.50, 1e-9) << "the winnings lie in front of the winner";
    EXPECT_NEAR(r.m_pot, 0.36, 1e-9) << "what is left is the rake";

    // With auto-play off the next step stops the timer and plays nothing.
    ReplayerOptions::autoPlayHands(false);
    r.step();
    EXPECT_EQ(r.m_step, 21);
    EXPECT_EQ(r.timerStops, 1);
}

// ---------------------------------------------------------------------------
// Every fixture hand with an expectation file plays to its end

struct Expected
{
    long startCash = 0;
    long profit = 0;
};

std::string unescape(const std::string& name)
{
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\\' && i + 5 < name.size() + 0 && name[i + 1] == 'u') {
            const unsigned code = std::stoul(name.substr(i + 2, 4), nullptr, 16);
            out += wxString(wxUniChar(code)).utf8_string();
            i += 5;
        } else if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x') {
            const unsigned code = std::stoul(name.substr(i + 2, 2), nullptr, 16);
            out += wxString(wxUniChar(code)).utf8_string();
            i += 3;
        } else {
            out += name[i];
        }
    }
    return out;
}

std::map<std::string, Expected> readExpectations(const std::string& path)
{
    std::map<std::string, Expected> out;
    std::istringstream in(vltest::readFile(path));
    static const std::regex open("^\\{?\\s*u?'(.*)': \\{");
    static const std::regex field("'(startCash|totalProfit)': (-?[0-9]+)");
    std::string line, player;
    std::smatch m;
    while (std::getline(in, line)) {
        if (std::regex_search(line, m, open))
            player = unescape(m[1]);
        if (!player.empty() && std::regex_search(line, m, field)) {
            if (m[1] == "startCash")
                out[player].startCash = std::stol(m[2]);
            else
                out[player].profit = std::stol(m[2]);
        }
    }
    return out;
}

// The stored form of a hand text is COPY text; the database gives it back
// with its escapes undone.
wxString unescapeCopy(const wxString& copy)
{
    wxString out;
    for (size_t i = 0; i < copy.length(); ++i) {
        const wxUniChar c = copy[i];
        if (c != '\\' || i + 1 == copy.length()) {
            out += c;
            continue;
        }
        const wxUniChar next = copy[++i];
        out += next == 'n' ? wxUniChar('\n') : next == 't' ? wxUniChar('\t') : next == 'r' ? wxUniChar('\r') : next;
    }
    return out;
}

// The texts the database would hold for the first hands (at most limit) of
// a fixture file: each hand's lines as the site's own reader collected them
// on import.
std::vector<wxString> storedTexts(const vltest::FixtureSite& site, const std::string& path, size_t limit)
{
    std::vector<wxString> out;
    SiteInterface* reader = SiteInterfaceManager::inst()->getInterface(wxString::FromUTF8(site.site), false);
    if (!reader)
        return out;
    SmartPointer<HandHistory> parser = reader->getHandHistory();
    SmartPointer<HandHistoryFeeder> feeder = reader->getHandHistoryFeeder();
    if (parser.isNull() || feeder.isNull())
        return out;
    ImportOptions::moveProcessedFiles(false);
    HandHistoryDatabase model;
    model.listenTo(*parser, false);
    wxString err;
    if (!feeder->loadFile(wxString::FromUTF8(path), true, err))
        return out;
    bool flag = true;
    parser->supportsHistory(wxString::FromUTF8(path), wxString(), flag);
    for (int guard = 0; guard < 1000000 && out.size() < limit && !feeder->isComplete() && feeder->canProcessNow();
         ++guard) {
        feeder->process(*parser);
        if (model.isHandComplete())
            out.push_back(unescapeCopy(model.accessHandInfo().raw_text));
    }
    if (out.size() < limit) {
        parser->nextLine(wxString());
        if (model.isHandComplete())
            out.push_back(unescapeCopy(model.accessHandInfo().raw_text));
    }
    return out;
}

// The text the database would hold for the first hand of a fixture file.
wxString storedText(const vltest::FixtureSite& site, const std::string& path)
{
    const std::vector<wxString> first = storedTexts(site, path, 1);
    return first.empty() ? wxString() : first.front();
}

TEST_F(ReplayEngineTest, EveryFixtureHandEndsWithTheExpectedStacks)
{
    int played = 0, compared = 0;
    std::vector<std::string> refused, differing;
    for (const vltest::FixtureSite& site : vltest::fixtureSites()) {
        for (const std::string& path : vltest::siteFolderFiles(site)) {
            if (!wxFileExists(wxString::FromUTF8(path + ".hp")))
                continue;
            const std::string relative = path.substr(path.find("/handhistories/") + 15);
            const wxString stored = storedText(site, path);
            if (stored.empty()) {
                refused.push_back(relative + " (no hand read)");
                continue;
            }
            Replay r(texts({stored}));
            r.readNextHand();
            if (r.loadFailures > 0 || r.m_players.getSize() == 0) {
                refused.push_back(relative);
                continue;
            }
            r.playToEnd();
            ASSERT_TRUE(r.m_handDone) << relative;
            ++played;
            // The replay ends where the hand record says each player ends.
            for (int i = 0; i < r.m_players.getSize(); ++i) {
                const HandHistoryDatabase::player_info& hp = r.m_hand.players.access(i);
                const ReplayEngine::player_info& p = r.m_players.access(i);
                EXPECT_EQ(cents(p.chips - p.committed),
                          cents(hp.chips - hp.preflop_total - hp.flop_total - hp.turn_total - hp.river_total + hp.won))
                    << relative << ": " << p.name;
            }
            // And where the other program's expectation file says, wherever
            // it counts in the same units (same starting stack).
            const std::map<std::string, Expected> expected = readExpectations(path + ".hp");
            for (const auto& e : expected) {
                const int i = playerNamed(r, wxString::FromUTF8(e.first));
                if (i < 0) {
                    // A player the reader left out: he sat out, or his name
                    // is written otherwise.
                    if (e.second.profit != 0)
                        differing.push_back(relative + ": " + e.first);
                    continue;
                }
                const ReplayEngine::player_info& p = r.m_players.access(i);
                if (cents(p.chips) != e.second.startCash)
                    continue;
                ++compared;
                if (cents(p.chips - p.committed) != e.second.startCash + e.second.profit)
                    differing.push_back(relative + ": " + e.first);
            }
        }
    }
    EXPECT_GE(played, 25);
    EXPECT_GE(compared, 150);
    // Where the other program counts otherwise, and the files whose reader
    // completes no hand from the file alone (a matter of the site readers).
    const std::vector<std::string> knownDiffering = {
        // A 5-cent difference in what the other program books for the rake.
        "cash/Boss/Flop/PLO-EUR-0.05-0.10-Date-unknown.Sample.txt: Player3",
        // The site masks names; the reader and the other program mask them
        // differently.
        "cash/Cake/Flop/LHE-FR-0.02-0.04-201105.All-in.txt: Play***3",
    };
    const std::vector<std::string> knownRefused = {
        "cash/Microgaming/Flop/NLHE-0.10-0.20-201111.Walk.in.second.bb.txt (no hand read)",
        "cash/PacificPoker/Flop/888-FLH-PM-0.50-1.00-HeroLoses18.txt (no hand read)",
    };
    std::sort(differing.begin(), differing.end());
    EXPECT_EQ(differing, knownDiffering);
    EXPECT_EQ(refused, knownRefused);
}

// The texts a replayer is given from a fixture file: its first hands as the
// database would hold them, the same hands cut off half-way, and the whole
// file.
std::vector<wxString> givenTexts(const vltest::FixtureSite& site, const std::string& path)
{
    std::vector<wxString> cases = storedTexts(site, path, 12);
    for (size_t i = 0, n = cases.size(); i < n; ++i) {
        const wxArrayString lines = wxSplit(cases[i], '\n', 0);
        cases.push_back(wxJoin(wxArrayString(lines.begin(), lines.begin() + lines.size() / 2), '\n', 0));
    }
    cases.push_back(fixtureText(path.substr(path.find("/handhistories/") + 15)));
    return cases;
}

// The chooser's labels are read from the start of each text; they are those
// of the whole hand parsed, for every fixture file's given texts, with and
// without the hero's cards.
TEST_F(ReplayEngineTest, LabelsAreThoseOfTheWholeHand)
{
    ReplayerHands::SiteReaders sites;
    int compared = 0, withHero = 0;
    for (const vltest::FixtureSite& site : vltest::fixtureSites()) {
        for (const std::string& path : vltest::siteFolderFiles(site)) {
            const std::string relative = path.substr(path.find("/handhistories/") + 15);
            const std::vector<wxString> cases = givenTexts(site, path);
            for (size_t i = 0; i < cases.size(); ++i) {
                HandHistoryDatabase::hand_info hand;
                int siteId = 0;
                const bool parsed = ReplayerHands::parseHand(cases[i], hand, siteId);
                for (const bool heroCards : {false, true}) {
                    const wxString whole = parsed ? ReplayerHands::labelOf(hand, heroCards) : wxString();
                    EXPECT_EQ(ReplayerHands::label(sites, cases[i], heroCards), whole)
                        << relative << " case " << i << (heroCards ? " with the hero's cards" : "");
                    ++compared;
                    withHero += heroCards && whole.Contains("[");
                }
            }
        }
    }
    EXPECT_GE(compared, 4000);
    EXPECT_GE(withHero, 1200);
}

// Every site that reads each given text of the fixtures, in registration
// order: the first is the text's site. TextSites.txt holds, for each fixture
// file, one entry per text ("-" for none, ids joined by "+", "x*N" for N
// texts alike in a row), taken from the site readers before their
// recognition was made quicker; quicker recognition must leave every answer
// as it was.
TEST_F(ReplayEngineTest, EveryFixtureTextIsReadByTheSameSites)
{
    std::map<std::string, std::string> expected;
    {
        std::istringstream lines(vltest::readFile(vltest::dataDir() + "/../tests/Replay/TextSites.txt"));
        std::string line;
        while (std::getline(lines, line)) {
            const size_t tab = line.find('\t');
            if (tab != std::string::npos)
                expected[line.substr(0, tab)] = line.substr(tab + 1);
        }
    }
    ASSERT_FALSE(expected.empty()) << "TextSites.txt is missing";
    SiteInterfaceManager* registered = SiteInterfaceManager::inst();
    ReplayerHands::SiteReaders sites;
    size_t files = 0;
    for (const vltest::FixtureSite& site : vltest::fixtureSites()) {
        for (const std::string& path : vltest::siteFolderFiles(site)) {
            const std::string relative = path.substr(path.find("/handhistories/") + 15);
            std::vector<std::string> entries;
            for (const wxString& text : givenTexts(site, path)) {
                std::string readers;
                for (int i = 0; i < registered->getInterfaceCount(false); ++i) {
                    SiteInterface* reader = registered->getInterface(i);
                    if (!sites.reads(reader, text))
                        continue;
                    if (readers.empty()) {
                        EXPECT_EQ(sites.siteOf(text), reader) << relative;
                    }
                    readers += (readers.empty() ? "" : "+") + std::to_string(reader->getSiteID());
                }
                if (readers.empty()) {
                    EXPECT_EQ(sites.siteOf(text), nullptr) << relative;
                }
                entries.push_back(readers.empty() ? "-" : readers);
            }
            std::string line;
            for (size_t i = 0; i < entries.size();) {
                size_t same = 1;
                while (i + same < entries.size() && entries[i + same] == entries[i])
                    ++same;
                line += (line.empty() ? "" : " ") + entries[i] + (same > 1 ? "*" + std::to_string(same) : "");
                i += same;
            }
            EXPECT_EQ(line, expected[relative]) << relative << "\t" << line;
            ++files;
        }
    }
    EXPECT_EQ(files, expected.size()) << "a fixture file is missing";
}

TEST_F(ReplayEngineTest, StreetJumpsEqualSteppingThere)
{
    const char* const files[] = {"cash/Stars/Flop/2025-NL-uncalled-bet.txt",
                                 "cash/Stars/Flop/NLHE-6max-USD-0.05-0.10-200912.Allin-pre.txt",
                                 "cash/Stars/Flop/PLO8-9max-USD-0.01-0.02-20100829.No.VPIP.from.posted.bb.txt"};
    for (const char* file : files) {
        for (int street : {ReplayEngine::StageDealFlop, ReplayEngine::StageDealTurn, ReplayEngine::StageDealRiver}) {
            Replay jumped(texts({fixtureText(file)})), stepped(texts({fixtureText(file)}));
            jumped.readNextHand();
            jumped.step();
            jumped.step();
            jumped.playToStreet(street);
            stepped.readNextHand();
            while (stepped.m_stage <= street && !stepped.m_handDone)
                stepped.step();
            EXPECT_EQ(jumped.m_step, stepped.m_step) << file << " " << street;
            EXPECT_EQ(jumped.m_stage, stepped.m_stage) << file << " " << street;
            EXPECT_EQ(jumped.logText(), stepped.logText()) << file << " " << street;
            EXPECT_DOUBLE_EQ(jumped.m_pot, stepped.m_pot) << file << " " << street;
            for (int i = 0; i < jumped.m_players.getSize(); ++i)
                EXPECT_EQ(jumped.m_players.access(i).actionTime, 0) << "no action word stays up after a jump";
        }
    }
}

TEST_F(ReplayEngineTest, AllInPreflopDealsOneStreetPerStep)
{
    Replay r(texts({fixtureText("cash/Stars/Flop/NLHE-6max-USD-0.05-0.10-200912.Allin-pre.txt")}));
    r.readNextHand();
    while (r.m_stage < ReplayEngine::StageDealFlop)
        r.step();
    std::vector<int> stages;
    while (!r.m_handDone) {
        r.step();
        stages.push_back(r.m_stage);
    }
    // Flop, turn, river one per step, then each player who shows, then each
    // winner (the last step of the showdown ends it).
    ASSERT_GE(stages.size(), 5u);
    EXPECT_EQ(stages[0], ReplayEngine::StageDealTurn);
    EXPECT_EQ(stages[1], ReplayEngine::StageDealRiver);
    EXPECT_EQ(stages[2], ReplayEngine::StageShowdown);
    EXPECT_EQ(r.m_board.getSize(), 5);
}

TEST_F(ReplayEngineTest, AWalkPassesTheFlopAndTheShowdownSilently)
{
    Replay r(texts({fixtureText("cash/Stars/Flop/LHE-10max-USD-1.00-2.00-200508.hero.takes.a.walk.txt")}));
    r.readNextHand();
    while (r.m_stage < ReplayEngine::StageDealFlop)
        r.step();
    EXPECT_EQ(lastLine(r.logText()), "Player6 folds.");
    struct Step
    {
        int stage;
        const char* last;
    };
    // The empty flop, the showdown nobody reaches, the winner.
    const Step steps[] = {{ReplayEngine::StageShowdown, "Player6 folds."},
                          {ReplayEngine::StageWinners, "Player6 folds."},
                          {ReplayEngine::StageFinished, "Hero wins $1"}};
    for (const Step& s : steps) {
        r.step();
        EXPECT_EQ(r.m_stage, s.stage);
        EXPECT_EQ(lastLine(r.logText()), s.last);
    }
    EXPECT_TRUE(r.m_handDone);
    ASSERT_EQ(r.m_board.getSize(), 3);
    EXPECT_TRUE(r.m_board.access(0).empty());
    const ReplayEngine::player_info& hero = r.m_players.access(playerNamed(r, "Hero"));
    EXPECT_NEAR(hero.chips - hero.committed, 35.5, 1e-9);
}

TEST_F(ReplayEngineTest, AntesAreAStepOfTheirOwnInTournamentChips)
{
    Replay r(texts({fixtureText("tour/Stars/Flop/NLHE-9max-SC-MTT-201512.txt")}));
    r.readNextHand();
    EXPECT_EQ(r.m_gameCode, "THH");
    r.step();
    EXPECT_EQ(r.m_stage, ReplayEngine::StageDownCards);
    EXPECT_TRUE(lastLine(r.logText()).EndsWith(" posts the ante of 100"))
        << "tournament chips have no $: " << lastLine(r.logText());
    EXPECT_FALSE(r.logText().Contains("Dealing down cards"));
    double antes = 0;
    for (int i = 0; i < r.m_players.getSize(); ++i)
        antes += r.m_players.access(i).bet;
    EXPECT_NEAR(antes, 100.0 * r.m_players.getSize(), 1e-9) << "the antes lie in front of the players";
    r.step();
    EXPECT_EQ(r.m_stage, ReplayEngine::StagePreflop);
    EXPECT_TRUE(r.logText().Contains("Dealing down cards\n"));
    EXPECT_NEAR(r.m_pot, antes, 1e-9) << "the antes were swept before the blinds";
}

TEST_F(ReplayEngineTest, ADeadBigAndSmallBlindPutsItsDeadPartInThePot)
{
    Replay r(texts({fixtureText("cash/PacificPoker/Flop/888-NLHE-USD-0.01-0.02-201107.non.english.post.both.txt")}));
    r.readNextHand();
    const int p1 = playerNamed(r, "Player1");
    ASSERT_GE(p1, 0);
    ASSERT_EQ(r.m_hand.players.access(p1).blind_type, 5);
    r.step();
    EXPECT_TRUE(r.logText().Contains("Player1 posts the dead big and small blind of $0.03\n")) << r.logText();
    EXPECT_NEAR(r.m_pot, 0.01, 1e-9) << "the dead small blind goes straight in";
    EXPECT_NEAR(r.m_players.access(p1).bet, 0.02, 1e-9) << "the live big blind lies in front";
    EXPECT_NEAR(r.m_players.access(p1).committed, 0.03, 1e-9);
    r.playToEnd();
    const ReplayEngine::player_info& p = r.m_players.access(p1);
    EXPECT_NEAR(p.chips - p.committed, 0.55 - 0.03, 1e-9) << "the dead part is not counted twice";
}

// A straddle is posted with the blinds and its poster acts last before the
// flop: every straddle hand plays out to the stacks its hand record gives.
TEST_F(ReplayEngineTest, AStraddleIsPostedWithTheBlindsAndClosesThePreflop)
{
    wxString file =
        wxString::FromUTF8(vltest::readFile(vltest::dataDir() + "/../tests/Statistics/Hands/straddles.txt"));
    file.Replace("\n\n\n\n", "\f");
    int played = 0;
    for (const wxString& hand : wxSplit(file, '\f', 0)) {
        if (wxString(hand).Trim().empty())
            continue;
        Replay r(texts({hand}));
        r.readNextHand();
        ASSERT_GT(r.m_players.getSize(), 0) << hand;
        r.playToEnd();
        ++played;
        EXPECT_TRUE(r.logText().Contains("P4 posts the straddle of $0.04\n")) << r.logText();
        for (int i = 0; i < r.m_players.getSize(); ++i) {
            const HandHistoryDatabase::player_info& hp = r.m_hand.players.access(i);
            const ReplayEngine::player_info& p = r.m_players.access(i);
            EXPECT_EQ(cents(p.chips - p.committed),
                      cents(hp.chips - hp.preflop_total - hp.flop_total - hp.turn_total - hp.river_total + hp.won))
                << p.name << "\n" << r.logText();
        }
    }
    EXPECT_EQ(played, 6);
}

TEST_F(ReplayEngineTest, BackOneStepReplaysToTheStepBefore)
{
    Replay r(texts({fixtureText("cash/Stars/Flop/2025-NL-uncalled-bet.txt")}));
    r.readNextHand();
    r.step();
    r.stepBack();
    EXPECT_EQ(r.m_step, 1) << "at step 1 there is nothing to go back to";
    for (int i = 0; i < 9; ++i)
        r.step();
    const wxString logAtNine = [&] {
        Replay other(texts({fixtureText("cash/Stars/Flop/2025-NL-uncalled-bet.txt")}));
        other.readNextHand();
        for (int i = 0; i < 9; ++i)
            other.step();
        return other.logText();
    }();
    r.stepBack();
    EXPECT_EQ(r.m_step, 9);
    EXPECT_EQ(r.logText(), logAtNine);
}

// ---------------------------------------------------------------------------
// Hands, labels and the HUD hand-over

TEST_F(ReplayEngineTest, TextsNoSiteAcceptsLeaveThePreviousHand)
{
    const wxString good = fixtureText("cash/Stars/Flop/2025-NL-uncalled-bet.txt");
    Replay r(texts({good, "no hand at all", good.Left(good.Find("*** HOLE CARDS ***"))}));
    EXPECT_EQ(r.m_handLabels.access(0), "255867983097");
    EXPECT_EQ(r.m_handLabels.access(1), "") << "a text no site takes has an empty label";
    r.readNextHand();
    r.step();
    r.nextHand();
    EXPECT_EQ(r.loadFailures, 1);
    EXPECT_EQ(r.m_handIndex, 1);
    EXPECT_EQ(r.m_handNo, "255867983097") << "the previous hand stays on the table";
    // The cut text loads as far as it goes; stepping it never hangs.
    r.nextHand();
    EXPECT_EQ(r.m_handIndex, 2);
    r.playToEnd();
    for (int i = 0; i < 5; ++i)
        r.step();
}

TEST_F(ReplayEngineTest, HandWithoutPlayersStepsNothing)
{
    const wxString good = fixtureText("cash/Stars/Flop/2025-NL-uncalled-bet.txt");
    Replay r(texts({good.Left(good.Find("Seat 1:"))}));
    r.readNextHand();
    if (r.loadFailures == 0) {
        EXPECT_EQ(r.m_players.getSize(), 0);
        r.step();
        r.playToEnd();
        r.stepBack();
        EXPECT_EQ(r.m_step, 0);
    }
    Replay none(texts({}));
    none.step();
    none.playToEnd();
    none.nextHand();
    none.lastHand();
    EXPECT_EQ(none.m_step, 0);
}

TEST_F(ReplayEngineTest, LabelsShowTheHeroCardsWhenAnOptionAsks)
{
    const wxString hand = fixtureText("cash/Stars/Flop/2025-NL-uncalled-bet.txt");
    struct Case
    {
        bool hero, known;
        const char* label;
    };
    const Case cases[] = {{false, false, "255867983097"},
                          {true, false, "255867983097   [As Kc]"},
                          {false, true, "255867983097   [As Kc]"}};
    for (const Case& c : cases) {
        ReplayerOptions::showHeroCards(c.hero);
        ReplayerOptions::showKnownCards(c.known);
        Replay r(texts({hand}));
        EXPECT_EQ(r.m_handLabels.access(0), c.label);
    }
}

TEST_F(ReplayEngineTest, TheHudFollowsTheReplayerTable)
{
    const wxString hand = fixtureText("cash/Stars/Flop/2025-NL-uncalled-bet.txt");
    ReplayerOptions::showHud(true);
    Replay r(texts({hand, hand}));
    r.readNextHand();
    ASSERT_EQ(r.given.size(), 1u);
    EXPECT_TRUE(r.given[0].StartsWith("Replayer: Olga 0x")) << r.given[0];
    EXPECT_EQ(r.m_hand.window, static_cast<void*>(&r));
    // The same hand again, on the same table: the table stays.
    r.nextHand();
    EXPECT_EQ(r.given.size(), 2u);
    EXPECT_TRUE(r.removed.empty());
    // Switched off: the table goes; on again: the hand is given again.
    ReplayerOptions::showHud(false);
    r.hudSwitched();
    EXPECT_EQ(r.removed.size(), 1u);
    ReplayerOptions::showHud(true);
    r.hudSwitched();
    EXPECT_EQ(r.given.size(), 3u);
    // Off again, then a reload: nothing is given, and the given table was
    // removed once, not twice.
    ReplayerOptions::showHud(false);
    r.hudSwitched();
    r.restartHand();
    EXPECT_EQ(r.given.size(), 3u);
    EXPECT_EQ(r.removed.size(), 2u);
}

TEST_F(ReplayEngineTest, AHandGivenBeforeAutoImportStartedIsRemovedOnReload)
{
    // The option goes off behind the engine's back (as auto-import starting
    // would make couldShowHud false): the reload removes what was given.
    const wxString hand = fixtureText("cash/Stars/Flop/2025-NL-uncalled-bet.txt");
    ReplayerOptions::showHud(true);
    Replay r(texts({hand}));
    r.readNextHand();
    ASSERT_EQ(r.given.size(), 1u);
    ReplayerOptions::showHud(false);
    r.restartHand();
    EXPECT_EQ(r.removed.size(), 1u);
    r.removeHudHand();
    EXPECT_EQ(r.removed.size(), 1u) << "a closing window removes nothing more";
}

// ---------------------------------------------------------------------------
// Equities

TEST_F(ReplayEngineTest, EquitiesFollowTheCardsFaceUp)
{
    Replay r(texts({fixtureText("cash/Stars/Flop/2025-NL-uncalled-bet.txt")}));
    r.readNextHand();
    r.step();
    const int hero = playerNamed(r, "Hero");
    // Only the hero's cards are known, and they are face down: six hidden
    // hands, alike, with an equal share each.
    for (int i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(r.m_players.access(i).equity, 1.0 / 6) << i;
    r.toggleCards(hero);
    const double sampled = r.m_players.access(hero).equity;
    EXPECT_GT(sampled, 0.25) << "AK against five random hands";
    r.calculateEquity();
    EXPECT_EQ(r.m_players.access(hero).equity, sampled) << "the same cards show the same figures";
    const double rest = r.m_players.access((hero + 1) % 6).equity;
    for (int i = 0; i < 6; ++i)
        if (i != hero) {
            EXPECT_DOUBLE_EQ(r.m_players.access(i).equity, rest) << "the hidden hands share the rest";
        }

    // After the folds only the players still in count; a folded one has 0.
    while (r.m_stage < ReplayEngine::StageDealFlop)
        r.step();
    EXPECT_EQ(r.m_players.access(playerNamed(r, "Player1")).equity, 0);

    // The same card twice: the evaluator refuses, every equity stays 0.
    r.m_players.access(hero).cards.access(0) = r.m_players.access(hero).cards.access(1);
    r.calculateEquity();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(r.m_players.access(i).equity, 0) << i;

    // One player left: his equity is 1.
    for (int i = 0; i < 6; ++i)
        r.m_players.access(i).cardArea.x = i == hero ? 0 : -1;
    r.calculateEquity();
    EXPECT_EQ(r.m_players.access(hero).equity, 1);
}

// A hand shown with one card ("[XX Qs]"): its share is sampled over the card
// not shown, and the other player still in holds the rest.
TEST_F(ReplayEngineTest, AHandShownWithOneCardIsSampledOverTheOther)
{
    Replay r(texts({fixtureText("cash/Stars/Flop/NLHE-10max-USD-1.00-2.00-200910.HM1.shows.one.txt")}));
    r.readNextHand();
    while (r.m_stage < ReplayEngine::StageRiver)
        r.step();
    const int shower = playerNamed(r, "Player1"), caller = playerNamed(r, "Player3");
    ASSERT_GE(shower, 0);
    ASSERT_GE(caller, 0);
    ASSERT_EQ(r.m_players.access(shower).cards.getSize(), 2);
    ASSERT_EQ(r.m_players.access(shower).cards.access(1), "Qs");
    // His cards face up, as a click on them turns them.
    if (!r.m_players.access(shower).showCards)
        r.toggleCards(shower);
    ASSERT_TRUE(r.m_players.access(shower).showCards);
    const double shown = r.m_players.access(shower).equity, other = r.m_players.access(caller).equity;
    EXPECT_GT(shown, 0.05);
    EXPECT_GT(other, 0.05);
    EXPECT_NEAR(shown + other, 1, 1e-9);
}

// The equities of a table set up by hand: the active players' shares sum to
// 1; where the deal is decided they are exact, elsewhere they are those of
// one evaluator running ten times the trials, within what sampling allows.
TEST_F(ReplayEngineTest, EquitiesAreThoseOfAllTheTrials)
{
    struct Case
    {
        const char* game;
        const char* limit;
        int stage;
        std::vector<const char*> board; // flop, turn, river
        std::vector<std::vector<const char*> > known;
        int hidden;
        double exact;     // the first known hand's equity when the deal is decided, else -1
        double tolerance; // against the reference otherwise
    };
    const Case cases[] = {
        {"Holdem", "NL", ReplayEngine::StagePreflop, {}, {{"Ah", "Ad"}}, 8, -1, 0.012},
        {"Holdem", "NL", ReplayEngine::StageFlop, {"7h", "8h", "Kc"}, {{"Ah", "Ad"}, {"9h", "Th"}}, 3, -1, 0.012},
        {"Omaha", "PL Hi/Lo", ReplayEngine::StageFlop, {"2c", "5d", "Kh"}, {{"Ac", "3d", "Kd", "Qs"}}, 3, -1, 0.03},
        // The royal flush on the board: every hand plays it, three ways.
        {"Holdem", "NL", ReplayEngine::StageRiver, {"As", "Ks", "Qs", "Js", "Ts"}, {{"2h", "3d"}}, 2, 1.0 / 3, 0},
        // Four aces with a king beat every hand the others can hold.
        {"Holdem", "NL", ReplayEngine::StageRiver, {"Ah", "Ad", "Kc", "Kd", "2s"}, {{"As", "Ac"}}, 3, 1, 0},
    };
    for (const Case& c : cases) {
        Replay r(texts({}));
        r.m_hand.game = c.game;
        r.m_hand.limit = c.limit;
        wxString* slots[] = {&r.m_hand.flop1, &r.m_hand.flop2, &r.m_hand.flop3, &r.m_hand.turn, &r.m_hand.river};
        for (size_t i = 0; i < c.board.size(); ++i)
            *slots[i] = c.board[i];
        r.m_stage = c.stage;
        for (size_t i = 0; i < c.known.size() + size_t(c.hidden); ++i) {
            ReplayEngine::player_info p;
            p.cardArea = wxRect(0, 0, 10, 10);
            if (i < c.known.size()) {
                for (const char* card : c.known[i])
                    p.cards.append(card);
                p.showCards = true;
            }
            r.m_players.append(p);
        }
        r.calculateEquity();
        const std::string name = std::string(c.game) + " " + c.known[0][0] + c.known[0][1] + " and " +
                                 std::to_string(c.hidden) + " hidden, board of " + std::to_string(c.board.size());
        double sum = 0;
        for (int i = 0; i < r.m_players.getSize(); ++i)
            sum += r.m_players.access(i).equity;
        EXPECT_NEAR(sum, 1, 1e-9) << name;
        const double first = r.m_players.access(0).equity;
        if (c.exact >= 0) {
            EXPECT_NEAR(first, c.exact, 1e-12) << name;
            continue;
        }
        Array<Array<int> > known;
        for (const std::vector<const char*>& hand : c.known) {
            Array<int> cards;
            for (const char* card : hand)
                cards.append(LookupManager::getCardIndex(card));
            known.append(cards);
        }
        Array<int> board;
        for (size_t i = 0; i < c.board.size(); ++i)
            board.append(LookupManager::getCardIndex(c.board[i]));
        HandEvaluatorBitMask reference;
        Array<double> expected;
        if (wxString(c.game) == "Holdem")
            reference.getHoldemEquityValues(known, c.hidden, board, Array<int>(), 500000, expected);
        else
            reference.getOmahaEquityValues(true, known, c.hidden, board, Array<int>(), 100000, expected);
        ASSERT_GE(expected.getSize(), int(c.known.size())) << name;
        for (size_t i = 0; i < c.known.size(); ++i)
            EXPECT_NEAR(r.m_players.access(int(i)).equity, expected.access(int(i)), c.tolerance) << name << ", hand " << i;
    }
}

// ---------------------------------------------------------------------------
// Money texts and chip stacks

TEST_F(ReplayEngineTest, MoneyTexts)
{
    Replay r(texts({fixtureText("cash/Stars/Flop/2025-NL-uncalled-bet.txt")}));
    r.readNextHand();
    struct Case
    {
        double amount;
        const char* cash;
        const char* tournament;
    };
    const Case cases[] = {{1234.5, "$1,234.50", "1,234.50"}, {-3, "-$3", "-3"},        {25, "$25", "25"},
                          {-2.5, "-$2.50", "-2.50"},          {1234567, "$1,234,567", "1,234,567"},
                          {0, "$0", "0"},                     {0.01, "$0.01", "0.01"}};
    for (const Case& c : cases) {
        r.m_hand.table_type = "Cash";
        EXPECT_EQ(r.formatMoney(c.amount), c.cash) << c.amount;
        r.m_hand.table_type = "Tournament";
        EXPECT_EQ(r.formatMoney(c.amount), c.tournament) << c.amount;
    }
}

TEST(ReplayerChips, StacksOfChips)
{
    struct Case
    {
        double amount;
        std::vector<int> denominations; // in drawing order
        int stackHeight;
        int width;
    };
    const Case cases[] = {
        {0.01, {14}, 14, 17},
        {37.5, {9, 10, 10, 11, 11, 12, 12}, 18, 34},
        {100, {8}, 14, 17},
        {1500, {6, 7}, 14, 17},
        {4, {11, 11, 11, 11}, 26, 17},
        {0.3, {12, 13}, 14, 17},
        {21474836.47,
         {0, 0, 0, 0, 1, 3, 3, 3, 3, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 8, 8, 8, 9, 10, 10, 11, 12, 13, 13, 13, 13, 14, 14},
         26, 17 * 9},
        {21474836.48, {}, 0, 0}, // the text alone
        {1e12, {}, 0, 0},
    };
    for (const Case& c : cases) {
        const ReplayerChips::Layout l = ReplayerChips::layout(c.amount, 100, 100, 17, wxSize(40, 12), 3);
        ASSERT_TRUE(l.drawn) << c.amount;
        std::vector<int> got;
        for (int i = 0; i < l.chips.getSize(); ++i)
            got.push_back(l.chips.access(i).denomination);
        EXPECT_EQ(got, c.denominations) << c.amount;
        EXPECT_EQ(l.stackHeight, c.stackHeight) << c.amount;
        EXPECT_EQ(l.width, c.width) << c.amount;
    }
    for (double nothing : {0.0, 0.009, -5.0})
        EXPECT_FALSE(ReplayerChips::layout(nothing, 0, 0, 17, wxSize(10, 10), 2).drawn) << nothing;
    EXPECT_EQ(ReplayerChips::chipPicture(14), wxRect(0, 0, 17, 14));
    EXPECT_EQ(ReplayerChips::chipPicture(0), wxRect(238, 0, 17, 14));
}

TEST(ReplayerChips, AlignmentAtTheAnchor)
{
    // 37.5: two columns (34 wide), stack 18; text 40 x 12, descent 3: block 33.
    struct Case
    {
        int flags;
        wxPoint firstChip, secondColumn, text;
    };
    const Case cases[] = {
        {17, {83, 104}, {100, 104}, {80, 121}},  // top, centred
        {9, {66, 104}, {83, 104}, {63, 121}},    // top, right
        {24, {66, 88}, {83, 88}, {63, 105}},     // right, centred vertically
        {10, {66, 71}, {83, 71}, {63, 88}},      // bottom, right
        {18, {83, 71}, {100, 71}, {80, 88}},     // bottom, centred
        {6, {100, 71}, {117, 71}, {97, 88}},     // bottom, left
        {20, {100, 88}, {117, 88}, {97, 105}},   // left, centred vertically
        {5, {100, 104}, {117, 104}, {97, 121}},  // top, left
    };
    for (const Case& c : cases) {
        const ReplayerChips::Layout l = ReplayerChips::layout(37.5, 100, 100, c.flags, wxSize(40, 12), 3);
        ASSERT_EQ(l.chips.getSize(), 7);
        EXPECT_EQ(l.chips.access(0).at, c.firstChip) << c.flags;
        EXPECT_EQ(l.chips.access(3).at, wxPoint(c.firstChip.x, c.firstChip.y - 12)) << c.flags;
        EXPECT_EQ(l.chips.access(4).at, c.secondColumn) << c.flags;
        EXPECT_EQ(l.textAt, c.text) << c.flags;
    }
}

} // namespace
