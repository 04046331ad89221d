/*
 * Copies a byte vector into memory from AllocateExecutableMemory, asks MakeMemoryExecutable to
 * make it runnable, and lends out its start address and length while the object lives.
 */
#pragma once
// Test fixture: machine code bytes in executable memory, freed with the object.
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "platform/ExecutableMemory.h"

namespace qm::test {

class ExecutableBlock {
public:
    explicit ExecutableBlock(const std::vector<std::uint8_t>& bytes)
        : m_block(AllocateExecutableMemory(bytes.size())), m_length(static_cast<std::int32_t>(bytes.size())) {
        // Filling the block comes before MakeMemoryExecutable; an empty vector skips the copy
        // because its data() may be null.
        if (!bytes.empty()) std::memcpy(m_block, bytes.data(), bytes.size());
        if (!MakeMemoryExecutable(m_block)) throw std::bad_alloc();
    }
    ~ExecutableBlock() { FreeExecutableMemory(m_block); }
    ExecutableBlock(const ExecutableBlock&) = delete;
    ExecutableBlock& operator=(const ExecutableBlock&) = delete;

    const std::uint8_t* Code() const { return static_cast<const std::uint8_t*>(m_block); }
    std::int32_t Length() const { return m_length; }

private:
    void* m_block;
    std::int32_t m_length;
};

}  // namespace qm::test
