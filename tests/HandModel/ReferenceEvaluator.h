#pragma once

// An evaluator built another way: it ranks a card mask by branching on the
// category over the rank tables. Kept only so that the tests and the
// benchmark can check the table-driven one against it.

#include <cstdint>

// Value of five to seven cards given as a mask of n cards. The rank tables
// must be built (construct a HandEvaluatorBitMask first).
unsigned referenceHandValue(uint64_t mask, int n);
