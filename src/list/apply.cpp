// SPDX-License-Identifier: MIT
// Applying a diff, a stage at a time; see apply.h.
#include "list/apply.h"

#include <cstring>

#include "orvek_limits.h"

namespace {

std::string textOf(const Line& line) { return std::string(line.data, line.size); }

bool sameLine(const Line& a, const Line& b) {
    return a.size == b.size && (a.size == 0 || std::memcmp(a.data, b.data, a.size) == 0);
}

}  // namespace

Pull FileLines::next(Line& line) {
    Pull p = reader_.next(line);
    if (p == Pull::failed && !fault_.any()) {
        fault_.kind = ApplyFault::Kind::unreadable;
        fault_.file = name_;
        fault_.error = reader_.error();
    }
    return p;
}

Pull DiffStage::fail(ApplyFault::Kind kind, unsigned long line, const std::string& reason, const std::string& text) {
    phase_ = Phase::failed;
    if (!fault_.any()) {
        fault_.kind = kind;
        fault_.file = diffName_;
        fault_.line = line;
        fault_.reason = reason;
        fault_.text = text;
    }
    return Pull::failed;
}

Pull DiffStage::pullDiff(Line& line) {
    Pull p = diff_.next(line);
    if (p == Pull::line) ++diffLine_;
    else if (p == Pull::failed) phase_ = Phase::failed;
    return p;
}

Pull DiffStage::failDamaged(unsigned long line, const std::string& what, const std::string& text) {
    return fail(ApplyFault::Kind::damaged, line, "the diff is damaged: " + what, text);
}

// A fault that a changed old list explains as well as a damaged diff: when
// the old list's own check value fails, the old list is named, since a
// diff made from the published list cannot fit it. The old list is read to
// its end first, for its value (and so that a fault of the stage before,
// found at that end, comes first).
Pull DiffStage::failFromOld(const std::string& what, unsigned long line, const std::string& text) {
    Line ignored;
    Pull p;
    while ((p = pullOld(ignored)) == Pull::line) {}
    if (p == Pull::failed) return Pull::failed;
    if (oldValue_.outcome() == ListValue::Outcome::differs)
        return fail(ApplyFault::Kind::oldEdited, line, "the old list was edited: " + oldValue_.reason(), text);
    return failDamaged(line, what, text);
}

Pull DiffStage::pullOld(Line& line) {
    if (oldFirstPending_) {
        oldFirstPending_ = false;
        line = oldFirst_;
        return Pull::line;
    }
    Pull p = old_.next(line);
    if (p == Pull::line && checkValues_) oldValue_.add(line);
    else if (p == Pull::failed) phase_ = Phase::failed;
    return p;
}

Pull DiffStage::pastEnd(const char* what) { return failFromOld(what, commandLine_, commandText_); }

// The diff's first line against the old list's, which stays the first line
// the commands take (it is valid until the old list is pulled again).
bool DiffStage::begin() {
    Line first;
    Pull p = pullDiff(first);
    if (p == Pull::failed) return false;
    if (p == Pull::end) return failDamaged(0, "it is empty", {}), false;
    Line oldFirst;
    p = pullOld(oldFirst);
    if (p == Pull::failed) return false;
    if (p == Pull::end || !sameLine(first, oldFirst)) {
        fail(ApplyFault::Kind::notThisList, 1, "not the list this diff applies to", textOf(first));
        return false;
    }
    oldFirst_ = oldFirst;
    oldFirstPending_ = true;
    phase_ = Phase::commands;
    return true;
}

// A command line: its letter, then only digits, a count from 1 to 32767.
bool DiffStage::readCommand(const Line& command) {
    commandLine_ = diffLine_;
    commandText_.assign(command.data, command.size);
    char letter = command.size > 0 ? command.data[0] : '\0';
    if ((letter != 'A' && letter != 'C' && letter != 'D') || command.size < 2) {
        failDamaged(commandLine_, "unknown command", commandText_);
        return false;
    }
    unsigned long count = 0;
    for (std::size_t i = 1; i < command.size; ++i) {
        char c = command.data[i];
        if (c < '0' || c > '9') {
            failDamaged(commandLine_, "unknown command", commandText_);
            return false;
        }
        if (count <= maxDiffCount) count = count * 10 + static_cast<unsigned long>(c - '0');
    }
    if (count == 0 || count > maxDiffCount) {
        failDamaged(commandLine_, "count out of range (1 to 32767)", commandText_);
        return false;
    }
    command_ = letter;
    remaining_ = static_cast<unsigned>(count);
    return true;
}

// A line of the result, which came from line `origin` of the diff. The
// header is looked at as soon as it is made: a header without a value
// cannot verify, whatever follows.
Pull DiffStage::deliver(const Line& line, unsigned long origin, const Line& originText) {
    ++resultLines_;
    if (checkValues_ || resultLines_ == 1) result_.add(line);
    if (resultLines_ == 1) {
        headerLine_ = origin;
        headerText_ = textOf(originText);
        if (result_.outcome() == ListValue::Outcome::noValue)
            return failDamaged(origin, "no check value in the new header", headerText_);
    }
    return Pull::line;
}

// After the last command: no old line may be left, and the result must
// verify.
Pull DiffStage::finish() {
    Line extra;
    Pull p = pullOld(extra);
    if (p == Pull::failed) return Pull::failed;
    if (p == Pull::line) return failFromOld("old lines left after the last command", commandLine_, commandText_);
    if (resultLines_ == 0) return failDamaged(commandLine_, "the new list has no header", commandText_);
    if (checkValues_ && result_.outcome() == ListValue::Outcome::differs) {
        if (oldValue_.outcome() == ListValue::Outcome::differs)
            return fail(ApplyFault::Kind::oldEdited, headerLine_, "the old list was edited: " + oldValue_.reason(),
                        headerText_);
        return failDamaged(headerLine_, result_.reason(), headerText_);
    }
    phase_ = Phase::finished;
    return Pull::end;
}

Pull DiffStage::next(Line& line) {
    if (phase_ == Phase::failed) return Pull::failed;
    if (phase_ == Phase::finished) return Pull::end;
    if (phase_ == Phase::start && !begin()) return Pull::failed;
    for (;;) {
        if (remaining_ == 0) {
            Line command;
            Pull p = pullDiff(command);
            if (p == Pull::failed) return Pull::failed;
            if (p == Pull::end) return finish();
            if (!readCommand(command)) return Pull::failed;
            continue;
        }
        Pull p;
        switch (command_) {
        case 'A':
            p = pullDiff(line);
            if (p == Pull::failed) return Pull::failed;
            if (p == Pull::end) return failDamaged(commandLine_, "add past the end of the diff", commandText_);
            --remaining_;
            return deliver(line, diffLine_, line);
        case 'C':
            p = pullOld(line);
            if (p == Pull::failed) return Pull::failed;
            if (p == Pull::end) return pastEnd("copy past the end of the old list");
            --remaining_;
            return deliver(line, commandLine_, Line{commandText_.data(), commandText_.size()});
        default: {  // 'D'
            Line gone;
            for (; remaining_ > 0; --remaining_) {
                p = pullOld(gone);
                if (p == Pull::failed) return Pull::failed;
                if (p == Pull::end) return pastEnd("delete past the end of the old list");
            }
            break;
        }
        }
    }
}
