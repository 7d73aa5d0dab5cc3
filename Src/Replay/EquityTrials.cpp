#include "Replay/EquityTrials.h"

#include "HandModel/HandEvaluator.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <random>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// How many slices the trials of one computation are cut into: small enough
// that the threads finish close together and a slice run twice costs
// little, large enough that a slice's set-up is nothing beside its deals.
const int kSlices = 64;
// With cards of the known hands not known each slice deals them once, so
// more slices: the spread over those cards' deals is sampled finely enough.
const int kSlicesDealingUnknownCards = 512;

// The card a known hand holds where it is not known (a card shown as "XX").
const int kUnknownCard = 0;

// The random stream of a slice: the seed mixed with the slice's place.
uint64_t sliceSeed(uint64_t seed, int slice)
{
    return seed ^ ((uint64_t(slice) + 1) * 0xD1B54A32D192ED03ull);
}

enum SliceState { SliceOpen, SliceWriting, SliceDone };

// One computation: its own copies of the cards (no list the engine holds is
// read off its thread), the slices still to claim and the figures of those
// done. Shared by the caller and the workers that join it; a worker that
// comes late finds every slice claimed and leaves.
struct Job
{
    Array<Array<int> > known;
    Array<int> board;
    bool hasUnknownCards = false;
    int hidden = 0;
    int holes = 2;
    bool hiLo = false;
    int trials = 0;
    int slices = 0;
    uint64_t seed = 0;
    int maxHelpers = 0;

    std::atomic<int> nextSlice{0};
    std::atomic<int> helpers{0};
    std::unique_ptr<std::atomic<int>[]> state;
    // Slice i's shares, written once by whoever finishes it first.
    std::vector<std::vector<double> > results;

    int sliceTrials(int slice) const { return trials / slices + (slice < trials % slices ? 1 : 0); }

    // The known hands with their unknown cards dealt from the cards that no
    // hand and no board card holds; the hands as they are when every card
    // is known, or when a card is out of the deck (the evaluator refuses).
    Array<Array<int> > dealtHands(uint64_t seed) const
    {
        if (!hasUnknownCards)
            return known;
        uint64_t held = 0;
        auto hold = [&held](int card) {
            if (card >= 1 && card <= 52)
                held |= uint64_t(1) << (card - 1);
        };
        for (int i = 0; i < known.getSize(); ++i)
            for (int k = 0; k < known.access(i).getSize(); ++k)
                hold(known.access(i).access(k));
        for (int i = 0; i < board.getSize(); ++i)
            hold(board.access(i));
        std::mt19937_64 stream(seed);
        std::vector<int> deck;
        for (int card = 1; card <= 52; ++card)
            if (!(held & (uint64_t(1) << (card - 1))))
                deck.push_back(card);
        Array<Array<int> > hands;
        for (int i = 0; i < known.getSize(); ++i) {
            Array<int> hand;
            for (int k = 0; k < known.access(i).getSize(); ++k) {
                int card = known.access(i).access(k);
                if (card == kUnknownCard && !deck.empty()) {
                    const size_t pick = size_t(stream() % deck.size());
                    card = deck[pick];
                    deck[pick] = deck.back();
                    deck.pop_back();
                }
                hand.append(card);
            }
            hands.append(hand);
        }
        return hands;
    }

    void runSlice(int slice, HandEvaluatorBitMask& evaluator)
    {
        const uint64_t stream = sliceSeed(seed, slice);
        evaluator.seedRandom(stream);
        const Array<Array<int> > hands = dealtHands(stream ^ 0xA0761D6478BD642Full);
        Array<double> out;
        if (holes == 2)
            evaluator.getHoldemEquityValues(hands, hidden, board, Array<int>(), sliceTrials(slice), out);
        else
            evaluator.getOmahaEquityValues(hiLo, hands, hidden, board, Array<int>(), sliceTrials(slice), out);
        std::vector<double> shares;
        for (int i = 0; i < out.getSize(); ++i)
            shares.push_back(out.access(i));
        int open = SliceOpen;
        if (state[size_t(slice)].compare_exchange_strong(open, SliceWriting, std::memory_order_acq_rel)) {
            results[size_t(slice)] = std::move(shares);
            state[size_t(slice)].store(SliceDone, std::memory_order_release);
        }
    }

    // Runs the next slice not yet claimed; false when none is left.
    bool claimSlice(HandEvaluatorBitMask& evaluator)
    {
        const int slice = nextSlice.fetch_add(1);
        if (slice >= slices)
            return false;
        runSlice(slice, evaluator);
        return true;
    }

    // Runs slices until none is left to claim.
    void claimSlices(HandEvaluatorBitMask& evaluator)
    {
        while (claimSlice(evaluator)) {
        }
    }

    // The caller's part once nothing is left to claim: every slice still
    // open is run here too, and the figures of the others awaited.
    void finish(HandEvaluatorBitMask& evaluator)
    {
        claimSlices(evaluator);
        for (int slice = 0; slice < slices; ++slice)
            for (int s = state[size_t(slice)].load(std::memory_order_acquire); s != SliceDone;
                 s = state[size_t(slice)].load(std::memory_order_acquire)) {
                if (s == SliceOpen)
                    runSlice(slice, evaluator);
                else
                    std::this_thread::yield(); // its figures are being written
            }
    }
};

// The worker threads, started as computations first need them and kept for
// the program's life, each waiting for the next computation to join.
class TrialWorkers
{
public:
    ~TrialWorkers()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        for (std::thread& t : m_threads)
            t.join();
    }

    // Offers the job to the workers, starting more as it wants them; a
    // thread that cannot be had leaves the work to those there are. False,
    // offering nothing, while a worker holds the lock: one the system has
    // stopped holding it would keep the caller waiting.
    bool tryOffer(const std::shared_ptr<Job>& job)
    {
        {
            std::unique_lock<std::mutex> lock(m_mutex, std::try_to_lock);
            if (!lock.owns_lock())
                return false;
            while (int(m_threads.size()) < job->maxHelpers && !m_noMoreThreads) {
                try {
                    m_threads.emplace_back([this] { work(); });
                } catch (const std::system_error&) {
                    m_noMoreThreads = true;
                }
            }
            m_job = job;
            m_generation += 1;
        }
        // One worker woken here, each woken one waking the next: a wake can
        // cost the waker its processor on a busy machine, and the caller
        // pays for one only.
        m_wake.notify_one();
        return true;
    }

    // The job is done: no worker joins it any more. Left for the next offer
    // to replace while the lock is held (a worker joining it finds nothing
    // to claim).
    void tryWithdraw(const std::shared_ptr<Job>& job)
    {
        std::unique_lock<std::mutex> lock(m_mutex, std::try_to_lock);
        if (lock.owns_lock() && m_job == job)
            m_job.reset();
    }

private:
    void work()
    {
        HandEvaluatorBitMask evaluator;
        std::unique_lock<std::mutex> lock(m_mutex);
        uint64_t seen = 0;
        for (;;) {
            m_wake.wait(lock, [&] { return m_stopping || m_generation != seen; });
            if (m_stopping)
                return;
            seen = m_generation;
            const std::shared_ptr<Job> job = m_job;
            if (!job)
                continue;
            lock.unlock();
            const int helper = job->helpers.fetch_add(1);
            if (helper < job->maxHelpers) {
                if (helper + 1 < job->maxHelpers && job->nextSlice.load() < job->slices)
                    m_wake.notify_one();
                job->claimSlices(evaluator);
            }
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<std::thread> m_threads;
    std::shared_ptr<Job> m_job;
    uint64_t m_generation = 0;
    bool m_stopping = false;
    bool m_noMoreThreads = false;
};

TrialWorkers& trialWorkers()
{
    static TrialWorkers workers;
    return workers;
}

} // namespace

Array<double> equityTrials(const Array<Array<int> >& known, int hidden, const Array<int>& board, int holes,
                           bool hiLo, int trials, int threads, uint64_t seed)
{
    const std::shared_ptr<Job> job = std::make_shared<Job>();
    for (int i = 0; i < known.getSize(); ++i) {
        Array<int> hand;
        for (int k = 0; k < known.access(i).getSize(); ++k) {
            hand.append(known.access(i).access(k));
            job->hasUnknownCards = job->hasUnknownCards || known.access(i).access(k) == kUnknownCard;
        }
        job->known.append(hand);
    }
    for (int i = 0; i < board.getSize(); ++i)
        job->board.append(board.access(i));
    job->hidden = hidden;
    job->holes = holes;
    job->hiLo = hiLo;
    job->trials = trials;
    job->seed = seed;

    HandEvaluatorBitMask evaluator;
    // With every hand known on a board the evaluator goes through the boards
    // left, whatever the trials: one run, here.
    const bool sampled = hidden > 0 || board.getSize() == 0 || job->hasUnknownCards;
    const int slices = job->hasUnknownCards ? kSlicesDealingUnknownCards : kSlices;
    job->slices = sampled ? std::max(1, std::min(trials, slices)) : 1;
    job->state.reset(new std::atomic<int>[size_t(job->slices)]);
    for (int i = 0; i < job->slices; ++i)
        job->state[size_t(i)].store(SliceOpen);
    job->results.resize(size_t(job->slices));
    job->maxHelpers = std::max(0, std::min(threads, job->slices) - 1);
    // Until the workers can be told, the caller works alone.
    bool offered = job->maxHelpers == 0 || trialWorkers().tryOffer(job);
    while (!offered && job->claimSlice(evaluator))
        offered = trialWorkers().tryOffer(job);
    job->finish(evaluator);
    if (job->maxHelpers > 0 && offered)
        trialWorkers().tryWithdraw(job);

    Array<double> results;
    const size_t count = job->results[0].size();
    for (const std::vector<double>& shares : job->results)
        if (shares.size() != count)
            return results;
    if (job->slices == 1) {
        for (double share : job->results[0])
            results.append(share);
        return results;
    }
    for (size_t i = 0; i < count; ++i) {
        double sum = 0;
        for (int slice = 0; slice < job->slices; ++slice)
            sum += job->results[size_t(slice)][i] * job->sliceTrials(slice);
        results.append(sum / trials);
    }
    return results;
}
