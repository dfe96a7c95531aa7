// The loaded configuration ("Orvek.cfg" and the files it includes): the legal
// flags, compiled into one alternation; the implication rules between flags;
// and the per-network phone and private-node rules. Built once by the
// constructor, read-only afterwards, never released.
#ifndef ORVEK_CONFIG_H
#define ORVEK_CONFIG_H

#include <cstddef>
#include <cstdint>

#include "boolean.h"
#include "dynArr.h"
#include "regexp.h"

class ndlStr;

/// One implication rule: an entry with the first flag must not also list the others.
class Implied {
public:
    /// Compiles both pattern texts and keeps the first 99 characters of `reason`.
    Implied(const char* p1, const char* p2, const char* reason);
    /// True when `flags` obeys the rule.
    boolean test(const char* flags) const;
    /// The statement text the rule was read from.
    const char* Reason() const { return reason; }

private:
    RegExp r1;
    RegExp r2;
    char reason[100];
};

/// One phone rule of a network: an exact length (0: any) and a prefix pattern.
class legalPrefix {
public:
    legalPrefix(size_t length, const char* pattern);
    /// Length check, then the prefix pattern.
    boolean test(const char* phone) const;

    size_t length;
    RegExp Prefix;
};

/// The rules of one network.
class NetCfg {
public:
    explicit NetCfg(uint16_t number);
    /// Appends a node number that may be private (dropped if it cannot be stored).
    void addPvt(uint16_t node);
    /// Appends a phone rule; the NetCfg owns it from here (dropped if it cannot be stored).
    void addPrfx(legalPrefix* rule);
    /// True when `node` is among the private nodes.
    boolean testPvt(uint16_t node) const;
    /// True when one of the phone rules accepts `phone`.
    boolean testPhone(const char* phone) const;

    uint16_t Number;

private:
    dynArr<uint16_t> Pvts;
    dynArr<legalPrefix> Prfxs;
};

class Config {
public:
    /// Reads the named file and every file it includes; problems are reported
    /// through toLog and loading goes on.
    explicit Config(const char* name);

    /// True when `flag` is one of the legal flags.
    boolean testFlag(const char* flag) const;
    /// True when `flags` breaks no implication rule; otherwise reports the first broken one (104).
    boolean testImplies(const char* flags) const;
    /// True when the entry's Phone is legal in the current network.
    boolean testPhone(const ndlStr& entry) const;
    /// True when the entry may be private in the current network.
    boolean testLegalPvt(const ndlStr& entry) const;
    /// The rules of network `number`, or null.
    NetCfg* getNetCfg(uint16_t number) const;

private:
    void parse(const char* name);
    void dive2Include(char* p);
    void loadFlags(char* p);
    void loadImplies(char* p);
    void loadNetwork(char* p);
    void loadPvt(char* p);

    char* strFlags;          // the legal-flags pattern text while loading
    RegExp* possibleFlags;   // the compiled legal-flags pattern
    mutable dynArr<Implied> Implies;
    mutable dynArr<NetCfg> Net;
};

#endif
