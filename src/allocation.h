// SPDX-License-Identifier: MIT
// Blocks from the C library under the rule of operator new: when a block
// cannot be had, the installed new-handler (std::set_new_handler) is called
// and the block is asked for again, and only without a handler is null
// returned. So one handler decides for every allocation of the program, the
// engine's and the tables' as well as those of new and the standard
// containers.
//
// A run with an option or a FILE installs a handler that ends the run
// (output::outOfMemory), so in such a run no allocation returns null or
// throws, and no caller needs a branch of its own for it. The compatible
// call installs none: there each caller keeps the fallback it has always
// had (a rule dropped, error 04, an automaton or a memo gone without).
//
// A leaf unit: it includes nothing of the project.
#ifndef ORVEK_ALLOCATION_H
#define ORVEK_ALLOCATION_H

#include <cstddef>

namespace allocation {

/// malloc, calloc and realloc under the rule above; a size of 0 asks for
/// one byte, so that null always means that memory ran out.
void* block(std::size_t bytes);
void* zeroed(std::size_t count, std::size_t size);
void* resized(void* p, std::size_t bytes);

/// A call of the C library that failed with `error`: ENOMEM (an fopen or
/// fdopen without memory for its stream) is memory running out as well, and
/// calls the installed handler, if any; any other error returns at once.
void failedWith(int error);

}  // namespace allocation

#endif
