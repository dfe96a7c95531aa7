// SPDX-License-Identifier: MIT
// Every limit of the system in one place, each with the reason for its value.
// Most are fixed by the formats Orvek reads (the nodelist line, the
// configuration line) or by the compiled program's layout; the others bound
// the work or the memory one input can demand.
//
// A leaf header: it includes nothing of the project, so every unit can use it.
#ifndef ORVEK_LIMITS_H
#define ORVEK_LIMITS_H

#include <cstddef>
#include <cstdint>

// ---- The nodelist line and the entry record ---------------------------------

// One line of standard input is read with this limit, so a read takes at
// most 199 characters; a longer line is checked in pieces.
constexpr std::size_t lineBufferSize = 200;
// A field of an entry is read into a buffer of this size, so it keeps at most
// 198 characters (the tokenizer keeps size - 2).
constexpr std::size_t fieldBufferSize = 200;
// The prefix field holds at most 9 characters: "Region", the longest keyword,
// has 6.
constexpr std::size_t prefixSize = 10;
// The record's other texts are sized for the longest value one 199-character
// line can deliver, so a field that passes its pattern is stored whole (the
// format's nominal limits, 99 characters for a name and the flag list and 29
// digits for a phone, are not enforced by truncation): a field keeps at most
// 198 characters, and the flag list, where every flag can gain a "U" and a
// blank, at most 1 + 2 * 199 + 1.
constexpr std::size_t nameBufferSize = fieldBufferSize;
constexpr std::size_t phoneBufferSize = fieldBufferSize;
constexpr std::size_t flagsBufferSize = 2 * lineBufferSize + 2;

// The record's Number before its number step has passed (and on a comment):
// the located formats show the node of such an entry as "?". Today's lists
// end at maxListNumber; the compatible check still takes 65535 as a node
// number, which then shows as "?" too, as it always has.
constexpr uint16_t noNodeNumber = 65535;
// Where every segment starts before its first Zone, Region or Host line: the
// current zone and net of the checker's first release, zone 2 (Europe) and
// net 50, which the compatible call keeps.
constexpr uint16_t initialZone = 2;
constexpr uint16_t initialNet = 50;
// The largest zone, region, net or node number today's lists use (FTS-5000:
// a 15-bit number).
constexpr uint16_t maxListNumber = 32767;
// The structure checks of a segment keep what a duplicate check needs in
// arrays of one slot per number of that range, never in sets that grow
// with the list: the zones of the segment, the nets and regions of the
// current zone (and of a declared zone, apart until its Zone line) and the
// nodes of the current net. A slot is a 4-byte stamp and the 8-byte line
// of the number's first use, kept in two arrays (128 KB and 256 KB: every
// number asks its stamp, only a duplicate its line), allocated with the
// first number recorded; pages no number reaches are never touched. A slot
// holds the stamp of the unit that last used its number, and a new unit
// takes a new stamp instead of clearing the array.
constexpr std::size_t structureSlots = std::size_t{maxListNumber} + 1;
// The longest line today's rules check whole: one read, without its newline.
constexpr std::size_t longestCheckedLine = lineBufferSize - 2;

// The reports of one entry are held until its check ends (in the gnu and
// json formats, and wherever reports are dropped by address). One
// 199-character piece has at most 199 fields, and each field gives at most
// two reports, so this many never run out (today's rules add the reports of
// the entry as a whole, 107, 108 and 110, but give each field at most one);
// a report beyond them is dropped, never written past the table.
constexpr std::size_t heldReportsMax = 2 * lineBufferSize;
// A held report keeps the reason of its format and its value, copied (they
// often live in a buffer that the next field overwrites), in one arena of
// this size for the whole entry: every value is a field of the piece (at
// most 199 bytes each, two reports each), shown in the reason with at most
// four bytes for one ("\xE9"), and the words of a reason are a few dozen;
// so the reports of any piece the reader delivers fit many times over. A
// reason is cut at heldReasonSize - 1 bytes, and ends in "..." then; a
// reason that would not fit the arena's rest is cut to what fits.
constexpr std::size_t heldReasonSize = 1024;
constexpr std::size_t heldTextSize = 128 * 1024;
// The value a json report carries: a field (at most 198 bytes) or a token
// of a configuration line (at most 399); a longer one is cut.
constexpr std::size_t heldValueSize = 400;
// Report codes run from 0 to 999 (the report line writes them with two
// digits at least, and no code has more than three); the summary keeps a
// count for each.
constexpr int reportCodeCount = 1000;

// Of a segment's first line only its end is kept, for the check value after
// its last ":": a colon further from the end than this leaves more than
// blanks and five digits after it, so the header has no check value anyway.
constexpr std::size_t headerTailSize = 64;

// ---- The configuration ------------------------------------------------------

// One line of a configuration file: at most 399 characters a read; the rest
// of a longer line is read as a line of its own.
constexpr std::size_t cfgLineBufferSize = 400;
static_assert(heldValueSize >= cfgLineBufferSize, "a json report keeps a whole configuration token");
// A number or length token of a "network" or "legal_pvt" statement is copied
// with this limit, so at most 48 of its characters are tested and converted.
constexpr std::size_t numberTokenLimit = 50;
// The reason of an implication rule: its statement text, cut to 99 characters.
constexpr std::size_t impliesReasonSize = 100;
// The domain of the private-node host-name rule ("pvt_domain"): at most 253
// characters, the longest Internet domain name.
constexpr std::size_t pvtDomainSize = 254;
// The private-node host-name pattern "f%u.n%u.z%u.", the domain and "$":
// three 16-bit numbers take at most 15 digits, so the name is never cut.
constexpr std::size_t hostNameSize = pvtDomainSize + 24;
// The texts all "unpublished" statements may name together: a list has one
// spelling of its own, and each phone field is compared with every text.
constexpr std::size_t maxUnpublishedTexts = 16;
// The rates all "baud_rates" statements may name together: ten times the
// standard's list, far more than any network uses, so a configuration cannot
// make every entry's check a long search.
constexpr std::size_t maxBaudRates = 100;
// The domains all "node_dns" and all "overlay_domain" statements may name,
// each kind together: a network has one DNS of its own and an overlay or
// two, and each system name (node_dns) or address (overlay_domain) of an
// entry is compared with every one of them.
constexpr std::size_t maxNodeDnsDomains = 16;
constexpr std::size_t maxOverlayDomains = 16;
// Initial capacity and growth step of each rule table: enough for a typical
// configuration at the start, grown linearly after that.
constexpr std::size_t impliesInitial = 20, impliesStep = 10;  // implication rules
constexpr std::size_t netsInitial = 100, netsStep = 50;       // one record per network
constexpr std::size_t pvtsInitial = 10, pvtsStep = 5;         // private nodes of a network
constexpr std::size_t prefixesInitial = 5, prefixesStep = 5;  // phone rules of a network

// Bounds on the work of one load, far above any real configuration (a
// zone's shared flag file and a net's rules come to a few files and a few
// thousand statements), so that a few hundred bytes that include each other
// over and over cannot load for minutes or fill the memory: at most this
// many include statements are followed, and at most this many statements
// are loaded (beyond them: one error 01, and the load goes on without).
constexpr std::size_t maxIncludes = 1000;
constexpr std::size_t maxStatements = 100000;
// The compiled patterns of one load together (their records, programs and
// side tables) take at most this many bytes (16 MiB): the shipped
// configurations take about 100 KB, and a few kilobytes that include one
// file a thousand times would otherwise compile one and a half gigabytes
// of rules.
// Every include of a file counts again, so a repeated include loads what it
// always did below the bound; the statement whose pattern passes it gets one
// error 01, and the rest of the load goes on without compiling. The
// legal-flags pattern is one program, bounded by MAX_PROGRAM, and is not
// counted.
constexpr std::size_t maxLoadProgramBytes = std::size_t{16} << 20;
// The files of one load are read for at most this many bytes together (64
// MiB, a thousand times a large configuration), every include counting
// again: past it the file being read gets one error 01 and nothing more is
// loaded. A file of procfs or sysfs is refused anyway; this bounds any other
// file that is larger than it should be.
constexpr std::size_t maxLoadFileBytes = std::size_t{64} << 20;
// --check-config warns about a pattern that takes more than this much work
// of the pattern engine on one probe text (regworkdone: nodes run,
// characters read, failures remembered; about a millisecond at the one or
// two nanoseconds a step takes today): the check asks it for every flag,
// phone or entry, so a thousand-line segment would take a second. Work, not
// time, so that the warning and the status are the same on every machine
// at any load.
constexpr unsigned long long lintSlowWork = 1000000;
// ... and about a configuration whose checks of one line may take more than
// this much work together (about two milliseconds: the hundred thousand
// lines of a zone's list would take minutes). Real configurations take a
// few thousand; thousands of rules that each cost a little pass it.
constexpr unsigned long long lintLineWork = 2000000;
// At most this many probe texts are tried on one pattern, two for each
// character (the pattern's own characters first, then a few common ones), so
// that --check-config spends a bounded time on a pattern however many
// characters it names.
constexpr std::size_t lintProbesMax = 24;
// With located reports, the flags statement that breaks the legal-flags
// pattern is the one after the last that leaves the pattern so far sound; a
// pattern so far that does not compile may be continued by the statements
// after it ("flags (A" then "flags B)"), and is looked for in at most this
// many of them (a continued name spans two or three statements in
// practice). Beyond that, the statement where the pattern first broke is
// named: the one that opened what was never closed.
constexpr std::size_t flagsSpanProbes = 20;
// An implying name with small sets (V32[Bb]) is indexed as the names it
// spells when they are at most this many; a larger family is tested as the
// pattern it is.
constexpr std::size_t maxSpelledNames = 16;
// A flags statement's pattern lends the lookup of legal flags at most this
// many of the names it matches (the 48 online times "#00" to "!23" of
// "([#!]([01][0-9]|2[0-3]))+" among them); a family larger than that, such
// as the T flags' two letters, is answered by the pattern alone.
constexpr std::size_t maxSampledNames = 64;
// The warning about a line that is no statement quotes at most this many
// characters of its first word: enough for any keyword and a slip in it,
// and a line of one long word stays a short warning.
constexpr std::size_t cfgWordShown = 40;
// Configuration files are small; a small block keeps a deep chain of open
// includes cheap (each open file holds one).
constexpr std::size_t cfgReadBlockSize = 4096;

// ---- Reading text -----------------------------------------------------------

// Input is read in blocks of this size, one held at a time, so memory does
// not grow with the length of a line or of the input.
constexpr std::size_t readBlockSize = 64 * 1024;

// Standard output is written through one buffer of this size: few writes for
// the echo of a large list, and little memory.
constexpr std::size_t outputBufferSize = 64 * 1024;

// ---- Internet addresses -----------------------------------------------------

// A label of a host name has at most 63 characters and the name at most 253,
// written without the root's dot (RFC 1034 section 3.1, RFC 1123 section
// 2.1: 255 octets on the wire, less the length octets at its two ends).
constexpr std::size_t maxLabelLength = 63;
constexpr std::size_t maxHostNameLength = 253;
// The local part of an e-mail address has at most 64 characters and the
// whole address at most 254 (RFC 5321 section 4.5.3.1: a path of 256
// octets, less its angle brackets).
constexpr std::size_t maxMailLocalLength = 64;
constexpr std::size_t maxMailAddressLength = 254;
// A port has at most five digits: 65535 is the largest (RFC 793, a 16-bit
// field), and a longer run of digits is refused before its value is taken.
constexpr std::size_t maxPortDigits = 5;

// ---- The list tools (--verify, --apply, --diff) -----------------------------

// A diff command's count: "Ann", "Cnn" and "Dnn" take 1 to 32767 lines (the
// format's limit, a 15-bit number); a longer run is split into commands of
// at most this many.
constexpr unsigned long maxDiffCount = 32767;
// Names tried for the temporary file beside a list being replaced: the name
// holds the process id, so another name is needed only when an earlier run
// of the same id left its file behind.
constexpr int tempNameAttempts = 100;
// Work of one middle-snake search of the differ, in steps along diagonals:
// this floor plus this much per line of the part searched. Two editions of
// a 600,000-line list a week apart (2,400 lines added and deleted) need a
// hundredth of it and get a shortest diff, and so does the same list with
// every line repeated 85 times. A list of a few lines over and over (a b a b
// ...) can need thousands of times more; past the budget the differ splits
// where its search has got to, for a diff a little longer than the
// shortest, in near linear time.
constexpr std::size_t diffWorkFloor = std::size_t{1} << 20;
constexpr std::size_t diffWorkPerLine = 64;
// The differ keeps both lists' text in blocks of this size (a longer line
// gets a block of its own): few allocations for a 50 MB list, and a line
// once stored never moves.
constexpr std::size_t listTextBlockSize = std::size_t{1} << 20;

// ---- The pattern engine -----------------------------------------------------

// Entry 0 of a match's positions is the whole match, entries 1..99 the
// groups; the 100th opening parenthesis is refused.
constexpr int NSUBEXP = 100;
// Links are 16-bit offsets, and programs of at most 32766 bytes keep every
// one of them below 32768.
constexpr long MAX_PROGRAM = 32766;
// Backtracking stack frames (4M): a million-character text against a looping
// group fits; past it a match is abandoned with "out of space", not memory.
constexpr std::size_t DEFAULT_STACK_LIMIT = std::size_t{1} << 22;
// The stack's first allocation in frames (2 KB), doubled up to the limit.
constexpr std::size_t INITIAL_STACK_FRAMES = 64;
// Work units (failed steps, characters taken by repeats) before the failure
// memo starts: the checker's fields take a few dozen and never pay for it.
constexpr std::ptrdiff_t DEFAULT_MEMO_BUDGET = 4096;
// The memo's cap (64 MB); beyond it the search goes on without the memo.
constexpr std::size_t DEFAULT_MEMO_LIMIT = std::size_t{64} << 20;
// Alternatives a list needs for a dispatch table; shorter lists are scanned.
constexpr int TABLE_MIN_ALTERNATIVES = 8;
// A table may hold 32 entries per alternative plus 1024; a list less
// selective than that gets none, as the table would save little.
constexpr std::size_t TABLE_CANDIDATES_PER_ALTERNATIVE = 32;
constexpr std::size_t TABLE_CANDIDATES_SLACK = 1024;
// Passes of the first-character analysis; past them the program goes without
// side tables, which bounds the work of one compile.
constexpr int MAX_ANALYSIS_PASSES = 1000;
// Nodes that consume nothing looked through for an alternative's entry
// literal; a deeper one is not used, which costs only speed.
constexpr int ENTRY_LITERAL_HOPS = 8;
// One program's automaton (its states' transitions and thread sets): 64 KB
// holds the few hundred states the checker's largest patterns reach on real
// lists; a fuller one is flushed and built again from the text at hand.
constexpr std::size_t DFA_PROGRAM_LIMIT = std::size_t{64} << 10;
// What each automaton may hold in its blocks whatever the others hold: as
// many bytes as its program has, room for two states of all its threads,
// and at least this floor (1 KB: a dozen states of a flag pattern, the few
// a rule's flag list reaches). A program
// met after the total below is spent still gets its automaton, flushed and
// built again within its reserve, instead of leaving every question to the
// backtracker (a hundred times slower on a rule's flag list, and thousands
// of such rules made a line cost seconds).
constexpr std::size_t DFA_RESERVE_FLOOR = std::size_t{1} << 10;
// What all automata together hold beyond their reserves (512 KB): past it
// an automaton is flushed instead of grown beyond its reserve. With the
// reserves and what each automaton makes once (3 bytes per program byte),
// all in proportion to the configuration's programs, the memory that the
// automata add to a run never grows with its input, whichever patterns it
// reaches.
constexpr std::size_t DFA_TOTAL_LIMIT = std::size_t{512} << 10;
// States a new automaton makes room for at first: an anchored field pattern
// needs no more, and growth doubles from there.
constexpr std::size_t DFA_INITIAL_STATES = 4;

#endif
