// SPDX-License-Identifier: MIT
// The node facts of regprog.h that walk a program rather than look at one
// node, and the readable form of a compiled program (regdump), for tests and
// debugging (the checker itself never calls regdump).
#include <cstddef>
#include <cstring>
#include <string>

#include "engine/regprog.h"

namespace {

// Wide enough for the longest opcode name, so that the links line up.
constexpr std::size_t NAME_WIDTH = 12;
// Wide enough for the largest offset.
constexpr std::size_t OFFSET_WIDTH = 5;
static_assert(MAX_PROGRAM < 100000, "an offset has at most OFFSET_WIDTH digits");

// The name of a plain opcode, or null for a group node or an unknown byte.
const char* regopname(int op) {
    switch (op) {
    case OP_MATCHED: return "MATCHED";
    case OP_TEXT_START: return "TEXT_START";
    case OP_TEXT_END: return "TEXT_END";
    case OP_ANY_CHAR: return "ANY_CHAR";
    case OP_IN_SET: return "IN_SET";
    case OP_NOT_IN_SET: return "NOT_IN_SET";
    case OP_CHOICE: return "CHOICE";
    case OP_LOOP_BACK: return "LOOP_BACK";
    case OP_LITERAL: return "LITERAL";
    case OP_EMPTY: return "EMPTY";
    case OP_ZERO_OR_MORE: return "ZERO_OR_MORE";
    case OP_ONE_OR_MORE: return "ONE_OR_MORE";
    default: return nullptr;
    }
}

void padright(std::string& out, const std::string& s, std::size_t width) {
    out += s;
    if (s.size() < width) out.append(width - s.size(), ' ');
}

void padleft(std::string& out, const std::string& s, std::size_t width) {
    if (s.size() < width) out.append(width - s.size(), ' ');
    out += s;
}

// `n` characters from `s` in double quotes, with the quote, the backslash
// and every byte outside printable ASCII escaped.
std::string quoted(const char* s, std::size_t n) {
    static const char hex[] = "0123456789abcdef";
    std::string q = "\"";
    for (std::size_t i = 0; i < n; i++) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c == '"' || c == '\\') {
            q += '\\';
            q += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7f) {
            q += static_cast<char>(c);
        } else {
            q += "\\x";
            q += hex[c >> 4];
            q += hex[c & 15];
        }
    }
    return q + "\"";
}

// The opcode column of `op`, and the operand column it implies (a group's
// number, an unknown byte's value).
std::string opcolumn(int op, std::string& operand) {
    if (const char* name = regopname(op)) return name;
    if (int group = reggroupopened(op)) {
        operand = std::to_string(group);
        return "GROUP_OPEN";
    }
    if (int group = reggroupclosed(op)) {
        operand = std::to_string(group);
        return "GROUP_CLOSE";
    }
    operand = std::to_string(op);
    return "?";
}

// Where the next link of the node at `at` leads, or "-" for none. A damaged
// link is shown as it reads, even if it leaves the program.
std::string linkcolumn(const char* node, std::size_t at) {
    unsigned offset = regoffset(node);
    if (offset == 0) return "-";
    long to = regop(node) == OP_LOOP_BACK ? static_cast<long>(at) - static_cast<long>(offset)
                                          : static_cast<long>(at) + static_cast<long>(offset);
    return std::to_string(to);
}

}  // namespace

std::size_t regrequiredliteral(const char* program) {
    std::size_t best = 0, bestlen = 0;
    for (const char* p = regsolebranch(program); p != nullptr; p = regnextnode(p)) {
        if (regop(p) != OP_LITERAL) continue;
        std::size_t len = std::strlen(regopnd(p));
        if (len >= bestlen) {  // >=: of equal lengths the later
            best = static_cast<std::size_t>(regopnd(p) - program);
            bestlen = len;
        }
    }
    return best;
}

std::string regdump(const regexp* r) {
    std::string out;
    const char* prog = r->program;
    const std::size_t len = r->regplen;
    for (std::size_t at = 1; at + NODE_HEADER <= len;) {
        const char* node = prog + at;
        int op = regop(node);
        std::string operand;
        std::string name = opcolumn(op, operand);
        std::size_t next = at + NODE_HEADER;
        bool cut = false;  // an operand that runs to the end of the program
        if (reghasstring(op)) {
            const char* s = regopnd(node);
            const void* end = std::memchr(s, '\0', len - next);
            std::size_t n = end == nullptr ? len - next : static_cast<std::size_t>(static_cast<const char*>(end) - s);
            operand = quoted(s, n);
            cut = end == nullptr;
            if (cut) operand += " (unterminated)";
            next += n + 1;
        }
        padleft(out, std::to_string(at), OFFSET_WIDTH);
        out += "  ";
        padright(out, name, NAME_WIDTH);
        out += " -> ";
        if (operand.empty()) {
            out += linkcolumn(node, at);
        } else {
            padright(out, linkcolumn(node, at), OFFSET_WIDTH);
            out += "  " + operand;
        }
        out += '\n';
        if (cut) break;
        at = next;
    }
    return out;
}
