// SPDX-License-Identifier: MIT
// The growable array: growth steps, a refused growth, a refused initial block.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/table_allocator.h"
#include "dynArr.h"

namespace {

// Exposes the capacity and the slots, which the array keeps protected.
template <class T>
struct Probe : dynArr<T> {
    using dynArr<T>::dynArr;
    size_t capacity() const { return this->sArr; }
    T* slot(size_t i) const { return this->Arr[i]; }
};

// Replaces the array allocator for one test; refuses every request once `budget` runs out.
struct FailingAllocator {
    static inline int budget = 0;
    static void* alloc(void* p, size_t n) {
        if (budget-- <= 0) return nullptr;
        return std::realloc(p, n);
    }
    explicit FailingAllocator(int allowed) : installed(alloc) { budget = allowed; }
    TableAllocator installed;
};

TEST(DynArr, NewArrayIsEmptyWithNullSlots) {
    Probe<int> a(20, 10);
    EXPECT_EQ(a.nItems(), 0u);
    ASSERT_EQ(a.capacity(), 20u);
    for (size_t i = 0; i < 20; ++i) EXPECT_EQ(a.slot(i), nullptr);
}

TEST(DynArr, GrowsByItsStepOnlyWhenFull) {
    struct Step { size_t initial, step, items, capacity; };
    const Step steps[] = {
        {20, 10, 20, 20}, {20, 10, 21, 30}, {20, 10, 31, 40},  // implication rules
        {100, 50, 101, 150},                                    // networks
        {5, 5, 6, 10}, {10, 5, 11, 15},                         // prefixes, private nodes
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.initial << "+" << s.step << " with " << s.items);
        Probe<size_t> a(s.initial, s.step);
        for (size_t i = 0; i < s.items; ++i) ASSERT_TRUE(a.add(new size_t(i)));
        EXPECT_EQ(a.capacity(), s.capacity);
        for (size_t i = s.items; i < s.capacity; ++i) EXPECT_EQ(a.slot(i), nullptr);
        for (size_t i = 0; i < s.items; ++i) EXPECT_EQ(a[i], i) << "insertion order";
    }
}

TEST(DynArr, FailedGrowthLeavesTheTableAsItWas) {
    Probe<int> a(2, 3);
    int* first = new int(1);
    int* second = new int(2);
    ASSERT_TRUE(a.add(first));
    ASSERT_TRUE(a.add(second));
    int* third = new int(3);
    {
        FailingAllocator refuse(0);
        EXPECT_FALSE(a.add(third));
    }
    EXPECT_EQ(a.nItems(), 2u);
    EXPECT_EQ(a.capacity(), 2u);
    EXPECT_EQ(&a[0], first);
    EXPECT_EQ(&a[1], second);
    delete third;  // a refused element stays the caller's
    EXPECT_TRUE(a.add(new int(3))) << "a later growth may succeed";
    EXPECT_EQ(a.capacity(), 5u);
}

TEST(DynArr, RefusedInitialBlockGetsOneStepAtTheFirstAdd) {
    FailingAllocator refuseOnce(0);
    Probe<int> a(10, 5);
    EXPECT_EQ(a.capacity(), 0u);
    FailingAllocator::budget = 1;
    EXPECT_TRUE(a.add(new int(7)));
    EXPECT_EQ(a.capacity(), 5u);
    EXPECT_EQ(a[0], 7);
}

}  // namespace
