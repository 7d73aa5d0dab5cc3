// Speed of the hand replayer's engine: the labels of 1,000 hand texts (what
// opening a replayer on them costs), with the hand numbers alone and with
// the hero's cards ("ShowHeroCards" on), then every hand stepped to its end,
// each step with its equities, twice: with the options as they come (known
// cards face down) and with "ShowKnownCards" on, where the equities come
// from the cards. Prints the figures against their aims: labels under 0.5 s;
// median step under 5 ms, worst under 30 ms. Then the slowest step with
// known cards shown played again by itself, and the times of the heaviest
// equity computations alone. The settings live in a temporary home folder.
//
//   bench_replayer [FIXTURES_DIR]
//
// The texts are the PokerStars and Full Tilt cash and tournament hands of the
// fixtures (../shared/fixtures by default), repeated up to 1,000.

#include "../BenchClock.h"
#include "../BenchHome.h"
#include "Foundation/BuildPaths.h"
#include "Foundation/Options.h"
#include "Replay/ReplayEngine.h"
#include "Replay/ReplayerOptions.h"
#include "Sites/SiteRegistration.h"

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

namespace {

typedef std::chrono::steady_clock Clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The hands of a file: each from a line that begins one to the next.
void splitHands(const wxString& text, std::vector<wxString>& out)
{
    static const std::regex begin("^(PokerStars (Hand|Game) #|Full Tilt Poker (Game|Hand) #)");
    wxString current;
    wxString rest = text;
    rest.Replace("\r", "");
    for (const wxString& line : wxSplit(rest, '\n', 0)) {
        if (std::regex_search(line.utf8_string(), begin)) {
            if (!current.Trim().empty())
                out.push_back(current);
            current.clear();
        }
        current += line + "\n";
    }
    if (!current.Trim().empty())
        out.push_back(current);
}

class Engine : public ReplayEngine
{
public:
    explicit Engine(const Array<wxString>& texts) : ReplayEngine(texts) {}

protected:
    void hudProcessHand(const HandHistoryDatabase::hand_info&) override {}
    void hudRemoveHandTable(const HandHistoryDatabase::hand_info&) override {}
};

// Waits until the settings file written last is older than the 2 s within
// which the settings store reads a changed file afresh at every look-up: a
// replayer opens on settings written long before, not just now.
void settle()
{
    static const int kSettleMs = 3000;
    const Clock::time_point written = Clock::now();
    while (msSince(written) < kSettleMs)
        wxMilliSleep(50);
}

} // namespace

int main(int argc, char** argv)
{
    const BenchHome home("/tmp/vl_bench_replayerXXXXXX");
    if (!home.made())
        return 1;
    wxInitializer init;
    Options::Initialize();
    const std::string fixtures = argc > 1 ? argv[1] : "../shared/fixtures";
    const wxFileName data{wxString(vlBuildTreeDataDir())};
    Options::setDirectory(data.GetPath());
    registerSiteInterfaces();

    std::vector<wxString> hands;
    for (const char* folder : {"cash/Stars/Flop", "tour/Stars/Flop", "cash/FTP/Flop", "tour/FTP/Flop"}) {
        wxArrayString files;
        wxDir::GetAllFiles(wxString::FromUTF8(fixtures + "/handhistories/" + folder), &files, "*.txt");
        files.Sort();
        for (const wxString& file : files) {
            wxFFile f(file, "rb");
            wxString text;
            if (f.IsOpened() && f.ReadAll(&text, wxConvUTF8))
                splitHands(text, hands);
        }
    }
    if (hands.empty()) {
        std::fprintf(stderr, "no hand texts under %s\n", fixtures.c_str());
        return 1;
    }
    Array<wxString> texts;
    for (size_t i = 0; texts.getSize() < 1000; ++i)
        texts.append(hands[i % hands.size()]);

    Engine engine(texts);
    // The labels as the options come (hand numbers alone), then with the
    // hero's cards, which are read from further into each text.
    for (const bool heroCards : {false, true}) {
        ReplayerOptions::showHeroCards(heroCards);
        settle();
        const Clock::time_point start = Clock::now();
        const double cpuStart = threadCpuMs();
        engine.m_handLabels = engine.readHands();
        const double labelMs = msSince(start);
        std::printf("labels of %d texts%s: %.3f s (aim under 0.5 s), %.3f s of CPU\n", texts.getSize(),
                    heroCards ? " with the hero's cards" : "", labelMs / 1000, (threadCpuMs() - cpuStart) / 1000);
    }
    ReplayerOptions::showHeroCards(false);
    // The slowest step with known cards shown: its hand and its place.
    int slowHand = -1, slowStep = 0;
    for (const bool known : {false, true}) {
        ReplayerOptions::showKnownCards(known);
        std::vector<double> steps;
        int played = 0;
        double slowest = -1;
        for (int h = 0; h < texts.getSize() && h < int(hands.size()); ++h) {
            engine.m_handIndex = h - 1;
            engine.readNextHand();
            if (engine.m_players.getSize() == 0)
                continue;
            ++played;
            for (int guard = 0; guard < 1000 && !engine.m_handDone; ++guard) {
                const Clock::time_point t = Clock::now();
                engine.step();
                steps.push_back(msSince(t));
                if (known && steps.back() > slowest) {
                    slowest = steps.back();
                    slowHand = h;
                    slowStep = guard + 1;
                }
            }
        }
        std::sort(steps.begin(), steps.end());
        const double median = steps.empty() ? 0 : steps[steps.size() / 2];
        const double worst = steps.empty() ? 0 : steps.back();
        std::printf("known cards %s: %d distinct hands stepped to their end: %zu steps\n", known ? "shown" : "hidden",
                    played, steps.size());
        std::printf("  step with equities: median %.2f ms (aim under 5 ms), worst %.2f ms (aim under 30 ms)\n",
                    median, worst);
    }

    // The slowest step played again alone, each time on a fresh engine (which
    // keeps no equities from before): what that step costs by itself.
    if (slowHand >= 0) {
        std::vector<double> times;
        wxString what;
        for (int round = 0; round < 20; ++round) {
            Engine again(texts);
            again.m_handIndex = slowHand - 1;
            again.readNextHand();
            for (int s = 1; s < slowStep; ++s)
                again.step();
            int active = 0, shown = 0;
            for (int i = 0; i < again.m_players.getSize(); ++i) {
                const ReplayEngine::player_info& p = again.m_players.access(i);
                active += p.cardArea.x >= 0 ? 1 : 0;
                shown += p.cardArea.x >= 0 && p.showCards && p.cards.getSize() > 0 ? 1 : 0;
            }
            static const char* const stages[] = {"antes", "down cards", "blinds", "before the flop", "flop",
                                                 "flop", "turn", "turn", "river", "river", "showdown",
                                                 "winners", "finished"};
            const int stage = std::min(std::max(again.m_stage, 0), 12);
            what = wxString::Format("%s, %s, %d players in, %d known before it", again.m_hand.game,
                                    stages[stage], active, shown);
            const Clock::time_point t = Clock::now();
            again.step();
            times.push_back(msSince(t));
        }
        std::sort(times.begin(), times.end());
        std::printf("  the slowest step (hand %d, step %d: %s) alone: median %.2f ms, worst %.2f ms of 20\n",
                    slowHand + 1, slowStep, what.utf8_string().c_str(), times[times.size() / 2], times.back());
    }

    // The computations that make the worst steps: a known hand against nine
    // hidden ones before the flop (Hold'em) and against five (Omaha), the
    // known hand changing each time so that every one runs its trials.
    const struct
    {
        const char* game;
        int hidden;
        std::vector<std::vector<const char*> > hands;
    } heavy[] = {{"Holdem", 9, {{"Ah", "Ad"}, {"Kh", "Qh"}}},
                 {"Omaha", 5, {{"Ah", "Ad", "Kh", "Qs"}, {"9c", "Tc", "Jd", "Qd"}}}};
    for (const auto& h : heavy) {
        Engine table{Array<wxString>()};
        table.m_hand.game = h.game;
        table.m_hand.limit = "PL";
        table.m_stage = ReplayEngine::StagePreflop;
        for (int i = 0; i <= h.hidden; ++i) {
            ReplayEngine::player_info p;
            p.cardArea = wxRect(0, 0, 10, 10);
            table.m_players.append(p);
        }
        ReplayEngine::player_info& hero = table.m_players.access(0);
        hero.showCards = true;
        std::vector<double> times;
        for (int round = 0; round < 20; ++round) {
            hero.cards = Array<wxString>();
            for (const char* card : h.hands[size_t(round % 2)])
                hero.cards.append(card);
            const Clock::time_point t = Clock::now();
            table.calculateEquity();
            times.push_back(msSince(t));
        }
        std::sort(times.begin(), times.end());
        std::printf("%s, a known hand against %d hidden before the flop: median %.2f ms, worst %.2f ms of 20\n",
                    h.game, h.hidden, times[times.size() / 2], times.back());
    }
    return 0;
}
