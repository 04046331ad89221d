#pragma once
// The benchmarks replace the global allocation functions (AllocationCounter.cpp) and count the
// allocations of each thread, so a benchmark can report how many a path makes.
#include <cstddef>

// Allocations made by the calling thread so far.
std::size_t AllocationCount();
