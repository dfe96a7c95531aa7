// SPDX-License-Identifier: MIT
// The files of one configuration load: the main file and the chain of files
// it includes, read line by line with the innermost file first. A loop over
// an explicit chain, not a recursion, so no depth of includes can overflow
// the stack; each line read becomes the place of the reports it causes, and
// the chain answers that place itself (file() and line()), so that its user
// never has to read it back from the report unit.
//
// What it refuses, each with error 01, the name as written and the cause
// (the located formats show it; the echo reason is the name alone, as it
// has always been):
//  - a file that cannot be opened, or is not a regular file (a directory, a
//    FIFO, a device, a socket: refused before anything is read from it, and
//    without blocking in the open);
//  - a file that is being read further up the chain (an include cycle),
//    found by its identity, whatever name reaches it;
//  - the include that would pass the bound on include statements, and the
//    file whose statement would pass the bound on statements (one report
//    each; the load goes on without it, and after the statement bound
//    nothing more is loaded).
#ifndef ORVEK_INCLUDES_H
#define ORVEK_INCLUDES_H

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "orvek_limits.h"
#include "textstream.h"

class IncludeChain {
public:
    /// Why a file was refused; its words are made only where they are shown.
    struct Refusal {
        enum class Kind { none, cannotOpen, notRegular, cycle, includeBound, statementBound, cannotRead, noMemory };
        Kind kind = Kind::none;
        int error = 0;  // the errno of an open or a read
        /// "cannot open: No such file or directory", "include cycle", ...
        std::string text() const;
    };

    /// With `besideIncluder`, a relative include name is looked up in the
    /// folder of the file that includes it, not in the current directory.
    /// With `alsoOnStderr`, each error 01 is also one line on standard error
    /// ("orvek: PLACE: NAME: CAUSE"), for a run whose status it makes 2.
    explicit IncludeChain(bool besideIncluder, bool alsoOnStderr = false);
    ~IncludeChain();
    IncludeChain(const IncludeChain&) = delete;
    IncludeChain& operator=(const IncludeChain&) = delete;

    /// Starts the load with the main file; false when it cannot be read,
    /// reported unless `quietMain`, with the cause in `why` either way.
    bool start(const char* name, bool quietMain, Refusal& why);
    /// The same, always reported.
    bool start(const char* name) {
        Refusal why;
        return start(name, false, why);
    }
    /// Reads the next piece of the innermost file into `buf` (at most size - 1
    /// characters, as TextReader::readLine), going back to the including
    /// file at each end. False when every file has ended.
    bool nextLine(char* buf, std::size_t size);
    /// An include statement of the current line, naming `name`.
    void include(const char* name);
    /// Counts one statement; false when it passes the bound (reported once),
    /// and then the load ends.
    bool countStatement();

    /// The piece just read ended without a line end because the line was
    /// longer than one read; its rest comes as pieces of their own.
    bool pieceCut() const { return cut; }
    /// The piece just read is the rest of a line that an earlier piece began.
    bool pieceContinues() const { return continues; }
    /// The place of the piece just read, the one its reports are made at:
    /// the file as it was opened (null once the files are done or given up)
    /// and its line (0: the main file as a whole, before its first line).
    /// The name stays valid until the place changes.
    const char* file() const { return placeFile; }
    unsigned long line() const { return placeLine; }

private:
    struct Reading;

    bool enter(const char* path, const char* shown, bool quiet, Refusal& why);
    void refuse(const char* shown, const Refusal& why);
    bool isOpen(const FileId& id) const;
    std::string besideTop(const char* name) const;
    void abandon();
    void place(const char* file, unsigned long line, const char* text, std::size_t len);

    bool beside;
    bool loud;
    std::vector<std::unique_ptr<Reading>> chain;
    std::size_t includes = 0;     // include statements followed
    std::size_t statements = 0;   // statements counted
    bool includesSpent = false;
    bool statementsSpent = false;
    bool cut = false;
    bool continues = false;
    const char* placeFile = nullptr;  // the report place, as last set
    unsigned long placeLine = 0;
    // The piece as read, for the reports made while it is worked on: a
    // statement writes into its own text as it takes it apart.
    char pieceShown[cfgLineBufferSize];
};

#endif
