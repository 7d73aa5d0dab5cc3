// Hand evaluator figures: 7-card evaluations per second in random order, an
// exhaustive heads-up preflop all-in (by the inner loops' hand keys, from
// scratch, and from scratch through getHoldemHandValue, the entry point hand
// analysis calls, matched with the anchor's from-scratch loop) and the
// sampled equities that hand import computes for every all-in showdown. (The tests check every five-,
// six- and seven-card hand against the reference evaluator.)
//
// Rates are given per second of this thread's processor time (the cost on
// one core, whatever else the machine runs) and of wall-clock time.
// Where the OMPEval anchor is present (../shared/anchors/ompeval beside the
// source tree, or the folder VL_OMPEVAL_DIR names) it is built and run in
// the same run on the same deals, and each figure is given as a ratio to
// its counterpart (project / anchor, above 1 is faster); --no-anchor leaves
// it out. Both sides run the same number of rounds, one of each in turn
// (--rounds N, 5 by default), and each figure is the best of its rounds: on
// a shared machine the best round is the one least disturbed. Exit status 1
// when the random-order checksums differ from the reference's.
//
//   bench_evaluator [--no-anchor] [--rounds N]

#include "Foundation/BuildPaths.h"
#include "HandModel/HandEvaluator.h"
#include "ReferenceEvaluator.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

struct Timer
{
    std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
    double cpu = cpuNow();

    static double cpuNow()
    {
        timespec ts;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
    }
    double cpuSeconds() const { return cpuNow() - cpu; }
    double wallSeconds() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    }
};

Array<int> cardsOf(std::initializer_list<int> list)
{
    Array<int> result;
    for (int c : list)
        result.append(c);
    return result;
}

// Random-order evaluations from card numbers, through the evaluator's own
// entry point.
__attribute__((noinline)) unsigned randomOrder(HandEvaluatorBitMask& evaluator, const std::vector<int>& deals,
                                               int hands, int passes)
{
    unsigned checksum = 0;
    for (int p = 0; p < passes; ++p)
        for (int h = 0; h < hands; ++h)
            checksum += evaluator.getHoldemHandValue(&deals[size_t(h) * 7], 7);
    return checksum;
}

// The same evaluations with each hand built from its card numbers as a
// hand key, card by card, the way the equity code builds them.
__attribute__((noinline)) unsigned keyedOrder(const std::vector<int>& deals, int hands, int passes)
{
    unsigned checksum = 0;
    for (int p = 0; p < passes; ++p)
        for (int h = 0; h < hands; ++h) {
            const int* c = &deals[size_t(h) * 7];
            HandKey hand;
            for (int i = 0; i < 7; ++i)
                hand.add(c[i]);
            checksum += sevenCardValue(hand);
        }
    return checksum;
}

struct Showdown
{
    long boards = 0, winsA = 0, winsB = 0;
};

// Every board for two known hands: each board card is added once for both,
// and every hand is ranked in full, as the anchor's incremental loop does.
__attribute__((noinline)) Showdown exhaustive(const int* a, const int* b)
{
    int live[48], n = 0;
    for (int k = 1; k <= 52; ++k)
        if (k != a[0] && k != a[1] && k != b[0] && k != b[1])
            live[n++] = k;
    HandKey cards[48];
    for (int i = 0; i < n; ++i)
        cards[i].add(live[i]);
    HandKey holeA, holeB;
    holeA.add(a[0]);
    holeA.add(a[1]);
    holeB.add(b[0]);
    holeB.add(b[1]);
    Showdown result;
    for (int i = 0; i < n; ++i) {
        const HandKey b1 = cards[i];
        for (int j = i + 1; j < n; ++j) {
            const HandKey b2 = b1 + cards[j];
            for (int k = j + 1; k < n; ++k) {
                const HandKey b3 = b2 + cards[k];
                for (int l = k + 1; l < n; ++l) {
                    const HandKey b4 = b3 + cards[l];
                    const HandKey withA = b4 + holeA, withB = b4 + holeB;
                    long winsA = 0, winsB = 0;
                    for (int m = l + 1; m < n; ++m) {
                        const unsigned va = sevenCardClass(withA + cards[m]);
                        const unsigned vb = sevenCardClass(withB + cards[m]);
                        winsA += va > vb;
                        winsB += vb > va;
                    }
                    result.winsA += winsA;
                    result.winsB += winsB;
                    result.boards += n - 1 - l;
                }
            }
        }
    }
    return result;
}

// The same boards with both seven-card hands built from scratch for each, as
// arrays of card numbers, each ranked by rank(hand).
template <typename Rank>
__attribute__((always_inline)) inline Showdown fromScratchBy(const int* a, const int* b, Rank rank)
{
    // The four hole cards differ, so 48 cards are left.
    const int n = 48;
    int live[n], left = 0;
    for (int k = 1; k <= 52; ++k)
        if (k != a[0] && k != a[1] && k != b[0] && k != b[1] && left < n)
            live[left++] = k;
    long boards = 0, winsA = 0, winsB = 0;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            for (int k = j + 1; k < n; ++k)
                for (int l = k + 1; l < n; ++l)
                    for (int m = l + 1; m < n; ++m) {
                        const int handA[7] = {a[0], a[1], live[i], live[j], live[k], live[l], live[m]};
                        const int handB[7] = {b[0], b[1], live[i], live[j], live[k], live[l], live[m]};
                        const unsigned va = rank(handA), vb = rank(handB);
                        winsA += va > vb;
                        winsB += vb > va;
                        ++boards;
                    }
    Showdown result;
    result.boards = boards;
    result.winsA = winsA;
    result.winsB = winsB;
    return result;
}

// By the evaluator's class of card numbers.
__attribute__((noinline)) Showdown exhaustiveFromScratch(const int* a, const int* b)
{
    return fromScratchBy(a, b, [](const int* hand) { return sevenCardClassOfCards(hand); });
}

// By the evaluator's public entry point, the one hand analysis calls.
__attribute__((noinline)) Showdown exhaustiveByValue(HandEvaluatorBitMask& evaluator, const int* a, const int* b)
{
    return fromScratchBy(a, b, [&evaluator](const int* hand) { return evaluator.getHoldemHandValue(hand, 7); });
}

// The anchor's figures by their line's label ("rand7 from card indexes",
// "AAvsKK loop, from scratch", ...): the number after the colon, one per
// round.
typedef std::map<std::string, std::vector<double> > AnchorFigures;

// Builds the anchor (its script builds and runs it once: the first round)
// and runs the built driver for every further round, between the project's
// rounds. Without the anchor, or when its build fails, it gives nothing.
class Anchor
{
public:
    explicit Anchor(bool wanted)
    {
        if (!wanted)
            return;
        const char* given = getenv("VL_OMPEVAL_DIR");
        const std::string folder = given && *given ? std::string(given)
                                                   : std::string(vlBuildDataDir()) + "/../../shared/anchors/ompeval";
        m_script = folder + "/build-and-run.sh";
        struct stat info;
        if (stat(m_script.c_str(), &info) != 0) {
            std::printf("OMPEval anchor: not found (%s); no ratios\n", m_script.c_str());
            m_script.clear();
            return;
        }
        char build[] = "/tmp/vl_bench_ompevalXXXXXX";
        if (mkdtemp(build))
            m_build = build;
        else
            m_script.clear();
    }
    ~Anchor()
    {
        if (!m_build.empty())
            std::system(("rm -rf '" + m_build + "'").c_str());
    }
    Anchor(const Anchor&) = delete;
    Anchor& operator=(const Anchor&) = delete;

    // One round: the script the first time, the driver it built afterwards.
    void runRound()
    {
        if (m_script.empty())
            return;
        const std::string driver = m_build + "/ompeval_driver";
        struct stat info;
        const std::string command = m_rounds > 0 && stat(driver.c_str(), &info) == 0
                                        ? "'" + driver + "' 2>&1"
                                        : "bash '" + m_script + "' '" + m_build + "' 2>&1";
        ++m_rounds;
        FILE* out = popen(command.c_str(), "r");
        if (!out)
            return;
        char line[512];
        while (fgets(line, sizeof line, out)) {
            const std::string text = line;
            const size_t colon = text.find(':');
            if (text.compare(0, 4, "OMP ") != 0 || colon == std::string::npos)
                continue;
            std::string label = text.substr(4, colon - 4);
            while (!label.empty() && label.back() == ' ')
                label.pop_back();
            m_figures[label].push_back(std::atof(text.c_str() + colon + 1));
        }
        pclose(out);
    }
    const AnchorFigures& figures() const { return m_figures; }

private:
    std::string m_script;
    std::string m_build;
    int m_rounds = 0;
    AnchorFigures m_figures;
};

// The best of a figure's rounds: the highest rate or the shortest time.
double best(const std::vector<double>& rounds, bool rate)
{
    if (rounds.empty())
        return 0;
    return rate ? *std::max_element(rounds.begin(), rounds.end()) : *std::min_element(rounds.begin(), rounds.end());
}

// The rounds of a figure as "a / b / c".
std::string roundsText(const std::vector<double>& rounds, const char* format)
{
    std::string text;
    for (double r : rounds) {
        char one[32];
        std::snprintf(one, sizeof one, format, r);
        text += (text.empty() ? "" : " / ") + std::string(one);
    }
    return text;
}

// "ratio r (anchor x unit)" or nothing when the anchor lacks the figure.
std::string ratioText(const AnchorFigures& anchor, const char* label, double project, bool rate)
{
    auto found = anchor.find(label);
    const double figure = found == anchor.end() ? 0 : best(found->second, rate);
    if (figure <= 0 || project <= 0)
        return std::string();
    char text[256];
    std::snprintf(text, sizeof text, "; OMPEval best %.1f %s of %s, project / OMPEval %.2f", figure,
                  rate ? "M/s" : "ms", roundsText(found->second, rate ? "%.1f" : "%.2f").c_str(),
                  rate ? project / figure : figure / project);
    return text;
}

// Every figure of one round of the project.
struct Round
{
    double random = 0, keyed = 0;        // million evaluations per second of thread time
    double exhaustive = 0, scratch = 0, byValue = 0;  // ms
    double holdem = 0, omahaHigh = 0, omahaHiLo = 0;   // ms per call
};

} // namespace

int main(int argc, char** argv)
{
    bool withAnchor = true;
    int rounds = 5;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-anchor") == 0)
            withAnchor = false;
        else if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc && std::atoi(argv[i + 1]) > 0)
            rounds = std::atoi(argv[++i]);
        else {
            std::fprintf(stderr, "usage: bench_evaluator [--no-anchor] [--rounds N]\n");
            return 2;
        }
    }
    Anchor anchor(withAnchor);
    // The anchor's first round builds it, before the project's tables are
    // built and timed.
    anchor.runRound();
    Timer build;
    HandEvaluatorBitMask evaluator;
    std::printf("Tables built in:               %.1f ms\n", build.wallSeconds() * 1e3);

    // 1. Random-order 7-card evaluations over a fixed pseudo-random set.
    const int hands = 1 << 16;
    std::vector<int> deals(size_t(hands) * 7);
    {
        std::mt19937 rng(2026);
        int deck[52];
        for (int k = 0; k < 52; ++k)
            deck[k] = k + 1;
        for (int h = 0; h < hands; ++h) {
            for (int i = 0; i < 7; ++i) {
                std::uniform_int_distribution<int> pick(i, 51);
                std::swap(deck[i], deck[pick(rng)]);
                deals[size_t(h) * 7 + i] = deck[i];
            }
        }
    }
    unsigned referenceSum = 0;
    for (int h = 0; h < hands; ++h) {
        uint64_t mask = 0;
        for (int i = 0; i < 7; ++i)
            mask |= g_cardMasks[deals[size_t(h) * 7 + i] - 1];
        referenceSum += referenceHandValue(mask, 7);
    }
    const int passes = 320;
    const double evaluations = double(hands) * passes;
    const int a[2] = {52, 39}, b[2] = {25, 12};   // As Ah against Kd Kc
    Array<Array<int> > holdem;
    holdem.append(cardsOf({52, 39}));
    holdem.append(cardsOf({25, 12}));
    Array<Array<int> > omaha;
    omaha.append(cardsOf({13, 26, 12, 25}));   // Ac Ad Kc Kd
    omaha.append(cardsOf({36, 49, 35, 48}));   // Jh Js Th Ts
    const int runs = 50;

    std::vector<Round> done;
    bool same = true, sameShowdowns = true;
    unsigned checksum = 0;
    Showdown s;
    double randomWall = 0, exhaustiveWall = 0;
    Array<double> holdemOut, omahaOut[2];
    for (int r = 0; r < rounds; ++r) {
        if (r > 0)
            anchor.runRound();
        Round round;
        randomOrder(evaluator, deals, hands, 1);   // warm the tables
        {
            Timer timer;
            checksum = randomOrder(evaluator, deals, hands, passes);
            round.random = evaluations / timer.cpuSeconds() / 1e6;
            randomWall = std::max(randomWall, evaluations / timer.wallSeconds() / 1e6);
            same = same && checksum == referenceSum * unsigned(passes);
        }
        {
            Timer timer;
            const unsigned keyedSum = keyedOrder(deals, hands, passes);
            round.keyed = evaluations / timer.cpuSeconds() / 1e6;
            same = same && keyedSum == referenceSum * unsigned(passes);
        }

        // 2. Exhaustive preflop all-in: As Ah against Kd Kc over every board.
        exhaustive(a, b);   // warm the tables
        {
            Timer timer;
            s = exhaustive(a, b);
            round.exhaustive = timer.cpuSeconds() * 1e3;
            exhaustiveWall = exhaustiveWall > 0 ? std::min(exhaustiveWall, timer.wallSeconds() * 1e3)
                                                : timer.wallSeconds() * 1e3;
        }
        exhaustiveFromScratch(a, b);
        {
            Timer timer;
            const Showdown f = exhaustiveFromScratch(a, b);
            round.scratch = timer.cpuSeconds() * 1e3;
            sameShowdowns = sameShowdowns && f.winsA == s.winsA && f.winsB == s.winsB;
        }

        exhaustiveByValue(evaluator, a, b);
        {
            Timer timer;
            const Showdown f = exhaustiveByValue(evaluator, a, b);
            round.byValue = timer.cpuSeconds() * 1e3;
            sameShowdowns = sameShowdowns && f.winsA == s.winsA && f.winsB == s.winsB;
        }

        // 3. The sampled equities of a completed hand.
        {
            Timer timer;
            for (int k = 0; k < runs; ++k) {
                holdemOut = Array<double>();
                evaluator.getHoldemEquityValues(holdem, 0, Array<int>(), Array<int>(), 50000, holdemOut);
            }
            round.holdem = timer.cpuSeconds() / runs * 1e3;
        }
        for (int hiLo = 0; hiLo <= 1; ++hiLo) {
            Timer timer;
            for (int k = 0; k < runs; ++k) {
                omahaOut[hiLo] = Array<double>();
                evaluator.getOmahaEquityValues(hiLo != 0, omaha, 0, Array<int>(), Array<int>(), 10000,
                                               omahaOut[hiLo]);
            }
            (hiLo ? round.omahaHiLo : round.omahaHigh) = timer.cpuSeconds() / runs * 1e3;
        }
        done.push_back(round);
    }

    auto figure = [&done](double Round::*member, bool rate) {
        std::vector<double> values;
        for (const Round& r : done)
            values.push_back(r.*member);
        return std::make_pair(best(values, rate), roundsText(values, rate ? "%.1f" : "%.2f"));
    };
    const AnchorFigures& anchorFigures = anchor.figures();
    std::printf("Best of %d rounds each (the project's rounds, then the anchor's where it ran):\n", rounds);
    {
        const auto random = figure(&Round::random, true);
        std::printf("7-card evaluations:            %.1f million per second on one core (%.1f wall; aim 200; "
                    "%d hands x %d passes, checksum %08x, %s; rounds %s%s)\n",
                    random.first, randomWall, hands, passes, checksum,
                    same ? "same as the reference" : "DIFFERS FROM THE REFERENCE", random.second.c_str(),
                    ratioText(anchorFigures, "rand7 from card indexes", random.first, true).c_str());
        const auto keyed = figure(&Round::keyed, true);
        std::printf("  built as hand keys:          %.1f million per second on one core (rounds %s%s)\n",
                    keyed.first, keyed.second.c_str(),
                    ratioText(anchorFigures, "rand7 from card indexes", keyed.first, true).c_str());
    }
    {
        const auto exhaustiveMs = figure(&Round::exhaustive, false);
        std::printf("Exhaustive AA vs KK preflop:   %.2f ms on one core (%.2f wall; aim 8) (%ld boards; aces win "
                    "%.4f, kings %.4f, ties %.4f; rounds %s%s)\n",
                    exhaustiveMs.first, exhaustiveWall, s.boards, double(s.winsA) / s.boards,
                    double(s.winsB) / s.boards, double(s.boards - s.winsA - s.winsB) / s.boards,
                    exhaustiveMs.second.c_str(),
                    ratioText(anchorFigures, "AAvsKK loop, incremental", exhaustiveMs.first, false).c_str());
        const auto scratchMs = figure(&Round::scratch, false);
        std::printf("  each hand from scratch:      %.2f ms on one core (%s; rounds %s%s)\n", scratchMs.first,
                    sameShowdowns ? "same results" : "DIFFERENT RESULTS", scratchMs.second.c_str(),
                    ratioText(anchorFigures, "AAvsKK loop, from scratch", scratchMs.first, false).c_str());
        const auto byValueMs = figure(&Round::byValue, false);
        std::printf("  by getHoldemHandValue:       %.2f ms on one core (aim: at least 1.0 of OMPEval; rounds %s%s)\n",
                    byValueMs.first, byValueMs.second.c_str(),
                    ratioText(anchorFigures, "AAvsKK loop, from scratch", byValueMs.first, false).c_str());
    }
    {
        const auto holdemMs = figure(&Round::holdem, false);
        std::printf("Hold'em equity, 50,000 trials: %.2f ms per call on one core (AA %.4f, KK %.4f; rounds %s%s)\n",
                    holdemMs.first, holdemOut.access(0), holdemOut.access(1), holdemMs.second.c_str(),
                    ratioText(anchorFigures, "equity 50k trials loop", holdemMs.first, false).c_str());
        for (int hiLo = 0; hiLo <= 1; ++hiLo) {
            const auto omahaMs = figure(hiLo ? &Round::omahaHiLo : &Round::omahaHigh, false);
            std::printf("Omaha %s equity, 10,000 trials: %.2f ms per call on one core (%.4f, %.4f; rounds %s)\n",
                        hiLo ? "hi/lo" : "high ", omahaMs.first, omahaOut[hiLo].access(0),
                        omahaOut[hiLo].access(1), omahaMs.second.c_str());
        }
    }

    return same ? 0 : 1;
}
