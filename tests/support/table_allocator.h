// SPDX-License-Identifier: MIT
// The rule tables (dynArr) grow through one replaceable allocator; a test
// that refuses blocks installs its own with this guard, which puts the one
// before back at its end.
#ifndef ORVEK_TESTS_SUPPORT_TABLE_ALLOCATOR_H
#define ORVEK_TESTS_SUPPORT_TABLE_ALLOCATOR_H

#include <cstddef>

#include "dynArr.h"

class TableAllocator {
public:
    explicit TableAllocator(void* (*realloc)(void*, std::size_t)) : saved_(dynArrRealloc) {
        dynArrRealloc = realloc;
    }
    ~TableAllocator() { dynArrRealloc = saved_; }
    TableAllocator(const TableAllocator&) = delete;
    TableAllocator& operator=(const TableAllocator&) = delete;

private:
    void* (*saved_)(void*, std::size_t);
};

#endif
