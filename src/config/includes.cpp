// SPDX-License-Identifier: MIT
// The chain of configuration files; see includes.h.
#include "config/includes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "built.h"
#include "orvek_limits.h"
#include "report/output.h"
#include "report/report.h"

// One file being read: its reader, the name it was opened by (the place of
// its reports), the name as written (the reason of its error 01), its
// identity and the number of the line the next piece belongs to.
struct IncludeChain::Reading {
    std::unique_ptr<TextReader> in;
    std::string path;
    std::string shown;
    FileId id;
    unsigned long line = 1;
    bool cut = false;  // its last piece ended at the read limit, inside a line
    std::size_t counted = 0;  // its bytes counted in the load's so far
};

IncludeChain::IncludeChain(bool besideIncluder, bool warn, bool alsoOnStderr)
    : beside(besideIncluder), warnRepeats(warn), loud(alsoOnStderr) {}
IncludeChain::~IncludeChain() = default;

namespace {

// "1,000": the bounds as a reader counts them.
std::string grouped(std::size_t n) {
    std::string digits = std::to_string(n), text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return text;
}

// "16 MiB": a bound of whole mebibytes.
std::string mebibytes(std::size_t n) { return std::to_string(n >> 20) + " MiB"; }

}  // namespace

std::string IncludeChain::Refusal::text() const {
    switch (kind) {
    case Kind::none: break;
    case Kind::cannotOpen: return std::string("cannot open: ") + std::strerror(error);
    case Kind::notRegular: return "not a regular file";
    case Kind::kernelFile: return "a file of procfs or sysfs, not read";
    case Kind::cycle: return "include cycle";
    case Kind::includeBound: return "the bound of " + grouped(maxIncludes) + " includes is reached";
    case Kind::statementBound: return "the bound of " + grouped(maxStatements) + " statements is reached";
    case Kind::byteBound: return "the bound of " + mebibytes(maxLoadFileBytes) + " read is reached";
    case Kind::programBudget: return "the budget of " + mebibytes(maxLoadProgramBytes) + " of compiled patterns is spent";
    case Kind::cannotRead: return std::string("cannot read: ") + std::strerror(error);
    case Kind::noMemory: return "out of memory";
    }
    return "";
}

bool IncludeChain::isOpen(const FileId& id) const {
    for (const auto& r : chain)
        if (r->id == id) return true;
    return false;
}

// The report of a refused file, the name as written, and why: in words
// only where a located format or standard error shows them.
void IncludeChain::refuse(const char* shown, const Refusal& why) {
    last = why;
    if (!reasonsReadable() && !loud) {
        report({ERR_CFG_OPEN, shown});
        return;
    }
    std::string cause = why.text();
    report({.code = ERR_CFG_OPEN, .echo = shown, .readable = "%v: %1", .value = shown, .args = {cause.c_str()}});
    if (!loud) return;
    output::flush();  // the message follows what was written before it
    std::fprintf(stderr, "orvek: %s: %s: %s\n", reportPlaceName(), shown, cause.c_str());
}

namespace {

// Why the reader refused to open a file.
IncludeChain::Refusal openRefusal(Refused why, int error) {
    using Kind = IncludeChain::Refusal::Kind;
    if (why == Refused::kernelFile) return {Kind::kernelFile, 0};
    if (why == Refused::notRegular) return {Kind::notRegular, 0};
    if (error == ENOMEM) return {Kind::noMemory, 0};
    return {Kind::cannotOpen, error != 0 ? error : EIO};
}

}  // namespace

bool IncludeChain::enter(const char* path, const char* shown, bool quiet, Refusal& refusal) {
    FileId id{};
    int error = 0;
    Refused why = Refused::no;
    std::unique_ptr<TextReader> in = TextReader::openRegular(path, cfgReadBlockSize, id, error, why);
    if (in == nullptr || isOpen(id)) {
        refusal = in == nullptr ? openRefusal(why, error) : Refusal{Refusal::Kind::cycle, 0};
        last = refusal;
        if (!quiet) refuse(shown, refusal);
        return false;
    }
    auto r = std::unique_ptr<Reading>(new (std::nothrow) Reading);
    if (r == nullptr || !built([&] {
            r->path = path;
            r->shown = shown;
            chain.reserve(chain.size() + 1);
            noteRead(id, shown);
        })) {
        refusal = Refusal{Refusal::Kind::noMemory, 0};
        last = refusal;
        if (!quiet) refuse(shown, refusal);
        return false;
    }
    r->in = std::move(in);
    r->id = id;
    chain.push_back(std::move(r));  // room was reserved: no allocation here
    return true;
}

// A file read before in this load is read again; its second include is
// warned about once, at the include statement (the current place).
void IncludeChain::noteRead(const FileId& id, const char* shown) {
    for (Seen& s : seen) {
        if (s.id != id) continue;
        if (!warnRepeats || s.warned) return;
        s.warned = true;
        std::string text = "\"";
        text += shown;
        text += "\" is included again (first at ";
        text += s.place;
        text += "): its statements load once more with each include";
        toWarn(text.c_str());
        return;
    }
    Seen first;
    first.id = id;
    if (warnRepeats && placeFile != nullptr) first.place = std::string(placeFile) + ':' + std::to_string(placeLine);
    seen.push_back(std::move(first));
}

// Kept here as well as in the report unit, so that the chain can answer it.
void IncludeChain::place(const char* file, unsigned long line, const char* text, std::size_t len) {
    placeFile = file;
    placeLine = line;
    reportPlace(file, line, text, len);
}

// The main file's report names the file itself, with no line.
bool IncludeChain::start(const char* name, bool quietMain, Refusal& why) {
    place(name, 0, nullptr, 0);
    return enter(name, name, quietMain, why);
}

// A relative name beside the file that includes it: the folder part of that
// file's path, then the name.
std::string IncludeChain::besideTop(const char* name) const {
    std::string path;
    if (!beside || chain.empty() || name[0] == '/') {
        path = name;
        return path;
    }
    const std::string& includer = chain.back()->path;
    std::size_t slash = includer.rfind('/');
    if (slash != std::string::npos) path.assign(includer, 0, slash + 1);
    path += name;
    return path;
}

void IncludeChain::include(const char* name) {
    if (includesSpent) return;
    if (includes == maxIncludes) {
        includesSpent = true;
        refuse(name, Refusal{Refusal::Kind::includeBound, 0});
        return;
    }
    ++includes;
    std::string path;
    if (!built([&] { path = besideTop(name); })) {
        refuse(name, Refusal{Refusal::Kind::noMemory, 0});
        return;
    }
    Refusal why;
    enter(path.c_str(), name, false, why);
}

bool IncludeChain::countStatement() {
    if (statementsSpent) return false;
    if (statements < maxStatements) {
        ++statements;
        return true;
    }
    statementsSpent = true;
    refuse(chain.empty() ? "" : chain.back()->shown.c_str(), Refusal{Refusal::Kind::statementBound, 0});
    abandon();
    return false;
}

bool IncludeChain::chargePrograms(std::size_t bytes) {
    if (programsSpent) return false;
    if (bytes <= maxLoadProgramBytes - programBytes) {
        programBytes += bytes;
        return true;
    }
    programsSpent = true;
    refuse(chain.empty() ? "" : chain.back()->shown.c_str(), Refusal{Refusal::Kind::programBudget, 0});
    return false;
}

// The bytes the innermost file has read since they were last counted;
// false, reported, once they pass the load's bound.
bool IncludeChain::countBytes(Reading& r) {
    std::size_t read = r.in->bytesRead();
    fileBytes += read - r.counted;
    r.counted = read;
    if (fileBytes <= maxLoadFileBytes) return true;
    refuse(r.shown.c_str(), Refusal{Refusal::Kind::byteBound, 0});
    return false;
}

// The place of later reports must not name a file that is gone.
void IncludeChain::abandon() {
    place(nullptr, 0, nullptr, 0);
    chain.clear();
}

bool IncludeChain::nextLine(char* buf, std::size_t size) {
    while (!chain.empty()) {
        Reading& r = *chain.back();
        long n = r.in->readLine(buf, size);
        if (!countBytes(r)) {
            abandon();
            return false;
        }
        if (n < 0) {
            if (r.in->readError() != 0) refuse(r.shown.c_str(), Refusal{Refusal::Kind::cannotRead, r.in->readError()});
            place(nullptr, 0, nullptr, 0);
            chain.pop_back();  // closed at its end, before the includer goes on
            continue;
        }
        auto len = static_cast<std::size_t>(n);
        continues = r.cut;
        r.cut = buf[len - 1] != '\n' && len + 1 == size;
        cut = r.cut;
        std::size_t kept = len < sizeof pieceShown ? len : sizeof pieceShown;
        std::memcpy(pieceShown, buf, kept);
        place(r.path.c_str(), r.line, pieceShown, kept);
        if (buf[len - 1] == '\n') ++r.line;
        return true;
    }
    return false;
}
