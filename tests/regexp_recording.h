// Shared by the engine's tests: a compiled record that frees itself, and a
// fixture that records the engine's reports instead of ending the process.
// Each test file gets its own copy (anonymous namespace).
#ifndef ORVEK_TESTS_REGEXP_RECORDING_H
#define ORVEK_TESTS_REGEXP_RECORDING_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "regexp.h"

namespace {

std::vector<std::string> reports;

void recordReport(char* s) { reports.emplace_back(s); }

struct FreeRecord {
    void operator()(regexp* r) const { std::free(r); }
};
using Compiled = std::unique_ptr<regexp, FreeRecord>;

// Installs the recording error function for the duration of a test.
class RecordingTest : public testing::Test {
protected:
    void SetUp() override {
        reports.clear();
        set_regerror_func(recordReport);
    }
    void TearDown() override { set_regerror_func(nullptr); }
};

}  // namespace

#endif
