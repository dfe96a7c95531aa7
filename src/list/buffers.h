// SPDX-License-Identifier: MIT
// Growable storage for the list tools that reports a refused allocation as
// false instead of throwing: a list of any size and a line of any length
// must end the run with a message and status 2 when memory runs out, never
// with an abort. Bytes (ByteBuffer) and arrays of plain values (PodArray).
#ifndef ORVEK_LIST_BUFFERS_H
#define ORVEK_LIST_BUFFERS_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>

#include "allocation.h"

/// The realloc the buffers grow with: under the program's new-handler
/// (allocation.h), so that memory that runs out ends a run with options
/// with "orvek: out of memory", as everywhere else. Tests replace it to make
/// a growth fail.
inline void* (*listRealloc)(void*, std::size_t) = allocation::resized;

template <class T>
class PodArray {
    static_assert(std::is_trivially_copyable_v<T>, "the array moves its elements as bytes");

public:
    PodArray() = default;
    ~PodArray() { std::free(items_); }
    PodArray(const PodArray&) = delete;
    PodArray& operator=(const PodArray&) = delete;
    PodArray(PodArray&& o) noexcept { swap(o); }
    PodArray& operator=(PodArray&& o) noexcept {
        swap(o);
        return *this;
    }

    /// Room for at least `n` elements; false (nothing changed) when refused.
    bool reserve(std::size_t n) {
        if (n <= capacity_) return true;
        if (n > SIZE_MAX / sizeof(T)) return false;
        auto* p = static_cast<T*>(listRealloc(items_, n * sizeof(T)));
        if (p == nullptr) return false;
        items_ = p;
        capacity_ = n;
        return true;
    }
    /// `n` elements; new ones are zero bytes.
    bool resize(std::size_t n) {
        if (n > capacity_ && !reserve(n)) return false;
        if (n > size_) std::memset(static_cast<void*>(items_ + size_), 0, (n - size_) * sizeof(T));
        size_ = n;
        return true;
    }
    bool push(const T& v) {
        if (size_ == capacity_ && !reserve(capacity_ < 16 ? 16 : capacity_ + capacity_ / 2)) return false;
        items_[size_++] = v;
        return true;
    }
    /// Appends `n` elements from `p`.
    bool append(const T* p, std::size_t n) {
        if (n > SIZE_MAX - size_) return false;
        if (size_ + n > capacity_) {
            std::size_t want = capacity_ + capacity_ / 2;
            if (!reserve(want > size_ + n ? want : size_ + n)) return false;
        }
        if (n > 0) std::memcpy(static_cast<void*>(items_ + size_), p, n * sizeof(T));
        size_ += n;
        return true;
    }
    void clear() { size_ = 0; }

    T* data() { return items_; }
    const T* data() const { return items_; }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    T& operator[](std::size_t i) { return items_[i]; }
    const T& operator[](std::size_t i) const { return items_[i]; }

private:
    void swap(PodArray& o) noexcept {
        std::swap(items_, o.items_);
        std::swap(size_, o.size_);
        std::swap(capacity_, o.capacity_);
    }

    T* items_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

using ByteBuffer = PodArray<char>;

#endif
