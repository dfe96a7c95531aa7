// SPDX-License-Identifier: MIT
// The loaded configuration ("Orvek.cfg" and the files it includes): the legal
// flags ("flags"), compiled into one alternation; the implication rules
// between flags ("implies"); the rules of the networks ("network",
// "legal_pvt", "phone_default", "pvt_domain", kept by NetRules in
// config/netrules.h); and the rules the "profile" statement turns on, with
// the baud rates ("baud_rates") and the spellings of "-Unpublished-"
// ("unpublished") that refine them, the flags that make an entry reachable
// ("reach_flags"), the phone rules of zones and regions ("phone_zone",
// "phone_region", kept by NetRules), the network's DNS of node names
// ("node_dns") and the overlay networks it runs on ("overlay_domain"); and
// the severities and suppressions of the run ("warning", "error",
// "ignore"), which go to the run's ReportPolicy. Built once by the
// constructor, read-only afterwards. The program never releases
// it; the destructor exists for owners that do (the tests).
//
// Loading never stops on a configuration problem: each one is reported through
// report() and reading goes on with the next line. Only a value that is not a
// valid pattern ends the run, through the pattern engine's error function
// (under --check-config it is reported and the load goes on).
#ifndef ORVEK_CONFIG_H
#define ORVEK_CONFIG_H

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "boolean.h"
#include "config/cfglint.h"
#include "config/flagsplace.h"
#include "config/implication_index.h"
#include "config/includes.h"
#include "config/netrules.h"
#include "dynArr.h"
#include "orvek_limits.h"
#include "regexp.h"
#include "report/policy.h"

class IncludeChain;
class ndlStr;

/// Statements that a mode adds to the configuration's own for one load (the
/// compile's control statements), so that the reader need not know them and
/// a plain configuration still warns about such a line. A line that begins
/// with none of the configuration's keywords is offered to these by the same
/// rule: the keyword as a prefix, in any letter case. No keyword of theirs
/// may begin with one of the configuration's, nor one of those with one of
/// theirs, so that each line is read as it always was.
class ExtraStatements {
public:
    virtual ~ExtraStatements() = default;
    /// The keywords, in lower case.
    virtual std::span<const char* const> keywords() const = 0;
    /// Loads the statement of keywords()[which] from `rest`, the text right
    /// after its keyword, at the current place of the reports; `file` is the
    /// file it stands in, as it was opened.
    virtual void load(std::size_t which, char* rest, const char* file) = 0;
    /// A line that begins with no statement at all (`line` from its first
    /// character that is no blank): true when it was reported here, false to
    /// let the reader warn about it as it does without these statements.
    virtual bool unknown(const char* line) {
        static_cast<void>(line);
        return false;
    }
};

/// How a configuration is loaded; the defaults are the compatible load.
struct ConfigOptions {
    /// Relative include names are looked up beside the including file (a
    /// configuration given with -c), not in the current directory.
    bool besideIncluder = false;
    /// Reports carry their file and line (the gnu and json formats, and
    /// --check-config): a flag name that breaks the pattern of the legal flags
    /// is then found at its own statement.
    bool locate = false;
    /// --check-config: warnings about lines that are no statement, statements
    /// run into their keyword and lines longer than one read; the load goes on
    /// after a pattern that does not compile.
    bool check = false;
    /// A call with an option or a FILE: a main file that cannot be read is
    /// no report but the run's failure (mainFileCause says why), each other
    /// error 01 is said on standard error as well (but under check), and a
    /// line that is no statement is warned about.
    bool withOptions = false;
    /// Where the "warning", "error" and "ignore" statements go (null: they
    /// are read and checked, and change nothing).
    ReportPolicy* policy = nullptr;
    /// The statements of a mode beside the configuration's (null: none).
    ExtraStatements* extra = nullptr;
    /// Today's rules whatever the profile statement says (a compile checks
    /// by the rules of today's lists).
    bool todaysRules = false;
};

/// The rule sets a "profile" statement turns on.
enum class Profile {
    compatible,  // none: the built-in rules as they always were
    fts5000,     // today's distribution nodelist (FTS-5000 rev. 5, FTS-5001 rev. 6)
};

/// One implication rule: an entry with the first flag must not also list the others.
class Implied {
public:
    /// Compiles both pattern texts and keeps the first impliesReasonSize - 1
    /// characters of `reason`.
    Implied(const char* p1, const char* p2, const char* reason);
    /// True when `flags` obeys the rule: the first pattern misses, or the second one does.
    boolean test(const char* flags) const;
    /// The rule's two patterns on their own: the implying flag is listed,
    /// one of the implied ones is.
    boolean firstMatches(const char* flags) const { return r1.test(flags); }
    boolean secondMatches(const char* flags) const { return r2.test(flags); }
    /// Whether each pattern compiled (one that did not is never answered by
    /// the index, but tested, and reports).
    bool firstCompiled() const { return r1.compiled(); }
    bool secondCompiled() const { return r2.compiled(); }
    /// The compiled patterns themselves (for the warnings of --check-config).
    const RegExp& firstPattern() const { return r1; }
    const RegExp& secondPattern() const { return r2; }
    /// The statement text the rule was read from.
    const char* Reason() const { return reason; }

private:
    RegExp r1;
    RegExp r2;
    char reason[impliesReasonSize];
};

/// Appends the names listed in `src` (up to ";", a newline or the end) to the
/// pattern text `dest` as "(name)" alternatives joined by "|"; the first
/// alternative gets no "|" when `dest` holds only its `strtup`-character
/// opening. False when memory ran out; `dest` is then unusable.
boolean loadChoices(std::string& dest, const char* src, size_t strtup);

class Config {
public:
    /// Reads the named file and every file it includes; problems are reported
    /// through report() and loading goes on.
    explicit Config(const char* name);
    Config(const char* name, const ConfigOptions& options);
    /// Releases the rules; the program itself never destroys its Config.
    ~Config();
    Config(const Config&) = delete;
    Config& operator=(const Config&) = delete;

    /// What the check of one flag needs to know of it: whether it is legal,
    /// and the number of its name in the implication index
    /// (ImplicationIndex::noName: no rule names it).
    struct FlagAnswer {
        boolean legal;
        std::uint32_t id;
    };
    /// True when `flag` is one of the legal flags.
    boolean testFlag(const char* flag) const;
    /// Whether `flag` (`length` characters) is legal, and its name's number,
    /// from one lookup where a flags statement spells the flag out.
    FlagAnswer lookupFlag(const char* flag, size_t length) const;
    /// True when `flags` breaks no implication rule; otherwise reports the first broken one (104).
    boolean testImplies(const char* flags) const;
    /// The same, given the flags of the list as well (each between two of its
    /// blanks, as ImplicationIndex::split finds them; SIZE_MAX: not given).
    boolean testImplies(const char* flags, const ImplicationIndex::Flag* list, size_t n) const;
    /// True when the entry's Phone is legal in the current network.
    boolean testPhone(const ndlStr& entry) const;
    /// True when the entry's Phone is legal where its network is not known:
    /// by the "phone_default" rules, or without them under a profile only.
    boolean testDefaultPhone(const ndlStr& entry) const;
    /// True when the entry may be private in the current network.
    /// Under today's rules, without `hostNameCounts` the host-name rule does
    /// not make an entry private (its system name names another node).
    boolean testLegalPvt(const ndlStr& entry, bool hostNameCounts = true) const;
    /// The rules of network `number`, or null.
    const NetCfg* getNetCfg(uint16_t number) const;
    /// The main file could not be read (reported as error 01 in the
    /// compatible load).
    bool mainFileMissing() const { return mainMissing; }
    /// Why, as "cannot open: No such file or directory".
    std::string mainFileCause() const { return mainRefusal.text(); }
    /// The rule set of the last "profile" statement.
    Profile profile() const { return prof; }
    /// True when the baud rate is legal: one of the "baud_rates" statements,
    /// or without them one of the profile's; any rate without either.
    boolean testBaud(int32_t speed) const;
    /// True when a phone field is one of the texts of the "unpublished"
    /// statements, which stand for "-Unpublished-".
    boolean testUnpublished(const char* phone) const;
    /// That text as the configuration keeps it, or null.
    const char* unpublishedText(const char* phone) const;
    /// True when `flag` is one of the "reach_flags" names (the part before
    /// its first ":", in any letter case): an entry with it can be reached.
    boolean testReachFlag(const char* flag) const;
    /// The legal baud rates as the reasons list them: those of "baud_rates",
    /// or of the profile; "" when any rate is legal.
    const char* baudRatesText() const { return baudText.c_str(); }
    /// True when the entry's Phone is legal at `place` under today's
    /// rules: by the rules of its net, else of its region ("phone_region"),
    /// else of its zone ("phone_zone"), else "phone_default"; any phone
    /// without rules.
    boolean testTodaysPhone(const ndlStr& entry, const PhonePlace& place) const;
    /// What the phone rules at `place` accept, in words, appended to `into`
    /// (those of testPhone and testDefaultPhone, or with `today` those of
    /// testTodaysPhone); nothing when no rule applies.
    void describePhoneRules(const PhonePlace& place, bool today, std::string& into) const;
    /// The domains under which a system name fN.nM.zZ.DOMAIN names a node:
    /// binkp.net, fidonet.net, fidonet.org, the "pvt_domain" and the
    /// "node_dns" domains.
    std::span<const std::string_view> nodeNameDomains() const { return nodeDomainViews; }
    /// The first "node_dns" domain, whose DNS names every node; null without one.
    const char* nodeDns() const { return dnsDomains.empty() ? nullptr : dnsDomains.front().c_str(); }
    /// The "overlay_domain" domains: names under them are the network's own.
    std::span<const std::string_view> overlayDomains() const { return overlayViews; }

private:
    void parse(const char* name);
    void dispatch(char* statement);
    bool dispatchExtra(char* p);
    void dive2Include(char* p);
    void loadFlags(char* p);
    void loadImplies(char* p);
    void loadProfile(char* p);
    void loadBaudRates(char* p);
    void loadUnpublished(char* p);
    void loadReachFlags(char* p);
    void loadNodeDns(char* p);
    void loadOverlayDomains(char* p);
    bool readDomains(char* p, const char* keyword, bool oneLabel, std::vector<std::string>& into, std::size_t most);
    void viewDomains();
    void loadSeverity(char* p, Severity severity, const char* keyword);
    void loadIgnore(char* p);
    bool readCode(const char* token, size_t n, const char* keyword, int& code);
    void describeBaudRates();
    void compileLegalFlags();
    void reportBroken(const Implied& rule, const char* flags, const ImplicationIndex::Flag* list, size_t n) const;
    void indexRule(const Implied& rule, const char* name, size_t length, const char* implied);
    void indexLegalNames(const char* names);
    void lintFlags(const char* names);
    void lintLegalFlags();
    unsigned long long lint(unsigned long errorsBefore, const RegExp& re, const char* pattern, PatternUse use,
                            const char* shown);
    void loseFlags();

    ConfigOptions opts;
    std::string strFlags;     // the legal-flags pattern text while loading
    boolean strFlagsLost;     // the text could not grow; no flag is legal then
    RegExp* possibleFlags;    // the compiled legal-flags pattern, or null
    // With located reports: where each flags statement stands in strFlags,
    // so that a pattern that does not compile is reported at its statement.
    FlagsPlaces flagsPlaces;
    dynArr<Implied> Implies;
    ImplicationIndex impliesIndex;  // the rules by their flag names
    mutable std::vector<ImplicationIndex::Flag> flagScratch;  // a list's flags, split by testImplies
    NetRules nets;
    IncludeChain* chain = nullptr;  // the files being read, while loading
    bool mainMissing = false;
    IncludeChain::Refusal mainRefusal;
    struct {
        std::string file;
        unsigned long line = 0;
        unsigned long long work = 0;
    } slowestFlags;  // --check-config: the flags statement slowest on its own
    LineCost lineCost;  // --check-config: what the checks of one line may take
    Profile prof = Profile::compatible;
    std::vector<int32_t> baudRates;   // the rates of "baud_rates"
    bool baudGiven = false;
    std::vector<std::string> unpublished;  // the texts of "unpublished"
    std::vector<std::string> reachFlags;   // the names of "reach_flags"
    std::vector<std::string> dnsDomains;    // the domains of "node_dns"
    std::vector<std::string> overlayNames;  // the domains of "overlay_domain"
    // Views of the domains above for the entry check, made once the load is
    // done (the strings no longer move), with the built-in node domains.
    std::vector<std::string_view> nodeDomainViews;
    std::vector<std::string_view> overlayViews;
    std::string baudText;                  // the legal rates, for the reasons
};

#endif
