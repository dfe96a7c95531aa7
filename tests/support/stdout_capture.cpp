// SPDX-License-Identifier: MIT
#include "stdout_capture.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "report/output.h"

// The program writes standard output through a buffer of its own as well as
// through stdio (the record's dump); both are flushed at each end.
StdoutCapture::StdoutCapture() : open_(true) {
    output::flush();
    std::fflush(stdout);
    testing::internal::CaptureStdout();
}

StdoutCapture::~StdoutCapture() {
    if (open_) take();
}

std::string StdoutCapture::take() {
    output::flush();
    std::fflush(stdout);
    open_ = false;
    return testing::internal::GetCapturedStdout();
}
