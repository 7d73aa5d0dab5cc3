// Hand evaluator figures: 7-card evaluations per second, an exhaustive
// heads-up preflop all-in, and the sampled equities that hand import computes
// for every all-in showdown.

#include "HandModel/HandEvaluator.h"

#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

namespace {

typedef std::chrono::steady_clock Clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

Array<int> cardsOf(std::initializer_list<int> list)
{
    Array<int> result;
    for (int c : list)
        result.append(c);
    return result;
}

} // namespace

int main()
{
    HandEvaluatorBitMask evaluator;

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
    const int passes = 320;
    unsigned checksum = 0;
    Clock::time_point start = Clock::now();
    for (int p = 0; p < passes; ++p)
        for (int h = 0; h < hands; ++h)
            checksum += evaluator.getHoldemHandValue(&deals[size_t(h) * 7], 7);
    double seconds = secondsSince(start);
    std::printf("7-card evaluations:            %.1f million per second (%d hands x %d passes, checksum %08x)\n",
                double(hands) * passes / seconds / 1e6, hands, passes, checksum);

    // 2. Exhaustive preflop all-in: As Ah against Kd Kc over every board.
    {
        const int a[2] = {52, 39}, b[2] = {25, 12};
        int live[48], n = 0;
        for (int k = 1; k <= 52; ++k)
            if (k != a[0] && k != a[1] && k != b[0] && k != b[1])
                live[n++] = k;
        long boards = 0, winsA = 0, winsB = 0;
        start = Clock::now();
        int sa[7] = {a[0], a[1]}, sb[7] = {b[0], b[1]};
        for (int i = 0; i < n; ++i) {
            sa[2] = sb[2] = live[i];
            for (int j = i + 1; j < n; ++j) {
                sa[3] = sb[3] = live[j];
                for (int k = j + 1; k < n; ++k) {
                    sa[4] = sb[4] = live[k];
                    for (int l = k + 1; l < n; ++l) {
                        sa[5] = sb[5] = live[l];
                        for (int m = l + 1; m < n; ++m) {
                            sa[6] = sb[6] = live[m];
                            const unsigned va = evaluator.getHoldemHandValue(sa, 7);
                            const unsigned vb = evaluator.getHoldemHandValue(sb, 7);
                            winsA += va > vb;
                            winsB += vb > va;
                            ++boards;
                        }
                    }
                }
            }
        }
        seconds = secondsSince(start);
        std::printf("Exhaustive AA vs KK preflop:   %.1f ms (%ld boards; aces win %.4f, kings %.4f, ties %.4f)\n",
                    seconds * 1e3, boards, double(winsA) / boards, double(winsB) / boards,
                    double(boards - winsA - winsB) / boards);
    }

    // 3. The sampled equities of a completed hand.
    {
        Array<Array<int> > holdem;
        holdem.append(cardsOf({52, 39}));
        holdem.append(cardsOf({25, 12}));
        const int runs = 50;
        Array<double> out;
        start = Clock::now();
        for (int r = 0; r < runs; ++r) {
            out = Array<double>();
            evaluator.getHoldemEquityValues(holdem, 0, Array<int>(), Array<int>(), 50000, out);
        }
        seconds = secondsSince(start) / runs;
        std::printf("Hold'em equity, 50,000 trials: %.2f ms per call (AA %.4f, KK %.4f)\n", seconds * 1e3,
                    out.access(0), out.access(1));

        Array<Array<int> > omaha;
        omaha.append(cardsOf({13, 26, 12, 25}));   // Ac Ad Kc Kd
        omaha.append(cardsOf({36, 49, 35, 48}));   // Jh Js Th Ts
        for (int hiLo = 0; hiLo <= 1; ++hiLo) {
            start = Clock::now();
            for (int r = 0; r < runs; ++r) {
                out = Array<double>();
                evaluator.getOmahaEquityValues(hiLo != 0, omaha, 0, Array<int>(), Array<int>(), 10000, out);
            }
            seconds = secondsSince(start) / runs;
            std::printf("Omaha %s equity, 10,000 trials: %.2f ms per call (%.4f, %.4f)\n",
                        hiLo ? "hi/lo" : "high ", seconds * 1e3, out.access(0), out.access(1));
        }
    }
    return 0;
}
