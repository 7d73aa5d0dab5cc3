// Hand evaluator figures: 7-card evaluations per second in random order, an
// exhaustive heads-up preflop all-in and the sampled equities that hand
// import computes for every all-in showdown. (The tests check every five-,
// six- and seven-card hand against the reference evaluator.)
//
// Rates are given per second of this thread's processor time (the cost on
// one core, whatever else the machine runs) and of wall-clock time.
// Where the OMPEval anchor is present (../shared/anchors/ompeval beside the
// source tree, or the folder VL_OMPEVAL_DIR names) it is built and run in
// the same run on the same deals, and each figure is given as a ratio to
// its counterpart (project / anchor, above 1 is faster); --no-anchor leaves
// it out. Exit status 1 when the random-order checksums differ from the
// reference's.

#include "Foundation/BuildPaths.h"
#include "HandModel/HandEvaluator.h"
#include "ReferenceEvaluator.h"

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

// Every board for two known hands: each board card is added once for both.
__attribute__((noinline)) Showdown exhaustive(const int* a, const int* b)
{
    int live[48], n = 0;
    for (int k = 1; k <= 52; ++k)
        if (k != a[0] && k != a[1] && k != b[0] && k != b[1])
            live[n++] = k;
    HandKey holeA, holeB;
    holeA.add(a[0]);
    holeA.add(a[1]);
    holeB.add(b[0]);
    holeB.add(b[1]);
    Showdown result;
    for (int i = 0; i < n; ++i) {
        HandKey b1;
        b1.add(live[i]);
        for (int j = i + 1; j < n; ++j) {
            HandKey b2 = b1;
            b2.add(live[j]);
            for (int k = j + 1; k < n; ++k) {
                HandKey b3 = b2;
                b3.add(live[k]);
                for (int l = k + 1; l < n; ++l) {
                    HandKey b4 = b3;
                    b4.add(live[l]);
                    const HandKey withA = b4 + holeA, withB = b4 + holeB;
                    for (int m = l + 1; m < n; ++m) {
                        HandKey handA = withA, handB = withB;
                        handA.add(live[m]);
                        handB.add(live[m]);
                        const unsigned va = sevenCardClass(handA);
                        const unsigned vb = sevenCardClass(handB);
                        result.winsA += va > vb;
                        result.winsB += vb > va;
                        ++result.boards;
                    }
                }
            }
        }
    }
    return result;
}

// The same boards with both seven-card hands built from scratch for each.
__attribute__((noinline)) Showdown exhaustiveFromScratch(const int* a, const int* b)
{
    int live[48], n = 0;
    for (int k = 1; k <= 52; ++k)
        if (k != a[0] && k != a[1] && k != b[0] && k != b[1])
            live[n++] = k;
    Showdown result;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            for (int k = j + 1; k < n; ++k)
                for (int l = k + 1; l < n; ++l)
                    for (int m = l + 1; m < n; ++m) {
                        HandKey handA, handB;
                        for (int card : {a[0], a[1], live[i], live[j], live[k], live[l], live[m]})
                            handA.add(card);
                        for (int card : {b[0], b[1], live[i], live[j], live[k], live[l], live[m]})
                            handB.add(card);
                        const unsigned va = sevenCardClass(handA), vb = sevenCardClass(handB);
                        result.winsA += va > vb;
                        result.winsB += vb > va;
                        ++result.boards;
                    }
    return result;
}

// The anchor's figures by their line's label ("rand7 from card indexes",
// "AAvsKK loop, from scratch", ...): the number after the colon. Empty when
// the anchor is not there or did not run.
std::map<std::string, double> runAnchor()
{
    std::map<std::string, double> figures;
    const char* given = getenv("VL_OMPEVAL_DIR");
    const std::string folder = given && *given ? std::string(given)
                                               : std::string(vlBuildDataDir()) + "/../../shared/anchors/ompeval";
    const std::string script = folder + "/build-and-run.sh";
    struct stat info;
    if (stat(script.c_str(), &info) != 0) {
        std::printf("OMPEval anchor: not found (%s); no ratios\n", script.c_str());
        return figures;
    }
    char build[] = "/tmp/vl_bench_ompevalXXXXXX";
    if (!mkdtemp(build))
        return figures;
    const std::string command = "bash '" + script + "' '" + build + "' 2>&1";
    FILE* out = popen(command.c_str(), "r");
    if (!out)
        return figures;
    char line[512];
    while (fgets(line, sizeof line, out)) {
        const std::string text = line;
        const size_t colon = text.find(':');
        if (text.compare(0, 4, "OMP ") != 0 || colon == std::string::npos)
            continue;
        std::string label = text.substr(4, colon - 4);
        while (!label.empty() && label.back() == ' ')
            label.pop_back();
        figures[label] = std::atof(text.c_str() + colon + 1);
    }
    pclose(out);
    std::system(("rm -rf '" + std::string(build) + "'").c_str());
    return figures;
}

// "ratio r (anchor x unit)" or nothing when the anchor lacks the figure.
std::string ratioText(const std::map<std::string, double>& anchor, const char* label, double project, bool rate)
{
    auto found = anchor.find(label);
    if (found == anchor.end() || found->second <= 0 || project <= 0)
        return std::string();
    char text[160];
    std::snprintf(text, sizeof text, "; OMPEval %.1f %s, project / OMPEval %.2f", found->second, rate ? "M/s" : "ms",
                  rate ? project / found->second : found->second / project);
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    const bool withAnchor = !(argc > 1 && std::strcmp(argv[1], "--no-anchor") == 0);
    // The anchor first, so that its build is not timed with the project.
    const std::map<std::string, double> anchor = withAnchor ? runAnchor() : std::map<std::string, double>();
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
    bool same = true;
    const int passes = 320;
    {
        randomOrder(evaluator, deals, hands, 1);   // warm the tables
        Timer timer;
        const unsigned checksum = randomOrder(evaluator, deals, hands, passes);
        const double evaluations = double(hands) * passes;
        const bool agrees = checksum == referenceSum * unsigned(passes);
        same = same && agrees;
        const double rate = evaluations / timer.cpuSeconds() / 1e6;
        std::printf("7-card evaluations:            %.1f million per second on one core (%.1f wall; aim 200; "
                    "%d hands x %d passes, checksum %08x, %s%s)\n",
                    rate, evaluations / timer.wallSeconds() / 1e6, hands, passes, checksum,
                    agrees ? "same as the reference" : "DIFFERS FROM THE REFERENCE",
                    ratioText(anchor, "rand7 from card indexes", rate, true).c_str());
        Timer keyed;
        const unsigned keyedSum = keyedOrder(deals, hands, passes);
        const bool keyedAgrees = keyedSum == referenceSum * unsigned(passes);
        same = same && keyedAgrees;
        const double keyedRate = evaluations / keyed.cpuSeconds() / 1e6;
        std::printf("  built as hand keys:          %.1f million per second on one core (%s%s)\n", keyedRate,
                    keyedAgrees ? "same as the reference" : "DIFFERS FROM THE REFERENCE",
                    ratioText(anchor, "rand7 from card indexes", keyedRate, true).c_str());
    }

    // 2. Exhaustive preflop all-in: As Ah against Kd Kc over every board.
    {
        const int a[2] = {52, 39}, b[2] = {25, 12};
        exhaustive(a, b);   // warm the tables
        Timer timer;
        const Showdown s = exhaustive(a, b);
        const double ms = timer.cpuSeconds() * 1e3;
        std::printf("Exhaustive AA vs KK preflop:   %.2f ms on one core (%.2f wall; aim 8) (%ld boards; aces win "
                    "%.4f, kings %.4f, ties %.4f%s)\n",
                    ms, timer.wallSeconds() * 1e3, s.boards, double(s.winsA) / s.boards,
                    double(s.winsB) / s.boards, double(s.boards - s.winsA - s.winsB) / s.boards,
                    ratioText(anchor, "AAvsKK loop, incremental", ms, false).c_str());
        exhaustiveFromScratch(a, b);
        Timer scratch;
        const Showdown f = exhaustiveFromScratch(a, b);
        const double scratchMs = scratch.cpuSeconds() * 1e3;
        std::printf("  each hand from scratch:      %.2f ms on one core (%s%s)\n", scratchMs,
                    f.winsA == s.winsA && f.winsB == s.winsB ? "same results" : "DIFFERENT RESULTS",
                    ratioText(anchor, "AAvsKK loop, from scratch", scratchMs, false).c_str());
    }

    // 3. The sampled equities of a completed hand.
    {
        Array<Array<int> > holdem;
        holdem.append(cardsOf({52, 39}));
        holdem.append(cardsOf({25, 12}));
        const int runs = 50;
        Array<double> out;
        Timer timer;
        for (int r = 0; r < runs; ++r) {
            out = Array<double>();
            evaluator.getHoldemEquityValues(holdem, 0, Array<int>(), Array<int>(), 50000, out);
        }
        const double ms = timer.cpuSeconds() / runs * 1e3;
        std::printf("Hold'em equity, 50,000 trials: %.2f ms per call on one core (AA %.4f, KK %.4f%s)\n", ms,
                    out.access(0), out.access(1), ratioText(anchor, "equity 50k trials loop", ms, false).c_str());

        Array<Array<int> > omaha;
        omaha.append(cardsOf({13, 26, 12, 25}));   // Ac Ad Kc Kd
        omaha.append(cardsOf({36, 49, 35, 48}));   // Jh Js Th Ts
        for (int hiLo = 0; hiLo <= 1; ++hiLo) {
            Timer omahaTimer;
            for (int r = 0; r < runs; ++r) {
                out = Array<double>();
                evaluator.getOmahaEquityValues(hiLo != 0, omaha, 0, Array<int>(), Array<int>(), 10000, out);
            }
            std::printf("Omaha %s equity, 10,000 trials: %.2f ms per call on one core (%.4f, %.4f)\n",
                        hiLo ? "hi/lo" : "high ", omahaTimer.cpuSeconds() / runs * 1e3, out.access(0),
                        out.access(1));
        }
    }

    return same ? 0 : 1;
}
