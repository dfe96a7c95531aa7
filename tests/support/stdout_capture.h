// SPDX-License-Identifier: MIT
// What a piece of code prints on standard output (report lines, traces,
// dumps), captured through GoogleTest's capture of the stream; the program's
// own output buffer is flushed into it.
#ifndef ORVEK_TESTS_SUPPORT_STDOUT_CAPTURE_H
#define ORVEK_TESTS_SUPPORT_STDOUT_CAPTURE_H

#include <string>
#include <utility>

/// Captures standard output from its construction to take(); one at a time.
class StdoutCapture {
public:
    StdoutCapture();
    /// Ends a capture that was not taken (an exception left the code).
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    /// Flushes stdout, ends the capture and returns what was printed.
    std::string take();

private:
    bool open_;
};

/// What `code()` prints on standard output.
template <class Code>
std::string stdoutOf(Code&& code) {
    StdoutCapture capture;
    std::forward<Code>(code)();
    return capture.take();
}

#endif
