// SPDX-License-Identifier: MIT
// The steps of the entry check that the compatible rules and today's rules
// take alike: the kind of entry a keyword makes, the phone stored without
// its "-", the baud rate, the flag list the record collects and the rules
// of implication asked of it, and the configuration's answers where the
// configuration object could not be built (null: every test answers as an
// empty configuration would).
#ifndef ORVEK_ENTRY_STEPS_H
#define ORVEK_ENTRY_STEPS_H

#include <cstddef>
#include <cstdint>

#include "boolean.h"
#include "check/structure.h"
#include "config/implication_index.h"
#include "entry.h"
#include "orvek_limits.h"

class Config;

namespace steps {

/// The kind of entry a keyword makes, comparing the whole keyword, case
/// included.
EntryFacts::Kind kindOf(const char* keyword);

/// `flag` is one of the legal flags (only the empty flag without a configuration).
boolean legalFlag(const Config* config, const char* flag);
/// The same for `flag` of `length` characters, with the number of its name
/// in the implication index (ImplicationIndex::noName: none).
struct FlagAnswer {
    boolean legal;
    std::uint32_t id;
};
FlagAnswer lookFlag(const Config* config, const char* flag, std::size_t length);
/// "-Unpublished-", or a list's own spelling of it ("unpublished" statement).
bool unpublished(const Config* config, const char* phone);
/// The same, as the spelling that matched (a text that outlives the line), or null.
const char* unpublishedSpelling(const Config* config, const char* phone);

/// Stores a published phone without its "-".
void storePhone(ndlStr& e, const char* field);

/// Step of the baud rate. A value beyond the signed 32-bit range is reported
/// like bad syntax and leaves Speed as it was: no real modem comes near it,
/// and a stored stand-in value would hide the fault. So is a rate outside the
/// list of legal rates, where the configuration has one.
void checkSpeed(const Config* config, ndlStr& e, const char* field);

/// The net whose rules an entry is held to, as its reasons name it, and
/// where it stands for the phone rules of today's rules (`today`), which
/// know its region and zone too.
struct NetName {
    uint16_t zone = 0, net = 0;
    bool zoneKnown = false;
    bool netKnown = true;
    uint16_t region = 0;
    bool regionKnown = false;
    bool today = false;
};

/// 106 for the published phone `field` that the rules of `net` refuse; the
/// reason says what those rules accept.
void reportIllegalPhone(const Config* config, const char* field, const NetName& net);
/// 103 for the flag `name` (with its "U" where it is a user flag); the
/// reason names a spelling in another letter case that is legal.
void reportIllegalFlag(const Config* config, const char* name);
/// 105 for a Pvt entry whose net does not allow it; `prefix` is the
/// keyword as the list wrote it.
void reportIllegalPvt(const char* prefix, const NetName& net);

/// The record's flag list while its flags are checked: each accepted flag
/// with a blank before it and one blank at the end (" F1 F2 "), and where
/// each stands, so that the implication rules look them up without splitting
/// the list again.
class FlagList {
public:
    /// Starts the list of `e` empty.
    explicit FlagList(ndlStr& e);
    /// Appends a blank and the accepted flag `name` of `length` characters,
    /// whose name has the number `id` in the implication index.
    void accept(const char* name, std::size_t length, std::uint32_t id);
    /// Ends the list with its last blank.
    void close();
    /// The implication rules on the list (104 through the rule that breaks).
    boolean obeysImplies(const Config* config) const;

private:
    ndlStr& entry;
    std::size_t used = 0;
    ImplicationIndex::Flag list[flagsBufferSize];
    std::size_t n = 0;
    // False when the guard of appendFlags cut the list (never from a line
    // the reader delivers): the rules then split it themselves.
    bool whole = true;
};

}  // namespace steps

#endif
