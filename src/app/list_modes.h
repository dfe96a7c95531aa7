// SPDX-License-Identifier: MIT
// The list tools as modes of the program, beside the check:
//   orvek --verify [FILE]...            the header's check value of each list
//   orvek --apply OLD DIFF... [-o NEW]  a chain of NODEDIFFs applied to OLD
//   orvek --diff OLD NEW [-o DIFF]      the NODEDIFF that turns OLD into NEW
// Their reports take the located formats (gnu unless -f json is given):
// --verify's go to standard output, as the check's do; those of --apply and
// --diff go to standard error, since standard output may carry the list.
#ifndef ORVEK_LIST_MODES_H
#define ORVEK_LIST_MODES_H

#include <cstddef>
#include <string>

#include "app/options.h"

/// What is wrong with the list tools' options on this command line (a mode
/// with an option that makes no sense with it, -o without a mode, the
/// wrong number of operands), or empty.
std::string listOptionsProblem(const Options& options);

/// Reads a count of lines (decimal digits, nothing else) into `n`.
bool readLineCount(const char* text, std::size_t& n);

/// Runs the mode the options choose and returns the exit status.
int runListMode(const Options& options);

#endif
