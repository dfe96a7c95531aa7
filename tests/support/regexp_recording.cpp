// SPDX-License-Identifier: MIT
#include "regexp_recording.h"

// Keeps a copy of each engine report in order; SetUp clears the list before installing the
// recorder.
std::vector<std::string> reports;

void recordReport(char* s) { reports.emplace_back(s); }

void RecordingTest::SetUp() {
    reports.clear();
    set_regerror_func(recordReport);
}

void RecordingTest::TearDown() { set_regerror_func(nullptr); }
