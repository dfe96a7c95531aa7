// SPDX-License-Identifier: MIT
// The test support library where a fault would make other tests pass
// vacuously or leave files behind: the bound of random loops, and the
// temporary folders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/random_draws.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// A loop of 100 comparisons, 4 for each pattern that compiles, with a
// quarter of the draws tolerated as refused: 25 patterns are needed, so
// 34 draws at most. `refuseEvery` k refuses every k-th draw (0: none).
TEST(RandomDraws, StopsAndFailsWhenTooManyDrawsAreRefused) {
    struct Row {
        int refuseEvery;
        long draws;     // made when the loop ends
        bool finished;  // enough comparisons, few enough refusals
    };
    const Row rows[] = {
        {0, 25, true},   // nothing refused
        {4, 33, true},   // every fourth refused: within the quarter tolerated
        {3, 34, false},  // a third refused: the draws run out first
        {1, 34, false},  // a compiler that refuses everything ends the loop too
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.refuseEvery);
        RandomDraws draws("loop", 100, 4, 0.25);
        EXPECT_EQ(draws.maxDraws(), 34);
        long done = 0;
        for (long k = 1; draws.draw(done); k++) {
            if (row.refuseEvery != 0 && k % row.refuseEvery == 0) {
                draws.refused();
                continue;
            }
            done += 4;
        }
        EXPECT_EQ(draws.draws(), row.draws);
        EXPECT_EQ(static_cast<bool>(draws.finished(done)), row.finished);
    }
}

// Made under the platform's temporary folder (TMPDIR here), a new one each
// time, and removed with what it holds.
TEST(TempDir, IsFreshUnderTheTemporaryFolderAndRemovedWithItsFiles) {
    TempDir outer("support-outer");
    const char* saved = std::getenv("TMPDIR");
    std::string savedValue = saved != nullptr ? saved : "";
    ASSERT_EQ(setenv("TMPDIR", outer.path().c_str(), 1), 0);
    fs::path made;
    {
        TempDir a("support");
        TempDir b("support");
        made = a.path();
        EXPECT_EQ(a.path().parent_path(), outer.path());
        EXPECT_EQ(a.path().filename().string().rfind("orvek-support-", 0), 0u) << a.path();
        EXPECT_NE(a.path(), b.path());
        EXPECT_TRUE(fs::is_directory(a.path()));
        fs::create_directories(a / "sub");
        writeFile(a / "sub" / "file", "text");
        EXPECT_EQ(readFile(a / "sub" / "file"), "text");
    }
    if (saved != nullptr) {
        setenv("TMPDIR", savedValue.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
    EXPECT_FALSE(fs::exists(made));
    EXPECT_TRUE(fs::is_empty(outer.path()));
}

}  // namespace
