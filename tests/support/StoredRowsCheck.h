// The whole-database consistency check that every test of a tool changing
// stored rows (import, purge, limit change, restore, merges) ends with: every
// session agrees with its hand rows, no row points at a missing row, hand and
// player rows agree on the stake level, and each statistics cache equals the
// cache a rebuild would write from the hands it claims to cover.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vltest {

// Every inconsistency found in the database the libpq connection string
// names, each as one readable line ("holdem session 12 (player 7): cnt_hands
// 22, hand rows 0"); empty when there is none. A database without the
// program's tables gives one line saying so.
std::vector<std::string> storedRowsProblems(const std::string& conninfo);

// All lines of storedRowsProblems joined for a test's failure message
// (at most the first 40, with the number of the rest).
std::string joinProblems(const std::vector<std::string>& problems);

} // namespace vltest

#define EXPECT_STORED_ROWS_CONSISTENT(conninfo)                                   \
    do {                                                                          \
        const std::vector<std::string> vltestProblems_ =                          \
            ::vltest::storedRowsProblems(conninfo);                               \
        EXPECT_TRUE(vltestProblems_.empty()) << ::vltest::joinProblems(vltestProblems_); \
    } while (0)
