// SPDX-License-Identifier: MIT
// Blocks under the rule of operator new; see allocation.h.
#include "allocation.h"

#include <cerrno>
#include <cstdlib>
#include <new>

namespace {

// Asks until a block comes or no handler is left to make room. A handler
// that returns has freed memory, by its contract, and is worth another try;
// the program's own never returns.
template <class Ask>
void* askUnderHandler(Ask&& ask) {
    for (;;) {
        if (void* p = ask()) return p;
        std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) return nullptr;
        handler();
    }
}

}  // namespace

void* allocation::block(std::size_t bytes) {
    return askUnderHandler([&] { return std::malloc(bytes != 0 ? bytes : 1); });
}

void* allocation::zeroed(std::size_t count, std::size_t size) {
    if (count == 0 || size == 0) count = size = 1;
    return askUnderHandler([&] { return std::calloc(count, size); });
}

// realloc keeps the old block when it fails, so asking again is safe.
void* allocation::resized(void* p, std::size_t bytes) {
    return askUnderHandler([&] { return std::realloc(p, bytes != 0 ? bytes : 1); });
}

void allocation::failedWith(int error) {
    if (error != ENOMEM) return;
    if (std::new_handler handler = std::get_new_handler()) handler();
}
