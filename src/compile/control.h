// SPDX-License-Identifier: MIT
// The control file of a compile: what is made, from which segments, and how.
// It has the configuration's syntax (one statement a line, ";" comments, an
// include of the network's checker configuration) and adds these statements,
// which the configuration reader hands to it (ExtraStatements, Config.h):
//
//   make composite | zone Z | region Z:R | net Z:N | hub Z:N/H
//   name TEXT                    the network's name, for a composite's header
//   publish DAY                  the weekday of publication (Friday)
//   copyright FILE, prolog FILE, epilog FILE
//   segment KIND NUMBER FILE [LASTGOOD]
//   segment composite FILE [LASTGOOD]
//   comments drop|keep           the segments' comment lines (drop)
//   on_fault CODE... comment|drop|keep
//   diff_copyright on|off        the copyright lines always added in the diff (on)
//
// No keyword of these begins with one of the configuration's, nor the other
// way round, so the lines of a network's configuration read as they always
// have. After the values of a statement, a blank and ";" begin a comment. A
// relative file name is looked up beside the file that names it.
//
// A segment's NUMBER is its number in the unit above it: a region's or a
// net's in the zone of the compile, or of the last zone segment before it;
// a hub's in the net of the compile, or of the last net segment before it.
// The first segment is the coordinator's own (the unit made, but for a
// composite), and every other one stands below the unit made. A line that
// begins with no statement is an error here, not a warning: a misspelt
// segment line would leave a segment out of the list without a word.
#ifndef ORVEK_COMPILE_CONTROL_H
#define ORVEK_COMPILE_CONTROL_H

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "Config.h"
#include "check/declaration.h"
#include "compile/header.h"
#include "orvek_limits.h"

/// What happens to an entry with a report of some code.
enum class FaultAction { keep, comment, drop };

/// One segment statement, in output order.
struct ControlSegment {
    /// What the segment is; a list of zones (composite) is of level none,
    /// with no zone given.
    SegmentDeclaration declared;
    std::string file;      // the name to open (beside the control file when relative)
    std::string lastGood;  // empty: none
    /// The segment whose unit this one stands in, when that unit comes from
    /// a segment of its own (a region's or net's zone in a composite, a
    /// hub's net); -1 when it is the unit made, or none.
    int parent = -1;
    std::string controlFile;  // where the statement stands
    unsigned long line = 0;
};

/// What a control file says, once it is read in full.
struct CompileControl {
    SegmentDeclaration make;  // level none: a composite
    bool composite = false;
    std::string name;
    Weekday publish = Weekday::friday;
    std::string copyright, prolog, epilog;  // empty: none
    std::vector<ControlSegment> segments;
    bool keepComments = false;
    bool diffCopyright = true;

    /// The action for a report of `code` (a warning or an error in the run):
    /// the on_fault statement's, or errors comment and warnings keep.
    FaultAction actionFor(int code, bool warning) const;
    /// What the header names: the network's name, or "Region 24".
    std::string headerSubject() const;

    std::array<signed char, reportCodeCount> onFault = makeDefaults();  // -1: by severity

private:
    static std::array<signed char, reportCodeCount> makeDefaults() {
        std::array<signed char, reportCodeCount> a{};
        a.fill(-1);
        return a;
    }
};

class ControlFile final : public ExtraStatements {
public:
    std::span<const char* const> keywords() const override;
    void load(std::size_t which, char* rest, const char* file) override;
    bool unknown(const char* line) override;

    /// Once the load is over: what only the whole file shows (a make
    /// statement, a segment, the segments' order and units), reported at
    /// the lines of `controlName`. False when anything was reported, then or
    /// while loading.
    bool complete(const char* controlName);
    const CompileControl& control() const { return ctl; }

private:
    struct Pending {  // a segment statement before the whole file is known
        std::string kind;
        unsigned number = 0;
        ControlSegment segment;
    };

    void loadMake(const std::vector<std::string>& words);
    void loadSegment(const std::vector<std::string>& words, const char* file);
    void loadOnFault(const std::vector<std::string>& words);
    bool choice(const std::vector<std::string>& words, const char* keyword, const char* yes, const char* no,
                bool& value);
    std::string fileArgument(const std::vector<std::string>& words, const char* keyword, const char* file);
    void fault(const char* keyword, const char* readable, const std::string& value = {});
    bool placeSegments(const char* controlName);

    CompileControl ctl;
    bool madeGiven = false;
    std::vector<Pending> pending;
    unsigned long faults = 0;
};

#endif
