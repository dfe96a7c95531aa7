// SPDX-License-Identifier: MIT
// The list tools' output; see target.h.
#include "list/target.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "orvek_limits.h"

namespace {

// Writes all `n` bytes; EINTR is retried. 0 or the errno.
int writeAll(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        // A write that returns 0 sets no errno, so it is reported as EIO instead of being retried
        // forever.
        if (w <= 0) return w < 0 ? errno : EIO;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return 0;
}

// The folder part of `path` with its slash ("" for a bare name) and the rest.
void splitPath(const std::string& path, std::string& folder, std::string& base) {
    std::size_t slash = path.rfind('/');
    // "lists/day.001" gives "lists/" and "day.001"; the slash stays, so folder and name join again
    // without one.
    folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    base = slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

Target::~Target() { abandon(); }

bool Target::failed(const std::string& name, int error) {
    // The message is built before abandon() runs, and errno reaches here as an argument, so the
    // cleanup calls cannot change the reason.
    problem_ = name + ": " + std::strerror(error);
    abandon();
    return false;
}

bool Target::openFile(const char* path) {
    shown_ = path;
    path_ = path;
    // A link is followed, so that the list it points to is replaced and
    // the link stays.
    struct stat st;
    bool exists = ::stat(path, &st) == 0;
    if (exists) {
        if (!S_ISREG(st.st_mode)) {
            problem_ = shown_ + ": not a regular file (only a file is replaced)";
            return false;
        }
        char resolved[PATH_MAX];
        if (::realpath(path, resolved) != nullptr) path_ = resolved;
    }
    std::string folder, base;
    splitPath(path_, folder, base);
    // Reached by an empty path or a path that ends in a slash and does not exist; an existing
    // folder was refused above.
    if (base.empty()) {
        problem_ = shown_ + ": " + std::strerror(EISDIR);
        return false;
    }
    // A hidden name of our own beside the file: it cannot be the name of
    // any input, and parallel runs never share one.
    int error = 0;
    for (int attempt = 0; attempt < tempNameAttempts; ++attempt) {
        temp_ = folder + "." + base + ".orvek-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        // O_EXCL makes the open fail with EEXIST when the name is taken, and only then is the next
        // number tried; another error would meet every name alike.
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) break;
        error = errno;
        if (error != EEXIST) break;
    }
    if (fd_ < 0) {
        temp_.clear();
        return failed(shown_, error);
    }
    // From here on abandon() closes and removes the temporary file, so the kind is set before the
    // buffer is reserved, which can still fail.
    kind_ = Kind::file;
    flushed_ = 0;
    // The umask has already cut the mode given to open, so the old file's bits are set explicitly;
    // a failure here is not fatal.
    if (exists) (void)::fchmod(fd_, st.st_mode & 07777);
    if (!buffer_.reserve(outputBufferSize)) return failed(shown_, ENOMEM);
    return true;
}

void Target::openHeld(int fd) {
    // The descriptor stays the caller's: abandon() closes only that of Kind::file.
    kind_ = Kind::held;
    flushed_ = 0;
    fd_ = fd;
    shown_.clear();
}

bool Target::flush() {
    int error = writeAll(fd_, buffer_.data(), buffer_.size());
    flushed_ += buffer_.size();
    buffer_.clear();
    if (error != 0) return failed(shown_, error);
    return true;
}

bool Target::write(const char* bytes, std::size_t n) {
    if (kind_ == Kind::none) return false;
    if (kind_ == Kind::file && buffer_.size() + n > buffer_.capacity()) {
        if (!flush()) return false;
        // Bytes that would fill the whole buffer go straight to the file. The flush before this
        // keeps them in order, and flushed_ counts them so that offsets stay right.
        if (n >= buffer_.capacity()) {
            int error = writeAll(fd_, bytes, n);
            flushed_ += n;
            return error == 0 || failed(shown_, error);
        }
    }
    if (!buffer_.append(bytes, n)) {
        if (kind_ == Kind::held) {
            problem_ = std::string("standard output: ") + std::strerror(ENOMEM);
            abandon();
            return false;
        }
        return failed(shown_, ENOMEM);
    }
    return true;
}

bool Target::overwrite(std::size_t offset, const char* bytes, std::size_t n) {
    if (kind_ == Kind::none || offset + n > flushed_ + buffer_.size()) return false;
    // The part still in the buffer is changed there, the rest in the file.
    std::size_t inFile = offset < flushed_ ? (flushed_ - offset < n ? flushed_ - offset : n) : 0;
    if (inFile > 0) {
        // pwrite leaves the file position alone, so later writes still append at the end.
        ssize_t w = ::pwrite(fd_, bytes, inFile, static_cast<off_t>(offset));
        if (w != static_cast<ssize_t>(inFile)) return failed(shown_, w < 0 ? errno : EIO);
    }
    if (n > inFile) std::memcpy(buffer_.data() + (offset + inFile - flushed_), bytes + inFile, n - inFile);
    return true;
}

bool Target::complete() {
    // A file already completed has fd_ -1 and gives true, so commit() can follow an earlier
    // complete(); after a failure the kind is none and the answer is false.
    if (kind_ != Kind::file || fd_ < 0) return kind_ != Kind::none;
    if (!flush()) return false;
    int fd = fd_;
    // Cleared before the close, so that abandon() does not close the same descriptor again when
    // close fails.
    fd_ = -1;
    if (::close(fd) != 0) return failed(shown_, errno);
    return true;
}

bool Target::commit() {
    if (kind_ == Kind::held) {
        int error = writeAll(fd_, buffer_.data(), buffer_.size());
        buffer_.clear();
        // The target is finished whether or not the write succeeded, since bytes already sent
        // cannot be held back or sent again.
        kind_ = Kind::none;
        if (error != 0) {
            problem_ = std::string("write error: ") + std::strerror(error);
            return false;
        }
        return true;
    }
    if (kind_ != Kind::file || !complete()) return false;
    if (::rename(temp_.c_str(), path_.c_str()) != 0) return failed(shown_, errno);
    // The temporary name no longer exists after the rename; with the kind set to none as well, the
    // destructor has nothing to remove.
    temp_.clear();
    kind_ = Kind::none;
    return true;
}

void Target::abandon() {
    if (kind_ == Kind::file) {
        if (fd_ >= 0) ::close(fd_);
        if (!temp_.empty()) ::unlink(temp_.c_str());
    }
    fd_ = -1;
    temp_.clear();
    buffer_.clear();
    flushed_ = 0;
    kind_ = Kind::none;
}
