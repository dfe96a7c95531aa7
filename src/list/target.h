// SPDX-License-Identifier: MIT
// Where the list tools put what they make, so that no one ever sees half of
// it:
//  - a file: the bytes go to a new temporary file beside it (same folder,
//    so same file system), which replaces the file by rename(2) only once
//    everything was written, verified and closed; until then the file that
//    was there is untouched, and a failure removes the temporary file;
//  - standard output: the bytes are held in memory and written out only at
//    commit, since what has reached a pipe cannot be taken back.
// A Target not committed is abandoned by its destructor.
//
// The new file gets the permissions of the file it replaces (or those the
// umask gives a new file). It is not synced to the disk before the rename:
// the tool behaves as cp does, and the old list stays whole on any failure
// the program can see.
#ifndef ORVEK_LIST_TARGET_H
#define ORVEK_LIST_TARGET_H

#include <cstddef>
#include <string>

#include "list/buffers.h"

class Target {
public:
    Target() = default;
    ~Target();
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;

    /// Toward the file `path`; false when no temporary file can be made
    /// beside it, or when `path` names something that is not a regular
    /// file (a device, a folder, a FIFO: renaming over it would replace it).
    bool openFile(const char* path);
    /// Toward standard output (descriptor `fd`), held until commit.
    void openHeld(int fd);

    /// Appends bytes; false when a write failed (then everything is lost).
    bool write(const char* bytes, std::size_t n);
    /// Puts `n` bytes in place of those written at `offset` (they must all
    /// have been written): a header that states what follows it is written
    /// first and completed last. False when the write failed.
    bool overwrite(std::size_t offset, const char* bytes, std::size_t n);
    /// Everything was written: the file is written out and closed, so that
    /// only its rename is left for commit (for a list and its diff, which
    /// replace their files together). False when that fails.
    bool complete();
    /// Everything was written and verified: the file replaces `path`, or the
    /// held bytes go to standard output. False when that fails.
    bool commit();
    /// Leaves everything as it was before open (removes the temporary file).
    void abandon();

    /// Why the last failure happened, as "NAME: REASON" for "orvek: ".
    const std::string& problem() const { return problem_; }

private:
    bool flush();
    bool failed(const std::string& name, int error);

    enum class Kind { none, file, held };
    Kind kind_ = Kind::none;
    int fd_ = -1;
    std::string path_;      // the file to replace (a symbolic link resolved)
    std::string shown_;     // its name as given, for messages
    std::string temp_;      // the temporary file beside it
    ByteBuffer buffer_;     // bytes not yet written (held: everything)
    std::size_t flushed_ = 0;  // bytes written to the file before those in buffer_
    std::string problem_;
};

#endif
