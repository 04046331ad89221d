#pragma once
// The test program replaces the global allocation functions (AllocationCounter.cpp) with ones that
// count the allocations of a thread while it is armed, so a test can show that a path takes no
// memory from the system.
#include <cstddef>

namespace qm::test {

// Counts the calling thread's allocations for the lifetime of the object; scopes nest.
class CountedAllocations {
public:
    CountedAllocations();
    ~CountedAllocations();
    CountedAllocations(const CountedAllocations&) = delete;
    CountedAllocations& operator=(const CountedAllocations&) = delete;
};

// Allocations the calling thread made while armed, since it started.
std::size_t CountedAllocationTotal();
// The largest single allocation the calling thread made while armed, since it started.
std::size_t CountedLargestAllocation();

}  // namespace qm::test
