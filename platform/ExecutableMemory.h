#pragma once
// Memory for generated machine code: page-aligned anonymous mappings, zero-filled, readable and
// writable, made executable on request (what VirtualAlloc/VirtualProtect do for the system).
#include <cstddef>

namespace qm {

// At least one page even for size 0. Throws std::bad_alloc when the mapping cannot be made.
void* AllocateExecutableMemory(std::size_t size);
// Accepts null and blocks of AllocateExecutableMemory only.
void FreeExecutableMemory(void* block) noexcept;
// Marks the whole block readable, writable and executable; false when the system refuses.
bool MakeMemoryExecutable(void* block) noexcept;

}  // namespace qm
