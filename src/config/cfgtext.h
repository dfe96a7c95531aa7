// SPDX-License-Identifier: MIT
// The pieces of statement text the configuration's units read alike:
// blanks, numbers, lengths and lists of names.
#ifndef ORVEK_CFGTEXT_H
#define ORVEK_CFGTEXT_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "boolean.h"

/// `p` after its leading blanks, tabs and carriage returns.
char* skipBlanks(char* p);
/// A number token: digits only, at least one.
boolean isAllDigits(const char* s);
/// A network or node number (digits): its decimal value modulo 65536.
uint16_t toNumber16(const char* digits);
/// A phone length (digits): its decimal value, or UINT32_MAX when it is larger.
std::size_t toLength(const char* digits);
/// Appends "(" name ")" for each name up to ";", a newline or the end of
/// `src`, joined by "|" (no "|" before the first when `dest` holds only its
/// `strtup`-character opening). Throws std::bad_alloc as std::string does.
void appendChoices(std::string& dest, const char* src, std::size_t strtup);

#endif
