// SPDX-License-Identifier: MIT
// The engine's tests: a compiled record that frees itself, and a fixture
// that records the engine's reports instead of letting them reach the
// process's error function. The names are global so that every engine test
// reads them unqualified; `reports` is one vector per test program.
#ifndef ORVEK_TESTS_SUPPORT_REGEXP_RECORDING_H
#define ORVEK_TESTS_SUPPORT_REGEXP_RECORDING_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "regexp.h"

/// Every report since it was last cleared, oldest first.
extern std::vector<std::string> reports;

/// An error function for set_regerror_func: appends to `reports`.
void recordReport(char* s);

struct FreeRecord {
    void operator()(regexp* r) const { std::free(r); }
};
/// A record from regcomp, freed with the handle.
using Compiled = std::unique_ptr<regexp, FreeRecord>;

/// Installs the recording error function for the duration of a test, with
/// `reports` cleared at its start.
class RecordingTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

#endif
