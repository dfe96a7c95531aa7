// SPDX-License-Identifier: MIT
// dynArr: an append-only table of pointers to heap elements, with an initial
// capacity and a fixed growth step. It holds the configuration's rule lists;
// elements are appended while the configuration is read and afterwards only
// read by index. It never copies, moves or removes an element.
#ifndef ORVEK_DYNARR_H
#define ORVEK_DYNARR_H

#include <cstddef>
#include <cstdlib>

#include "allocation.h"
#include "boolean.h"

/// The allocator every dynArr grows its slot table with: realloc under the
/// program's new-handler (allocation.h), so that a run that ends when memory
/// runs out does so here too. Tests replace it to make a growth fail without
/// exhausting the machine's memory; it must behave like realloc (null on
/// failure, old block kept).
inline void* (*dynArrRealloc)(void*, size_t) = allocation::resized;

template <class Type>
class dynArr {
public:
    /// Requests `initial` slots; a refused block is not reported, the first add gets one.
    dynArr(size_t initial, size_t step) : Arr(nullptr), nArr(0), sArr(0), eArr(step) {
        if (initial > SIZE_MAX / sizeof(Type*)) return;
        Arr = static_cast<Type**>(dynArrRealloc(nullptr, initial * sizeof(Type*)));
        if (Arr == nullptr) return;
        sArr = initial;
        for (size_t i = 0; i < sArr; ++i) Arr[i] = nullptr;
    }

    /// Releases the slot table and every element it holds. No array of the
    /// checker is ever destroyed; this is for an owner that does destroy one.
    ~dynArr() {
        for (size_t i = 0; i < nArr; ++i) delete Arr[i];
        std::free(Arr);
    }

    dynArr(const dynArr&) = delete;
    dynArr& operator=(const dynArr&) = delete;

    /// Appends `e`; false when the table was full and could not grow (then
    /// nothing is stored and `e` stays the caller's).
    boolean add(Type* e) {
        if (nArr >= sArr && !extend()) return 0;
        Arr[nArr++] = e;
        return 1;
    }

    /// The element in slot `i`; `i` must be below nItems().
    Type& operator[](size_t i) { return *Arr[i]; }
    const Type& operator[](size_t i) const { return *Arr[i]; }

    /// The number of stored elements.
    size_t nItems() const { return nArr; }

protected:
    Type** Arr;   // slot table of sArr pointers, or null
    size_t nArr;  // stored elements, slots 0..nArr-1
    size_t sArr;  // capacity
    size_t eArr;  // growth step

private:
    // Grows by one step; on failure the old block, its capacity and contents stay.
    boolean extend() {
        const size_t maxSlots = SIZE_MAX / sizeof(Type*);
        if (eArr == 0 || eArr > maxSlots || sArr > maxSlots - eArr) return 0;
        size_t grown = sArr + eArr;
        Type** block = static_cast<Type**>(dynArrRealloc(Arr, grown * sizeof(Type*)));
        if (block == nullptr) return 0;
        Arr = block;
        for (size_t i = sArr; i < grown; ++i) Arr[i] = nullptr;
        sArr = grown;
        return 1;
    }
};

#endif
