// SPDX-License-Identifier: MIT
// The Internet part of the entry check under today's rules ("profile
// fts-5000"), and what it reports:
//  - an Internet flag whose value is not of its form (103, the reason naming
//    the part that is wrong; a dot at the end of a host name is a warning,
//    as a resolver takes the name);
//  - an address no one on the Internet can reach (113, a warning), unless
//    it lies under one of the network's overlay domains;
//  - an entry that is called, with a protocol flag and no address anywhere
//    (110, a warning: the network's DNS may know the node);
//  - a system name fN.nM.zZ.DOMAIN, under one of the network's node domains,
//    that names another node than its entry (102).
// The pure tests are in internet.h; this unit decides what to report and
// puts it in words. One object per check, begun again for each entry;
// nothing is allocated for a flag, and a flag that is no Internet flag
// costs a look at its first letter.
#ifndef ORVEK_INTERNET_ENTRY_H
#define ORVEK_INTERNET_ENTRY_H

#include <cstddef>
#include <span>
#include <string_view>

#include "check/internet.h"
#include "report/report.h"

class Config;

class InternetEntryCheck {
public:
    /// Checks against the domains of `config` (null: no domains at all, so
    /// no system name is read as a node's).
    explicit InternetEntryCheck(const Config* config);

    /// A new entry begins.
    void begin();
    /// The entry's system name, once its number is known: 102 when it names
    /// another node than `address`. The text must live until endEntry.
    void systemName(const char* name, const EntryAddress& address);
    /// Whether the system name named another node, so that the host-name
    /// rule of private entries does not hold.
    bool namesOtherNode() const { return otherNode; }
    /// One flag, by its plain name (without the U of an old-style user
    /// flag), a text that lives until endEntry: 103 where its value is not
    /// of its form. True when the flag was reported so, so that it is not
    /// reported again as an illegal flag.
    bool flagReported(const char* flag);
    /// The flag last given to flagReported is legal: 113 where its address
    /// is out of reach (an illegal flag has its report already).
    void flagLegal();
    /// The entry's fields are done: 113 for a system name that is the
    /// address of its protocol flags and is out of reach, and, for an entry
    /// that is `called` (not Pvt, Hold or Down, nor of an unknown kind), 110
    /// when no protocol flag has an address.
    void endEntry(bool called, const EntryAddress& address);

private:
    void reportMalformed(const char* flag, const internet::FlagForm& form, const internet::Verdict& v);
    void checkReach(const char* flag, std::string_view where, const internet::Address& address);
    void reportNoAddress(const char* protocol, std::string_view systemText, const EntryAddress& address);

    std::span<const std::string_view> nodeDomains;
    std::span<const std::string_view> overlays;
    const char* nodeDns = nullptr;

    internet::EntryAddresses addresses;
    const char* pending = nullptr;  // the Internet flag flagLegal is about, or null
    std::string_view pendingAddress;  // its address as written
    internet::Address pendingParsed;  // and as read
    const char* system = nullptr;  // the system name that passed its check, or null
    bool otherNode = false;
    bool inaGiven = false;        // an INA flag, well formed or not
    bool bareProtocol = false;    // a protocol flag without an address of its own
};

#endif
