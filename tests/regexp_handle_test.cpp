// SPDX-License-Identifier: MIT
// The RegExp handle: one compile per handle built from text, copies that
// share the body, a single release, and a failed compile that matches nothing.
// Double frees and leaks show up in the sanitized build.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/regexp_recording.h"
#include "regexp.h"

namespace {

// What a handle answers is what regexec answers: every row of the matcher's
// table (regexp_match_test.cpp) is also tested through a handle.
class Handle : public RecordingTest {};

TEST_F(Handle, PatternTextMayBeOverwritten) {
    char text[] = "^ab$";
    RegExp h(text);
    std::strcpy(text, "^xy$");
    EXPECT_EQ(h.test("ab"), 1);
    EXPECT_EQ(h.test("xy"), 0);
}

// A copy compiles nothing: the broken pattern reports only once.
TEST_F(Handle, CopyDoesNotCompileAgain) {
    RegExp broken("(ab");
    RegExp copy(broken);
    EXPECT_EQ(reports, std::vector<std::string>{"unmatched ()"});
}

TEST_F(Handle, DestroyingCopyThenOriginalFreesOnce) {
    auto* original = new RegExp("^a+$");
    auto* copy = new RegExp(*original);
    EXPECT_EQ(copy->test("aaa"), 1);
    delete copy;
    EXPECT_EQ(original->test("aaa"), 1);
    EXPECT_EQ(original->test("b"), 0);
    delete original;
}

TEST_F(Handle, DestroyingOriginalLeavesCopyWorking) {
    auto* original = new RegExp("x");
    RegExp copy(*original);
    delete original;
    EXPECT_EQ(copy.test("axb"), 1);
}

// Built with no error function, as the global field patterns are.
TEST_F(Handle, FailedCompileMatchesNothingAndSaysSo) {
    set_regerror_func(nullptr);
    RegExp broken("(ab");
    set_regerror_func(recordReport);
    const char* texts[] = {"ab", "(ab", ""};
    for (const char* text : texts) EXPECT_EQ(broken.test(text), 0);
    EXPECT_EQ(reports, std::vector<std::string>(3, "NULL parameter"));
}

// A handle without a body (its allocation failed) and its copies: quietly no match.
TEST_F(Handle, HandleWithoutBodyMatchesNothingQuietly) {
    RegExp empty;
    RegExp copy(empty);
    EXPECT_EQ(empty.test("x"), 0);
    EXPECT_EQ(copy.test(""), 0);
    EXPECT_TRUE(reports.empty());
}

}  // namespace
