// SPDX-License-Identifier: MIT
// Blaming a legal-flags pattern that does not compile on its statement: the
// statements are joined as the reader joins them, and the statements blamed
// are the ones a reader of the configuration would name. A statement may
// continue a name of the one before it, so the one blamed first is the one
// after the last that leaves the pattern so far sound, looked for across
// flagsSpanProbes statements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/cfglint.h"
#include "config/cfgtext.h"
#include "config/flagsplace.h"
#include "orvek_limits.h"

namespace {

// The whole pattern text of `statements` (one a line of "f.cfg"), noted
// as the reader notes them, and the lines blamed with their patterns.
struct Blamed {
    std::vector<unsigned long> lines;
    std::vector<std::string> patterns;
};

Blamed blameOf(const std::vector<std::string>& statements, bool andLater) {
    FlagsPlaces places;
    std::string text = "^(";
    for (std::size_t i = 0; i < statements.size(); ++i) {
        std::size_t before = text.size();
        appendChoices(text, statements[i].c_str(), 2);
        if (text.size() != before) places.note("f.cfg", i + 1, before, text.size());
    }
    text += ")$";
    EXPECT_FALSE(compilesQuietly(text.c_str()));  // the precondition of blame
    std::vector<FlagsPlaces::Blame> blamed;
    places.blame(text, andLater, blamed);
    Blamed out;
    for (const FlagsPlaces::Blame& b : blamed) {
        EXPECT_STREQ(b.file, "f.cfg");
        out.lines.push_back(b.line);
        out.patterns.push_back(b.pattern);
    }
    if (!blamed.empty()) {
        EXPECT_EQ(out.patterns[0], text);  // the first is shown by the whole pattern
    }
    return out;
}

TEST(FlagsPlaces, TheStatementThatBrokeThePatternIsBlamed) {
    struct Row {
        std::vector<std::string> statements;
        std::vector<unsigned long> first;  // without the later ones
        std::vector<unsigned long> all;    // with them
    };
    const Row rows[] = {
        {{"A", "B(", "C"}, {2}, {2}},
        {{"A[", "B", "C"}, {1}, {1}},
        {{"A[", "B", "C(", "D)"}, {1}, {1, 3, 4}},   // each later statement that fails alone
        {{"(A", "B)", "C("}, {3}, {3}},              // a name continued is no fault
        {{"(A", "B)", "C(", "D"}, {3}, {3}},
        {{"(A", "B", "C"}, {1}, {1}},                // never closed: the one that opened it
        {{"(A", "B)", "(C", "D", "E)", "F["}, {6}, {6}},
        {{"A", "", "B(", ""}, {3}, {3}},             // an empty statement adds nothing and is not noted
        {{"A", "B)"}, {2}, {2}},                     // a close with nothing open
    };
    for (const Row& r : rows) {
        std::string shown;
        for (const std::string& s : r.statements) shown += "flags " + s + "; ";
        SCOPED_TRACE(shown);
        EXPECT_EQ(blameOf(r.statements, false).lines, r.first);
        EXPECT_EQ(blameOf(r.statements, true).lines, r.all);
    }
}

// A later statement is shown by its names alone, as the legal-flags test
// would see them.
TEST(FlagsPlaces, LaterStatementsAreShownByTheirNamesAlone) {
    Blamed b = blameOf({"A[", "B", "C( D"}, true);
    ASSERT_EQ(b.patterns.size(), 2u);
    EXPECT_EQ(b.patterns[1], "^((C()|(D))$");
}

// A continued name is looked for across flagsSpanProbes statements after the
// one that opened it; past them the opening one is blamed.
TEST(FlagsPlaces, AContinuedNameIsLookedForAcrossABoundedSpan) {
    for (std::size_t between : {flagsSpanProbes - 1, flagsSpanProbes}) {
        SCOPED_TRACE(testing::Message() << between << " statements between the open and the close");
        std::vector<std::string> statements{"(A"};
        statements.insert(statements.end(), between, "X");
        statements.push_back("B)");
        statements.push_back("C[");
        unsigned long culprit = between < flagsSpanProbes ? statements.size() : 1;
        EXPECT_EQ(blameOf(statements, false).lines, std::vector<unsigned long>{culprit});
    }
}

}  // namespace
