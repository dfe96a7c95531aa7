// SPDX-License-Identifier: MIT
// Fuzz target: the list tools' reader, applier and differ. The input is split
// at its first line "====" into an old list and a diff, each read through the
// byte reader from a pipe. Whatever the bytes:
//  - applying never crashes, and either fails with a fault that names the
//    diff (or ends) or gives a list that verifies;
//  - the diff the differ makes from the old list to that result gives the
//    result back.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "list/apply.h"
#include "list/differ.h"
#include "list/reader.h"

namespace {

// A reader of `bytes` through a pipe: the input, at most 32 KB, fits the
// pipe's buffer, so it is written whole before anything is read.
ListReader* readerOf(const std::string& bytes) {
    int fds[2];
    if (pipe(fds) != 0) std::abort();
    if (!bytes.empty() && write(fds[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    close(fds[1]);
    return new ListReader(fds[0], true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 32768) return 0;
    std::string all(reinterpret_cast<const char*>(data), size);
    std::size_t cut = all.find("\n====\n");
    std::string oldBytes = cut == std::string::npos ? all : all.substr(0, cut + 1);
    std::string diffBytes = cut == std::string::npos ? std::string() : all.substr(cut + 6);

    // The old list in memory (the reader from a pipe), then the diff applied
    // to it.
    ListText old;
    ListReader* oldReader = readerOf(oldBytes);
    if (old.read(*oldReader) != ListText::Read::done) std::abort();
    delete oldReader;

    ListReader* diffReader = readerOf(diffBytes);
    ApplyFault fault;
    MemoryLines oldLines(old.lines(), old.size());
    FileLines diffLines(*diffReader, "diff", fault);
    DiffStage stage(oldLines, diffLines, "diff", fault);
    ListText result;
    ListText::Read r = result.read(stage);
    delete diffReader;
    if (r == ListText::Read::noMemory) std::abort();
    if (r == ListText::Read::sourceFailed) {
        if (!fault.any() || std::strcmp(fault.file, "diff") != 0) std::abort();
        return 0;
    }
    if (fault.any() || !result.value().verified()) std::abort();

    if (old.size() == 0) std::abort();  // a diff that applies has the old list's first line
    ByteBuffer made;
    DiffOptions options;
    options.forceHead = size % 3;
    if (makeVerifiedDiff(old, result, options, made) != DiffMade::done) std::abort();
    return 0;
}
