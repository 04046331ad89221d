#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {

thread_local int t_armed = 0;
thread_local std::size_t t_allocations = 0;
thread_local std::size_t t_largest = 0;

void Count(std::size_t size) {
    if (!t_armed) return;
    ++t_allocations;
    if (size > t_largest) t_largest = size;
}

}  // namespace

namespace qm::test {

CountedAllocations::CountedAllocations() { ++t_armed; }
CountedAllocations::~CountedAllocations() { --t_armed; }
std::size_t CountedAllocationTotal() { return t_allocations; }
std::size_t CountedLargestAllocation() { return t_largest; }

}  // namespace qm::test

// Replacements of the global allocation functions for the whole test program, the aligned ones too;
// malloc and free pair up behind them, and only an armed thread counts. The nothrow forms of the
// library call these.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    Count(size);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void* operator new(std::size_t size, std::align_val_t alignment) {
    Count(size);
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a multiple of the alignment.
    if (void* p = std::aligned_alloc(align, (size + align - 1) / align * align + (size ? 0 : align))) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) { return operator new(size, alignment); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
