// SPDX-License-Identifier: MIT
// Block-wise text reader; see textstream.h for the rules it applies.
#include "textstream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/vfs.h>
#endif

#include <cerrno>
#include <cstring>
#include <new>

#include "allocation.h"

namespace {
constexpr unsigned char ctrlZ = 0x1A;
}

// Without memory for the block (where no new-handler ends the run) the
// reader fails as a read does, with ENOMEM: nothing is delivered, and it is
// not taken for an empty input.
TextReader::TextReader(std::FILE* f, bool closeAtEnd, size_t bytes)
    : file(f), owned(closeAtEnd), blockBytes(bytes), block(new (std::nothrow) unsigned char[bytes]) {
    if (block != nullptr) return;
    ended = true;
    failure = ENOMEM;
}

TextReader::~TextReader() {
    if (owned && file != nullptr) std::fclose(file);
}

std::unique_ptr<TextReader> TextReader::openInput(const char* name, int& error) {
    std::FILE* f = std::fopen(name, "rb");
    if (f == nullptr) {
        error = errno;
        allocation::failedWith(error);
        return nullptr;
    }
    std::unique_ptr<TextReader> reader(new (std::nothrow) TextReader(f, true));
    if (reader == nullptr) {
        error = ENOMEM;
        std::fclose(f);
    }
    return reader;
}

// The file systems of the kernel whose files have a regular file's mode but
// neither its size nor its reads: /proc (procfs) and /sys (sysfs).
bool onKernelFileSystem(int fd) {
#ifdef __linux__
    constexpr unsigned long procfs = 0x9fa0;      // PROC_SUPER_MAGIC
    constexpr unsigned long sysfs = 0x62656572;   // SYSFS_MAGIC
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0) return false;
    auto type = static_cast<unsigned long>(fs.f_type);
    return type == procfs || type == sysfs;
#else
    static_cast<void>(fd);
    return false;
#endif
}

std::unique_ptr<TextReader> TextReader::openRegular(const char* name, size_t block, FileId& id, int& error,
                                                    Refused& why) {
    why = Refused::cannotOpen;
    int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = errno;
        ::close(fd);
        return nullptr;
    }
    if (!S_ISREG(st.st_mode) || onKernelFileSystem(fd)) {
        why = S_ISREG(st.st_mode) ? Refused::kernelFile : Refused::notRegular;
        error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return nullptr;
    }
    std::FILE* f = ::fdopen(fd, "rb");
    if (f == nullptr) {
        error = errno;
        ::close(fd);
        allocation::failedWith(error);
        return nullptr;
    }
    std::unique_ptr<TextReader> reader(new (std::nothrow) TextReader(f, true, block));
    if (reader == nullptr) {
        error = ENOMEM;
        std::fclose(f);
        return nullptr;
    }
    why = Refused::no;
    id = FileId{st.st_dev, st.st_ino};
    return reader;
}

bool TextReader::fill() {
    if (ended) return false;
    pos = 0;
    errno = 0;
    len = std::fread(block.get(), 1, blockBytes, file);
    taken += len;
    if (len == 0) {
        if (std::ferror(file)) failure = errno != 0 ? errno : EIO;
        ended = true;  // end of file or read error: both end the input
        if (owned) {
            std::fclose(file);  // a file is not read again after its end
            file = nullptr;
        }
        return false;
    }
    return true;
}

// The next character after the carriage-return and Ctrl-Z rules, or -1 at the end.
int TextReader::nextChar() {
    if (pos == len && !fill()) return -1;
    unsigned char c = block[pos++];
    if (c == '\r') {
        if (pos == len && !fill()) return -1;
        c = block[pos++];  // delivered in the carriage return's place, even a second one
    }
    if (c == ctrlZ) {
        ended = true;
        atCtrlZ = true;  // the rest of the block stays, for countRest
        return -1;
    }
    return c;
}

// The characters from `pos` that need no rule, at most `limit` of them, up to
// and including a newline: the run stops before a carriage return or a Ctrl-Z.
size_t TextReader::ordinaryRun(size_t limit) const {
    const unsigned char* p = block.get() + pos;
    size_t span = len - pos < limit ? len - pos : limit;
    if (const void* nl = std::memchr(p, '\n', span)) span = static_cast<size_t>(static_cast<const unsigned char*>(nl) - p) + 1;
    if (const void* cr = std::memchr(p, '\r', span)) span = static_cast<size_t>(static_cast<const unsigned char*>(cr) - p);
    if (const void* z = std::memchr(p, ctrlZ, span)) span = static_cast<size_t>(static_cast<const unsigned char*>(z) - p);
    return span;
}

long TextReader::readLine(char* buf, size_t size) {
    size_t n = 0;
    while (n + 1 < size && !atCtrlZ) {
        if (pos == len && !fill()) break;
        size_t run = ordinaryRun(size - 1 - n);
        std::memcpy(buf + n, block.get() + pos, run);
        n += run;
        pos += run;
        if (run > 0 && buf[n - 1] == '\n') break;
        if (n + 1 >= size || pos == len) continue;
        int c = nextChar();  // a carriage return or a Ctrl-Z stands at pos
        if (c < 0) break;
        buf[n++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    if (n == 0) return -1;
    buf[n] = '\0';
    return static_cast<long>(n);
}

namespace {

bool padding(unsigned char c) { return c == ctrlZ || c == 0 || c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

// The rest of the block after the Ctrl-Z, then block after block to the
// end of the stream. A line counts once, at its first byte that is not
// padding; the Ctrl-Z's own line, whose rest counts as a line, ends at the
// first newline.
TextReader::Rest TextReader::countRest() {
    Rest rest;
    if (!atCtrlZ || block == nullptr || file == nullptr) return rest;
    bool ownLine = true;
    bool lineCounted = false;
    for (;;) {
        for (; pos < len; ++pos) {
            unsigned char c = block[pos];
            if (c == '\n') {
                ownLine = false;
                lineCounted = false;
                continue;
            }
            if (padding(c)) continue;
            ++rest.bytes;
            if (!ownLine) rest.beyondOwnLine = true;
            if (!lineCounted) {
                ++rest.lines;
                lineCounted = true;
            }
        }
        pos = 0;
        errno = 0;
        len = std::fread(block.get(), 1, blockBytes, file);
        if (len == 0) break;
    }
    if (std::ferror(file)) failure = errno != 0 ? errno : EIO;
    if (owned) std::fclose(file);
    file = nullptr;
    return rest;
}
