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

// A block at exactly the wanted address (page-aligned), or null when any of that range is taken or
// the address is not page-aligned; nothing that is mapped there already is replaced.
void* AllocateExecutableMemoryAt(void* wanted, std::size_t size) noexcept;

// Access of a range of pages inside a block.
enum class PageAccess { None, Read, ReadWrite, ReadExecute, ReadWriteExecute };
// The pages that hold any byte of [start, start + length) get the access; false when the system
// refuses or the range leaves the block that holds start.
bool SetPageAccess(void* start, std::size_t length, PageAccess access) noexcept;
// The pages lying wholly inside [start, start + length) give their memory back and become
// inaccessible; they stay part of the block until it is freed. False as for SetPageAccess.
bool DecommitPages(void* start, std::size_t length) noexcept;
// The system's page size.
std::size_t PageSize() noexcept;

}  // namespace qm
