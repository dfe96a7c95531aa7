#include "stdout_capture.h"

#include <gtest/gtest.h>

#include <cstdio>

StdoutCapture::StdoutCapture() : open_(true) {
    std::fflush(stdout);
    testing::internal::CaptureStdout();
}

StdoutCapture::~StdoutCapture() {
    if (open_) take();
}

std::string StdoutCapture::take() {
    std::fflush(stdout);
    open_ = false;
    return testing::internal::GetCapturedStdout();
}
