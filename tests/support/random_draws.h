// SPDX-License-Identifier: MIT
// The bound of a loop over random patterns. Such a loop draws patterns until
// it has made the comparisons it wants; a drawn pattern that the compiler
// refuses compares nothing. Unbounded, a compiler that refused everything
// would make the loop spin forever instead of failing. With a bound, the
// loop stops after a fixed number of draws, and the test fails when more of
// them were refused than the generator's own share of invalid patterns
// allows.
//
// The number of draws is the one that reaches the comparisons wanted when
// exactly the tolerated fraction is refused: a loop that falls short has
// also seen too many refusals, and both are reported.
#ifndef ORVEK_TESTS_SUPPORT_RANDOM_DRAWS_H
#define ORVEK_TESTS_SUPPORT_RANDOM_DRAWS_H

#include <gtest/gtest.h>

#include <string>

class RandomDraws {
public:
    /// `wanted` comparisons, `perPattern` of them for each pattern that
    /// compiles, at most the fraction `tolerated` (below 1) of draws refused.
    RandomDraws(std::string what, long wanted, long perPattern, double tolerated);

    /// Counts a draw made after `done` comparisons; false when the loop is
    /// to end, its comparisons made or its draws spent.
    bool draw(long done);
    /// Counts the last drawn pattern as refused by the compiler.
    void refused() { ++refused_; }

    long draws() const { return draws_; }
    long maxDraws() const { return maxDraws_; }

    /// Success when the loop made `done` >= the comparisons wanted and no
    /// more than the tolerated fraction of its draws was refused.
    testing::AssertionResult finished(long done) const;

private:
    std::string what_;
    long wanted_;
    double tolerated_;
    long maxDraws_;
    long draws_ = 0;
    long refused_ = 0;
};

#endif
