// SPDX-License-Identifier: MIT
// A malloc that fails when told to, for the allocation-failure sweeps of
// tests/memory/memory_faults.py. Preloaded (LD_PRELOAD) into the real
// binary, it takes the place of the C library's allocators, and with them of
// operator new, which calls malloc; each call is counted from the start of
// the process, the loader's own and the static initialisation included.
//
// What fails is read from the environment at the first call:
//   ORVEK_FAIL_NTH=K        the K-th allocation fails, and only it;
//   ORVEK_FAIL_FROM=K       the K-th and every allocation after it fail;
//   ORVEK_FAIL_SIZE=N       every allocation of N bytes or more fails;
//   ORVEK_ALLOCATIONS_TO=F  at exit, the number of allocations is written to
//                           the file F (for the driver, to know how far to go).
// A failed call returns null with errno ENOMEM, as the C library's does.
// The preload runs without threads: the program has none.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
}

namespace {

struct Plan {
    bool read = false;
    unsigned long nth = 0;   // 0: none
    unsigned long from = 0;  // 0: none
    std::size_t size = 0;    // 0: none
    const char* countFile = nullptr;
    unsigned long calls = 0;
};

Plan plan;

unsigned long number(const char* name) {
    const char* text = std::getenv(name);  // getenv allocates nothing
    return text != nullptr ? std::strtoul(text, nullptr, 10) : 0;
}

// Counts the call; true when it is to fail.
bool fails(std::size_t bytes) {
    if (!plan.read) {
        plan.read = true;
        plan.nth = number("ORVEK_FAIL_NTH");
        plan.from = number("ORVEK_FAIL_FROM");
        plan.size = number("ORVEK_FAIL_SIZE");
        plan.countFile = std::getenv("ORVEK_ALLOCATIONS_TO");
    }
    unsigned long k = ++plan.calls;
    bool refused = k == plan.nth || (plan.from != 0 && k >= plan.from) || (plan.size != 0 && bytes >= plan.size);
    if (refused) errno = ENOMEM;
    return refused;
}

// Written without stdio, which might allocate.
[[gnu::destructor]] void writeCount() {
    if (plan.countFile == nullptr) return;
    int fd = ::open(plan.countFile, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return;
    char text[32];
    int n = std::snprintf(text, sizeof text, "%lu\n", plan.calls);
    if (n > 0) {
        ssize_t written = ::write(fd, text, static_cast<std::size_t>(n));
        static_cast<void>(written);  // a count not written fails the driver, which reads it
    }
    ::close(fd);
}

}  // namespace

extern "C" {

void* malloc(std::size_t bytes) { return fails(bytes) ? nullptr : __libc_malloc(bytes); }

void* calloc(std::size_t count, std::size_t size) {
    std::size_t bytes = size != 0 && count > SIZE_MAX / size ? SIZE_MAX : count * size;
    return fails(bytes) ? nullptr : __libc_calloc(count, size);
}

// A refused realloc keeps the old block, as the C library's does.
void* realloc(void* p, std::size_t bytes) { return fails(bytes) ? nullptr : __libc_realloc(p, bytes); }

void* aligned_alloc(std::size_t alignment, std::size_t bytes) {
    return fails(bytes) ? nullptr : __libc_memalign(alignment, bytes);
}

void* memalign(std::size_t alignment, std::size_t bytes) {
    return fails(bytes) ? nullptr : __libc_memalign(alignment, bytes);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t bytes) {
    if (fails(bytes)) return ENOMEM;
    void* p = __libc_memalign(alignment, bytes);
    if (p == nullptr) return ENOMEM;
    *out = p;
    return 0;
}

}  // extern "C"
