// SPDX-License-Identifier: MIT
// The built-in field syntax of an entry, answered with a table of character
// classes: the same questions the six field patterns of Orvek.h answer
// (possiblePrefixes, rdigs, rname and rsysop, rflag, rphone), asked for every
// field of every line, where a pattern match would cost a call into the
// engine for a few characters. The patterns stay the definition; the tests
// hold these checks to them.
#ifndef ORVEK_FIELDSYNTAX_H
#define ORVEK_FIELDSYNTAX_H

#include <cstddef>

namespace fieldsyntax {

/// "^(Zone|Region|Host|Hub|Hold|Down|Pvt)?$": empty, or one of the seven keywords.
bool prefix(const char* s);
/// "^[0-9]+$": one or more digits.
bool digits(const char* s);
/// "^[^ ]+$": one or more characters, none a blank.
bool name(const char* s);
/// "^[0-9a-zA-Z#!:@_.-]+$": one or more flag characters.
bool flag(const char* s);
/// "^((-|[0-9])+|(-Unpublished-))$": digits and "-" in any mix, or "-Unpublished-".
bool phone(const char* s);
/// The length of the run of flag characters that begins `s`: where a flag
/// that fails its test has its first wrong character.
std::size_t flagRun(const char* s);

}  // namespace fieldsyntax

#endif
