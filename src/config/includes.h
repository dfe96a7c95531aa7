// SPDX-License-Identifier: MIT
// The files of one configuration load: the main file and the chain of files
// it includes, read line by line with the innermost file first. A loop over
// an explicit chain, not a recursion, so no depth of includes can overflow
// the stack; each line read becomes the place of the reports it causes, and
// the chain answers that place itself (file() and line()), so that its user
// never has to read it back from the report unit.
//
// What it refuses, each with error 01, the name as written and the cause
// (the located formats and standard error show it; the echo reason is the
// name alone, as it has always been):
//  - a file that cannot be opened, or is not a regular file (a directory, a
//    FIFO, a device, a socket: refused before anything is read from it, and
//    without blocking in the open), or is a file of procfs or sysfs;
//  - a file that is being read further up the chain (an include cycle),
//    found by its identity, whatever name reaches it;
//  - the include that would pass the bound on include statements, the file
//    whose statement would pass the bound on statements, the file being read
//    when the bytes read pass their bound, and the statement whose compiled
//    patterns pass the load's budget (one report each; the load goes on
//    without it; after the statement and the byte bounds nothing more is
//    loaded, after the budget nothing more is compiled).
// A file included again after it was read (by its identity) is no cycle and
// is read again, every time; with `warnRepeats` the second include of it
// gets a warning, as its rules are then loaded twice.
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
        enum class Kind {
            none, cannotOpen, notRegular, kernelFile, cycle, includeBound, statementBound, byteBound, programBudget,
            cannotRead, noMemory,
        };
        Kind kind = Kind::none;
        int error = 0;  // the errno of an open or a read
        /// "cannot open: No such file or directory", "include cycle", ...
        std::string text() const;
    };

    /// With `besideIncluder`, a relative include name is looked up in the
    /// folder of the file that includes it, not in the current directory;
    /// with `warnRepeats`, a file included again is warned about. With
    /// `alsoOnStderr`, each error 01 is also one line on standard error
    /// ("orvek: PLACE: NAME: CAUSE"), for a run whose status it makes 2.
    explicit IncludeChain(bool besideIncluder, bool warnRepeats = false, bool alsoOnStderr = false);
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
    /// Whether the budget of compiled patterns still has room: once it is
    /// spent, a statement compiles nothing.
    bool programsRoom() const { return !programsSpent; }
    /// Counts `bytes` of patterns that the current statement compiled; false
    /// when they pass the budget (reported once, at this statement): the
    /// statement's rule is then dropped, and the budget is spent.
    bool chargePrograms(std::size_t bytes);
    /// The cause of the last refusal (kind none before any).
    const Refusal& lastRefusal() const { return last; }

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

    // A file read in this load, and whether its repeat has been warned about.
    struct Seen {
        FileId id;
        std::string place;  // where it was first included ("FILE:LINE")
        bool warned = false;
    };

    bool enter(const char* path, const char* shown, bool quiet, Refusal& why);
    bool isOpen(const FileId& id) const;
    void noteRead(const FileId& id, const char* shown);
    void refuse(const char* shown, const Refusal& why);
    bool countBytes(Reading& r);
    std::string besideTop(const char* name) const;
    void abandon();
    void place(const char* file, unsigned long line, const char* text, std::size_t len);

    bool beside;
    bool warnRepeats;
    bool loud;
    std::vector<std::unique_ptr<Reading>> chain;
    std::vector<Seen> seen;       // every file entered, in order
    std::size_t includes = 0;     // include statements followed
    std::size_t statements = 0;   // statements counted
    std::size_t programBytes = 0; // compiled patterns counted
    std::size_t fileBytes = 0;    // bytes read from every file of the load
    bool includesSpent = false;
    bool statementsSpent = false;
    bool programsSpent = false;
    Refusal last;                 // the last refusal
    bool cut = false;
    bool continues = false;
    const char* placeFile = nullptr;  // the report place, as last set
    unsigned long placeLine = 0;
    // The piece as read, for the reports made while it is worked on: a
    // statement writes into its own text as it takes it apart.
    char pieceShown[cfgLineBufferSize];
};

#endif
