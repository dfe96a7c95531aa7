// SPDX-License-Identifier: MIT
// The list tools' byte reader; see reader.h.
#include "list/reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "orvek_limits.h"

namespace {

constexpr char ctrlZ = 0x1A;

}  // namespace

ListReader::~ListReader() {
    if (owned_ && fd_ >= 0) ::close(fd_);
}

bool ListReader::open(const char* name, int& error) {
    if (std::strcmp(name, "-") == 0) {
        fd_ = STDIN_FILENO;
        owned_ = false;
        return true;
    }
    int fd = ::open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    fd_ = fd;
    owned_ = true;
    return true;
}

Pull ListReader::fail(int error) {
    error_ = error;
    return Pull::failed;
}

Pull ListReader::next(Line& line) {
    if (error_ != 0) return Pull::failed;
    // Bytes before scanFrom are known to hold no LF, so a long line is not searched again from its
    // start after each refill.
    std::size_t scanFrom = begin_;
    for (;;) {
        char* base = buffer_.data();
        const void* lf = scanFrom < end_ ? std::memchr(base + scanFrom, '\n', end_ - scanFrom) : nullptr;
        if (lf != nullptr) {
            auto at = static_cast<std::size_t>(static_cast<const char*>(lf) - base);
            std::size_t len = at - begin_;
            // With "abc\r\n" at the front, at is 4 and len drops from 4 to 3. The len test keeps
            // an empty line from looking at a byte before its own start.
            if (len > 0 && base[at - 1] == '\r') --len;
            // The line points into the buffer, so it holds only until a later call refills it,
            // which may move or overwrite the bytes.
            line = Line{base + begin_, len};
            begin_ = at + 1;
            ++lineNumber_;
            return Pull::line;
        }
        // Bytes left without an LF form the last line, and a CR at their end stays in it. When a
        // Ctrl-Z follows an LF directly, nothing is left and no empty line is made.
        if (atEnd_) {
            if (begin_ == end_) return Pull::end;
            line = Line{base + begin_, end_ - begin_};
            begin_ = end_;
            ++lineNumber_;
            return Pull::line;
        }
        scanFrom = end_;
        if (!fill(scanFrom)) return Pull::failed;
    }
}

// Moves the undelivered bytes to the front, grows the buffer when they fill
// it (a line longer than a block), and reads what fits. The Ctrl-Z is looked
// for once per block, so the line search need not know of it.
bool ListReader::fill(std::size_t& scanFrom) {
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        scanFrom -= begin_;
        begin_ = 0;
    }
    // Room must be made before the read: a read of zero bytes would return 0 and pass for the end
    // of the file. Doubling keeps the copying for a very long line in proportion to its length.
    if (end_ == buffer_.capacity()) {
        std::size_t want = buffer_.capacity() < readBlockSize ? readBlockSize : 2 * buffer_.capacity();
        if (!buffer_.reserve(want)) {
            fail(ENOMEM);
            return false;
        }
    }
    ssize_t n;
    do n = ::read(fd_, buffer_.data() + end_, buffer_.capacity() - end_);
    while (n < 0 && errno == EINTR);
    if (n < 0) {
        fail(errno);
        return false;
    }
    auto got = static_cast<std::size_t>(n);
    if (got == 0) {
        atEnd_ = true;
        return true;
    }
    const void* z = std::memchr(buffer_.data() + end_, ctrlZ, got);
    if (z != nullptr) {
        // Only the bytes before the Ctrl-Z count: if it is at index 4 of 10 new bytes, end_
        // advances by 4.
        got = static_cast<std::size_t>(static_cast<const char*>(z) - (buffer_.data() + end_));
        atEnd_ = true;
        ctrlZ_ = true;
    }
    end_ += got;
    return true;
}
