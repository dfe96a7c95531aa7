// SPDX-License-Identifier: MIT
#include "random_draws.h"

#include <cmath>
#include <utility>

// Bounds a loop that calls draw() before each pattern, refused() for each one that does not
// compile, and finished() at the end. The constructor turns the wanted comparisons into a draw
// limit, and finished() judges the counts gathered on the way.
RandomDraws::RandomDraws(std::string what, long wanted, long perPattern, double tolerated)
    : what_(std::move(what)), wanted_(wanted), tolerated_(tolerated) {
    // Both steps round up: 1000 wanted at 3 per pattern needs 334 patterns, and a tolerance of 0.2
    // makes that 418 draws.
    double patterns = std::ceil(static_cast<double>(wanted) / static_cast<double>(perPattern));
    maxDraws_ = static_cast<long>(std::ceil(patterns / (1.0 - tolerated)));
}

bool RandomDraws::draw(long done) {
    if (done >= wanted_ || draws_ >= maxDraws_) return false;
    ++draws_;
    return true;
}

testing::AssertionResult RandomDraws::finished(long done) const {
    bool enough = done >= wanted_;
    // Multiplying instead of dividing keeps this defined when nothing was drawn.
    bool fewRefused = static_cast<double>(refused_) <= tolerated_ * static_cast<double>(draws_);
    if (enough && fewRefused) return testing::AssertionSuccess();
    return testing::AssertionFailure() << what_ << ": " << done << " of " << wanted_ << " comparisons made in "
                                       << draws_ << " draws (at most " << maxDraws_ << "); " << refused_
                                       << " drawn patterns refused by the compiler, at most "
                                       << tolerated_ * 100 << "% tolerated";
}
