// SPDX-License-Identifier: MIT
// built(): the one way the system's units turn exhausted memory into a false
// result. The standard containers and strings report it by throwing
// std::bad_alloc; every text or table that may grow is built through here,
// so no exception ever leaves the unit that builds, and the caller drops
// what could not be built and goes on. Only the compatible call gets here:
// a located run's new-handler ends the run before anything is thrown
// (allocation.h), so units that only located runs reach do without it.
#ifndef ORVEK_BUILT_H
#define ORVEK_BUILT_H

#include <new>

#include "boolean.h"

/// Runs `build`; 1 when it finished, 0 when memory ran out on the way.
template <class Build>
boolean built(Build&& build) {
    try {
        build();
        return 1;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

#endif
