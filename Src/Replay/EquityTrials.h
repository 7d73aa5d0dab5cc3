// The replayer's sampled equities, their trials shared out among a few
// long-lived worker threads and the calling thread.
//
// The trials are cut into small slices that every thread taking part claims
// one after another, the caller included, so no thread waits for a share
// fixed in advance. Each slice draws from its own random stream made from
// the seed and the slice's place, so the results depend on the seed alone:
// not on how many threads took part or which ran which slice. A slice that a
// worker claimed and has not finished when the caller runs out of slices is
// run again by the caller (same stream, same figures; the first to finish
// gives them): a worker the system is slow to schedule delays nothing.
#pragma once

#include "Foundation/Array.h"

#include <cstdint>

// Pot shares of the known hands, then of the hidden ones, over the trials
// (one per player, as the evaluator gives them); with no board yet or with
// hidden hands the deals are sampled, otherwise the boards left are gone
// through on the calling thread. A card 0 in a known hand is one not known
// (shown as "XX"): the trials deal it from the cards nobody holds, so the
// hand's share is sampled over it. At most threads threads share the work,
// the caller among them. Empty when the evaluator refuses the cards.
Array<double> equityTrials(const Array<Array<int> >& known, int hidden, const Array<int>& board, int holes,
                           bool hiLo, int trials, int threads, uint64_t seed);
