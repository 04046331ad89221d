/*
 * Maps anonymous memory for machine code and changes the access of pages inside it. Both
 * allocators enter a block's address and rounded length in one process-wide table guarded by a
 * mutex, and freeing, protecting and decommitting start with a lookup there, so an unlisted
 * address is not passed to the kernel. Blocks begin readable and writable; execution is a separate
 * step through MakeMemoryExecutable or SetPageAccess. A block stays listed until
 * FreeExecutableMemory, even after DecommitPages has emptied it.
 */
#include "platform/ExecutableMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <new>

namespace qm {
namespace {

// munmap and mprotect need the length; callers hand back only the address.
class MappingTable {
public:
    void Add(void* block, std::size_t length) {
        std::lock_guard lock(m_mutex);
        m_lengths[block] = length;
    }
    // A result of 0 means "not listed"; real entries are at least one page long.
    std::size_t Remove(void* block) {
        std::lock_guard lock(m_mutex);
        auto it = m_lengths.find(block);
        if (it == m_lengths.end()) return 0;
        std::size_t length = it->second;
        m_lengths.erase(it);
        return length;
    }
    std::size_t Length(void* block) const {
        std::lock_guard lock(m_mutex);
        auto it = m_lengths.find(block);
        return it == m_lengths.end() ? 0 : it->second;
    }
    // True when [start, start + length) lies inside one listed block.
    bool Holds(const void* start, std::size_t length) const {
        std::lock_guard lock(m_mutex);
        // upper_bound gives the first block that begins after start, so only the block before it
        // can contain start.
        auto it = m_lengths.upper_bound(const_cast<void*>(start));
        if (it == m_lengths.begin()) return false;
        --it;
        const auto begin = reinterpret_cast<std::uintptr_t>(it->first);
        const auto at = reinterpret_cast<std::uintptr_t>(start);
        // Subtracting instead of adding keeps the test free of wrap-around: in a 0x3000-byte
        // block, a start at offset 0x1000 allows a length of up to 0x2000.
        return at >= begin && at - begin <= it->second && length <= it->second - (at - begin);
    }

private:
    mutable std::mutex m_mutex;
    std::map<void*, std::size_t> m_lengths;
};

MappingTable& Mappings() {
    static MappingTable table;
    return table;
}

std::size_t PageRounded(std::size_t size) {
    const std::size_t page = PageSize();
    if (size == 0) return page;
    // Without this check the sum below could wrap to a tiny length. With 4096-byte pages, 1 gives
    // 4096, 4096 stays and 4097 gives 8192.
    if (size > SIZE_MAX - page) throw std::bad_alloc();
    return (size + page - 1) / page * page;
}

int ProtectionOf(PageAccess access) {
    switch (access) {
    case PageAccess::None: return PROT_NONE;
    case PageAccess::Read: return PROT_READ;
    case PageAccess::ReadWrite: return PROT_READ | PROT_WRITE;
    case PageAccess::ReadExecute: return PROT_READ | PROT_EXEC;
    case PageAccess::ReadWriteExecute: return PROT_READ | PROT_WRITE | PROT_EXEC;
    }
    return PROT_NONE;
}

}  // namespace

std::size_t PageSize() noexcept {
    static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return page;
}

void* AllocateExecutableMemory(std::size_t size) {
    std::size_t length = PageRounded(size);
    void* block = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
    Mappings().Add(block, length);
    return block;
}

void FreeExecutableMemory(void* block) noexcept {
    if (!block) return;
    // The entry goes before the mapping: once unmapped, the address may be handed to another
    // thread, whose new entry a later Remove would delete.
    if (std::size_t length = Mappings().Remove(block)) ::munmap(block, length);
}

bool MakeMemoryExecutable(void* block) noexcept {
    std::size_t length = block ? Mappings().Length(block) : 0;
    return length != 0 && ::mprotect(block, length, PROT_READ | PROT_WRITE | PROT_EXEC) == 0;
}

void* AllocateExecutableMemoryAt(void* wanted, std::size_t size) noexcept {
    const auto at = reinterpret_cast<std::uintptr_t>(wanted);
    if (at == 0 || at % PageSize() != 0) return nullptr;
    std::size_t length = 0;
    try {
        length = PageRounded(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // The range must not run past the end of the address space.
    if (length > UINTPTR_MAX - at) return nullptr;
    void* block = ::mmap(wanted, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    if (block == MAP_FAILED) return nullptr;
    // Kernels before 4.17 take the flag as a mere hint.
    if (block != wanted) {
        ::munmap(block, length);
        return nullptr;
    }
    try {
        Mappings().Add(block, length);
    } catch (...) {
        ::munmap(block, length);
        return nullptr;
    }
    return block;
}

bool SetPageAccess(void* start, std::size_t length, PageAccess access) noexcept {
    if (!Mappings().Holds(start, length)) return false;
    const std::size_t page = PageSize();
    const auto at = reinterpret_cast<std::uintptr_t>(start);
    // Rounds outwards: with 4096-byte pages, 0x200 bytes from 0x1F00 cover 0x1000 to 0x3000. Block
    // lengths are whole pages, so this stays inside the block.
    const std::uintptr_t first = at / page * page;
    const std::uintptr_t end = (at + length + page - 1) / page * page;
    if (end <= first) return true;
    return ::mprotect(reinterpret_cast<void*>(first), end - first, ProtectionOf(access)) == 0;
}

bool DecommitPages(void* start, std::size_t length) noexcept {
    if (!Mappings().Holds(start, length)) return false;
    const std::size_t page = PageSize();
    const auto at = reinterpret_cast<std::uintptr_t>(start);
    // Rounds inwards: 0x1200 bytes from 0x1F00 leave just the page at 0x2000, and 0x200 bytes
    // leave none, which counts as success.
    const std::uintptr_t first = (at + page - 1) / page * page;
    const std::uintptr_t end = (at + length) / page * page;
    if (end <= first) return true;
    void* pages = reinterpret_cast<void*>(first);
    return ::madvise(pages, end - first, MADV_DONTNEED) == 0 && ::mprotect(pages, end - first, PROT_NONE) == 0;
}

}  // namespace qm
