// SPDX-License-Identifier: MIT
// Benchmark of the pattern engine on the checker's own workload, beside PCRE2
// (interpreter and JIT), RE2 and std::regex in the same binary.
//
// The workload is what the checker asks of the engine for the entries of a
// nodelist: the six field patterns on the field texts, the legal-flags
// alternation of the configuration on the flag names, the implication rules
// on the flag lists, and the phone-prefix patterns of each network on the
// phones. The texts come from a generated nodelist (bench/gen_nodelist.py) and
// its configuration; the build makes both, and --nodelist= and --config=
// choose others. Every engine answers the same questions in the same order,
// and before timing the binary checks that all engines give the same answers.
// After the runs it prints each engine's time as a ratio to ours.
//
// Our syntax is translated for the other engines: "\c" is c itself, "{" and
// "}" are ordinary characters, a "\" inside a set is a member, "." matches
// any character and "$" only the end of the text.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "regexp.h"
#include "engine/regprog.h"

#ifdef ORVEK_HAVE_PCRE2
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#endif
#ifdef ORVEK_HAVE_RE2
#include <re2/re2.h>
#endif

namespace {

// ---- Workload -------------------------------------------------------------------

// One family of questions: patterns, and (pattern index, text) pairs asked in
// order. For implications the patterns come in pairs (r1, r2) and a text is
// tried against the rules as the checker does: r2 only when r1 matches, and
// the first broken rule ends the text.
struct Workload {
    std::string name;
    std::vector<std::string> patterns;
    std::vector<std::pair<int, std::string>> items;
    bool implications = false;
};

// The field patterns of the checker; the prefix pattern is the one the entry
// check compiles.
const char* const kPrefixPattern = "^(Zone|Region|Host|Hub|Hold|Down|Pvt)?$";
const char* const kDigitsPattern = "^[0-9]+$";
const char* const kNamePattern = "^[^ ]+$";
const char* const kFlagPattern = "^[0-9a-zA-Z#!:@_.-]+$";
const char* const kPhonePattern = "^((-|[0-9])+|(-Unpublished-))$";

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Lines as the checker's reader delivers them: CR dropped, Ctrl-Z ends the
// input, at most 199 characters a piece.
std::vector<std::string> textLines(const std::string& data) {
    std::vector<std::string> lines;
    std::string cur;
    for (char c : data) {
        if (c == '\x1a') break;
        if (c == '\r') continue;
        if (c == '\n') {
            lines.push_back(cur);
            cur.clear();
            continue;
        }
        cur.push_back(c);
        if (cur.size() == 199) {
            lines.push_back(cur);
            cur.clear();
        }
    }
    if (!cur.empty()) lines.push_back(cur);
    return lines;
}

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    out.push_back(cur);
    return out;
}

// The blank-separated tokens of a statement, up to a ";" that starts a comment.
std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s.substr(0, s.find(';')));
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

bool startsWithNoCase(const std::string& s, const char* kw) {
    size_t n = std::strlen(kw);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != kw[i]) return false;
    return true;
}

// The rules of a configuration, built into pattern texts the way the
// configuration reader builds them. Includes are not followed: the generated
// configuration is one file.
struct Rules {
    std::string legalFlags = "^(";
    bool anyFlag = false;
    std::vector<std::pair<std::string, std::string>> implies;
    struct Prefix {
        size_t length;
        std::string pattern;
    };
    std::map<unsigned, std::vector<Prefix>> nets;
};

std::string alternatives(const std::vector<std::string>& names, const char* open,
                         const char* close) {
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += "|";
        out += open + names[i] + close;
    }
    return out;
}

Rules readRules(const std::string& path) {
    Rules r;
    for (std::string line : textLines(readFile(path))) {
        line.erase(0, line.find_first_not_of(" \t"));
        if (startsWithNoCase(line, "flags")) {
            std::vector<std::string> names = words(line.substr(5));
            if (names.empty()) names.push_back("");
            if (r.anyFlag) r.legalFlags += "|";
            r.legalFlags += alternatives(names, "(", ")");
            r.anyFlag = true;
        } else if (startsWithNoCase(line, "implies")) {
            std::vector<std::string> w = words(line.substr(7));
            if (w.size() < 2 || w[1] != "=") continue;
            r.implies.emplace_back(" " + w[0] + " ",
                                   alternatives({w.begin() + 2, w.end()}, "( ", " )"));
        } else if (startsWithNoCase(line, "network")) {
            std::vector<std::string> w = words(line.substr(7));
            if (w.size() < 2) continue;
            std::vector<std::string> prefixes(w.begin() + 2, w.end());
            if (prefixes.empty()) prefixes.push_back("");
            size_t len = w[1] == "-" ? 0 : std::strtoul(w[1].c_str(), nullptr, 10);
            unsigned net = static_cast<unsigned>(std::strtoul(w[0].c_str(), nullptr, 10)) & 0xffff;
            r.nets[net].push_back({len, "^(" + alternatives(prefixes, "(", ")") + ")"});
        }
    }
    r.legalFlags += ")$";
    return r;
}

bool oursMatch(regexp* re, const std::string& text) { return regexec(re, text.c_str()) == 1; }

// Walks the entries of the nodelist as the entry check does and collects the
// texts that each pattern is asked about. Our own engine decides which flags
// are legal, so the flag lists hold exactly the names the checker records.
std::vector<Workload> buildWorkloads(const std::string& nodelist, const Rules& rules,
                                     size_t maxEntries) {
    Workload prefix{"prefix", {kPrefixPattern}, {}};
    Workload digits{"digits", {kDigitsPattern}, {}};
    Workload names{"names", {kNamePattern}, {}};
    Workload flagSyntax{"flag_syntax", {kFlagPattern}, {}};
    Workload phone{"phone", {kPhonePattern}, {}};
    Workload legal{"legal_flags", {rules.legalFlags}, {}};
    Workload implies{"implies", {}, {}, true};
    for (const auto& [r1, r2] : rules.implies) {
        implies.patterns.push_back(r1);
        implies.patterns.push_back(r2);
    }
    Workload prefixes{"phone_prefix", {}, {}};
    std::map<std::string, int> prefixIndex;
    std::vector<regexp*> prefixRes;

    regexp* legalRe = regcomp(rules.legalFlags.c_str());
    regexp* flagRe = regcomp(kFlagPattern);
    unsigned currNet = 50;
    size_t entries = 0;
    for (const std::string& line : textLines(readFile(nodelist))) {
        if (entries == maxEntries) break;
        if (!line.empty() && line[0] == ';') continue;
        ++entries;
        std::vector<std::string> f = split(line, ',');
        f.resize(std::max<size_t>(f.size(), 7));
        prefix.items.emplace_back(0, f[0]);
        digits.items.emplace_back(0, f[1]);
        for (int i = 2; i <= 4; ++i) names.items.emplace_back(0, f[i]);
        phone.items.emplace_back(0, f[5]);
        digits.items.emplace_back(0, f[6]);
        bool number = !f[1].empty() && f[1].size() <= 5 &&
                      f[1].find_first_not_of("0123456789") == std::string::npos &&
                      std::stoul(f[1]) <= 65535;
        if (number && (f[0] == "Zone" || f[0] == "Region" || f[0] == "Host"))
            currNet = static_cast<unsigned>(std::stoul(f[1]));
        if (f[5] != "-Unpublished-" && f[5].find_first_not_of("-0123456789") == std::string::npos) {
            std::string digitsOnly;
            for (char c : f[5])
                if (c != '-') digitsOnly.push_back(c);
            auto it = rules.nets.find(currNet);
            if (it != rules.nets.end()) {
                for (const auto& p : it->second) {
                    if (p.length != 0 && p.length != digitsOnly.size()) continue;
                    auto [pos, added] =
                        prefixIndex.emplace(p.pattern, static_cast<int>(prefixes.patterns.size()));
                    if (added) {
                        prefixes.patterns.push_back(p.pattern);
                        prefixRes.push_back(regcomp(p.pattern.c_str()));
                    }
                    prefixes.items.emplace_back(pos->second, digitsOnly);
                    // The rules of a net are tried until one accepts.
                    regexp* re = prefixRes[static_cast<size_t>(pos->second)];
                    if (re != nullptr && oursMatch(re, digitsOnly)) break;
                }
            }
        }
        std::string list = " ";
        bool user = false;
        for (size_t i = 7; i < f.size(); ++i) {
            std::string withU = "U" + f[i];
            flagSyntax.items.emplace_back(0, withU);
            if (!oursMatch(flagRe, withU)) continue;
            if (!f[i].empty() && f[i][0] == 'U') {
                user = true;
                continue;
            }
            std::string name = user ? withU : f[i];
            legal.items.emplace_back(0, name);
            if (oursMatch(legalRe, name)) list += name + " ";
        }
        implies.items.emplace_back(0, list);
    }
    std::free(legalRe);
    std::free(flagRe);
    for (regexp* re : prefixRes) std::free(re);
    return {prefix, digits, names, flagSyntax, phone, legal, implies, prefixes};
}

// ---- Translation of our syntax --------------------------------------------------

bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// A character that stands for itself in the target syntax, inside or outside
// a set: punctuation gets a backslash, which all three targets read as the
// character itself.
std::string literal(char c) {
    if (isWordChar(c) || static_cast<unsigned char>(c) >= 0x80) return std::string(1, c);
    return std::string("\\") + c;
}

std::string translate(const std::string& p) {
    std::string out;
    for (size_t i = 0; i < p.size(); ++i) {
        char c = p[i];
        if (c == '\\' && i + 1 < p.size()) {
            out += literal(p[++i]);
        } else if (c == '{' || c == '}' || c == ']') {
            out += literal(c);
        } else if (c == '[') {
            out += '[';
            ++i;
            if (i < p.size() && p[i] == '^') {
                out += '^';
                ++i;
            }
            bool first = true;
            for (; i < p.size() && (first || p[i] != ']'); ++i, first = false) {
                if (p[i] == '-' && !first && i + 1 < p.size() && p[i + 1] != ']')
                    out += '-';
                else
                    out += literal(p[i]);
            }
            out += ']';
        } else {
            out += c;
        }
    }
    return out;
}

// ---- Engines ----------------------------------------------------------------------

// Through the handle, as the checker asks: RegExp::test, the yes/no question.
struct Ours {
    static constexpr const char* name = "orvek";
    std::vector<std::unique_ptr<RegExp>> res;
    bool good = true;
    explicit Ours(const std::vector<std::string>& ps) {
        set_regerror_func(noteError);
        for (const auto& p : ps) {
            compileFailed = false;
            res.push_back(std::make_unique<RegExp>(p.c_str()));
            if (compileFailed) good = false;
        }
        set_regerror_func(nullptr);
    }
    bool ok() const { return good; }
    bool match(int i, const std::string& t) { return res[static_cast<size_t>(i)]->test(t.c_str()) == 1; }

    static inline bool compileFailed = false;
    static void noteError(char*) { compileFailed = true; }
};

#ifdef ORVEK_HAVE_PCRE2
template <bool Jit>
struct Pcre2 {
    static constexpr const char* name = Jit ? "pcre2-jit" : "pcre2";
    std::vector<pcre2_code*> codes;
    pcre2_match_data* md = nullptr;
    bool good = true;
    explicit Pcre2(const std::vector<std::string>& ps) {
        for (const auto& p : ps) {
            std::string t = translate(p);
            int err;
            PCRE2_SIZE off;
            pcre2_code* c = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(t.c_str()), t.size(),
                                          PCRE2_DOTALL | PCRE2_DOLLAR_ENDONLY, &err, &off, nullptr);
            if (c == nullptr) good = false;
            if (c != nullptr && Jit && pcre2_jit_compile(c, PCRE2_JIT_COMPLETE) != 0) good = false;
            codes.push_back(c);
        }
        md = pcre2_match_data_create(128, nullptr);
    }
    ~Pcre2() {
        for (auto* c : codes) pcre2_code_free(c);
        pcre2_match_data_free(md);
    }
    bool ok() const { return good; }
    bool match(int i, const std::string& t) {
        auto s = reinterpret_cast<PCRE2_SPTR>(t.data());
        if constexpr (Jit) return pcre2_jit_match(codes[i], s, t.size(), 0, 0, md, nullptr) >= 0;
        return pcre2_match(codes[i], s, t.size(), 0, PCRE2_NO_JIT, md, nullptr) >= 0;
    }
};
#endif

#ifdef ORVEK_HAVE_RE2
struct Re2 {
    static constexpr const char* name = "re2";
    std::vector<std::unique_ptr<re2::RE2>> res;
    explicit Re2(const std::vector<std::string>& ps) {
        re2::RE2::Options o;
        o.set_encoding(re2::RE2::Options::EncodingLatin1);
        o.set_dot_nl(true);
        o.set_log_errors(false);
        for (const auto& p : ps) res.push_back(std::make_unique<re2::RE2>(translate(p), o));
    }
    bool ok() const {
        return std::all_of(res.begin(), res.end(), [](const auto& r) { return r->ok(); });
    }
    bool match(int i, const std::string& t) { return re2::RE2::PartialMatch(t, *res[i]); }
};
#endif

// The workload texts hold no line end, so "." needs no rewriting here.
struct StdRegex {
    static constexpr const char* name = "std::regex";
    std::vector<std::regex> res;
    bool good = true;
    explicit StdRegex(const std::vector<std::string>& ps) {
        for (const auto& p : ps) {
            std::string t = translate(p);
            // std::regex reports a bad pattern only by throwing; the engine
            // benchmark is built with exceptions for that one reason.
            try {
                res.emplace_back(t, std::regex::ECMAScript);
            } catch (const std::regex_error&) {
                res.emplace_back();
                good = false;
            }
        }
    }
    bool ok() const { return good; }
    bool match(int i, const std::string& t) { return std::regex_search(t, res[i]); }
};

// The number of "yes" answers of one pass over the workload, asked in the
// checker's order.
template <class E>
long pass(E& e, const Workload& w) {
    long yes = 0;
    if (!w.implications) {
        for (const auto& [i, t] : w.items) yes += e.match(i, t);
        return yes;
    }
    for (const auto& [unused, t] : w.items) {
        (void)unused;
        for (size_t r = 0; r + 1 < w.patterns.size(); r += 2) {
            if (e.match(static_cast<int>(r), t) && e.match(static_cast<int>(r + 1), t)) {
                ++yes;
                break;
            }
        }
    }
    return yes;
}

// Answers of our engine per workload, for the agreement check.
std::map<std::string, long> g_expected;
std::vector<std::string> g_disagree;

template <class E>
void registerEngine(const std::vector<Workload>& ws) {
    for (const Workload& w : ws) {
        auto engine = std::make_shared<E>(w.patterns);
        if (!engine->ok()) {
            g_disagree.push_back(w.name + "/" + E::name + ": a pattern does not compile");
            continue;
        }
        long yes = pass(*engine, w);
        if (std::string(E::name) == "orvek") g_expected[w.name] = yes;
        if (yes != g_expected[w.name]) {
            g_disagree.push_back(w.name + "/" + E::name + ": " + std::to_string(yes) +
                                 " matches, ours " + std::to_string(g_expected[w.name]));
            continue;
        }
        const Workload* wp = &w;
        benchmark::RegisterBenchmark((w.name + "/" + E::name).c_str(),
                                     [engine, wp](benchmark::State& st) {
                                         long yes = 0;
                                         for (auto _ : st) {
                                             yes += pass(*engine, *wp);
                                             benchmark::DoNotOptimize(yes);
                                         }
                                         st.SetItemsProcessed(st.iterations() *
                                                              static_cast<int64_t>(wp->items.size()));
                                     })
            ->Unit(benchmark::kMicrosecond);
    }
}

// ---- Summary --------------------------------------------------------------------

// Keeps the time per pass of every run and prints, after the console report,
// each engine's time as a multiple of ours.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal: a reporter made here does not see
    // --benchmark_color.
    RatioReporter() : ConsoleReporter(isatty(1) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration && r.aggregate_name != "median") continue;
            std::string n = r.run_name.function_name;
            size_t slash = n.find('/');
            if (slash == std::string::npos) continue;
            times_[n.substr(0, slash)][n.substr(slash + 1)] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printSummary() const {
        const char* engines[] = {"orvek", "pcre2", "pcre2-jit", "re2", "std::regex"};
        std::printf("\nTime per pass as a multiple of ours (above 1: ours is faster)\n");
        std::printf("%-14s %12s", "workload", "orvek us");
        for (size_t e = 1; e < std::size(engines); ++e) std::printf(" %11s", engines[e]);
        std::printf("\n");
        std::map<std::string, double> sum;
        for (const auto& [w, byEngine] : times_) {
            auto ours = byEngine.find("orvek");
            if (ours == byEngine.end()) continue;
            std::printf("%-14s %12.1f", w.c_str(), ours->second);
            for (const auto& [e, t] : byEngine) sum[e] += t;
            for (size_t e = 1; e < std::size(engines); ++e) {
                auto it = byEngine.find(engines[e]);
                if (it == byEngine.end())
                    std::printf(" %11s", "-");
                else
                    std::printf(" %11.2f", it->second / ours->second);
            }
            std::printf("\n");
        }
        if (sum.count("orvek") == 0) return;
        std::printf("%-14s %12.1f", "all", sum["orvek"]);
        for (size_t e = 1; e < std::size(engines); ++e) {
            if (sum.count(engines[e]) == 0)
                std::printf(" %11s", "-");
            else
                std::printf(" %11.2f", sum[engines[e]] / sum["orvek"]);
        }
        std::printf("\n(\"all\" sums the times of the workloads, which weighs each as the checker"
                    " does for these entries.)\n");
        auto target = [&](const char* engine, double atLeast, const char* what) {
            if (sum.count(engine) == 0) return;
            double ratio = sum[engine] / sum["orvek"];
            std::printf("target: %s: %s %.2f, needs %.2f or more: %s\n", what, engine, ratio, atLeast,
                        ratio >= atLeast ? "met" : "missed");
        };
        // The workload as a whole faster than every other engine, the JIT included.
        target("pcre2", 1.0, "faster than the PCRE2 interpreter");
        target("pcre2-jit", 1.0, "faster than PCRE2 JIT");
        target("re2", 1.0, "faster than RE2");
        target("std::regex", 1.0, "faster than std::regex");
    }

private:
    std::map<std::string, std::map<std::string, double>> times_;
};

// Takes an option of ours (--nodelist=, --config=, --entries=, --agree-only=)
// out of the arguments before the benchmark library sees them.
std::string takeOption(int& argc, char** argv, const char* name, std::string value) {
    std::string prefix = std::string("--") + name + "=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0) {
            value = argv[i] + prefix.size();
            for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
            --argc;
            break;
        }
    }
    return value;
}

}  // namespace

int main(int argc, char** argv) {
    std::string nodelist = takeOption(argc, argv, "nodelist", ORVEK_BENCH_NODELIST);
    std::string config = takeOption(argc, argv, "config", ORVEK_BENCH_CONFIG);
    size_t entries = std::stoul(takeOption(argc, argv, "entries", "5000"));
    // --agree-only: build the workload and check the answers, time nothing.
    bool agreeOnly = takeOption(argc, argv, "agree-only", "no") != "no";
    benchmark::Initialize(&argc, argv);

    Rules rules = readRules(config);
    std::vector<Workload> ws = buildWorkloads(nodelist, rules, entries);
    std::printf("Workload from %s (%zu entries) and %s:\n", nodelist.c_str(), entries,
                config.c_str());
    for (const Workload& w : ws)
        std::printf("  %-14s %5zu patterns %7zu questions\n", w.name.c_str(), w.patterns.size(),
                    w.items.size());

    registerEngine<Ours>(ws);
#ifdef ORVEK_HAVE_PCRE2
    registerEngine<Pcre2<false>>(ws);
    registerEngine<Pcre2<true>>(ws);
#endif
#ifdef ORVEK_HAVE_RE2
    registerEngine<Re2>(ws);
#endif
    registerEngine<StdRegex>(ws);
    for (const std::string& d : g_disagree) std::printf("  left out: %s\n", d.c_str());
    RegDfaCounts dfa = regdfacounts();
    std::printf("Our automata after one pass of every workload: %ld states made, %ld flushes, at most %zu bytes"
                " held; %ld questions answered by them, %ld given back\n",
                dfa.states, dfa.flushes, dfa.peak, dfa.answers, dfa.unsure);
    std::fflush(stdout);
    if (agreeOnly) return g_disagree.empty() ? 0 : 1;

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return g_disagree.empty() ? 0 : 1;
}
