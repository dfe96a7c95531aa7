// SPDX-License-Identifier: MIT
// Applying a NODEDIFF: the diff's first line is a copy of the old list's
// first line; then commands, each on a line of its own, "Ann" (the nn
// lines that follow are added), "Cnn" (nn lines of the old list are
// copied), "Dnn" (nn lines of the old list are left out), nn from 1 to
// 32767. The result's first line is its header, and the check value it
// states must be the CRC of the rest of the result.
//
// A diff stage is itself a source of lines, pulled a line at a time, so a
// chain of diffs is a chain of stages and a week's list streams through in
// constant memory. Each stage checks its diff against the list before it
// and verifies its own result when its last line has been pulled: a stage
// that ends without failing has delivered a list that verifies.
//
// A stage that finds a fault stops for good and fills the run's ApplyFault
// unless an earlier fault is there already (the first one found is the one
// that explains the rest); it then returns Pull::failed, as every stage
// after it does.
#ifndef ORVEK_LIST_APPLY_H
#define ORVEK_LIST_APPLY_H

#include <string>

#include "list/lines.h"
#include "list/listvalue.h"
#include "list/reader.h"

/// Why applying stopped.
struct ApplyFault {
    enum class Kind {
        none,
        unreadable,   // an input could not be read (error holds the errno)
        notThisList,  // the diff's first line is not the old list's first line
        damaged,      // the diff breaks the format, or its result does not verify
        oldEdited,    // the old list does not verify: it was changed after it was made
    };
    Kind kind = Kind::none;
    const char* file = nullptr;  // the diff, or the input that could not be read
    unsigned long line = 0;      // its line (0: the file as a whole)
    std::string reason;          // the whole reason, "the diff is damaged: ..."
    std::string text;            // the text of that line
    int error = 0;

    bool any() const { return kind != Kind::none; }
};

/// A list file as the first source of a chain: a read error becomes the
/// run's fault.
class FileLines : public LineSource {
public:
    FileLines(ListReader& reader, const char* name, ApplyFault& fault) : reader_(reader), name_(name), fault_(fault) {}
    Pull next(Line& line) override;

private:
    ListReader& reader_;
    const char* name_;
    ApplyFault& fault_;
};

class DiffStage : public LineSource {
public:
    /// Applies the diff pulled from `diff` (named `diffName` in reports) to
    /// the list `old`. A source that fails has filled `fault` itself (see
    /// FileLines). Without `checkValues` the check values are left out: for
    /// lists known to verify, where only the commands are in question.
    DiffStage(LineSource& old, LineSource& diff, const char* diffName, ApplyFault& fault, bool checkValues = true)
        : old_(old), diff_(diff), diffName_(diffName), fault_(fault), checkValues_(checkValues) {}

    /// The next line of the result; Pull::end once the result is complete
    /// and verified.
    Pull next(Line& line) override;

    /// The result so far (lines, entries, check value).
    const ListValue& result() const { return result_; }

private:
    enum class Phase { start, commands, finished, failed };

    bool begin();
    bool readCommand(const Line& command);
    Pull deliver(const Line& line, unsigned long origin, const Line& originText);
    Pull finish();
    Pull pullOld(Line& line);
    Pull pastEnd(const char* what);
    Pull fail(ApplyFault::Kind kind, unsigned long line, const std::string& reason, const std::string& text);
    Pull pullDiff(Line& line);
    Pull failDamaged(unsigned long line, const std::string& what, const std::string& text);
    Pull failFromOld(const std::string& what, unsigned long line, const std::string& text);

    LineSource& old_;
    LineSource& diff_;
    unsigned long diffLine_ = 0;  // lines pulled from the diff
    const char* diffName_;
    ApplyFault& fault_;
    bool checkValues_;

    Phase phase_ = Phase::start;
    char command_ = 0;            // 'A', 'C' or 'D'
    unsigned remaining_ = 0;      // lines the command has still to take
    unsigned long commandLine_ = 1;  // the diff line of the current (or last) command
    std::string commandText_;
    unsigned long headerLine_ = 0;   // the diff line the result's header came from
    std::string headerText_;
    Line oldFirst_;               // the old list's first line, compared and not yet taken
    bool oldFirstPending_ = false;
    ListValue oldValue_;         // the old list as far as it was read
    ListValue result_;
    unsigned long resultLines_ = 0;
};

#endif
