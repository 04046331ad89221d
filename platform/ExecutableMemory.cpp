#include "platform/ExecutableMemory.h"

#include <sys/mman.h>
#include <unistd.h>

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

private:
    mutable std::mutex m_mutex;
    std::map<void*, std::size_t> m_lengths;
};

MappingTable& Mappings() {
    static MappingTable table;
    return table;
}

std::size_t PageRounded(std::size_t size) {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    if (size == 0) return page;
    if (size > SIZE_MAX - page) throw std::bad_alloc();
    return (size + page - 1) / page * page;
}

}  // namespace

void* AllocateExecutableMemory(std::size_t size) {
    std::size_t length = PageRounded(size);
    void* block = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
    Mappings().Add(block, length);
    return block;
}

void FreeExecutableMemory(void* block) noexcept {
    if (!block) return;
    if (std::size_t length = Mappings().Remove(block)) ::munmap(block, length);
}

bool MakeMemoryExecutable(void* block) noexcept {
    std::size_t length = block ? Mappings().Length(block) : 0;
    return length != 0 && ::mprotect(block, length, PROT_READ | PROT_WRITE | PROT_EXEC) == 0;
}

}  // namespace qm
