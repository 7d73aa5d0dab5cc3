#pragma once

// The evaluator that the table-driven one replaced: it ranks a card mask by
// branching on the category over the rank tables. Kept only so that the
// benchmark can check the two against each other over every hand.

#include <cstdint>

// Value of five to seven cards given as a mask of n cards. The rank tables
// must be built (construct a HandEvaluatorBitMask first).
unsigned referenceHandValue(uint64_t mask, int n);
